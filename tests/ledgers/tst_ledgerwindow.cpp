// The asset ledger window: its three modes, the query with its conditions and two-level titles,
// what it tells for no rows and for a refusal, clearing, the page print with its rows per page, the
// grid print, and the voucher behind a line.
#include "LedgerFixture.h"
#include "PdfTools.h"
#include "WindowDriver.h"

#include "F1Book.h"
#include "InHouseEdits.h"
#include "LedgerRules.h"
#include "LedgerWindows.h"
#include "ReportPreviewDialog.h"
#include "UnitRpZBPreview.h"
#include "StockDocRules.h"
#include "UnitPrintGrid.h"
#include "UnitZIZI_ZBGL00_ZCMXZ0.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QToolBar>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Each test slot builds its own Fixture, so the window, the server date and the document numbers
// from scenario() live only as long as that slot.
struct Fixture : LedgerFixture, WindowDriver, Boxes
{
    // A QPointer reads null once the window it points to is deleted, as happens in
    // pagePrintsHoldTheirRows, so later code and the destructor see that no window is left.
    QPointer<TfrmZIZI_ZBGL00_ZCMXZ0> window;
    // The ServerDate is built from 15 March 2024 and is owned by the unique_ptr, so it goes away
    // with the fixture.
    std::unique_ptr<ServerDate> server = std::make_unique<ServerDate>(QDate(2024, 3, 15));
    QString receiptNumber;
    QString issueNumber;
    // Stays 0 unless scenario() runs; noRowsIsTold and figuresWholeAndThePreviewSavesPdf never
    // call it.
    qint64 receiptId = 0;

    // The driver starts with no window and the grid name "DBGridEh1"; open() or
    // presetOpensTheDepartmentLedger hands it the window later through setWindow.
    Fixture() : WindowDriver(nullptr, "DBGridEh1") {}
    // Deleting a null QPointer does nothing, so a window that a test already deleted is not
    // deleted twice.
    ~Fixture() { delete window; }

    void open(const QString &mode)
    {
        // The mode is set before setWindow and show, so the driver's lookups and the first showing
        // meet the window as that mode arranges it.
        window = new TfrmZIZI_ZBGL00_ZCMXZ0;
        window->SetLedgerMode(mode);
        setWindow(window);
        window->show();
        window->activateWindow();
        // QVERIFY inside a void helper only returns from open(); the failure is recorded, but the
        // calling test goes on to its next line.
        QVERIFY(QTest::qWaitForWindowActive(window));
    }
    // Two monitors received on 10 January 2024, one issued to 心内科 on 5 February.
    void scenario()
    {
        receiptId = receiptOn(QDate(2024, 1, 10));
        receiptNumber = numberOf(receiptId);
        // The issue takes only the first card of the receipt, and both document numbers are kept
        // for comparison with the grid's BZ0000 cells.
        issueNumber = numberOf(issueOn(QDate(2024, 2, 5), {cardsOf(receiptId).first()}));
    }
    // The texts are gathered in grid row order, so comparing with a QStringList checks both the
    // lines and their order; an empty grid gives an empty list.
    QStringList column(const char *field)
    {
        QStringList texts;
        for (int row = 0; row < rowCount(); ++row)
            texts << cellText(row, field);
        return texts;
    }
    // This reads the grid column's visible flag, not a widget's. Fixture::column hides
    // WindowDriver::column, which is why the base is named explicitly here and in the tests.
    bool shown(const char *field) { return grid()->column(WindowDriver::column(field)).visible; }
};

} // namespace

class TestLedgerWindow : public QObject
{
    Q_OBJECT
private slots:
    void modesSetTheWindow_data();
    void modesSetTheWindow();
    void procedureInputs_data();
    void procedureInputs();
    void bookListsTheLinesUnderTwoLevelTitles();
    void categoriesExcludeEachOther();
    void noRowsIsTold();
    void refusalKeepsTheRows();
    void refreshClearsTheConditions();
    void pagePrintsHoldTheirRows();
    void gridPrintHasTwoLevelTitles();
    void figuresWholeAndThePreviewSavesPdf();
    void vouchersAreFoundByBoundNumber();
    void voucherOfATransferSharingAStockNumber();
    void doubleClickPreviewsTheReceipt();
    void presetOpensTheDepartmentLedger();
};

