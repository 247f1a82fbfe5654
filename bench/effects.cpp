// Running effects at the size of a busy show: 64 effects (the 16 built-in
// templates, four times each), each on 512 channels with its own playback
// value per channel parameter. One iteration is one fade tick of 22 ms, the
// values walked as the playback engine walks them (PlaybackStateListC's
// slots, fetched ahead).
//   BM_EffectAdvance/64    the effects evaluated: every playback value advanced (its pattern
//                          evaluated at the channel's phase). Goal: under 0.5 ms a tick.
//   BM_EffectTick/64       the whole tick: advanced and applied to each channel's fading value;
//                          /2 the same for two effects, whose values all stay in the core's cache
//   BM_PatternEvaluate     the pattern evaluation alone: /1 as a node calls it (keeping a cursor
//                          from tick to tick), /0 without a cursor
// Every benchmark reports ns per value as well.
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectPlaybackC.h"
#include "ShowDataObjects/Objects/EffectPlaybackFactoryC.h"
#include "ShowDataObjects/Objects/PlaybackStateListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Objects/StepListC.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int CHANNELS = 512;
constexpr int TICK_MS = 22;

// One running effect: the timeline copy of its first step's pattern, and a
// playback value per channel (parameter 2) with its fading value.
struct RunningEffect {
    explicit RunningEffect(int index, const EffectPlaybackFactoryC& factory) : values(&factory)
    {
        EffectC effect;
        effect.ApplyTemplate(index % EffectC::TEMPLATE_COUNT);
        const StepListC& stored = effect.Steps().First()->Pattern();
        pattern.CopyFrom(stored, true);
        const double cycle = stored.GetTotalTime();
        pattern.ConvertToTimeline(cycle);
        for (int channel = 1; channel <= CHANNELS; ++channel) {
            ParamLevelC* entry = values.FindEntry(channel, 2, true);
            auto* playback = static_cast<EffectPlaybackC*>(entry->GetPlayback());
            // Channels trail each other through the cycle.
            const double phase = cycle * (channel - 1) / CHANNELS;
            playback->SetNode(1, 25.0, phase, &pattern, cycle, 0, cycle, true, 0.0);
            playback->SetFades(0, 1, 1000, 1);
            playback->StartFadeIn(0.0);
        }
    }
    StepListC pattern;
    PlaybackStateListC values;
    std::unique_ptr<ParamValueC[]> outputs{new ParamValueC[CHANNELS]};
};

// The running effects of one benchmark, made afresh for it.
std::vector<std::unique_ptr<RunningEffect>> StartEffects(int count, const EffectPlaybackFactoryC& factory)
{
    std::vector<std::unique_ptr<RunningEffect>> effects;
    for (int i = 0; i < count; ++i)
        effects.push_back(std::make_unique<RunningEffect>(i, factory));
    return effects;
}

void CountValues(benchmark::State& state)
{
    const double values = static_cast<double>(state.range(0)) * CHANNELS;
    state.counters["ns_per_value"] =
        benchmark::Counter(values * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_EffectTick(benchmark::State& state)
{
    EffectPlaybackFactoryC factory;
    auto effects = StartEffects(static_cast<int>(state.range(0)), factory);
    for (auto _ : state) {
        for (auto& running : effects) {
            ParamValueC* output = running->outputs.get();
            running->values.ForEachSlot([&output](const PlaybackStateListC::SlotC& slot) {
                slot.playback->Advance(TICK_MS, 1.0, 1.0, 1.0, 1.0, 0.0, slot.entry);
                slot.playback->ApplyTo(output++);
            });
        }
        benchmark::DoNotOptimize(effects.front()->outputs[0].GetOffset());
    }
    CountValues(state);
}
BENCHMARK(BM_EffectTick)->Arg(2)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_EffectAdvance(benchmark::State& state)
{
    EffectPlaybackFactoryC factory;
    auto effects = StartEffects(static_cast<int>(state.range(0)), factory);
    for (auto _ : state) {
        for (auto& running : effects)
            running->values.ForEachSlot([](const PlaybackStateListC::SlotC& slot) {
                slot.playback->Advance(TICK_MS, 1.0, 1.0, 1.0, 1.0, 0.0, slot.entry);
            });
        benchmark::DoNotOptimize(effects.front()->values.Slots().front().playback->GetElapsed());
    }
    CountValues(state);
}
BENCHMARK(BM_EffectAdvance)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_PatternEvaluate(benchmark::State& state)
{
    EffectC effect;
    effect.ApplyTemplate(0);
    StepListC pattern;
    pattern.CopyFrom(effect.Steps().First()->Pattern(), true);
    pattern.ConvertToTimeline(5000);
    double time = 0.0;
    double carried = 0.0, current = -1.0, previous = -1.0, random = -1.0;
    std::uint32_t cursor = 0;
    const bool withCursor = state.range(0) != 0;
    for (auto _ : state) {
        time += 0.0044;
        if (time >= 1.0)
            time -= 1.0;
        double t = time;
        if (withCursor)
            benchmark::DoNotOptimize(
                pattern.Evaluate(t, 0, nullptr, 0.0, 0.0, carried, current, previous, random, nullptr, cursor));
        else
            benchmark::DoNotOptimize(pattern.Evaluate(t, 0, nullptr, 0.0, 0.0, carried, current, previous, random));
    }
}
BENCHMARK(BM_PatternEvaluate)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
