// Keys of an entry window opened inside the main window: Alt with a letter that both the window's
// tool bar and the main window's menu bar carry (保存(&S) and 查询(&S), 取消(&C) and 出库(&C)).
#include "StockWindowFixture.h"
#include "DemoPasswords.h"
#include "WindowDriver.h"
#include "WindowStacking.h"

#include "Money.h"
#include "StockEntryForm.h"
#include "SysUserParams.h"
#include "UnitSB_CKDSR.h"
#include "UnitSB_RKDSR.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSignalSpy>
#include <QToolButton>

namespace {

QMenu *topMenu(TfrmMain *main, const QString &captionPart)
{
    for (QMenu *menu : main->TopMenus())
        if (menu->title().contains(captionPart))
            return menu;
    qFatal("no menu %s", qPrintable(captionPart));
    return nullptr;
}

struct Fixture : StockWindowFixture, WindowDriver, Boxes
{
    QPointer<TfrmSB_RKDSR> window;

    Fixture()
    {
        window = StockWindowFixture::open<TfrmSB_RKDSR>(QStringLiteral("frmSB_RKDSR"));
        setWindow(window);
    }

    QMenu *topMenu(const QString &captionPart) const { return ::topMenu(main.get(), captionPart); }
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

// The main window of the store keeper with the demo's rights (its menus), who looks people up by
// the initials of their names.
struct PinyinMainFixture : StockWindowFixture, WindowDriver, Boxes
{
    const TSRMValue kept = DefaultLookupInputField;

    PinyinMainFixture()
    {
        HisDb::insertLoginDemoRows(db(), demoPasswordForms());
        commit();
        DefaultLookupInputField = svPYM;
        main = std::make_unique<TfrmMain>();
        main->show();
        setWindow(main.get());
        focus(main.get());
    }
    ~PinyinMainFixture() { DefaultLookupInputField = kept; }
};

// Types keys as another program on the display the moment the menu reads the Enter that closes it:
// the window system gives them to the menu, which has the keyboard there until it has closed, and
// the program reads them once the menu is gone, as it reads a quick typist's keys that came while it
// was busy with the Enter.
class TypedAsTheMenuCloses : public QObject
{
public:
    TypedAsTheMenuCloses(QMenu *menu, const QList<QKeyCombination> &keys) : m_keys(keys)
    {
        menu->installEventFilter(this);
    }
    bool typed() const { return m_typed; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (!m_typed && event->type() == QEvent::KeyPress && event->spontaneous() &&
            static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return)
            m_typed = WindowSystemKeys::typeAsAnotherProgram(m_keys);
        return false;
    }

private:
    const QList<QKeyCombination> m_keys;
    bool m_typed = false;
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
    void receiptsTypedAheadAreStoredAsTyped();
    void aPriceTheCellCannotTakeLeavesItAsItWas_data();
    void aPriceTheCellCannotTakeLeavesItAsItWas();
    void aReceiptTypedAsItsMenuClosesKeepsItsKeys();
    void cancelLeavesTheKeyboardInTheWindow_data();
    void cancelLeavesTheKeyboardInTheWindow();
    void closedWhileItsChooserIsOpen();
    void theDateOpensItsCalendarFromTheKeyboard_data();
    void theDateOpensItsCalendarFromTheKeyboard();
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
    WAIT_VERIFY(queries->isVisible());
    queries->hide();

    // Entering: Alt+S saves, as a click on 保存 does (the head is complete, the save finds no lines).
    f.click("BtnAdd");
    QCOMPARE(f.window->Mode(), int(StockEntryForm::ModeAdd));
    auto *type = f.find<QComboBox>("CmbRKLX");
    type->setCurrentIndex(0);
    f.choose("EditBGR", {QStringLiteral("库管员"), QString(), QString(), QString::number(kKeeper), QString(),
                         QString()});
    type->setFocus();
    WAIT_VERIFY(type->hasFocus());
    const int typeShown = type->currentIndex();
    QSignalSpy saved(save, &QAbstractButton::clicked);
    f.ok();
    QTest::keyClick(type, Qt::Key_S, Qt::AltModifier);
    WAIT_COMPARE(saved.count(), 1);
    WAIT_COMPARE(f.pending(), 0);
    QCOMPARE(f.lastText(), QStringLiteral("没找到保存的内容！"));
    QVERIFY(!queries->isVisible());
    QCOMPARE(type->currentIndex(), typeShown);

