// The demo's month just ended, for the summaries, the cross-tabs, the monthly report and the
// month-end closing: on the 3rd a receipt of two infusion pumps and a desktop computer (two
// categories), on the 5th one pump and the computer issued to 心内科 (the other pump stays in the
// store), on the 10th the computer transferred to 骨科, on the 12th the issued pump scrapped and
// disposed of, on the 15th a record created directly for 骨科, raised in value on the 20th. The
// month is not depreciated: the fund summary runs it first. Skipped when the demo's receipt exists.

#include "HisDbInternal.h"

#include "DbError.h"
#include "HisConnection.h"
#include "OracleFunctions.h"
#include "StoredProc.h"

#include <QDate>

namespace {
namespace summaryDemo {

const QString kRemark = QStringLiteral("演示月份入库");
constexpr int kStore = 201;
constexpr int kWard = 301;
constexpr int kBones = 302;
constexpr int kKeeper = 1012;
constexpr int kBuyer = 1011;
constexpr int kReceiver = 2001;

using Clock = HisDbInternal::DemoClock;

void post(HisConnection &connection, const QString &procedure, QVariantHash params)
{
    HisDbInternal::callDemoProcedure(connection, procedure, std::move(params));
}

qint64 header(HisConnection &connection, const QString &kind, int type, const QVariant &department,
              const QDate &day, const QString &remark)
{
    return HisDbInternal::insertDemoStockHeader(connection, kind, type, department, day, remark, kStore,
                                                kKeeper, kind == QLatin1String("1") ? kBuyer : kReceiver);
}

} // namespace summaryDemo
} // namespace

