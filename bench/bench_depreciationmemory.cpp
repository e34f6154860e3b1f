// The memory the monthly depreciation (SP_SB_DAXX00_KSSBTQ) holds over a register of 1,000,000
// records, on each engine: each run is a client process of its own, so that its peak resident
// memory (VmHWM) is its own. Target: the server's peak at most 1.2 times the embedded engine's.
//
// The register: 1,000,000 records in use, 30 % of them shared 60/40 with a second department
// (1,300,000 department rows), January and February 2025 depreciated already (2,600,000 rows);
// March is run. OSTREL_BENCH_RECORDS gives another size (a quick look by hand). The server is the
// one OSTREL_TEST_SERVER names (scripts/bench.sh starts a throwaway cluster when it is unset).
// Counters: peak_rss_mb (the client's peak), run_s (the run and its commit, inside the client),
// and on the server server_to_embedded (its peak over the embedded engine's of the same program run).
#include "DepreciationYear.h"
#include "HisConnection.h"
#include "HisDb.h"
#include "StoredProc.h"
#include "TestDatabase.h"
#include "TestServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

enum class Engine { Embedded, Server };

int recordCount()
{
    bool ok = false;
    const int records = qEnvironmentVariableIntValue("OSTREL_BENCH_RECORDS", &ok);
    return ok && records >= 1000 ? records : 1000000;
}

// The register of `records` records with their departments and two months of depreciation, in a
// form both engines run as it stands.
QString registerScript(int records)
{
    return QStringLiteral(R"SQL(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
INSERT INTO SB_DA0000 (DAXXID, RCMXID, RCKID0, DAH000, SBID00, SBMC00, JLDW00, GG0000, XH0000, SYNX00, SL0000,
                       DJ0000, YZ0000, JCZL00, SHJSZJ, YZJL00, LJZJ00, JZ0000, XBJE00, QTJFJE, ZCJE00, LJCZZJ,
                       LJKJXM, LJQTZJ, CFDD00, SSBM00, KSSYSL, RZRQ00, KCBZ00, XQBZ00, SYZT00, CKBH00, SFYX00)
SELECT i, (i - 1) / 100 + 1, (i - 1) / 100 + 1, '02010001' || LPAD(CAST(i AS TEXT), 7, '0'), 1001, '心电监护仪',
       '台', 'BSM-2301', 'A型', 6, 1, 1000, 1000, 0, '1', 1.39, 27.8, 972.2, 0, 0, 1000, 0, 0, 27.8,
       CASE ((i - 1) / 100) % 2 WHEN 0 THEN 301 ELSE 101 END, CASE ((i - 1) / 100) % 2 WHEN 0 THEN 301 ELSE 101 END,
       1, '2024' || LPAD(CAST(((i - 1) / 100) % 12 + 1 AS TEXT), 2, '0') || '05', '3', '1', '2', 201, 'Y' FROM n;
INSERT INTO SB_SYKS00 (SYKSID, DAXXID, BMBH00, SYBFB0, FTJE00, SYZT00, KSQYRQ)
SELECT DAXXID, DAXXID, SSBM00, CASE WHEN DAXXID % 10 < 3 THEN 60 ELSE 100 END, 0, 'Y', RZRQ00 FROM SB_DA0000;
INSERT INTO SB_SYKS00 (SYKSID, DAXXID, BMBH00, SYBFB0, FTJE00, SYZT00, KSQYRQ)
SELECT %1 + DAXXID, DAXXID, 201, 40, 0, 'Y', RZRQ00 FROM SB_DA0000 WHERE DAXXID % 10 < 3;
)SQL")
        .arg(records);
}

// The databases, one per engine, made once for the program.
struct Registers
{
    std::unique_ptr<TestDatabase> embedded;
    std::unique_ptr<TestServer> server;
    std::unique_ptr<HisConnection> serverDb;
    double embeddedPeakMb = 0; // of the embedded engine's run, for the server's ratio

