// The month's depreciation on a real database: the rule in cents, which month a call writes, which
// records depreciate, the shares of departments and funds, the end of a life, a second run, two
// workstations at once and a run that fails halfway; a month computed stays as its run charged it
// (a record's 入账日期 and the cancel of a posting do not rewrite it).
#include "LedgerFixture.h"

#include "AssetArithmetic.h"
#include "AssetQueryRules.h"
#include "ClassifiedLedgerRules.h"
#include "BusyWait.h"
#include "ProcedureProgress.h"
#include "RegisterInvariants.h"
#include "SequenceStore.h"
#include "Session.h"
#include "StockDocRules.h"

#include <QtTest>

#include <thread>

class TestDepreciation : public QObject
{
    Q_OBJECT
private slots:
    void ruleInCents_data();
    void ruleInCents();
    void callWritesTheMonthBefore_data();
    void callWritesTheMonthBefore();
    void badMonthsAreRefused_data();
    void badMonthsAreRefused();
    void onlyRecordsInUseBeforeTheMonthDepreciate();
    void departmentsAndFundsShareTheAmount();
    void eachDepartmentCarriesItsShareOfTheRecord();
    void transferCarriesTheAccumulatedAmountToTheInDepartment();
    void lastMonthOfLifeWritesOffExactly();
    void secondRunIsRefusedAndChangesNothing();
    void twoWorkstationsRunOneMonth();
    void failureHalfwayLeavesNothing();
    void newRecordTakesTheLatestMonth();
    void newRecordCallWithoutARecordIsRefused_data();
    void newRecordCallWithoutARecordIsRefused();
    void bookingDateKeepsTheMonthsComputed_data();
    void bookingDateKeepsTheMonthsComputed();
    void bookingDateStaysBeforeTheFirstChange_data();
    void bookingDateStaysBeforeTheFirstChange();
    void cancelKeepsTheMonthsComputed_data();
    void cancelKeepsTheMonthsComputed();
};

void TestDepreciation::ruleInCents_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("residual");
    QTest::addColumn<double>("life");
    QTest::addColumn<qint64>("accumulated");
    QTest::addColumn<int>("month");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("by the rate") << qint64(105000) << 1.58 << 0.0 << 5.0 << qint64(0) << 1 << qint64(1659);
    QTest::newRow("half a cent up") << qint64(100050) << 1.5 << 0.0 << 5.0 << qint64(0) << 1 << qint64(1501);
    QTest::newRow("stops at the residual")
        << qint64(100000) << 10.0 << 5.0 << 10.0 << qint64(94500) << 3 << qint64(500);
    QTest::newRow("last month takes the rest")
        << qint64(100000) << 8.33 << 0.0 << 1.0 << qint64(91630) << 12 << qint64(8370);
    QTest::newRow("after the life the rest")
        << qint64(100000) << 8.33 << 0.0 << 1.0 << qint64(90000) << 14 << qint64(10000);
    QTest::newRow("written off") << qint64(100000) << 1.0 << 5.0 << 5.0 << qint64(95000) << 9 << qint64(0);
    QTest::newRow("value 0") << qint64(0) << 1.39 << 0.0 << 6.0 << qint64(0) << 1 << qint64(0);
    QTest::newRow("negative value") << qint64(-5000) << 1.39 << 0.0 << 6.0 << qint64(0) << 1 << qint64(0);
    QTest::newRow("life 0") << qint64(100000) << 1.39 << 0.0 << 0.0 << qint64(0) << 1 << qint64(0);
    QTest::newRow("rate 0") << qint64(100000) << 0.0 << 0.0 << 6.0 << qint64(0) << 80 << qint64(0);
}

void TestDepreciation::ruleInCents()
{
    QFETCH(qint64, value);
    QFETCH(double, rate);
    QFETCH(double, residual);
    QFETCH(double, life);
    QFETCH(qint64, accumulated);
    QFETCH(int, month);
    QFETCH(qint64, expected);
    AssetArithmetic::DepreciationInput input;
    input.valueCents = value;
    input.monthlyRate = rate;
    input.residualPercent = residual;
    input.lifeYears = life;
    input.accumulatedCents = accumulated;
    input.monthOfLife = month;
    QCOMPARE(AssetArithmetic::monthlyDepreciationCents(input), expected);
}

