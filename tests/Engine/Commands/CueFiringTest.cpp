// Cue firing on the real live state and show: Go, Go To Cue with its
// timings, Load, the empty state and missing cues, loops and links, the
// hand-over between playbacks, the timed references and bump holds of the
// fade tick, dark moves and the playbacks following cue-list edits.

#include "Engine/Commands/PlaybackFixture.h"

#include "Engine/Live/EffectPlayerC.h"
#include "Engine/Live/SubPotC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectListC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "ShowDataObjects/Cues/CueListReferenceC.h"
#include "ShowDataObjects/Cues/CueListReferenceListC.h"
#include "ShowDataObjects/Cues/TargetRefC.h"
#include "ShowDataObjects/Cues/TargetRefListC.h"
#include "ShowDataObjects/Objects/CommandItemC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"

using namespace PlaybackTest;

namespace {

// The tests record cues with Record and Time, fire them through the executor and advance the live
// state by ticks of 22 ms. They then compare the output, the levels a playback owns and its
// pending cue.
class CueFiringTest : public PlaybackFixture {
protected:
    // Cue 1: channel 1 at 0, channel 2 at 80; cue 2: channel 1 at 100 (Up
    // 2000 ms), channel 2 at 20 (Down 3000 ms after 1000 ms).
    void TwoCues()
    {
        Record(1, 1, INTENSITY, 0);
        Record(1, 2, INTENSITY, 80);
        TargetC& two = Record(2, 1, INTENSITY, 100);
        Record(2, 2, INTENSITY, 20);
        Time(two, PartTimingC::SLOT_INTENSITY_UP, 2000);
        Time(two, PartTimingC::SLOT_INTENSITY_DOWN, 3000, 1000);
    }
};

TEST_F(CueFiringTest, TwoCuesThroughTheCueAndEventStepsFadeTickByTickFromTheGo)
{
    TwoCues();
    // Time 0 puts cue 1 on stage within one tick, so that the fades measured below start from
    // known levels, 0 and 80.
    ASSERT_EQ(GoToCue(Id(1), 0, 0), 0);
    Ticks(1);
    EXPECT_EQ(Output(2), 80.0);
    EXPECT_EQ(Playback().GetPendingCue(), Id(2));
    EXPECT_EQ(Playback().GetStoredFireMode(), TargetExecutorC::FIRE_GO);
    // Kept because the current key changes with the next fire; the loop uses it to see that the
    // old item is gone.
    const std::int32_t cueOneItem = Playback().GetCurrentKey();

    // Drops what cue 1 reported, so that just the ends of cue 2's fades are counted.
    executors.ended.clear();
    ASSERT_EQ(Go(), 0);
    EXPECT_EQ(Playback().GetPendingCue().number, -1.0) << "cue 2 is the last: nothing follows";
    std::vector<int> endedAt;
    // 200 ticks are 4400 ms, past the end of the longer fade at 1000 + 3000 ms.
    for (int tick = 1; tick <= 200; ++tick) {
        // Remembering the size before the tick tells which reports this tick added, and so at
        // which tick each fade ended.
        const std::size_t before = executors.ended.size();
        Ticks(1);
        for (std::size_t i = before; i < executors.ended.size(); ++i) {
            EXPECT_EQ(executors.ended[i], 0);
            endedAt.push_back(tick);
        }
        if (tick == 1) {
            EXPECT_EQ(Playback().GetItem(cueOneItem), nullptr) << "cue 1's item is purged";
        }
        // The up fade gains 100 * 22 / 2000 = 1.1 a tick and is complete at tick 91, the first one
        // at or past 2000 ms (2002 ms).
        const double one = tick >= 91 ? 100.0 : tick * 1.1;
        EXPECT_NEAR(Output(1), one, 1e-9) << "tick " << tick;
        double two = 80.0;
        if (tick >= 182)
            two = 20.0;
        else if (tick * TICK > 1000)
            two = std::round((80.0 - 60.0 * (tick * TICK - 1000) / 3000.0) * 10.0) / 10.0;
        EXPECT_NEAR(Output(2), two, 1e-9) << "tick " << tick;
    }
    // The two directions end apart: the up fade at 2002 ms and the down fade at 4004 ms, the first
    // ticks that reach their full time.
    EXPECT_EQ(endedAt, (std::vector<int> {91, 182}));
    EXPECT_NE(Owned(1), nullptr) << "the cue's levels stay on the playback";
    EXPECT_NE(Owned(2), nullptr);
}

TEST_F(CueFiringTest, GoToCueTimeZeroSnapsWithoutATimeTakesTheUsersAndMinusTwoTheCuesOwn)
{
    TargetC& cue = Record(1, 5, INTENSITY, 100);
    Record(1, 5, PAN, 540);
    Time(cue, 0, 2000);
    // The user's time differs from the cue's 2000 ms so that each case gives its own level at 500
    // ms.
    Settings().GetGoToCueTime().SetSlot(1000, 0, 0, false);
    struct CaseC {
        const char* name;
        std::int32_t time;
        double intensityAt500;
        double panAt500;
    } const cases[] = {
        {"time 0", 0, 100.0, 540.0},
        {"the user's go-to-cue time", -1, 50.0, 270.0},
        {"the cue's own time", -2, 25.0, 135.0},
    };
    for (const CaseC& c : cases) {
        // Each case has to fade from an empty stage; otherwise the levels left by the case before
        // would be the starting point.
        runtime.Reset();
        ASSERT_EQ(Executor().GoToCue(Id(1), 0, c.time, nullptr), 0) << c.name;
        // One long tick, not many short ones: the level follows from the elapsed time.
        runtime.Tick(500);
        EXPECT_NEAR(Output(MOVER), c.intensityAt500, 1e-9) << c.name;
        EXPECT_NEAR(Output(MOVER, PAN), c.panAt500, 1e-9) << c.name;
    }
}

TEST_F(CueFiringTest, TheEmptyStateEmptiesAndAMissingCueChangesNothing)
{
    Record(1, 1, INTENSITY, 60);
    ASSERT_EQ(Executor().GoToCue(Id(1), 0, 0, nullptr), 0);
    Ticks(1);
    // The key and the pending cue are taken before the failing calls, to prove that those leave
    // the playback as it was.
    const std::int32_t key = Playback().GetCurrentKey();
    const TObjectId pending = Playback().GetPendingCue();

    // Cue 7 was never recorded. The fire is refused before the current item, the pending cue or
    // the levels are touched.
    EXPECT_EQ(Executor().FireCue(Id(7), 0, TargetExecutorC::FIRE_GO_OWN, 0, true, nullptr),
              TargetExecutorC::NO_CUE);
    EXPECT_EQ(Playback().GetCurrentKey(), key);
    EXPECT_EQ(Playback().GetPendingCue(), pending);
    EXPECT_EQ(Owned(1)->GetStoredLevel(), 60.0);
    // The cue exists here but playback 31 does not, and that has an answer of its own.
    EXPECT_EQ(Executor().FireCue(Id(1), 31, TargetExecutorC::FIRE_GO, 0, true, nullptr),
              TargetExecutorC::NO_PLAYBACK);

    // Number -4 with a list number names the empty state of that list, a target that needs no
    // recorded cue.
    ASSERT_EQ(Executor().FireCue(TObjectId(-4.0, 1.0, -1.0), 0, TargetExecutorC::FIRE_GO_OWN, 0, true, nullptr), 0);
    Ticks(2);
    EXPECT_EQ(Output(1), 0.0);
    EXPECT_TRUE(runtime.GetPlaybackLevelList(0)->IsEmpty()) << "the levels faded home and left";
    EXPECT_EQ(Playback().GetPendingCue(), Id(1)) << "the empty state pends the first cue";

    // The fire is also reported to show control, under the identity it was called with.
    ASSERT_FALSE(showControl.actions.empty());
    EXPECT_EQ(showControl.actions.back().kind, 1) << "GO";
    EXPECT_EQ(showControl.actions.back().identity, TObjectId(-4.0, 1.0, -1.0));
    EXPECT_TRUE(showControl.actions.back().inControl) << "user 1 fired it";
}

TEST_F(CueFiringTest, ALoopingCueCountsItsLoopsThenPendsTheNextCue)
{
    Record(1, 1, INTENSITY, 10);
    TargetC& two = Record(2, 1, INTENSITY, 20);
    Record(3, 1, INTENSITY, 30);
    // While a loop count is set the cue after the loop is pended, here cue 3, and not the linked
    // cue 1.
    two.SetLink(Id(1));
    two.SetLoopCount(3);

    ASSERT_EQ(Executor().FireCue(Id(2), 0, TargetExecutorC::FIRE_GO, -1, true, nullptr), 0);
    // The first fire uses up one of the three loops and stores the two that are left.
    EXPECT_EQ(Playback().LoopCounters().begin()->second, 2.0);
    EXPECT_EQ(Playback().GetPendingCue(), Id(3));
    EXPECT_EQ(Playback().GetStoredFireMode(), TargetExecutorC::FIRE_AFTER_LOOP);

    for (double left : {1.0, 0.0}) {
        ASSERT_EQ(Executor().FireCue(Id(2), 0, TargetExecutorC::FIRE_GO, -1, true, nullptr), 0);
        EXPECT_EQ(Playback().LoopCounters().begin()->second, left);
        EXPECT_EQ(Playback().GetPendingCue(), Id(3)) << "a running loop keeps the pending cue";
    }
    // The count has reached 0, so this fourth fire removes the counter and goes back to a plain
    // FIRE_GO for the pending cue.
    ASSERT_EQ(Executor().FireCue(Id(2), 0, TargetExecutorC::FIRE_GO, -1, true, nullptr), 0);
    EXPECT_TRUE(Playback().LoopCounters().empty());
    EXPECT_EQ(Playback().GetPendingCue(), Id(3));
    EXPECT_EQ(Playback().GetStoredFireMode(), TargetExecutorC::FIRE_GO);

    // Without a loop count a link pends the linked cue, fired with its own
    // timing.
    two.ResetLoopCount();
    ASSERT_EQ(Executor().FireCue(Id(2), 0, TargetExecutorC::FIRE_GO, -1, true, nullptr), 0);
    EXPECT_EQ(Playback().GetPendingCue(), Id(1));
    EXPECT_EQ(Playback().GetStoredFireMode(), TargetExecutorC::FIRE_GO_OWN);
}

TEST_F(CueFiringTest, LoadCuePendsTheCueWithoutFading)
{
    Record(1, 1, INTENSITY, 40);
    Record(2, 1, INTENSITY, 90);
    TextEventRecordC record(&Context());
    // Loading changes the pending cue and the mode it will be fired with, but puts no level on the
    // playback.
    EXPECT_EQ(Executor().LoadCue(Id(2), 0, &record), 0);
    EXPECT_EQ(Playback().GetPendingCue(), Id(2));
    EXPECT_EQ(Playback().GetStoredFireMode(), TargetExecutorC::FIRE_GO_OWN);
    EXPECT_TRUE(runtime.GetPlaybackLevelList(0)->IsEmpty());
    // The flag changes only the stored mode: the pending cue will be fired as a Go To and not with
    // its own timing.
    record.SetLoadForGo(true);
    EXPECT_EQ(Executor().LoadCue(Id(1), 0, &record), 0);
    EXPECT_EQ(Playback().GetStoredFireMode(), TargetExecutorC::FIRE_GO_TO);

    // Both refused loads leave the pending cue at 1, as the check after them shows.
    EXPECT_EQ(Executor().LoadCue(Id(9), 0, &record), 15) << "a missing cue";
    EXPECT_EQ(Executor().LoadCue(Id(1), 40, &record), 1) << "a playback that does not exist";
    EXPECT_EQ(Playback().GetPendingCue(), Id(1));

    // The cue step: Load Cue through the record, then Go To Cue.
    record.Reset();
    record.SetCueType(TextEventRecordC::CUE_TYPE_GO_TO);
    record.SetCue(Id(2));
    // The number added to the record is the playback: the levels are found on playback 3 below.
    record.AddNumber(3);
    // Time 0 lets a single tick show the cue's full level.
    record.SetCueTime(0);
    EXPECT_EQ(Executor().ExecuteCueTarget(record), 0);
    Ticks(1);
    EXPECT_EQ(Output(1), 90.0);
    EXPECT_NE(Owned(1, INTENSITY, 3), nullptr);
}

TEST_F(CueFiringTest, AnotherPlaybackTakesTheChannelsAndTheListUnlessItIsIndependent)
{
    Record(1, 1, INTENSITY, 50);
    Record(1, 2, INTENSITY, 70);
    // Cue 2 moves channel 1 and says nothing of channel 2, which is what makes channel 2 a level
    // to release later on.
    TargetC& two = Record(2, 1, INTENSITY, 60);
    // The time in slot 0 serves the released channel as well: its fade home is checked to take
    // 1000 ms.
    Time(two, 0, 1000);
    Record(1, 1, INTENSITY, 30, 2.0);
    Record(1, 3, INTENSITY, 30, 2.0);
    ASSERT_EQ(Executor().GoToCue(Id(1), 1, 0, nullptr), 0);
    Ticks(1);

    // List 2 on playback 2 takes channel 1 from playback 1.
    ASSERT_EQ(Executor().GoToCue(Id(1, 2.0), 2, 0, nullptr), 0);
    Ticks(1);
    // Only channel 1 changes hands. Channel 2 is not in list 2 and stays with playback 1.
    EXPECT_EQ(Owned(1, INTENSITY, 1), nullptr);
    EXPECT_NE(Owned(2, INTENSITY, 1), nullptr);
    EXPECT_EQ(Output(1), 30.0);

    // A Go of list 1 on playback 3 fades playback 1's intensities that the
    // cue does not move home with the down time, and resets playback 1.
    ASSERT_EQ(Executor().FireCue(Id(2), 3, TargetExecutorC::FIRE_GO, -1, true, nullptr), 0);
    // The list runs on one playback at a time here, so firing it on playback 3 leaves playback 1
    // without items.
    EXPECT_TRUE(Playback(1).Items().empty());
    const ParamLevelC* released = Owned(2, INTENSITY, 3);
    ASSERT_NE(released, nullptr);
    // The released channel now belongs to playback 3, with home as its target and the fade still
    // to run.
    EXPECT_EQ(released->GetStoredLevel(), 0.0);
    EXPECT_EQ(released->GetTime(), 1000);
    // 46 ticks are 1012 ms, just past the fade of 1000 ms.
    Ticks(46);
    EXPECT_EQ(Output(2), 0.0);
    EXPECT_EQ(Output(1), 60.0);

    // An independent playback keeps its channels.
    ASSERT_EQ(Executor().GoToCue(Id(1, 2.0), 2, 0, nullptr), 0);
    // Set after the cue is up and before the rival fire, since it is the playback losing the
    // channel that must be independent. Both playbacks then own channel 1.
    Playback(2).SetIndependent(true);
    ASSERT_EQ(Executor().GoToCue(Id(1), 4, 0, nullptr), 0);
    EXPECT_NE(Owned(1, INTENSITY, 2), nullptr);
    EXPECT_NE(Owned(1, INTENSITY, 4), nullptr);
}

TEST_F(CueFiringTest, BackLeavesOutChannelsAnotherPlaybackDrives)
{
    Record(1, 1, INTENSITY, 50);
    Record(1, 2, INTENSITY, 50);
    Record(1, 2, INTENSITY, 90, 2.0);
    // Playback 1 holds channel 2 at 90 before the Back is fired on playback 0.
    ASSERT_EQ(Executor().GoToCue(Id(1, 2.0), 1, 0, nullptr), 0);
    Ticks(1);
    // A plain Go To would take channel 2 over, as the test above shows. FIRE_BACK takes channel 1,
    // which nobody else drives, and leaves channel 2 alone.
    ASSERT_EQ(Executor().FireCue(Id(1), 0, TargetExecutorC::FIRE_BACK, 0, true, nullptr), 0);
    Ticks(1);
    EXPECT_NE(Owned(1), nullptr);
    EXPECT_EQ(Owned(2), nullptr);
    EXPECT_EQ(Output(2), 90.0);
}

TEST_F(CueFiringTest, TimedReferencesCountAtThePlaybacksRateAndFire)
{
    Record(1, 1, INTENSITY, 50);
    TargetC& two = Record(2, 1, INTENSITY, 60);
    Record(3, 1, INTENSITY, 70);
    // Adds a timed reference to a cue: its kind, its time in milliseconds, the type of its target
    // and the target itself.
    auto add = [](TargetC& cue, int kind, int time, int type, TObjectId target) {
        TargetRefC* reference = cue.GetReferences().Add();
        reference->SetKind(kind);
        reference->SetValue(time);
        reference->SetSource(type);
        reference->SetIdentity(target);
    };
    add(two, 1, 1000, 0, TObjectId());                  // follow: fires cue 3
    add(two, 5, 440, 13, TObjectId(7, -1, -1));        // macro 7
    add(two, 5, 440, 34, TObjectId(Cue(4), -1, -1));   // snapshot 4
    add(two, 4, 440, 37, TObjectId(3, 2, -1));         // show-control event

    ASSERT_EQ(Executor().FireCue(Id(2), 0, TargetExecutorC::FIRE_GO, -1, true, nullptr), 0);
    // At rate 50 a tick of 22 ms counts as 11 ms. After 39 ticks 429 ms have passed and nothing is
    // due; the 40th tick reaches 440 ms.
    Playback().SetRate(50);
    Ticks(39);
    EXPECT_TRUE(callback.queued.empty()) << "440 ms at half speed take 40 ticks";
    Ticks(1);
    // Of the three references due now only the macro and the snapshot are queued as command input.
    // The show-control event goes straight to the show control, checked further down.
    ASSERT_EQ(callback.queued.size(), 2U);
    const auto& macro = callback.queued[0]->Items();
    ASSERT_EQ(macro.size(), 3U);
    EXPECT_EQ(macro[0].GetNumber(), 102);
    // The macro's number travels as an item between the two fixed ones.
    EXPECT_EQ(macro[1].GetNumber(), 7);
    EXPECT_EQ(macro[2].GetNumber(), 38);
    const auto& snapshot = callback.queued[1]->Items();
    ASSERT_EQ(snapshot.size(), 4U);
    EXPECT_EQ(snapshot[0].GetNumber(), 552);
    // The key code is built from the reference's type, 34, so a snapshot is told apart by its key
    // and not by its number alone.
    EXPECT_EQ(snapshot[1].GetNumber(), CommandItemListC::TypedKeyCode(34, -1.0));
    EXPECT_EQ(snapshot[3].GetNumber(), 38);
    ASSERT_EQ(showControl.fired.size(), 1U);
    EXPECT_EQ(showControl.fired[0].kind, 37);
    EXPECT_EQ(showControl.fired[0].mode, 2) << "state 4";
    // The follow has longer to run, so cue 2 is still the current one at this point.
    EXPECT_EQ(Playback().FindItem(FaderStateC::CURRENT), Id(2));
    // 40 + 51 = 91 ticks at 11 ms make 1001 ms, the first tick past the follow's 1000 ms.
    Ticks(51);
    EXPECT_EQ(Playback().FindItem(FaderStateC::CURRENT), Id(3)) << "the follow fired after 1000 ms at half speed";
    EXPECT_EQ(callback.queued.size(), 2U) << "each reference fires once";
}

TEST_F(CueFiringTest, AReferenceAimedAtTheCurrentCueStaysDue)
{
    TargetC& one = Record(1, 1, INTENSITY, 50);
    TargetRefC* reference = one.GetReferences().Add();
    reference->SetKind(3);
    reference->SetValue(100);
    reference->SetSource(1);
    // The number -1 names no cue, only list 1. By the time the reference is due its target has
    // become cue 1, the cue that is running.
    reference->SetIdentity(TObjectId(-1.0, 1.0, -1.0));
    ASSERT_EQ(Executor().FireCue(Id(1), 0, TargetExecutorC::FIRE_GO, -1, true, nullptr), 0);
    // 440 ms, well past the reference's 100 ms, so it has had many ticks in which to fire.
    Ticks(20);
    const ReferenceListC* actions = Playback().GetItemReferences(FaderStateC::CURRENT);
    ASSERT_NE(actions, nullptr);
    ASSERT_EQ(actions->References().size(), 1U);
    // The cue does not fire itself again. The entry keeps its mark, with no time left, instead of
    // being dropped.
    EXPECT_EQ(actions->References().begin()->second.mark, 3) << "still due";
    EXPECT_EQ(actions->References().begin()->second.value, 0U);
    EXPECT_EQ(actions->References().begin()->second.target, Id(1));
}

TEST_F(CueFiringTest, TheCuesRateScalesItsReferenceTimes)
{
    TargetC& one = Record(1, 1, INTENSITY, 50);
    Record(2, 1, INTENSITY, 60);
    TargetRefC* reference = one.GetReferences().Add();
    reference->SetKind(1);
    reference->SetValue(1000);
    // The time is multiplied by 100 / rate: 1000 ms become 20000 at rate 5 and 500 at rate 200.
    for (auto [rate, expected] : {std::pair {5, 20000U}, std::pair {200, 500U}}) {
        one.GetBasePart()->SetRate(rate);
        // The cue is fired again for each rate, because the scaled time is worked out when the cue
        // is fired. No tick runs, so the value read is the full time.
        ASSERT_EQ(Executor().FireCue(Id(1), 0, TargetExecutorC::FIRE_GO, -1, true, nullptr), 0);
        EXPECT_EQ(Playback().GetItemReferences(FaderStateC::CURRENT)->References().begin()->second.value, expected)
            << rate;
    }
}

TEST_F(CueFiringTest, BumpHoldsCountDownAtRealTime)
{
    Record(1, 1, INTENSITY, 50);
    ASSERT_EQ(Executor().FireCue(Id(1), 0, TargetExecutorC::FIRE_GO, -1, true, nullptr), 0);
    // The slow rate is there to prove that it has no effect: slowed down, the hold would read 78.
    Playback().SetRate(50);
    SubPotC& pot = *runtime.Pots().Subs().Get(4);
    pot.SetBumpState(SubPotC::BUMP_HOLDING);
    pot.SetBumpHold(100);
    Ticks(2);
    // Two ticks of 22 ms leave 100 - 44 = 56.
    EXPECT_EQ(pot.GetBumpHold(), 56) << "the playback's rate does not slow it";
}

TEST_F(CueFiringTest, LinkedListsFireTheirCueOfTheSameNumber)
{
    Record(1, 1, INTENSITY, 50);
    Record(2, 1, INTENSITY, 60);
    Record(2, 2, INTENSITY, 80, 3.0);
    // The link sits in list 1 and names list 3. Its identity is the cue of list 1 from which it
    // takes effect.
    CueListReferenceC* link = List().GetListReferences().FindOrCreate(3.0, true);
    link->SetIdentity(Id(2));
    ASSERT_EQ(Executor().FireCue(Id(1), 0, TargetExecutorC::FIRE_GO, -1, true, nullptr), 0);
    Ticks(1);
    // Channel 2 reads -1 and not 0 here: no cue has driven it so far.
    EXPECT_EQ(Output(2), -1.0) << "the link applies from cue 2";
    ASSERT_EQ(Go(), 0);
    Ticks(1);
    // The linked list runs on a playback of its own, found by the list's number. It must be above
    // 0, as playback 0 is running list 1.
    const std::int32_t other = runtime.Pots().FindPlaybackByCueList(3.0, false);
    ASSERT_GT(other, 0);
    EXPECT_EQ(Playback(other).FindItem(FaderStateC::CURRENT), Id(2, 3.0));
}

TEST_F(CueFiringTest, DarkMovesWaitForTheirChannelToBeDark)
{
    Record(1, 5, INTENSITY, 80);
    // This becomes the fade time of the empty state below, which is fired with time -1. It has to
    // last long enough to look in the middle of the fade.
    Settings().GetGoToCueTime().SetSlot(1000, 0, 0, false);
    ASSERT_EQ(Executor().GoToCue(Id(1), 0, 0, nullptr), 0);
    Ticks(1);
    // The dark move is put in by hand: a pan target with no time and no delay, waiting on the
    // playback that holds the channel.
    ParamLevelC* move = Playback().GetMarkLevels().FindEntry(MOVER, PAN, true);
    move->SetLevel(270.0);
    move->SetTime(0);
    move->SetDelay(0);
    runtime.ApplyDarkMoves(0);
    EXPECT_EQ(Owned(MOVER, PAN), nullptr) << "the channel is still up";

    ASSERT_EQ(Executor().FireCue(TObjectId(-4.0, 1.0, -1.0), 0, TargetExecutorC::FIRE_GO_TO, -1, true, nullptr), 0);
    // Looked up again with creation on, so the test does not rely on the fire having kept the
    // earlier entry.
    Playback().GetMarkLevels().FindEntry(MOVER, PAN, true)->SetLevel(270.0);
    // 440 ms into a fade of 1000 ms the intensity is still above 0, and the move has to wait.
    Ticks(20);
    EXPECT_EQ(Owned(MOVER, PAN), nullptr) << "still fading out";
    // Now 1100 ms have passed and the channel is out, so the tick itself loads the move.
    Ticks(30);
    ASSERT_NE(Owned(MOVER, PAN), nullptr) << "dark: the move was loaded";
    Ticks(1);
    EXPECT_EQ(Output(MOVER, PAN), 270.0);
    // A loaded move leaves the waiting list, so it cannot be loaded twice.
    EXPECT_TRUE(Playback().GetMarkLevels().IsEmpty());
}

TEST_F(CueFiringTest, DeletingThePendingCuePendsTheNextAndTheLastClearsIt)
{
    Record(1, 1, INTENSITY, 10);
    Record(2, 1, INTENSITY, 20);
    Record(3, 1, INTENSITY, 30);
    ASSERT_EQ(Executor().GoToCue(Id(1), 0, 0, nullptr), 0);
    EXPECT_EQ(Playback().GetPendingCue(), Id(2));
    List().DeleteCueRange(Cue(2), -1.0);
    // The playback learns of the deletion when the changes are dispatched, so the pending cue is
    // checked after this call.
    show.DispatchAllChanges();
    EXPECT_EQ(Playback().GetPendingCue(), Id(3));
    List().DeleteCueRange(Cue(3), -1.0);
    show.DispatchAllChanges();
    // With cues 2 and 3 gone nothing follows cue 1, which a pending number of -1 expresses.
    EXPECT_EQ(Playback().GetPendingCue().number, -1.0);
}

} // namespace

