#pragma once
// The main of every benchmark program: the benchmarks run on Qt's offscreen platform.
#include <QApplication>
#include <benchmark/benchmark.h>

inline int RunOffscreen(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
