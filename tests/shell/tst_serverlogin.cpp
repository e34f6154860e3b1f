// The connection in two stages on a database server with real accounts, as `ostrel --init-db
// SERVICE` creates them: the bootstrap account of FirstLogin.INI logs in, writes its connection
// record and reads the schema password; the shared connection logs in as the schema owner. Wrong
// and locked accounts are refused with the login's messages, and no password shows anywhere.
#include "LoginSite.h"
#include "ServerService.h"
#include "TestServer.h"
#include "UnitConnect.h"
#include "UnitLogin.h"

#include <QProcess>

namespace {

// Accounts of this test program alone (accounts belong to the whole cluster, which test programs
// share). The schema owner's name in mixed case, as Login.INI may write it; passwords with quotes
// and a blank, which no statement text may carry.
HisDb::ServerAccounts testAccounts()
{
    const QString tag = QString::number(QCoreApplication::applicationPid());
    HisDb::ServerAccounts accounts;
    accounts.schemaUser = QStringLiteral("qv_Site") + tag;
    accounts.schemaPassword = QStringLiteral("Sch'ema\"pw-") + tag;
    accounts.bootstrapUser = QStringLiteral("boot") + tag;
    accounts.bootstrapPassword = QStringLiteral("b00t pw'") + tag;
    return accounts;
}

// Drops the accounts once the site's database has gone.
struct AccountsDropped
{
    HisDb::ServerAccounts accounts;
    ~AccountsDropped()
    {
        for (const QString &name : {accounts.schemaUser, accounts.bootstrapUser}) {
            try {
                TestServer::admin(QStringLiteral("DROP ROLE IF EXISTS ") + name.toLower());
            } catch (const DbError &) {
                // the run's cluster is thrown away at the end anyway
            }
        }
    }
};

// A site on the test server: its accounts, schema and FirstLogin.INI made by the program's own
// `ostrel --init-db SERVICE --empty`, one system and one user; a workstation folder whose Login.INI
// names the server without an account.
class ServerSite
{
public:
    ServerSite()
    {
        dropped.accounts = accounts;
        const QString failure = initDb();
        if (!failure.isEmpty())
            throw std::runtime_error("ostrel --init-db failed: " + failure.toStdString());
        HisDb::install();
        auto owner = asOwner();
        owner->exec(QStringLiteral(
            "insert into XT_YYXT00(XTDM00,XTMC00,DLFS00,MMXSF0) values('G','Ostrel','0','1')"));
        owner->exec(QStringLiteral("insert into BM_YGBM00(YGBH00,XKH000,ZWXM00,CZBZ00,YHKL00) "
                                   "values(1001,'DEMO','演示','1',:H)"),
                    {{QStringLiteral("H"), HashUserPassword(1001, QStringLiteral("demo"))}});
        owner->commit();

        ServerService workstation = *ServerService::parse(server.service());
        workstation.user.clear();
        IniFile login(QDir(dir.path()).filePath(QStringLiteral("Login.INI")));
        login.writeString(QStringLiteral("MAIN"), QStringLiteral("SERVERNAME"), workstation.text());
        login.writeString(QStringLiteral("MAIN"), QStringLiteral("USERNAME"), accounts.schemaUser);
    }

    // `ostrel --init-db SERVICE --empty` with the accounts' passwords of the moment: what it said
    // when it failed, else nothing.
    QString initDb() const
    {
        QProcess init;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("OSTREL_SCHEMA_PASSWORD"), accounts.schemaPassword);
        environment.insert(QStringLiteral("OSTREL_BOOTSTRAP_PASSWORD"), accounts.bootstrapPassword);
        init.setProcessEnvironment(environment);
        init.start(QStringLiteral(OSTREL_PROGRAM_PATH),
                   {QStringLiteral("--init-db"), server.service(), QStringLiteral("--empty"),
                    QStringLiteral("--schema-user"), accounts.schemaUser, QStringLiteral("--bootstrap-user"),
                    accounts.bootstrapUser, QStringLiteral("--first-login"),
                    QDir(dir.path()).filePath(QStringLiteral("FirstLogin.INI"))});
        if (!init.waitForFinished(50000) || init.exitStatus() != QProcess::NormalExit || init.exitCode() != 0)
            return QString::fromUtf8(init.readAllStandardError()) +
                   QStringLiteral(" (exit code %1)").arg(init.exitCode());
        initSaid = QString::fromUtf8(init.readAllStandardOutput());
        return QString();
    }

