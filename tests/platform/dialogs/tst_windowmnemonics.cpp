// Alt and a letter: the letter of one control acts at once, before the menu bar's; a letter that
// several controls of one window show moves the keyboard from one to the next, pressing and ticking
// none, and Space or Enter acts on the one reached; the letter acts in the window the key is
// delivered to; an entry of the menu bar without a menu is carried out by its letter.
#include "WindowMnemonics.h"
#include "WindowWait.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A disposal-like window: a group and 保存 share S, a box and a button J, two buttons T, two boxes
// K; a box alone has V, a button alone X.
struct Window : QDialog
{
    QGroupBox *declaration = new QGroupBox(QStringLiteral("申报情况(&S)"), this);
    QLineEdit *reason = new QLineEdit(declaration);
    QLineEdit *other = new QLineEdit(this);
    QCheckBox *accrued = box("ckAccrued", "计提(&J)");
    QCheckBox *shown = box("ckShown", "显示(&V)");
    QCheckBox *first = box("ckFirst", "甲(&K)");
    QCheckBox *second = box("ckSecond", "乙(&K)");
    QPushButton *save = button("BtnSave", "保存(&S)");
    QPushButton *books = button("BtnBooks", "账簿(&J)");
    QPushButton *print = button("BtnPrint", "打印(&T)");
    QPushButton *total = button("BtnTotal", "汇总(&T)");
    QPushButton *exit = button("BtnExit", "退出(&X)");
    QStringList pressed;

    Window()
    {
        reason->setObjectName(QStringLiteral("edReason"));
        other->setObjectName(QStringLiteral("edOther"));
        auto *layout = new QVBoxLayout(this);
        (new QVBoxLayout(declaration))->addWidget(reason);
        for (QWidget *w : std::initializer_list<QWidget *>{declaration, other, accrued, shown, first, second})
            layout->addWidget(w);
        auto *row = new QHBoxLayout;
        for (QPushButton *b : {save, books, print, total, exit}) {
            b->setAutoDefault(false);
            row->addWidget(b);
        }
        layout->addLayout(row);
    }
    QCheckBox *box(const char *name, const char *caption)
    {
        auto *b = new QCheckBox(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        return b;
    }
    QPushButton *button(const char *name, const char *caption)
    {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, [this, b] { pressed << b->objectName(); });
        return b;
    }
    QStringList ticked() const
    {
        QStringList boxes;
        for (QCheckBox *box : findChildren<QCheckBox *>())
            if (box->isChecked())
                boxes << box->objectName();
        return boxes;
    }
};

// Alt and the letter in the widget; a button pressed clicks once its press has been shown.
void altKey(QWidget *to, Qt::Key letter)
{
    QTest::keyClick(to, letter, Qt::AltModifier);
    const auto buttons = to->window()->findChildren<QAbstractButton *>();
    (void)WindowWait::until(
        [&buttons] {
            return std::none_of(buttons.cbegin(), buttons.cend(),
                                [](QAbstractButton *b) { return b->isDown(); });
        },
        QStringLiteral("the buttons let go"));
}

} // namespace

