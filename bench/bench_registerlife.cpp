// Long random lives of assets (RegisterLife): every kind of step that the fixed lives of the test
// take (RegisterLife::withoutKnownFaults), the register's invariants checked after each step, on the embedded
// engine and on the database server (OSTREL_TEST_SERVER; scripts/bench.sh starts a throwaway cluster when it
// is unset). After each step the rules of the records it touched are checked, the whole register every
// OSTREL_LIFE_FULL_EVERY steps and at the end. Counters: steps_per_s, steps taken per second, the checks
// included; steps, the steps the life reached. A violation fails the run with the steps that led to it.
//
// OSTREL_LIFE_STEPS sets the length of a life (default 20,000), OSTREL_LIFE_SEED its seed (1),
// OSTREL_LIFE_FULL_EVERY how often the whole register is checked (default every 200th step; 1 after every
// step, as the tests do), OSTREL_LIFE_WITHOUT the kinds of step left out, by their names separated by
// commas (e.g. "month-end,cancel of an earlier posting"), OSTREL_LIFE_WITH kinds that still meet a known
// fault taken all the same ("every": all of them). Each life also prints on stderr how far it got and how
// fast, a broken one too.
#include "BenchMain.h"
#include "../tests/ledgers/RegisterLife.h"
#include "TestServer.h"

#include <QElapsedTimer>

#include <cstdio>

namespace {

int lifeSteps()
{
    const int steps = qEnvironmentVariableIntValue("OSTREL_LIFE_STEPS");
    return steps > 0 ? steps : 20000;
}

int fullCheckEvery()
{
    const int every = qEnvironmentVariableIntValue("OSTREL_LIFE_FULL_EVERY");
    return every > 0 ? every : 200;
}

quint32 lifeSeed()
{
    const int seed = qEnvironmentVariableIntValue("OSTREL_LIFE_SEED");
    return seed > 0 ? quint32(seed) : 1u;
}

QSet<RegisterLife::Step> lifeKinds()
{
    QSet<RegisterLife::Step> kinds = RegisterLife::withoutKnownFaults();
    const QStringList with =
        qEnvironmentVariable("OSTREL_LIFE_WITH").split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QStringList without =
        qEnvironmentVariable("OSTREL_LIFE_WITHOUT").split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const RegisterLife::Kind &kind : RegisterLife::kinds()) {
        if (with.contains(QStringLiteral("every")) || with.contains(QString::fromLatin1(kind.name)))
            kinds.insert(kind.step);
        if (without.contains(QString::fromLatin1(kind.name)))
            kinds.remove(kind.step);
    }
    return kinds;
}

void BM_RegisterLife(benchmark::State &state, bool server)
{
    if (server && TestServer::runService().isEmpty()) {
        state.SkipWithError("no database server (OSTREL_TEST_SERVER)");
        return;
    }
    qputenv("OSTREL_TEST_ENGINE", server ? "server" : "embedded");
    const int count = lifeSteps();
    qint64 reached = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        AssetFixture fixture;
        RegisterLife life(fixture, lifeSeed(), lifeKinds());
        life.setFullCheckEvery(fullCheckEvery());
        const QStringList failure = life.run(count);
        reached += life.log().size();
        const double seconds = double(clock.elapsed()) / 1000.0;
        std::fprintf(stderr, "life of seed %u (%s): %lld steps in %.0f s, %.2f steps/s%s\n", lifeSeed(),
                     server ? "server" : "embedded", static_cast<long long>(life.log().size()), seconds,
                     double(life.log().size()) / std::max(seconds, 0.001),
                     failure.isEmpty() ? "" : ", broken at the last");
        if (!failure.isEmpty()) {
            std::fprintf(
                stderr, "%s\n",
                qPrintable(failure.mid(std::max<qsizetype>(0, failure.size() - 60)).join(QLatin1Char('\n'))));
            state.SkipWithError("a step broke the register's invariants");
            break;
        }
    }
    state.counters["steps_per_s"] = benchmark::Counter(double(reached), benchmark::Counter::kIsRate);
    state.counters["steps"] = double(reached);
}

} // namespace

BENCHMARK_CAPTURE(BM_RegisterLife, embedded, false)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RegisterLife, server, true)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char **argv)
{
    BenchApplication app(argc, argv);
    return app.run();
}
