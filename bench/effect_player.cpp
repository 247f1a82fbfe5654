// The effect player at the size of a busy show: 64 running effects (the 16
// built-in templates, four times each), each spread over 512 channels, one
// effect value per channel (the template's first parameter): 32,768 effect
// values. A show has at most 5000 channels, so the effects share channels
// (blocks of 512 in turn), and some channel parameters have two drivers.
// One iteration is one fade step of 22 ms.
//   BM_EffectPlayerAdvance/64   evaluation: every instance advanced (attribute values, then each
//                               effect value's pattern at its channel's phase)
//   BM_EffectPlayerApply/64     apply: the parameter store's question for every channel parameter,
//                               each value acting on that channel parameter's fading value
//   BM_EffectPlayerStep/64      both, as one fade step runs them
// Each reports ns per effect value as well.
#include "Engine/Live/EffectInstanceC.h"
#include "Engine/Live/EffectPlayerC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Objects/EffectC.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int CHANNELS = 512;
constexpr int TICK_MS = 22;
constexpr int BLOCKS = 9; // 9 x 512 channels within the show's 5000

// The running effects of one benchmark and the channel parameters they
// drive, with a fading value for each.
struct RunningShow {
    explicit RunningShow(int count)
    {
        for (int i = 0; i < count; ++i) {
            EffectC effect;
            effect.ApplyTemplate(i % EffectC::TEMPLATE_COUNT);
            effect.SetNumber(i + 1);
            effect.SetEntryTime(0);
            const int parameter = *effect.Steps().First()->GetParameterTypes().begin();
            ChannelLevelListC channels;
            const int first = (i % BLOCKS) * CHANNELS;
            for (int channel = first + 1; channel <= first + CHANNELS; ++channel) {
                channels.FindEntry(channel, parameter, true);
                driven.emplace_back(channel, parameter);
            }
            root.GetEffectPlayer()->StartEffect(effect, nullptr, 1, 0, channels);
            values += CHANNELS;
        }
        std::sort(driven.begin(), driven.end());
        driven.erase(std::unique(driven.begin(), driven.end()), driven.end());
        outputs.reset(new ParamValueC[driven.size()]);
        // Past the entry: every value runs.
        Player().Advance(TICK_MS);
    }
    EffectPlayerC& Player() { return *root.GetEffectPlayer(); }
    void Apply()
    {
        ParamValueC* output = outputs.get();
        for (const auto& [channel, parameter] : driven)
            Player().ApplyTo(channel, parameter, *output++);
    }

    RuntimeDataC root;
    // The channel parameters the store asks about, each once, in its order.
    std::vector<std::pair<int, int>> driven;
    std::size_t values = 0;
    std::unique_ptr<ParamValueC[]> outputs;
};

void CountValues(benchmark::State& state, const RunningShow& show)
{
    const double values = static_cast<double>(show.values);
    state.counters["ns_per_value"] =
        benchmark::Counter(values * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["cores"] = static_cast<double>(benchmark::CPUInfo::Get().num_cpus);
}

void BM_EffectPlayerAdvance(benchmark::State& state)
{
    RunningShow show(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(show.Player().Advance(TICK_MS));
    CountValues(state, show);
}
BENCHMARK(BM_EffectPlayerAdvance)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_EffectPlayerApply(benchmark::State& state)
{
    RunningShow show(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        show.Apply();
        benchmark::DoNotOptimize(show.outputs[0].GetOffset());
    }
    CountValues(state, show);
}
BENCHMARK(BM_EffectPlayerApply)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_EffectPlayerStep(benchmark::State& state)
{
    RunningShow show(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        show.Player().Advance(TICK_MS);
        show.Apply();
        benchmark::DoNotOptimize(show.outputs[0].GetOffset());
    }
    CountValues(state, show);
}
BENCHMARK(BM_EffectPlayerStep)->Arg(64)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
