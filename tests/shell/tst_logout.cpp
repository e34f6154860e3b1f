// The windows of a running session: the switch-user window (the login window's switch variant),
// the lock screen in the three login modes, and the About box.
#include "LoginSite.h"
#include "UnitAbout.h"
#include "UnitConnect.h"
#include "UnitLock.h"
#include "UnitLogin.h"
#include "UnitLogout.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Shows the dialog, activates it and waits until it is the active window. It returns false if
// activation never happens, because the key clicks that follow would otherwise go to another
// window.
bool showActive(QDialog &form)
{
    form.show();
    form.activateWindow();
    return QTest::qWaitForWindowActive(&form);
}

void enterCredentials(TfrmLogin &form, const QString &badge, const QString &password)
{
    // selectAll makes the typed badge replace the text already in the field. Return in the user
    // field triggers the user look-up, and Return in the password field triggers the check.
    form.edtUser->setFocus();
    form.edtUser->selectAll();
    QTest::keyClicks(form.edtUser, badge);
    QTest::keyClick(form.edtUser, Qt::Key_Return);
    // The password field is cleared because a refused password stays in it. Without this, the new
    // keys would be added to the old text.
    form.edtPasswd->clear();
    QTest::keyClicks(form.edtPasswd, password);
    QTest::keyClick(form.edtPasswd, Qt::Key_Return);
}

// A user logged in through the login window, in the department at that position of his list.
void logIn(const QString &badge, int department = 0)
{
    TfrmLogin form;
    QVERIFY(showActive(form));
    enterCredentials(form, badge, QStringLiteral("demo"));
    // If the form already closed after the password, the user had a single department and the
    // login finished there. Otherwise the departments are loaded and the one at the given index is
    // confirmed with OK.
    if (form.isVisible()) {
        QVERIFY(form.DeptsLoaded);
        form.cmbDept->setCurrentIndex(department);
        QTest::mouseClick(form.btnOK, Qt::LeftButton);
    }
    // The login can finish after the click returns, so the check waits for LoginOK.
    QTRY_VERIFY(LoginState.LoginOK);
}

// The same number goes into both ICKH00 and ICKNBH. The card password is the hash of "demo" for
// the owner. State "1" is the default, and cardAndPasswordModeNeedsAValidCard shows a card in
// state "0" being refused.
void addCard(LoginSite &site, int employee, const QString &number, const QString &state = QStringLiteral("1"))
{
    site.exec(
        QStringLiteral("insert into IC_YHXX00(ICKH00,ICKNBH,YGBH00,ZT0000,ICKMM0) values(:C,:C,:E,:Z,:M)"),
        {{"C", number},
         {"E", employee},
         {"Z", state},
         {"M", HashUserPassword(employee, QStringLiteral("demo"))}});
}

} // namespace

