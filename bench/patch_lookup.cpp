// The patch look-ups on the output side's path: the entry that holds each of
// the 32768 output addresses (one pass over every slot, as a rebuild of the
// output tables does), the entries of each channel, and the walk over the
// patched addresses.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "ShowDataObjects/Patch/DmxAddresses.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "ShowDataObjects/ShowData.h"

namespace {

class BenchShowData : public ShowData {
public:
    BenchShowData() : ShowData(nullptr, nullptr, nullptr) {}
    void Shutdown() override {}
};

// Channels 1.. patched to 12-slot fixtures one after the other with a
// 4-slot gap, filling all 64 universes (2048 entries).
void FillPatch(ShowData& root)
{
    std::uint32_t channel = 1;
    for (std::uint32_t start = 1; start + 11 <= DMX_HIGHEST_ADDRESS; start += 16, ++channel) {
        PatchDefC entry;
        entry.SetChannel(channel);
        entry.SetAddress(start);
        entry.SetEndAddress(start + 11);
        root.GetPatch()->AddEntry(entry);
    }
}

void BM_EntryOfEveryAddress(benchmark::State& state)
{
    BenchShowData root;
    FillPatch(root);
    PatchCollectionC& patch = *root.GetPatch();
    for (auto _ : state) {
        std::uint32_t held = 0;
        for (std::uint32_t address = 1; address <= DMX_HIGHEST_ADDRESS; ++address)
            held += patch.GetByAddress(address, false, true) != nullptr ? 1 : 0;
        benchmark::DoNotOptimize(held);
    }
    state.SetItemsProcessed(state.iterations() * DMX_HIGHEST_ADDRESS);
}
BENCHMARK(BM_EntryOfEveryAddress)->Unit(benchmark::kMillisecond);

void BM_FirstPartOfEveryChannel(benchmark::State& state)
{
    BenchShowData root;
    FillPatch(root);
    PatchCollectionC& patch = *root.GetPatch();
    const std::uint32_t channels = static_cast<std::uint32_t>(patch.Count());
    for (auto _ : state) {
        for (std::uint32_t channel = 1; channel <= channels; ++channel)
            benchmark::DoNotOptimize(patch.GetByChannel(channel, -1, false));
    }
    state.SetItemsProcessed(state.iterations() * channels);
}
BENCHMARK(BM_FirstPartOfEveryChannel);

void BM_WalkPatchedAddresses(benchmark::State& state)
{
    BenchShowData root;
    FillPatch(root);
    PatchCollectionC& patch = *root.GetPatch();
    for (auto _ : state) {
        std::uint32_t steps = 0;
        for (std::int64_t address = 1; address <= DMX_HIGHEST_ADDRESS; ++steps)
            address = patch.NextAddress(address, 0, false);
        benchmark::DoNotOptimize(steps);
    }
}
BENCHMARK(BM_WalkPatchedAddresses)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
