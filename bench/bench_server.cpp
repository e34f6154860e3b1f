// The hospital database on the database server beside the embedded engine:
//  - a cached lookup statement (the popups' search over 3,000 departments) on each engine: the
//    server's time within twice the embedded engine's;
//  - posting a receipt of 500 units (SP_SB_RKDSHRZ) on each engine: under 500 ms on the server,
//    and within 1.5 times (three times on the embedded engine) the hand-written statements that
//    write the same rows (beside it);
//  - the monthly depreciation of 100,000 records (SP_SB_DAXX00_KSSBTQ) on each engine: under 5 s
//    on the server;
//  - one, ten and thirty client processes each entering and posting 100 receipts of 10 lines at
//    once on the server, beside one client process doing the same on the embedded engine: total
//    time and receipts per second (wall), and the CPU the clients spent (counter client_cpu_s; the
//    CPU column is this program's own, which only waits) and their sessions on the server
//    (server_cpu_s, where the server runs on this machine): with the machine's cores they tell
//    whether the machine or the posting limits the throughput. Thirty clients post at least 1.5 times
//    as many receipts per second as ten, and every receipt, record and card number is distinct.
// The server is the one OSTREL_TEST_SERVER names (scripts/bench.sh starts a throwaway cluster when
// it is unset); without one the server's figures are skipped with a message.
#include "DepreciationYear.h"
#include "HisConnection.h"
#include "FirstValue.h"
#include "HisDb.h"
#include "Query.h"
#include "ReceiptWork.h"
#include "SequenceStore.h"
#include "StoredProc.h"
#include "TestDatabase.h"
#include "TestServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

enum class Engine { Embedded, Server };

const QString kLookup = QStringLiteral("Select * from (select BMBH00,BMMC00 from BM_BMBM00 where "
                                       "PYSM00 like :BM0000 order by BMBH00) where Rownum<=30");

constexpr int kMostClients = 30;

