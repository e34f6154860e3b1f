// The statistics windows over the register: their statements with every condition bound and the
// limits as numbers, the totals counting a shared record once, the department's own query by its
// mode, the store query, and what the windows show and print.
#include "LedgerFixture.h"
#include "WindowDriver.h"

#include "AssetStatisticsRules.h"
#include "DataGrid.h"
#include "F1Book.h"
#include "InHouseEdits.h"
#include "PdfTools.h"
#include "ReportPreviewDialog.h"
#include "SysUserParams.h"
#include "UnitPrintGrid.h"
#include "UnitZIZI_ZBGL00_FKFBZ.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

#include <set>

namespace {

using Conditions = AssetStatisticsRules::Conditions;

// Test fixture holding the window under test and the ids of the two in-use records that scenario()
// creates; split and owned stay zero until scenario() runs.
struct Fixture : LedgerFixture, WindowDriver, Boxes
{
    // A QPointer, so a test's own `delete f.window` leaves it null and the destructor's delete
    // does nothing. Each T passed to open() must convert to AssetStatisticsForm* for the
    // assignment to compile.
    QPointer<AssetStatisticsForm> window;
    qint64 split = 0;
    qint64 owned = 0;

    // Each fixture resets the global store rule to "N". A test that switches it to "Y" therefore
    // affects only the windows it opens itself.
    Fixture() : WindowDriver(nullptr, "DBGridEh1") { Param_SB_KCDWSFFK = QStringLiteral("N"); }
    ~Fixture() { delete window; }

    // In use: 10000.05 split 60/40 between 心内科 and 骨科 (owned by 心内科), 8000 in 骨科 alone
    // (owned by 骨科); and a receipt of two monitors left in the store.
    void scenario()
    {
        Record r;
        r.value = 10000.05;
        r.departments = {{kWard, 60}, {302, 40}};
        // The in-use date 20241020 is the only one inside October, so the October date range in
        // summaryCountsSharedRecordsOnceInItsTotal sees this record alone.
        split = inUse(r, QStringLiteral("20241020"));
        Record s;
        s.value = 8000;
        s.departments = {{302, 100}};
        owned = inUse(s, QStringLiteral("20241101"));
    }
    // Adds a record, puts it into use with the given date, user 2001 and store 201, then prices
    // each department's share. It commits before returning, so the record is committed before any
    // statement or window reads it.
    qint64 inUse(const Record &r, const QString &inUseDate)
    {
        const qint64 id = addRecord(r);
        // SYZT00 is set to '2' here; groupedTotalComesLast later sets it to '1' to take a record
        // out of use.
        exec(QStringLiteral(
                 "update SB_DA0000 set SYZT00='2', BGR000=2001, QYRQ00=:QY, CKBH00=201 where DAXXID=:ID"),
             {{QStringLiteral("QY"), inUseDate}, {QStringLiteral("ID"), id}});
        // Each department row's FTJE00 is its percentage of the record's value, rounded to cents:
        // 10000.05 × 60 / 100 = 6000.03 and 10000.05 × 40 / 100 = 4000.02, which add back to
        // 10000.05. A sole owner at 100 gets the whole 8000.
        exec(QStringLiteral("update SB_SYKS00 set FTJE00 = round((select YZ0000 from SB_DA0000 d where "
                            "d.DAXXID=SB_SYKS00.DAXXID) * SYBFB0 / 100, 2) where DAXXID=:ID"),
             {{QStringLiteral("ID"), id}});
        commit();
        return id;
    }
    // Opens a fresh window of type T without deleting the one held before, so tests delete
    // f.window before opening another. A failed QVERIFY here only returns from open(); the failure
    // is recorded, but the calling test goes on.
    template <typename T> void open()
    {
        window = new T;
        setWindow(window);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }
    // Reads every row from First to Eof and joins the named fields' texts with '|', giving lines
    // such as " 合计|2|18000.05". An empty result gives an empty list, and a null field gives an
    // empty cell.
    QStringList lines(Query &q, const QStringList &fields)
    {
        QStringList result;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList cells;
            for (const QString &field : fields)
                cells << Field::valueText(q.FieldByName(field).Value());
            result << cells.join(QLatin1Char('|'));
        }
        return result;
    }
    // Opens the bound statement on a fresh Query each call, so no cursor state carries over
    // between checks.
    QStringList run(const BoundStatement &statement, const QStringList &fields)
    {
        Query q;
        OpenStatement(q, statement);
        return lines(q, fields);
    }
};

} // namespace

