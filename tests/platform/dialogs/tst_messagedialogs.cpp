// The one routine of message boxes and modal dialogs: real boxes with Chinese stock buttons, queued
// answers for tests, and a loud end (never a hang) for a box nobody answers.
#include "MessageDialogs.h"
#include "WindowStacking.h"
#include "WindowSystemKeys.h"
#include "WindowWait.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <QtTest>
#include <QtTest/qtestspontaneevent.h>

namespace {

const char childVariable[] = "OSTREL_MESSAGEDIALOGS_CHILD";

MessageDialogs::Message question()
{
    MessageDialogs::Message m;
    m.caption = QStringLiteral("询问");
    m.text = QStringLiteral("是否打印?");
    m.icon = QMessageBox::Question;
    m.buttons = QMessageBox::Yes | QMessageBox::No;
    m.defaultButton = QMessageBox::No;
    return m;
}

} // namespace

class TestMessageDialogs : public QObject
{
    Q_OBJECT

private slots:
    void realBoxHasChineseButtons()
    {
        MessageDialogs::Script script;
        script.showReal(); // the test's display shows no real box unless asked to
        QStringList texts;
        QString title, defaultText;
        // Reads the box and always closes it, so that a wrong box cannot hang the test.
        const auto reader = WindowWait::whenModalTakesKeys([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (!box || !box->button(QMessageBox::Yes)) {
                modal->close();
                return;
            }
            title = box->windowTitle();
            for (QAbstractButton *b : box->buttons())
                texts << b->text();
            if (box->defaultButton())
                defaultText = box->defaultButton()->text();
            box->button(QMessageBox::Yes)->click();
        });
        QCOMPARE(MessageDialogs::ask(question()), QMessageBox::Yes);
        QCOMPARE(title, QStringLiteral("询问"));
        texts.sort();
        QCOMPARE(texts, QStringList({QStringLiteral("否(&N)"), QStringLiteral("是(&Y)")}));
        QCOMPARE(defaultText, QStringLiteral("否(&N)"));
    }

