// The ledger procedures and the statistics work table on a real database: the lines of a ledger
// from posted receipts and issues (opening line, changes with their balance, month and year
// totals), its conditions, its refusals, and the work table of each connection with the protocol
// the windows read it by.
#include "LedgerFixture.h"
#include "WindowDriver.h"

#include "BusyWait.h"
#include "StatisticsRun.h"

#include <QtTest>

#include <sqlite3.h>

namespace {

struct LedgerCall
{
    QString department = QStringLiteral("所有科室");
    QString asset = QStringLiteral("所有资产");
    QString specification = QStringLiteral("所有规格");
    QString model = QStringLiteral("所有型号");
    QString from = QStringLiteral("20240101");
    QString to = QStringLiteral("20240331");
    QVariant store = -1;
    QString category = QStringLiteral("1");

    QVariantHash params() const
    {
        // by name as a stored-procedure component passes them (upper case)
        return {{QStringLiteral("AS_KSMC00"), department},    {QStringLiteral("AS_ZCMC00"), asset},
                {QStringLiteral("AS_GG0000"), specification}, {QStringLiteral("AS_XH0000"), model},
                {QStringLiteral("AS_KSRQ00"), from},          {QStringLiteral("AS_JSRQ00"), to},
                {QStringLiteral("AS_CKBH00"), store},         {QStringLiteral("AS_TJLB00"), category}};
    }
};

QString number(const QVariant &value, bool money)
{
    return money ? QString::number(value.toDouble(), 'f', 2) : Field::valueText(value);
}

struct Fixture : LedgerFixture, Boxes
{
    QString refusal;

    // The lines of a run as "date|text|voucher|in|amount|out|amount|balance|amount", in the ledger's
    // order; the voucher reads "R" for the receipt and "I" for the issue of the scenario.
    QStringList ledger(const LedgerCall &c, const QString &procedure = QStringLiteral("SP_SB_DAXX00_MXZ000"),
                       HisConnection *on = nullptr)
    {
        HisConnection &connection = on ? *on : db();
        QVariantHash params = c.params();
        ProcedureRegistry::call(procedure, connection, params);
        refusal = params.value(QStringLiteral("AS_YHMSG0")).toString();
        return lines(params.value(QStringLiteral("AD_ID0000")).toDouble(), &connection);
    }

    QStringList lines(double run, HisConnection *on = nullptr)
    {
        Query q(on ? on : &db());
        q.SetSQL(
            QStringLiteral("select CZRQ00, MC0000, BZ0000, XM0001, XM0002, XM0003, XM0004, XM0005, XM0006 "
                           "from BM_SBTJ00_TEMP where ID0000 = :lvID0000 order by CZRQ00, XM0007, BZ0000"));
        q.setParam(QStringLiteral("lvID0000"), run);
        q.Open();
        QStringList result;
        for (q.First(); !q.Eof(); q.Next()) {
            QString voucher = q.Fields(2).AsString();
            if (voucher == receiptNumber)
                voucher = QStringLiteral("R");
            else if (voucher == issueNumber)
                voucher = QStringLiteral("I");
            QStringList cells{q.Fields(0).AsString(), q.Fields(1).AsString(), voucher};
            for (int c = 3; c <= 8; ++c)
                cells << number(q.Fields(c).Value(), c % 2 == 0);
            result << cells.join(QLatin1Char('|'));
        }
        return result;
    }

    // Two monitors received on 10 January 2024, one of them issued to 心内科 on 5 February.
    void scenario()
    {
        const qint64 receipt = receiptOn(QDate(2024, 1, 10));
        receiptNumber = numberOf(receipt);
        issueNumber = numberOf(issueOn(QDate(2024, 2, 5), {cardsOf(receipt).first()}));
    }
    QString receiptNumber;
    QString issueNumber;
};

} // namespace

class TestLedgerProcedures : public QObject
{
    Q_OBJECT
private slots:
    void ledgerListsChangesWithBalancesAndTotals();
    void departmentLedgerReadsItsSide();
    void periodOpensWithTheBalanceBeforeIt();
    void yearTotalsRestartInJanuary();
    void disposalsAreNamedByTheirWay();
    void conditionsAreBoundValues_data();
    void conditionsAreBoundValues();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void workTableBelongsToItsConnection();
    void runTakesNoWriteLock();
    void protocolReadsOnlyItsRun();
    void storeParamFollowsTheSwitch();
    void changeLinesAreReadArmByArm();
};