void TestDepreciation::callWritesTheMonthBefore_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("written");
    QTest::newRow("March writes February") << 2024 << 3 << "2024/2";
    QTest::newRow("January writes last December") << 2024 << 1 << "2023/12";
    QTest::newRow("13 writes December") << 2024 << 13 << "2024/12";
}

void TestDepreciation::callWritesTheMonthBefore()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QString, written);
    LedgerFixture f;
    LedgerFixture::Record r;
    r.booked = QStringLiteral("20230101");
    const qint64 record = f.addRecord(r);
    QCOMPARE(f.runMonth(year, month), QString());
    QCOMPARE(f.depreciationRows(record),
             QStringList{written + QStringLiteral(" 301:12000.00|166.80|166.80|11833.20")});
}

void TestDepreciation::badMonthsAreRefused_data()
{
    QTest::addColumn<QVariant>("year");
    QTest::addColumn<QVariant>("month");
    QTest::addColumn<QString>("message");
    QTest::newRow("month 0") << QVariant(2024) << QVariant(0) << "折旧月份[0]不正确！";
    QTest::newRow("month 14") << QVariant(2024) << QVariant(14) << "折旧月份[14]不正确！";
    QTest::newRow("year 0") << QVariant(0) << QVariant(3) << "折旧年份[0]不正确！";
    QTest::newRow("no number") << QVariant(QStringLiteral("二〇二四")) << QVariant(3)
                               << "SP_SB_DAXX00_KSSBTQ: AD_TQNF00 is not a whole number: '二〇二四'";
}

void TestDepreciation::badMonthsAreRefused()
{
    QFETCH(QVariant, year);
    QFETCH(QVariant, month);
    QFETCH(QString, message);
    LedgerFixture f;
    f.addRecord({});
    QVariantHash params{{QStringLiteral("AD_TQNF00"), year},
                        {QStringLiteral("AD_TQYF00"), month},
                        {QStringLiteral("AD_TQR000"), kKeeper}};
    try {
        ProcedureRegistry::call(QStringLiteral("SP_SB_DAXX00_KSSBTQ"), f.db(), params);
        QFAIL("the call was not refused");
    } catch (const DbError &e) {
        QCOMPARE(e.message(), message);
    }
    f.db().rollback();
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_GDZCZJ")), 0);
}

void TestDepreciation::onlyRecordsInUseBeforeTheMonthDepreciate()
{
    LedgerFixture f;
    auto with = [](const std::function<void(LedgerFixture::Record &)> &change) {
        LedgerFixture::Record r;
        change(r);
        return r;
    };
    // February 2024 is run: booked before 1 February, valid or scrapped from February on
    const qint64 inUse = f.addRecord({});
    const qint64 scrappedInMonth = f.addRecord(with([](auto &r) {
        r.valid = QStringLiteral("N");
        r.scrapped = QStringLiteral("20240215");
    }));
    // never: booked in the month, not depreciating, scrapped before the month, left out of every
    // list, without a using department, written off, without a life, without a value
    f.addRecord(with([](auto &r) { r.booked = QStringLiteral("20240201"); }));
    f.addRecord(with([](auto &r) { r.depreciates = QStringLiteral("2"); }));
    f.addRecord(with([](auto &r) {
        r.valid = QStringLiteral("N");
        r.scrapped = QStringLiteral("20240131");
    }));
    f.addRecord(with([](auto &r) { r.valid = QStringLiteral("G"); }));
    f.addRecord(with([](auto &r) { r.departments.clear(); }));
    const qint64 writtenOff = f.addRecord(with([](auto &r) {
        r.residual = 5;
        r.accumulated = 11400; // value less residual
    }));
    f.addRecord(with([](auto &r) { r.life = 0; }));
    f.addRecord(with([](auto &r) { r.value = 0; }));
    QCOMPARE(f.runMonth(2024, 3), QString());
    QCOMPARE(f.rows(QStringLiteral("select distinct DAXXID from SB_GDZCZJ order by DAXXID")),
             (QStringList{QString::number(inUse), QString::number(scrappedInMonth)}));
    QCOMPARE(f.cents(writtenOff, QStringLiteral("LJZJ00")), 1140000);
}