class TestLogout : public QObject
{
    Q_OBJECT

private slots:
    void aSwitchClosesThePreviousRecordAndOpensTheNewUsers()
    {
        LoginSite site;
        logIn(QStringLiteral("DEMO"));
        const qint64 demoRecord = LoginState.LogSerialNo;
        // A marker value. It proves that the switch keeps the hospital name from the first login
        // and does not read it again.
        LoginState.HospitalName = QStringLiteral("as read at the first login");
        // The connection count before the switch, compared below with two more.
        const int connections = site.count(QStringLiteral("XT_XTLJ00"));

        // Opening the switch window clears LoginOK. It fills in the previous badge as editable
        // text, disables exit, shows btnZX and starts the card poll at 2000 ms.
        TfrmLogout form;
        QVERIFY(showActive(form));
        QCOMPARE(form.windowTitle(), QStringLiteral("注销"));
        QVERIFY(!LoginState.LoginOK);
        QCOMPARE(form.edtUser->text(), QStringLiteral("DEMO"));
        QVERIFY(!form.edtUser->isReadOnly());
        QVERIFY(!form.btnExit->isEnabled());
        QVERIFY(form.btnZX->isVisible());
        QVERIFY(form.TimerCheckIC->isActive());
        QCOMPARE(form.TimerCheckIC->interval(), 2000);

        // KG01 has one department: the switch completes as soon as his password is checked.
        enterCredentials(form, QStringLiteral("kg01"), QStringLiteral("demo"));
        // The badge was typed as "kg01", and both fields compared below hold it as "KG01".
        QTRY_VERIFY(!form.isVisible());
        const LoginRecord &s = LoginState;
        QVERIFY(s.LoginOK);
        QCOMPARE(s.CurUserID, 1002);
        QCOMPARE(s.CurUserCardNo, QStringLiteral("KG01"));
        QCOMPARE(s.LoginNameUpper, QStringLiteral("KG01"));
        QCOMPARE(s.CurDeptID, 201);
        QCOMPARE(s.HospitalName, QStringLiteral("as read at the first login"));
        QCOMPARE(s.DllSessionParams.DllUserID, 1002);
        // A new login record was written for the switch, not the old one reused.
        QVERIFY(s.LogSerialNo != demoRecord);
        // The check reconnected both stages.
        QCOMPARE(site.count(QStringLiteral("XT_XTLJ00")), connections + 2);
        // Exactly one closed record for DEMO and one open record for 1002 show the handover.
        QCOMPARE(site.count(QStringLiteral("XT_XTRZ00"),
                            QStringLiteral("LSH000=%1 and TCRQ00 is not null").arg(demoRecord)),
                 1);
        QCOMPARE(site.count(QStringLiteral("XT_XTRZ00"), QStringLiteral("YGBH00=1002 and TCRQ00 is null")),
                 1);
    }

    void aRefusedPasswordWritesNoRecordAndKeepsTheWindow()
    {
        LoginSite site;
        logIn(QStringLiteral("DEMO"));
        const int records = site.count(QStringLiteral("XT_XTRZ00"));
        MessageDialogs::Script script;
        TfrmLogout form;
        QVERIFY(showActive(form));

        script.answer(QMessageBox::Ok);
        enterCredentials(form, QStringLiteral("KG01"), QStringLiteral("wrong"));
        QCOMPARE(script.messages().size(), 1);
        // A wrong password gives one Critical box, leaves the window open and drops the connection
        // made for the check. No record is written.
        QCOMPARE(script.messages().at(0).text, QStringLiteral("密码错误！"));
        QCOMPARE(script.messages().at(0).icon, QMessageBox::Critical);
        QVERIFY(form.isVisible());
        QVERIFY(!form.Connected); // the refused check closed the connection again
        QCOMPARE(site.count(QStringLiteral("XT_XTRZ00")), records);

        // A badge of nobody fails the connection's user look-up: no box, and not connected.
        enterCredentials(form, QStringLiteral("NOBODY"), QStringLiteral("demo"));
        // The box count is still 1, so an unknown badge showed no box.
        QCOMPARE(script.messages().size(), 1);
        QVERIFY(!form.Connected);
        QVERIFY(form.isVisible());
        // The same window still accepts a good login after both failures, and the only new record
        // is this one.
        enterCredentials(form, QStringLiteral("KG01"), QStringLiteral("demo"));
        QTRY_VERIFY(LoginState.LoginOK);
        QCOMPARE(site.count(QStringLiteral("XT_XTRZ00")), records + 1);
    }

    void onlyAGoodLoginClosesTheWindow()
    {
        LoginSite site;
        logIn(QStringLiteral("DEMO"));
        MessageDialogs::Script script; // any box would fail the test
        TfrmLogout form;
        QVERIFY(showActive(form));
        // Escape, close() and reject() each leave the window visible, and exit stays disabled.
        // Only a checked login can close it.
        QTest::keyClick(form.edtUser, Qt::Key_Escape);
        QVERIFY(form.isVisible());
        form.close();
        QVERIFY(form.isVisible());
        QVERIFY(!form.btnExit->isEnabled());
        form.reject();
        QVERIFY(form.isVisible());
        QVERIFY(script.messages().isEmpty());

        // OK before the password was checked does nothing.
        form.edtUser->setText(QStringLiteral("KG01"));
        // Calling BtnOKClick directly, before the password was checked, does nothing: the
        // departments are still not loaded and the window stays.
        form.BtnOKClick();
        QVERIFY(form.isVisible());
        QVERIFY(!form.DeptsLoaded);
    }

