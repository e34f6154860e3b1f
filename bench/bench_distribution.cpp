// The distribution ledgers on a year of change lines over 100,000 asset records: 1,000 receipts of
// 100 records through 2024 (monitors, pumps and computers), each issued whole to one of five
// departments ten days later (130,000 department rows, 30,000 records shared 60/40), 5,000 transfers
// between departments, 2,000 records returned to the store and 3,000 scrapped. Measured as the
// window runs it, the procedure and the read of its lines into the grid: by department over the
// year shown per year (under 1 s), and over June shown per day; by name over the year per month.
#include "BenchDatabase.h"
#include "BenchMain.h"

#include "DataGrid.h"
#include "DataModuleFixture.h"
#include "HisPublic.h"
#include "Session.h"
#include "UnitZIZI_FBZ000_PM0000.h"

#include <QDateEdit>
#include <QRadioButton>

#include <benchmark/benchmark.h>

namespace {

// Dates follow from the receipt number i: month (i - 1) % 12 + 1, day (i - 1) / 12 % 14 + 1.
// Receipts therefore fall on days 1 to 14 and their issues on days 11 to 24; receipt 13 is
// 20240102, issued 20240112. Record i belongs to line (i - 1) / 100 + 1. Transfers take records
// 20, 40 … 100000 and scrapping takes 31, 61 … 90001. Return receipt i covers the ten records from
// i × 500 − 493 (7 to 16 for the first), 2,000 in all.
const char *const kDistributionYear = R"SQL(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)
INSERT INTO SB_RCK000 (RCKID0, RCKDH0, LXID00, DJLX00, CKBH00, CBR000, BGY000, YSR000, LRR000, DJRQ00, DJSJ00,
                       SHBZ00, RZRQ00, RZSJ00, JDBZ00, CJID00, SHR000)
SELECT i, printf('2024%06d', i), 1, '1', 201, 1011, 1002, 1012, 1002,
       printf('2024%02d%02d', (i - 1) % 12 + 1, (i - 1) / 12 % 14 + 1), '09:00:00', '2',
       printf('2024%02d%02d', (i - 1) % 12 + 1, (i - 1) / 12 % 14 + 1), '09:00:00', '1', 1, 1002 FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)
INSERT INTO SB_RCKMX0 (RCMXID, RCKID0, SBID00, ZWPM00, GG0000, XH0000, JLDW00, SL0000, DJ0000, ZJE000, CJID00,
                       CXBZ00)
SELECT i, i, b.SBID00, b.SBMC00, b.GG0000, b.XH0000, b.JLDW00, 100, 1000, 100000, 1, 'Z'
  FROM n, BM_SBBM00 b WHERE b.SBID00 = CASE i % 3 WHEN 0 THEN 1001 WHEN 1 THEN 1003 ELSE 1004 END;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)
INSERT INTO SB_DA0000 (DAXXID, RCMXID, RCKID0, DAH000, SBID00, SBMC00, JLDW00, GG0000, XH0000, SYNX00, SL0000,
                       DJ0000, YZ0000, JCZL00, SHJSZJ, YZJL00, LJZJ00, JZ0000, XBJE00, QTJFJE, ZCJE00, CFDD00,
                       SSBM00, KSSYSL, RZRQ00, KCBZ00, XQBZ00, SYZT00, CKBH00, SFYX00)
SELECT i, m.RCMXID, m.RCKID0, printf('02010001%07d', i), m.SBID00, m.ZWPM00, m.JLDW00, m.GG0000, m.XH0000, 6,
       1, 1000, 1000, 0, '1', 1.39, 0, 1000, 0, 0, 1000, NULL, NULL, 1, h.RZRQ00, '3', '1', '2', 201, 'Y'
  FROM n, SB_RCKMX0 m, SB_RCK000 h WHERE m.RCMXID = (i - 1) / 100 + 1 AND h.RCKID0 = m.RCKID0;