class TestStatisticsWindows : public QObject
{
    Q_OBJECT
private slots:
    void limitsAreNumbers_data();
    void limitsAreNumbers();
    void detailListsEachRecordOnce_data();
    void detailListsEachRecordOnce();
    void summaryCountsSharedRecordsOnceInItsTotal();
    void groupedTotalComesLast();
    void totalRowsFollowTheDepartmentAndStayWithoutRecords();
    void storeViewCountsRecordsInStore();
    void departmentModeFollowsThePropertyNotTheCaption();
    void valueEditRefusesTextThatIsNoNumber();
    void printButtonsAndClearing();
    void reportPageKeepsEveryTextInItsColumn();
    void cardNumbersWholeOnScreenAndInTheGridPrint();
    void storeQueryClosesForADepartmentThatIsNoStore();
};

// Each row gives the text typed as a limit, whether Limit accepts it, and the number it reads as
// (an invalid QVariant for none).
void TestStatisticsWindows::limitsAreNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QVariant>("value");
    // Blank or whitespace-only text is accepted as no limit at all, not as an error and not as
    // zero.
    QTest::newRow("empty") << "  " << true << QVariant();
    QTest::newRow("whole") << "5000" << true << QVariant(5000.0);
    QTest::newRow("decimal") << " 12.5 " << true << QVariant(12.5);
    QTest::newRow("two points") << "1.2.3" << false << QVariant();
    // Text that also carries a condition must be refused as a whole rather than read up to its
    // first valid number.
    QTest::newRow("sql") << "0 or 1=1" << false << QVariant();
}

void TestStatisticsWindows::limitsAreNumbers()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QVariant, value);
    // Starts true, so the refused rows prove that Limit itself writes false.
    bool read = true;
    const auto limit = AssetStatisticsRules::Limit(text, &read);
    QCOMPARE(read, ok);
    // An empty optional becomes an invalid QVariant, which is what the refused and blank rows
    // expect.
    QCOMPARE(limit ? QVariant(*limit) : QVariant(), value);
}

// The split record is worth 10000.05 and the owned one 8000. A lowest value of 9000 keeps only the
// split record; a highest value of 8000 keeps the owned record, so both bounds include the limit
// itself.
void TestStatisticsWindows::detailListsEachRecordOnce_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("cards");
    QTest::newRow("none") << ""
                          << "" << QStringList{"split", "owned"};
    QTest::newRow("lowest value") << "lowest"
                                  << "9000" << QStringList{"split"};
    QTest::newRow("highest value") << "highest"
                                   << "8000" << QStringList{"owned"};
    // 骨科 holds a 40% share of the split record but owns only the other one, so the department
    // condition matches the owning department.
    QTest::newRow("owning department") << "department"
                                       << "骨科" << QStringList{"owned"};
    QTest::newRow("category") << "category"
                              << "专用设备" << QStringList{"split", "owned"};
    QTest::newRow("unknown category") << "category"
                                      << "通用设备" << QStringList{};
    // The quote travels as a bound value and matches no name, instead of widening the filter to
    // every record.
    QTest::newRow("quoted name") << "asset"
                                 << "心电监护仪' or 'x'='x" << QStringList{};
}

void TestStatisticsWindows::detailListsEachRecordOnce()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QStringList, cards);
    Fixture f;
    f.scenario();
    Conditions c;
    // The "none" row names no field and leaves every condition at its default, so both records are
    // expected.
    if (field == QLatin1String("lowest"))
        c.lowest = value;
    else if (field == QLatin1String("highest"))
        c.highest = value;
    else if (field == QLatin1String("department"))
        c.department = value;
    else if (field == QLatin1String("category"))
        c.category = value;
    else if (field == QLatin1String("asset"))
        c.asset = value;
    QStringList expected;
    // The expected card numbers are read from the database by id, so the test never depends on how
    // addRecord numbers cards.
    for (const QString &card : cards)
        expected << f.AssetFixture::column(card == QLatin1String("split") ? f.split : f.owned,
                                           QStringLiteral("DAH000"));
    // ordered by department: 心内科's record after 骨科's in the database's collation
    QStringList found = f.run(AssetStatisticsRules::DetailStatement(c), {QStringLiteral("DAH000")});
    // Sorting both lists makes the order irrelevant while still catching duplicates. The split
    // record has two department rows, so listing it twice would fail here.
    found.sort();
    expected.sort();
    QCOMPARE(found, expected);
}