    // Alt+C cancels the new document rather than opening 出库.
    type->setFocus();
    QTest::keyClick(type, Qt::Key_C, Qt::AltModifier);
    WAIT_COMPARE(f.window->Mode(), int(StockEntryForm::ModeBrowse));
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
    WAIT_COMPARE(f.textOf("EditLYR"), QStringLiteral("赵领用"));
    WAIT_COMPARE(WindowDriver::focusedName(), QStringLiteral("EditLYKS"));
    f.key(Qt::Key_Backtab);
    WAIT_COMPARE(WindowDriver::focusedName(), QStringLiteral("EditLYR"));
    WindowWait::settle(); // nothing more comes of it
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
    WAIT_VERIFY2(f.inHeader(), qPrintable(WindowDriver::focusedName()));

    f.focus(grid);
    grid->setCurrentCell(grid->rowCount() - 1, f.lastShownColumn());
    WindowDriver::key(Qt::Key_Tab);
    WAIT_VERIFY(!grid->hasFocus());
    QVERIFY(!grid->isAncestorOf(WindowDriver::focused()));

    f.click("BtnAdd");
    QCOMPARE(f.window->Mode(), int(StockEntryForm::ModeAdd));
    f.focus(grid);
    grid->setCurrentCell(0, 0);
    WindowDriver::key(Qt::Key_Backtab);
    WAIT_VERIFY2(f.inHeader(), qPrintable(WindowDriver::focusedName()));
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
// the keyboard to the pointer when the popup comes up under it: the keys still reach the popup, and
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
        WAIT_COMPARE(WindowDriver::focusedName(), QStringLiteral("DtpDJRQ"));
        f.enter();
        QCOMPARE(f.pick(nullptr, QStringLiteral("kgy")), QString()); // 采购人
        QCOMPARE(f.pick(nullptr, QStringLiteral("kgy")), QString()); // 验收人
        WAIT_COMPARE(WindowDriver::focusedName(), QStringLiteral("CmbRKLX"));
        f.key(Qt::Key_Down);
        f.enter();
        QCOMPARE(f.pick(nullptr, QStringLiteral("kgy")), QString()); // 保管人
        WAIT_COMPARE(WindowDriver::focusedName(), QStringLiteral("DbgEhZSB"));
        QCOMPARE(grid->currentColumn(), f.column("FPH000"));
        f.type(QStringLiteral("FP-%1").arg(round));
        f.enter();
        f.type(day);
        f.enter();
        QCOMPARE(grid->currentColumn(), f.column("ZWPM00"));
        // the mouse rests where the popup comes up, under the name's cell
        const QRect cell = grid->currentCellRect();
        QCursor::setPos(grid->mapToGlobal(cell.bottomLeft() + QPoint(cell.width(), 120)));

        f.type(QStringLiteral("s"));
        TInputEditBDE *lookup = nullptr;
        WAIT_VERIFY((lookup = f.openLookup()) != nullptr);
        TfrmdisplayinputBDE *popup = lookup->popup();
        QVERIFY(QApplication::topLevelAt(QCursor::pos()) == popup);
        // The window manager leaves the keyboard to the pointer (once more: twm does so as the
        // popup comes up under it), and the keys go to the window under it.
        QVERIFY(WindowSystemKeys::dropKeyboard());
        f.type(QStringLiteral("yb"));
        QCOMPARE(popup->findChild<QLineEdit *>(QStringLiteral("EditInput"))->text(), QStringLiteral("syb"));
        WAIT_VERIFY(popup->grid()->rowCount() > 0);
        // and the popup stays in front, where the keeper reads what is typed and found
        QVERIFY(WindowStacking::inFront(popup, f.window->window()));
        f.enter();
        WAIT_VERIFY(!popup->isVisible());
        WindowDriver::settleChoice(lookup);
        QCOMPARE(WindowDriver::shownInView(grid, 0, f.column("ZWPM00")), QStringLiteral("输液泵"));
        QCOMPARE(f.cellText(0, "SBBH00"), QStringLiteral("02020001"));
        QCOMPARE(f.cellText(0, "FPH000"), QStringLiteral("FP-%1").arg(round));