-- each receipt issued whole, ten days later, to one of five departments
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)
INSERT INTO SB_RCK000 (RCKID0, RCKDH0, LXID00, DJLX00, CKBH00, CBR000, BGY000, SYBM00, LRR000, DJRQ00, DJSJ00,
                       SHBZ00, RZRQ00, RZSJ00, SHR000)
SELECT 1000 + i, printf('2024%06d', 1000 + i), 3, '3', 201, 2001, 1002,
       CASE i % 5 WHEN 0 THEN 101 WHEN 1 THEN 301 WHEN 2 THEN 302 WHEN 3 THEN 321 ELSE 303 END, 1002,
       printf('2024%02d%02d', (i - 1) % 12 + 1, (i - 1) / 12 % 14 + 11), '10:00:00', '2',
       printf('2024%02d%02d', (i - 1) % 12 + 1, (i - 1) / 12 % 14 + 11), '10:00:00', 1002 FROM n;
INSERT INTO SB_RCKMX0 (RCMXID, RCKID0, DAXXID, SBID00, ZWPM00, GG0000, XH0000, JLDW00, SL0000, DJ0000, ZJE000,
                       CXBZ00)
SELECT 1000 + DAXXID, 1000 + RCKID0, DAXXID, SBID00, SBMC00, GG0000, XH0000, JLDW00, 1, 1000, 1000, 'Z'
  FROM SB_DA0000;
UPDATE SB_DA0000 SET SSBM00 = (SELECT SYBM00 FROM SB_RCK000 WHERE RCKID0 = 1000 + SB_DA0000.RCKID0),
                     CFDD00 = (SELECT SYBM00 FROM SB_RCK000 WHERE RCKID0 = 1000 + SB_DA0000.RCKID0);
INSERT INTO SB_SYKS00 (SYKSID, DAXXID, BMBH00, SYBFB0, FTJE00, SYZT00, KSQYRQ)
SELECT DAXXID, DAXXID, SSBM00, CASE WHEN DAXXID % 10 < 3 THEN 60 ELSE 100 END,
       CASE WHEN DAXXID % 10 < 3 THEN 600 ELSE 1000 END, 'Y', RZRQ00 FROM SB_DA0000;
INSERT INTO SB_SYKS00 (SYKSID, DAXXID, BMBH00, SYBFB0, FTJE00, SYZT00, KSQYRQ)
SELECT 200000 + DAXXID, DAXXID, CASE SSBM00 WHEN 302 THEN 301 ELSE 302 END, 40, 400, 'Y', RZRQ00
  FROM SB_DA0000 WHERE DAXXID % 10 < 3;
-- transfers on the 25th, returns to the store on the 26th and scrapping on the 27th of each month
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000)
INSERT INTO SB_DB0000 (DBID00, DBDH00, DAXXID, YKSBH0, XKSBH0, DBSPRQ, DBSPSJ, DBDBZ0)
SELECT i, printf('DB%06d', i), d.DAXXID, d.SSBM00, CASE d.SSBM00 WHEN 302 THEN 301 ELSE 302 END,
       printf('2024%02d25', (i - 1) % 12 + 1), '11:00:00', '2' FROM n, SB_DA0000 d WHERE d.DAXXID = i * 20;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)
INSERT INTO SB_RCK000 (RCKID0, RCKDH0, LXID00, DJLX00, CKBH00, CBR000, BGY000, SYBM00, LRR000, DJRQ00, DJSJ00,
                       SHBZ00, RZRQ00, RZSJ00, SHR000)
SELECT 3000 + i, printf('2024%06d', 3000 + i), 5, '4', 201, 2001, 1002, d.SSBM00, 1002,
       printf('2024%02d26', (i - 1) % 12 + 1), '10:00:00', '2', printf('2024%02d26', (i - 1) % 12 + 1),
       '10:00:00', 1002 FROM n, SB_DA0000 d WHERE d.DAXXID = i * 500 - 493;
