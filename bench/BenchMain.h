#pragma once

// The main of a benchmark program that drives widgets: a QApplication on the offscreen platform
// (unless QT_QPA_PLATFORM names another), then Google Benchmark with the arguments Qt left.
#include <QApplication>
#include <QByteArray>

#include <benchmark/benchmark.h>

class BenchApplication
{
public:
    // Set-up that every benchmark of the program shares goes between this and run().
    BenchApplication(int &argc, char **argv) : m_argc(argc), m_argv(argv), m_app(offscreen(argc), argv) {}

    int run()
    {
        benchmark::Initialize(&m_argc, m_argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }

private:
    static int &offscreen(int &argc)
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }

    int &m_argc;
    char **m_argv;
    QApplication m_app;
};

#define OSTREL_BENCHMARK_MAIN()                                                                              \
    int main(int argc, char **argv)                                                                          \
    {                                                                                                        \
        BenchApplication app(argc, argv);                                                                    \
        return app.run();                                                                                    \
    }
