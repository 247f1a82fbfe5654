// Recording and editing cues: tracking against preserve-following, system
// blocks, recording at the source, removing moves, asserts, blocks,
// follows-previous entries, deleting and copying cues, discrete timing.

#include <gtest/gtest.h>

#include "CueListTestSupport.h"
#include "ShowDataObjects/Core/KindLevelLists.h"
#include "ShowDataObjects/Cues/PartListC.h"
#include "ShowDataObjects/Cues/TargetPartC.h"

using namespace CueTest;

class CueRecordingTest : public CueListFixture {
protected:
    void SetUp() override
    {
        for (double cue : {1.0, 2.0, 3.0, 4.0, 5.0})
            list.FindTarget(cue, true, CueListC::NONE);
    }
};

// Cue 1 at 50 (and cue 3 at 80 where given), then 30 recorded in cue 2.
TEST_F(CueRecordingTest, TrackingAgainstPreserveFollowing)
{
    struct Case {
        const char* name;
        bool cue3At80;
        bool preserve;
        double value3;
        int state3Stored; // -1: no entry of its own
        double value4;
    };
    const Case cases[] = {
        {"tracks on", false, false, 30.0, -1, 30.0},
        {"cue only", false, true, 50.0, 2, 50.0},
        {"tracks until the next move", true, false, 80.0, 0, 80.0},
        {"cue only before the next move", true, true, 80.0, 0, 80.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CueListC scenario;
        scenario.SetShowRoot(&root);
        for (double cue : {1.0, 2.0, 3.0, 4.0})
            scenario.FindTarget(cue, true, -1.0);
        const LevelTemplateC intensity(1, INTENSITY);
        scenario.RecordLevel(1.0, intensity, Level(50.0), false, false, false, -1.0, -1.0);
        if (c.cue3At80)
            scenario.RecordLevel(3.0, intensity, Level(80.0), false, false, false, -1.0, -1.0);
        scenario.RecordLevel(2.0, intensity, Level(30.0), c.preserve, false, false, -1.0, -1.0);

        LevelDataC value;
        scenario.TrackedValueAt(scenario.FindTarget(2.0, false, -1.0), intensity, value);
        EXPECT_EQ(value.GetLevel(), 30.0);
        scenario.TrackedValueAt(scenario.FindTarget(3.0, false, -1.0), intensity, value);
        EXPECT_EQ(value.GetLevel(), c.value3);
        scenario.TrackedValueAt(scenario.FindTarget(4.0, false, -1.0), intensity, value);
        EXPECT_EQ(value.GetLevel(), c.value4);
        const ParamLevelC* own3 = scenario.FindTarget(3.0, false, -1.0)->GetLevels().FindEntry(1, INTENSITY, false);
        EXPECT_EQ(own3 != nullptr ? own3->GetState() : -1, c.state3Stored);
        scenario.TrackedValueAt(scenario.FindTarget(1.0, false, -1.0), intensity, value);
        EXPECT_EQ(value.GetLevel(), 50.0);
    }
}

TEST_F(CueRecordingTest, SystemBlocksLeaveTheChannelTracking)
{
    Record(1.0, 1, INTENSITY, 50.0);
    Record(2.0, 1, INTENSITY, 50.0, false, true);
    EXPECT_EQ(Own(2.0, 1), nullptr);

    // An existing move of cue 2 goes.
    Record(2.0, 1, INTENSITY, 30.0);
    ASSERT_NE(Own(2.0, 1), nullptr);
    Record(2.0, 1, INTENSITY, 50.0, false, true);
    EXPECT_EQ(Own(2.0, 1), nullptr);
    EXPECT_EQ(SourceOf(3.0, 1), 1.0);

    // A blocked entry ignores system blocks.
    Record(2.0, 1, INTENSITY, 50.0);
    Own(2.0, 1)->SetState(7);
    Record(2.0, 1, INTENSITY, 50.0, false, true);
    ASSERT_NE(Own(2.0, 1), nullptr);
    EXPECT_EQ(Own(2.0, 1)->GetState(), 7);
    Record(2.0, 1, INTENSITY, 60.0, false, true);
    EXPECT_EQ(Own(2.0, 1)->GetState(), 0);
    EXPECT_EQ(ValueAt(2.0, 1), 60.0);
}

TEST_F(CueRecordingTest, RecordingAtTheSource)
{
    Record(1.0, 1, INTENSITY, 50.0);
    list.RecordLevel(3.0, LevelTemplateC(1, INTENSITY), Level(70.0), false, true, false, -1.0, -1.0);
    EXPECT_EQ(Own(1.0, 1)->GetStoredLevel(), 70.0);
    EXPECT_EQ(Own(3.0, 1), nullptr);
    EXPECT_EQ(ValueAt(4.0, 1), 70.0);

    // With a blocked cue in between, the blocked cue is the source.
    list.SetCueMode(2.0, 2);
    list.RecordLevel(3.0, LevelTemplateC(1, INTENSITY), Level(20.0), false, true, false, -1.0, -1.0);
    EXPECT_EQ(Own(2.0, 1)->GetStoredLevel(), 20.0);
    EXPECT_EQ(Own(1.0, 1)->GetStoredLevel(), 70.0);

    // Nothing supplies a value: the nearest blocked cue before takes it.
    list.RecordLevel(4.0, LevelTemplateC(9, INTENSITY), Level(35.0), false, true, false, -1.0, -1.0);
    ASSERT_NE(Own(2.0, 9), nullptr);
    EXPECT_EQ(Own(2.0, 9)->GetStoredLevel(), 35.0);
    // A value held by the base target stays there; the first cue takes it.
    list.SetCueMode(2.0, 1);
    list.RecordLevel(-4.0, LevelTemplateC(8, INTENSITY), Level(10.0), false, false, false, -1.0, -1.0);
    list.RecordLevel(3.0, LevelTemplateC(8, INTENSITY), Level(45.0), false, true, false, -1.0, -1.0);
    EXPECT_EQ(list.GetBaseTarget().GetLevels().FindEntry(8, INTENSITY, false)->GetStoredLevel(), 10.0);
    EXPECT_EQ(Own(1.0, 8)->GetStoredLevel(), 45.0);
}

TEST_F(CueRecordingTest, RemovingMoves)
{
    Record(1.0, 1, INTENSITY, 50.0);
    Record(2.0, 1, INTENSITY, 30.0);
    // With preserve, cue 3 keeps the 30 it had.
    list.RemoveMove(2.0, LevelTemplateC(1, INTENSITY), true, false, -1.0);
    EXPECT_EQ(Own(2.0, 1), nullptr);
    ASSERT_NE(Own(3.0, 1), nullptr);
    EXPECT_EQ(Own(3.0, 1)->GetStoredLevel(), 30.0);
    EXPECT_EQ(Own(3.0, 1)->GetState(), 2);
    EXPECT_EQ(ValueAt(2.0, 1), 50.0);

    // Tracking: the later cues lose it as well; the asserts that follow
    // lose what they asserted.
    Record(2.0, 2, INTENSITY, 40.0);
    list.AssertRange(4.0, *Channels({{2, INTENSITY}}), false, -1.0, -1.0);
    ASSERT_NE(Own(4.0, 2), nullptr);
    list.RemoveMove(2.0, LevelTemplateC(2, INTENSITY), false, false, -1.0);
    EXPECT_EQ(Own(4.0, 2), nullptr);
    EXPECT_EQ(SourceOf(5.0, 2), -4.0);

    // Removing over a range finds the first cue that has the move.
    Record(3.0, 3, INTENSITY, 60.0);
    list.RemoveMove(2.0, LevelTemplateC(3, INTENSITY), false, false, 4.0);
    EXPECT_EQ(Own(3.0, 3), nullptr);
    // Nothing moves channel 3 any more: no index names it.
    EXPECT_EQ(list.GetMoveIndex().FindEntry(3, INTENSITY, false), nullptr);
    EXPECT_FALSE(list.GetChannelIndex().HasEntry(3, INTENSITY));
}

TEST_F(CueRecordingTest, AssertsToggle)
{
    Record(1.0, 5, INTENSITY, 50.0);
    Record(3.0, 5, INTENSITY, 70.0);
    const auto channels = Channels({{5, INTENSITY}});
    list.AssertRange(2.0, *channels, true, 4.0, -1.0);
    EXPECT_EQ(Own(2.0, 5)->GetState(), 4);
    EXPECT_EQ(Own(3.0, 5)->GetState(), 0);
    EXPECT_EQ(Own(4.0, 5)->GetState(), 4);
    EXPECT_EQ(StateAt(4.0, 5), 4);
    EXPECT_EQ(list.GetMoveIndex().FindEntry(5, INTENSITY, false)->GetEntryMap()->Count(), 2u);
    EXPECT_TRUE(list.PartHasAsserts(2.0, -1.0));

    list.AssertRange(2.0, *channels, true, 4.0, -1.0);
    EXPECT_EQ(Own(2.0, 5), nullptr);
    EXPECT_EQ(Own(3.0, 5)->GetState(), 0);
    EXPECT_EQ(Own(4.0, 5), nullptr);
    // Nothing to assert where nothing tracks in.
    list.AssertRange(2.0, *Channels({{6, INTENSITY}}), false, 4.0, -1.0);
    EXPECT_EQ(Own(2.0, 6), nullptr);
}

TEST_F(CueRecordingTest, BlocksOnEntriesAndCues)
{
    Record(1.0, 1, INTENSITY, 50.0);
    Record(2.0, 1, INTENSITY, 30.0);
    const auto one = Channels({{1, INTENSITY}});
    // A real move stays as it was.
    list.BlockRange(2.0, *one, false, -1.0, -1.0);
    EXPECT_EQ(Own(2.0, 1)->GetState(), 0);
    // A tracked value becomes an explicit blocked entry.
    list.BlockRange(3.0, *one, false, -1.0, -1.0);
    ASSERT_NE(Own(3.0, 1), nullptr);
    EXPECT_EQ(Own(3.0, 1)->GetState(), 7);
    EXPECT_EQ(Own(3.0, 1)->GetStoredLevel(), 30.0);
    EXPECT_EQ(StateAt(3.0, 1), 7);
    // It holds when cue 2 changes.
    Record(2.0, 1, INTENSITY, 90.0);
    EXPECT_EQ(ValueAt(4.0, 1), 30.0);
    // While it holds a value of its own it shows as a move, so toggling
    // blocks (nothing changes) rather than unblocks.
    EXPECT_EQ(StateAt(3.0, 1), 3);
    list.BlockRange(3.0, *one, true, -1.0, -1.0);
    EXPECT_EQ(Own(3.0, 1)->GetState(), 7);
    // Back at 30 the block shows, and toggling drops it as a repeat.
    Record(2.0, 1, INTENSITY, 30.0);
    EXPECT_EQ(StateAt(3.0, 1), 7);
    list.BlockRange(3.0, *one, true, -1.0, -1.0);
    EXPECT_EQ(Own(3.0, 1), nullptr);
    EXPECT_EQ(ValueAt(4.0, 1), 30.0);
}

TEST_F(CueRecordingTest, UnblockingABlockedCueKeepsTheOtherChannelsBlocked)
{
    Record(1.0, 1, INTENSITY, 50.0);
    Record(1.0, 2, INTENSITY, 60.0);
    Record(1.0, 3, INTENSITY, 70.0);
    Record(2.0, 1, INTENSITY, 40.0);
    list.SetCueMode(2.0, 2);
    EXPECT_EQ(StateAt(2.0, 2), 7);

    list.BlockRange(2.0, *Channels({{2, INTENSITY}}), true, -1.0, -1.0);
    EXPECT_EQ(list.FindTarget(2.0, false, -1.0)->GetBasePartMode(), 1);
    EXPECT_EQ(Own(2.0, 2), nullptr);          // unblocked and tracking again
    EXPECT_EQ(Own(2.0, 3)->GetState(), 7);    // blocked by its entry now
    EXPECT_EQ(Own(2.0, 3)->GetStoredLevel(), 70.0);
    EXPECT_EQ(Own(2.0, 1)->GetState(), 0);    // its own move stays
    EXPECT_EQ(StateAt(2.0, 3), 7);
    Record(1.0, 3, INTENSITY, 10.0);
    EXPECT_EQ(ValueAt(3.0, 3), 70.0);
    EXPECT_EQ(ValueAt(3.0, 2), 60.0);
}

TEST_F(CueRecordingTest, FollowPreviousAndUndo)
{
    Record(1.0, 1, INTENSITY, 50.0);
    const auto one = Channels({{1, INTENSITY}});
    list.FollowPreviousRange(2.0, *one, true, false, false, 4.0);
    for (double cue : {2.0, 3.0, 4.0}) {
        ASSERT_NE(Own(cue, 1), nullptr) << cue;
        EXPECT_EQ(Own(cue, 1)->GetState(), 8);
        EXPECT_EQ(list.GetMoveIndex().FindEntry(1, INTENSITY, false)->GetEntryMap()->Find(-cue), Own(cue, 1));
    }
    // Undo: each becomes the level it followed.
    list.FollowPreviousRange(2.0, *one, true, false, false, 4.0);
    EXPECT_EQ(ValueAt(4.0, 1), 50.0);
    for (double cue : {2.0, 3.0, 4.0}) {
        const ParamLevelC* own = Own(cue, 1);
        EXPECT_TRUE(own == nullptr || own->GetState() != 8) << cue;
    }
}

TEST_F(CueRecordingTest, DeletingACue)
{
    Record(1.0, 1, INTENSITY, 50.0);
    Record(2.0, 1, INTENSITY, 30.0);
    Record(2.0, 2, INTENSITY, 20.0);
    const auto before = Look(3.0);
    list.DeleteCue(2.0, -1.0, true, -1.0);
    EXPECT_EQ(list.FindTarget(2.0, false, -1.0), nullptr);
    EXPECT_EQ(Look(3.0), before);

    // Tracking: the next cue takes what tracked into the deleted one.
    Record(4.0, 1, INTENSITY, 10.0);
    list.DeleteCue(4.0, -1.0, false, -1.0);
    EXPECT_EQ(ValueAt(5.0, 1), 30.0);

    // With a part, only the part goes.
    list.FindTarget(5.0, true, 2.0);
    list.FindTarget(5.0, true, 3.0);
    list.DeleteCue(5.0, 3.0, false, -1.0);
    ASSERT_NE(list.FindTarget(5.0, false, -1.0), nullptr);
    EXPECT_EQ(list.FindTarget(5.0, false, -1.0)->GetParts().FindOrCreate(3.0, false), nullptr);
}

TEST_F(CueRecordingTest, DeletingARunCueOnlyKeepsTheCueAfterIt)
{
    // Cue 2 repeats cue 1; cue 3 moves on. Deleting cues 2 to 4 cue-only
    // must leave cue 5 at 70, although cue 2 alone changed nothing.
    Record(1.0, 1, INTENSITY, 50.0);
    Record(2.0, 1, INTENSITY, 50.0);
    Record(3.0, 1, INTENSITY, 70.0);
    list.DeleteCue(2.0, -1.0, true, 4.0);
    EXPECT_EQ(Own(3.0, 1), nullptr);
    EXPECT_EQ(ValueAt(5.0, 1), 70.0);
    ASSERT_NE(Own(5.0, 1), nullptr);
    EXPECT_EQ(Own(5.0, 1)->GetState(), 2);

    // The same removal tracking lets cue 5 fall back to cue 1's value.
    list.FindTarget(2.0, true, -1.0);
    Record(2.0, 2, INTENSITY, 40.0);
    Record(3.0, 2, INTENSITY, 40.0);
    Record(4.0, 2, INTENSITY, 90.0);
    list.RemoveMove(2.0, LevelTemplateC(2, INTENSITY), false, false, 4.0);
    EXPECT_EQ(SourceOf(5.0, 2), -4.0);
}

TEST_F(CueRecordingTest, RecordCueWholeLooks)
{
    RecordedLevelListC levels;
    levels.FindEntry(1, INTENSITY, true)->SetLevel(50.0);
    levels.FindEntry(2, INTENSITY, true)->SetLevel(60.0);
    EXPECT_EQ(list.RecordCue(0.0, levels, false, false, false, -1.0), 1);
    EXPECT_EQ(list.RecordCue(-4.0, levels, false, false, false, -1.0), 1);
    EXPECT_TRUE(list.GetChannelIndex().IsEmpty());

    EXPECT_EQ(list.RecordCue(1.0, levels, false, false, false, -1.0), 0);
    EXPECT_EQ(ValueAt(3.0, 2), 60.0);

    // Replace: what cue 2 does not hold goes home (intensity 0).
    RecordedLevelListC only;
    only.FindEntry(1, INTENSITY, true)->SetLevel(70.0);
    EXPECT_EQ(list.RecordCue(2.0, only, true, false, false, -1.0), 0);
    EXPECT_EQ(ValueAt(2.0, 1), 70.0);
    EXPECT_EQ(ValueAt(2.0, 2), 0.0);

    // With a part, the recorded entries carry it.
    RecordedLevelListC partLevels;
    partLevels.FindEntry(3, INTENSITY, true)->SetLevel(25.0);
    EXPECT_EQ(list.RecordCue(6.0, partLevels, false, false, false, 2.0), 0);
    EXPECT_EQ(Own(6.0, 3)->GetPart(), 2.0);
    EXPECT_TRUE(list.FindTarget(6.0, false, -1.0)->ArePartsEnabled());
}

TEST_F(CueRecordingTest, DiscreteTiming)
{
    Record(1.0, 1, INTENSITY, 50.0);
    RecordedLevelListC templates;
    ParamLevelC* timing = templates.FindEntry(1, INTENSITY, true);
    timing->SetTime(-3);
    timing->SetDelay(-1);
    list.SetDiscreteTiming(1.0, *timing);
    EXPECT_EQ(Own(1.0, 1)->GetTime(), -3);
    EXPECT_EQ(Own(1.0, 1)->GetDelay(), -1);
    timing->SetTime(-1);
    timing->SetDelay(1000);
    list.SetDiscreteTiming(1.0, *timing);
    EXPECT_EQ(Own(1.0, 1)->GetDelay(), -1);
    timing->SetTime(-2);
    timing->SetDelay(-1);
    list.SetDiscreteTiming(1.0, *timing);
    EXPECT_EQ(Own(1.0, 1)->GetTime(), -1);
    timing->SetTime(-1);
    timing->SetDelay(1000);
    list.SetDiscreteTiming(1.0, *timing);
    EXPECT_EQ(Own(1.0, 1)->GetDelay(), 1000);
    timing->SetDelay(-2);
    list.SetDiscreteTiming(1.0, *timing);
    EXPECT_EQ(Own(1.0, 1)->GetDelay(), -1);
}

TEST_F(CueRecordingTest, CopyingValuesKeepsTheIndex)
{
    Record(1.0, 1, INTENSITY, 50.0);
    Record(2.0, 1, INTENSITY, 30.0);
    Record(4.0, 1, INTENSITY, 80.0);
    list.AssertRange(3.0, *Channels({{1, INTENSITY}}), false, -1.0, -1.0);
    list.SetCueMode(3.0, 2);
    // Cue 2 takes cue 3's assert and block: its move leaves the index.
    list.CopyCueValues(2.0, -1.0, list.FindTarget(3.0, false, -1.0), -1.0);
    EXPECT_EQ(Own(2.0, 1)->GetState(), 4);
    EXPECT_EQ(list.FindTarget(2.0, false, -1.0)->GetBasePartMode(), 2);
    EXPECT_EQ(list.GetMoveIndex().FindEntry(1, INTENSITY, false)->GetEntryMap()->Find(-2.0), nullptr);
    EXPECT_EQ(ValueAt(3.0, 1), 50.0);
    // And back: cue 2 takes cue 4's move.
    list.CopyCueValues(2.0, -1.0, list.FindTarget(4.0, false, -1.0), -1.0);
    EXPECT_EQ(Own(2.0, 1)->GetState(), 0);
    EXPECT_EQ(ValueAt(3.0, 1), 80.0);
}
