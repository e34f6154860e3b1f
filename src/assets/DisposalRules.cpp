/*
 * Binds a disposal's values for the disposal procedure and rewrites a stored disposal row. One
 * table of eight offices, each holding its opinion, signature and date names, drives three things:
 * the column list given to callers, the procedure's "as_"-prefixed parameters, and the SET clause
 * of the row update. The table's order must therefore match Disposal::offices. updateDisposal runs
 * writeDisposalEdit inside UnitOfWork::run. The edit checks month-end closing for the stored date
 * and the new date, updates SB_BF0000, and then moves the retired record's BFRQ00 when the date
 * changed. Blank balance and recovered amounts are written as "0" in both paths.
 */
#include "DisposalRules.h"

#include "DbError.h"
#include "Query.h"
#include "StoredProc.h"
#include "SysLogin.h"
#include "TextUtil.h"
#include "UnitOfWork.h"

using TextUtil::delphiTrim;

namespace {

// Parameter and column of each office's opinion, signature and date.
const char *const kOfficeParams[DisposalRules::kOffices][3] = {
    {"CZLY00", "CZLYQZ", "CZLYRQ"}, {"SYBMYJ", "SYBMQZ", "SYBMRQ"}, {"GLBM00", "GLBMQZ", "GLBMRQ"},
    {"CWBM00", "CWBMQZ", "CWBMRQ"}, {"DWLD00", "DWLDQZ", "DWLDRQ"}, {"JDWY00", "JDWYQZ", "JDWYRQ"},
    {"SWST00", "SWSTQZ", "SWSTRQ"}, {"GLJ000", "GLJ0QZ", "GLJ0RQ"},
};

// Trims with delphiTrim and turns a blank amount into "0", so an empty field is bound as zero
// rather than as an empty string; "  " gives "0", " 12.5 " gives "12.5".
QString orZero(const QString &text)
{
    const QString trimmed = delphiTrim(text);
    return trimmed.isEmpty() ? QStringLiteral("0") : trimmed;
}

} // namespace

QList<QStringList> DisposalRules::officeColumns()
{
    QList<QStringList> columns;
    // Each table row becomes one list of three names, kept in table order, so entry i of the
    // result describes disposal.offices[i].
    for (const auto &office : kOfficeParams)
        columns << QStringList{QLatin1String(office[0]), QLatin1String(office[1]), QLatin1String(office[2])};
    return columns;
}

void DisposalRules::setDisposalParams(StoredProc &proc, const Disposal &disposal)
{
    proc.setStoredProcName(QStringLiteral("SP_SB_DAXX00_CZCL00"));
    proc.clearParams();
    proc.setParam(QStringLiteral("ad_DAXXID"), disposal.record);
    proc.setParam(QStringLiteral("ad_SYKSBH"), disposal.department);
    proc.setParam(QStringLiteral("as_BFDH00"), delphiTrim(disposal.number));
    // Parameter names are the column names with "as_" in front, so office 1 binds as_SYBMYJ,
    // as_SYBMQZ and as_SYBMRQ; opinion texts are bound untrimmed.
    for (int i = 0; i < kOffices; ++i) {
        const Opinion &o = disposal.offices[i];
        proc.setParam(QStringLiteral("as_") + QLatin1String(kOfficeParams[i][0]), o.text);
        proc.setParam(QStringLiteral("as_") + QLatin1String(kOfficeParams[i][1]), o.signature);
        proc.setParam(QStringLiteral("as_") + QLatin1String(kOfficeParams[i][2]), o.date);
    }
    proc.setParam(QStringLiteral("as_BFFS00"), delphiTrim(disposal.method));
    proc.setParam(QStringLiteral("as_BFRQ00"), disposal.date);
    proc.setParam(QStringLiteral("as_BFSJ00"), disposal.time);
    proc.setParam(QStringLiteral("as_BFQX00"), disposal.destination);
    // A blank handler is bound as a null QVariant instead of ""; a non-blank one is bound
    // untrimmed.
    proc.setParam(QStringLiteral("ad_JBR000"),
                  delphiTrim(disposal.handler).isEmpty() ? QVariant() : QVariant(disposal.handler));
    proc.setParam(QStringLiteral("ad_BFHYE0"), orZero(disposal.balance));
    proc.setParam(QStringLiteral("ad_HSJE00"), orZero(disposal.recovered));
    proc.setParam(QStringLiteral("ad_CZY000"), LoginState.CurUserID);
}