    void aSixthPasswordEndsTheSession()
    {
        LoginSite site;
        logIn(QStringLiteral("DEMO"));
        const qint64 demoRecord = LoginState.LogSerialNo;
        MessageDialogs::Script script;
        TfrmLogout form;
        QVERIFY(showActive(form));
        // Five wrong passwords, each refused with a box answered Ok. edtPasswdExit is called
        // directly instead of pressing Return.
        for (int i = 0; i < 5; ++i) {
            script.answer(QMessageBox::Ok);
            form.edtUser->setText(QStringLiteral("KG01"));
            form.edtPasswd->setText(QStringLiteral("wrong"));
            form.edtPasswdExit();
        }
        // The sixth attempt uses the right password, yet it ends the session with the
        // five-failures message and terminates the application.
        script.answer(QMessageBox::Ok);
        form.edtPasswd->setText(QStringLiteral("demo"));
        form.edtPasswdExit();
        QCOMPARE(script.messages().last().text, QStringLiteral("五次登录不成功,退出系统!"));
        QVERIFY(ApplicationTerminated());
        QVERIFY(!form.isVisible());
        QVERIFY(!LoginState.LoginOK);
        // The previous user's record is closed, and nothing pending survives.
        QCOMPARE(site.count(QStringLiteral("XT_XTRZ00"),
                            QStringLiteral("LSH000=%1 and TCRQ00 is not null").arg(demoRecord)),
                 1);
    }

    void cardLoginTypeWaitsForTheCard()
    {
        LoginSite site;
        logIn(QStringLiteral("DEMO"));
        // DLFS00 '1' in XT_YYXT00, together with LoginType "1", puts the window in card mode. The
        // user field starts empty and read-only, and focus goes to the password.
        site.exec(QStringLiteral("update XT_YYXT00 set DLFS00='1' where XTDM00='G'"));
        addCard(site, 1002, QStringLiteral("1990001000000456"));
        LoginState.LoginType = QStringLiteral("1");
        ScriptedCardReader &reader = site.installReader();
        TfrmLogout form;
        QVERIFY(showActive(form));
        QVERIFY(form.edtUser->text().isEmpty());
        QVERIFY(form.edtUser->isReadOnly());
        QVERIFY(form.btnOK->isEnabled());
        QCOMPARE(form.focusWidget(), form.edtPasswd);

        // The scripted reader returns the card added above for employee 1002.
        reader.reads = {{0, QStringLiteral("1990001000000456"), QStringLiteral("1990001000000456")}};
        // The poll slot is called directly instead of waiting 2000 ms. It shows the card owner's
        // badge in the user field.
        form.TimerCheckICTimer();
        QCOMPARE(form.edtUser->text(), QStringLiteral("KG01"));
        QVERIFY(form.TimerCheckIC->isActive()); // the poll goes on, idle while the badge is there
        // A second tick while the badge is shown tries no card kind, so kindsTried stays the same
        // size.
        const int triedBefore = reader.kindsTried.size();
        form.TimerCheckICTimer();
        QCOMPARE(reader.kindsTried.size(), triedBefore);

        form.edtPasswd->setText(QStringLiteral("demo"));
        // Only the password remains to check. The card has already chosen the user.
        form.edtPasswdExit();
        QTRY_VERIFY(LoginState.LoginOK);
        QCOMPARE(LoginState.CurUserID, 1002);
    }