void TestLedgerProcedures::ledgerListsChangesWithBalancesAndTotals()
{
    Fixture f;
    f.scenario();
    QCOMPARE(f.ledger({}), (QStringList{
                               "20240101|期初结存|0|0|0.00|0|0.00|0|0.00",
                               "20240110|采购入库 心电监护仪|R|2|24000.00|0|0.00|2|24000.00",
                               "20240131|本月合计|0|2|24000.00|0|0.00|2|24000.00",
                               "20240131|本年累计|0|2|24000.00|0|0.00|2|24000.00",
                               "20240205|领用出库 心电监护仪|I|0|0.00|1|12000.00|1|12000.00",
                               "20240205|领用出库 心电监护仪|I|1|12000.00|0|0.00|2|24000.00",
                               "20240229|本月合计|0|1|12000.00|1|12000.00|2|24000.00",
                               "20240229|本年累计|0|3|36000.00|1|12000.00|2|24000.00",
                           }));
    // the lines carry the department, the asset name and the confirmer of their change
    QCOMPARE(f.rows(QStringLiteral("select XM0008||'/'||XM0009 from BM_SBTJ00_TEMP where MC0000 like '领用%' "
                                   "order by XM0007")),
             (QStringList{QStringLiteral("201/1001"), QStringLiteral("301/1001")}));
}

void TestLedgerProcedures::departmentLedgerReadsItsSide()
{
    Fixture f;
    f.scenario();
    LedgerCall ward;
    ward.department = QStringLiteral("心内科");
    QCOMPARE(f.ledger(ward), (QStringList{
                                 "20240101|期初结存|0|0|0.00|0|0.00|0|0.00",
                                 "20240205|领用出库 心电监护仪|I|1|12000.00|0|0.00|1|12000.00",
                                 "20240229|本月合计|0|1|12000.00|0|0.00|1|12000.00",
                                 "20240229|本年累计|0|1|12000.00|0|0.00|1|12000.00",
                             }));
    LedgerCall store;
    store.department = QStringLiteral("设备库房");
    QCOMPARE(f.ledger(store).at(4),
             QStringLiteral("20240205|领用出库 心电监护仪|I|0|0.00|1|12000.00|1|12000.00"));
}

void TestLedgerProcedures::periodOpensWithTheBalanceBeforeIt()
{
    Fixture f;
    f.scenario();
    LedgerCall february;
    february.from = QStringLiteral("20240201");
    february.to = QStringLiteral("20240229");
    const QStringList lines = f.ledger(february);
    QCOMPARE(lines.first(), QStringLiteral("20240201|期初结存|0|0|0.00|0|0.00|2|24000.00"));
    // the year's totals count January's receipt
    QCOMPARE(lines.last(), QStringLiteral("20240229|本年累计|0|3|36000.00|1|12000.00|2|24000.00"));
    QCOMPARE(lines.size(), 5);
}

void TestLedgerProcedures::yearTotalsRestartInJanuary()
{
    Fixture f;
    const qint64 december = f.receiptOn(QDate(2023, 12, 20), 1, 5000);
    f.receiptOn(QDate(2024, 1, 10), 1, 3000);
    Q_UNUSED(december);
    LedgerCall turn;
    turn.from = QStringLiteral("20231201");
    turn.to = QStringLiteral("20240131");
    const QStringList lines = f.ledger(turn);
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines.at(3), QStringLiteral("20231231|本年累计|0|1|5000.00|0|0.00|1|5000.00"));
    QCOMPARE(lines.at(6), QStringLiteral("20240131|本年累计|0|1|3000.00|0|0.00|2|8000.00"));
}

// A disposal's line names the way it went: a sale "资产出售", a scrapping (or a disposal of no
// stated way) "资产报废".
void TestLedgerProcedures::disposalsAreNamedByTheirWay()
{
    Fixture f;
    const QStringList cards = f.cardsOf(f.receiptOn(QDate(2024, 1, 10)));
    const QString ways[] = {QStringLiteral("出售"), QString()};
    for (int i = 0; i < 2; ++i)
        f.exec(
            QStringLiteral("insert into SB_BF0000 (BFID00, BFDH00, DAXXID, SYKSBH, BFDBZ0, BFRQ00, SHRQ00, "
                           "SHSJ00, BFFS00) select :ID, :DH, DAXXID, 201, '2', '20240305', '20240305', "
                           ":SJ, :FS from SB_DA0000 where DAH000 = :DAH"),
            {{QStringLiteral("ID"), i + 1},
             {QStringLiteral("DH"), QStringLiteral("CZ%1").arg(i + 1)},
             {QStringLiteral("SJ"), QStringLiteral("09:0%1:00").arg(i)},
             {QStringLiteral("FS"), ways[i]},
             {QStringLiteral("DAH"), cards.at(i)}});
    f.commit();
    QStringList disposals;
    for (const QString &line : f.ledger({}))
        if (line.startsWith(QLatin1String("20240305|")))
            disposals << line.section(QLatin1Char('|'), 1, 2);
    QCOMPARE(disposals, (QStringList{QStringLiteral("资产出售 心电监护仪|CZ1"),
                                     QStringLiteral("资产报废 心电监护仪|CZ2")}));
}

