// Channel level lists at the size the fade engine walks every 22 ms tick:
// 5000 channels x 20 parameters = 100,000 fading values. Each benchmark
// reports ns_per_entry; the goal is a full walk of the list in under 1 ms
// (10 ns per entry).
//   BM_Walk            FirstEntry/NextEntry over every entry, reading its parameter
//   BM_WalkAndTick     the same, advancing every fading value by one 22 ms tick
//   BM_FindEntry       look-up of every channel and parameter (array index)
//   BM_FindEntryMap    the same in a map-indexed list
//   BM_Refill          clearing the list and creating every entry again (from the pool)
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int CHANNELS = 5000;
constexpr int PARAMETERS = 20;
constexpr double ENTRIES = static_cast<double>(CHANNELS) * PARAMETERS;

void Fill(ChannelLevelListC& list)
{
    for (int channel = 1; channel <= CHANNELS; ++channel) {
        ChannelLevelC* record = list.FindChannel(channel, true);
        for (int parameter = 1; parameter <= PARAMETERS; ++parameter) {
            ParamLevelC* entry = record->FindEntry(parameter, true);
            if (ParamValueC* value = entry->GetValue()) {
                value->SetRange(0, 0, 100, 255);
                value->Start(channel % 100, 3000, 0);
            }
        }
    }
}

void ReportPerEntry(benchmark::State& state)
{
    // Entries per second, inverted and scaled: nanoseconds per entry.
    state.counters["ns_per_entry"] =
        benchmark::Counter(ENTRIES * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ENTRIES));
}

void BM_Walk(benchmark::State& state)
{
    ChannelLevelListC list(LEVEL_KIND_FADING, LEVEL_INDEX_ARRAY);
    Fill(list);
    for (auto _ : state) {
        long sum = 0;
        for (const ParamLevelC* entry = list.FirstEntry(); entry != nullptr; entry = list.NextEntry(entry))
            sum += entry->GetParamNumber();
        benchmark::DoNotOptimize(sum);
    }
    ReportPerEntry(state);
}
BENCHMARK(BM_Walk)->Unit(benchmark::kMicrosecond);

void BM_WalkAndTick(benchmark::State& state)
{
    ChannelLevelListC list(LEVEL_KIND_FADING, LEVEL_INDEX_ARRAY);
    Fill(list);
    for (auto _ : state) {
        for (ParamLevelC* entry = list.FirstEntry(); entry != nullptr; entry = list.NextEntry(entry)) {
            ParamValueC* value = entry->GetValue();
            if (value->GetState() != ParamValueC::STATE_FADING)
                value->Start(100.0 - value->GetTarget(), 3000, 0); // keep every value fading
            value->Tick(22);
            benchmark::DoNotOptimize(value->CurrentRaw());
        }
    }
    ReportPerEntry(state);
}
BENCHMARK(BM_WalkAndTick)->Unit(benchmark::kMicrosecond);

void FindAll(benchmark::State& state, int indexMode)
{
    ChannelLevelListC list(LEVEL_KIND_FADING, indexMode);
    Fill(list);
    for (auto _ : state) {
        // Channels in a scattered order, so that the look-ups do not follow the chain.
        for (int i = 0; i < CHANNELS; ++i) {
            const int channel = 1 + (i * 2137) % CHANNELS;
            for (int parameter = PARAMETERS; parameter >= 1; --parameter)
                benchmark::DoNotOptimize(list.FindEntry(channel, parameter, false));
        }
    }
    ReportPerEntry(state);
}

void BM_FindEntry(benchmark::State& state)
{
    FindAll(state, LEVEL_INDEX_ARRAY);
}
BENCHMARK(BM_FindEntry)->Unit(benchmark::kMicrosecond);

void BM_FindEntryMap(benchmark::State& state)
{
    FindAll(state, LEVEL_INDEX_MAP);
}
BENCHMARK(BM_FindEntryMap)->Unit(benchmark::kMicrosecond);

void BM_Refill(benchmark::State& state)
{
    ChannelLevelListC list(LEVEL_KIND_FADING, LEVEL_INDEX_ARRAY);
    Fill(list);
    for (auto _ : state) {
        list.Clear();
        for (int channel = 1; channel <= CHANNELS; ++channel)
            for (int parameter = 1; parameter <= PARAMETERS; ++parameter)
                benchmark::DoNotOptimize(list.FindEntry(channel, parameter, true));
    }
    ReportPerEntry(state);
}
BENCHMARK(BM_Refill)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
