// Alt and a letter that several controls of one window claim: a button is pressed before a
// caption moves the cursor or a box is ticked, and those before the menu bar opens; several
// captions or boxes of one letter take turns; the letter acts in the window the key is delivered to.
#include "WindowMnemonics.h"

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
// K; a box alone has V.
struct Window : QDialog
{
    QGroupBox *declaration = new QGroupBox(QStringLiteral("申报情况(&S)"), this);
    QLineEdit *reason = new QLineEdit(declaration);
    QLineEdit *other = new QLineEdit(this);
    QCheckBox *accrued = new QCheckBox(QStringLiteral("计提(&J)"), this);
    QCheckBox *shown = new QCheckBox(QStringLiteral("显示(&V)"), this);
    QCheckBox *first = new QCheckBox(QStringLiteral("甲(&K)"), this);
    QCheckBox *second = new QCheckBox(QStringLiteral("乙(&K)"), this);
    QPushButton *save = button("BtnSave", "保存(&S)");
    QPushButton *books = button("BtnBooks", "账簿(&J)");
    QPushButton *print = button("BtnPrint", "打印(&T)");
    QPushButton *total = button("BtnTotal", "汇总(&T)");
    QStringList pressed;

    Window()
    {
        auto *layout = new QVBoxLayout(this);
        (new QVBoxLayout(declaration))->addWidget(reason);
        for (QWidget *w : std::initializer_list<QWidget *>{declaration, other, accrued, shown, first, second})
            layout->addWidget(w);
        auto *row = new QHBoxLayout;
        for (QPushButton *b : {save, books, print, total})
            row->addWidget(b);
        layout->addLayout(row);
    }
    QPushButton *button(const char *name, const char *caption)
    {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, [this, b] { pressed << b->objectName(); });
        return b;
    }
};

// Alt and the letter in the widget; a button pressed clicks once its press has been shown.
void altKey(QWidget *to, Qt::Key letter)
{
    QTest::keyClick(to, letter, Qt::AltModifier);
    const auto buttons = to->window()->findChildren<QAbstractButton *>();
    (void)QTest::qWaitFor([&buttons] {
        return std::none_of(buttons.cbegin(), buttons.cend(), [](QAbstractButton *b) { return b->isDown(); });
    });
}

} // namespace

class TestWindowMnemonics : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { WindowMnemonics::install(); }

    void theFirstKindThatHasTheLetterActs_data()
    {
        QTest::addColumn<int>("letter");
        QTest::addColumn<QString>("pressed"); // the button clicked, if any
        QTest::addColumn<QString>("ticked");  // the boxes ticked afterwards
        QTest::newRow("保存 before its group") << int(Qt::Key_S) << "BtnSave"
                                               << "";
        QTest::newRow("a button before a box") << int(Qt::Key_J) << "BtnBooks"
                                               << "";
        QTest::newRow("two buttons: the first") << int(Qt::Key_T) << "BtnPrint"
                                                << "";
        QTest::newRow("a box alone is ticked") << int(Qt::Key_V) << ""
                                               << "显示(&V)";
        QTest::newRow("two boxes: neither") << int(Qt::Key_K) << ""
                                            << "";
    }
    void theFirstKindThatHasTheLetterActs()
    {
        QFETCH(int, letter);
        QFETCH(QString, pressed);
        QFETCH(QString, ticked);
        Window window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.reason->setFocus(); // inside the group of S
        altKey(window.reason, Qt::Key(letter));
        QCOMPARE(window.pressed, pressed.isEmpty() ? QStringList() : QStringList{pressed});
        QStringList boxes;
        for (QCheckBox *box : {window.accrued, window.shown, window.first, window.second})
            if (box->isChecked())
                boxes << box->text();
        QCOMPARE(boxes.join(QLatin1Char(',')), ticked);
    }

    // A caption alone moves the cursor into its group; a disabled button leaves the letter to it.
    void aCaptionMovesTheCursor()
    {
        Window window;
        window.save->setEnabled(false);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.other->setFocus();
        altKey(window.other, Qt::Key_S);
        QVERIFY(window.pressed.isEmpty());
        QCOMPARE(window.focusWidget(), window.reason);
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
        QVERIFY(QTest::qWaitForWindowExposed(&typedInto));
        QVERIFY(QTest::qWaitForWindowExposed(&active));
        active.reason->setFocus();
        altKey(typedInto.other, Qt::Key_S);
        QCOMPARE(typedInto.pressed, QStringList{QStringLiteral("BtnSave")});
        QVERIFY(active.pressed.isEmpty());
    }

    // Where several boxes or captions of one window show the letter, each press moves the cursor
    // to the next of them in the window's order, and ticks none.
    void severalClaimsTakeTurns()
    {
        Window window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.other->setFocus();
        for (QWidget *next : std::initializer_list<QWidget *>{window.first, window.second, window.first}) {
            altKey(window.focusWidget(), Qt::Key_K);
            QCOMPARE(window.focusWidget(), next);
        }
        QVERIFY(!window.first->isChecked() && !window.second->isChecked());
    }

    // In a child window of a main window a button of the child is pressed before the menu bar's
    // entry opens, and so is a box of the child ticked (or the cursor moved between two): a letter
    // the window shows is the window's. A letter only the menu bar has opens its menu.
    void theChildWindowsLettersBeforeTheMenuBar()
    {
        QMainWindow main;
        QMenu *books = main.menuBar()->addMenu(QStringLiteral("账簿(&J)"));
        books->addAction(QStringLiteral("固定资产台账"));
        QMenu *stocktake = main.menuBar()->addMenu(QStringLiteral("盘点(&K)"));
        stocktake->addAction(QStringLiteral("盘点登记"));
        QMenu *reports = main.menuBar()->addMenu(QStringLiteral("报表(&B)"));
        reports->addAction(QStringLiteral("集成报表"));
        main.menuBar()->addMenu(QStringLiteral("保存菜单(&S)"))->addAction(QStringLiteral("x"));
        auto *area = new QMdiArea(&main);
        main.setCentralWidget(area);
        auto *child = new Window;
        area->addSubWindow(child)->show();
        main.resize(800, 600);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        child->other->setFocus();
        altKey(child->other, Qt::Key_J);
        QCOMPARE(child->pressed, QStringList{QStringLiteral("BtnBooks")});
        child->books->setEnabled(false);
        altKey(child->other, Qt::Key_J);
        QVERIFY(child->accrued->isChecked());
        QCOMPARE(main.focusWidget(), child->accrued);
        altKey(child->accrued, Qt::Key_K);
        QCOMPARE(main.focusWidget(), child->first);
        altKey(child->first, Qt::Key_K);
        QCOMPARE(main.focusWidget(), child->second);
        QVERIFY(!child->first->isChecked() && !child->second->isChecked());
        QVERIFY(!books->isVisible() && !stocktake->isVisible());
        altKey(child->second, Qt::Key_S);
        QCOMPARE(child->pressed, (QStringList{QStringLiteral("BtnBooks"), QStringLiteral("BtnSave")}));
        altKey(child->second, Qt::Key_B);
        QTRY_VERIFY(reports->isVisible());
        reports->hide();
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
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow(); // a shortcut acts in the active window
        QTRY_COMPARE(QApplication::activeWindow(), &window);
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
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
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
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        button->setAutoDefault(false);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Return);
        QCOMPARE(clicks, 1);
    }
};

QTEST_MAIN(TestWindowMnemonics)
#include "tst_windowmnemonics.moc"
