// Direct creation of asset records without widgets: how many records a quantity makes, the check
// of the department rows, the shares of a split record in cents, the split dialog's arithmetic,
// and the save as one unit of work (several records, a refusal halfway, two workstations with the
// same card number), and the manufacturer added on the fly.
#include "AssetFixture.h"
#include "BusyWait.h"
#include "DirectCreationRules.h"
#include "Money.h"
#include "StoredProc.h"
#include "SequenceStore.h"

#include <QtTest>

using namespace DirectCreation;

namespace {

const QList<AccessoryLine> kTwoLeads = {
    {QStringLiteral("1002"), QStringLiteral("导联线"), QStringLiteral("5导"), QString(), QStringLiteral("根"),
     QStringLiteral("2"), QStringLiteral("100"), QString()},
    {QStringLiteral("1002"), QStringLiteral("导联线"), QStringLiteral("3导"), QString(), QStringLiteral("根"),
     QStringLiteral("1"), QStringLiteral("80"), QStringLiteral("备用")},
};

QString centsText(qint64 cents)
{
    // Converts through Money::fromCents and prints with two decimals, for example 40001 as
    // "400.01".
    return QString::number(Money::fromCents(cents), 'f', 2);
}

} // namespace

// Each private slot runs as one QtTest case. A slot ending in _data supplies the rows for the slot
// of the same name without that ending.
class TestDirectCreation : public QObject
{
    Q_OBJECT
private slots:
    void recordCounts_data();
    void recordCounts();
    void departmentRowsCheck_data();
    void departmentRowsCheck();
    void sharesAddUpInCents();
    void unitsGoToTheirRows();
    void splitDialogArithmetic();
    void rowsMakeAsManyCardsAsTheQuantity();
    void severalUnitsInOneDepartment();
    void oneUnitSplitOverThreeDepartments();
    void failureAtTheFourthLeavesNothing();
    void twoWorkstationsWithOneCardNumber();
    void manufacturerAddedOrNone();
    void depreciatedAtOnceWhenTheSiteWantsIt();
};

// recordCount returns an empty optional when a quantity is refused. Whole numbers with zero
// decimals pass (2.00 makes 2). A part of a unit, zero, or text that is not a number is refused.
// For the area category, any area makes one record.
void TestDirectCreation::recordCounts_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<bool>("area");
    QTest::addColumn<int>("count"); // -1: refused
    QTest::newRow("whole") << "3" << false << 3;
    QTest::newRow("whole with decimals") << "2.00" << false << 2;
    QTest::newRow("part of a unit") << "2.5" << false << -1;
    QTest::newRow("zero") << "0" << false << -1;
    QTest::newRow("no number") << "3台" << false << -1;
    QTest::newRow("area") << "120.5" << true << 1;
}

void TestDirectCreation::recordCounts()
{
    QFETCH(QString, quantity);
    QFETCH(bool, area);
    QFETCH(int, count);
    const std::optional<int> n = recordCount(quantity, area);
    // value_or(-1) maps a refusal onto the -1 used by the table.
    QCOMPARE(n.value_or(-1), count);
}

// Rows pass only when their percents total exactly 100 to the cent, so both 100.6 and 99.99 fail.
// A blank percent counts as 0.
void TestDirectCreation::departmentRowsCheck_data()
{
    QTest::addColumn<QStringList>("percents");
    QTest::addColumn<bool>("passes");
    QTest::newRow("whole") << QStringList{"30", "30", "40"} << true;
    QTest::newRow("cents") << QStringList{"33.33", "33.33", "33.34"} << true;
    QTest::newRow("100.6 is no 100") << QStringList{"50", "50.6"} << false;
    QTest::newRow("99.99") << QStringList{"50", "49.99"} << false;
    QTest::newRow("no percent counts as 0") << QStringList{"100", ""} << true;
}

void TestDirectCreation::departmentRowsCheck()
{
    QFETCH(QStringList, percents);
    QFETCH(bool, passes);
    QList<DepartmentRow> rows;
    for (int i = 0; i < percents.size(); ++i)
        rows << DepartmentRow{QString::number(301 + i), QStringLiteral("科"), percents.at(i),
                              QStringLiteral("1")};
    // An empty text from checkDepartmentRows means the rows passed; any text is the refusal.
    QCOMPARE(checkDepartmentRows(rows, true).isEmpty(), passes);
    // in use, a row without a department number does not count
    QCOMPARE(
        checkDepartmentRows({DepartmentRow{QString(), QStringLiteral("心内科"), QStringLiteral("100"), {}}},
                            true),
        QStringLiteral("提示:您所选择的使用状态是在用的,但系统无法匹配到对应的使用科室!请重新输入使用科室!"));
}

