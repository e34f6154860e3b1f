// The asset register's timed paths on a year of receipts (10,000 receipts with 100,000 asset
// records): the stock asset window's query with a contract filter, moving to a receipt of 500
// records, loading a record into its modification window and saving it, and a contract of 1,000
// lines in the payment window.
#include "BenchDatabase.h"
#include "BenchMain.h"

#include "AssetEditRules.h"
#include "DataGrid.h"
#include "DataModuleFixture.h"
#include "HisPublic.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "Session.h"
#include "UnitZIZI_DAXX00_EDIT00.h"
#include "UnitZIZI_DAXX00_FQFK00.h"
#include "UnitZIZI_DAXX00_KCJDCL.h"

#include <QLineEdit>
#include <benchmark/benchmark.h>

namespace {

// Receipts 1..10000 in store 201, one line each on the contract HT-(id / 10); line 1 has 500
// records, the others 10 (100,000 records in all, a few more for the large one); the contract
// HT-BIG has 1,000 lines of receipts 9001..10000 besides, each with an accessory row.
const char *const kYear = R"SQL(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000)
INSERT INTO SB_RCK000 (RCKID0, RCKDH0, LXID00, DJLX00, CKBH00, CBR000, BGY000, YSR000, LRR000, DJRQ00, DJSJ00,
                       SHBZ00, RZRQ00, RZSJ00, JDBZ00, CJID00)
SELECT i, printf('2024%06d', i), 1, '1', 201, 1011, 1002, 1012, 1002, '20240105', '10:00:00', '2', '20240105',
       '10:00:00', '1', 1 FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000)
INSERT INTO SB_RCKMX0 (RCMXID, RCKID0, SBID00, ZWPM00, SL0000, DJ0000, ZJE000, CJID00, HTH000, CXBZ00)
SELECT i, i, 1001, '心电监护仪', 10, 1000, 10000, 1, 'HT-' || (i / 10), 'Z' FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)
INSERT INTO SB_RCKMX0 (RCMXID, RCKID0, SBID00, ZWPM00, SL0000, DJ0000, ZJE000, CJID00, HTH000, CXBZ00)
SELECT 20000 + i, 9000 + i, 1001, '心电监护仪', 1, 1000, 1000, 1, 'HT-BIG', 'Z' FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)
INSERT INTO SB_RCKFJ0 (FJMXID, RCMXID, RCKID0, SBID00, FJSBMC, DJSL00, SL0000, DJ0000, ZJE000, CXBZ00)
SELECT i, 20000 + i, 9000 + i, 1002, '导联线', 1, 1, 100, 100, 'Z' FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)
INSERT INTO SB_DA0000 (DAXXID, SYBZ00, HTH000, RCMXID, RCKID0, DAH000, DABH00, SBID00, SBMC00, JLDW00, GG0000,
                       XH0000, SYNX00, SL0000, DJ0000, FJFY00, AZFY00, YZ0000, JCZL00, SHJSZJ, YZJL00, LJZJ00,
                       JZ0000, GHDWID, CFDD00, KSSYSL, CGR000, YSR000, BGR000, XBJE00, ZCJE00, QTJFJE, FJBZ00,
                       RKRQ00, RKSJ00, RZRQ00, KCBZ00, SYZT00, CGFS00, JDBZ00, CKBH00, SFYX00)
SELECT i, '1', 'HT-' || (((i - 1) / 10 + 1) / 10), (i - 1) / 10 + 1, (i - 1) / 10 + 1, printf('02010001%07d', i),
       printf('02010001%07d', i), 1001, '心电监护仪', '台', 'BSM-2301', 'A型', 6, 1, 1000, 0, 0, 1000, 0, '1', 1.39, 0,
       1000, 1, 201, 0, 1011, 1012, 1002, 0, 1000, 0, '2', '20240105', '10:00:00', '20240105', '1', '1', '1', '1',
       201, 'Y' FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 490)
INSERT INTO SB_DA0000 (DAXXID, SYBZ00, RCMXID, RCKID0, DAH000, SBID00, SBMC00, SYNX00, SL0000, DJ0000, YZ0000,
                       SHJSZJ, CFDD00, KCBZ00, SYZT00, JDBZ00, CKBH00, SFYX00)
SELECT 200000 + i, '1', 1, 1, printf('02010002%07d', i), 1001, '心电监护仪', 6, 1, 1000, 1000, '1', 201, '1', '1',
       '1', 201, 'Y' FROM n;
UPDATE SB_DA0000 SET KCBZ00 = '3', SYZT00 = '2', SSBM00 = 301, CFDD00 = 301 WHERE DAXXID = 54322;
)SQL";

// Built once, on the first call, before any timed loop. All benchmarks of this program share its
// rows.
BenchDatabase &year()
{
    static BenchDatabase y({kYear});
    return y;
}

