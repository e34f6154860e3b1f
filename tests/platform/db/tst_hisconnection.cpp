// The connection's transaction rules, sequences, and the Query / UpdateSql / StoredProc components
// on a real database file.
#include "BusyWait.h"
#include "HisConnection.h"
#include "HisDb.h"
#include "Query.h"
#include "SequenceStore.h"
#include "StoredProc.h"
#include "TestDatabase.h"
#include "UnitOfWork.h"
#include "UpdateSql.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <sqlite3.h>
#include <thread>

namespace {

// A workstation process of this program (--open-client PATH N): opens the file N times, reads once
// on each connection and closes it; prints one line per failed open and nothing else.
int runOpenClient(const QStringList &args)
{
    QTextStream out(stdout);
    const int times = args.value(1).toInt();
    for (int i = 0; i < times; ++i) {
        try {
            HisConnection db;
            db.open(args.value(0));
            Query q(&db);
            q.SetSQL(QStringLiteral("select count(*) from T_O"));
            q.Open();
        } catch (const DbError &e) {
            out << "failed: " << e.message().simplified() << '\n';
        }
    }
    return 0;
}

} // namespace

class TestHisConnection : public QObject
{
    Q_OBJECT

    static int count(HisConnection &db, const QString &table)
    {
        Query q(&db);
        q.SetSQL(QStringLiteral("select count(*) N from ") + table);
        q.Open();
        return int(q.FieldByName(QStringLiteral("N")).AsInteger());
    }

private slots:
    void writesWaitForCommitAndRollBackDiscards()
    {
        TestDatabase t;
        t.db().execScript(QStringLiteral("CREATE TABLE T_A(ID INTEGER, NAME TEXT); COMMIT;"));
        t.db().commit();
        QVERIFY(!t.db().inTransaction());

        t.db().exec(QStringLiteral("insert into T_A values(1,'one')"));
        QVERIFY(t.db().inTransaction());
        auto other = t.openSecond();
        QCOMPARE(count(*other, QStringLiteral("T_A")), 0); // not visible before Commit
        t.db().exec(QStringLiteral("  Commit ; "));
        QVERIFY(!t.db().inTransaction());
        QCOMPARE(count(*other, QStringLiteral("T_A")), 1);

        t.db().exec(QStringLiteral("insert into T_A values(2,'two')"));
        t.db().exec(QStringLiteral("ROLLBACK"));
        QCOMPARE(count(t.db(), QStringLiteral("T_A")), 1);

        // Ending with nothing open is harmless, in any spelling.
        for (const char *text : {"commit", "RollBack", "Rollback", "COMMIT"})
            t.db().exec(QString::fromLatin1(text));
        // Reads never open a transaction.
        QCOMPARE(count(t.db(), QStringLiteral("T_A")), 1);
        QVERIFY(!t.db().inTransaction());
        t.db().startTransaction();
        t.db().startTransaction(); // tolerated when already open
        t.db().rollback();
    }

    // Another workstation holds a write transaction: a write waits for it (told to the busy hook
    // when it begins and ends), goes through when it ends, and otherwise fails after the wait
    // with a message that says so, the engine's text before it.
    void aWriteWaitsForAnotherWorkstation()
    {
        TestDatabase t;
        t.db().execScript(QStringLiteral("CREATE TABLE T_W(ID INTEGER)"));
        t.db().commit();
        auto other = t.openSecond();
        other->exec(QStringLiteral("insert into T_W values(1)"));
        QList<bool> told;
        std::atomic<bool> isWaiting = false;
        BusyWait::setHook([&told, &isWaiting](bool waiting) {
            told << waiting;
            isWaiting = waiting;
        });
        BusyWait::setTimeout(300);
        const auto restore = qScopeGuard([] {
            BusyWait::setHook({});
            BusyWait::setTimeout(10000);
        });

        QElapsedTimer waited;
        waited.start();
        QString message;
        try {
            t.db().exec(QStringLiteral("insert into T_W values(2)"));
        } catch (const DbError &e) {
            message = e.message();
        }
        QVERIFY(waited.elapsed() >= 300);
        QCOMPARE(told, QList<bool>({true, false}));
        QVERIFY2(message.startsWith(QStringLiteral("database is locked:另一个工作站正在修改数据库")),
                 qPrintable(message));
        QVERIFY(message.endsWith(QLatin1Char('*')));
        QVERIFY(!t.db().inTransaction());
        QCOMPARE(count(t.db(), QStringLiteral("T_W")), 0); // reads never wait

        // The other workstation commits while this one waits: the write goes through.
        told.clear();
        BusyWait::setTimeout(10000);
        // it commits once the write waits for it, however long the write takes to get there
        std::thread committer([&other, &isWaiting] {
            while (!isWaiting)
                QThread::msleep(1);
            other->commit();
        });
        Query insert(&t.db());
        insert.SetSQL(QStringLiteral("insert into T_W values(3)"));
        insert.ExecSQL();
        committer.join();
        QCOMPARE(told, QList<bool>({true, false}));
        t.db().commit();
        QCOMPARE(count(t.db(), QStringLiteral("T_W")), 2);
    }

    void failedUnitOfWorkLeavesNothing()
    {
        TestDatabase t;
        t.db().execScript(QStringLiteral("CREATE TABLE T_B(ID INTEGER PRIMARY KEY)"));
        t.db().commit();
        try {
            t.db().exec(QStringLiteral("insert into T_B values(1)"));
            t.db().exec(QStringLiteral("insert into T_B values(1)")); // fails: duplicate key
            t.db().exec(QStringLiteral("Commit"));
            QFAIL("the duplicate must fail");
        } catch (const DbError &e) {
            QVERIFY(!e.message().isEmpty());
            t.db().exec(QStringLiteral("RollBack"));
        }
        QCOMPARE(count(t.db(), QStringLiteral("T_B")), 0);
    }