void TestDirectCreation::sharesAddUpInCents()
{
    const QList<DepartmentRow> rows = {
        {"301", "心内科", "30", "0.30"}, {"302", "骨科", "30", "0.30"}, {"101", "设备科", "40", "0.40"}};
    // The amounts are in the order value, fiscal, science, other, and they add up: 10000 + 10001 +
    // 80000 = 100001. Each of the first two shares is 30 % of its amount, rounded, and the last
    // takes the remainder. For the value that is 100001 - 2 x 30000 = 40001, giving 400.01. For
    // science it is 10001 - 2 x 3000 = 4001.
    const QList<PlannedRecord> records = plan(rows, 1, false, {100001, 10000, 10001, 80000});
    QCOMPARE(records.size(), 1);
    QVERIFY(records.first().shared);
    // The shared record is filed under the first row's department.
    QCOMPARE(records.first().department, QStringLiteral("301"));
    QStringList values, fiscal, science, other;
    for (const Share &s : records.first().shares) {
        values << centsText(s.value);
        fiscal << centsText(s.fiscal);
        science << centsText(s.science);
        other << centsText(s.other);
    }
    QCOMPARE(values, (QStringList{"300.00", "300.00", "400.01"}));
    QCOMPARE(fiscal, (QStringList{"30.00", "30.00", "40.00"}));
    QCOMPARE(science, (QStringList{"30.00", "30.00", "40.01"}));
    QCOMPARE(other, (QStringList{"240.00", "240.00", "320.00"}));
}

void TestDirectCreation::unitsGoToTheirRows()
{
    // 5 units split into rows of 3 and 2: three records wholly in the first, two in the second
    const QList<PlannedRecord> records =
        plan({{"301", "心内科", "60", "3"}, {"302", "骨科", "40", "2"}}, 5, false, {100000, 0, 0, 100000});
    QStringList departments;
    for (const PlannedRecord &r : records) {
        QVERIFY(!r.shared);
        QCOMPARE(r.shares.size(), 1);
        // The amounts belong to each record and are not divided among the units. Each of the five
        // records carries the full 100000 cents as a single share of 100 %.
        QCOMPARE(r.shares.first().value, qint64(100000));
        QCOMPARE(r.shares.first().percent, 100.0);
        departments << r.department;
    }
    QCOMPARE(departments, (QStringList{"301", "301", "301", "302", "302"}));
    // the area category makes one record whatever the area
    QCOMPARE(plan({{"301", "心内科", "100", "1"}}, 1, true, {500000, 0, 0, 500000}).size(), 1);
}

void TestDirectCreation::splitDialogArithmetic()
{
    // total 3, percents 30, 30, 40 typed with Enter: below 100 rounded down, at 100 rounded up
    QList<DepartmentRow> rows = {
        {"301", "心内科", "", ""}, {"302", "骨科", "", ""}, {"101", "设备科", "", ""}};
    const QStringList typed = {"30", "30", "40"};
    for (int r = 0; r < 3; ++r) {
        rows[r].percent = typed.at(r);
        // Columns 2 and 3 hold the percent and the quantity, as the problems reported at 468 and
        // 478 show. The last argument is the total quantity.
        QCOMPARE(splitEnter(rows, r, 2, 3), QString());
    }
    // 30 % of 3 is 0.9, which comes out as 0.00. The last row, at 40 % of 3 = 1.2, comes out as
    // 2.00. checkSplit then refuses the zero quantity in the first row.
    QCOMPARE(rows.at(0).quantity, QStringLiteral("0.00"));
    QCOMPARE(rows.at(2).quantity, QStringLiteral("2.00"));
    SplitProblem problem = checkSplit(rows, 3);
    QCOMPARE(problem.row, 0);
    QCOMPARE(problem.column, 3);
    QCOMPARE(problem.message, QStringLiteral("系统要求您所输入是数量,同时该数量不能为零,请重新输入!"));
    // total 1, 50 and 50: quantities 0.50 each, OK passes
    rows = {{"301", "心内科", "50", ""}, {"302", "骨科", "50", ""}};
    // Pressing Enter on row 1 also fills row 0, which had no quantity before. With a single unit,
    // parts of it are kept (0.50 each) and pass the check.
    QCOMPARE(splitEnter(rows, 1, 2, 1), QString());
    QCOMPARE(rows.at(0).quantity, QStringLiteral("0.50"));
    QCOMPARE(checkSplit(rows, 1).row, -1);
    // percents must make exactly 100, not only its whole part
    rows = {{"301", "心内科", "50", "1"}, {"302", "骨科", "50.6", "1"}};
    problem = checkSplit(rows, 2);
    QCOMPARE(problem.column, 2);
    QVERIFY(problem.message.contains(QStringLiteral("[100.6]应等于100")));
    // a quantity sum short of the total
    rows = {{"301", "心内科", "50", "1"}, {"302", "骨科", "50", "1"}};
    QVERIFY(checkSplit(rows, 3).message.contains(QStringLiteral("应等于设备总数量")));
    // a percent that is no number is cleared
    rows = {{"301", "心内科", "5x", "1"}};
    // checkSplit changes the rows it is given: the percent that is not a number is emptied as well
    // as reported.
    problem = checkSplit(rows, 1);
    QCOMPARE(problem.message, QStringLiteral("系统要求您所输入是数值,请重新输入!"));
    QCOMPARE(rows.first().percent, QString());
}

