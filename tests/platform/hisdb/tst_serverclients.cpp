// Many workstations on one database server, each a process of its own: ten clients post their own
// receipts and all post one shared receipt at once (every receipt posted exactly once, no asset
// record doubled or lost, no card number or record id repeated); a client killed in the middle of
// a posting leaves nothing of it, and another posts the receipt afterwards; workstations at the
// mix of WorkstationMix on the same newest records leave a register whose books agree, with no
// deadlock reported to any of them. Runs only with the test run's server. The program is its own
// client: started with --post-client it posts and reports, with --mix-client it works through its
// share of the mix.
#include "DbError.h"
#include "FirstValue.h"
#include "HisConnection.h"
#include "HisDb.h"
#include "Query.h"
#include "ReceiptWork.h"
#include "RegisterInvariants.h"
#include "ServerService.h"
#include "StoredProc.h"
#include "TestServer.h"
#include "WorkstationMix.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <memory>

namespace {

constexpr int kClients = 10;
// The mix's workstations and their units in the test run (OSTREL_MIX_CLIENTS, OSTREL_MIX_UNITS for
// a longer one).
constexpr int kMixClients = 20;
constexpr int kMixUnits = 40;

// The client: posts the receipts named, in order, and prints one line per receipt ("posted ID" or
// "refused ID: reason"). With --wait it first prints its session's process id on the server and
// "posting", for the test that kills it.
int runClient(const QStringList &args)
{
    HisDb::install();
    HisConnection db;
    db.open(args.value(0));
    QTextStream out(stdout);
    const bool announce = args.contains(QStringLiteral("--announce"));
    if (announce) {
        out << "session " << db.sessionId() << '\n';
        out.flush();
    }
    for (const QString &id : args.value(1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (announce) {
            out << "posting " << id << '\n';
            out.flush();
        }
        try {
            ReceiptWork::postReceipt(db, id.toLongLong());
            out << "posted " << id << '\n';
        } catch (const DbError &e) {
            db.rollback();
            out << "refused " << id << ": " << e.message().simplified() << '\n';
        }
        out.flush();
    }
    return 0;
}

// A client process of this program.
std::unique_ptr<QProcess> startClient(const QString &service, const QList<qint64> &receipts,
                                      const QStringList &extra = {})
{
    QStringList ids;
    for (qint64 id : receipts)
        ids << QString::number(id);
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->start(QCoreApplication::applicationFilePath(),
                   QStringList{QStringLiteral("--post-client"), service, ids.join(QLatin1Char(','))} + extra);
    return process;
}

// The site's database: the schema and the asset names of the clients.
struct ServerSite
{
    TestServer server;
    std::unique_ptr<HisConnection> db;
    ServerSite()
    {
        HisDb::install();
        HisDb::createServerDatabase(server.service(), true);
        db = server.connect();
        ReceiptWork::insertAssetNames(*db, kClients);
    }
    int count(const QString &table, const QString &where, const QVariantHash &params = {})
    {
        return firstValue(*db, QStringLiteral("select count(*) from %1 where %2").arg(table, where), params)
            .toInt();
    }
};

// A table held by a session of the test's own, straight through the server's driver (the dialect
// takes no LOCK): a statement that writes it waits until release(), inside its transaction.
class TableHold
{
public:
    TableHold(const TestServer &server, const QString &table)
    {
        const std::optional<ServerService> service = ServerService::parse(server.service());
        QVERIFY(service);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), kName);
        db.setHostName(service->host);
        db.setDatabaseName(service->dbname);
        db.setUserName(service->user);
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        QVERIFY(db.transaction());
        QSqlQuery lock(db);
        QVERIFY2(lock.exec(QStringLiteral("LOCK TABLE %1 IN SHARE MODE").arg(table.toLower())),
                 qPrintable(lock.lastError().text()));
    }
    ~TableHold()
    {
        release();
        QSqlDatabase::removeDatabase(kName);
    }
    void release()
    {
        QSqlDatabase db = QSqlDatabase::database(kName, false);
        if (db.isOpen()) {
            db.rollback();
            db.close();
        }
    }

private:
    static inline const QString kName = QStringLiteral("table-hold");
};

} // namespace

class TestServerClients : public QObject
{
    Q_OBJECT

private slots:
    void everyReceiptIsPostedOnceByOneClient()
    {
        REQUIRE_TEST_SERVER();
        ServerSite site;
        const qint64 shared = ReceiptWork::enterReceipt(*site.db, 2, 3, 1001);
        QList<QList<qint64>> own(kClients);
        for (int c = 0; c < kClients; ++c)
            for (int r = 0; r < 3; ++r)
                own[c] << ReceiptWork::enterReceipt(*site.db, 2, 2, ReceiptWork::kClientAsset + c + 1);

        // All at once on the shared receipt first, then each on its own.
        std::vector<std::unique_ptr<QProcess>> clients;
        for (int c = 0; c < kClients; ++c)
            clients.push_back(startClient(site.server.service(), QList<qint64>{shared} + own[c]));
        int sharedPosted = 0;
        for (int c = 0; c < kClients; ++c) {
            QProcess &client = *clients[size_t(c)];
            QVERIFY(client.waitForFinished(-1)); // as long as its postings take
            QCOMPARE(client.exitCode(), 0);
            const QStringList lines = QString::fromUtf8(client.readAllStandardOutput())
                                          .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            QCOMPARE(lines.size(), 4);
            if (lines.at(0) == QStringLiteral("posted %1").arg(shared))
                ++sharedPosted;
            else
                QVERIFY2(lines.at(0).contains(QStringLiteral("该入库单不存在或已审核！")),
                         qPrintable(lines.at(0)));
            for (int r = 0; r < 3; ++r)
                QCOMPARE(lines.at(r + 1), QStringLiteral("posted %1").arg(own[c][r]));
        }
        QCOMPARE(sharedPosted, 1);

        // One record per unit: 6 of the shared receipt, 4 of each own one; card numbers and ids once.
        QCOMPARE(site.count(QStringLiteral("SB_DA0000"), QStringLiteral("RCKID0=:ID"),
                            {{QStringLiteral("ID"), shared}}),
                 6);
        QCOMPARE(site.count(QStringLiteral("SB_RCK000"), QStringLiteral("SHBZ00='2'")), 1 + 3 * kClients);
        QCOMPARE(site.count(QStringLiteral("SB_DA0000"), QStringLiteral("1=1")), 6 + 4 * 3 * kClients);
        QCOMPARE(firstValue(*site.db, QStringLiteral("select count(distinct DAH000) from SB_DA0000")).toInt(),
                 6 + 4 * 3 * kClients);
        QCOMPARE(firstValue(*site.db, QStringLiteral("select count(distinct DAXXID) from SB_DA0000")).toInt(),
                 6 + 4 * 3 * kClients);
    }

