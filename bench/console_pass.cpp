// The console core's two hot entries, on a show of 5000 channels (playback
// 1 holding every channel) and 300 submasters.
//   BM_MainPassIdle     one 62 ms main pass in which nothing changed: the
//                       timing marks, the clock text, the show's and the
//                       users' change dispatch, the storage's idle work and
//                       the message log's dispatch. Goal: under 3 ms.
//   BM_ProcessInput     one command typed on a standalone console,
//                       "Chan 1 Thru 100 @ 50" and Enter, through the
//                       context lock, the console's grammar and the
//                       engine's executors. Goal: under 100 us.

#include "Console/Core/ContextWrapperC.h"

#include "Engine/Context/ContextC.h"
#include "Engine/Context/ICommandLineC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Objects/CommandHistory.h"
#include "ShowDataObjects/Objects/SubMasterListC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "Text/CommandKeywords.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int CHANNELS = 5000;
constexpr int SUBMASTERS = 300;

struct ConsoleStage {
    ConsoleStage()
    {
        root = std::filesystem::temp_directory_path() / ("vek-bench-console-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root);
        ::setenv("VEK_ROOT", root.c_str(), 1);
        FillCommandKeywords();
        CommandHistory::Create();
        ContextWrapperServicesC services;
        services.startFadeThread = false;
        wrapper = std::make_unique<ContextWrapperC>(std::move(services));
        ShowDocumentC& show = *wrapper->GetShowDocument();
        show.GetSystemSettings()->SetNumberOfChannels(CHANNELS);
        for (int sub = 1; sub <= SUBMASTERS; ++sub)
            show.GetSubMasterList()->FindOrCreate(sub, true);
        RuntimeDataC& runtime = *wrapper->GetRuntime();
        ChannelLevelListC* list = runtime.GetPlaybackLevelList(1);
        for (int channel = 1; channel <= CHANNELS; ++channel) {
            ParamValueC* value = list->FindEntry(channel, 1, true)->GetValue();
            value->SetValueB(7);
            value->SetValueA(1);
            value->SetValue(channel % 100);
        }
        runtime.RegisterList(list, 7, 1);
        runtime.Tick(0);
        wrapper->UpdataData(); // the first pass's set-up
    }
    ~ConsoleStage()
    {
        wrapper.reset();
        CommandHistory::Shutdown();
        std::filesystem::remove_all(root);
    }

    std::filesystem::path root;
    std::unique_ptr<ContextWrapperC> wrapper;
};

void BM_MainPassIdle(benchmark::State& state)
{
    ConsoleStage stage;
    for (auto _ : state)
        stage.wrapper->UpdataData();
}
BENCHMARK(BM_MainPassIdle)->Unit(benchmark::kMicrosecond);

void BM_ProcessInput(benchmark::State& state)
{
    ConsoleStage stage;
    int typed = 0;
    int entered = 0;
    ContextC* context = stage.wrapper->GetContext(&stage, -1, false); // the own user's
    ICommandLineC* line = context != nullptr ? context->GetCommandLine() : nullptr;
    for (auto _ : state) {
        // Each command starts on a cleared line: typed after a finished
        // command, "Chan" continues it, and the command would grow by one
        // selection every round up to the line's limit.
        state.PauseTiming();
        if (line != nullptr)
            line->Clear();
        state.ResumeTiming();
        typed = stage.wrapper->ProcessInput("Chan 1 Thru 100 @ 50", 0);
        entered = stage.wrapper->ProcessInput(" \r ", 0);
        benchmark::DoNotOptimize(entered);
    }
    // The grammar's answers (0: accepted and executed).
    state.counters["typed"] = typed;
    state.counters["entered"] = entered;
}
BENCHMARK(BM_ProcessInput)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
