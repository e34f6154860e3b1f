// The register's invariants (RegisterInvariants) on the demo database, and on the demo database
// broken one rule at a time.
#include "DataModuleFixture.h"
#include "HisDb.h"
#include "RegisterInvariants.h"

#include <QtTest>

namespace {

// A DataModuleFixture whose database holds the demo rows of all four HisDb demo inserts; every
// test function below builds its own, so a rule broken by one data row of brokenRule is never seen
// by another.
struct DemoRegister : DataModuleFixture
{
    DemoRegister()
    {
        HisDb::insertDemoRows(db());
        HisDb::insertLedgerDemoRows(db());
        HisDb::insertSummaryDemoRows(db());
        HisDb::insertEventDemoRows(db());
    }
};

} // namespace

// Qt Test runs each private slot as one test; brokenRule_data fills the table that QTest runs
// brokenRule over, once for each row.
class TestRegisterInvariants : public QObject
{
    Q_OBJECT
private slots:
    void demoDatabase();
    void demoRecordsCountTheirDepartments();
    void demoIssueLinesNameTheirDocuments();
    void brokenRule_data();
    void brokenRule();
};

// The unbroken demo has to pass both the register check and the period check, so the broken rules
// below start from a clean check.
void TestRegisterInvariants::demoDatabase()
{
    DemoRegister f;
    QStringList violations = RegisterInvariants::check(f.db());
    // Both lists are joined into one, so a failure prints every violation of both checks, one per
    // line.
    violations << RegisterInvariants::checkPeriods(f.db());
    QVERIFY2(violations.isEmpty(), qPrintable(violations.join(QLatin1Char('\n'))));
}

// Each record of the demo counts its active using departments (KSSYSL), and the disposed one
// keeps the department row its disposal ended.
void TestRegisterInvariants::demoRecordsCountTheirDepartments()
{
    DemoRegister f;
    // Finds valid records (SFYX00 'Y') whose KSSYSL differs from the count of their SB_SYKS00 rows
    // in force (SYZT00 'Y'); the demo must have none.
    QCOMPARE(
        f.rows(QStringLiteral("select DAH000 from SB_DA0000 d where SFYX00 = 'Y' and KSSYSL <> (select "
                              "count(*) from SB_SYKS00 s where s.DAXXID = d.DAXXID and s.SYZT00 = 'Y')")),
        QStringList());
    // Lists every use row of the record disposed by CZ0001 as department:TYDH00, whatever its
    // SYZT00, so exactly one row, 302 with TYDH00 'CZ:CZ0001', is expected and a second row would
    // fail.
    QCOMPARE(
        f.rows(QStringLiteral("select s.BMBH00||':'||s.TYDH00 from SB_SYKS00 s, SB_DA0000 d where "
                              "s.DAXXID = d.DAXXID and d.SFYX00 = 'N' and d.DAXXID in (select DAXXID from "
                              "SB_BF0000 where BFDH00 = 'CZ0001')")),
        QStringList{QStringLiteral("302:CZ:CZ0001")});
}

// Every issue line of the demo names its issue (CKDH00) and the receipt of its card (RKDH00), as
// the issue window writes them: a return to store finds the line of the issue it reverses by them.
void TestRegisterInvariants::demoIssueLinesNameTheirDocuments()
{
    DemoRegister f;
    // Needs more than three issue lines (DJLX00 '3'), so the empty result of the next query cannot
    // come from having no lines to check.
    QVERIFY(f.rows(QStringLiteral("select 1 from SB_RCKMX0 m, SB_RCK000 h where h.RCKID0 = m.RCKID0 and "
                                  "h.DJLX00 = '3'"))
                .size() > 3);
    // Picks issue lines with CXBZ00 'Z' whose CKDH00 is missing or is not the issue's number, or
    // whose RKDH00 is missing or is not the number of the receipt that made the card; nvl prints a
    // missing number as '-'.
    QCOMPARE(f.rows(QStringLiteral(
                 "select h.RCKDH0||':'||d.DAH000||':'||nvl(m.CKDH00,'-')||':'||nvl(m.RKDH00,'-') from "
                 "SB_RCKMX0 m, SB_RCK000 h, SB_DA0000 d, SB_RCK000 r where h.RCKID0 = m.RCKID0 and "
                 "h.DJLX00 = '3' and m.CXBZ00 = 'Z' and d.DAXXID = m.DAXXID and r.RCKID0 = d.RCKID0 and "
                 "(m.CKDH00 is null or m.CKDH00 <> h.RCKDH0 or m.RKDH00 is null or m.RKDH00 <> r.RCKDH0)")),
             QStringList());
}

