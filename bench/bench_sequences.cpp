// Drawing sequence values: every value is committed to the sequence store on its own.
#include "HisConnection.h"
#include "SequenceStore.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

static void BM_Draw10000SequenceValues(benchmark::State &state)
{
    QTemporaryDir dir;
    HisConnection db;
    db.open(QDir(dir.path()).filePath(QStringLiteral("bench.sqlite")));
    db.sequences().create(QStringLiteral("SQ_BENCH_ID"));
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i)
            benchmark::DoNotOptimize(db.nextVal(QStringLiteral("SQ_BENCH_ID")));
    }
}
BENCHMARK(BM_Draw10000SequenceValues)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
