// The input processor's two paths per record: a producer appending a key to
// the queue (under the queue lock, from any thread), and the main pass
// draining it (the local key stages, the command text, the context
// wrapper's command entry). No speed goal is set for them; the figures show
// that a record costs microseconds against the 62 ms pass.
//   BM_QueueKey     one one-key list copied into the queue.
//   BM_DrainRelease one key release queued and drained: the stages, the
//                   text "Cue" and its entry on the own user's command line.
//   BM_DrainArrow   one arrow press queued and drained: taken by its local
//                   handler (no text), the auto-repeat started.

#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Text/CommandKeywords.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

struct InputStage {
    InputStage()
    {
        root = std::filesystem::temp_directory_path() / ("vek-bench-input-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root);
        ::setenv("VEK_ROOT", root.c_str(), 1);
        FillCommandKeywords();
        ContextWrapperServicesC services;
        services.startFadeThread = false;
        wrapper = std::make_unique<ContextWrapperC>(std::move(services));
        wrapper->Initialize();
        ConsoleInputServicesC input;
        input.context = wrapper.get();
        processor = std::make_unique<ConsoleInputProcessorC>(input);
    }
    ~InputStage()
    {
        processor.reset();
        wrapper.reset();
        std::filesystem::remove_all(root);
    }

    std::filesystem::path root;
    std::unique_ptr<ContextWrapperC> wrapper;
    std::unique_ptr<ConsoleInputProcessorC> processor;
};

constexpr int KEY_CUE = 26;
constexpr int KEY_ARROW_DOWN = 61;

void BM_QueueKey(benchmark::State& state)
{
    InputStage stage;
    const CommandItemListC list(KEY_CUE, false, 0);
    int queued = 0;
    for (auto _ : state) {
        stage.processor->QueueCommands(list, ConsoleInputProcessorC::SOURCE_FACEPANEL,
                                       ConsoleInputProcessorC::EDGE_DOWN, 0, -1, false);
        if (++queued == 1000) {
            state.PauseTiming();
            stage.processor->ClearQueue();
            queued = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_QueueKey)->Unit(benchmark::kMicrosecond);

void BM_DrainRelease(benchmark::State& state)
{
    InputStage stage;
    const CommandItemListC list(KEY_CUE, false, 0);
    for (auto _ : state) {
        stage.processor->QueueCommands(list, ConsoleInputProcessorC::SOURCE_FACEPANEL,
                                       ConsoleInputProcessorC::EDGE_UP, 0, -1, false);
        stage.processor->ClearQueue();
    }
}
BENCHMARK(BM_DrainRelease)->Unit(benchmark::kMicrosecond);

void BM_DrainArrow(benchmark::State& state)
{
    InputStage stage;
    const CommandItemListC list(KEY_ARROW_DOWN, false, 0);
    for (auto _ : state) {
        stage.processor->QueueCommands(list, ConsoleInputProcessorC::SOURCE_FACEPANEL,
                                       ConsoleInputProcessorC::EDGE_DOWN, 0, -1, false);
        stage.processor->ClearQueue();
    }
}
BENCHMARK(BM_DrainArrow)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
