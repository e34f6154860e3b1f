// The asset queries on a register of 100,000 records in use over 50 departments, with 100,000 rows
// in each event table and 12 months of depreciation lines: from the query button to the filled grid
// with its footers, for a condition selecting a department, a category or a month; the unrestricted
// information list; the history pages following a row move.
#include "BenchDatabase.h"
#include "BenchMain.h"

#include "AssetWindows.h"
#include "DataGrid.h"
#include "DataModuleFixture.h"
#include "EventQueryForm.h"
#include "HisDb.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "Session.h"
#include "SysLogin.h"
#include "UnitZIZI_DAXX00_CIR001.h"
#include "UnitZIZI_DAXX00_DETAIL.h"
#include "UnitZIZI_DAXX00_ZJQKCX.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <benchmark/benchmark.h>

namespace {

// 50 departments 401..450; 100,000 records, record i in department 401 + i % 50, every hundredth a
// computer (category 3); one active using department each; 100,000 rows in each event table; the
// depreciation of every record for the 12 months of 2024.
const char *const kRegister = R"SQL(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50)
INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BH0000, BMXZ00, FLAG00, YYID00)
SELECT 400 + i, '科室' || i, printf('04%02d', i), '1', '1', '990001' FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)
INSERT INTO SB_DA0000 (DAXXID, DAH000, SBID00, SBMC00, JLDW00, GG0000, XH0000, SYNX00, SL0000, DJ0000, YZ0000,
                       JCZL00, SHJSZJ, YZJL00, LJZJ00, JZ0000, SSBM00, KSSYSL, RZRQ00, QYRQ00, SYZT00, CKBH00,
                       SFYX00, JDBZ00, RCMXID, JDLB00, GHDWID)
SELECT i, printf('02010001%07d', i), CASE WHEN i % 100 = 0 THEN 1004 ELSE 1001 END,
       CASE WHEN i % 100 = 0 THEN '台式计算机' ELSE '心电监护仪' END, '台', 'BSM-2301', 'A型', 6, 1, 1000, 1000, 5,
       '1', 1.32, 0, 1000, 401 + i % 50, 1, '20240105', '20240110', '2', 201, 'Y', '2', 0, '41', 1 FROM n;
INSERT INTO SB_SYKS00 (SYKSID, DAXXID, BMBH00, SYBFB0, FTJE00, SYZT00)
SELECT DAXXID, DAXXID, SSBM00, 100, YZ0000, 'Y' FROM SB_DA0000 WHERE DAXXID <= 100000;
INSERT INTO SB_SY0000 (SYID00, DAXXID, SYKS00, TJRQ00, SYCS00, JFJE00, TJR000)
SELECT DAXXID, DAXXID, SSBM00, '20240615', 10, 100, 1012 FROM SB_DA0000 WHERE DAXXID <= 100000;
INSERT INTO SB_TY0000 (TYID00, DAXXID, SYKS00, TYKSRQ, TYJSRQ, TYYY00, CZY000, CZRQ00)
SELECT DAXXID, DAXXID, SSBM00, '20240601', '20240605', '维修', 1012, '20240601' FROM SB_DA0000 WHERE DAXXID <= 100000;
INSERT INTO SB_WX0000 (WXID00, DAXXID, SYBM00, SXRQ00, XFRQ00, SXYY00, WXJE00, WXDWID)
SELECT DAXXID, DAXXID, SSBM00, '20240601', '20240603', '故障', 100, 1 FROM SB_DA0000 WHERE DAXXID <= 100000;
INSERT INTO SB_WXPJ00 (WXPJID, WXID00, SBMC00, SL0000, DJ0000, ZJE000)
SELECT DAXXID, DAXXID, '配件', 1, 10, 10 FROM SB_DA0000 WHERE DAXXID <= 100000;
INSERT INTO SB_ZCZJTZ (ZJID00, DAXXID, JDLB00, YYZ000, XYZ000, SYKS00, XGR000, XGRQ00)
SELECT DAXXID, DAXXID, '41', 1000, 1000, SSBM00, 1012, '20240701' FROM SB_DA0000 WHERE DAXXID <= 100000;
INSERT INTO SB_ZJTZ00 (TZID00, DAXXID, YZJFF0, XZJFF0, XGZJFF, SYBM00, XGR000, XGRQ00)
SELECT DAXXID, DAXXID, '32', '31', '31', SSBM00, 1012, '20240701' FROM SB_DA0000 WHERE DAXXID <= 100000;
INSERT INTO SB_ZLDJTZ (TZID00, DAXXID, YZLDJ0, XZLDJ0, TZR000, TZRQ00)
SELECT DAXXID, DAXXID, '二级', '一级', 1012, '20240701' FROM SB_DA0000 WHERE DAXXID <= 100000;
INSERT INTO SB_DAFJ00 (DAFJID, DAXXID, XLH000, SBMC00, SL0000, DJ0000, ZJE000, CZRQ00)
SELECT DAXXID, DAXXID, 1, '导联线', 1, 100, 100, '20240105' FROM SB_DA0000 WHERE DAXXID <= 100000;
INSERT INTO SB_FK0000 (FKID00, HTH000, CJID00, FKRQ00, FKJE00, FKFSMC)
SELECT DAXXID, printf('HT%06d', DAXXID), 1, '20240301', 1000, CASE WHEN DAXXID % 50 = 0 THEN '现金' ELSE '转账' END
  FROM SB_DA0000 WHERE DAXXID <= 100000;