void TestLedgerProcedures::conditionsAreBoundValues_data()
{
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("lines");
    QTest::newRow("the asset") << "SP_SB_DAXX00_MXZ000"
                               << "asset"
                               << "心电监护仪" << 8;
    QTest::newRow("another asset") << "SP_SB_DAXX00_MXZ000"
                                   << "asset"
                                   << "输液泵" << 0;
    QTest::newRow("a quote in a name") << "SP_SB_DAXX00_MXZ000"
                                       << "asset"
                                       << "心电' or '1'='1" << 0;
    QTest::newRow("its specification") << "SP_SB_DAXX00_MXZ000"
                                       << "specification"
                                       << "BSM-2301" << 8;
    QTest::newRow("another model") << "SP_SB_DAXX00_MXZ000"
                                   << "model"
                                   << "B型" << 0;
    QTest::newRow("its store") << "SP_SB_DAXX00_MXZ000"
                               << "store"
                               << "201" << 8;
    QTest::newRow("another store") << "SP_SB_DAXX00_MXZ000"
                                   << "store"
                                   << "202" << 0;
    QTest::newRow("its equipment category") << "SP_SB_DAXX00_SBLBMX"
                                            << "category"
                                            << "2" << 8;
    QTest::newRow("another equipment category") << "SP_SB_DAXX00_SBLBMX"
                                                << "category"
                                                << "3" << 0;
    QTest::newRow("its statistics category") << "SP_SB_DAXX00_TJLBMX"
                                             << "category"
                                             << "1" << 8;
    QTest::newRow("another statistics category") << "SP_SB_DAXX00_TJLBMX"
                                                 << "category"
                                                 << "4" << 0;
}

void TestLedgerProcedures::conditionsAreBoundValues()
{
    QFETCH(QString, procedure);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(int, lines);
    Fixture f;
    f.scenario();
    LedgerCall c;
    if (field == QLatin1String("asset"))
        c.asset = value;
    else if (field == QLatin1String("specification"))
        c.specification = value;
    else if (field == QLatin1String("model"))
        c.model = value;
    else if (field == QLatin1String("store"))
        c.store = value;
    else
        c.category = value;
    QCOMPARE(f.ledger(c, procedure).size(), lines);
    QCOMPARE(f.refusal, QString());
}

void TestLedgerProcedures::refusalsWriteNothing_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("message");
    QTest::newRow("reversed") << "20240301"
                              << "20240101"
                              << "开始日期不能大于结束日期！";
    QTest::newRow("no date") << "20240230"
                             << "20240301"
                             << "统计日期[20240230]不正确！";
}

void TestLedgerProcedures::refusalsWriteNothing()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, message);
    Fixture f;
    f.scenario();
    LedgerCall c;
    c.from = from;
    c.to = to;
    QCOMPARE(f.ledger(c), QStringList());
    QCOMPARE(f.refusal, message);
    QCOMPARE(f.count(QStringLiteral("select count(*) from BM_SBTJ00_TEMP")), 0);
}

void TestLedgerProcedures::workTableBelongsToItsConnection()
{
    Fixture f;
    f.scenario();
    auto second = f.openSecond();
    QVariantHash params = LedgerCall().params();
    ProcedureRegistry::call(QStringLiteral("SP_SB_DAXX00_MXZ000"), f.db(), params);
    const double run = params.value(QStringLiteral("AD_ID0000")).toDouble();
    QCOMPARE(f.lines(run).size(), 8);
    QCOMPARE(f.lines(run, second.get()), QStringList());
    // the second workstation's run has an id of its own
    QCOMPARE(f.ledger({}, QStringLiteral("SP_SB_DAXX00_MXZ000"), second.get()).size(), 8);
    QCOMPARE(f.count(QStringLiteral("select count(distinct ID0000) from BM_SBTJ00_TEMP")), 1);
    // nothing was left pending on the shared connection
    QVERIFY(!f.db().inTransaction());
}

