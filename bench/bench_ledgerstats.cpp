// The detail classified ledger and the statistics windows on 100,000 asset records in use: 1,000
// receipt lines of 100 monitors through 2024, every record in use (30,000 shared 60/40 with a
// second department: 130,000 department rows with their shares), 12 months of depreciation rows
// for every department row. Measured: the classified ledger's list of every record in use, the
// history following a row move, one record's page of 120 months to PDF, and each statistics
// window without conditions, its statement alone and through its query button.
#include "BenchDatabase.h"
#include "BenchMain.h"

#include "AssetStatisticsRules.h"
#include "ClassifiedLedgerRules.h"
#include "DataGrid.h"
#include "DataModuleFixture.h"
#include "HisPublic.h"
#include "Query.h"
#include "ReportRenderer.h"
#include "Session.h"
#include "UnitZIZI_ZBGL00_FKFBZ.h"
#include "UnitZIZI_ZBGL00_FLZ000.h"
#include "UnitZIZI_ZJMXZ0_Preview.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const char *const kRecordsInUse = R"SQL(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)
INSERT INTO SB_RCK000 (RCKID0, RCKDH0, LXID00, DJLX00, CKBH00, CBR000, BGY000, YSR000, LRR000, DJRQ00, DJSJ00,
                       SHBZ00, RZRQ00, RZSJ00, JDBZ00, CJID00, SHR000)
SELECT i, printf('2024%06d', i), 1, '1', 201, 1011, 1002, 1012, 1002, printf('2024%02d05', (i - 1) % 12 + 1),
       '09:00:00', '2', printf('2024%02d05', (i - 1) % 12 + 1), '09:00:00', '1', 1, 1012 FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)
INSERT INTO SB_RCKMX0 (RCMXID, RCKID0, SBID00, ZWPM00, GG0000, XH0000, JLDW00, SL0000, DJ0000, ZJE000, CJID00,
                       CXBZ00)
SELECT i, i, 1001, '心电监护仪', 'BSM-2301', 'A型', '台', 100, 1000, 100000, 1, 'Z' FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)
INSERT INTO SB_DA0000 (DAXXID, RCMXID, RCKID0, DAH000, SBID00, SBMC00, JLDW00, GG0000, XH0000, SYNX00, SL0000,
                       DJ0000, YZ0000, JCZL00, SHJSZJ, YZJL00, LJZJ00, JZ0000, XBJE00, QTJFJE, ZCJE00, CJID00,
                       GHDWID, BGR000, CFDD00, SSBM00, RZRQ00, QYRQ00, KCBZ00, SYZT00, CKBH00, SFYX00)
SELECT i, (i - 1) / 100 + 1, (i - 1) / 100 + 1, printf('02010001%07d', i), 1001, '心电监护仪', '台', 'BSM-2301',
       'A型', 6, 1, 1000, 1000, 5, '1', 1.39, 166.8, 833.2, 0, 0, 1000, 1, 1, 2001,
       CASE ((i - 1) / 100) % 2 WHEN 0 THEN 301 ELSE 101 END, CASE ((i - 1) / 100) % 2 WHEN 0 THEN 301 ELSE 101 END,
       printf('2024%02d05', ((i - 1) / 100) % 12 + 1), printf('2024%02d15', ((i - 1) / 100) % 12 + 1), '3', '2',
       201, 'Y' FROM n;
INSERT INTO SB_SYKS00 (SYKSID, DAXXID, BMBH00, SYBFB0, FTJE00, SYZT00, KSQYRQ)
SELECT DAXXID, DAXXID, SSBM00, CASE WHEN DAXXID % 10 < 3 THEN 60 ELSE 100 END,
       CASE WHEN DAXXID % 10 < 3 THEN 600 ELSE 1000 END, 'Y', QYRQ00 FROM SB_DA0000;
INSERT INTO SB_SYKS00 (SYKSID, DAXXID, BMBH00, SYBFB0, FTJE00, SYZT00, KSQYRQ)
SELECT 200000 + DAXXID, DAXXID, 302, 40, 400, 'Y', QYRQ00 FROM SB_DA0000 WHERE DAXXID % 10 < 3;
WITH RECURSIVE m(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM m WHERE k < 12)
INSERT INTO SB_GDZCZJ (DAXXID, TQNF00, TQYF00, TQKS00, TQYZ00, BYZJE0, BYBTJE, LJZJJE, ZJHJZ0, TQBZ00)
SELECT s.DAXXID, 2025, m.k, s.BMBH00, s.FTJE00, s.FTJE00 * 0.0139, 0, s.FTJE00 * 0.0139 * m.k,
       s.FTJE00 - s.FTJE00 * 0.0139 * m.k, '1' FROM SB_SYKS00 s, m;
