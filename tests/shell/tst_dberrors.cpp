// Errors of the database reach the user in the user's words: whatever the engine says (a code
// used twice, a missing value, a broken rule, another workstation's lock, a lost server, a damaged
// file, numbers used up, a full disk, a folder or server that cannot be written, anything else), the box and
// the error dialog show a Chinese sentence of what happened and what to do, and keep the engine's own text as
// the detail. Runs on the embedded database and, as its server copy, on the server.
#include "BusyWait.h"
#include "DataModuleFixture.h"
#include "HisPublic.h"
#include "MessageDialogs.h"
#include "SequenceStore.h"
#include "UnitMessage.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include <functional>
#include <optional>
#include <unistd.h>

namespace {

// What the user is shown of the error as windows show it: in the error dialog behind a window's
// own words, and in a plain box. The shown texts and the details.
struct Shown
{
    QString dialogText;
    QString dialogDetail;
    QString boxText;
    QString boxDetail;
};

Shown show(const DbError &e)
{
    Shown shown;
    MessageDialogs::Script script;
    script.handleDialog([&shown](QDialog &dialog) {
        shown.dialogText = dialog.findChild<QPlainTextEdit *>(QStringLiteral("MemoMsg"))->toPlainText();
        shown.dialogDetail =
            dialog.findChild<QPlainTextEdit *>(QStringLiteral("memoMsgDetails"))->toPlainText();
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
    });
    ShowErrorMessage(QStringLiteral("出错"), QStringLiteral("保存时失败！") + e.message(), e.sql());
    script.answer(QMessageBox::Ok);
    MessageDialogs::showMessage(QStringLiteral("出错"), e.message(), QMessageBox::Critical);
    shown.boxText = script.messages().last().text;
    shown.boxDetail = script.messages().last().detail;
    return shown;
}

bool hasLatinLetters(const QString &text)
{
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    return text.contains(latin);
}

struct Fixture : DataModuleFixture
{
    Fixture()
    {
        db().execScript(QStringLiteral("create table T_ERR(ID integer primary key, NAME varchar(20) not null,"
                                       " N integer check (N > 0))"));
        exec(QStringLiteral("insert into T_ERR(ID, NAME, N) values(1, 'one', 1)"));
        commit();
    }
};

} // namespace

