#pragma once

#include "Console/Core/GuiThread.h"
#include "Text/TextCatalogueC.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

// The main of a benchmark of the console core: this thread as the console's
// GUI thread, a core application and the text catalogue around Google
// Benchmark's own run.
inline int RunConsoleBenchmarks(int argc, char** argv)
{
    CaptureGuiThread();
    QCoreApplication application(argc, argv);
    TextCatalogueC::Create();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TextCatalogueC::Shutdown();
    return 0;
}
