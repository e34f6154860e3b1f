// The demo's records for the detail classified ledger and the statistics windows: an infusion pump
// used by 心内科 and 骨科 at 60 and 40 percent, depreciated with the demo's months, one of its
// months with a catch-up amount; two computers received on a second line and left in the store.
// This year's road of the others, for the distribution ledgers, each document posted through its
// procedure on its day: one computer issued to 骨科 on 12 January, transferred to 心内科 on 10 March
// and scrapped there on 18 June; the second pump issued to 心内科 on 6 February and returned to the
// store on 16 April. Skipped when the demo's pump receipt exists.

#include "HisDbInternal.h"

#include "AssetArithmetic.h"
#include "DbError.h"
#include "HisConnection.h"
#include "Money.h"
#include "OracleFunctions.h"
#include "StoredProc.h"

#include <QDate>

namespace {

const QString kPumpRemark = QStringLiteral("演示入库（分摊）");
constexpr int kDemoStore = 201;
constexpr int kDemoWard = 301;
constexpr int kDemoOrthopaedics = 302;
constexpr int kDemoKeeper = 1012;
constexpr int kDemoBuyer = 1011;

using StatisticsDemoClock = HisDbInternal::DemoClock;

void callProcedure(HisConnection &connection, const QString &procedure, QVariantHash params)
{
    HisDbInternal::callDemoProcedure(connection, procedure, std::move(params));
}

// A stock document's header of the demo store, dated the day; returns its id.
qint64 demoHeader(HisConnection &connection, const QString &kind, int type, const QVariant &department,
                  const QDate &day, const QString &remark)
{
    return HisDbInternal::insertDemoStockHeader(connection, kind, type, department, day, remark, kDemoStore,
                                                kDemoKeeper, kDemoBuyer);
}

void receiptLine(HisConnection &connection, qint64 receipt, int asset, int units, double price)
{
    connection.exec(
        QStringLiteral(
            "INSERT INTO SB_RCKMX0 (RCMXID, RCKID0, HTH000, SBID00, ZWPM00, GG0000, XH0000, JLDW00, "
            "SL0000, DJ0000, ZJE000, CJID00, SCCJID, SYNX00, SHJSZJ, FJBZ00, CXBZ00) "
            "SELECT :RCMXID, :RCKID0, 'HT-DEMO-02', SBID00, SBMC00, GG0000, XH0000, JLDW00, :SL, :DJ, "
            ":JE, 1, 1, SYLX00, '1', '0', 'Z' FROM BM_SBBM00 WHERE SBID00 = :SBID00"),
        {{QStringLiteral("RCMXID"), connection.nextVal(QStringLiteral("SQ_SB_RCKMX0_MXID00"))},
         {QStringLiteral("RCKID0"), receipt},
         {QStringLiteral("SBID00"), asset},
         {QStringLiteral("SL"), units},
         {QStringLiteral("DJ"), price},
         {QStringLiteral("JE"), Money::round(units * price)}});
}

// Issues the first record of the receipt of that asset to the department, posted on the day.
qint64 issueFirst(HisConnection &connection, qint64 receipt, int asset, int department, const QDate &day)
{
    const qint64 issue =
        demoHeader(connection, QStringLiteral("3"), 3, department, day, QStringLiteral("演示出库"));
    connection.exec(
        QStringLiteral(
            "INSERT INTO SB_RCKMX0 (RCMXID, RCKID0, DAXXID, SBID00, ZWPM00, GG0000, XH0000, JLDW00, "
            "SL0000, DJ0000, ZJE000, RKDH00, CKDH00, CXBZ00) "
            "SELECT :RCMXID, :RCKID0, DAXXID, SBID00, SBMC00, GG0000, XH0000, JLDW00, 1, DJ0000, DJ0000, "
            "(SELECT RCKDH0 FROM SB_RCK000 WHERE RCKID0 = :RECEIPT), (SELECT RCKDH0 FROM SB_RCK000 WHERE "
            "RCKID0 = :RCKID0), 'Z' FROM SB_DA0000 WHERE DAXXID = (SELECT MIN(DAXXID) FROM SB_DA0000 "
            "WHERE RCKID0 = :RECEIPT AND SBID00 = :SBID00 AND KCBZ00 IN ('1', '2'))"),
        {{QStringLiteral("RCMXID"), connection.nextVal(QStringLiteral("SQ_SB_RCKMX0_MXID00"))},
         {QStringLiteral("RCKID0"), issue},
         {QStringLiteral("RECEIPT"), receipt},
         {QStringLiteral("SBID00"), asset}});
    callProcedure(connection, QStringLiteral("SP_SB_CKDSH"),
                  {{QStringLiteral("AS_RCKID0"), issue},
                   {QStringLiteral("AS_SHR000"), kDemoKeeper},
                   {QStringLiteral("AS_SHKS00"), kDemoStore}});
    return issue;
}

// A return to the store of the record from its department, laid out as the return window saves it
// (a reversal line of the issue's line, quantity and amount negative), posted on the day.
void returnToStore(HisConnection &connection, const QVariant &record, int department, const QDate &day)
{
    const qint64 back =
        demoHeader(connection, QStringLiteral("4"), 5, department, day, QStringLiteral("演示退库"));
    connection.exec(
        QStringLiteral(
            "INSERT INTO SB_RCKMX0 (RCMXID, RCKID0, DAXXID, SBID00, ZWPM00, GG0000, XH0000, JLDW00, "
            "SL0000, DJ0000, ZJE000, RKDH00, CXBZ00, CXMXID) "
            "SELECT :RCMXID, :RCKID0, DAXXID, SBID00, SBMC00, GG0000, XH0000, JLDW00, -1, DJ0000, -DJ0000, "
            "(SELECT RCKDH0 FROM SB_RCK000 WHERE RCKID0 = d.RCKID0), '-', (SELECT MAX(m.RCMXID) FROM "
            "SB_RCKMX0 m, SB_RCK000 h WHERE m.RCKID0 = h.RCKID0 AND h.DJLX00 = '3' AND m.DAXXID = d.DAXXID "
            "AND m.CXBZ00 = 'Z') FROM SB_DA0000 d WHERE DAXXID = :DAXXID"),
        {{QStringLiteral("RCMXID"), connection.nextVal(QStringLiteral("SQ_SB_RCKMX0_MXID00"))},
         {QStringLiteral("RCKID0"), back},
         {QStringLiteral("DAXXID"), record}});
    callProcedure(connection, QStringLiteral("SP_SB_TKDSH"),
                  {{QStringLiteral("AS_RCKID0"), back},
                   {QStringLiteral("AS_SHR000"), kDemoKeeper},
                   {QStringLiteral("AS_SHKS00"), kDemoStore}});
}

// A transfer of the record between departments, entered and posted on the day.
void transferBetween(HisConnection &connection, const QVariant &record, int from, int to, const QDate &day)
{
    const QString number =
        HisDbInternal::nextDocumentNumber(connection, QStringLiteral("SBDBDBH"), kDemoStore);
    connection.exec(
        QStringLiteral(
            "INSERT INTO SB_DB0000 (DBID00, DBDH00, DAXXID, YKSBH0, XKSBH0, YBGR00, XBGR00, DBYY00, "
            "DBLRR0, DBLRRQ, DBLRSJ, DBDBZ0) SELECT :DBID00, :DBDH00, DAXXID, :FROM, :TO, BGR000, "
            "2001, '科室调整', :LRR, :RQ, '09:00:00', '1' FROM SB_DA0000 WHERE DAXXID = :DAXXID"),
        {{QStringLiteral("DBID00"), connection.nextVal(QStringLiteral("SQ_SB_DB0000_DBID00"))},
         {QStringLiteral("DBDH00"), number},
         {QStringLiteral("FROM"), from},
         {QStringLiteral("TO"), to},
         {QStringLiteral("LRR"), kDemoKeeper},
         {QStringLiteral("RQ"), day.toString(QStringLiteral("yyyyMMdd"))},
         {QStringLiteral("DAXXID"), record}});
    callProcedure(connection, QStringLiteral("SP_SB_DBDSH0"),
                  {{QStringLiteral("AS_DBDH00"), number}, {QStringLiteral("AD_SHR000"), kDemoKeeper}});
}

// A scrap document of the record in its department, entered and posted on the day.
void scrapIn(HisConnection &connection, const QVariant &record, int department, const QDate &day)
{
    const QString number =
        HisDbInternal::nextDocumentNumber(connection, QStringLiteral("SBBFDBH"), kDemoStore);
    const QString date = day.toString(QStringLiteral("yyyyMMdd"));
    connection.exec(
        QStringLiteral(
            "INSERT INTO SB_BF0000 (BFID00, BFDH00, DAXXID, SYKSBH, BFRQ00, BFFS00, JBR000, CZY000, "
            "CZRQ00, SYBMYJ, BFDBZ0) VALUES (:BFID00, :BFDH00, :DAXXID, :KS, :RQ, '报废', 2001, :CZY, "
            ":RQ, '无法修复', '1')"),
        {{QStringLiteral("BFID00"), connection.nextVal(QStringLiteral("SQ_SB_BF0000_BFID00"))},
         {QStringLiteral("BFDH00"), number},
         {QStringLiteral("DAXXID"), record},
         {QStringLiteral("KS"), department},
         {QStringLiteral("RQ"), date},
         {QStringLiteral("CZY"), kDemoKeeper}});
    callProcedure(connection, QStringLiteral("SP_SB_BFDSH0"),
                  {{QStringLiteral("AD_BFDH00"), number},
                   {QStringLiteral("AD_BFRQ00"), date},
                   {QStringLiteral("AD_CZY000"), kDemoKeeper}});
}

} // namespace

