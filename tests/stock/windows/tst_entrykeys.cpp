// Keys of an entry window opened inside the main window: Alt with a letter that both the window's
// tool bar and the main window's menu bar carry (保存(&S) and 查询(&S), 取消(&C) and 出库(&C)).
#include "StockWindowFixture.h"
#include "WindowDriver.h"

#include "SysUserParams.h"
#include "UnitSB_CKDSR.h"
#include "UnitSB_RKDSR.h"

#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>

namespace {

struct Fixture : StockWindowFixture, WindowDriver, Boxes
{
    QPointer<TfrmSB_RKDSR> window;

    Fixture()
    {
        window = StockWindowFixture::open<TfrmSB_RKDSR>(QStringLiteral("frmSB_RKDSR"));
        setWindow(window);
    }

    QMenu *topMenu(const QString &captionPart) const
    {
        for (QMenu *menu : main->TopMenus())
            if (menu->title().contains(captionPart))
                return menu;
        qFatal("no menu %s", qPrintable(captionPart));
        return nullptr;
    }
};

// 出库单输入, its user looking people up by the initials of their names.
struct IssueFixture : StockWindowFixture, WindowDriver, Boxes
{
    QPointer<TfrmSB_CKDSR> window;
    const TSRMValue kept = DefaultLookupInputField;

    IssueFixture()
    {
        exec(QStringLiteral("update BM_YGBM00 set PYSM00='zly' where YGBH00=2001"));
        commit();
        DefaultLookupInputField = svPYM;
        window = StockWindowFixture::open<TfrmSB_CKDSR>(QStringLiteral("frmSB_CKDSR"));
        setWindow(window);
    }
    ~IssueFixture() { DefaultLookupInputField = kept; }
};

// 入库单输入, its user looking people and asset names up by their pinyin initials.
struct PinyinReceiptFixture : StockWindowFixture, WindowDriver, Boxes
{
    QPointer<TfrmSB_RKDSR> window;
    const TSRMValue kept = DefaultLookupInputField;

    PinyinReceiptFixture()
    {
        DefaultLookupInputField = svPYM;
        window = StockWindowFixture::open<TfrmSB_RKDSR>(QStringLiteral("frmSB_RKDSR"));
        setWindow(window);
    }
    ~PinyinReceiptFixture() { DefaultLookupInputField = kept; }
};

// 入库单输入 showing an entered receipt.
struct ReceiptWithLines : StockWindowFixture, WindowDriver, Boxes
{
    QPointer<TfrmSB_RKDSR> window;

    ReceiptWithLines()
    {
        receipt({{1001, 1, 5000}});
        window = StockWindowFixture::open<TfrmSB_RKDSR>(QStringLiteral("frmSB_RKDSR"));
        setWindow(window);
    }
    int lastShownColumn() const
    {
        int last = -1;
        for (int c = 0; c < grid()->columnCount(); ++c)
            if (grid()->column(c).visible)
                last = c;
        return last;
    }
    bool inHeader() const { return find<QWidget>("PnlHeader")->isAncestorOf(focused()); }
};

} // namespace

class TestEntryKeys : public QObject
{
    Q_OBJECT

private slots:
    void entryButtonsWinOverTheMenuBar();
    void staffLookupKeepsWhatWasGiven();
    void tabLeavesTheLines();
    void enterPassesEveryFieldASaveRequires_data();
    void enterPassesEveryFieldASaveRequires();
    void aNewReceiptsFirstAssetKeepsItsKeys();
};