INSERT INTO SB_DB0000 (DBID00, DBDH00, DAXXID, YKSBH0, XKSBH0, DBSPRQ, DBDBZ0)
SELECT DAXXID, printf('DB%06d', DAXXID), DAXXID, 301, SSBM00, '20240801', '2' FROM SB_DA0000 WHERE DAXXID <= 100000;
WITH RECURSIVE m(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM m WHERE k < 12)
INSERT INTO SB_GDZCZJ (DAXXID, TQNF00, TQYF00, TQKS00, TQYZ00, BYZJE0, LJZJJE, ZJHJZ0, TQBZ00)
SELECT a.DAXXID, 2024, m.k, a.SSBM00, 1000, 13.2, 13.2 * m.k, 1000 - 13.2 * m.k, '1' FROM SB_DA0000 a, m
 WHERE a.DAXXID <= 100000;
)SQL";

// Builds the register once per program, on the first call, as a function-local static. Every
// benchmark calls it before its timed loop, so the inserts never count in a measure, and all
// benchmarks of the program then query the same committed rows.
BenchDatabase &reg()
{
    // The register script runs after the demo rows. The hospital name is given so that windows
    // which print one have it.
    static BenchDatabase r({kRegister}, QStringLiteral("示范医院"));
    return r;
}

// The condition dialog answered with a department or a category, then the list queried.
void ask(MessageDialogs::Script &script, const QString &department, const QString &category)
{
    // The handler answers the condition dialog that the query opens, so it must be registered
    // before the query button is pressed. The strings are captured by value because the handler
    // runs after ask has returned. An empty category leaves the category combo as the dialog set
    // it, and the click on OK answers the dialog.
    script.handleDialog([department, category](QDialog &dialog) {
        // The cast takes the dialog to be the condition form TfrmZIZI_DAXX00_CIR001.
        auto *d = qobject_cast<TfrmZIZI_DAXX00_CIR001 *>(&dialog);
        d->edSYKSMC->setText(department);
        if (!category.isEmpty())
            d->edLBMC00->setCurrentText(category);
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    });
}

// The rows the grid shows. It is read after a loop to check that the last query selected what the
// register holds.
int listed(const DataGrid *grid)
{
    return grid->rowCount();
}

// 科室7 is department 407 (400 + 7). Record i lies in 401 + i % 50, which is 407 when i % 50 = 6,
// that is i = 6, 56, …, 99956: 2,000 records.
void BM_InfoListByDepartment(benchmark::State &state)
{
    reg();
    TfrmZIZI_DAXX00_DETAIL window;
    window.show();
    // Each iteration needs a fresh script, because every query opens the condition dialog again;
    // the script is gone at the end of the iteration.
    for (auto _ : state) {
        MessageDialogs::Script script;
        ask(script, QStringLiteral("科室7"), QString());
        window.BtnQueryClick();
        // The footer is read and kept through DoNotOptimize, so the read is not dropped and each
        // iteration ends with the grid's footer in hand.
        benchmark::DoNotOptimize(window.DBGridEh1->footerValue(8));
    }
    // Checked once after the loop, untimed. SkipWithError marks the result as errored, which
    // bench-targets then reports as not measured rather than met.
    if (listed(window.DBGridEh1) != 2000)
        state.SkipWithError("the department should list 2,000 records");
}
BENCHMARK(BM_InfoListByDepartment)->Unit(benchmark::kMillisecond);

