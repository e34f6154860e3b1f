// The summaries' timed paths on a year of 100,000 asset records (1,000 receipts of 100 monitors
// through 2024, each issued whole ten days later, 5,000 transfers, 3,000 scrappings and 3,000 value
// changes; 130,000 department rows depreciated in each of the 12 months). Measured, each run and
// read as its window does: the three increase and decrease summaries and the three cross-tabs over
// the year, the fund summary of a month, a stored month read again, the month-end closing of a
// depreciated month, a cell's drill-down into its change lines, and the two grouped change reports
// over the year from the click on "统计" to the filled grid.
#include "BenchDatabase.h"
#include "BenchMain.h"

#include "ChangeLines.h"
#include "DataGrid.h"
#include "DataModuleFixture.h"
#include "FundRules.h"
#include "HisPublic.h"
#include "LedgerWindows.h"
#include "Query.h"
#include "Session.h"
#include "StatisticsRun.h"
#include "StoredProc.h"
#include "SummaryRules.h"
#include "SysUserParams.h"
#include "UnitZIZI_DAXX00_ZJMXBB.h"

#include <QDateEdit>
#include <QTimeEdit>

#include <benchmark/benchmark.h>

namespace {

// Each month depreciated, and the year's transfers, scrapping and value changes.
const char *const kSummaryMonths = R"SQL(
WITH RECURSIVE m(M) AS (SELECT 1 UNION ALL SELECT M + 1 FROM m WHERE M < 12)
INSERT INTO SB_GDZCZJ (DAXXID, TQNF00, TQYF00, TQKS00, TQYZ00, BYZJE0, BYBTJE, LJZJJE, ZJHJZ0, TQBZ00)
SELECT s.DAXXID, 2024, m.M, s.BMBH00, 1000 * s.SYBFB0 / 100, 13.9 * s.SYBFB0 / 100, 0, 13.9 * m.M * s.SYBFB0 / 100,
       (1000 - 13.9 * m.M) * s.SYBFB0 / 100, '1' FROM SB_SYKS00 s, m;
-- transfers, scrapping and value changes spread over the year
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000)
INSERT INTO SB_DB0000 (DBID00, DBDH00, DAXXID, YKSBH0, XKSBH0, DBSPRQ, DBSPSJ, DBDBZ0)
SELECT i, printf('DB%06d', i), i * 20, 301, 302, printf('2024%02d20', (i - 1) % 12 + 1), '11:00:00', '2' FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)
INSERT INTO SB_BF0000 (BFID00, BFDH00, DAXXID, SYKSBH, BFRQ00, SHRQ00, SHSJ00, BFDBZ0, BFFS00)
SELECT i, printf('BF%06d', i), i * 30 + 1, 301, printf('2024%02d25', (i - 1) % 12 + 1),
       printf('2024%02d25', (i - 1) % 12 + 1), '15:00:00', '2', '报废' FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)
INSERT INTO SB_ZCZJTZ (ZJID00, DAXXID, JDLB00, YYZ000, XYZ000, CZRQ00, CZSJ00)
SELECT i, i * 30 + 2, '1', 1000, 1100, printf('2024%02d26', (i - 1) % 12 + 1), '10:00:00' FROM n;
)SQL";

struct SummaryYear : BenchDatabase
{
    SummaryYear() : BenchDatabase({kIssuedMonitorYear, kSummaryMonths}) { InstallChangeLinesOpener(); }
};

SummaryYear &summaryYear()
{
    static SummaryYear y;
    return y;
}

// A statistics procedure run over 2024 with its inputs, and the lines of its run read.
int runAndRead(const QString &name, const QVariantHash &inputs, const QString &select)
{
    StoredProc procedure(nullptr, name);
    for (auto it = inputs.cbegin(); it != inputs.cend(); ++it)
        procedure.setParam(it.key(), it.value());
    procedure.setParam(QStringLiteral("AS_KSRQ00"), QStringLiteral("20240101"));
    procedure.setParam(QStringLiteral("AS_KSSJ00"), QStringLiteral("00:00:00"));
    procedure.setParam(QStringLiteral("AS_JSRQ00"), QStringLiteral("20241231"));
    procedure.setParam(QStringLiteral("AS_JSSJ00"), QStringLiteral("23:59:59"));
    Query rows;
    double run = 0;
    if (!StatisticsRun::RunAndOpen(procedure, rows, select, &run))
        return -1;
    return rows.RecordCount();
}