void fillDatabase(HisConnection &db)
{
    ReceiptWork::insertAssetNames(db, kMostClients);
    QRandomGenerator random(20240101);
    std::vector<QVariantHash> departments;
    for (int i = 1; i <= 3000; ++i) {
        QString initials;
        for (int k = 0; k < 2 + int(random.bounded(3)); ++k)
            initials += QLatin1Char(char('a' + random.bounded(26)));
        departments.push_back({{QStringLiteral("ID"), i},
                               {QStringLiteral("NAME"), QStringLiteral("科室%1").arg(i)},
                               {QStringLiteral("CODE"), QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'))},
                               {QStringLiteral("PY"), initials}});
    }
    db.execBatch(
        QStringLiteral("insert into BM_BMBM00(BMBH00,BMMC00,BH0000,PYSM00) values(:ID,:NAME,:CODE,:PY)"),
        departments);
    db.commit();
}

// The departments a site looks up were entered long before: the server has vacuumed and analysed
// their table since (its autovacuum does so within a minute of a fill), so that the lookups find
// its pages marked all-visible and planned with its statistics. The figures are of that state, not
// of the first minute after the benchmark's own fill.
void settle(const QString &service)
{
    HisConnection::Options options;
    options.autoCommit = true; // VACUUM runs outside a transaction
    options.translate = false;
    HisConnection plain(options);
    plain.openServer(service);
    plain.exec(QStringLiteral("VACUUM ANALYZE BM_BMBM00"));
}

// The database of each engine, made once for the program's benchmarks.
struct BenchDatabases
{
    std::unique_ptr<TestDatabase> embedded;
    std::unique_ptr<TestServer> server;
    std::unique_ptr<HisConnection> serverDb;
    QString serverMissing; // why the server's figures are skipped

    static BenchDatabases &get()
    {
        if (!instance())
            instance().reset(new BenchDatabases);
        return *instance();
    }
    // Drops the server's database while the application still runs.
    static void release() { instance().reset(); }

    HisConnection *connection(Engine engine, benchmark::State &state)
    {
        if (engine == Engine::Embedded)
            return &embedded->db();
        if (!serverDb) {
            state.SkipWithError(serverMissing.toUtf8().constData());
            return nullptr;
        }
        return serverDb.get();
    }
    QString target(Engine engine) const
    {
        return engine == Engine::Embedded ? embedded->path() : server->service();
    }

private:
    static std::unique_ptr<BenchDatabases> &instance()
    {
        static std::unique_ptr<BenchDatabases> databases;
        return databases;
    }

    BenchDatabases()
    {
        HisDb::install();
        embedded = std::make_unique<TestDatabase>();
        fillDatabase(embedded->db());
        if (TestServer::runService().isEmpty()) {
            serverMissing =
                QStringLiteral("No database server: OSTREL_TEST_SERVER is unset (scripts/bench.sh "
                               "starts one)");
            return;
        }
        try {
            server = std::make_unique<TestServer>();
            HisDb::createServerDatabase(server->service(), true);
            serverDb = server->connect();
            fillDatabase(*serverDb);
            settle(server->service());
        } catch (const std::exception &e) {
            serverMissing =
                QStringLiteral("The server's database could not be made: ") + QString::fromUtf8(e.what());
            serverDb.reset();
        }
    }
};

// The CPU seconds a process of this machine has spent so far; -1 when it cannot be read (another
// machine's, or gone).
double processCpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // the fields after the name (which may hold spaces) in its parentheses: utime and stime are
    // the 12th and 13th of them
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// A client process: enters and posts its receipts, each of lines of one unit of its own asset name.
// Prints the CPU seconds its session on the server spent ("server_cpu 1.23"), where the server
// runs on this machine.
int runReceiptClient(const QString &target, int client, int receipts, int lines)
{
    try {
        HisDb::install();
        HisConnection db;
        db.open(target);
        const double serverBefore = processCpuSeconds(db.sessionId());
        for (int r = 0; r < receipts; ++r)
            ReceiptWork::postReceipt(
                db, ReceiptWork::enterReceipt(db, lines, 1, ReceiptWork::kClientAsset + client));
        const double serverAfter = processCpuSeconds(db.sessionId());
        if (serverBefore >= 0 && serverAfter >= 0)
            printf("server_cpu %.3f\n", serverAfter - serverBefore);
    } catch (const std::exception &e) {
        fprintf(stderr, "client %d: %s\n", client, e.what());
        return 1;
    }
    return 0;
}

double childrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

static void BM_CachedLookup(benchmark::State &state, Engine engine)
{
    HisConnection *db = BenchDatabases::get().connection(engine, state);
    if (!db)
        return;
    Query query(db);
    query.SetSQL(kLookup);
    const char *prefixes[] = {"a%", "ke%", "q%", "zx%", "m%"};
    int i = 0;
    for (auto _ : state) {
        query.setParam(QStringLiteral("BM0000"), QString::fromLatin1(prefixes[i++ % 5]));
        query.Open();
        int rows = 0;
        for (query.First(); !query.Eof(); query.Next())
            ++rows;
        benchmark::DoNotOptimize(rows);
        query.Close();
    }
}
// TARGET: BM_CachedLookup/server time <= 2 * BM_CachedLookup/embedded
BENCHMARK_CAPTURE(BM_CachedLookup, embedded, Engine::Embedded)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CachedLookup, server, Engine::Server)->Unit(benchmark::kMicrosecond);

// The least a statement costs through the same path: one row of one bound value, nothing read
// from a table. On the server: the socket's round trip and the session's own work per statement.
static void BM_OneValueRoundTrip(benchmark::State &state, Engine engine)
{
    HisConnection *db = BenchDatabases::get().connection(engine, state);
    if (!db)
        return;
    Query query(db);
    query.SetSQL(QStringLiteral("select :N N from dual"));
    int i = 0;
    for (auto _ : state) {
        query.setParam(QStringLiteral("N"), ++i);
        query.Open();
        benchmark::DoNotOptimize(query.RecordCount());
        query.Close();
    }
}
BENCHMARK_CAPTURE(BM_OneValueRoundTrip, embedded, Engine::Embedded)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OneValueRoundTrip, server, Engine::Server)->Unit(benchmark::kMicrosecond);

// An asset name of its own for each run of a benchmark (code 0204nnnn): ten postings of 500
// units stay below the four-digit limit of its card numbers, whatever the repetitions.
int freshAssetName(HisConnection &db)
{
    static int names = 0;
    const int id = 3000 + ++names;
    db.exec(QStringLiteral("INSERT INTO BM_SBBM00 (SBID00, SBBH00, SBMC00, JLDW00, SBLBID, SFYX00) "
                           "VALUES (:ID, :CODE, :NAME, '台', 2, 'Y')"),
            {{QStringLiteral("ID"), id},
             {QStringLiteral("CODE"), QStringLiteral("0204%1").arg(names, 4, 10, QLatin1Char('0'))},
             {QStringLiteral("NAME"), QStringLiteral("监护仪%1").arg(names)}});
    db.commit();
    return id;
}

