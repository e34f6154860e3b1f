// hisdb-sql on a stand-in database file: statements, calls of stored procedures, and the input
// it refuses. The tool runs in the test's process on argument bytes as a shell passes them.
#include "HisConnection.h"
#include "HisDbSql.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "StoredProc.h"
#include "ServerDialect.h"
#include "ServerService.h"
#include "TestDatabase.h"
#include "TestServer.h"

#include <QFile>
#include <QTextStream>
#include <QtTest>

namespace {

// What one run of the tool left behind: its exit status and all it wrote to stdout and stderr,
// gathered as text.
struct Outcome
{
    int status = -1;
    QString out;
    QString err;
};

// Calls HisDbSql::run inside this process with the bytes exactly as given, so a test can pass
// bytes that are not UTF-8 just as a shell would. The flushes move whatever the text streams still
// buffer into o.out and o.err before the outcome is returned.
Outcome tool(const QList<QByteArray> &arguments)
{
    Outcome o;
    QTextStream out(&o.out);
    QTextStream err(&o.err);
    o.status = HisDbSql::run(arguments, out, err);
    out.flush();
    err.flush();
    return o;
}

// A procedure of the test: writes a row, then refuses through AS_YHMSG0 when asked to.
void writeThenMaybeRefuse(ProcCall &call)
{
    // The row is written before the refusal is decided, so a refused call has work to undo, and
    // names() shows whether it was kept.
    call.connection.exec(QStringLiteral("insert into T_TOOL(NAME) values(:NAME)"),
                         {{QStringLiteral("NAME"), call.inText(QStringLiteral("AS_NAME"))}});
    // Only the exact text "1" refuses; any other value, the empty one included, lets the call
    // succeed with empty messages.
    const bool refuse = call.inText(QStringLiteral("AS_REFUSE")) == QLatin1String("1");
    call.out(QStringLiteral("AS_YHMSG0"), refuse ? QStringLiteral("名称已存在") : QString());
    call.out(QStringLiteral("AS_SYSMSG"), refuse ? QStringLiteral("T_TOOL holds it") : QString());
}

} // namespace

class TestHisDbSql : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_t;
    // The database file's path as UTF-8 bytes: the first argument of every run on the file.
    QByteArray m_db;

    // Reads T_TOOL through the test's own connection, sorted by name, to show which of the tool's
    // inserts were kept.
    QStringList names()
    {
        Query q(&m_t->db());
        q.SetSQL(QStringLiteral("select NAME from T_TOOL order by NAME"));
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next())
            out << q.Fields(0).AsString();
        return out;
    }