namespace {

void writeDisposalEdit(qint64 row, const DisposalRules::Disposal &disposal)
{
    // the disposal's month and the month it moves to must both be open at the record's store
    Query stored;
    stored.SetSQL(QStringLiteral("select b.BFRQ00, b.DAXXID, d.CKBH00 from SB_BF0000 b, SB_DA0000 d "
                                 "where d.DAXXID = b.DAXXID and b.BFID00 = :BFID00"));
    stored.setParam(QStringLiteral("BFID00"), row);
    stored.Open();
    // Nothing has been written yet, so throwing DbError here makes the unit of work roll back with
    // no change.
    if (stored.IsEmpty())
        throw DbError(QStringLiteral("该处置记录不存在！"));
    const QString storedDate = delphiTrim(stored.FieldByName(QStringLiteral("BFRQ00")).AsString());
    const QVariant record = stored.FieldByName(QStringLiteral("DAXXID")).Value();
    const QVariant store = stored.FieldByName(QStringLiteral("CKBH00")).Value();
    // Both the stored date and the new date are checked, so a disposal can be moved neither out of
    // a closed month nor into one. Days shorter than 8 characters are skipped, and only the
    // "YYYYMMDD" prefix is compared; fixed-width digit strings compare correctly as text.
    for (const QString &day : {storedDate, disposal.date}) {
        if (day.size() < 8)
            continue;
        // a closed month settles the books up to its end: a month left open before it is closed too
        Query closed;
        // min(JCKSRQ) over the closed periods that end on or after the day gives the start of the
        // earliest closed period the day falls in or lies before.
        closed.SetSQL(QStringLiteral("select min(JCKSRQ) from VW_SB_YJHZB0 where CKBH00 = :CKBH00 and "
                                     "LX0000 = '1' and JCJSRQ >= :RQ"));
        closed.setParam(QStringLiteral("CKBH00"), store);
        closed.setParam(QStringLiteral("RQ"), day.left(8));
        closed.Open();
        const QString first = closed.IsEmpty() ? QString() : delphiTrim(closed.Fields(0).AsString());
        if (first.isEmpty())
            continue;
        // If that period starts on or before the day, the day lies inside a closed period, and the
        // message names the day's own year and month. Otherwise the day comes before a closed
        // period, and the message names the period's starting year and month.
        if (first <= day.left(8))
            throw DbError(
                QStringLiteral("%1年%2月已做过月结，不能再变动该月的资产！").arg(day.left(4), day.mid(4, 2)));
        throw DbError(QStringLiteral("%1年%2月已做过月结，不能再变动该月以前的资产！")
                          .arg(first.left(4), first.mid(4, 2)));
    }

    QString sql = QStringLiteral("Update SB_BF0000 set ");
    Query query;
    QStringList sets;
    QVariantHash values;
    // Builds the SET clause from the same office table, so all 24 office columns are always
    // rewritten, empty values included.
    for (int i = 0; i < DisposalRules::kOffices; ++i)
        for (int part = 0; part < 3; ++part) {
            const QString column = QLatin1String(kOfficeParams[i][part]);
            const DisposalRules::Opinion &o = disposal.offices[i];
            sets << column + QStringLiteral("=:") + column;
            values.insert(column, part == 0 ? o.text : part == 1 ? o.signature : o.date);
        }
    sets << QStringLiteral("BFFS00=:BFFS00") << QStringLiteral("BFRQ00=:BFRQ00")
         << QStringLiteral("BFSJ00=:BFSJ00") << QStringLiteral("BFQX00=:BFQX00")
         << QStringLiteral("BFHYE0=:BFHYE0") << QStringLiteral("HSJE00=:HSJE00");
    values.insert(QStringLiteral("BFFS00"), delphiTrim(disposal.method));
    values.insert(QStringLiteral("BFRQ00"), disposal.date);
    values.insert(QStringLiteral("BFSJ00"), disposal.time);
    values.insert(QStringLiteral("BFQX00"), disposal.destination);
    values.insert(QStringLiteral("BFHYE0"), orZero(disposal.balance));
    values.insert(QStringLiteral("HSJE00"), orZero(disposal.recovered));
    // JBR000 is set only when a handler was chosen, so an edit without one keeps the stored
    // handler rather than clearing it.
    if (!delphiTrim(disposal.handler).isEmpty()) {
        sets << QStringLiteral("JBR000=:JBR000");
        values.insert(QStringLiteral("JBR000"), delphiTrim(disposal.handler));
    }
    sql += sets.join(QLatin1Char(',')) + QStringLiteral(" where bfid00=:BFID00");
    values.insert(QStringLiteral("BFID00"), row);
    query.SetSQL(sql);
    // Each key in values matches one ":name" in the built SQL, BFID00 of the where clause
    // included.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        query.setParam(it.key(), it.value());
    query.ExecSQL();
    // the record retired by the disposal keeps the disposal's date
    if (disposal.date != storedDate) {
        Query retired;
        retired.SetSQL(QStringLiteral("update SB_DA0000 set BFRQ00 = :BFRQ00 where DAXXID = :DAXXID and "
                                      "BFRQ00 = :OLDRQ"));
        retired.setParam(QStringLiteral("BFRQ00"), disposal.date);
        retired.setParam(QStringLiteral("DAXXID"), record);
        retired.setParam(QStringLiteral("OLDRQ"), storedDate);
        retired.ExecSQL();
    }
}

} // namespace

void DisposalRules::updateDisposal(qint64 row, const Disposal &disposal)
{
    // The closing checks, the row update and the record's date move commit or roll back together;
    // any DbError from writeDisposalEdit leaves nothing written.
    UnitOfWork::run([&] { writeDisposalEdit(row, disposal); });
}
