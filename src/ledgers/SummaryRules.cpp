/*
 * Maps the columns of the increase and decrease summaries to the change-line conditions behind
 * them, and builds the statements that read summary rows. ColumnOf turns a field name into a
 * Column. PeriodConditions adds the column's date range, CategoryColumnRule adds sign and kind
 * conditions, and CategoryCellRequest turns a clicked cell into a ChangeLinesRequest with asset,
 * category and store filters. StoreMonth runs the summary procedure once per month and store and
 * copies its rows into SB_SBYJTJ, which StoredLines reads. CategoryLines and SisterLines read a
 * run's work table.
 */
#include "SummaryRules.h"

#include "DbError.h"
#include "HisConnection.h"
#include "Query.h"
#include "StatisticsRun.h"
#include "StoredProc.h"
#include "UnitOfWork.h"
#include "TextUtil.h"

namespace SummaryRules {

using C = QueryCondition;

Column ColumnOf(const QString &field)
{
    // Matching ignores case, so "xm0003" is Increase. Any other field, such as XM0009 or XM0010,
    // is None.
    const QString f = field.toUpper();
    if (f == QLatin1String("XM0001") || f == QLatin1String("XM0002"))
        return Column::Opening;
    if (f == QLatin1String("XM0003") || f == QLatin1String("XM0004"))
        return Column::Increase;
    if (f == QLatin1String("XM0005") || f == QLatin1String("XM0006"))
        return Column::Decrease;
    if (f == QLatin1String("XM0012"))
        return Column::Scrap;
    if (f == QLatin1String("XM0014"))
        return Column::Returned;
    if (f == QLatin1String("XM0016"))
        return Column::Other;
    if (f == QLatin1String("XM0007") || f == QLatin1String("XM0008"))
        return Column::Closing;
    if (f == QLatin1String("MC0000"))
        return Column::Name;
    return Column::None;
}

QueryConditions PeriodConditions(Column column, const StatisticsConditions &run)
{
    // The date and time columns are concatenated and compared against the run's date and time
    // texts joined the same way, which places lines at the level of the stored time.
    const QString moment = QStringLiteral("RZRQ00||RZSJ00");
    const QString date = QStringLiteral("RZRQ00");
    switch (column) {
    case Column::Opening:
        // Opening holds lines dated up to the start day whose moment falls strictly before the
        // start moment. Closing includes lines at the end moment itself.
        return {C::compare(date, C::Comparison::LessOrEqual, run.fromDate()),
                C::compare(moment, C::Comparison::Less, run.fromDate() + run.fromTime())};
    case Column::Closing:
        return {C::compare(date, C::Comparison::LessOrEqual, run.toDate()),
                C::compare(moment, C::Comparison::LessOrEqual, run.toDate() + run.toTime())};
    case Column::Name:
    case Column::None:
        // The name column and unknown fields carry no date condition.
        return {};
    default:
        // Every movement column (increase, decrease, scrap, returns, other) takes the lines within
        // the period on both date and moment.
        return {C::between(date, run.fromDate(), run.toDate()),
                C::between(moment, run.fromDate() + run.fromTime(), run.toDate() + run.toTime())};
    }
}

namespace {

QString captionOf(Column column)
{
    switch (column) {
    case Column::Opening:
        return QStringLiteral(" [上期结存]");
    case Column::Increase:
        return QStringLiteral(" [本期增加]");
    case Column::Decrease:
        return QStringLiteral(" [本期减少]");
    case Column::Scrap:
        return QStringLiteral(" [报废减少]");
    case Column::Returned:
        return QStringLiteral(" [退货减少]");
    case Column::Other:
        return QStringLiteral(" [其他减少]");
    case Column::Closing:
        return QStringLiteral(" [本期结存]");
    default:
        return QString();
    }
}

// Turns a list of kind codes into values for an IN condition.
QVariantList kinds(std::initializer_list<int> list)
{
    QVariantList values;
    for (int k : list)
        values << k;
    return values;
}

} // namespace

ColumnRule CategoryColumnRule(Column column, const StatisticsConditions &run, bool byKind)
{
    ColumnRule rule;
    rule.caption = captionOf(column);
    rule.conditions = PeriodConditions(column, run);
    const QString sign = QStringLiteral("SL0000");
    switch (column) {
    case Column::Increase:
        // Not counted by kind, the sign alone separates the columns over the same six kinds. A
        // line with SL0000 of 0 counts as an increase.
        if (!byKind)
            rule.conditions << C::compare(sign, C::Comparison::GreaterOrEqual, 0);
        break;
    case Column::Decrease:
        // counted by kind, every line of kinds 5, 8 and 11 is a decrease (a value change has no
        // quantity), so that the period's lines fall into exactly one of the two columns
        if (!byKind)
            rule.conditions << C::compare(sign, C::Comparison::Less, 0);
        break;
    case Column::Scrap:
    case Column::Returned:
    case Column::Other:
        // The split decrease columns are always negative quantities, further narrowed by kind
        // below.
        rule.conditions << C::compare(sign, C::Comparison::Less, 0);
        break;
    default:
        break;
    }
    // the kinds the summary counts: issues, returns to the store and transfers cancel out across
    // the hospital, an external transfer (5) takes an asset out of it
    const QString kind = QStringLiteral("DJLX00");
    switch (column) {
    case Column::Increase:
        // Example: a kind-2 line with a negative quantity is an increase when counted by kind, and
        // a decrease otherwise.
        rule.conditions << C::in(kind, byKind ? kinds({1, 2, 9}) : kinds({1, 2, 5, 8, 9, 11}));
        break;
    case Column::Decrease:
        rule.conditions << C::in(kind, byKind ? kinds({5, 8, 11}) : kinds({1, 2, 5, 8, 9, 11}));
        break;
    case Column::Scrap:
        rule.conditions << C::equal(kind, 8);
        break;
    case Column::Returned:
        rule.conditions << C::equal(kind, 2);
        break;
    case Column::Other:
        // Other takes kinds 1, 5, 9 and 11, which leaves out scrap (8) and returns (2), since
        // those have their own columns.
        rule.conditions << C::in(kind, kinds({1, 5, 9, 11}));
        break;
    default:
        // Opening, Closing, Name and None all take the six kinds.
        rule.conditions << C::in(kind, kinds({1, 2, 5, 8, 9, 11}));
        break;
    }
    return rule;
}

QString DisplayMode(bool byCategory, bool byName)
{
    // Both boxes checked, or neither, give "0".
    if (byCategory && !byName)
        return QStringLiteral("1");
    if (byName && !byCategory)
        return QStringLiteral("2");
    return QStringLiteral("0");
}

QString DisplayCondition(const QString &mode)
{
    // Each fragment begins with " and", so it can be appended to a where clause. Mode "1" keeps
    // rows with XM0010 = 0. Mode "2" keeps rows with a non-zero XM0010, plus the total row whose
    // BZ0000 is ' 总计' with its leading space. Any other mode adds nothing.
    if (mode == QLatin1String("1"))
        return QStringLiteral(" and  XM0010  = 0 ");
    if (mode == QLatin1String("2"))
        return QStringLiteral(" and (XM0010 <> 0  or XM0010 = 0 and BZ0000 =' 总计')");
    return QString();
}

BoundStatement CategoryLines(double runId, const QString &mode)
{
    BoundStatement statement;
    // The decrease, scrap, returns and other figures are read as absolute values, so they print
    // positive.
    statement.add(QStringLiteral(
        " select BZ0000,MC0000,XM0001,XM0002,XM0003,XM0004,abs(XM0005) XM0005,abs(XM0006) XM0006,XM0007,"
        "XM0008,XM0010,abs(XM0012) XM0012,abs(XM0014) XM0014,abs(XM0016) XM0016  from BM_SBTJ00_TEMP   where "
        " "
        "ID0000 =:lvID0000 "));
    statement.add(DisplayCondition(mode));
    statement.add(QStringLiteral(" order by  BZ0000,XM0010 "));
    statement.bind(QStringLiteral("lvID0000"), runId);
    return statement;
}

BoundStatement SisterLines(double runId)
{
    BoundStatement statement;
    statement.add(
        QStringLiteral(" select rtrim(MC0000) MC0000,XM0001,XM0002,XM0003,XM0004,abs(XM0005) XM0005,"
                       "abs(XM0006) XM0006,XM0007,XM0008  from BM_SBTJ00_TEMP   where  ID0000 "
                       "=:lvID0000 "));
    statement.add(QStringLiteral(" order by  MC0000 "));
    statement.bind(QStringLiteral("lvID0000"), runId);
    return statement;
}

QVariantList CategoryAssetIds(const QString &categoryName)
{
    Query query;
    query.SetSQL(
        QStringLiteral("select M.SBID00 from  bm_sbbm00 M,bm_sblb00 N where M.sblbid = N.sblbid  and  "
                       "N.SBLBMC= :SBLBMC "));
    query.setParam(QStringLiteral("SBLBMC"), categoryName);
    query.Open();
    QVariantList ids;
    for (int r = 0; r < query.RecordCount(); ++r)
        ids << query.value(r, 0);
    // With no assets the list becomes the single value -1. The IN condition stays well formed and
    // selects only SBID00 = -1.
    if (ids.isEmpty())
        ids << -1;
    return ids;
}

ChangeLinesRequest CategoryCellRequest(Column column, const QString &name, qint64 assetId,
                                       const StatisticsConditions &run, bool byKind,
                                       const QString &categoryFilter, const QString &assetFilter)
{
    ChangeLinesRequest request;
    request.name = name;
    request.fromDate = run.fromDate();
    request.fromTime = run.fromTime();
    request.toDate = run.toDate();
    request.toTime = run.toTime();
    const ColumnRule rule = CategoryColumnRule(column, run, byKind);
    request.columnLabel = rule.caption;
    request.conditions = rule.conditions;
    // A non-zero XM0010 marks an asset-name row, limited to that asset. Zero marks a category row
    // or the total. A category row is limited to the category's assets, and the total is not
    // limited by name. The run's text filters apply only in this second case.
    if (assetId != 0) {
        request.conditions << C::equal(QStringLiteral("SBID00"), assetId);
    } else {
        if (name != QStringLiteral("总计")) {
            request.nameCaption = QStringLiteral("类别名称");
            request.conditions << C::in(QStringLiteral("SBID00"), CategoryAssetIds(name));
        }
        if (!assetFilter.isEmpty())
            request.conditions << C::equal(QStringLiteral("SBMC00"), assetFilter);
        if (!categoryFilter.isEmpty())
            request.conditions << C::in(QStringLiteral("SBID00"), CategoryAssetIds(categoryFilter));
    }
    // Store -1 means every store, so no store condition is added.
    if (run.store != -1)
        request.conditions << C::equal(QStringLiteral("CKBH00"), run.store);
    return request;
}

namespace {

// Returns 0 when the month and store have no set yet; 0 also serves as "not found" for callers.
double storedSet(const QString &key, int store)
{
    Query query;
    query.SetSQL(
        QStringLiteral("select ID0000 from SB_SBYJTJ_JZ where CZRQ00 = :CZRQ00 and CKBH00 = :CKBH00"));
    query.setParam(QStringLiteral("CZRQ00"), key);
    query.setParam(QStringLiteral("CKBH00"), store);
    query.Open();
    return query.IsEmpty() ? 0 : query.value(0, 0).toDouble();
}

// Runs the summary of the month and stores its rows under a new id, in the unit of work given; a
// refusal rolls it back.
StoredMonth writeStoredMonth(UnitOfWork &unit, const QDate &first, const QString &key, int store)
{
    StoredMonth result;
    StoredProc summary(nullptr, QStringLiteral("SP_SB_DAXX00_ZJHZB0"));
    summary.setParam(QStringLiteral("AS_ZCLBMC"), QStringLiteral("所有资产"));
    summary.setParam(QStringLiteral("AS_ZCMC00"), QStringLiteral("所有资产"));
    // The procedure is run for all assets and all categories over the whole month.
    summary.setParam(QStringLiteral("AS_XSLBBZ"),
                     QStringLiteral("0")); // every row; the mode applies on reading
    summary.setParam(QStringLiteral("AS_CKBH00"), store);
    summary.setParam(QStringLiteral("AS_KSRQ00"), key);
    summary.setParam(QStringLiteral("AS_KSSJ00"), QStringLiteral("00:00:01"));
    // Example: for a month of 30 days, day 1 plus 29 days gives day 30 as the end date.
    summary.setParam(QStringLiteral("AS_JSRQ00"),
                     first.addDays(first.daysInMonth() - 1).toString(QStringLiteral("yyyyMMdd")));
    summary.setParam(QStringLiteral("AS_JSSJ00"), QStringLiteral("23:59:59"));
    const StatisticsRun::Outcome run = StatisticsRun::Run(summary);
    // On refusal nothing has been inserted yet. The result keeps id 0 and carries both messages.
    if (run.refused()) {
        unit.rollback();
        result.refusal = run.userMessage;
        result.detail = run.systemMessage;
        return result;
    }
    // The claim row goes in before the rows are copied. If the same month and store are claimed
    // elsewhere, the insert fails and the DbError reaches StoreMonth.
    const qint64 id = HisConnection::defaultConnection()->nextVal(QStringLiteral("SQ_SB_SBYJTJ_ID0000"));
    Query claim;
    claim.SetSQL(QStringLiteral("insert into SB_SBYJTJ_JZ (ID0000, CZRQ00, CKBH00) values (:ID0000, :CZRQ00, "
                                ":CKBH00)"));
    claim.setParam(QStringLiteral("ID0000"), id);
    claim.setParam(QStringLiteral("CZRQ00"), key);
    claim.setParam(QStringLiteral("CKBH00"), store);
    claim.ExecSQL();
    Query copy;
    copy.SetSQL(QStringLiteral(
        "insert into "
        "SB_SBYJTJ(ID0000,CKBH00,MC0000,BMBH00,CZRQ00,XMHJ00,BZ0000,GG0000,XH0000,XM0001,XM0002,"
        "XM0003,XM0004,XM0005,XM0006,XM0007,XM0008,XM0009,XM0010,XM0011,XM0012,XM0013,XM0014,XM0015,"
        "XM0016,"
        "XM0017,XM0018,XM0019,XM0020) select "
        ":ID0000,:CKBH00,MC0000,BMBH00,:CZRQ00,XMHJ00,BZ0000,GG0000,XH0000,"
        "XM0001,XM0002,XM0003,XM0004,XM0005,XM0006,XM0007,XM0008,XM0009,XM0010,XM0011,XM0012,XM0013,"
        "XM0014,"
        "XM0015,XM0016,XM0017,XM0018,XM0019,XM0020 from BM_SBTJ00_TEMP where ID0000=:lvID0000"));
    copy.setParam(QStringLiteral("ID0000"), id);
    copy.setParam(QStringLiteral("CKBH00"), store);
    copy.setParam(QStringLiteral("CZRQ00"), key);
    // Copies the rows of this run's work table under the new set id, with the store and month key
    // attached.
    copy.setParam(QStringLiteral("lvID0000"), run.runId);
    copy.ExecSQL();
    result.id = double(id);
    result.storedNow = true;
    return result;
}

} // namespace

StoredMonth StoreMonth(int year, int month, int store)
{
    const QDate first(year, month, 1);
    // The key is the month's first day as yyyyMMdd; for example, month 3 gives a key ending in
    // 0301.
    const QString key = first.toString(QStringLiteral("yyyyMMdd"));
    StoredMonth result;
    result.id = storedSet(key, store);
    // An existing set is returned as is, with storedNow left false.
    if (result.id != 0)
        return result;
    try {
        // run again after a conflict with another workstation, from a new run of the summary
        result = UnitOfWork::run([&](UnitOfWork &unit) { return writeStoredMonth(unit, first, key, store); });
    } catch (const DbError &) {
        // another workstation stored the month meanwhile: its set is the month's
        result.id = storedSet(key, store);
        // Still no set after the failure: the original DbError is raised again.
        if (result.id == 0)
            throw;
    }
    return result;
}

BoundStatement StoredLines(double setId, const QString &mode, bool print)
{
    BoundStatement statement;
    // The print form trims the names and omits BZ0000 and XM0010 from the selected columns, yet it
    // is still ordered by them.
    statement.add(
        print ? QStringLiteral(" select  trim(MC0000) MC0000,XM0001,XM0002,XM0003,XM0004,abs(XM0005) XM0005,"
                               "abs(XM0006) XM0006,XM0007,XM0008  from SB_SBYJTJ   where  ID0000 =:lvID0000 ")
              : QStringLiteral(" select BZ0000,MC0000,XM0001,XM0002,XM0003,XM0004,abs(XM0005) XM0005,"
                               "abs(XM0006) XM0006,XM0007,XM0008,XM0010  from SB_SBYJTJ   where  ID0000 "
                               "=:lvID0000 "));
    statement.add(DisplayCondition(mode));
    statement.add(QStringLiteral(" order by  BZ0000,XM0010 "));
    statement.bind(QStringLiteral("lvID0000"), setId);
    return statement;
}

} // namespace SummaryRules