// The cards the department rows make, each row's part of a unit a card of its own, must be the
// quantity: 0.5 and 1.5 of two units would make three cards worth 15,600.00 for two worth 10,400.00.
// The split dialog's OK and the save refuse them, the save writing nothing; a part of one unit
// shared, and an area, pass.
void TestDirectCreation::rowsMakeAsManyCardsAsTheQuantity()
{
    const QString three =
        QStringLiteral("非法数据: 按各科室的数量将建立3张卡片，应与设备总数量[2]相等，请重新核对!");
    QList<DepartmentRow> rows = {{"301", "心内科", "25", "0.5"}, {"302", "骨科", "75", "1.5"}};
    SplitProblem problem = checkSplit(rows, 2);
    QCOMPARE(problem.message, three);
    QCOMPARE(problem.column, 3);
    // checkRecordsOfRows gives the save the same refusal that the dialog's OK gives.
    QCOMPARE(checkRecordsOfRows(rows, 2, false), three);
    // an area of 2 square metres is one record, shared
    QCOMPARE(checkSplit(rows, 2, true).row, -1);
    // one unit shared by two departments beside a whole one: two cards, each shared
    rows = {{"301", "心内科", "25", "0.5"}, {"302", "骨科", "25", "0.5"}, {"101", "设备科", "50", "1"}};
    QCOMPARE(checkSplit(rows, 2).row, -1);
    rows = {{"301", "心内科", "50", "1"}, {"302", "骨科", "50", "1"}};
    QCOMPARE(checkSplit(rows, 2).row, -1);

    AssetFixture f;
    // The refused save must leave no record, which the count of card numbers in the 0201000109 50s
    // shows.
    const Outcome outcome =
        save(monitorCreation(QStringLiteral("020100010951"), 2,
                             {{"301", "心内科", "25", "0.5"}, {"302", "骨科", "75", "1.5"}}, 520000));
    QVERIFY(!outcome.saved);
    QCOMPARE(outcome.message, three);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_DA0000 where DAH000 like '02010001095%'")), 0);
}

void TestDirectCreation::severalUnitsInOneDepartment()
{
    AssetFixture f;
    // Three units in one department make three records at 12000.00 each, with consecutive card
    // numbers starting from the given one.
    const Outcome outcome = save(monitorCreation(QStringLiteral("020100010901"), 3,
                                                 {{"301", "心内科", "100", "3"}}, 1200000, kTwoLeads));
    QVERIFY2(outcome.saved, qPrintable(outcome.message + outcome.detail));
    QCOMPARE(outcome.records.size(), 3);
    QStringList cards;
    for (const qint64 id : outcome.records) {
        cards << f.column(id, QStringLiteral("DAH000"));
        // On every record here the column DABH00 repeats the card number from DAH000.
        QCOMPARE(f.column(id, QStringLiteral("DABH00")), cards.last());
        // what every directly created record carries
        QCOMPARE(f.column(id, QStringLiteral("JDBZ00")), QStringLiteral("2"));
        QCOMPARE(f.column(id, QStringLiteral("KCBZ00")), QStringLiteral("3"));
        QCOMPARE(f.column(id, QStringLiteral("SYZT00")), QStringLiteral("2"));
        QCOMPARE(f.column(id, QStringLiteral("RCMXID")), QStringLiteral("0"));
        QCOMPARE(f.column(id, QStringLiteral("SSBM00")), QStringLiteral("301"));
        QCOMPARE(f.column(id, QStringLiteral("CFDD00")), QStringLiteral("301"));
        QCOMPARE(f.column(id, QStringLiteral("KSSYSL")), QStringLiteral("1"));
        QCOMPARE(f.column(id, QStringLiteral("FJBZ00")), QStringLiteral("1"));
        QCOMPARE(f.column(id, QStringLiteral("JDLB00")), QStringLiteral("41"));
        // Department rows read back as department:percent:value.
        QCOMPARE(f.departments(id), QStringList{QStringLiteral("301:100:12000.00")});
        // Every record gets its own copy of both accessory lines, numbered from 1.
        QCOMPARE(f.rows(QStringLiteral("select XLH000 || ':' || GG0000 || ':' || ZJE000 from SB_DAFJ00 "
                                       "where DAXXID=:ID order by XLH000"),
                        {{QStringLiteral("ID"), id}}),
                 (QStringList{"1:5导:200", "2:3导:80"}));
    }
    QCOMPARE(cards, (QStringList{"020100010901", "020100010902", "020100010903"}));
    // nextCard is the number after the last one used, ready for the next creation.
    QCOMPARE(outcome.nextCard, QStringLiteral("020100010904"));
}