namespace {

TEST_F(CueFiringTest, ACueStartsTheEffectsItCallsUnderItsPlayback)
{
    EffectC* circle = show.effects.FindOrCreate(5, true);
    circle->ApplyTemplate(EffectC::TEMPLATE_CIRCLE);
    // Set after the template, so the number is 5 whatever the template wrote.
    circle->SetNumber(5);
    Record(1, MOVER, INTENSITY, 100);
    Record(2, MOVER, INTENSITY, 100);
    ChannelLevelListC channels;
    channels.FindEntry(MOVER, PAN, true);
    // The effect is called from cue 1 on and for the mover's pan alone, not for its intensity.
    List().SetEffectRange(Cue(1), 5, &channels, false, -1.0, false);
    ASSERT_EQ(Executor().FireCue(Id(1), 2, TargetExecutorC::FIRE_GO_OWN, 0, true, nullptr), 0);
    EffectPlayerC& player = *runtime.GetEffectPlayer();
    ASSERT_NE(player.FindByNumber(5), nullptr);
    // The player files the running effect under the playback that fired the cue, so it is found
    // with key 2 and not with key 0.
    EXPECT_TRUE(player.IsDrivenByKey(MOVER, PAN, 2));
    EXPECT_FALSE(player.IsDrivenByKey(MOVER, PAN, 0));
}

} // namespace

