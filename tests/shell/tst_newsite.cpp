// A new site on a database server, set up as docs/server-site.md tells its administrator: an
// empty database, `ostrel --init-db SERVICE --empty ... --admin BADGE` with the passwords in the
// environment, the workstation's Login.INI as the page shows it; then the administrator logs in
// through the login window at the store room and holds every module. Run again, the command makes
// nothing twice; a FirstLogin.INI it cannot write, or an administrator's password the login could
// not type, stops it before it touches the server.
#include "LoginSite.h"
#include "ServerService.h"
#include "TestServer.h"
#include "UnitLogin.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

namespace {

// This program's own accounts (accounts belong to the whole cluster), dropped at the end.
struct SiteAccounts
{
    QString tag = QString::number(QCoreApplication::applicationPid());
    QString owner = QStringLiteral("qv_new") + tag;
    QString bootstrap = QStringLiteral("nboot") + tag;
    ~SiteAccounts()
    {
        for (const QString &name : {owner, bootstrap}) {
            try {
                TestServer::admin(QStringLiteral("DROP ROLE IF EXISTS ") + name);
            } catch (const DbError &) {
                // the run's cluster is thrown away at the end anyway
            }
        }
    }
};

struct Run
{
    int code = -1;
    QString said; // standard output and error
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

class TestNewSite : public QObject
{
    Q_OBJECT

    SiteAccounts accounts; // after the database has gone
    std::unique_ptr<TestServer> server;
    QTemporaryDir dir;
    const QString adminPassword = QStringLiteral("Adm1n#pw");

    // The site a command makes: the database, with the demo's rows or without, the office and the
    // store room.
    struct Site
    {
        QString service;
        bool empty = true;
        QString office = QStringLiteral("设备处");
        QString storeRoom = QStringLiteral("一号库房");
    };

    // The page's command, as the administrator types it on the database server.
    Run initDb(const QString &firstLogin, const QString &password)
    {
        return initDb(firstLogin, password, {});
    }
    Run initDb(const QString &firstLogin, const QString &password, Site site)
    {
        if (site.service.isEmpty())
            site.service = server->service();
        QProcess init;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("OSTREL_SCHEMA_PASSWORD"),
                           QStringLiteral("Sch3ma-") + accounts.tag);
        environment.insert(QStringLiteral("OSTREL_BOOTSTRAP_PASSWORD"),
                           QStringLiteral("B00t-") + accounts.tag);
        if (password.isNull())
            environment.remove(QStringLiteral("OSTREL_ADMIN_PASSWORD"));
        else
            environment.insert(QStringLiteral("OSTREL_ADMIN_PASSWORD"), password);
        init.setProcessEnvironment(environment);
        init.setProcessChannelMode(QProcess::MergedChannels);
        init.setStandardInputFile(QProcess::nullDevice()); // no terminal to ask on
        QStringList arguments{QStringLiteral("--init-db"), site.service};
        if (site.empty)
            arguments << QStringLiteral("--empty");
        arguments << QStringLiteral("--schema-user") << accounts.owner << QStringLiteral("--bootstrap-user")
                  << accounts.bootstrap << QStringLiteral("--first-login") << firstLogin
                  << QStringLiteral("--admin") << QStringLiteral("ADMIN") << QStringLiteral("--admin-name")
                  << QStringLiteral("王管理") << QStringLiteral("--office") << site.office
                  << QStringLiteral("--store-room") << site.storeRoom << QStringLiteral("--hospital")
                  << QStringLiteral("示范医院");
        init.start(QStringLiteral(OSTREL_PROGRAM_PATH), arguments);
        Run run;
        if (init.waitForFinished(120000) && init.exitStatus() == QProcess::NormalExit)
            run.code = init.exitCode();
        run.said = QString::fromUtf8(init.readAll());
        return run;
    }
    QString firstLoginPath() const { return QDir(dir.path()).filePath(QStringLiteral("FirstLogin.INI")); }

    std::unique_ptr<HisConnection> asOwner(const QString &service = QString())
    {
        auto connection = std::make_unique<HisConnection>();
        connection->openServer(service.isEmpty() ? server->service() : service, accounts.owner,
                               QStringLiteral("Sch3ma-") + accounts.tag);
        return connection;
    }