    void writeFirstLogin(const QString &password)
    {
        IniFile first(QDir(dir.path()).filePath(QStringLiteral("FirstLogin.INI")));
        first.writeString(QStringLiteral("MAIN"), QStringLiteral("FirstName"),
                          EncryptSalted(QStringLiteral("first"), accounts.bootstrapUser));
        first.writeString(QStringLiteral("MAIN"), QStringLiteral("FirstPass"),
                          EncryptSalted(QStringLiteral("pass"), password));
    }

    std::unique_ptr<HisConnection> as(const QString &user, const QString &password) const
    {
        auto connection = std::make_unique<HisConnection>();
        connection->openServer(server.service(), user, password);
        return connection;
    }
    std::unique_ptr<HisConnection> asOwner() const
    {
        return as(accounts.schemaUser, accounts.schemaPassword);
    }
    std::unique_ptr<HisConnection> asBootstrap() const
    {
        return as(accounts.bootstrapUser, accounts.bootstrapPassword);
    }

    QStringList passwords() const { return {accounts.schemaPassword, accounts.bootstrapPassword}; }

    HisDb::ServerAccounts accounts = testAccounts();
    mutable QString initSaid; // what the last `--init-db` printed
    AccountsDropped dropped;  // after the database
    TestServer server;
    QTemporaryDir dir;
};

// The login state of a workstation on the site, with a fresh data module.
struct WorkstationLogin
{
    explicit WorkstationLogin(const ServerSite &site)
    {
        LoginState = LoginRecord();
        CipherSettings::setCurrent(CipherSettings());
        ReadLoginIni(site.dir.path());
        LoginState.SystemCode = QStringLiteral("G");
        ClearApplicationTerminated();
        frmDB = new TfrmDB;
    }
    ~WorkstationLogin()
    {
        delete frmDB;
        frmDB = nullptr;
        ClearApplicationTerminated();
    }

    int connectAndLogin(const QString &badge, const QString &password)
    {
        Query bootstrapQuery(frmDB->Database1.get());
        return ConnectAndLogin(*frmDB->Database1, *frmDB->DBHis, bootstrapQuery, *frmDB->qryCmd,
                               QStringLiteral("G"), QStringLiteral("Ostrel"), badge, password);
    }
};

// Every message logged while it lives.
struct LogCapture
{
    static QStringList &lines()
    {
        static QStringList logged;
        return logged;
    }
    QtMessageHandler previous;
    LogCapture()
    {
        lines().clear();
        previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &message) { lines() << message; });
    }
    ~LogCapture() { qInstallMessageHandler(previous); }
};

QStringList column(HisConnection &db, const QString &sql)
{
    Query query(&db);
    query.SetSQL(sql);
    query.Open();
    QStringList values;
    for (query.First(); !query.Eof(); query.Next())
        values << query.Fields(0).AsString();
    return values;
}

} // namespace

class TestServerLogin : public QObject
{
    Q_OBJECT

    std::unique_ptr<ServerSite> site;

private slots:
    void initTestCase()
    {
        if (TestServer::runService().isEmpty())
            return;
        site = std::make_unique<ServerSite>();
    }
    void cleanupTestCase() { site.reset(); }

