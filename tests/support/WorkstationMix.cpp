#include "WorkstationMix.h"

#include "BusyWait.h"
#include "DbError.h"
#include "EngineMessage.h"
#include "HisConnection.h"
#include "HisDb.h"
#include "Money.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "ReceiptWork.h"
#include "RecordAsLoaded.h"
#include "ServerDate.h"
#include "StoredProc.h"
#include "UnitOfWork.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTextStream>

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace {

constexpr int kKeeper = 1001;
constexpr int kStore = 201;
const int kDepartments[] = {101, 301, 302};
// The newest records a workstation picks among: the others meet it there.
constexpr int kNewest = 6;

QDate monthStart(int monthsBack)
{
    const QDate today = OracleFunctions::serverNow().date();
    return QDate(today.year(), today.month(), 1).addMonths(-monthsBack);
}

QString ymd(const QDate &day)
{
    return day.toString(QStringLiteral("yyyyMMdd"));
}

// Runs the procedure on the connection; its refusal (AS_YHMSG0 or RS_CWMS00), empty when it did
// its work.
QString call(HisConnection &db, const QString &name, const QVariantHash &params)
{
    StoredProc proc(&db, name);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        proc.setParam(it.key(), it.value());
    proc.ExecProc();
    for (const char *out : {"AS_YHMSG0", "RS_CWMS00"})
        if (const QString refusal = proc.paramText(QLatin1String(out)).trimmed(); !refusal.isEmpty())
            return refusal;
    return QString();
}

// Runs the calls as one unit of work (a conflict the server broke runs again): committed when none
// refuses, else rolled back with the first refusal.
QString inUnit(HisConnection &db, const std::function<QString()> &calls)
{
    return UnitOfWork::run(
        [&calls](UnitOfWork &unit) {
            const QString refusal = calls();
            if (!refusal.isEmpty())
                unit.rollback();
            return refusal;
        },
        &db);
}

// An open stock document of the store 201 of the kind ("3" issue, "4" return to the store, "5"
// external transfer) for the department, with one line of the card at its price ('Z'), or of its
// return ('-', quantity and amount negative). Commits; its id.
qint64 enterDocument(HisConnection &db, const QString &kind, const QString &number,
                     const QVariant &department, qint64 card)
{
    const qint64 id = db.nextVal(QStringLiteral("SQ_SB_RCK000_RCKID0"));
    const bool reversal = kind == QLatin1String("4");
    UnitOfWork::run(
        [&] {
            db.exec(QStringLiteral(
                        "INSERT INTO SB_RCK000 (RCKID0, RCKDH0, LXID00, DJLX00, CKBH00, CBR000, SYBM00, "
                        "LRR000, DJRQ00, SHBZ00) VALUES (:ID, :DH, :LX, :KIND, :STORE, 2001, :DEPT, "
                        ":KEEPER, :DAY, '1')"),
                    {{QStringLiteral("ID"), id},
                     {QStringLiteral("DH"), number},
                     {QStringLiteral("LX"), reversal                     ? 1
                                            : kind == QLatin1String("5") ? 9 // 捐赠外调
                                                                         : 3},
                     {QStringLiteral("KIND"), kind},
                     {QStringLiteral("STORE"), kStore},
                     {QStringLiteral("DEPT"), department},
                     {QStringLiteral("KEEPER"), kKeeper},
                     {QStringLiteral("DAY"), ymd(OracleFunctions::serverNow().date())}});
            db.exec(QStringLiteral(
                        "INSERT INTO SB_RCKMX0 (RCMXID, RCKID0, DAXXID, SBID00, ZWPM00, SL0000, DJ0000, "
                        "ZJE000, CXBZ00) SELECT SQ_SB_RCKMX0_MXID00.NEXTVAL, :ID, DAXXID, SBID00, "
                        "SBMC00, :SL, DJ0000, :SL * DJ0000, :CX FROM SB_DA0000 WHERE DAXXID = :CARD"),
                    {{QStringLiteral("ID"), id},
                     {QStringLiteral("SL"), reversal ? -1 : 1},
                     {QStringLiteral("CX"), reversal ? QStringLiteral("-") : QStringLiteral("Z")},
                     {QStringLiteral("CARD"), card}});
        },
        &db);
    return id;
}

// Posts the stock document of the kind ("3" issue, "4" return to the store, "5" external transfer)
// in a unit of work.
QString postDocument(HisConnection &db, const QString &kind, qint64 id)
{
    return inUnit(db, [&] {
        return call(db,
                    kind == QLatin1String("3")   ? QStringLiteral("SP_SB_CKDSH")
                    : kind == QLatin1String("4") ? QStringLiteral("SP_SB_TKDSH")
                                                 : QStringLiteral("SP_SB_KSWDDSH"),
                    {{QStringLiteral("AS_RCKID0"), QString::number(id)},
                     {QStringLiteral("AS_SHR000"), QString::number(kKeeper)},
                     {QStringLiteral("AS_SHKS00"), QString::number(kStore)},
                     {QStringLiteral("RS_CWMS00"), QString()}});
    });
}

// A receipt of the workstation's own asset name, of records that depreciate over six years.
qint64 enterDepreciatingReceipt(HisConnection &db, int client, int units)
{
    const qint64 receipt = ReceiptWork::enterReceipt(db, 1, units, ReceiptWork::kClientAsset + client);
    db.exec(QStringLiteral("UPDATE SB_RCKMX0 SET SHJSZJ = '1', SYNX00 = 6 WHERE RCKID0 = :ID"),
            {{QStringLiteral("ID"), receipt}});
    db.commit();
    return receipt;
}

// One workstation's share of the mix: units chosen by its seeded dice, each on the newest few
// records, which the others work on too (a window's choice is read before its unit begins, as a
// window shows a record before its user saves it; the record window and the card change are saved
// at this workstation's next unit of their kind, after the others' work on their record).
class MixClient
{
public:
    // The dice of a workstation are seeded by its number (and OSTREL_MIX_SEED, for runs that try
    // other mixes).
    MixClient(HisConnection &db, int client)
        : m_db(db), m_client(client),
          m_dice(quint32(client) * 7919u + quint32(qEnvironmentVariableIntValue("OSTREL_MIX_SEED")))
    {
    }

    QString unit(int n)
    {
        static const char *const kinds[] = {
            "receipt",         "issue",        "issue",        "cancel",          "return",
            "card change",     "card change",  "record save",  "record save",     "department list",
            "value change",    "value change", "value change", "disposal",        "cancel",
            "issue",           "record save",  "return",       "department list", "depreciation",
            "month-end",       "value change", "card change",  "disposal",        "receipt",
            "enter",           "post entered", "enter",        "post entered",    "redepreciation",
            "cancel disposal",
        };
        const QString kind = QString::fromLatin1(kinds[pick(int(std::size(kinds)))]);
        try {
            const std::optional<QString> refusal = run(kind, n);
            if (!refusal)
                return QStringLiteral("nothing ") + kind;
            return refusal->isEmpty() ? QStringLiteral("done ") + kind
                                      : QStringLiteral("refused %1: %2").arg(kind, refusal->simplified());
        } catch (const DbError &e) {
            m_db.rollback();
            QString sentence;
            QString engine;
            // an error of the engine reads worded; the procedures' refusals are the system's words
            const bool engineError = e.kind() == DbError::Kind::Conflict || e.kind() == DbError::Kind::Busy ||
                                     EngineMessage::split(e.message(), &sentence, &engine);
            return QStringLiteral("%1 %2: %3")
                .arg(engineError ? QStringLiteral("failed") : QStringLiteral("refused"), kind,
                     e.message().simplified());
        }
    }

private:
    int pick(int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(m_dice)); }

    QList<qint64> ids(const QString &sql, const QVariantHash &params = {})
    {
        Query query(&m_db);
        query.SetSQL(sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            query.setParam(it.key(), it.value());
        query.Open();
        QList<qint64> found;
        for (int r = 0; r < query.RecordCount(); ++r)
            found << query.value(r, 0).toLongLong();
        return found;
    }
    // One of the newest few records (the statement lists the newest first).
    std::optional<qint64> oneOf(const QList<qint64> &candidates)
    {
        if (candidates.isEmpty())
            return std::nullopt;
        return candidates.at(pick(int(std::min<qsizetype>(candidates.size(), kNewest))));
    }
    QVariantHash record(qint64 id)
    {
        Query query(&m_db);
        query.SetSQL(QStringLiteral("select * from SB_DA0000 where DAXXID = :ID"));
        query.setParam(QStringLiteral("ID"), id);
        query.Open();
        QVariantHash row;
        if (!query.IsEmpty())
            for (int c = 0; c < query.FieldCount(); ++c)
                row.insert(query.fieldNames().at(c), query.value(0, c));
        return row;
    }
    QString today() const { return ymd(OracleFunctions::serverNow().date()); }
    QString number(const char *prefix, int n) const
    {
        return QStringLiteral("%1%2-%3").arg(QLatin1String(prefix)).arg(m_client).arg(n);
    }

    // The unit's refusal; empty when done; none when there was nothing to work on.
    std::optional<QString> run(const QString &kind, int n)
    {
        const QString valid =
            QStringLiteral("select DAXXID from SB_DA0000 where SFYX00 = 'Y' and BFRQ00 is null ");
        const QString newest = QStringLiteral(" order by DAXXID desc");
        const QString inUseSql = valid + QStringLiteral("and KCBZ00 = '3'") + newest;
        const QString registerSql = valid + QStringLiteral("and KCBZ00 in ('1','2','3')") + newest;
        if (kind == QLatin1String("receipt")) {
            const qint64 receipt = enterDepreciatingReceipt(m_db, m_client, 2);
            return inUnit(m_db, [&] {
                return call(m_db, QStringLiteral("SP_SB_RKDSHRZ"),
                            {{QStringLiteral("AS_RCKID0"), QString::number(receipt)},
                             {QStringLiteral("AS_LRR000"), QString::number(kKeeper)},
                             {QStringLiteral("AS_DLKS00"), QString::number(kStore)}});
            });
        }
        if (kind == QLatin1String("issue")) {
            const std::optional<qint64> card =
                oneOf(ids(valid + QStringLiteral("and KCBZ00 in ('1','2') and CFDD00 = :STORE") + newest,
                          {{QStringLiteral("STORE"), kStore}}));
            if (!card)
                return std::nullopt;
            return postDocument(
                m_db, QStringLiteral("3"),
                enterDocument(m_db, QStringLiteral("3"), number("CK", n), kDepartments[pick(3)], *card));
        }
        if (kind == QLatin1String("return")) {
            const std::optional<qint64> card = oneOf(ids(inUseSql));
            if (!card)
                return std::nullopt;
            const QVariant department = record(*card).value(QStringLiteral("SSBM00"));
            return postDocument(m_db, QStringLiteral("4"),
                                enterDocument(m_db, QStringLiteral("4"), number("TK", n), department, *card));
        }
        if (kind == QLatin1String("cancel")) {
            // of today's issues: an earlier month's lines stay as they were
            const std::optional<qint64> issue = oneOf(
                ids(QStringLiteral("select RCKID0 from SB_RCK000 where DJLX00 = '3' and SHBZ00 = '2' and "
                                   "RZRQ00 = :DAY order by RCKID0 desc"),
                    {{QStringLiteral("DAY"), today()}}));
            if (!issue)
                return std::nullopt;
            return inUnit(m_db, [&] {
                call(m_db, QStringLiteral("SP_SB_CKDSH_QX"),
                     {{QStringLiteral("AS_RCKID0"), QString::number(*issue)},
                      {QStringLiteral("AS_CKLX00"), QStringLiteral("3")},
                      {QStringLiteral("ad_CZY000"), kKeeper}});
                return QString();
            });
        }
        if (kind == QLatin1String("card change")) {
            // the card picked now is changed at this workstation's next card change (the others work
            // on it meanwhile); the one picked at its last is changed now
            const std::optional<qint64> old = oneOf(ids(registerSql));
            QVariantHash params = m_pickedCard;
            m_pickedCard.clear();
            if (old) {
                const QVariantHash shown = record(*old);
                const bool toDepartment =
                    pick(2) == 0 && shown.value(QStringLiteral("KCBZ00")).toString() == "3";
                m_pickedCard = {{QStringLiteral("AD_DAXXID"), *old},
                                {QStringLiteral("AD_GHHDAB"), number("GH", n)},
                                {QStringLiteral("AD_LRR000"), kKeeper},
                                {RecordAsLoaded::kParameter, RecordAsLoaded::text(shown)}};
                // the values the window shows, left as they are
                for (const char *column : {"DJ0000", "YZ0000", "LJZJ00", "JZ0000"})
                    m_pickedCard.insert(QStringLiteral("AD_") + QLatin1String(column),
                                        shown.value(QLatin1String(column)));
                if (toDepartment)
                    m_pickedCard.insert(QStringLiteral("AD_SSBM00"), kDepartments[pick(3)]);
            }
            if (params.isEmpty())
                return std::nullopt;
            return inUnit(m_db, [&] {
                params.insert(QStringLiteral("AD_GHHDAI"),
                              m_db.nextVal(QStringLiteral("SQ_SB_DA0000_DAXXID")));
                return call(m_db, QStringLiteral("SP_SB_DAXX00_GHKP"), params);
            });
        }
        if (kind == QLatin1String("record save")) {
            // the record window opened now is saved at this workstation's next record save (the others
            // work on its record meanwhile); the one opened at its last is saved now
            const std::optional<qint64> id = oneOf(ids(inUseSql));
            QVariantHash params = m_openRecord;
            m_openRecord.clear();
            if (id) {
                const QVariantHash shown = record(*id);
                m_openRecord = {{QStringLiteral("AS_CZBZ00"), QStringLiteral("2")},
                                {QStringLiteral("AD_DAXXID"), *id},
                                {QStringLiteral("AD_SSBM00"), kDepartments[pick(3)]},
                                {QStringLiteral("AS_BZ0000"), number("XG", n)},
                                {QStringLiteral("AD_LRR000"), kKeeper},
                                {RecordAsLoaded::kParameter, RecordAsLoaded::text(shown)}};
                for (const char *column : {"YZ0000", "LJZJ00", "JZ0000", "XBJE00", "ZCJE00", "QTJFJE"})
                    m_openRecord.insert(QStringLiteral("AD_") + QLatin1String(column),
                                        shown.value(QLatin1String(column)));
            }
            if (params.isEmpty())
                return std::nullopt;
            return inUnit(m_db, [&] { return call(m_db, QStringLiteral("SP_SB_DAXX00_REG000"), params); });
        }
        if (kind == QLatin1String("department list")) {
            const std::optional<qint64> id = oneOf(ids(inUseSql));
            if (!id)
                return std::nullopt;
            const QVariantHash shown = record(*id);
            const int first = kDepartments[pick(3)];
            const int second = first == 101 ? 302 : 101;
            const qint64 cents = qint64(std::llround(shown.value(QStringLiteral("YZ0000")).toDouble() * 100));
            // the list: cleared, two halves, the record at the first department unless it stands at one
            return inUnit(m_db, [&] {
                auto share = [&](int department, double percent, qint64 amount) {
                    return call(m_db, QStringLiteral("SP_SB_DAXX00_KSSYDJ"),
                                {{QStringLiteral("AD_DAXXID"), *id},
                                 {QStringLiteral("AD_BMBH00"), department},
                                 {QStringLiteral("AD_SYBFB0"), percent},
                                 {QStringLiteral("AD_FTJE00"), double(amount) / 100},
                                 {QStringLiteral("AS_QYRQ00"), today()},
                                 {QStringLiteral("AD_YBMBH0"), 0},
                                 {QStringLiteral("AD_CZY000"), kKeeper}});
                };
                QString refusal = share(0, 0, 0);
                if (refusal.isEmpty())
                    refusal = share(first, 50, cents / 2);
                if (refusal.isEmpty())
                    refusal = share(second, 50, cents - cents / 2);
                const QVariant had = record(*id).value(QStringLiteral("SSBM00"));
                if (refusal.isEmpty() && had.toInt() != first && had.toInt() != second)
                    refusal = call(m_db, QStringLiteral("SP_SB_DAXX00_REG000"),
                                   {{QStringLiteral("AS_CZBZ00"), QStringLiteral("2")},
                                    {QStringLiteral("AD_DAXXID"), *id},
                                    {QStringLiteral("AD_SSBM00"), first},
                                    {QStringLiteral("AD_LRR000"), kKeeper}});
                if (refusal.isEmpty())
                    m_db.exec(QStringLiteral("update SB_DA0000 set KSSYSL = 2 where DAXXID = :ID"),
                              {{QStringLiteral("ID"), *id}});
                return refusal;
            });
        }
        if (kind == QLatin1String("value change") || kind == QLatin1String("redepreciation")) {
            // 重新折旧 of one the month just ended depreciated: its rows of the month go while the
            // month stands open, between another workstation's fund summary and its 月结
            const QDate ended = monthStart(1);
            const std::optional<qint64> id = oneOf(
                kind == QLatin1String("value change")
                    ? ids(registerSql)
                    : ids(valid +
                              QStringLiteral("and KCBZ00 in ('1','2','3') and DAXXID in (select DAXXID from "
                                             "SB_GDZCZJ where TQNF00 = :Y and TQYF00 = :M)") +
                              newest,
                          {{QStringLiteral("Y"), ended.year()}, {QStringLiteral("M"), ended.month()}}));
            if (!id)
                return std::nullopt;
            // the value shown, raised or lowered by up to a tenth
            const qint64 shown =
                qint64(std::llround(record(*id).value(QStringLiteral("YZ0000")).toDouble() * 100));
            const qint64 cents = shown + (shown / 10) * (pick(21) - 10) / 10 + 1;
            const QString value = QString::number(double(cents) / 100, 'f', 2);
            // 重新折旧 starts the record's depreciation anew: its rows of the months not closed go
            return inUnit(m_db, [&] {
                return call(m_db,
                            kind == QLatin1String("value change") ? QStringLiteral("SP_SB_DAXX00_ZCZJTZ")
                                                                  : QStringLiteral("SP_SB_DAXX00_YZBDDZ"),
                            {{QStringLiteral("ad_DAXXID"), *id},
                             {QStringLiteral("as_ZJFSMC"),
                              firstName(QStringLiteral("select min(MC0000) from VW_SB_ZDLBZD"))},
                             {QStringLiteral("ad_XGNX00"), QStringLiteral("6")},
                             {QStringLiteral("ad_XYZ000"), value},
                             {QStringLiteral("ad_XYZJL0"), 1.39},
                             {QStringLiteral("ad_CZY000"), kKeeper},
                             {QStringLiteral("as_XGYY00"), number("ZJ", n)},
                             {QStringLiteral("as_BZ0000"), QString()},
                             {QStringLiteral("ad_CZZJ00"), QStringLiteral("0")},
                             {QStringLiteral("ad_KJXMZJ"), QStringLiteral("0")},
                             {QStringLiteral("ad_QTZJ00"), value}});
            });
        }
        if (kind == QLatin1String("depreciation")) {
            const QDate today = OracleFunctions::serverNow().date();
            return inUnit(m_db, [&] {
                return call(m_db, QStringLiteral("SP_SB_DAXX00_KSSBTQ"),
                            {{QStringLiteral("AD_TQNF00"), today.year()},
                             {QStringLiteral("AD_TQYF00"), today.month()},
                             {QStringLiteral("AD_TQR000"), kKeeper}});
            });
        }
        if (kind == QLatin1String("month-end"))
            return monthEnd();
        if (kind == QLatin1String("enter"))
            return enterForLater(inUseSql, n);
        if (kind == QLatin1String("post entered"))
            return postEnteredEarlier();
        if (kind == QLatin1String("cancel disposal"))
            return cancelDisposal();
        // a disposal
        const std::optional<qint64> id = oneOf(ids(registerSql));
        if (!id)
            return std::nullopt;
        const QVariantHash shown = record(*id);
        return inUnit(m_db, [&] {
            return call(m_db, QStringLiteral("SP_SB_DAXX00_CZCL00"),
                        {{QStringLiteral("AD_DAXXID"), *id},
                         {QStringLiteral("AS_BFDH00"), number("CZ", n)},
                         {QStringLiteral("AS_BFFS00"), QStringLiteral("报废")},
                         {QStringLiteral("AS_BFRQ00"), today()},
                         // the hub lists a record in store without a department and passes 0
                         {QStringLiteral("AD_SYKSBH"), shown.value(QStringLiteral("SSBM00")).isNull()
                                                           ? QVariant(0)
                                                           : shown.value(QStringLiteral("SSBM00"))},
                         {QStringLiteral("AD_CZY000"), kKeeper}});
        });
    }

    // A scrap, a transfer or an external transfer of one of the newest records in use, entered at
    // the department it stands at and left open for a later unit of this workstation to post, while
    // the others move the record meanwhile.
    std::optional<QString> enterForLater(const QString &inUseSql, int n)
    {
        const std::optional<qint64> id = oneOf(ids(inUseSql));
        if (!id)
            return std::nullopt;
        const QVariant from = record(*id).value(QStringLiteral("SSBM00"));
        const QVariantHash row{{QStringLiteral("ID"), *id},
                               {QStringLiteral("FROM"), from},
                               {QStringLiteral("DAY"), today()},
                               {QStringLiteral("KEEPER"), kKeeper}};
        switch (pick(3)) {
        case 0: {
            const QString scrap = number("BF", n);
            UnitOfWork::run(
                [&] {
                    QVariantHash params = row;
                    params.insert(QStringLiteral("DH"), scrap);
                    m_db.exec(
                        QStringLiteral("insert into SB_BF0000 (BFID00, BFDH00, DAXXID, SYKSBH, BFDBZ0, "
                                       "BFRQ00, CZY000, CZRQ00) values (SQ_SB_BF0000_BFID00.NEXTVAL, :DH, "
                                       ":ID, :FROM, '1', :DAY, :KEEPER, :DAY)"),
                        params);
                },
                &m_db);
            m_entered.push_back({QStringLiteral("scrap"), scrap});
            break;
        }
        case 1: {
            const QString transfer = number("DB", n);
            int to = kDepartments[pick(3)];
            while (to == from.toInt())
                to = kDepartments[pick(3)];
            UnitOfWork::run(
                [&] {
                    QVariantHash params = row;
                    params.insert(QStringLiteral("DH"), transfer);
                    params.insert(QStringLiteral("TO"), to);
                    m_db.exec(QStringLiteral("insert into SB_DB0000 (DBID00, DBDH00, DAXXID, YKSBH0, XKSBH0, "
                                             "YBGR00, XBGR00, DBDBZ0, DBLRR0, DBLRRQ, DBLRSJ) select "
                                             "SQ_SB_DB0000_DBID00.NEXTVAL, :DH, DAXXID, :FROM, :TO, BGR000, "
                                             "2001, '1', :KEEPER, :DAY, '10:00:00' from SB_DA0000 where "
                                             "DAXXID = :ID"),
                              params);
                },
                &m_db);
            m_entered.push_back({QStringLiteral("transfer"), transfer});
            break;
        }
        default:
            m_entered.push_back(
                {QStringLiteral("5"), enterDocument(m_db, QStringLiteral("5"), number("WD", n), from, *id)});
        }
        return QString();
    }

    // Posts the oldest document this workstation entered and left open: refused by name where its
    // record no longer stands where the document takes it from.
    std::optional<QString> postEnteredEarlier()
    {
        if (m_entered.empty())
            return std::nullopt;
        const QString kind = m_entered.front().first;
        const QVariant key = m_entered.front().second;
        m_entered.erase(m_entered.begin());
        if (kind == QLatin1String("5"))
            return postDocument(m_db, kind, key.toLongLong());
        return inUnit(m_db, [&] {
            return kind == QLatin1String("scrap")
                       ? call(m_db, QStringLiteral("SP_SB_BFDSH0"),
                              {{QStringLiteral("AD_BFDH00"), key},
                               // its scrap date, as the review passes the listed document's
                               {QStringLiteral("AD_BFRQ00"), scrapDate(key)},
                               {QStringLiteral("ad_CZY000"), kKeeper}})
                       : call(m_db, QStringLiteral("SP_SB_DBDSH0"),
                              {{QStringLiteral("AS_DBDH00"), key}, {QStringLiteral("AD_SHR000"), kKeeper}});
        });
    }

    // 取消报废单审核 of one of today's newest disposals (an earlier month's lines stay as they were),
    // which another workstation may have cancelled already: the record in use or in store again as it
    // stood before the disposal, or refused by name.
    std::optional<QString> cancelDisposal()
    {
        const std::optional<qint64> row = oneOf(
            ids(QStringLiteral("select BFID00 from SB_BF0000 where CZCLBZ = 'Y' and BFDBZ0 = '2' and SHRQ00 "
                               "= :DAY order by BFID00 desc"),
                {{QStringLiteral("DAY"), today()}}));
        if (!row)
            return std::nullopt;
        const QString disposal = firstName(QStringLiteral("select BFDH00 from SB_BF0000 where BFID00 = %1")
                                               .arg(*row)); // an id the program holds, not typed
        if (disposal.isEmpty())
            return std::nullopt;
        return inUnit(m_db, [&] {
            call(m_db, QStringLiteral("SP_SB_CKDSH_QX"),
                 {{QStringLiteral("AS_RCKID0"), disposal},
                  {QStringLiteral("AS_CKLX00"), QStringLiteral("6")},
                  {QStringLiteral("ad_CZY000"), kKeeper}});
            return QString();
        });
    }

    // The scrap date its rows were entered with.
    QString scrapDate(const QVariant &number)
    {
        Query query(&m_db);
        query.SetSQL(QStringLiteral("select min(BFRQ00) from SB_BF0000 where BFDH00 = :DH"));
        query.setParam(QStringLiteral("DH"), number);
        query.Open();
        return query.IsEmpty() ? QString() : query.value(0, 0).toString();
    }

    QString firstName(const QString &sql)
    {
        Query query(&m_db);
        query.SetSQL(sql);
        query.Open();
        return query.IsEmpty() ? QString() : query.value(0, 0).toString().trimmed();
    }

    // The fund summary of the month, by department, grouped by the departments' nature: its run id
    // and its rows as "name|value|accrual|catch-up|accumulated|net value" in cents, in its order;
    // the refusal instead when the summary refuses.
    struct FundSummary
    {
        QVariant run;
        QStringList rows;
        QString refusal;
    };
    FundSummary fundSummary(const QDate &month)
    {
        StoredProc summary(&m_db, QStringLiteral("SP_SB_DAXX00_XGJJBB"));
        const QVariantHash params{{QStringLiteral("AD_CKBH00"), kStore},
                                  {QStringLiteral("AD_TQNF00"), month.year()},
                                  {QStringLiteral("AD_TQYF00"), month.month()},
                                  {QStringLiteral("AS_TJFS00"), QStringLiteral("0")},
                                  {QStringLiteral("AS_XSFS00"), QStringLiteral("0")},
                                  {QStringLiteral("AS_SBMC00"), QString()}};
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            summary.setParam(it.key(), it.value());
        summary.ExecProc();
        FundSummary funds;
        funds.refusal = summary.paramText(QStringLiteral("AS_YHMSG0")).trimmed();
        if (!funds.refusal.isEmpty())
            return funds;
        funds.run = summary.param(QStringLiteral("AD_ID0000"));
        Query lines(&m_db);
        lines.SetSQL(
            QStringLiteral("select MC0000, XM0003, XM0004, XM0005, XM0006, XM0007 from BM_SBTJ00_TEMP "
                           "where ID0000 = :RUN order by CZRQ00, BMBH00"));
        lines.setParam(QStringLiteral("RUN"), funds.run);
        lines.Open();
        for (int r = 0; r < lines.RecordCount(); ++r) {
            QStringList row{lines.value(r, 0).toString().trimmed()};
            for (int c = 1; c <= 5; ++c)
                row << QString::number(Money::toCents(lines.value(r, c)));
            funds.rows << row.join(QLatin1Char('|'));
        }
        return funds;
    }

    // The store's month-end of the month just ended as the fund summary's 月结 does it, in two units
    // as its user works: the summary shown at one (the month depreciated first when it has no
    // depreciation rows yet: the window asks and runs it, passing the month after), the month closed
    // on it at this workstation's next month-end, after the others' work meanwhile (a 重新折旧
    // among it). The closing claims the month, computes its fund rows again and closes nothing when
    // they are no longer those shown (the summary is shown anew, for the next month-end), else keeps
    // its category summary as its rows, closes the month and stores the fund rows.
    std::optional<QString> monthEnd()
    {
        const QDate month = monthStart(1);
        const std::optional<QStringList> shown =
            m_shownMonth == month ? std::exchange(m_shownFunds, std::nullopt) : std::nullopt;
        if (!shown) {
            if (firstName(QStringLiteral("select count(*) from SB_GDZCZJ where TQNF00 = %1 and TQYF00 = %2")
                              .arg(month.year())
                              .arg(month.month())) == QLatin1String("0"))
                inUnit(m_db, [&] {
                    return call(m_db, QStringLiteral("SP_SB_DAXX00_KSSBTQ"),
                                {{QStringLiteral("AD_TQNF00"), month.year()},
                                 {QStringLiteral("AD_TQYF00"), month.month() + 1},
                                 {QStringLiteral("AD_TQR000"), kKeeper}});
                });
            const FundSummary funds = fundSummary(month);
            if (!funds.refusal.isEmpty())
                return funds.refusal;
            m_shownMonth = month;
            m_shownFunds = funds.rows;
            return QString();
        }
        const QString first = month.toString(QStringLiteral("yyyyMM"));
        bool changed = false;
        const QString refusal = inUnit(m_db, [&] {
            changed = false;
            auto step = [&](const QString &year, const QString &monthText, const QString &from,
                            const QString &to, const QString &kind) {
                return call(m_db, QStringLiteral("SP_SB_DAXX00_YJZ000"),
                            {{QStringLiteral("as_TQNF00"), year},
                             {QStringLiteral("as_TQYF00"), monthText},
                             {QStringLiteral("as_JCKSRQ"), from},
                             {QStringLiteral("as_JCJSRQ"), to},
                             {QStringLiteral("as_LX0000"), kind},
                             {QStringLiteral("as_CKBH00"), QString::number(kStore)},
                             {QStringLiteral("as_CZY000"), QString::number(kKeeper)}});
            };
            // the claim first, as the window makes it
            if (const QString refusal = step(QString::number(month.year()), QString::number(month.month()),
                                             QString(), QString(), QStringLiteral("0"));
                !refusal.isEmpty())
                return refusal;
            // the month's figures as the claim leaves them, against those shown
            const FundSummary funds = fundSummary(month);
            if (!funds.refusal.isEmpty())
                return funds.refusal;
            if (funds.rows != *shown) {
                changed = true;
                return QStringLiteral("the month's figures are no longer those shown");
            }
            StoredProc summary(&m_db, QStringLiteral("SP_SB_DAXX00_ZJHZB0"));
            const QVariantHash params{{QStringLiteral("AS_ZCLBMC"), QStringLiteral("所有资产")},
                                      {QStringLiteral("AS_ZCMC00"), QStringLiteral("所有资产")},
                                      {QStringLiteral("AS_XSLBBZ"), QStringLiteral("1")},
                                      {QStringLiteral("AS_CKBH00"), QString::number(kStore)},
                                      {QStringLiteral("AS_KSRQ00"), first + QStringLiteral("01")},
                                      {QStringLiteral("AS_KSSJ00"), QStringLiteral("00:00:00")},
                                      {QStringLiteral("AS_JSRQ00"), first + QStringLiteral("31")},
                                      {QStringLiteral("AS_JSSJ00"), QStringLiteral("23:59:59")}};
            for (auto it = params.cbegin(); it != params.cend(); ++it)
                summary.setParam(it.key(), it.value());
            summary.ExecProc();
            if (const QString refusal = summary.paramText(QStringLiteral("AS_YHMSG0")).trimmed();
                !refusal.isEmpty())
                return refusal;
            m_db.exec(QStringLiteral(
                          "insert into SB_YJHZB0(JCKSRQ,JCJSRQ,XMMC00,SQJC00,BQZJ00,BQJS00,BFJS00,THJS00,"
                          "QTJS00,BQJC00,CKBH00,CZRQ00,CZSJ00,CZY000,LX0000) select :JCKSRQ,:JCJSRQ,"
                          "MC0000,XM0002,XM0004,abs(XM0006),abs(XM0012),abs(XM0014),abs(XM0016),XM0008,"
                          ":CKBH00,to_char(sysdate,'YYYYMMDD'),to_char(sysdate,'HH24:MI:SS'),:CZY000,'1' "
                          "from BM_SBTJ00_TEMP where ID0000 = :RUN and XM0010 = 0"),
                      {{QStringLiteral("JCKSRQ"), first + QStringLiteral("01")},
                       {QStringLiteral("JCJSRQ"), first + QStringLiteral("31")},
                       {QStringLiteral("CKBH00"), kStore},
                       {QStringLiteral("CZY000"), kKeeper},
                       {QStringLiteral("RUN"), summary.param(QStringLiteral("AD_ID0000"))}});
            if (const QString refusal =
                    step(QStringLiteral("0"), QStringLiteral("0"), first + QStringLiteral("01"),
                         first + QStringLiteral("31"), QStringLiteral("1"));
                !refusal.isEmpty())
                return refusal;
            m_db.exec(QStringLiteral("insert into SB_YJHZB0(TQNF00,TQYF00,XMMC00,YZ0000,BYZJE0,BYBTJE,LJZJ00,"
                                     "JZ0000,CZY000,CZRQ00,CZSJ00,CKBH00,LX0000) select :Y,:M,MC0000,XM0003,"
                                     "XM0004,XM0005,XM0006,XM0007,:CZY000,to_char(sysdate,'YYYYMMDD'),"
                                     "to_char(sysdate,'HH24:MI:SS'),:CKBH00,'0' from BM_SBTJ00_TEMP where "
                                     "ID0000 = :RUN"),
                      {{QStringLiteral("Y"), month.year()},
                       {QStringLiteral("M"), month.month()},
                       {QStringLiteral("CZY000"), kKeeper},
                       {QStringLiteral("CKBH00"), kStore},
                       {QStringLiteral("RUN"), funds.run}});
            return QString();
        });
        if (changed) {
            // the summary shown anew, for the next month-end
            const FundSummary funds = fundSummary(month);
            if (funds.refusal.isEmpty()) {
                m_shownMonth = month;
                m_shownFunds = funds.rows;
            }
        }
        return refusal;
    }

    HisConnection &m_db;
    int m_client;
    std::mt19937 m_dice;
    // a record window and a card change left open between units, as a user leaves a window open
    // while the others work: what they read and will save
    QVariantHash m_openRecord;
    QVariantHash m_pickedCard;
    // the documents entered and left open, oldest first: their kind ("scrap", "transfer", "5") and key
    std::vector<std::pair<QString, QVariant>> m_entered;
    // the fund summary of the month shown at the last month-end, which the next one closes on
    QDate m_shownMonth;
    std::optional<QStringList> m_shownFunds;
};

} // namespace

