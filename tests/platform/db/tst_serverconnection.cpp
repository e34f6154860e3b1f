// The connection's transaction rules on the database server: the same rules as on the embedded
// database file, over the server's own sessions (OSTREL_TEST_SERVER, started by scripts/test.sh).
#include "DbError.h"
#include "EngineMessage.h"
#include "HisConnection.h"
#include "Query.h"
#include "SequenceStore.h"
#include "ServerDialect.h"
#include "ServerService.h"
#include "ServerSession.h"
#include "StoredProc.h"
#include "TestServer.h"
#include "UnitOfWork.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <latch>
#include <mutex>
#include <thread>
#include <utility>

class TestServerConnection : public QObject
{
    Q_OBJECT

    static int count(HisConnection &db, const QString &table, const QString &where = QString())
    {
        Query q(&db);
        q.SetSQL(QStringLiteral("select count(*) N from ") + table + where);
        q.Open();
        return int(q.FieldByName(QStringLiteral("N")).AsInteger());
    }

    // A fresh database with the dialect's functions, one table and a connection on it.
    struct Fixture
    {
        TestServer server;
        std::unique_ptr<HisConnection> db = server.connect();
        Fixture()
        {
            ServerDialect::install(*db);
            db->execScript(
                QStringLiteral("CREATE TABLE T_A(ID numeric(10), NAME varchar(60), AMOUNT numeric(12,2),"
                               " DAY timestamp(0));"
                               "CREATE SEQUENCE SQ_T_A_ID"));
            db->commit();
        }
    };

private slots:
    void servicesAreToldFromFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("service"); // as text(); "-" no service, "!" refused
        QTest::newRow("file") << "HIS_DB.sqlite"
                              << "-";
        QTest::newRow("bare name") << "ORCL"
                                   << "-";
        QTest::newRow("all keys") << " pg:host=db1;port=5433;dbname=his;user=qv_Hospital "
                                  << "pg:host=db1;port=5433;dbname=his;user=qv_Hospital";
        QTest::newRow("some keys, any case") << "PG:DbName=his;Host=/run/pg"
                                             << "pg:host=/run/pg;dbname=his";
        QTest::newRow("password") << "pg:host=db1;password=secret"
                                  << "!";
        QTest::newRow("port no number") << "pg:host=db1;port=54x"
                                        << "!";
        QTest::newRow("unknown key") << "pg:hostname=db1"
                                     << "!";
    }
    void servicesAreToldFromFiles()
    {
        QFETCH(QString, name);
        QFETCH(QString, service);
        if (service == QLatin1String("!")) {
            QVERIFY(ServerService::isService(name));
            QVERIFY_THROWS_EXCEPTION(DbError, ServerService::parse(name));
            try {
                ServerService::parse(name);
            } catch (const DbError &e) {
                QVERIFY2(!e.message().contains(QLatin1String("secret")), qPrintable(e.message()));
            }
            return;
        }
        const std::optional<ServerService> parsed = ServerService::parse(name);
        QCOMPARE(parsed.has_value(), service != QLatin1String("-"));
        if (parsed)
            QCOMPARE(parsed->text(), service);
    }

    // A folder holding the server's socket names the server; any other folder does not.
    void aSocketFolderIsAService()
    {
        QTemporaryDir dir;
        QVERIFY(!ServerService::isService(dir.path()));
        QFile socket(QDir(dir.path()).filePath(QStringLiteral(".s.PGSQL.5999")));
        QVERIFY(socket.open(QIODevice::WriteOnly));
        socket.close();
        const std::optional<ServerService> parsed = ServerService::parse(dir.path());
        QVERIFY(parsed);
        QCOMPARE(parsed->host, dir.path());
        QCOMPARE(parsed->port, 5999);
    }

    void writesWaitForCommitAndRollBackDiscards()
    {
        REQUIRE_TEST_SERVER();
        Fixture f;
        HisConnection &db = *f.db;
        QVERIFY(db.isServer());
        QVERIFY(!db.inTransaction());
        db.exec(QStringLiteral("insert into T_A(ID,NAME) values(1,'one')"));
        QVERIFY(db.inTransaction());
        auto other = f.server.connect();
        QCOMPARE(count(*other, QStringLiteral("T_A")), 0); // not visible before Commit
        db.exec(QStringLiteral("  Commit ; "));
        QVERIFY(!db.inTransaction());
        QCOMPARE(count(*other, QStringLiteral("T_A")), 1);

        db.exec(QStringLiteral("insert into T_A(ID,NAME) values(2,'two')"));
        db.exec(QStringLiteral("RollBack"));
        QCOMPARE(count(db, QStringLiteral("T_A")), 1);
        for (const char *text : {"commit", "RollBack", "COMMIT"})
            db.exec(QString::fromLatin1(text)); // nothing open: harmless
        QCOMPARE(count(db, QStringLiteral("T_A")), 1);
        QVERIFY(!db.inTransaction()); // reads open none

        // A unit of work rolls back unless committed; a committed one is kept.
        try {
            UnitOfWork unit(&db);
            db.exec(QStringLiteral("insert into T_A(ID,NAME) values(3,'three')"));
            throw DbError(QStringLiteral("refused"));
        } catch (const DbError &) {
        }
        QCOMPARE(count(*other, QStringLiteral("T_A")), 1);
        {
            UnitOfWork unit(&db);
            db.exec(QStringLiteral("insert into T_A(ID,NAME) values(4,'four')"));
            unit.commit();
        }
        QCOMPARE(count(*other, QStringLiteral("T_A")), 2);
    }

    // Two workstations that each hold a row the other wants: the server breaks the deadlock by
    // failing one of them, whose unit of work then runs again once the other has ended, so both
    // are saved and neither user sees the deadlock.
    void aUnitOfWorkBrokenByADeadlockRunsAgain()
    {
        REQUIRE_TEST_SERVER();
        Fixture f;
        f.db->exec(QStringLiteral("insert into T_A(ID,AMOUNT) values(1,0)"));
        f.db->exec(QStringLiteral("insert into T_A(ID,AMOUNT) values(2,0)"));
        f.db->commit();
        std::latch bothHoldOne(2);
        std::atomic<int> attempts = 0;
        QStringList errors;
        std::mutex errorsLock;
        auto workstation = [&](int first, int second, int amount) {
            try {
                auto db = f.server.connect();
                bool firstAttempt = true;
                UnitOfWork::run(
                    [&] {
                        ++attempts;
                        const QString add =
                            QStringLiteral("update T_A set AMOUNT = AMOUNT + :N where ID = :ID");
                        db->exec(add, {{QStringLiteral("N"), amount}, {QStringLiteral("ID"), first}});
                        if (std::exchange(firstAttempt, false))
                            bothHoldOne.arrive_and_wait();
                        db->exec(add, {{QStringLiteral("N"), amount}, {QStringLiteral("ID"), second}});
                    },
                    db.get());
            } catch (const DbError &e) {
                const std::lock_guard guard(errorsLock);
                errors << e.message();
            }
        };
        std::thread a(workstation, 1, 2, 1);
        std::thread b(workstation, 2, 1, 10);
        a.join();
        b.join();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
        // At least one of them ran again. A workstation that runs again may take its first row
        // back before the other, woken by the rollback, has it: the circle closes once more and the
        // server breaks it again, which a loaded machine makes likelier.
        QVERIFY2(attempts.load() >= 3, qPrintable(QString::number(attempts.load())));
        // each added once to each row: the attempt the server broke left nothing
        QCOMPARE(count(*f.db, QStringLiteral("T_A"), QStringLiteral(" where AMOUNT = 11")), 2);

        // Inside another unit it cannot run again alone: the conflict reaches the caller, in words.
        const DbError conflict(EngineMessage::worded(QStringLiteral("deadlock detected"),
                                                     DbError::sentence(DbError::Kind::Conflict)),
                               QString(), DbError::Kind::Conflict);
        int inner = 0;
        try {
            UnitOfWork outer(f.db.get());
            UnitOfWork::run(
                [&] {
                    ++inner;
                    throw conflict;
                },
                f.db.get());
            QFAIL("the conflict did not reach the caller");
        } catch (const DbError &e) {
            QCOMPARE(e.kind(), DbError::Kind::Conflict);
        }
        QCOMPARE(inner, 1);
    }

    // As on the hospital's server, a failing statement undoes only itself: the transaction's
    // earlier work stays and can still be committed.
    void aFailedStatementKeepsTheTransaction()
    {
        REQUIRE_TEST_SERVER();
        Fixture f;
        HisConnection &db = *f.db;
        db.exec(QStringLiteral("insert into T_A(ID,NAME) values(1,'kept')"));
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 db.exec(QStringLiteral("insert into T_A(ID,NAME) values('x','bad')")));
        QVERIFY_THROWS_EXCEPTION(DbError, db.exec(QStringLiteral("insert into T_NONE values(1)")));
        QVERIFY(db.inTransaction());
        db.exec(QStringLiteral("insert into T_A(ID,NAME) values(2,'kept too')"));
        db.commit();
        QCOMPARE(count(*f.server.connect(), QStringLiteral("T_A")), 2);
    }

    // A statement's savepoint stays set until the next statement releases it: a failure later in
    // the transaction undoes only the failing statement, whatever ran in between (a reader whose
    // rows come a block at a time, a procedure that failed as a whole), and a transaction that
    // ends leaves nothing for the next one to release.
    void aFailureUndoesOnlyItselfBetweenReadsAndProcedures()
    {
        REQUIRE_TEST_SERVER();
        Fixture f;
        HisConnection &db = *f.db;
        // rows past a reader's first block: 1, 2, 4 ... 2,048
        db.exec(QStringLiteral("insert into T_A(ID,NAME) values(1,'row')"));
        int rows = 1;
        while (rows <= ServerRows::kBlockRows) {
            db.exec(QStringLiteral("insert into T_A(ID,NAME) select ID + :N, NAME from T_A"),
                    {{QStringLiteral("N"), rows}});
            rows *= 2;
        }
        HisConnection::Reader reader(db, QStringLiteral("select ID from T_A order by ID"));
        QVERIFY(reader.next());
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 db.exec(QStringLiteral("insert into T_A(ID,NAME) values('x','bad')")));
        ProcedureRegistry::add(QStringLiteral("TEST_FAILS_AT_ONCE"), [](ProcCall &call) {
            call.connection.exec(QStringLiteral("insert into T_A(ID,NAME) values(-1,'undone')"));
            call.connection.exec(QStringLiteral("insert into T_NONE values(1)"));
        });
        StoredProc proc(&db, QStringLiteral("TEST_FAILS_AT_ONCE"));
        QVERIFY_THROWS_EXCEPTION(DbError, proc.ExecProc());
        db.exec(QStringLiteral("insert into T_A(ID,NAME) values(:ID,'last')"),
                {{QStringLiteral("ID"), rows + 1}});
        QVERIFY_THROWS_EXCEPTION(DbError, db.exec(QStringLiteral("insert into T_NONE values(2)")));
        qint64 last = reader.integer(0);
        int read = 1;
        while (reader.next()) {
            QCOMPARE(reader.integer(0), last + 1);
            last = reader.integer(0);
            ++read;
        }
        QCOMPARE(read, rows); // the reader's rows as they stood when it opened, past its first block
        db.commit();
        auto other = f.server.connect();
        QCOMPARE(count(*other, QStringLiteral("T_A")), rows + 1);
        QCOMPARE(count(*other, QStringLiteral("T_A"), QStringLiteral(" where ID < 1")), 0);

        // The next transaction starts with nothing set: its statements, a failure among them and
        // a rollback behave as in the first.
        db.exec(QStringLiteral("delete from T_A where ID = 1"));
        QVERIFY_THROWS_EXCEPTION(DbError, db.exec(QStringLiteral("delete from T_NONE")));
        db.exec(QStringLiteral("delete from T_A where ID = 2"));
        db.rollback();
        db.exec(QStringLiteral("delete from T_A where ID = 3"));
        db.commit();
        QCOMPARE(count(*other, QStringLiteral("T_A")), rows);
        QCOMPARE(count(*other, QStringLiteral("T_A"), QStringLiteral(" where ID in (1, 2)")), 2);
    }

    // A stored procedure's statements share one savepoint: one that fails undoes the whole
    // procedure, even when the procedure caught the failure and went on, and the caller's
    // transaction (begun before the call or by the procedure itself) goes on without it.
    void aFailedProcedureUndoesItselfOnly_data()
    {
        QTest::addColumn<bool>("transactionBefore");
        QTest::addColumn<bool>("procedureCatches");
        QTest::newRow("failure passed on") << true << false;
        QTest::newRow("failure caught inside") << true << true;
        QTest::newRow("transaction begun inside") << false << false;
        QTest::newRow("caught, transaction begun inside") << false << true;
    }
    void aFailedProcedureUndoesItselfOnly()
    {
        REQUIRE_TEST_SERVER();
        QFETCH(bool, transactionBefore);
        QFETCH(bool, procedureCatches);
        Fixture f;
        HisConnection &db = *f.db;
        if (transactionBefore)
            db.exec(QStringLiteral("insert into T_A(ID,NAME) values(1,'before')"));
        ProcedureRegistry::add(QStringLiteral("TEST_FAILS_HALFWAY"), [procedureCatches](ProcCall &call) {
            call.connection.exec(QStringLiteral("insert into T_A(ID,NAME) values(2,'first write')"));
            try {
                call.connection.exec(QStringLiteral("insert into T_A(ID,NAME) values('x','bad')"));
            } catch (const DbError &) {
                if (!procedureCatches)
                    throw;
                call.connection.exec(QStringLiteral("insert into T_A(ID,NAME) values(3,'after')"));
            }
        });
        StoredProc proc(&db, QStringLiteral("TEST_FAILS_HALFWAY"));
        try {
            proc.ExecProc();
            QFAIL("the procedure's failure was not reported");
        } catch (const DbError &e) {
            // a text that is no number, in the hospital database's words
            QVERIFY2(e.message().contains(QLatin1String("ORA-01722")), qPrintable(e.message()));
        }
        QCOMPARE(count(db, QStringLiteral("T_A"), QStringLiteral(" where ID > 1")), 0);
        db.exec(QStringLiteral("insert into T_A(ID,NAME) values(4,'later')"));
        db.commit();
        QCOMPARE(count(*f.server.connect(), QStringLiteral("T_A")), transactionBefore ? 2 : 1);
    }

    // Inside a procedure a batch's runs go to the server many at a time (the rows of an insert many
    // to a statement, a full queue while the next is filled): they are all there before the
    // procedure's next statement reads and changed() counts them; one failing run (the 1,201st)
    // fails the procedure with nothing of it kept, even when the batch's end is the procedure's
    // end and nothing read or counted after it, or when runs are still on their way as the
    // procedure fails of itself.
    void batchRunsOfAProcedure_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("failingRow"); // 0: none, -1: the procedure fails after its runs
        QTest::newRow("all run") << 1500 << 0;
        QTest::newRow("one fails") << 1500 << 1201;
        QTest::newRow("several full queues") << 4500 << 0;
        QTest::newRow("one fails in an earlier queue") << 4500 << 1201;
        QTest::newRow("procedure fails with runs on their way") << 2500 << -1;
    }
    void batchRunsOfAProcedure()
    {
        REQUIRE_TEST_SERVER();
        QFETCH(int, rows);
        QFETCH(int, failingRow);
        Fixture f;
        HisConnection &db = *f.db;
        db.exec(QStringLiteral("insert into T_A(ID,NAME) values(0,'before')"));
        int counted = -1;
        int updated = -1;
        ProcedureRegistry::add(QStringLiteral("TEST_BATCH"), [&](ProcCall &call) {
            {
                HisConnection::Batch inserts(
                    call.connection,
                    QStringLiteral("insert into T_A(ID,NAME,AMOUNT) values(:ID,:NAME,:AMOUNT)"),
                    {QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("AMOUNT")},
                    {1, QString(), 0.5});
                for (int i = 1; i <= rows; ++i) {
                    inserts.run(
                        {i, QStringLiteral("n%1").arg(i),
                         i == failingRow ? QVariant(QStringLiteral("no number")) : QVariant(i + 0.25)});
                    if (failingRow < 0 && i == rows)
                        throw DbError(QStringLiteral("the procedure's own failure"));
                }
            }
            if (failingRow)
                return; // the batch's end is the procedure's end
            counted = count(call.connection, QStringLiteral("T_A"), QStringLiteral(" where ID > 0"));
            HisConnection::Batch updates(call.connection,
                                         QStringLiteral("update T_A set NAME = :NAME where ID = :ID"),
                                         {QStringLiteral("ID"), QStringLiteral("NAME")}, {1, QString()});
            for (int i = 1; i <= rows; i += 2)
                updates.run({i, QStringLiteral("odd")});
            updated = updates.changed();
        });
        StoredProc proc(&db, QStringLiteral("TEST_BATCH"));
        if (failingRow) {
            QVERIFY_THROWS_EXCEPTION(DbError, proc.ExecProc());
        } else {
            proc.ExecProc();
            QCOMPARE(counted, rows);
            QCOMPARE(updated, rows / 2);
            QCOMPARE(count(db, QStringLiteral("T_A"), QStringLiteral(" where NAME = 'odd'")), rows / 2);
            QCOMPARE(count(db, QStringLiteral("T_A"), QStringLiteral(" where AMOUNT = ID + 0.25")), rows);
        }
        QVERIFY(db.inTransaction());
        db.exec(QStringLiteral("insert into T_A(ID,NAME) values(-1,'after')")); // the session goes on
        db.commit();
        QCOMPARE(count(*f.server.connect(), QStringLiteral("T_A")), failingRow ? 2 : rows + 2);
    }

    // Inside a procedure a batch's updates by key go many to a statement with the effect of one
    // run after the other: a key run again (soon after or in the same run of a hundred) changes
    // its row again, in order; a key no row has changes nothing and is not counted; an empty text
    // sets NULL. One failing run fails the procedure with nothing of it kept.
    void batchUpdatesByKey_data()
    {
        QTest::addColumn<bool>("oneFails");
        QTest::newRow("all run") << false;
        QTest::newRow("one fails") << true;
    }
    void batchUpdatesByKey()
    {
        REQUIRE_TEST_SERVER();
        QFETCH(bool, oneFails);
        Fixture f;
        HisConnection &db = *f.db;
        db.execScript(QStringLiteral(
            "insert into T_A(ID,NAME,AMOUNT) select g, 'n', 0 from generate_series(1, 300) g"));
        db.commit();
        int updated = -1;
        ProcedureRegistry::add(QStringLiteral("TEST_BATCH_UPDATES"), [&](ProcCall &call) {
            HisConnection::Batch updates(
                call.connection,
                QStringLiteral("update T_A set AMOUNT = AMOUNT + :N, NAME = :NAME where ID = :ID"),
                {QStringLiteral("ID"), QStringLiteral("N"), QStringLiteral("NAME")}, {1, 1, QString()});
            for (int i = 1; i <= 250; ++i) {
                updates.run({i, 1, QStringLiteral("a")});
                if (i % 50 == 0) // the key before, again
                    updates.run({i - 1, 10, QStringLiteral("b%1").arg(i)});
                if (i == 120)
                    updates.run({120, 100, QStringLiteral("c")}); // the same key twice in a row
            }
            updates.run({999, 1, QStringLiteral("none")});
            updates.run({QVariant(), 1, QStringLiteral("none")});
            updates.run({251, 1, QString()});
            updates.run(
                {252, oneFails ? QVariant(QStringLiteral("no number")) : QVariant(2), QStringLiteral("z")});
            updated = updates.changed();
        });
        StoredProc proc(&db, QStringLiteral("TEST_BATCH_UPDATES"));
        if (oneFails) {
            QVERIFY_THROWS_EXCEPTION(DbError, proc.ExecProc());
            db.commit();
            QCOMPARE(count(db, QStringLiteral("T_A"), QStringLiteral(" where AMOUNT = 0 and NAME = 'n'")),
                     300);
            return;
        }
        proc.ExecProc();
        db.commit();
        QCOMPARE(updated, 252 + 5 + 1);
        Query q(&db);
        q.SetSQL(QStringLiteral("select ID, NAME, AMOUNT from T_A where AMOUNT <> 1 or NAME is null or "
                                "NAME <> 'a' order by ID"));
        q.Open();
        QStringList rows;
        for (q.First(); !q.Eof(); q.Next())
            rows << QStringLiteral("%1 %2 %3")
                        .arg(q.FieldByName(QStringLiteral("ID")).AsString(),
                             q.FieldByName(QStringLiteral("NAME")).AsString(),
                             q.FieldByName(QStringLiteral("AMOUNT")).AsString());
        const QStringList expected{"49 b50 11",   "99 b100 11",  "120 c 101", "149 b150 11",
                                   "199 b200 11", "249 b250 11", "251  1",    "252 z 2"};
        QCOMPARE(rows.mid(0, expected.size()), expected);
        QCOMPARE(rows.size(), expected.size() + 48); // 253 to 300 untouched
    }

    // A batch's runs that give the same value as the run before at a place, or a value alike but
    // not the same (a text made again, an empty text or NULL, a whole number or a fraction of the
    // same figure, a NULL number), write each run's own value, in statements of many rows that go
    // while the next are queued; the session plans its later statements as before, also after a
    // run failed.
    void batchRunsRepeatingValues_data()
    {
        QTest::addColumn<bool>("oneFails");
        QTest::newRow("all run") << false;
        QTest::newRow("one fails") << true;
    }
    void batchRunsRepeatingValues()
    {
        REQUIRE_TEST_SERVER();
        QFETCH(bool, oneFails);
        Fixture f;
        HisConnection &db = *f.db;
        const QVariantList names{QStringLiteral("心电"),
                                 QString(QStringLiteral("心")) + QStringLiteral("电"),
                                 QString(),
                                 QStringLiteral(""),
                                 QVariant(),
                                 QStringLiteral("a")};
        const QVariantList amounts{
            0,  0.0, QVariant(QMetaType::fromType<int>()), QVariant(qint64(3)), 1.5, QStringLiteral("2.25"),
            1.5};
        auto nameOf = [&](int i) { return names.at((i / 7) % names.size()); };
        auto amountOf = [&](int i) { return amounts.at((i / 3) % amounts.size()); };
        constexpr int kRuns = 450;
        ProcedureRegistry::add(QStringLiteral("TEST_BATCH_REPEATS"), [&](ProcCall &call) {
            HisConnection::Batch inserts(
                call.connection, QStringLiteral("insert into T_A(ID,NAME,AMOUNT) values(:ID,:NAME,:AMOUNT)"),
                {QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("AMOUNT")},
                {1, QStringLiteral("x"), 1.5});
            for (int i = 1; i <= kRuns; ++i)
                inserts.run({i, nameOf(i),
                             oneFails && i == 330 ? QVariant(QStringLiteral("no number")) : amountOf(i)});
            inserts.changed();
        });
        StoredProc proc(&db, QStringLiteral("TEST_BATCH_REPEATS"));
        if (oneFails)
            QVERIFY_THROWS_EXCEPTION(DbError, proc.ExecProc());
        else
            proc.ExecProc();
        Query mode(&db);
        mode.SetSQL(QStringLiteral("select current_setting('plan_cache_mode') M from dual"));
        mode.Open();
        QCOMPARE(mode.FieldByName(QStringLiteral("M")).AsString(), QStringLiteral("auto"));
        mode.Close();
        db.commit();
        if (oneFails) {
            QCOMPARE(count(db, QStringLiteral("T_A")), 0);
            return;
        }
        QStringList expected;
        for (int i = 1; i <= kRuns; ++i) {
            const QString name = nameOf(i).toString();
            const QVariant amount = amountOf(i);
            expected << QStringLiteral("%1 %2 %3")
                            .arg(i)
                            .arg(name.isEmpty() ? QStringLiteral("-") : name,
                                 amount.isNull() ? QStringLiteral("-")
                                                 : QString::number(amount.toDouble(), 'f', 2));
        }
        Query q(&db);
        q.SetSQL(QStringLiteral("select ID, nvl(NAME, '-') NAME, nvl(to_char(AMOUNT, 'FM990.00'), '-') "
                                "AMOUNT from T_A order by ID"));
        q.Open();
        QStringList rows;
        for (q.First(); !q.Eof(); q.Next())
            rows << QStringLiteral("%1 %2 %3")
                        .arg(q.FieldByName(QStringLiteral("ID")).AsString(),
                             q.FieldByName(QStringLiteral("NAME")).AsString(),
                             q.FieldByName(QStringLiteral("AMOUNT")).AsString());
        QCOMPARE(rows, expected);
    }

    // A procedure's reader gives each value as a query gives it: texts, NULLs, whole and
    // fractional numbers, and dates (read the query's way).
    void readerGivesWhatAQueryGives()
    {
        REQUIRE_TEST_SERVER();
        Fixture f;
        HisConnection &db = *f.db;
        db.exec(QStringLiteral("insert into T_A(ID,NAME,AMOUNT,DAY) values(1,'心电 ',12.5,:DAY)"),
                {{QStringLiteral("DAY"), QDateTime(QDate(2025, 3, 1), QTime(8, 30))}});
        db.exec(QStringLiteral("insert into T_A(ID,NAME,AMOUNT) values(2,'',-3)"));
        db.exec(QStringLiteral("insert into T_A(ID,AMOUNT) values(9999999999,0.01)"));
        const QStringList statements{
            QStringLiteral("select ID, NAME, AMOUNT, ID * 0.5 HALF from T_A where ID > :LOW order by ID"),
            QStringLiteral("select ID, DAY from T_A where ID > :LOW order by ID")};
        for (const QString &sql : statements) {
            Query query(&db);
            query.SetSQL(sql);
            query.setParam(QStringLiteral("LOW"), 0);
            query.Open();
            HisConnection::Reader reader(db, sql, {{QStringLiteral("LOW"), 0}});
            int row = 0;
            while (reader.next()) {
                QVERIFY(row < query.RecordCount());
                for (int c = 0; c < query.fieldNames().size(); ++c) {
                    const QVariant expected = query.value(row, c);
                    const QVariant actual = reader.value(c);
                    QCOMPARE(actual.isNull(), expected.isNull());
                    QCOMPARE(actual.typeId(), expected.typeId());
                    QCOMPARE(actual.toString(), expected.toString());
                }
                QCOMPARE(reader.integer(0), query.value(row, 0).toLongLong());
                ++row;
            }
            QCOMPARE(row, 3);
        }
    }

    // The session's prepared statement of a text serves a second run of it while a reader of the
    // first is still open: each reads its own rows with its own values.
    void aReaderKeepsItsRowsWhileTheSameTextRunsAgain()
    {
        REQUIRE_TEST_SERVER();
        Fixture f;
        HisConnection &db = *f.db;
        for (int id = 1; id <= 4; ++id)
            db.exec(QStringLiteral("insert into T_A(ID,NAME) values(:ID,'x')"), {{QStringLiteral("ID"), id}});
        db.commit();
        const QString sql = QStringLiteral("select ID from T_A where ID >= :LOW order by ID");
        HisConnection::Reader reader(db, sql, {{QStringLiteral("LOW"), 1}});
        QVERIFY(reader.next());
        QCOMPARE(reader.integer(0), 1);
        Query query(&db);
        query.SetSQL(sql);
        query.setParam(QStringLiteral("LOW"), 4);
        query.Open();
        QCOMPARE(query.RecordCount(), 1);
        QList<qint64> rest;
        while (reader.next())
            rest << reader.integer(0);
        QCOMPARE(rest, QList<qint64>({2, 3, 4}));
    }

    // A query's statement is prepared once on the server; a run of one-off texts does not pile
    // them up there, and a text whose statement was let go is prepared again.
    void oneOffQueriesDoNotPileUpOnTheServer()
    {
        REQUIRE_TEST_SERVER();
        Fixture f;
        HisConnection &db = *f.db;
        const auto value = [&db](int k) {
            Query q(&db);
            q.SetSQL(QStringLiteral("select count(*) + :N + %1 N from T_A").arg(k));
            q.setParam(QStringLiteral("N"), 1);
            q.Open();
            return q.FieldByName(QStringLiteral("N")).AsInteger();
        };
        for (int k = 0; k < 300; ++k)
            QCOMPARE(value(k), k + 1);
        QCOMPARE(value(0), 1);
        QVERIFY(count(db, QStringLiteral("pg_prepared_statements")) <= 256 + 1);
    }

    // Values stay bound; an empty text is NULL as in the hospital database; numbers read back exactly
    // and in the embedded engine's kinds; a date keeps no fractions of a second.
    void boundValuesAndTheirKinds()
    {
        REQUIRE_TEST_SERVER();
        Fixture f;
        HisConnection &db = *f.db;
        const QString hostile = QStringLiteral("x'); delete from T_A; --");
        db.exec(QStringLiteral("insert into T_A(ID,NAME,AMOUNT,DAY) values(:ID,:NAME,:AMOUNT,:DAY)"),
                {{QStringLiteral("ID"), 1},
                 {QStringLiteral("NAME"), hostile},
                 {QStringLiteral("AMOUNT"), QStringLiteral("1234567890.15")},
                 {QStringLiteral("DAY"), QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 890))}});
        db.exec(QStringLiteral("insert into T_A(ID,NAME) values(:ID,:NAME)"),
                {{QStringLiteral("ID"), 2}, {QStringLiteral("NAME"), QString()}});
        db.exec(QStringLiteral("insert into T_A(ID,NAME) values(:ID,:NAME)"),
                {{QStringLiteral("ID"), 3}, {QStringLiteral("NAME"), QStringLiteral("")}});
        db.commit();
        QCOMPARE(count(db, QStringLiteral("T_A"), QStringLiteral(" where NAME is null")), 2);

        Query q(&db);
        q.SetSQL(QStringLiteral("select ID, NAME, AMOUNT, DAY, AMOUNT*3 TRIPLE from T_A where ID=:ID"));
        q.setParam(QStringLiteral("ID"), 1);
        q.Open();
        QCOMPARE(q.FieldByName(QStringLiteral("NAME")).AsString(), hostile);
        QCOMPARE(q.FieldByName(QStringLiteral("ID")).Value().typeId(), QMetaType::LongLong);
        QCOMPARE(q.FieldByName(QStringLiteral("AMOUNT")).AsString(), QStringLiteral("1234567890.15"));
        QCOMPARE(q.FieldByName(QStringLiteral("TRIPLE")).AsString(), QStringLiteral("3703703670.45"));
        QCOMPARE(q.FieldByName(QStringLiteral("DAY")).AsDateTime(),
                 QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    }

    // Sequence values are never handed out twice: not after a RollBack, not to two workstations.
    void sequencesNeverRepeat()
    {
        REQUIRE_TEST_SERVER();
        Fixture f;
        auto other = f.server.connect();
        QSet<qint64> seen;
        for (int i = 0; i < 5; ++i) {
            f.db->startTransaction();
            QVERIFY(!seen.contains(f.db->nextVal(QStringLiteral("SQ_T_A_ID"))));
            seen.insert(f.db->nextVal(QStringLiteral("SQ_T_A_ID")) - 1);
            f.db->rollback();
            const qint64 v = other->nextVal(QStringLiteral("SQ_T_A_ID"));
            QVERIFY(!seen.contains(v));
            seen.insert(v);
        }
    }

    // Two workstations draw the first number of a new year at once, and each makes the year's
    // counter: the one that comes second waits until the first has ended and draws the next value,
    // instead of failing on the server's catalogue (a raw "duplicate key" of pg_class). The first
    // holds its transaction open until the second is seen waiting.
    void aSequenceMadeByTwoWorkstationsAtOnce()
    {
        REQUIRE_TEST_SERVER();
        Fixture f;
        const QString counter = QStringLiteral("SP_SB_GETLSH$SB_DB0000$2031");
        f.db->startTransaction();
        f.db->sequences().create(counter, 1);
        QCOMPARE(f.db->nextVal(counter), qint64(1));
        std::atomic<qint64> otherSession = 0;
        qint64 drawn = 0;
        QString failure;
        std::thread other([&] {
            try {
                auto db = f.server.connect();
                Query session(db.get());
                session.SetSQL(QStringLiteral("select userenv('SESSIONID') S from dual"));
                session.Open();
                otherSession = session.FieldByName(QStringLiteral("S")).AsInteger();
                db->startTransaction();
                db->sequences().create(counter, 1);
                drawn = db->nextVal(counter);
                db->commit();
            } catch (const DbError &e) {
                failure = e.message();
            }
        });
        auto watcher = f.server.connect();
        bool waits = false;
        for (const QDeadlineTimer deadline(120000); !waits && !deadline.hasExpired();) {
            if (otherSession.load() != 0)
                waits = count(*watcher, QStringLiteral("pg_stat_activity"),
                              QStringLiteral(" where pid = %1 and wait_event_type = 'Lock'")
                                  .arg(otherSession.load())) == 1;
            if (!waits)
                QThread::msleep(5);
        }
        f.db->commit();
        other.join();
        QVERIFY2(waits, "the second workstation never waited for the first");
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(drawn, qint64(2));
    }

    // The server ends the session (a restart, a broken network): the pending work is reported as lost
    // with its cause, a later Commit raises instead of reporting success, and nothing of it is kept.
    void aLostConnectionIsReportedAndNothingIsSaved()
    {
        REQUIRE_TEST_SERVER();
        Fixture f;
        HisConnection &db = *f.db;
        db.exec(QStringLiteral("insert into T_A(ID,NAME) values(1,'pending')"));
        TestServer::admin(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(db.sessionId()));
        try {
            db.exec(QStringLiteral("insert into T_A(ID,NAME) values(2,'after')"));
            QFAIL("a statement on a lost connection went through");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(QLatin1String("was lost")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QLatin1String("terminat")), qPrintable(e.message())); // the cause
        }
        QVERIFY_THROWS_EXCEPTION(DbError, db.exec(QStringLiteral("Commit")));
        QCOMPARE(count(*f.server.connect(), QStringLiteral("T_A")), 0);
    }

    // The server ends the session while no unit of work is open (a restart between two actions):
    // the next statement connects again as the same account and runs, reads and writes alike.
    void aSessionLostBetweenStatementsIsOpenedAgain()
    {
        REQUIRE_TEST_SERVER();
        Fixture f;
        HisConnection &db = *f.db;
        db.exec(QStringLiteral("insert into T_A(ID,NAME) values(1,'kept')"));
        db.commit();
        for (const bool reading : {true, false}) {
            const qint64 before = db.sessionId();
            TestServer::admin(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(before));
            QElapsedTimer timer;
            timer.start();
            if (reading) {
                QCOMPARE(count(db, QStringLiteral("T_A")), 1);
            } else {
                db.exec(QStringLiteral("insert into T_A(ID,NAME) values(2,'after')"));
                db.commit();
            }
            qInfo("%s after the session was ended: %lld ms", reading ? "read" : "write",
                  qint64(timer.elapsed()));
            QVERIFY(db.sessionId() != before);
        }
        QCOMPARE(count(*f.server.connect(), QStringLiteral("T_A")), 2);
        // A procedure's work that finds the session ended is not run again from its middle: it
        // fails, and the next one runs on a new session.
        TestServer::admin(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(db.sessionId()));
        QVERIFY_THROWS_EXCEPTION(DbError, db.asOneStatement([&] {
            db.exec(QStringLiteral("insert into T_A(ID,NAME) values(100,'in a procedure')"));
        }));
        db.rollback();
        db.asOneStatement(
            [&] { db.exec(QStringLiteral("insert into T_A(ID,NAME) values(100,'in a procedure')")); });
        db.commit();
        QCOMPARE(count(*f.server.connect(), QStringLiteral("T_A")), 3);
    }

    // A unit of work cut by the loss is rolled back and reported as not saved, in the user's words;
    // the next unit runs on a new session, and nothing of the cut one is kept.
    void aUnitCutByTheLossIsNotSavedAndCanBeDoneAgain()
    {
        REQUIRE_TEST_SERVER();
        Fixture f;
        HisConnection &db = *f.db;
        try {
            UnitOfWork unit(&db);
            db.exec(QStringLiteral("insert into T_A(ID,NAME) values(1,'cut')"));
            TestServer::admin(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(db.sessionId()));
            db.exec(QStringLiteral("insert into T_A(ID,NAME) values(2,'cut')"));
            unit.commit();
            QFAIL("a unit of work cut by a lost connection was committed");
        } catch (const DbError &e) {
            QCOMPARE(e.kind(), DbError::Kind::ConnectionLost);
            QString sentence;
            QString engineText;
            QVERIFY(EngineMessage::split(e.message(), &sentence, &engineText));
            QVERIFY2(sentence.contains(QStringLiteral("没有保存")), qPrintable(sentence));
        }
        QVERIFY(!db.inTransaction());
        UnitOfWork again(&db);
        db.exec(QStringLiteral("insert into T_A(ID,NAME) values(1,'again')"));
        again.commit();
        const auto other = f.server.connect();
        QCOMPARE(count(*other, QStringLiteral("T_A")), 1);
        QCOMPARE(count(*other, QStringLiteral("T_A"), QStringLiteral(" where NAME='again'")), 1);
    }

    // The session ends while a reader is in the middle of its rows: the reader reports the loss
    // (never an early end of the rows). Outside a unit of work the next statement runs on a new
    // session; a unit of work cut by it saves nothing, and its Commit raises.
    void aSessionLostDuringAReadIsReported()
    {
        REQUIRE_TEST_SERVER();
        Fixture f;
        HisConnection &db = *f.db;
        const int total = 2 * ServerRows::kBlockRows;
        db.execScript(
            QStringLiteral("INSERT INTO T_A(ID, NAME) SELECT i, 'n' || i FROM generate_series(1, %1) i")
                .arg(total));
        db.commit();
        for (const bool inUnit : {false, true}) {
            if (inUnit)
                db.exec(QStringLiteral("insert into T_A(ID,NAME) values(0,'cut')"));
            const qint64 before = db.sessionId();
            int read = 0;
            try {
                HisConnection::Reader rows(
                    db, QStringLiteral("select ID, NAME from T_A where ID > 0 order by ID"));
                QVERIFY(rows.next());
                TestServer::admin(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(before));
                for (read = 1; rows.next(); ++read)
                    QCOMPARE(rows.integer(0), qint64(read + 1));
                QFAIL("a reader ended its rows on a lost session");
            } catch (const DbError &e) {
                QCOMPARE(e.kind(), DbError::Kind::ConnectionLost);
            }
            QVERIFY(read < total);
            if (inUnit) {
                QVERIFY_THROWS_EXCEPTION(DbError, db.exec(QStringLiteral("Commit")));
                QVERIFY(!db.inTransaction());
            }
            QCOMPARE(count(db, QStringLiteral("T_A")), total);
            QVERIFY(db.sessionId() != before);
        }
    }

    // A server that stays away: each statement says so in the user's words, and the first one
    // after it is back connects again.
    void aServerAwayIsWaitedFor()
    {
        REQUIRE_TEST_SERVER();
        Fixture f;
        const QString account = QStringLiteral("ostrel_away_%1").arg(QCoreApplication::applicationPid());
        TestServer::admin(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'pw-away' SUPERUSER").arg(account));
        HisConnection away;
        away.openServer(f.server.service(), account, QStringLiteral("pw-away"));
        TestServer::admin(QStringLiteral("ALTER ROLE %1 NOLOGIN").arg(account));
        TestServer::admin(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(away.sessionId()));
        for (int i = 0; i < 2; ++i) {
            try {
                count(away, QStringLiteral("T_A"));
                QFAIL("a statement ran without a session");
            } catch (const DbError &e) {
                QVERIFY2(e.kind() == DbError::Kind::LoginRefused || e.kind() == DbError::Kind::ConnectionLost,
                         qPrintable(e.message()));
                QVERIFY2(!e.message().contains(QLatin1String("pw-away")), qPrintable(e.message()));
            }
        }
        TestServer::admin(QStringLiteral("ALTER ROLE %1 LOGIN").arg(account));
        QCOMPARE(count(away, QStringLiteral("T_A")), 0);
        away.close();
        TestServer::admin(QStringLiteral("DROP ROLE %1").arg(account));
    }

    // A refused login says why, by the server's answer (a password, a database, an account that
    // may not log in) or its silence, with the server's reason and never the password.
    void aRefusedConnectionSaysWhy_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("database"); // empty: the run's own
        QTest::addColumn<int>("kind");
        const QString account = refusedAccount();
        QTest::newRow("wrong password") << account << "n0t-the-pw"
                                        << "" << int(DbError::Kind::WrongPassword);
        QTest::newRow("unknown account") << "no_such_account"
                                         << "s3cret-pw"
                                         << "" << int(DbError::Kind::WrongPassword);
        QTest::newRow("no such database") << account << "pw-refused"
                                          << "no_such_database" << int(DbError::Kind::NoDatabase);
        QTest::newRow("may not log in") << account + "_off"
                                        << "pw-refused"
                                        << "" << int(DbError::Kind::LoginRefused);
    }
    void aRefusedConnectionSaysWhy()
    {
        REQUIRE_TEST_SERVER();
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(QString, database);
        QFETCH(int, kind);
        const QString off = refusedAccount() + QStringLiteral("_off");
        TestServer::admin(QStringLiteral("DO $$ BEGIN DROP ROLE IF EXISTS %1; DROP ROLE IF EXISTS %2; "
                                         "CREATE ROLE %1 LOGIN PASSWORD 'pw-refused'; "
                                         "CREATE ROLE %2 NOLOGIN PASSWORD 'pw-refused'; END $$")
                              .arg(refusedAccount(), off));
        // The run's own database takes the logins: nothing is written there.
        ServerService service = *ServerService::parse(TestServer::runService());
        if (!database.isEmpty())
            service.dbname = database;
        HisConnection db;
        try {
            db.openServer(service.text(), account, password);
            QFAIL("a refused login connected");
        } catch (const DbError &e) {
            QCOMPARE(int(e.kind()), kind);
            QVERIFY2(e.message().contains(account), qPrintable(e.message()));
            QVERIFY2(e.message().endsWith(DbError::sentence(e.kind()) + QLatin1Char('*')),
                     qPrintable(e.message()));
            QVERIFY2(!e.message().contains(password), qPrintable(e.message()));
        }
        TestServer::admin(
            QStringLiteral("DO $$ BEGIN DROP ROLE %1; DROP ROLE %2; END $$").arg(refusedAccount(), off));
        QVERIFY(!db.isOpen());
    }

    // A server that is not there: the network's sentence.
    void anAbsentServerIsUnreachable()
    {
        QTemporaryDir empty;
        HisConnection db;
        try {
            db.open(QStringLiteral("pg:host=%1;port=5999;dbname=x").arg(empty.path()));
            QFAIL("a server that is not there connected");
        } catch (const DbError &e) {
            QCOMPARE(e.kind(), DbError::Kind::Unreachable);
        }
    }

private:
    static QString refusedAccount()
    {
        return QStringLiteral("ostrel_refused_%1").arg(QCoreApplication::applicationPid());
    }
};

QTEST_GUILESS_MAIN(TestServerConnection)
#include "tst_serverconnection.moc"