namespace {

TEST_F(CueFiringTest, WithAutoMarkADarkChannelMovesToItsNextCueOnceItIsOut)
{
    // With this setting the waiting moves are made by the fire itself; the dark-move test above
    // puts them in by hand.
    show.GetSystemSettings()->SetAutoMark(true);
    Record(1, MOVER, INTENSITY, 100);
    Record(1, MOVER, PAN, 0);
    TargetC& two = Record(2, MOVER, INTENSITY, 0);
    // 440 ms are 20 ticks, which gives the test a middle at tick 10 and an end at tick 20.
    Time(two, 0, 440);
    Record(3, MOVER, INTENSITY, 100);
    Record(3, MOVER, PAN, 540);
    ASSERT_EQ(GoToCue(Id(1), 0, 0), 0);
    Ticks(1);
    ASSERT_EQ(Go(), 0);
    // The Go to cue 2 looks ahead: cue 2 leaves the mover dark and cue 3 wants its pan at 540.
    EXPECT_NE(Playback().GetMarkLevels().FindEntry(MOVER, PAN, false), nullptr) << "prepared at the fire";
    Ticks(10);
    EXPECT_EQ(Output(MOVER, PAN), 0.0) << "not while the channel fades out";
    Ticks(10);
    EXPECT_EQ(Output(MOVER), 0.0);
    EXPECT_TRUE(Playback().GetMarkLevels().IsEmpty()) << "loaded once dark";
    Ticks(20);
    // Cue 3 has not been fired. The mover is already in position while its intensity stays at 0.
    EXPECT_EQ(Output(MOVER, PAN), 540.0);
    EXPECT_EQ(Output(MOVER), 0.0);
}

} // namespace

