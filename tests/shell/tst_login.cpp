// The login window driven as a user drives it (typing, Enter, OK), the messages of its checks,
// the version checks, card login with a scripted reader, automatic login and leaving.
#include "LoginSite.h"
#include "PasswordRule.h"
#include "UnitConnect.h"
#include "UnitLogin.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Shows the window and waits until it has the focus, as a modal window would.
bool showActive(TfrmLogin &form)
{
    // Showing the window alone does not give it the keyboard, so it is activated as well; the wait
    // returns false on timeout, and the callers' QVERIFY then fails the case instead of typing
    // into a window without focus.
    form.show();
    form.activateWindow();
    return QTest::qWaitForWindowActive(&form);
}

void typeInto(QLineEdit *edit, const QString &text)
{
    // The edit takes the focus before the keys come, as a user's click into it would give it.
    edit->setFocus();
    QTest::keyClicks(edit, text);
}

QStringList items(QComboBox *combo)
{
    // The combo's texts are gathered in order so that a whole department list can be compared in
    // one QCOMPARE.
    QStringList list;
    for (int i = 0; i < combo->count(); ++i)
        list << combo->itemText(i);
    return list;
}

// Badge and password typed, the password field left with Enter.
void enterCredentials(TfrmLogin &form, const QString &badge, const QString &password)
{
    // Enter in the badge field moves on to the password field, and Enter there runs the same check
    // as leaving it: the departments load when the check passes, as the first password test shows.
    typeInto(form.edtUser, badge);
    QTest::keyClick(form.edtUser, Qt::Key_Return);
    QTest::keyClicks(form.edtPasswd, password);
    QTest::keyClick(form.edtPasswd, Qt::Key_Return);
}

} // namespace

// Each private slot is one case; every case first builds its own LoginSite, and the data slots
// feed their named case one row at a time.
class TestLogin : public QObject
{
    Q_OBJECT

private slots:
    // VersionKey drops a suffix after '-', and VersionField trims its text and takes the numbered
    // field, counting from 1: " 07.00 " gives "07" for field 1, and an empty text gives an empty
    // field.
    void versionRules()
    {
        using namespace LoginRules;
        QCOMPARE(VersionKey(ProgramVersion), QStringLiteral("05.00.120716"));
        QCOMPARE(VersionKey(QStringLiteral("05.00.120716-beta.1")), QStringLiteral("05.00.120716"));
        QCOMPARE(VersionKey(QStringLiteral("3.1版")), QStringLiteral("3.1版.1版"));
        QCOMPARE(VersionField(QStringLiteral(" 07.00 "), 1), QStringLiteral("07"));
        QCOMPARE(VersionField(QString(), 3), QString());

        // This is the part shared by both version refusals; each one then appends the database's
        // own version and a full stop.
        const QString required =
            QStringLiteral("本软件运行要求的数据库版本为：(03.00,05.00,07.00).120716，实际的数据库版本为：");
        const QList<QPair<QString, QString>> cases = {
            {QStringLiteral("05.00.120716"), QString()},
            {QStringLiteral("03.00.120716"), QString()},
            {QStringLiteral("07.00.130101"), QString()},
            {QStringLiteral("05.00.120715"),
             QStringLiteral("数据库版本低，软件无法运行，请联系管理员！\r\n") + required +
                 QStringLiteral("05.00.120715。")},
            {QString(), QStringLiteral("数据库版本低，软件无法运行，请联系管理员！\r\n") + required +
                            QStringLiteral("。")},
            {QStringLiteral("04.00.120716"),
             QStringLiteral("数据库版本错误，软件无法运行，请联系管理员！\r\n") + required +
                 QStringLiteral("04.00.120716。")},
            {QStringLiteral("-1"), QStringLiteral("本软件已升级为对数据库版本的控制\r\n请联系管理员！\r\n")},
        };
        for (const auto &c : cases)
            QCOMPARE(DatabaseVersionError(c.first), c.second);
    }