void TestDepreciation::departmentsAndFundsShareTheAmount()
{
    LedgerFixture f;
    LedgerFixture::Record r;
    r.value = 1001;
    r.rate = 1.39;
    r.fiscal = 400.40;
    r.science = 300.30;
    r.departments = {{kWard, 33.33}, {kOffice, 33.33}, {kStore, 33.34}};
    const qint64 record = f.addRecord(r);
    QCOMPARE(f.runMonth(2024, 3), QString());
    // 1001.00 x 1.39 % = 13.91; each share rounded, the last department takes the remainder
    QCOMPARE(f.depreciationRows(record), (QStringList{QStringLiteral("2024/2 101:333.63|4.64|4.64|328.99"),
                                                      QStringLiteral("2024/2 201:333.74|4.63|4.63|329.11"),
                                                      QStringLiteral("2024/2 301:333.63|4.64|4.64|328.99")}));
    QCOMPARE(f.cents(record, QStringLiteral("LJZJ00")), 1391);
    QCOMPARE(f.cents(record, QStringLiteral("JZ0000")), 98709);
    // 40 % fiscal and 30 % science of 13.91, the rest to the other funds
    QCOMPARE(f.cents(record, QStringLiteral("LJCZZJ")), 556);
    QCOMPARE(f.cents(record, QStringLiteral("LJKJXM")), 417);
    QCOMPARE(f.cents(record, QStringLiteral("LJQTZJ")), 418);
}

// The shares of a record change between months (60/40, 50/50, then one department gives way to
// another): each month's row of a department carries its share of the month's amount, of the value
// and of the record's accumulated depreciation after the month (its opening amount and every month),
// so that the rows of a month add up to the record wherever its shares stood before.
void TestDepreciation::eachDepartmentCarriesItsShareOfTheRecord()
{
    LedgerFixture f;
    LedgerFixture::Record r;
    r.value = 1001;
    r.accumulated = 100;
    r.booked = QStringLiteral("20231215");
    r.departments = {{kWard, 60}, {kOffice, 40}};
    const qint64 record = f.addRecord(r);
    QCOMPARE(f.runMonth(2024, 2), QString());
    f.exec(QStringLiteral("update SB_SYKS00 set SYBFB0=50 where DAXXID=:ID"),
           {{QStringLiteral("ID"), record}});
    f.commit();
    QCOMPARE(f.runMonth(2024, 3), QString());
    // the office's share passes to the store on 1 March, after February's run
    f.exec(QStringLiteral("update SB_SYKS00 set SYZT00='N', TYRQ00='20240301', TYSJ00='09:00:00' where "
                          "DAXXID=:ID and BMBH00=:KS"),
           {{QStringLiteral("ID"), record}, {QStringLiteral("KS"), kOffice}});
    f.exec(
        QStringLiteral("insert into SB_SYKS00 (SYKSID, DAXXID, BMBH00, SYBFB0, FTJE00, SYZT00, DJRQ00, "
                       "DJSJ00) values (SQ_SB_SYKS00_SYKSID.nextval, :ID, :KS, 50, 500.5, 'Y', '20240301', "
                       "'09:00:00')"),
        {{QStringLiteral("ID"), record}, {QStringLiteral("KS"), kStore}});
    f.commit();
    QCOMPARE(f.runMonth(2024, 4), QString());

    // 1001.00 x 1.39 % = 13.91 a month; after it 113.91, 127.82 and 141.73
    QCOMPARE(f.depreciationRows(record),
             (QStringList{QStringLiteral("2024/1 101:400.40|5.56|45.56|354.84"),
                          QStringLiteral("2024/1 301:600.60|8.35|68.35|532.25"),
                          QStringLiteral("2024/2 101:500.50|6.95|63.91|436.59"),
                          QStringLiteral("2024/2 301:500.50|6.96|63.91|436.59"),
                          QStringLiteral("2024/3 201:500.50|6.95|70.86|429.64"),
                          QStringLiteral("2024/3 301:500.50|6.96|70.87|429.63")}));
    QCOMPARE(f.cents(record, QStringLiteral("LJZJ00")), 10000 + 3 * 1391);
    QCOMPARE(f.cents(record, QStringLiteral("JZ0000")), 100100 - 10000 - 3 * 1391);
    QVERIFY2(RegisterInvariants::checkDepreciation(f.db()).isEmpty(),
             qPrintable(RegisterInvariants::checkDepreciation(f.db()).join(QLatin1Char('\n'))));
}