void BM_InfoListByCategory(benchmark::State &state)
{
    reg();
    TfrmZIZI_DAXX00_DETAIL window;
    window.show();
    // The category's name is read from the category table rather than written here, so the combo
    // is chosen by whatever text the data gives category 3.
    const QString category =
        reg().data.value(QStringLiteral("select SBLBMC from BM_SBLB00 where SBLBID = 3")).toString();
    for (auto _ : state) {
        MessageDialogs::Script script;
        script.handleDialog([category](QDialog &dialog) {
            auto *d = qobject_cast<TfrmZIZI_DAXX00_CIR001 *>(&dialog);
            // findText gives -1 when the name is absent, and setCurrentIndex(-1) then leaves the
            // combo with no selection. Unlike ask, this handler leaves the department field as the
            // dialog shows it.
            d->edLBMC00->setCurrentIndex(d->edLBMC00->findText(category));
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        });
        window.BtnQueryClick();
        benchmark::DoNotOptimize(window.DBGridEh1->footerValue(8));
    }
    // Every hundredth record (i % 100 = 0) is a computer, 1,000 of 100,000. The check accepts
    // more, so rows of that category besides the register's do not fail it.
    if (listed(window.DBGridEh1) < 1000)
        state.SkipWithError("the category should list 1,000 records");
}
BENCHMARK(BM_InfoListByCategory)->Unit(benchmark::kMillisecond);

void BM_InfoListAll(benchmark::State &state)
{
    reg();
    TfrmZIZI_DAXX00_DETAIL window;
    window.show();
    for (auto _ : state) {
        // Unlike the query benchmarks, no dialog handler is registered before the refresh button.
        window.BtnRefreshClick();
        benchmark::DoNotOptimize(window.DBGridEh1->footerValue(8));
    }
    // At least 100,000, the register's own count, so rows from the demo data on top still pass.
    if (listed(window.DBGridEh1) < 100000)
        state.SkipWithError("all 100,000 records should be listed");
}
// Three fixed iterations instead of the library's time-based count, as each one loads the whole
// register.
BENCHMARK(BM_InfoListAll)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HistoryFollowsRowMove(benchmark::State &state)
{
    reg();
    TfrmZIZI_DAXX00_DETAIL window;
    window.show();
    // Set up once, outside the loop: the one query before the loop answers the dialog and selects
    // department 407's 2,000 records, untimed.
    MessageDialogs::Script script;
    ask(script, QStringLiteral("科室7"), QString());
    window.BtnQueryClick();
    Query *list = window.View()->List;
    for (auto _ : state) {
        // Each iteration moves the cursor one row. At the end it wraps to the first row, so the
        // loop can run any number of times; an iteration that wraps times both moves.
        list->Next();
        if (list->Eof())
            list->First();
        // Every record has exactly one repair row (WXID00 = DAXXID), so the repair page (grid 5)
        // shows one row for whichever record is current.
        benchmark::DoNotOptimize(window.HistoryGrids.value(5)->rowCount());
    }
    if (window.HistoryGrids.value(5)->rowCount() != 1)
        state.SkipWithError("the repair page should follow the row");
}
BENCHMARK(BM_HistoryFollowsRowMove)->Unit(benchmark::kMillisecond);

void BM_DepreciationMonthOfDepartment(benchmark::State &state)
{
    reg();
    TfrmZIZI_DAXX00_ZJQKCX window;
    window.show();
    // Year 2024, month 6, typed once. The register wrote one line per record for each of the 12
    // months of 2024, with the record's department as TQKS00.
    window.e_nf->setText(QStringLiteral("2024"));
    window.e_yf->setText(QStringLiteral("6"));
    for (auto _ : state) {
        MessageDialogs::Script script;
        ask(script, QStringLiteral("科室7"), QString());
        window.BtnQueryClick();
        benchmark::DoNotOptimize(window.View()->Grid->footerValue(5));
    }
    // Month 6 of department 407: 2,000 records, one line each.
    if (window.View()->Grid->rowCount() != 2000)
        state.SkipWithError("the department's month should list 2,000 lines");
}
BENCHMARK(BM_DepreciationMonthOfDepartment)->Unit(benchmark::kMillisecond);

