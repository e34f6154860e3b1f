// The change-line windows: the lines of the conditions a report hands over, in card order with
// their sums; scrapping lines shown positive in their own window; nothing found told with no window
// left; the print; and the department ledger opened for the current line.
#include "FormatSettings.h"
#include "LedgerFixture.h"
#include "WindowDriver.h"

#include "F1Book.h"
#include "LedgerWindows.h"
#include "UnitPrintGrid.h"
#include "UnitZIZI_GDZCMX_INFO00.h"
#include "UnitZIZI_ZBGL00_ZCMXZ0.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QtTest>

namespace {

// Every test builds its own fixture, so each one starts with the same data and closes whatever
// windows it opened when it returns.
struct Fixture : LedgerFixture, WindowDriver, Boxes
{
    // The server day is fixed at 15 March 2024, so a request whose first date is left empty
    // resolves to that day, as the ledger test checks.
    std::unique_ptr<ServerDate> server = std::make_unique<ServerDate>(QDate(2024, 3, 15));
    // The card numbers in the order cardsOf returns them; the first test compares the grid's card
    // column against this list as a whole.
    QStringList cards;

    Fixture() : WindowDriver(nullptr, "DBGridEh1")
    {
        // two monitors received in January, both issued to 心内科 in February, one scrapped in March
        const qint64 receipt = receiptOn(QDate(2024, 1, 10));
        // One receipt yields the two monitor cards, and both are issued together.
        cards = cardsOf(receipt);
        issueOn(QDate(2024, 2, 5), cards);
        // Only the first card is scrapped; its line is dated 10 March and checked 11 March at
        // 09:00, and the window dates it by the later day.
        exec(QStringLiteral(
                 "insert into SB_BF0000 (BFID00, BFDH00, DAXXID, SYKSBH, BFDBZ0, BFRQ00, SHRQ00, SHSJ00) "
                 "select 1, 'BF0001', DAXXID, 301, '2', '20240310', '20240311', '09:00:00' "
                 "from SB_DA0000 where DAH000 = :DAH"),
             {{QStringLiteral("DAH"), cards.first()}});
        // The first test checks afterwards that opening the windows leaves no transaction open on
        // this connection.
        commit();
    }
    ~Fixture()
    {
        // the windows this test opened (their popups go with them)
        QList<QPointer<QWidget>> opened;
        // Matches are gathered before any deletion, so the top-level list is never walked while
        // windows are being destroyed.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmZIZI_GDZCMX_INFO00 *>(w) || qobject_cast<TfrmZIZI_ZBGL00_ZCMXZ0 *>(w))
                opened << w;
        // A window deleted along with an earlier one leaves its QPointer null, and deleting a null
        // pointer does nothing.
        for (const QPointer<QWidget> &w : opened)
            delete w.data();
    }
    // Points the driver at the new window, so a second open in the same test makes find, cellText
    // and click act on the newest window.
    TfrmZIZI_GDZCMX_INFO00 *open(const ChangeLinesRequest &request)
    {
        // The cast yields null when OpenChangeLines returns nothing, as it does when nothing is
        // found or a condition is refused.
        auto *window = qobject_cast<TfrmZIZI_GDZCMX_INFO00 *>(OpenChangeLines(request));
        setWindow(window);
        return window;
    }
    QStringList column(const char *field)
    {
        QStringList texts;
        // Rows are read in grid order, so comparing the result with cards also checks the line
        // order.
        for (int row = 0; row < rowCount(); ++row)
            texts << cellText(row, field);
        return texts;
    }
    // Counts only change-line windows, so the tests can show that a refused or empty request
    // leaves none behind.
    static int windows()
    {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            n += qobject_cast<TfrmZIZI_GDZCMX_INFO00 *>(w) ? 1 : 0;
        return n;
    }
};

// Defaults shared by the tests; each test passes its own conditions, and scrap chooses the
// scrapping window.
ChangeLinesRequest request(const QueryConditions &conditions, bool scrap = false)
{
    ChangeLinesRequest r;
    r.name = QStringLiteral("心电监护仪");
    // 1 January to 31 March takes in the January receipt, the February issue and the March
    // scrapping.
    r.fromDate = QStringLiteral("20240101");
    r.fromTime = QStringLiteral("08:00:00");
    r.toDate = QStringLiteral("20240331");
    r.toTime = QStringLiteral("17:00:00");
    r.columnLabel = QStringLiteral(" [本期减少]");
    r.conditions = conditions;
    r.scrap = scrap;
    return r;
}

} // namespace

