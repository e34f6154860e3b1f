// A stocktake of a store with 20,000 records and 2,000 accessory lines through the entry window:
// the register snapshot into the grid, saving the 22,000 lines, reopening the saved stocktake with
// its footers, and a typed count updating its line and the footers.
#include "BenchMain.h"
#include "DataGrid.h"
#include "HisConnection.h"
#include "HisDb.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "SysLogin.h"
#include "SysParameter.h"
#include "SysUserParams.h"
#include "TestDatabase.h"
#include "UnitDB.h"
#include "UnitMain.h"
#include "UnitSB_KCPD.h"

#include <benchmark/benchmark.h>

namespace {

// Times the stocktake entry window in store 201 over a database of 20,000 asset records and 2,000
// accessories, with the store keeper logged in. Each benchmark builds its own Setup. begin()
// starts a new stocktake and picks the store, and EditLYKSExit then fills the line grid from the
// register. Timing is paused around the steps a benchmark does not measure. A
// MessageDialogs::Script is held in scope while a stocktake is cancelled.
constexpr int kRecords = 20000;
constexpr int kAccessories = 2000;
// Each record and each accessory becomes one stocktake line, so 20,000 + 2,000 = 22,000 lines are
// expected.
constexpr int kLines = kRecords + kAccessories;

// The store's name comes first because it is the text typed into the store edit, and the whole row
// is set as that edit's ResultList.
const QStringList kStoreRow{QStringLiteral("设备库房"), QStringLiteral("0201"), QStringLiteral("sbkf"),
                            QStringLiteral("sbkf"), QStringLiteral("201")};

struct Setup
{
    TestDatabase database;
    TfrmDB module;
    Setup()
    {
        module.DBHis->open(database.path());
        frmDB = &module;
        HisConnection &db = *module.DBHis;
        HisDb::insertDemoRows(db);
        db.exec(QStringLiteral("insert into BM_YGBM00 (YGBH00, XKH000, ZWXM00, BMBH00, CZBZ00) "
                               "values (1002, 'KG01', '库管员', 201, '1')"));
        // Accessory i is attached to record 100000 + i * 10, so every tenth record has one;
        // accessory 2000 lands on record 120000, which is the last record.
        db.execScript(
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                "INSERT INTO SB_DA0000 (DAXXID, DAH000, SBID00, SBMC00, GG0000, XH0000, JLDW00, YZ0000, "
                "SL0000, CFDD00, SFYX00, CKBH00, RZRQ00) SELECT 100000 + i, 'PD' || (100000 + i), 1001, "
                "'心电监护仪', 'BSM-2301', 'A型', '台', 1000 + i, 1, 201, 'Y', 201, '20240101' FROM n;\n"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                "INSERT INTO SB_DAFJ00 (DAFJID, DAXXID, XLH000, SBID00, SBMC00, JLDW00, SL0000, DJ0000) "
                "SELECT 500000 + i, 100000 + i * 10, 1, 1002, '导联线', '根', 2, 100 FROM n;")
                .arg(kRecords)
                .arg(kAccessories));
        db.commit();
        LoginState = LoginRecord();
        LoginState.SystemCode = QStringLiteral("G");
        LoginState.CurUserID = 1002;
        LoginState.CurDeptID = 201;
        LoginState.CurDeptName = QStringLiteral("设备库房");
        RestoreParamDefaults();
        // SysParams is created after the defaults are restored, and the destructor releases it
        // before clearing frmDB.
        SysParams = std::make_unique<Tparameter>(QStringLiteral("G"));
    }
    ~Setup()
    {
        SysParams.reset();
        frmDB = nullptr;
    }
};

// A new stocktake of the store with its snapshot taken.
void begin(TfrmSB_KCPD &window)
{
    // A new stocktake has to exist before the store is set, so the store edit acts on it.
    window.BtnAddClick();
    window.EditLYKS->setText(kStoreRow.first());
    window.EditLYKS->ResultList = kStoreRow;
    window.EditLYKSChange();
}