// Each row holds one statement that breaks one rule of the demo and a text that some violation
// must contain; the text is matched as a substring, so rows whose amounts are not pinned stop
// before the numbers.
void TestRegisterInvariants::brokenRule_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("violation");
    // an asset in use of one department (card ZJ20261115, DAXXID 10)
    QTest::newRow("shares short of 100") << "update SB_SYKS00 set SYBFB0 = 50 where DAXXID = 10"
                                         << "card ZJ20261115 (DAXXID 10, in use): the percents of its using "
                                            "departments add up to 50.00, not 100";
    // Takes 0.01 off every amount of DAXXID 10, so the amounts no longer reach the value; the
    // expected text ends at "add up to" and leaves the sums unpinned.
    QTest::newRow("amounts short of the value")
        << "update SB_SYKS00 set FTJE00 = FTJE00 - 0.01 where DAXXID = 10"
        << "card ZJ20261115 (DAXXID 10, in use): the amounts of its using departments add up to";
    // Copies the department row in force of DAXXID 10 under SYKSID 9999 with percent 0 and amount
    // 0, so the percents and amounts keep their sums and the same department stands twice.
    QTest::newRow("department twice") << "insert into SB_SYKS00 (SYKSID, DAXXID, BMBH00, SYBFB0, FTJE00, "
                                         "SYZT00) select 9999, 10, BMBH00, 0, 0, "
                                         "'Y' from SB_SYKS00 where DAXXID = 10 and SYZT00 = 'Y'"
                                      << "card ZJ20261115 (DAXXID 10, in use) lists the using department";
    // The record keeps one row in force, so a KSSYSL of 2 gives "counts 2 ... 1 are in force".
    QTest::newRow("a count of using departments")
        << "update SB_DA0000 set KSSYSL = 2 where DAXXID = 10"
        << "card ZJ20261115 (DAXXID 10, in use) counts 2 using departments (KSSYSL), 1 are in force";
    // a disposal cancelled as if it ended no using department: the record valid, in use nowhere
    QTest::newRow("in use without a department in force")
        << "update SB_DA0000 set SFYX00 = 'Y', BFRQ00 = null where DAXXID = (select DAXXID from SB_BF0000 "
           "where BFDH00 = 'CZ0001')"
        << "in use) has no active using department";
    // Retiring the record (SFYX00 'G') leaves its department row in force.
    QTest::newRow("retired and in use")
        << "update SB_DA0000 set SFYX00 = 'G' where DAXXID = 10"
        << "card ZJ20261115 (DAXXID 10, retired) has active using departments";
    // Puts the in-use record in store room 201 while its department row stays in force.
    QTest::newRow("in store and in use")
        << "update SB_DA0000 set KCBZ00 = '1', CFDD00 = 201 where DAXXID = 10"
        << "card ZJ20261115 (DAXXID 10, in store) has active using departments";
    // SYZT00 '3' is set with no SB_TY0000 row for the record.
    QTest::newRow("suspended without a period")
        << "update SB_DA0000 set SYZT00 = '3' where DAXXID = 10"
        << "card ZJ20261115 (DAXXID 10) is suspended (SYZT00 '3') but has no open suspension period";
    // Adds an open period (TYBZ00 '1') from 20261110 to 20261120, written on 20261110 inside that
    // span, to a record still in use.
    QTest::newRow("in use while a period is in force")
        << "insert into SB_TY0000 (TYID00, DAXXID, SYKS00, TYKSRQ, TYJSRQ, TYYY00, TYBZ00, CZRQ00) values "
           "(9999, 10, 302, '20261110', '20261120', '检修', '1', '20261110')"
        << "card ZJ20261115 (DAXXID 10) is in use (SYZT00 '2') but its open suspension period TYID00 9999 "
           "was in force when it was written";
    // The same period on DAXXID 2, a card in store, which the expected text shows as SYZT00 '1'.
    QTest::newRow("in store with an open period")
        << "insert into SB_TY0000 (TYID00, DAXXID, SYKS00, TYKSRQ, TYJSRQ, TYYY00, TYBZ00, CZRQ00) values "
           "(9999, 2, 302, '20261110', '20261120', '检修', '1', '20261110')"
        << "card 020100010002 (DAXXID 2) is in use nowhere (SYZT00 '1') but has the open suspension period "
           "TYID00 9999";
    // Moves the lowest valid in-store card to 301, a department and not a store room.
    QTest::newRow("a card in store in no store room")
        << "update SB_DA0000 set CFDD00 = 301 where DAXXID = (select min(DAXXID) from SB_DA0000 where KCBZ00 "
           "= '1' "
           "and SFYX00 = 'Y')"
        << "cards in store stand in 301, which is no store room";
    // The card still stands in 201, and CKBH00 101 is not that room.
    QTest::newRow("a card in store kept by a department")
        << "update SB_DA0000 set CKBH00 = 101 where DAXXID = (select min(DAXXID) from SB_DA0000 where KCBZ00 "
           "= '1' and SFYX00 = 'Y')"
        << "card 020100010002 (DAXXID 2, in store) stands in 201 but is kept by 101 (CKBH00)";
    // This statement and the next two are the same update: one statement breaks several rules, and
    // each row looks for one of them; value and net value each rise by 1, 34200.50 against
    // 34201.50.
    QTest::newRow("the assets in store against the department books")
        << "update SB_DA0000 set YZ0000 = YZ0000 + 1, JZ0000 = JZ0000 + 1 where DAXXID = (select min(DAXXID) "
           "from SB_DA0000 where KCBZ00 = '1' and SFYX00 = 'Y')"
        << "设备库房: closes at 4.00 / 34200.50, 资产库存查询 lists 4.00 / 34201.50 there";
    // The same extra 1.00 seen from the stores' summary: it closes at 34200.50, the register holds
    // 34201.50.
    QTest::newRow("the stores' summary against the records in store")
        << "update SB_DA0000 set YZ0000 = YZ0000 + 1, JZ0000 = JZ0000 + 1 where DAXXID = (select min(DAXXID) "
           "from SB_DA0000 where KCBZ00 = '1' and SFYX00 = 'Y')"
        << "库存固定资产变动表 of 所有科室, 总计: closes at 4.00 / 34200.50, the register holds 4.00 / "
           "34201.50";
    // a received record whose value was written over, not changed by a value change
    QTest::newRow("a receipt line against the records it made")
        << "update SB_DA0000 set YZ0000 = YZ0000 + 1, JZ0000 = JZ0000 + 1 where DAXXID = (select min(DAXXID) "
           "from SB_DA0000 where KCBZ00 = '1' and SFYX00 = 'Y')"
        << "line 1 (心电监护仪, quantity 2): its amount is 24000.00, the records it made "
           "(020100010001,020100010002) were worth 24001.00 when made";
    // Only the net value moves, by 1, so the record's own net value rule fails.
    QTest::newRow("net value") << "update SB_DA0000 set JZ0000 = JZ0000 + 1 where DAXXID = 3"
                               << "card 020200010001 (DAXXID 3): net value";
    // Moves 1 from net value to the accumulated amount, so their sum stays and the record's amount
    // no longer matches its latest month.
    QTest::newRow("the record's accumulated amount against its latest month")
        << "update SB_DA0000 set LJZJ00 = LJZJ00 + 1, JZ0000 = JZ0000 - 1 where DAXXID = 3"
        << "card 020200010001 (DAXXID 3): its rows of";
    // The earliest month of DAXXID 3 is picked as the smallest TQNF00*100+TQYF00, e.g. 2026 and 11
    // give 202611.
    QTest::newRow("a month's accumulated amount against the month before")
        << "update SB_GDZCZJ set LJZJJE = LJZJJE + 1, ZJHJZ0 = ZJHJZ0 - 1 where DAXXID = 3 and TQNF00 * 100 "
           "+ "
           "TQYF00 = (select min(TQNF00 * 100 + TQYF00) from SB_GDZCZJ where DAXXID = 3)"
        << "its rows' accumulated amounts add up to";
    // the pump's 10.00 of 心内科 (301) booked at 骨科 (302)
    QTest::newRow("a department's share of the accumulated amount")
        << "update SB_GDZCZJ set LJZJJE = LJZJJE + (case when TQKS00 = 301 then -10 else 10 end), ZJHJZ0 = "
           "ZJHJZ0 + (case when TQKS00 = 301 then 10 else -10 end) where DAXXID = 3 and TQNF00 * 100 + "
           "TQYF00 "
           "= (select min(TQNF00 * 100 + TQYF00) from SB_GDZCZJ where DAXXID = 3)"
        << "not its share";
    // Adds 1 to the value and net of the earliest month's row at 301, so the rows give 8501.50
    // against the record's 8500.50.
    QTest::newRow("a month's value against the record's value at its end")
        << "update SB_GDZCZJ set TQYZ00 = TQYZ00 + 1, ZJHJZ0 = ZJHJZ0 + 1 where DAXXID = 3 and TQKS00 = 301 "
           "and "
           "TQNF00 * 100 + TQYF00 = (select min(TQNF00 * 100 + TQYF00) from SB_GDZCZJ where DAXXID = 3)"
        << "its rows' values add up to 8501.50, the record's value at the month's end was 8500.50";
    // a record in use voided as with a cancelled receipt: its issue lines left out of the ledgers
    QTest::newRow("lines the ledgers leave out")
        << "update SB_DA0000 set SFYX00 = 'G', KCBZ00 = '5' where DAXXID = 10"
        << "302: the ledgers leave out change lines of 1.00 units, 3500.00";
    // the demo's value increase of a record at 骨科 (302) booked at 眼科 (303)
    QTest::newRow("a value change booked where the asset does not count")
        << "update SB_ZCZJTZ set SYKS00 = 303 where XYZ000 <> YYZ000"
        << "固定资产分科增减汇总表 20261101-20261130, 眼科: closes at 0.00 / 500.00, the register holds 0.00 "
           "/ "
           "0.00 there";
    // Deletes department 302's name while change lines still stand there.
    QTest::newRow("change lines at a place without a name") << "delete from BM_BMBM00 where BMBH00 = 302"
                                                            << "have a place without a name (302)";
    // Shifts every department of the latest month's rows by 90000, to numbers the fund summary
    // cannot name.
    QTest::newRow("a depreciation row at a department the fund summary cannot name")
        << "update SB_GDZCZJ set TQKS00 = TQKS00 + 90000 where TQNF00 * 100 + TQYF00 = (select max(TQNF00 * "
           "100 + TQYF00) from SB_GDZCZJ)"
        << "whose depreciation rows of the month are";
    // the months of records whose use ended after them, run as if they had left use already
    QTest::newRow("a month without a record in use at its end")
        << "delete from SB_GDZCZJ where exists (select 1 from SB_SYKS00 s where s.DAXXID = SB_GDZCZJ.DAXXID "
           "and s.SYZT00 = 'N' and s.TYRQ00 is not null and substr(s.TYRQ00, 1, 6) > SB_GDZCZJ.TQNF00 * 100 "
           "+ "
           "SB_GDZCZJ.TQYF00)"
        << "at the end of";
    // the demo's card in store charged the latest month at 心内科
    QTest::newRow("a month charged to a card that stood in store")
        << "insert into SB_GDZCZJ (DAXXID, TQNF00, TQYF00, TQKS00, TQYZ00, BYZJE0, BYBTJE, LJZJJE, ZJHJZ0, "
           "TQBZ00) select distinct 2, TQNF00, TQYF00, 301, 0, 0, 0, 0, 0, '1' from SB_GDZCZJ where TQNF00 * "
           "100 + TQYF00 = (select max(TQNF00 * 100 + TQYF00) from SB_GDZCZJ)"
        << "charged at 301: it stood in store room 201 at the month's end and at no department in the month";
    // the second pump made a later card of the first, both depreciated in the same months
    QTest::newRow("an asset depreciated under two cards")
        << "update SB_DA0000 set YDAXID = 3 where DAXXID = 4"
        << "is depreciated under 2 cards in";
    // Stores a total for store 201 from the latest month's rows with 1 moved from net value to the
    // accumulated amount, so it cannot match the rows.
    QTest::newRow("a month-end's fund total against the month's depreciation rows")
        << "insert into SB_YJHZB0 (CKBH00, TQNF00, TQYF00, XMMC00, YZ0000, BYZJE0, BYBTJE, LJZJ00, JZ0000, "
           "LX0000) "
           "select 201, TQNF00, TQYF00, '合计', sum(TQYZ00), sum(BYZJE0), sum(BYBTJE), sum(LJZJJE) + 1, "
           "sum(ZJHJZ0) - 1, '0' from SB_GDZCZJ where TQNF00 * 100 + TQYF00 = (select max(TQNF00 * 100 + "
           "TQYF00) "
           "from SB_GDZCZJ) group by TQNF00, TQYF00"
        << "stored the funds' total";
    // the total as the month's rows give it, the departments' rows left out
    QTest::newRow("a month-end's fund rows against the month's depreciation rows")
        << "insert into SB_YJHZB0 (CKBH00, TQNF00, TQYF00, XMMC00, YZ0000, BYZJE0, BYBTJE, LJZJ00, JZ0000, "
           "LX0000) select 201, TQNF00, TQYF00, '合计', sum(TQYZ00), sum(BYZJE0), sum(BYBTJE), sum(LJZJJE), "
           "sum(ZJHJZ0), '0' from SB_GDZCZJ where TQNF00 * 100 + TQYF00 = (select max(TQNF00 * 100 + TQYF00) "
           "from SB_GDZCZJ) group by TQNF00, TQYF00"
        << "stored the fund rows";
    // The expected text counts 50.00 more and 20.00 less, so the opening 100.00 leads to 130.00,
    // not the stored 131.00.
    QTest::newRow("a month-end that does not close")
        << "insert into SB_YJHZB0 (CKBH00, JCKSRQ, JCJSRQ, LX0000, XMMC00, SQJC00, BQZJ00, BQJS00, BFJS00, "
           "THJS00, "
           "QTJS00, BQJC00) values (201, '20240101', '20240131', '1', '专用设备', 100, 50, 20, 20, 0, 0, 131)"
        << "month-end of store 201 from 20240101, 专用设备: closes at 131.00, but opens at 100.00 with 50.00 "
           "more "
           "and 20.00 less";
}

// Builds a fresh demo, runs the row's statement and commits it before the check; only
// RegisterInvariants::check runs, not checkPeriods.
void TestRegisterInvariants::brokenRule()
{
    QFETCH(QString, statement);
    QFETCH(QString, violation);
    DemoRegister f;
    f.exec(statement);
    f.commit();
    const QStringList violations = RegisterInvariants::check(f.db());
    bool found = false;
    // Any one matching violation passes; on failure every violation is printed, so the actual
    // message can be set against the expected text.
    for (const QString &v : violations)
        found = found || v.contains(violation);
    QVERIFY2(found, qPrintable(violations.join(QLatin1Char('\n'))));
}

// The moc include is needed because the Q_OBJECT class is declared in this .cpp, and QTEST_MAIN
// supplies main and runs the test class.
QTEST_MAIN(TestRegisterInvariants)
#include "tst_registerinvariants.moc"