void BM_StoreAssetQueryByContract(benchmark::State &state)
{
    year();
    TfrmZIZI_DAXX00_KCJDCL window;
    window.SetMode(QStringLiteral("库存资产修改"));
    window.edHTH000->setText(QStringLiteral("HT-500"));
    for (auto _ : state) {
        window.RunQuery();
        benchmark::DoNotOptimize(window.qryGetRKD000->RecordCount());
    }
    if (window.qryGetRKD000->RecordCount() != 10)
        state.SkipWithError("the contract should select ten receipts");
}
BENCHMARK(BM_StoreAssetQueryByContract)->Unit(benchmark::kMillisecond);

void BM_MoveToReceiptOf500Records(benchmark::State &state)
{
    year();
    TfrmZIZI_DAXX00_KCJDCL window;
    window.SetMode(QStringLiteral("库存资产修改"));
    window.edHTH000->setText(QStringLiteral("HT-0"));
    window.RunQuery(); // receipts 1 to 9: the first has 500 records
    bool first = false;
    for (auto _ : state) {
        // The cursor alternates between rows 1 and 0, starting with 1, so every iteration is a
        // real move. The time averages the move onto the large receipt with the move away from it.
        window.qryGetRKD000->MoveTo(first ? 0 : 1);
        first = !first;
        benchmark::DoNotOptimize(window.qryGetKCZCXX->RecordCount());
    }
    // Back on row 0, untimed, so the check reads the first receipt's records whatever row the loop
    // ended on.
    window.qryGetRKD000->MoveTo(0);
    if (window.qryGetKCZCXX->RecordCount() != 500)
        state.SkipWithError("the first receipt should have 500 records");
}
BENCHMARK(BM_MoveToReceiptOf500Records)->Unit(benchmark::kMillisecond);

void BM_LoadRecordIntoModificationWindow(benchmark::State &state)
{
    year();
    for (auto _ : state) {
        // The window is built inside the loop, so construction and SetMode are timed with the
        // load. Record 54321 belongs to receipt (54321 - 1) / 10 + 1 = 5433.
        TfrmZIZI_DAXX00_EDIT00 window;
        window.SetMode(QStringLiteral("建档"));
        window.LoadRecord(54321);
        benchmark::DoNotOptimize(window.edDAH000->text());
    }
}
BENCHMARK(BM_LoadRecordIntoModificationWindow)->Unit(benchmark::kMillisecond);

// A record issued to 心内科 saved with its department registered again.
void BM_SaveRecordWithDepartment(benchmark::State &state)
{
    year();
    TfrmZIZI_DAXX00_EDIT00 window;
    window.SetMode(QStringLiteral("建档"));
    // The year script set record 54322 to KCBZ00 '3', SYZT00 '2' in department 301. Loading it and
    // typing the department happen once, untimed.
    window.LoadRecord(54322);
    window.edSYBMBH->setText(QStringLiteral("301"));
    // round makes AS_BZ0000 differ on every save, so no two iterations send the same values.
    int round = 0;
    for (auto _ : state) {
        AssetEditRules::SaveRequest request;
        request.record = 54322;
        request.params = {{QStringLiteral("AD_DAXXID"), 54322},
                          {QStringLiteral("AS_CZBZ00"), QStringLiteral("2")},
                          {QStringLiteral("AS_BZ0000"), QString::number(++round)},
                          {QStringLiteral("AD_SSBM00"), QStringLiteral("301")},
                          {QStringLiteral("AD_YZ0000"), QStringLiteral("1000")},
                          {QStringLiteral("AS_ZJFFMC"), QStringLiteral("平均年限法")},
                          {QStringLiteral("AS_WHQK00"), QStringLiteral("完好")}};
        request.registerDepartment = true;
        request.department = QStringLiteral("301");
        request.previousDepartment = QStringLiteral("301"); // replaced each time
        request.inUseDate = QStringLiteral("20240301");
        request.value = QStringLiteral("1000");
        const AssetEditRules::SaveOutcome outcome = AssetEditRules::save(request);
        // A failed save ends the run with its message as the error, so the result is reported
        // errored instead of timing failures.
        if (!outcome.saved) {
            state.SkipWithError(qPrintable(outcome.message));
            break;
        }
    }
}
BENCHMARK(BM_SaveRecordWithDepartment)->Unit(benchmark::kMillisecond);

void BM_ContractOf1000Lines(benchmark::State &state)
{
    year();
    for (auto _ : state) {
        // A new window per iteration, so building it and setting the contract are both timed.
        TfrmZIZI_DAXX00_FQFK00 window;
        window.SetContract(QStringLiteral("HT-BIG"));
        benchmark::DoNotOptimize(window.UnpaidCents());
        // HT-BIG has 1,000 lines of 1,000.00, each with one accessory of 100.00: 1,000,000.00 +
        // 100,000.00 = 1,100,000.00, that is 110,000,000 cents. It is checked inside the loop
        // because the window is destroyed at the end of each iteration.
        if (window.UnpaidCents() != 110000000) {
            state.SkipWithError("the contract should owe 1,100,000.00");
            break;
        }
    }
}
BENCHMARK(BM_ContractOf1000Lines)->Unit(benchmark::kMillisecond);

} // namespace

// Expands to main with the offscreen QApplication and runs every benchmark registered above.
OSTREL_BENCHMARK_MAIN()