class TestWindowMnemonics : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { WindowMnemonics::install(); }

    // A letter that one control shows acts at once: its button is pressed, its box ticked, the
    // cursor put in its caption's field (a disabled button leaves the letter to the group).
    void theLetterOfOneControlActs()
    {
        Window window;
        window.save->setEnabled(false);
        window.show();
        QVERIFY(WindowWait::exposed(&window));
        window.other->setFocus();
        altKey(window.other, Qt::Key_X);
        QCOMPARE(window.pressed, QStringList{QStringLiteral("BtnExit")});
        altKey(window.other, Qt::Key_V);
        QCOMPARE(window.ticked(), QStringList{QStringLiteral("ckShown")});
        altKey(window.shown, Qt::Key_S);
        QCOMPARE(window.focusWidget(), window.reason);
        QCOMPARE(window.pressed, QStringList{QStringLiteral("BtnExit")});
    }

    // A letter that several controls show: each press moves the keyboard to the next of them, the
    // fields and boxes first, then the buttons, each in the window's order, round again; nothing is
    // pressed or ticked.
    void aSharedLetterMovesTheKeyboard_data()
    {
        QTest::addColumn<int>("letter");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QStringList>("reached"); // the focus after each press
        QTest::newRow("a group and 保存")
            << int(Qt::Key_S) << "edOther" << QStringList{"edReason", "BtnSave", "edReason"};
        QTest::newRow("from inside the group")
            << int(Qt::Key_S) << "edReason" << QStringList{"BtnSave", "edReason"};
        QTest::newRow("a box before a button")
            << int(Qt::Key_J) << "edOther" << QStringList{"ckAccrued", "BtnBooks", "ckAccrued"};
        QTest::newRow("two buttons") << int(Qt::Key_T) << "edOther"
                                     << QStringList{"BtnPrint", "BtnTotal", "BtnPrint"};
        QTest::newRow("two boxes") << int(Qt::Key_K) << "edOther"
                                   << QStringList{"ckFirst", "ckSecond", "ckFirst"};
    }
    void aSharedLetterMovesTheKeyboard()
    {
        QFETCH(int, letter);
        QFETCH(QString, from);
        QFETCH(QStringList, reached);
        Window window;
        window.show();
        QVERIFY(WindowWait::exposed(&window));
        window.findChild<QWidget *>(from)->setFocus();
        for (const QString &next : std::as_const(reached)) {
            altKey(window.focusWidget(), Qt::Key(letter));
            QCOMPARE(window.focusWidget()->objectName(), next);
        }
        QCOMPARE(window.pressed, QStringList());
        QCOMPARE(window.ticked(), QStringList());
    }

    // Space or Enter acts on the control the letter reached: the box is ticked, the button pressed.
    void spaceOrEnterActsOnTheOneReached()
    {
        Window window;
        window.show();
        QVERIFY(WindowWait::exposed(&window));
        window.other->setFocus();
        altKey(window.other, Qt::Key_J);
        QTest::keyClick(window.focusWidget(), Qt::Key_Space);
        QCOMPARE(window.ticked(), QStringList{QStringLiteral("ckAccrued")});
        altKey(window.focusWidget(), Qt::Key_J);
        QTest::keyClick(window.focusWidget(), Qt::Key_Return);
        QCOMPARE(window.pressed, QStringList{QStringLiteral("BtnBooks")});
        altKey(window.focusWidget(), Qt::Key_T);
        altKey(window.focusWidget(), Qt::Key_T);
        QTest::keyClick(window.focusWidget(), Qt::Key_Space);
        QCOMPARE(window.pressed, (QStringList{QStringLiteral("BtnBooks"), QStringLiteral("BtnTotal")}));
    }

    // The key acts in the window it is delivered to, also when another window is the active one (a
    // window manager may hand a window the keyboard without activating it).
    void theWindowTheKeyReaches()
    {
        Window active;
        Window typedInto;
        typedInto.show();
        active.show();
        active.activateWindow();
        QVERIFY(WindowWait::exposed(&typedInto));
        QVERIFY(WindowWait::exposed(&active));
        active.reason->setFocus();
        altKey(typedInto.other, Qt::Key_X);
        QCOMPARE(typedInto.pressed, QStringList{QStringLiteral("BtnExit")});
        QVERIFY(active.pressed.isEmpty());
    }

    // In a child window of a main window the letters the child shows are the child's, before the
    // menu bar's entries of the same letters: one button is pressed, one box ticked, and the keyboard
    // moves between several, opening no menu. A letter only the menu bar has opens its menu, and
    // an entry of the bar without a menu is carried out.
    void theChildWindowsLettersBeforeTheMenuBar()
    {
        QMainWindow main;
        QMenu *books = main.menuBar()->addMenu(QStringLiteral("账簿(&J)"));
        books->addAction(QStringLiteral("固定资产台账"));
        QMenu *stocktake = main.menuBar()->addMenu(QStringLiteral("盘点(&K)"));
        stocktake->addAction(QStringLiteral("盘点登记"));
        QMenu *reports = main.menuBar()->addMenu(QStringLiteral("报表(&B)"));
        reports->addAction(QStringLiteral("集成报表"));
        QMenu *exits = main.menuBar()->addMenu(QStringLiteral("退出菜单(&X)"));
        exits->addAction(QStringLiteral("x"));
        int closed = 0;
        connect(main.menuBar()->addAction(QStringLiteral("关闭(&C)")), &QAction::triggered, &main,
                [&closed] { ++closed; });
        auto *area = new QMdiArea(&main);
        main.setCentralWidget(area);
        auto *child = new Window;
        area->addSubWindow(child)->show();
        main.resize(800, 600);
        main.show();
        QVERIFY(WindowWait::exposed(&main));
        child->other->setFocus();
        altKey(child->other, Qt::Key_X);
        QCOMPARE(child->pressed, QStringList{QStringLiteral("BtnExit")});
        altKey(child->other, Qt::Key_J);
        QCOMPARE(main.focusWidget(), child->accrued);
        altKey(child->accrued, Qt::Key_J);
        QCOMPARE(main.focusWidget(), child->books);
        child->books->setEnabled(false);
        altKey(main.focusWidget(), Qt::Key_J);
        QVERIFY(child->accrued->isChecked());
        QCOMPARE(main.focusWidget(), child->accrued);
        altKey(child->accrued, Qt::Key_K);
        QCOMPARE(main.focusWidget(), child->first);
        altKey(child->first, Qt::Key_K);
        QCOMPARE(main.focusWidget(), child->second);
        QVERIFY(!child->first->isChecked() && !child->second->isChecked());
        QVERIFY(!books->isVisible() && !stocktake->isVisible() && !exits->isVisible());
        QCOMPARE(child->pressed, QStringList{QStringLiteral("BtnExit")});
        altKey(child->second, Qt::Key_B);
        WAIT_VERIFY(reports->isVisible());
        reports->hide();
        main.menuBar()->setActiveAction(nullptr);
        child->second->setFocus();
        altKey(child->second, Qt::Key_C);
        WAIT_COMPARE(closed, 1);
        QVERIFY(!main.menuBar()->activeAction());
    }

    // Alt and a letter nothing of the window claims types nothing into the field (确定(&Q) read as
    // 确定(O) put an "o" into the password or the percent), while a shortcut of the window keeps
    // the letter.
    void aLetterNothingClaimsTypesNothing()
    {
        Window window;
        auto *note = new QPlainTextEdit(&window);
        window.layout()->addWidget(note);
        int shortcut = 0;
        auto *action = new QAction(&window);
        action->setShortcut(QKeySequence(Qt::ALT | Qt::Key_M));
        window.addAction(action);
        connect(action, &QAction::triggered, &window, [&shortcut] { ++shortcut; });
        window.show();
        QVERIFY(WindowWait::exposed(&window));
        window.activateWindow(); // a shortcut acts in the active window
        WAIT_COMPARE(QApplication::activeWindow(), &window);
        for (QWidget *field : std::initializer_list<QWidget *>{window.other, note}) {
            field->setFocus();
            QTest::keyClick(field, Qt::Key_O, Qt::AltModifier);
            QKeyEvent held(QEvent::KeyPress, Qt::Key_O, Qt::AltModifier, QStringLiteral("o"), true);
            QApplication::sendEvent(field, &held); // the letter held down
            QTest::keyClick(field, Qt::Key_M, Qt::AltModifier);
            QTest::keyClick(field, Qt::Key_A);
        }
        QCOMPARE(window.other->text(), QStringLiteral("a"));
        QCOMPARE(note->toPlainText(), QStringLiteral("a"));
        QCOMPARE(shortcut, 2);
        QVERIFY(window.pressed.isEmpty());
    }

    // Enter on a focused button presses it, as Space does, in a dialog (whose default button loses
    // Enter to it) as in a window of its own; a field that takes Enter itself keeps it, and Enter in
    // a field presses nothing.
    void enterPressesTheFocusedButton()
    {
        Window dialog;
        QLineEdit *moves = dialog.other;
        QObject::connect(moves, &QLineEdit::returnPressed, &dialog, [&dialog] { dialog.save->setFocus(); });
        for (QPushButton *b : {dialog.save, dialog.books, dialog.print, dialog.total})
            b->setAutoDefault(false);
        dialog.show();
        QVERIFY(WindowWait::exposed(&dialog));
        dialog.books->setFocus();
        QTest::keyClick(dialog.books, Qt::Key_Return);
        QCOMPARE(dialog.pressed, QStringList{QStringLiteral("BtnBooks")});
        dialog.pressed.clear();
        moves->setFocus();
        QTest::keyClick(moves, Qt::Key_Return);
        QCOMPARE(dialog.focusWidget(), dialog.save);
        QCOMPARE(dialog.pressed, QStringList());
        QTest::keyClick(dialog.save, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(dialog.pressed, QStringList{QStringLiteral("BtnSave")});
        dialog.pressed.clear();
        dialog.save->setEnabled(false);
        dialog.print->setDefault(true);
        dialog.books->setFocus();
        QTest::keyClick(dialog.books, Qt::Key_Return);
        QCOMPARE(dialog.pressed, QStringList{QStringLiteral("BtnBooks")});
        dialog.pressed.clear();
        dialog.reason->setFocus();
        QTest::keyClick(dialog.reason, Qt::Key_Return);
        QCOMPARE(dialog.pressed, QStringList{QStringLiteral("BtnPrint")}); // the dialog's default, as before
        dialog.pressed.clear();

        QWidget window;
        auto *button = new QPushButton(QStringLiteral("确定"), &window);
        int clicks = 0;
        QObject::connect(button, &QPushButton::clicked, &window, [&clicks] { ++clicks; });
        window.show();
        QVERIFY(WindowWait::exposed(&window));
        button->setAutoDefault(false);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Return);
        QCOMPARE(clicks, 1);
    }
};

QTEST_MAIN(TestWindowMnemonics)
#include "tst_windowmnemonics.moc"
