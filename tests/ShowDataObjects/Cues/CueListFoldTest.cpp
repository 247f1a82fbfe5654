// What a cue store in Live leaves to the cue list: the stored values
// re-track over the store's range, and a stored move takes the time, delay,
// luminaire flag and part of the operator's value on stage.

#include <gtest/gtest.h>

#include "CueListTestSupport.h"
#include "ShowDataObjects/Core/KindLevelLists.h"
#include "ShowDataObjects/Cues/PartListC.h"

using namespace CueTest;

namespace {

// Stores moves in a few cues, calls RetrackRange or UpdateEntry, and reads the outcome back as the
// value each cue plays or as the cue's own move. Each test starts with a fresh fixture, but the
// table of cases in the first test shares one list and has to clear it between rows.
class CueListFoldTest : public CueListFixture {};

// Channel 1: 50 in cue 1, 20 in cue 2, 30 in cue 3, 70 in cue 5; cues 4
// and 6 track. Cue 1's value re-tracks.
TEST_F(CueListFoldTest, RetrackRangeCarriesTheValueThroughTheRangeUntilABlock)
{
    // Inside this test the bare NONE is this enumerator, a kind of block. The missing cue number
    // must therefore be written CueListC::NONE.
    enum Block { NONE, CUE_4, ENTRY_IN_CUE_4 };
    struct Case {
        const char* name;
        double to;
        bool preserve;
        Block block;
        double at[6]; // cues 1..6
    };
    // With range end 4 and no cue-only, the 20 of cue 2 and the 30 of cue 3 go, so 50 tracks
    // through cue 4 until cue 5 moves to 70. With range end 3, cue 3 has a move of its own and
    // keeps 30. Cue-only with range end 4 makes cue 4 hold the 30 it played before.
    const Case cases[] = {
        {"the cue alone changes nothing", CueListC::NONE, false, NONE, {50, 20, 30, 30, 70, 70}},
        {"a range end at the cue neither", 1.0, false, NONE, {50, 20, 30, 30, 70, 70}},
        {"the moves below the range end give way", 4.0, false, NONE, {50, 50, 50, 50, 70, 70}},
        {"the range end keeps its own move", 3.0, false, NONE, {50, 50, 30, 30, 70, 70}},
        {"cue only: the cue after the walk keeps what it played", 4.0, true, NONE, {50, 50, 50, 30, 70, 70}},
        {"a long range takes every move", 6.0, false, NONE, {50, 50, 50, 50, 50, 50}},
        {"a blocked cue stops it and keeps its look", 6.0, false, CUE_4, {50, 50, 50, 30, 70, 70}},
        {"a blocked entry stops it", 6.0, false, ENTRY_IN_CUE_4, {50, 50, 50, 30, 70, 70}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This removes the cues of the previous row, so that no move or block of one case reaches
        // the next.
        list.DeleteRange(0.0, 10.0);
        for (double cue : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0})
            list.FindTarget(cue, true, CueListC::NONE);
        Record(1.0, 1, INTENSITY, 50.0);
        Record(2.0, 1, INTENSITY, 20.0);
        Record(3.0, 1, INTENSITY, 30.0);
        Record(5.0, 1, INTENSITY, 70.0);
        Record(2.0, 2, INTENSITY, 20.0); // not re-tracked
        // The block is set after the moves are recorded, so cue 4 is blocked while 30 tracks into
        // it. That is the 30 expected there once cue 3's own move has given way.
        if (c.block == CUE_4)
            list.SetCueMode(4.0, CueListC::BLOCKED_CUE);
        if (c.block == ENTRY_IN_CUE_4)
            list.BlockRange(4.0, *Channels({{1, INTENSITY}}), false, CueListC::NONE, CueListC::NONE);

        list.RetrackRange(1.0, Channels({{1, INTENSITY}}).get(), c.preserve, c.to);
        for (int cue = 1; cue <= 6; ++cue)
            EXPECT_EQ(ValueAt(cue, 1), c.at[cue - 1]) << "cue " << cue;
        EXPECT_EQ(ValueAt(2.0, 2), 20.0) << "a channel not named keeps its move";
    }
}

TEST_F(CueListFoldTest, RetrackRangeWithoutEntriesTakesEveryChannelAndLeavesEffectsAlone)
{
    for (double cue : {1.0, 2.0, 3.0})
        list.FindTarget(cue, true, CueListC::NONE);
    Record(1.0, 1, INTENSITY, 50.0);
    Record(1.0, 2, PAN, 90.0);
    Record(2.0, 1, INTENSITY, 20.0);
    Record(2.0, 2, PAN, 10.0);
    // The effect sits on the same key and cue as the pan move of 10 that the re-tracking removes,
    // so the test shows that the move goes without its assignment.
    list.SetEffectRange(2.0, 4.0, Channels({{2, PAN}}).get(), false, CueListC::NONE, false);
    // A null channel list stands for every channel. Cue 2 loses both moves and plays cue 1's
    // values: 50 instead of 20, and 90 instead of 10.
    list.RetrackRange(1.0, nullptr, false, 3.0);
    EXPECT_EQ(ValueAt(2.0, 1), 50.0);
    EXPECT_EQ(ValueAt(2.0, 2, PAN), 90.0);
    const ParamLevelC* assignment = list.FindTarget(2.0, false, CueListC::NONE)->GetEffectAssignments().FindEntry(
        2, PAN, false);
    ASSERT_NE(assignment, nullptr) << "the effect assignment stays";
    EXPECT_EQ(assignment->GetEffect(), 4.0);
}

TEST_F(CueListFoldTest, UpdateEntryGivesTheStoredMoveTheManualTimingAndPart)
{
    Record(1.0, 1, INTENSITY, 50.0);
    RecordedLevelListC manual;
    ParamLevelC* given = manual.FindEntry(1, INTENSITY, true);
    given->SetTime(3000);
    given->SetDelay(500);
    given->SetFlag(true);
    given->SetPart(2.0);
    // A return of 0 does not show that something was stored: the calls below with no own move, a
    // null entry or an unknown cue return 0 as well.
    EXPECT_EQ(list.UpdateEntry(1.0, given), 0);
    const ParamLevelC* own = Own(1.0, 1);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetTime(), 3000);
    EXPECT_EQ(own->GetDelay(), 500);
    EXPECT_TRUE(own->GetFlag());
    EXPECT_EQ(own->GetPart(), 2.0);
    // Nothing in this test creates part 2 beforehand, so the update itself must have switched
    // parts on and added it.
    TargetC* cue = list.FindTarget(1.0, false, CueListC::NONE);
    EXPECT_TRUE(cue->ArePartsEnabled());
    EXPECT_NE(cue->GetParts().FindOrCreate(2.0, false), nullptr) << "the part exists";

    // Time and delay not given leave the move's own; "Time" Enter clears it.
    given->SetTime(-2);
    // In the given entry -1 means "leave alone", so the delay stays 500 and the part 2.0. The time
    // of -2 asks for clearing and turns the stored 3000 into -1.
    given->SetDelay(-1);
    given->SetPart(-1.0);
    list.UpdateEntry(1.0, given);
    EXPECT_EQ(Own(1.0, 1)->GetTime(), -1);
    EXPECT_EQ(Own(1.0, 1)->GetDelay(), 500);
    EXPECT_EQ(Own(1.0, 1)->GetPart(), 2.0);

    // Without a move of its own, or without a manual value, nothing.
    ParamLevelC* other = manual.FindEntry(2, INTENSITY, true);
    // Channel 2 has no move in cue 1, so its time has nothing to attach to, and the update must
    // not create a move for it.
    other->SetTime(1000);
    EXPECT_EQ(list.UpdateEntry(1.0, other), 0);
    EXPECT_EQ(Own(1.0, 2), nullptr);
    EXPECT_EQ(list.UpdateEntry(1.0, nullptr), 0);
    EXPECT_EQ(list.UpdateEntry(9.0, other), 0);
}

} // namespace