    void inputRules()
    {
        using namespace LoginRules;
        // Text that does not decrypt comes back unchanged, as "demo" and "AB====++++" do, while
        // cipher text made with the "auto" salt comes back as its clear text.
        QCOMPARE(AutoLoginPassword(QStringLiteral("demo")), QStringLiteral("demo"));
        QCOMPARE(AutoLoginPassword(EncryptSalted(QStringLiteral("auto"), QStringLiteral("s3cret!"))),
                 QStringLiteral("s3cret!"));
        QCOMPARE(AutoLoginPassword(QStringLiteral("====++++")), QString()); // the cipher text of nothing
        QCOMPARE(AutoLoginPassword(QStringLiteral("AB====++++")), QStringLiteral("AB====++++"));
        for (const QChar c : QStringLiteral("aZ09"))
            QVERIFY(IsBadgeChar(c));
        for (const QChar c : QStringLiteral(" -_'é"))
            QVERIFY(!IsBadgeChar(c));
        for (const QChar c : QStringLiteral("!#&(~[]"))
            QVERIFY(PasswordRules::IsPasswordChar(c));
        for (const QChar c : QStringLiteral(" \"'\\\t"))
            QVERIFY(!PasswordRules::IsPasswordChar(c));

        // The edits take from the keyboard only these characters.
        LoginSite site;
        // The form is built but never shown, because key clicks sent to an edit reach its filter
        // without a window.
        TfrmLogin form;
        // Here the dash, the space and the underscore are dropped, while letter case is kept.
        QTest::keyClicks(form.edtUser, QStringLiteral("De-m o_1"));
        QCOMPARE(form.edtUser->text(), QStringLiteral("Demo1"));
        // Here the space, both quote marks and the backslash are dropped, while '!' stays.
        QTest::keyClicks(form.edtPasswd, QStringLiteral("a b'c\"d\\e!"));
        QCOMPARE(form.edtPasswd->text(), QStringLiteral("abcde!"));
    }