void TestStatisticsWindows::summaryCountsSharedRecordsOnceInItsTotal()
{
    Fixture f;
    f.scenario();
    // 骨科 counts both records, 4000.02 + 8000 = 12000.02; 心内科 counts one, 6000.03. The total counts
    // each record once: 2 records, 10000.05 + 8000 = 18000.05, and not the three department rows.
    const QStringList fields = {QStringLiteral("BMMC00"), QStringLiteral("ZSL000"), QStringLiteral("ZJE000")};
    // each department with the whole quantity and its share; the total first, each record once;
    // the departments in the hospital's order of their names
    QCOMPARE(f.run(AssetStatisticsRules::SummaryStatement({}), fields),
             QStringList({QStringLiteral(" 合计|2|18000.05"), QStringLiteral("骨科|2|12000.02"),
                          QStringLiteral("心内科|1|6000.03")}));
    Conditions c;
    c.department = QStringLiteral("骨科");
    // With the department set, the total shrinks to that department's rows alone, 12000.02,
    // instead of the hospital's 18000.05.
    QCOMPARE(f.run(AssetStatisticsRules::SummaryStatement(c), fields),
             QStringList({QStringLiteral(" 合计|2|12000.02"), QStringLiteral("骨科|2|12000.02")}));
    // Resetting to defaults clears the department condition, so only the date range applies below.
    c = {};
    c.byDate = true;
    c.from = QDate(2024, 10, 1);
    c.to = QDate(2024, 10, 31);
    // Only the October record qualifies. Each department still shows its own share, and the total
    // shows the record's whole value once.
    QCOMPARE(f.run(AssetStatisticsRules::SummaryStatement(c), fields),
             QStringList({QStringLiteral(" 合计|1|10000.05"), QStringLiteral("骨科|1|4000.02"),
                          QStringLiteral("心内科|1|6000.03")}));
}

void TestStatisticsWindows::groupedTotalComesLast()
{
    Fixture f;
    f.scenario();
    // a record out of use does not count
    Fixture::Record idle;
    const qint64 stored = f.inUse(idle, QStringLiteral("20241101"));
    f.exec(QStringLiteral("update SB_DA0000 set SYZT00='1' where DAXXID=:ID"),
           {{QStringLiteral("ID"), stored}});
    f.commit();
    const QStringList fields = {QStringLiteral("BMMC00"), QStringLiteral("ZWXM00"), QStringLiteral("SL0000"),
                                QStringLiteral("XH0000"), QStringLiteral("YZ0000")};
    // The total row is last, with empty department and user columns and 合计: in the model column.
    // Its quantity 2 counts records, not the three department rows.
    QCOMPARE(
        f.run(AssetStatisticsRules::GroupedStatement({}), fields),
        QStringList({QStringLiteral("骨科|赵领用|2|A型|12000.02"),
                     QStringLiteral("心内科|赵领用|1|A型|6000.03"), QStringLiteral("||2|合计:|18000.05")}));
    Conditions c;
    // The lower limit applies to the record's whole value (10000.05), not to the share. 骨科's
    // 4000.02 share stays even though it is below 9000.
    c.lowest = QStringLiteral("9000");
    QCOMPARE(
        f.run(AssetStatisticsRules::GroupedStatement(c), fields),
        QStringList({QStringLiteral("骨科|赵领用|1|A型|4000.02"),
                     QStringLiteral("心内科|赵领用|1|A型|6000.03"), QStringLiteral("||1|合计:|10000.05")}));
}