    void checkMessagesOfTheSwitch()
    {
        LoginSite site;
        logIn(QStringLiteral("DEMO"));
        MessageDialogs::Script script;
        TfrmLogout form;
        QVERIFY(showActive(form));
        enterCredentials(form, QStringLiteral("DEMO"), QStringLiteral("demo"));
        QVERIFY(form.DeptsLoaded);
        QVERIFY(form.isVisible()); // two departments: the user chooses
        // DEMO has two departments, so the window waits for a choice, and DeptKinds reads "12".
        QCOMPARE(form.DeptKinds, QStringLiteral("12"));

        script.answer(QMessageBox::Ok);
        // The combo is made editable so a name that is not in its list can be typed. OK then
        // refuses it with a box.
        form.cmbDept->setEditable(true);
        form.cmbDept->setEditText(QStringLiteral("不存在的部门"));
        form.BtnOKClick();
        QCOMPARE(script.messages().last().text, QStringLiteral(" 请选择正确的部门！"));
        QVERIFY(form.isVisible());

        form.cmbDept->setEditText(QString());
        // Empty combo text moves focus back to the password.
        form.BtnOKClick();
        QCOMPARE(form.focusWidget(), form.edtPasswd);

        // A user without a right on the system.
        site.exec(QStringLiteral("delete from XT_YHMKQX where YGBH00=1001"));
        form.cmbDept->setCurrentIndex(1);
        script.answer(QMessageBox::Ok);
        // Once DEMO's rights rows are deleted, choosing a department is refused and LoginOK stays
        // false.
        form.BtnOKClick();
        QCOMPARE(script.messages().last().text, QStringLiteral("该员工无权操作该系统！"));
        QVERIFY(!LoginState.LoginOK);
    }

    // --- lock screen ---

    void lockAcceptsOnlyTheLoggedInUsersPassword()
    {
        LoginSite site;
        logIn(QStringLiteral("KG01"));
        MessageDialogs::Script script;
        TfrmLock lock;
        QVERIFY(showActive(lock));
        QCOMPARE(lock.windowTitle(), QStringLiteral("锁定系统"));
        // The lock shows the name of the logged-in user, not the badge. Because the mode is
        // password only, the card poll is off.
        QCOMPARE(lock.edtUser->text(), QStringLiteral("库管员"));
        QVERIFY(lock.edtUser->isReadOnly());
        QCOMPARE(lock.focusWidget(), lock.edtPasswd);
        QVERIFY(!lock.TimerCheckIC->isActive());

        // DEMO's password is right for DEMO, not for the locked user.
        script.answer(QMessageBox::Ok);
        QTest::keyClicks(lock.edtPasswd, QStringLiteral("nope"));
        QTest::keyClick(lock.edtPasswd, Qt::Key_Return);
        QCOMPARE(script.messages().last().text, QStringLiteral("密码错误！"));
        // A refused password is left selected, so the next typing replaces it.
        QCOMPARE(lock.edtPasswd->selectedText(), QStringLiteral("nope"));
        // Changing employee 1001's hash makes "demo2" that user's password, but the lock still
        // refuses it for the locked user.
        site.exec(QStringLiteral("update BM_YGBM00 set YHKL00=:H where YGBH00=1001"),
                  {{"H", HashUserPassword(1001, QStringLiteral("demo2"))}});
        lock.edtPasswd->setText(QStringLiteral("demo2"));
        script.answer(QMessageBox::Ok);
        QTest::keyClick(lock.edtPasswd, Qt::Key_Return);
        QVERIFY(lock.isVisible());

        // Neither Escape nor the close button get past it; Shift+Ctrl+Delete is swallowed.
        script.answer(QMessageBox::Ok);
        QTest::keyClick(lock.edtPasswd, Qt::Key_Escape);
        QVERIFY(lock.isVisible());
        QTest::keyClick(lock.edtPasswd, Qt::Key_Delete, Qt::ShiftModifier | Qt::ControlModifier);
        QCOMPARE(lock.edtPasswd->text(), QStringLiteral("demo2"));
        // By this point three refusals are counted. RetryDelay(3) is 1000 ms, so the lock waits
        // before its next check.
        QCOMPARE(lock.FailedAttempts(), 3);

        QTRY_VERIFY(!lock.Waiting()); // the wait after the third refusal
        lock.edtPasswd->setText(QStringLiteral("demo"));
        // After the wait, the locked user's own password closes the lock as Accepted and the
        // application keeps running.
        QTest::keyClick(lock.edtPasswd, Qt::Key_Return);
        QVERIFY(!lock.isVisible());
        QCOMPARE(lock.result(), int(QDialog::Accepted));
        QVERIFY(!ApplicationTerminated());
    }