    // `--init-db` on the server says in one line what it made, without a password.
    void initDbSaysWhatItMade()
    {
        REQUIRE_TEST_SERVER();
        const QStringList lines = site->initSaid.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        const QString &line = lines.first();
        for (const QString &named : {site->server.databaseName(), site->accounts.schemaUser.toLower(),
                                     site->accounts.bootstrapUser.toLower(), QStringLiteral("no rows"),
                                     QDir(site->dir.path()).filePath(QStringLiteral("FirstLogin.INI"))})
            QVERIFY2(line.contains(named), qPrintable(line + QStringLiteral(" lacks ") + named));
        QVERIFY2(!line.contains(QLatin1String("demo's passwords")), qPrintable(line));
        for (const QString &password : site->passwords())
            QVERIFY2(!line.contains(password), qPrintable(line));
    }

    void bothStagesLogInAsTheirOwnAccounts()
    {
        REQUIRE_TEST_SERVER();
        WorkstationLogin workstation(*site);
        MessageDialogs::Script script;
        LogCapture log;
        QCOMPARE(workstation.connectAndLogin(QStringLiteral("demo"), QStringLiteral("demo")), 1001);
        QCOMPARE(script.messages().size(), 0);
        QVERIFY(!frmDB->Database1->isOpen());
        HisConnection &shared = *frmDB->DBHis;
        QVERIFY(shared.isServer());

        // The shared connection is the schema owner's session; each stage wrote its record.
        const QString owner = site->accounts.schemaUser.toLower();
        QCOMPARE(column(shared,
                        QStringLiteral("select USERNAME from v$session where AUDSID=userenv('SESSIONID')")),
                 QStringList{owner});
        QCOMPARE(column(shared, QStringLiteral("select BZ0000 from XT_XTLJ00 order by BZ0000")),
                 QStringList({site->accounts.bootstrapUser + QStringLiteral("@demo"),
                              site->accounts.schemaUser + QStringLiteral("@demo")}));

        // The database's version as --init-db wrote it, which the login accepts.
        const QStringList version = column(shared, QStringLiteral("select DBBB00 from XT_DBMS00"));
        QCOMPARE(version.size(), 1);
        QCOMPARE(LoginRules::DatabaseVersionError(version.first()), QString());

        // The integrated reports' connection: a second session of the owner.
        QVERIFY(ConnectReportADO());
        HisConnection &reports = *frmDB->his_ADOConnect;
        QVERIFY(reports.isServer());
        QCOMPARE(column(reports,
                        QStringLiteral("select USERNAME from v$session where AUDSID=userenv('SESSIONID')")),
                 QStringList{owner});
        reports.close();

        // No password in a connection's shown text, the log or a record.
        const QStringList shown =
            QStringList{shared.filePath()} + LogCapture::lines() +
            column(shared, QStringLiteral("select IP0000||PROGRAM||BZ0000 from XT_XTLJ00"));
        for (const QString &text : shown)
            for (const QString &password : site->passwords())
                QVERIFY2(!text.contains(password), qPrintable(text));
        shared.exec(QStringLiteral("delete from XT_XTLJ00"));
        shared.exec(QStringLiteral("Commit"));
    }

