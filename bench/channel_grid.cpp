// Channel grid refresh cost: a 1920 x 1000 grid of short cells 52 wide
// (396 cells) in Live, every channel with an intensity and a colour level.
// Goals: a refresh in which every level changed under 15 ms; one in which
// nothing changed under 1 ms (a main-loop pass is 62 ms).
#include "Console/Displays/Grids/ChannelArrayC.h"

#include "bench/DisplayBenchSupport.h"
#include "bench/QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kChannels = 512;

struct BenchGridC {
    BenchGridC()
    {
        grid = std::make_unique<ChannelArrayC>(nullptr, true);
        grid->resize(1920, 1000);
        grid->Relayout(52, 0);
        setup.context.SetLevels(0);
        grid->RefreshElement();
    }

    DisplayBench::ServicesC setup{kChannels, false};
    std::unique_ptr<ChannelArrayC> grid;
};

void BM_RefreshEveryLevelChanged(benchmark::State& state)
{
    BenchGridC bench;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.setup.context.SetLevels(++round);
        state.ResumeTiming();
        bench.grid->RefreshElement();
    }
    state.counters["cells"] = double(bench.grid->GetCells().size());
}
BENCHMARK(BM_RefreshEveryLevelChanged)->Unit(benchmark::kMillisecond);

void BM_RefreshNothingChanged(benchmark::State& state)
{
    BenchGridC bench;
    for (auto _ : state)
        bench.grid->RefreshElement();
    state.counters["cells"] = double(bench.grid->GetCells().size());
}
BENCHMARK(BM_RefreshNothingChanged)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks(argc, argv);
}