    void cardAloneModeUnlocksOnlyWithTheUsersOwnCard()
    {
        LoginSite site;
        logIn(QStringLiteral("KG01"));
        site.exec(QStringLiteral("update XT_YYXT00 set DLFS00='2' where XTDM00='G'"));
        addCard(site, 1001, QStringLiteral("1990001000000123"));
        addCard(site, 1002, QStringLiteral("1990001000000456"));
        ScriptedCardReader &reader = site.installReader();
        MessageDialogs::Script script;
        TfrmLock lock;
        QVERIFY(showActive(lock));
        // DLFS00 '2' gives LoginMode "2". The card poll runs every 2000 ms, and a typed password
        // alone is refused.
        QCOMPARE(lock.LoginMode(), QStringLiteral("2"));
        QVERIFY(lock.TimerCheckIC->isActive());
        QCOMPARE(lock.TimerCheckIC->interval(), 2000);

        // The right password typed is no card.
        script.answer(QMessageBox::Ok);
        lock.edtPasswd->setText(QStringLiteral("demo"));
        lock.edtPasswdEnter();
        QCOMPARE(script.messages().last().text, QStringLiteral("密码错误！"));

        // DEMO's card on the reader: refused.
        reader.reads = {{0, QStringLiteral("1990001000000123"), QStringLiteral("1990001000000123")}};
        script.answer(QMessageBox::Ok);
        lock.TimerCheckICTimer();
        QCOMPARE(script.messages().last().text, QStringLiteral("密码错误！"));
        QVERIFY(lock.isVisible());
        QVERIFY(lock.TimerCheckIC->isActive());

        // The locked user's own card unlocks at once. The typed password and DEMO's card make the
        // two refusals that FailedAttempts reports.
        reader.reads = {{0, QStringLiteral("1990001000000456"), QStringLiteral("1990001000000456")}};
        lock.TimerCheckICTimer();
        QVERIFY(!lock.isVisible());
        QCOMPARE(lock.result(), int(QDialog::Accepted));
        QCOMPARE(lock.FailedAttempts(), 2);
    }

    void cardAndPasswordModeNeedsAValidCard()
    {
        LoginSite site;
        logIn(QStringLiteral("KG01"));
        site.exec(QStringLiteral("update XT_YYXT00 set DLFS00='1' where XTDM00='G'"));
        // The card is stored in state "0", so even the right password is refused. After the state
        // is set to '1', the same password unlocks.
        addCard(site, 1002, QStringLiteral("1990001000000456"), QStringLiteral("0"));
        MessageDialogs::Script script;
        TfrmLock lock;
        QVERIFY(showActive(lock));
        lock.edtPasswd->setText(QStringLiteral("demo"));
        script.answer(QMessageBox::Ok);
        lock.edtPasswdEnter();
        QCOMPARE(script.messages().last().text, QStringLiteral("密码错误！")); // the card is no longer valid
        site.exec(QStringLiteral("update IC_YHXX00 set ZT0000='1'"));
        lock.edtPasswdEnter();
        QVERIFY(!lock.isVisible());
    }