void TestStatisticsWindows::totalRowsFollowTheDepartmentAndStayWithoutRecords()
{
    Fixture f;
    f.scenario();
    const QStringList grouped = {QStringLiteral("BMMC00"), QStringLiteral("ZWXM00"), QStringLiteral("SL0000"),
                                 QStringLiteral("XH0000"), QStringLiteral("YZ0000")};
    const QStringList summary = {QStringLiteral("BMMC00"), QStringLiteral("ZSL000"),
                                 QStringLiteral("ZJE000")};
    // the shared record's other department and the record owned by it stay out of the total
    Conditions c;
    // Only 心内科's 6000.03 share remains: the split record's 骨科 share and the 8000 record that 骨科
    // owns are both dropped from rows and total.
    c.department = QStringLiteral("心内科");
    QCOMPARE(
        f.run(AssetStatisticsRules::GroupedStatement(c), grouped),
        QStringList({QStringLiteral("心内科|赵领用|1|A型|6000.03"), QStringLiteral("||1|合计:|6000.03")}));
    QCOMPARE(f.run(AssetStatisticsRules::SummaryStatement(c), summary),
             QStringList({QStringLiteral(" 合计|1|6000.03"), QStringLiteral("心内科|1|6000.03")}));
    // no record meets the conditions: the total row alone, empty
    c = {};
    c.asset = QStringLiteral("除颤仪");
    QCOMPARE(f.run(AssetStatisticsRules::GroupedStatement(c), grouped),
             QStringList({QStringLiteral("|||合计:|")}));
    QCOMPARE(f.run(AssetStatisticsRules::SummaryStatement(c), summary),
             QStringList({QStringLiteral(" 合计||")}));
}

void TestStatisticsWindows::storeViewCountsRecordsInStore()
{
    Fixture f;
    // No scenario() here, so the receipt is the only stock: 3 units at 12000.01, amount 3 ×
    // 12000.01 = 36000.03.
    const qint64 receipt = f.receiptOn(QDate(2024, 10, 8), 3, 12000.01);
    const QString number = f.numberOf(receipt);
    const QStringList fields = {QStringLiteral("RCKDH0"), QStringLiteral("SBMC00"), QStringLiteral("KCSL00"),
                                QStringLiteral("DJ0000"), QStringLiteral("JE0000"), QStringLiteral("CKBH00")};
    QCOMPARE(f.run(AssetStatisticsRules::StockStatement({}), fields),
             QStringList({number + QStringLiteral("|心电监护仪|3|12000.01|36000.03|201")}));
    // one issued leaves two in store
    f.issueOn(QDate(2024, 10, 9), {f.cardsOf(receipt).first()});
    Conditions c;
    c.store = kStore;
    // The upper limit compares with the unit price and includes it: 12000.01 keeps the row, and
    // 12000 below drops it.
    c.highest = QStringLiteral("12000.01");
    QCOMPARE(f.run(AssetStatisticsRules::StockStatement(c), fields),
             QStringList({number + QStringLiteral("|心电监护仪|2|12000.01|24000.02|201")}));
    c.highest = QStringLiteral("12000");
    QCOMPARE(f.run(AssetStatisticsRules::StockStatement(c), fields), QStringList());
    c = {};
    // A store number with no stock gives no rows, not an error.
    c.store = 999;
    QCOMPARE(f.run(AssetStatisticsRules::StockStatement(c), fields), QStringList());
}

void TestStatisticsWindows::departmentModeFollowsThePropertyNotTheCaption()
{
    Fixture f;
    f.scenario();
    // Logs in with department 302, the department shown as 骨科.
    loginAs(kKeeper, 302, QStringLiteral("库管员"));
    f.open<TfrmZIZI_ZBGL00_FKFBZ>();
    // titled as the department's query but not in its mode: every department
    f.window->setWindowTitle(QStringLiteral("资产信息查询(科室)"));
    f.click("BtnQuery");
    // Both records, each once, as the caption alone does not switch the window into department
    // mode.
    QCOMPARE(f.rowCount(), 2);
    // in the mode, whatever the title and the store rule: 骨科's own record only
    Param_SB_KCDWSFFK = QStringLiteral("Y");
    f.window->setWindowTitle(QStringLiteral("在用固定资产明细统计"));
    // The property is set after the window opens and before the query, so the window reads it at
    // query time.
    f.window->setProperty("DepartmentMode", true);
    f.click("BtnQuery");
    QCOMPARE(f.rowCount(), 1);
    QCOMPARE(f.cellText(0, "DAH000"), f.AssetFixture::column(f.owned, QStringLiteral("DAH000")));
    QCOMPARE(f.cellText(0, "BMMC00"), QStringLiteral("骨科"));
    QCOMPARE(f.grid()->footerText(f.WindowDriver::column("DAH000")), QStringLiteral("合计"));
    // The footer shows the owned record's whole 8000 with separators and two decimals.
    QCOMPARE(f.grid()->footerText(f.WindowDriver::column("YZ0000")), QStringLiteral("8,000.00"));
    // a window beside it keeps the store rule (the records belong to store 201)
    delete f.window;
    f.open<TfrmZIZI_ZBGL00_FKFBZ>();
    f.click("BtnQuery");
    // The new window lacks the property, and the store rule "Y" still set keeps only store 201's
    // records, which a 302 login does not see.
    QCOMPARE(f.rowCount(), 0);
}