static void BM_PostReceiptOf500Units(benchmark::State &state, Engine engine)
{
    HisConnection *db = BenchDatabases::get().connection(engine, state);
    if (!db)
        return;
    try {
        const int asset = freshAssetName(*db);
        for (auto _ : state) {
            state.PauseTiming();
            const qint64 id = ReceiptWork::enterReceipt(*db, 1, 500, asset, true);
            state.ResumeTiming();
            ReceiptWork::postReceipt(*db, id);
        }
    } catch (const std::exception &e) {
        db->rollback();
        state.SkipWithError(e.what());
    }
}
// TARGET: BM_PostReceiptOf500Units/server time < 500ms
BENCHMARK_CAPTURE(BM_PostReceiptOf500Units, embedded, Engine::Embedded)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_PostReceiptOf500Units, server, Engine::Server)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The same rows as BM_PostReceiptOf500Units writes, by hand: the receipt's status, its 500 records
// and their 500 accessories in three statements of the engine's own SQL (one round trip on the
// server), the ids and card numbers from the same sequences. The posting's figure beside it.
static void BM_HandWrittenReceiptOf500Units(benchmark::State &state, Engine engine)
{
    HisConnection *db = BenchDatabases::get().connection(engine, state);
    if (!db)
        return;
    constexpr int kUnits = 500;
    const bool server = engine == Engine::Server;
    try {
        const int asset = freshAssetName(*db);
        const QString code =
            firstValue(*db, QStringLiteral("select SBBH00 from BM_SBBM00 where SBID00 = :ID"),
                       {{QStringLiteral("ID"), asset}})
                .toString();
        const QString counter = QStringLiteral("SP_SB_GetKPH000$") + code;
        if (!server)
            db->sequences().create(counter, 1);
        for (auto _ : state) {
            state.PauseTiming();
            const qint64 id = ReceiptWork::enterReceipt(*db, 1, kUnits, asset, true);
            state.ResumeTiming();
            QString unitId, card, accessoryId, units;
            if (server) {
                units = QStringLiteral("generate_series(0, %1) AS u(n)").arg(kUnits - 1);
                unitId = QStringLiteral("nextval('sq_sb_da0000_daxxid')");
                card =
                    QStringLiteral("'%1' || lpad(nextval('%2')::text, 4, '0')").arg(code, counter.toLower());
                accessoryId = QStringLiteral("nextval('sq_sb_dafj00_dafjid')");
            } else {
                const qint64 firstId =
                    db->sequences().nextVals(QStringLiteral("SQ_SB_DA0000_DAXXID"), kUnits).first;
                const qint64 firstSerial = db->sequences().nextVals(counter, kUnits).first;
                const qint64 firstAccessory =
                    db->sequences().nextVals(QStringLiteral("SQ_SB_DAFJ00_DAFJID"), kUnits).first;
                units = QStringLiteral(
                            "(WITH RECURSIVE s(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM s WHERE n < %1) "
                            "SELECT n FROM s) AS u")
                            .arg(kUnits - 1);
                unitId = QStringLiteral("%1 + u.n").arg(firstId);
                card = QStringLiteral("'%1' || substr('0000' || (%2 + u.n), -4)").arg(code).arg(firstSerial);
                accessoryId = QStringLiteral("%1 + d.DAXXID - %2").arg(firstAccessory).arg(firstId);
            }
            const QString stamp = QStringLiteral("'20240105', '10:00:00'");
            db->execScript(
                QStringLiteral(
                    "UPDATE SB_RCK000 SET SHBZ00 = '2', SHR000 = 1001, SHRQ00 = '20240105', SHSJ00 = "
                    "'10:00:00', "
                    "SHKS00 = 201, RZRQ00 = '20240105', RZSJ00 = '10:00:00', JDBZ00 = '1' WHERE RCKID0 = "
                    "%1;\n"
                    "INSERT INTO SB_DA0000 (DAXXID, DAH000, DABH00, SYBZ00, FPH000, FPRQ00, HTH000, RCMXID, "
                    "RCKID0, "
                    "SBID00, SBMC00, JLDW00, GG0000, XH0000, SYNX00, SL0000, DJ0000, FJFY00, AZFY00, YZ0000, "
                    "JCZL00, QCZJ00, SHJSZJ, YZJL00, LJZJ00, JZ0000, CJID00, GHDWID, CFDD00, SSBM00, KSSYSL, "
                    "CGR000, YSR000, BGR000, XBJE00, ZCJE00, QTJFJE, FJBZ00, CCBH00, CCRQ00, RKRQ00, RKSJ00, "
                    "RZRQ00, KCBZ00, XQBZ00, SYZT00, CGFS00, JDBZ00, LRRQ00, LRSJ00, LRR000, CKBH00, WXZCBZ, "
                    "SFYX00) "
                    "SELECT k.ID, k.CARD, k.CARD, '1', m.FPH000, m.FPRQ00, m.HTH000, m.RCMXID, m.RCKID0, "
                    "m.SBID00, "
                    "m.ZWPM00, "
                    "m.JLDW00, m.GG0000, m.XH0000, m.SYNX00, 1, m.DJ0000, 0, 0, m.DJ0000, 0, 0, m.SHJSZJ, 0, "
                    "0, "
                    "m.DJ0000, m.SCCJID, COALESCE(m.CJID00, h.CJID00), h.CKBH00, NULL, 0, h.CBR000, "
                    "h.YSR000, "
                    "h.BGY000, 0, m.DJ0000, 0, m.FJBZ00, NULL, m.SCRQ00, %4, '20240105', '1', '2', '1', "
                    "h.CGFS00, "
                    "'1', "
                    "%4, 1001, h.CKBH00, m.WXZCBZ, 'Y' "
                    "FROM SB_RCKMX0 m JOIN SB_RCK000 h ON h.RCKID0 = m.RCKID0 "
                    "CROSS JOIN (SELECT %2 AS ID, %3 AS CARD, u.n FROM %5) k WHERE m.RCKID0 = %1 ORDER BY "
                    "k.n;\n"
                    "INSERT INTO SB_DAFJ00 (DAFJID, DAXXID, XLH000, SBID00, SBMC00, GG0000, XH0000, JLDW00, "
                    "SL0000, DJ0000, ZJE000, CZY000, CZRQ00, CZSJ00, ZJBZ00) "
                    "SELECT %6, d.DAXXID, 1, f.SBID00, f.FJSBMC, f.GG0000, f.XH0000, f.JLDW00, f.DJSL00, "
                    "f.DJ0000, round(f.DJSL00 * f.DJ0000, 2), 1001, %4, '1' "
                    "FROM SB_DA0000 d JOIN SB_RCKFJ0 f ON f.RCMXID = d.RCMXID WHERE d.RCKID0 = %1 "
                    "ORDER BY d.DAXXID;\n")
                    .arg(id)
                    .arg(unitId, card, stamp, units, accessoryId));
            db->commit();
        }
        const qint64 written = firstValue(*db,
                                          QStringLiteral("select count(*) from SB_DA0000 d, BM_SBBM00 b "
                                                         "where b.SBID00 = d.SBID00 and b.SBID00 = :ID"),
                                          {{QStringLiteral("ID"), asset}})
                                   .toLongLong();
        if (written != qint64(kUnits) * state.iterations())
            state.SkipWithError("the hand-written statements did not write every record");
    } catch (const std::exception &e) {
        db->rollback();
        state.SkipWithError(e.what());
    }
}
// TARGET: BM_PostReceiptOf500Units/embedded time <= 3 * BM_HandWrittenReceiptOf500Units/embedded
// TARGET: BM_PostReceiptOf500Units/server time <= 1.5 * BM_HandWrittenReceiptOf500Units/server
BENCHMARK_CAPTURE(BM_HandWrittenReceiptOf500Units, embedded, Engine::Embedded)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_HandWrittenReceiptOf500Units, server, Engine::Server)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The databases of the monthly depreciation, one per engine, each with a year of 100,000 records.
struct DepreciationDatabases
{
    std::unique_ptr<TestDatabase> embedded;
    std::unique_ptr<TestServer> server;
    std::unique_ptr<HisConnection> serverDb;

