// The playback event step on a real live state: fader moves and the
// pick-up of a running fade, rates, Stop and Resume with their
// show-control reports, the playback flags, Undo and the filter events.

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Live/EffectInstanceC.h"
#include "Engine/Live/EffectPlayerC.h"
#include "ShowDataObjects/ChannelData/IShowControlC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectPlaybackC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "tests/Engine/Commands/PlaybackFixture.h"

namespace {

constexpr int INTENSITY = 1;
// From here down the numbers are event kinds that go into SetEventKind as they are, while
// INTENSITY above is a parameter number. They are plain ints, so a wrong value still compiles and
// simply sends another event.
constexpr int GO = 1;
constexpr int MOVE = 2;
constexpr int CLEAR = 4;
constexpr int ASSERT = 5;
constexpr int STOP_BACK = 8;
constexpr int RELEASE = 11;
constexpr int VIRTUAL_MOVE = 3;
constexpr int HALT = 6;
constexpr int STOP = 9;
constexpr int RESUME = 10;
constexpr int MANUAL_OVERRIDE = 14;
constexpr int RATE = 15;
constexpr int TIMING_DISABLE = 16;
constexpr int FREEZE = 13;
constexpr int OFF = 34;
constexpr int RATE_WHEEL = 26;
constexpr int ADD_FILTER_PARAMETER = 29;
constexpr int REMOVE_FILTER_PARAMETER = 30;
constexpr int UNDO = 35;

// Builds fades straight into the live state, without cues in the show, so a test can set exact
// times and levels. The Event declared here hides the fixture's Event(kind, n, value), so calls in
// these tests take a list of numbers and have to match this signature.
class PlaybackEventTest : public PlaybackTest::PlaybackFixture {
protected:
    // A new fade item of the playback: the channel's intensity fades from 0
    // to the level over time ms, as cue `cue` of the list.
    std::int32_t StartFade(int number, int channel, double level, int time, TObjectId cue = TObjectId())
    {
        FaderStateC& playback = Playback(number);
        const std::int32_t key = playback.NewItem();
        // A caller that names no cue gets cue 1 of list 1. Tests that pick a playback by its cue
        // list must therefore pass a cue of another list to tell two playbacks apart.
        playback.SetItemCue(cue.IsUnset() ? TObjectId(PlaybackTest::Cue(1), 1.0, -1.0) : cue, key);
        ParamLevelC* entry = playback.GetLevels()->FindEntry(channel, INTENSITY, true);
        ParamValueC* value = entry->GetValue();
        // Starting at 0 makes the value easy to predict: it is level * elapsed / time, so a fade
        // to 100 over 2000 ms stands at 50 after 1000 ms.
        value->SetStart(0.0);
        value->SetTargetLevel(level);
        value->SetTime(time);
        value->SetDelay(0);
        value->SetElapsed(0);
        value->SetState(1);
        value->SetValueB(7);
        value->SetValueA(number);
        value->SetFlagC(true);
        // The owner list ties the channel to the item through its key, while the value itself sits
        // in the playback's level list. Both need the entry.
        playback.GetOwnerList().FindEntry(channel, INTENSITY, true)->SetKind5Level(key);
        // The pair registered here, 7 and the playback number, has to match ValueB and ValueA set
        // above.
        runtime.RegisterEntry(*entry, 7, number);
        return key;
    }
    // The lookup does not create an entry and its result is dereferenced unchecked, so StartFade
    // must have run for this playback and channel first.
    const ParamValueC& Fade(int number, int channel)
    {
        return *Playback(number).GetLevels()->FindEntry(channel, INTENSITY, false)->GetValue();
    }
    // Sends one event as user 1. With no numbers and an unset cue the choice of playback is left
    // to the event step, which several tests rely on.
    void Event(int kind, std::vector<int> numbers, int value = -1, TObjectId cue = TObjectId(),
               ParsedCommandC* command = nullptr)
    {
        TextEventRecordC record(&Context());
        record.SetEventKind(kind);
        for (int number : numbers)
            record.AddNumber(number);
        record.SetValue(value);
        record.SetCue(cue);
        // A fatal assertion needs a function returning void, and it leaves this helper alone: the
        // calling test goes on after a failure here.
        ASSERT_EQ(Context().GetEventExecutor().ExecuteEvent(record, command), 0) << "an event never fails";
    }
};

TEST_F(PlaybackEventTest, AFaderAboveTheFadeWaitsForItAndTheFadeThenFollowsTheFader)
{
    // The fade covers 100 levels in 2000 ms, so one fader step is worth 20 ms of elapsed time. The
    // checks below convert between the two with that factor.
    const std::int32_t key = StartFade(1, 1, 100, 2000);
    runtime.Tick(1000);
    Event(MOVE, {1}, 80);
    EXPECT_FALSE(Playback(1).IsItemHeld(key)) << "80 is above the fade's 50 %";
    runtime.Tick(500);
    EXPECT_EQ(Fade(1, 1).CurrentValue(), 75.0) << "the fade ran on";

    // At 1500 ms the fade stands at 75, so 60 is the first fader position that is not above it.
    // The pick-up then sets the elapsed time to 60 * 20 = 1200 ms, although the level reported to
    // the callback is the 75 from before.
    Event(MOVE, {1}, 60);
    EXPECT_TRUE(Playback(1).IsItemHeld(key)) << "the fader came down to the fade and picked it up";
    EXPECT_EQ(callback.levels.back(), std::make_tuple(7, 1.0, 75)) << "the fader shown where the fade was";
    EXPECT_EQ(Fade(1, 1).GetElapsed(), 1200);
    runtime.Tick(500);
    EXPECT_EQ(Fade(1, 1).CurrentValue(), 60.0) << "a held fade stands";
    Event(MOVE, {1}, 90);
    EXPECT_EQ(Fade(1, 1).GetElapsed(), 1800);
    // A tick of 0 lets no time pass, yet it runs the fade step, after which the current value is
    // read for the new elapsed time of 1800 ms.
    runtime.Tick(0);
    EXPECT_EQ(Fade(1, 1).CurrentValue(), 90.0);
}

TEST_F(PlaybackEventTest, AVirtualMoveTakesTheFadeOverAtOnceAndAMoveToZeroClearsThePickUp)
{
    const std::int32_t key = StartFade(2, 3, 100, 2000);
    runtime.Tick(500);
    // The fade is at 25 and the fader goes to 80, the same situation in which a plain move has to
    // wait. The virtual move skips the wait and sets 80 % of 2000 ms, which is 1600.
    Event(VIRTUAL_MOVE, {2}, 80);
    EXPECT_TRUE(Playback(2).IsItemHeld(key));
    EXPECT_EQ(Fade(2, 3).GetElapsed(), 1600);

    Playback(2).SetPickUp(true);
    Event(MOVE, {2}, 30);
    EXPECT_EQ(Fade(2, 3).GetElapsed(), 1600) << "waiting for pick-up: the move is ignored";
    // Zero does two things: it ends the waiting and is itself applied, taking the elapsed time to
    // 0. That is why the following move to 40 lands at 800 ms.
    Event(MOVE, {2}, 0);
    EXPECT_FALSE(Playback(2).IsPickUp());
    EXPECT_EQ(Fade(2, 3).GetElapsed(), 0);
    Event(MOVE, {2}, 40);
    EXPECT_EQ(Fade(2, 3).GetElapsed(), 800) << "the next move is taken at once";

    // Half of 50 ms is 25 ms, so the position is still worked out in single milliseconds for a
    // very short fade.
    StartFade(4, 5, 100, 50);
    Event(VIRTUAL_MOVE, {4}, 50);
    EXPECT_EQ(Fade(4, 5).GetElapsed(), 25) << "a fade shorter than 100 ms follows the fader too";

    Event(MOVE, {-5}, 40);
    EXPECT_EQ(Playback(0).GetSecondLevel(), 40) << "a number below -1 is playback 0's second fader";
    EXPECT_EQ(Playback(0).GetLevel(), 100);
}

TEST_F(PlaybackEventTest, RateSelectionAndTheRateWheelStayWithinOneAndTwoThousand)
{
    StartFade(1, 1, 100, 2000);
    StartFade(2, 2, 100, 2000);
    Event(RATE, {1, 2});
    ASSERT_TRUE(Playback(1).IsRateSelected());
    ASSERT_TRUE(Playback(2).IsRateSelected()) << "two numbers keep each other";
    EXPECT_EQ(Playback(1).GetRate(), 100);
    // The rates are put close to both limits so that a single wheel step runs into them: 1990 + 50
    // would be 2040 and is cut to 2000, while 1 + 50 gives a plain 51.
    Playback(1).SetRate(1);
    Playback(2).SetRate(1990);

    Event(RATE_WHEEL, {}, 50);
    EXPECT_EQ(Playback(1).GetRate(), 51);
    EXPECT_EQ(Playback(2).GetRate(), 2000);
    EXPECT_EQ(Fade(2, 2).GetRate(), 2000) << "the playback's values take its rate";
    // 51 - 100 would be -49 and is raised to 1, while 2000 - 100 gives 1900. The wheel adds its
    // value to each selected playback's own rate, so the two rates keep separate results.
    Event(RATE_WHEEL, {}, -100);
    EXPECT_EQ(Playback(1).GetRate(), 1) << "never below 1";
    EXPECT_EQ(Playback(2).GetRate(), 1900);
    Event(RATE_WHEEL, {}, -5);
    EXPECT_EQ(Playback(1).GetRate(), 1) << "a rate of 1 stays 1 going down";

    // Deselecting playback 1 leaves playback 2 selected; it is the selecting event further down
    // that drops the others. The same event with the same number thus acts differently depending
    // on the state it finds.
    Event(RATE, {1});
    EXPECT_FALSE(Playback(1).IsRateSelected()) << "a second selection deselects";
    EXPECT_EQ(Playback(1).GetRate(), 1) << "and keeps the rate";
    EXPECT_TRUE(Playback(2).IsRateSelected());
    Event(RATE, {1});
    EXPECT_TRUE(Playback(1).IsRateSelected());
    EXPECT_FALSE(Playback(2).IsRateSelected()) << "one number deselects the others";
}

TEST_F(PlaybackEventTest, StopAndResumeEveryPlaybackOrTheOneThatHoldsTheCuesList)
{
    StartFade(1, 1, 100, 2000);
    StartFade(2, 2, 100, 2000, TObjectId(PlaybackTest::Cue(5), 2.0, -1.0));

    // No number is given, so the cue's list decides: list 2 is held by playback 2. Playback 1
    // holds list 1 and must stay untouched.
    Event(STOP, {}, -1, TObjectId(PlaybackTest::Cue(5), 2.0, -1.0));
    EXPECT_FALSE(Playback(1).IsHaltedFlag());
    EXPECT_TRUE(Playback(2).IsHaltedFlag()) << "the playback that holds cue list 2";
    ASSERT_EQ(showControl.actions.size(), 1u);
    EXPECT_EQ(showControl.actions[0].kind, IShowControlC::ACTION_CUE);
    EXPECT_EQ(showControl.actions[0].subEvent, 2) << "STOP";
    EXPECT_EQ(showControl.actions[0].identity, TObjectId(PlaybackTest::Cue(5), 2.0, -1.0));
    EXPECT_TRUE(showControl.actions[0].inControl) << "user 1";

    // With neither number nor cue the event goes to both playbacks. Playback 2 is halted already
    // and stays so, which shows that Stop sets the flag and does not toggle it.
    Event(STOP, {});
    runtime.Tick(1000);
    for (int number : {1, 2}) {
        EXPECT_TRUE(Playback(number).IsHaltedFlag()) << number;
        EXPECT_FALSE(Playback(number).IsItemRunning(FaderStateC::CURRENT)) << number;
        // No time passed before the stop, so any share of the 1000 ms tick that reached the fade
        // would show as an elapsed time above 0.
        EXPECT_EQ(Fade(number, number).GetElapsed(), 0) << "a stopped fade stands";
    }

    // Resuming every playback applies each one's channels again.
    for (int channel : {1, 2})
        runtime.Store().RemoveRecords(channel, INTENSITY);
    // The store records were removed just before, so finding them again below proves that Resume
    // put them back.
    Event(RESUME, {});
    EXPECT_EQ(showControl.actions.back().subEvent, 3) << "RESUME";
    for (int number : {1, 2}) {
        EXPECT_FALSE(Playback(number).IsHaltedFlag()) << number;
        EXPECT_TRUE(Playback(number).IsItemRunning(FaderStateC::CURRENT)) << number;
        EXPECT_NE(runtime.Store().FindRecord(number, INTENSITY), nullptr) << number;
    }
    // The fade picks up at 0 ms and not at the 1000 ms spent stopped, so this tick brings it to
    // half of its 2000 ms.
    runtime.Tick(1000);
    EXPECT_EQ(Fade(1, 1).CurrentValue(), 50.0);
}

TEST_F(PlaybackEventTest, HaltTimingDisableAndManualOverride)
{
    const std::int32_t key = StartFade(1, 1, 100, 2000);
    runtime.Tick(500);
    // Number 99 stands for a playback that does not exist. It is passed over without an error, and
    // playback 1 is still halted.
    Event(HALT, {1, 99});
    EXPECT_TRUE(Playback(1).IsHaltedFlag());
    Event(TIMING_DISABLE, {1});
    EXPECT_TRUE(Playback(1).IsTimingDisabled());
    Event(TIMING_DISABLE, {1});
    EXPECT_FALSE(Playback(1).IsTimingDisabled());

    // The fade has run 500 of 2000 ms, so the fader is set to 25. Having the fader start at the
    // fade's own position lets the next move act without a pick-up: 20 gives 400 ms and 50 gives
    // 1000 ms.
    Event(MANUAL_OVERRIDE, {1});
    EXPECT_FALSE(Playback(1).IsItemRunning(key));
    EXPECT_EQ(Playback(1).GetLevel(), 25) << "the fader takes the fade's progress";
    Event(MOVE, {1}, 20);
    EXPECT_EQ(Fade(1, 1).GetElapsed(), 400) << "the fader drives the fade from there";
    Event(MOVE, {1}, 50);
    EXPECT_EQ(Fade(1, 1).GetElapsed(), 1000);
}

TEST_F(PlaybackEventTest, UndoAndFilterEventsReachTheirOwners)
{
    // The count travels in the event's value and reaches the callback unchanged, 0 included.
    Event(UNDO, {}, 3);
    Event(UNDO, {}, 0);
    EXPECT_EQ(callback.undos, (std::vector<int> {3, 0}));

    // The set is held by reference, so the checks see what the events change in user 1's own
    // filter. The events have to run in the same user's context, as Event does.
    std::set<int>& filter = users->GetUser(1, true)->RecordFilterTypes();
    Event(ADD_FILTER_PARAMETER, {7, 9});
    EXPECT_EQ(filter, (std::set<int> {7, 9}));
    Event(REMOVE_FILTER_PARAMETER, {7});
    EXPECT_EQ(filter, (std::set<int> {9}));
}

TEST_F(PlaybackEventTest, AStoppedPlaybackFreezesItsEffectsAndOffEndsThem)
{
    EffectPlayerC& effects = *runtime.GetEffectPlayer();
    EffectC circle;
    circle.ApplyTemplate(EffectC::TEMPLATE_CIRCLE);
    circle.SetNumber(5);
    ChannelLevelListC channels;
    // Both effects run on channel 4 with parameters 2 and 3. The state check further down reads
    // parameter 2, so that entry has to be there.
    channels.FindEntry(4, 2, true);
    channels.FindEntry(4, 3, true);
    EffectInstanceC* own = effects.StartEffect(circle, nullptr, 1, 0, channels);
    // The second effect gets number 6 and playback 2. The playback number separates the two in the
    // Stop and Off steps, the effect number in the command step.
    circle.SetNumber(6);
    EffectInstanceC* other = effects.StartEffect(circle, nullptr, 2, 0, channels);
    StartFade(1, 1, 100, 2000);

    Event(STOP, {1});
    EXPECT_TRUE(own->IsFrozen());
    EXPECT_FALSE(other->IsFrozen()) << "another playback's effect runs on";
    Event(FREEZE, {1});
    EXPECT_FALSE(own->IsFrozen()) << "Freeze on a stopped playback resumes it";
    EXPECT_FALSE(Playback(1).IsHaltedFlag());

    // Here the target comes from the command and the number list of the event is empty. Effect 6
    // belongs to playback 2, so playback 1 must keep its state.
    ParsedCommandC command(&Context());
    command.Action().Fields().targetType = 10;
    command.Action().TargetNumbers().FindOrCreate(6.0, true);
    Event(FREEZE, {}, -1, TObjectId(), &command);
    EXPECT_TRUE(other->IsFrozen()) << "an effect command toggles the effect itself";
    EXPECT_FALSE(Playback(1).IsHaltedFlag());

    // Both states count as ended because no tick follows the Off: the effect may still be fading
    // out when it is checked.
    const auto ending = [](const EffectInstanceC* instance) {
        const std::int32_t state = instance->ValueOf(4, 2)->GetState();
        return state == EffectPlaybackC::STATE_FADING_OUT || state == EffectPlaybackC::STATE_STOPPED;
    };
    Event(OFF, {1});
    EXPECT_TRUE(ending(own)) << "Off ends the playback's effects";
    EXPECT_FALSE(ending(other));
}

// Cues fired through the event step.
constexpr int LONGER_THAN_ANY_FADE = 60000;

// Works with recorded cues in place of hand-made fades: a cue is recorded, set pending on a
// playback, fired by Go and read at the output after a tick. Output shows nothing new until that
// tick has run.
class PlaybackEventsWithCues : public PlaybackEventTest {
protected:
    // The cue's level, without a fade: there at the next tick.
    void Record(double list, double cue, int channel, double level)
    {
        // The list comes first in this helper but last in the fixture's Record, and both are
        // doubles, so swapped arguments would compile. Slot 0 stands for all timing slots and gets
        // time 0.
        Time(PlaybackFixture::Record(cue, channel, INTENSITY, level, list), 0, 0);
    }
    // Loads the cue on the playback and lets a Go fire it.
    void Start(int playback, double list, double cue)
    {
        // The pending cue has to be set before the Go, which fires whatever is pending. Cue
        // numbers are scaled by 10000, so cue 2 is stored as 20000.
        Playback(playback).SetPendingCueMode(TObjectId(PlaybackTest::Cue(cue), list, -1.0), 2);
        Event(GO, {playback});
        runtime.Tick(0);
    }
};

TEST_F(PlaybackEventsWithCues, GoWithoutANumberFiresThePendingCueOfThePlaybackOfCueListOne)
{
    Record(1, 1, 1, 50);
    Record(1, 2, 1, 100);
    Playback(3).SetPendingCueMode(TObjectId(PlaybackTest::Cue(1), 1.0, -1.0), 2);
    // Playback 3 is found through its pending cue of list 1, not through a default number. Using 3
    // keeps the test from passing by way of playback 0 or 1.
    Event(GO, {});
    runtime.Tick(0);
    EXPECT_EQ(Output(1), 50.0);
    EXPECT_EQ(Playback(3).FindItem(FaderStateC::CURRENT), TObjectId(PlaybackTest::Cue(1), 1.0, -1.0));
    ASSERT_FALSE(showControl.actions.empty());
    EXPECT_EQ(showControl.actions.back().kind, IShowControlC::ACTION_CUE);
    EXPECT_EQ(showControl.actions.back().subEvent, 1) << "GO";

    Event(GO, {});
    runtime.Tick(0);
    EXPECT_EQ(Output(1), 100.0) << "the next cue was pending";
    Event(GO, {3}, -1, TObjectId(PlaybackTest::Cue(1), 1.0, -1.0));
    runtime.Tick(0);
    EXPECT_EQ(Output(1), 50.0) << "a Go naming a cue goes to it";

    Event(STOP, {3});
    // Counted after the Stop, whose own report must not be taken for one made by the Go.
    const std::size_t reports = showControl.actions.size();
    Event(GO, {3});
    EXPECT_FALSE(Playback(3).IsHaltedFlag()) << "Go on a stopped playback resumes it";
    EXPECT_EQ(Playback(3).FindItem(FaderStateC::CURRENT), TObjectId(PlaybackTest::Cue(1), 1.0, -1.0)) << "and fires nothing";
    EXPECT_EQ(showControl.actions.size(), reports);
}

TEST_F(PlaybackEventsWithCues, ClearEmptiesTheNamedPlaybacksAndSkipsAMissingOne)
{
    Record(1, 1, 1, 50);
    Record(2, 1, 2, 60);
    Start(1, 1, 1);
    Start(2, 2, 1);
    ASSERT_EQ(Output(2), 60.0);
    users->GetUser(1, true)->GetCurrentSelection().FindChannel(5, true);
    Event(CLEAR, {1, 2, 99});
    // One tick longer than the fade-out takes the levels to 0 in a single step. The current item
    // then has number -4.0, which marks the playback as cleared.
    runtime.Tick(LONGER_THAN_ANY_FADE);
    EXPECT_EQ(Output(1), 0.0);
    EXPECT_EQ(Output(2), 0.0);
    EXPECT_EQ(Playback(1).FindItem(FaderStateC::CURRENT).number, -4.0);
    EXPECT_TRUE(users->GetUser(1, true)->GetCurrentSelection().IsEmpty()) << "the user's selection is cleared";
}

TEST_F(PlaybackEventsWithCues, BackLeavesOutTheChannelsAnotherPlaybackDrives)
{
    Record(1, 1, 1, 50);
    Record(1, 1, 2, 50);
    Record(1, 2, 1, 80);
    Record(1, 2, 2, 80);
    Record(2, 1, 2, 30);
    Start(1, 1, 1);
    // Cue 2 became pending when cue 1 fired, so no cue has to be loaded here.
    Event(GO, {1});
    runtime.Tick(0);
    Start(2, 2, 1);
    ASSERT_EQ(Output(1), 80.0);
    ASSERT_EQ(Output(2), 30.0);

    // Cue 1 holds 50 for both channels. Channel 1 returns from 80 to 50, but channel 2 was taken
    // by playback 2 in the meantime and must stay at 30.
    Event(STOP_BACK, {1});
    runtime.Tick(LONGER_THAN_ANY_FADE);
    EXPECT_EQ(Playback(1).FindItem(FaderStateC::CURRENT).number, PlaybackTest::Cue(1));
    EXPECT_EQ(Output(1), 50.0);
    EXPECT_EQ(Output(2), 30.0) << "playback 2 keeps channel 2";
}

TEST_F(PlaybackEventsWithCues, AnIndependentPlaybackKeepsItsChannelsWhenAnotherCueTakesThem)
{
    for (bool independent : {false, true}) {
        SCOPED_TRACE(independent ? "independent" : "plain");
        // The live state is emptied between the rounds while the show keeps its cues. Otherwise
        // playback 2's entry from one round could decide the result of the next.
        runtime.Reset();
        Record(1, 1, 2, 80);
        Record(2, 1, 2, 30);
        // The list exists because Record has just made it, and the flag has to be set before its
        // cue is started. List 1 then takes channel 2: a plain playback loses the entry, an
        // independent one keeps it.
        show.FindCueList(2.0, false)->SetIndependent(independent);
        Start(2, 2, 1);
        Start(1, 1, 1);
        EXPECT_EQ(Playback(2).GetLevels()->HasEntry(2, INTENSITY), independent);
    }
}

TEST_F(PlaybackEventsWithCues, ReleaseHandsThePlaybacksChannelsBackToTheMainPlayback)
{
    Record(1, 1, 1, 50);
    Record(2, 1, 1, 90);
    // The main playback must hold the channel first, at 50, so that there is a level to return to
    // once playback 1 has taken it to 90.
    Start(0, 1, 1);
    Start(1, 2, 1);
    ASSERT_EQ(Output(1), 90.0);
    Event(RELEASE, {1});
    runtime.Tick(LONGER_THAN_ANY_FADE);
    EXPECT_EQ(Output(1), 50.0);
    EXPECT_TRUE(Playback(0).GetLevels()->HasEntry(1, INTENSITY));
    EXPECT_TRUE(Playback(1).FindItem(FaderStateC::CURRENT).IsUnset() ||
                Playback(1).FindItem(FaderStateC::CURRENT).number == -4.0);
}

TEST_F(PlaybackEventsWithCues, AssertTakesTheCueBackFromManualLevelsAndOffEmptiesThePlayback)
{
    Record(1, 1, 1, 50);
    Start(1, 1, 1);
    // Imitates a level set by hand: 90 in the manual list, registered under the pair 23 and 1 that
    // the value carries too. It has to outrank the cue's 50 first, or the Assert would have
    // nothing to undo.
    ParamValueC* level = runtime.GetManualList()->FindEntry(1, INTENSITY, true)->GetValue();
    level->SetValue(90);
    level->SetValueB(23);
    level->SetValueA(1);
    level->SetFlagC(true);
    runtime.RegisterEntry(*runtime.GetManualList()->FindEntry(1, INTENSITY, false), 23, 1);
    runtime.Tick(0);
    ASSERT_EQ(Output(1), 90.0);

    Event(ASSERT, {1});
    runtime.Tick(LONGER_THAN_ANY_FADE);
    EXPECT_EQ(Output(1), 50.0) << "the cue's level again";
    EXPECT_FALSE(runtime.GetManualList()->HasEntry(1, INTENSITY));

    Event(OFF, {1});
    runtime.Tick(LONGER_THAN_ANY_FADE);
    EXPECT_EQ(Output(1), 0.0);
}

TEST_F(PlaybackEventsWithCues, SelectingTheRateOfACompletedCueKeepsItForTheNextGo)
{
    Record(1, 1, 1, 50);
    Record(1, 2, 1, 100);
    // Has to come after the recording, which sets the times to 0. Cue 2 now fades for 2000 ms and
    // leaves cue 1 without a fade, so that cue is complete when its rate is selected.
    Time(*List(1).FindTarget(PlaybackTest::Cue(2), false, -1.0), 0, 2000);
    Start(1, 1, 1);
    Event(RATE, {1});
    EXPECT_TRUE(Playback(1).IsRatePending()) << "the cue's fade is complete";
    Event(GO, {1});
    EXPECT_TRUE(Playback(1).IsRateSelected()) << "the Go that the rate waited for keeps it";
    EXPECT_EQ(Playback(1).GetRate(), 100);
    // Channel 1 goes from 50 to 100, so half of the 2000 ms gives 75. The second tick reaches the
    // end of the fade, and with it the end of the rate selection.
    runtime.Tick(1000);
    EXPECT_EQ(Output(1), 75.0);
    runtime.Tick(1000);
    EXPECT_FALSE(Playback(1).IsRateSelected()) << "and gives it up when that cue completes";
}

} // namespace