// A monitor depreciated two months at 心内科 and then transferred to 设备科: 设备科's months go on
// from the record's accumulated amount, which the month's rows, the fund summary, the month's
// depreciation list and the classified ledger's history of the record show as the card does.
void TestDepreciation::transferCarriesTheAccumulatedAmountToTheInDepartment()
{
    LedgerFixture f;
    LedgerFixture::Record r;
    r.booked = QStringLiteral("20231215");
    const qint64 record = f.addRecord(r);
    QCOMPARE(f.runMonth(2024, 2), QString());
    QCOMPARE(f.runMonth(2024, 3), QString());
    f.transferOn(QDate(2024, 3, 5), QStringLiteral("DB0001"), record, kWard, kOffice);
    QCOMPARE(f.runMonth(2024, 4), QString());
    QCOMPARE(f.runMonth(2024, 5), QString());
    QCOMPARE(f.depreciationRows(record),
             (QStringList{QStringLiteral("2024/1 301:12000.00|166.80|166.80|11833.20"),
                          QStringLiteral("2024/2 301:12000.00|166.80|333.60|11666.40"),
                          QStringLiteral("2024/3 101:12000.00|166.80|500.40|11499.60"),
                          QStringLiteral("2024/4 101:12000.00|166.80|667.20|11332.80")}));
    QCOMPARE(f.cents(record, QStringLiteral("LJZJ00")), 4 * 16680);
    QCOMPARE(f.cents(record, QStringLiteral("JZ0000")), 1200000 - 4 * 16680);
    QVERIFY2(RegisterInvariants::checkDepreciation(f.db()).isEmpty(),
             qPrintable(RegisterInvariants::checkDepreciation(f.db()).join(QLatin1Char('\n'))));

    // 计提修购基金汇总表 of April: 设备科 accrued 166.80 of the 667.20 the card holds
    QVariantHash fund{{QStringLiteral("AD_CKBH00"), kStore},
                      {QStringLiteral("AD_TQNF00"), 2024},
                      {QStringLiteral("AD_TQYF00"), 4},
                      {QStringLiteral("AS_TJFS00"), QStringLiteral("0")},
                      {QStringLiteral("AS_XSFS00"), QStringLiteral("0")},
                      {QStringLiteral("AS_SBMC00"), QString()}};
    ProcedureRegistry::call(QStringLiteral("SP_SB_DAXX00_XGJJBB"), f.db(), fund);
    Query office(&f.db());
    office.SetSQL(QStringLiteral("select XM0004, XM0006, XM0007 from BM_SBTJ00_TEMP where ID0000 = :ID and "
                                 "rtrim(MC0000) = '设备科'"));
    office.setParam(QStringLiteral("ID"), fund.value(QStringLiteral("AD_ID0000")));
    office.Open();
    QCOMPARE(office.RecordCount(), 1);
    QCOMPARE(Money::toCents(office.value(0, 0)), 16680);
    QCOMPARE(Money::toCents(office.value(0, 1)), 4 * 16680);
    QCOMPARE(Money::toCents(office.value(0, 2)), 1200000 - 4 * 16680);

    Query list;
    OpenStatement(list, AssetQueryRules::depreciationList(2024, 4, {}, false, kStore));
    QCOMPARE(list.RecordCount(), 1);
    QCOMPARE(list.FieldByName(QStringLiteral("BMMC00")).AsString(), QStringLiteral("设备科"));
    QCOMPARE(Money::toCents(list.FieldByName(QStringLiteral("BYZJE0")).Value()), 16680);
    QCOMPARE(Money::toCents(list.FieldByName(QStringLiteral("LJZJ00")).Value()), 4 * 16680);
    QCOMPARE(Money::toCents(list.FieldByName(QStringLiteral("JZ0000")).Value()), 1200000 - 4 * 16680);

    // the ledger's history of the record at 设备科: its months at 心内科, then its own
    Query history;
    OpenStatement(history, ClassifiedLedgerRules::HistoryStatement(record, kOffice));
    QStringList accumulated;
    for (int row = 0; row < history.RecordCount(); ++row)
        accumulated << QString::number(
            Money::toCents(history.value(row, history.fieldIndex(QStringLiteral("LJZJ00")))));
    QCOMPARE(accumulated, (QStringList{QStringLiteral("16680"), QStringLiteral("33360"),
                                       QStringLiteral("50040"), QStringLiteral("66720")}));
}