WITH RECURSIVE m(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM m WHERE k < 107)
INSERT INTO SB_GDZCZJ (DAXXID, TQNF00, TQYF00, TQKS00, TQYZ00, BYZJE0, BYBTJE, LJZJJE, ZJHJZ0, TQBZ00)
SELECT 1, 2016 + m.k / 12, m.k % 12 + 1, 301, 600, 8.34, 0, 8.34 * (m.k + 1), 600 - 8.34 * (m.k + 1), '1' FROM m;
)SQL";

BenchDatabase &inUse()
{
    static BenchDatabase data({kRecordsInUse});
    return data;
}

// Every record in use, one row per department row, the card amounts computed in cents.
void BM_ClassifiedLedgerList(benchmark::State &state)
{
    inUse();
    int rows = 0;
    for (auto _ : state) {
        Query list;
        ClassifiedLedgerRules::OpenList(list, ClassifiedLedgerRules::ListStatement({}));
        rows = list.RecordCount();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_ClassifiedLedgerList)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same list from the window's query button: read, shown in the grid with its footers and
// painted, the first row's card and history filled.
void BM_ClassifiedLedgerWindow(benchmark::State &state)
{
    inUse();
    TfrmZIZI_ZBGL00_FLZ000 window;
    window.show();
    QCoreApplication::processEvents();
    const int quantity = window.DBGridEh2->columnIndexByField(QStringLiteral("SL0000"));
    for (auto _ : state) {
        window.BtnQueryClick();
        benchmark::DoNotOptimize(window.DBGridEh2->footerText(quantity));
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = window.DBGridEh2->rowCount();
    if (window.DBGridEh2->footerText(quantity) != QStringLiteral("100000"))
        state.SkipWithError("the quantity's total should count every record once");
}
BENCHMARK(BM_ClassifiedLedgerWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

// The history a row move reads: twelve months of one record at one department.
void BM_ClassifiedLedgerHistory(benchmark::State &state)
{
    inUse();
    int rows = 0;
    qint64 record = 50001;
    for (auto _ : state) {
        Query history;
        OpenStatement(history, ClassifiedLedgerRules::HistoryStatement(record, record % 2 ? 301 : 101));
        rows = history.RecordCount();
        record += 7;
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_ClassifiedLedgerHistory)->Unit(benchmark::kMillisecond)->Iterations(20);

// One record's page with 120 months of history, read, laid out and written as PDF.
void BM_CardPageToPdf(benchmark::State &state)
{
    inUse();
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        TfrmZIZI_ZJMXZ0_Preview page;
        page.SetPage(210, 297);
        page.Card.insert(QStringLiteral("SBMC00"), QStringLiteral("心电监护仪"));
        OpenStatement(*page.qryGetZJMX, ClassifiedLedgerRules::PageHistoryStatement(1, 301));
        const ReportDocument document = page.Prepare();
        QString error;
        if (!ReportRenderer::writePdf(document, dir.filePath(QStringLiteral("card.pdf")), &error))
            state.SkipWithError(qPrintable(error));
        pages = document.pageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_CardPageToPdf)->Unit(benchmark::kMillisecond)->Iterations(5);

// Each statistics window's statement without conditions, opened and read.
void BM_StatisticsWindow(benchmark::State &state)
{
    inUse();
    const AssetStatisticsRules::Conditions none;
    const BoundStatement statements[] = {
        AssetStatisticsRules::DetailStatement(none), AssetStatisticsRules::SummaryStatement(none),
        AssetStatisticsRules::GroupedStatement(none), AssetStatisticsRules::StockStatement(none)};
    const BoundStatement &statement = statements[state.range(0)];
    int rows = 0;
    for (auto _ : state) {
        Query q;
        OpenStatement(q, statement);
        rows = q.RecordCount();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_StatisticsWindow)
    ->ArgName("window") // 0 明细统计, 1 信息统计, 2 汇总查询(科室), 3 库存查询
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Each statistics window's query button without conditions (the department preset of the grouped
// window cleared): read, shown in the grid with its footers and painted.
template <typename Window> void BM_StatisticsWindowShown(benchmark::State &state)
{
    inUse();
    Window window;
    window.show();
    QCoreApplication::processEvents();
    window.BtnRefreshClick();
    for (auto _ : state) {
        window.BtnQueryClick();
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = window.Grid->rowCount();
}
BENCHMARK(BM_StatisticsWindowShown<TfrmZIZI_ZBGL00_FKFBZ>)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StatisticsWindowShown<TfrmZIZI_ZBGL00_FLFBZ>)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StatisticsWindowShown<TfrmZIZI_ZBGL00_FKFBZ_HZ>)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StatisticsWindowShown<TfrmZIZI_KCGL_ZCKC00>)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

OSTREL_BENCHMARK_MAIN()
