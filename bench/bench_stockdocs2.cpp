// Stock documents II on a store of many records: posting a transfer of 500 assets, the transfer and
// scrap review lists over 10,000 documents each, a return's card range over 100,000 records, and
// the statements of saving a return of 200 lines (header, lines, their negated accessories).
#include "BenchMain.h"
#include "BoundStatement.h"
#include "HisConnection.h"
#include "HisDb.h"
#include "HisPublic.h"
#include "IssueEntryRules.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "ReturnEntryRules.h"
#include "StockDocRules.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "TestDatabase.h"
#include "TransferScrapListRules.h"
#include "UnitDB.h"
#include "UnitOfWork.h"
#include "UpdateSql.h"

#include <benchmark/benchmark.h>

namespace {

// Formats the server's clock, not the workstation's, as yyyyMMdd; the documents entered below
// carry this date, and todaysFilter() takes the same server date, so the lists find them.
QString today()
{
    return OracleFunctions::serverNow().toString(QStringLiteral("yyyyMMdd"));
}

// The demo rows, `records` valid records in store 201 numbered from 1 (cards BM%08d), the first
// `inUse` of them in use in 心内科 with a using-department row each.
struct Store
{
    // Declared before `module`, so the database exists when the module opens its path and still
    // exists when the module is destroyed.
    TestDatabase database;
    TfrmDB module;

    // Fills the database, then points the global login state at user 1011 in department 201 and
    // restores the default parameters, so each benchmark starts from the same session whatever ran
    // before.
    Store(int records, int inUse)
    {
        module.DBHis->open(database.path());
        frmDB = &module;
        HisConnection &db = *module.DBHis;
        HisDb::insertDemoRows(db);
        // The recursive query yields DAXXID 1 to `records`, with card numbers such as BM00000001.
        // With `inUse` 0, the update and the using-department insert touch no rows, and every
        // record stays in store 201.
        db.execScript(
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                "INSERT INTO SB_DA0000 (DAXXID, DAH000, SBID00, SBMC00, SL0000, DJ0000, YZ0000, CFDD00, "
                "CKBH00, KCBZ00, XQBZ00, SFYX00, RCMXID, GHDWID) "
                "SELECT i, printf('BM%08d', i), 1001, '心电监护仪', 1, 12000, 12000, 201, 201, '1', '2', "
                "'Y', i, 1 FROM n;"
                "UPDATE SB_DA0000 SET KCBZ00 = '3', XQBZ00 = '1', SSBM00 = 301, CFDD00 = 301 "
                "WHERE DAXXID <= %2;"
                "INSERT INTO SB_SYKS00 (SYKSID, DAXXID, BMBH00, SYBFB0, FTJE00, SYZT00) "
                "SELECT DAXXID, DAXXID, 301, 100, 12000, 'Y' FROM SB_DA0000 WHERE DAXXID <= %2;")
                .arg(records)
                .arg(inUse));
        db.commit();
        // Resetting to a fresh record first clears fields that an earlier Store or benchmark set
        // and that the lines below do not set again.
        LoginState = LoginRecord();
        LoginState.SystemCode = QStringLiteral("G");
        LoginState.CurUserID = 1011;
        LoginState.CurDeptID = 201;
        RestoreParamDefaults();
    }
    // The global frmDB points into this object, so it is cleared before `module` is destroyed.
    ~Store() { frmDB = nullptr; }
    HisConnection &db() { return *module.DBHis; }
};

// Only one day, store 201: today's documents of that store, which are all the documents the list
// benchmark enters.
TransferScrapLists::Filter todaysFilter()
{
    TransferScrapLists::Filter filter;
    filter.store = 201;
    filter.from = OracleFunctions::serverNow().date();
    filter.to = filter.from;
    return filter;
}

} // namespace

static void BM_PostTransferOf500Assets(benchmark::State &state)
{
    // All 500 records are in use, so the transfer moves 500 assets.
    Store store(500, 500);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // the assets stand in the out department of this round's transfer
        const int from = round % 2 == 0 ? 301 : 302;
        // `round` is raised before use, so numbers run DB000001, DB000002, and each id is round ×
        // 1000 + DAXXID (round 2, asset 17 gives 2017). These ids stay distinct while DAXXID stays
        // below 1000.
        const QString number = QStringLiteral("DB%1").arg(++round, 6, 10, QLatin1Char('0'));
        store.db().exec(
            QStringLiteral("INSERT INTO SB_DB0000 (DBID00, DBDH00, DAXXID, YKSBH0, XKSBH0, XBGR00, "
                           "DBLRR0, DBLRRQ, DBDBZ0) SELECT %1 * 1000 + DAXXID, :N, DAXXID, :F, :T, "
                           "2102, 1011, :D, '1' FROM SB_DA0000")
                .arg(round),
            {{QStringLiteral("N"), number},
             {QStringLiteral("F"), from},
             {QStringLiteral("T"), from == 301 ? 302 : 301},
             {QStringLiteral("D"), today()}});
        store.db().commit();
        // Entering the transfer is untimed; only the posting is measured.
        state.ResumeTiming();
        StockDoc::postTransfer(number, 1011);
    }
}
BENCHMARK(BM_PostTransferOf500Assets)->Unit(benchmark::kMillisecond)->Iterations(5);