// Each row gives the mode text, the Param_WZ_YYGXH value and the expected window state.
void TestLedgerWindow::modesSetTheWindow_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("yygxh");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("assetFields");
    QTest::addColumn<bool>("categories");
    // One character per field, in this order. For example, "0110" shows SBLBMC and CZRQ03 and
    // hides BMMC00 and XM0010.
    QTest::addColumn<QString>("columns"); // BMMC00 SBLBMC CZRQ03 XM0010 shown
    QTest::newRow("台账") << "台账"
                          << "0"
                          << "固定资产台账" << true << false << "1001";
    QTest::newRow("分类账") << "分类账"
                            << "0"
                            << "固定资产分类账" << false << true << "0100";
    // Same mode as the row above. Only the yygxh value differs, and the only change that follows
    // is that CZRQ03 is shown as well ("0110" against "0100").
    QTest::newRow("分类账 of variant 2") << "分类账"
                                         << "2"
                                         << "固定资产分类账" << false << true << "0110";
    QTest::newRow("分科账") << "分科账"
                            << "0"
                            << "固定资产明细账（分科）" << true << false << "1000";
    // A mode text other than the three known ones gets the 分类账 caption but keeps the asset fields
    // and shows only XM0010.
    QTest::newRow("any other text") << "总账"
                                    << "0"
                                    << "固定资产分类账" << true << false << "0001";
}

void TestLedgerWindow::modesSetTheWindow()
{
    QFETCH(QString, mode);
    QFETCH(QString, yygxh);
    QFETCH(QString, caption);
    QFETCH(bool, assetFields);
    QFETCH(bool, categories);
    QFETCH(QString, columns);
    Fixture f;
    // The global is assigned before open() so it is already in place when the window is built and
    // shown.
    Param_WZ_YYGXH = yygxh;
    f.open(mode);
    QCOMPARE(f.window->windowTitle(), caption);
    QCOMPARE(f.find<QLabel>("Label1")->text(), caption);
    QCOMPARE(f.find<QWidget>("edZCDM00")->isVisible(), assetFields);
    QCOMPARE(f.find<QWidget>("edGG0000")->isVisible(), assetFields);
    QCOMPARE(f.find<QWidget>("edKSMC00")->isVisible(), assetFields);
    QCOMPARE(f.find<QWidget>("co_flz_sblb")->isVisible(), categories);
    QCOMPARE(f.find<QWidget>("co_flz_tjlb")->isVisible(), categories);
    const char *const fields[] = {"BMMC00", "SBLBMC", "CZRQ03", "XM0010"};
    // The fields are paired with the columns string by position; '1' expects the grid column to be
    // visible.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(f.shown(fields[i]), columns.at(i) == QLatin1Char('1'));
    // XM0010 is expected to have an empty title in exactly the 分类账 and 分科账 modes; 台账 and any other
    // text give it a title.
    QCOMPARE(f.grid()->column(f.WindowDriver::column("XM0010")).title.isEmpty(),
             mode == QStringLiteral("分类账") || mode == QStringLiteral("分科账"));
    // Only in category mode: the equipment list begins with an empty entry whose value is "-1".
    // That entry is selected, and at least one real category follows it.
    if (categories) {
        auto *list = f.find<TExpandComboBox>("co_flz_sblb");
        QCOMPARE(list->itemText(0), QString());
        QCOMPARE(list->Values.first(), QStringLiteral("-1"));
        QVERIFY(list->count() > 1);
        QCOMPARE(list->currentIndex(), 0);
    }
    // the date conditions wait for their box
    QVERIFY(!f.find<QDateEdit>("edFromDate")->isEnabled());
    // Ticking the box enables the date field. Print stays disabled because no query has run yet.
    f.click("ckByRQ");
    QVERIFY(f.find<QDateEdit>("edFromDate")->isEnabled());
    QVERIFY(!f.find<QPushButton>("btnPrint")->isEnabled());
}