        f.click("BtnCancel");
        QCOMPARE(f.window->Mode(), int(StockEntryForm::ModeBrowse));
    }
    QCursor::setPos(pointerBefore);
}

// Receipts typed as a quick typist types them, no key waiting for what the one before it does: 增加
// by its letter and at once Enter into the header, its people picked by their initials (李采购,
// 王验收, 库管员), the type from its list, the invoice and its date, the asset by its initials, its
// quantity and price, and 保存 by its letter. Every key lands where it would have landed had the
// typist waited for the window and the popups: the receipts stored are the ones typed.
void TestEntryKeys::receiptsTypedAheadAreStoredAsTyped()
{
    PinyinReceiptFixture f;
    QVERIFY(f.window);
    const QString day = StockWindowFixture::today().toString(QStringLiteral("yyyyMMdd"));
    const auto stored = [&f] {
        return f.value(QStringLiteral("select count(*) from SB_RCK000 where DJLX00='1'")).toInt();
    };
    const int before = stored();
    for (int round = 1; round <= 3; ++round) {
        f.focus("EditRKDH");
        f.keyAhead(Qt::Key_A, Qt::AltModifier);
        f.typeAhead(QStringLiteral("\rlcg\rwys\r"));
        f.keyAhead(Qt::Key_Down);
        f.typeAhead(QStringLiteral("\rkgy\rFP-%1\r%2\rsyb\r\r\r%1\r300\r").arg(round).arg(day));
        f.keyAhead(Qt::Key_S, Qt::AltModifier);
        WAIT_COMPARE(stored(), before + round);
        WAIT_COMPARE(f.window->Mode(), int(StockEntryForm::ModeBrowse));
        const qint64 id = f.window->CurrentId();
        QCOMPARE(f.value(QStringLiteral("select CBR000||'/'||YSR000||'/'||BGY000||'/'||LXID00 from SB_RCK000 "
                                        "where RCKID0=%1")
                             .arg(id))
                     .toString(),
                 QStringLiteral("1011/1012/1002/1"));
        QCOMPARE(f.value(QStringLiteral("select FPH000||'/'||FPRQ00||'/'||ZWPM00||'/'||SL0000||'/'||DJ0000 "
                                        "from SB_RCKMX0 where RCKID0=%1")
                             .arg(id))
                     .toString(),
                 QStringLiteral("FP-%1/%2/输液泵/%1/300").arg(round).arg(day));
    }
}

// A price typed into a line's 单价 that the column cannot take (beyond the limit of amounts, a
// third decimal, a letter, a minus) is refused with the message naming it, and the cell keeps the
// price it had: never the digits typed before the refused key, nor any other number. Typed ahead of
// the box by a quick typist, the box stays up until it is read (the keys after it are held off) and
// the cell is as it was.
void TestEntryKeys::aPriceTheCellCannotTakeLeavesItAsItWas_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // none: the price is taken
    QTest::addColumn<QString>("price");   // the cell's afterwards
    QTest::addColumn<bool>("realBox");    // the box shown for real over keys typed ahead
    const QString beyond = QStringLiteral("单价超出范围：金额的绝对值不能大于9,999,999,999.99，请重新输入！");
    QTest::newRow("a digit past the limit") << "10000000000" << beyond << "5000" << false;
    QTest::newRow("a third decimal") << "12.345"
                                     << "单价最多只能有两位小数，请重新输入！"
                                     << "5000" << false;
    QTest::newRow("a letter") << "1a"
                              << "单价必须是数值，请重新输入！"
                              << "5000" << false;
    QTest::newRow("a minus") << "-"
                             << "单价不能小于零，请重新输入！"
                             << "5000" << false;
    QTest::newRow("the limit") << "9999999999.99" << QString() << "9999999999.99" << false;
    QTest::newRow("typed ahead of its box") << "999999999999.99" << beyond << "5000" << true;
}