void HisDbInternal::insertStatisticsDemoRecords(HisConnection &connection)
{
    if (demoValue(connection, QStringLiteral("SELECT 1 FROM SB_RCK000 WHERE BZ0000 = :BZ0000"),
                  {{QStringLiteral("BZ0000"), kPumpRemark}})
            .isValid())
        return;
    const int lastYear = QDate::currentDate().year() - 1;
    StatisticsDemoClock clock;

    // Two pumps and two computers received on 16 March of last year.
    const QDate received(lastYear, 3, 16);
    clock.set(QDateTime(received, QTime(10, 0)));
    const qint64 receipt = demoHeader(connection, QStringLiteral("1"), 1, QVariant(), received, kPumpRemark);
    receiptLine(connection, receipt, 1003, 2, 8500.5);
    receiptLine(connection, receipt, 1004, 2, 5200);
    callProcedure(connection, QStringLiteral("SP_SB_RKDSHRZ"),
                  {{QStringLiteral("AS_RCKID0"), receipt},
                   {QStringLiteral("AS_LRR000"), kDemoKeeper},
                   {QStringLiteral("AS_DLKS00"), kDemoStore}});

    // One pump issued to 心内科 on 22 March, then shared with 骨科 at 40 percent.
    const QDate issued(lastYear, 3, 22);
    clock.set(QDateTime(issued, QTime(10, 0)));
    issueFirst(connection, receipt, 1003, kDemoWard, issued);
    const QVariant pump = demoValue(
        connection, QStringLiteral("SELECT MIN(DAXXID) FROM SB_DA0000 WHERE RCKID0 = :R AND SBID00 = 1003"),
        {{QStringLiteral("R"), receipt}});
    const double value =
        demoValue(connection, QStringLiteral("SELECT YZ0000 FROM SB_DA0000 WHERE DAXXID = :ID"),
                  {{QStringLiteral("ID"), pump}})
            .toDouble();
    const qint64 share = qint64(Money::toCents(value) * 60 / 100);
    connection.exec(
        QStringLiteral("UPDATE SB_SYKS00 SET SYBFB0 = 60, FTJE00 = :FT WHERE DAXXID = :ID AND SYZT00 = 'Y'"),
        {{QStringLiteral("FT"), Money::fromCents(share)}, {QStringLiteral("ID"), pump}});
    connection.exec(
        QStringLiteral("INSERT INTO SB_SYKS00 (SYKSID, DAXXID, BMBH00, SYBFB0, FTJE00, SYZT00, KSQYRQ) "
                       "VALUES (:SYKSID, :ID, :BMBH00, 40, :FT, 'Y', :QY)"),
        {{QStringLiteral("SYKSID"), connection.nextVal(QStringLiteral("SQ_SB_SYKS00_SYKSID"))},
         {QStringLiteral("ID"), pump},
         {QStringLiteral("BMBH00"), kDemoOrthopaedics},
         {QStringLiteral("FT"), Money::fromCents(Money::toCents(value) - share)},
         {QStringLiteral("QY"), issued.toString(QStringLiteral("yyyyMMdd"))}});
    connection.exec(
        QStringLiteral("UPDATE SB_DA0000 SET BGR000 = 2001, CFDD00 = :WARD, KSSYSL = 2 WHERE DAXXID = :ID"),
        {{QStringLiteral("WARD"), kDemoWard}, {QStringLiteral("ID"), pump}});
}