    void unitOfWorkCommitsOnlyWhenOutermost()
    {
        TestDatabase t;
        t.db().execScript(QStringLiteral("CREATE TABLE T_U(ID INTEGER PRIMARY KEY)"));
        t.db().commit();
        auto other = t.openSecond();
        auto insert = [&t](int id) {
            t.db().exec(QStringLiteral("insert into T_U values(:ID)"), {{QStringLiteral("ID"), id}});
        };

        { // left uncommitted (an early return, an exception): rolled back
            UnitOfWork unit(&t.db());
            insert(1);
        }
        QCOMPARE(count(*other, QStringLiteral("T_U")), 0);
        QVERIFY(!t.db().inTransaction());

        { // an inner unit's commit commits nothing; the outer one commits both
            UnitOfWork outer(&t.db());
            insert(2);
            UnitOfWork::run([&] { insert(3); }, &t.db());
            QCOMPARE(count(*other, QStringLiteral("T_U")), 0);
            outer.commit();
        }
        QCOMPARE(count(*other, QStringLiteral("T_U")), 2);

        { // an inner unit that failed, its error caught by the caller: the outer commit refuses
            UnitOfWork outer(&t.db());
            insert(4);
            try {
                UnitOfWork::run([&] { insert(2); }, &t.db()); // duplicate key
                QFAIL("the duplicate was stored");
            } catch (const DbError &) {
            }
            QVERIFY_THROWS_EXCEPTION(DbError, outer.commit());
        }
        QCOMPARE(count(*other, QStringLiteral("T_U")), 2);
        QVERIFY(!t.db().inTransaction());

        // Writes a caller has not ended yet are joined, never committed behind its back.
        insert(5);
        UnitOfWork::run([&] { insert(6); }, &t.db());
        QVERIFY(t.db().inTransaction());
        t.db().exec(QStringLiteral("RollBack"));
        QCOMPARE(count(t.db(), QStringLiteral("T_U")), 2);

        { // "Commit" sent as text inside a unit of work still ends the transaction at once
            UnitOfWork unit(&t.db());
            insert(7);
            t.db().exec(QStringLiteral("Commit"));
        }
        QCOMPARE(count(*other, QStringLiteral("T_U")), 3);
    }

    void sequencesNeverRepeat()
    {
        TestDatabase t;
        t.db().sequences().create(QStringLiteral("SQ_T_ID"), 100);
        t.db().sequences().create(QStringLiteral("SQ_T_ID"), 5); // existing sequence keeps its value
        QCOMPARE(t.db().nextVal(QStringLiteral("SQ_T_ID")), 100);
        t.db().execScript(QStringLiteral("CREATE TABLE T_C(ID INTEGER)"));
        t.db().exec(QStringLiteral("insert into T_C values(ORA_NEXTVAL('SQ_T_ID'))"));
        t.db().rollback();
        auto other = t.openSecond();
        QSet<qint64> seen{100};
        for (int i = 0; i < 50; ++i) {
            for (HisConnection *c : {&t.db(), other.get()}) {
                const qint64 v = c->nextVal(QStringLiteral("sq_t_id"));
                QVERIFY2(!seen.contains(v), qPrintable(QString::number(v)));
                QVERIFY(v > 101); // 101 went to the rolled-back insert
                seen.insert(v);
            }
        }
        QVERIFY_THROWS_EXCEPTION(DbError, t.db().nextVal(QStringLiteral("SQ_MISSING")));
    }

    void queryReadsTypedFieldsAndNavigates()
    {
        TestDatabase t;
        Query q;
        q.SetSQL(QStringLiteral("select 5.0 as amount, 2.5 b, 'x' c, null d, 42 e from dual union all "
                                "select 7, 0.1, 'y', 'z', 43 from dual"));
        q.Open();
        QCOMPARE(q.fieldNames(), QStringList({"AMOUNT", "B", "C", "D", "E"}));
        QCOMPARE(q.RecordCount(), 2);
        QCOMPARE(q.FieldByName(QStringLiteral("amount")).AsString(), QStringLiteral("5"));
        QCOMPARE(q.FieldByName(QStringLiteral("B")).AsString(), QStringLiteral("2.5"));
        QCOMPARE(q.FieldByName(QStringLiteral("B")).AsFloat(), 2.5);
        QVERIFY(q.FieldByName(QStringLiteral("D")).IsNull());
        QCOMPARE(q.FieldByName(QStringLiteral("D")).AsString(), QString());
        QCOMPARE(q.FieldByName(QStringLiteral("E")).AsInteger(), 42);
        QVERIFY_THROWS_EXCEPTION(DbError, q.FieldByName(QStringLiteral("NOPE")));
        QVERIFY_THROWS_EXCEPTION(DbError, q.FieldByName(QStringLiteral("C")).AsInteger());
        QStringList seen;
        for (q.First(); !q.Eof(); q.Next())
            seen << q.FieldByName(QStringLiteral("C")).AsString();
        QCOMPARE(seen, QStringList({"x", "y"}));
        QVERIFY(q.Locate(QStringLiteral("E"), 43));
        QCOMPARE(q.FieldByName(QStringLiteral("D")).AsString(), QStringLiteral("z"));
    }