void TestStatisticsWindows::valueEditRefusesTextThatIsNoNumber()
{
    Fixture f;
    f.scenario();
    f.open<TfrmZIZI_ZBGL00_FKFBZ>();
    auto *lowest = f.find<QLineEdit>("edFromDJ");
    // a letter is refused by name and never reaches the edit
    f.ok();
    // Keys arrive one at a time: the 'a' is refused with a message and the remaining digits reach
    // the edit, leaving 9000.
    QTest::keyClicks(lowest, QStringLiteral("9a000"));
    QCOMPARE(f.lastText(), QStringLiteral("原值必须是数值，请重新输入！"));
    QCOMPARE(lowest->text(), QStringLiteral("9000"));
    // setText bypasses the key filter, so this invalid value is caught only when the query runs.
    lowest->setText(QStringLiteral("1.2.3"));
    f.ok();
    f.click("BtnQuery");
    QCOMPARE(f.lastText(), QStringLiteral("非法数据，请输入数值型数据！"));
    QCOMPARE(lowest->text(), QString());
    // The refused query clears the edit and leaves the result closed.
    QVERIFY(!f.window->Result->Active());
    lowest->setText(QStringLiteral("9000"));
    f.click("BtnQuery");
    // 9000 keeps only the 10000.05 record.
    QCOMPARE(f.rowCount(), 1);
}

void TestStatisticsWindows::printButtonsAndClearing()
{
    Fixture f;
    f.scenario();
    f.open<TfrmZIZI_ZBGL00_FLFBZ>();
    QVERIFY(!f.find<QWidget>("BtnPrint")->isEnabled());
    f.click("BtnQuery");
    // The total row comes first, then the two departments.
    QCOMPARE(f.find<DataGrid>("DBGrid1")->rowCount(), 3);
    QCOMPARE(f.find<DataGrid>("DBGrid1")->cellText(0, 0), QStringLiteral(" 合计"));
    QVERIFY(f.find<QWidget>("BtnPrint")->isEnabled());
    QVERIFY(f.find<QWidget>("BtnTSDY")->isEnabled());
    // the grid print's title and the category in its subtitle
    f.find<QComboBox>("edZCLB00")->setEditText(QStringLiteral("专用设备"));
    f.click("BtnQuery");
    QString title;
    QString subtitle;
    // The handler is registered before the click that opens the print dialog. It reads the titles
    // and then rejects, so nothing is printed.
    f.script.handleDialog([&](QDialog &dialog) {
        auto *print = qobject_cast<TfrmPrintGrid *>(&dialog);
        QVERIFY(print);
        title = print->GridData.Title;
        subtitle = print->GridData.SubTitle;
        dialog.reject();
    });
    f.click("BtnTSDY");
    QCOMPARE(title, QStringLiteral("在用资产信息统计"));
    QCOMPARE(subtitle, QStringLiteral(" [资产类别:专用设备"));
    // Refresh closes the result, disables printing again and empties the category.
    f.click("BtnRefresh");
    QVERIFY(!f.window->Result->Active());
    QVERIFY(!f.find<QWidget>("BtnPrint")->isEnabled());
    QCOMPARE(f.find<QComboBox>("edZCLB00")->currentText(), QString());
    delete f.window;

    // the grouped query opens on the login department, the total last
    loginAs(kKeeper, 302, QStringLiteral("库管员"));
    f.open<TfrmZIZI_ZBGL00_FKFBZ_HZ>();
    // The grouped window fills the department from the login department 302 before any query.
    QCOMPARE(f.find<QLineEdit>("edSYBMMC")->text(), QStringLiteral("骨科"));
    f.click("BtnQuery");
    QCOMPARE(f.rowCount(), 2);
    QCOMPARE(f.cellText(1, "XH0000"), QStringLiteral("合计:"));
    // 骨科's share 4000.02 plus the 8000 record gives the last row's 12,000.02.
    QCOMPARE(f.cellText(1, "YZ0000"), QStringLiteral("12,000.02"));
}

