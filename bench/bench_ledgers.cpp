// The ledgers' timed paths on the demo's codes and a year of 100,000 asset records
// (DepreciationYear.h). Measured: the month's depreciation run, the 台账 of the year (the
// procedure and the read of its lines), 10,000 ledger lines laid out as pages (both passes), and a
// change-line window opened with a condition.
#include "BenchDatabase.h"
#include "BenchMain.h"

#include "DataModuleFixture.h"
#include "DepreciationYear.h"
#include "HisPublic.h"
#include "LedgerRules.h"
#include "LedgerWindows.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "Session.h"
#include "StatisticsRun.h"
#include "StoredProc.h"
#include "UnitZIZI_GDZCMX_INFO00.h"
#include "UnitZIZI_MXZ000_Preview.h"

#include <benchmark/benchmark.h>

namespace {

BenchDatabase &year()
{
    static BenchDatabase y({kIssuedMonitorYear, DepreciationYear::kTwoMonths});
    return y;
}

// March 2025 after January and February: 100,000 records, 130,000 rows, committed.
void BM_MonthlyDepreciation(benchmark::State &state)
{
    HisConnection &db = year().data.db();
    DepreciationYear::measureMarch(state, db);
    state.counters["records"] = 100000;
}
BENCHMARK(BM_MonthlyDepreciation)->Unit(benchmark::kMillisecond)->Iterations(3);

// The 台账 of 2024, every department and asset: the procedure into the work table and the read of
// its lines as the window reads them.
void BM_YearLedger(benchmark::State &state)
{
    year();
    int lines = 0;
    for (auto _ : state) {
        StoredProc procedure(nullptr, QStringLiteral("SP_SB_DAXX00_MXZ000"));
        LedgerRules::Conditions c;
        c.mode = LedgerRules::Mode::Book;
        c.byDate = true;
        c.from = QDate(2024, 1, 1);
        c.to = QDate(2024, 12, 31);
        const QVariantHash params = LedgerRules::ProcedureParams(c);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            procedure.setParam(it.key(), it.value());
        Query rows;
        double run = 0;
        if (!StatisticsRun::RunAndOpen(procedure, rows, LedgerRules::LinesSql(false), &run))
            state.SkipWithError("the ledger was refused");
        lines = rows.RecordCount();
    }
    state.counters["lines"] = lines;
}
BENCHMARK(BM_YearLedger)->Unit(benchmark::kMillisecond)->Iterations(3);

// 10,000 ledger lines as pages of 28 rows, both passes.
void BM_LedgerPages(benchmark::State &state)
{
    HisConnection &db = year().data.db();
    std::vector<QVariantHash> lines;
    for (int i = 1; i <= 10000; ++i)
        lines.push_back(
            {{QStringLiteral("CZRQ00"), QStringLiteral("202403%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0'))},
             {QStringLiteral("MC0000"), QStringLiteral("采购入库 心电监护仪")},
             {QStringLiteral("BZ0000"), QStringLiteral("2024%1").arg(i, 6, 10, QLatin1Char('0'))},
             {QStringLiteral("XM0001"), 1},
             {QStringLiteral("XM0002"), 1000.5},
             {QStringLiteral("XM0005"), i},
             {QStringLiteral("XM0006"), 1000.5 * i},
             {QStringLiteral("XM0007"), i}});
    {
        HisConnection::SessionWrites writes(db);
        // a repetition lays out the same 10,000 lines, not twice as many
        db.exec(QStringLiteral("delete from BM_SBTJ00_TEMP where ID0000 = -7"));
        db.execBatch(
            QStringLiteral("insert into BM_SBTJ00_TEMP (ID0000, CZRQ00, MC0000, BZ0000, XM0001, XM0002, "
                           "XM0005, XM0006, XM0007) values (-7, :CZRQ00, :MC0000, :BZ0000, :XM0001, "
                           ":XM0002, :XM0005, :XM0006, :XM0007)"),
            lines);
        writes.commit();
    }
    TfrmZIZI_MXZ000_Preview layout;
    layout.ApplyPageSettings();
    layout.RowsPerPage = 28;
    StatisticsRun::OpenRun(*layout.qryGetZCMXZ_1, LedgerRules::PageLinesSql(), -7);
    int pages = 0;
    for (auto _ : state)
        pages = layout.Prepare().pageCount();
    state.counters["pages"] = pages;
}
BENCHMARK(BM_LedgerPages)->Unit(benchmark::kMillisecond)->Iterations(5);

// The change lines of one cell: March's issues to 心内科 among the 300,000 lines of the year.
void BM_ChangeLinesWindow(benchmark::State &state)
{
    year();
    ChangeLinesRequest request;
    request.name = QStringLiteral("心内科");
    request.conditions = {QueryCondition::equal(QStringLiteral("DJLX00"), 3),
                          QueryCondition::equal(QStringLiteral("BDKSMC"), QStringLiteral("心内科")),
                          QueryCondition::between(QStringLiteral("RZRQ00||RZSJ00"),
                                                  QStringLiteral("2024030108:00:00"),
                                                  QStringLiteral("2024033117:00:00"))};
    int lines = 0;
    for (auto _ : state) {
        QWidget *window = OpenChangeLines(request);
        if (!window) {
            state.SkipWithError("nothing found");
            break;
        }
        lines = static_cast<TfrmZIZI_GDZCMX_INFO00 *>(window)->qryGetGDZCMX->RecordCount();
        state.PauseTiming();
        delete window;
        state.ResumeTiming();
    }
    state.counters["lines"] = lines;
}
BENCHMARK(BM_ChangeLinesWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

OSTREL_BENCHMARK_MAIN()