    // The site's rows that a second run must not make twice.
    QStringList siteRows(const QString &service = QString())
    {
        auto owner = asOwner(service);
        return column(*owner,
                      QStringLiteral("select 'users ' || count(*) from BM_YGBM00 union all "
                                     "select 'departments ' || count(*) from BM_BMBM00 union all "
                                     "select 'store rooms ' || count(*) from bm_sbkfb0 union all "
                                     "select 'department rights ' || count(*) from XT_YHBMQX union all "
                                     "select 'module rights ' || count(*) from XT_YHMKQX union all "
                                     "select 'hospitals ' || count(*) from XT_YYXX00"));
    }

    // The administrator logs in through the login window of a workstation on the site and chooses
    // the store room; false with the reason when the window did not let him.
    void logInAtTheStoreRoom(const QString &password)
    {
        LoginState = LoginRecord();
        CipherSettings::setCurrent(CipherSettings());
        ReadLoginIni(dir.path());
        LoginState.SystemCode = QStringLiteral("G");
        ClearApplicationTerminated();
        SysParams.reset();
        frmDB = new TfrmDB;
        {
            TfrmLogin form;
            form.show();
            form.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&form));
            form.edtUser->setFocus();
            QTest::keyClicks(form.edtUser, QStringLiteral("admin"));
            QTest::keyClick(form.edtUser, Qt::Key_Return);
            QTest::keyClicks(form.edtPasswd, password);
            QTest::keyClick(form.edtPasswd, Qt::Key_Return);
            QVERIFY2(form.DeptsLoaded, "the departments were not offered");
            QStringList offered;
            for (int i = 0; i < form.cmbDept->count(); ++i)
                offered << form.cmbDept->itemText(i);
            QCOMPARE(offered, (QStringList{QStringLiteral("设备处"), QStringLiteral("一号库房")}));
            form.cmbDept->setCurrentIndex(1);
            QTest::mouseClick(form.btnOK, Qt::LeftButton);
            QCOMPARE(form.result(), int(QDialog::Accepted));
        }
        QVERIFY(LoginState.LoginOK);
        QCOMPARE(LoginState.CurUserName, QStringLiteral("王管理"));
        QCOMPARE(LoginState.CurDeptName, QStringLiteral("一号库房"));
        QCOMPARE(LoginState.HospitalName, QStringLiteral("示范医院"));
        // every module of the system is his: the menus offer every window
        HisConnection &shared = *frmDB->DBHis;
        QCOMPARE(column(shared, QStringLiteral("select count(*) from XT_XTMK00 m where m.XTDM00='G' and not "
                                               "exists (select 1 from VW_XT_YHMKQX q where q.XTDM00='G' and "
                                               "q.MKDM00=m.MKDM00 and q.YGBH00=:U)")
                                    .replace(QStringLiteral(":U"), QString::number(LoginState.CurUserID))),
                 QStringList{QStringLiteral("0")});
        QVERIFY(column(shared, QStringLiteral("select count(*) from XT_XTMK00")).value(0).toInt() > 50);
    }