static void BM_TransferAndScrapListsOver10000Documents(benchmark::State &state)
{
    // Every record gets one transfer and one scrap dated today, so each review list should hold
    // exactly 10,000 rows.
    Store store(10000, 10000);
    store.db().exec(
        QStringLiteral("INSERT INTO SB_DB0000 (DBID00, DBDH00, DAXXID, YKSBH0, XKSBH0, DBLRR0, DBLRRQ, "
                       "DBDBZ0) SELECT DAXXID, printf('DB%06d', DAXXID), DAXXID, 301, 302, 1011, :D, '1' "
                       "FROM SB_DA0000"),
        {{QStringLiteral("D"), today()}});
    store.db().exec(
        QStringLiteral("INSERT INTO SB_BF0000 (BFID00, BFDH00, DAXXID, SYKSBH, BFDBZ0, BFRQ00) "
                       "SELECT DAXXID, printf('BF%06d', DAXXID), DAXXID, 301, '1', :D FROM SB_DA0000"),
        {{QStringLiteral("D"), today()}});
    store.db().commit();
    const TransferScrapLists::Filter filter = todaysFilter();
    for (auto _ : state) {
        // Both queries are opened afresh in each iteration, so the timing covers running both
        // lists to the end.
        Query transfers(&store.db());
        OpenStatement(transfers, TransferScrapLists::transferReview(filter));
        Query scraps(&store.db());
        OpenStatement(scraps, TransferScrapLists::scrapReview(filter));
        // A short list would make the timing meaningless, so the benchmark is skipped rather than
        // reported.
        if (transfers.RecordCount() != 10000 || scraps.RecordCount() != 10000) {
            state.SkipWithError("the lists are not complete");
            break;
        }
    }
}
BENCHMARK(BM_TransferAndScrapListsOver10000Documents)->Unit(benchmark::kMillisecond)->Iterations(5);

static void BM_ReturnCardRangeOver100000Records(benchmark::State &state)
{
    // None of the records is in use, so all 100,000 are in store 201.
    Store store(100000, 0);
    for (auto _ : state) {
        Query cards(&store.db());
        cards.SetSQL(ReturnEntry::supplierReturnRangeSql());
        // The range BM00050001 to BM00050200 covers records 50001 to 50200, so 200 cards are
        // expected out of 100,000.
        cards.setParam(QStringLiteral("QSKPH"), QStringLiteral("BM00050001"));
        cards.setParam(QStringLiteral("ZZKPH"), QStringLiteral("BM00050200"));
        cards.setParam(QStringLiteral("CKBH00"), 201);
        cards.setParam(QStringLiteral("RCKID0"), 0);
        cards.Open();
        if (cards.RecordCount() != 200) {
            state.SkipWithError("the range is not complete");
            break;
        }
    }
}
BENCHMARK(BM_ReturnCardRangeOver100000Records)->Unit(benchmark::kMillisecond)->Iterations(5);

static void BM_SaveReturnOf200Lines(benchmark::State &state)
{
    // DAFJID = DAXXID × 2 + K keeps the ids distinct: record 7 gets accessories 14 and 15.
    Store store(200, 0);
    // each record with two accessories
    for (int k : {0, 1})
        store.db().exec(
            QStringLiteral("INSERT INTO SB_DAFJ00 (DAFJID, DAXXID, XLH000, SBID00, SBMC00, SL0000, "
                           "DJ0000, ZJE000) SELECT DAXXID * 2 + :K, DAXXID, :K, 1002, '导联线', 1, 100, "
                           "100 FROM SB_DA0000"),
            {{QStringLiteral("K"), k}});
    store.db().commit();
    for (auto _ : state) {
        // The header, the lines and the accessory statements of one iteration are committed
        // together at unit.commit().
        UnitOfWork unit;
        const qint64 id = StockDoc::drawDocumentId();
        IssueEntry::Header header;
        header.kindCode = QStringLiteral("2");
        header.id = id;
        header.number = QString::number(id);
        header.type = 4;
        header.keeper = 1012;
        header.store = 201;
        header.receiver = 1011;
        header.department = 201;
        header.enteredBy = 1011;
        header.date = today();
        header.time = QStringLiteral("10:00:00");
        IssueEntry::insertHeader(header);
        Query lines(&store.db());
        UpdateSql statements;
        ReturnEntry::setReversalLineStatements(statements);
        // With cached updates, the appended rows stay in the query until ApplyUpdates writes them
        // through `statements`.
        lines.setCachedUpdates(true);
        lines.setUpdateObject(&statements);
        lines.SetSQL(ReturnEntry::reversalLinesSql());
        lines.setParam(QStringLiteral("RCKID0"), -1);
        lines.Open();
        Query cards(&store.db());
        cards.SetSQL(QStringLiteral("select * from vw_SB_DA0000 order by DAH000"));
        cards.Open();
        // One reversal line per card, in card-number order: 200 lines.
        for (cards.First(); !cards.Eof(); cards.Next()) {
            lines.Append();
            ReturnEntry::putReversedCard(lines, IssueEntry::cardOfRow(cards), id);
            lines.Post();
        }
        // Runs before ApplyUpdates writes the lines.
        IssueEntry::removeOwnAccessories(id);
        lines.ApplyUpdates();
        // Runs only after ApplyUpdates has written the lines to the database.
        ReturnEntry::copyReversedAccessories(id);
        unit.commit();
    }
}
BENCHMARK(BM_SaveReturnOf200Lines)->Unit(benchmark::kMillisecond)->Iterations(5);

OSTREL_BENCHMARK_MAIN()