    static Registers &get()
    {
        static Registers registers;
        return registers;
    }
    static void release()
    {
        Registers &r = get();
        r.serverDb.reset();
        r.server.reset();
        r.embedded.reset();
    }

    static void fill(HisConnection &db)
    {
        db.execScript(registerScript(recordCount()));
        db.execScript(QString::fromUtf8(DepreciationYear::kTwoMonths));
        db.commit();
    }

    // The engine's database and the target a client opens; null when there is no server.
    HisConnection *connection(Engine engine, QString *target)
    {
        if (engine == Engine::Embedded) {
            if (!embedded) {
                embedded = std::make_unique<TestDatabase>();
                fill(embedded->db());
            }
            *target = embedded->path();
            return &embedded->db();
        }
        if (TestServer::runService().isEmpty())
            return nullptr;
        if (!serverDb) {
            server = std::make_unique<TestServer>();
            HisDb::createServerDatabase(server->service(), true);
            serverDb = server->connect();
            fill(*serverDb);
        }
        *target = server->service();
        return serverDb.get();
    }
};

// The peak resident memory of this process so far, in kB.
qint64 peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The client: opens the database, runs March once and commits; prints its peak and its time.
int runDepreciationClient(const QString &target)
{
    try {
        HisDb::install();
        HisConnection db;
        db.open(target);
        QElapsedTimer timer;
        timer.start();
        QVariantHash params = DepreciationYear::marchRun();
        ProcedureRegistry::call(QStringLiteral("SP_SB_DAXX00_KSSBTQ"), db, params);
        db.commit();
        printf("run_ms=%lld peak_kb=%lld\n", qint64(timer.elapsed()), peakResidentKb());
    } catch (const std::exception &e) {
        fprintf(stderr, "depreciation client: %s\n", e.what());
        return 1;
    }
    return 0;
}

} // namespace

static void BM_DepreciationPeakMemory(benchmark::State &state, Engine engine)
{
    state.SetLabel("target: server peak <= 1.2x embedded");
    Registers &registers = Registers::get();
    QString target;
    HisConnection *db = nullptr;
    try {
        db = registers.connection(engine, &target);
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return;
    }
    if (!db) {
        state.SkipWithError("No database server: OSTREL_TEST_SERVER is unset (scripts/bench.sh starts one)");
        return;
    }
    double peakMb = 0;
    double runSeconds = 0;
    for (auto _ : state) {
        QProcess client;
        client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        client.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--depreciation-client"), target});
        const bool ended = client.waitForFinished(3600000);
        const QString output = QString::fromLatin1(client.readAllStandardOutput());
        if (!ended || client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0) {
            state.SkipWithError("the depreciation client failed (its reason is above)");
            return;
        }
        for (const QString &field : output.simplified().split(QLatin1Char(' '))) {
            if (field.startsWith(QLatin1String("peak_kb=")))
                peakMb = qMax(peakMb, field.mid(8).toDouble() / 1024);
            else if (field.startsWith(QLatin1String("run_ms=")))
                runSeconds += field.mid(7).toDouble() / 1000;
        }
        state.PauseTiming();
        DepreciationYear::resetMarch(*db);
        state.ResumeTiming();
    }
    state.counters["records"] = recordCount();
    state.counters["peak_rss_mb"] = peakMb;
    state.counters["run_s"] = runSeconds / double(state.iterations());
    if (engine == Engine::Embedded)
        registers.embeddedPeakMb = peakMb;
    else if (registers.embeddedPeakMb > 0)
        state.counters["server_to_embedded"] = peakMb / registers.embeddedPeakMb;
}
// The embedded engine first: the server's ratio is to its peak.
// TARGET: BM_DepreciationPeakMemory/server peak_rss_mb <= 1.2 * BM_DepreciationPeakMemory/embedded
BENCHMARK_CAPTURE(BM_DepreciationPeakMemory, embedded, Engine::Embedded)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_DepreciationPeakMemory, server, Engine::Server)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--depreciation-client") == 0)
        return runDepreciationClient(QString::fromLocal8Bit(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Registers::release();
    return 0;
}
