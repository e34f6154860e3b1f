// The postings of the returns, transfers and scrapping work on the document's cards together:
// a return to supplier of 500 cards (SP_SB_THDSH) and a return to store of 500 cards in use
// (SP_SB_TKDSH) on each engine, each beside the hand-written statements that write the same rows.
// Targets: on the server each posting within 1.5 times its hand-written statements; on the
// embedded engine the return to supplier within three times, the return to store within 1.5.
// The server is the one OSTREL_TEST_SERVER names (scripts/bench.sh starts a throwaway cluster when
// it is unset); without one the server's figures are skipped with a message.
#include "FirstValue.h"
#include "HisConnection.h"
#include "HisDb.h"
#include "ReceiptWork.h"
#include "StoredProc.h"
#include "TestDatabase.h"
#include "TestServer.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

enum class Engine { Embedded, Server };
constexpr int kUnits = 500;

struct Databases
{
    std::unique_ptr<TestDatabase> embedded;
    std::unique_ptr<TestServer> server;
    std::unique_ptr<HisConnection> serverDb;
    QString serverMissing;

    static Databases &get()
    {
        static Databases databases;
        return databases;
    }
    void release()
    {
        serverDb.reset();
        server.reset();
        embedded.reset();
    }
    HisConnection *connection(Engine engine, benchmark::State &state)
    {
        if (engine == Engine::Embedded)
            return &embedded->db();
        if (!serverDb)
            state.SkipWithError(serverMissing.toUtf8().constData());
        return serverDb.get();
    }

private:
    Databases()
    {
        HisDb::install();
        embedded = std::make_unique<TestDatabase>();
        ReceiptWork::insertAssetNames(embedded->db(), 0);
        if (TestServer::runService().isEmpty()) {
            serverMissing =
                QStringLiteral("No database server: OSTREL_TEST_SERVER is unset (scripts/bench.sh "
                               "starts one)");
            return;
        }
        try {
            server = std::make_unique<TestServer>();
            HisDb::createServerDatabase(server->service(), true);
            serverDb = server->connect();
            ReceiptWork::insertAssetNames(*serverDb, 0);
        } catch (const std::exception &e) {
            serverMissing =
                QStringLiteral("The server's database could not be made: ") + QString::fromUtf8(e.what());
            serverDb.reset();
        }
    }
};

// An asset name of its own for each benchmark (code 0205nnnn): ten postings of 500 units stay below
// the four-digit limit of its card numbers.
int freshAssetName(HisConnection &db)
{
    static int names = 0;
    const int id = 5000 + ++names;
    db.exec(QStringLiteral("INSERT INTO BM_SBBM00 (SBID00, SBBH00, SBMC00, JLDW00, SBLBID, SFYX00) "
                           "VALUES (:ID, :CODE, :NAME, '台', 2, 'Y')"),
            {{QStringLiteral("ID"), id},
             {QStringLiteral("CODE"), QStringLiteral("0205%1").arg(names, 4, 10, QLatin1Char('0'))},
             {QStringLiteral("NAME"), QStringLiteral("呼吸机%1").arg(names)}});
    db.commit();
    return id;
}

// 500 cards of a posted receipt in the store 201, and an entered return to supplier of them
// (kind '2', status '1', one reversal line a card). Commits; returns the return's id.
qint64 enterReturnOfNewCards(HisConnection &db, int asset)
{
    const qint64 receipt = ReceiptWork::enterReceipt(db, 1, kUnits, asset);
    ReceiptWork::postReceipt(db, receipt);
    const qint64 id = db.nextVal(QStringLiteral("SQ_SB_RCK000_RCKID0"));
    db.exec(QStringLiteral(
                "INSERT INTO SB_RCK000 (RCKID0, RCKDH0, LXID00, DJLX00, CKBH00, LRR000, DJRQ00, SHBZ00) "
                "VALUES (:ID, :ID, 2, '2', 201, 1001, '20240105', '1')"),
            {{QStringLiteral("ID"), id}});
    db.exec(QStringLiteral("INSERT INTO SB_RCKMX0 (RCMXID, RCKID0, SBID00, DAXXID, SL0000, CXBZ00) SELECT "
                           "SQ_SB_RCKMX0_MXID00.NEXTVAL, :ID, SBID00, DAXXID, 1, '-' FROM SB_DA0000 "
                           "WHERE RCKID0 = :RECEIPT ORDER BY DAXXID"),
            {{QStringLiteral("ID"), id}, {QStringLiteral("RECEIPT"), receipt}});
    db.commit();
    return id;
}