// These rows check LedgerRules directly, with no window: the category set decides which procedure
// runs and what as_TJLB00 carries.
void TestLedgerWindow::procedureInputs_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("departmentShown");
    QTest::addColumn<QString>("equipment");
    QTest::addColumn<QString>("statistics");
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QString>("department");
    QTest::addColumn<QString>("category");
    QTest::newRow("台账") << "台账" << true << ""
                          << ""
                          << "SP_SB_DAXX00_MXZ000"
                          << "心内科"
                          << "1";
    // An equipment category id of "2" selects SP_SB_DAXX00_SBLBMX and yields as_TJLB00 "2".
    QTest::newRow("分类账 by equipment category") << "分类账" << false << "2"
                                                  << ""
                                                  << "SP_SB_DAXX00_SBLBMX"
                                                  << "所有科室"
                                                  << "2";
    // A statistics category id of "1" selects SP_SB_DAXX00_TJLBMX.
    QTest::newRow("分类账 by statistics category") << "分类账" << false << ""
                                                   << "1"
                                                   << "SP_SB_DAXX00_TJLBMX"
                                                   << "所有科室"
                                                   << "1";
    // With neither category set, 分类账 falls back to the same procedure that 台账 uses.
    QTest::newRow("分类账 without category") << "分类账" << false << ""
                                             << ""
                                             << "SP_SB_DAXX00_MXZ000"
                                             << "所有科室"
                                             << "1";
}

void TestLedgerWindow::procedureInputs()
{
    QFETCH(QString, mode);
    QFETCH(bool, departmentShown);
    QFETCH(QString, equipment);
    QFETCH(QString, statistics);
    QFETCH(QString, procedure);
    QFETCH(QString, department);
    QFETCH(QString, category);
    LedgerRules::Conditions c;
    c.mode = LedgerRules::ModeOf(mode);
    c.department = QStringLiteral("心内科"); // typed before the mode hid it, in the 分类账
    // When the department field is hidden, the 心内科 held in c.department is replaced by 所有科室 in the
    // parameters.
    c.departmentShown = departmentShown;
    // Today of 15 March 2024 gives the default range 20240101 to 20240315 and the year text
    // "2024".
    c.today = QDate(2024, 3, 15);
    // The store number is passed through unchanged as as_CKBH00.
    c.store = 201;
    if (!equipment.isEmpty()) {
        c.equipmentCategory = QStringLiteral("专用设备");
        c.equipmentCategoryId = equipment;
    }
    if (!statistics.isEmpty()) {
        c.statisticsCategory = QStringLiteral("医疗设备");
        c.statisticsCategoryId = statistics;
    }
    QCOMPARE(LedgerRules::ProcedureFor(c), procedure);
    const QVariantHash params = LedgerRules::ProcedureParams(c);
    QCOMPARE(params.value(QStringLiteral("as_KSMC00")).toString(), department);
    // Empty asset, specification and model conditions are sent as their "all" texts.
    QCOMPARE(params.value(QStringLiteral("as_ZCMC00")).toString(), QStringLiteral("所有资产"));
    QCOMPARE(params.value(QStringLiteral("as_GG0000")).toString(), QStringLiteral("所有规格"));
    QCOMPARE(params.value(QStringLiteral("as_XH0000")).toString(), QStringLiteral("所有型号"));
    // without the date condition: the first of January to today, eight digits each
    QCOMPARE(params.value(QStringLiteral("as_KSRQ00")).toString(), QStringLiteral("20240101"));
    QCOMPARE(params.value(QStringLiteral("as_JSRQ00")).toString(), QStringLiteral("20240315"));
    QCOMPARE(params.value(QStringLiteral("as_CKBH00")).toInt(), 201);
    QCOMPARE(params.value(QStringLiteral("as_TJLB00")).toString(), category);
    QCOMPARE(LedgerRules::YearText(c), QStringLiteral("2024"));
}

void TestLedgerWindow::bookListsTheLinesUnderTwoLevelTitles()
{
    Fixture f;
    f.scenario();
    f.open(QStringLiteral("台账"));
    // The height of a default one-row header, measured before the query, is the yardstick for the
    // two-row titles checked below.
    const int oneLevel = QHeaderView(Qt::Horizontal).sizeHint().height();
    f.click("BtnQuery");
    // Each month's lines are followed by 本月合计 and then 本年累计, so January and February each end in
    // two total lines after the opening balance.
    QCOMPARE(f.rowCount(), 8);
    QCOMPARE(f.column("MC0000"),
             (QStringList{"期初结存", "采购入库 心电监护仪", "本月合计", "本年累计", "领用出库 心电监护仪",
                          "领用出库 心电监护仪", "本月合计", "本年累计"}));
    // Rows 4 and 5 are the two issue lines. The first names the store and the second names the
    // department.
    QCOMPARE(f.column("BMMC00").mid(4, 2), (QStringList{"设备库房", "心内科"}));
    // total lines have no date; amounts in the money format, zero blank
    QCOMPARE(f.cellText(1, "CZRQ01") + f.cellText(1, "CZRQ02"), QStringLiteral("0110"));
    QCOMPARE(f.cellText(2, "CZRQ01"), QString());
    QCOMPARE(f.cellText(1, "XM0002"), QStringLiteral("24,000.00"));
    // A zero amount is expected as exactly two spaces, so an empty string here would not match.
    QCOMPARE(f.cellText(1, "XM0004"), QStringLiteral("  "));
    // The receipt's number in BZ0000 is what the voucher lookup later works from.
    QCOMPARE(f.cellText(1, "BZ0000"), f.receiptNumber);
    // the year heads the date columns; the titles take two rows
    QCOMPARE(f.grid()->column(f.WindowDriver::column("CZRQ01")).title, QStringLiteral("2024年|月"));
    QCOMPARE(f.grid()->column(f.WindowDriver::column("XM0001")).title, QStringLiteral("本期增加|数量"));
    // The 4 pixels of slack allow for styles in which two header rows are slightly less than twice
    // one.
    QVERIFY(f.grid()->horizontalHeader()->height() >= 2 * oneLevel - 4);
    for (const char *button : {"btnPrint", "btnTSDY", "btnPZINFO"})
        QVERIFY(f.find<QPushButton>(button)->isEnabled());
    // The query must not leave a database transaction open.
    QVERIFY(!f.db().inTransaction());
}

