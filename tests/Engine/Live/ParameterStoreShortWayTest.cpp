// The parameter store's short way (a record whose outputs copy their one
// running source only copies the progress) against the full recompute of
// every due record: two live roots run the same random script of fades,
// edits of sources and outputs, source changes, effects, grand masters and
// ticks, one with the short way (and ticks that skip the walk at rest) and
// one without, and every output value must come out the same, field for
// field, after every tick.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Engine/Live/EffectPlayerC.h"
#include "Engine/Live/LiveChangeKinds.h"
#include "Engine/Live/ParameterRecordC.h"
#include "Engine/Live/ParameterStoreC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Objects/EffectC.h"

namespace {

constexpr int CHANNELS = 10;
constexpr int PARAMETERS[] = {1, 2, 7}; // intensity, another, hue
constexpr int STAGES = 4;

// The share of each kind of step, as bounds of StepC::what (0..99).
constexpr int FIRES = 28;
constexpr int SOURCE_EDITS = 40;
constexpr int OUTPUT_EDITS = 47;
constexpr int RELEASES = 52;
constexpr int EFFECTS = 57;
constexpr int MASTERS = 62;
constexpr int RECOMPUTES = 64; // from here on the outputs are compared
constexpr int STAGE_TICKS = 66;

// One step of the script, drawn once and applied to both roots alike.
struct StepC {
    int what = 0;
    int channel = 1;
    int parameter = 1;
    int kind = LiveKind::PLAYBACK;
    int number = 0;
    int stage = 0;
    int edit = 0;
    int time = 0;
    int delay = 0;
    double level = 0.0;
    int whole = 0;
    bool flag = false;
    bool registered = true;
};

class ScriptC {
public:
    explicit ScriptC(unsigned seed)
        : m_random(seed)
    {
    }