void TestDepreciation::lastMonthOfLifeWritesOffExactly()
{
    LedgerFixture f;
    LedgerFixture::Record r;
    r.value = 1000;
    r.rate = 8.33; // one year: 1/12 kept to two decimals
    r.life = 1;
    r.booked = QStringLiteral("20231215");
    const qint64 record = f.addRecord(r);
    for (int month = 2; month <= 13; ++month)
        QCOMPARE(f.runMonth(2024, month), QString());
    QCOMPARE(f.runMonth(2025, 2), QString()); // past the life: nothing left to write
    const QStringList rows = f.depreciationRows(record);
    QCOMPARE(rows.size(), 12);
    QCOMPARE(rows.first(), QStringLiteral("2024/1 301:1000.00|83.30|83.30|916.70"));
    QCOMPARE(rows.last(), QStringLiteral("2024/12 301:1000.00|83.70|1000.00|0.00"));
    QCOMPARE(f.cents(record, QStringLiteral("LJZJ00")), 100000);
    QCOMPARE(f.cents(record, QStringLiteral("JZ0000")), 0);
}

void TestDepreciation::secondRunIsRefusedAndChangesNothing()
{
    LedgerFixture f;
    const qint64 record = f.addRecord({});
    QCOMPARE(f.runMonth(2024, 3), QString());
    QCOMPARE(f.runMonth(2024, 3), QStringLiteral("2024年2月的折旧已经计算过，不能重复计算！"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_GDZCZJ")), 1);
    QCOMPARE(f.cents(record, QStringLiteral("LJZJ00")), 16680);
}

void TestDepreciation::twoWorkstationsRunOneMonth()
{
    LedgerFixture f;
    QList<qint64> records;
    for (int i = 0; i < 3; ++i)
        records << f.addRecord({});
    const int savedTimeout = BusyWait::timeout();
    BusyWait::setTimeout(5000);
    // the first holds its run uncommitted while the second starts; the second waits, then is refused
    QVariantHash params{{QStringLiteral("AD_TQNF00"), 2024},
                        {QStringLiteral("AD_TQYF00"), 3},
                        {QStringLiteral("AD_TQR000"), kKeeper}};
    ProcedureRegistry::call(QStringLiteral("SP_SB_DAXX00_KSSBTQ"), f.db(), params);
    QString secondRefusal;
    // another workstation: a connection of its own, opened in the thread that uses it
    std::thread other([&] {
        auto second = f.openSecond();
        secondRefusal = f.runMonth(2024, 3, second.get());
    });
    QThread::msleep(200);
    f.commit();
    other.join();
    BusyWait::setTimeout(savedTimeout);
    QCOMPARE(secondRefusal, QStringLiteral("2024年2月的折旧已经计算过，不能重复计算！"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_GDZCZJ")), 3);
    for (const qint64 record : records)
        QCOMPARE(f.cents(record, QStringLiteral("LJZJ00")), 16680);
}

void TestDepreciation::failureHalfwayLeavesNothing()
{
    LedgerFixture f;
    // 100,000 records in use, written as a posting leaves them
    const int count = 100000;
    std::vector<QVariantHash> records;
    std::vector<QVariantHash> departments;
    const qint64 first = f.db().sequences().nextVal(QStringLiteral("SQ_SB_DA0000_DAXXID")) + 1;
    for (int i = 0; i < count; ++i) {
        records.push_back(
            {{QStringLiteral("ID"), first + i}, {QStringLiteral("DAH"), QStringLiteral("H%1").arg(i)}});
        departments.push_back({{QStringLiteral("ID"), first + i}});
    }
    f.db().execBatch(QStringLiteral("insert into SB_DA0000 (DAXXID, DAH000, SBID00, SBMC00, SL0000, YZ0000, "
                                    "YZJL00, JCZL00, SYNX00, LJZJ00, JZ0000, SHJSZJ, SFYX00, RZRQ00) values "
                                    "(:ID, :DAH, 1001, '心电监护仪', 1, 5000, 1.67, 0, 5, 0, 5000, '1', 'Y', "
                                    "'20240110')"),
                     records);
    f.db().execBatch(QStringLiteral("insert into SB_SYKS00 (SYKSID, DAXXID, BMBH00, SYBFB0, SYZT00) "
                                    "values (:ID, :ID, 301, 100, 'Y')"),
                     departments);
    f.commit();
    // the engine fails on the row of the record in the middle
    f.failOn(QStringLiteral("stop_run"), QStringLiteral("INSERT"), QStringLiteral("SB_GDZCZJ"),
             QStringLiteral("NEW.DAXXID = %1").arg(first + count / 2), QStringLiteral("disk I/O error"));
    qint64 reported = 0;
    qint64 total = 0;
    QString refusal;
    {
        const ProcedureProgress::Scope progress([&](qint64 done, qint64 all) {
            reported = done;
            total = all;
        });
        refusal = f.runMonth(2024, 3);
    }
    QVERIFY2(refusal.contains(QStringLiteral("disk I/O error")), qPrintable(refusal));
    QCOMPARE(total, qint64(count));
    QVERIFY(reported > 0);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_GDZCZJ")), 0);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_DA0000 where LJZJ00 <> 0")), 0);
}

void TestDepreciation::newRecordTakesTheLatestMonth()
{
    LedgerFixture f;
    f.addRecord({});
    auto depreciateNew = [&f](qint64 record) {
        QVariantHash params{{QStringLiteral("AD_DAXXID"), record}, {QStringLiteral("AD_TQR000"), kKeeper}};
        ProcedureRegistry::call(QStringLiteral("SP_SB_ZJJD00_TQZJ00"), f.db(), params);
        f.commit();
    };
    // before any month was run there is nothing to catch up with
    const qint64 early = f.addRecord({});
    depreciateNew(early);
    QCOMPARE(f.depreciationRows(early), QStringList());
    QCOMPARE(f.runMonth(2024, 4), QString()); // March
    LedgerFixture::Record r;
    r.booked = QStringLiteral("20240220");
    const qint64 created = f.addRecord(r);
    depreciateNew(created);
    depreciateNew(created); // once only
    QCOMPARE(f.depreciationRows(created),
             QStringList{QStringLiteral("2024/3 301:12000.00|166.80|166.80|11833.20")});
    // one booked in the month itself waits for the next run
    LedgerFixture::Record late;
    late.booked = QStringLiteral("20240310");
    const qint64 lateRecord = f.addRecord(late);
    depreciateNew(lateRecord);
    QCOMPARE(f.depreciationRows(lateRecord), QStringList());
}

void TestDepreciation::newRecordCallWithoutARecordIsRefused_data()
{
    QTest::addColumn<qint64>("record");
    QTest::newRow("0") << qint64(0);
    QTest::newRow("-1") << qint64(-1);
}

void TestDepreciation::newRecordCallWithoutARecordIsRefused()
{
    // An id of 0 or less named every record: the month ran again, and only the table's
    // constraint stopped its duplicates.
    QFETCH(qint64, record);
    LedgerFixture f;
    f.addRecord({});
    QCOMPARE(f.runMonth(2024, 4), QString()); // March
    const int before = f.count(QStringLiteral("select count(*) from SB_GDZCZJ"));
    QVERIFY(before > 0);
    QVariantHash params{{QStringLiteral("AD_DAXXID"), record}, {QStringLiteral("AD_TQR000"), kKeeper}};
    try {
        ProcedureRegistry::call(QStringLiteral("SP_SB_ZJJD00_TQZJ00"), f.db(), params);
        QFAIL("the call was not refused");
    } catch (const DbError &e) {
        QCOMPARE(e.message(), QStringLiteral("档案ID[%1]不正确，不能计提新增档案的折旧！").arg(record));
    }
    f.db().rollback();
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_GDZCZJ")), before);
}

void TestDepreciation::bookingDateKeepsTheMonthsComputed_data()
{
    QTest::addColumn<QString>("booked");
    QTest::addColumn<QString>("depreciates");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("refusal"); // none: saved
    const QString back = QStringLiteral("2024年02月的折旧已经计算过，入账日期不能再改到该月以前！");
    QTest::newRow("back before a month computed") << "20240215"
                                                  << "1"
                                                  << "20240120" << back;
    QTest::newRow("back a year before it") << "20240215"
                                           << "1"
                                           << "20230120" << back;
    QTest::newRow("on past a month computed that charged it")
        << "20240115"
        << "1"
        << "20240305" << QStringLiteral("2024年02月的折旧已经计算过，入账日期不能再改到该月或以后！");
    QTest::newRow("within the month computed") << "20240215"
                                               << "1"
                                               << "20240201"
                                               << "";
    QTest::newRow("on to a month not computed") << "20240215"
                                                << "1"
                                                << "20240310"
                                                << "";
    QTest::newRow("a record that does not depreciate") << "20240215"
                                                       << "2"
                                                       << "20240120"
                                                       << "";
}

// The record window's save (SP_SB_DAXX00_REG000, 固定资产档案修改 with its value fields unlocked) of a
// record's 入账日期: each month's depreciation charged the records that depreciate booked before the
// month began, so a date that would cross a month already computed (February here) is refused with
// the month named, and the record keeps its date; months computed cover every record in use at
// their end either way.
void TestDepreciation::bookingDateKeepsTheMonthsComputed()
{
    QFETCH(QString, booked);
    QFETCH(QString, depreciates);
    QFETCH(QString, to);
    QFETCH(QString, refusal);
    LedgerFixture f;
    // its value fields unlocked also where the record has depreciated
    setSystemParam(QStringLiteral("ZIZI_ZCXGNXZJ"), QStringLiteral("Y"));
    f.addRecord({}); // booked in January: February has rows
    LedgerFixture::Record r;
    r.booked = booked;
    r.depreciates = depreciates;
    const qint64 record = f.addRecord(r);
    QCOMPARE(f.runMonth(2024, 3), QString()); // February
    QCOMPARE(f.moveBookingDate(record, to), refusal);
    QCOMPARE(f.AssetFixture::column(record, QStringLiteral("RZRQ00")), refusal.isEmpty() ? to : booked);
    const QStringList violations = RegisterInvariants::checkDepreciation(f.db());
    QVERIFY2(violations.isEmpty(), qPrintable(violations.join(QLatin1Char('\n'))));
}

void TestDepreciation::bookingDateStaysBeforeTheFirstChange_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("refusal"); // none: saved
    const QString after = QStringLiteral("该资产2024年02月10日已有调拨记录，入账日期不能改到该日或以后！");
    QTest::newRow("the day before its transfer") << "20240209"
                                                 << "";
    QTest::newRow("back before its creation") << "20240105"
                                              << "";
    QTest::newRow("the day of its transfer") << "20240210" << after;
    QTest::newRow("after its transfer") << "20240220" << after;
}

