// The connection in two stages and the check of a user: every result code, the migration of old
// password forms, the connection records, the failures of each stage, and the ciphers' key
// material from Login.INI.
#include "CipherConfig.h"
#include "LoginSite.h"
#include "UnitConnect.h"

#include <QFile>

namespace {

// Runs both stages for system "G" under the program name "Ostrel", using the connections held by
// frmDB, with a bootstrap query made on Database1 for this call. The result is the employee number
// on success and a negative code otherwise. In card-alone mode cardEmployee must be the badge's
// own employee, as resultCodes shows.
int connectAndLogin(const QString &badge, const QString &password, int cardEmployee = 0)
{
    Query bootstrapQuery(frmDB->Database1.get());
    return ConnectAndLogin(*frmDB->Database1, *frmDB->DBHis, bootstrapQuery, *frmDB->qryCmd,
                           QStringLiteral("G"), QStringLiteral("Ostrel"), badge, password, cardEmployee);
}

// Every text value of every table of the database, for looking for what must not be there.
QStringList everyText(LoginSite &site)
{
    // Lists the tables in sqlite_master, skipping SQLite's own, then reads every column of every
    // row of each as a string through a new HisConnection opened on the site's database file.
    QStringList texts;
    const QStringList tables = site.column(
        QStringLiteral("select name from sqlite_master where type='table' and name not like 'sqlite%'"));
    for (const QString &table : tables) {
        Query query;
        HisConnection db;
        db.open(site.databasePath());
        query.setConnection(&db);
        query.SetSQL(QStringLiteral("select * from ") + table);
        query.Open();
        for (query.First(); !query.Eof(); query.Next())
            for (int c = 0; c < query.FieldCount(); ++c)
                texts << query.Fields(c).AsString();
    }
    return texts;
}

} // namespace

class TestConnect : public QObject
{
    Q_OBJECT

private slots:
    void resultCodes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("cardEmployee");
        // DEMO is employee 1001, and DLFS00 selects the mode. The codes are -1 for connection only
        // or an unknown mode, -2 for an unknown or refused badge, -3 for no valid card in mode 1,
        // -4 and -5 for a wrong password in modes 0 and 1, and -6 for any card-alone failure.
        QTest::addColumn<int>("expected");