    static DepreciationDatabases &get()
    {
        static DepreciationDatabases databases;
        return databases;
    }
    static void release()
    {
        DepreciationDatabases &d = get();
        d.serverDb.reset();
        d.server.reset();
        d.embedded.reset();
    }
    HisConnection *connection(Engine engine)
    {
        if (engine == Engine::Embedded) {
            if (!embedded) {
                embedded = std::make_unique<TestDatabase>();
                DepreciationYear::insert(embedded->db());
            }
            return &embedded->db();
        }
        if (!serverDb) {
            server = std::make_unique<TestServer>();
            HisDb::createServerDatabase(server->service(), true);
            serverDb = server->connect();
            DepreciationYear::insert(*serverDb);
        }
        return serverDb.get();
    }
};

// The month of March 2025 over 100,000 records (130,000 rows of departments): under 5 s on the
// server.
static void BM_MonthlyDepreciation(benchmark::State &state, Engine engine)
{
    if (!BenchDatabases::get().connection(engine, state))
        return;
    try {
        HisConnection &db = *DepreciationDatabases::get().connection(engine);
        DepreciationYear::measureMarch(state, db);
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
    }
    state.counters["records"] = 100000;
}
// TARGET: BM_MonthlyDepreciation/server time < 5s
BENCHMARK_CAPTURE(BM_MonthlyDepreciation, embedded, Engine::Embedded)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_MonthlyDepreciation, server, Engine::Server)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The receipts, records and card numbers the clients wrote, each of which must be distinct.
struct WrittenNumbers
{
    qint64 receipts = 0;
    qint64 records = 0;
    bool distinct = false;