void TestDirectCreation::oneUnitSplitOverThreeDepartments()
{
    AssetFixture f;
    Request request = monitorCreation(
        QStringLiteral("020100010911"), 1,
        {{"301", "心内科", "30", "0.30"}, {"302", "骨科", "30", "0.30"}, {"101", "设备科", "40", "0.40"}},
        100001);
    // The funds (50000 fiscal, 0 science, 50001 other) are split like the value. Each of the first
    // two rows gets 30 % rounded, and the last gets the remainder, 50001 - 30000 = 20001, read
    // back as 200.01.
    request.amounts = {100001, 50000, 0, 50001};
    const Outcome outcome = save(request);
    QVERIFY2(outcome.saved, qPrintable(outcome.message + outcome.detail));
    QCOMPARE(outcome.records.size(), 1);
    const qint64 id = outcome.records.first();
    QCOMPARE(f.departments(id), (QStringList{"301:30:300.00", "302:30:300.00", "101:40:400.01"}));
    QCOMPARE(f.column(id, QStringLiteral("KSSYSL")), QStringLiteral("3"));
    QCOMPARE(f.column(id, QStringLiteral("SSBM00")), QStringLiteral("301"));
    QCOMPARE(f.rows(QStringLiteral(
                        "select FTCZZJ || '/' || FTQTZJ from SB_SYKS00 where DAXXID=:ID order by SYKSID"),
                    {{QStringLiteral("ID"), id}}),
             (QStringList{"150/150", "150/150", "200/200.01"}));
}

void TestDirectCreation::failureAtTheFourthLeavesNothing()
{
    AssetFixture f;
    // a record already holds the card number the fourth unit would take
    const Outcome first =
        save(monitorCreation(QStringLiteral("020100010924"), 1, {{"302", "骨科", "100", "1"}}, 5000));
    QVERIFY(first.saved);
    const auto counts = [&f] {
        return QStringList{f.value(QStringLiteral("select count(*) from SB_DA0000")).toString(),
                           f.value(QStringLiteral("select count(*) from SB_DAFJ00")).toString(),
                           f.value(QStringLiteral("select count(*) from SB_SYKS00")).toString()};
    };
    const QStringList before = counts();
    const Outcome outcome = save(monitorCreation(QStringLiteral("020100010921"), 5,
                                                 {{"301", "心内科", "100", "5"}}, 1200000, kTwoLeads));
    QVERIFY(!outcome.saved);
    QVERIFY2(outcome.message.contains(QStringLiteral("020100010924")), qPrintable(outcome.message));
    // The three tables hold the same counts as before, so the records, accessories and department
    // rows of the first three units are gone along with the failed fourth.
    QCOMPARE(counts(), before);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_DA0000 where DAH000 like '02010001092%'")), 1);
}

