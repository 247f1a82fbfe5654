// The effect player on a real live state root: how an effect spreads over
// its channels, freezing, restarting, two instances on one channel
// parameter, targets restarting their effects, step-based effects and the
// stored form.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "Engine/Live/EffectInstanceC.h"
#include "Engine/Live/EffectPlayerC.h"
#include "Engine/Live/LiveChangeKinds.h"
#include "Engine/Live/ParameterStoreC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Cues/TargetEffectC.h"
#include "ShowDataObjects/Cues/TargetEffectListC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectListC.h"
#include "ShowDataObjects/Objects/EffectPlaybackC.h"
#include "ShowDataObjects/Objects/PaletteC.h"
#include "ShowDataObjects/Objects/StepPointC.h"
#include "Support/ShowUnderTestC.h"
#include "Support/TempVekRoot.h"

namespace {

// Each test starts effects on the player of its own live state root, moves time on in fixed ticks,
// and then looks at one of three places: the phase inside an instance, the player's output list,
// or a stage output of the root. Instances are told apart by the key they were started for, and -1
// addresses all keys. Finished instances leave through the drop that the fixture's Tick runs after
// the fade step, so counts are checked after a tick. The last tests write the player to memory
// with its run state, load it into another root and compare how the two go on.
constexpr int PAN = 2;
constexpr int TILT = 3;
constexpr int INTENSITY = 1;
// In milliseconds, like the tick below. One cycle takes 200 ticks, and a phase read from a node is
// in the same unit.
constexpr double CYCLE = 5000.0;
constexpr int TICK = 25;

// The circle (pan and tilt, 5000 ms) as effect number.
void MakeCircle(EffectC& effect, double number, int grouping = 0, int trail = 0)
{
    // The template is applied first, so that nothing it fills in can replace the number, grouping
    // and trail set after it.
    effect.ApplyTemplate(EffectC::TEMPLATE_CIRCLE);
    effect.SetNumber(number);
    effect.SetGrouping(grouping);
    // A trail of 0 leaves the template's own value in place.
    if (trail > 0)
        effect.SetTrail(trail);
}

// Pan and tilt of the channels first .. last.
void PanTilt(ChannelLevelListC& list, int first, int last)
{
    for (int channel = first; channel <= last; ++channel) {
        // The entries are created for their channel and parameter alone. No level is set, since
        // the list just tells the player where to run.
        list.FindEntry(channel, PAN, true);
        list.FindEntry(channel, TILT, true);
    }
}

// The test framework builds a new fixture for each test, so no instance or held level carries over
// from one test to the next. The player belongs to the root, so the effects act on the same live
// state that Stage reads.
class EffectPlayerTest : public ::testing::Test {
protected:
    EffectPlayerC& Player() { return *root.GetEffectPlayer(); }

    // A playback value of level on the channel parameter, so that the
    // effect's offsets show above 0.
    void Hold(int channel, int parameter, double level)
    {
        // The value is written straight into the source list of playback 1. Its B part names the
        // kind of source and its A part the number within that kind.
        ParamValueC* value = root.GetByChangeKind(LiveKind::PLAYBACK, 1)->FindEntry(channel, parameter, true)->GetValue();
        value->SetValue(level);
        value->SetValueB(LiveKind::PLAYBACK);
        value->SetValueA(1);
        // The store is told last, when level, kind and number are all in place.
        root.Store().UpdateSource(LiveKind::PLAYBACK, 1, channel, parameter, nullptr);
    }
    // Gives -1 when the stage has no entry, so that a missing output is not mistaken for a level
    // of 0.
    double Stage(int stage, int channel, int parameter)
    {
        const ParamLevelC* entry = root.GetOutputList(stage)->FindEntry(channel, parameter, false);
        return entry != nullptr ? entry->GetValue()->CurrentOutput() : -1.0;
    }
    // Reads the first node, in milliseconds. An instance that does not drive the parameter, or a
    // value without nodes, gives -1, which no phase expected in these tests equals.
    double Phase(int channel, int parameter, const EffectInstanceC& instance)
    {
        const EffectPlaybackC* value = instance.ValueOf(channel, parameter);
        return value != nullptr && !value->Nodes().empty() ? value->Nodes().front().GetPhase() : -1.0;
    }
    // One fade step of the root, then the drop that a queued kind 10
    // starts (the console's own context does it after every step).
    void Tick(int ms = TICK)
    {
        root.Tick(ms);
        // The drop comes after the step, so an instance that ended during the step is gone when
        // the test looks.
        Player().DropFinished();
    }
    // The circle started as effect number for the key on pan and tilt of
    // channels first .. last, then ticks fade steps.
    EffectInstanceC* RunCircle(EffectC& effect, double number, int key, int first, int last, int ticks = 0)
    {
        MakeCircle(effect, number);
        ChannelLevelListC channels;
        PanTilt(channels, first, last);
        // Starting gives the phases of time zero. With the default of no ticks the caller sees the
        // instance before any fade step.
        EffectInstanceC* instance = Player().StartEffect(effect, nullptr, key, 0, channels);
        for (int i = 0; i < ticks; ++i)
            Tick();
        return instance;
    }
    // Reads the player's own output list, not a stage, so it tells which effect owns the
    // parameter. Null means that no effect has an entry there.
    const ParamValueC* EffectEntry(int channel, int parameter)
    {
        const ParamLevelC* entry = Player().GetOutputList().FindEntry(channel, parameter, false);
        return entry != nullptr ? entry->GetValue() : nullptr;
    }