void TestLedgerWindow::categoriesExcludeEachOther()
{
    Fixture f;
    f.scenario();
    f.open(QStringLiteral("分类账"));
    auto *equipment = f.find<TExpandComboBox>("co_flz_sblb");
    auto *statistics = f.find<TExpandComboBox>("co_flz_tjlb");
    statistics->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated, which fires only on user choice, so the
    // signal is emitted by hand to run the window's handler.
    emit statistics->activated(1);
    const int special = equipment->Values.indexOf(QStringLiteral("2"));
    equipment->setCurrentIndex(special);
    emit equipment->activated(special);
    // Choosing an equipment category after a statistics one resets the statistics list to its
    // empty first entry.
    QCOMPARE(statistics->currentIndex(), 0);
    f.click("BtnQuery");
    QCOMPARE(f.rowCount(), 8);
    // All SBLBMC cells joined together must be empty.
    QVERIFY(f.column("SBLBMC").join(QString()).isEmpty()); // the category's lines name no category
    // another category: nothing found
    const int general = equipment->Values.indexOf(QStringLiteral("3"));
    equipment->setCurrentIndex(general);
    // The answer is arranged before the click that raises the message, and lastText then reads
    // what that message said.
    f.ok();
    f.click("BtnQuery");
    QCOMPARE(f.lastText(), QStringLiteral("系统查找不到满足条件的固定资产信息!"));
}

// No scenario runs, so the query has nothing to find.
void TestLedgerWindow::noRowsIsTold()
{
    Fixture f;
    f.open(QStringLiteral("分科账"));
    f.ok();
    f.click("BtnQuery");
    QCOMPARE(f.lastText(), QStringLiteral("系统查找不到满足条件的固定资产信息!"));
    QCOMPARE(f.lastCaption(), QStringLiteral("提示"));
    QCOMPARE(f.lastIcon(), QMessageBox::Question);
    QVERIFY(!f.find<QPushButton>("btnPrint")->isEnabled());
    // After the message, focus is expected back on the asset field and printing stays disabled.
    QCOMPARE(QApplication::focusWidget(), f.find<QWidget>("edZCDM00"));
}

void TestLedgerWindow::refusalKeepsTheRows()
{
    Fixture f;
    f.scenario();
    f.open(QStringLiteral("台账"));
    f.click("BtnQuery");
    // RunId is read after a successful query, so an unchanged value later shows that the refused
    // query never ran.
    const double run = f.window->RunId();
    f.click("ckByRQ");
    f.find<QDateEdit>("edFromDate")->setDate(QDate(2024, 3, 1));
    f.find<QDateEdit>("edToDate")->setDate(QDate(2024, 2, 1));
    QString caption;
    QString detail;
    // The dialog catcher is set up before the click that raises it. Only the start of the detail
    // is compared, so further text may follow the message.
    f.expectErrorDialog(&caption, &detail);
    f.click("BtnQuery");
    QCOMPARE(caption, QStringLiteral("操作失败"));
    QVERIFY(detail.startsWith(QStringLiteral("开始日期不能大于结束日期！")));
    QCOMPARE(f.rowCount(), 8);
    QCOMPARE(f.window->RunId(), run);
}