    static WrittenNumbers of(HisConnection &db)
    {
        WrittenNumbers n;
        Query query(&db);
        query.SetSQL(QStringLiteral("select count(*), count(distinct RCKDH0), count(distinct RCKID0) "
                                    "from SB_RCK000"));
        query.Open();
        n.receipts = query.value(0, 0).toLongLong();
        n.distinct =
            query.value(0, 1).toLongLong() == n.receipts && query.value(0, 2).toLongLong() == n.receipts;
        query.Close();
        query.SetSQL(QStringLiteral("select count(*), count(distinct DAH000), count(distinct DAXXID) "
                                    "from SB_DA0000"));
        query.Open();
        n.records = query.value(0, 0).toLongLong();
        n.distinct = n.distinct && query.value(0, 1).toLongLong() == n.records &&
                     query.value(0, 2).toLongLong() == n.records;
        query.Close();
        return n;
    }
};

// Client processes started at once, each entering and posting 100 receipts of 10 lines: the time
// until the last one ends. Targets, beside it: thirty clients post at least 1.5 times as many
// receipts per second as ten on the server.
// TARGET: BM_ClientsPostReceipts/server/30 receipts/s >= 1.5 * BM_ClientsPostReceipts/server/10
static void BM_ClientsPostReceipts(benchmark::State &state, Engine engine)
{
    const int clients = int(state.range(0));
    constexpr int kReceipts = 100;
    constexpr int kLines = 10;
    BenchDatabases &databases = BenchDatabases::get();
    HisConnection *db = databases.connection(engine, state);
    if (!db)
        return;
    const QString target = databases.target(engine);
    double cpu = 0;
    double serverCpu = 0;
    bool serverCpuRead = true;
    for (auto _ : state) {
        state.PauseTiming();
        const WrittenNumbers before = WrittenNumbers::of(*db);
        state.ResumeTiming();
        const double cpuBefore = childrenCpuSeconds();
        std::vector<std::unique_ptr<QProcess>> processes;
        for (int c = 1; c <= clients; ++c) {
            auto process = std::make_unique<QProcess>();
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process->start(QCoreApplication::applicationFilePath(),
                           {QStringLiteral("--receipt-client"), target, QString::number(c),
                            QString::number(kReceipts), QString::number(kLines)});
            processes.push_back(std::move(process));
        }
        bool failed = false;
        for (auto &process : processes) {
            failed |= !process->waitForFinished(600000) || process->exitStatus() != QProcess::NormalExit ||
                      process->exitCode() != 0;
            const QByteArray said = process->readAllStandardOutput().trimmed();
            serverCpuRead = serverCpuRead && said.startsWith("server_cpu ");
            serverCpu += said.mid(11).toDouble();
        }
        cpu += childrenCpuSeconds() - cpuBefore;
        if (failed) {
            state.SkipWithError("a client failed (its reason is above)");
            return;
        }
        state.PauseTiming();
        const WrittenNumbers after = WrittenNumbers::of(*db);
        state.ResumeTiming();
        if (after.receipts - before.receipts != qint64(clients) * kReceipts ||
            after.records - before.records != qint64(clients) * kReceipts * kLines) {
            state.SkipWithError("the clients did not write every receipt and record");
            return;
        }
        if (!after.distinct) {
            state.SkipWithError("a receipt, record or card number was written twice");
            return;
        }
    }
    state.counters["receipts/s"] = benchmark::Counter(
        double(clients) * kReceipts * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["client_cpu_s"] = cpu / double(state.iterations());
    if (serverCpuRead) // the clients' sessions on the server, where it runs on this machine
        state.counters["server_cpu_s"] = serverCpu / double(state.iterations());
}
BENCHMARK_CAPTURE(BM_ClientsPostReceipts, embedded, Engine::Embedded)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_ClientsPostReceipts, server, Engine::Server)
    ->Arg(1)
    ->Arg(10)
    ->Arg(kMostClients)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 6 && qstrcmp(argv[1], "--receipt-client") == 0)
        return runReceiptClient(QString::fromLocal8Bit(argv[2]), atoi(argv[3]), atoi(argv[4]), atoi(argv[5]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DepreciationDatabases::release();
    BenchDatabases::release();
    return 0;
}