qint64 returnedCards(HisConnection &db, int asset)
{
    return firstValue(db,
                      QStringLiteral("select count(*) from SB_DA0000 where SBID00 = :ID and KCBZ00 = '4' "
                                     "and SFYX00 = 'N'"),
                      {{QStringLiteral("ID"), asset}})
        .toLongLong();
}

} // namespace

// TARGET: BM_PostReturnOf500Cards/embedded time <= 3 * BM_HandWrittenReturnOf500Cards/embedded
// TARGET: BM_PostReturnOf500Cards/server time <= 1.5 * BM_HandWrittenReturnOf500Cards/server
static void BM_PostReturnOf500Cards(benchmark::State &state, Engine engine)
{
    HisConnection *db = Databases::get().connection(engine, state);
    if (!db)
        return;
    state.SetLabel("target: <1.5x hand (server)");
    try {
        const int asset = freshAssetName(*db);
        for (auto _ : state) {
            state.PauseTiming();
            const qint64 id = enterReturnOfNewCards(*db, asset);
            state.ResumeTiming();
            StoredProc post(db, QStringLiteral("SP_SB_THDSH"));
            post.setParam(QStringLiteral("AS_RCKID0"), QString::number(id));
            post.setParam(QStringLiteral("AS_SHR000"), QStringLiteral("1001"));
            post.setParam(QStringLiteral("AS_SHKS00"), QStringLiteral("201"));
            post.ExecProc();
            const QString refusal = post.paramText(QStringLiteral("RS_CWMS00"));
            if (!refusal.isEmpty())
                throw DbError(refusal);
            db->commit();
        }
        if (returnedCards(*db, asset) != qint64(kUnits) * state.iterations())
            state.SkipWithError("the posting did not return every card");
    } catch (const std::exception &e) {
        db->rollback();
        state.SkipWithError(e.what());
    }
}
BENCHMARK_CAPTURE(BM_PostReturnOf500Cards, embedded, Engine::Embedded)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_PostReturnOf500Cards, server, Engine::Server)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The same rows as BM_PostReturnOf500Cards writes, by hand: the return's status and its cards in
// two statements of the engine's own SQL.
static void BM_HandWrittenReturnOf500Cards(benchmark::State &state, Engine engine)
{
    HisConnection *db = Databases::get().connection(engine, state);
    if (!db)
        return;
    try {
        const int asset = freshAssetName(*db);
        for (auto _ : state) {
            state.PauseTiming();
            const qint64 id = enterReturnOfNewCards(*db, asset);
            state.ResumeTiming();
            db->execScript(
                QStringLiteral("UPDATE SB_RCK000 SET SHBZ00 = '2', SHR000 = 1001, SHRQ00 = '20240105', "
                               "SHSJ00 = '10:00:00', SHKS00 = 201, RZRQ00 = '20240105', RZSJ00 = '10:00:00' "
                               "WHERE RCKID0 = %1 AND DJLX00 = '2' AND SHBZ00 = '1' AND CKBH00 = 201;\n"
                               "UPDATE SB_DA0000 SET KCBZ00 = '4', SFYX00 = 'N', CFDD00 = NULL "
                               "WHERE DAXXID IN (SELECT DAXXID FROM SB_RCKMX0 WHERE RCKID0 = %1 AND "
                               "CXBZ00 = '-') AND SFYX00 = 'Y' AND KCBZ00 IN ('1','2') AND CFDD00 = 201;\n")
                    .arg(id));
            db->commit();
        }
        if (returnedCards(*db, asset) != qint64(kUnits) * state.iterations())
            state.SkipWithError("the hand-written statements did not return every card");
    } catch (const std::exception &e) {
        db->rollback();
        state.SkipWithError(e.what());
    }
}
BENCHMARK_CAPTURE(BM_HandWrittenReturnOf500Cards, embedded, Engine::Embedded)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_HandWrittenReturnOf500Cards, server, Engine::Server)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

