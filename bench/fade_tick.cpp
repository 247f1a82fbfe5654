// One whole step of the fade engine (RuntimeDataC::Tick, 22 ms) on a busy
// stage: 5000 channels fading on the playbacks, each with its intensity and
// three other parameters (20,000 fading values), and 4 running effects over
// 1000 channels each (pan and tilt). Goal: a step under 1 ms (about 5 % of
// the 22 ms tick), and within 3x of the floor below.
//   BM_FadeTick         the step: the effects advance, every record is
//                       recomputed through its four stages, the queue is
//                       handed out, the timers run
//   BM_FadeTickFloor    a plain loop that reads and writes as many values
//                       of the same size as the step touches: per record
//                       the source value read and the four stage values
//                       written in turn, and per effect value one more read
//                       and write
// Absolute times vary by machine; the ratio BM_FadeTick / BM_FadeTickFloor
// is the figure to compare.
#include "Engine/Live/EffectPlayerC.h"
#include "Engine/Live/LiveChangeKinds.h"
#include "Engine/Live/ParameterStoreC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Objects/EffectC.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int CHANNELS = 5000;
constexpr int PARAMETERS = 4; // intensity, pan, tilt and one more
constexpr int PLAYBACKS = 31;
constexpr int EFFECTS = 4;
constexpr int EFFECT_CHANNELS = 1000;
constexpr int EFFECT_PARAMETERS = 2; // the circle's pan and tilt
constexpr int TICK_MS = 22;
constexpr int STAGES = 4;
// Long enough that no fade completes while the benchmark runs.
constexpr int FADE_MS = 1 << 30;

void FillPlaybacks(RuntimeDataC& root)
{
    for (int channel = 1; channel <= CHANNELS; ++channel) {
        const int playback = channel % PLAYBACKS;
        ChannelLevelListC* list = root.GetPlaybackLevelList(playback);
        for (int parameter = 1; parameter <= PARAMETERS; ++parameter) {
            ParamValueC* value = list->FindEntry(channel, parameter, true)->GetValue();
            value->SetValueB(LiveKind::PLAYBACK);
            value->SetValueA(playback);
            value->Start(channel % 100, FADE_MS, 0);
        }
    }
    for (int playback = 0; playback < PLAYBACKS; ++playback)
        root.RegisterList(root.GetPlaybackLevelList(playback), LiveKind::PLAYBACK, playback);
}

// Four circles, each over its own 1000 channels.
void StartEffects(RuntimeDataC& root)
{
    for (int i = 0; i < EFFECTS; ++i) {
        EffectC effect;
        effect.ApplyTemplate(EffectC::TEMPLATE_CIRCLE);
        effect.SetNumber(i + 1);
        effect.SetEntryTime(0);
        ChannelLevelListC channels;
        for (int channel = i * EFFECT_CHANNELS + 1; channel <= (i + 1) * EFFECT_CHANNELS; ++channel)
            for (int parameter = 2; parameter < 2 + EFFECT_PARAMETERS; ++parameter)
                channels.FindEntry(channel, parameter, true);
        root.GetEffectPlayer()->StartEffect(effect, nullptr, i, 0, channels);
    }
}

void BM_FadeTick(benchmark::State& state)
{
    RuntimeDataC root;
    FillPlaybacks(root);
    StartEffects(root);
    root.Tick(TICK_MS); // past the effects' entry
    for (auto _ : state) {
        root.Tick(TICK_MS);
        benchmark::ClobberMemory();
    }
    state.counters["records"] = static_cast<double>(root.Store().RecordCount());
    state.counters["effects"] = static_cast<double>(root.GetEffectPlayer()->Count());
}
BENCHMARK(BM_FadeTick)->Unit(benchmark::kMicrosecond);

// A value of the size the step reads and writes.
struct ValueBytesC {
    unsigned char bytes[sizeof(ParamValueC)];
};

void BM_FadeTickFloor(benchmark::State& state)
{
    constexpr std::size_t RECORDS = static_cast<std::size_t>(CHANNELS) * PARAMETERS;
    constexpr std::size_t EFFECT_VALUES = static_cast<std::size_t>(EFFECTS) * EFFECT_CHANNELS * EFFECT_PARAMETERS;
    std::vector<ValueBytesC> sources(RECORDS);
    std::vector<ValueBytesC> stages(RECORDS * STAGES);
    std::vector<ValueBytesC> effects(EFFECT_VALUES);
    for (std::size_t i = 0; i < RECORDS; ++i)
        std::memset(sources[i].bytes, static_cast<int>(i & 0xff), sizeof(ValueBytesC));
    for (auto _ : state) {
        for (std::size_t i = 0; i < RECORDS; ++i) {
            ValueBytesC* out = &stages[i * STAGES];
            std::memcpy(out[0].bytes, sources[i].bytes, sizeof(ValueBytesC));
            for (int stage = 1; stage < STAGES; ++stage)
                std::memcpy(out[stage].bytes, out[stage - 1].bytes, sizeof(ValueBytesC));
        }
        for (std::size_t i = 0; i < EFFECT_VALUES; ++i) {
            ValueBytesC& value = effects[i];
            value.bytes[0] = static_cast<unsigned char>(value.bytes[0] + 1);
            std::memcpy(stages[i * STAGES + 1].bytes, value.bytes, sizeof(ValueBytesC));
        }
        benchmark::DoNotOptimize(stages.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FadeTickFloor)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