namespace {

TEST_F(CueFiringTest, PendingPatchChangesAreAppliedOnceForTheChangedChannels)
{
    PatchCollectionC& patch = *show.GetPatch();
    // An empty range would have equal ends, so this makes sure channel 3 is patched before its
    // first entry is used.
    ASSERT_EQ(patch.EntriesOfChannel(3).first != patch.EntriesOfChannel(3).second, true);
    PatchDefC* entry = patch.EntriesOfChannel(3).first->second;
    // The edit works on a copy: ChangeEntry gets the entry in place and the wanted state, and
    // marks the change.
    PatchDefC moved(*entry);
    moved.SetAddress(40);
    moved.SetEndAddress(40);
    ASSERT_TRUE(patch.ChangeEntry(entry, &moved));
    ASSERT_TRUE(patch.GetChangesMarked());
    EXPECT_EQ(Executor().ApplyPatchChanges(nullptr), 0);
    // Both marks must go, the one of the collection and the one of the entry, or the same change
    // would count as pending again.
    EXPECT_FALSE(patch.GetChangesMarked());
    EXPECT_FALSE(patch.EntriesOfChannel(3).first->second->GetChangedMarker());
}

} // namespace

namespace {

TEST_F(CueFiringTest, AFullReapplyFiresEveryPlaybacksCurrentCueAgainAtOnce)
{
    Record(1, 1, INTENSITY, 40);
    Record(1, 2, INTENSITY, 70, 2.0);
    ASSERT_EQ(GoToCue(Id(1), 1, 0), 0);
    ASSERT_EQ(GoToCue(Id(1, 2.0), 2, 0), 0);
    Ticks(1);
    // As a load leaves them: the items name their cues, the levels are gone.
    for (std::int32_t n : {1, 2}) {
        // The levels are copied before the list is cleared, because RegisterList needs to know
        // which parameters have lost their source. Source 7 with the playback's number is how the
        // stage knows them.
        ChannelLevelListC gone(LEVEL_KIND_FADING);
        gone.AssignFrom(*runtime.GetPlaybackLevelList(n));
        runtime.GetPlaybackLevelList(n)->Clear();
        runtime.RegisterList(&gone, 7, n);
    }
    Ticks(1);
    // Proves that the stage is really empty, so the levels seen after the reapply can only come
    // from the cues fired again.
    ASSERT_EQ(Output(1), 0.0);
    runtime.Reapply(true);
    Ticks(1);
    EXPECT_EQ(Output(1), 40.0);
    EXPECT_EQ(Output(2), 70.0);
    // The restoring state must not outlast the reapply; while it is set, a fired cue leaves manual
    // levels alone.
    EXPECT_FALSE(runtime.IsRestoring());
    EXPECT_EQ(Playback(1).FindItem(FaderStateC::CURRENT), Id(1));
}

} // namespace