private slots:
    void initTestCase()
    {
        if (TestServer::runService().isEmpty())
            return;
        server = std::make_unique<TestServer>();
        HisDb::install();
    }
    void cleanup()
    {
        delete frmDB;
        frmDB = nullptr;
        ClearApplicationTerminated();
    }
    void cleanupTestCase() { server.reset(); }

    // A FirstLogin.INI that cannot be written stops the command before it makes anything.
    void anUnwritableFileStopsItFirst()
    {
        REQUIRE_TEST_SERVER();
        const Run run = initDb(QStringLiteral("/nonexistent-folder/FirstLogin.INI"), adminPassword);
        QCOMPARE(run.code, 1);
        QVERIFY2(run.said.contains(QLatin1String("/nonexistent-folder/FirstLogin.INI")),
                 qPrintable(run.said));
        try {
            TestServer::admin(
                QStringLiteral("DO $$ BEGIN IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '%1') "
                               "THEN RAISE EXCEPTION 'made'; END IF; END $$")
                    .arg(accounts.owner));
        } catch (const DbError &e) {
            QFAIL(qPrintable(QStringLiteral("the schema owner was made: ") + e.message()));
        }
        // without a password for the administrator nothing is made either
        const Run noPassword = initDb(firstLoginPath(), QString());
        QCOMPARE(noPassword.code, 1);
        QVERIFY2(noPassword.said.contains(QLatin1String("OSTREL_ADMIN_PASSWORD")),
                 qPrintable(noPassword.said));
        // nor with one that the login could never type
        const Run untypable = initDb(firstLoginPath(), QStringLiteral("Adm1n'pw"));
        QCOMPARE(untypable.code, 1);
        QVERIFY2(untypable.said.contains(QLatin1String("password holds \"'\"")), qPrintable(untypable.said));
        QVERIFY(!QFile::exists(firstLoginPath()));
    }

    void fromAnEmptyDatabaseToALogin()
    {
        REQUIRE_TEST_SERVER();
        const Run run = initDb(firstLoginPath(), adminPassword);
        QVERIFY2(run.code == 0, qPrintable(run.said));
        QVERIFY2(!run.said.contains(adminPassword), qPrintable(run.said));
        QVERIFY2(run.said.contains(QLatin1String("the administrator ADMIN")), qPrintable(run.said));

        // Login.INI as the page shows it: the server without an account, the schema owner
        ServerService workstation = *ServerService::parse(server->service());
        workstation.user.clear();
        IniFile login(QDir(dir.path()).filePath(QStringLiteral("Login.INI")));
        login.writeString(QStringLiteral("MAIN"), QStringLiteral("SERVERNAME"), workstation.text());
        login.writeString(QStringLiteral("MAIN"), QStringLiteral("USERNAME"), accounts.owner);

        logInAtTheStoreRoom(adminPassword);
        // FirstLogin.INI holds the bootstrap account's password: the file is its owner's alone
        QCOMPARE(
            int(QFile::permissions(firstLoginPath()) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser)),
            int(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        const QStringList rows = siteRows();
        QCOMPARE(rows.mid(0, 4),
                 (QStringList{"users 1", "departments 2", "store rooms 1", "department rights 2"}));
        QCOMPARE(rows.last(), QStringLiteral("hospitals 1"));
    }

    // Run again (a new password for the administrator), it makes nothing twice and the new
    // password logs in.
    void aSecondRunMakesNothingTwice()
    {
        REQUIRE_TEST_SERVER();
        const QStringList before = siteRows();
        const Run run = initDb(firstLoginPath(), adminPassword + QStringLiteral("2"));
        QVERIFY2(run.code == 0, qPrintable(run.said));
        QCOMPARE(siteRows(), before);
        logInAtTheStoreRoom(adminPassword + QStringLiteral("2"));
    }

    // The administrator's office and store room named as the demo's own (设备科, 设备库房), on a
    // database with the demo's rows: they are the demo's departments, the store room listed once;
    // and a site made empty first takes the demo's rows later beside its own. Each run again
    // finishes without making anything twice.
    void aSiteWithTheDemosRows()
    {
        REQUIRE_TEST_SERVER();
        const QString firstLogin = QDir(dir.path()).filePath(QStringLiteral("FirstLogin-demo.INI"));
        const auto storeRooms = [this](const QString &service) {
            auto owner = asOwner(service);
            return column(
                *owner,
                QStringLiteral("select 'store rooms ' || count(*) from bm_sbkfb0 union all "
                               "select 'named ' || count(*) from BM_BMBM00 where BMMC00 = '设备库房'"));
        };
        {
            TestServer demo;
            Site site{demo.service(), false, QStringLiteral("设备科"), QStringLiteral("设备库房")};
            const Run run = initDb(firstLogin, adminPassword, site);
            QVERIFY2(run.code == 0, qPrintable(run.said));
            QCOMPARE(storeRooms(demo.service()), (QStringList{"store rooms 1", "named 1"}));
            const QStringList before = siteRows(demo.service());
            const Run again = initDb(firstLogin, adminPassword, site);
            QVERIFY2(again.code == 0, qPrintable(again.said));
            QCOMPARE(siteRows(demo.service()), before);
        }
        TestServer later;
        Site site{later.service(), true, QStringLiteral("设备科"), QStringLiteral("设备库房")};
        const Run empty = initDb(firstLogin, adminPassword, site);
        QVERIFY2(empty.code == 0, qPrintable(empty.said));
        site.empty = false;
        const Run withDemo = initDb(firstLogin, adminPassword, site);
        QVERIFY2(withDemo.code == 0, qPrintable(withDemo.said));
        QCOMPARE(storeRooms(later.service()).first(), QStringLiteral("store rooms 2"));
    }
};

QTEST_MAIN(TestNewSite)
#include "tst_newsite.moc"