void HisDbInternal::insertSummaryDemoRows(HisConnection &connection)
{
    using namespace summaryDemo;
    if (demoValue(connection, QStringLiteral("SELECT 1 FROM SB_RCK000 WHERE BZ0000 = :BZ"),
                  {{QStringLiteral("BZ"), kRemark}})
            .isValid())
        return;
    const QDate today = QDate::currentDate();
    const QDate month = QDate(today.year(), today.month(), 1).addMonths(-1);
    auto day = [&month](int d) { return month.addDays(d - 1); };
    auto text = [](const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); };
    Clock clock;

    // the receipt: two pumps and a computer
    clock.set(QDateTime(day(3), QTime(9, 30)));
    const qint64 receipt = header(connection, QStringLiteral("1"), 1, QVariant(), day(3), kRemark);
    for (const auto &[asset, units, price] : {std::tuple{1003, 2, 8500}, std::tuple{1004, 1, 5200}})
        connection.exec(
            QStringLiteral(
                "INSERT INTO SB_RCKMX0 (RCMXID, RCKID0, HTH000, SBID00, ZWPM00, GG0000, XH0000, JLDW00, "
                "SL0000, DJ0000, ZJE000, CJID00, SCCJID, SYNX00, SHJSZJ, FJBZ00, CXBZ00) SELECT :RCMXID, "
                ":RCKID0, 'HT-DEMO-02', SBID00, SBMC00, GG0000, XH0000, JLDW00, :SL, :DJ, :JE, 1, 1, 6, "
                "'1', '2', 'Z' FROM BM_SBBM00 WHERE SBID00 = :SBID00"),
            {{QStringLiteral("RCMXID"), connection.nextVal(QStringLiteral("SQ_SB_RCKMX0_MXID00"))},
             {QStringLiteral("RCKID0"), receipt},
             {QStringLiteral("SL"), units},
             {QStringLiteral("DJ"), price},
             {QStringLiteral("JE"), units * price},
             {QStringLiteral("SBID00"), asset}});
    post(connection, QStringLiteral("SP_SB_RKDSHRZ"),
         {{QStringLiteral("AS_RCKID0"), receipt},
          {QStringLiteral("AS_LRR000"), kKeeper},
          {QStringLiteral("AS_DLKS00"), kStore}});

    // one pump and the computer issued to 心内科
    clock.set(QDateTime(day(5), QTime(10, 0)));
    const qint64 issue =
        header(connection, QStringLiteral("3"), 3, kWard, day(5), QStringLiteral("演示月份出库"));
    const QVariant pump = demoValue(
        connection, QStringLiteral("SELECT MIN(DAXXID) FROM SB_DA0000 WHERE RCKID0 = :ID AND SBID00 = 1003"),
        {{QStringLiteral("ID"), receipt}});
    const QVariant computer = demoValue(
        connection, QStringLiteral("SELECT MIN(DAXXID) FROM SB_DA0000 WHERE RCKID0 = :ID AND SBID00 = 1004"),
        {{QStringLiteral("ID"), receipt}});
    for (const QVariant &record : {pump, computer})
        connection.exec(
            QStringLiteral(
                "INSERT INTO SB_RCKMX0 (RCMXID, RCKID0, DAXXID, SBID00, ZWPM00, GG0000, XH0000, JLDW00, "
                "SL0000, DJ0000, ZJE000, RKDH00, CKDH00, CXBZ00) SELECT :RCMXID, :RCKID0, DAXXID, SBID00, "
                "SBMC00, GG0000, XH0000, JLDW00, 1, DJ0000, DJ0000, (SELECT RCKDH0 FROM SB_RCK000 WHERE "
                "RCKID0 = d.RCKID0), (SELECT RCKDH0 FROM SB_RCK000 WHERE RCKID0 = :RCKID0), 'Z' "
                "FROM SB_DA0000 d WHERE DAXXID = :DAXXID"),
            {{QStringLiteral("RCMXID"), connection.nextVal(QStringLiteral("SQ_SB_RCKMX0_MXID00"))},
             {QStringLiteral("RCKID0"), issue},
             {QStringLiteral("DAXXID"), record}});
    post(connection, QStringLiteral("SP_SB_CKDSH"),
         {{QStringLiteral("AS_RCKID0"), issue},
          {QStringLiteral("AS_SHR000"), kKeeper},
          {QStringLiteral("AS_SHKS00"), kStore}});

    // the computer transferred to 骨科, entered and posted on one day
    // (numbered from the store's series: "DB" and the day is the events' demo's number of that day)
    const QString transfer = HisDbInternal::nextDocumentNumber(connection, QStringLiteral("SBDBDBH"), kStore);
    connection.exec(
        QStringLiteral(
            "INSERT INTO SB_DB0000 (DBID00, DBDH00, DAXXID, YKSBH0, XKSBH0, DBYY00, DBLRR0, "
            "DBLRRQ, DBLRSJ, DBDBZ0) VALUES (:ID, :DH, :DAXXID, :FROM, :TO, '科室调整', :SPR, :RQ, "
            "'09:30:00', '1')"),
        {{QStringLiteral("ID"), connection.nextVal(QStringLiteral("SQ_SB_DB0000_DBID00"))},
         {QStringLiteral("DH"), transfer},
         {QStringLiteral("DAXXID"), computer},
         {QStringLiteral("FROM"), kWard},
         {QStringLiteral("TO"), kBones},
         {QStringLiteral("SPR"), kKeeper},
         {QStringLiteral("RQ"), text(day(10))}});
    clock.set(QDateTime(day(10), QTime(14, 0)));
    post(connection, QStringLiteral("SP_SB_DBDSH0"),
         {{QStringLiteral("AS_DBDH00"), transfer}, {QStringLiteral("AD_SHR000"), kKeeper}});

    // the issued pump scrapped, posted and disposed of
    const QString scrap = QStringLiteral("BF") + text(day(12));
    connection.exec(
        QStringLiteral("INSERT INTO SB_BF0000 (BFID00, BFDH00, DAXXID, SYKSBH, BFRQ00, SHRQ00, SHSJ00, "
                       "SHR000, BFDBZ0, BFFS00) VALUES (:ID, :DH, :DAXXID, :KS, :RQ, :RQ, '15:00:00', :SHR, "
                       "'2', '报废')"),
        {{QStringLiteral("ID"), connection.nextVal(QStringLiteral("SQ_SB_BF0000_BFID00"))},
         {QStringLiteral("DH"), scrap},
         {QStringLiteral("DAXXID"), pump},
         {QStringLiteral("KS"), kWard},
         {QStringLiteral("RQ"), text(day(12))},
         {QStringLiteral("SHR"), kKeeper}});
    HisDbInternal::retireRecord(connection, pump.toLongLong(), text(day(12)),
                                HisDbInternal::scrapEndedBy(scrap));

    // a record created directly for 骨科, raised by 500.00 on the 20th
    const qint64 created = connection.nextVal(QStringLiteral("SQ_SB_DA0000_DAXXID"));
    connection.exec(
        QStringLiteral(
            "INSERT INTO SB_DA0000 (DAXXID, DAH000, SBID00, SBMC00, GG0000, XH0000, JLDW00, SL0000, DJ0000, "
            "YZ0000, JZ0000, LJZJ00, SHJSZJ, SFYX00, JDBZ00, KCBZ00, SYZT00, RZRQ00, QYRQ00, LRRQ00, LRSJ00, "
            "LRR000, CKBH00, SSBM00, KSSYSL, SYNX00, YZJL00, ZCJE00, XBJE00, QTJFJE) SELECT :ID, :DAH, "
            "SBID00, SBMC00, GG0000, XH0000, JLDW00, 1, 3000, 3500, 3500, 0, '1', 'Y', '2', '3', '2', :RQ, "
            ":RQ, :RQ, '11:00:00', :LRR, :CK, :KS, 1, 5, 1.67, 3500, 0, 0 FROM BM_SBBM00 WHERE SBID00 = "
            "1004"),
        {{QStringLiteral("ID"), created},
         {QStringLiteral("DAH"), QStringLiteral("ZJ") + text(day(15))},
         {QStringLiteral("RQ"), text(day(15))},
         {QStringLiteral("LRR"), kKeeper},
         {QStringLiteral("CK"), kStore},
         {QStringLiteral("KS"), kBones}});
    connection.exec(
        QStringLiteral("INSERT INTO SB_SYKS00 (SYKSID, DAXXID, BMBH00, SYBFB0, FTJE00, SYZT00, KSQYRQ) "
                       "VALUES (:SYKSID, :ID, :KS, 100, 3500, 'Y', :RQ)"),
        {{QStringLiteral("SYKSID"), connection.nextVal(QStringLiteral("SQ_SB_SYKS00_SYKSID"))},
         {QStringLiteral("ID"), created},
         {QStringLiteral("KS"), kBones},
         {QStringLiteral("RQ"), text(day(15))}});
    connection.exec(
        QStringLiteral("INSERT INTO SB_ZCZJTZ (ZJID00, DAXXID, JDLB00, YYZ000, XYZ000, XGYY00, CZY000, "
                       "CZRQ00, CZSJ00) VALUES (:ZJID, :ID, '1', 3000, 3500, '加装模块', :CZY, :RQ, "
                       "'10:00:00')"),
        {{QStringLiteral("ZJID"), connection.nextVal(QStringLiteral("SQ_SB_ZCZJTZ_ZJID00"))},
         {QStringLiteral("ID"), created},
         {QStringLiteral("CZY"), kKeeper},
         {QStringLiteral("RQ"), text(day(20))}});
}