class TestChangeLines : public QObject
{
    Q_OBJECT
private slots:
    void linesOfTheConditionsInCardOrder();
    void scrappingLinesShowPositive();
    void nothingFoundLeavesNoWindow();
    void conditionNamingNoColumnIsRefused();
    void printSaysAssetName();
    void ledgerOpensForTheCurrentLine();
};

void TestChangeLines::linesOfTheConditionsInCardOrder()
{
    Fixture f;
    // The type and department conditions together leave two lines, one for each card.
    auto *window =
        f.open(request({QueryCondition::in(QStringLiteral("DJLX00"), {1, 3}),
                        QueryCondition::equal(QStringLiteral("BDKSMC"), QStringLiteral("心内科"))}));
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("固定资产明细信息显示"));
    QCOMPARE(f.find<QLineEdit>("edGDZCMC")->text(), QStringLiteral("心电监护仪"));
    QCOMPARE(f.find<QLabel>("qrlbBZ0000")->text(), QStringLiteral(" [本期减少]"));
    QCOMPARE(f.column("DAH000"), f.cards);
    QCOMPARE(f.column("LXMC00"), (QStringList{QStringLiteral("领用出库"), QStringLiteral("领用出库")}));
    // The normal window has 14 columns, while the scrapping window below has 12.
    QCOMPARE(f.grid()->columnCount(), 14);
    QCOMPARE(f.grid()->footerText(0), QStringLiteral("合计"));
    // Two issue lines of 12000.00 each give the footer sum of 24000.00.
    QCOMPARE(f.grid()->footerText(f.WindowDriver::column("ZJE000")), QStringLiteral("24000.00"));
    // no condition: every line of the view
    f.open(request({}));
    QCOMPARE(f.rowCount(), 2 + 4 + 1); // receipts, both sides of the issues, the scrapping
    // Rows are counted before this check because the second open has replaced the first window as
    // the driver's target.
    QVERIFY(!f.db().inTransaction());
}

void TestChangeLines::scrappingLinesShowPositive()
{
    Fixture f;
    f.open(request({QueryCondition::equal(QStringLiteral("DJLX00"), 8)}, true));
    QCOMPARE(f.window()->windowTitle(), QStringLiteral("固定资产报废明细信息显示"));
    QCOMPARE(f.grid()->columnCount(), 12);
    // With scrap set, the scrapping line shows quantity 1 and amount 12000.00, and the footer sums
    // the same positive value.
    QCOMPARE(f.cellText(0, "SL0000"), QStringLiteral("1"));
    QCOMPARE(f.cellText(0, "ZJE000"), QStringLiteral("12000.00"));
    QCOMPARE(f.grid()->footerText(f.WindowDriver::column("ZJE000")), QStringLiteral("12000.00"));
    // The same type, given as the string "8" and without scrap, opens the plain window, where the
    // line keeps its negative sign.
    f.open(request({QueryCondition::equal(QStringLiteral("DJLX00"), QStringLiteral("8"))}));
    QCOMPARE(f.cellText(0, "SL0000"), QStringLiteral("-1"));
    QCOMPARE(f.cellText(0, "ZJE000"), QStringLiteral("-12000.00"));
    // The scrapping row was dated 10 March and checked 11 March; the window shows 11 March.
    QCOMPARE(f.cellText(0, "RZRQ00"), dateToStr(QDate(2024, 3, 11))); // dated by its posting
}

void TestChangeLines::nothingFoundLeavesNoWindow()
{
    Fixture f;
    const int before = Fixture::windows();
    // The message-box answer is set up before the call that shows the box.
    f.ok();
    // The quoted value is matched as one literal department name, so no line matches and no window
    // is returned.
    QCOMPARE(OpenChangeLines(
                 request({QueryCondition::equal(QStringLiteral("BDKSMC"), QStringLiteral("' or '1'='1"))})),
             nullptr);
    QCOMPARE(f.lastText(), QStringLiteral("系统没有查找到满足条件的信息!"));
    QCOMPARE(f.lastCaption(), QStringLiteral("提示"));
    // The count is the same as before the call, so no window was left open.
    QCOMPARE(Fixture::windows(), before);
}