    void boundValuesAreStoredAsTyped()
    {
        TestDatabase t;
        t.db().execScript(QStringLiteral("CREATE TABLE T_D(ID INTEGER, NAME TEXT)"));
        const QStringList values{QStringLiteral("O'Brien"), QStringLiteral("a -- b"),
                                 QStringLiteral("x; drop table T_D"), QStringLiteral("设备科")};
        Query ins;
        ins.SetSQL(QStringLiteral("insert into T_D(ID,NAME) values(:ID,:name)"));
        for (int i = 0; i < values.size(); ++i) {
            ins.setParam(QStringLiteral("id"), i);
            ins.setParam(QStringLiteral("NAME"), values.at(i));
            ins.ExecSQL();
            QCOMPARE(ins.RowsAffected(), 1);
        }
        ins.setParam(QStringLiteral("ID"), 9);
        ins.setParam(QStringLiteral("NAME"), QString("")); // an empty text is NULL
        ins.ExecSQL();
        t.db().commit();
        Query q;
        q.SetSQL(QStringLiteral("select NAME from T_D where ID<9 order by ID"));
        q.Open();
        QStringList read;
        for (; !q.Eof(); q.Next())
            read << q.FieldByName(QStringLiteral("NAME")).AsString();
        QCOMPARE(read, values);
        q.SetSQL(QStringLiteral("select count(*) N from T_D where NAME is null"));
        q.Open();
        QCOMPARE(q.FieldByName(QStringLiteral("N")).AsInteger(), 1);

        Query missing;
        missing.SetSQL(QStringLiteral("select * from T_D where ID=:ID"));
        QVERIFY_THROWS_EXCEPTION(DbError, missing.Open()); // unset parameter
        missing.SetSQL(QStringLiteral("select 1 from T_D; delete from T_D"));
        QVERIFY_THROWS_EXCEPTION(DbError, missing.Open()); // one statement at a time
    }

    void cachedUpdatesApplyThroughUpdateSql()
    {
        TestDatabase t;
        t.db().execScript(QStringLiteral("CREATE TABLE T_E(ID INTEGER PRIMARY KEY, NAME TEXT);"
                                         "INSERT INTO T_E VALUES(1,'a'),(2,'b'),(3,'c');"));
        t.db().commit();
        UpdateSql upd;
        upd.InsertSQL = QStringLiteral("insert into T_E(ID,NAME) values(:ID,:NAME)");
        upd.ModifySQL = QStringLiteral("update T_E set ID=:ID, NAME=:NAME where ID=:OLD_ID");
        upd.DeleteSQL = QStringLiteral("delete from T_E where ID=:OLD_ID");
        Query q;
        q.setCachedUpdates(true);
        q.setUpdateObject(&upd);
        q.SetSQL(QStringLiteral("select ID, NAME from T_E order by ID"));
        q.Open();
        q.FieldByName(QStringLiteral("NAME")).SetValue(QStringLiteral("A")); // row 1
        q.Next();
        q.Delete(); // row 2
        q.Append();
        q.FieldByName(QStringLiteral("ID")).SetValue(2); // reuses the deleted key
        q.FieldByName(QStringLiteral("NAME")).SetValue(QStringLiteral("new"));
        q.Post();
        QVERIFY(q.UpdatesPending());
        QCOMPARE(count(t.db(), QStringLiteral("T_E")), 3); // nothing written yet
        q.ApplyUpdates();
        q.CommitUpdates();
        t.db().exec(QStringLiteral("Commit"));
        QVERIFY(!q.UpdatesPending());
        Query check;
        check.SetSQL(
            QStringLiteral("select group_concat(ID||NAME,',') L from (select * from T_E order by ID)"));
        check.Open();
        QCOMPARE(check.FieldByName(QStringLiteral("L")).AsString(), QStringLiteral("1A,2new,3c"));

        // Cancelling puts the rows back as read.
        q.Open();
        q.FieldByName(QStringLiteral("NAME")).SetValue(QStringLiteral("zz"));
        q.Post();
        q.Last();
        q.Delete();
        q.CancelUpdates();
        QCOMPARE(q.RecordCount(), 3);
        QVERIFY(q.Locate(QStringLiteral("ID"), 1));
        QCOMPARE(q.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("A"));
    }

