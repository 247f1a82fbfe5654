// The parameter store's part of one fade tick at full size: 5000 channels x
// 4 parameters = 20,000 records, each with a playback source that is
// fading, so that every record is recomputed through all four stages on
// every tick. Goal: a tick under 0.5 ms (half the budget of a whole tick).
//   BM_StoreTick             one 22 ms tick of the store
//   BM_StoreTickGrandMaster  the same with a grand master below full, which
//                            scales every intensity on stage 1
//   BM_StoreSecondAtRest     a second of ticks (47) with nothing moving: the
//                            store skips them but for the check of the
//                            second (every third channel with an additive
//                            submaster beside its playback, so that not every
//                            record takes the short way). Goal: under a
//                            third of a full walk of those records.
//   BM_StoreWalkAtRest       the reference: one full walk of those records
// Both at rest start from cold caches (evicted outside the timing), as the
// fade thread finds them once a second.
#include "Engine/Live/ParameterStoreC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

namespace {

constexpr int CHANNELS = 5000;
constexpr int PARAMETERS = 4;
constexpr int PLAYBACKS = 31;
constexpr int TICK_MS = 22;
// Long enough that no fade completes while the benchmark runs.
constexpr int FADE_MS = 1 << 30;

// The value of a channel parameter on its playback (channel modulo the
// playbacks), made and marked as that playback's source.
ParamValueC* PlaybackValue(RuntimeDataC& root, int channel, int parameter)
{
    const int playback = channel % PLAYBACKS;
    ParamValueC* value = root.GetPlaybackLevelList(playback)->FindEntry(channel, parameter, true)->GetValue();
    value->SetValueB(7);
    value->SetValueA(playback);
    return value;
}

void RegisterPlaybacks(RuntimeDataC& root)
{
    for (int playback = 0; playback < PLAYBACKS; ++playback)
        root.RegisterList(root.GetPlaybackLevelList(playback), 7, playback);
}

// Every channel parameter fades on one of the playbacks.
void Fill(RuntimeDataC& root)
{
    for (int channel = 1; channel <= CHANNELS; ++channel)
        for (int parameter = 1; parameter <= PARAMETERS; ++parameter)
            PlaybackValue(root, channel, parameter)->Start(channel % 100, FADE_MS, 0);
    RegisterPlaybacks(root);
}

void Run(benchmark::State& state, RuntimeDataC& root)
{
    ParameterStoreC::ChangeQueue queue;
    for (auto _ : state) {
        root.Store().Tick(TICK_MS, &queue, ParameterStoreC::MODE_FULL);
        benchmark::DoNotOptimize(queue.data());
    }
    state.counters["records"] = static_cast<double>(root.Store().RecordCount());
}

void BM_StoreTick(benchmark::State& state)
{
    RuntimeDataC root;
    Fill(root);
    Run(state, root);
}
BENCHMARK(BM_StoreTick)->Unit(benchmark::kMicrosecond);

void BM_StoreTickGrandMaster(benchmark::State& state)
{
    RuntimeDataC root;
    ParamValueC* master = root.GetByChangeKind(30, 1)->FindEntry(1, 1, true)->GetValue();
    master->SetValue(80);
    master->SetValueB(30);
    master->SetValueA(1);
    root.RegisterList(root.GetByChangeKind(30, 1), 30, 1);
    Fill(root);
    Run(state, root);
}
BENCHMARK(BM_StoreTickGrandMaster)->Unit(benchmark::kMicrosecond);

// Evicts the caches: writes a buffer larger than the last level cache.
void EvictCaches(benchmark::State& state)
{
    constexpr std::size_t EVICT_BYTES = 256U << 20;
    constexpr std::size_t LINE = 64;
    static std::vector<char> buffer(EVICT_BYTES);
    state.PauseTiming();
    for (std::size_t i = 0; i < buffer.size(); i += LINE)
        ++buffer[i];
    benchmark::DoNotOptimize(buffer.data());
    state.ResumeTiming();
}

// Ticks that hold one check of the second at rest, whatever the phase.
constexpr int SECOND_TICKS = 47;
constexpr int SUBMASTER_EVERY = 3;
constexpr int SUBMASTER = 1;

void FillAtRest(RuntimeDataC& root)
{
    ChannelLevelListC* subs = root.GetByChangeKind(8, SUBMASTER);
    for (int channel = 1; channel <= CHANNELS; ++channel) {
        for (int parameter = 1; parameter <= PARAMETERS; ++parameter) {
            PlaybackValue(root, channel, parameter)->SetValue(channel % 100);
            if (channel % SUBMASTER_EVERY == 0) {
                ParamValueC* sub = subs->FindEntry(channel, parameter, true)->GetValue();
                sub->SetValueB(8);
                sub->SetValueA(SUBMASTER);
                sub->SetValue(channel % 50);
            }
        }
    }
    RegisterPlaybacks(root);
    root.RegisterList(subs, 8, SUBMASTER);
}

void BM_StoreSecondAtRest(benchmark::State& state)
{
    RuntimeDataC root;
    FillAtRest(root);
    ParameterStoreC::ChangeQueue queue;
    // Settled, and the first check of the second done (it reads the records).
    for (int tick = 0; tick < 2 * SECOND_TICKS; ++tick)
        root.Store().Tick(TICK_MS, &queue, ParameterStoreC::MODE_FULL);
    const std::uint64_t walks = root.Store().GetWalkCount();
    const std::uint64_t checks = root.Store().GetCheckCount();
    for (auto _ : state) {
        EvictCaches(state);
        for (int tick = 0; tick < SECOND_TICKS; ++tick)
            root.Store().Tick(TICK_MS, &queue, ParameterStoreC::MODE_FULL);
        benchmark::DoNotOptimize(queue.data());
    }
    state.counters["records"] = static_cast<double>(root.Store().RecordCount());
    // 1 when every walk at rest was a check.
    state.counters["checks_per_walk"] = static_cast<double>(root.Store().GetCheckCount() - checks) /
                                        static_cast<double>(root.Store().GetWalkCount() - walks);
}
BENCHMARK(BM_StoreSecondAtRest)->Unit(benchmark::kMicrosecond);

// The reference: one full walk of the same records at rest.
void BM_StoreWalkAtRest(benchmark::State& state)
{
    RuntimeDataC root;
    FillAtRest(root);
    root.Store().SetIdleSkip(false);
    ParameterStoreC::ChangeQueue queue;
    for (auto _ : state) {
        EvictCaches(state);
        root.Store().Tick(TICK_MS, &queue, ParameterStoreC::MODE_FULL);
        benchmark::DoNotOptimize(queue.data());
    }
}
BENCHMARK(BM_StoreWalkAtRest)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
