// Posting a receipt: one asset record (with its card number and accessory) per unit received.
#include "HisConnection.h"
#include "ReceiptWork.h"
#include "TestDatabase.h"

#include <benchmark/benchmark.h>

namespace {

const char *const kCodes = R"SQL(
INSERT INTO BM_SBLB00 (SBLBID, SBLBBH, SBLBMC, SFYX00) VALUES (2, '02', '专用设备', 'Y');
INSERT INTO BM_SBBM00 (SBID00, SBBH00, SBMC00, JLDW00, SBLBID, SFYX00) VALUES (1001, '02010001', '心电监护仪', '台', 2, 'Y');
INSERT INTO BM_SBBM00 (SBID00, SBBH00, SBMC00, JLDW00, SBLBID, SFYX00) VALUES (1002, '02010002', '导联线', '根', 2, 'Y');
)SQL";

// An open receipt of the store: 500 monitors on one line, each with one lead.
qint64 enterReceipt(HisConnection &db)
{
    const qint64 id = db.nextVal(QStringLiteral("SQ_SB_RCK000_RCKID0"));
    db.exec(QStringLiteral(
                "INSERT INTO SB_RCK000 (RCKID0, RCKDH0, LXID00, DJLX00, CKBH00, LRR000, DJRQ00, SHBZ00) "
                "VALUES (:ID, :ID, 1, '1', 201, 1001, '20240105', '1')"),
            {{QStringLiteral("ID"), id}});
    const qint64 line = db.nextVal(QStringLiteral("SQ_SB_RCKMX0_MXID00"));
    db.exec(QStringLiteral(
                "INSERT INTO SB_RCKMX0 (RCMXID, RCKID0, SBID00, ZWPM00, SL0000, DJ0000, ZJE000, FJBZ00) "
                "VALUES (:L, :ID, 1001, '心电监护仪', 500, 12000, 6000000, '1')"),
            {{QStringLiteral("L"), line}, {QStringLiteral("ID"), id}});
    db.exec(QStringLiteral(
                "INSERT INTO SB_RCKFJ0 (FJMXID, RCMXID, SBID00, FJSBMC, DJSL00, SL0000, DJ0000, ZJE000) "
                "VALUES (SQ_SB_RCKFJ0_FJMXID.NEXTVAL, :L, 1002, '导联线', 1, 500, 100, 50000)"),
            {{QStringLiteral("L"), line}});
    db.commit();
    return id;
}

} // namespace

static void BM_PostReceiptOf500Units(benchmark::State &state)
{
    TestDatabase database;
    HisConnection &db = database.db();
    db.execScript(QString::fromUtf8(kCodes));
    db.commit();
    for (auto _ : state) {
        state.PauseTiming();
        const qint64 id = enterReceipt(db);
        state.ResumeTiming();
        ReceiptWork::postReceipt(db, id);
    }
}
// Each run draws 500 card numbers of one code: ten runs stay below the four-digit limit.
BENCHMARK(BM_PostReceiptOf500Units)->Unit(benchmark::kMillisecond)->Iterations(10);

BENCHMARK_MAIN();
