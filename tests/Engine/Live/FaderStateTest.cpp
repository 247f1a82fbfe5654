// One playback's state: item keys, completion and purge, the fader driving
// held fades, the pending cue, loop counters and reset.

#include <gtest/gtest.h>

#include <limits>

#include "Engine/Live/FaderPotSetC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"

namespace {

// Every test works on playback 2 of a new root. Fade puts a value in the playback's level list and
// the item's key in its owner list; items hold no fades themselves, so completion, progress and
// manual control depend on those two lists agreeing on channel and parameter.
class FaderStateTest : public ::testing::Test {
protected:
    RuntimeDataC root;
    // Must stay below root, since members are initialised in order of declaration and this
    // reference is looked up in the root.
    FaderStateC& playback = *root.Pots().Playbacks().Get(2);

    // A fade of the item: from start to target over delay + time, elapsed
    // so far, in the given running state; owned by the item of key.
    ParamValueC& Fade(int key, int channel, int parameter, double start, double target, int time, int elapsed,
                      int state = 1)
    {
        // An existing entry is reused, so a second call with the same channel and parameter
        // overwrites the earlier fade and hands it to the new key. Tests that need separate fades
        // use different channels or parameters.
        ParamValueC* value = playback.GetLevels()->FindEntry(channel, parameter, true)->GetValue();
        value->Start(target, time, 0);
        value->SetStart(start);
        value->SetElapsed(elapsed);
        // State 1 is running and 0 is stopped.
        value->SetState(state);
        // The owner entry ties the fade to its item.
        playback.GetOwnerList().FindEntry(channel, parameter, true)->SetKind5Level(key);
        return *value;
    }
};

TEST_F(FaderStateTest, KeysStartAtOneAfterResetAndAfterTheLastKey)
{
    EXPECT_EQ(playback.NewItem(), 1);
    EXPECT_EQ(playback.NewItem(), 2);
    playback.Reset(true, true);
    EXPECT_EQ(playback.NewItem(), 1);

    // One more than the largest 32-bit key would overflow, so counting starts again at 1, and the
    // last complete key is then 1 as well.
    playback.SetCurrentKey(std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(playback.NewItem(), 1);
    EXPECT_EQ(playback.GetLastCompleteKey(), 1);
}

// Key 0 is an alias for the newest item in every lookup here. It means key 1 until the second
// NewItem and key 2 afterwards.
TEST_F(FaderStateTest, NewItemTakesTheCurrentCueAndKeyZeroIsTheCurrentItem)
{
    playback.NewItem();
    playback.SetItemCue(TObjectId(30000, 4, 2), 0);
    EXPECT_EQ(playback.FindItem(0), TObjectId(30000, 4, -1)); // part forced to -1
    // The new item takes over the cue of the one before, which is why FindItem(0) still finds it
    // although no cue was set on key 2.
    const int second = playback.NewItem();
    EXPECT_EQ(playback.GetItem(0), playback.GetItem(second));
    EXPECT_EQ(playback.FindItem(0), TObjectId(30000, 4, -1));
    EXPECT_EQ(playback.GetNextItem(1), playback.GetItem(second));
    EXPECT_EQ(playback.GetNextItem(second), nullptr);
    EXPECT_EQ(playback.GetItem(7), nullptr);
    EXPECT_FALSE(playback.IsItemRunning(7)); // absent items answer false
}

// An item is complete when each of its fades is, either because the time is used up or because the
// value has reached the target. An item that does not exist counts as complete, although
// IsItemRunning answers false for it.
TEST_F(FaderStateTest, CompletionByElapsedTimeOrByValue)
{
    const int key = playback.NewItem();
    // Ran its full time, but the value is short of the target.
    ParamValueC& a = Fade(key, 1, 1, 0, 100, 1000, 1000);
    a.SetStart(10);
    // Mid-fade, but already at its target.
    Fade(key, 2, 1, 50, 50, 1000, 200);
    EXPECT_TRUE(playback.IsItemComplete(key));

    const int next = playback.NewItem();
    // At 400 of 1000 the value is 40 of 100, so neither test of completion holds. UpdateCompletion
    // then leaves the last complete key at the first item.
    Fade(next, 3, 1, 0, 100, 1000, 400);
    playback.GetItemReferences(next)->Get(1).flag = true;
    EXPECT_FALSE(playback.IsItemComplete(next));
    EXPECT_FALSE(playback.UpdateCompletion());
    EXPECT_EQ(playback.GetLastCompleteKey(), key);

    // Looks up the fade made above without creating one; only its elapsed time changes, which is
    // enough to complete the item.
    playback.GetLevels()->FindEntry(3, 1, false)->GetValue()->SetElapsed(1000);
    EXPECT_TRUE(playback.UpdateCompletion());
    EXPECT_FALSE(playback.GetItemReferences(next)->Get(1).flag); // cleared on completion
    EXPECT_TRUE(playback.IsItemComplete(99));                      // absent
}

// Items without fades are complete, so the first one goes at once. The second would go too but for
// the mark on one of its references, and the third is both current and still fading.
TEST_F(FaderStateTest, PurgeDeletesCompleteItemsButTheCurrentAndMarkedOnes)
{
    const int first = playback.NewItem();
    const int second = playback.NewItem();
    const int third = playback.NewItem();
    Fade(third, 1, 1, 0, 100, 1000, 10);
    playback.GetItemReferences(second)->Get(4).mark = 1;
    playback.PurgeItems();
    EXPECT_EQ(playback.GetItem(first), nullptr);
    EXPECT_NE(playback.GetItem(second), nullptr); // marked
    EXPECT_NE(playback.GetItem(third), nullptr);  // current, running
    EXPECT_FALSE(playback.IsItemsDirty());

    // Clearing the marks does not make the items dirty again. The last purge reset that state, so
    // the next one does nothing until NewItem sets it.
    playback.ClearReferenceMarks(false);
    playback.PurgeItems(); // only after a new item
    EXPECT_NE(playback.GetItem(second), nullptr);
    playback.NewItem();
    playback.PurgeItems();
    EXPECT_EQ(playback.GetItem(second), nullptr);
}

// The longest stopped fade gives the common time and shorter ones stop at their own total. For 250
// and 100 at level 50, 50 x 250 / 100 is 125, so the first fade stands at 125 and the other at its
// end, 100.
TEST_F(FaderStateTest, ManualLevelScrubsStoppedFadesOfTheItem)
{
    struct Case {
        int longest, other, level, wantLongest, wantOther;
    };
    // elapsed = level x total / 100 of the longest stopped fade, at most a
    // fade's own total; short fades follow the fader too.
    const Case cases[] = {{250, 100, 50, 125, 100}, {250, 200, 20, 50, 50},
                          {50, 30, 50, 25, 25},     {99, 10, 100, 99, 10}};
    for (const Case& c : cases) {
        // The level list is emptied along with the run state so that no fade of the previous case
        // can count as the longest.
        playback.Reset(true, true);
        root.GetPlaybackLevelList(2)->Clear();
        const int key = playback.NewItem();
        ParamValueC& longest = Fade(key, 1, 1, 0, 100, c.longest, 0, 0);
        ParamValueC& other = Fade(key, 2, 1, 0, 100, c.other, 0, 0);
        // A running fade is neither moved nor measured. If its 1000 counted as the longest, level
        // 50 would ask for 500 instead of 125.
        ParamValueC& running = Fade(key, 3, 1, 0, 100, 1000, 7, 1);
        playback.ApplyManualLevel(c.level, 0);
        EXPECT_EQ(longest.GetElapsed(), c.wantLongest) << c.longest << " at " << c.level;
        EXPECT_EQ(other.GetElapsed(), c.wantOther) << c.longest << " at " << c.level;
        EXPECT_EQ(running.GetElapsed(), 7);
    }
}

// Progress is that of the longest fade: 100 of 400 gives 25. The later fade of equal length stands
// at 75 percent and must not replace it. With no fades, or only one of duration 0, progress is 100
// and nothing is divided by zero.
TEST_F(FaderStateTest, ProgressAndLongestFade)
{
    const int key = playback.NewItem();
    EXPECT_EQ(playback.GetFadeProgress(key, false), 100); // no fades
    Fade(key, 1, 1, 0, 100, 0, 0);
    EXPECT_EQ(playback.GetFadeProgress(key, false), 100); // duration 0
    Fade(key, 2, 1, 0, 100, 400, 100);
    Fade(key, 3, 1, 0, 100, 400, 300); // a tie keeps the first
    EXPECT_EQ(playback.GetLongestFadeTime(key, false), 400);
    EXPECT_EQ(playback.GetFadeProgress(key, false), 25);
    EXPECT_EQ(playback.GetValue(), 25);
    EXPECT_DOUBLE_EQ(playback.GetFadePercent(), 25.0);
    // The true argument limits the search to stopped fades. All three are running, so the result
    // is 0.
    EXPECT_EQ(playback.GetLongestFadeTime(key, true), 0); // none stopped
}

TEST_F(FaderStateTest, RunningAndHoldingReachTheFades)
{
    const int key = playback.NewItem();
    ParamValueC& intensity = Fade(key, 1, 1, 0, 100, 1000, 0);
    ParamValueC& pan = Fade(key, 1, 2, 0, 100, 1000, 0);
    ParamValueC& waiting = Fade(key, 2, 2, 0, 100, FaderStateC::WAITING_DURATION, 0);
    playback.SetItemRunning(false, key);
    EXPECT_EQ(intensity.GetState(), 0);
    EXPECT_EQ(pan.GetState(), 0);
    EXPECT_EQ(waiting.GetState(), 1); // a waiting fade is left alone
    // Sets both fades running again first. Without this pan would still be stopped, and the check
    // after SetItemHeld could not show that holding leaves it alone.
    playback.SetItemRunning(true, key);
    playback.SetItemHeld(true, key);
    EXPECT_EQ(intensity.GetState(), 0);
    EXPECT_EQ(pan.GetState(), 1); // only intensity stops under the fader
    EXPECT_TRUE(playback.IsItemHeld(0));
    EXPECT_TRUE(playback.IsHeld());
    // Running and held exclude each other here: setting the item running lifts the hold.
    playback.SetItemRunning(true, key);
    EXPECT_FALSE(playback.IsItemHeld(0));
}

// The second number of the id is the cue list, and only a change of that is reported to observers.
// Moving from cue 10000 to 20000 in list 1 is stored silently, while going to list 2 raises the
// count to 2.
TEST_F(FaderStateTest, PendingCueIgnoresThePartAndReportsListChanges)
{
    struct Observer : ChangeSetC::ChangeObserverC {
        void OnDataChanged(double, double, int) override { ++count; }
        int count = 0;
    } observer;
    root.Pots().Playbacks().AddObserver(&observer);
    playback.SetPendingCue(TObjectId(10000, 1, -1));
    EXPECT_EQ(observer.count, 1);
    playback.SetPendingCue(TObjectId(10000, 1, 3)); // only the part differs
    EXPECT_EQ(playback.GetPendingCue(), TObjectId(10000, 1, -1));
    playback.SetPendingCue(TObjectId(20000, 1, -1)); // same list: no report
    EXPECT_EQ(playback.GetPendingCue().number, 20000);
    EXPECT_EQ(observer.count, 1);
    playback.SetPendingCueMode(TObjectId(10000, 2, -1), 1);
    EXPECT_EQ(observer.count, 2);
    EXPECT_EQ(playback.GetStoredFireMode(), 1);
    root.Pots().Playbacks().RemoveObserver(&observer);
}

// Each take returns what is left after counting down, so 3 gives 2, 1 and 0. The counter is
// removed at 0, and -1 then means that the cue has none. It was set with part 7 and is found with
// part -1.
TEST_F(FaderStateTest, LoopCounterCountsDownThenGoes)
{
    const TObjectId cue(50000, 3, 7);
    EXPECT_EQ(playback.TakeLoopCount(cue), -1);
    playback.SetLoopCount(cue, 3);
    EXPECT_EQ(playback.TakeLoopCount(TObjectId(50000, 3, -1)), 2); // part ignored
    EXPECT_EQ(playback.TakeLoopCount(cue), 1);
    EXPECT_EQ(playback.TakeLoopCount(cue), 0);
    EXPECT_EQ(playback.TakeLoopCount(cue), -1);
}

// The first round has an item that is not suspended and a split on the current one, so the main
// fader settles at full and the second at 0. With the split gone and both items suspended, both
// faders settle at 0.
TEST_F(FaderStateTest, SettleLevelsFollowTheItems)
{
    const int first = playback.NewItem();
    const int second = playback.NewItem();
    // Both faders start at 30, a level SettleLevels gives to neither, so an untouched fader would
    // show.
    playback.SetFaderLevel(30, FaderStateC::FADER_BOTH, false);
    playback.SetPickUp(true);
    playback.SetItemSplit(true, second);
    playback.SetItemSuspended(true, first);
    playback.SettleLevels();
    EXPECT_EQ(playback.GetLevel(), 100);
    EXPECT_EQ(playback.GetSecondLevel(), 0);
    EXPECT_FALSE(playback.IsPickUp());
    playback.SetItemSplit(false, second);
    playback.SetItemSuspended(true, second);
    playback.SettleLevels();
    EXPECT_EQ(playback.GetLevel(), 0);
    EXPECT_EQ(playback.GetSecondLevel(), 0);
}

// Items, loop counters, mark levels and the halted flag go whatever the arguments. The pending cue
// and the rate survive only when both are false. The fire mode ends as GOTO when the pending cue
// is kept and as 0 when it is dropped; a rate of -1 means none is set.
TEST_F(FaderStateTest, ResetClearsTheRunState)
{
    playback.NewItem();
    playback.SetPendingCue(TObjectId(10000, 1, -1));
    playback.SetLoopCount(TObjectId(10000, 1, -1), 2);
    playback.SetRate(50);
    playback.SetHalted(true);
    playback.GetMarkLevels().FindEntry(1, 1, true);
    playback.Reset(false, false);
    EXPECT_EQ(playback.GetStoredFireMode(), FaderStateC::FIRE_MODE_GOTO);
    EXPECT_EQ(playback.GetPendingCue(), TObjectId(10000, 1, -1)); // kept without the default
    EXPECT_EQ(playback.GetRate(), 50);                            // kept without full
    EXPECT_TRUE(playback.Items().empty());
    EXPECT_TRUE(playback.LoopCounters().empty());
    EXPECT_TRUE(playback.GetMarkLevels().IsEmpty());
    EXPECT_FALSE(playback.IsHaltedFlag());
    playback.Reset(true, true);
    EXPECT_TRUE(playback.GetPendingCue().IsUnset());
    EXPECT_EQ(playback.GetRate(), -1);
    EXPECT_EQ(playback.GetStoredFireMode(), 0);
}

TEST_F(FaderStateTest, IdleHaltedAndTheOwnerOfAnEntry)
{
    EXPECT_TRUE(playback.IsIdle()); // nothing running
    const int key = playback.NewItem();
    Fade(key, 4, 1, 0, 100, 1000, 10);
    EXPECT_FALSE(playback.IsIdle());
    // The level entry does not know its item. The match goes through the owner entry of the same
    // channel and parameter, which holds the key.
    EXPECT_EQ(playback.GetItemOfEntry(*playback.GetLevels()->FindEntry(4, 1, false)), playback.GetItem(key));
    // The idle fire mode makes the playback idle even though the fade is still under way, so the
    // mode is put back before halting is tested.
    playback.SetItemFireMode(FaderItemC::FIRE_MODE_IDLE, 0);
    EXPECT_TRUE(playback.IsIdle());
    playback.SetItemFireMode(1, 0);
    // Stopping the item is not enough for IsHalted; the playback's own halted flag must be set
    // too.
    playback.SetItemRunning(false, 0);
    EXPECT_FALSE(playback.IsHalted());
    playback.SetHalted(true);
    EXPECT_TRUE(playback.IsHalted());
}

} // namespace