private slots:
    // Registered once for the whole test program; because the tool runs in this process, it finds
    // SP_TEST_TOOL by name.
    void initTestCase() { ProcedureRegistry::add(QStringLiteral("SP_TEST_TOOL"), writeThenMaybeRefuse); }

    void init()
    {
        // Each test gets a fresh database with an empty T_TOOL, so rows and drawn numbers start
        // over.
        m_t = std::make_unique<TestDatabase>();
        m_t->db().execScript(QStringLiteral("CREATE TABLE T_TOOL(NAME TEXT)"));
        // The table is committed before the tool opens its own connection to the same file.
        m_t->db().commit();
        m_db = m_t->path().toUtf8();
    }

    void cleanup() { m_t.reset(); }

    void statementsRunAndPrintRows()
    {
        Outcome o = tool({m_db, "insert into T_TOOL(NAME) values('甲')"});
        QCOMPARE(o.status, 0);
        // An insert prints nothing on stdout; its row count goes to stderr.
        QCOMPARE(o.err, QStringLiteral("1 row(s) changed\n"));
        // The where clause keeps the row only if 0.1+0.2 compares equal to 0.3, and X must print
        // as exactly 0.3.
        o = tool({m_db, "select NAME, 0.1+0.2 X from T_TOOL where 0.1+0.2 = 0.3"});
        QCOMPARE(o.status, 0);
        QCOMPARE(o.out, QStringLiteral("NAME\tX\n甲\t0.3\n"));
    }

    // A server service stands where a file does.
    void statementsRunOnTheServer()
    {
        REQUIRE_TEST_SERVER();
        TestServer server;
        {
            auto db = server.connect();
            ServerDialect::install(*db);
            db->execScript(QStringLiteral("CREATE TABLE T_TOOL(NAME varchar(20))"));
            db->commit();
        }
        const QByteArray service = server.service().toUtf8();
        Outcome o = tool({service, "insert into T_TOOL(NAME) values('甲')"});
        QCOMPARE(o.status, 0);
        // Besides the decimal sum, the test expects nvl('', 'empty') to give 'empty' on the
        // server, with the empty string taken as NULL.
        o = tool({service, "select NAME, 0.1+0.2 X, nvl('', 'empty') E from T_TOOL where 0.1+0.2 = 0.3"});
        QCOMPARE(o.status, 0);
        QCOMPARE(o.out, QStringLiteral("NAME\tX\tE\n甲\t0.3\tempty\n"));
    }

    // The account of a service that needs a password gets it as the help says: from PGPASSWORD
    // (or ~/.pgpass), never from the command line.
    void aServerPasswordComesFromTheEnvironment()
    {
        REQUIRE_TEST_SERVER();
        QVERIFY(QString::fromLatin1(HisDbSql::usage()).contains(QLatin1String("PGPASSWORD")));
        TestServer server;
        // The process id makes the role name differ between test programs that run at once against
        // the same server.
        const QString account = QStringLiteral("ostrel_tool_%1").arg(QCoreApplication::applicationPid());
        // A role left over from an earlier run with the same id is dropped first, so CREATE ROLE
        // does not fail.
        TestServer::admin(QStringLiteral("DROP ROLE IF EXISTS %1").arg(account));
        TestServer::admin(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'tool pw'").arg(account));
        {
            auto db = server.connect();
            ServerDialect::install(*db);
            // Without this grant, the new account could not read dual even after logging in.
            db->execScript(QStringLiteral("GRANT SELECT ON dual TO %1").arg(account));
            db->commit();
        }
        ServerService service = *ServerService::parse(server.service());
        service.user = account;
        const QByteArray asAccount = service.text().toUtf8();

        // With no PGPASSWORD set, the login is expected to fail with status 1 and the
        // wrong-password sentence.
        Outcome o = tool({asAccount, "select 1 X from dual"});
        QCOMPARE(o.status, 1);
        QVERIFY2(o.err.contains(DbError::sentence(DbError::Kind::WrongPassword)), qPrintable(o.err));
        qputenv("PGPASSWORD", "tool pw");
        o = tool({asAccount, "select 1 X from dual"});
        // Unset right after the run, so that later tests in this process do not inherit the
        // password.
        qunsetenv("PGPASSWORD");
        QCOMPARE(o.status, 0);
        QCOMPARE(o.out, QStringLiteral("X\n1\n"));
        // The database is dropped first: a role that still holds the grant on dual inside it
        // cannot be dropped.
        TestServer::admin(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(server.databaseName()));
        TestServer::admin(QStringLiteral("DROP ROLE %1").arg(account));
    }

    void callPrintsTheOutputParameters()
    {
        // The drawn number is expected as the server's current year followed by a six-digit
        // counter.
        const QString year = QString::number(OracleFunctions::serverNow().date().year());
        Outcome o = tool(
            {m_db, "call SP_SB_GETLSH(:P_LSH, :p_CKBH00)", "--bind", "P_LSH=SBRKBH", "--bind", "p_CKBH00=1"});
        QCOMPARE(o.status, 0);
        QCOMPARE(o.out, QStringLiteral("P_RETURN\n") + year + QStringLiteral("000001\n"));
        // A number drawn is drawn for good: the next call draws the next one.
        o = tool({m_db, "CALL sp_sb_getlsh", "--bind", ":p_lsh=SBRKBH", "--bind", "P_CKBH00=1"});
        // That call changes the case, leaves out the list, and writes one bind name with ':' and
        // in lower case. The tool upper-cases the names, strips the ':' and, without a list,
        // passes every --bind. The counter moves on from 000001 to 000002.
        QCOMPARE(o.out, QStringLiteral("P_RETURN\n") + year + QStringLiteral("000002\n"));

        // Output names come from the procedure, not from the binds: P_HZ goes in, and P_PY and
        // P_WB print.
        o = tool({m_db, "call SP_YK_GETPYWB(:P_HZ)", "--bind", "P_HZ=设备科"});
        QCOMPARE(o.status, 0);
        QCOMPARE(o.out, QStringLiteral("P_PY\tP_WB\nsbk\tytt\n"));
    }

    void callCommitsItsWorkOrNothing()
    {
        Outcome o = tool({m_db, "call SP_TEST_TOOL(:AS_NAME, :AS_REFUSE)", "--bind", "AS_NAME=甲", "--bind",
                          "AS_REFUSE=0"});
        QCOMPARE(o.status, 0);
        // Empty output parameters still print: the header, then a line holding only the tab
        // between two empty values.
        QCOMPARE(o.out, QStringLiteral("AS_YHMSG0\tAS_SYSMSG\n\t\n"));
        QCOMPARE(names(), QStringList{QStringLiteral("甲")});

        o = tool({m_db, "call SP_TEST_TOOL(:AS_NAME, :AS_REFUSE)", "--bind", "AS_NAME=乙", "--bind",
                  "AS_REFUSE=1"});
        // A refusal prints nothing on stdout; its message and the AS_SYSMSG detail go to stderr.
        QCOMPARE(o.status, 1);
        QCOMPARE(o.out, QString());
        QCOMPARE(o.err,
                 QStringLiteral("hisdb-sql: SP_TEST_TOOL refused: 名称已存在\ndetail: T_TOOL holds it\n"));
        // Still only the first name: the row written before the refusal was rolled back.
        QCOMPARE(names(), QStringList{QStringLiteral("甲")});

        // A posting's refusal in RS_CWMS00, and a posting that fails with an error.
        o = tool({m_db, "call SP_SB_CKDSH(:AS_RCKID0, :AS_SHR000, :AS_SHKS00)", "--bind", "AS_RCKID0=999",
                  "--bind", "AS_SHR000=1", "--bind", "AS_SHKS00=1"});
        // 999 names no document in the fresh database, so both postings below are refused, and
        // neither changes T_TOOL.
        QCOMPARE(o.status, 1);
        QVERIFY2(o.err.contains(QStringLiteral("refused: 该出库单不存在或已审核")), qPrintable(o.err));
        o = tool({m_db, "call SP_SB_RKDSHRZ", "--bind", "AS_RCKID0=999", "--bind", "AS_LRR000=1", "--bind",
                  "AS_DLKS00=1"});
        QCOMPARE(o.status, 1);
        QVERIFY2(o.err.contains(QStringLiteral("该入库单不存在或已审核")), qPrintable(o.err));
        // After a refusal and a failure, the test's own connection is left without an open
        // transaction.
        QVERIFY(!m_t->db().inTransaction());
    }

    void refusedInput_data()
    {
        // The arguments here leave out the database path, which refusedInput puts in front of
        // them.
        QTest::addColumn<QList<QByteArray>>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const auto add = [](const char *name, const QList<QByteArray> &args, int status,
                            const char *message) {
            QTest::newRow(name) << args << status << QString::fromUtf8(message);
        };
        // Rows with status 2 are refused while the arguments are checked, before the database
        // opens; rows with status 1 pass those checks and fail while the step runs.
        add("a listed parameter without --bind",
            {"call SP_SB_GETLSH(:P_LSH, :P_CKBH00)", "--bind", "P_LSH=X"}, 2, "no value for :P_CKBH00");
        add("a --bind the call does not list",
            {"call SP_YK_GETPYWB(:P_HZ)", "--bind", "P_HZ=a", "--bind", "X=1"}, 2,
            "--bind X names no parameter");
        add("a --bind given twice", {"call SP_YK_GETPYWB", "--bind", "P_HZ=a", "--bind", "p_hz=b"}, 2,
            "given twice");
        add("a --bind without a name", {"call SP_YK_GETPYWB", "--bind", "=a"}, 2, "NAME=VALUE");
        add("a --bind with a statement", {"select 1 from dual", "--bind", "A=1"}, 2,
            "--bind goes with a call");
        add("a parameter that is no :NAME", {"call SP_YK_GETPYWB('设备')"}, 2, "written :NAME");
        add("a call of no procedure", {"call SP_NO_SUCH"}, 1, "ORA-06550");
        // With the path prepended, this statement is argument 2. Its bytes "insert into
        // T_TOOL(NAME) values('ab" take offsets 0 to 34, so 0xFF sits at byte 35.
        add("a statement that is not UTF-8", {"insert into T_TOOL(NAME) values('ab\xFF')"}, 2,
            "argument 2 is not valid UTF-8 text at byte 35 (line 1): 0xFF");
        // Path, call, "--bind", then this value: argument 4. "AS_NAME=" fills bytes 0 to 7, so the
        // cut-off sequence begins at byte 8.
        add("a --bind value that is not UTF-8", {"call SP_TEST_TOOL", "--bind", "AS_NAME=\xE4\xB8"}, 2,
            "argument 4 is not valid UTF-8 text at byte 8");
        // The depth check is expected to reject the statement on the run, with status 1, not as a
        // usage error.
        add("20000 nested parentheses",
            {"select " + QByteArray(20000, '(') + "1" + QByteArray(20000, ')') + " from dual"}, 1,
            "nested more than 64 deep");
    }

    // Refused input prints why, and leaves the database as it was.
    void refusedInput()
    {
        QFETCH(QList<QByteArray>, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        // Putting the path first makes argument numbering match a real command line, where the
        // path is argument 1.
        arguments.prepend(m_db);
        const Outcome o = tool(arguments);
        QCOMPARE(o.status, status);
        QVERIFY2(o.err.contains(message), qPrintable(o.err));
        QCOMPARE(o.out, QString());
        // Whatever the refusal, T_TOOL stays empty.
        QCOMPARE(names(), QStringList());
    }

    // A statement file that is not UTF-8 is refused whole: not even its sound statements run.
    void statementFileThatIsNotUtf8IsRefused()
    {
        const QString path = m_t->dir() + QStringLiteral("/script.sql");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("insert into T_TOOL(NAME) values('a');\n-- GBK below\ninsert into T_TOOL(NAME) "
                   "values('\xC9\xE8');\n");
        file.close();
        const Outcome o = tool({m_db, "-f", path.toUtf8()});
        QCOMPARE(o.status, 2);
        QVERIFY2(o.err.contains(QStringLiteral("not valid UTF-8 text at byte 84 (line 3): 0xC9")),
                 qPrintable(o.err));
        QCOMPARE(names(), QStringList());
    }

    void helpTellsHowToCall()
    {
        // --help is answered before any database argument is looked for.
        const Outcome o = tool({"--help"});
        QCOMPARE(o.status, 0);
        QVERIFY(o.out.contains(QLatin1String("call PROCEDURE(:NAME, ...)")));
        QVERIFY(o.out.contains(QLatin1String("--bind NAME=VALUE")));
    }
};

QTEST_GUILESS_MAIN(TestHisDbSql)
#include "tst_hisdbsql.moc"