void TestLedgerWindow::refreshClearsTheConditions()
{
    Fixture f;
    f.scenario();
    f.open(QStringLiteral("分科账"));
    f.find<QLineEdit>("edZCDM00")->setText(QStringLiteral("心电监护仪"));
    f.find<QLineEdit>("edKSMC00")->setText(QStringLiteral("心内科"));
    f.click("ckByRQ");
    f.find<QDateEdit>("edFromDate")->setDate(QDate(2024, 1, 1));
    f.click("BtnQuery");
    // The asset, the department and the start of the year narrow the eight lines of the department
    // ledger to four.
    QCOMPARE(f.rowCount(), 4);
    // Refresh must clear each condition, untick the date box, empty the grid and disable the
    // voucher button, while the mode's caption stays.
    f.click("BtnRefresh");
    QCOMPARE(f.find<QLineEdit>("edZCDM00")->text(), QString());
    QCOMPARE(f.find<QLineEdit>("edKSMC00")->text(), QString());
    QVERIFY(!f.find<QCheckBox>("ckByRQ")->isChecked());
    QVERIFY(!f.find<QDateEdit>("edFromDate")->isEnabled());
    QCOMPARE(f.rowCount(), 0);
    QVERIFY(!f.find<QPushButton>("btnPZINFO")->isEnabled());
    QCOMPARE(f.find<QLabel>("Label1")->text(), QStringLiteral("固定资产明细账（分科）"));
}

void TestLedgerWindow::pagePrintsHoldTheirRows()
{
    Fixture f;
    f.scenario();
    // The user's setting is five rows a page. The 分科账 print uses 28 instead, and the check further
    // on shows the setting itself is left at "5".
    Param_SB_USER_HS000 = QStringLiteral("5");
    Param_SF_USER_PageDirect = QStringLiteral("0");
    LoginState.HospitalName = QStringLiteral("示范医院");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ledger.pdf"));
    int pages = 0;
    QString caption;
    // The preview is shown without waiting: the ledger goes on taking clicks while it is open.
    auto savePreview = [&] {
        // The preview is found among the shown windows and not through a dialog handler, because
        // it is not modal.
        auto *preview = WindowDriver::shownWindow<TfrmRpZBPreview>();
        QVERIFY(preview);
        // Any failed QVERIFY inside the lambda returns only from the lambda, not from the test.
        QVERIFY(!QApplication::activeModalWidget());
        caption = preview->windowTitle();
        pages = preview->TotalPages();
        QVERIFY(preview->savePdf(file));
        // A query clicked while the preview is open must leave the preview visible.
        f.click("BtnQuery");
        QVERIFY(preview->isVisible());
        QPointer<TfrmRpZBPreview> closed = preview;
        preview->close();
        // QTRY_VERIFY polls the QPointer, so a deletion that happens in a later event-loop pass
        // still counts.
        QTRY_VERIFY(!closed); // freed when closed
    };
    // the department ledger prints 28 rows a page: its eight lines on one page, with blank rows
    f.open(QStringLiteral("分科账"));
    f.click("BtnQuery");
    f.click("btnPrint");
    savePreview();
    QVERIFY(caption.startsWith(QStringLiteral("打印预览")));
    // The eight lines fit within 28 rows, so there is a single page, and the PDF says 共1页.
    QCOMPARE(pages, 1);
    const QString text = PdfTools::text(file);
    QVERIFY2(text.contains(QStringLiteral("固定资产明细账（分科）")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("示范医院")));
    QVERIFY(text.contains(QStringLiteral("共1页")));
    QCOMPARE(Param_SB_USER_HS000, QStringLiteral("5")); // for that print only
    // Deleting the window nulls the QPointer, so the next open() takes over cleanly and the
    // destructor deletes only the last window.
    delete f.window;

    // the 台账 prints the user's five rows a page: "承上页" heads the second page
    f.open(QStringLiteral("台账"));
    f.click("BtnQuery");
    f.click("btnPrint");
    savePreview();
    QCOMPARE(pages, 2);
    QVERIFY(PdfTools::text(file, 2).contains(QStringLiteral("承上页")));
    // 本年累计 is the last line, so it lands on the second page.
    QVERIFY(PdfTools::text(file, 2).contains(QStringLiteral("本年累计")));
}

