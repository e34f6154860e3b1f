// The shell's road as a user walks it on the demo database, through the running program and its
// windows: login with the pending messages, the message pop-up, window tabs, options and skins, a
// change of user, the lock screen in password and card-alone mode, password change and expiry, the
// switch to the query database; and the automatic update at start-up from a local folder.
#include "../LoginSite.h"

#include "ApplicationSkin.h"
#include "HisApplication.h"
#include "HisPublic.h"
#include "InHouseEdits.h"
#include "ProcessLauncher.h"
#include "RunApplication.h"
#include "ShellServices.h"
#include "ShellWindows.h"
#include "SingleInstance.h"
#include "SysUserParams.h"
#include "UnitChangePasswd.h"
#include "UnitLock.h"
#include "UnitLogin.h"
#include "UnitLogout.h"
#include "UnitMain.h"
#include "UnitOperateModel.h"
#include "UnitOptions.h"
#include "UnitSetSkin.h"
#include "UnitUserMessage.h"
#include "UnitWindowTabBar.h"
#include "UnitXT_Message.h"
#include "UnitZSKYCXKQH.h"
#include "WindowDriver.h"
#include "UpdateFiles.h"
#include "hisPrivate.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCryptographicHash>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <functional>

namespace {

class AssetQuery : public TfrmOperateModel
{
    Q_OBJECT
public:
    // The title is what a window opened under the registered class name shows.
    AssetQuery() { setWindowTitle(QStringLiteral("资产信息查询")); }
};

// The login window: badge and password typed, the department chosen by its name.
MessageDialogs::Script::DialogHandler logInAs(const QString &badge, const QString &password,
                                              const QString &dept)
{
    // Handler for the login dialog. Return in the badge field moves on to the password, and Return
    // there starts the check.
    return [=](QDialog &dialog) {
        auto &form = static_cast<TfrmLogin &>(dialog);
        QVERIFY(WindowWait::activate(&form));
        form.edtUser->setFocus();
        QTest::keyClicks(form.edtUser, badge);
        QTest::keyClick(form.edtUser, Qt::Key_Return);
        QTest::keyClicks(form.edtPasswd, password);
        QTest::keyClick(form.edtPasswd, Qt::Key_Return);
        // The departments load only after the password is accepted, so the department can be
        // chosen only once they have loaded.
        WAIT_VERIFY(form.DeptsLoaded);
        // The login may already have closed by this point, in which case no department is chosen
        // and OK is not clicked.
        if (form.isVisible()) {
            form.cmbDept->setCurrentIndex(form.cmbDept->findText(dept));
            QTest::mouseClick(form.btnOK, Qt::LeftButton);
        }
        WAIT_VERIFY(!form.isVisible());
    };
}

// The message viewer: the titles it shows, then closed.
MessageDialogs::Script::DialogHandler readViewer(QStringList &titles)
{
    // Collects each message's title. That is the first line of the text and every non-empty line
    // after a separator line. For the text "A, body, separator, B", the titles are A and B.
    return [&titles](QDialog &dialog) {
        auto &viewer = static_cast<TFrmXT_Message &>(dialog);
        const QStringList lines = viewer.RichEdit1->toPlainText().split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i)
            if (i == 0 || lines.at(i - 1) == TFrmXT_Message::Separator)
                if (!lines.at(i).isEmpty())
                    titles << lines.at(i);
        // The viewer is closed by its button, so the script's next handler can run.
        QTest::mouseClick(viewer.BitBtn1, Qt::LeftButton);
    };
}

// Right-clicks a tab so that its context menu opens.
void rightClickTab(WindowTabBar *strip, int index)
{
    const QPoint at = strip->PageControl->tabRect(index).center();
    QTest::mousePress(strip->PageControl, Qt::RightButton, Qt::NoModifier, at);
    // A test mouse press does not itself deliver a context-menu event, so one is sent at the same
    // point to open the close menu.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, strip->PageControl->mapToGlobal(at));
    QCoreApplication::sendEvent(strip->PageControl, &menu);
}