namespace WorkstationMix {

Size sizeFromEnvironment(const Size &byDefault)
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    Size size = byDefault;
    bool ok = false;
    if (const int clients = environment.value(QStringLiteral("OSTREL_MIX_CLIENTS")).toInt(&ok);
        ok && clients > 0)
        size.clients = clients;
    if (const int units = environment.value(QStringLiteral("OSTREL_MIX_UNITS")).toInt(&ok); ok && units > 0)
        size.units = units;
    return size;
}

QString preparedMonth()
{
    return monthStart(2).toString(QStringLiteral("yyyyMM"));
}

void prepare(HisConnection &db, int clients)
{
    HisDb::insertDemoRows(db);
    ReceiptWork::insertClientAssetNames(db, clients);
    // Each workstation's four records received on the 10th two months back, two of them issued.
    const ServerDate back(monthStart(2).addDays(9), QTime(9, 0));
    for (int c = 1; c <= clients; ++c) {
        const qint64 receipt = enterDepreciatingReceipt(db, c, 4);
        ReceiptWork::postReceipt(db, receipt);
        Query cards(&db);
        cards.SetSQL(QStringLiteral("select DAXXID from SB_DA0000 where RCKID0 = :ID order by DAXXID"));
        cards.setParam(QStringLiteral("ID"), receipt);
        cards.Open();
        for (int r = 0; r < 2 && r < cards.RecordCount(); ++r) {
            const qint64 issue =
                enterDocument(db, QStringLiteral("3"), QStringLiteral("CK0-%1-%2").arg(c).arg(r),
                              kDepartments[(c + r) % 3], cards.value(r, 0).toLongLong());
            if (const QString refusal = postDocument(db, QStringLiteral("3"), issue); !refusal.isEmpty())
                throw DbError(QStringLiteral("the site's issue was refused: ") + refusal);
        }
    }
}