void BM_DepreciationMonthAll(benchmark::State &state)
{
    reg();
    TfrmZIZI_DAXX00_ZJQKCX window;
    window.show();
    window.e_nf->setText(QStringLiteral("2024"));
    window.e_yf->setText(QStringLiteral("6"));
    for (auto _ : state) {
        window.BtnRefreshClick();
        benchmark::DoNotOptimize(window.View()->Grid->footerValue(5));
    }
    // Exact here, unlike the information list: the month must show one line for each of the
    // 100,000 records.
    if (window.View()->Grid->rowCount() != 100000)
        state.SkipWithError("the month should list 100,000 lines");
}
BENCHMARK(BM_DepreciationMonthAll)->Unit(benchmark::kMillisecond)->Iterations(3);

// Each event query with its department filter (2,000 rows).
template <typename Window> void eventQuery(benchmark::State &state, const char *departmentField)
{
    reg();
    Window window;
    window.show();
    // The department filter is set only if the named field is a line edit; otherwise the query
    // runs without it. It is typed once, before the loop, so every timed query uses it.
    if (auto *department = qobject_cast<QLineEdit *>(window.FilterField(QLatin1String(departmentField))))
        department->setText(QStringLiteral("科室7"));
    for (auto _ : state) {
        window.BtnQueryClick();
        benchmark::DoNotOptimize(window.View()->List->RecordCount());
    }
    // Each event table got one row per record, carrying the record's department, so department 407
    // selects 2,000 events.
    if (window.View()->List->RecordCount() != 2000)
        state.SkipWithError("the department should select 2,000 events");
}
// One plain function per window, since BENCHMARK registers functions. All seven windows name their
// department filter edSYBMMC.
void BM_UseQuery(benchmark::State &s)
{
    eventQuery<TfrmZIZI_DAXX00_SYQKTJ>(s, "edSYBMMC");
}
void BM_AccessoryQuery(benchmark::State &s)
{
    eventQuery<TfrmZIZI_DAXX00_FJQKTJ>(s, "edSYBMMC");
}
void BM_RepairQuery(benchmark::State &s)
{
    eventQuery<TfrmZIZI_DAXX00_WXQKTJ>(s, "edSYBMMC");
}
void BM_ValueChangeQuery(benchmark::State &s)
{
    eventQuery<TfrmZIZI_DAXX00_YZBDTJ>(s, "edSYBMMC");
}
void BM_SuspensionQuery(benchmark::State &s)
{
    eventQuery<TfrmZIZI_DAXX00_TYQKTJ>(s, "edSYBMMC");
}
void BM_TransferQuery(benchmark::State &s)
{
    eventQuery<TfrmZIZI_DAXX00_DBQKTJ>(s, "edSYBMMC");
}
void BM_MethodChangeQuery(benchmark::State &s)
{
    eventQuery<TfrmZIZI_DAXX00_ZJFFCX>(s, "edSYBMMC");
}
BENCHMARK(BM_UseQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AccessoryQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepairQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValueChangeQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuspensionQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransferQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MethodChangeQuery)->Unit(benchmark::kMillisecond);

// The payments by method: every fiftieth is paid in cash (2,000).
void BM_PaymentQuery(benchmark::State &state)
{
    reg();
    TfrmZIZI_DAXX00_FQFKQK window;
    window.show();
    // Making the combo editable lets setCurrentText put the text in even when it is not among the
    // items; a non-editable combo would only select a matching item.
    auto *method = qobject_cast<QComboBox *>(window.FilterField(QStringLiteral("edFKFSMC")));
    method->setEditable(true);
    method->setCurrentText(QStringLiteral("现金"));
    for (auto _ : state) {
        window.BtnQueryClick();
        benchmark::DoNotOptimize(window.View()->List->RecordCount());
    }
    // FKFSMC is 现金 where DAXXID % 50 = 0: 2,000 of the 100,000 payments.
    if (window.View()->List->RecordCount() != 2000)
        state.SkipWithError("cash should select 2,000 payments");
}
BENCHMARK(BM_PaymentQuery)->Unit(benchmark::kMillisecond);

} // namespace

// Expands to main: a QApplication on the offscreen platform, then every benchmark registered
// above.
OSTREL_BENCHMARK_MAIN();