void BM_SnapshotOf20000Records(benchmark::State &state)
{
    Setup setup;
    TfrmSB_KCPD window;
    window.show();
    for (auto _ : state) {
        state.PauseTiming();
        begin(window);
        state.ResumeTiming();
        window.EditLYKSExit();
        benchmark::DoNotOptimize(
            window.LineGrid()->footerText(window.LineGrid()->columnIndexByField(QStringLiteral("ZMJE00"))));
        state.PauseTiming();
        // A failed check only marks the run and does not break, so the cancel below still runs and
        // the window is left clean.
        if (window.LineQuery()->RecordCount() != kLines)
            state.SkipWithError("the snapshot is incomplete");
        MessageDialogs::Script script;
        // Cancelling drops the unsaved stocktake so the next iteration begins a new one from an
        // empty grid.
        window.BtnCancelClick();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SnapshotOf20000Records)->Unit(benchmark::kMillisecond);

void BM_Save20000Lines(benchmark::State &state)
{
    Setup setup;
    TfrmSB_KCPD window;
    window.show();
    for (auto _ : state) {
        state.PauseTiming();
        begin(window);
        window.EditLYKSExit();
        state.ResumeTiming();
        // Only the save is timed, and each iteration adds and saves another new stocktake of
        // 22,000 lines.
        window.BtnSaveClick();
        state.PauseTiming();
        if (window.Mode() != 0 || window.LineQuery()->RecordCount() != kLines)
            state.SkipWithError("the stocktake was not saved");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Save20000Lines)->Unit(benchmark::kMillisecond);

void BM_Reopen20000LinesWithFooters(benchmark::State &state)
{
    Setup setup;
    TfrmSB_KCPD window;
    window.show();
    begin(window);
    window.EditLYKSExit();
    window.BtnSaveClick();
    DataGrid *grid = window.LineGrid();
    for (auto _ : state) {
        // Each refresh reloads the saved stocktake of 22,000 lines, and the SJJE00 footer is read
        // afterwards as part of the timed work.
        window.BtnRefreshClick();
        benchmark::DoNotOptimize(grid->footerText(grid->columnIndexByField(QStringLiteral("SJJE00"))));
        if (window.LineQuery()->RecordCount() != kLines)
            state.SkipWithError("the stocktake was not reopened");
    }
}
BENCHMARK(BM_Reopen20000LinesWithFooters)->Unit(benchmark::kMillisecond);

void BM_TypedCountWithFooters(benchmark::State &state)
{
    Setup setup;
    TfrmSB_KCPD window;
    window.show();
    begin(window);
    window.EditLYKSExit();
    DataGrid *grid = window.LineGrid();
    const int counted = grid->columnIndexByField(QStringLiteral("SJSL00"));
    const int difference = grid->columnIndexByField(QStringLiteral("YKJE00"));
    int row = 0;
    int value = 0;
    for (auto _ : state) {
        // The step is 997, a prime that shares no factor with 22,000, so the row sequence 997,
        // 1994, and onward passes through every row before it repeats.
        row = (row + 997) % kLines;
        grid->setCurrentCell(row, counted);
        // Writing through the model with EditRole acts like a typed count, and values cycle 0, 1,
        // 2 so each edit differs from the last; the YKJE00 footer is read after each edit.
        grid->model()->setData(grid->model()->index(row, counted), value++ % 3, Qt::EditRole);
        benchmark::DoNotOptimize(grid->footerText(difference));
    }
    // This stocktake is never saved, so it is cancelled once the loop ends.
    MessageDialogs::Script script;
    window.BtnCancelClick();
}
BENCHMARK(BM_TypedCountWithFooters)->Unit(benchmark::kMillisecond);

} // namespace

OSTREL_BENCHMARK_MAIN()