    // The bootstrap account reads its session and the schema password and writes connection
    // records: nothing else.
    void theBootstrapAccountMayOnlyDoTheFirstStage_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("its session") << "select SID from v$session where AUDSID=userenv('SESSIONID')" << true;
        QTest::newRow("schema password") << "select SJKMM0,SJKKL0 from XT_DBMS00" << true;
        QTest::newRow("connection record") << "insert into XT_XTLJ00(IP0000,BZ0000) values('x','y')" << true;
        QTest::newRow("read the records") << "select * from XT_XTLJ00" << false;
        QTest::newRow("change the password") << "update XT_DBMS00 set SJKKL0='x'" << false;
        QTest::newRow("users") << "select * from BM_YGBM00" << false;
        QTest::newRow("systems") << "select * from XT_YYXT00" << false;
        QTest::newRow("create a table") << "create table T_X(A integer)" << false;
    }
    void theBootstrapAccountMayOnlyDoTheFirstStage()
    {
        REQUIRE_TEST_SERVER();
        QFETCH(QString, sql);
        QFETCH(bool, allowed);
        auto bootstrap = site->asBootstrap();
        try {
            if (sql.startsWith(QLatin1String("select")))
                column(*bootstrap, sql);
            else if (sql.startsWith(QLatin1String("create")))
                bootstrap->execScript(sql);
            else
                bootstrap->exec(sql);
            QVERIFY2(allowed, "the bootstrap account was allowed");
        } catch (const DbError &e) {
            QVERIFY2(!allowed, qPrintable(e.message()));
            QVERIFY2(e.message().contains(QLatin1String("permission denied")), qPrintable(e.message()));
        }
        bootstrap->exec(QStringLiteral("RollBack"));
    }

    // A wrong or locked account stops the stage it belongs to with its message; the program ends
    // without the shared connection. The cause is shown without a password.
    void wrongOrLockedAccountsAreRefused_data()
    {
        QTest::addColumn<QString>("breakIt"); // an administrator's statement, or how to break the files
        QTest::addColumn<QString>("mendIt");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<int>("kind"); // whose sentence says what to do
        const QString boot = testAccounts().bootstrapUser;
        const QString owner = testAccounts().schemaUser.toLower();
        QTest::newRow("bootstrap password wrong")
            << "FirstPass"
            << ""
            << "第一次连接数据库失败！"
            << "password authentication failed" << int(DbError::Kind::WrongPassword);
        QTest::newRow("bootstrap account locked")
            << "ALTER ROLE " + boot + " NOLOGIN"
            << "ALTER ROLE " + boot + " LOGIN"
            << "第一次连接数据库失败！"
            << "not permitted to log in" << int(DbError::Kind::LoginRefused);
        QTest::newRow("database name wrong") << "SERVERNAME"
                                             << ""
                                             << "第一次连接数据库失败！"
                                             << "does not exist" << int(DbError::Kind::NoDatabase);
        QTest::newRow("schema password wrong")
            << "SJKKL0"
            << ""
            << "数据库连接失败！"
            << "password authentication failed" << int(DbError::Kind::WrongPassword);
        QTest::newRow("schema owner locked") << "ALTER ROLE " + owner + " NOLOGIN"
                                             << "ALTER ROLE " + owner + " LOGIN"
                                             << "数据库连接失败！"
                                             << "not permitted to log in" << int(DbError::Kind::LoginRefused);
        // The server gives an expired account the reason of a wrong password.
        QTest::newRow("schema owner expired")
            << "ALTER ROLE " + owner + " VALID UNTIL '2000-01-01'"
            << "ALTER ROLE " + owner + " VALID UNTIL 'infinity'"
            << "数据库连接失败！"
            << "password authentication failed" << int(DbError::Kind::WrongPassword);
    }
    void wrongOrLockedAccountsAreRefused()
    {
        REQUIRE_TEST_SERVER();
        QFETCH(QString, breakIt);
        QFETCH(QString, mendIt);
        QFETCH(QString, message);
        QFETCH(QString, cause);
        QFETCH(int, kind);
        const QString wrong = QStringLiteral("Wr0ng-pw");
        const QString loginIni = QDir(site->dir.path()).filePath(QStringLiteral("Login.INI"));
        const QString service =
            IniFile(loginIni).readString(QStringLiteral("MAIN"), QStringLiteral("SERVERNAME"));
        if (breakIt == QLatin1String("FirstPass")) {
            site->writeFirstLogin(wrong);
        } else if (breakIt == QLatin1String("SERVERNAME")) {
            ServerService elsewhere = *ServerService::parse(service);
            elsewhere.dbname += QStringLiteral("_gone");
            IniFile(loginIni).writeString(QStringLiteral("MAIN"), QStringLiteral("SERVERNAME"),
                                          elsewhere.text());
        } else if (breakIt == QLatin1String("SJKKL0")) {
            auto owner = site->asOwner();
            owner->exec(QStringLiteral("update XT_DBMS00 set SJKKL0=:K"),
                        {{QStringLiteral("K"), EncryptSalted(QStringLiteral("schema"), wrong)}});
            owner->commit();
        } else {
            TestServer::admin(breakIt);
        }

        {
            WorkstationLogin workstation(*site);
            MessageDialogs::Script script;
            LogCapture log;
            script.answer(QMessageBox::Ok);
            QCOMPARE(workstation.connectAndLogin(QStringLiteral("DEMO"), QStringLiteral("demo")),
                     int(LoginNoConnection));
            QVERIFY(ApplicationTerminated());
            QCOMPARE(script.messages().size(), 1);
            const MessageDialogs::Message &box = script.messages().at(0);
            QCOMPARE(box.caption, QStringLiteral("Ostrel"));
            QVERIFY2(box.text.startsWith(message), qPrintable(box.text));
            QVERIFY2(box.detail.contains(cause), qPrintable(box.detail));
            // Each refusal in its own sentence of what to do; the network's is for a server away.
            QVERIFY2(box.text.endsWith(DbError::sentence(DbError::Kind(kind))), qPrintable(box.text));
            const QStringList passwords = site->passwords() << wrong;
            for (const QString &text : QStringList{box.text, box.detail} + LogCapture::lines())
                for (const QString &password : passwords)
                    QVERIFY2(!text.contains(password), qPrintable(text));
            QVERIFY(!frmDB->DBHis->isOpen());
        }

        // Mended, the same workstation logs in again.
        if (breakIt == QLatin1String("FirstPass")) {
            site->writeFirstLogin(site->accounts.bootstrapPassword);
        } else if (breakIt == QLatin1String("SERVERNAME")) {
            IniFile(loginIni).writeString(QStringLiteral("MAIN"), QStringLiteral("SERVERNAME"), service);
        } else if (breakIt == QLatin1String("SJKKL0")) {
            auto owner = site->asOwner(); // its own password is as it was
            owner->exec(QStringLiteral("update XT_DBMS00 set SJKKL0=:K"),
                        {{QStringLiteral("K"),
                          EncryptSalted(QStringLiteral("schema"), site->accounts.schemaPassword)}});
            owner->commit();
        } else {
            TestServer::admin(mendIt);
        }
        WorkstationLogin workstation(*site);
        QCOMPARE(workstation.connectAndLogin(QStringLiteral("DEMO"), QStringLiteral("demo")), 1001);
    }

    // `--init-db` run again on the site's complete database gives both accounts new passwords and
    // keeps every row and every view; the workstations log in with the new FirstLogin.INI. (Last:
    // the site has new passwords after it.)
    void aSecondRunGivesNewPasswordsAndKeepsTheData()
    {
        REQUIRE_TEST_SERVER();
        const QString views =
            QStringLiteral("select count(*) from pg_views where schemaname = current_schema()");
        const QString rows = QStringLiteral("select (select count(*) from XT_YYXT00) || '/' || "
                                            "(select count(*) from BM_YGBM00 where YGBH00 = 1001) from dual");
        QStringList before;
        {
            auto owner = site->asOwner();
            before = column(*owner, views) + column(*owner, rows);
        }
        const HisDb::ServerAccounts old = site->accounts;
        site->accounts.schemaPassword = old.schemaPassword + QStringLiteral("-2");
        site->accounts.bootstrapPassword = old.bootstrapPassword + QStringLiteral("-2");
        const QString failure = site->initDb();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        auto owner = site->asOwner();
        QCOMPARE(column(*owner, views) + column(*owner, rows), before);
        QCOMPARE(before.last(), QStringLiteral("1/1"));
        QVERIFY(site->asBootstrap()->isOpen());
        try {
            site->as(old.schemaUser, old.schemaPassword);
            QFAIL("the schema owner's old password still logs in");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(QLatin1String("password authentication failed")),
                     qPrintable(e.message()));
        }
        WorkstationLogin workstation(*site);
        QCOMPARE(workstation.connectAndLogin(QStringLiteral("DEMO"), QStringLiteral("demo")), 1001);
    }
};

QTEST_MAIN(TestServerLogin)
#include "tst_serverlogin.moc"