class TestDbErrors : public QObject
{
    Q_OBJECT

private slots:
    void everyEngineErrorIsShownInTheUsersWords()
    {
        Fixture f;
        const bool server = TestServer::serverChosen();
        struct Case
        {
            const char *name;
            DbError::Kind kind;
            QString engineWords; // in the detail, whatever the case
            std::function<void()> provoke;
            bool embedded = true;
            bool onServer = true;
        };
        QTemporaryDir dir;
        const QString damaged = dir.filePath(QStringLiteral("damaged.sqlite"));
        QTemporaryDir readOnlyDir;
        const QString readOnly = readOnlyDir.filePath(QStringLiteral("hisdb.sqlite"));
        const std::vector<Case> cases{
            {"store room's number used twice", DbError::Kind::Unique, QStringLiteral("sbkfb0"),
             [&] {
                 for (int i = 0; i < 2; ++i)
                     f.exec(QStringLiteral(
                         "insert into bm_sbkfb0(SXH000, KFBMBH, KFBMMC) values('09', 9, '库房')"));
             }},
            {"value missing", DbError::Kind::NotNull, QStringLiteral("name"),
             [&] { f.exec(QStringLiteral("insert into T_ERR(ID, N) values(2, 1)")); }},
            {"rule broken", DbError::Kind::Constraint, QStringLiteral("check"),
             [&] { f.exec(QStringLiteral("insert into T_ERR(ID, NAME, N) values(3, 'three', 0)")); }},
            {"another workstation's lock", DbError::Kind::Busy, QString(),
             [&] {
                 const int timeout = BusyWait::timeout();
                 BusyWait::setTimeout(300);
                 const auto holder = f.openSecond();
                 const auto waiter = f.openSecond();
                 BusyWait::setTimeout(timeout);
                 holder->exec(QStringLiteral("update T_ERR set NAME='held' where ID=1"));
                 waiter->exec(QStringLiteral("update T_ERR set NAME='waits' where ID=1"));
             }},
            {"server connection lost", DbError::Kind::ConnectionLost, QStringLiteral("lost"),
             [&] {
                 const auto other = f.openSecond();
                 other->exec(QStringLiteral("update T_ERR set NAME='cut' where ID=1"));
                 TestServer::admin(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(other->sessionId()));
                 other->exec(QStringLiteral("update T_ERR set N=2 where ID=1"));
             },
             false, true},
            {"damaged file", DbError::Kind::Corrupt, QStringLiteral("malformed"),
             [&] {
                 {
                     HisConnection file;
                     file.open(damaged);
                     file.execScript(QStringLiteral("create table T_PAGES(X varchar(400))"));
                     for (int i = 0; i < 50; ++i)
                         file.exec(QStringLiteral("insert into T_PAGES values(:X)"),
                                   {{QStringLiteral("X"), QString(300, QLatin1Char('x'))}});
                     file.commit();
                 }
                 QFile bytes(damaged);
                 QVERIFY(bytes.open(QIODevice::ReadWrite));
                 bytes.seek(4096); // the table's first page
                 bytes.write(QByteArray(4096, '\xff'));
                 bytes.close();
                 HisConnection file;
                 file.open(damaged);
                 file.exec(QStringLiteral("select count(*) from T_PAGES where X is not null"));
             },
             true, false},
            {"card numbers used up", DbError::Kind::Exhausted, QStringLiteral("used up"),
             [&] {
                 if (server) {
                     f.value(QStringLiteral("select SP_SB_GetKPH000('T1') from dual"));
                     f.value(QStringLiteral("select setval('sp_sb_getkph000$t1', 9999) from dual"));
                 } else {
                     f.db().sequences().create(QStringLiteral("SP_SB_GetKPH000$T1"), 10000);
                 }
                 f.value(QStringLiteral("select SP_SB_GetKPH000('T1') from dual"));
             }},
            {"full disk", DbError::Kind::DiskFull, QStringLiteral("full"),
             [&] {
                 // The engine's own limit on the file's size, set to the pages it has: the
                 // engine fails as on a disk with no room left.
                 f.db().execScript(QStringLiteral("PRAGMA max_page_count = 1"));
                 const auto roomAgain = qScopeGuard(
                     [&] { f.db().execScript(QStringLiteral("PRAGMA max_page_count = 1073741823")); });
                 f.exec(QStringLiteral("insert into T_ERR(ID, NAME, N) values(5, :NAME, 1)"),
                        {{QStringLiteral("NAME"), QString(200000, QLatin1Char('x'))}});
             },
             true, false},
            {"data folder that cannot be written", DbError::Kind::ReadOnly, QStringLiteral("readonly"),
             [&] {
                 {
                     HisConnection file;
                     file.open(readOnly);
                     file.execScript(QStringLiteral("create table T_RO(X varchar(10))"));
                     file.commit();
                 }
                 // The folder made read-only stops a user; the superuser writes anyway, so for
                 // him the engine's own read-only mode stands for it.
                 const QFileDevice::Permissions before = QFile::permissions(readOnlyDir.path());
                 const auto writableAgain =
                     qScopeGuard([&] { QFile::setPermissions(readOnlyDir.path(), before); });
                 const bool superuser = geteuid() == 0;
                 if (!superuser)
                     QFile::setPermissions(readOnlyDir.path(),
                                           QFileDevice::ReadOwner | QFileDevice::ExeOwner);
                 HisConnection file;
                 file.open(readOnly);
                 if (superuser)
                     file.execScript(QStringLiteral("PRAGMA query_only = 1"));
                 file.exec(QStringLiteral("insert into T_RO(X) values('x')"));
             },
             true, false},
            {"server that only reads", DbError::Kind::ReadOnly, QStringLiteral("read-only"),
             [&] {
                 const QString database =
                     f.value(QStringLiteral("select current_database() from dual")).toString();
                 TestServer::admin(
                     QStringLiteral("ALTER DATABASE \"%1\" SET default_transaction_read_only = on")
                         .arg(database));
                 const auto writableAgain = qScopeGuard([&] {
                     TestServer::admin(
                         QStringLiteral("ALTER DATABASE \"%1\" RESET default_transaction_read_only")
                             .arg(database));
                 });
                 const auto other = f.openSecond();
                 other->exec(QStringLiteral("update T_ERR set NAME='only read' where ID=1"));
             },
             false, true},
            {"anything else", DbError::Kind::Other, QStringLiteral("no_such_table"),
             [&] { f.value(QStringLiteral("select * from no_such_table")); }},
        };
        for (const Case &c : cases) {
            if (server ? !c.onServer : !c.embedded)
                continue;
            std::optional<DbError> error;
            try {
                c.provoke();
            } catch (const DbError &e) {
                error = e;
            }
            f.db().rollback();
            QVERIFY2(error, c.name);
            // The card numbers come from a function the statement calls: its kind is the
            // statement's, its words are its own.
            if (c.kind != DbError::Kind::Exhausted || server)
                QVERIFY2(error->kind() == c.kind,
                         qPrintable(QString::fromUtf8(c.name) + ": " + error->message()));
            const Shown shown = show(*error);
            for (const QString &text : {shown.dialogText, shown.boxText}) {
                QVERIFY2(!text.isEmpty() && !hasLatinLetters(text),
                         qPrintable(QString::fromUtf8(c.name) + ": " + text));
            }
            QCOMPARE(shown.dialogText,
                     QStringLiteral("保存时失败！") + shown.boxText); // the window's words stay
            if (c.kind != DbError::Kind::Other)
                QVERIFY2(shown.boxText != DbError::sentence(DbError::Kind::Other), c.name);
            for (const QString &detail : {shown.dialogDetail, shown.boxDetail})
                QVERIFY2(detail.contains(c.engineWords, Qt::CaseInsensitive),
                         qPrintable(QString::fromUtf8(c.name) + ": " + detail));
            QVERIFY2(shown.dialogDetail.contains(QStringLiteral("保存时失败！")), c.name);
            QVERIFY2(!shown.boxDetail.contains(QStringLiteral("数据")), qPrintable(shown.boxDetail));
        }
    }