        QTest::newRow("password mode") << "0"
                                       << "DEMO"
                                       << "demo" << 0 << 1001;
        // Badges are matched without regard to case.
        QTest::newRow("badge in lower case") << "0"
                                             << "demo"
                                             << "demo" << 0 << 1001;
        QTest::newRow("wrong password") << "0"
                                        << "DEMO"
                                        << "Demo" << 0 << -4;
        QTest::newRow("unknown badge") << "0"
                                       << "NOBODY"
                                       << "demo" << 0 << -2;
        // GONE is inserted in resultCodes with CZBZ00 '0' and the correct hash of "demo", so the
        // refusal here does not depend on the password.
        QTest::newRow("inactive user") << "0"
                                       << "GONE"
                                       << "demo" << 0 << -2;
        QTest::newRow("connect only, password mode") << "0"
                                                     << "0"
                                                     << "0" << 0 << -1;
        // Mode "Z" gives the same results as mode "0", including -4 rather than -5 for a wrong
        // password.
        QTest::newRow("Z is password mode") << "Z"
                                            << "DEMO"
                                            << "demo" << 0 << 1001;
        QTest::newRow("Z, wrong password") << "Z"
                                           << "DEMO"
                                           << "x" << 0 << -4;
        QTest::newRow("card and password") << "1"
                                           << "DEMO"
                                           << "demo" << 0 << 1001;
        QTest::newRow("card, wrong password") << "1"
                                              << "DEMO"
                                              << "x" << 0 << -5;
        // KG01 is employee 1002, whose only card C2 has ZT0000 '2', and that does not count as a
        // valid card.
        QTest::newRow("card, no valid card") << "1"
                                             << "KG01"
                                             << "demo" << 0 << -3;
        QTest::newRow("connect only, card mode") << "1"
                                                 << "0"
                                                 << "0" << 0 << -3;
        // Card-alone mode needs an empty password and a card for the badge's own employee, and
        // DEMO's card C1 has state '1'. A typed password, another employee's card, or KG01 with
        // its state-'2' card all give -6.
        QTest::newRow("card alone, card read") << "2"
                                               << "DEMO"
                                               << "" << 1001 << 1001;
        QTest::newRow("card alone, badge typed") << "2"
                                                 << "DEMO"
                                                 << "anything" << 0 << -6;
        QTest::newRow("card alone, other card") << "2"
                                                << "DEMO"
                                                << "" << 1002 << -6;
        QTest::newRow("card alone, no card row") << "2"
                                                 << "KG01"
                                                 << "" << 1002 << -6;
        QTest::newRow("connect only, card alone") << "2"
                                                  << "0"
                                                  << "0" << 0 << -6;
        QTest::newRow("unknown mode") << "9"
                                      << "DEMO"
                                      << "demo" << 0 << -1;
    }
    void resultCodes()
    {
        QFETCH(QString, mode);
        QFETCH(QString, badge);
        QFETCH(QString, password);
        QFETCH(int, cardEmployee);
        QFETCH(int, expected);

        LoginSite site;
        MessageDialogs::Script script;
        site.exec(QStringLiteral("update XT_YYXT00 set DLFS00=:M where XTDM00='G'"), {{"M", mode}});
        // GONE and both cards are added here rather than per row, so every row runs against the
        // same users and cards.
        site.exec(QStringLiteral("insert into BM_YGBM00(YGBH00,XKH000,ZWXM00,BMBH00,CZBZ00,YHKL00) "
                                 "values(1003,'GONE','离职',101,'0',:H)"),
                  {{"H", HashUserPassword(1003, QStringLiteral("demo"))}});
        site.exec(
            QStringLiteral("insert into IC_YHXX00(ICKH00,ICKNBH,YGBH00,ZT0000) values('C1','I1',1001,'1')"));
        site.exec(
            QStringLiteral("insert into IC_YHXX00(ICKH00,ICKNBH,YGBH00,ZT0000) values('C2','I2',1002,'2')"));

        QCOMPARE(connectAndLogin(badge, password, cardEmployee), expected);
        // No answer is queued, and the message count stays zero, so no result code shows a box.
        QCOMPARE(script.messages().size(), 0);
        QVERIFY(!ApplicationTerminated());
        // A failed check closes the connection again, except for the connection-only badge "0".
        QCOMPARE(frmDB->DBHis->isOpen(), expected > 0 || badge == QLatin1String("0"));
        // Database1 carries only the bootstrap stage and is closed once ConnectAndLogin returns,
        // whatever the result.
        QVERIFY(!frmDB->Database1->isOpen());
    }

    void reportConnectionIsASecondOneOnTheSameDatabase()
    {
        LoginSite site;
        QCOMPARE(connectAndLogin(QStringLiteral("DEMO"), QStringLiteral("demo")), 1001);
        // A QtMessageHandler is a plain function pointer, so the lambda cannot capture; the
        // collected messages go to a static list that is cleared first.
        static QStringList logged;
        logged.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &message) { logged << message; });
        const bool connected = ConnectReportADO();
        // The previous handler is restored right after the call, so only messages logged during
        // ConnectReportADO are searched for the schema password.
        qInstallMessageHandler(previous);
        QVERIFY(connected);
        QVERIFY(ReportADOConnected);
        HisConnection &reports = *frmDB->his_ADOConnect;
        // The report connection opens the same database file as DBHis under its own connection
        // name, with auto-commit off.
        QCOMPARE(reports.filePath(), frmDB->DBHis->filePath());
        QCOMPARE(reports.databaseName(), QStringLiteral("his_ADOConnect"));
        QVERIFY(!reports.autoCommit());
        for (const QString &message : std::as_const(logged))
            QVERIFY2(!message.contains(HisDb::DemoSchemaPassword), qPrintable(message));
        reports.close();

        // The schema password cannot be read: the error reaches the caller, nothing is connected.
        site.script(QStringLiteral("DROP TABLE XT_DBMS00"));
        QVERIFY_THROWS_EXCEPTION(DbError, ConnectReportADO());
        QVERIFY(!ReportADOConnected);
        QVERIFY(!reports.isOpen());
    }

    void systemWithoutItsRowCannotLogIn()
    {
        LoginSite site;
        site.exec(QStringLiteral("delete from XT_YYXT00"));
        // A missing XT_YYXT00 row gives the connection failure code rather than one of the check's
        // negative codes.
        QCOMPARE(connectAndLogin(QStringLiteral("DEMO"), QStringLiteral("demo")), int(LoginNoConnection));
    }

    void connectionRecordsNoteAccountAndBadgeOnly()
    {
        LoginSite site;
        QCOMPARE(connectAndLogin(QStringLiteral("DEMO"), QStringLiteral("demo")), 1001);
        // One successful login writes two records, one for each stage's account, each holding the
        // account and the badge and never the password. izvzo is the plain name of the 'bootstrap
        // name' row in the cipher tests.
        QCOMPARE(site.column(QStringLiteral("select BZ0000 from XT_XTLJ00 order by BZ0000")),
                 QStringList({QStringLiteral("izvzo@DEMO"), QStringLiteral("qv_Hospital@DEMO")}));
        const QStringList programs = site.column(QStringLiteral("select PROGRAM from XT_XTLJ00"));
        for (const QString &program : programs)
            QVERIFY2(program.endsWith(QLatin1String("+Ostrel")), qPrintable(program));
        // The filter also requires system G, today's date as YYYYMMDD and a session id in both
        // records.
        QCOMPARE(site.count(QStringLiteral("XT_XTLJ00"),
                            QStringLiteral(
                                "XTDM00='G' and LJRQ00=to_char(sysdate,'YYYYMMDD') and SID000 is not null")),
                 2);

        // Connecting without a user notes the badge "0" without anything after it.
        QCOMPARE(connectAndLogin(QStringLiteral("0"), QStringLiteral("0")), -1);
        QCOMPARE(site.count(QStringLiteral("XT_XTLJ00"), QStringLiteral("BZ0000='qv_Hospital@0:0'")), 1);
    }

    void failedAttemptsLeaveNoPasswordMaterial()
    {
        LoginSite site;
        const QString typed = QStringLiteral("Wrong-Pw7");
        QCOMPARE(connectAndLogin(QStringLiteral("DEMO"), typed), -4);
        QCOMPARE(connectAndLogin(QStringLiteral("NOBODY"), typed), -2);
        // The count of 3 covers both failed attempts together.
        QCOMPARE(site.count(QStringLiteral("XT_XTLJ00")), 3);
        // The typed text and its hashes for employee 0 and for DEMO's 1001 must not appear in any
        // text value of any table after the failures.
        const QStringList forms = {typed, HashUserPassword(0, typed), HashUserPassword(1001, typed)};
        for (const QString &text : everyText(site))
            for (const QString &form : forms)
                QVERIFY2(!text.contains(form), qPrintable(text));
    }

    void oldPasswordIsMigratedOnce()
    {
        LoginSite site;
        MessageDialogs::Script script;
        CipherSettings::setCurrent(withTestOldScramble());
        // MMXSF0 starts at '0' here and is expected to be '1' after the migrating login.
        site.exec(QStringLiteral("update XT_YYXT00 set MMXSF0='0' where XTDM00='G'"));
        // With YHKL00 null, DEMO has only DLMM00, which holds the old scramble of "secret".
        site.exec(QStringLiteral("update BM_YGBM00 set YHKL00=null, DLMM00=:OLD where YGBH00=1001"),
                  {{"OLD", encodeOldForTest(QStringLiteral("secret"), withTestOldScramble())}});

        // A wrong password against the old form gives -4 and shows no box, and nothing is
        // migrated.
        QCOMPARE(connectAndLogin(QStringLiteral("DEMO"), QStringLiteral("wrong")), -4);
        QCOMPARE(script.messages().size(), 0);
        // The answer is queued before the login that shows the upgrade box, which is then recorded
        // as the one message.
        script.answer(QMessageBox::Ok);
        QCOMPARE(connectAndLogin(QStringLiteral("DEMO"), QStringLiteral("secret")), 1001);
        QCOMPARE(script.messages().size(), 1);
        QCOMPARE(script.messages().at(0).caption, QStringLiteral("算法升级"));
        QCOMPARE(script.messages().at(0).text, QStringLiteral("用户DEMO 已经启用新密码算法，密码不变。"));
        // The successful login writes the current hash of the typed password into YHKL00.
        QCOMPARE(site.value(QStringLiteral("select YHKL00 from BM_YGBM00 where YGBH00=1001")).toString(),
                 HashUserPassword(1001, QStringLiteral("secret")));
        QCOMPARE(site.value(QStringLiteral("select MMXSF0 from XT_YYXT00 where XTDM00='G'")).toString(),
                 QStringLiteral("1"));

        // The second login compares the current form and shows nothing.
        QCOMPARE(connectAndLogin(QStringLiteral("DEMO"), QStringLiteral("secret")), 1001);
        QCOMPARE(script.messages().size(), 1);
    }

    void emptyOldPasswordBecomesTheBadge()
    {
        LoginSite site;
        MessageDialogs::Script script;
        CipherSettings::setCurrent(withTestOldScramble());
        // The old scramble's form of the empty password.
        site.exec(QStringLiteral("update BM_YGBM00 set YHKL00=null, DLMM00=:OLD where YGBH00=1002"),
                  {{"OLD", encodeOldForTest(QStringLiteral("1234567890"), withTestOldScramble())}});
        script.answer(QMessageBox::Ok);
        // The empty password matches the old empty form, and the new password becomes the badge as
        // typed, lower case here, so the stored hash is that of "kg01".
        QCOMPARE(connectAndLogin(QStringLiteral("kg01"), QString()), 1002);
        QCOMPARE(script.messages().at(0).text,
                 QStringLiteral("用户kg01 已经启用新密码算法，原密码为空，新密码为kg01。"));
        QCOMPARE(site.value(QStringLiteral("select YHKL00 from BM_YGBM00 where YGBH00=1002")).toString(),
                 HashUserPassword(1002, QStringLiteral("kg01")));
    }

    void cardUserWithoutCurrentFormIsNotLockedOut()
    {
        // The system has moved to the current form, but this card user never logged in since.
        LoginSite site;
        MessageDialogs::Script script;
        CipherSettings::setCurrent(withTestOldScramble());
        // The system is in card-and-password mode and MMXSF0 is already '1', but KG01 has no
        // YHKL00, only an old-scramble card password in ICKMM0 on a card in state '1'.
        site.exec(QStringLiteral("update XT_YYXT00 set DLFS00='1', MMXSF0='1' where XTDM00='G'"));
        site.exec(QStringLiteral("update BM_YGBM00 set YHKL00=null where YGBH00=1002"));
        site.exec(
            QStringLiteral(
                "insert into IC_YHXX00(ICKH00,ICKNBH,YGBH00,ZT0000,ICKMM0) values('C2','I2',1002,'1',:P)"),
            {{"P", encodeOldForTest(QStringLiteral("4321"), withTestOldScramble())}});
        // A wrong card password still gives -5. The right one logs in and stores the current hash
        // of that card password as YHKL00.
        QCOMPARE(connectAndLogin(QStringLiteral("KG01"), QStringLiteral("1234")), -5);
        script.answer(QMessageBox::Ok);
        QCOMPARE(connectAndLogin(QStringLiteral("KG01"), QStringLiteral("4321")), 1002);
        QCOMPARE(site.value(QStringLiteral("select YHKL00 from BM_YGBM00 where YGBH00=1002")).toString(),
                 HashUserPassword(1002, QStringLiteral("4321")));
    }

    void schemaPasswordOfTheOldForm()
    {
        LoginSite site;
        CipherSettings::setCurrent(withTestOldScramble());
        // With SJKKL0 null, the login succeeds with the schema password stored in SJKMM0 in the
        // old scramble.
        site.exec(QStringLiteral("update XT_DBMS00 set SJKKL0=null, SJKMM0=:OLD"),
                  {{"OLD", encodeOldForTest(QStringLiteral("hospital"), withTestOldScramble())}});
        QCOMPARE(connectAndLogin(QStringLiteral("DEMO"), QStringLiteral("demo")), 1001);

        // Without the old scramble's key the value cannot be read: the error reaches the caller.
        CipherSettings::setCurrent(CipherSettings());
        QVERIFY_THROWS_EXCEPTION(CipherError,
                                 connectAndLogin(QStringLiteral("DEMO"), QStringLiteral("demo")));
        // A value in SJKKL0 with both separators but non-hex parts fails as in saltedErrors, and
        // the CipherError again reaches the caller.
        site.exec(QStringLiteral("update XT_DBMS00 set SJKKL0='NOT====HEX++++'"));
        QVERIFY_THROWS_EXCEPTION(CipherError,
                                 connectAndLogin(QStringLiteral("DEMO"), QStringLiteral("demo")));
    }

    void stageFailuresAreShownAndEndTheProgram_data()
    {
        QTest::addColumn<QString>("breakSql");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("cause"); // shown behind the box's details button
        QTest::newRow("no database")
            << ""
            << "第一次连接数据库失败！Login.INI 中 SERVERNAME 指定的数据库文件不存在。"
            << "missing.sqlite does not exist";
        QTest::newRow("no connection table")
            << "drop table XT_XTLJ00"
            << "用户izvzo 对qv_Hospital.XT_XTLJ00 没有Insert权限，请系统管理员赋权！"
            << "no such table";
        QTest::newRow("no schema table") << "drop table XT_DBMS00"
                                         << "无法打开表XT_DBMS00!"
                                         << "no such table";
        QTest::newRow("no user table") << "drop table BM_YGBM00"
                                       << "无法连接数据库！"
                                       << "no such table";
    }
    void stageFailuresAreShownAndEndTheProgram()
    {
        QFETCH(QString, breakSql);
        QFETCH(QString, message);
        QFETCH(QString, cause);
        LoginSite site;
        MessageDialogs::Script script;
        // An empty breakSql points SERVERNAME at a file that does not exist instead of dropping a
        // table.
        if (breakSql.isEmpty())
            site.setIni(QStringLiteral("MAIN"), QStringLiteral("SERVERNAME"),
                        QStringLiteral("missing.sqlite"));
        else
            site.script(breakSql);
        script.answer(QMessageBox::Ok);
        QCOMPARE(connectAndLogin(QStringLiteral("DEMO"), QStringLiteral("demo")), int(LoginNoConnection));
        // Every stage failure gives LoginNoConnection, ends the program, and shows one critical
        // box captioned with the program name, with the engine's text behind details.
        QVERIFY(ApplicationTerminated());
        QCOMPARE(script.messages().size(), 1);
        QCOMPARE(script.messages().at(0).caption, QStringLiteral("Ostrel"));
        QCOMPARE(script.messages().at(0).icon, QMessageBox::Critical);
        QVERIFY2(script.messages().at(0).text.startsWith(message), qPrintable(script.messages().at(0).text));
        QVERIFY2(script.messages().at(0).detail.contains(cause), qPrintable(script.messages().at(0).detail));
        // The attempt to open the missing database does not create the file.
        QVERIFY(!QFile::exists(QDir(site.dir()).filePath(QStringLiteral("missing.sqlite"))));
    }

    // Login.INI missing, naming no database (no file of that kind at all), naming a file that is
    // not there or a server written wrongly: the box says which, in the user's words, and keeps
    // the engine's text behind the details button.
    void loginIniFaultsAreShownInTheUsersWords_data()
    {
        QTest::addColumn<QString>("loginIni"); // the file's whole text; null: no file
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("cause");
        QTest::newRow("no Login.INI") << QString() << "程序所在的文件夹中没有 Login.INI"
                                      << "there is no Login.INI";
        QTest::newRow("no database named") << "[MAIN]\nUSERNAME=qv_Hospital\n"
                                           << "Login.INI 中没有写明要连接的数据库"
                                           << "HISDB does not exist";
        // A file of control bytes is read as an INI that names nothing, and it gets the same
        // sentence as a missing SERVERNAME.
        QTest::newRow("no INI file") << "\x01\x02 this is no INI file\n"
                                     << "Login.INI 中没有写明要连接的数据库"
                                     << "names no database";
        QTest::newRow("a file that is not there") << "[MAIN]\nSERVERNAME=missing.sqlite\n"
                                                  << "Login.INI 中 SERVERNAME 指定的数据库文件不存在"
                                                  << "missing.sqlite does not exist";
        // A server value whose port is not a number counts as written wrongly.
        QTest::newRow("a server written wrongly")
            << "[MAIN]\nSERVERNAME=pg:port=abc\n"
            << "Login.INI 中 SERVERNAME 写的数据库服务器不完整或写法不对"
            << "no port number";
    }
    void loginIniFaultsAreShownInTheUsersWords()
    {
        QFETCH(QString, loginIni);
        QFETCH(QString, sentence);
        QFETCH(QString, cause);
        LoginSite site;
        QVERIFY(site.writeLoginIni(loginIni));
        MessageDialogs::Script script;
        script.answer(QMessageBox::Ok);
        QCOMPARE(connectAndLogin(QStringLiteral("DEMO"), QStringLiteral("demo")), int(LoginNoConnection));
        QVERIFY(ApplicationTerminated());
        QCOMPARE(script.messages().size(), 1);
        const MessageDialogs::Message &box = script.messages().at(0);
        // Every box starts with the first-connection failure text followed by the row's sentence,
        // and ends with the same closing phrase.
        QVERIFY2(box.text.startsWith(QStringLiteral("第一次连接数据库失败！") + sentence),
                 qPrintable(box.text));
        QVERIFY2(box.text.endsWith(QStringLiteral("或与系统管理员联系。")), qPrintable(box.text));
        QVERIFY2(box.detail.contains(cause), qPrintable(box.detail));
    }

    void cipherKeyMaterialFromLoginIni()
    {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("Login.INI"));
        IniFile ini(path);
        // With no file, the default salt key stays and there is no old-scramble material.
        QCOMPARE(ReadCipherSettings(ini).saltKeyText, CipherSettings().saltKeyText);
        QVERIFY(!ReadCipherSettings(ini).hasOldScramble());

        const CipherSettings expected = withTestOldScramble();
        ini.writeString(QStringLiteral("CIPHER"), QStringLiteral("SaltKey"), QStringLiteral("SiteKey1"));
        ini.writeString(QStringLiteral("CIPHER"), QStringLiteral("OldKey"), QStringLiteral("Tk8#q2Zm"));
        ini.writeString(QStringLiteral("CIPHER"), QStringLiteral("OldKeyOrder"),
                        QStringLiteral("3,0,7,1,5,2,6,4"));
        // Spaces after the commas are accepted.
        ini.writeString(QStringLiteral("CIPHER"), QStringLiteral("OldOrder5"),
                        QStringLiteral("2, 0, 4, 1, 3"));
        ini.writeString(QStringLiteral("CIPHER"), QStringLiteral("OldOrder4"), QStringLiteral("3,1,0,2"));
        // While the other old-scramble keys are present, a missing OldOrder3 or one containing a
        // non-number throws std::runtime_error.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ReadCipherSettings(ini)); // OldOrder3 missing
        ini.writeString(QStringLiteral("CIPHER"), QStringLiteral("OldOrder3"), QStringLiteral("1,2,x"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ReadCipherSettings(ini));
        ini.writeString(QStringLiteral("CIPHER"), QStringLiteral("OldOrder3"), QStringLiteral("1,2,0"));
        const CipherSettings read = ReadCipherSettings(ini);
        QCOMPARE(read.saltKeyText, QByteArray("SiteKey1"));
        QCOMPARE(read.oldScrambleKey, expected.oldScrambleKey);
        QCOMPARE(read.oldKeyOrder, expected.oldKeyOrder);
        QCOMPARE(read.oldGroupOrder5, expected.oldGroupOrder5);
        QCOMPARE(read.oldGroupOrder3, expected.oldGroupOrder3);

        // Start-up puts them in force.
        const CipherSettings saved = CipherSettings::current();
        const LoginRecord savedState = LoginState;
        ReadLoginIni(dir.path());
        QCOMPARE(CipherSettings::current().saltKeyText, QByteArray("SiteKey1"));
        QVERIFY(CipherSettings::current().hasOldScramble());
        CipherSettings::setCurrent(saved);
        LoginState = savedState;
    }
};

// The tests run under QTEST_MAIN, which creates the application object QtTest chooses for the
// modules linked.
QTEST_MAIN(TestConnect)
#include "tst_connect.moc"
