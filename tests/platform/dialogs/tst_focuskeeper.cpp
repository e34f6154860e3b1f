// The keyboard is never left nowhere: a command that disables or hides the control holding it
// leaves it on the window's next enabled, visible control (of the child window that held it, for a
// child window of a main window), chosen once the command has run and before the next key is read;
// a window that becomes active with its keyboard nowhere has it on its next control too.
#include "WindowMnemonics.h"
#include "WindowWait.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A head of two fields over a list, and 取消, which disables the head as a mode does (the toolkit
// then takes the keyboard from the field the cursor is in and gives it to nothing).
struct Form : QWidget
{
    QWidget *head = new QWidget(this);
    QLineEdit *date = field("edDate", head);
    QLineEdit *keeper = field("edKeeper", head);
    QLineEdit *list = field("edList", this);
    QPushButton *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);

    Form()
    {
        cancel->setObjectName(QStringLiteral("BtnCancel"));
        cancel->setFocusPolicy(Qt::NoFocus); // a tool bar's button takes no keyboard
        auto *headLayout = new QVBoxLayout(head);
        headLayout->addWidget(date);
        headLayout->addWidget(keeper);
        auto *layout = new QVBoxLayout(this);
        for (QWidget *w : std::initializer_list<QWidget *>{head, list, cancel})
            layout->addWidget(w);
        connect(cancel, &QPushButton::clicked, head, [this] { head->setEnabled(false); });
    }
    static QLineEdit *field(const char *name, QWidget *parent)
    {
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(QLatin1String(name));
        return edit;
    }
};

// A main window with a field of its own before its child windows' area, holding a form.
struct Main : QMainWindow
{
    QLineEdit *own = new QLineEdit;
    QMdiArea *area = new QMdiArea;
    Form *form = new Form;

    Main()
    {
        own->setObjectName(QStringLiteral("edMain"));
        auto *central = new QWidget;
        auto *layout = new QVBoxLayout(central);
        layout->addWidget(own);
        layout->addWidget(area);
        setCentralWidget(central);
        area->addSubWindow(form)->showMaximized();
        resize(600, 500);
    }
};

QString focusedName()
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

void activate(QWidget *window)
{
    window->show();
    QVERIFY(WindowWait::activate(window));
}

} // namespace

class TestFocusKeeper : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { WindowMnemonics::install(); }

    // 取消 by its letter with the cursor in the head: the keyboard is on the list, and the key typed
    // at once, before the program has waited for anything, is typed there.
    void aDisabledFieldLeavesTheKeyboardOnTheNextControl()
    {
        Form form;
        activate(&form);
        form.keeper->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(form.windowHandle(), Qt::Key_C, Qt::AltModifier);
        QVERIFY(!form.head->isEnabled());
        QTest::keyClick(form.windowHandle(), Qt::Key_X);
        QCOMPARE(focusedName(), QStringLiteral("edList"));
        QCOMPARE(form.list->text(), QStringLiteral("x"));
    }

    // In a child window of a main window the keyboard stays in the child window, never on the main
    // window's own field; with nothing else there that takes it, the child window keeps it
    // itself, and its letters still answer.
    void aChildWindowKeepsTheKeyboard()
    {
        Main main;
        activate(&main);
        main.form->list->setEnabled(false);
        main.form->keeper->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(main.windowHandle(), Qt::Key_C, Qt::AltModifier);
        QTest::keyClick(main.windowHandle(), Qt::Key_X); // (Alt+letter typed on at once)
        QWidget *focus = QApplication::focusWidget();
        QVERIFY2(focus == main.form || (focus && main.form->isAncestorOf(focus)), qPrintable(focusedName()));
        QCOMPARE(main.own->text(), QString());
        main.form->list->setEnabled(true);
        QTest::keyClick(main.windowHandle(), Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("edList"));
    }

    // The head is disabled while a dialog the command opened has the keyboard: once the main window
    // is active again the keyboard is on the child window's next control, not on the main
    // window's own field that comes first.
    void aWindowActiveAgainFindsItsNextControl()
    {
        Main main;
        activate(&main);
        main.form->keeper->setFocus(Qt::MouseFocusReason);
        QWidget dialog;
        activate(&dialog);
        main.form->cancel->click();
        dialog.hide();
        QVERIFY(WindowWait::activate(&main));
        WAIT_COMPARE(focusedName(), QStringLiteral("edList"));
    }
};

QTEST_MAIN(TestFocusKeeper)
#include "tst_focuskeeper.moc"