void TestLedgerProcedures::runTakesNoWriteLock()
{
    Fixture f;
    f.scenario();
    auto second = f.openSecond();
    // another workstation holds its write transaction open
    second->exec(QStringLiteral("update SB_DA0000 set BZ0000 = 'x'"));
    QVERIFY(second->inTransaction());
    // a run that waited for the lock would be refused at once (no busy time on the embedded file;
    // the server's session would wait its whole lock timeout and then be refused), however fast or
    // slow the machine runs the run itself
    const int savedTimeout = BusyWait::timeout();
    BusyWait::setTimeout(0);
    QCOMPARE(f.ledger({}).size(), 8);
    BusyWait::setTimeout(savedTimeout);
    second->rollback();
}

void TestLedgerProcedures::protocolReadsOnlyItsRun()
{
    Fixture f;
    f.scenario();
    const QString select = QStringLiteral("select * from BM_SBTJ00_TEMP A where ID0000 =:lvID0000 "
                                          "order by CZRQ00,XM0007,BZ0000");
    StoredProc all(nullptr, QStringLiteral("SP_SB_DAXX00_MXZ000"));
    const QVariantHash allParams = LedgerCall().params();
    for (auto it = allParams.cbegin(); it != allParams.cend(); ++it)
        all.setParam(it.key(), it.value());
    Query first;
    double firstRun = 0;
    QVERIFY(StatisticsRun::RunAndOpen(all, first, select, &firstRun));
    QCOMPARE(first.RecordCount(), 8);

    StoredProc ward(nullptr, QStringLiteral("SP_SB_DAXX00_MXZ000"));
    LedgerCall c;
    c.department = QStringLiteral("心内科");
    const QVariantHash wardParams = c.params();
    for (auto it = wardParams.cbegin(); it != wardParams.cend(); ++it)
        ward.setParam(it.key(), it.value());
    Query second;
    double secondRun = 0;
    QVERIFY(StatisticsRun::RunAndOpen(ward, second, select, &secondRun));
    QVERIFY(secondRun != firstRun);
    QCOMPARE(second.RecordCount(), 4);

    // a refusal is told and leaves the rows shown as they were
    ward.setParam(QStringLiteral("as_KSRQ00"), QStringLiteral("20250101"));
    QString caption;
    QString detail;
    f.expectErrorDialog(&caption, &detail);
    double kept = secondRun;
    QVERIFY(!StatisticsRun::RunAndOpen(ward, second, select, &kept));
    QCOMPARE(caption, QStringLiteral("操作失败"));
    QVERIFY(detail.startsWith(QStringLiteral("开始日期不能大于结束日期！")));
    QVERIFY(detail.contains(QStringLiteral("AS_KSRQ00 20250101 is after AS_JSRQ00 20240331")));
    QCOMPARE(kept, secondRun);
    QCOMPARE(second.RecordCount(), 4);
}

void TestLedgerProcedures::storeParamFollowsTheSwitch()
{
    Fixture f;
    QCOMPARE(StatisticsRun::StoreParam(), -1);
    Param_SB_KCDWSFFK = QStringLiteral("Y");
    QCOMPARE(StatisticsRun::StoreParam(), kStore);
}

// The change lines give every column the same type in each of their arms, so that the embedded
// engine reads a query over them as the union of the arms with the query's conditions in each,
// computing only what the query names: a report of quantities looks up no value changes for the
// amounts. One arm with a column of another type (a bare NULL or text) would make it compute every
// line in full first.
void TestLedgerProcedures::changeLinesAreReadArmByArm()
{
    Fixture f;
    if (f.db().isServer())
        QSKIP("the plan is the embedded engine's");
    // the engine's own plan, which the connection's statements do not read
    sqlite3_stmt *plan = nullptr;
    QCOMPARE(sqlite3_prepare_v2(f.db().handle(),
                                "EXPLAIN QUERY PLAN select BDKSMC, SBMC00, RZRQ00, SL0000 from VW_SB_GDZCMX "
                                "where RZRQ00 <= '20241231'",
                                -1, &plan, nullptr),
             SQLITE_OK);
    QStringList steps;
    while (sqlite3_step(plan) == SQLITE_ROW)
        steps << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(plan, 3)));
    sqlite3_finalize(plan);
    const QString text = steps.join(QLatin1Char('\n'));
    QVERIFY2(!text.contains(QStringLiteral("CO-ROUTINE")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("SB_ZCZJTZ_DAXXID")), qPrintable(text));
}

QTEST_MAIN(TestLedgerProcedures)
#include "tst_ledgerprocedures.moc"