// Balances of ten figures read whole in every line, the month's and the year's totals among them,
// and the ledger's preview saves its pages as PDF from its own tool bar, as every preview does: a
// workstation without a printer files the ledger so.
void TestLedgerWindow::figuresWholeAndThePreviewSavesPdf()
{
    Fixture f;
    f.receiptOn(QDate(2024, 1, 10), 1, 5000029100);
    // Both receipts are given the figure 5000029100, and the January totals are expected at twice
    // that: 10,000,058,200.00.
    f.receiptOn(QDate(2024, 1, 11), 1, 5000029100);
    f.open(QStringLiteral("台账"));
    f.click("BtnQuery");
    const QFontMetrics metrics = f.grid()->fontMetrics();
    const int balance = f.WindowDriver::column("XM0006");
    const int width = f.grid()->horizontalHeader()->sectionSize(balance);
    QStringList totals;
    for (int row = 0; row < f.rowCount(); ++row) {
        const QString shown = f.cellText(row, "XM0006");
        // The shown text plus a 6-pixel margin must fit within the column, so that no balance is
        // cut short.
        QVERIFY2(metrics.horizontalAdvance(shown) + 6 < width, qPrintable(shown));
        // Only the total lines 本月合计 and 本年累计 begin with 本, which gives two entries here.
        if (f.cellText(row, "MC0000").startsWith(QStringLiteral("本")))
            totals << shown;
    }
    QCOMPARE(totals, (QStringList{QStringLiteral("10,000,058,200.00"), QStringLiteral("10,000,058,200.00")}));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ledger.pdf"));
    f.click("btnPrint");
    auto *preview = WindowDriver::shownWindow<TfrmRpZBPreview>();
    QVERIFY(preview);
    auto *bar = preview->findChild<QToolBar *>(QStringLiteral("toolBar"));
    auto *pdf = preview->findChild<QAction *>(QStringLiteral("savePdfAction"));
    QVERIFY(bar && pdf && bar->actions().contains(pdf));
    QCOMPARE(pdf->text(), QStringLiteral("存为PDF(&S)"));
    // The file dialog's answer is arranged before the tool-bar click. It picks the temporary path
    // and accepts, so the PDF lands in that path.
    f.script.handleDialog([&](QDialog &dialog) {
        auto *files = qobject_cast<QFileDialog *>(&dialog);
        QVERIFY(files);
        files->selectFile(file);
        QMetaObject::invokeMethod(files, "accept");
    });
    QTest::mouseClick(bar->widgetForAction(pdf), Qt::LeftButton);
    QVERIFY(PdfTools::text(file).contains(QStringLiteral("10,000,058,200.00")));
    // This preview is never closed by the test, so it is deleted here.
    delete preview;
}

void TestLedgerWindow::gridPrintHasTwoLevelTitles()
{
    Fixture f;
    f.scenario();
    f.open(QStringLiteral("台账"));
    f.click("BtnQuery");
    QStringList groupRow;
    QStringList leafRow;
    QString footer;
    f.script.handleDialog([&](QDialog &dialog) {
        auto *print = qobject_cast<TfrmPrintGrid *>(&dialog);
        QVERIFY(print);
        // TextSRC takes the sheet, the row and a 1-based column, so column 10 ends up at list
        // index 9.
        TF1Book &book = *print->F1Book1;
        // title, subtitle (none), then the two header rows
        for (int col = 1; col <= 16; ++col) {
            groupRow << book.TextSRC(1, 2, col);
            leafRow << book.TextSRC(1, 3, col);
        }
        // The merge that starts at row 2, column 10 ends at column 11, so 本期增加 stands over both 数量
        // and 金额(元).
        QVERIFY(book.sheet().mergeAt(2, 10).has_value());
        QCOMPARE(book.sheet().mergeAt(2, 10)->Col2, 11);
        // The eight lines fill rows 4 to 11, which places the footer at row 4 + 8 = 12.
        footer = book.TextSRC(1, 4 + 8, 1);
        // Rejecting closes the grid print without printing.
        dialog.reject();
    });
    f.click("btnTSDY");
    QCOMPARE(groupRow.at(9), QStringLiteral("本期增加"));
    QCOMPARE(leafRow.at(9), QStringLiteral("数量"));
    QCOMPARE(leafRow.at(10), QStringLiteral("金额(元)"));
    // 摘要 appears in the upper row of its column because its title has one level spanning both
    // rows.
    QCOMPARE(groupRow.at(6), QStringLiteral("摘要")); // a title of one level over both rows
    QVERIFY2(footer.startsWith(QStringLiteral("审核人:_________    制表人: 库管员")), qPrintable(footer));
}

