// Changing one's passwords (login, second, card) and the age test of the login password at start-up
// with its forced change.
#include "LoginSite.h"
#include "HisPublic.h"
#include "OracleFunctions.h"
#include "UnitChangePasswd.h"
#include "UnitConnect.h"
#include "UnitLogin.h"
#include "WindowDriver.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>

namespace {

// Gives today's date as eight digits, year then month then day, from GetOraDateText, which is the
// form MMQRRQ is compared in; anOldPasswordForcesANewOne reads it after shifting the server clock
// and expects the shifted day.
QString today()
{
    return GetOraDateText(QStringLiteral("YYYYMMDD"));
}

// DEMO (1001), logged in on the shared connection.
void asDemo(LoginSite &site, const QString &loginType = QStringLiteral("0"))
{
    // The shared connection is opened first, then the login state is set to user 1001 on it; "0"
    // is the login type most tests use, "1" is the staff-card login and "IC" is the card type in
    // the tests below.
    site.openShared();
    LoginState.CurUserID = 1001;
    LoginState.LoginType = loginType;
    // Parameters for system "G", the system code the login and the module checks also use; each
    // call replaces the previous object.
    SysParams = std::make_unique<Tparameter>(QStringLiteral("G"));
}

// Sets the three texts directly, with no key events, so Enter handling and focus are bypassed;
// tests about typing go through WindowDriver instead.
void fill(TfrmChangePasswd &form, const QString &old, const QString &fresh, const QString &again)
{
    form.edtOldPasswd->setText(old);
    form.edtNewPasswd->setText(fresh);
    form.edtAgainPasswd->setText(again);
}

// How many days a login password holds (DLXTMMXQ), as the site sets it.
void setPasswordValidity(LoginSite &site, const QString &days)
{
    // Adds a new row on each call, so a test calls it at most once; no row and the value "0" both
    // mean no age test, as noValidityMeansNoQuestion checks.
    site.exec(QStringLiteral("insert into XT_XTCS00(NAME00,VALUE0,SYXT00) values('DLXTMMXQ',:V,'999')"),
              {{"V", days}});
}

// The new password typed into the field that has the keyboard, Enter, then typed again and Enter.
void typeNewPasswordTwice(const QString &password)
{
    // Two rounds: the first fills the field that has focus and Enter moves on to the repetition,
    // the second fills the repetition and Enter moves on to the confirm button, the path
    // theChangeIsTypedFieldByField checks step by step.
    for (int time = 0; time < 2; ++time) {
        WindowDriver::type(password);
        WindowDriver::enter();
    }
}

// The column name is pasted into the SQL text, so only the fixed names YHKL00, YHKL01 and MMQRRQ
// are passed; a NULL column comes back as empty text, which the tests read as never set.
QString storedHash(LoginSite &site, const QString &column)
{
    return site.value(QStringLiteral("select %1 from BM_YGBM00 where YGBH00=1001").arg(column)).toString();
}

} // namespace

