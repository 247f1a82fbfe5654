// Loads arbitrary bytes as an effect (its settings, its steps and their
// patterns) or as an effect playback value, in memory mode. Whatever loaded
// is then stored and loaded again (the second store must give the same
// bytes), copied, renumbered, its patterns turned into timelines and
// evaluated, and played through a few fade ticks.
//
// Input: byte 0 picks the archive version (bits 0-1: 0, 1, 2 or 5), the
// run-state flag (bit 2) and what is loaded (bit 3: a playback value, else
// an effect). The rest is the archive's fields.

#include "fuzz/support/FuzzEnvironment.h"
#include "Archive/TambFile.h"
#include "Platform/FakeClockC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectPlaybackC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Objects/StepListC.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

void Check(bool condition, const char* what)
{
    FuzzSupport::FuzzCheck(condition, "effect_archive", what);
}

template <class T>
std::vector<unsigned char> Store(T& object, std::int32_t version, bool runState)
{
    TambFile writer;
    writer.OpenMemoryForWrite(runState, &version);
    object.Serialize(writer);
    std::uint32_t size = 0;
    const unsigned char* data = writer.GetMemoryData(size);
    return data != nullptr ? std::vector<unsigned char>(data, data + size) : std::vector<unsigned char>();
}

template <class T>
void Load(T& object, const std::vector<unsigned char>& bytes, std::int32_t version, bool runState)
{
    if (bytes.empty())
        return;
    TambFile reader;
    Check(reader.OpenMemoryForRead(bytes.data(), static_cast<std::uint32_t>(bytes.size()), runState, &version),
          "open memory");
    object.Serialize(reader);
}

// A stored object loads back into one that stores the same bytes.
template <class T>
void RoundTrip(T& object, std::int32_t version, bool runState)
{
    const std::vector<unsigned char> first = Store(object, version, runState);
    T again;
    Load(again, first, version, runState);
    Check(Store(again, version, runState) == first, "store, load and store gave other bytes");
}

// The timeline copy of a pattern, evaluated at a few places.
void Play(const StepListC& stored, Platform::IClockC& clock)
{
    StepListC timeline;
    timeline.CopyFrom(stored, true);
    timeline.ConvertToTimeline(stored.GetTotalTime() > 0 ? stored.GetTotalTime() : 5000);
    double carried = 0.0, current = -1.0, previous = -1.0, random = -1.0;
    for (int i = 0; i < 12; ++i) {
        double t = i * 0.11;
        if (i == 6)
            random = 0.5;
        timeline.Evaluate(t, i % 3, nullptr, i == 4 ? 30.0 : 0.0, 50.0, carried, current, previous, random, &clock);
    }
    timeline.PointAtTime(0.5, nullptr);
}

void ExerciseEffect(EffectC& effect, std::int32_t version, bool runState, Platform::IClockC& clock)
{
    for (const auto& entry : effect.Steps().Objects())
        Check(entry.second->GetNumber() == entry.first, "step number differs from its key");
    RoundTrip(effect, version, runState);
    effect.GetType();
    effect.GetStepCycleTime();

    EffectC copy;
    copy.CopyFrom(effect, true);
    for (const auto& entry : effect.Steps().Objects())
        Play(static_cast<const EffectStepC*>(entry.second)->Pattern(), clock);

    // A running value on every step, bound to the stored patterns.
    EffectPlaybackC playback(&clock);
    int count = 0;
    for (const auto& entry : effect.Steps().Objects()) {
        if (++count > 8)
            break;
        const StepListC& pattern = static_cast<const EffectStepC*>(entry.second)->Pattern();
        playback.SetNode(static_cast<std::int32_t>(count), 10.0, 0.0, &pattern, 4000.0, count % 3, 4000.0, true, 0.0);
    }
    playback.BindPatterns(copy);
    playback.SetRateRange(50, 150, 0.25);
    playback.StartFadeIn(20.0);
    ParamValueC value;
    for (int tick = 0; tick < 6; ++tick) {
        playback.Advance(700, 1.0, 1.0, 0.5, 2.0, 15.0, nullptr);
        playback.ApplyTo(&value);
    }

    copy.SetRate(150);
    copy.ScaleForm(120, 1);
    copy.SetAxis(90);
    if (copy.Steps().Count() < 1000)
        copy.RenumberSteps();
}

// The effect a loaded playback value is bound to: made once (a new effect
// builds its patterns point by point), only read by the binding.
const EffectC& TemplateEffect()
{
    static const EffectC* const effect = [] {
        auto* made = new EffectC;
        made->ApplyTemplate(0);
        return made;
    }();
    return *effect;
}

void ExercisePlayback(EffectPlaybackC& playback, std::int32_t version, bool runState, Platform::IClockC& clock)
{
    RoundTrip(playback, version, runState);
    const EffectC& effect = TemplateEffect();
    playback.BindPatterns(effect);
    playback.SetClock(&clock);
    ParamValueC value;
    for (int tick = 0; tick < 6; ++tick) {
        playback.Advance(22, 1.0, 1.0, 1.0, 1.0, 0.0, nullptr);
        playback.ApplyTo(&value);
    }
    for (const EffectPlaybackNodeC& node : playback.Nodes())
        Check(node.GetPattern() == nullptr || node.GetPattern() == &effect.Steps().First()->Pattern(),
              "node bound to a foreign pattern");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::SetUpFuzzRoot("effect");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 1 << 16)
        return 0;
    static const std::int32_t VERSIONS[] = {0, 1, 2, 5};
    const std::int32_t version = VERSIONS[data[0] & 3];
    const bool runState = (data[0] & 4) != 0;
    const bool playbackValue = (data[0] & 8) != 0;
    const std::vector<unsigned char> bytes(data + 1, data + size);
    Platform::FakeClockC clock(77);

    if (playbackValue) {
        EffectPlaybackC playback;
        Load(playback, bytes, version, runState);
        ExercisePlayback(playback, version, runState, clock);
        return 0;
    }
    EffectC effect;
    Load(effect, bytes, version, runState);
    ExerciseEffect(effect, version, runState, clock);
    return 0;
}