// 在用固定资产明细统计's report page saved as PDF from its viewer: thirteen columns on a landscape A4
// page, a grid wider than the page, long names, dates side by side and an amount of eleven digits.
// Every code, name and figure prints whole on one line (smaller where its column is narrow), every word
// lies inside its column's ruled box
// prints whole), nothing runs past the page, and the grid's footer prints under the rows.
void TestStatisticsWindows::reportPageKeepsEveryTextInItsColumn()
{
    Fixture f;
    f.scenario();
    f.exec(QStringLiteral("insert into BM_CJ0000 (CJID00, CJBH00, CJMC00, SFYX00) "
                          "values (901, '901', '江苏省南京市华东医疗器械设备有限责任公司', 'Y')"));
    f.exec(QStringLiteral("insert into BM_SBSCCJ (CJID00, SCCJBH, SCCJZW, SFYX00) "
                          "values (901, '901', '深圳迈瑞生物医疗电子股份有限公司', 'Y')"));
    // Only YZ0000 changes; the FTJE00 shares computed in inUse are left as they were.
    f.exec(
        QStringLiteral("update SB_DA0000 set DAH000='02010001000100012', GG0000='BSM-2301C多参数12.1寸彩屏', "
                       "XH0000='A型加强版含血氧模块', GHDWID=901, CJID00=901, YZ0000=10000063401.5 "
                       "where DAXXID=:ID"),
        {{QStringLiteral("ID"), f.split}});
    f.exec(QStringLiteral("update SB_DA0000 set DAH000='ZJ20261115' where DAXXID=:ID"),
           {{QStringLiteral("ID"), f.owned}});
    f.commit();
    Param_SF_PRINTSCALE = QStringLiteral("Y");
    Param_SF_USER_PageWidth = QStringLiteral("210");
    Param_SF_USER_PageHeigh = QStringLiteral("297");
    Param_SF_USER_PageDirect = QStringLiteral("1");
    f.open<TfrmZIZI_ZBGL00_FKFBZ>();
    f.click("BtnQuery");
    QCOMPARE(f.rowCount(), 2);
    const QString sum = f.grid()->footerText(f.grid()->columnIndexByField(QStringLiteral("YZ0000")));
    // The footer sums the records' whole values: 10,000,063,401.50 + 8,000 = 10,000,071,401.50.
    QCOMPARE(sum, QStringLiteral("10,000,071,401.50"));

    // The directory and the PDF inside it are removed when the test returns.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("detail.pdf"));
    ReportDocument printed;
    // The document is copied and saved before the dialog is rejected, while the preview still
    // holds it.
    f.script.handleDialog([&](QDialog &dialog) {
        auto *preview = qobject_cast<ReportPreviewDialog *>(&dialog);
        QVERIFY(preview);
        printed = preview->document();
        QVERIFY(preview->savePdf(pdf));
        dialog.reject();
    });
    f.click("BtnPrint");
    // two rows: the table, its total and the sign-off under it on one page, which the page says
    QCOMPARE(PdfTools::pageCount(pdf), 1);

    // The columns as ruled on page 1 (every box of a column spans it), in points on the paper.
    const PageSetup &setup = printed.pageSetup();
    // Converts report units to PDF points, at 72 points per inch.
    const qreal pointsPerUnit = 72.0 / ReportUnits::perInch;
    // Box rectangles are relative to the printable area, so they are shifted by its top-left to
    // paper coordinates.
    const QPointF origin = setup.printableRect().topLeft();
    std::set<std::pair<qreal, qreal>> columns;
    // Starts at extremes so that the first box sets both edges of the table band.
    qreal tableTop = 1e9;
    qreal tableBottom = 0;
    for (const PageItem &item : printed.page(0).items()) {
        if (const auto *box = std::get_if<BoxItem>(&item)) {
            const QRectF r = box->rect.translated(origin);
            // Edges are rounded to 0.1 pt, so boxes of the same column on every row fall into one
            // set entry and the set counts columns.
            columns.insert({std::round(r.left() * pointsPerUnit * 10) / 10,
                            std::round(r.right() * pointsPerUnit * 10) / 10});
            tableTop = std::min(tableTop, r.top() * pointsPerUnit);
            tableBottom = std::max(tableBottom, r.bottom() * pointsPerUnit);
        }
    }
    QCOMPARE(int(columns.size()), 13);
    const qreal paperWidth = setup.paperSize().width() * pointsPerUnit;
    // 10 mm is 10 × 72 / 25.4 ≈ 28.35 pt, with 0.5 pt of tolerance.
    QVERIFY(columns.rbegin()->second <= paperWidth - 10 * 72 / 25.4 + 0.5); // inside the right margin
    int inTable = 0;
    for (const PdfTools::Word &word : PdfTools::words(pdf, 1)) {
        // Only words whose vertical centre lies within the boxes' band are checked; titles and the
        // sign-off are skipped.
        if (word.box.center().y() < tableTop || word.box.center().y() > tableBottom)
            continue;
        ++inTable;
        bool inside = false;
        for (const auto &[left, right] : columns)
            inside = inside || (word.box.left() >= left - 0.2 && word.box.right() <= right + 0.2);
        QVERIFY2(inside, qPrintable(QStringLiteral("\"%1\" at %2..%3 crosses a column's box")
                                        .arg(word.text)
                                        .arg(word.box.left())
                                        .arg(word.box.right())));
    }
    // 13 columns times 2 rows is 26 words, so more than that also requires the column titles.
    QVERIFY2(inTable > 13 * 2, qPrintable(QString::number(inTable))); // the titles and the two rows
    QStringList wordsPrinted;
    qreal signedAt = 0;
    for (const PdfTools::Word &word : PdfTools::words(pdf, 1)) {
        wordsPrinted << word.text;
        // signedAt stays 0 if no sign-off word is found, which fails the check below.
        if (word.text.startsWith(QStringLiteral("审核人")))
            signedAt = word.box.top();
    }
    // codes and names on one line each, never broken
    for (const QString &whole : {QStringLiteral("02010001000100012"), QStringLiteral("ZJ20261115"),
                                 QStringLiteral("江苏省南京市华东医疗器械设备有限责任公司")})
        QVERIFY2(wordsPrinted.contains(whole), qPrintable(wordsPrinted.join(QLatin1Char(' '))));
    QVERIFY(signedAt > tableBottom);
    // whole texts, wrapped or not; and the totals row under the rows
    const QString page = PdfTools::text(pdf, 1).remove(QRegularExpression(QStringLiteral("\\s")));
    for (const QString &whole :
         {QStringLiteral("江苏省南京市华东医疗器械设备有限责任公司"),
          QStringLiteral("深圳迈瑞生物医疗电子股份有限公司"), QStringLiteral("BSM-2301C多参数12.1寸彩屏"),
          QStringLiteral("02010001000100012"), QStringLiteral("10,000,063,401.50"), QStringLiteral("合计"),
          sum})
        QVERIFY2(page.contains(whole), qPrintable(whole + QStringLiteral(" in ") + page));
    // The footer total follows the row's amount in reading order.
    QVERIFY(page.indexOf(sum) > page.indexOf(QStringLiteral("10,000,063,401.50")));
    QVERIFY2(page.contains(QStringLiteral("共1页")), qPrintable(page));
}