// While the window's button is enabled, its letter presses it, whichever field has the focus (a
// combo box does not read the letter as a search); the menu of the same letter stays closed. A
// disabled button leaves the letter to the menu bar.
void TestEntryKeys::entryButtonsWinOverTheMenuBar()
{
    Fixture f;
    QVERIFY(f.window);
    QMenu *queries = f.topMenu(QStringLiteral("查询"));
    QMenu *issues = f.topMenu(QStringLiteral("出库"));
    auto *save = f.find<QToolButton>("BtnSave");

    // Browsing: nothing to save, so Alt+S opens 查询.
    QCOMPARE(f.window->Mode(), int(StockEntryForm::ModeBrowse));
    QVERIFY(!save->isEnabled());
    auto *number = f.find<QLineEdit>("EditRKDH");
    number->setFocus();
    QTest::keyClick(number, Qt::Key_S, Qt::AltModifier);
    QTRY_VERIFY(queries->isVisible());
    queries->hide();

    // Entering: Alt+S saves, as a click on 保存 does (the head is complete, the save finds no lines).
    f.click("BtnAdd");
    QCOMPARE(f.window->Mode(), int(StockEntryForm::ModeAdd));
    auto *type = f.find<QComboBox>("CmbRKLX");
    type->setCurrentIndex(0);
    f.choose("EditBGR", {QStringLiteral("库管员"), QString(), QString(), QString::number(kKeeper), QString(),
                         QString()});
    type->setFocus();
    QTRY_VERIFY(type->hasFocus());
    const int typeShown = type->currentIndex();
    QSignalSpy saved(save, &QAbstractButton::clicked);
    f.ok();
    QTest::keyClick(type, Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(saved.count(), 1);
    QTRY_COMPARE(f.pending(), 0);
    QCOMPARE(f.lastText(), QStringLiteral("没找到保存的内容！"));
    QVERIFY(!queries->isVisible());
    QCOMPARE(type->currentIndex(), typeShown);

    // Alt+C cancels the new document rather than opening 出库.
    type->setFocus();
    QTest::keyClick(type, Qt::Key_C, Qt::AltModifier);
    QTRY_COMPARE(f.window->Mode(), int(StockEntryForm::ModeBrowse));
    QVERIFY(!issues->isVisible());
}

// The receiver typed by his initials and Enter at once is taken (never an empty field moved on
// from), and the keyboard goes on to the department; Shift+Tab back into the filled field leaves
// him there, with no popup.
void TestEntryKeys::staffLookupKeepsWhatWasGiven()
{
    IssueFixture f;
    QVERIFY(f.window);
    f.click("BtnAdd");
    f.focus("EditLYR");
    f.typeAhead(QStringLiteral("zly\r")); // Enter before the window manager has shown the popup
    QTRY_COMPARE(f.textOf("EditLYR"), QStringLiteral("赵领用"));
    QTRY_COMPARE(WindowDriver::focusedName(), QStringLiteral("EditLYKS"));
    f.key(Qt::Key_Backtab);
    QTRY_COMPARE(WindowDriver::focusedName(), QStringLiteral("EditLYR"));
    QTest::qWait(200);
    QCOMPARE(f.textOf("EditLYR"), QStringLiteral("赵领用"));
    QVERIFY(!f.openLookup());
}

// Tab and Shift+Tab wrap across the lines and leave them at their ends: Shift+Tab before the first
// cell goes back into the header (also while entering, where a header field left empty is
// mended), Tab after the last cell goes on out of the grid.
void TestEntryKeys::tabLeavesTheLines()
{
    ReceiptWithLines f;
    QVERIFY(f.window);
    DataGrid *grid = f.grid();
    QVERIFY(grid->rowCount() > 0);
    f.focus(grid);
    grid->setCurrentCell(0, 0);
    WindowDriver::key(Qt::Key_Backtab);
    QTRY_VERIFY2(f.inHeader(), qPrintable(WindowDriver::focusedName()));

    f.focus(grid);
    grid->setCurrentCell(grid->rowCount() - 1, f.lastShownColumn());
    WindowDriver::key(Qt::Key_Tab);
    QTRY_VERIFY(!grid->hasFocus());
    QVERIFY(!grid->isAncestorOf(WindowDriver::focused()));

    f.click("BtnAdd");
    QCOMPARE(f.window->Mode(), int(StockEntryForm::ModeAdd));
    f.focus(grid);
    grid->setCurrentCell(0, 0);
    WindowDriver::key(Qt::Key_Backtab);
    QTRY_VERIFY2(f.inHeader(), qPrintable(WindowDriver::focusedName()));
    QVERIFY(WindowDriver::focused()->isEnabled());
}

// From 登记日期 Enter goes through the header to the lines, and passes every field that saving
// the document requires (what the header check names), so a save never stops at one Enter left out.
void TestEntryKeys::enterPassesEveryFieldASaveRequires_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("required");
    QTest::newRow("入库单输入") << "frmSB_RKDSR" << QStringList{"CmbCKMC", "CmbRKLX", "EditBGR"};
    QTest::newRow("出库单输入") << "frmSB_CKDSR"
                                << QStringList{"EditLYR", "EditLYKS", "CmbCKMC", "CmbCKLX", "EditBGR"};
    QTest::newRow("退货单申请") << "frmSB_THDSQ"
                                << QStringList{"EditLYR", "EditLYKS", "CmbCKMC", "CmbCKLX", "EditBGR"};
    QTest::newRow("退库单申请") << "frmSB_TKDSQ"
                                << QStringList{"EditLYR", "EditLYKS", "CmbCKMC", "CmbCKLX", "EditBGR"};
    QTest::newRow("科室外调单申请") << "frmSB_KSWDDSQ" << QStringList{"EditLYR", "EditLYKS", "CmbCKMC",
                                                                      "CmbCKLX", "EditBGR",  "EcmbCKDW"};
    QTest::newRow("采购计划申请") << "frmSB_CGJHSQ" << QStringList{"EditCGR", "EditCGKS", "CmbCGLX"};
}

