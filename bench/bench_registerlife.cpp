// Long random lives of assets (RegisterLife): every kind of step that the fixed lives of the test
// take (RegisterLife::withoutKnownFaults), the register's invariants checked after each step, on the embedded
// engine and on the database server (OSTREL_TEST_SERVER; scripts/bench.sh starts a throwaway cluster when it
// is unset). Counter steps_per_s: steps taken per second, the check included. A violation fails the run with
// the steps that led to it.
//
// OSTREL_LIFE_STEPS sets the length of a life (default 20,000), OSTREL_LIFE_SEED its seed (1).
#include "BenchMain.h"
#include "../tests/ledgers/RegisterLife.h"
#include "TestServer.h"

#include <cstdio>

namespace {

int lifeSteps()
{
    const int steps = qEnvironmentVariableIntValue("OSTREL_LIFE_STEPS");
    return steps > 0 ? steps : 20000;
}

quint32 lifeSeed()
{
    const int seed = qEnvironmentVariableIntValue("OSTREL_LIFE_SEED");
    return seed > 0 ? quint32(seed) : 1u;
}

void BM_RegisterLife(benchmark::State &state, bool server)
{
    if (server && TestServer::runService().isEmpty()) {
        state.SkipWithError("no database server (OSTREL_TEST_SERVER)");
        return;
    }
    qputenv("OSTREL_TEST_ENGINE", server ? "server" : "embedded");
    const int count = lifeSteps();
    for (auto _ : state) {
        AssetFixture fixture;
        RegisterLife life(fixture, lifeSeed(), RegisterLife::withoutKnownFaults());
        const QStringList failure = life.run(count);
        if (!failure.isEmpty()) {
            std::fprintf(
                stderr, "%s\n",
                qPrintable(failure.mid(std::max<qsizetype>(0, failure.size() - 60)).join(QLatin1Char('\n'))));
            state.SkipWithError("a step broke the register's invariants");
            break;
        }
    }
    state.counters["steps_per_s"] =
        benchmark::Counter(double(count) * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK_CAPTURE(BM_RegisterLife, embedded, false)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RegisterLife, server, true)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char **argv)
{
    BenchApplication app(argc, argv);
    return app.run();
}