int runClient(const QString &database, int client, int units)
{
    HisDb::install();
    // Lock waits are no failure here, however slow the machine: only deadlocks are.
    BusyWait::setTimeout(600000);
    HisConnection db;
    db.open(database);
    MixClient mix(db, client);
    QTextStream out(stdout);
    for (int n = 1; n <= units; ++n) {
        out << mix.unit(n) << '\n';
        out.flush();
    }
    return 0;
}

Outcome run(const QString &database, const Size &size)
{
    std::vector<std::unique_ptr<QProcess>> clients;
    for (int c = 1; c <= size.clients; ++c) {
        auto process = std::make_unique<QProcess>();
        process->start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--mix-client"), database, QString::number(c), QString::number(size.units)});
        clients.push_back(std::move(process));
    }
    Outcome outcome;
    for (size_t c = 0; c < clients.size(); ++c) {
        QProcess &client = *clients[c];
        // a unit that waits for another's lock waits as long as that one takes
        client.waitForFinished(-1);
        const QStringList lines =
            QString::fromUtf8(client.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0 ||
            lines.size() != size.units)
            outcome.problems << QStringLiteral("workstation %1 ended with %2 after %3 units: %4")
                                    .arg(c + 1)
                                    .arg(client.exitCode())
                                    .arg(lines.size())
                                    .arg(QString::fromUtf8(client.readAllStandardError()).simplified());
        for (const QString &line : lines) {
            ++outcome.tally[line.section(QLatin1Char(':'), 0, 0)];
            qInfo().noquote() << line;
            if (line.startsWith(QLatin1String("failed")) ||
                line.contains(QLatin1String("deadlock"), Qt::CaseInsensitive) ||
                line.contains(QLatin1String("serialize"), Qt::CaseInsensitive))
                outcome.failures << line;
        }
    }
    return outcome;
}