// The card numbers whole on screen and in the grid print: the card column (90 pixels as the window
// opens it) widens to its widest number, and the sheet, which keeps the grid's widths, prints it
// whole; its PDF reads each number back as it is.
void TestStatisticsWindows::cardNumbersWholeOnScreenAndInTheGridPrint()
{
    Fixture f;
    f.scenario();
    f.exec(QStringLiteral("update SB_DA0000 set DAH000='020100010001' where DAXXID=:ID"),
           {{QStringLiteral("ID"), f.split}});
    f.exec(QStringLiteral("update SB_DA0000 set DAH000='020100010002' where DAXXID=:ID"),
           {{QStringLiteral("ID"), f.owned}});
    f.commit();
    f.open<TfrmZIZI_ZBGL00_FKFBZ>();
    f.click("BtnQuery");
    DataGrid *grid = f.grid();
    const int card = grid->columnIndexByField(QStringLiteral("DAH000"));
    QStringList shown;
    for (int row = 0; row < grid->rowCount(); ++row)
        shown << grid->cellText(row, card);
    QVERIFY2(shown.contains(QStringLiteral("020100010001")) && shown.contains(QStringLiteral("020100010002")),
             qPrintable(shown.join(QLatin1Char(' '))));
    const QFontMetrics metrics = grid->fontMetrics();
    // The column must exceed the widest number's width by more than 6 pixels.
    QVERIFY(metrics.horizontalAdvance(QStringLiteral("020100010001")) + 6 <
            grid->horizontalHeader()->sectionSize(card));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    f.script.handleDialog([&](QDialog &dialog) {
        auto *print = qobject_cast<TfrmPrintGrid *>(&dialog);
        QVERIFY(print);
        // The grid sheet is printed straight to a PDF inside the dialog, then the dialog is
        // rejected.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // printTo must report more than zero for the print to count.
        QVERIFY(print->F1Book1->printTo(&printer) > 0);
        dialog.reject();
    });
    f.click("BtnTSDY");
    QStringList printed;
    // Every word on the first page is read back, and each card number must appear as a single
    // word.
    for (const PdfTools::Word &word : PdfTools::words(pdf, 1))
        printed << word.text;
    for (const QString &number : {QStringLiteral("020100010001"), QStringLiteral("020100010002")})
        QVERIFY2(printed.contains(number), qPrintable(printed.join(QLatin1Char(' '))));
}