void TestLedgerWindow::vouchersAreFoundByBoundNumber()
{
    Fixture f;
    f.scenario();
    using LedgerRules::FindVoucher;
    using Line = LedgerRules::VoucherLine;
    const QString receiptId = QString::number(f.receiptId);
    // The second argument is -1 here; with 202 instead, the same receipt line finds nothing.
    QCOMPARE(FindVoucher(Line{f.receiptNumber, "1", receiptId}, -1).kind, QStringLiteral("1"));
    // The kind "1.0" still finds the receipt, and the id returned is the receipt's own.
    QCOMPARE(FindVoucher(Line{f.receiptNumber, "1.0", receiptId}, -1).id, receiptId);
    // The issue's document id is read back from SB_RCK000 by its number together with DJLX00 '3'.
    const Line issue{f.issueNumber, "3",
                     QString::number(f.value("select RCKID0 from SB_RCK000 where "
                                             "RCKDH0 = :N and DJLX00 = '3'",
                                             {{QStringLiteral("N"), f.issueNumber}})
                                         .toLongLong())};
    QCOMPARE(FindVoucher(issue, -1).kind, QStringLiteral("3"));
    QCOMPARE(FindVoucher(Line{"0", "1", receiptId}, -1).kind, QString());
    // A number made of quotes finds nothing, which shows the number is compared as a value and not
    // spliced into the query text.
    QCOMPARE(FindVoucher(Line{"' or '1'='1", "1", receiptId}, -1).kind, QString());
    // the document of another kind or id is not the line's, whatever its number
    QCOMPARE(FindVoucher(Line{f.receiptNumber, "3", receiptId}, -1).kind, QString());
    QCOMPARE(FindVoucher(Line{f.receiptNumber, "1", issue.documentId}, -1).kind, QString());
    QCOMPARE(FindVoucher(Line{f.receiptNumber, QString(), receiptId}, -1).kind, QString());
    // another store's number is not this store's voucher
    QCOMPARE(FindVoucher(Line{f.receiptNumber, "1", receiptId}, 202).kind, QString());
    // an external transfer prints as one; a transfer between departments by its number; a scrap
    // line that shares the receipt's number prints nothing
    f.exec(QStringLiteral("update SB_RCK000 set DJLX00 = '5' where RCKID0 = :ID"),
           {{QStringLiteral("ID"), f.receiptId}});
    // Once the document's DJLX00 is '5', a line of kind "5" is expected to report kind "6".
    QCOMPARE(FindVoucher(Line{f.receiptNumber, "5", receiptId}, -1).kind, QStringLiteral("6"));
    f.exec(QStringLiteral(
        "insert into SB_DB0000 (DBID00, DBDH00, DAXXID, DBDBZ0) values (1, 'DB0001', 1, '2')"));
    // For kind "7", the transfer row with DBDBZ0 '2' reports kind "5", and its number, not its row
    // id, comes back as the id.
    QCOMPARE(FindVoucher(Line{"DB0001", "7", "1"}, -1).kind, QStringLiteral("5"));
    QCOMPARE(FindVoucher(Line{"DB0001", "7", "1"}, -1).id, QStringLiteral("DB0001"));
    QCOMPARE(FindVoucher(Line{f.receiptNumber, "8", "1"}, -1).kind, QString());
    // The rollback discards the update and the insert made above.
    f.db().rollback();
}

void TestLedgerWindow::voucherOfATransferSharingAStockNumber()
{
    Fixture f;
    f.scenario();
    // the transfer of the issued monitor to 骨科 on 20 February, numbered as the receipt is
    f.exec(
        QStringLiteral(
            "insert into SB_DB0000 (DBID00, DBDH00, DAXXID, YKSBH0, XKSBH0, DBDBZ0, DBSPRQ, DBSPSJ, DBYY00) "
            "select 1, :DH, DAXXID, 301, 302, '2', '20240220', '10:00:00', '调往骨科' from SB_DA0000 "
            "where DAH000 = :DAH"),
        {{QStringLiteral("DH"), f.receiptNumber}, {QStringLiteral("DAH"), f.cardsOf(f.receiptId).first()}});
    // The transfer is committed before the window opens, so the window's query reads it.
    f.commit();
    f.open(QStringLiteral("台账"));
    f.click("BtnQuery");
    const int transferRow = f.column("MC0000").indexOf(QStringLiteral("科室调拨 心电监护仪"));
    // Row 0 is the opening balance, so a transfer line has to come after it; on failure the
    // message lists every line name.
    QVERIFY2(transferRow > 0, qPrintable(f.column("MC0000").join(QLatin1Char(','))));
    QCOMPARE(f.cellText(transferRow, "BZ0000"), f.receiptNumber);
    QStringList captions;
    // Each call arranges a fresh handler that records the dialog's caption and rejects it, then
    // returns the captions seen during that click.
    const auto previewOf = [&](int row) {
        captions.clear();
        f.script.handleDialog([&](QDialog &dialog) {
            captions << dialog.windowTitle();
            dialog.reject();
        });
        f.grid()->setCurrentCell(row, f.WindowDriver::column("MC0000"));
        f.click("btnPZINFO");
        return captions;
    };
    // The transfer line shares the receipt's number, yet it previews the transfer slip because the
    // line's kind decides which voucher is used.
    QCOMPARE(previewOf(transferRow), QStringList{QStringLiteral("打印预览 - 调拨单打印")});
    // the receipt's own line still previews the receipt
    QCOMPARE(previewOf(1), QStringList{QStringLiteral("打印预览 - 入库单打印")});
}