void TestDirectCreation::twoWorkstationsWithOneCardNumber()
{
    AssetFixture f;
    auto second = f.openSecond();
    // The old wait limit is restored before any check, because a failing QVERIFY returns from the
    // slot and would otherwise leave the 5000 in place for later tests.
    const int savedTimeout = BusyWait::timeout();
    BusyWait::setTimeout(5000);
    const Outcome mine = save(
        monitorCreation(QStringLiteral("020100010931"), 1, {{"301", "心内科", "100", "1"}}, 5000, kTwoLeads));
    const Outcome theirs = save(
        monitorCreation(QStringLiteral("020100010931"), 2, {{"302", "骨科", "100", "2"}}, 5000, kTwoLeads),
        second.get());
    BusyWait::setTimeout(savedTimeout);
    QVERIFY(mine.saved);
    QVERIFY(!theirs.saved);
    QVERIFY2(theirs.message.contains(QStringLiteral("已被其他资产使用")), qPrintable(theirs.message));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_DA0000 where DAH000 like '02010001093%'")), 1);
    QCOMPARE(f.count(QStringLiteral(
                 "select count(*) from SB_SYKS00 where BMBH00 = 302 and SYZT00 = 'Y' "
                 "and DAXXID in (select DAXXID from SB_DA0000 where DAH000 like '0201000109%')")),
             0);
}

void TestDirectCreation::manufacturerAddedOrNone()
{
    AssetFixture f;
    // the demo's manufacturer has the code "1"
    const AddedManufacturer added = addManufacturer(QStringLiteral(" 新厂家 "), QString(), QString());
    QVERIFY2(added.id, qPrintable(added.error));
    QCOMPARE(
        f.rows(QStringLiteral("select SCCJBH || '|' || SCCJZW || '|' || GJBH00 || '|' || GJMC00 || '|' || "
                              "ZFBZ00 from BM_SBSCCJ where CJID00=:ID"),
               {{QStringLiteral("ID"), *added.id}}),
        QStringList{QStringLiteral("2|新厂家|156|中国|0")});
    // the id the next add draws is taken already: nothing of it stays, no id comes back
    const qint64 taken = f.db().sequences().nextVal(QStringLiteral("SQ_BM_WZSCCJ_CJID00")) + 1;
    f.exec(QStringLiteral("insert into BM_SBSCCJ (CJID00, SCCJBH, SCCJZW) values (:ID, 'X', '占位')"),
           {{QStringLiteral("ID"), taken}});
    f.commit();
    const int before = f.count(QStringLiteral("select count(*) from BM_SBSCCJ"));
    const AddedManufacturer failed =
        addManufacturer(QStringLiteral("另一厂家"), QStringLiteral("840"), QStringLiteral("美国"));
    QVERIFY(!failed.id);
    QVERIFY(!failed.error.isEmpty());
    // The failed add leaves the table's row count unchanged and returns an error text in place of
    // an id.
    QCOMPARE(f.count(QStringLiteral("select count(*) from BM_SBSCCJ")), before);
}

void TestDirectCreation::depreciatedAtOnceWhenTheSiteWantsIt()
{
    AssetFixture f;
    auto create = [](const QString &card, bool atOnce) {
        Request request = monitorCreation(card, 1, {{"301", "心内科", "100", "1"}}, 600000);
        // Both dates fall on 1 January 2024, before the February run.
        request.record.insert(QStringLiteral("AS_QYRQ00"), QStringLiteral("20240101"));
        request.record.insert(QStringLiteral("AS_RZRQ00"), QStringLiteral("20240101"));
        request.depreciateAtOnce = atOnce;
        const Outcome outcome = save(request);
        return outcome.saved ? outcome.records.first() : qint64(0);
    };
    // February 2024 is run with one record; two more are created after the run
    const qint64 before = create(QStringLiteral("020100010941"), false);
    QVariantHash run{{QStringLiteral("AD_TQNF00"), 2024},
                     {QStringLiteral("AD_TQYF00"), 3}, // the month before: February
                     {QStringLiteral("AD_TQR000"), kKeeper}};
    // The run is committed before the next two records are created, so those records exist only
    // after February was run.
    ProcedureRegistry::call(QStringLiteral("SP_SB_DAXX00_KSSBTQ"), f.db(), run);
    f.commit();
    const qint64 atOnce = create(QStringLiteral("020100010951"), true);
    const qint64 later = create(QStringLiteral("020100010961"), false);
    QVERIFY(before > 0 && atOnce > 0 && later > 0);
    const QString sql =
        QStringLiteral("select count(*) from SB_GDZCZJ where DAXXID=:ID and TQNF00=2024 and TQYF00=2");
    // The record from before the run gets February from the run itself, and the record created
    // with depreciateAtOnce gets it when it is saved. The record created later without that flag
    // gets no February row.
    QCOMPARE(f.count(sql, {{QStringLiteral("ID"), before}}), 1);
    QCOMPARE(f.count(sql, {{QStringLiteral("ID"), atOnce}}), 1);
    QCOMPARE(f.count(sql, {{QStringLiteral("ID"), later}}), 0);
}

QTEST_MAIN(TestDirectCreation)
#include "tst_directcreation.moc"