QStringList check(HisConnection &db, const RegisterInvariants::Snapshot &before)
{
    QStringList violations;
    auto rows = [&db](const QString &sql) {
        Query query(&db);
        query.SetSQL(sql);
        query.Open();
        QStringList found;
        for (int r = 0; r < query.RecordCount(); ++r)
            found << query.value(r, 0).toString();
        return found;
    };
    for (const auto &[what, sql] :
         {std::pair{"card numbers", "select DAH000 from SB_DA0000 group by DAH000 having count(*) > 1"},
          std::pair{"record ids", "select DAXXID from SB_DA0000 group by DAXXID having count(*) > 1"},
          std::pair{"document numbers", "select RCKDH0 from SB_RCK000 group by RCKDH0 having count(*) > 1"}})
        for (const QString &twice : rows(QString::fromLatin1(sql)))
            violations << QStringLiteral("%1: %2 stands twice").arg(QLatin1String(what), twice);
    for (const QString &inUse : rows(QStringLiteral(
             "select d.DAXXID || ' (' || d.SFYX00 || ') at ' || s.BMBH00 from SB_SYKS00 s, "
             "SB_DA0000 d where d.DAXXID = s.DAXXID and s.SYZT00 = 'Y' and (d.SFYX00 <> 'Y' or "
             "d.BFRQ00 is not null) order by d.DAXXID")))
        violations << QStringLiteral("retired record %1 is in use").arg(inUse);
    violations << RegisterInvariants::check(db);
    violations << RegisterInvariants::checkPeriods(db);
    violations << RegisterInvariants::compare(before, RegisterInvariants::monthRows(db, preparedMonth()),
                                              QStringLiteral("the month the site was prepared in"));
    return violations;
}

} // namespace WorkstationMix