namespace {

TEST_F(CueFiringTest, SingleParamAndMultiParamPickChannelsByWhatTheStageHolds)
{
    // On stage channel 1 has an intensity only, while the mover has a pan as well. That difference
    // is what the two flags go by.
    Record(1, 1, INTENSITY, 30);
    Record(1, MOVER, INTENSITY, 30);
    Record(1, MOVER, PAN, 100);
    Record(1, 1, INTENSITY, 80, 2.0);
    Record(1, MOVER, INTENSITY, 80, 2.0);
    Record(1, MOVER, PAN, 200, 2.0);
    struct CaseC {
        const char* name;
        bool single;
        double dimmer;
        double mover;
    } const cases[] = {
        {"SingleParam: the dimmer alone", true, 80.0, 30.0},
        {"MultiParam: the mover alone", false, 30.0, 80.0},
    };
    for (const CaseC& c : cases) {
        runtime.Reset();
        // The stage has to be rebuilt for each case, as the choice depends on what it holds when
        // the second cue is fired.
        ASSERT_EQ(GoToCue(Id(1), 0, 0), 0);
        Ticks(1);
        TextEventRecordC record(&Context());
        // Exactly one of the two flags is on in each case. A channel left out keeps the 30 of the
        // first cue instead of going to 80.
        record.SetSingleParam(c.single);
        record.SetMultiParam(!c.single);
        ASSERT_EQ(Executor().GoToCue(Id(1, 2.0), 1, 0, &record), 0) << c.name;
        Ticks(1);
        EXPECT_EQ(Output(1), c.dimmer) << c.name;
        EXPECT_EQ(Output(MOVER), c.mover) << c.name;
    }
}

TEST_F(CueFiringTest, ATimingDisabledPlaybackTakesTheManualTimeAndSkipsLoopsAndReferences)
{
    Record(1, 1, INTENSITY, 10);
    TargetC& two = Record(2, 1, INTENSITY, 90);
    Record(3, 1, INTENSITY, 30);
    // The cue's own 5000 ms would have moved the level by less than 4 after ten ticks, so the two
    // times cannot be mixed up.
    Time(two, 0, 5000);
    two.SetLink(Id(1));
    two.SetLoopCount(3);
    TargetRefC* follow = two.GetReferences().Add();
    follow->SetKind(1);
    // At 100 ms the follow would be due by tick 5, within the ten ticks that run below.
    follow->SetValue(100);
    Settings().GetFirstDefaultTime().SetSlot(440, 0, 0, false);
    ASSERT_EQ(GoToCue(Id(1), 0, 0), 0);
    Ticks(1);
    // Switched on after cue 1 is up and before the fire it is meant to change.
    Playback().SetTimingDisabled(true);
    ASSERT_EQ(Executor().FireCue(Id(2), 0, TargetExecutorC::FIRE_GO, -1, true, nullptr), 0);
    Ticks(10);
    // Ten ticks are 220 of the 440 ms, half of the way from 10 to 90.
    EXPECT_NEAR(Output(1), 50.0, 0.1) << "the manual time, not the cue's";
    EXPECT_TRUE(Playback().LoopCounters().empty());
    EXPECT_TRUE(Playback().GetItemReferences(FaderStateC::CURRENT)->References().empty());
    // The loop count is ignored but the link is not: cue 1 is pended, where a counted loop would
    // pend cue 3.
    EXPECT_EQ(Playback().GetPendingCue(), Id(1)) << "the link";
}

} // namespace