void TestEntryKeys::aPriceTheCellCannotTakeLeavesItAsItWas()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, price);
    QFETCH(bool, realBox);
    if (realBox && !WindowSystemKeys::available())
        QSKIP("keys typed ahead of a box through the window system: the display lane only");
    ReceiptWithLines f;
    QVERIFY(f.window);
    f.click("BtnEdit");
    QCOMPARE(f.window->Mode(), int(StockEntryForm::ModeEdit));
    DataGrid *grid = f.grid();
    const int before = f.script.messages().size();
    if (realBox) {
        // Every key typed after the refused one reaches the box in its first moment.
        MessageDialogs::setFirstMoment(60 * 60 * 1000);
        f.script.showReal();
        bool upAfterTheKeys = false;
        const auto reader = WindowWait::whenModalTakesKeys(
            [&upAfterTheKeys](QWidget *box) {
                WindowSystemKeys::waitForKeys(); // the keys typed ahead have come to it
                upAfterTheKeys = box->isVisible();
                if (box->isVisible())
                    QTest::mouseClick(static_cast<QMessageBox *>(box)->button(QMessageBox::Ok),
                                      Qt::LeftButton);
            },
            [](QWidget *modal) { return qobject_cast<QMessageBox *>(modal) != nullptr; });
        f.focus(grid);
        grid->setCurrentCell(0, f.column("DJ0000"));
        WindowDriver::typeAhead(typed + QLatin1Char('\r'));
        WindowDriver::waitForKeys();
        MessageDialogs::setFirstMoment(0);
        QVERIFY(upAfterTheKeys);
    } else {
        if (!message.isEmpty())
            f.ok();
        f.typeCell(0, "DJ0000", typed);
    }
    QCOMPARE(f.script.pending(), 0);
    const QList<MessageDialogs::Message> shown = f.script.messages().mid(before);
    QCOMPARE(shown.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty())
        QCOMPARE(shown.first().text, message);
    QCOMPARE(Money::toCents(f.cell(0, "DJ0000")), Money::toCents(price));
    QCOMPARE(WindowDriver::shownInView(grid, 0, f.column("DJ0000")),
             QString::number(price.toDouble(), 'f', 2));
}

// 入库单输入 opened from its menu and its receipt typed at once: 增加 by its letter, Enter into the
// header, its people picked by their initials and the type from its list. The keys that reach the
// window system while the menu still has the keyboard there are the menu's, and the program reads
// them after the menu closed on the Enter before them: they go where they would have gone had the
// typist waited for the window.
void TestEntryKeys::aReceiptTypedAsItsMenuClosesKeepsItsKeys()
{
    if (!WindowSystemKeys::available())
        QSKIP("the keyboard a menu holds in a real window system (the display lane)");
    PinyinMainFixture f;
    QMenu *receipts = topMenu(f.main.get(), QStringLiteral("入库"));
    f.altKey(Qt::Key_R, false);
    QVERIFY(WindowWait::popupOpen(receipts));
    QCOMPARE(receipts->activeAction()->text(), QStringLiteral("入库单输入"));
    const TypedAsTheMenuCloses typist(receipts,
                                      QList<QKeyCombination>{QKeyCombination(Qt::AltModifier, Qt::Key_A)}
                                          << WindowSystemKeys::keysOf(QStringLiteral("\rlcg\rwys\r"))
                                          << QKeyCombination(Qt::Key_Down)
                                          << WindowSystemKeys::keysOf(QStringLiteral("\rkgy\r")));
    f.enter();
    QVERIFY(typist.typed());
    f.waitForKeys();
    auto *window = qobject_cast<TfrmSB_RKDSR *>(f.main->FindChildWindow(QStringLiteral("frmSB_RKDSR")));
    QVERIFY(window);
    f.setWindow(window);
    QCOMPARE(window->Mode(), int(StockEntryForm::ModeAdd));
    WAIT_COMPARE(WindowDriver::focusedName(), QStringLiteral("DbgEhZSB"));
    QCOMPARE(
        (QStringList{f.textOf("EditCGR"), f.textOf("EditYSR"), f.textOf("CmbRKLX"), f.textOf("EditBGR")}),
        (QStringList{"李采购", "王验收", "采购入库", "库管员"}));
}

