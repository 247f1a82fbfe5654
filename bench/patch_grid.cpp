// The patch grid's cost over a 5000-channel patch (one address each): a
// reload in rows by address (the shared address-row map reset and filled
// again, the rows counted, the visible rows filled) and a refresh of 30
// visible rows by address.
// Goals: the reload under 10 ms; the refresh under 3 ms.
#include "Console/Displays/Grids/GridPatchC.h"

#include "bench/DisplayBenchSupport.h"
#include "bench/QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kChannels = 5000;
constexpr int kVisibleRows = 30;
constexpr int kHeight = GridPatchC::TABLE_ROOM + GridPatchC::ROW_HEIGHT * kVisibleRows;

struct BenchPatchC {
    BenchPatchC()
    {
        setup.context.show.settings.SetNumberOfChannels(kChannels);
        for (int channel = 1; channel <= kChannels; ++channel)
            setup.context.show.PatchChannel(static_cast<std::uint32_t>(channel), static_cast<std::uint32_t>(channel));
        grid = std::make_unique<GridPatchC>(nullptr);
        grid->m_Interactive = true;
        grid->m_RowOrder = GridPatchC::ORDER_ADDRESS;
        grid->resize(1600, kHeight);
        grid->show();
        grid->Reload(true);
        grid->SetTopRow(kChannels / 2);
    }

    DisplayBench::ServicesC setup{kChannels, true};
    std::unique_ptr<GridPatchC> grid;
};

void BM_ReloadByAddress(benchmark::State& state)
{
    BenchPatchC bench;
    for (auto _ : state)
        bench.grid->Reload(false);
    state.counters["rows"] = bench.grid->GetVertCount();
}
BENCHMARK(BM_ReloadByAddress)->Unit(benchmark::kMillisecond);

void BM_RefreshVisibleRows(benchmark::State& state)
{
    BenchPatchC bench;
    for (auto _ : state)
        bench.grid->RefreshElement();
    state.counters["visible"] = bench.grid->GetVisibleVertCount();
}
BENCHMARK(BM_RefreshVisibleRows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks(argc, argv);
}