void TestStatisticsWindows::storeQueryClosesForADepartmentThatIsNoStore()
{
    Fixture f;
    // 2 × 5000 gives the 10000.00 in the footer, written here without separators.
    f.receiptOn(QDate(2024, 10, 8), 2, 5000);
    f.open<TfrmZIZI_KCGL_ZCKC00>();
    auto *stores = f.find<TExpandComboBox>("CmbCKMC");
    QCOMPARE(stores->currentText(), QStringLiteral("所有仓库"));
    f.click("BtnQuery");
    QCOMPARE(f.rowCount(), 1);
    QCOMPARE(f.grid()->footerText(f.WindowDriver::column("DJRQ00")), QStringLiteral("合计"));
    QCOMPARE(f.grid()->footerText(f.WindowDriver::column("JE0000")), QStringLiteral("10000.00"));
    // The production-date column is hidden in this window.
    QVERIFY(!f.grid()->column(f.WindowDriver::column("SCRQ00")).visible);
    delete f.window;

    // stores keep their own: the login department must be a store
    Param_SB_KCDWSFFK = QStringLiteral("Y");
    // Department 201 gets the department type the store rule reads.
    f.exec(QStringLiteral("update BM_BMBM00 set BMXZ00='b' where BMBH00=201"));
    f.commit();
    f.open<TfrmZIZI_KCGL_ZCKC00>();
    QCOMPARE(f.find<TExpandComboBox>("CmbCKMC")->currentText(), QStringLiteral("设备库房"));
    // Under the store rule, the store is fixed to the login's own and cannot be changed.
    QVERIFY(!f.find<QWidget>("CmbCKMC")->isEnabled());
    delete f.window;
    loginAs(kKeeper, kWard, QStringLiteral("库管员"));
    Param_SB_KCDWSFFK = QStringLiteral("Y");
    // Answers the message the window raises as it closes.
    f.ok();
    auto *window = new TfrmZIZI_KCGL_ZCKC00;
    QPointer<QWidget> alive(window);
    // The window deletes itself when it closes, so alive becomes null.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    // Waits until the window has closed itself, as deleted or hidden.
    QTRY_VERIFY(!alive || !window->isVisible());
    QCOMPARE(f.lastText(), QStringLiteral("所在部门不是仓库，无法进行入库处理！"));
    // Deletes the window if it is still alive; if it already deleted itself, alive is null and
    // nothing is deleted.
    delete alive;
}

QTEST_MAIN(TestStatisticsWindows)
#include "tst_statisticswindows.moc"
