// The parameter grid's cost over 5000 patched channels: a quarter-rate
// rebuild of the "Active Channels" flexi list in which nothing changed,
// and a live refresh of the single table at 1920 x 1080.
// Goals: the unchanged rebuild under 0.5 ms with no allocation (counter
// "allocs": allocations per rebuild); the live refresh under 5 ms.
#include "Console/Core/FlexiChannelInfoC.h"
#include "Console/Displays/Grids/FlexiChannelSourceC.h"
#include "Console/Displays/Grids/GridParamDisplayC.h"

#include "bench/DisplayBenchSupport.h"
#include "bench/QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

// Replaces the global allocation functions so that every request through plain operator new adds
// to one counter, which the rebuild benchmark reads around each rebuild to get the allocations per
// round. Both benchmarks begin with the same show, channel n patched at address n, and do their
// first rebuild or refresh before the timed loop, so one-off set-up work stays out of the figures.
std::atomic<long> g_allocations{0};

} // namespace

void* operator new(std::size_t size)
{
    // Relaxed order is enough because the counter guards no other data. It is process-wide, so
    // allocations by other threads count too.
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would end in bad_alloc here, so an empty request asks for
    // one byte.
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

// Blocks come from malloc above, so both delete forms must hand them to free.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace {

constexpr int kChannels = 5000;
constexpr int kActiveMode = 2;

struct BenchShowC {
    BenchShowC()
    {
        setup.context.show.settings.SetNumberOfChannels(kChannels);
        for (int channel = 1; channel <= kChannels; ++channel)
            setup.context.show.PatchChannel(static_cast<std::uint32_t>(channel), static_cast<std::uint32_t>(channel));
        setup.context.SetLevels(0);
    }

    DisplayBench::ServicesC setup{kChannels, false};
};

class NoOwnerC : public IFlexiOwnerC {
public:
    void OnFlexiListsChanged() override { ++changes; }
    bool IsFlexiOwnerVisible() const override { return true; }
    int changes = 0;
};

void BM_FlexiRebuildNothingChanged(benchmark::State& state)
{
    BenchShowC bench;
    FlexiChannelSourceC source;
    NoOwnerC owner;
    FlexiChannelInfoC info(&source, &owner, nullptr);
    info.SetFlexiMode(kActiveMode);
    // Nothing changes between this rebuild and the timed ones.
    info.UpdateFlexiLists(true);
    long allocations = 0;
    long rounds = 0;
    for (auto _ : state) {
        const long before = g_allocations.load(std::memory_order_relaxed);
        info.UpdateFlexiLists(true);
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        ++rounds;
    }
    // For example, 6 allocations over 3 rounds report 2.0.
    state.counters["allocs"] = rounds > 0 ? double(allocations) / double(rounds) : 0.0;
    // Includes notifications from the untimed first rebuild.
    state.counters["changes"] = owner.changes;
}
BENCHMARK(BM_FlexiRebuildNothingChanged)->Unit(benchmark::kMicrosecond);

void BM_LiveRefreshSingleTable(benchmark::State& state)
{
    BenchShowC bench;
    auto table = std::make_unique<GridParamDisplayC>(nullptr);
    table->BuildParameterColumns({DisplayBench::INTENSITY, DisplayBench::CYAN});
    table->resize(1920, 1080);
    table->show();
    table->RefreshElement();
    for (auto _ : state)
        table->RefreshElement();
    state.counters["rows"] = table->GetChannelRows();
}
BENCHMARK(BM_LiveRefreshSingleTable)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks(argc, argv);
}
