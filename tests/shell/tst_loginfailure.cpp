// The login tells why it fails. On a site whose database cannot be reached, leaving the password
// field connects and the failure's box comes up; every road to 确定 (Tab and Enter in 部门, Enter in
// the password field, a click on 确定) shows that box with the reason. The Enter the user types
// right after, meant for 部门, does not answer a box nobody read: the program ends only once the
// box is answered.
#include "LoginSite.h"

#include "DbError.h"
#include "ServerService.h"
#include "TestServer.h"
#include "UnitLogin.h"
#include "WindowDriver.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include <memory>

namespace {

// What the user saw of the box: its text while it was up, and whether it was still up after the
// Enter typed at once.
struct Seen
{
    QString text;
    QString title;
    QWidget *owner = nullptr; // the window it stood over, as every box of the program
    bool upAfterEnter = false;
};

// Answers the box whenever it comes, inside whatever the test waits for meanwhile: once it has the
// keyboard, the Enter typed at once, then a click on its button. (The box comes up inside the key
// that leaves the password field.)
std::unique_ptr<QTimer> answerTheBoxWhenItComes(Seen &seen)
{
    return WindowWait::whenModalTakesKeys(
        [&seen](QWidget *modal) {
            auto *box = static_cast<QMessageBox *>(modal);
            seen.text = box->text();
            seen.title = box->windowTitle();
            seen.owner = box->parentWidget();
            WindowDriver::enter(); // the user's Enter for 部门, typed before the box could be read
            seen.upAfterEnter = box->isVisible();
            if (box->isVisible())
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        },
        [](QWidget *modal) { return qobject_cast<QMessageBox *>(modal) != nullptr; });
}

} // namespace

class TestLoginFailure : public QObject
{
    Q_OBJECT

private slots:
    void init() { ClearApplicationTerminated(); }
    void cleanup()
    {
        // The login told the program to end: every event loop returns at once until the
        // application's own loop has run again (a real box or a key's wait of the next case).
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        ClearApplicationTerminated();
    }

    void everyRoadShowsWhyTheLoginFails_data()
    {
        QTest::addColumn<QString>("site");     // how its database cannot be reached
        QTest::addColumn<QString>("road");     // the key or click that leaves the password field
        QTest::addColumn<QString>("sentence"); // what the box tells the user to do
        for (const char *road : {"Tab", "Enter", "确定"}) {
            QTest::addRow("missing file, %s", road)
                << "file" << road << "Login.INI 中 SERVERNAME 指定的数据库文件不存在。";
            QTest::addRow("no such server database, %s", road)
                << "server database" << road << DbError::sentence(DbError::Kind::NoDatabase);
            QTest::addRow("server away, %s", road)
                << "server away" << road << DbError::sentence(DbError::Kind::Unreachable);
        }
    }
    void everyRoadShowsWhyTheLoginFails()
    {
        QFETCH(QString, site);
        QFETCH(QString, road);
        QFETCH(QString, sentence);
        LoginSite workstation;
        if (site == QLatin1String("file")) {
            workstation.setIni(QStringLiteral("MAIN"), QStringLiteral("SERVERNAME"),
                               QStringLiteral("gone.sqlite"));
        } else if (site == QLatin1String("server database")) {
            REQUIRE_TEST_SERVER();
            // The run's administrator, whom the server lets in without a password, on a database
            // the server does not have.
            ServerService service = *ServerService::parse(TestServer::runService());
            service.dbname = QStringLiteral("ostrel_gone_%1").arg(QCoreApplication::applicationPid());
            workstation.setIni(QStringLiteral("MAIN"), QStringLiteral("SERVERNAME"), service.text());
            IniFile first(QDir(workstation.dir()).filePath(QStringLiteral("FirstLogin.INI")));
            first.writeString(QStringLiteral("MAIN"), QStringLiteral("FirstName"),
                              EncryptSalted(QStringLiteral("first"), service.user));
        } else {
            // A socket folder where no server listens.
            ServerService service;
            service.host = QDir(workstation.dir()).filePath(QStringLiteral("no-server"));
            service.dbname = QStringLiteral("hisdb");
            service.user = QStringLiteral("qv_hospital");
            workstation.setIni(QStringLiteral("MAIN"), QStringLiteral("SERVERNAME"), service.text());
        }

        MessageDialogs::Script script;
        // Every key of the test comes in the box's first moment, however slow the machine.
        MessageDialogs::setFirstMoment(60 * 60 * 1000);
        Seen seen;
        std::unique_ptr<QTimer> watch;
        QWidget *login = nullptr;
        script.handleDialog([&](QDialog &dialog) {
            auto &form = static_cast<TfrmLogin &>(dialog);
            login = &form;
            WindowDriver driver(&form);
            // A login that never got the keyboard fails the case, not the whole run.
            const auto closeOnFailure = qScopeGuard([&form] {
                if (form.isVisible() && QTest::currentTestFailed())
                    form.reject();
            });
            driver.focus(form.edtUser);
            if (QTest::currentTestFailed())
                return;
            WindowDriver::type(QStringLiteral("DEMO"));
            WindowDriver::key(Qt::Key_Tab);
            WindowDriver::type(QStringLiteral("demo"));
            watch = answerTheBoxWhenItComes(seen);
            // The key that leaves the password field is let go before the box comes, as a
            // typist's is (a key still held down would not go down again for the box).
            if (road == QLatin1String("Tab"))
                WindowDriver::typeAhead(QStringLiteral("\t")); // on to 部门, where Enter confirms
            else if (road == QLatin1String("Enter"))
                WindowDriver::typeAhead(QStringLiteral("\r"));
            else
                QTest::mouseClick(form.btnOK, Qt::LeftButton);
            WAIT_VERIFY(!form.isVisible());
        });
        script.showReal(); // the connection's box

        QVERIFY(!ExecuteLogin());
        QVERIFY(ApplicationTerminated());
        QCOMPARE(ApplicationExitStatus(), 1); // the program ends with a failure status
        QCOMPARE(script.messages().size(), 1);
        const MessageDialogs::Message &box = script.messages().first();
        QCOMPARE(box.caption, QStringLiteral("Ostrel"));
        QVERIFY2(box.text.startsWith(QStringLiteral("第一次连接数据库失败！")), qPrintable(box.text));
        QVERIFY2(box.text.contains(sentence), qPrintable(box.text));
        QCOMPARE(seen.text, box.text);
        QCOMPARE(seen.title, QStringLiteral("Ostrel"));
        QCOMPARE(seen.owner, login);
        QVERIFY(seen.upAfterEnter);
        QVERIFY(!frmDB->DBHis->isOpen());
    }
};

QTEST_MAIN(TestLoginFailure)
#include "tst_loginfailure.moc"
