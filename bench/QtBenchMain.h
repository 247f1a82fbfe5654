#pragma once

#include <QApplication>

#include <benchmark/benchmark.h>

// The main of a benchmark of widgets: a QApplication on the offscreen
// platform around Google Benchmark's own run.
inline int RunQtBenchmarks(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
