// Delete, CopyTo and Move_To through the target step on a real show: cues
// with their tracking, whole lists, numbered objects, effect steps; copies
// that keep their spacing, re-pointed references, record modes and marks,
// and the store of one target into a target of another type.

#include "ShowDataObjects/Cues/CueListsC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"
#include "ShowDataObjects/Objects/StepPointC.h"
#include "tests/Engine/Commands/TargetFixture.h"

namespace {

using namespace TargetTest;

// Runs delete, copy and move commands against a real show and checks which objects remain, what
// levels they give and where references point. The tests record cues through Move, build commands
// with Command or Copy, dispatch them, and read the outcome with CueNumbers and Tracked or from
// the objects themselves. Tracked computes the levels in force at a cue, so it also shows moves
// inherited from earlier cues, while CueNumbers shows which cues exist. A copy or move onto an
// existing target returns 22 and changes nothing until the command is confirmed and dispatched
// again.
class TargetDeleteCopyTest : public TargetFixtureC {
protected:
    // Creates the list when it is missing, so a check that a list is gone has to use FindCueList
    // with false instead.
    CueListC& List(double number = 1.0) { return *show.FindCueList(number, true); }
    // Records the channel's level as a move of the cue.
    void Move(double cue, int channel, double level, int parameter = INTENSITY, double list = 1.0)
    {
        // One call records one channel and parameter. A cue with several moves is built by several
        // calls, and the later ones add to what the cue already holds.
        ChannelLevelListC levels(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
        levels.FindEntry(channel, parameter, true)->SetLevel(level);
        ASSERT_EQ(List(list).RecordCue(Scaled(cue), levels, false, false, false, CueListC::NONE), 0);
    }
    // The level in force at the cue (-1 when nothing supplies one).
    double Tracked(double cue, int channel, int parameter = INTENSITY, double list = 1.0)
    {
        // Looks the list up without creating it, so that asking for a level cannot bring a deleted
        // list back.
        CueListC* cueList = show.FindCueList(list, false);
        if (cueList == nullptr)
            return -1.0;
        ChannelLevelListC levels(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
        // A failed computation gives -1 too, the same answer as a channel without a level.
        if (cueList->ComputeLevelsAt(Scaled(cue), levels, true, false, false, CueListC::NONE) != 0)
            return -1.0;
        return Level(levels, channel, parameter);
    }
    std::set<double> CueNumbers(double list = 1.0)
    {
        std::set<double> numbers;
        if (CueListC* cueList = show.FindCueList(list, false))
            for (const auto& element : cueList->Objects())
                numbers.insert(element.first / 10000.0);
        return numbers;
    }
    ParsedCommandC& Copy(std::int32_t operation, std::int32_t type, std::initializer_list<double> sources,
                         double destination, double list = -1.0, std::int32_t sourceType = 0,
                         double sourceList = -2.0)
    {
        ParsedCommandC& parsed = Command(operation, type, {destination}, list);
        CommandActionC& action = parsed.Action();
        // A source type of 0 means the same type as the destination. Tests that store a cue into a
        // submaster or a group pass TargetType::CUE here.
        action.Fields().secondTargetType = sourceType != 0 ? sourceType : type;
        // The default is -2 and not -1, because -1 is a value a caller may want to pass and means
        // no list.
        const double from = sourceList != -2.0 ? sourceList : list;
        // Each source goes into the command twice, as second target and in the table of source
        // numbers.
        for (double number : sources) {
            action.SetSecondTarget(TObjectId(number, from, -1.0));
            action.SecondTargetNumbers().FindOrCreate(number, true);
        }
        // The loop leaves the last source as the second target, so it is set back to the first.
        // The size check guards the dereference of an empty list.
        if (sources.size() > 0)
            action.SetSecondTarget(TObjectId(*sources.begin(), from, -1.0));
        return parsed;
    }
};

// ---- delete ------------------------------------------------------------------------------------

TEST_F(TargetDeleteCopyTest, DeletedCuesTrackIntoTheCueAfterTheirRun)
{
    // The cases delete a run of neighbours or two separate cues, each with and without tracking,
    // and name the cue whose levels are checked afterwards.
    struct CaseC {
        const char* name;
        bool cueOnly;
        std::initializer_list<double> deleted;
        double after; // the cue after the deleted ones
        double channelOne;
        double channelTwo;
    };
    const CaseC cases[] = {
        // With tracking the moves of the deleted cues go (a cue between two
        // deleted ones keeps its own); cue-only keeps the look of the cue
        // after each run.
        {"2 and 3 tracked", false, {2, 3}, 4, 10.0, -1.0},
        {"2 and 3 cue only", true, {2, 3}, 4, 30.0, 30.0},
        {"2 and 4 tracked", false, {2, 4}, 3, 30.0, 30.0},
        {"2 and 4 cue only", true, {2, 4}, 3, 30.0, 30.0},
    };
    for (const CaseC& c : cases) {
        // Each case starts from empty cue lists, since the case before has deleted some cues.
        show.GetCueLists()->DeleteAll();
        // Channel 1 moves in cues 1, 2 and 3, and channel 2 comes up in cue 3. Deleting 2 and 3
        // with tracking leaves cue 4 with channel 1 at 10 from cue 1 and no channel 2. With cue
        // only, cue 4 keeps the 30 and 30 it showed before.
        Move(1, 1, 10);
        Move(2, 1, 20);
        Move(3, 1, 30);
        Move(3, 2, 30);
        Move(4, 3, 40);
        ParsedCommandC& remove = Command(CommandActionC::OP_DELETE, TargetType::CUE, {}, 1.0);
        for (double cue : c.deleted)
            remove.Action().SetTarget(TObjectId(Scaled(cue), 1.0, -1.0));
        // A value of 2 asks for cue only and 1 for tracking.
        remove.Action().Fields().tracking = c.cueOnly ? 2 : 1;
        ASSERT_EQ(Dispatch(remove), 0) << c.name;
        std::set<double> left = {1, 2, 3, 4};
        for (double cue : c.deleted)
            left.erase(cue);
        // Checked before the levels, so a wrong level can be told apart from a wrong cue having
        // been deleted.
        EXPECT_EQ(CueNumbers(), left) << c.name;
        EXPECT_EQ(Tracked(c.after, 1), c.channelOne) << c.name;
        EXPECT_EQ(Tracked(c.after, 2), c.channelTwo) << c.name;
    }
}

TEST_F(TargetDeleteCopyTest, ListsGoWithTheirLastCueOrWhenNamedAlone)
{
    // List 2 holds a single cue, so deleting that cue must remove the list as well.
    Move(1, 1, 10, INTENSITY, 2.0);
    ASSERT_EQ(Dispatch(Command(CommandActionC::OP_DELETE, TargetType::CUE, {Scaled(1)}, 2.0)), 0);
    EXPECT_EQ(show.FindCueList(2.0, false), nullptr) << "the only cue took its list along";

    // The numbers left after the list went do not fall on another list.
    Move(2, 1, 20);
    // List 2 has to be recorded again because the delete above removed it. Cue 2 exists in list 1
    // and not in list 2, so a delete that strayed to another list would show up as a missing cue 2
    // in list 1.
    Move(1, 1, 10, INTENSITY, 2.0);
    ParsedCommandC& both = Command(CommandActionC::OP_DELETE, TargetType::CUE, {Scaled(2), Scaled(1)}, 2.0);
    ASSERT_EQ(Dispatch(both), 0);
    EXPECT_EQ(show.FindCueList(2.0, false), nullptr);
    EXPECT_EQ(CueNumbers(1.0), (std::set<double> {2}));

    // Two cues are recorded so that the list cannot vanish just through the loss of its last cue.
    // Number -1 with list 3 names the list itself.
    Move(1, 1, 10, INTENSITY, 3.0);
    Move(2, 1, 20, INTENSITY, 3.0);
    ParsedCommandC& list = Command(CommandActionC::OP_DELETE, TargetType::CUE, {}, 3.0);
    list.Action().ReplaceTarget(TObjectId(-1.0, 3.0, -1.0));
    ASSERT_EQ(Dispatch(list), 0);
    EXPECT_EQ(show.FindCueList(3.0, false), nullptr) << "a list named alone";

    // A missing source list is reported with 15, whereas a type that cannot be deleted is passed
    // over and gives 0.
    EXPECT_EQ(Dispatch(Command(CommandActionC::OP_DELETE, TargetType::CUE, {Scaled(1)}, 4.0)), 15);
    EXPECT_EQ(Dispatch(Command(CommandActionC::OP_DELETE, TargetType::RELAY, {Scaled(1)})), 0)
        << "a type that cannot be deleted";
}

TEST_F(TargetDeleteCopyTest, NumberedObjectsAndEffectSteps)
{
    for (double number : {1, 2, 3})
        show.FindPreset(Scaled(number), true);
    // Presets 1 and 3 are named and 2 is not, so the test also shows that a delete does not treat
    // two numbers as a range.
    EXPECT_EQ(Dispatch(Command(CommandActionC::OP_DELETE, TargetType::PRESET, {Scaled(1), Scaled(3)})), 0);
    EXPECT_EQ(show.FindPreset(Scaled(1), false), nullptr);
    EXPECT_NE(show.FindPreset(Scaled(2), false), nullptr);
    EXPECT_EQ(show.FindPreset(Scaled(3), false), nullptr);
    EXPECT_EQ(Dispatch(Command(CommandActionC::OP_DELETE, TargetType::PRESET, {Scaled(7)})), 17);

    // Steps close their gaps: steps 2 and 3 of four leave the first and the
    // last, whatever order the list renumbers in.
    EffectC* effect = show.FindEffect(Scaled(5), true);
    // Each step is labelled with its original number, which is how the survivors are recognised
    // after renumbering.
    for (double step : {1, 2, 3, 4})
        effect->FindOrCreateStep(step, true, false)->SetLabel(std::to_string(static_cast<int>(step)).c_str());
    // The step number goes in the third place of the identity and is not scaled, while the effect
    // number is.
    const auto deleteSteps = [&](std::initializer_list<double> steps) {
        ParsedCommandC& remove = Command(CommandActionC::OP_DELETE, TargetType::EFFECT, {});
        for (double step : steps)
            remove.Action().SetTarget(TObjectId(Scaled(5), -1.0, step));
        return Dispatch(remove);
    };
    // Removing step 2 and renumbering at once would turn 3 into 2 and 4 into 3, so a following
    // delete of 3 would take the old step 4 and leave "1" and "3". The labels "1" and "4" show
    // that the numbers are taken as they stood at the start.
    ASSERT_EQ(deleteSteps({2, 3}), 0);
    ASSERT_EQ(effect->Steps().Count(), 2u);
    EXPECT_STREQ(effect->Steps().FindOrCreate(1, false)->GetLabel(), "1");
    EXPECT_STREQ(effect->Steps().FindOrCreate(2, false)->GetLabel(), "4");

    // A missing step fails the check outside Live; in Live the steps that
    // exist go all the same.
    Context().SetCurrentTarget(TargetType::EFFECT, TObjectId(Scaled(5), -1.0, -1.0), nullptr);
    // Step 2 exists and step 9 does not. The command fails as a whole with 18, and the count of 2
    // shows that step 2 was not removed on the way.
    EXPECT_EQ(deleteSteps({2, 9}), 18);
    EXPECT_EQ(effect->Steps().Count(), 2u);
    Context().SetCurrentTarget(ContextC::KIND_LIVE, TObjectId(), nullptr);
    // The same command in Live removes step 2, ignores 9 and returns 0.
    EXPECT_EQ(deleteSteps({2, 9}), 0);
    EXPECT_EQ(effect->Steps().Count(), 1u);
}

TEST_F(TargetDeleteCopyTest, EffectStepEntriesDeleteAndEffectsCopy)
{
    EffectC* effect = show.FindEffect(Scaled(5), true);
    effect->SetGrouping(4);
    StepListC& pattern = effect->FindOrCreateStep(1, true, false)->Pattern();
    // Clears whatever a new pattern may hold, so that it has exactly the four points added below.
    // The first coordinate of each equals its number, which identifies the points after some are
    // deleted.
    pattern.ClearPoints();
    for (int point = 1; point <= 4; ++point)
        pattern.AddPoint(point, point, 0.0);
    ParsedCommandC& entries = Command(CommandActionC::OP_DELETE, TargetType::EFFECT, {});
    entries.Action().SetTarget(TObjectId(Scaled(5), -1.0, 1.0));
    // Naming entries of the step makes the delete act on those entries and not on the step itself.
    entries.Action().GetWorkingEntry(2);
    entries.Action().GetWorkingEntry(3);
    ASSERT_EQ(Dispatch(entries), 0);
    ASSERT_EQ(pattern.PointCount(), 2u);
    EXPECT_EQ(pattern.FindPoint(1)->GetCoordinate(0), 1.0);
    // Point 4 has moved up to number 2, as the coordinate of 4.0 shows, so entries close their
    // gaps like steps do.
    EXPECT_EQ(pattern.FindPoint(2)->GetCoordinate(0), 4.0) << "entries 2 and 3 went";

    ASSERT_EQ(Dispatch(Copy(CommandActionC::OP_COPY_TO, TargetType::EFFECT, {Scaled(5)}, Scaled(6))), 0);
    ASSERT_NE(show.FindEffect(Scaled(6), false), nullptr);
    // The grouping of 4 set at the start shows that the copy brought the effect's settings along
    // and did not just create an empty effect.
    EXPECT_EQ(show.FindEffect(Scaled(6), false)->GetGrouping(), 4);

    effect->FindOrCreateStep(1, false, false)->SetLabel("first");
    // Built by hand because Copy leaves the step place of its identities at -1. Both identities
    // name effect 5, so the move stays within one effect.
    ParsedCommandC& step = Command(CommandActionC::OP_MOVE_TO, TargetType::EFFECT, {});
    step.Action().SetTarget(TObjectId(Scaled(5), -1.0, 3.0));
    step.Action().Fields().secondTargetType = TargetType::EFFECT;
    step.Action().SetSecondTarget(TObjectId(Scaled(5), -1.0, 1.0));
    // For steps, the table of source numbers holds the step number and not the effect number.
    step.Action().SecondTargetNumbers().FindOrCreate(1.0, true);
    ASSERT_EQ(Dispatch(step), 0);
    // Looks for the last step instead of step 3, so the check holds whatever number the moved step
    // ends up with.
    EffectStepC* moved = effect->Steps().FindOrCreate(effect->Steps().LastNumber(), false);
    ASSERT_NE(moved, nullptr);
    EXPECT_STREQ(moved->GetLabel(), "first");
}

// ---- copy and move -------------------------------------------------------------------------------

TEST_F(TargetDeleteCopyTest, MovingCuesUpWalksFromTheTop)
{
    // Each cue brings in a channel of its own, so the levels show which cue landed where.
    Move(1, 1, 10);
    Move(2, 2, 20);
    Move(3, 3, 30);
    // Moving 1, 2 and 3 to 2 shifts them by one, so cues 2 and 3 are both sources and
    // destinations. Starting with cue 1 would overwrite cue 2 before it had been moved.
    ParsedCommandC& move = Copy(CommandActionC::OP_MOVE_TO, TargetType::CUE,
                                {Scaled(1), Scaled(2), Scaled(3)}, Scaled(2), 1.0);
    EXPECT_EQ(Dispatch(move), 22) << "cue 2 exists";
    EXPECT_EQ(CueNumbers(), (std::set<double> {1, 2, 3}));
    move.SetConfirmed(true);
    ASSERT_EQ(Dispatch(move), 0);
    EXPECT_EQ(CueNumbers(), (std::set<double> {2, 3, 4}));
    // Each cue arrived with the levels in force at its old number.
    EXPECT_EQ(Tracked(2, 1), 10.0);
    // Channel 2 first came up in the old cue 2, which is now cue 3, so the new cue 2 must not show
    // it.
    EXPECT_EQ(Tracked(2, 2), -1.0);
    EXPECT_EQ(Tracked(3, 2), 20.0);
    EXPECT_EQ(Tracked(4, 3), 30.0);
}

TEST_F(TargetDeleteCopyTest, CopiesKeepTheSpacingAndEarlierCopiesSurviveAFailure)
{
    Move(1, 1, 10);
    Move(3, 1, 30);
    Move(5, 1, 50);
    // The first source goes to 10 and the others keep their distance from it. The shift is 9,
    // which takes 3 to 12 and 5 to 14, not to 11 and 12.
    ASSERT_EQ(Dispatch(Copy(CommandActionC::OP_COPY_TO, TargetType::CUE, {Scaled(1), Scaled(3), Scaled(5)},
                            Scaled(10), 1.0)),
              0);
    EXPECT_EQ(CueNumbers(), (std::set<double> {1, 3, 5, 10, 12, 14}));
    EXPECT_EQ(Tracked(12, 1), 30.0);
    EXPECT_EQ(Tracked(14, 1), 50.0);

    // Into another list: cue 7 is missing, the copy of cue 1 stays.
    EXPECT_EQ(Dispatch(Copy(CommandActionC::OP_COPY_TO, TargetType::CUE, {Scaled(1), Scaled(7)}, Scaled(1), 2.0,
                            0, 1.0)),
              15);
    EXPECT_EQ(CueNumbers(2.0), (std::set<double> {1}));
    EXPECT_EQ(Tracked(1, 1, INTENSITY, 2.0), 10.0);
}

TEST_F(TargetDeleteCopyTest, ACopiedBlockIsABlockAgain)
{
    // Both cues have channel 1 at 50, so the level in cue 2 repeats what tracks in from cue 1, and
    // the block is what keeps an entry there.
    Move(1, 1, 50);
    Move(2, 1, 50);
    // This list tells BlockRange which channel and parameter to block, so it holds an entry
    // without a level.
    ChannelLevelListC intensity(LEVEL_KIND_NONE, LEVEL_INDEX_MAP);
    intensity.FindEntry(1, INTENSITY, true);
    List().BlockRange(Scaled(2), intensity, false, CueListC::NONE, CueListC::NONE);
    ASSERT_EQ(List().FindTarget(Scaled(2), false, -1.0)->GetLevels().FindEntry(1, INTENSITY, false)->GetState(),
              CueListC::STATE_BLOCKED);

    // At cue 3 the 50 would track in anyway. A copy that stored just the changes would leave no
    // entry, so finding one in the blocked state shows that the block was copied.
    ASSERT_EQ(Dispatch(Copy(CommandActionC::OP_COPY_TO, TargetType::CUE, {Scaled(2)}, Scaled(3), 1.0)), 0);
    const ParamLevelC* copied = List().FindTarget(Scaled(3), false, -1.0)->GetLevels().FindEntry(1, INTENSITY, false);
    ASSERT_NE(copied, nullptr) << "the level it repeats is held again";
    EXPECT_EQ(copied->GetState(), CueListC::STATE_BLOCKED);
}

TEST_F(TargetDeleteCopyTest, CopiedMarksMoveWithTheCue)
{
    // Cue 5 brings channel 1 up with its pan marked into cue 3, where the
    // channel is dark; cue 13 is dark as well.
    Move(1, 1, 50);
    Move(3, 1, 0);
    Move(5, 1, 100);
    Move(5, 1, 40, PAN);
    Move(13, 1, 0);
    ChannelLevelListC pan(LEVEL_KIND_NONE, LEVEL_INDEX_MAP);
    pan.FindEntry(1, PAN, true);
    // Marks the pan move of cue 5 into cue 3. The two checks after it make sure of this starting
    // point before anything is copied.
    List().MarkRange(Scaled(5), pan, Scaled(3), CueListC::NONE, CueListC::NONE);
    const ParamLevelC* marked = List().FindTarget(Scaled(5), false, -1.0)->GetLevels().FindEntry(1, PAN, false);
    ASSERT_NE(marked, nullptr);
    ASSERT_EQ(marked->GetMark(), Scaled(3));

    // The mark shifts by as much as the cue: from 5 to 15 is 10, so the mark at 3 becomes 13,
    // where the channel is dark too.
    ASSERT_EQ(Dispatch(Copy(CommandActionC::OP_COPY_TO, TargetType::CUE, {Scaled(5)}, Scaled(15), 1.0)), 0);
    const ParamLevelC* copied = List().FindTarget(Scaled(15), false, -1.0)->GetLevels().FindEntry(1, PAN, false);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetMark(), Scaled(13));

    // Shifted below the first cue: the mark is dropped.
    ASSERT_EQ(Dispatch(Copy(CommandActionC::OP_COPY_TO, TargetType::CUE, {Scaled(5)}, Scaled(1), 2.0, 0, 1.0)), 0);
    // From 5 to 1 is a shift of -4, which would put the mark at -1. The pan entry itself must
    // still be copied, just without a mark.
    const ParamLevelC* dropped =
        show.FindCueList(2.0, false)->FindTarget(Scaled(1), false, -1.0)->GetLevels().FindEntry(1, PAN, false);
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->GetMark(), CueListC::NONE);
}

TEST_F(TargetDeleteCopyTest, PaletteReferencesFollowCopiesAndPresetsFollowMoves)
{
    const TObjectId palette(Scaled(2), 3.0, -1.0);
    const TObjectId preset(Scaled(4), -1.0, -1.0);
    show.FindPalette(palette, true)->GetLevels().FindEntry(1, SCROLLER, true)->SetLevel(70);
    show.FindPreset(preset.number, true)->GetLevels().FindEntry(1, INTENSITY, true)->SetLevel(60);
    // Every kind of list that refers to both.
    ChannelLevelListC* lists[] = {&show.FindSubMaster(1, true)->GetLevels(),
                                  &show.FindPreset(Scaled(9), true)->GetLevels()};
    // Gives cue 1 an entry for channel 2 that can then be pointed at the palette.
    Move(1, 2, 10);
    lists[0]->FindEntry(1, SCROLLER, true)->GetLevelData()->SetSource(TargetType::PALETTE, palette);
    lists[1]->FindEntry(1, SCROLLER, true)->GetLevelData()->SetSource(TargetType::PALETTE, palette);
    lists[0]->FindEntry(1, INTENSITY, true)->GetLevelData()->SetSource(TargetType::PRESET, preset);
    ParamLevelC* cueEntry = List().FindTarget(Scaled(1), false, -1.0)->GetLevels().FindEntry(2, INTENSITY, false);
    ASSERT_NE(cueEntry, nullptr);
    cueEntry->GetLevelData()->SetSource(TargetType::PALETTE, palette);
    StepPointC* point =
        show.FindEffect(Scaled(6), true)->FindOrCreateStep(1, true, false)->Pattern().FindOrCreate(1, true, false);
    point->SetOnKind(TargetType::PALETTE);
    point->SetSource(palette);

    // Copying palette 2 to 5 re-points the submaster, the preset, the cue and the effect step to
    // the copy, although the source palette is kept.
    ASSERT_EQ(Dispatch(Copy(CommandActionC::OP_COPY_TO, TargetType::PALETTE, {Scaled(2)}, Scaled(5), 3.0)), 0);
    const TObjectId copy(Scaled(5), 3.0, -1.0);
    ASSERT_NE(show.FindPalette(copy, false), nullptr);
    EXPECT_NE(show.FindPalette(palette, false), nullptr) << "a copy keeps the source";
    EXPECT_EQ(lists[0]->FindEntry(1, SCROLLER, false)->GetLevelData()->GetSource(), copy);
    EXPECT_EQ(lists[1]->FindEntry(1, SCROLLER, false)->GetLevelData()->GetSource(), copy);
    EXPECT_EQ(cueEntry->GetLevelData()->GetSource(), copy);
    EXPECT_EQ(point->GetSource(), copy);

    const TObjectId copiedPreset(Scaled(7), -1.0, -1.0);
    // Presets differ from palettes: a copy leaves references on the source, preset 4. Just the
    // move to 8 further down takes them along, as preset 4 no longer exists then.
    ASSERT_EQ(Dispatch(Copy(CommandActionC::OP_COPY_TO, TargetType::PRESET, {Scaled(4)}, Scaled(7))), 0);
    EXPECT_EQ(lists[0]->FindEntry(1, INTENSITY, false)->GetLevelData()->GetSource(), preset) << "a copied preset";
    ASSERT_EQ(Dispatch(Copy(CommandActionC::OP_MOVE_TO, TargetType::PRESET, {Scaled(4)}, Scaled(8))), 0);
    EXPECT_EQ(show.FindPreset(Scaled(4), false), nullptr);
    EXPECT_EQ(lists[0]->FindEntry(1, INTENSITY, false)->GetLevelData()->GetSource(), TObjectId(Scaled(8), -1.0, -1.0))
        << "a moved preset";
}

TEST_F(TargetDeleteCopyTest, CopiesBetweenTypesStoreTheSourceLevels)
{
    // Cue 2 itself has channel 2 and its pan. Channel 1 at 50 reaches it by tracking from cue 1.
    Move(1, 1, 50);
    Move(2, 2, 60);
    Move(2, 2, 90, PAN);
    SubMasterC* sub = show.FindSubMaster(3, true);
    // Old content on channel 9, which must be gone after the store. It shows that the submaster is
    // replaced and not merged.
    sub->GetLevels().FindEntry(9, INTENSITY, true)->SetLevel(10);

    // The cue number is scaled and the submaster number is not. The last two arguments take the
    // source from the cues of list 1.
    ParsedCommandC& intoSub =
        Copy(CommandActionC::OP_COPY_TO, TargetType::SUBMASTER, {Scaled(2)}, 3, -1.0, TargetType::CUE, 1.0);
    EXPECT_EQ(Dispatch(intoSub), 22) << "the sub exists";
    intoSub.SetConfirmed(true);
    ASSERT_EQ(Dispatch(intoSub), 0);
    EXPECT_EQ(Channels(sub->GetLevels()), (std::set<int> {1, 2})) << "tracked intensities, replacing the sub";
    EXPECT_EQ(Level(sub->GetLevels(), 1), 50.0);
    // The pan of cue 2 must not reach the submaster, which takes the intensities.
    EXPECT_FALSE(sub->GetLevels().HasEntry(2, PAN));

    // Two cues cannot be stored into one submaster: the result is 27, and submaster 4 must not
    // have been created along the way.
    EXPECT_EQ(Dispatch(Copy(CommandActionC::OP_COPY_TO, TargetType::SUBMASTER, {Scaled(1), Scaled(2)}, 4, -1.0,
                            TargetType::CUE, 1.0)),
              27);
    EXPECT_EQ(show.FindSubMaster(4, false), nullptr);
    EXPECT_EQ(Dispatch(Copy(CommandActionC::OP_COPY_TO, TargetType::SUBMASTER, {Scaled(8)}, 4, -1.0,
                            TargetType::CUE, 1.0)),
              15)
        << "a missing source";
    // Stored into a group, the same cue gives its channels, including channel 1, which it has just
    // by tracking. No confirmation is needed because the group does not exist yet.
    ParsedCommandC& group = Copy(CommandActionC::OP_COPY_TO, TargetType::GROUP, {Scaled(2)}, Scaled(1), -1.0,
                                 TargetType::CUE, 1.0);
    ASSERT_EQ(Dispatch(group), 0);
    EXPECT_EQ(Channels(show.FindGroup(Scaled(1), false)->GetChannels()), (std::set<int> {1, 2}));
}

} // namespace