void summary(benchmark::State &state, const QString &name, const QVariantHash &inputs, const QString &select)
{
    summaryYear();
    int lines = 0;
    for (auto _ : state)
        lines = runAndRead(name, inputs, select);
    if (lines < 0)
        state.SkipWithError("refused");
    state.counters["lines"] = lines;
}

const QString kStore = QStringLiteral("AS_CKBH00");
const QString kCategoryLines =
    QStringLiteral(" select BZ0000,MC0000,XM0001,XM0002,XM0003,XM0004,abs(XM0005) XM0005,abs(XM0006) "
                   "XM0006,XM0007,XM0008,XM0010 "
                   "from BM_SBTJ00_TEMP where ID0000 =:lvID0000 order by BZ0000,XM0010 ");
const QString kNameLines =
    QStringLiteral(" select rtrim(MC0000) MC0000,XM0001,XM0002,XM0003,XM0004,abs(XM0005) XM0005,abs(XM0006) "
                   "XM0006,XM0007,XM0008 "
                   "from BM_SBTJ00_TEMP where ID0000 =:lvID0000 order by MC0000 ");
const QString kCrossLines =
    QStringLiteral(" select * from BM_SBTJ00_TEMP where ID0000 =:lvID0000 order by MC0000 ");

void BM_CategorySummary(benchmark::State &state)
{
    summary(state, QStringLiteral("SP_SB_DAXX00_ZJHZB0"),
            {{QStringLiteral("AS_ZCLBMC"), QStringLiteral("所有资产")},
             {QStringLiteral("AS_ZCMC00"), QStringLiteral("所有资产")},
             {QStringLiteral("AS_XSLBBZ"), QStringLiteral("0")},
             {kStore, -1}},
            kCategoryLines);
}
BENCHMARK(BM_CategorySummary)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DepartmentSummary(benchmark::State &state)
{
    summary(state, QStringLiteral("SP_SB_DAXX00_ZJHZFK"),
            {{QStringLiteral("AS_KSMC00"), QStringLiteral("所有科室")},
             {QStringLiteral("AS_SFJTBZ"), QStringLiteral("0")},
             {kStore, -1}},
            kNameLines);
}
BENCHMARK(BM_DepartmentSummary)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StoreSummary(benchmark::State &state)
{
    summary(state, QStringLiteral("SP_SB_DAXX00_KCZCBD"),
            {{QStringLiteral("AS_CKMC00"), QStringLiteral("所有科室")}}, kNameLines);
}
BENCHMARK(BM_StoreSummary)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScrapCrossTab(benchmark::State &state)
{
    summary(state, QStringLiteral("SP_SB_DAXX00_BFHZTJ"),
            {{QStringLiteral("AS_KSMC00"), QStringLiteral("所有科室")}, {kStore, -1}}, kCrossLines);
}
BENCHMARK(BM_ScrapCrossTab)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_IssueCrossTab(benchmark::State &state)
{
    summary(state, QStringLiteral("SP_SB_DAXX00_LYHZTJ"),
            {{QStringLiteral("AS_KSMC00"), QStringLiteral("所有科室")}, {kStore, -1}}, kCrossLines);
}
BENCHMARK(BM_IssueCrossTab)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DecreaseCrossTab(benchmark::State &state)
{
    summary(state, QStringLiteral("SP_SB_DAXX00_JSHZTJ"),
            {{QStringLiteral("AS_CZFSMC"), QStringLiteral("所有方式")}, {kStore, -1}}, kCrossLines);
}
BENCHMARK(BM_DecreaseCrossTab)->Unit(benchmark::kMillisecond)->Iterations(3);

// The fund summary of June 2024 by department: the run and the read of its rows.
void BM_FundSummary(benchmark::State &state)
{
    summaryYear();
    int lines = 0;
    for (auto _ : state) {
        StoredProc procedure(nullptr, QStringLiteral("SP_SB_DAXX00_XGJJBB"));
        procedure.setParam(QStringLiteral("AD_CKBH00"), 201);
        procedure.setParam(QStringLiteral("AD_TQNF00"), 2024);
        procedure.setParam(QStringLiteral("AD_TQYF00"), 6);
        procedure.setParam(QStringLiteral("AS_TJFS00"), QStringLiteral("0"));
        procedure.setParam(QStringLiteral("AS_XSFS00"), QStringLiteral("0"));
        procedure.setParam(QStringLiteral("AS_SBMC00"), QString());
        const StatisticsRun::Outcome run = StatisticsRun::Run(procedure);
        Query rows;
        OpenStatement(rows, FundRules::FundLines(run.runId, true));
        lines = rows.RecordCount();
    }
    state.counters["lines"] = lines;
}
BENCHMARK(BM_FundSummary)->Unit(benchmark::kMillisecond)->Iterations(3);