    // Rows are held lean (texts shared down a column, numbers unboxed): every value still reads
    // back as read or as set, and an edit changes only its own cell.
    void rowsKeepEveryValueAsReadAndAsEdited()
    {
        TestDatabase t;
        t.db().execScript(
            QStringLiteral("CREATE TABLE T_G(ID INTEGER PRIMARY KEY, NAME TEXT, AMOUNT NUMERIC, "
                           "NOTE TEXT, DATA BLOB)"));
        // Names repeat down the column, next to each other and apart, among 600 distinct notes; the
        // notes of the last 100 rows repeat the first ones, long after the column is taken for one
        // of distinct texts.
        const QStringList names{QStringLiteral("设备科"),
                                QStringLiteral("设备科"),
                                QStringLiteral("骨科"),
                                QStringLiteral("设备科"),
                                QString(),
                                QStringLiteral("")};
        for (int i = 0; i < 700; ++i)
            t.db().exec(QStringLiteral("insert into T_G values(:ID,:NAME,:AMOUNT,:NOTE,:DATA)"),
                        {{QStringLiteral("ID"), i},
                         {QStringLiteral("NAME"), names.at(i % names.size())},
                         {QStringLiteral("AMOUNT"), i % 3 ? QVariant(i + 0.25) : QVariant(qint64(i) << 40)},
                         {QStringLiteral("NOTE"), QStringLiteral("第%1行").arg(i % 600)},
                         {QStringLiteral("DATA"), QByteArray("\0\1", 2)}});
        t.db().execScript(QStringLiteral("UPDATE T_G SET NAME='' WHERE ID % 6 = 5"));
        t.db().commit();
        Query q;
        q.setCachedUpdates(true);
        q.SetSQL(QStringLiteral("select ID, NAME, AMOUNT, NOTE, DATA from T_G order by ID"));
        q.Open();
        QCOMPARE(q.RecordCount(), 700);
        for (int r = 0; r < 700; ++r) {
            const QString name = names.at(r % names.size());
            QCOMPARE(q.value(r, 1), r % names.size() == 4 ? QVariant() : QVariant(name));
            if (r % 3)
                QCOMPARE(q.value(r, 2), QVariant(r + 0.25));
            else
                QCOMPARE(q.value(r, 2), QVariant(qint64(r) << 40));
            QCOMPARE(q.value(r, 3).toString(), QStringLiteral("第%1行").arg(r % 600));
            QCOMPARE(q.value(r, 4), QVariant(QByteArray("\0\1", 2)));
        }
        QVERIFY(q.value(5, 1).isValid()); // the empty text read is a text, not NULL
        // Numbers read without a QVariant: whole numbers and numbers only.
        double number = 0;
        bool whole = false;
        QVERIFY(q.numberAt(3, 0, &number) && number == 3);
        QVERIFY(q.numberAt(1, 2, &number, &whole) && number == 1.25 && !whole);
        QVERIFY(q.numberAt(3, 2, &number, &whole) && number == double(qint64(3) << 40) && whole);
        QVERIFY(!q.numberAt(0, 1, &number)); // a text
        QVERIFY(!q.numberAt(4, 1, &number)); // NULL
        QVERIFY(!q.numberAt(700, 0, &number) && !q.numberAt(0, 9, &number));
        QCOMPARE(q.value(0, 9), QVariant());

        // An edit of a shared text leaves the rows sharing it; Cancel and CancelUpdates put it back.
        const QDateTime when(QDate(2025, 3, 1), QTime(8, 30));
        q.MoveTo(1);
        q.FieldByName(QStringLiteral("NAME")).SetValue(QStringLiteral("内科"));
        q.FieldByName(QStringLiteral("NOTE")).SetValue(when);
        q.FieldByName(QStringLiteral("AMOUNT")).SetValue(7);
        QCOMPARE(q.value(1, 1), QVariant(QStringLiteral("内科")));
        QCOMPARE(q.value(1, 3), QVariant(when));
        QCOMPARE(q.value(1, 2), QVariant(7));
        QCOMPARE(q.oldValue(1, 1), QVariant(QStringLiteral("设备科")));
        QCOMPARE(q.value(0, 1), QVariant(QStringLiteral("设备科")));
        QCOMPARE(q.value(3, 1), QVariant(QStringLiteral("设备科")));
        q.Cancel();
        QCOMPARE(q.value(1, 1), QVariant(QStringLiteral("设备科")));
        QCOMPARE(q.value(1, 2), QVariant(1.25));
        q.FieldByName(QStringLiteral("NAME")).SetValue(QStringLiteral("内科"));
        q.Post();
        QCOMPARE(q.rowStatus(1), Query::RowStatus::Modified);
        q.FieldByName(QStringLiteral("NAME")).SetValue(QStringLiteral("设备科")); // as read again
        q.Post();
        QCOMPARE(q.value(1, 1), QVariant(QStringLiteral("设备科")));
        q.MoveTo(2);
        q.FieldByName(QStringLiteral("NAME")).SetValue(QString()); // a typed empty value stays as typed
        q.Post();
        QCOMPARE(q.value(2, 1).typeId(), QMetaType::QString);
        QVERIFY(q.value(2, 1).toString().isNull());
        q.CancelUpdates();
        QCOMPARE(q.value(2, 1), QVariant(QStringLiteral("骨科")));
        QCOMPARE(q.rowStatus(1), Query::RowStatus::Unmodified);
    }

    // Fields computed from each row as it is read sit beside the fields read; a failure while
    // computing leaves the query closed.
    void computedFieldsAreKeptBesideTheRowsRead()
    {
        TestDatabase t;
        Query q;
        q.SetSQL(QStringLiteral("select 2 A, 'x' B from dual union all select 5, 'y' from dual"));
        q.Open({QStringLiteral("twice"), QStringLiteral("label")},
               [](const Query &query, int row, QVariant *out) {
                   out[0] = query.value(row, 0).toLongLong() * 2;
                   if (row == 1)
                       out[1] = query.value(row, 1).toString() + QStringLiteral("!");
               });
        QCOMPARE(q.fieldNames(), QStringList({"A", "B", "TWICE", "LABEL"}));
        QCOMPARE(q.FieldByName(QStringLiteral("twice")).AsInteger(), 4);
        QVERIFY(q.FieldByName(QStringLiteral("LABEL")).IsNull());
        q.Next();
        QCOMPARE(q.FieldByName(QStringLiteral("TWICE")).AsInteger(), 10);
        QCOMPARE(q.FieldByName(QStringLiteral("LABEL")).AsString(), QStringLiteral("y!"));

        QVERIFY_THROWS_EXCEPTION(DbError,
                                 q.Open({QStringLiteral("C")}, [](const Query &, int row, QVariant *) {
                                     if (row == 1)
                                         throw DbError(QStringLiteral("no value"));
                                 }));
        QVERIFY(!q.Active());
        QCOMPARE(q.RecordCount(), 0);
        QCOMPARE(q.FieldCount(), 0);
    }

