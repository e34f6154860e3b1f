// Opening the receipt review over a store with 10,000 open receipts of the day: the window is
// built, its type list filled, the list loaded and the first receipt's lines opened.
#include "BenchMain.h"
#include "HisConnection.h"
#include "HisDb.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "TestDatabase.h"
#include "UnitDB.h"
#include "UnitSB_RKDSH.h"

#include <benchmark/benchmark.h>

namespace {

// Times opening the receipt review window over 10,000 one-line receipts dated today. The database,
// demo rows, receipts and login are set up once before the loop, so only building, showing and
// loading the window is measured. Each iteration checks that the list holds every receipt and the
// line query holds one line.
constexpr int kReceipts = 10000;

void enterReceipts(HisConnection &db)
{
    // Receipts take the server's current date in yyyyMMdd form, the form DJRQ00 is written in
    // here, so every receipt carries today's date.
    const QString today = OracleFunctions::serverNow().toString(QStringLiteral("yyyyMMdd"));
    // The second insert gives each receipt exactly one line, whose id equals the receipt id; this
    // is why the loop expects QueryMX to hold 1 record.
    db.execScript(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO SB_RCK000 (RCKID0, RCKDH0, LXID00, DJLX00, CKBH00, BGY000, CBR000, LRR000, "
            "DJRQ00, DJSJ00, CJID00, SHBZ00) "
            "SELECT i, printf('2026%06d', i), 1, '1', 201, 1011, 1012, 1011, '%2', '10:00:00', 1, '1' "
            "FROM n;"
            "INSERT INTO SB_RCKMX0 (RCMXID, RCKID0, SBID00, ZWPM00, JLDW00, SL0000, DJ0000, ZJE000, "
            "FJBZ00, CJID00, CXBZ00) "
            "SELECT RCKID0, RCKID0, 1001, '心电监护仪', '台', 2, 12000, 24000, '2', 1, 'Z' FROM SB_RCK000;")
            .arg(kReceipts)
            .arg(today));
    db.commit();
}

} // namespace

static void BM_OpenReceiptReviewOver10000Receipts(benchmark::State &state)
{
    TestDatabase database;
    TfrmDB module;
    module.DBHis->open(database.path());
    // frmDB must point at this module before any window queries through it; it is cleared at the
    // end because the module is destroyed when the function returns.
    frmDB = &module;
    HisDb::insertDemoRows(*module.DBHis);
    enterReceipts(*module.DBHis);
    LoginState = LoginRecord();
    LoginState.SystemCode = QStringLiteral("G");
    LoginState.CurUserID = 1011;
    LoginState.CurDeptID = 201;
    RestoreParamDefaults();

    for (auto _ : state) {
        TfrmSB_RKDSH window;
        window.show();
        // The check stops the run on the first incomplete load rather than timing a window that
        // has no data.
        if (window.QueryDJ->RecordCount() != kReceipts || window.QueryMX->RecordCount() != 1) {
            state.SkipWithError("the review list is not complete");
            break;
        }
        benchmark::DoNotOptimize(window.CurrentId());
    }
    frmDB = nullptr;
}
BENCHMARK(BM_OpenReceiptReviewOver10000Receipts)->Unit(benchmark::kMillisecond)->Iterations(10);

OSTREL_BENCHMARK_MAIN()