    RuntimeDataC root;
};

TEST_F(EffectPlayerTest, PhasesOverTheChannels)
{
    struct Case {
        const char* what;
        int channels;
        int grouping;
        int trail;
        // The expected period of one node in milliseconds. It grows beyond the cycle when channels
        // wait for each other.
        double period;
        std::vector<double> phases; // in cycles, channel by channel
    };
    // A later channel starts at a higher phase and so reaches the wrap later. With 8 channels,
    // channel 2 starts at 7/8 of 5000, or 4375 ms, and wraps after 625 ms. With offset 100 over 4
    // channels the period is 20000 ms, and channel 2 starts at 3 cycles, 15000 ms, so its turn
    // comes 5000 ms after channel 1.
    const std::vector<Case> cases = {
        {"no group count, no offset: 1/8 of the span apart", 8, 0, 0, CYCLE,
         {0, 7 / 8.0, 6 / 8.0, 5 / 8.0, 4 / 8.0, 3 / 8.0, 2 / 8.0, 1 / 8.0}},
        {"group count 2: two phases alternate", 8, 2, 0, CYCLE, {0, 0.5, 0, 0.5, 0, 0.5, 0, 0.5}},
        {"offset 100 over 4 channels: each runs alone, one cycle in four", 4, 0, 100, 4 * CYCLE, {0, 3, 2, 1}},
        {"one channel keeps one cycle", 1, 0, 0, CYCLE, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share key 1. Without clearing, the next start would reload the instance of the
        // case before.
        Player().Clear();
        EffectC effect;
        MakeCircle(effect, 5, c.grouping, c.trail);
        ChannelLevelListC channels;
        PanTilt(channels, 1, c.channels);
        const EffectInstanceC* instance = Player().StartEffect(effect, nullptr, 1, 0, channels);
        ASSERT_NE(instance, nullptr);
        for (int channel = 1; channel <= c.channels; ++channel) {
            // Channels count from 1 and the table from 0. The factor CYCLE turns cycles into
            // milliseconds.
            const double expected = c.phases[static_cast<std::size_t>(channel - 1)] * CYCLE;
            EXPECT_NEAR(Phase(channel, PAN, *instance), expected, 1e-6) << "channel " << channel;
            // Tilt must have the same phase as pan, as the spread goes by channel and not by
            // entry.
            EXPECT_NEAR(Phase(channel, TILT, *instance), expected, 1e-6) << "channel " << channel;
            EXPECT_EQ(instance->ValueOf(channel, PAN)->Nodes().front().GetPeriod(), c.period);
        }
    }
}

TEST_F(EffectPlayerTest, EachChannelRunsAnEighthOfTheCycleAfterTheOneBefore)
{
    EffectC effect;
    MakeCircle(effect, 5);
    ChannelLevelListC channels;
    PanTilt(channels, 1, 8);
    for (int channel = 1; channel <= 8; ++channel)
        Hold(channel, PAN, 50);
    Player().StartEffect(effect, nullptr, 1, 0, channels);
    // An output entry names its origin: the kind EFFECT in B and the effect's number in A.
    EXPECT_EQ(EffectEntry(3, PAN)->GetValueB(), LiveKind::EFFECT);
    EXPECT_EQ(EffectEntry(3, PAN)->GetValueA(), 5);

    // 625 ms (an eighth of the cycle) is 25 ticks.
    std::vector<std::map<int, double>> pan;
    // 80 ticks are 2000 ms. That leaves ticks 1 to 54 to be compared with the tick 25 later, for
    // channels 2 to 8.
    for (int tick = 0; tick < 80; ++tick) {
        Tick();
        std::map<int, double> levels;
        for (int channel = 1; channel <= 8; ++channel)
            levels[channel] = Stage(1, channel, PAN);
        pan.push_back(levels);
    }
    // Guards the comparison below, which would also hold if no channel moved at all.
    bool moved = false;
    for (std::size_t tick = 1; tick + 25 < pan.size(); ++tick)
        for (int channel = 2; channel <= 8; ++channel) {
            // Compared exactly: a channel repeats the level its neighbour had 25 ticks before,
            // with no rounding drift.
            EXPECT_EQ(pan[tick + 25][channel], pan[tick][channel - 1]) << "tick " << tick << " channel " << channel;
            // Looks back one tick, which is why the loop starts at 1.
            moved = moved || pan[tick][channel] != pan[tick - 1][channel];
        }
    EXPECT_TRUE(moved);
    // The effect acts on stage 1 only.
    EXPECT_EQ(Stage(2, 1, PAN), 50);
}

TEST_F(EffectPlayerTest, AFrozenInstanceHoldsWhileOthersMove)
{
    EffectC first;
    EffectC second;
    // The two effects have separate keys and separate channels, so freezing key 1 can be seen
    // without the other effect mixing in.
    const EffectInstanceC* frozen = RunCircle(first, 5, 1, 1, 2);
    const EffectInstanceC* moving = RunCircle(second, 6, 2, 3, 4);
    Hold(1, PAN, 50);
    // One step runs before the freeze, so that the stage output already contains the effect's
    // offset when it is noted.
    Tick();

    Player().Freeze(1);
    EXPECT_TRUE(Player().IsFrozen(1));
    // With -1 the question is whether an instance of whatever key is frozen.
    EXPECT_TRUE(Player().IsFrozen(-1));
    EXPECT_FALSE(Player().IsFrozen(2));
    const double held = Phase(1, PAN, *frozen);
    const double heldLevel = Stage(1, 1, PAN);
    const double other = Phase(3, PAN, *moving);
    for (int i = 0; i < 10; ++i)
        Tick();
    // Both the phase and the level on the stage stand still. A frozen effect keeps its offset on
    // the stage and does not fall back to the held 50.
    EXPECT_EQ(Phase(1, PAN, *frozen), held);
    EXPECT_EQ(Stage(1, 1, PAN), heldLevel);
    // The other effect has gone on for 10 ticks, 250 ms.
    EXPECT_EQ(Phase(3, PAN, *moving), other + 10 * TICK);

    // The key -1 releases all frozen instances at once.
    Player().Unfreeze(-1);
    EXPECT_FALSE(Player().IsFrozen(-1));
    Tick();
    // The effect goes on from where it stood. The 250 ms spent frozen are not caught up, so one
    // tick adds 25 ms to the held phase.
    EXPECT_EQ(Phase(1, PAN, *frozen), held + TICK);
}

TEST_F(EffectPlayerTest, StartingAgainForTheSameKeyReloadsTheInstance)
{
    EffectC effect;
    EffectInstanceC* instance = RunCircle(effect, 5, 1, 1, 2, 4);
    // Four ticks put the phase at 100 ms, so the return to 0 below can be seen.
    ASSERT_EQ(Phase(1, PAN, *instance), 4 * TICK);

    ChannelLevelListC channels;
    PanTilt(channels, 1, 3);
    // The key and the effect match a running instance, so the same object comes back with its
    // phase at 0. It also takes the new channel list, which adds channel 3.
    EXPECT_EQ(Player().StartEffect(effect, nullptr, 1, 0, channels), instance);
    EXPECT_EQ(Player().Count(), 1u);
    EXPECT_EQ(Phase(1, PAN, *instance), 0.0);
    EXPECT_TRUE(instance->Drives(3, TILT));

    // Another key gets an instance of its own, although the effect and the channels are the same.
    EXPECT_NE(Player().StartEffect(effect, nullptr, 2, 0, channels), instance);
    EXPECT_EQ(Player().Count(), 2u);
    // Two instances now carry number 5, and the look-up by number gives the earlier one.
    EXPECT_EQ(Player().FindByNumber(5), instance);
    EXPECT_TRUE(Player().IsDrivenByKey(3, TILT, 2));
    // Channel 4 is in neither list, so even the question over all keys is answered with no.
    EXPECT_FALSE(Player().IsDrivenByKey(4, TILT, -1));
}

TEST_F(EffectPlayerTest, TheEarlierInstanceOwnsTheEntryAndHandsItOnWhenItStops)
{
    EffectC first;
    EffectC second;
    RunCircle(first, 5, 1, 1, 1);
    RunCircle(second, 6, 2, 1, 1);
    // Both effects drive pan of channel 1, but there is one entry per parameter. It bears the
    // number of the effect started first.
    EXPECT_EQ(EffectEntry(1, PAN)->GetValueA(), 5);

    // A null list means all parameters of the key, and the time 0 means without a fade.
    Player().ExitEffects(1, nullptr, 0);
    Tick();
    EXPECT_EQ(Player().Count(), 1u);
    // The second effect was running all along and takes over the entry, so it now names effect 6.
    EXPECT_EQ(EffectEntry(1, PAN)->GetValueA(), 6);
    EXPECT_NE(root.Store().FindRecord(1, PAN)->effect, nullptr);

    // With the key -1 all effects are told to leave.
    Player().ExitEffects(-1, nullptr, 0);
    Tick();
    EXPECT_EQ(Player().Count(), 0u);
    EXPECT_EQ(EffectEntry(1, PAN), nullptr);
    // No playback value was set in this test, so nothing is left to keep the store's record and it
    // goes with the last effect.
    EXPECT_EQ(root.Store().FindRecord(1, PAN), nullptr);
}

TEST_F(EffectPlayerTest, ClearingLeavesNothingOfTheEffectsInTheStore)
{
    EffectC effect;
    RunCircle(effect, 5, 1, 1, 1);
    Hold(1, PAN, 50);
    Tick();
    // Shows that the store does point to the effect before the clear, otherwise the check after it
    // would prove nothing.
    ASSERT_NE(root.Store().FindRecord(1, PAN)->effect, nullptr);
    Player().Clear();
    // The pointer has to be null right after Clear, before a tick, so that the next step does not
    // follow it to a deleted value. The record itself stays, because the playback still holds the
    // parameter.
    EXPECT_EQ(root.Store().FindRecord(1, PAN)->effect, nullptr);
    Tick();
    // Without the effect's offset the stage shows the plain playback level.
    EXPECT_EQ(Stage(1, 1, PAN), 50);
}

TEST_F(EffectPlayerTest, ExitingOverATimeFadesTheListedParametersOnly)
{
    EffectC effect;
    EffectInstanceC* instance = RunCircle(effect, 5, 1, 1, 2, 1);
    ChannelLevelListC leaving;
    // Just tilt of channel 2 is listed. Pan of the same channel must not be touched.
    leaving.FindEntry(2, TILT, true);
    Player().ExitEffects(1, &leaving, 100);
    EXPECT_EQ(instance->ValueOf(2, TILT)->GetState(), EffectPlaybackC::STATE_FADING_OUT);
    EXPECT_EQ(instance->ValueOf(2, PAN)->GetState(), EffectPlaybackC::STATE_RUNNING);
    // Six ticks are 150 ms, past the fade of 100 ms, so the parameter has ended and been dropped.
    for (int i = 0; i < 6; ++i)
        Tick();
    EXPECT_FALSE(instance->Drives(2, TILT));
    EXPECT_TRUE(instance->Drives(2, PAN));
    EXPECT_EQ(EffectEntry(2, TILT), nullptr);
}

TEST_F(EffectPlayerTest, ATargetRestartsItsEffectsAndEndsTheOthers)
{
    EffectListC effects;
    EffectC* circle = effects.FindOrCreate(5, true);
    MakeCircle(*circle, 5);
    // An entry time of 0 lets the values run from the start without fading in.
    circle->SetEntryTime(0);
    EffectC* other = effects.FindOrCreate(6, true);
    MakeCircle(*other, 6);
    other->SetEntryTime(0);

    TargetEffectListC cue1;
    // The first cue runs effect 5 on channels 1 and 2 and effect 6 on channel 3.
    PanTilt(cue1.FindOrCreate(5, true)->GetChannels(), 1, 2);
    PanTilt(cue1.FindOrCreate(6, true)->GetChannels(), 3, 3);
    EffectStartRequestC request;
    request.effects = &effects;
    request.table = &cue1;
    request.key = 4;
    // Ends what runs under this key and is missing from the new table. In the second call that is
    // effect 6 as a whole and channel 2 of effect 5.
    request.endOthers = true;
    request.takeOverOnlyRunning = true;
    Player().StartEffectsOfTarget(request);
    ASSERT_EQ(Player().Count(), 2u);
    // The pointer is kept over the second start. The checks below rely on effect 5 being taken
    // over in the same instance.
    EffectInstanceC* running = Player().FindByNumber(5);
    for (int i = 0; i < 4; ++i)
        Tick();

    // The next cue keeps effect 5 on channel 1 at a new size and drops
    // channel 2 and effect 6.
    TargetEffectListC cue2;
    TargetEffectC* kept = cue2.FindOrCreate(5, true);
    PanTilt(kept->GetChannels(), 1, 1);
    kept->SetSize(200);
    // The request is used again: key, effect list and flags stay, and just the table and the time
    // change.
    request.table = &cue2;
    request.time = 0;
    Player().StartEffectsOfTarget(request);
    // Four ticks of 25 ms, the phase before the second cue.
    EXPECT_EQ(Phase(1, PAN, *running), 4 * TICK) << "a running value is taken over, not restarted";
    EXPECT_EQ(running->GetAttributePart()->GetSize(), 200);
    // The cue gives the size in percent, and the running instance uses it as a factor: 200 becomes
    // 2.0.
    EXPECT_EQ(running->GetAttributeValue(EffectInstanceC::SIZE), 2.0);
    // The values that were told to leave go in this step. The instance of effect 6 has nothing
    // left to drive and is dropped.
    Tick();
    EXPECT_TRUE(running->Drives(1, PAN));
    EXPECT_FALSE(running->Drives(2, PAN));
    EXPECT_EQ(Player().Count(), 1u);
    EXPECT_EQ(Player().FindByNumber(6), nullptr);
}

TEST_F(EffectPlayerTest, UpdatingTheDefinitionRetimesOrRespreads)
{
    EffectC effect;
    EffectInstanceC* instance = RunCircle(effect, 5, 1, 1, 2, 4);

    // The cycle doubles from 5000 to 10000 ms after four ticks, when channel 1 stands at 100 ms.
    effect.SetCycleTime(10000);
    Player().UpdateEffect(effect, false, true, false);
    const EffectPlaybackNodeC& node = instance->ValueOf(1, PAN)->Nodes().front();
    EXPECT_TRUE(instance->IsHeld());
    EXPECT_EQ(node.GetDuration(), 10000.0);
    // 100 of 5000 ms is a fiftieth of the cycle, and a fiftieth of 10000 ms is 200 ms, or 8 ticks.
    EXPECT_EQ(node.GetPhase(), 8 * TICK) << "the phase keeps its place in the cycle";
    // The instance works from its own loaded definition, so the new time has to arrive there as
    // well.
    EXPECT_EQ(instance->GetLoadedDefinition()->Steps().First()->Pattern().GetTotalTime(), 10000);

    // The first flag starts the spread afresh. Two channels lie half a cycle apart, which is 5000
    // ms of the new 10000.
    Player().UpdateEffect(effect, true, false, false);
    // The nodes are looked up again here, so the check does not depend on the reference above
    // outliving the update.
    EXPECT_EQ(instance->ValueOf(1, PAN)->Nodes().front().GetPhase(), 0.0);
    EXPECT_EQ(instance->ValueOf(2, PAN)->Nodes().front().GetPhase(), 5000.0);
    EXPECT_TRUE(instance->Drives(2, TILT));
}

TEST_F(EffectPlayerTest, AStepBasedEffectRunsItsStepsOneAfterTheOther)
{
    struct Case {
        const char* what;
        std::function<void(EffectC&)> setUp;
        // The level of channel n in second s of the run.
        std::function<double(int n, int s)> level;
    };
    // The level functions repeat with the pattern. Forward takes 3 seconds: in second 4, 4 % 3 + 1
    // gives channel 2. Reverse gives 3 - 4 % 3, also channel 2, but second 5 then goes down to
    // channel 1. Build takes 4 seconds: in second 5 channels 1 and 2 are on, in second 6 all
    // three, and in second 7 none.
    const std::vector<Case> cases = {
        {"forward", [](EffectC&) {}, [](int n, int s) { return s % 3 + 1 == n ? 100.0 : 0.0; }},
        {"reverse: the last step first", [](EffectC& e) { e.SetReverse(true); },
         [](int n, int s) { return 3 - s % 3 == n ? 100.0 : 0.0; }},
        {"negative: off through its own step", [](EffectC& e) { e.SetNegative(true); },
         [](int n, int s) { return s % 3 + 1 == n ? 0.0 : 100.0; }},
        {"build: each stays on, then all go together for the last step's hold",
         [](EffectC& e) { e.SetBuild(true); },
         [](int n, int s) { return s % 4 < 3 && n <= s % 4 + 1 ? 100.0 : 0.0; }},
        {"bounce: 1 2 3 2", [](EffectC& e) { e.SetBounce(true); },
         [](int n, int s) {
             // There and back takes four steps, as the middle step comes up twice and each end
             // once.
             const int order[] = {1, 2, 3, 2};
             return order[s % 4] == n ? 100.0 : 0.0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player().Clear();
        // Three steps of one second, channel n on (held) through step n.
        EffectC effect;
        effect.SetType(EffectC::TYPE_STEP_BASED);
        effect.SetNumber(7);
        for (int n = 1; n <= 3; ++n) {
            EffectStepC* step = effect.FindOrCreateStep(n, true, false);
            ASSERT_NE(step, nullptr);
            step->Channels().FindEntry(n, INTENSITY, true);
            // With no fade in or out the levels jump between 0 and 100, which lets the samples be
            // compared exactly.
            step->SetOnTime(0);
            step->SetOnDwell(1000);
            step->SetOffTime(0);
            step->SetStepTime(1000);
        }
        // The variation is applied to the finished three steps, before the start loads the effect.
        c.setUp(effect);
        ChannelLevelListC channels;
        for (int n = 1; n <= 3; ++n)
            channels.FindEntry(n, INTENSITY, true);
        Player().StartEffect(effect, nullptr, 1, 0, channels);

        // Stage 1 in the middle of each quarter second, from the second run
        // on (until its step comes a channel starts from its base level).
        for (int ms = 125; ms < 8000; ms += 250) {
            // The first tick of 125 ms moves the samples to the middle of a quarter second. The
            // following ones of 250 ms keep them there, away from the moments at which steps
            // change.
            Tick(ms == 125 ? 125 : 250);
            // The checks begin at 4125 ms. The whole division by 1000 gives the second, so the
            // samples cover seconds 4 to 7.
            for (int n = 1; n <= 3 && ms > 4000; ++n)
                ASSERT_EQ(Stage(1, n, INTENSITY), c.level(n, ms / 1000)) << "at " << ms << " ms, channel " << n;
        }
    }
}

TEST_F(EffectPlayerTest, AnAbsolutePatternTakesEachChannelsLevelFromAPalette)
{
    TempVekRoot vekRoot;
    ShowUnderTestC show;
    // The player needs the show to look up the palette that the effect's point refers to.
    Player().SetShowRoot(&show);
    const TObjectId focus(10000.0, 2.0, -1.0);
    ChannelLevelListC& levels = show.FindPalette(focus, true)->GetLevels();
    // Channels 1 and 2 get a level, and channel 3 is left out on purpose for the check below.
    levels.FindEntry(1, PAN, true)->SetLevel(30);
    levels.FindEntry(2, PAN, true)->SetLevel(70);

    // One point, held: the palette's pan of each channel.
    EffectC effect;
    effect.SetType(EffectC::TYPE_ABSOLUTE);
    effect.SetNumber(9);
    StepPointC* point = effect.Steps().First()->Pattern().FindOrCreate(1, true, false);
    ASSERT_NE(point, nullptr);
    // The point holds a reference in place of a level, so each channel's value is looked up in the
    // palette under its own number.
    point->SetOnKind(LevelDataC::REF_PALETTE);
    point->SetSource(focus);
    // 1 ms to get there and 999 ms of hold make a cycle of 1000 ms, so after the first tick of 25
    // ms the value already stands at the palette's level.
    point->SetInTime(1);
    point->SetDwellTime(999);
    ChannelLevelListC channels;
    for (int channel = 1; channel <= 3; ++channel)
        channels.FindEntry(channel, PAN, true);
    const EffectInstanceC* instance = Player().StartEffect(effect, nullptr, 1, 0, channels);
    Tick();
    EXPECT_EQ(Stage(1, 1, PAN), 30);
    EXPECT_EQ(Stage(1, 2, PAN), 70);
    EXPECT_FALSE(instance->Drives(3, PAN)) << "the palette has no level for channel 3";

    // The palette recorded again: the running effect takes its new levels
    // when the live state follows the changed references.
    levels.FindEntry(1, PAN, true)->SetLevel(40);
    levels.FindEntry(2, PAN, true)->SetLevel(80);
    // The palette was changed in place and no change is dispatched here, so the live state is told
    // directly to look again.
    root.FollowLevelReferences();
    Tick();
    EXPECT_EQ(Stage(1, 1, PAN), 40);
    EXPECT_EQ(Stage(1, 2, PAN), 80);
    // The show is a local and goes before the fixture's root does, so the player must let go of it
    // first.
    Player().SetShowRoot(nullptr);
}

// ---- the stored form ---------------------------------------------------------------------------

using Bytes = std::vector<unsigned char>;

// What write stores into a memory archive with run state.
Bytes Written(const std::function<void(TambFile&)>& write)
{
    const std::int32_t version = 5;
    TambFile writer;
    // The true asks for the run state too. LoadPlayer has to open with the same flag and version
    // for the record to be read as it was written.
    writer.OpenMemoryForWrite(true, &version);
    write(writer);
    std::uint32_t size = 0;
    const unsigned char* data = writer.GetMemoryData(size);
    // Copied because the writer and its memory end with this function.
    return Bytes(data, data + size);
}

Bytes StorePlayer(EffectPlayerC& player)
{
    // A failed write is reported as a test failure, yet the bytes written so far are still
    // returned. The lambda runs within this call, so holding the player by reference is enough.
    return Written([&player](TambFile& writer) { EXPECT_TRUE(player.Serialize(writer)); });
}

// False stands for memory that cannot be opened as well as for a record that the player refuses.
bool LoadPlayer(EffectPlayerC& player, const Bytes& bytes)
{
    const std::int32_t version = 5;
    TambFile reader;
    // The stage data is read with its run state.
    if (!reader.OpenMemoryForRead(bytes.data(), static_cast<std::uint32_t>(bytes.size()), true, &version))
        return false;
    return player.Serialize(reader);
}

TEST_F(EffectPlayerTest, LoadingRestoresTheInstancesWithKeysAndFrozenState)
{
    EffectC first;
    MakeCircle(first, 5);
    EffectC second;
    MakeCircle(second, 6);
    ChannelLevelListC channels;
    PanTilt(channels, 1, 3);
    Player().StartEffect(first, nullptr, 3, 0, channels);
    // A negative key and the held mark are given to the second instance, so that each instance has
    // something the other lacks.
    Player().StartEffect(second, nullptr, -2, 0, channels)->SetHeld(true);
    for (int i = 0; i < 7; ++i)
        Tick();
    // Frozen after seven ticks, so the first instance is stored at 175 ms and not at its start.
    Player().Freeze(3);
    const Bytes bytes = StorePlayer(Player());

    RuntimeDataC other;
    EffectPlayerC& loaded = *other.GetEffectPlayer();
    ASSERT_TRUE(LoadPlayer(loaded, bytes));
    ASSERT_EQ(loaded.Count(), 2u);
    // The order of starting must survive the load, since the earlier instance owns a shared
    // parameter.
    const EffectInstanceC& a = *loaded.Instances().front();
    const EffectInstanceC& b = *loaded.Instances().back();
    EXPECT_EQ(a.GetEffectNumber(), 5);
    EXPECT_EQ(a.GetKey(), 3);
    EXPECT_TRUE(a.IsFrozen());
    EXPECT_EQ(b.GetKey(), -2);
    EXPECT_TRUE(b.IsHeld());
    EXPECT_FALSE(b.IsFrozen());
    // The output list is filled by the load itself, before the loaded player has taken a step.
    EXPECT_TRUE(loaded.GetOutputList().HasEntry(2, TILT));

    // Both go on alike.
    for (int i = 0; i < 5; ++i) {
        // The players are advanced directly, without their roots, so the comparison involves
        // nothing but the effects.
        Player().Advance(TICK);
        loaded.Advance(TICK);
    }
    for (int channel = 1; channel <= 3; ++channel) {
        ParamValueC mine;
        ParamValueC theirs;
        // ApplyTo works on an empty value here, so what it leaves in the offset comes from the
        // effects alone.
        Player().ApplyTo(channel, PAN, mine);
        loaded.ApplyTo(channel, PAN, theirs);
        EXPECT_EQ(mine.GetOffset(), theirs.GetOffset()) << "channel " << channel;
        // Two offsets of 0 would also be equal, so this makes sure that an effect really acted.
        EXPECT_NE(mine.GetOffset(), 0.0);
    }
    // Equal bytes after five more steps also cover the run state that the checks above do not
    // read.
    EXPECT_EQ(StorePlayer(loaded), StorePlayer(Player()));
}

// A player's record with an empty output list, the count and no instance.
Bytes RecordWithCount(std::int32_t count)
{
    return Written([count](TambFile& writer) {
        // The scope frames the record as the player's own object. It lives until the end of the
        // lambda, so the frame is closed after the count is written.
        ArchiveObjectScope scope(writer, 0, "EffectPlayerC");
        ChannelLevelListC output;
        output.Serialize(writer);
        // The captured count is const inside the lambda, so a local copy is what gets handed to
        // SerializeInt.
        std::int32_t stored = count;
        writer.SerializeInt(stored);
    });
}

TEST_F(EffectPlayerTest, AStoredInstanceCountBeyondTheCapOrTheDataFailsTheRecord)
{
    EffectC effect;
    MakeCircle(effect, 5);
    ChannelLevelListC channels;
    PanTilt(channels, 1, 1);
    Player().StartEffect(effect, nullptr, 1, 0, channels);
    const Bytes good = StorePlayer(Player());

    // One count above the cap, one that promises three instances where none follow, and a negative
    // one.
    for (const std::int32_t count : {EffectPlayerC::MAX_INSTANCES + 1, 3, -1}) {
        SCOPED_TRACE(count);
        // A new root for each count, so a failed load cannot affect the next.
        RuntimeDataC target;
        EXPECT_FALSE(LoadPlayer(*target.GetEffectPlayer(), RecordWithCount(count)));
        // A refused record must not leave instances behind.
        EXPECT_EQ(target.GetEffectPlayer()->Count(), 0u);
    }
    RuntimeDataC target;
    // The counterpart: a proper record goes through the same path, so the failures above come from
    // the count and not from the loading itself.
    EXPECT_TRUE(LoadPlayer(*target.GetEffectPlayer(), good));
    EXPECT_EQ(target.GetEffectPlayer()->Count(), 1u);
}

} // namespace