    void storedProceduresRunOnTheCallersTransaction()
    {
        TestDatabase t;
        t.db().execScript(QStringLiteral("CREATE TABLE T_F(V TEXT)"));
        t.db().commit();
        ProcedureRegistry::add(QStringLiteral("SP_TEST_ECHO"), [](ProcCall &call) {
            call.connection.exec(QStringLiteral("insert into T_F values(:V)"),
                                 {{QStringLiteral("V"), call.inText(QStringLiteral("as_in"))}});
            call.out(QStringLiteral("AS_OUT"), call.inText(QStringLiteral("AS_IN")) + QStringLiteral("!"));
        });
        StoredProc sp(nullptr, QStringLiteral("sp_test_echo"));
        sp.setParam(QStringLiteral("as_in"), QStringLiteral("hi"));
        sp.ExecProc();
        QCOMPARE(sp.paramText(QStringLiteral("as_out")), QStringLiteral("hi!"));
        QVERIFY(t.db().inTransaction());
        t.db().exec(QStringLiteral("rollback"));
        QCOMPARE(count(t.db(), QStringLiteral("T_F")), 0);
        StoredProc unknown(nullptr, QStringLiteral("SP_NOT_THERE"));
        QVERIFY_THROWS_EXCEPTION(DbError, unknown.ExecProc());
    }