// 增加 by its letter puts the cursor in 登记日期, which 取消 by its letter disables: the keyboard stays
// on an enabled, visible control of the window, so the window's letters go on answering there
// (增加 and 取消 again, also typed on at once, then 退出 closes the window) and no menu of the main
// window opens.
void TestEntryKeys::cancelLeavesTheKeyboardInTheWindow_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("exitButton");
    QTest::newRow("入库单输入") << "frmSB_RKDSR"
                                << "BtnExit";
    QTest::newRow("出库单输入") << "frmSB_CKDSR"
                                << "BtnExit";
    QTest::newRow("调拨单输入") << "frmSB_DBDLR"
                                << "TBtnExit";
}

void TestEntryKeys::cancelLeavesTheKeyboardInTheWindow()
{
    QFETCH(QString, window);
    QFETCH(QString, exitButton);
    StockWindowFixture f;
    f.main->resize(1300, 800); // wide enough for the whole tool bar, 退出 included
    QPointer<StockEntryForm> entry = f.open<StockEntryForm>(window);
    QVERIFY(entry);
    WindowDriver d(entry);
    d.focus(d.grid());
    const auto keyboardInTheWindow = [&entry] {
        QWidget *focus = QApplication::focusWidget();
        return focus && entry->isAncestorOf(focus) && focus->isEnabled() && focus->isVisible();
    };
    const auto cancelled = [&] {
        QVERIFY(entry->Mode() == StockEntryForm::ModeBrowse || entry->Mode() == StockEntryForm::ModeShown);
        QVERIFY2(keyboardInTheWindow(), qPrintable(WindowDriver::focusedName()));
        QVERIFY(!f.main->MMenu->activeAction());
    };
    // key by key, the letter let go before Alt and after it
    for (const bool altUpFirst : {true, false}) {
        WindowDriver::altKey(Qt::Key_A, altUpFirst);
        QCOMPARE(entry->Mode(), int(StockEntryForm::ModeAdd));
        QCOMPARE(WindowDriver::focusedName(), QStringLiteral("DtpDJRQ"));
        WindowDriver::altKey(Qt::Key_C, altUpFirst);
        cancelled();
    }
    // typed on at once: 增加, 取消 and 增加 again before the program has looked at any of them
    WindowDriver::keyAhead(Qt::Key_A, Qt::AltModifier);
    WindowDriver::keyAhead(Qt::Key_C, Qt::AltModifier);
    WindowDriver::keyAhead(Qt::Key_A, Qt::AltModifier);
    WindowDriver::waitForKeys();
    QCOMPARE(entry->Mode(), int(StockEntryForm::ModeAdd));
    QCOMPARE(WindowDriver::focusedName(), QStringLiteral("DtpDJRQ"));
    WindowDriver::keyAhead(Qt::Key_C, Qt::AltModifier);
    WindowDriver::waitForKeys();
    cancelled();
    auto *exit = d.find<QToolButton>(qPrintable(exitButton));
    QVERIFY(exit->isVisible() && exit->isEnabled());
    WindowDriver::altKey(Qt::Key_X, false);
    WAIT_VERIFY(!entry);
    QVERIFY(!f.main->MMenu->activeAction());
}

// The entry window closed while its column chooser, opened by its Alt letter, is open: the chooser
// closes with it, the layout is not saved for a grid that is going, and the window is freed once the
// chooser's loop has ended.
void TestEntryKeys::closedWhileItsChooserIsOpen()
{
    Fixture f;
    QPointer<TfrmSB_RKDSR> window = f.window;
    const int layouts = f.value(QStringLiteral("select count(*) from XT_ZDYLXS")).toInt();
    f.script.handleDialog([&window](QDialog &dialog) {
        QPointer<QDialog> chooser(&dialog);
        window->close();
        WAIT_VERIFY(!chooser || !chooser->isVisible());
        QVERIFY(window); // still there while the loop runs
    });
    f.focus("EditRKDH");
    f.altKey(Qt::Key_O, false);
    WAIT_COMPARE(f.script.dialogs(), QStringList{QStringLiteral("设置选项")});
    WAIT_VERIFY(!window);
    QCOMPARE(f.value(QStringLiteral("select count(*) from XT_ZDYLXS")).toInt(), layouts);
}