INSERT INTO SB_RCKMX0 (RCMXID, RCKID0, DAXXID, SBID00, ZWPM00, GG0000, XH0000, JLDW00, SL0000, DJ0000, ZJE000,
                       CXBZ00, CXMXID)
SELECT 300000 + d.DAXXID, 3000 + (d.DAXXID + 493) / 500, d.DAXXID, d.SBID00, d.SBMC00, d.GG0000, d.XH0000,
       d.JLDW00, -1, 1000, -1000, '-', 1000 + d.DAXXID
  FROM SB_DA0000 d WHERE (d.DAXXID + 493) % 500 < 10;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)
INSERT INTO SB_BF0000 (BFID00, BFDH00, DAXXID, SYKSBH, BFRQ00, SHRQ00, SHSJ00, BFDBZ0, BFFS00)
SELECT i, printf('BF%06d', i), d.DAXXID, d.SSBM00, printf('2024%02d27', (i - 1) % 12 + 1),
       printf('2024%02d27', (i - 1) % 12 + 1), '15:00:00', '2', '报废' FROM n, SB_DA0000 d
 WHERE d.DAXXID = i * 30 + 1;
)SQL";

// Built on the first call only and shared by all three ledgers.
BenchDatabase &distributionYear()
{
    static BenchDatabase year({kDistributionYear});
    return year;
}

// "统计(&U)" of the window over the period shown in the mode: the procedure, its lines read into
// the grid.
template <typename Window>
void runLedger(benchmark::State &state, const QDate &from, const QDate &to, QRadioButton *Window::*mode)
{
    // The year's data are made before the window is built. The window, its period and its mode are
    // set once, outside the timed loop.
    distributionYear();
    // `mode` is a pointer to a radio-button member of Window. The callers pass members of
    // DistributionLedgerForm, which C++ accepts as Window's members only when that class is a base
    // of Window.
    Window window;
    window.edFromDate->setDate(from);
    window.edToDate->setDate(to);
    (window.*mode)->setChecked(true);
    int rows = 0;
    // Each iteration reruns the query through the button's handler and reads the grid's row count;
    // the count kept is the last iteration's.
    for (auto _ : state) {
        window.BtnQueryClick();
        rows = window.DBGrid1->rowCount();
    }
    // An empty grid skips with an error, yet the rows counter is still set, to 0.
    if (rows == 0)
        state.SkipWithError("no rows");
    state.counters["rows"] = rows;
}

void BM_ByDepartmentPerYear(benchmark::State &state)
{
    // The department ledger over all of 2024, grouped by year; this is the case with the
    // one-second target.
    runLedger<TfrmZIZI_FBZ000_KS0000>(state, QDate(2024, 1, 1), QDate(2024, 12, 31),
                                      &DistributionLedgerForm::rbYear);
}
// TARGET: BM_ByDepartmentPerYear time < 1s
BENCHMARK(BM_ByDepartmentPerYear)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ByDepartmentPerDayOfJune(benchmark::State &state)
{
    // June alone, grouped by day. June's receipts (i = 6, 18, …) fall on days 1 to 14 and their
    // issues on 11 to 24; transfers, returns and scrapping fall on the 25th, 26th and 27th.
    runLedger<TfrmZIZI_FBZ000_KS0000>(state, QDate(2024, 6, 1), QDate(2024, 6, 30),
                                      &DistributionLedgerForm::rbDay);
}
// Five fixed iterations, as for the yearly ledger.
BENCHMARK(BM_ByDepartmentPerDayOfJune)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ByNamePerMonth(benchmark::State &state)
{
    // The name ledger window, over the whole year, grouped by month.
    runLedger<TfrmZIZI_FBZ000_PM0000>(state, QDate(2024, 1, 1), QDate(2024, 12, 31),
                                      &DistributionLedgerForm::rbMonth);
}
BENCHMARK(BM_ByNamePerMonth)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

OSTREL_BENCHMARK_MAIN()