    // A file that is not a database is refused as it is, and nothing is written beside it.
    void openRefusesAFileThatIsNoDatabase_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("short text") << QByteArray("hello world");
        QTest::newRow("a page of notes")
            << QByteArray("Not a database, but a store keeper's notes.\n").repeated(100);
    }

    void openRefusesAFileThatIsNoDatabase()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("notes.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        HisConnection db;
        try {
            db.open(path);
            QFAIL("the file must be refused");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(path) && e.message().contains(QLatin1String("not a database")),
                     qPrintable(e.message()));
        }
        QVERIFY(!db.isOpen());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("notes.txt")});
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
    }

    // Workstations that open the file all at once, while others close it (the last one to close
    // writes the log back and removes it, holding the file meanwhile): every open waits its turn,
    // none fails with "database is locked".
    void simultaneousOpensWaitTheirTurn()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hisdb.sqlite"));
        {
            HisConnection db;
            db.open(path);
            db.execScript(QStringLiteral("CREATE TABLE T_O(ID INTEGER)"));
            db.commit();
        }
        constexpr int kProcesses = 10;
        constexpr int kOpensEach = 30;
        std::vector<std::unique_ptr<QProcess>> clients;
        for (int i = 0; i < kProcesses; ++i) {
            clients.push_back(std::make_unique<QProcess>());
            clients.back()->start(QCoreApplication::applicationFilePath(),
                                  {QStringLiteral("--open-client"), path, QString::number(kOpensEach)});
        }
        QString failures;
        for (auto &client : clients) {
            QVERIFY(client->waitForFinished(50000));
            QCOMPARE(client->exitCode(), 0);
            failures += QString::fromUtf8(client->readAllStandardOutput());
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures));
    }

    // Components that name no connection keep running on the shared one after it reconnects.
    void aReopenedConnectionStaysTheDefault()
    {
        TestDatabase t;
        QCOMPARE(HisConnection::defaultConnection(), &t.db());
        t.db().close();
        t.db().open(t.path());
        QCOMPARE(HisConnection::defaultConnection(), &t.db());
        Query query;
        query.SetSQL(QStringLiteral("select 1 N from dual"));
        query.Open();
        QCOMPARE(query.Fields(0).AsInteger(), 1);
        {
            HisConnection gone;
            HisConnection::setDefaultConnection(&gone);
        }
        QVERIFY(!HisConnection::defaultConnection());
    }

    void proceduresReturnRowsOpenedLikeAQuery()
    {
        TestDatabase t;
        ProcedureRegistry::add(QStringLiteral("SP_TEST_ROWS"), [](ProcCall &call) {
            const int n = call.in(QStringLiteral("AD_N")).toInt();
            ProcResultSet rows;
            rows.columns = {QStringLiteral("id"), QStringLiteral("NAME")};
            for (int i = 1; i <= n; ++i)
                rows.rows.append({i, QStringLiteral("r%1").arg(i)});
            call.returnRows(rows);
        });
        StoredProc sp(nullptr, QStringLiteral("SP_TEST_ROWS"));
        sp.setParam(QStringLiteral("AD_N"), 2);
        sp.Open();
        Query &rows = sp.ResultSet();
        QCOMPARE(rows.fieldNames(), (QStringList{QStringLiteral("ID"), QStringLiteral("NAME")}));
        QCOMPARE(rows.RecordCount(), 2);
        rows.Last();
        QCOMPARE(rows.FieldByName(QStringLiteral("name")).AsString(), QStringLiteral("r2"));
        sp.setParam(QStringLiteral("AD_N"), 0);
        sp.Open();
        QVERIFY(sp.ResultSet().Active() && sp.ResultSet().IsEmpty());
        // A procedure that returns nothing cannot be opened; a row of the wrong width is refused.
        StoredProc none(nullptr, QStringLiteral("SP_TEST_ECHO_NONE"));
        ProcedureRegistry::add(QStringLiteral("SP_TEST_ECHO_NONE"), [](ProcCall &) {});
        QVERIFY_THROWS_EXCEPTION(DbError, none.Open());
        Query q;
        QVERIFY_THROWS_EXCEPTION(DbError, q.OpenRows({QStringLiteral("A")}, {{1, 2}}));
    }

    void deferredWritesLeaveOtherConnectionsPendingWorkAlone()
    {
        TestDatabase t;
        t.db().execScript(QStringLiteral("CREATE TABLE T_P(V TEXT)"));
        t.db().commit();
        t.db().exec(QStringLiteral("insert into T_P values('pending')"));
        HisConnection::Options options;
        options.deferredWrites = true;
        HisConnection reports(options);
        reports.open(t.path());
        // Its own temporary table takes no lock of the shared database; reading sees committed rows.
        reports.execScript(QStringLiteral("CREATE TEMP TABLE W(V TEXT)"));
        reports.exec(QStringLiteral("insert into W select V from T_P"));
        QVERIFY(reports.inTransaction());
        QCOMPARE(count(reports, QStringLiteral("W")), 0);
        reports.close();
        QVERIFY(t.db().inTransaction());
        t.db().commit();
        QCOMPARE(count(t.db(), QStringLiteral("T_P")), 1);
    }

    // The procedures' bulk doorways: a batch binds its values by name in the statement's own order
    // and begins the transaction; a reader walks rows one at a time; both raise the engine's error.
    void batchAndReaderRunInTheConnectionsTransaction()
    {
        TestDatabase t;
        t.db().execScript(QStringLiteral("CREATE TABLE T_B(ID INTEGER PRIMARY KEY, NAME TEXT, N NUMERIC)"));
        t.db().commit();
        {
            HisConnection::Batch batch(
                t.db(), QStringLiteral("insert into T_B (N, NAME, ID) values (:N, :NAME, :ID)"),
                {QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("N")},
                {qint64(0), QString(), 0.0});
            batch.run({1, QStringLiteral("O'Brien"), 1.5});
            batch.run({2, QString(), 2.25}); // an empty text is NULL
            QCOMPARE(batch.changed(), 2);
            QVERIFY_THROWS_EXCEPTION(DbError, batch.run({1, QStringLiteral("twice"), 0.0}));
        }
        QVERIFY(t.db().inTransaction());
        {
            HisConnection::Reader rows(
                t.db(), QStringLiteral("select ID, NAME, N from T_B where ID >= :ID order by ID"),
                {{QStringLiteral("ID"), 1}});
            QVERIFY(rows.next());
            QCOMPARE(rows.integer(0), 1);
            QCOMPARE(rows.value(1).toString(), QStringLiteral("O'Brien"));
            QVERIFY(rows.next());
            QVERIFY(rows.value(1).isNull());
            QCOMPARE(rows.value(2).toDouble(), 2.25);
            QVERIFY(!rows.next());
            QVERIFY(rows.atEnd());
        }
        t.db().rollback();
        QCOMPARE(count(t.db(), QStringLiteral("T_B")), 0);
        QVERIFY_THROWS_EXCEPTION(
            DbError, HisConnection::Batch(t.db(), QStringLiteral("insert into T_B (ID) values (:ID)"),
                                          {QStringLiteral("NAME")}, {QString()}));
        QVERIFY_THROWS_EXCEPTION(
            DbError, HisConnection::Reader(t.db(), QStringLiteral("select * from T_B where ID = :ID")));
    }

    void cachedRowsApplyAsOneBatch()
    {
        TestDatabase t;
        t.db().sequences().create(QStringLiteral("SQ_T_S_ID"), 1);
        t.db().execScript(
            QStringLiteral("CREATE TABLE T_S(ID INTEGER PRIMARY KEY, CODE VARCHAR2(10), N NUMBER);"
                           "INSERT INTO T_S VALUES(100,'010',0),(101,'x',0);"));
        t.db().commit();
        // Inserts draw their ids in row order, in one draw that nobody else shares.
        UpdateSql upd;
        upd.InsertSQL = QStringLiteral("insert into T_S(ID,CODE,N) values(SQ_T_S_ID.NEXTVAL,:CODE,:N)");
        Query q;
        q.setCachedUpdates(true);
        q.setUpdateObject(&upd);
        q.SetSQL(QStringLiteral("select CODE, N from T_S where ID<0"));
        q.Open();
        for (int i = 0; i < 5; ++i) {
            q.Append();
            q.FieldByName(QStringLiteral("CODE")).SetValue(QStringLiteral("r%1").arg(i));
            q.FieldByName(QStringLiteral("N")).SetValue(i % 2 ? QVariant(i) : QVariant()); // kinds vary
            q.Post();
        }
        q.ApplyUpdates();
        t.db().commit();
        Query check;
        check.SetSQL(
            QStringLiteral("select group_concat(ID||CODE,',') L from (select * from T_S where ID<100 "
                           "order by ID)"));
        check.Open();
        QCOMPARE(check.FieldByName(QStringLiteral("L")).AsString(), QStringLiteral("1r0,2r1,3r2,4r3,5r4"));
        auto other = t.openSecond();
        QCOMPARE(other->nextVal(QStringLiteral("SQ_T_S_ID")), 6);
        QCOMPARE(t.db().nextVal(QStringLiteral("SQ_T_S_ID")), 7); // nothing is left over for later

        // A text column compared with a number reads as a number; the next set, a text, compares as
        // text: each set runs the statement its kinds give.
        {
            HisConnection::Batch batch(
                t.db(), QStringLiteral("update T_S set N=:N where ID=:ID and CODE=:CODE"),
                {QStringLiteral("N"), QStringLiteral("ID"), QStringLiteral("CODE")}, {1, 100, 10});
            batch.run({1, 100, 10});
            batch.run({2, 101, QStringLiteral("x")});
            batch.run({3, 100, QVariant()});
            QCOMPARE(batch.changed(), 2);
        }
        t.db().commit();
        check.SetSQL(QStringLiteral("select group_concat(CODE||'='||N,',') L from (select * from T_S where "
                                    "ID>=100 order by ID)"));
        check.Open();
        QCOMPARE(check.FieldByName(QStringLiteral("L")).AsString(), QStringLiteral("010=1,x=2"));
    }

    // A statement run again is taken prepared from the connection, with this run's values only; a
    // reader still reading keeps its statement, and the same text run meanwhile gets one of its own.
    void preparedStatementsAreKeptPerConnection()
    {
        TestDatabase t;
        HisConnection &db = t.db();
        db.execScript(QStringLiteral("CREATE TABLE T_K(ID INTEGER PRIMARY KEY, NAME TEXT)"));
        db.execBatch(QStringLiteral("insert into T_K(ID,NAME) values(:ID,:NAME)"),
                     {{{"ID", 1}, {"NAME", "a"}},
                      {{"ID", 2}, {"NAME", "b"}},
                      {{"ID", 3}, {"NAME", "c"}},
                      {{"ID", 4}, {"NAME", "d"}}});
        db.commit();
        const QString select = QStringLiteral("select ID from T_K where ID >= :ID and (NAME = :NAME or "
                                              ":NAME is null) order by ID");
        auto ids = [&](const QVariant &from, const QVariant &name) {
            Query q(&db);
            q.SetSQL(select);
            q.setParam(QStringLiteral("ID"), from);
            q.setParam(QStringLiteral("NAME"), name);
            q.Open();
            QList<qint64> read;
            for (q.First(); !q.Eof(); q.Next())
                read << q.FieldByName(QStringLiteral("ID")).AsInteger();
            return read;
        };
        QCOMPARE(ids(2, QStringLiteral("c")), QList<qint64>({3}));
        const qint64 prepared = db.statementsPrepared();
        // The values of the last run do not stay behind: an empty text is NULL again.
        QCOMPARE(ids(1, QString()), QList<qint64>({1, 2, 3, 4}));
        QCOMPARE(ids(4, QStringLiteral("d")), QList<qint64>({4}));
        QCOMPARE(db.statementsPrepared(), prepared);

        {
            HisConnection::Reader reader(db, select, {{"ID", 1}, {"NAME", QString()}});
            QVERIFY(reader.next());
            QCOMPARE(reader.integer(0), 1);
            // the same text while the reader is open, by a query and by a second reader
            QCOMPARE(ids(3, QString()), QList<qint64>({3, 4}));
            {
                HisConnection::Reader inner(db, select, {{"ID", 4}, {"NAME", QString()}});
                QVERIFY(inner.next());
                QCOMPARE(inner.integer(0), 4);
                QVERIFY(!inner.next());
            }
            QCOMPARE(db.statementsPrepared(), prepared + 1);
            QList<qint64> rest;
            while (reader.next())
                rest << reader.integer(0);
            QCOMPARE(rest, QList<qint64>({2, 3, 4}));
        }
        QCOMPARE(ids(2, QStringLiteral("b")), QList<qint64>({2}));
        QCOMPARE(db.statementsPrepared(), prepared + 1);
    }

    // A statement given back holds nothing: a reader left in the middle of its rows keeps no read of
    // the file (another workstation's commit is seen by the next run), a failed write runs again,
    // and a changed table is read as it is now.
    void aKeptStatementHoldsNoReadAndFollowsTheSchema()
    {
        TestDatabase t;
        HisConnection &db = t.db();
        db.execScript(QStringLiteral("CREATE TABLE T_K(ID INTEGER PRIMARY KEY, NAME TEXT)"));
        db.execBatch(QStringLiteral("insert into T_K(ID,NAME) values(:ID,'x')"), {{{"ID", 1}}, {{"ID", 2}}});
        db.commit();
        const QString select = QStringLiteral("select * from T_K order by ID");
        {
            HisConnection::Reader reader(db, select);
            QVERIFY(reader.next());
        }
        auto other = t.openSecond();
        other->exec(QStringLiteral("insert into T_K(ID,NAME) values(3,'y')"));
        other->commit();
        QCOMPARE(count(db, QStringLiteral("T_K")), 3);
        {
            HisConnection::Reader reader(db, select);
            int rows = 0;
            while (reader.next())
                ++rows;
            QCOMPARE(rows, 3);
        }

        const QString insert = QStringLiteral("insert into T_K(ID,NAME) values(:ID,'z')");
        QVERIFY_THROWS_EXCEPTION(DbError, db.exec(insert, {{"ID", 1}}));
        QCOMPARE(db.exec(insert, {{"ID", 4}}), 1);
        db.commit();

        db.execScript(QStringLiteral("DROP TABLE T_K; CREATE TABLE T_K(ID INTEGER, CODE TEXT, NAME TEXT);"
                                     "INSERT INTO T_K VALUES(7,'c7','n7'); COMMIT;"));
        HisConnection::Reader reader(db, select);
        QCOMPARE(reader.columnNames(), QStringList({"ID", "CODE", "NAME"}));
        QVERIFY(reader.next());
        QCOMPARE(reader.value(1).toString(), QStringLiteral("c7"));
    }

    // At most a fixed number of statements stay prepared: the one used least recently goes first.
    void keptStatementsAreBounded()
    {
        TestDatabase t;
        HisConnection &db = t.db();
        auto run = [&](int n) {
            Query q(&db);
            q.SetSQL(QStringLiteral("select %1 N from dual").arg(n));
            q.Open();
            QCOMPARE(q.FieldByName(QStringLiteral("N")).AsInteger(), n);
        };
        run(0);
        for (int n = 1; n <= 1000; ++n) {
            run(n);
            run(0); // used all along: never the least recent
        }
        QVERIFY2(db.statementsKept() <= 200, qPrintable(QString::number(db.statementsKept())));
        const qint64 prepared = db.statementsPrepared();
        run(0);
        run(1000);
        QCOMPARE(db.statementsPrepared(), prepared);
        run(1); // long gone
        QCOMPARE(db.statementsPrepared(), prepared + 1);
        db.close();
        QCOMPARE(db.statementsKept(), 0);
    }

    // A text column orders by the hospital's collation, whose index the engine's own LIKE does not
    // use: a match with a bound pattern that begins with ASCII takes the range of that beginning
    // and is found through the index, with the rows LIKE gives; other patterns, and a column of
    // numbers, are matched as they are.
    void aMatchOfABeginningIsFoundThroughTheIndex()
    {
        TestDatabase t;
        HisConnection &db = t.db();
        db.execScript(
            QStringLiteral("CREATE TABLE T_L(CODE TEXT, N INTEGER); CREATE INDEX T_L_CODE ON T_L(CODE);"));
        const QVariantList codes{"ab",  "abc", "abd", "ac",    "b",       "a%b",
                                 "xab", "心a", "a~",  "a\x7F", QVariant()};
        for (int i = 0; i < codes.size(); ++i)
            db.exec(QStringLiteral("insert into T_L(CODE, N) values(:C, :N)"),
                    {{QStringLiteral("C"), codes[i]}, {QStringLiteral("N"), 120 + i}});
        db.commit();
        const QString byCode = QStringLiteral("select CODE from T_L where CODE like :P order by CODE");
        const QString byNumber = QStringLiteral("select N from T_L where N like :P order by N");
        const struct
        {
            QString sql;
            QString pattern;
            QStringList rows;
            bool ranged;
        } cases[] = {
            {byCode, "ab%", {"ab", "abc", "abd"}, true},
            {byCode, "a_c%", {"abc"}, true},
            {byCode, "a%", {"a%b", "ab", "abc", "abd", "ac", "a~", "a\x7F"}, true},
            {byCode, "a~%", {"a~"}, true},
            {byCode, "%b", {"a%b", "ab", "b", "xab"}, false},
            {byCode, "心%", {"心a"}, false},
            {byNumber, "12%", {"120", "121", "122", "123", "124", "125", "126", "127", "128", "129"}, false},
        };
        for (const auto &c : cases) {
            const QVariantHash params{{QStringLiteral("P"), c.pattern}};
            Query q(&db);
            q.SetSQL(c.sql);
            q.setParam(QStringLiteral("P"), c.pattern);
            q.Open();
            QStringList rows;
            for (q.First(); !q.Eof(); q.Next())
                rows << q.value(q.RecNo(), 0).toString();
            QVERIFY2(rows == c.rows, qPrintable(c.pattern + QLatin1String(": ") + rows.join(u' ')));
            const QByteArray plan = "EXPLAIN QUERY PLAN " + db.engineText(c.sql, params).toUtf8();
            sqlite3_stmt *stmt = nullptr;
            QCOMPARE(sqlite3_prepare_v2(db.handle(), plan.constData(), -1, &stmt, nullptr), SQLITE_OK);
            QString steps;
            while (sqlite3_step(stmt) == SQLITE_ROW)
                steps +=
                    QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 3))) + u';';
            sqlite3_finalize(stmt);
            QVERIFY2(steps.contains(QLatin1String("T_L_CODE (CODE>? AND CODE<?)")) == c.ranged,
                     qPrintable(c.pattern + QLatin1String(": ") + steps));
        }
    }

    // A database file of an earlier version, whose text columns compare by their bytes: making its
    // schema again (--init-db) gives them the hospital's order and builds their indexes anew; a
    // column with a collation of its own keeps it.
    void anEarlierDatabasesTextColumnsTakeTheHospitalsOrder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.sqlite"));
        {
            sqlite3 *raw = nullptr;
            QCOMPARE(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
            const char *old =
                "CREATE TABLE T_OLD(NAME TEXT, CODE TEXT COLLATE RTRIM);"
                "CREATE INDEX T_OLD_NAME ON T_OLD(NAME);"
                "INSERT INTO T_OLD VALUES('心内科', '1'), ('总计', '2'), ('手术室', '3'), ('骨科', '4');";
            QCOMPARE(sqlite3_exec(raw, old, nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(raw);
        }
        HisConnection db;
        db.open(path);
        HisDb::createSchema(db);
        const auto column = [&db](const QString &sql) {
            Query q(&db);
            q.SetSQL(sql);
            q.Open();
            QStringList values;
            for (q.First(); !q.Eof(); q.Next())
                values << q.value(q.RecNo(), 0).toString();
            return values;
        };
        QCOMPARE(column(QStringLiteral("select NAME from T_OLD order by NAME")),
                 (QStringList{"骨科", "手术室", "心内科", "总计"}));
        QCOMPARE(column(QStringLiteral("select NAME from T_OLD where NAME > '手术室' order by NAME")),
                 (QStringList{"心内科", "总计"}));
        QCOMPARE(column(QStringLiteral("select CODE from T_OLD where CODE = '2 '")), QStringList{"2"});
        QCOMPARE(column(QStringLiteral("select sql from sqlite_schema where name = 'T_OLD'")).value(0),
                 QStringLiteral("CREATE TABLE T_OLD(NAME TEXT COLLATE GBK, CODE TEXT COLLATE RTRIM)"));
        QCOMPARE(column(QStringLiteral("select integrity_check from pragma_integrity_check")),
                 QStringList{"ok"});
        // made again, nothing more to mend
        HisDb::createSchema(db);
        QCOMPARE(column(QStringLiteral("select NAME from T_OLD order by NAME")).value(0),
                 QStringLiteral("骨科"));
    }

    void sessionViewsExist()
    {
        TestDatabase t;
        Query q;
        q.SetSQL(QStringLiteral("select AUDSID, \"SERIAL#\" from V$SESSION"));
        q.Open();
        QCOMPARE(q.RecordCount(), 1);
        QCOMPARE(q.FieldByName(QStringLiteral("AUDSID")).AsInteger(), t.db().sessionId());
        q.SetSQL(QStringLiteral("select DUMMY from DUAL"));
        q.Open();
        QCOMPARE(q.RecordCount(), 1);
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--open-client") == 0)
        return runOpenClient(app.arguments().mid(2));
    TestHisConnection test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_hisconnection.moc"
