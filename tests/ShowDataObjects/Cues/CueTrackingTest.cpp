// The tracking computation: the source of a value at a cue, the value, the
// state a parameter shows, a cue's look, and marks.

#include <gtest/gtest.h>

#include "CueListTestSupport.h"
#include "ShowDataObjects/Core/DisplayLevelC.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Core/TimingSlotC.h"
#include "ShowDataObjects/Cues/PartListC.h"
#include "ShowDataObjects/Cues/TargetPartC.h"

using namespace CueTest;

// Each test records a few levels, edits the list and then asks what is in force at a cue: which
// cue supplies the value, the value itself, the state shown for it, the computed look and the
// marks. The fixture's shared list gets its cues in SetUp, while the table and timing tests build
// a list of their own on the same root, which supplies settings, home values and palettes.
// CueMarkTest extends the fixture with a channel that goes dark and comes back, and the mark tests
// start from that. Root settings steer the results, so a test sets them before the call that
// depends on them.
class CueTrackingTest : public CueListFixture {
protected:
    void SetUp() override
    {
        // The cues start empty, so nothing tracks until a test records. Cue 9 is left out on
        // purpose: a later test uses it as the cue that does not exist.
        for (double cue : {1.0, 2.0, 3.0, 4.0})
            list.FindTarget(cue, true, CueListC::NONE);
    }
};