    // The system's own messages stand as they are, and a message of the error dialog's own form
    // keeps its rule: the text between the first ':' and the '*'.
    void ownMessagesStandAsGiven()
    {
        MessageDialogs::Script script;
        script.answer(QMessageBox::Ok);
        MessageDialogs::showMessage(QStringLiteral("提示"), QStringLiteral("编码内容不能为空,系统操作非法!"),
                                    QMessageBox::Information);
        QCOMPARE(script.messages().last().text, QStringLiteral("编码内容不能为空,系统操作非法!"));
        QCOMPARE(script.messages().last().detail, QString());
        QCOMPARE(TfrmMessage::shownMessage(QStringLiteral("E1:请稍后再试。*")),
                 QStringLiteral("请稍后再试。"));
        QCOMPARE(TfrmMessage::shownMessage(QStringLiteral("a: b: c:请稍后再试。*")),
                 QStringLiteral("请稍后再试。"));
        // A window's own words before the engine's text stay, also where they name a table.
        const struct
        {
            const char *text;
            const char *shown;
        } windows[] = {
            {"保存时失败！UNIQUE constraint failed: a.b:请换一个。*", "保存时失败！请换一个。"},
            {"无法打开表XT_DBMS00!no such table: XT_DBMS00:请检查。*", "无法打开表XT_DBMS00!请检查。"},
            {"用户izvzo 对XT_XTLJ00 没有Insert权限，请系统管理员赋权！no such table: XT_XTLJ00:请检查。*",
             "用户izvzo 对XT_XTLJ00 没有Insert权限，请系统管理员赋权！请检查。"},
        };
        for (const auto &w : windows)
            QCOMPARE(TfrmMessage::shownMessage(QString::fromUtf8(w.text)), QString::fromUtf8(w.shown));
    }
};

QTEST_MAIN(TestDbErrors)
#include "tst_dberrors.moc"