// A record created directly (建档标志 2) is created before anything happens to it: the record
// window's save that would date its creation on or after its first transfer is refused with the
// day named, one before it is saved, and its change lines take it from where they brought it.
void TestDepreciation::bookingDateStaysBeforeTheFirstChange()
{
    QFETCH(QString, to);
    QFETCH(QString, refusal);
    LedgerFixture f;
    LedgerFixture::Record r;
    r.booked = QStringLiteral("20240201");
    const qint64 record = f.addRecord(r);
    f.exec(QStringLiteral("update SB_DA0000 set JDBZ00 = '2' where DAXXID = :ID"),
           {{QStringLiteral("ID"), record}});
    f.commit();
    f.transferOn(QDate(2024, 2, 10), QStringLiteral("DB-1"), record, kWard, 302);
    QCOMPARE(f.moveBookingDate(record, to), refusal);
    QCOMPARE(f.AssetFixture::column(record, QStringLiteral("RZRQ00")),
             refusal.isEmpty() ? to : QStringLiteral("20240201"));
    const QStringList violations = RegisterInvariants::checkPostedWhereTheyStood(f.db());
    QVERIFY2(violations.isEmpty(), qPrintable(violations.join(QLatin1Char('\n'))));
}

void TestDepreciation::cancelKeepsTheMonthsComputed_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("refusal"); // none: cancelled
    const QString february = QStringLiteral("2024年02月的折旧已经计算过，不能再变动该月的资产！");
    QTest::newRow("issue") << "issue" << february;
    QTest::newRow("return to store") << "return to store" << february;
    QTest::newRow("transfer") << "transfer" << february;
    QTest::newRow("scrap") << "scrap" << february;
    QTest::newRow("return to supplier: back in the store, charged nowhere") << "return to supplier"
                                                                            << "";
    QTest::newRow("issue of the month after") << "issue in March"
                                              << "";
}