    void aClientKilledWhilePostingLeavesNothing()
    {
        REQUIRE_TEST_SERVER();
        ServerSite site;
        const qint64 big = ReceiptWork::enterReceipt(*site.db, 1, 2000, 1001, true);
        // The posting writes the records' accessories last: while the test holds the table, the
        // posting waits there inside its transaction, its header and records written, however fast
        // or slow the machine.
        TableHold hold(site.server, QStringLiteral("SB_DAFJ00"));
        auto client = startClient(site.server.service(), {big}, {QStringLiteral("--announce")});
        QString output;
        QTRY_VERIFY_WITH_TIMEOUT(
            (output += QString::fromUtf8(client->readAllStandardOutput())).contains(QLatin1String("posting")),
            60000);
        const qint64 session =
            output.section(QLatin1Char('\n'), 0, 0).section(QLatin1Char(' '), 1).toLongLong();
        QVERIFY2(session > 0, qPrintable(output));

        // Killed once its posting has written and waits for the table.
        QTRY_COMPARE_WITH_TIMEOUT(site.count(QStringLiteral("pg_stat_activity"),
                                             QStringLiteral("pid=:P and backend_xid is not null and "
                                                            "wait_event_type = 'Lock'"),
                                             {{QStringLiteral("P"), session}}),
                                  1, 60000);
        ::kill(pid_t(client->processId()), SIGKILL);
        QVERIFY(client->waitForFinished(60000));
        hold.release();
        // The server notices the lost session and rolls its work back.
        QTRY_COMPARE_WITH_TIMEOUT(site.count(QStringLiteral("pg_stat_activity"), QStringLiteral("pid=:P"),
                                             {{QStringLiteral("P"), session}}),
                                  0, 60000);
        QCOMPARE(site.count(QStringLiteral("SB_DA0000"), QStringLiteral("RCKID0=:ID"),
                            {{QStringLiteral("ID"), big}}),
                 0);
        QCOMPARE(firstValue(*site.db, QStringLiteral("select SHBZ00 from SB_RCK000 where RCKID0=:ID"),
                            {{QStringLiteral("ID"), big}})
                     .toString(),
                 QStringLiteral("1"));

        // Another workstation posts it afterwards.
        ReceiptWork::postReceipt(*site.db, big);
        QCOMPARE(site.count(QStringLiteral("SB_DA0000"), QStringLiteral("RCKID0=:ID"),
                            {{QStringLiteral("ID"), big}}),
                 2000);
    }

    // Workstations work through a mix on the newest few records at once: card changes against
    // record saves, department lists, value changes, issues, returns, their cancels and disposals
    // of the same cards, and the month's depreciation and month-end among them. Each unit either
    // does its work or is refused by name; none meets a deadlock or another failure of the
    // database, and the books agree (WorkstationMix::check). How far each workstation got before
    // another took a record from it is not asserted: that depends on the machine.
    void manyWorkstationsOnTheSameRecordsKeepTheBooks()
    {
        REQUIRE_TEST_SERVER();
        const WorkstationMix::Size size = WorkstationMix::sizeFromEnvironment({kMixClients, kMixUnits});
        TestServer server;
        HisDb::install();
        HisDb::createServerDatabase(server.service(), true);
        std::unique_ptr<HisConnection> db = server.connect();
        WorkstationMix::prepare(*db, size.clients);
        const RegisterInvariants::Snapshot before =
            RegisterInvariants::monthRows(*db, WorkstationMix::preparedMonth());

        const WorkstationMix::Outcome outcome = WorkstationMix::run(server.service(), size);
        qInfo().noquote() << "units:" << outcome.tally;
        QVERIFY2(outcome.problems.isEmpty(), qPrintable(outcome.problems.join(QLatin1Char('\n'))));
        QVERIFY2(outcome.failures.isEmpty(), qPrintable(outcome.failures.join(QLatin1Char('\n'))));
        const QStringList violations = WorkstationMix::check(*db, before);
        QVERIFY2(violations.isEmpty(), qPrintable(violations.join(QLatin1Char('\n'))));
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--post-client") == 0)
        return runClient(app.arguments().mid(2));
    if (argc > 1 && qstrcmp(argv[1], "--mix-client") == 0)
        return WorkstationMix::runClient(app.arguments().value(2), app.arguments().value(3).toInt(),
                                         app.arguments().value(4).toInt());
    TestServerClients test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_serverclients.moc"
