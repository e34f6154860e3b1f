// The program's road from start to end: the application object, the login with a scripted user,
// the main window with the user's menus, a window opened by name, leaving with Yes and the
// logout written; and the ways the road ends early.
#include "../LoginSite.h"

#include "HisApplication.h"
#include "HisPublic.h"
#include "RunApplication.h"
#include "ShellServices.h"
#include "SingleInstance.h"
#include "UnitLogin.h"
#include "UnitMain.h"
#include "UnitMessage.h"
#include "UnitOperateModel.h"
#include "FormatSettings.h"
#include "SequenceStore.h"
#include "hisPrivate.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QToolBar>
#include <QFileInfo>
#include <QLockFile>
#include <QScopeGuard>
#include <functional>

#include <pwd.h>
#include <unistd.h>

namespace {

// An empty window type; with its own Q_OBJECT its metaObject()->className() reports "TestWindow"
// rather than the base's name, which is how the startup test tells that the entry opened this
// class and nothing else.
class TestWindow : public TfrmOperateModel
{
    Q_OBJECT
};

// A window that can never be built: its constructor throws, so opening the entry registered for it
// turns into an exception whose text must reach the user as an error message.
class FailingWindow : public TfrmOperateModel
{
    Q_OBJECT
public:
    FailingWindow() { throw std::runtime_error("表或视图不存在"); }
};

// The login window answered by a user who types badge and password, presses Enter and, offered
// several departments, takes the first with OK.
MessageDialogs::Script::DialogHandler logInAs(const QString &badge, const QString &password)
{
    // Badge and password are captured by value because the handler runs later, inside
    // RunApplication, after this function has returned.
    return [badge, password](QDialog &dialog) {
        auto &form = static_cast<TfrmLogin &>(dialog);
        form.activateWindow();
        // Only once the login form is the active window do the focus set below and the typed keys
        // land where a user's would.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.edtUser->setFocus();
        QTest::keyClicks(form.edtUser, badge);
        QTest::keyClick(form.edtUser, Qt::Key_Return);
        QTest::keyClicks(form.edtPasswd, password);
        QTest::keyClick(form.edtPasswd, Qt::Key_Return);
        // Polls the event loop until the departments have been loaded; only then does the
        // department list's count say anything.
        QTRY_VERIFY(form.DeptsLoaded);
        // With the form already gone or offering one department, the Enter presses are left to
        // close it; either way the next line waits until it is hidden.
        if (form.isVisible() && form.cmbDept->count() > 1)
            QTest::mouseClick(form.btnOK, Qt::LeftButton);
        QTRY_VERIFY(!form.isVisible());
    };
}

// The login window left through its exit button, confirmed with Yes.
void cancelLogin(MessageDialogs::Script &script)
{
    // The Yes queued after this handler answers the question the exit button asks; the cancel test
    // checks that this question is the only message and that nothing is left pending.
    script.handleDialog([](QDialog &dialog) {
        QTest::mouseClick(static_cast<TfrmLogin &>(dialog).btnExit, Qt::LeftButton);
        QTRY_VERIFY(!dialog.isVisible());
    });
    script.answer(QMessageBox::Yes);
}

// What the running main window showed, gathered while the main loop ran.
struct Seen
{
    // True only when the window is both visible and reports itself prepared.
    bool mainWindowShown = false;
    QSet<QString> enabledActions;
    QStringList visibleMenus;
    // Starts true so that a run in which `look` never ran fails the later check that the receipt
    // confirmation was hidden.
    bool receiptConfirmVisible = true;
    QString openedWindow;
    QStringList messages;
};

// Runs `whileRunning` once the main window is up and the main loop runs.
void whenMainLoopRuns(const std::function<void(TfrmMain &)> &whileRunning)
{
    // The hook fires while the main window is being prepared; the zero-delay timer puts
    // `whileRunning` off until the main loop is running. With `main` as the timer's context, Qt
    // drops the call if the window is destroyed first.
    ShellServices.CreateWindowTabBar = [whileRunning](TfrmMain &main) {
        QTimer::singleShot(0, &main, [&main, whileRunning] { whileRunning(main); });
    };
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

    static Seen look(TfrmMain &main)
    {
        // Takes one snapshot of the running window; the captures in the test lambdas copy it out
        // before the window is gone.
        Seen seen;
        seen.mainWindowShown = main.isVisible() && main.Prepared();
        // Enabled actions are collected by object name, which is what the rights rows list as
        // module names.
        for (QAction *action : main.Actions())
            if (action->isEnabled())
                seen.enabledActions << action->objectName();
        // Titles are collected in menu order, so the comparison also checks order; trimming
        // removes blanks around a title.
        for (QMenu *menu : main.TopMenus())
            if (menu->menuAction()->isVisible())
                seen.visibleMenus << menu->title().trimmed();
        seen.receiptConfirmVisible = main.Action(QStringLiteral("R_RKDQR"))->isVisible();
        return seen;
    }

    // The module names the rights rows give the user.
    static QSet<QString> grantedModules(LoginSite &site, int user)
    {
        // Joins modules to rights for system 'G' and the given user number; the result is what the
        // enabled actions must equal, less the confirmation steps.
        const QStringList names = site.column(
            QStringLiteral("select A.MKNBMC from XT_XTMK00 A, XT_YHMKQX B where A.XTDM00 = 'G' and "
                           "B.MKDM00 = A.MKDM00 and B.XTDM00 = 'G' and B.YGBH00 = %1")
                .arg(user));
        // As a set, a module granted twice counts once, and the comparison ignores order.
        return QSet<QString>(names.cbegin(), names.cend());
    }

private slots:
    // Runs before every test function: resetting the hooks keeps a lambda that captured an earlier
    // test's locals from being called, and parameters go back to their defaults.
    void init()
    {
        ShellServices = ShellServiceHooks();
        RestoreParamDefaults();
    }

    // KG01's expected list lacks the stocktake and ledger menus that DEMO sees; every other menu
    // keeps its place.
    void aUserLogsInWorksAndLeaves_data()
    {
        QTest::addColumn<QString>("badge");
        QTest::addColumn<int>("user");
        QTest::addColumn<QStringList>("menus");
        QTest::newRow("DEMO sees every menu")
            << "DEMO" << 1001
            << QStringList({"系统(&U)", "计划(&Y)", "入库(&R)", "出库(&C)", "盘点(&K)", "账簿(&J)",
                            "综合(&Z)", "报表(&B)", "查询(&S)", "公共模块", "窗口(&W)", "帮助(&H)"});
        QTest::newRow("KG01 sees his granted entries")
            << "KG01" << 1002
            << QStringList({"系统(&U)", "计划(&Y)", "入库(&R)", "出库(&C)", "综合(&Z)", "报表(&B)",
                            "查询(&S)", "公共模块", "窗口(&W)", "帮助(&H)"});
    }
    void aUserLogsInWorksAndLeaves()
    {
        QFETCH(QString, badge);
        QFETCH(int, user);
        QFETCH(QStringList, menus);

        // The site supplies the folder whose database and INI files the start-up reads.
        LoginSite site;
        delete frmDB; // start-up makes its own data module
        frmDB = nullptr;
        // Triggering R_RKDSR then builds the test window under that class name.
        ShellServices.RegisterWindowClasses = [](WindowRegistry &registry) {
            registry.registerClass<TestWindow>(QStringLiteral("TfrmSB_RKDSR"));
        };
        Seen seen;
        MessageDialogs::Script script;
        script.handleDialog(logInAs(badge, QStringLiteral("demo")));
        // `seen` and `script` are captured by reference; this is valid because RunApplication
        // returns only after the main loop has ended.
        whenMainLoopRuns([&seen, &script](TfrmMain &main) {
            seen = look(main);
            // The window opened by the entry is then looked up by its object name among the main
            // window's children.
            main.Action(QStringLiteral("R_RKDSR"))->trigger();
            if (QWidget *window = main.FindChildWindow(QStringLiteral("frmSB_RKDSR")))
                seen.openedWindow = window->metaObject()->className();
            // The Yes is queued before the exit is triggered, because the exit asks its question
            // at once.
            script.answer(QMessageBox::Yes);
            main.Action(QStringLiteral("S_Exit"))->trigger();
        });

        // Blocks through login, main loop and shutdown; everything after it checks what was left
        // behind.
        RunApplication(site.dir());

        QVERIFY(seen.mainWindowShown);
        // The confirmation entries are hidden (their step is off), which leaves their actions unavailable.
        const QSet<QString> confirmations{"R_RKDQR", "C_CKDQR", "C_TKDQR", "R_THDQR", "C_DBDQR", "C_BFDQR"};
        // Set difference: every granted module except the six confirmation steps.
        QCOMPARE(seen.enabledActions, grantedModules(site, user) - confirmations);
        QCOMPARE(seen.visibleMenus, menus);
        QVERIFY(!seen.receiptConfirmVisible);
        QCOMPARE(seen.openedWindow, QStringLiteral("TestWindow"));
        QCOMPARE(script.messages().size(), 1);
        QCOMPARE(script.messages().first().text, QStringLiteral("确定退出Halverin吗?"));
        // Shutdown must destroy and reset both the data module and the main window.
        QVERIFY(!frmDB && !frmMain);
        // Exactly one login record for this user got a logout date and time.
        QCOMPARE(
            site.count(QStringLiteral("XT_XTRZ00"),
                       QStringLiteral("TCRQ00 is not null and TCSJ00 is not null and YGBH00 = %1").arg(user)),
            1);
    }

    void anExceptionInAHandlerIsShownAndTheProgramGoesOn()
    {
        LoginSite site;
        delete frmDB;
        frmDB = nullptr;
        ShellServices.RegisterWindowClasses = [](WindowRegistry &registry) {
            registry.registerClass<FailingWindow>(QStringLiteral("TfrmZIZI_DAXX00_DETAIL"));
        };
        MessageDialogs::Script script;
        script.handleDialog(logInAs(QStringLiteral("DEMO"), QStringLiteral("demo")));
        // Answers the error box that the failing window's exception raises.
        script.answer(QMessageBox::Ok);
        bool stillRunning = false;
        whenMainLoopRuns([&](TfrmMain &main) {
            // The entry runs from a timer, so its exception comes back through the event loop.
            QTimer::singleShot(0, &main, [&main] { main.Action(QStringLiteral("T_MXCX"))->trigger(); });
            // Ten milliseconds later the window must still be open; the queued Yes then answers
            // the question that closing it asks.
            QTimer::singleShot(10, &main, [&main, &script, &stillRunning] {
                stillRunning = main.isVisible();
                script.answer(QMessageBox::Yes);
                main.close();
            });
        });
        RunApplication(site.dir());
        QVERIFY(stillRunning);
        // Two messages: the error, then the exit question.
        QCOMPARE(script.messages().size(), 2);
        QCOMPARE(script.messages().at(0).text, QStringLiteral("表或视图不存在"));
        QCOMPARE(script.messages().at(0).icon, QMessageBox::Critical);
    }

    void aRefusedPasswordAgeStillClosesTheLoginRecordAndTheWorkstation()
    {
        LoginSite site;
        delete frmDB;
        frmDB = nullptr;
        // Registers this computer's address as a workstation in state '0', so the login has a row
        // to mark.
        site.exec(QStringLiteral("insert into XT_SQIPDZ (IP0000, JQBH00, ZT0000) values (:IP, 7, '0')"),
                  {{QStringLiteral("IP"), GetLocalIP()}});
        QString workstationDuringLogin;
        // The hook reads the workstation's state at the moment the password age is checked, then
        // refuses by returning false.
        ShellServices.CheckPasswordExpiry = [&] {
            workstationDuringLogin = site.value(QStringLiteral("select ZT0000 from XT_SQIPDZ")).toString();
            return false;
        };
        int messagesShown = 0;
        ShellServices.CheckSystemMessages = [&](const QString &) { ++messagesShown; };
        whenMainLoopRuns([](TfrmMain &) { QFAIL("The main window must not open"); });
        MessageDialogs::Script script;
        script.handleDialog(logInAs(QStringLiteral("DEMO"), QStringLiteral("demo")));

        RunApplication(site.dir());

        // During the login the workstation was marked '1', and the refusal set it back to '0'.
        QCOMPARE(workstationDuringLogin, QStringLiteral("1"));
        QCOMPARE(site.value(QStringLiteral("select ZT0000 from XT_SQIPDZ")).toString(), QStringLiteral("0"));
        QCOMPARE(site.count(QStringLiteral("XT_XTRZ00"), QStringLiteral("TCRQ00 is not null")), 1);
        // A refused password age ends the start before the system messages are checked.
        QCOMPARE(messagesShown, 0);
        QVERIFY(!frmDB);
    }

    void automaticLoginSkipsThePasswordAgeAndTheMessages()
    {
        LoginSite site;
        delete frmDB;
        frmDB = nullptr;
        // Automatic login with badge and password taken from the INI file, so no typing is needed.
        site.setIni(QStringLiteral("LOGIN"), QStringLiteral("AUTOLOGIN"), QStringLiteral("Y"));
        site.setIni(QStringLiteral("LOGIN"), QStringLiteral("AUTOUSER"), QStringLiteral("DEMO"));
        site.setIni(QStringLiteral("LOGIN"), QStringLiteral("AUTOPASS"), QStringLiteral("demo"));
        QStringList steps;
        ShellServices.ApplyUserSkin = [&] { steps << QStringLiteral("skin"); };
        ShellServices.CheckPasswordExpiry = [&] {
            steps << QStringLiteral("password");
            return true;
        };
        ShellServices.CheckSystemMessages = [&](const QString &) { steps << QStringLiteral("messages"); };
        ShellServices.InitMessageTimer = [&] { steps << QStringLiteral("poll"); };
        MessageDialogs::Script script;
        // Only waits for the login window to close by itself.
        script.handleDialog([](QDialog &dialog) { QTRY_VERIFY(!dialog.isVisible()); });
        whenMainLoopRuns([&script](TfrmMain &main) {
            script.answer(QMessageBox::Yes);
            main.close();
        });
        RunApplication(site.dir());
        // Of the four hooked steps, only the skin ran: password age, messages and polling were
        // skipped.
        QCOMPARE(steps, QStringList({"skin"}));
        // Every queued answer and handler was used.
        QCOMPARE(script.pending(), 0);
    }

    void cancellingTheLoginEndsWithoutAWindowOrAMessage()
    {
        LoginSite site;
        delete frmDB;
        frmDB = nullptr;
        whenMainLoopRuns([](TfrmMain &) { QFAIL("The main window must not open"); });
        MessageDialogs::Script script;
        cancelLogin(script);
        RunApplication(site.dir());
        QCOMPARE(script.messages().size(), 1); // the question, no error
        QCOMPARE(script.messages().first().icon, QMessageBox::Question);
        QCOMPARE(script.pending(), 0);
        // Cancelling writes no login record.
        QCOMPARE(site.count(QStringLiteral("XT_XTRZ00")), 0);
    }

    void aFailureWhileTheMainWindowPreparesEndsTheStart()
    {
        LoginSite site;
        delete frmDB;
        frmDB = nullptr;
        // The rights view goes after the login has used it, before the menus are built.
        ShellServices.CreateWindowTabBar = [&site](TfrmMain &) {
            site.script(QStringLiteral("DROP VIEW VW_XT_YHMKQX"));
        };
        QString caption;
        QString message;
        QString detail;
        MessageDialogs::Script script;
        script.handleDialog(logInAs(QStringLiteral("DEMO"), QStringLiteral("demo")));
        // The second dialog is the error box; its caption, text and detail are kept for the checks
        // below.
        script.handleDialog([&](QDialog &dialog) {
            auto &box = static_cast<TfrmMessage &>(dialog);
            caption = box.windowTitle();
            message = box.MemoMsg->toPlainText();
            detail = box.detailText();
            box.btnOK->click();
        });
        RunApplication(site.dir());
        QCOMPARE(caption, QStringLiteral("错误"));
        QVERIFY2(message.startsWith(QStringLiteral("初始化失败！")), qPrintable(message));
        // The engine's words, naming the view, are the dialog's detail.
        QVERIFY(detail.contains(QStringLiteral("VW_XT_YHMKQX")));
        // The failed start ends the application, not just the window.
        QVERIFY(ApplicationTerminated());
        QVERIFY(!frmMain && !frmDB);
    }

    void aSecondCopyIsRefusedUnlessSeveralAreAllowed()
    {
        LoginSite site;
        delete frmDB;
        frmDB = nullptr;
        // Claims the single-copy lock under the program's title, standing in for a copy already
        // running.
        SingleInstance first(SystemTitle());
        QVERIFY(first.claim());
        int activations = 0;
        connect(&first, &SingleInstance::activationRequested, this, [&activations] { ++activations; });

        {
            MessageDialogs::Script script;
            script.answer(QMessageBox::Ok);
            // Refused, this start shows one notice and asks the running copy to come forward.
            RunApplication(site.dir());
            QCOMPARE(script.messages().size(), 1);
            QCOMPARE(script.messages().first().text, QStringLiteral("应用程序正在运行!"));
            QCOMPARE(script.messages().first().caption, QStringLiteral("注意"));
            QCOMPARE(script.messages().first().icon, QMessageBox::Information);
            // The activation request arrives through the event loop, so the count is polled.
            QTRY_COMPARE(activations, 1);
        }
        // Allowed, the second copy opens its own login window.
        site.setIni(QStringLiteral("OTHER"), QStringLiteral("SFDXTYX"), QStringLiteral("Y"));
        MessageDialogs::Script script;
        cancelLogin(script);
        RunApplication(site.dir());
        // The only dialog shown was the login window, which the scripted cancel closed.
        QCOMPARE(script.dialogs(), QStringList({"系统友好登陆"}));
    }

    void aStartedUpdateEndsBeforeTheConfiguration()
    {
        // A fresh login state whose system code is the one the update check must receive.
        LoginState = LoginRecord();
        LoginState.SystemCode = QStringLiteral("G");
        QString codeAsked;
        int modeAsked = 0;
        QString folderAsked;
        // Returning true tells the start-up that an update has begun.
        ShellServices.CheckAutoUpdate = [&](const QString &code, int mode, const QString &programFolder) {
            codeAsked = code;
            modeAsked = mode;
            folderAsked = programFolder;
            return true;
        };
        QTemporaryDir folder;
        // The server name written here must stay unread: LoginState.ServerName remains empty.
        IniFile(folder.filePath(QStringLiteral("Login.INI")))
            .writeString(QStringLiteral("MAIN"), QStringLiteral("SERVERNAME"), QStringLiteral("ORA9"));
        RunApplication(folder.path());
        QCOMPARE(codeAsked, QStringLiteral("G"));
        QCOMPARE(modeAsked, 1);
        QCOMPARE(folderAsked, folder.path());
        QVERIFY(LoginState.ServerName.isEmpty());
        // No data module is made once the update has taken over.
        QVERIFY(!frmDB);
    }

    void formatsAfterStartUp()
    {
        LoginSite site;
        delete frmDB;
        frmDB = nullptr;
        MessageDialogs::Script script;
        cancelLogin(script);
        RunApplication(site.dir());
        // A date comes out as year, month and day joined by dots, e.g. 7 March 2006 as
        // "2006.03.07".
        QCOMPARE(dateToStr(QDate(2006, 3, 7)), QStringLiteral("2006.03.07"));
        QCOMPARE(formatSettings().shortTimeFormat, QStringLiteral("HH24:MI:SS"));
    }

    void theCleanUpDeletesTemporaryTablesButNeverADatabase()
    {
        QTemporaryDir folder;
        auto write = [&folder](const QString &name) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("temporary");
        };
        // a.DB, b.db and c.Mb must go, so the patterns match regardless of case; keep.dbx and
        // keep.DB.txt only resemble them.
        for (const char *name : {"a.DB", "b.db", "c.Mb", "keep.dbx", "keep.DB.txt"})
            write(QLatin1String(name));
        // A folder whose name ends in .DB is never deleted.
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("folder.DB")));
        // A database named like a temporary table, with its sequence store beside it.
        {
            // HIS.DB is a real database with a sequence store beside it; both must survive.
            HisConnection database;
            database.open(folder.filePath(QStringLiteral("HIS.DB")));
            database.sequences().create(QStringLiteral("SQ_TEST"));
            database.close();
        }
        // A database file that is still empty but has its store beside it.
        write(QStringLiteral("NEW.DB-seq"));
        // An empty NEW.DB is kept because its store lies beside it.
        QFile(folder.filePath(QStringLiteral("NEW.DB"))).open(QIODevice::WriteOnly);

        // Patterns are separated by ';' and the folder is given with its trailing slash.
        QVERIFY(EraseTempFiles(folder.path() + QLatin1Char('/'), QStringLiteral("*.DB;*.MB")));
        QStringList left = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        left.sort();
        QCOMPARE(left, QStringList({"HIS.DB", "HIS.DB-seq", "NEW.DB", "NEW.DB-seq", "folder.DB",
                                    "keep.DB.txt", "keep.dbx"}));
        HisConnection database;
        database.open(folder.filePath(QStringLiteral("HIS.DB")));
        // The sequence still gives 1 as its first value, so its store came through intact.
        QCOMPARE(database.nextVal(QStringLiteral("SQ_TEST")), 1);
    }

    void aRunningCopyIsAskedToComeForward()
    {
        SingleInstance first(QStringLiteral("OstrelTest"));
        SingleInstance second(QStringLiteral("OstrelTest"));
        // With no copy holding the lock, there is no one to ask.
        QVERIFY(!second.activateRunningCopy());
        QVERIFY(first.claim());
        QVERIFY(!second.claim());
        int activations = 0;
        connect(&first, &SingleInstance::activationRequested, this, [&activations] { ++activations; });
        QVERIFY(second.activateRunningCopy());
        QTRY_COMPARE(activations, 1);
        // Once released, the lock can be claimed by the other.
        first.release();
        QVERIFY(second.claim());
    }

    // Without a runtime folder of the session the lock lies in the temporary folder every user of
    // the computer shares: it is the user's own there, so another user's running copy, which holds
    // the program's name in that folder, does not stop this one.
    void withoutARuntimeFolderEachUserHasHisOwnCopy()
    {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray temporary = qgetenv("TMPDIR");
        // The guard restores both variables even when a QVERIFY below returns early.
        const auto restore = qScopeGuard([&] {
            qputenv("XDG_RUNTIME_DIR", runtime);
            qputenv("TMPDIR", temporary);
        });
        QTemporaryDir shared;
        // With no runtime folder, the lock must go to the temporary folder, which TMPDIR points at
        // `shared`.
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", shared.path().toLocal8Bit());
        // (nor a folder of the user's own there: the toolkit's "runtime-" folder cannot be made)
        const passwd *user = getpwuid(getuid());
        QVERIFY(user);
        QFile blocker(
            QDir(shared.path()).filePath(QStringLiteral("runtime-") + QString::fromLocal8Bit(user->pw_name)));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // A lock under the program's name in the shared folder, held as another user's copy would
        // hold it.
        QLockFile otherUsersCopy(QDir(shared.path()).filePath(QStringLiteral("OstrelTest.lock")));
        // A timeout of 0 tries once without waiting.
        QVERIFY(otherUsersCopy.tryLock(0));
        SingleInstance mine(QStringLiteral("OstrelTest"));
        // Even so, this user's own copy gets its lock.
        QVERIFY(mine.claim());
        QVERIFY(mine.claimed());
        // and a second copy of the same user is still refused
        SingleInstance again(QStringLiteral("OstrelTest"));
        QVERIFY(!again.claim());
    }
};

int main(int argc, char *argv[])
{
    // The one-copy lock of these runs lives in a folder of their own.
    QTemporaryDir runtime;
    // A runtime folder must be readable and writable by its owner alone for Qt to use it as one.
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    // The variable is set before the application object is built, so the single-copy lock of every
    // test lands in this folder.
    HisApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    // Sets up the environment the shell code needs before any test function runs.
    InitSysEnvironment();
    TestStartup test;
    // Records this file's folder so QtTest can find test data relative to the source.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