    StepC Next()
    {
        StepC step;
        step.what = Pick(0, 99);
        step.channel = Pick(1, CHANNELS);
        step.parameter = PARAMETERS[Pick(0, 2)];
        static const int kinds[] = {LiveKind::PLAYBACK,      LiveKind::PLAYBACK, LiveKind::PLAYBACK,
                                    LiveKind::MANUAL,        LiveKind::SUBMASTER, LiveKind::INHIBITIVE_SUB,
                                    LiveKind::PARK,          LiveKind::SCALED_PARK};
        // The lower channels mostly fade on playback 0 alone, as most of a
        // show does, so that their records take the short way often.
        step.kind = step.channel <= CHANNELS / 2 && Pick(0, 9) != 0 ? LiveKind::PLAYBACK : kinds[Pick(0, 7)];
        if (step.kind == LiveKind::PLAYBACK)
            step.number = step.channel <= CHANNELS / 2 && Pick(0, 9) != 0 ? 0 : Pick(0, 2);
        else if (step.kind == LiveKind::SUBMASTER || step.kind == LiveKind::INHIBITIVE_SUB)
            step.number = Pick(1, 2);
        else
            step.number = 1;
        step.stage = Pick(0, STAGES - 1);
        step.edit = Pick(0, 10);
        step.time = Pick(0, 3) == 0 ? 0 : Pick(30, 3000);
        step.delay = Pick(0, 3) == 0 ? Pick(1, 400) : 0;
        step.level = Pick(0, 3) == 0 ? Pick(0, 360) : Pick(0, 100);
        step.whole = Pick(0, 2000);
        step.flag = Pick(0, 3) != 0;
        step.registered = Pick(0, 4) != 0;
        return step;
    }

private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    std::mt19937 m_random;
};

ParamValueC* ValueOf(RuntimeDataC& root, int kind, int number, int channel, int parameter, bool create)
{
    ChannelLevelListC* list = root.GetByChangeKind(kind, number);
    ParamLevelC* entry = list != nullptr ? list->FindEntry(channel, parameter, create) : nullptr;
    return entry != nullptr ? entry->GetValue() : nullptr;
}

// An edit of any field of a value, as a source's owner or anybody holding an
// output may make one.
void Edit(ParamValueC& value, const StepC& step)
{
    switch (step.edit) {
    case 0: value.SetRate(1 + step.whole); break;
    case 1: value.SetFlagC(step.flag); break;
    case 2: value.SetFlagB(!step.flag); break;
    case 3: value.SetOffset(step.level / 10.0); break;
    case 4: value.SetRange(0, 0, 100, step.flag ? 255 : 65535); break;
    case 5: value.SetElapsed(step.whole); break;
    case 6: value.SetState(step.whole % 3); break;
    case 7: value.GetLevelData().SetFlag(step.flag); break;
    case 8: value.SetTargetLevel(step.level); break;
    case 9: value.SetStart(step.level); break;
    default: value.Start(step.level, step.time, step.delay); break;
    }
}

void Apply(RuntimeDataC& root, const StepC& step, ParameterStoreC::ChangeQueue& queue)
{
    ParameterStoreC& store = root.Store();
    if (step.what < FIRES) {
        // A source fades to a new level.
        ParamValueC* value = ValueOf(root, step.kind, step.number, step.channel, step.parameter, true);
        value->SetValueB(step.kind);
        value->SetValueA(step.number);
        value->Start(step.level, step.time, step.delay);
        if (step.registered)
            store.UpdateSource(step.kind, step.number, step.channel, step.parameter, &queue);
    } else if (step.what < SOURCE_EDITS) {
        if (ParamValueC* value = ValueOf(root, step.kind, step.number, step.channel, step.parameter, false)) {
            Edit(*value, step);
            if (step.registered)
                store.UpdateSource(step.kind, step.number, step.channel, step.parameter, &queue);
        }
    } else if (step.what < OUTPUT_EDITS) {
        // Somebody writes an output value.
        if (ParamLevelC* entry = root.GetOutputList(step.stage)->FindEntry(step.channel, step.parameter, false))
            Edit(*entry->GetValue(), step);
    } else if (step.what < RELEASES) {
        // A source goes.
        ChannelLevelListC* list = root.GetByChangeKind(step.kind, step.number);
        if (ChannelLevelC* record = list->FindChannel(step.channel, false)) {
            record->RemoveEntry(step.parameter);
            store.UpdateSource(step.kind, step.number, step.channel, step.parameter, &queue);
        }
    } else if (step.what < EFFECTS) {
        // A circle (relative: it sets the offsets) starts over three
        // channels' parameters 2 and 7, or a linear effect (relative too)
        // over those and their intensity, or an absolute effect (it sets
        // the levels) over the same, or the effects of a key end or freeze.
        EffectPlayerC& effects = *root.GetEffectPlayer();
        const int key = step.number % 2;
        if (step.edit < 6) {
            EffectC effect;
            const bool linear = step.edit == 4 && step.whole % 2 == 0;
            if (step.edit == 5 || linear) {
                effect.SetType(linear ? EffectC::TYPE_LINEAR : EffectC::TYPE_ABSOLUTE);
                effect.SetNumber((linear ? 5 : 3) + key);
            } else {
                effect.ApplyTemplate(EffectC::TEMPLATE_CIRCLE);
                effect.SetNumber(1 + key);
            }
            effect.SetEntryTime(step.delay);
            ChannelLevelListC channels;
            for (int channel = step.channel; channel < step.channel + 3 && channel <= CHANNELS; ++channel) {
                for (int parameter : {2, 7})
                    channels.FindEntry(channel, parameter, true);
                if (linear || step.edit == 5)
                    channels.FindEntry(channel, LiveKind::INTENSITY, true);
            }
            effects.StartEffect(effect, nullptr, key, step.time, channels);
        } else if (step.edit < 8) {
            effects.ExitEffects(key, nullptr, step.time);
        } else if (step.flag) {
            effects.Freeze(key);
        } else {
            effects.Unfreeze(key);
        }
    } else if (step.what < MASTERS) {
        // A grand master moves, is told or not.
        const int number = 1 + step.whole % LiveKind::GRAND_MASTER_COUNT;
        ParamValueC* master = ValueOf(root, LiveKind::GRAND_MASTER, number, 1, LiveKind::INTENSITY, true);
        master->SetValueB(LiveKind::GRAND_MASTER);
        master->SetValueA(number);
        master->SetValue(step.level > 100 ? 100 : step.level);
        master->SetFlagC(step.flag);
        if (step.registered)
            store.UpdateSource(LiveKind::GRAND_MASTER, number, 1, LiveKind::INTENSITY, &queue);
    } else if (step.what < RECOMPUTES) {
        store.RecomputeOne(step.channel, step.parameter, step.stage);
    } else if (step.what < STAGE_TICKS) {
        store.Tick(22, &queue, step.stage);
    } else {
        static const int steps[] = {22, 22, 22, 0, 100};
        store.Tick(steps[step.whole % 5], &queue, ParameterStoreC::MODE_FULL);
    }
}

// Every field of the value, as text, for a readable difference.
std::string Describe(const ParamValueC* value)
{
    if (value == nullptr)
        return "none";
    return "elapsed " + std::to_string(value->GetElapsed()) + " state " + std::to_string(value->GetState()) +
           " start " + std::to_string(value->GetStart()) + " target " + std::to_string(value->GetTarget()) +
           " offset " + std::to_string(value->GetOffset()) + " B " + std::to_string(value->GetValueB()) +
           " output " + std::to_string(value->CurrentOutput());
}

// Where the two roots differ, or empty.
std::string Difference(RuntimeDataC& shortWay, RuntimeDataC& fullWay)
{
    for (int stage = 0; stage < STAGES; ++stage)
        for (int channel = 1; channel <= CHANNELS; ++channel)
            for (int parameter : PARAMETERS) {
                const ParamLevelC* a = shortWay.GetOutputList(stage)->FindEntry(channel, parameter, false);
                const ParamLevelC* b = fullWay.GetOutputList(stage)->FindEntry(channel, parameter, false);
                const ParamValueC* x = a != nullptr ? a->GetValue() : nullptr;
                const ParamValueC* y = b != nullptr ? b->GetValue() : nullptr;
                if ((x == nullptr) != (y == nullptr) || (x != nullptr && !x->IsCopyOf(*y)))
                    return "stage " + std::to_string(stage) + " channel " + std::to_string(channel) + " parameter " +
                           std::to_string(parameter) + ": " + Describe(x) + " / " + Describe(y);
            }
    if (shortWay.Store().RecordCount() != fullWay.Store().RecordCount())
        return "record counts differ";
    return {};
}

TEST(ParameterStoreShortWay, OutputsMatchTheFullRecomputeOverRandomScripts)
{
    constexpr int STEPS = 600;
    int shortRecords = 0;  // records on the short way after a tick
    int offsetRecords = 0; // of them records whose effects set offsets only
    for (unsigned seed = 1; seed <= 8; ++seed) {
        RuntimeDataC shortWay;
        RuntimeDataC fullWay;
        fullWay.Store().SetShortcuts(false);
        fullWay.Store().SetIdleSkip(false); // and every tick walks
        ScriptC script(seed);
        ParameterStoreC::ChangeQueue shortQueue;
        ParameterStoreC::ChangeQueue fullQueue;
        for (int i = 0; i < STEPS; ++i) {
            const StepC step = script.Next();
            Apply(shortWay, step, shortQueue);
            Apply(fullWay, step, fullQueue);
            if (step.what >= MASTERS) {
                const std::string difference = Difference(shortWay, fullWay);
                ASSERT_EQ(difference, "") << "seed " << seed << ", step " << i;
                ASSERT_EQ(shortQueue, fullQueue) << "seed " << seed << ", step " << i;
            }
            if (step.what >= STAGE_TICKS)
                for (int channel = 1; channel <= CHANNELS; ++channel)
                    for (int parameter : PARAMETERS)
                        if (const ParameterRecordC* record = shortWay.Store().FindRecord(channel, parameter)) {
                            shortRecords += record->shortcutSource != nullptr ? 1 : 0;
                            offsetRecords += record->shortcutSource != nullptr && record->effectOffsets ? 1 : 0;
                        }
        }
    }
    EXPECT_GT(shortRecords, 5000); // the short way is taken often
    EXPECT_GT(offsetRecords, 500);
}

// The short way is taken: a record fading on one playback keeps its outputs
// in step while only its progress moves, also under a still grand master,
// and an edit of an output or of the master is seen at the next tick.
TEST(ParameterStoreShortWay, FollowsAFadeAndSeesEdits)
{
    RuntimeDataC root;
    ParamValueC* master = ValueOf(root, LiveKind::GRAND_MASTER, 1, 1, LiveKind::INTENSITY, true);
    master->SetValueB(LiveKind::GRAND_MASTER);
    master->SetValueA(1);
    master->SetValue(50);
    root.Store().UpdateSource(LiveKind::GRAND_MASTER, 1, 1, LiveKind::INTENSITY, nullptr);
    ParamValueC* source = ValueOf(root, LiveKind::PLAYBACK, 1, 4, LiveKind::INTENSITY, true);
    source->SetValueB(LiveKind::PLAYBACK);
    source->SetValueA(1);
    source->Start(100, 1000, 0);
    root.Store().UpdateSource(LiveKind::PLAYBACK, 1, 4, LiveKind::INTENSITY, nullptr);
    auto output = [&](int stage) { return root.GetOutputList(stage)->FindEntry(4, LiveKind::INTENSITY, false)->GetValue(); };
    ParameterStoreC::ChangeQueue queue;
    for (int tick = 1; tick <= 5; ++tick) {
        root.Store().Tick(100, &queue, ParameterStoreC::MODE_FULL);
        EXPECT_EQ(output(3)->CurrentOutput(), 10.0 * tick);
        EXPECT_EQ(output(0)->CurrentOutput(), 5.0 * tick);
        EXPECT_EQ(output(1)->GetElapsed(), 100 * tick);
    }
    ASSERT_NE(root.Store().FindRecord(4, 1)->shortcutSource, nullptr);

    output(2)->SetOffset(7.0); // somebody writes an output
    master->SetValue(20);      // and moves the master without telling
    root.Store().Tick(100, &queue, ParameterStoreC::MODE_FULL);
    EXPECT_EQ(output(2)->GetOffset(), 0.0);
    EXPECT_EQ(output(0)->CurrentOutput(), 12.0);
    root.Store().Tick(100, &queue, ParameterStoreC::MODE_FULL);
    EXPECT_EQ(output(0)->CurrentOutput(), 14.0);
    EXPECT_NE(root.Store().FindRecord(4, 1)->shortcutSource, nullptr);

    // A new rate, time or delay of the source counts from the next step on.
    const int before = output(0)->GetElapsed();
    source->SetRate(50);
    root.Store().Tick(100, &queue, ParameterStoreC::MODE_FULL);
    root.Store().Tick(100, &queue, ParameterStoreC::MODE_FULL);
    EXPECT_EQ(output(0)->GetElapsed(), before + 100);
    source->SetTime(2000);
    root.Store().Tick(100, &queue, ParameterStoreC::MODE_FULL);
    root.Store().Tick(100, &queue, ParameterStoreC::MODE_FULL);
    EXPECT_EQ(output(3)->GetElapsed(), before + 200);
    EXPECT_EQ(output(3)->GetTime(), 2000);

    // A step of 0 ms copies nothing into an output that equals its source
    // but for the range (ranges are not part of Equals): the next step must
    // still take the range.
    source->SetRange(0, 0, 100, 65535);
    root.Store().Tick(0, &queue, ParameterStoreC::MODE_FULL);
    root.Store().Tick(100, &queue, ParameterStoreC::MODE_FULL);
    for (int stage = 0; stage < 4; ++stage)
        EXPECT_EQ(output(stage)->GetRawSpan(), 65535) << "stage " << stage;
}

// A record with a relative effect keeps stages 1 and 0 in step by their
// progress and offset alone, and builds them again (as the full recompute
// does) when somebody writes them, an absolute effect joins, or a grand
// master scales them.
TEST(ParameterStoreShortWay, AnEffectThatSetsOffsetsOnlyMovesTheOffsets)
{
    RuntimeDataC shortWay;
    RuntimeDataC fullWay;
    fullWay.Store().SetShortcuts(false);
    ParameterStoreC::ChangeQueue queue;
    auto both = [&](const std::function<void(RuntimeDataC&)>& act) {
        act(shortWay);
        act(fullWay);
    };
    auto effect = [](RuntimeDataC& root, int type, int number, int parameter) {
        EffectC definition;
        if (type == EffectC::TYPE_FOCUS)
            definition.ApplyTemplate(EffectC::TEMPLATE_CIRCLE);
        else
            definition.SetType(type);
        definition.SetNumber(number);
        definition.SetEntryTime(0);
        ChannelLevelListC channels;
        channels.FindEntry(4, parameter, true);
        root.GetEffectPlayer()->StartEffect(definition, nullptr, number, 0, channels);
    };
    for (int parameter : {1, 2}) {
        both([&](RuntimeDataC& root) {
            ParamValueC* source = ValueOf(root, LiveKind::PLAYBACK, 1, 4, parameter, true);
            source->SetValueB(LiveKind::PLAYBACK);
            source->SetValueA(1);
            source->Start(80, 5000, 0);
            root.Store().UpdateSource(LiveKind::PLAYBACK, 1, 4, parameter, &queue);
            effect(root, parameter == LiveKind::INTENSITY ? EffectC::TYPE_LINEAR : EffectC::TYPE_FOCUS, 1 + parameter, parameter);
        });
    }
    const ParameterRecordC& record = *shortWay.Store().FindRecord(4, 2);
    auto stage = [&](int number) { return shortWay.GetOutputList(number)->FindEntry(4, 2, false)->GetValue(); };
    auto tick = [&](int count) {
        for (int i = 0; i < count; ++i) {
            both([&](RuntimeDataC& root) { root.Store().Tick(22, &queue, ParameterStoreC::MODE_FULL); });
            ASSERT_EQ(Difference(shortWay, fullWay), "") << "tick " << i;
        }
    };
    tick(3);
    ASSERT_TRUE(record.effectOffsets);
    const double offset = stage(0)->GetOffset();
    tick(2);
    EXPECT_NE(stage(0)->GetOffset(), offset) << "the circle moves";
    EXPECT_EQ(stage(1)->GetElapsed(), stage(3)->GetElapsed());

    // Somebody writes stage 1 or stage 0.
    both([](RuntimeDataC& root) { root.GetOutputList(1)->FindEntry(4, 2, false)->GetValue()->SetStart(33); });
    tick(2);
    both([](RuntimeDataC& root) { root.GetOutputList(0)->FindEntry(4, 2, false)->GetValue()->SetTargetLevel(9); });
    tick(2);
    EXPECT_TRUE(record.effectOffsets);

    // A second relative instance adds its offset; an absolute one sets the
    // level while it runs, then the offsets alone serve again.
    both([&](RuntimeDataC& root) { effect(root, EffectC::TYPE_FOCUS, 4, 2); });
    tick(3);
    EXPECT_TRUE(record.effectOffsets);
    both([&](RuntimeDataC& root) { effect(root, EffectC::TYPE_ABSOLUTE, 5, 2); });
    tick(3);
    EXPECT_FALSE(record.effectOffsets);
    both([](RuntimeDataC& root) { root.GetEffectPlayer()->ExitEffects(5, nullptr, 0); });
    tick(4);
    EXPECT_TRUE(record.effectOffsets);

    // A grand master scales the intensity's stage 1 beyond its offset.
    const ParameterRecordC& intensity = *shortWay.Store().FindRecord(4, 1);
    EXPECT_TRUE(intensity.effectOffsets);
    both([&](RuntimeDataC& root) {
        ParamValueC* master = ValueOf(root, LiveKind::GRAND_MASTER, 1, 1, LiveKind::INTENSITY, true);
        master->SetValueB(LiveKind::GRAND_MASTER);
        master->SetValueA(1);
        master->SetValue(50);
        root.Store().UpdateSource(LiveKind::GRAND_MASTER, 1, 1, LiveKind::INTENSITY, &queue);
    });
    tick(3);
    EXPECT_FALSE(intensity.effectOffsets);
    both([](RuntimeDataC& root) {
        ValueOf(root, LiveKind::GRAND_MASTER, 1, 1, LiveKind::INTENSITY, false)->SetValue(70);
    });
    tick(2);
}

} // namespace