// Intensity 50 in cue 1 only, then one edit of cue 2: the source and state
// every cue shows.
TEST_F(CueTrackingTest, SourcesAndStatesTable)
{
    // Sources are the cue numbers that supply the value, states are what EntryStateAt returns, and
    // value3 is the level found at cue 3. The edit is a plain function pointer, so its lambdas
    // cannot capture and must reach the list through their parameter.
    struct Case {
        const char* name;
        void (*edit)(CueListC&);
        double source2;
        double source3;
        int state2;
        int state3;
        double value3;
    };
    // The states seen here are 1 tracking, 2 a move up, 3 a move down, 4 an assert, 7 blocked and
    // 10 redundant. Cue 3 shows 1 in each row because the edit touches cue 2 only. A blocked cue
    // becomes the source without a recorded level, while an assert leaves cue 1 as the source.
    const Case cases[] = {
        {"tracking only", [](CueListC&) {}, 1.0, 1.0, 1, 1, 50.0},
        {"blocked cue 2", [](CueListC& l) { l.SetCueMode(2.0, 2); }, 2.0, 2.0, 7, 1, 50.0},
        {"asserted in cue 2",
         [](CueListC& l) { l.AssertRange(2.0, *Channels({{1, INTENSITY}}), false, -1.0, -1.0); }, 1.0, 1.0, 4, 1,
         50.0},
        {"30 in cue 2 moves down",
         [](CueListC& l) {
             // From 50 down to 30 gives state 3; the next row goes from 50 up to 70 and gives 2.
             l.RecordLevel(2.0, LevelTemplateC(1, INTENSITY), Level(30.0), false, false, false, -1.0, -1.0);
         },
         2.0, 2.0, 3, 1, 30.0},
        {"70 in cue 2 moves",
         [](CueListC& l) {
             l.RecordLevel(2.0, LevelTemplateC(1, INTENSITY), Level(70.0), false, false, false, -1.0, -1.0);
         },
         2.0, 2.0, 2, 1, 70.0},
        {"50 in cue 2 is redundant",
         [](CueListC& l) {
             // Recorded without system blocks, an equal level is still stored, so cue 2 becomes
             // the source although the value stays 50.
             l.RecordLevel(2.0, LevelTemplateC(1, INTENSITY), Level(50.0), false, false, false, -1.0, -1.0);
         },
         2.0, 2.0, 10, 1, 50.0},
        {"50 in cue 2 blocked",
         [](CueListC& l) {
             l.RecordLevel(2.0, LevelTemplateC(1, INTENSITY), Level(50.0), false, false, false, -1.0, -1.0);
             // The entry exists only because of the recording just before; the lookup does not
             // create one. Its state of 7 takes precedence over the redundancy that the same level
             // shows in the row above.
             l.FindTarget(2.0, false, -1.0)->GetLevels().FindEntry(1, INTENSITY, false)->SetState(7);
         },
         2.0, 2.0, 7, 1, 50.0},
        {"50 recorded with system blocks stays tracking",
         [](CueListC& l) {
             l.RecordLevel(2.0, LevelTemplateC(1, INTENSITY), Level(50.0), false, false, true, -1.0, -1.0);
         },
         1.0, 1.0, 1, 1, 50.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh list for each row keeps one edit from leaking into the next.
        CueListC scenario;
        scenario.SetShowRoot(&root);
        for (double cue : {1.0, 2.0, 3.0})
            scenario.FindTarget(cue, true, -1.0);
        scenario.RecordLevel(1.0, LevelTemplateC(1, INTENSITY), Level(50.0), false, false, false, -1.0, -1.0);
        c.edit(scenario);

        double source = 0.0;
        // The entry is returned and the supplying cue is written through the pointer. In the
        // blocked row the two differ in origin: the level is the 50 recorded in cue 1, but the
        // source reported is 2.
        const ParamLevelC* at3 =
            scenario.FindTrackedSource(scenario.FindTarget(3.0, false, -1.0), LevelTemplateC(1, INTENSITY), false,
                                       &source);
        ASSERT_NE(at3, nullptr);
        EXPECT_EQ(at3->GetStoredLevel(), c.value3);
        EXPECT_EQ(source, c.source3);
        scenario.FindTrackedSource(scenario.FindTarget(2.0, false, -1.0), LevelTemplateC(1, INTENSITY), false,
                                   &source);
        EXPECT_EQ(source, c.source2);
        EXPECT_EQ(scenario.EntryStateAt(2.0, LevelTemplateC(1, INTENSITY)), c.state2);
        EXPECT_EQ(scenario.EntryStateAt(3.0, LevelTemplateC(1, INTENSITY)), c.state3);
        // An assert is no move: the index holds cue 1 only.
        const ParamLevelC* index = scenario.GetMoveIndex().FindEntry(1, INTENSITY, false);
        ASSERT_NE(index, nullptr);
        // Rows that record a level may index cue 2 as well, so the loop looks for asserts instead
        // of counting entries.
        for (const auto& item : index->GetEntryMap()->Entries())
            EXPECT_NE(item.second->GetState(), 4);
    }
}

TEST_F(CueTrackingTest, FollowsPreviousResolvesOrGivesNothing)
{
    Record(1.0, 1, INTENSITY, 50.0);
    list.FollowPreviousRange(2.0, *Channels({{1, INTENSITY}}), false, false, false, -1.0);
    ASSERT_NE(Own(2.0, 1), nullptr);
    EXPECT_EQ(Own(2.0, 1)->GetState(), 8);

    TargetC* cue3 = list.FindTarget(3.0, false, -1.0);
    double source = 0.0;
    // A null result does not mean that nothing was found: the source still names cue 2, whose
    // entry follows and was not resolved.
    EXPECT_EQ(list.FindTrackedSource(cue3, LevelTemplateC(1, INTENSITY), false, &source), nullptr);
    EXPECT_EQ(source, 2.0);
    // Resolving combines two cues: the level 50 comes from cue 1, the state 8 from the following
    // entry in cue 2.
    const ParamLevelC* resolved = list.FindTrackedSource(cue3, LevelTemplateC(1, INTENSITY), true, &source);
    ASSERT_NE(resolved, nullptr);
    EXPECT_EQ(resolved->GetStoredLevel(), 50.0);
    EXPECT_EQ(resolved->GetState(), 8);

    // Cue 1 changes: the follower follows. A look that is not complete
    // leaves a followed value out.
    Record(1.0, 1, INTENSITY, 80.0);
    EXPECT_EQ(list.FindTrackedSource(cue3, LevelTemplateC(1, INTENSITY), true, nullptr)->GetStoredLevel(), 80.0);
    EXPECT_EQ((Look(3.0).count({1, INTENSITY})), 0u);
    // The entry stores 8, yet the state shown is 1, since the value is simply the one tracking in.
    EXPECT_EQ(StateAt(2.0, 1), 1);

    // Not resolved, a computed look leaves it out; resolved, it shows 8.
    ChannelLevelListC out(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
    list.ComputeLevelsAt(2.0, out, false, false, false, -1.0);
    EXPECT_EQ(out.FindEntry(1, INTENSITY, false), nullptr);
    list.ComputeLevelsAt(2.0, out, true, true, false, -1.0);
    ASSERT_NE(out.FindEntry(1, INTENSITY, false), nullptr);
    EXPECT_EQ(out.FindEntry(1, INTENSITY, false)->GetState(), 8);
    EXPECT_EQ(out.FindEntry(1, INTENSITY, false)->GetDisplay()->GetValueC(), 8);
}

TEST_F(CueTrackingTest, BaseTargetIsWhereEveryCueStarts)
{
    // Cue number -4 addresses the base target when recording. As a source, the base target is
    // reported as -1, and -4 there means that nothing supplies a value.
    list.RecordLevel(-4.0, LevelTemplateC(2, INTENSITY), Level(40.0), false, false, false, -1.0, -1.0);
    for (double cue : {1.0, 3.0, 4.0}) {
        EXPECT_EQ(SourceOf(cue, 2), -1.0) << cue;
        EXPECT_EQ(ValueAt(cue, 2), 40.0) << cue;
    }
    // The outer parentheses are needed: the comma inside the braces would otherwise split the
    // macro's arguments.
    EXPECT_EQ((Look(4.0)[{2, INTENSITY}]), 40.0);
    // A level of 0 is a move like another, so cue 4 now takes its value from cue 3 while cue 2
    // still reads the base target.
    Record(3.0, 2, INTENSITY, 0.0);
    EXPECT_EQ(SourceOf(4.0, 2), 3.0);
    EXPECT_EQ(SourceOf(2.0, 2), -1.0);
    // Rebuilding from scratch indexes the cues but leaves the base target
    // out; indexing the base target alone brings it back.
    list.RebuildTrackIndex(nullptr, -1.0);
    // The lookup relies on the index: the base target still holds its 40, but unindexed it is not
    // found.
    EXPECT_EQ(SourceOf(2.0, 2), -4.0);
    list.RebuildTrackIndex(nullptr, -4.0);
    EXPECT_EQ(SourceOf(2.0, 2), -1.0);
    EXPECT_EQ(list.ComputeLevelsAt(-4.0, *Channels({}), true, false, false, -1.0), 0);
}

TEST_F(CueTrackingTest, HomeValuesAndMissingCues)
{
    root.homes[PAN] = 50.0;
    LevelDataC value;
    // False means that no cue supplies a value; the output is filled all the same, with the
    // parameter's home level.
    EXPECT_FALSE(list.TrackedValueAt(list.FindTarget(2.0, false, -1.0), LevelTemplateC(1, PAN), value));
    EXPECT_EQ(value.GetLevel(), 50.0);
    EXPECT_FALSE(list.TrackedValueAt(nullptr, LevelTemplateC(1, INTENSITY), value));
    EXPECT_EQ(value.GetLevel(), 0.0);
    // A cue that does not exist shows as tracking, not as an error.
    EXPECT_EQ(list.EntryStateAt(9.0, LevelTemplateC(1, INTENSITY)), 1);

    ChannelLevelListC out(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
    // The return value is 0 on success, even with an empty result, and 1 when the cue does not
    // exist.
    EXPECT_EQ(list.ComputeLevelsAt(-4.0, out, true, true, false, -1.0), 0);
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_EQ(list.ComputeLevelsAt(9.0, out, true, true, false, -1.0), 1);

    // With ten channels, channel 12 can still be recorded, but the computed look gives it a
    // channel without entries, while channel 3 shows its 70.
    root.settings.SetNumberOfChannels(10);
    Record(1.0, 12, INTENSITY, 70.0);
    Record(1.0, 3, INTENSITY, 70.0);
    EXPECT_EQ(list.ComputeLevelsAt(2.0, out, true, false, false, -1.0), 0);
    EXPECT_EQ(out.FindEntry(3, INTENSITY, false)->GetStoredLevel(), 70.0);
    ASSERT_NE(out.FindChannel(12, false), nullptr);
    EXPECT_EQ(out.FindChannel(12, false)->EntryCount(), 0);
}

TEST_F(CueTrackingTest, ReferencedLevelsResolve)
{
    root.palettes[7.0] = 65.0;
    LevelDataC palette;
    // No level is set next to the reference, so 65 can only come from the root's palette.
    palette.SetSource(LevelDataC::REF_PALETTE, TObjectId(7.0, 1.0, -1.0));
    list.RecordLevel(1.0, LevelTemplateC(1, INTENSITY), palette, false, false, false, -1.0, -1.0);
    LevelDataC value;
    EXPECT_TRUE(list.TrackedValueAt(list.FindTarget(3.0, false, -1.0), LevelTemplateC(1, INTENSITY), value));
    EXPECT_EQ(value.GetLevel(), 65.0);
    EXPECT_EQ(value.GetRefKind(), LevelDataC::REF_PALETTE);
    // Without the root's resolving the stored level stays.
    list.SetShowRoot(nullptr);
    // The same value object held 65 before, so reading 0 shows that it is overwritten with the
    // stored level.
    list.TrackedValueAt(list.FindTarget(3.0, false, -1.0), LevelTemplateC(1, INTENSITY), value);
    EXPECT_EQ(value.GetLevel(), 0.0);
}

TEST_F(CueTrackingTest, LinkedColourParametersDecideRedundancy)
{
    Record(1.0, 1, RED, 40.0); // green becomes explicit at its home value
    ASSERT_NE(Own(1.0, 1, GREEN), nullptr);
    EXPECT_EQ(Own(1.0, 1, GREEN)->GetState(), 2);

    Record(2.0, 1, RED, 40.0);
    EXPECT_EQ(StateAt(2.0, 1, RED), 10); // green, made explicit too, repeats as well
    // Red still repeats its 40, but green moves from its home value to 80, and a move of one
    // linked parameter makes the other show as a move too.
    Record(2.0, 1, GREEN, 80.0);
    EXPECT_EQ(StateAt(2.0, 1, RED), 2);

    ChannelLevelListC out(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
    list.ComputeLevelsAt(2.0, out, true, true, false, -1.0);
    EXPECT_EQ(out.FindEntry(1, RED, false)->GetState(), 2);
    EXPECT_EQ(out.FindEntry(1, GREEN, false)->GetState(), 2);

    // Without colour systems every parameter stands alone.
    root.linkColours = false;
    // Judged alone, red goes from 40 to 40 and is redundant again, although green still moves.
    EXPECT_EQ(StateAt(2.0, 1, RED), 10);
}

TEST_F(CueTrackingTest, LookWithTimingAndStates)
{
    // This call fills every slot, so it has to come before the one that gives the intensity-down
    // slot its own 4000 and 500. Both precede the creation of the cues below, unlike the fixture's
    // cues, which exist already.
    root.settings.GetDefaultCueTime().SetSlot(2000, 0, 0, true);
    root.settings.GetDefaultCueTime().SetSlot(4000, 500, PartTimingC::SLOT_INTENSITY_DOWN, false);
    CueListC timed;
    timed.SetShowRoot(&root);
    for (double cue : {1.0, 2.0, 3.0})
        timed.FindTarget(cue, true, -1.0);
    timed.RecordLevel(1.0, LevelTemplateC(1, INTENSITY), Level(80.0), false, false, false, -1.0, -1.0);
    timed.RecordLevel(2.0, LevelTemplateC(1, INTENSITY), Level(30.0), false, false, false, -1.0, -1.0);
    timed.RecordLevel(2.0, LevelTemplateC(1, PAN), Level(25.0), false, false, false, -1.0, -1.0);
    // Only the time becomes discrete; the delay still comes from the cue's slot, hence 900 with a
    // delay of 0 below.
    timed.FindTarget(2.0, false, -1.0)->GetLevels().FindEntry(1, PAN, false)->SetTime(900);

    ChannelLevelListC out(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
    ASSERT_EQ(timed.ComputeLevelsAt(2.0, out, true, true, true, -1.0), 0);
    const ParamLevelC* intensity = out.FindEntry(1, INTENSITY, false);
    ASSERT_NE(intensity, nullptr);
    // 80 to 30 is a move down, which also selects the slot the timing is taken from.
    EXPECT_EQ(intensity->GetState(), 3);
    EXPECT_EQ(intensity->GetTime(), 4000); // the down slot
    EXPECT_EQ(intensity->GetDelay(), 500);
    const ParamLevelC* pan = out.FindEntry(1, PAN, false);
    EXPECT_EQ(pan->GetState(), 2);
    EXPECT_EQ(pan->GetTime(), 900); // its own discrete time
    EXPECT_EQ(pan->GetDelay(), 0);

    timed.ComputeLevelsAt(3.0, out, true, true, true, -1.0);
    EXPECT_EQ(out.FindEntry(1, INTENSITY, false)->GetState(), 1);
    EXPECT_EQ(out.FindEntry(1, INTENSITY, false)->GetStoredLevel(), 30.0);
    // Not resolved, the tracked values are left out.
    timed.ComputeLevelsAt(3.0, out, false, false, false, -1.0);
    // The list still held cue 3's intensity from the previous call, so null also shows that
    // computing drops old entries.
    EXPECT_EQ(out.FindEntry(1, INTENSITY, false), nullptr);
}

// Channel 1 up in cue 1, dark in cue 2, up in cue 3 with a new pan: the pan
// move is shown in the dark cue 2.
class CueMarkTest : public CueTrackingTest {
protected:
    void SetUp() override
    {
        CueTrackingTest::SetUp();
        Record(1.0, 1, INTENSITY, 50.0);
        Record(1.0, 1, PAN, 10.0);
        Record(2.0, 1, INTENSITY, 0.0);
        Record(3.0, 1, INTENSITY, 60.0);
        Record(3.0, 1, PAN, 90.0);
    }
    // The returned pointer belongs to m_out, which each call replaces. A result must be read
    // before the next call, as it dangles afterwards.
    ParamLevelC* Shown(double cue, int parameter)
    {
        m_out = std::make_unique<ChannelLevelListC>(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
        list.ComputeLevelsAt(cue, *m_out, true, true, false, -1.0);
        return m_out->FindEntry(1, parameter, false);
    }
    std::unique_ptr<ChannelLevelListC> m_out;
};

TEST_F(CueMarkTest, AutomaticMarksFollowTheAutoMarkSetting)
{
    TargetC* cue2 = list.FindTarget(2.0, false, -1.0);
    root.settings.SetAutoMark(false);
    EXPECT_EQ(list.FindMarkSourceCue(cue2, 1, false, nullptr), nullptr);
    EXPECT_FALSE(list.PartHasPendingMarks(2.0, 1.0));

    root.settings.SetAutoMark(true);
    // The source is the later cue: channel 1 is dark in cue 2 and rises to 60 in cue 3, where pan
    // goes from 10 to 90.
    EXPECT_EQ(list.FindMarkSourceCue(cue2, 1, false, nullptr), list.FindTarget(3.0, false, -1.0));
    EXPECT_TRUE(list.PartHasPendingMarks(2.0, 1.0));
    EXPECT_FALSE(list.PartHasPendingMarks(1.0, 1.0)); // channel 1 is up in cue 1
    ChannelLevelC shown(LEVEL_KIND_DISPLAY);
    // The number tells MarkDisplay which channel to look up, so it is set first.
    shown.SetNumber(1.0);
    list.MarkDisplay(cue2, shown, false, false, -1.0);
    ASSERT_NE(shown.FindEntry(PAN), nullptr);
    EXPECT_EQ(shown.FindEntry(PAN)->GetStoredLevel(), 90.0);
    // State 5 stands for an automatic mark; an explicit one shows 11 in the next test. The source
    // id points at cue 3, where the level is recorded.
    EXPECT_EQ(shown.FindEntry(PAN)->GetState(), 5);
    EXPECT_EQ(shown.FindEntry(PAN)->GetLevelData()->GetSource(), TObjectId(3.0, 1.0, -1.0));

    // A part that takes no automatic marks has none.
    list.FindTarget(3.0, false, -1.0)->GetBasePart()->SetFlagA(true);
    EXPECT_EQ(list.FindMarkSourceCue(cue2, 1, false, nullptr), nullptr);

    // The timing summary counts the pending mark into cue 2.
    list.FindTarget(3.0, false, -1.0)->GetBasePart()->SetFlagA(false);
    list.RefreshCueTimingSummary(2.0);
    EXPECT_TRUE(cue2->GetBasePart()->HasMarks());
    // Cue 2 has no pan entry of its own; its focus slot counts as used because of the marked pan.
    EXPECT_TRUE(cue2->GetBasePart()->GetTiming().GetSlot(PartTimingC::SLOT_FOCUS)->IsUsed());
}

TEST_F(CueMarkTest, ExplicitMarkIntoAnEarlierCue)
{
    // With automatic marks off, what shows in cue 2 can only come from the explicit mark.
    root.settings.SetAutoMark(false);
    list.MarkRange(3.0, *Channels({{1, PAN}}), 2.0, -1.0, -1.0);
    // The mark is kept on the entry that moves, as the number of the cue it is marked into; cue 2
    // itself only gets a flag.
    EXPECT_EQ(Own(3.0, 1, PAN)->GetMark(), 2.0);
    EXPECT_TRUE(list.FindTarget(2.0, false, -1.0)->IsPartMarked(-1.0, false));
    EXPECT_EQ(list.LastMarkCueBefore(3.0), 2.0);

    const ParamLevelC* pan = Shown(2.0, PAN);
    ASSERT_NE(pan, nullptr);
    EXPECT_EQ(pan->GetStoredLevel(), 90.0);
    EXPECT_EQ(pan->GetState(), 11);
    EXPECT_EQ(Shown(2.0, INTENSITY)->GetState(), 9); // its own (dark) move
    EXPECT_EQ(Shown(3.0, PAN)->GetStoredLevel(), 90.0);

    // Unmarking clears it; marking the mark cue off makes marks automatic.
    list.MarkRange(3.0, *Channels({{1, PAN}}), -1.0, -1.0, -1.0);
    EXPECT_EQ(Own(3.0, 1, PAN)->GetMark(), -1.0);
    list.MarkRange(3.0, *Channels({{1, PAN}}), 2.0, -1.0, -1.0);
    list.SetMarkCue(2.0, false, -1.0);
    // The two ways of undoing differ: unmarking the entry stores -1, no mark, while switching off
    // the mark cue turns its 2 into 0, automatic.
    EXPECT_EQ(Own(3.0, 1, PAN)->GetMark(), 0.0);
    EXPECT_FALSE(list.FindTarget(2.0, false, -1.0)->IsPartMarked(-1.0, false));
}

TEST_F(CueMarkTest, MarkingIntoACueWithoutIntensityDarkensIt)
{
    root.settings.SetAutoMark(false);
    list.FindTarget(2.5, true, -1.0);
    // Cue 2.5 lies between the dark cue 2 and cue 3; cue 1.5 lies where the
    // channel is still up, so it gets an intensity of 0.
    list.FindTarget(1.5, true, -1.0);
    // The third argument is the cue to mark into. The channel rises from 0 to 60 in cue 3, so the
    // answer is true.
    EXPECT_TRUE(list.IntensityUpFromDark(3.0, 1, 1.5, false));
    list.MarkRange(3.0, *Channels({{1, PAN}}), 1.5, -1.0, -1.0);
    ASSERT_NE(Own(1.5, 1, INTENSITY), nullptr);
    EXPECT_EQ(Own(1.5, 1, INTENSITY)->GetStoredLevel(), 0.0);
    EXPECT_EQ(Own(3.0, 1, PAN)->GetMark(), 1.5);
    EXPECT_TRUE(list.IntensityUpFromDark(1.0, 1, -1.0, false)); // the list starts dark
    EXPECT_FALSE(list.IntensityUpFromDark(2.5, 1, -1.0, false)); // no move of its own
    // The same rise answers false when cue 3 is given as its own mark cue.
    EXPECT_FALSE(list.IntensityUpFromDark(3.0, 1, 3.0, false));
}

TEST_F(CueTrackingTest, TimingSummaryOncePerDispatch)
{
    root.settings.GetDefaultCueTime().SetSlot(2000, 0, 0, true);
    CueListC timed;
    timed.SetShowRoot(&root);
    TargetC* cue = timed.FindTarget(1.0, true, -1.0);
    timed.RecordLevel(1.0, LevelTemplateC(1, INTENSITY), Level(50.0), false, false, false, -1.0, -1.0);
    timed.RecordLevel(1.0, LevelTemplateC(1, PAN), Level(25.0), false, false, false, -1.0, -1.0);
    ParamLevelC* pan = cue->GetLevels().FindEntry(1, PAN, false);
    pan->SetTime(900);

    // A reference, so that each later refresh is visible through it and through the slot pointer
    // taken from it.
    const PartTimingC& timing = cue->GetBasePart()->GetTiming();
    timed.RefreshCueTimingSummary(1.0);
    // Going from dark to 50 uses the up slot, pan uses the focus slot, and no colour was recorded.
    EXPECT_TRUE(timing.GetSlot(PartTimingC::SLOT_INTENSITY_UP)->IsUsed());
    EXPECT_FALSE(timing.GetSlot(PartTimingC::SLOT_COLOUR)->IsUsed());
    const TimingSlotC* focus = timing.GetSlot(PartTimingC::SLOT_FOCUS);
    EXPECT_TRUE(focus->IsUsed());
    EXPECT_TRUE(focus->HasDiscrete());
    EXPECT_EQ(focus->GetLongest(), 2000); // the slot's own time is longer
    EXPECT_EQ(timing.GetLongest(), 2000);

    // Nothing is recounted until the show dispatches its changes again.
    pan->SetTime(5000);
    timed.RefreshCueTimingSummary(1.0);
    EXPECT_EQ(focus->GetLongest(), 2000);
    // A changed dispatch time is what lets the summary be recounted. Pan's discrete 5000 then
    // exceeds the slot's 2000 and becomes the longest time of both the slot and the part.
    root.dispatchTime += 62;
    timed.RefreshCueTimingSummary(1.0);
    EXPECT_EQ(focus->GetLongest(), 5000);
    EXPECT_EQ(timing.GetLongest(), 5000);
    EXPECT_FALSE(cue->GetBasePart()->HasRedundantMoves());
    EXPECT_FALSE(cue->GetBasePart()->HasAsserts());
}