void TestEntryKeys::enterPassesEveryFieldASaveRequires()
{
    QFETCH(QString, window);
    QFETCH(QStringList, required);
    StockWindowFixture f;
    WindowDriver d(f.open<StockEntryForm>(window));
    QVERIFY(d.window());
    d.click("BtnAdd");
    d.focus("DtpDJRQ");
    QStringList passed;
    for (int i = 0; i < 20 && WindowDriver::focusedName() != QLatin1String("DbgEhZSB"); ++i) {
        passed << WindowDriver::focusedName();
        WindowDriver::enter();
    }
    QCOMPARE(WindowDriver::focusedName(), QStringLiteral("DbgEhZSB"));
    for (const QString &name : std::as_const(required)) {
        QWidget *field = d.find<QWidget>(qPrintable(name));
        if (field->isVisibleTo(d.window()) && field->isEnabled())
            QVERIFY2(passed.contains(name),
                     qPrintable(name + QStringLiteral(" left out: ") + passed.join(QLatin1Char(','))));
    }
}

// New receipts typed one after the other as the keeper types them, the mouse resting on the
// window where the asset's popup comes up: the header by Enter and its lookups, the invoice and its
// date, then the asset by its initials. A window manager whose keyboard follows the pointer leaves
// the keyboard to the pointer when the popup comes up under it, at times only after the program
// took the popup's leaving the keyboard for a move elsewhere: the keys still reach the popup, and
// what was typed is chosen from.
void TestEntryKeys::aNewReceiptsFirstAssetKeepsItsKeys()
{
    if (!WindowSystemKeys::available())
        QSKIP("the keyboard of a real window system (the display lane)");
    PinyinReceiptFixture f;
    QVERIFY(f.window);
    DataGrid *grid = f.grid();
    const QPoint pointerBefore = QCursor::pos();
    const QString day = StockWindowFixture::today().toString(QStringLiteral("yyyyMMdd"));
    for (int round = 1; round <= 3; ++round) {
        f.focus("BtnAdd");
        f.click("BtnAdd");
        QTRY_COMPARE(WindowDriver::focusedName(), QStringLiteral("DtpDJRQ"));
        f.enter();
        QCOMPARE(f.pick(nullptr, QStringLiteral("kgy")), QString()); // 采购人
        QCOMPARE(f.pick(nullptr, QStringLiteral("kgy")), QString()); // 验收人
        QTRY_COMPARE(WindowDriver::focusedName(), QStringLiteral("CmbRKLX"));
        f.key(Qt::Key_Down);
        f.enter();
        QCOMPARE(f.pick(nullptr, QStringLiteral("kgy")), QString()); // 保管人
        QTRY_COMPARE(WindowDriver::focusedName(), QStringLiteral("DbgEhZSB"));
        QCOMPARE(grid->currentColumn(), f.column("FPH000"));
        f.type(QStringLiteral("FP-%1").arg(round));
        f.enter();
        f.type(day);
        f.enter();
        QCOMPARE(grid->currentColumn(), f.column("ZWPM00"));
        // the mouse rests where the popup comes up, under the name's cell
        const QRect cell = grid->currentCellRect();
        QCursor::setPos(grid->mapToGlobal(cell.bottomLeft() + QPoint(cell.width(), 120)));

        QSignalSpy focusWindow(qApp, &QGuiApplication::focusWindowChanged);
        f.type(QStringLiteral("s"));
        TInputEditBDE *lookup = nullptr;
        QTRY_VERIFY((lookup = f.openLookup()) != nullptr);
        TfrmdisplayinputBDE *popup = lookup->popup();
        QTRY_VERIFY(popup->isActiveWindow());
        QVERIFY(QApplication::topLevelAt(QCursor::pos()) == popup);
        // The window manager leaves the keyboard to the pointer; the program sees no window of its
        // own with the keyboard.
        focusWindow.clear();
        QVERIFY(WindowSystemKeys::dropKeyboard());
        const auto noWindowHadIt = [&focusWindow] {
            for (const QList<QVariant> &change : std::as_const(focusWindow))
                if (!change.at(0).value<QWindow *>())
                    return true;
            return false;
        };
        QTRY_VERIFY(noWindowHadIt());
        f.type(QStringLiteral("yb"));
        QCOMPARE(popup->findChild<QLineEdit *>(QStringLiteral("EditInput"))->text(), QStringLiteral("syb"));
        QTRY_VERIFY(popup->grid()->rowCount() > 0);
        f.enter();
        QTRY_VERIFY(!popup->isVisible());
        WindowDriver::settleChoice(lookup);
        QCOMPARE(WindowDriver::shownInView(grid, 0, f.column("ZWPM00")), QStringLiteral("输液泵"));
        QCOMPARE(f.cellText(0, "SBBH00"), QStringLiteral("02020001"));
        QCOMPARE(f.cellText(0, "FPH000"), QStringLiteral("FP-%1").arg(round));

        f.click("BtnCancel");
        QCOMPARE(f.window->Mode(), int(StockEntryForm::ModeBrowse));
    }
    QCursor::setPos(pointerBefore);
}

QTEST_MAIN(TestEntryKeys)
#include "tst_entrykeys.moc"