QString activeName()
{
    // Empty when no window of the program is active.
    return QApplication::activeWindow() ? QApplication::activeWindow()->objectName() : QString();
}

QString today()
{
    // Today as the database's date in YYYYMMDD form, so that comparisons with dates the program
    // stores use the same clock.
    return GetOraDateText(QStringLiteral("YYYYMMDD"));
}

// Writes a file, creating its folders first, and ends the test at once if the file cannot be
// written.
void writeFile(const QString &path, const QByteArray &content, const QDateTime &stamp)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(content);
    // The data is flushed before the stamp is set, so that buffered bytes written later cannot
    // change the modification time again.
    file.flush();
    file.setFileTime(stamp, QFileDevice::FileModificationTime);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // Returns an empty array when the file cannot be opened, so a missing file never compares
    // equal to real content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestShellRoad : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Every test starts from the default shell hooks, default parameters and no skin, because
        // each test installs its own hooks.
        ShellServices = ShellServiceHooks();
        RestoreParamDefaults();
        ApplicationSkin::deactivate();
    }
    void cleanup()
    {
        ProcessLauncher::setStarter({});
        ApplicationSkin::deactivate();
        // The message poll is stopped, so that a poll left running cannot fire into the next
        // test's database.
        if (QTimer *timer = MessagePollTimer())
            timer->stop();
    }

    void theShellRoad()
    {
        LoginSite site;
        // RunApplication creates the data module itself, so the site's module is deleted first.
        delete frmDB; // start-up makes its own data module
        frmDB = nullptr;
        // DEMO has a password of his own, so that the lock can tell him from KG01.
        site.exec(QStringLiteral("update BM_YGBM00 set YHKL00=:H where YGBH00=1001"),
                  {{"H", HashUserPassword(1001, QStringLiteral("admin1"))}});
        site.exec(QStringLiteral("update BM_YGBM00 set MMQRRQ=NULL"));
        // Both users get a card whose card password hash is made from "demo", used later by the
        // card-alone lock and by the password change with card login.
        for (const auto &[employee, card] :
             {std::pair{1001, "1990001000000123"}, std::pair{1002, "1990001000000456"}})
            site.exec(
                QStringLiteral(
                    "insert into IC_YHXX00(ICKH00,ICKNBH,YGBH00,ZT0000,ICKMM0) values(:C,:C,:E,'1',:M)"),
                {{"C", QString::fromLatin1(card)},
                 {"E", employee},
                 {"M", HashUserPassword(employee, QStringLiteral("demo"))}});

        InstallShellServices(ShellServices);
        // Replaces window registration after InstallShellServices, adding AssetQuery under its
        // class name next to the shell's own windows.
        ShellServices.RegisterWindowClasses = [](WindowRegistry &registry) {
            RegisterShellWindows(registry);
            registry.registerClass<AssetQuery>(QStringLiteral("TfrmZIZI_DAXX00_DETAIL"));
        };
        MessageDialogs::Script script;
        QStringList loginTitles;
        // The handlers are consumed in order: the login first, then the message viewer that opens
        // after it.
        script.handleDialog(
            logInAs(QStringLiteral("DEMO"), QStringLiteral("admin1"), QStringLiteral("设备库房")));
        script.handleDialog(readViewer(loginTitles));

        bool walked = false;
        // The original factory is kept and called, so that the main window still gets its tab bar
        // before the walk starts.
        const auto createTabBar = ShellServices.CreateWindowTabBar;
        ShellServices.CreateWindowTabBar = [&, createTabBar](TfrmMain &main) {
            createTabBar(main);
            // Deferred with a zero timer, so that the walk runs from the main loop once the main
            // window is built and showing.
            QTimer::singleShot(0, &main, [&] {
                walk(main, site, script);
                walked = !QTest::currentTestFailed();
                // A failed step returns from walk early. Terminating here lets RunApplication
                // return, so the test can report that failure instead of waiting.
                if (!ApplicationTerminated())
                    TerminateApplication(); // a failed step ends the road
            });
        };
        RunApplication(site.dir());

        QVERIFY(walked);
        QCOMPARE(loginTitles, QStringList({"系统维护通知", "库房盘点安排"}));
        // Every queued handler was used, so no expected dialog failed to appear.
        QCOMPARE(script.pending(), 0);
    }

    // From the keyboard alone: the login window takes the badge without a click, the message
    // viewer shown after the login closes by its Alt+C, and the main window then has the keyboard,
    // so that its menus' letters open them; a box over the main window gives the keyboard back
    // when it closes.
    void theKeyboardGoesOnAfterTheLoginMessages()
    {
        LoginSite site;
        delete frmDB; // start-up makes its own data module
        frmDB = nullptr;
        site.exec(QStringLiteral("update BM_YGBM00 set MMQRRQ=NULL"));
        InstallShellServices(ShellServices);
        ShellServices.RegisterWindowClasses = [](WindowRegistry &registry) {
            RegisterShellWindows(registry);
        };

        MessageDialogs::Script script;
        QString loginFocus;
        script.handleDialog([&loginFocus](QDialog &dialog) {
            auto &form = static_cast<TfrmLogin &>(dialog);
            WAIT_COMPARE(QApplication::activeWindow(), &form);
            loginFocus = WindowDriver::focusedName();
            WindowDriver::type(QStringLiteral("DEMO"));
            WindowDriver::enter();
            WindowDriver::type(QStringLiteral("demo"));
            WindowDriver::enter();
            WAIT_VERIFY(form.DeptsLoaded);
            // With more than one department, Return on the focused field takes the department
            // offered first, and the login closes on it.
            if (form.isVisible() && form.cmbDept->count() > 1) // the department offered first
                QTest::keyClick(WindowDriver::focusedOrFail(), Qt::Key_Return); // the login closes on it
            WAIT_VERIFY(!form.isVisible());
        });
        QString viewerTitle;
        script.handleDialog([&viewerTitle](QDialog &viewer) {
            WAIT_COMPARE(QApplication::activeWindow(), &viewer);
            viewerTitle = viewer.windowTitle();
            WindowDriver::altKey(Qt::Key_C, false);
            WAIT_VERIFY(!viewer.isVisible());
        });

        QString afterViewer;
        QString menuOpened;
        QString afterBox;
        const auto createTabBar = ShellServices.CreateWindowTabBar;
        ShellServices.CreateWindowTabBar = [&, createTabBar](TfrmMain &main) {
            createTabBar(main);
            QTimer::singleShot(0, &main, [&] {
                // the window system's activation, slow when the machine is busy
                (void)WindowWait::until([] { return QApplication::activeWindow() != nullptr; },
                                        QStringLiteral("a window of the program to be active"));
                afterViewer = activeName();
                if (QApplication::activeWindow()) {
                    // Alt+B must open the menu whose letter is B. The menu's text is recorded only
                    // if that menu is actually visible.
                    WindowDriver::altKey(Qt::Key_B, true);
                    if (QAction *open = main.MMenu->activeAction();
                        open && open->menu() && open->menu()->isVisible())
                        menuOpened = open->text().trimmed();
                    // Two Escapes, so that neither the open menu nor the menu bar keeps the
                    // keyboard before the box is shown.
                    WindowDriver::key(Qt::Key_Escape);
                    WindowDriver::key(Qt::Key_Escape);
                }
                // A box over the main window, closed from the keyboard.
                script.showReal();
                // The Escape is queued before showMessage because showMessage does not return
                // until the box has closed.
                QTimer::singleShot(0, [] {
                    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                        QTest::keyClick(box, Qt::Key_Escape);
                });
                MessageDialogs::showMessage(QStringLiteral("提示"), QStringLiteral("已保存"),
                                            QMessageBox::Information);
                (void)WindowWait::until([] { return activeName() == QLatin1String("frmMain"); },
                                        QStringLiteral("the main window to be active again"));
                afterBox = activeName();
                // Ends RunApplication, so that the values recorded above can be compared.
                TerminateApplication();
            });
        };
        RunApplication(site.dir());

        QCOMPARE(loginFocus, QStringLiteral("edtUser"));
        QCOMPARE(viewerTitle, QStringLiteral("系统消息提示"));
        QCOMPARE(afterViewer, QStringLiteral("frmMain"));
        QCOMPARE(menuOpened, QStringLiteral("报表(&B)"));
        QCOMPARE(afterBox, QStringLiteral("frmMain"));
        QCOMPARE(script.pending(), 0);
    }

    // The update at start-up: the updater of the program folder replaces the two files that
    // differ, with the update folder's stamps; a wrong digest or a name outside the folder leaves
    // the folder as it is.
    void anUpdateFromALocalFolder()
    {
        LoginSite site;
        const QString program = site.dir();
        QTemporaryDir shareDir;
        const QString share = shareDir.path();
        const QDateTime oldStamp(QDate(2023, 1, 1), QTime(8, 0));
        const QDateTime newStamp(QDate(2024, 2, 2), QTime(9, 0));
        // One file sits in a subfolder, so the update also has to write into a folder below the
        // program folder.
        const QStringList names{QStringLiteral("libshell.so"), QStringLiteral("skins/夜间.skn")};
        // The list maps system G to the GFiles section and names one public file. The SHA256
        // section is completed below with the digest of each file's new content.
        QByteArray list =
            "[ExeIDList]\nG=GFiles\n[GFiles]\n1=libshell.so\n[PublicFile]\n1=skins/夜间.skn\n[SHA256]\n";
        for (const QString &name : names) {
            // The program folder holds the old content with the old stamp, and the share holds the
            // new content with the new stamp. The later checks can then tell each byte and stamp
            // apart.
            writeFile(QDir(program).filePath(name), "old " + name.toUtf8(), oldStamp);
            const QByteArray fresh = "new " + name.toUtf8();
            writeFile(QDir(share).filePath(name), fresh, newStamp);
            list += name.toUtf8() + '=' +
                    QCryptographicHash::hash(fresh, QCryptographicHash::Sha256).toHex() + '\n';
        }
        // The updater built alongside these tests is placed in the program folder under the name
        // the start-up looks for.
        QVERIFY(QFile::copy(QStringLiteral(OSTREL_UPDATER_PATH),
                            QDir(program).filePath(UpdateFiles::UpdaterName)));
        IniFile settings(QDir(program).filePath(QStringLiteral("AutoUpdate.ini")));
        // Mode 1 with the share folder as the server makes the start-up check that folder.
        settings.writeString(QStringLiteral("Option"), QStringLiteral("AutoUpdateMode"), QStringLiteral("1"));
        settings.writeString(QStringLiteral("ServerList"), QStringLiteral("server"), share);
        InstallShellServices(ShellServices);
        auto unchanged = [&] {
            for (const QString &name : names)
                if (readFile(QDir(program).filePath(name)) != "old " + name.toUtf8())
                    return false;
            return true;
        };

        // A wrong digest, then a name outside the folder: shown, nothing replaced, the start goes on.
        const QByteArray wrongDigest = QByteArray(list).replace("libshell.so=", "libshell.so=00");
        const QByteArray outside = QByteArray(list).replace("1=libshell.so\n", "1=libshell.so\n2=../x\n");
        for (const QByteArray &text : {wrongDigest, outside}) {
            writeFile(QDir(share).filePath(UpdateFiles::ListFileName), text, QDateTime::currentDateTime());
            MessageDialogs::Script script;
            script.answer(QMessageBox::Ok);
            // Each bad list makes the check return false with the 错误更新 caption and replaces no
            // file.
            QVERIFY(!ShellServices.CheckAutoUpdate(QStringLiteral("G"), 1, program));
            QCOMPARE(script.messages().first().caption, QStringLiteral("错误更新"));
            QVERIFY(unchanged());
        }

        // The start-up with a good list starts the updater and ends before the login.
        writeFile(QDir(share).filePath(UpdateFiles::ListFileName), list, newStamp);
        // The data module is deleted so the start-up would have to create its own. Finding it
        // still null afterwards shows the start ended before the login.
        delete frmDB;
        frmDB = nullptr;
        RunApplication(program);
        QVERIFY(!frmDB);
        // The updater runs as a separate process, so the test waits for its log before reading the
        // files.
        WAIT_VERIFY(readFile(QDir(program).filePath(UpdateFiles::UpdaterName + QStringLiteral(".log")))
                        .contains("Updated from"));
        for (const QString &name : names) {
            QCOMPARE(readFile(QDir(program).filePath(name)), "new " + name.toUtf8());
            // The replaced files carry the share's stamps rather than the time of the update.
            QCOMPARE(QFileInfo(QDir(program).filePath(name)).lastModified(), newStamp);
        }
        // The start-up records the program's base name as ExeName in AutoUpdate.ini.
        QCOMPARE(IniFile(QDir(program).filePath(QStringLiteral("AutoUpdate.ini")))
                     .readString(QStringLiteral("Option"), QStringLiteral("ExeName")),
                 QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    }

private:
    void walk(TfrmMain &main, LoginSite &site, MessageDialogs::Script &script)
    {
        // --- messages: the poll runs, the pop-up reads the two messages ---
        QVERIFY(MessagePollTimer() && MessagePollTimer()->isActive());
        // The interval is in milliseconds, so the poll runs every 10 s.
        QCOMPARE(MessagePollTimer()->interval(), 10000);
        // The poll is run directly rather than waiting out the interval.
        PollUserMessages();
        TFrmUserMessage *popup = UserMessageForm();
        QVERIFY(popup && popup->TrayActive());
        popup->ShowMessages();
        QTest::mouseClick(popup->imgNext, Qt::LeftButton);
        QVERIFY(!popup->TrayActive());
        // Reading through the pop-up logs one row for each of the two messages, for user 1001 in
        // department 201.
        QCOMPARE(site.count(QStringLiteral("XT_YHXXRZ"), QStringLiteral("JSYGBH=1001 and JSKSBH=201")), 2);
        QTest::mouseClick(popup->imgClose, Qt::LeftButton);
        // A second poll finds nothing, so messages already read are not returned again.
        PollUserMessages();
        QVERIFY(popup->qryMsg->IsEmpty());

        // --- two windows, two tabs ---
        auto *strip = main.findChild<WindowTabBar *>();
        QVERIFY(strip);
        // Triggering the same action twice opens two windows, each with its own tab.
        main.Action(QStringLiteral("T_MXCX"))->trigger();
        main.Action(QStringLiteral("T_MXCX"))->trigger();
        WAIT_COMPARE(strip->PageControl->count(), 2);
        QPointer<QWidget> first = main.ChildWindows().at(0);
        QPointer<QWidget> second = main.ChildWindows().at(1);
        rightClickTab(strip, 0);
        // The close menu's first action closes the window of the tab that was right-clicked. The
        // menu is hidden by hand, because triggering an action directly leaves it shown.
        strip->CloseMenu->actions().first()->trigger();
        strip->CloseMenu->hide();
        WAIT_VERIFY(!first);
        WAIT_COMPARE(strip->PageControl->count(), 1);
        // A window closed by its own box also loses its tab.
        main.MdiArea->subWindowList().first()->close(); // by its own box
        WAIT_VERIFY(!second);
        WAIT_COMPARE(strip->PageControl->count(), 0);

        // --- options saved and read back ---
        script.handleDialog([](QDialog &dialog) {
            auto &options = static_cast<TfrmOptions &>(dialog);
            options.CmbInputHint->setCurrentIndex(1);
            options.EditRecNum->setText(QStringLiteral("20"));
            QTest::mouseClick(options.btnOK, Qt::LeftButton);
        });
        script.handleDialog([](QDialog &dialog) {
            auto &options = static_cast<TfrmOptions &>(dialog);
            QCOMPARE(options.CmbInputHint->currentText(), QStringLiteral("名称"));
            QCOMPARE(options.EditRecNum->text(), QStringLiteral("20"));
            QTest::mouseClick(options.btnCancel, Qt::LeftButton);
        });
        main.Action(QStringLiteral("S_Options"))->trigger();
        main.Action(QStringLiteral("S_Options"))->trigger();
        QCOMPARE(Param_SB_FZSRM_FHJLS, 20);
        // Input hint index 1 (名称) becomes svMC in the session as soon as it is saved.
        QCOMPARE(DefaultLookupInputField, svMC);

        // --- a skin changes the palette ---
        script.handleDialog([](QDialog &dialog) {
            auto &skins = static_cast<TfrmSetSkin &>(dialog);
            const int dark = skins.ComboBox1->findText(QStringLiteral("夜间.skn"));
            skins.ComboBox1->setCurrentIndex(dark);
            // activated is emitted so that the choice previews before OK stores it.
            emit skins.ComboBox1->activated(dark);
            QTest::mouseClick(skins.OKButton, Qt::LeftButton);
        });
        main.MenuEntry(QStringLiteral("系统换肤"))->trigger();
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(0x35, 0x35, 0x35));

        // --- change of user: KG01 lacks DEMO's 20 and gets the default 10 ---
        QStringList kg01Titles;
        script.handleDialog([](QDialog &dialog) {
            auto &logout = static_cast<TfrmLogout &>(dialog);
            QVERIFY(WindowWait::activate(&logout));
            // DEMO's poll has ended with his session: it would read over a closed connection
            QVERIFY(!MessagePollTimer()->isActive());
            QCOMPARE(logout.edtUser->text(), QStringLiteral("DEMO"));
            logout.edtUser->setText(QStringLiteral("KG01"));
            logout.edtPasswd->setText(QStringLiteral("demo"));
            // Leaving the password field is triggered directly, and that completes the change of
            // user.
            logout.edtPasswdExit();
            WAIT_VERIFY(!logout.isVisible());
        });
        script.handleDialog(readViewer(kg01Titles));
        main.MenuEntry(QStringLiteral("系统注销"))->trigger();
        QCOMPARE(LoginState.CurUserID, 1002);
        QCOMPARE(kg01Titles, QStringList({"系统维护通知", "库房盘点安排"}));
        // KG01 has no stored record count, so the default of 10 applies.
        QCOMPARE(Param_SB_FZSRM_FHJLS, 10);
        QCOMPARE(DefaultLookupInputField, svPYM); // the demo keeper looks things up by pinyin
        QCOMPARE(main.StatusPanel(0)->text(), QStringLiteral("库管员"));
        QVERIFY(!main.Action(QStringLiteral("T_MXCX"))->isEnabled()); // KG01's rights
        QVERIFY(MessagePollTimer()->isActive());                      // KG01's poll
        QCOMPARE(MessagePollTimer()->interval(), 10000);

        // --- the lock refuses DEMO's password and takes KG01's ---
        script.handleDialog([&script](QDialog &dialog) {
            auto &lock = static_cast<TfrmLock &>(dialog);
            QCOMPARE(lock.edtUser->text(), QStringLiteral("库管员"));
            // The answer is queued before the wrong password, because the 密码错误！ box opens during
            // the Return.
            script.answer(QMessageBox::Ok);
            QTest::keyClicks(lock.edtPasswd, QStringLiteral("admin1"));
            QTest::keyClick(lock.edtPasswd, Qt::Key_Return);
            QCOMPARE(script.messages().last().text, QStringLiteral("密码错误！"));
            lock.edtPasswd->setText(QStringLiteral("demo"));
            QTest::keyClick(lock.edtPasswd, Qt::Key_Return);
        });
        main.MenuEntry(QStringLiteral("暂时锁定系统"))->trigger();

        // --- in card-alone mode only KG01's own card on the reader unlocks ---
        site.exec(QStringLiteral("update XT_YYXT00 set DLFS00='2' where XTDM00='G'"));
        ScriptedCardReader &reader = site.installReader();
        script.handleDialog([&script, &reader](QDialog &dialog) {
            auto &lock = static_cast<TfrmLock &>(dialog);
            script.answer(QMessageBox::Ok);
            lock.edtPasswd->setText(QStringLiteral("demo"));
            // In card-alone mode a typed password is refused, so the answer for its box is queued
            // first.
            lock.edtPasswdEnter(); // a password is no card
            reader.reads = {{0, QStringLiteral("1990001000000123"), QStringLiteral("1990001000000123")}};
            script.answer(QMessageBox::Ok);
            // DEMO's card is refused while KG01 is the user, so the lock stays. KG01's own card
            // then closes it.
            lock.TimerCheckICTimer(); // DEMO's card
            QVERIFY(lock.isVisible());
            reader.reads = {{0, QStringLiteral("1990001000000456"), QStringLiteral("1990001000000456")}};
            lock.TimerCheckICTimer();
            QVERIFY(!lock.isVisible());
        });
        main.MenuEntry(QStringLiteral("暂时锁定系统"))->trigger();
        // The mode is set back to 0, so the password steps after this are not in card-alone mode.
        site.exec(QStringLiteral("update XT_YYXT00 set DLFS00='0' where XTDM00='G'"));

        // --- password change: today's date; the login password also with card login; never empty ---
        auto change = [&script](const QString &old, const QString &fresh, const QString &message) {
            // Builds a handler for one password change. The answer for its result box is queued
            // before OK, and the form is rejected if a failure left it open.
            return [&script, old, fresh, message](QDialog &dialog) {
                auto &form = static_cast<TfrmChangePasswd &>(dialog);
                form.edtOldPasswd->setText(old);
                form.edtNewPasswd->setText(fresh);
                form.edtAgainPasswd->setText(fresh);
                script.answer(QMessageBox::Ok);
                QTest::mouseClick(form.btnYes, Qt::LeftButton);
                QCOMPARE(script.messages().last().text, message);
                if (form.isVisible())
                    form.reject();
            };
        };
        // (Each dialog queued just before it opens: the boxes inside it queue their answers as they go.)
        script.handleDialog(
            change(QStringLiteral("demo"), QString(), QStringLiteral("新密码不能为空，修改失败！")));
        main.MenuEntry(QStringLiteral("修改用户口令(&P)"))->trigger();
        script.handleDialog(
            change(QStringLiteral("demo"), QStringLiteral("kg-2"), QStringLiteral("密码修改成功！")));
        main.MenuEntry(QStringLiteral("修改用户口令(&P)"))->trigger();
        // A successful change records today's database date as the password's date.
        QCOMPARE(site.value(QStringLiteral("select MMQRRQ from BM_YGBM00 where YGBH00=1002")).toString(),
                 today());
        QCOMPARE(site.value(QStringLiteral("select YHKL00 from BM_YGBM00 where YGBH00=1002")).toString(),
                 HashUserPassword(1002, QStringLiteral("kg-2")));
        // With the staff card the login still checks the login password: that is the one changed.
        LoginState.LoginType = QStringLiteral("1");
        const QString cardHash =
            site.value(QStringLiteral("select ICKMM0 from IC_YHXX00 where YGBH00=1002")).toString();
        script.handleDialog(
            change(QStringLiteral("kg-2"), QStringLiteral("card-2"), QStringLiteral("密码修改成功！")));
        main.MenuEntry(QStringLiteral("修改用户口令(&P)"))->trigger();
        QCOMPARE(site.value(QStringLiteral("select YHKL00 from BM_YGBM00 where YGBH00=1002")).toString(),
                 HashUserPassword(1002, QStringLiteral("card-2")));
        QCOMPARE(site.value(QStringLiteral("select ICKMM0 from IC_YHXX00 where YGBH00=1002")).toString(),
                 cardHash);
        LoginState.LoginType = QStringLiteral("0");

        // --- DLXTMMXQ 30 and a password set 30 days back force a new one ---
        site.exec(
            QStringLiteral("insert into XT_XTCS00(NAME00,VALUE0,SYXT00) values('DLXTMMXQ','30','999')"));
        // The password date is set exactly 30 days before today, with a limit of 30. The check
        // must therefore force a new password at the limit itself.
        site.exec(QStringLiteral("update BM_YGBM00 set MMQRRQ=:D where YGBH00=1002"),
                  {{"D", QDate::fromString(today(), QStringLiteral("yyyyMMdd"))
                             .addDays(-30)
                             .toString(QStringLiteral("yyyyMMdd"))}});
        script.handleDialog([&script](QDialog &dialog) {
            auto &form = static_cast<TFrmConfirmpasswd &>(dialog);
            form.edtNewPasswd->setText(QStringLiteral("kg-3"));
            form.edtAgainPasswd->setText(QStringLiteral("kg-3"));
            script.answer(QMessageBox::Ok);
            QTest::mouseClick(form.Button1, Qt::LeftButton);
        });
        // The check returns true once the forced new password is stored, and the password date
        // becomes today again.
        QVERIFY(ShellServices.CheckPasswordExpiry());
        QCOMPARE(site.value(QStringLiteral("select MMQRRQ from BM_YGBM00 where YGBH00=1002")).toString(),
                 today());

        // --- "切换查询库": Login.INI rewritten, and the new copy may claim the program ---
        QStringList started;
        bool newCopyClaimed = false;
        ProcessLauncher::setStarter([&](const QString &program, const QStringList &, const QString &) {
            started << program;
            // The new copy claims the program's title. Succeeding shows that the running copy
            // released its claim before launching.
            SingleInstance newCopy(SystemTitle());
            newCopyClaimed = newCopy.claim();
            return true;
        });
        script.handleDialog([](QDialog &dialog) {
            QTest::mouseClick(static_cast<TFrmZSKYCXKQH &>(dialog).btnCXK, Qt::LeftButton);
        });
        main.MenuEntry(QStringLiteral("正式库与查询库相互切换"))->trigger();
        QCOMPARE(started, QStringList({QCoreApplication::applicationFilePath()}));
        QVERIFY(newCopyClaimed);
        QCOMPARE(IniFile(QDir(site.dir()).filePath(QStringLiteral("Login.INI")))
                     .readString(QStringLiteral("MAIN"), QStringLiteral("SERVERNAME")),
                 QStringLiteral("hisdb-cx.sqlite"));
        // KG01's login record now has its exit time, written before the restart.
        QCOMPARE(
            site.count(QStringLiteral("XT_XTRZ00"), QStringLiteral("YGBH00=1002 and TCRQ00 is not null")), 1);
        QVERIFY(ApplicationTerminated()); // the main loop ends
    }
};

int main(int argc, char *argv[])
{
    // The one-copy lock of these runs lives in a folder of their own.
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Set before the application object is built, so that any one-copy claim made during the runs
    // uses this folder.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    HisApplication app(argc, argv);
    // The system environment is set up once, before the test object runs any slot.
    InitSysEnvironment();
    TestShellRoad test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_shellroad.moc"