namespace {

TEST_F(CueFiringTest, GoToCueOutEmptiesEveryPlaybackAndFadesTheStageHomeOnPlaybackZero)
{
    Record(1, 1, INTENSITY, 40);
    Record(1, MOVER, INTENSITY, 60);
    Record(1, MOVER, PAN, 270);
    Record(1, 2, INTENSITY, 70, 2.0);
    ASSERT_EQ(GoToCue(Id(1), 1, 0), 0);
    ASSERT_EQ(GoToCue(Id(1, 2.0), 2, 0), 0);
    Ticks(1);
    // Moved away from 100 so that the check below shows the fader being put back.
    Playback(1).SetFaderLevel(30, FaderStateC::FADER_MAIN, false);

    ASSERT_EQ(Executor().GoToCueOut(440), 0);
    EXPECT_EQ(Playback(1).GetLevel(), 100);
    EXPECT_EQ(Playback(1).GetPendingCue(), Id(1)) << "emptied: its next Go starts the list again";
    const ParamLevelC* pan = Owned(MOVER, PAN, 0);
    // The levels of both playbacks are gathered on playback 0, which had none before, and fade
    // home from there.
    ASSERT_NE(pan, nullptr) << "playback 0 takes the stage";
    EXPECT_EQ(pan->GetStoredLevel(), 0.0);
    Ticks(10);
    // 220 of 440 ms: channel 2 is halfway from 70 to 0.
    EXPECT_NEAR(Output(2), 35.0, 0.1);
    // 21 ticks are 462 ms, the first tick after the fade has ended.
    Ticks(11);
    for (int channel : {1, 2, MOVER})
        EXPECT_EQ(Output(channel), 0.0) << channel;
    EXPECT_EQ(Output(MOVER, PAN), 0.0);
    // Playback 0 is included: it holds the stage just for the fade and ends up empty too.
    for (std::int32_t n : {0, 1, 2})
        EXPECT_TRUE(runtime.GetPlaybackLevelList(n)->IsEmpty()) << "home levels leave once out: " << n;
}

} // namespace