namespace {

// 500 cards of a posted receipt issued to the department 301 through the issue's own posting, and an
// entered return of them to the store 201 (kind '4', status '1', one reversal line a card of the
// issue's line). Commits; returns the return's id.
qint64 enterReturnToStoreOfIssuedCards(HisConnection &db, int asset)
{
    const qint64 receipt = ReceiptWork::enterReceipt(db, 1, kUnits, asset);
    ReceiptWork::postReceipt(db, receipt);
    const qint64 issue = db.nextVal(QStringLiteral("SQ_SB_RCK000_RCKID0"));
    db.exec(QStringLiteral("INSERT INTO SB_RCK000 (RCKID0, RCKDH0, LXID00, DJLX00, CKBH00, SYBM00, CBR000, "
                           "LRR000, DJRQ00, SHBZ00) VALUES (:ID, :ID, 3, '3', 201, 301, 2001, 1001, "
                           "'20240105', '1')"),
            {{QStringLiteral("ID"), issue}});
    db.exec(QStringLiteral("INSERT INTO SB_RCKMX0 (RCMXID, RCKID0, SBID00, DAXXID, SL0000, CXBZ00) SELECT "
                           "SQ_SB_RCKMX0_MXID00.NEXTVAL, :ID, SBID00, DAXXID, 1, 'Z' FROM SB_DA0000 "
                           "WHERE RCKID0 = :RECEIPT ORDER BY DAXXID"),
            {{QStringLiteral("ID"), issue}, {QStringLiteral("RECEIPT"), receipt}});
    db.commit();
    StoredProc post(&db, QStringLiteral("SP_SB_CKDSH"));
    post.setParam(QStringLiteral("AS_RCKID0"), QString::number(issue));
    post.setParam(QStringLiteral("AS_SHR000"), QStringLiteral("1001"));
    post.setParam(QStringLiteral("AS_SHKS00"), QStringLiteral("201"));
    post.ExecProc();
    if (const QString refusal = post.paramText(QStringLiteral("RS_CWMS00")); !refusal.isEmpty())
        throw DbError(refusal);
    db.commit();
    const qint64 id = db.nextVal(QStringLiteral("SQ_SB_RCK000_RCKID0"));
    db.exec(QStringLiteral("INSERT INTO SB_RCK000 (RCKID0, RCKDH0, LXID00, DJLX00, CKBH00, SYBM00, LRR000, "
                           "DJRQ00, SHBZ00) VALUES (:ID, :ID, 5, '4', 201, 301, 1001, '20240105', '1')"),
            {{QStringLiteral("ID"), id}});
    db.exec(QStringLiteral("INSERT INTO SB_RCKMX0 (RCMXID, RCKID0, SBID00, DAXXID, SL0000, CXBZ00, CXMXID) "
                           "SELECT SQ_SB_RCKMX0_MXID00.NEXTVAL, :ID, SBID00, DAXXID, 1, '-', RCMXID "
                           "FROM SB_RCKMX0 WHERE RCKID0 = :ISSUE ORDER BY RCMXID"),
            {{QStringLiteral("ID"), id}, {QStringLiteral("ISSUE"), issue}});
    db.commit();
    return id;
}

// The cards of the asset name back in the store 201 by a posted return to store.
qint64 cardsReturnedToStore(HisConnection &db, int asset)
{
    return firstValue(db,
                      QStringLiteral("select count(*) from SB_DA0000 d, SB_RCKMX0 m, SB_RCK000 h "
                                     "where d.SBID00 = :ID and m.DAXXID = d.DAXXID and h.RCKID0 = m.RCKID0 "
                                     "and h.DJLX00 = '4' and h.SHBZ00 = '2' and d.KCBZ00 = '1' "
                                     "and d.CFDD00 = 201 and d.SSBM00 is null and m.YCFDD0 = 301 "
                                     "and not exists (select 1 from SB_SYKS00 s where s.DAXXID = d.DAXXID "
                                     "and s.SYZT00 = 'Y')"),
                      {{QStringLiteral("ID"), asset}})
        .toLongLong();
}

} // namespace