    // No number of refusals ends the program or loses the open windows' work; from the third
    // refusal on the next check waits, each wait twice the one before. The window says how long,
    // and what is typed meanwhile stays: Enter (or the close button) during the wait checks it
    // when the wait is over.
    void refusalsNeverEndTheProgram()
    {
        LoginSite site;
        logIn(QStringLiteral("KG01"));
        const qint64 record = LoginState.LogSerialNo;
        // An uncommitted change made through DBHis before locking. The lock must leave it in
        // place, and RollBack at the end undoes it.
        frmDB->DBHis->exec(QStringLiteral("update BM_BMBM00 set BMMC00='changed' where BMBH00=301"));
        MessageDialogs::Script script;
        TfrmLock lock;
        // Shortens the first wait to 50 ms so six refusals fit inside the QTRY timeouts.
        lock.FirstRetryDelayMs = 50;
        QVERIFY(showActive(lock));
        for (int i = 0; i < 6; ++i) {
            QTRY_VERIFY(!lock.Waiting());
            QVERIFY(lock.edtPasswd->hasFocus());
            QTest::keyClicks(lock.edtPasswd, QStringLiteral("wrong")); // over the refused one, selected
            QCOMPARE(lock.edtPasswd->text(), QStringLiteral("wrong"));
            script.answer(QMessageBox::Ok);
            QTest::keyClick(lock.edtPasswd, Qt::Key_Return);
            QCOMPARE(script.messages().last().text, QStringLiteral("密码错误！"));
            QVERIFY(lock.edtPasswd->isEnabled());
            // The wait label appears from refusal number FreeAttempts onward. Before that, checks
            // run at once.
            QCOMPARE(lock.lblWait->isVisible(), i + 1 >= TfrmLock::FreeAttempts);
        }
        QCOMPARE(script.messages().size(), 6);
        QVERIFY(!ApplicationTerminated());
        QVERIFY(lock.isVisible());
        QVERIFY(lock.Waiting());
        QCOMPARE(lock.lblWait->text(), QStringLiteral("已连续输错6次口令，请等待1秒后再试。"));
        // The close button during the wait checks nothing yet; the password typed meanwhile is
        // checked as the wait ends, and unlocks.
        QTest::keyClicks(lock.edtPasswd, QStringLiteral("demo"));
        // close() during the wait neither checks nor closes. The typed "demo" stays and the label
        // says it will be checked when the wait ends.
        lock.close();
        QVERIFY(lock.isVisible());
        QCOMPARE(lock.edtPasswd->text(), QStringLiteral("demo"));
        QCOMPARE(lock.lblWait->text(), QStringLiteral("已连续输错6次口令，1秒后核对所输口令。"));
        QCOMPARE(script.messages().size(), 6);
        QTRY_VERIFY(!lock.isVisible());
        QCOMPARE(lock.result(), int(QDialog::Accepted));
        QCOMPARE(script.messages().size(), 6);
        // The lock never closes the login record, so it has no logout date.
        QCOMPARE(site.count(QStringLiteral("XT_XTRZ00"),
                            QStringLiteral("LSH000=%1 and TCRQ00 is not null").arg(record)),
                 0);
        QCOMPARE(site.value(QStringLiteral("select BMMC00 from BM_BMBM00 where BMBH00=301")).toString(),
                 QStringLiteral("changed"));
        frmDB->DBHis->exec(QStringLiteral("RollBack"));
    }

    void theWaitGrowsWithTheRefusals_data()
    {
        QTest::addColumn<int>("failed");
        QTest::addColumn<int>("delay");
        // One and two refusals give no wait. From the third on, the delay doubles from 1000 ms: 3
        // gives 1000, 4 gives 2000 and 6 gives 8000.
        QTest::newRow("first") << 1 << 0;
        QTest::newRow("second") << 2 << 0;
        QTest::newRow("third") << 3 << 1000;
        QTest::newRow("fourth") << 4 << 2000;
        QTest::newRow("sixth") << 6 << 8000;
        // Ten refusals would double to 128000 ms, but the result is capped at 60000. A count of
        // 1000 gives the same cap.
        QTest::newRow("capped") << 10 << 60000;
        QTest::newRow("far on") << 1000 << 60000;
    }
    void theWaitGrowsWithTheRefusals()
    {
        QFETCH(int, failed);
        QFETCH(int, delay);
        QCOMPARE(TfrmLock::RetryDelay(failed), delay);
    }

    // --- About ---