void TestEntryKeys::theDateOpensItsCalendarFromTheKeyboard_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("add");
    QTest::newRow("入库单输入") << QStringLiteral("frmSB_RKDSR") << QStringLiteral("BtnAdd");
    QTest::newRow("调拨单输入") << QStringLiteral("frmSB_DBDLR") << QStringLiteral("TBtnAdd");
}

// The date of a new document from the keyboard: Alt+Down opens its calendar (in Chinese) with the
// date unchanged (it stepped the year back unseen), the arrows move the calendar's day, Escape closes
// it with the date as it was; F4 opens it too, and Enter takes the day. The keyboard stays in the date.
void TestEntryKeys::theDateOpensItsCalendarFromTheKeyboard()
{
    QFETCH(QString, window);
    QFETCH(QString, add);
    StockWindowFixture f;
    WindowDriver d(f.open<StockEntryForm>(window));
    QVERIFY(d.window());
    d.click(qPrintable(add));
    d.focus("DtpDJRQ");
    auto *date = d.find<QDateTimeEdit>("DtpDJRQ");
    const QDateTime proposed = date->dateTime();
    const auto calendar = [] {
        QWidget *popup = QApplication::activePopupWidget();
        return popup ? popup->findChild<QCalendarWidget *>() : nullptr;
    };
    WindowDriver::key(Qt::Key_Down, Qt::AltModifier);
    QCalendarWidget *shown = calendar();
    QVERIFY2(shown, "Alt+Down opened no calendar");
    QVERIFY(WindowWait::popupOpen(shown->window()));
    QCOMPARE(shown->locale().language(), QLocale::Chinese);
    QCOMPARE(date->dateTime(), proposed);
    WindowDriver::key(Qt::Key_Down);
    WindowDriver::key(Qt::Key_Down);
    QCOMPARE(date->date(), proposed.date().addDays(14)); // shown in the field meanwhile
    WindowDriver::key(Qt::Key_Escape);
    WAIT_VERIFY(!calendar());
    QCOMPARE(date->dateTime(), proposed);
    QCOMPARE(WindowDriver::focusedName(), QStringLiteral("DtpDJRQ"));

    WindowDriver::key(Qt::Key_F4);
    QVERIFY2(calendar(), "F4 opened no calendar");
    QVERIFY(WindowWait::popupOpen(calendar()->window()));
    WindowDriver::key(Qt::Key_Right);
    WindowDriver::key(Qt::Key_Return);
    WAIT_VERIFY(!calendar());
    QCOMPARE(date->dateTime(), QDateTime(proposed.date().addDays(1), proposed.time()));
    WAIT_COMPARE(WindowDriver::focusedName(), QStringLiteral("DtpDJRQ"));

    // The same keys typed with no pause reach the calendar as it opens and closes.
    WindowDriver::keyAhead(Qt::Key_Down, Qt::AltModifier);
    WindowDriver::keyAhead(Qt::Key_Down);
    WindowDriver::keyAhead(Qt::Key_Escape);
    WindowDriver::keyAhead(Qt::Key_F4);
    WindowDriver::keyAhead(Qt::Key_Right);
    WindowDriver::keyAhead(Qt::Key_Return);
    WindowDriver::waitForKeys();
    WAIT_VERIFY(!calendar());
    QCOMPARE(date->dateTime(), QDateTime(proposed.date().addDays(2), proposed.time()));
    WAIT_COMPARE(WindowDriver::focusedName(), QStringLiteral("DtpDJRQ"));
}

QTEST_MAIN(TestEntryKeys)
#include "tst_entrykeys.moc"