namespace {

TEST_F(CueFiringTest, AFiredCueTakesManualLevelsOverUnlessAUserHoldsThem)
{
    Record(1, 1, INTENSITY, 40);
    // Puts a manual level for channel 1 on stage. The pair written into the value, 23 and 1, is
    // the same one given to RegisterEntry, so the entry and its registration name one source.
    auto manual = [this](double level) {
        ParamValueC* value = runtime.GetManualList()->FindEntry(1, INTENSITY, true)->GetValue();
        value->SetValue(level);
        value->SetValueB(23);
        value->SetValueA(1);
        runtime.RegisterEntry(*runtime.GetManualList()->FindEntry(1, INTENSITY, false), 23, 1);
    };
    struct CaseC {
        const char* name;
        bool selected;
        bool restoring;
        bool held;
    } const cases[] = {
        {"nobody holds it", false, false, false},
        {"a user in Live has the channel selected", true, false, true},
        {"restoring after a load", false, true, true},
    };
    for (const CaseC& c : cases) {
        // This resets the live state; the selection belongs to the users and is cleared
        // separately, so that the second case does not spill over into the third.
        runtime.Reset();
        users->GetUser(2, true)->GetCurrentSelection().Clear();
        if (c.selected)
            users->GetUser(2, true)->GetCurrentSelection().FindChannel(1, true);
        manual(90);
        // Set around the fire alone: the state matters while the cue decides whether to take the
        // manual level.
        runtime.SetRestoring(c.restoring);
        ASSERT_EQ(GoToCue(Id(1), 0, 0), 0) << c.name;
        runtime.SetRestoring(false);
        Ticks(1);
        // A manual level that is taken over leaves the manual list altogether, and one that is
        // held goes on hiding the cue's 40.
        EXPECT_EQ(runtime.GetManualList()->HasEntry(1, INTENSITY), c.held) << c.name;
        EXPECT_EQ(Output(1), c.held ? 90.0 : 40.0) << c.name;
    }
}

} // namespace

namespace {

TEST_F(CueFiringTest, ADeletedSubmasterLeavesItsPotAndTheStage)
{
    // Pot 4 is filled by hand. Its values carry source 8 and the pot's number, the same pair the
    // list is registered under.
    SubPotC& pot = *runtime.Pots().Subs().Get(4);
    ParamValueC* value = pot.GetLevels()->FindEntry(3, INTENSITY, true)->GetValue();
    value->SetValue(50);
    value->SetValueB(8);
    value->SetValueA(4);
    runtime.RegisterList(pot.GetLevels(), 8, 4);
    Ticks(1);
    ASSERT_EQ(Output(3), 50.0);
    // The change notice is delivered directly for number 4, with no change of the show behind it.
    runtime.OnListChanged(4, -1.0, 2);
    // Emptying the pot is not enough: the stage must let go of the levels too, which the tick
    // below shows by channel 3 falling to 0.
    EXPECT_TRUE(pot.GetLevels()->IsEmpty());
    EXPECT_FALSE(pot.IsReload());
    Ticks(1);
    EXPECT_EQ(Output(3), 0.0);
}

} // namespace

namespace {

TEST_F(CueFiringTest, AFaderAtZeroHoldsTheFadesItDrives)
{
    struct CaseC {
        const char* name;
        int fader;
        bool upWaits;
        bool downWaits;
    } const cases[] = {
        {"main fader at 0: the fade up waits, the split fade down runs", FaderStateC::FADER_MAIN, true, false},
        {"second fader at 0: the fade down waits", FaderStateC::FADER_SECOND, false, true},
    };
    for (const CaseC& c : cases) {
        runtime.Reset();
        // The cues are recorded anew for each case, so both start from the same list and not from
        // one recorded twice.
        List().DeleteAll();
        TwoCues();
        ASSERT_EQ(GoToCue(Id(1), 0, 0), 0) << c.name;
        Ticks(1);
        // The fader goes to 0 while cue 1 is up, before the Go. The fades of cue 2 thus start
        // under a fader that is already down.
        Playback().SetFaderLevel(0, c.fader, false);
        ASSERT_EQ(Go(), 0) << c.name;
        // Different up and down times give the cue two items, and this is what allows one
        // direction to wait while the other runs.
        ASSERT_TRUE(Playback().IsItemSplit(FaderStateC::CURRENT)) << c.name;
        // 4400 ms would complete both fades, so a channel still at its old level was held and is
        // not merely slow.
        Ticks(200);
        EXPECT_EQ(Output(1), c.upWaits ? 0.0 : 100.0) << c.name;
        EXPECT_EQ(Output(2), c.downWaits ? 80.0 : 20.0) << c.name;
        EXPECT_EQ(Playback().IsItemSuspended(FaderStateC::CURRENT), c.upWaits) << c.name;
        // The current key names the up half, and the down half sits one key below it.
        EXPECT_EQ(Playback().IsItemSuspended(Playback().GetCurrentKey() - 1), c.downWaits) << c.name;
    }
}

} // namespace