    void aboutShowsTheVersionsWhereTheyDiffer_data()
    {
        QTest::addColumn<QString>("systemVersion");
        QTest::addColumn<QString>("databaseVersion");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("shownSystem");
        QTest::addColumn<QString>("shownDatabase");
        QTest::addColumn<QString>("note");
        // Mark "N" with versions as expected shows empty brackets and no note.
        QTest::newRow("as the program expects") << "05.00.120716.000"
                                                << "(03.00,05.00,07.00).120716"
                                                << "N"
                                                << "〖〗"
                                                << "〖〗"
                                                << "";
        // Mark "Z" shows both unexpected versions with the uncontrolled-version note.
        QTest::newRow("tolerated system version") << "3.1版"
                                                  << "05.00.120716"
                                                  << "Z"
                                                  << "〖3.1版〗"
                                                  << "〖05.00.120716〗"
                                                  << "非受控版本，尽快更新！";
        // Mark "Y": the system version with spaces around it still shows empty brackets. The
        // database version 07.00.130101 is shown, with the test-version note.
        QTest::newRow("test version") << " 05.00.120716.000 "
                                      << "07.00.130101"
                                      << "Y"
                                      << "〖〗"
                                      << "〖07.00.130101〗"
                                      << "测试版本，仅供测试！";
    }
    void aboutShowsTheVersionsWhereTheyDiffer()
    {
        QFETCH(QString, systemVersion);
        QFETCH(QString, databaseVersion);
        QFETCH(QString, mark);
        QFETCH(QString, shownSystem);
        QFETCH(QString, shownDatabase);
        QFETCH(QString, note);
        LoginSite site;
        // openShared gives the connection that TfrmAbout reads the database version through.
        site.openShared();
        // The update has no where clause, so it sets DBBB00 on every XT_DBMS00 row.
        site.exec(QStringLiteral("update XT_DBMS00 set DBBB00=:V"), {{"V", databaseVersion}});
        LoginState.DbSystemVersion = systemVersion;
        LoginState.VersionMark = mark;
        LoginState.DeptHospitalID = QStringLiteral("990001");
        LoginState.HospitalName = QStringLiteral("Pendrake医院");
        LoginState.DbHostName = QStringLiteral("HIS");
        LoginState.DbInstanceName = QStringLiteral("ostrel");
        TfrmAbout about;
        about.show();
        QCOMPARE(about.windowTitle(), QStringLiteral("关于..."));
        QCOMPARE(about.lblSystem->text(), QStringLiteral("Ostrel"));
        // Whatever the row, these two labels show the same expected system and database versions.
        QCOMPARE(about.lblVerSJXTBB->text(), QStringLiteral("【05.00.120716.000】"));
        QCOMPARE(about.lblSJDBBB->text(), QStringLiteral("【(03.00,05.00,07.00).120716】"));
        QCOMPARE(about.lblVer->text(), shownSystem);
        QCOMPARE(about.lblDBVer->text(), shownDatabase);
        QCOMPARE(about.Label12->text(), note);
        QCOMPARE(about.lbHID->text(), QStringLiteral("990001"));
        QCOMPARE(about.lbHName->text(), QStringLiteral("Pendrake医院"));
        QCOMPARE(about.lbServerName->text(), QStringLiteral("HIS"));
        QCOMPARE(about.lbInstance->text(), QStringLiteral("ostrel"));
        QCOMPARE(about.lblCompileTime->text(), QStringLiteral("2012-07-12 09:30:00"));
        QCOMPARE(about.lblCXRBH0->text(), QStringLiteral("9"));
        QTest::mouseClick(about.OKButton, Qt::LeftButton);
        QVERIFY(!about.isVisible());
    }

    void aboutReadsAnUnreadableDatabaseVersionAsMinusOne()
    {
        LoginSite site;
        site.openShared();
        // A row present gives its version, and an empty table gives an empty string. Only a table
        // that cannot be read gives "-1".
        QCOMPARE(TfrmAbout::DatabaseVersion(), QStringLiteral("05.00.120716"));
        site.exec(QStringLiteral("delete from XT_DBMS00"));
        QCOMPARE(TfrmAbout::DatabaseVersion(), QString());
        site.script(QStringLiteral("DROP TABLE XT_DBMS00"));
        QCOMPARE(TfrmAbout::DatabaseVersion(), QStringLiteral("-1"));
    }
};

QTEST_MAIN(TestLogout)
#include "tst_logout.moc"