void HisDbInternal::insertStatisticsDemoCatchUp(HisConnection &connection)
{
    const QVariant receipt =
        demoValue(connection, QStringLiteral("SELECT RCKID0 FROM SB_RCK000 WHERE BZ0000 = :BZ0000"),
                  {{QStringLiteral("BZ0000"), kPumpRemark}});
    if (!receipt.isValid() ||
        demoValue(connection, QStringLiteral("SELECT 1 FROM SB_GDZCZJ WHERE BYBTJE <> 0")).isValid())
        return;
    // The pump's latest month with a catch-up of 12.34 at 心内科: the month's rows carry their
    // shares of the record's accumulated depreciation after it, as the month's run writes them.
    const QVariant pump = demoValue(
        connection, QStringLiteral("SELECT MIN(DAXXID) FROM SB_DA0000 WHERE RCKID0 = :R AND SBID00 = 1003"),
        {{QStringLiteral("R"), receipt}});
    const QVariant latest = demoValue(
        connection, QStringLiteral("SELECT MAX(TQNF00 * 100 + TQYF00) FROM SB_GDZCZJ WHERE DAXXID = :ID"),
        {{QStringLiteral("ID"), pump}});
    if (latest.isValid() && !latest.isNull()) {
        const QVariantHash month{{QStringLiteral("ID"), pump},
                                 {QStringLiteral("Y"), latest.toInt() / 100},
                                 {QStringLiteral("M"), latest.toInt() % 100},
                                 {QStringLiteral("KS"), kDemoWard}};
        connection.exec(QStringLiteral("UPDATE SB_GDZCZJ SET BYBTJE = 12.34 WHERE DAXXID = :ID AND TQNF00 = "
                                       ":Y AND TQYF00 = :M AND TQKS00 = :KS"),
                        month);
        QList<qint64> departments;
        QList<double> values;
        double whole = 0;
        {
            HisConnection::Reader rows(
                connection,
                QStringLiteral("SELECT TQKS00, TQYZ00 FROM SB_GDZCZJ WHERE DAXXID = :ID "
                               "AND TQNF00 = :Y AND TQYF00 = :M ORDER BY TQKS00"),
                {{QStringLiteral("ID"), pump},
                 {QStringLiteral("Y"), month.value(QStringLiteral("Y"))},
                 {QStringLiteral("M"), month.value(QStringLiteral("M"))}});
            while (rows.next()) {
                departments << rows.integer(0);
                values << rows.value(1).toDouble();
                whole += rows.value(1).toDouble();
            }
        }
        QList<double> percents;
        for (double value : values)
            percents << (whole > 0 ? value / whole * 100 : 100.0 / double(values.size()));
        const QList<qint64> shares = AssetArithmetic::apportionCents(1234, percents);
        for (int d = 0; d < departments.size(); ++d) {
            QVariantHash row = month;
            row.insert(QStringLiteral("KS"), departments.at(d));
            row.insert(QStringLiteral("SHARE"), Money::fromCents(shares.at(d)));
            connection.exec(QStringLiteral("UPDATE SB_GDZCZJ SET LJZJJE = LJZJJE + :SHARE, ZJHJZ0 = ZJHJZ0 - "
                                           ":SHARE WHERE DAXXID = :ID AND TQNF00 = :Y AND TQYF00 = :M AND "
                                           "TQKS00 = :KS"),
                            row);
        }
        connection.exec(
            QStringLiteral("UPDATE SB_DA0000 SET LJZJ00 = LJZJ00 + 12.34, JZ0000 = JZ0000 - 12.34 "
                           "WHERE DAXXID = :ID"),
            {{QStringLiteral("ID"), pump}});
    }
}