// A month's depreciation charged each record where its rows of use put it at the month's end: the
// cancel of a posting of February (an issue, a return to the store, a transfer, a scrap document)
// would put its records back where they stood before it, a month already computed since, so it is
// refused with the month named and changes nothing. A return to the supplier goes back to the store,
// where no month charges it, and a posting of the month after is cancelled as before.
void TestDepreciation::cancelKeepsTheMonthsComputed()
{
    QFETCH(QString, road);
    QFETCH(QString, refusal);
    LedgerFixture f;
    const QStringList cards = f.cardsOf(f.receiptOn(QDate(2024, 1, 10)));
    const QString inUse = cards.at(0);
    const QString inStore = cards.at(1);
    f.issueOn(QDate(2024, 1, 20), {inUse});
    const QDate february(2024, 2, 10);
    const auto documentOf = [&f](const char *kind) {
        return f
            .value(QStringLiteral("select max(RCKID0) from SB_RCK000 where DJLX00 = '%1'")
                       .arg(QLatin1String(kind)))
            .toLongLong();
    };
    const auto recordOf = [&f](const QString &card) {
        return f.value(QStringLiteral("select DAXXID from SB_DA0000 where DAH000 = :DAH"),
                       {{QStringLiteral("DAH"), card}});
    };
    StockDoc::Kind kind = StockDoc::Kind::Issue;
    QVariant key;
    if (road == QLatin1String("issue")) {
        key = f.issueOn(february, {inStore});
    } else if (road == QLatin1String("return to store")) {
        kind = StockDoc::Kind::ReturnToStore;
        f.returnOn(february, kind, inUse, kWard);
        key = documentOf("4");
    } else if (road == QLatin1String("return to supplier")) {
        kind = StockDoc::Kind::ReturnToSupplier;
        f.returnOn(february, kind, inStore, QVariant());
        key = documentOf("2");
    } else if (road == QLatin1String("transfer")) {
        kind = StockDoc::Kind::Transfer;
        key = QStringLiteral("DB-1");
        f.transferOn(february, key.toString(), recordOf(inUse).toLongLong(), kWard, 302);
    } else if (road == QLatin1String("scrap")) {
        kind = StockDoc::Kind::Scrapping;
        key = QStringLiteral("BF-1");
        f.scrapOn(february, key.toString(), recordOf(inUse).toLongLong(), kWard);
    }
    QCOMPARE(f.runMonth(2024, 3), QString()); // February
    if (road == QLatin1String("issue in March"))
        key = f.issueOn(QDate(2024, 3, 5), {inStore});
    const ServerDate server(QDate(2024, 3, 10), QTime(9, 0));
    const RegisterInvariants::Snapshot before = RegisterInvariants::recordRows(
        f.db(), {recordOf(inUse).toLongLong(), recordOf(inStore).toLongLong()});
    QString refused;
    try {
        StockDoc::cancelPosting(kind, key, kKeeper);
    } catch (const DbError &e) {
        refused = e.message();
    }
    QCOMPARE(refused, refusal);
    if (!refused.isEmpty()) {
        const QStringList changed = RegisterInvariants::compare(
            before,
            RegisterInvariants::recordRows(f.db(),
                                           {recordOf(inUse).toLongLong(), recordOf(inStore).toLongLong()}),
            QStringLiteral("refused cancel"));
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QLatin1Char('\n'))));
    }
    const QStringList violations = RegisterInvariants::check(f.db());
    QVERIFY2(violations.isEmpty(), qPrintable(violations.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestDepreciation)
#include "tst_depreciation.moc"