    // The cause behind a message sits behind the box's details button, and a script records it.
    // Two boxes asked one after the other (审核入账 then 是否打印): the second comes up before the
    // window system has given the keyboard back after the first, and its closing still gives the
    // keyboard back to the window that had it before the first.
    void aBoxRightAfterABoxGivesTheKeyboardBack()
    {
        QWidget window;
        window.setWindowTitle(QStringLiteral("退库单审核"));
        window.show();
        QVERIFY(WindowWait::activate(&window));
        MessageDialogs::Script script;
        script.showReal();
        // Each box answered once it is up with the keyboard, as the user answers it (at the
        // ceiling without it, so that the test goes on to fail).
        QTimer answer;
        QElapsedTimer waited;
        answer.setInterval(10);
        connect(&answer, &QTimer::timeout, this, [&answer, &waited] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || (!WindowWait::takesKeys(modal) && waited.elapsed() < WindowWait::kCeilingMs))
                return;
            answer.stop();
            if (auto *box = qobject_cast<QMessageBox *>(modal))
                box->button(QMessageBox::Yes)->click();
            else
                modal->close();
        });
        waited.start();
        answer.start();
        QCOMPARE(MessageDialogs::ask(question()), QMessageBox::Yes);
        QApplication::setActiveWindow(nullptr); // the keyboard not given back yet
        waited.start();
        answer.start();
        script.showReal();
        QCOMPARE(MessageDialogs::ask(question()), QMessageBox::Yes);
        WAIT_COMPARE(QApplication::activeWindow(), &window);
    }

    // A box whose keyboard the window manager takes away as it comes up (its keyboard follows the
    // pointer, which is off every window) is still answered by the test's watch, inside the loop the
    // box runs: asked for the keyboard again, as a click on it would, it gets it back. (A watch that
    // only looked for the box with the keyboard left the test hanging in the wait the box came in.)
    void aBoxThatLosesTheKeyboardIsStillAnswered()
    {
        if (!WindowSystemKeys::available())
            QSKIP("the window manager's keyboard: the display lane only");
        QWidget window;
        window.setWindowTitle(QStringLiteral("登录"));
        window.show();
        QVERIFY(WindowWait::activate(&window));
        MessageDialogs::Script script;
        script.showReal();
        bool lost = false;
        std::unique_ptr<QTimer> answer;
        const auto takeAway = WindowWait::whenModalTakesKeys([&lost, &answer](QWidget *box) {
            lost = WindowSystemKeys::dropKeyboard() && !WindowSystemKeys::hasKeyboard(box);
            answer = WindowWait::whenModalTakesKeys(
                [](QWidget *shown) { static_cast<QMessageBox *>(shown)->button(QMessageBox::Yes)->click(); });
        });
        QCOMPARE(MessageDialogs::ask(question()), QMessageBox::Yes);
        QVERIFY(lost);
    }

    // A box belongs to the window the user works in, a dialog made without a parent to the window
    // it was opened over: each is transient for it (the window manager keeps it in front of it).
    // The error box of 修改用户口令, asked while the window system has not given the dialog the
    // keyboard (under a window manager whose keyboard follows the pointer, while the pointer is
    // off it), once answered leaves the dialog in front of the main window, which waits for it:
    // it was the main window, the last one given the keyboard back, that came up over the dialog,
    // and the program looked frozen.
    void aModalDialogStaysInFrontOfTheWindowThatWaitsForIt()
    {
        if (!WindowStacking::available())
            QSKIP("stacking is the window manager's: the display lane only");
        QMainWindow main;
        main.setWindowTitle(QStringLiteral("Ostrel"));
        main.resize(900, 650);
        main.show();
        QVERIFY(WindowWait::activate(&main));
        MessageDialogs::Script script;
        const auto closeBoxLater = [](quint32 *transientFor) {
            return WindowWait::whenModalTakesKeys(
                [transientFor](QWidget *box) {
                    if (transientFor)
                        *transientFor = WindowStacking::transientFor(box);
                    box->close();
                },
                [](QWidget *modal) { return qobject_cast<QMessageBox *>(modal) != nullptr; });
        };
        script.showReal(); // a box over the main window first: it gets the keyboard back
        auto closer = closeBoxLater(nullptr);
        MessageDialogs::showMessage(QStringLiteral("提示"), QStringLiteral("已保存"),
                                    QMessageBox::Information);

        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("修改用户口令"));
        dialog.resize(320, 160);
        quint32 dialogWindow = 0; // its X window while it is shown
        quint32 dialogTransientFor = 0;
        quint32 boxTransientFor = 0;
        bool inFrontAfterTheBox = false;
        script.showReal();
        QTimer::singleShot(0, this, [&] {
            (void)WindowWait::until([&] { return QApplication::activeWindow() == &dialog; },
                                    QStringLiteral("the dialog active"));
            dialogWindow = WindowStacking::xWindow(&dialog);
            dialogTransientFor = WindowStacking::transientFor(&dialog);
            QApplication::setActiveWindow(nullptr);
            script.showReal();
            closer = closeBoxLater(&boxTransientFor);
            MessageDialogs::showMessage(QStringLiteral("Ostrel"), QStringLiteral("原口令错误！"),
                                        QMessageBox::Critical);
            // once the window manager has done what the closed box asked for (the program's own
            // idea of the active window was taken away above: only the stacking tells)
            WindowWait::settle();
            inFrontAfterTheBox = WindowWait::until([&] { return WindowStacking::inFront(&dialog, &main); },
                                                   QStringLiteral("the dialog in front of the main window"));
            dialog.reject();
        });
        MessageDialogs::execDialog(dialog);
        QVERIFY(inFrontAfterTheBox);
        QCOMPARE(dialogTransientFor, WindowStacking::xWindow(&main));
        QCOMPARE(boxTransientFor, dialogWindow);
    }

    // A box that comes up while the user is typing for the window under it takes, in its first
    // moment, none of the keys that would answer it (Enter, Esc, its buttons' letters); after the
    // moment a key answers. A dialog takes every key from the first: the Enter typed at once is its
    // own.
    void theFirstMomentTakesNoAnswer()
    {
        MessageDialogs::Script script;
        MessageDialogs::setFirstMoment(60 * 60 * 1000); // the test's keys all come in it
        script.showReal();
        bool upAfterKeys = false;
        const auto typist = WindowWait::whenModalTakesKeys([&](QWidget *modal) {
            auto *box = static_cast<QMessageBox *>(modal);
            QWidget *focus = box->focusWidget() ? box->focusWidget() : box;
            QTest::keyClick(focus, Qt::Key_Return);
            QTest::keyClick(focus, Qt::Key_Escape);
            QTest::keyClick(focus, Qt::Key_Y, Qt::AltModifier);
            QTest::keyClick(focus, Qt::Key_Y);
            upAfterKeys = box->isVisible();
            box->button(QMessageBox::Yes)->click();
        });
        QCOMPARE(MessageDialogs::ask(question()), QMessageBox::Yes);
        QVERIFY(upAfterKeys);

        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("密码确认"));
        auto *field = new QLineEdit(&dialog);
        auto *ok = new QPushButton(QStringLiteral("确定"), &dialog);
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(field);
        layout->addWidget(ok);
        script.handleDialog([&](QDialog &shown) {
            field->setFocus();
            QTest::keyClick(field, Qt::Key_Return); // the first key, at once: the dialog's
            QVERIFY(!shown.isVisible());
        });
        QCOMPARE(MessageDialogs::execDialog(dialog), int(QDialog::Accepted));
        script.handleDialog([&](QDialog &shown) {
            field->setFocus();
            QTest::keyClick(field, Qt::Key_Escape); // so is Esc
            QVERIFY(!shown.isVisible());
        });
        QCOMPARE(MessageDialogs::execDialog(dialog), int(QDialog::Rejected));

        MessageDialogs::setFirstMoment(0);
        script.showReal();
        const auto enter = WindowWait::whenModalTakesKeys([](QWidget *box) {
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
        });
        QCOMPARE(MessageDialogs::ask(question()), QMessageBox::No); // its default button
    }

    // The first moment counts on the typist's clock too: an Enter typed right after the key that
    // brought the box up (the Tab that left the login's password field) is held off however late it
    // reaches the box (a busy machine, a window manager slow to give the box the keyboard); an Enter
    // typed once the moment was over answers it.
    void aKeyTypedInTheFirstMomentIsHeldOffWhenItComesLate()
    {
        MessageDialogs::watchTypedKeys();
        const auto typed = [](QWidget *to, Qt::Key key, quint64 time) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier,
                            key == Qt::Key_Return ? QStringLiteral("\r") : QString());
            press.setTimestamp(time);
            QSpontaneKeyEvent::setSpontaneous(&press); // as the window system delivers it
            qApp->notify(to, &press);
        };
        const quint64 tab = 5000000; // the window system's time of the Tab
        QLineEdit password;
        password.show();
        typed(&password, Qt::Key_Tab, tab);

        MessageDialogs::Script script;
        constexpr int moment = 100;
        MessageDialogs::setFirstMoment(moment);
        script.showReal();
        bool upAfterTheLateEnter = false;
        const auto typist = WindowWait::whenModalTakesKeys([&](QWidget *box) {
            QElapsedTimer shown;
            shown.start();
            (void)WindowWait::until([&shown] { return shown.elapsed() > 2 * moment; },
                                    QStringLiteral("the box's first moment over on the program's clock"));
            QWidget *focus = box->focusWidget() ? box->focusWidget() : box;
            typed(focus, Qt::Key_Return, tab + 30); // typed 30 ms after the Tab
            upAfterTheLateEnter = box->isVisible();
            typed(focus, Qt::Key_Return, tab + 30 + 2 * moment); // typed after the moment
        });
        QCOMPARE(MessageDialogs::ask(question()), QMessageBox::No); // the Enter typed after the moment
        QVERIFY(upAfterTheLateEnter);
        MessageDialogs::setFirstMoment(0);
    }

    void detailGoesBehindTheBox()
    {
        MessageDialogs::Script script;
        script.showReal();
        QString detailed;
        const auto reader = WindowWait::whenModalTakesKeys([&](QWidget *modal) {
            auto *box = static_cast<QMessageBox *>(modal);
            detailed = box->detailedText();
            box->button(QMessageBox::Ok)->click();
        });
        MessageDialogs::showMessage(QStringLiteral("连接"), QStringLiteral("第一次连接数据库失败！"),
                                    QMessageBox::Critical, QStringLiteral("unable to open database file"));
        QCOMPARE(detailed, QStringLiteral("unable to open database file"));

        script.answer(QMessageBox::Ok);
        MessageDialogs::showMessage(QStringLiteral("警告"), QStringLiteral("打印出现故障!"),
                                    QMessageBox::Critical);
        QCOMPARE(script.messages().size(), 2);
        QCOMPARE(script.messages().at(0).detail, QStringLiteral("unable to open database file"));
        QCOMPARE(script.messages().at(1).caption, QStringLiteral("警告"));
        QCOMPARE(script.messages().at(1).icon, QMessageBox::Critical);
    }

    void queuedAnswersAreTakenInOrder()
    {
        MessageDialogs::Script script;
        script.answer(QMessageBox::No);
        script.handleDialog([](QDialog &dialog) {
            QVERIFY(dialog.isVisible());
            dialog.done(7);
        });
        script.answer(QMessageBox::Yes);

        QCOMPARE(MessageDialogs::ask(question()), QMessageBox::No);
        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("打印设置"));
        QCOMPARE(MessageDialogs::execDialog(dialog), 7);
        QCOMPARE(MessageDialogs::ask(question()), QMessageBox::Yes);

        QCOMPARE(script.pending(), 0);
        QCOMPARE(script.messages().size(), 2);
        QCOMPARE(script.messages().first().text, QStringLiteral("是否打印?"));
        QCOMPARE(script.dialogs(), QStringList{QStringLiteral("打印设置")});
    }

    void unansweredBoxEndsTheTestLoudly_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("expected");
        QTest::newRow("box") << "box"
                             << "Message box without a queued answer";
        QTest::newRow("dialog") << "dialog"
                                << "Modal dialog without a queued handler";
        QTest::newRow("wrong button") << "button"
                                      << "is not a button of the message box";
        // On the tests' display a box fails at once even where no script was set up, naming its text.
        QTest::newRow("box without a script") << "unscripted box"
                                              << "Message box without a queued answer: caption \"询问\", "
                                                 "text \"是否打印?\"";
        QTest::newRow("dialog without a script") << "unscripted dialog"
                                                 << "Modal dialog without a queued handler";
    }
    void unansweredBoxEndsTheTestLoudly()
    {
        QFETCH(QString, what);
        QFETCH(QString, expected);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(childVariable), what);
        // The tests' display, also where this program runs under a window manager: an unscripted
        // box would wait for a user there.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(60000));
        QVERIFY(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0);
        const QString output =
            QString::fromUtf8(child.readAllStandardError() + child.readAllStandardOutput());
        QVERIFY2(output.contains(expected), qPrintable(output));
    }
};

// In the child, a script without the answer the box needs.
static int runChild(const QString &what)
{
    if (what == QLatin1String("unscripted box")) {
        MessageDialogs::ask(question());
        return 0;
    }
    if (what == QLatin1String("unscripted dialog")) {
        QDialog dialog;
        MessageDialogs::execDialog(dialog);
        return 0;
    }
    MessageDialogs::Script script;
    if (what == QLatin1String("box")) {
        MessageDialogs::ask(question());
    } else if (what == QLatin1String("dialog")) {
        QDialog dialog;
        MessageDialogs::execDialog(dialog);
    } else {
        script.answer(QMessageBox::Cancel);
        MessageDialogs::ask(question());
    }
    return 0;
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString child = qEnvironmentVariable(childVariable);
    if (!child.isEmpty())
        return runChild(child);
    TestMessageDialogs test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_messagedialogs.moc"
