// Saving a receipt of 200 lines through the receipt entry window's save path: header insert,
// supplier look-ups of every line, the cached lines applied, the accessory sweep and the commit.
#include "BenchMain.h"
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
#include "UnitSB_RKDSR.h"

#include <QComboBox>
#include <benchmark/benchmark.h>

namespace {

// BtnSaveClick counts as a successful save only when the line query then holds exactly this many
// lines and the window's Mode() is 0.
constexpr int kLines = 200;

void BM_SaveReceipt200Lines(benchmark::State &state)
{
    TestDatabase database;
    TfrmDB module;
    module.DBHis->open(database.path());
    // The module opens the test database and is published through frmDB for the window's code.
    // frmDB is cleared again before the module goes out of scope.
    frmDB = &module;
    HisConnection &db = *module.DBHis;
    HisDb::insertDemoRows(db);
    // Employee 1002 in department 201 matches the login's user and department below and the id put
    // into the keeper field's ResultList.
    db.exec(QStringLiteral("insert into BM_YGBM00 (YGBH00, XKH000, ZWXM00, BMBH00, CZBZ00) "
                           "values (1002, 'KG01', '库管员', 201, '1')"));
    db.commit();
    LoginState = LoginRecord();
    LoginState.SystemCode = QStringLiteral("G");
    LoginState.CurUserID = 1002;
    LoginState.CurDeptID = 201;
    RestoreParamDefaults();
    Param_SB_RKDQR_List.fill(QStringLiteral("N"));
    Param_SB_RYGSCS_List.fill(QStringLiteral("N"));
    SysParams = std::make_unique<Tparameter>(QStringLiteral("G"));
    {
        // The inner scope destroys the window before SysParams is reset and frmDB is cleared.
        TfrmSB_RKDSR window;
        window.show();
        auto *keeper = window.findChild<TInputEditBDE *>(QStringLiteral("EditBGR"));
        auto *type = window.findChild<QComboBox *>(QStringLiteral("CmbRKLX"));
        for (auto _ : state) {
            // Only BtnSaveClick is timed. Starting a new receipt and entering its 200 lines happen
            // while timing is paused.
            state.PauseTiming();
            window.BtnAddClick();
            type->setCurrentIndex(0);
            keeper->setText(QStringLiteral("库管员"));
            keeper->ResultList =
                QStringList{QStringLiteral("库管员"), {}, {}, QStringLiteral("1002"), {}, {}};
            Query &lines = *window.LineQuery();
            lines.Cancel();
            for (int i = 0; i < kLines; ++i) {
                lines.Append();
                lines.FieldByName(QStringLiteral("ZWPM00")).SetValue(QStringLiteral("心电监护仪"));
                lines.FieldByName(QStringLiteral("SBID00")).SetValue(1001);
                lines.FieldByName(QStringLiteral("JLDW00")).SetValue(QStringLiteral("台"));
                lines.FieldByName(QStringLiteral("SL0000")).SetValue(1 + i % 3);
                lines.FieldByName(QStringLiteral("DJ0000")).SetValue(100.5 + i);
                lines.FieldByName(QStringLiteral("CJMC00")).SetValue(QStringLiteral("华东医疗器械有限公司"));
                lines.FieldByName(QStringLiteral("FJBZ00")).SetValue(QStringLiteral("2"));
                lines.FieldByName(QStringLiteral("SHJSZJ")).SetValue(QStringLiteral("1"));
                lines.FieldByName(QStringLiteral("SYNX00")).SetValue(5);
                lines.FieldByName(QStringLiteral("FPH000")).SetValue(QStringLiteral("FP-%1").arg(i));
                lines.Post();
            }
            state.ResumeTiming();
            window.BtnSaveClick();
            // A failed save marks the run as failed, but the loop goes on.
            if (window.Mode() != 0 || window.LineQuery()->RecordCount() != kLines)
                state.SkipWithError("the receipt was not saved");
        }
    }
    SysParams.reset();
    frmDB = nullptr;
}
BENCHMARK(BM_SaveReceipt200Lines)->Unit(benchmark::kMillisecond);

} // namespace

OSTREL_BENCHMARK_MAIN()