void TestLedgerWindow::doubleClickPreviewsTheReceipt()
{
    Fixture f;
    f.scenario();
    f.open(QStringLiteral("台账"));
    f.click("BtnQuery");
    QStringList texts;
    QString caption;
    f.script.handleDialog([&](QDialog &dialog) {
        caption = dialog.windowTitle();
        if (auto *preview = qobject_cast<ReportPreviewDialog *>(&dialog))
            for (int page = 0; page < preview->document().pageCount(); ++page)
                texts << preview->document().page(page).texts();
        dialog.reject();
    });
    f.grid()->setCurrentCell(1, f.WindowDriver::column("MC0000"));
    const QRect cell = f.grid()->visualRect(f.grid()->model()->index(1, f.WindowDriver::column("MC0000")));
    // A single click first selects the cell, then the double click at the same point opens the
    // voucher.
    QTest::mouseClick(f.grid()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(f.grid()->viewport(), Qt::LeftButton, {}, cell.center());
    // No scripted dialog answer may be left unused after the double click.
    QCOMPARE(f.pending(), 0);
    QCOMPARE(caption, QStringLiteral("打印预览 - 入库单打印"));
    // The receipt number must be among the texts of the preview's pages.
    QVERIFY(texts.contains(f.receiptNumber));
    // a total line has no voucher: nothing happens
    f.grid()->setCurrentCell(2, f.WindowDriver::column("MC0000"));
    f.click("btnPZINFO");
}

void TestLedgerWindow::presetOpensTheDepartmentLedger()
{
    Fixture f;
    f.scenario();
    LedgerPreset preset;
    preset.asset = QStringLiteral("心电监护仪");
    preset.specification = QStringLiteral("BSM-2301");
    preset.model = QStringLiteral("A型");
    preset.department = QStringLiteral("心内科");
    preset.from = QDate(2024, 2, 1);
    preset.to = QDate(2024, 2, 29);
    // The widget comes back as a QPointer. The cast gives null if it is not a ledger window, and
    // the QVERIFY below catches that case.
    QPointer<QWidget> opened = OpenDepartmentLedger(preset);
    // Storing it in f.window makes the fixture's destructor delete it.
    f.window = qobject_cast<TfrmZIZI_ZBGL00_ZCMXZ0 *>(opened.data());
    QVERIFY(f.window);
    f.setWindow(f.window);
    QCOMPARE(f.window->windowTitle(), QStringLiteral("固定资产明细账（分科）"));
    QCOMPARE(f.find<QDateEdit>("edFromDate")->date(), QDate(2024, 2, 1)); // kept when shown
    // The date field shows the date as yyyy.MM.dd.
    QCOMPARE(f.textOf("edFromDate"), QStringLiteral("2024.02.01"));       // the system's date format
    // Within February and these conditions, only the issue line stands between the opening balance
    // and the two totals.
    QCOMPARE(f.column("MC0000"), (QStringList{"期初结存", "领用出库 心电监护仪", "本月合计", "本年累计"}));
    // the opening balance and the totals have no document: no voucher shown
    QCOMPARE(f.column("BZ0000"), (QStringList{QString(), f.issueNumber, QString(), QString()}));
}

// QTEST_MAIN creates the QApplication that the windows, dialogs and fonts need, then runs every
// slot in order.
QTEST_MAIN(TestLedgerWindow)
#include "tst_ledgerwindow.moc"