namespace {

TEST_F(CueFiringTest, AnHtpListKeepsItsIntensitiesWhenAnotherPlaybackTakesTheChannel)
{
    Record(1, 1, INTENSITY, 60);
    Record(1, MOVER, PAN, 100);
    Record(1, 1, INTENSITY, 40, 2.0);
    Record(1, MOVER, PAN, 200, 2.0);
    for (bool htp : {false, true}) {
        runtime.Reset();
        // Only list 1 changes. List 2 stays as it is and takes the channel in both rounds.
        List().SetHTP(htp);
        ASSERT_EQ(GoToCue(Id(1), 1, 0), 0);
        ASSERT_EQ(GoToCue(Id(1, 2.0), 2, 0), 0);
        Ticks(1);
        // Normally playback 1 loses channel 1 to playback 2. As an HTP list it keeps the
        // intensity, so 60 and 40 compete and 60 wins.
        EXPECT_EQ(Owned(1, INTENSITY, 1) != nullptr, htp) << htp;
        EXPECT_EQ(Output(1), htp ? 60.0 : 40.0) << "the highest intensity wins: " << htp;
        // The rule covers intensities alone: the pan goes to the later playback, whatever the
        // setting.
        EXPECT_EQ(Owned(MOVER, PAN, 1), nullptr) << "other parameters go: " << htp;
        EXPECT_EQ(Output(MOVER, PAN), 200.0) << htp;
    }
}

} // namespace

namespace {

TEST_F(CueFiringTest, AMacroReferenceWithoutTheConsolesCallbackOnlyGoesInactive)
{
    // Taken away before the fire, so the reference comes due with nobody to receive its keys.
    runtime.SetInputCallback(nullptr);
    TargetC& one = Record(1, 1, INTENSITY, 50);
    TargetRefC* macro = one.GetReferences().Add();
    macro->SetKind(5);
    // 22 ms is exactly one tick, so the reference is due on the first one.
    macro->SetValue(22);
    macro->SetSource(13);
    macro->SetIdentity(TObjectId(7, -1, -1));
    ASSERT_EQ(Executor().FireCue(Id(1), 0, TargetExecutorC::FIRE_GO, -1, true, nullptr), 0);
    Ticks(1);
    const ReferenceListC* actions = Playback().GetItemReferences(FaderStateC::CURRENT);
    ASSERT_EQ(actions->References().size(), 1U);
    // The entry stays in the list with mark 0, unlike a reference that is still due, whose mark is
    // 3.
    EXPECT_EQ(actions->References().begin()->second.mark, 0);
    EXPECT_TRUE(callback.queued.empty());
}

} // namespace

namespace {

// The live state counts every fire per playback, also a cue fired again,
// which leaves the cues the playback runs as they were.
TEST_F(CueFiringTest, TheLiveStateLearnsOfEveryFire)
{
    // Notes the number of each change reported. For the playback list this is the playback, so a
    // fire on playback 3 is seen as 3.0.
    struct Observer : ChangeSetC::ChangeObserverC {
        void OnDataChanged(double number, double, int) override { seen.push_back(number); }
        std::vector<double> seen;
    } observer;
    Record(1, 1, INTENSITY, 10);
    TargetC& two = Record(2, 1, INTENSITY, 20);
    Record(3, 1, INTENSITY, 30);
    ASSERT_EQ(Executor().FireCue(Id(1), 3, TargetExecutorC::FIRE_GO, 0, false, nullptr), 0);
    EXPECT_EQ(runtime.GetFireCount(3), 1U);
    EXPECT_EQ(runtime.GetLastFiredPlayback(), 3);
    FaderStateListC& playbacks = runtime.Pots().Playbacks();
    // The first fire's change is delivered before the observer is added; otherwise the first case
    // would see it as well.
    playbacks.DispatchChanges();
    playbacks.AddObserver(&observer);

    // The cases build on each other: the second one asserts the cue that the first one fired, and
    // the count runs on through the table.
    struct Case {
        const char* name;
        double cue;
        std::int32_t mode;
        std::int32_t loops; // -1: none
        std::int32_t answer;
    } const cases[] = {
        {"the next cue", 2, TargetExecutorC::FIRE_GO, -1, 0},
        {"the same cue asserted again", 2, TargetExecutorC::FIRE_ASSERT, -1, 0},
        {"a looping cue, whose fire ends early", 2, TargetExecutorC::FIRE_GO, 3, 0},
        {"a missing cue is no fire", 4, TargetExecutorC::FIRE_GO, -1, TargetExecutorC::NO_CUE},
    };
    // Starts at 1 for the fire of cue 1 above.
    std::uint64_t fires = 1;
    for (const Case& c : cases) {
        observer.seen.clear();
        if (c.loops != -1) {
            two.SetLink(Id(1));
            two.SetLoopCount(c.loops);
        }
        EXPECT_EQ(Executor().FireCue(Id(c.cue), 3, c.mode, -1, false, nullptr), c.answer) << c.name;
        // The count is removed after each case, so that the loop affects the third one alone.
        two.ResetLoopCount();
        if (c.answer == 0)
            ++fires;
        EXPECT_EQ(runtime.GetFireCount(3), fires) << c.name;
        // Changes are collected until they are dispatched, so the observer sees nothing before
        // this call.
        playbacks.DispatchChanges();
        EXPECT_EQ(observer.seen, c.answer == 0 ? std::vector<double> {3.0} : std::vector<double> {}) << c.name;
    }
    // The observer is a local object registered by its address, so it is taken out once the table
    // is done.
    playbacks.RemoveObserver(&observer);
    EXPECT_EQ(runtime.GetFireCount(0), 0U) << "counted per playback";

    ASSERT_EQ(Executor().FireCue(Id(1), 0, TargetExecutorC::FIRE_GO, 0, false, nullptr), 0);
    EXPECT_EQ(runtime.GetLastFiredPlayback(), 0);
    runtime.Reset();
    EXPECT_EQ(runtime.GetFireCount(3), 0U);
    // The answer for no fire at all is -1, because 0 is a real playback.
    EXPECT_EQ(runtime.GetLastFiredPlayback(), -1);
}

} // namespace