// A month stored once, then read again as the monthly report reads it.
void BM_StoredMonthReread(benchmark::State &state)
{
    summaryYear();
    SummaryRules::StoreMonth(2024, 5, -1);
    int lines = 0;
    for (auto _ : state) {
        const SummaryRules::StoredMonth stored = SummaryRules::StoreMonth(2024, 5, -1);
        Query rows;
        OpenStatement(rows, SummaryRules::StoredLines(stored.id, QStringLiteral("0")));
        lines = rows.RecordCount();
    }
    state.counters["lines"] = lines;
}
BENCHMARK(BM_StoredMonthReread)->Unit(benchmark::kMillisecond)->Iterations(10);

// The month-end closing of a depreciated month, its fund rows computed again inside it; undone
// between repetitions.
void BM_MonthEndClosing(benchmark::State &state)
{
    HisConnection &db = summaryYear().data.db();
    for (auto _ : state) {
        const FundRules::ClosingOutcome outcome = FundRules::CloseMonth({2024, 7}, 201, 1002, {});
        if (outcome.result != FundRules::ClosingOutcome::Result::Closed)
            state.SkipWithError(qPrintable(outcome.message));
        state.PauseTiming();
        db.exec(QStringLiteral("delete from SB_YJHZB0"));
        db.exec(QStringLiteral("delete from SB_YJJZ00"));
        db.commit();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MonthEndClosing)->Unit(benchmark::kMillisecond)->Iterations(3);

// The drill-down of the category summary's increase of the year for the monitors.
void BM_CellDrillDown(benchmark::State &state)
{
    summaryYear();
    StatisticsConditions run = StatisticsConditions::month(2024, 6, QTime(0, 0, 1), QTime(23, 59, 59));
    const ChangeLinesRequest request = SummaryRules::CategoryCellRequest(
        SummaryRules::Column::Increase, QStringLiteral("心电监护仪"), 1001, run, false, QString(), QString());
    for (auto _ : state) {
        QWidget *window = ChangeLines::Open(request);
        if (!window)
            state.SkipWithError("no lines");
        delete window;
    }
}
BENCHMARK(BM_CellDrillDown)->Unit(benchmark::kMillisecond)->Iterations(5);

// A grouped change report over 2024, from the click on "统计" to the grid with its subtotal lines.
template <typename Report> void groupedReport(benchmark::State &state)
{
    summaryYear();
    Param_SB_KCDWSFFK = QStringLiteral("N");
    Report report;
    report.show();
    report.edFromDate->setDate(QDate(2024, 1, 1));
    report.edFromTime->setTime(QTime(0, 0));
    report.edToDate->setDate(QDate(2024, 12, 31));
    report.edToTime->setTime(QTime(23, 59, 59));
    for (auto _ : state)
        report.BtnQueryClick();
    if (report.DBGridEh1->rowCount() < 2)
        state.SkipWithError("no lines");
    state.counters["lines"] = report.DBGridEh1->rowCount();
}

void BM_ChangeDetailReport(benchmark::State &state)
{
    groupedReport<TfrmZIZI_DAXX00_ZJMXBB>(state);
}
BENCHMARK(BM_ChangeDetailReport)->Unit(benchmark::kMillisecond)->Iterations(3);

// The detail report's statement alone, opened over 2024.
void BM_ChangeDetailStatement(benchmark::State &state)
{
    summaryYear();
    ChangeReportRules::Conditions conditions;
    conditions.from = QDate(2024, 1, 1);
    conditions.to = QDate(2024, 12, 31);
    conditions.fromTime = QStringLiteral("00:00:00");
    conditions.toTime = QStringLiteral("23:59:59");
    int lines = 0;
    for (auto _ : state) {
        Query rows;
        OpenStatement(rows, ChangeReportRules::DetailStatement(conditions));
        lines = rows.RecordCount();
    }
    state.counters["lines"] = lines;
}
BENCHMARK(BM_ChangeDetailStatement)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ChangeSummaryReport(benchmark::State &state)
{
    groupedReport<TfrmZIZI_DAXX00_HZMXBB>(state);
}
BENCHMARK(BM_ChangeSummaryReport)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

OSTREL_BENCHMARK_MAIN()