class TestPasswords : public QObject
{
    Q_OBJECT

private slots:
    // Today is fixed at 20240131 in stillValid: with 30 days, a password confirmed 20240102 is 29
    // days old and still holds, one confirmed 20240101 is 30 days old and does not; an empty,
    // badly formed or impossible date fails, and a date after today holds.
    void stillValid_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("confirmed");
        QTest::addColumn<bool>("valid");
        QTest::newRow("29 days of 30") << 30 << "20240102" << true;
        QTest::newRow("30 days of 30") << 30 << "20240101" << false;
        QTest::newRow("never set") << 90 << "" << false;
        QTest::newRow("not a date") << 30 << "2024-01-31" << false;
        QTest::newRow("no such day") << 30 << "20240230" << false;
        QTest::newRow("set after today") << 30 << "20240301" << true;
    }
    void stillValid()
    {
        QFETCH(int, days);
        QFETCH(QString, confirmed);
        QFETCH(bool, valid);
        QCOMPARE(PasswordRules::StillValid(days, confirmed, QStringLiteral("20240131")), valid);
    }

    // Three refusals, each a single message; the new password of one blank with an empty
    // repetition is refused as empty, not as differing from its repetition.
    void changeRefusals_data()
    {
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong old password") << "nope"
                                            << "new1"
                                            << "new1"
                                            << "旧密码输入有误，修改失败！";
        QTest::newRow("repetition differs") << "demo"
                                            << "new1"
                                            << "new2"
                                            << "新密码两次输入不一致，修改失败！";
        QTest::newRow("empty new password") << "demo"
                                            << " "
                                            << ""
                                            << "新密码不能为空，修改失败！";
    }
    void changeRefusals()
    {
        QFETCH(QString, old);
        QFETCH(QString, fresh);
        QFETCH(QString, again);
        QFETCH(QString, message);
        LoginSite site;
        asDemo(site);
        // The hash is read before the click, so the comparison at the end shows that the refusal
        // stored nothing.
        const QString before = storedHash(site, QStringLiteral("YHKL00"));
        MessageDialogs::Script script;
        TfrmChangePasswd form;
        form.show();
        fill(form, old, fresh, again);
        // The answer is queued before the click because the message box comes up during it; the
        // script answers it with Ok.
        script.answer(QMessageBox::Ok);
        QTest::mouseClick(form.btnYes, Qt::LeftButton);
        // Exactly one message, and the form stays open for another try.
        QCOMPARE(script.messages().size(), 1);
        QCOMPARE(script.messages().first().text, message);
        QVERIFY(form.isVisible());
        QCOMPARE(storedHash(site, QStringLiteral("YHKL00")), before);
    }

    void theLoginPasswordIsChangedWithTodaysDate()
    {
        LoginSite site;
        asDemo(site);
        MessageDialogs::Script script;
        TfrmChangePasswd form;
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("修改密码"));
        QCOMPARE(form.RBtnDLMM->text(), QStringLiteral("登录密码"));
        QVERIFY(form.RBtnDLMM->isChecked());
        QVERIFY(form.RBtnDLMM->isHidden() && form.RBtnPWD2->isHidden()); // no second passwords here
        // The new password has blanks at both ends and its repetition has none; the two are
        // accepted as equal and the stored hash is that of "s3cret", so the ends are dropped
        // before comparing and hashing.
        fill(form, QStringLiteral("demo"), QStringLiteral(" s3cret "), QStringLiteral("s3cret"));
        script.answer(QMessageBox::Ok);
        QTest::mouseClick(form.btnYes, Qt::LeftButton);
        QCOMPARE(script.messages().first().text, QStringLiteral("密码修改成功！"));
        QCOMPARE(script.messages().first().icon, QMessageBox::Information);
        // On success the form closes, the hash is of the trimmed password, the confirmation date
        // is today's, and no transaction is left open on the shared connection.
        QVERIFY(!form.isVisible());
        QCOMPARE(storedHash(site, QStringLiteral("YHKL00")),
                 HashUserPassword(1001, QStringLiteral("s3cret")));
        QCOMPARE(storedHash(site, QStringLiteral("MMQRRQ")), today());
        QVERIFY(!frmDB->DBHis->inTransaction());
    }

    // Typed as the user does: each password shown as stars, Enter from field to field and on to
    // 确定, which a key press takes.
    void theChangeIsTypedFieldByField()
    {
        LoginSite site;
        asDemo(site);
        MessageDialogs::Script script;
        TfrmChangePasswd form;
        form.show();
        WindowDriver d(&form);
        d.typeInto("edtOldPasswd", QStringLiteral("demo"));
        // The field shows one star per character: four for "demo", three for "n3w" below.
        QCOMPARE(form.edtOldPasswd->displayText(), QStringLiteral("****"));
        WindowDriver::enter();
        QCOMPARE(d.focusedName(), QStringLiteral("edtNewPasswd"));
        WindowDriver::type(QStringLiteral("n3w"));
        WindowDriver::enter();
        QCOMPARE(d.focusedName(), QStringLiteral("edtAgainPasswd"));
        WindowDriver::type(QStringLiteral("n3w"));
        QCOMPARE(form.edtAgainPasswd->displayText(), QStringLiteral("***"));
        WindowDriver::enter();
        QCOMPARE(d.focusedName(), QStringLiteral("btnYes"));
        script.answer(QMessageBox::Ok);
        // Space presses the button that has focus, so the change is confirmed by keys alone.
        WindowDriver::key(Qt::Key_Space);
        QCOMPARE(script.messages().value(0).text, QStringLiteral("密码修改成功！"));
        QVERIFY(!form.isVisible());
        QCOMPARE(storedHash(site, QStringLiteral("YHKL00")), HashUserPassword(1001, QStringLiteral("n3w")));
    }

    // A new password is one the login takes. Typed as keys into the change dialog, a character the
    // login's password field would not take is refused by name and nothing is stored; then at the
    // login, typed as keys, the field drops it, and the password the user holds (the old one after a
    // refusal, the new one else) logs him in.
    void aNewPasswordIsOneTheLoginTakes_data()
    {
        // Each row holds a new password with one character the login refuses, the refusal naming
        // it, and what the login's password field keeps when the same keys are typed there; the
        // "taken" row uses only characters both accept, so the change succeeds.
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("atLogin"); // what the login's field takes of it
        const QString done = QStringLiteral("密码修改成功！");
        QTest::newRow("single quote") << "p'w--1"
                                      << "新密码不能含有“'”，修改失败！"
                                      << "pw--1";
        QTest::newRow("double quote") << "p\"w1"
                                      << "新密码不能含有“\"”，修改失败！"
                                      << "pw1";
        QTest::newRow("backslash") << "p\\w1"
                                   << "新密码不能含有“\\”，修改失败！"
                                   << "pw1";
        QTest::newRow("inner space") << "p w1"
                                     << "新密码不能含有空格，修改失败！"
                                     << "pw1";
        QTest::newRow("chinese") << "p中w1"
                                 << "新密码不能含有“中”，修改失败！"
                                 << "pw1";
        QTest::newRow("taken") << "#p!w~1" << done << "#p!w~1";
    }
    void aNewPasswordIsOneTheLoginTakes()
    {
        QFETCH(QString, fresh);
        QFETCH(QString, message);
        QFETCH(QString, atLogin);
        // Any message but the success text counts as a refusal, and the user then still holds the
        // old password "demo".
        const bool refused = message != QStringLiteral("密码修改成功！");
        LoginSite site;
        asDemo(site);
        {
            MessageDialogs::Script script;
            TfrmChangePasswd form;
            form.show();
            WindowDriver d(&form);
            d.typeInto("edtOldPasswd", QStringLiteral("demo"));
            WindowDriver::enter();
            typeNewPasswordTwice(fresh);
            QCOMPARE(d.focusedName(), QStringLiteral("btnYes"));
            script.answer(QMessageBox::Ok);
            WindowDriver::key(Qt::Key_Space);
            QCOMPARE(script.messages().size(), 1);
            QCOMPARE(script.messages().first().text, message);
            // A refused form stays visible; an accepted one closes.
            QCOMPARE(form.isVisible(), refused);
            if (refused) {
                // typed anew, twice
                QCOMPARE(d.focusedName(), QStringLiteral("edtNewPasswd"));
                // After a refusal both new fields are empty and focus is back on the new password,
                // ready for it to be typed anew.
                QVERIFY(form.edtNewPasswd->text().isEmpty() && form.edtAgainPasswd->text().isEmpty());
            }
        }
        // The stored hash proves which password the user holds before the login is tried with it.
        const QString held = refused ? QStringLiteral("demo") : fresh;
        QCOMPARE(storedHash(site, QStringLiteral("YHKL00")), HashUserPassword(1001, held));

        MessageDialogs::Script script;
        // The handler drives the login dialog that ExecuteLogin opens; the scope guard rejects the
        // form when a check inside has failed, so ExecuteLogin returns instead of waiting on a
        // window nobody drives.
        script.handleDialog([&](QDialog &dialog) {
            auto &form = static_cast<TfrmLogin &>(dialog);
            const auto closeOnFailure = qScopeGuard([&form] {
                if (form.isVisible() && QTest::currentTestFailed())
                    form.done(QDialog::Rejected);
            });
            WindowDriver driver(&form);
            driver.focus(form.edtUser);
            // A failed focus has already failed the test; returning here leaves the guard to close
            // the form.
            if (QTest::currentTestFailed())
                return;
            WindowDriver::type(QStringLiteral("DEMO"));
            WindowDriver::enter();
            WindowDriver::type(fresh);
            // The same keys typed at the login show what its field keeps: "p'w--1" becomes
            // "pw--1", the quote dropped.
            QCOMPARE(form.edtPasswd->text(), atLogin);
            // Ctrl+A selects the field's text, so the held password typed next replaces it.
            WindowDriver::key(Qt::Key_A, Qt::ControlModifier);
            WindowDriver::type(held);
            WindowDriver::enter(); // the password is checked as the field is left
            // On failure Label8's text is printed as the reason the departments were not loaded.
            QVERIFY2(form.DeptsLoaded, qPrintable(form.Label8->text()));
            // After the password, focus moves to the department box, and Enter there finishes the
            // login and must close the form.
            QCOMPARE(driver.focusedName(), QStringLiteral("cmbDept"));
            WindowDriver::enter();
            WAIT_VERIFY(!form.isVisible());
        });
        // The login must succeed as user 1001 with the password the user holds.
        QVERIFY(ExecuteLogin());
        QCOMPARE(LoginState.CurUserID, 1001);
    }

    // The forced change typed: the cursor starts in the new password, Enter goes to the repetition
    // and on to 确定. It comes up as the login closes by itself (a user of one department); the keys
    // typed from then on are its own, from the first.
    void theForcedChangeIsTyped()
    {
        LoginSite site;
        // A 90-day validity; DEMO starts with no confirmation date
        // (theForcedChangeTakesOnlyWhatTheLoginTakes finds MMQRRQ empty), and a missing date
        // counts as expired, so CheckPasswordExpiry asks for a new password.
        setPasswordValidity(site, QStringLiteral("90"));
        asDemo(site);
        MessageDialogs::Script script;
        MessageDialogs::setFirstMoment(60 * 60 * 1000); // every key comes in the dialog's first moment
        script.handleDialog([&script](QDialog &dialog) {
            WindowDriver d(&dialog);
            // Waits until focus reaches the new password field before typing, so no key lands
            // anywhere else.
            WAIT_COMPARE(d.focusedName(), QStringLiteral("edtNewPasswd"));
            WindowDriver::type(QStringLiteral("fresh"));
            WindowDriver::enter();
            QCOMPARE(d.focusedName(), QStringLiteral("edtAgainPasswd"));
            WindowDriver::type(QStringLiteral("fresh"));
            WindowDriver::enter();
            // In the forced-change dialog the confirm button is Button1, not btnYes as in
            // TfrmChangePasswd.
            QCOMPARE(d.focusedName(), QStringLiteral("Button1"));
            script.answer(QMessageBox::Ok); // "密码修改成功！"
            WindowDriver::key(Qt::Key_Space);
        });
        // True means start-up may go on; here that is after the new password has been stored.
        QVERIFY(CheckPasswordExpiry());
        QCOMPARE(script.messages().value(0).text, QStringLiteral("密码修改成功！"));
        QCOMPARE(storedHash(site, QStringLiteral("YHKL00")), HashUserPassword(1001, QStringLiteral("fresh")));
        QCOMPARE(storedHash(site, QStringLiteral("MMQRRQ")), today());
    }

    // A staff-card login (type "1") still checks the login password: that is the one the dialog
    // changes, typed as the user types, and the next check of login and lock screen takes it.
    void withCardLoginTheLoginPasswordChanges()
    {
        LoginSite site;
        // A card row for 1001 with its own hash of "card"; the change must leave it as it was,
        // which the count of 1 below shows.
        site.exec(QStringLiteral("insert into IC_YHXX00(ICKH00,ICKNBH,YGBH00,ZT0000,ICKMM0) "
                                 "values('1990001000000121','1990001000000121',1001,'1',:M)"),
                  {{"M", HashUserPassword(1001, QStringLiteral("card"))}});
        site.exec(QStringLiteral("update XT_YYXT00 set DLFS00='1', MMXSF0='1' where XTDM00='G'"));
        asDemo(site, QStringLiteral("1"));
        const QString badge = QStringLiteral("DEMO");
        MessageDialogs::Script script;
        TfrmChangePasswd form;
        form.show();
        QCOMPARE(form.RBtnDLMM->text(), QStringLiteral("登录密码"));
        // Each field gets its keys directly, without Enter between them.
        QTest::keyClicks(form.edtOldPasswd, QStringLiteral("demo"));
        QTest::keyClicks(form.edtNewPasswd, QStringLiteral("n3w"));
        QTest::keyClicks(form.edtAgainPasswd, QStringLiteral("n3w"));
        script.answer(QMessageBox::Ok);
        QTest::mouseClick(form.btnYes, Qt::LeftButton);
        QCOMPARE(script.messages().last().text, QStringLiteral("密码修改成功！"));
        QCOMPARE(storedHash(site, QStringLiteral("YHKL00")), HashUserPassword(1001, QStringLiteral("n3w")));
        // The card row still holds the hash of "card": only the login password changed.
        QCOMPARE(
            site.count(QStringLiteral("IC_YHXX00"),
                       QStringLiteral("ICKMM0='%1'").arg(HashUserPassword(1001, QStringLiteral("card")))),
            1);
        // CheckUserPassword gives the user's number on a match: the new password gives 1001, the
        // old one anything else.
        QCOMPARE(
            CheckUserPassword(*frmDB->qryCmd, QStringLiteral("G"), badge, QStringLiteral("n3w"), QString()),
            1001);
        QVERIFY(CheckUserPassword(*frmDB->qryCmd, QStringLiteral("G"), badge, QStringLiteral("demo"),
                                  QString()) != 1001);
    }

    void withTheCardTypeTheCardPasswordOfEveryCardRowChanges()
    {
        LoginSite site;
        // Two card rows for 1001, in states "1" and "0", their card numbers ending in the state
        // and both holding the hash of "card"; the change must reach both, hence the count of 2
        // below.
        for (const char *state : {"1", "0"})
            site.exec(
                QStringLiteral(
                    "insert into IC_YHXX00(ICKH00,ICKNBH,YGBH00,ZT0000,ICKMM0) values(:C,:C,1001,:Z,:M)"),
                {{"C", QStringLiteral("199000100000012") + QLatin1String(state)},
                 {"Z", QLatin1String(state)},
                 {"M", HashUserPassword(1001, QStringLiteral("card"))}});
        // With the login type "IC" the first radio button is labelled IC卡密码 instead of 登录密码.
        asDemo(site, QStringLiteral("IC"));
        const QString loginHash = storedHash(site, QStringLiteral("YHKL00"));
        MessageDialogs::Script script;
        TfrmChangePasswd form;
        form.show();
        QCOMPARE(form.RBtnDLMM->text(), QStringLiteral("IC卡密码"));

        // The login password is not the card's.
        fill(form, QStringLiteral("demo"), QStringLiteral("c2"), QStringLiteral("c2"));
        script.answer(QMessageBox::Ok);
        // btnYesClick is called directly, skipping the mouse.
        form.btnYesClick();
        // The login password "demo" is refused as the old password: only the card password is
        // checked here.
        QCOMPARE(script.messages().last().text, QStringLiteral("旧密码输入有误，修改失败！"));

        fill(form, QStringLiteral("card"), QStringLiteral("c2"), QStringLiteral("c2"));
        script.answer(QMessageBox::Ok);
        form.btnYesClick();
        QCOMPARE(script.messages().last().text, QStringLiteral("密码修改成功！"));
        QCOMPARE(site.count(QStringLiteral("IC_YHXX00"),
                            QStringLiteral("ICKMM0='%1'").arg(HashUserPassword(1001, QStringLiteral("c2")))),
                 2);
        // The login password's hash is untouched by a card password change.
        QCOMPARE(storedHash(site, QStringLiteral("YHKL00")), loginHash);
    }

    void theSecondPasswordWhereTheSystemUsesIt()
    {
        LoginSite site;
        // XT_SFQYDEGMM 'Y' for system G, with a second-password hash for 1001, is the setting
        // under which the second-password button is expected to show.
        site.exec(
            QStringLiteral("insert into XT_XTCS00(NAME00,VALUE0,SYXT00) values('XT_SFQYDEGMM','Y','G')"));
        site.exec(QStringLiteral("update BM_YGBM00 set YHKL01=:H where YGBH00=1001"),
                  {{"H", HashUserPassword(1001, QStringLiteral("second"))}});
        asDemo(site);
        MessageDialogs::Script script;
        TfrmChangePasswd form;
        form.show();
        QVERIFY(form.RBtnPWD2->isVisible());
        QTest::mouseClick(form.RBtnPWD2, Qt::LeftButton);
        fill(form, QStringLiteral("second"), QStringLiteral("third"), QStringLiteral("third"));
        script.answer(QMessageBox::Ok);
        form.btnYesClick();
        QCOMPARE(script.messages().last().text, QStringLiteral("密码修改成功！"));
        QCOMPARE(storedHash(site, QStringLiteral("YHKL01")), HashUserPassword(1001, QStringLiteral("third")));
        QVERIFY(storedHash(site, QStringLiteral("MMQRRQ")).isEmpty()); // only the login password dates
    }

    void aFailedStoreIsRolledBackAndTheDialogStays()
    {
        LoginSite site;
        // The trigger aborts any update of YHKL00 with the text 'disk full', so storing the new
        // password fails inside the database.
        site.script(QStringLiteral("CREATE TRIGGER no_change BEFORE UPDATE OF YHKL00 ON BM_YGBM00 "
                                   "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        asDemo(site);
        MessageDialogs::Script script;
        TfrmChangePasswd form;
        form.show();
        fill(form, QStringLiteral("demo"), QStringLiteral("x1"), QStringLiteral("x1"));
        QString shown;
        QString detail;
        script.handleDialog([&](QDialog &dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("提示"));
            // The message dialog's two text fields are found by object name: MemoMsg for the
            // user's text, memoMsgDetails for the engine's.
            shown = dialog.findChild<QPlainTextEdit *>(QStringLiteral("MemoMsg"))->toPlainText();
            detail = dialog.findChild<QPlainTextEdit *>(QStringLiteral("memoMsgDetails"))->toPlainText();
            dialog.accept();
        });
        form.btnYesClick();
        // The window's words, then what went wrong in the user's words; the engine's own text behind
        // the details.
        QVERIFY2(shown.startsWith(QStringLiteral("修改密码失败！")) && shown.size() > 8, qPrintable(shown));
        QVERIFY2(!shown.contains(QLatin1String("disk full")), qPrintable(shown));
        QVERIFY2(detail.contains(QLatin1String("disk full")), qPrintable(detail));
        // After the failed store the form stays, no transaction is left open and the old hash of
        // "demo" remains.
        QVERIFY(form.isVisible());
        QVERIFY(!frmDB->DBHis->inTransaction());
        QCOMPARE(storedHash(site, QStringLiteral("YHKL00")), HashUserPassword(1001, QStringLiteral("demo")));
    }

    // --- the age test ---

    void noValidityMeansNoQuestion_data()
    {
        QTest::addColumn<QString>("value"); // empty: no row
        QTest::newRow("no row") << "";
        QTest::newRow("zero") << "0";
    }
    // Runs the age test with no validity row and with "0"; either way no dialog may come up.
    void noValidityMeansNoQuestion()
    {
        QFETCH(QString, value);
        LoginSite site;
        if (!value.isEmpty())
            setPasswordValidity(site, value);
        asDemo(site);
        MessageDialogs::Script script; // a dialog would fail the test
        QVERIFY(CheckPasswordExpiry());
    }

    void anOldPasswordForcesANewOne_data()
    {
        QTest::addColumn<int>("daysAgo"); // -1: never set; -2: not a date
        QTest::addColumn<bool>("asked");
        QTest::newRow("29 days ago") << 29 << false;
        QTest::newRow("30 days ago") << 30 << true;
        QTest::newRow("never set") << -1 << true;
        QTest::newRow("not a date") << -2 << true;
    }
    void anOldPasswordForcesANewOne()
    {
        QFETCH(int, daysAgo);
        QFETCH(bool, asked);
        LoginSite site;
        setPasswordValidity(site, QStringLiteral("30"));
        asDemo(site);
        // Days are counted on the server's clock, not the workstation's.
        OracleFunctions::setServerClockOffsetMs(qint64(3) * 24 * 3600 * 1000);
        // Read after the offset is set, so every date below counts from the server's day, not the
        // workstation's.
        const QDate serverToday = QDate::fromString(today(), QStringLiteral("yyyyMMdd"));
        // With validity 30, a date 29 days before the server's day still holds and one 30 days
        // before does not; -1 stores no date and -2 stores "2024.01.01", a text not in the
        // eight-digit form.
        const QString set = daysAgo == -1 ? QString()
                            : daysAgo == -2
                                ? QStringLiteral("2024.01.01")
                                : serverToday.addDays(-daysAgo).toString(QStringLiteral("yyyyMMdd"));
        // An empty text is bound as a null QVariant, so "never set" is a NULL column rather than
        // an empty string.
        site.exec(QStringLiteral("update BM_YGBM00 set MMQRRQ=:D where YGBH00=1001"),
                  {{"D", set.isEmpty() ? QVariant() : QVariant(set)}});

        MessageDialogs::Script script;
        if (asked) {
            script.handleDialog([](QDialog &dialog) {
                auto &form = static_cast<TFrmConfirmpasswd &>(dialog);
                QCOMPARE(form.windowTitle(), QStringLiteral("密码确认"));
                QCOMPARE(form.Label1->text(), QStringLiteral("密码到期，请重新设置密码"));
                form.edtNewPasswd->setText(QStringLiteral("fresh"));
                form.edtAgainPasswd->setText(QStringLiteral("fresh"));
                QTest::mouseClick(form.Button1, Qt::LeftButton);
            });
            script.answer(QMessageBox::Ok); // "密码修改成功！"
        }
        // The offset is reset before QVERIFY, which returns on failure, so a failed check cannot
        // leave the clock shifted for the tests after it.
        const bool goesOn = CheckPasswordExpiry();
        OracleFunctions::setServerClockOffsetMs(0);
        QVERIFY(goesOn);
        // Exactly one dialog when the age test asks, none otherwise; when asked, the new date is
        // the server's day and the hash is of "fresh".
        QCOMPARE(script.dialogs().size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(storedHash(site, QStringLiteral("MMQRRQ")),
                     serverToday.toString(QStringLiteral("yyyyMMdd")));
            QCOMPARE(storedHash(site, QStringLiteral("YHKL00")),
                     HashUserPassword(1001, QStringLiteral("fresh")));
        }
    }

    // The forced change, typed, refuses a new password the login would not take and stores nothing;
    // the start goes on once one it takes is stored.
    void theForcedChangeTakesOnlyWhatTheLoginTakes()
    {
        LoginSite site;
        setPasswordValidity(site, QStringLiteral("90"));
        asDemo(site);
        MessageDialogs::Script script;
        MessageDialogs::setFirstMoment(60 * 60 * 1000); // every key comes in the dialog's first moment
        script.handleDialog([&](QDialog &dialog) {
            auto &form = static_cast<TFrmConfirmpasswd &>(dialog);
            WindowDriver d(&dialog);
            WAIT_COMPARE(d.focusedName(), QStringLiteral("edtNewPasswd"));
            typeNewPasswordTwice(QStringLiteral("a'b"));
            script.answer(QMessageBox::Ok);
            WindowDriver::key(Qt::Key_Space);
            QCOMPARE(script.messages().value(0).text, QStringLiteral("新密码不能含有“'”，修改失败！"));
            // Stored() false and the form still open: the refusal stored nothing, which the
            // database checks below confirm while the dialog is still up.
            QVERIFY(form.isVisible() && !form.Stored());
            QCOMPARE(storedHash(site, QStringLiteral("YHKL00")),
                     HashUserPassword(1001, QStringLiteral("demo")));
            QVERIFY(storedHash(site, QStringLiteral("MMQRRQ")).isEmpty());
            // Focus is back on the new password after the refusal, so typing twice again fills
            // both fields.
            QCOMPARE(d.focusedName(), QStringLiteral("edtNewPasswd"));
            typeNewPasswordTwice(QStringLiteral("a-b"));
            script.answer(QMessageBox::Ok); // "密码修改成功！"
            WindowDriver::key(Qt::Key_Space);
        });
        QVERIFY(CheckPasswordExpiry());
        // Message 0 was the refusal, so the success text is the second one.
        QCOMPARE(script.messages().value(1).text, QStringLiteral("密码修改成功！"));
        QCOMPARE(storedHash(site, QStringLiteral("YHKL00")), HashUserPassword(1001, QStringLiteral("a-b")));
        QCOMPARE(storedHash(site, QStringLiteral("MMQRRQ")), today());
    }

    // The refusal names the character the user typed, also one that shows nothing; blanks at the ends
    // are no part of a password.
    void theRuleNamesTheCharacter_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message"); // empty: taken
        // Blanks at the ends are dropped, so that row is taken (empty message); a tab or a
        // full-width space inside shows nothing and is named by its code point; of two refused
        // characters only the first, é, is named; a character beyond the basic plane is named
        // whole.
        QTest::newRow("blanks at the ends") << " \tpw1 "
                                            << "";
        QTest::newRow("tab inside") << "p\tw1"
                                    << "新密码不能含有字符U+0009，修改失败！";
        QTest::newRow("full-width space") << "p\u3000w1"
                                          << "新密码不能含有字符U+3000，修改失败！";
        QTest::newRow("first of two") << "é'"
                                      << "新密码不能含有“é”，修改失败！";
        QTest::newRow("beyond the basic plane") << "p\U0001F600"
                                                << "新密码不能含有“\U0001F600”，修改失败！";
    }
    void theRuleNamesTheCharacter()
    {
        QFETCH(QString, password);
        QFETCH(QString, message);
        QCOMPARE(PasswordRules::NewPasswordRefusal(password), message);
    }

    void leavingTheForcedChangeEndsTheStart()
    {
        LoginSite site;
        setPasswordValidity(site, QStringLiteral("90"));
        asDemo(site);
        MessageDialogs::Script script;
        script.handleDialog([&script](QDialog &dialog) {
            auto &form = static_cast<TFrmConfirmpasswd &>(dialog);
            // Ok is queued for the "请先修改密码！" message that Button2 brings up; the form then stays
            // open with focus on the new password, and closing it by its frame makes
            // CheckPasswordExpiry return false.
            script.answer(QMessageBox::Ok);
            QTest::mouseClick(form.Button2, Qt::LeftButton); // "请先修改密码！"
            QVERIFY(form.isVisible());
            QCOMPARE(form.focusWidget(), form.edtNewPasswd);
            form.close(); // by its frame
        });
        QVERIFY(!CheckPasswordExpiry());
        QCOMPARE(script.messages().first().text, QStringLiteral("请先修改密码！"));
        // The message shows no icon.
        QCOMPARE(script.messages().first().icon, QMessageBox::NoIcon);
    }

    void anEmptyForcedPasswordNeedsAYes()
    {
        LoginSite site;
        asDemo(site);
        MessageDialogs::Script script;
        TFrmConfirmpasswd form(1);
        form.show();
        // With both fields empty, Button1Click asks whether to set an empty password, with No as
        // the default; answering No stores nothing and keeps the form open.
        script.answer(QMessageBox::No);
        form.Button1Click();
        QCOMPARE(script.messages().at(0).text, QStringLiteral("真的要把密码改为空吗"));
        QCOMPARE(script.messages().at(0).caption, QStringLiteral("ASK"));
        QCOMPARE(script.messages().at(0).defaultButton, QMessageBox::No);
        QVERIFY(!form.Stored());
        QVERIFY(form.isVisible());

        script.answer(QMessageBox::Ok);
        // "a" with an empty repetition gets the mismatch refusal answered with Ok.
        form.edtNewPasswd->setText(QStringLiteral("a"));
        form.Button1Click();
        QCOMPARE(script.messages().at(1).text, QStringLiteral("新密码两次输入不一致，修改失败！"));

        form.edtNewPasswd->clear();
        // Two answers queued in order, Yes to the question and Ok to the success message; the hash
        // of an empty password is then stored.
        script.answer(QMessageBox::Yes);
        script.answer(QMessageBox::Ok);
        form.Button1Click();
        QVERIFY(form.Stored());
        QCOMPARE(storedHash(site, QStringLiteral("YHKL00")), HashUserPassword(1001, QString()));
    }

    void aValidityThatIsNoNumberFailsTheStart()
    {
        LoginSite site;
        // A validity that is not a number makes CheckPasswordExpiry throw std::runtime_error
        // instead of returning.
        setPasswordValidity(site, QStringLiteral("thirty"));
        asDemo(site);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, CheckPasswordExpiry());
    }
};

// QTEST_MAIN creates the application and runs each private slot in turn, the _data slots feeding
// their rows to the test of the same name.
QTEST_MAIN(TestPasswords)
#include "tst_passwords.moc"