// TARGET: BM_PostStoreReturn500Cards/embedded time <= 1.5 * BM_HandWrittenStoreReturn500Cards/embedded
// TARGET: BM_PostStoreReturn500Cards/server time <= 1.5 * BM_HandWrittenStoreReturn500Cards/server
static void BM_PostStoreReturn500Cards(benchmark::State &state, Engine engine)
{
    HisConnection *db = Databases::get().connection(engine, state);
    if (!db)
        return;
    state.SetLabel("target: <1.5x hand");
    try {
        const int asset = freshAssetName(*db);
        for (auto _ : state) {
            state.PauseTiming();
            const qint64 id = enterReturnToStoreOfIssuedCards(*db, asset);
            state.ResumeTiming();
            StoredProc post(db, QStringLiteral("SP_SB_TKDSH"));
            post.setParam(QStringLiteral("AS_RCKID0"), QString::number(id));
            post.setParam(QStringLiteral("AS_SHR000"), QStringLiteral("1001"));
            post.setParam(QStringLiteral("AS_SHKS00"), QStringLiteral("201"));
            post.ExecProc();
            db->commit();
        }
        if (cardsReturnedToStore(*db, asset) != qint64(kUnits) * state.iterations())
            state.SkipWithError("the posting did not bring every card back to the store");
    } catch (const std::exception &e) {
        db->rollback();
        state.SkipWithError(e.what());
    }
}
BENCHMARK_CAPTURE(BM_PostStoreReturn500Cards, embedded, Engine::Embedded)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_PostStoreReturn500Cards, server, Engine::Server)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The same rows as BM_PostStoreReturn500Cards writes, by hand, in four statements of the
// engine's own SQL: the return's status, where each card was kept (on its line), the cards back in
// the store, and their using departments ended by the return.
static void BM_HandWrittenStoreReturn500Cards(benchmark::State &state, Engine engine)
{
    HisConnection *db = Databases::get().connection(engine, state);
    if (!db)
        return;
    try {
        const int asset = freshAssetName(*db);
        for (auto _ : state) {
            state.PauseTiming();
            const qint64 id = enterReturnToStoreOfIssuedCards(*db, asset);
            state.ResumeTiming();
            db->execScript(
                QStringLiteral(
                    "UPDATE SB_RCK000 SET SHBZ00 = '2', SHR000 = 1001, SHRQ00 = '20240105', "
                    "SHSJ00 = '10:00:00', SHKS00 = 201, RZRQ00 = '20240105', RZSJ00 = '10:00:00' "
                    "WHERE RCKID0 = %1 AND DJLX00 = '4' AND SHBZ00 = '1' AND CKBH00 = 201;\n"
                    "UPDATE SB_RCKMX0 SET YCFDD0 = (SELECT d.CFDD00 FROM SB_DA0000 d WHERE d.DAXXID = "
                    "SB_RCKMX0.DAXXID) WHERE RCKID0 = %1 AND CXBZ00 = '-';\n"
                    "UPDATE SB_DA0000 SET KCBZ00 = '1', CFDD00 = 201, SSBM00 = NULL, KSSYSL = 0, SYZT00 = "
                    "'1' "
                    "WHERE DAXXID IN (SELECT DAXXID FROM SB_RCKMX0 WHERE RCKID0 = %1 AND CXBZ00 = '-') "
                    "AND KCBZ00 = '3' AND SSBM00 = 301 AND SFYX00 = 'Y';\n"
                    "UPDATE SB_SYKS00 SET SYZT00 = 'N', TYDJID = %1 WHERE SYZT00 = 'Y' AND DAXXID IN "
                    "(SELECT DAXXID FROM SB_RCKMX0 WHERE RCKID0 = %1 AND CXBZ00 = '-');\n")
                    .arg(id));
            db->commit();
        }
        if (cardsReturnedToStore(*db, asset) != qint64(kUnits) * state.iterations())
            state.SkipWithError("the hand-written statements did not bring every card back to the store");
    } catch (const std::exception &e) {
        db->rollback();
        state.SkipWithError(e.what());
    }
}
BENCHMARK_CAPTURE(BM_HandWrittenStoreReturn500Cards, embedded, Engine::Embedded)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_HandWrittenStoreReturn500Cards, server, Engine::Server)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Databases::get().release();
    return 0;
}
