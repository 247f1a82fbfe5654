// "Chan 1 Thru 5 @ 50" and Enter, fed key by key as the console sends the
// keys, through the console's grammar on a show of 5000 patched dimmers,
// user 1 in Live. Every iteration starts with Clear (after a finished
// command "Chan" would continue it). Goal: parse plus execute under 100
// microseconds per command.
//   BM_KeysParseAndExecute   the real executors: the levels are written
//   BM_KeysParseOnly         the recording executors: the grammar, the
//                            selection terms and the context's bookkeeping
//                            alone, so that a miss shows which side grew
#include <benchmark/benchmark.h>

#include "ShowDataObjects/Objects/CommandHistory.h"
#include "tests/Support/CommandEngineConsoleC.h"
#include "tests/Support/Fakes/FakeExecutorsC.h"

namespace {

constexpr int CHANNELS = 5000;
const char* const KEYS[] = {"Chan", "1", "Thru", "5", "@", "5", "0", "\r"};

template <class ConsoleT>
void RunKeys(benchmark::State& state, ConsoleT& console)
{
    CommandLineC& line = console.Line();
    std::int64_t commands = 0;
    for (auto _ : state) {
        line.Clear();
        for (const char* key : KEYS)
            benchmark::DoNotOptimize(console.Key(key));
        // The history grows by one record a command; keep it small.
        if (++commands % 4096 == 0) {
            state.PauseTiming();
            CommandHistory::Instance()->ClearUndo();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(commands);
}

void BM_KeysParseAndExecute(benchmark::State& state)
{
    CommandEngineConsoleC console(CHANNELS);
    RunKeys(state, console);
}
BENCHMARK(BM_KeysParseAndExecute)->Unit(benchmark::kMicrosecond);

void BM_KeysParseOnly(benchmark::State& state)
{
    CommandEngineConsoleT<FakeExecutorFactoryC> console(CHANNELS);
    RunKeys(state, console);
}
BENCHMARK(BM_KeysParseOnly)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