    void passwordLoginWritesTheLoginRecords()
    {
        LoginSite site;
        TfrmLogin form;
        // The title and the product label are set when the form is built, and Label7 stays empty
        // because no query database is named.
        QVERIFY(showActive(form));
        QCOMPARE(form.windowTitle(), QStringLiteral("系统友好登陆"));
        QCOMPARE(form.Label5->text(), QStringLiteral("Ostrel"));
        QVERIFY(form.Label7->text().isEmpty());

        // Leaving the password field loads the departments: DeptNumbers runs parallel to the
        // combo's items, Label8 (the check's message) stays empty, and the database name, version
        // and mark are read into LoginState.
        enterCredentials(form, QStringLiteral("demo"), QStringLiteral("demo"));
        QVERIFY(form.DeptsLoaded);
        QCOMPARE(items(form.cmbDept), QStringList({QStringLiteral("设备科"), QStringLiteral("设备库房")}));
        QCOMPARE(form.DeptNumbers, QList<int>({101, 201}));
        QCOMPARE(form.Label8->text(), QString());
        QCOMPARE(LoginState.DbInstanceName, QStringLiteral("ostrel"));
        QCOMPARE(LoginState.DbSystemVersion, QStringLiteral("05.00.120716.000"));
        QCOMPARE(LoginState.VersionMark, QStringLiteral("N"));
        QCOMPARE(form.DeptKinds, QStringLiteral("12"));

        // Index 1 is the second department, so CurDeptID must come out as 201, not the first
        // entry's 101.
        form.cmbDept->setCurrentIndex(1);
        // A click on OK accepts the dialog and hides it, and the shared LoginState then holds the
        // user, the department and the hospital.
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Accepted));
        const LoginRecord &s = LoginState;
        QVERIFY(s.LoginOK);
        QCOMPARE(s.CurUserID, 1001);
        QCOMPARE(s.CurUserName, QStringLiteral("演示管理员"));
        QCOMPARE(s.CurUserCardNo, QStringLiteral("DEMO"));
        QCOMPARE(s.LoginNameUpper, QStringLiteral("DEMO"));
        QCOMPARE(s.CurDeptID, 201);
        QCOMPARE(s.CurDeptName, QStringLiteral("设备库房"));
        QCOMPARE(s.HospitalName, QStringLiteral("Pendrake医院"));
        QCOMPARE(s.HospitalID, QStringLiteral("990001"));
        QCOMPARE(s.HospitalShortName, QStringLiteral("Pendrake"));
        QCOMPARE(s.DeptHospitalID, QStringLiteral("990001"));
        QVERIFY(!s.ComputerName.isEmpty());
        // SysParams exists only after a completed login, since the refused workstation case leaves
        // it null.
        QVERIFY(SysParams);
        QCOMPARE(SysParams->GetCS(QStringLiteral("SB_RKDQR"), QString()), QStringLiteral("N,N,N,N,N,N"));

        // This login writes two rows to XT_XTLJ00.
        QCOMPARE(site.count(QStringLiteral("XT_XTLJ00")), 2);
        // Exactly one open XT_XTRZ00 row, with no TCRQ00 yet, names this employee, department and
        // system 'G'.
        QCOMPARE(site.count(QStringLiteral("XT_XTRZ00"),
                            QStringLiteral("YGBH00=1001 and DLKS00=201 and XTDM00='G' "
                                           "and TCRQ00 is null")),
                 1);
        // The table holds this single row, so its LSH000 must be the serial number kept in
        // LoginState.
        QCOMPARE(site.value(QStringLiteral("select LSH000 from XT_XTRZ00")).toLongLong(), s.LogSerialNo);
        QCOMPARE(Workstation.MachineNo, QStringLiteral("0"));
        // The login records are written without leaving a transaction open on the database.
        QVERIFY(!frmDB->DBHis->inTransaction());
    }

    // KG01 has a single department, so leaving the password field finishes the login with no click
    // on OK.
    void oneDepartmentIsConfirmedWithoutTheUser()
    {
        LoginSite site;
        MessageDialogs::Script script;
        // ExecuteLogin runs the form modally, so the script hands the form to this handler in
        // place of the user.
        script.handleDialog([](QDialog &dialog) {
            // The dialog shown by ExecuteLogin is the login form, which makes the cast hold.
            auto &form = static_cast<TfrmLogin &>(dialog);
            QVERIFY(showActive(form));
            enterCredentials(form, QStringLiteral("KG01"), QStringLiteral("demo"));
            // The form closes by itself after the check, so the wait polls instead of checking
            // once.
            QTRY_VERIFY(!form.isVisible());
        });
        QVERIFY(ExecuteLogin());
        QCOMPARE(LoginState.CurDeptID, 201);
        QCOMPARE(LoginState.CurUserName, QStringLiteral("库管员"));
    }

    void checkMessages_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("loginType");
        QTest::addColumn<int>("pollInterval"); // 0: no card polling
        QTest::addColumn<bool>("badgeReadOnly");

        // The mode is the DLFS00 value, and loginType is what LoginState.LoginType becomes; card
        // modes make the badge field read-only and start polling the reader.
        QTest::newRow("unknown user") << "0"
                                      << "NOBODY"
                                      << "demo"
                                      << "用户名或密码错误！"
                                      << "0" << 0 << false;
        QTest::newRow("wrong password") << "0"
                                        << "DEMO"
                                        << "x"
                                        << "密码错误！"
                                        << "0" << 0 << false;
        QTest::newRow("super user") << "0"
                                    << "Super"
                                    << "x"
                                    << "该系统不能以\"超级用户\"的身份登录！"
                                    << "0" << 0 << false;
        QTest::newRow("card mode, no card") << "1"
                                            << "KG01"
                                            << "demo"
                                            << "不是合法的员工卡！"
                                            << "1" << 300 << true;
        QTest::newRow("card mode, wrong password") << "1"
                                                   << "DEMO"
                                                   << "x"
                                                   << "密码错误！"
                                                   << "1" << 2000 << true;
        QTest::newRow("card alone, typed badge") << "2"
                                                 << "DEMO"
                                                 << "demo"
                                                 << "不是合法的员工卡！"
                                                 << "2" << 300 << true;
        // An unknown mode such as "Z" falls back to password login, type "0", with no polling.
        QTest::newRow("password mode after card mode") << "Z"
                                                       << "NOBODY"
                                                       << "x"
                                                       << "用户名或密码错误！"
                                                       << "0" << 0 << false;
    }
    void checkMessages()
    {
        QFETCH(QString, mode);
        QFETCH(QString, badge);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(QString, loginType);
        QFETCH(int, pollInterval);
        QFETCH(bool, badgeReadOnly);

        LoginSite site;
        // The system row gets this case's login mode before the form reads it.
        site.exec(QStringLiteral("update XT_YYXT00 set DLFS00=:M where XTDM00='G'"), {{"M", mode}});
        // Card C1 belongs to employee 1001, so a card lookup has a row to find; the typed badges
        // in the card rows are still refused.
        site.exec(
            QStringLiteral("insert into IC_YHXX00(ICKH00,ICKNBH,YGBH00,ZT0000) values('C1','C1',1001,'1')"));
        TfrmLogin form;
        QVERIFY(showActive(form));
        // setText sends no keys, so the character filter is skipped, and edtPasswdExit is called
        // directly to run the check that leaving the field runs.
        form.edtUser->setText(badge);
        form.edtPasswd->setText(password);
        form.edtPasswdExit();
        QCOMPARE(form.Label8->text(), message);
        QCOMPARE(LoginState.LoginType, loginType);
        QCOMPARE(form.TimerCheckIC->isActive(), pollInterval > 0);
        if (pollInterval > 0)
            QCOMPARE(form.TimerCheckIC->interval(), pollInterval);
        QCOMPARE(form.edtUser->isReadOnly(), badgeReadOnly);
        // A failed check loads no departments, counts one attempt and keeps the window up.
        QCOMPARE(form.cmbDept->count(), 0);
        QVERIFY(!form.DeptsLoaded);
        QCOMPARE(form.LoginAttempts, 1);
        QVERIFY(form.isVisible());
        // The super user is refused before any XT_XTLJ00 row is written.
        if (badge == QLatin1String("Super"))
            QCOMPARE(site.count(QStringLiteral("XT_XTLJ00")), 0); // refused before the database is asked
        // Polling stops here so that no tick falls on the form while the case ends.
        form.TimerCheckIC->stop();
    }

    // Five wrong passwords show only the field message; the sixth try ends the program, even with
    // the right password.
    void sixthPasswordEndsTheProgram()
    {
        LoginSite site;
        MessageDialogs::Script script;
        TfrmLogin form;
        QVERIFY(showActive(form));
        form.edtUser->setText(QStringLiteral("DEMO"));
        for (int attempt = 1; attempt <= 5; ++attempt) {
            form.edtPasswd->setText(QStringLiteral("wrong"));
            form.edtPasswdExit();
            QCOMPARE(form.Label8->text(), QStringLiteral("密码错误！"));
        }
        // The message box is modal, so its answer is queued before the call that shows it.
        script.answer(QMessageBox::Ok);
        form.edtPasswd->setText(QStringLiteral("demo")); // right, but too late
        form.edtPasswdExit();
        QCOMPARE(script.messages().at(0).text, QStringLiteral("五次登录不成功,退出系统!"));
        QVERIFY(ApplicationTerminated());
        QVERIFY(!form.isVisible());
        QVERIFY(!LoginState.LoginOK);
        // No XT_XTRZ00 row is written for a login that ends this way.
        QCOMPARE(site.count(QStringLiteral("XT_XTRZ00")), 0);
    }

    void okChecksTheUsersRights()
    {
        LoginSite site;
        // Without its XT_YHMKQX rows, employee 1002 (KG01) has no right on this system.
        site.exec(QStringLiteral("delete from XT_YHMKQX where YGBH00=1002"));
        TfrmLogin form;
        QVERIFY(showActive(form));
        form.edtUser->setText(QStringLiteral("KG01"));
        form.edtPasswd->setText(QStringLiteral("demo"));
        form.BtnOKClick(); // loads the departments first
        // The rights check refuses after the departments are loaded, leaving the window up and the
        // login incomplete.
        QCOMPARE(form.Label8->text(), QStringLiteral("该员工无权操作该系统！"));
        QVERIFY(form.isVisible());
        QVERIFY(!LoginState.LoginOK);

        // A group right on the system is enough.
        site.exec(QStringLiteral("insert into XT_ZBQX00(XTDM00,ZBDM00,MKDM00) values('G','KG','G049')"));
        // Putting 1002 into group KG, which holds the right on G049, lets the next OK pass.
        site.exec(QStringLiteral("insert into XT_YHZB00(YGBH00,ZBDM00) values(1002,'KG')"));
        form.BtnOKClick();
        QVERIFY(LoginState.LoginOK);
        QVERIFY(!form.isVisible());
    }

    void okWithoutUserOrDepartment()
    {
        LoginSite site;
        TfrmLogin form;
        QVERIFY(showActive(form));
        // With nothing typed, OK stops at the request for a badge.
        form.BtnOKClick();
        QCOMPARE(form.Label8->text(), QStringLiteral("请输入用户名（胸卡号）！"));
        // A user with no department to log in to.
        site.exec(QStringLiteral("delete from XT_YHBMQX where YGBH00=1002"));
        // KG01's departments were removed, so the check that OK makes loads none, sends the focus
        // back to the badge field and leaves the login incomplete.
        form.edtUser->setText(QStringLiteral("KG01"));
        form.edtPasswd->setText(QStringLiteral("demo"));
        form.BtnOKClick();
        QCOMPARE(form.cmbDept->count(), 0);
        QCOMPARE(form.focusWidget(), form.edtUser);
        QVERIFY(!LoginState.LoginOK);
    }

    void refusedWorkstationKeepsTheWindowOpen()
    {
        LoginSite site;
        // XT_SQIPDZ set to 'Y' turns on a workstation check that this test machine does not pass.
        site.exec(QStringLiteral("update XT_XTCS00 set VALUE0='Y' where NAME00='XT_SQIPDZ'"));
        MessageDialogs::Script script;
        TfrmLogin form;
        QVERIFY(showActive(form));
        form.edtUser->setText(QStringLiteral("DEMO"));
        form.edtPasswd->setText(QStringLiteral("demo"));
        form.edtPasswdExit();
        // OK shows the refusal as a box, so its answer is queued before the click.
        script.answer(QMessageBox::Ok);
        form.BtnOKClick();
        QVERIFY(script.messages().at(0).text.endsWith(QStringLiteral("无权在该部门操作该系统！")));
        QVERIFY(form.isVisible());
        QVERIFY(!LoginState.LoginOK);
        // After the refusal SysParams is null, just as before any login.
        QVERIFY(!SysParams);
    }

    void versionChecks_data()
    {
        QTest::addColumn<QString>("databaseVersion");
        QTest::addColumn<QString>("systemVersion");
        QTest::addColumn<QString>("markBefore");
        // The message is matched only as the start of the box's text.
        QTest::addColumn<QString>("message"); // start of the refusal; empty when the login goes on
        QTest::addColumn<QString>("markAfter");
        QTest::addColumn<bool>("logFile");

        // The mark is LoginState.VersionMark before and after the check, and logFile says whether
        // an error*.log file is written.
        QTest::newRow("fitting versions") << "05.00.120716"
                                          << "05.00.120716.000"
                                          << "N"
                                          << ""
                                          << "N" << false;
        QTest::newRow("old database") << "05.00.120101"
                                      << "05.00.120716.000"
                                      << "N"
                                      << "数据库版本低"
                                      << "N" << false;
        QTest::newRow("database of another line") << "04.00.120716"
                                                  << "05.00.120716.000"
                                                  << "N"
                                                  << "数据库版本错误"
                                                  << "N" << false;
        // A system version of "3.1版" is let through and sets the mark to "Z".
        QTest::newRow("tolerated system version") << "05.00.120716"
                                                  << "3.1版"
                                                  << "N"
                                                  << ""
                                                  << "Z" << false;
        // A different system version is refused and written to the log file.
        QTest::newRow("other system version") << "05.00.120716"
                                              << "05.01.120716.000"
                                              << "N"
                                              << "软件版本错误"
                                              << "N" << true;
        // With the mark "Y", a different system version is let through and the mark stays "Y".
        QTest::newRow("test installation") << "05.00.120716"
                                           << "05.01.120716.000"
                                           << "Y"
                                           << ""
                                           << "Y" << false;
        // With the mark "Y" and a fitting system version, the mark goes back to "N".
        QTest::newRow("test installation, fitting") << "05.00.120716"
                                                    << "05.00.120716.001"
                                                    << "Y"
                                                    << ""
                                                    << "N" << false;
    }
    void versionChecks()
    {
        QFETCH(QString, databaseVersion);
        QFETCH(QString, systemVersion);
        QFETCH(QString, markBefore);
        QFETCH(QString, message);
        QFETCH(QString, markAfter);
        QFETCH(bool, logFile);

        LoginSite site;
        // One statement sets the database's version and the other the system's required version,
        // both before the form checks them.
        site.exec(QStringLiteral("update XT_DBMS00 set DBBB00=:V"), {{"V", databaseVersion}});
        site.exec(QStringLiteral("update XT_YYXT00 set XTBB00=:V"), {{"V", systemVersion}});
        // The mark is set directly in LoginState, which the check reads and may change.
        LoginState.VersionMark = markBefore;
        MessageDialogs::Script script;
        // Only a refusal shows a box, so an answer is queued only when a message is expected.
        if (!message.isEmpty())
            script.answer(QMessageBox::Ok);
        TfrmLogin form;
        QVERIFY(showActive(form));
        form.edtUser->setText(QStringLiteral("DEMO"));
        form.edtPasswd->setText(QStringLiteral("demo"));
        form.edtPasswdExit();

        QCOMPARE(LoginState.VersionMark, markAfter);
        // A refusal ends the program and hides the window before the departments load; an accepted
        // version does neither.
        QCOMPARE(ApplicationTerminated(), !message.isEmpty());
        QCOMPARE(form.isVisible(), message.isEmpty());
        QCOMPARE(form.DeptsLoaded, message.isEmpty());
        if (!message.isEmpty()) {
            QCOMPARE(script.messages().at(0).caption, QStringLiteral("警告"));
            QVERIFY2(script.messages().at(0).text.startsWith(message),
                     qPrintable(script.messages().at(0).text));
        }
        // Log files are looked for only in the site's own folder, so files from other cases do not
        // count.
        const QStringList logs = QDir(site.dir()).entryList({QStringLiteral("error*.log")});
        QCOMPARE(logs.size(), logFile ? 1 : 0);
        if (logFile) {
            QFile log(QDir(site.dir()).filePath(logs.first()));
            QVERIFY(log.open(QIODevice::ReadOnly));
            // The log names the required version and the program's own version, each on its own
            // line.
            QCOMPARE(QString::fromUtf8(log.readAll()),
                     QStringLiteral(
                         "软件版本错误，软件无法运行，请联系管理员！\r\n要求的版本为:05.01.120716.000\r\n"
                         "本软件版本为:05.00.120716.000\r\n测试信息：9\r\n"));
        }
    }

    void cardAloneLogin()
    {
        LoginSite site;
        // Mode '2' logs in by card alone, and card 1990001000000123 belongs to employee 1001
        // (DEMO).
        site.exec(QStringLiteral("update XT_YYXT00 set DLFS00='2' where XTDM00='G'"));
        site.exec(QStringLiteral("insert into IC_YHXX00(ICKH00,ICKNBH,YGBH00,ZT0000) values(:C,:C,1001,'1')"),
                  {{"C", QStringLiteral("1990001000000123")}});
        site.setIni(QStringLiteral("MAIN"), QStringLiteral("LoginType"), QStringLiteral("1"));
        // The scripted reader returns nothing until its reads are filled in.
        ScriptedCardReader &reader = site.installReader();
        TfrmLogin form;
        QVERIFY(showActive(form));
        // Showing the form already starts polling at 300 ms.
        QVERIFY(form.TimerCheckIC->isActive());
        QCOMPARE(form.TimerCheckIC->interval(), 300);

        // No card in the reader yet: polled again later.
        MessageDialogs::Script script;
        script.answer(QMessageBox::Ok);
        // A tick with no card sets the login type to "2" and connects, then keeps polling at 2000
        // ms with OK disabled and the badge still empty.
        form.TimerCheckICTimer();
        QCOMPARE(LoginState.LoginType, QStringLiteral("2"));
        QVERIFY(form.Connected);
        QCOMPARE(form.TimerCheckIC->interval(), 2000);
        QVERIFY(form.TimerCheckIC->isActive());
        QVERIFY(!form.btnOK->isEnabled());
        QVERIFY(form.edtUser->text().isEmpty());

        // The read's two card numbers are those of the inserted IC_YHXX00 row.
        reader.reads = {{0, QStringLiteral("1990001000000123"), QStringLiteral("1990001000000123")}};
        form.TimerCheckICTimer();
        // The card maps to employee 1001, whose badge DEMO fills the field read-only, and OK is
        // enabled.
        QCOMPARE(form.edtUser->text(), QStringLiteral("DEMO"));
        QVERIFY(form.edtUser->isReadOnly());
        QVERIFY(form.btnOK->isEnabled());
        QCOMPARE(form.CardEmployee, 1001);

        // Leaving the password field completes the login with any password.
        form.edtPasswd->setText(QStringLiteral("whatever"));
        form.edtPasswdExit();
        QCOMPARE(items(form.cmbDept), QStringList({QStringLiteral("设备科"), QStringLiteral("设备库房")}));
        // With the departments loaded, OK completes the login for the card's employee.
        form.BtnOKClick();
        QVERIFY(LoginState.LoginOK);
        QCOMPARE(LoginState.CurUserID, 1001);
    }

    void cardAndPasswordLogin()
    {
        LoginSite site;
        // Mode '1' wants the card and a password, and this card belongs to 1002 (KG01).
        site.exec(QStringLiteral("update XT_YYXT00 set DLFS00='1' where XTDM00='G'"));
        site.exec(QStringLiteral("insert into IC_YHXX00(ICKH00,ICKNBH,YGBH00,ZT0000) values(:C,:C,1002,'1')"),
                  {{"C", QStringLiteral("1990001000000456")}});
        site.setIni(QStringLiteral("MAIN"), QStringLiteral("LoginType"), QStringLiteral("1"));
        site.installReader().reads = {
            {0, QStringLiteral("1990001000000456"), QStringLiteral("1990001000000456")}};
        TfrmLogin form;
        QVERIFY(showActive(form));
        // One tick reads the card at once and fills in KG01's badge.
        form.TimerCheckICTimer();
        QCOMPARE(form.edtUser->text(), QStringLiteral("KG01"));
        QCOMPARE(LoginState.LoginType, QStringLiteral("1"));

        form.edtPasswd->setText(QStringLiteral("nope"));
        form.edtPasswdExit();
        // A wrong password is still refused in this mode, and polling goes on at 2000 ms.
        QCOMPARE(form.Label8->text(), QStringLiteral("密码错误！"));
        QCOMPARE(form.TimerCheckIC->interval(), 2000);

        // KG01 has one department: the login completes by itself.
        form.edtPasswd->setText(QStringLiteral("demo"));
        form.edtPasswdExit();
        // The one-department login finishes by itself, so the wait polls.
        QTRY_VERIFY(LoginState.LoginOK);
        QCOMPARE(LoginState.CurUserID, 1002);
    }

    void automaticLogin()
    {
        LoginSite site;
        // The AUTOLOGIN value is written with spaces around the Y, and the login still takes
        // place.
        site.setIni(QStringLiteral("LOGIN"), QStringLiteral("AUTOLOGIN"), QStringLiteral(" Y "));
        site.setIni(QStringLiteral("LOGIN"), QStringLiteral("AUTOUSER"), QStringLiteral("DEMO"));
        // The password is stored as cipher text made with the "auto" salt, which AutoLoginPassword
        // turns back into "demo".
        site.setIni(QStringLiteral("LOGIN"), QStringLiteral("AUTOPASS"),
                    EncryptSalted(QStringLiteral("auto"), QStringLiteral("demo")));
        MessageDialogs::Script script;
        // The handler only waits for the window to close: the login runs with no keys and no
        // clicks.
        script.handleDialog([](QDialog &dialog) {
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            QTRY_VERIFY(!dialog.isVisible());
        });
        QVERIFY(ExecuteLogin());
        QCOMPARE(LoginState.CurUserID, 1001);
        QCOMPARE(LoginState.CurDeptID, 101); // the first department offered
    }

    // The query-database note only where Login.INI names the query database and it is the one
    // logged in to: a missing or broken file names no database, and the login tells its real fault
    // without it.
    void queryDatabaseNote_data()
    {
        // A null text writes no file at all, while an empty value in a written file still names no
        // database.
        QTest::addColumn<QString>("loginIni"); // the file's whole text; null: no file
        QTest::addColumn<bool>("noted");
        QTest::newRow("no Login.INI") << QString() << false;
        QTest::newRow("no database named") << "[MAIN]\nUSERNAME=qv_Hospital\n" << false;
        QTest::newRow("both empty") << "[MAIN]\nSERVERNAME=\nCXKSERVERNAME=\n" << false;
        // The file's text is one that does not parse as INI at all.
        QTest::newRow("no INI file") << "\x01\x02 this is no INI file\n" << false;
        QTest::newRow("no query database") << "[MAIN]\nSERVERNAME=hisdb.sqlite\n" << false;
        QTest::newRow("another query database")
            << "[MAIN]\nSERVERNAME=hisdb.sqlite\nCXKSERVERNAME=hisdb-cx.sqlite\n"
            << false;
        // The note comes up only when both keys name the same file.
        QTest::newRow("the query database")
            << "[MAIN]\nSERVERNAME=hisdb-cx.sqlite\nCXKSERVERNAME=hisdb-cx.sqlite\n"
            << true;
    }
    void queryDatabaseNote()
    {
        QFETCH(QString, loginIni);
        QFETCH(bool, noted);
        LoginSite site;
        // Writing the file must succeed, or the case would test the no-file row by mistake.
        QVERIFY(site.writeLoginIni(loginIni));
        MessageDialogs::Script script;
        TfrmLogin form;
        QVERIFY(showActive(form));
        QCOMPARE(form.Label7->text(), noted ? QStringLiteral("请注意：您当前登录的是查询库!") : QString());
    }

    void leavingTheWindow()
    {
        LoginSite site;
        // CXKSERVERNAME names the database this site logs in to, so the query-database note is
        // shown.
        site.setIni(QStringLiteral("MAIN"), QStringLiteral("CXKSERVERNAME"), QStringLiteral("hisdb.sqlite"));
        MessageDialogs::Script script;
        TfrmLogin form;
        QVERIFY(showActive(form));
        QCOMPARE(form.Label7->text(), QStringLiteral("请注意：您当前登录的是查询库!"));

        // Answering No to the exit button's question keeps the window up and sends the focus back
        // to the badge field.
        script.answer(QMessageBox::No);
        QTest::mouseClick(form.btnExit, Qt::LeftButton);
        QCOMPARE(script.messages().at(0).text, QStringLiteral("    要退出该系统吗?   "));
        QCOMPARE(script.messages().at(0).caption, QStringLiteral("确认"));
        QVERIFY(form.isVisible());
        QCOMPARE(form.focusWidget(), form.edtUser);

        script.answer(QMessageBox::No);
        // Escape asks a question of its own, with a text and caption different from the exit
        // button's.
        QTest::keyClick(form.edtUser, Qt::Key_Escape);
        QCOMPARE(script.messages().at(1).text, QStringLiteral("真得要退出该系统吗?"));
        QCOMPARE(script.messages().at(1).caption, QStringLiteral("退出系统"));
        QVERIFY(form.isVisible());

        // Closing by the window manager asks the same.
        script.answer(QMessageBox::No);
        form.close();
        // The window is still up after the No, so the close was refused.
        QVERIFY(form.isVisible());

        // A Yes to Escape's question hides the window and ends the program.
        script.answer(QMessageBox::Yes);
        QTest::keyClick(form.edtUser, Qt::Key_Escape);
        QVERIFY(!form.isVisible());
        QVERIFY(ApplicationTerminated());
        QCOMPARE(ApplicationExitStatus(), 0); // the user's own end is no failure
        QVERIFY(!LoginState.LoginOK);
        // The four boxes are the exit button's, two from Escape and one from the close.
        QCOMPARE(script.messages().size(), 4);
    }
};

// QTEST_MAIN makes the application object and runs the slots in the order they are declared.
QTEST_MAIN(TestLogin)
#include "tst_login.moc"