void TestChangeLines::conditionNamingNoColumnIsRefused()
{
    Fixture f;
    QString caption;
    QString detail;
    // Captures the caption and detail of the error dialog that the refused request raises.
    f.expectErrorDialog(&caption, &detail);
    // A column name carrying extra text is refused outright, so the call returns null rather than
    // building a statement from it.
    QCOMPARE(OpenChangeLines(request({QueryCondition::equal(QStringLiteral("1=1 or DJLX00"), 1)})), nullptr);
    QVERIFY(detail.contains(QStringLiteral("a condition names no column")));
    QCOMPARE(Fixture::windows(), 0);
}

void TestChangeLines::printSaysAssetName()
{
    Fixture f;
    ChangeLinesRequest r = request({QueryCondition::equal(QStringLiteral("DJLX00"), 1)});
    // The caption changes only the on-screen label; the printed subtitle below keeps its own
    // prefix.
    r.nameCaption = QStringLiteral("科室名称");
    r.name = QStringLiteral("设备库房");
    f.open(r);
    QCOMPARE(f.find<QLabel>("Label1")->text(), QStringLiteral("科室名称"));
    QString title;
    QString subtitle;
    // The print dialog is modal, so its handler has to be installed before the click that opens
    // it.
    f.script.handleDialog([&](QDialog &dialog) {
        auto *print = qobject_cast<TfrmPrintGrid *>(&dialog);
        QVERIFY(print);
        title = print->F1Book1->TextSRC(1, 1, 1);
        subtitle = print->F1Book1->TextSRC(1, 2, 1);
        dialog.reject();
    });
    f.click("btnPrint");
    QCOMPARE(title, QStringLiteral("固定资产明细信息列表"));
    // The printed subtitle joins its prefix to the request's name, giving 资产名称:设备库房 even though
    // the label reads 科室名称.
    QCOMPARE(subtitle, QStringLiteral("资产名称:设备库房"));
}

void TestChangeLines::ledgerOpensForTheCurrentLine()
{
    Fixture f;
    // Type 3 together with a quantity above zero keeps only the positive lines.
    ChangeLinesRequest r =
        request({QueryCondition::equal(QStringLiteral("DJLX00"), 3),
                 QueryCondition::compare(QStringLiteral("SL0000"), QueryCondition::Comparison::Greater, 0)});
    r.fromDate.clear(); // a caller that leaves the first date empty: today
    auto *window = f.open(r);
    QVERIFY(window);
    // BtnQuery opens the ledger for the current line and takes its department from that line.
    f.click("BtnQuery");
    TfrmZIZI_ZBGL00_ZCMXZ0 *ledger = nullptr;
    // The last matching top-level window is kept as the ledger.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *l = qobject_cast<TfrmZIZI_ZBGL00_ZCMXZ0 *>(w))
            ledger = l;
    QVERIFY(ledger);
    QCOMPARE(ledger->windowTitle(), QStringLiteral("固定资产明细账（分科）"));
    QCOMPARE(ledger->edKSMC00->text(), QStringLiteral("心内科"));
    // The ledger's from-date is the server day, 15 March, and its to-date comes from the request's
    // 20240331.
    QCOMPARE(ledger->edFromDate->date(), QDate(2024, 3, 15));
    QCOMPARE(ledger->edToDate->date(), QDate(2024, 3, 31));
    // the period holds no change of the ward's monitors: the opening balance alone, the two
    // issued less the one scrapped on 11 March
    QCOMPARE(ledger->qryGetZCMXZ->RecordCount(), 1);
    QCOMPARE(ledger->qryGetZCMXZ->FieldByName(QStringLiteral("XM0005")).AsString(), QStringLiteral("1"));
}

QTEST_MAIN(TestChangeLines)
#include "tst_changelines.moc"
