// Running effects at the size of a busy show: 64 effects (the 16 built-in
// templates, four times each), each on 512 channels with its own playback
// value per channel parameter. One iteration is one fade tick of 22 ms:
// every playback value advances (its pattern evaluated at the channel's
// phase) and is applied to the channel's fading value. Goal: under 0.5 ms a
// tick.
//   BM_EffectTick          the whole tick (its time is the cost of one tick), and ns per value
//   BM_PatternEvaluate     the pattern evaluation alone: /1 as a node calls it (keeping a cursor
//                          from tick to tick), /0 without a cursor
#include "ShowDataObjects/EffectC.h"
#include "ShowDataObjects/EffectPlaybackC.h"
#include "ShowDataObjects/EffectPlaybackFactoryC.h"
#include "ShowDataObjects/KindLevelLists.h"
#include "ShowDataObjects/ParamLevelC.h"
#include "ShowDataObjects/ParamValueC.h"
#include "ShowDataObjects/StepListC.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int EFFECTS = 64;
constexpr int CHANNELS = 512;
constexpr int TICK_MS = 22;
constexpr double VALUES = static_cast<double>(EFFECTS) * CHANNELS;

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

void BM_EffectTick(benchmark::State& state)
{
    EffectPlaybackFactoryC factory;
    std::vector<std::unique_ptr<RunningEffect>> effects;
    for (int i = 0; i < EFFECTS; ++i)
        effects.push_back(std::make_unique<RunningEffect>(i, factory));
    for (auto _ : state) {
        for (auto& running : effects) {
            std::size_t output = 0;
            for (ParamLevelC* entry = running->values.FirstEntry(); entry != nullptr;
                 entry = running->values.NextEntry(entry)) {
                auto* playback = static_cast<EffectPlaybackC*>(entry->GetPlayback());
                playback->Advance(TICK_MS, 1.0, 1.0, 1.0, 1.0, 0.0, entry);
                playback->ApplyTo(&running->outputs[output++]);
            }
        }
        benchmark::DoNotOptimize(effects.front()->outputs[0].GetOffset());
    }
    state.counters["ns_per_value"] =
        benchmark::Counter(VALUES * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EffectTick)->Unit(benchmark::kMicrosecond);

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