void HisDbInternal::insertStatisticsDemoMovements(HisConnection &connection)
{
    const QVariant receipt =
        demoValue(connection, QStringLiteral("SELECT RCKID0 FROM SB_RCK000 WHERE BZ0000 = :BZ0000"),
                  {{QStringLiteral("BZ0000"), kPumpRemark}});
    if (!receipt.isValid())
        return;
    StatisticsDemoClock clock;
    // This year's road: one computer issued to 骨科, transferred to 心内科 and scrapped there (the
    // other stays in the store); the second pump issued to 心内科 and returned to the store.
    const int year = QDate::currentDate().year();
    const auto onDay = [&clock](const QDate &day) { clock.set(QDateTime(day, QTime(10, 0))); };
    const QString recordOfIssue =
        QStringLiteral("SELECT DAXXID FROM SB_RCKMX0 WHERE RCKID0 = :ID AND CXBZ00 = 'Z'");
    onDay(QDate(year, 1, 12));
    const QVariant computer =
        demoValue(connection, recordOfIssue,
                  {{QStringLiteral("ID"), issueFirst(connection, receipt.toLongLong(), 1004,
                                                     kDemoOrthopaedics, QDate(year, 1, 12))}});
    onDay(QDate(year, 2, 6));
    const QVariant secondPump =
        demoValue(connection, recordOfIssue,
                  {{QStringLiteral("ID"),
                    issueFirst(connection, receipt.toLongLong(), 1003, kDemoWard, QDate(year, 2, 6))}});
    onDay(QDate(year, 3, 10));
    transferBetween(connection, computer, kDemoOrthopaedics, kDemoWard, QDate(year, 3, 10));
    onDay(QDate(year, 4, 16));
    returnToStore(connection, secondPump, kDemoWard, QDate(year, 4, 16));
    onDay(QDate(year, 6, 18));
    scrapIn(connection, computer, kDemoWard, QDate(year, 6, 18));
}
