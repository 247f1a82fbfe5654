// The target step of a command on a real show and live state: dispatch by
// operation and target type with its confirmations, the collection of the
// levels to store in Live, and the stores of groups, submasters, presets,
// palettes, cues and snapshots.

#include <string>
#include <tuple>

#include "tests/Engine/Commands/TargetFixture.h"

namespace {

using namespace TargetTest;
using TargetRecordTest = TargetFixtureC;

// A result of 0 does not by itself mean that something was stored: here channels, a level and a
// soft-select number are all given, yet no group appears and the user's last target stays unset.
TEST_F(TargetRecordTest, OperationNoneTouchesNothing)
{
    Name({1, 2});
    Manual(1, 50);
    ParsedCommandC& parsed = Command(0, TargetType::GROUP, {Scaled(5)});
    parsed.Action().Fields().softSelect = 3;
    EXPECT_EQ(Dispatch(parsed), 0);
    EXPECT_EQ(show.FindGroup(Scaled(5), false), nullptr);
    EXPECT_TRUE(User().GetLastTarget(TargetType::GROUP, -1.0).IsUnset());
}

TEST_F(TargetRecordTest, EachOperationRunsItsOwnStages)
{
    // Group 5 holds channel 7; the command names channels 1 and 2 and the
    // label "Front"; the user's current selection is channel 4; preset 1
    // holds channel 3. Stage 1 decides the channels, stage 2 the label.
    show.FindPreset(Scaled(1), true)->GetLevels().FindEntry(3, INTENSITY, true)->SetLevel(40);
    Select({4});
    struct CaseC {
        const char* name;
        std::int32_t operation;
        std::int32_t result;
        std::set<int> channels;
        bool labelled;
    };
    // Results follow from the setup. The update adds 1 and 2 to the 7 already there, the second
    // target brings channel 3 of preset 1 in place of 7, and the current-target form adds the
    // selected channel 4. The update from the fade finds no channels, so the group and its label
    // stay as they were.
    const CaseC cases[] = {
        {"Record replaces", CommandActionC::OP_RECORD, 0, {1, 2}, true},
        {"RecordOnly replaces", CommandActionC::OP_RECORD_ONLY, 0, {1, 2}, true},
        {"Update of a group adds", CommandActionC::OP_UPDATE, 0, {1, 2, 7}, true},
        {"a target alone", CommandActionC::OP_TARGET_ONLY, 0, {7}, true},
        {"update from the fade", TargetExecutorC::OP_UPDATE_FADE, RESULT_CHANNEL_LIST_EMPTY, {7}, false},
        {"from a second target", TargetExecutorC::OP_RECORD_FROM_SOURCE, 0, {3}, false},
        {"into the current target", TargetExecutorC::OP_RECORD_CURRENT, 0, {4, 7}, false},
    };
    Name({1, 2});
    for (const CaseC& c : cases) {
        // The group is put back to channel 7 and an empty label in every round, so no case sees
        // the outcome of the one before.
        GroupC* group = show.FindGroup(Scaled(5), true);
        group->GetChannels().Clear();
        group->GetChannels().FindChannel(7, true);
        group->SetLabel("");
        ParsedCommandC& parsed = Command(c.operation, TargetType::GROUP, {Scaled(5)});
        parsed.Action().Fields().labelKind = 2;
        parsed.Action().SetLabel("Front");
        // The second target is set on every command, though just one operation in the table takes
        // its channels from it. The same holds for the label, which three of the operations leave
        // alone.
        parsed.Action().Fields().secondTargetType = TargetType::PRESET;
        parsed.Action().SetSecondTarget(TObjectId(Scaled(1), -1.0, -1.0));
        EXPECT_EQ(Dispatch(parsed), c.result) << c.name;
        EXPECT_EQ(Channels(group->GetChannels()), c.channels) << c.name;
        EXPECT_EQ(std::string(group->GetLabel()), c.labelled ? "Front" : "") << c.name;
    }
}

TEST_F(TargetRecordTest, RecordConfirmAsksBeforeOverwritingButNotBeforeAnUpdate)
{
    // All five targets are created before the question is switched on, because the confirmation
    // depends on the target already existing.
    Manual(1, 50);
    show.FindGroup(Scaled(1), true);
    show.FindSubMaster(1, true);
    show.FindCueList(1.0, true)->FindTarget(Scaled(1), true, -1.0);
    show.FindPalette(TObjectId(Scaled(1), 3.0, -1.0), true);
    show.FindPreset(Scaled(1), true);
    Settings().SetRecordConfirm(true);
    struct CaseC {
        const char* name;
        std::int32_t type;
        double number;
        double list;
    };
    const CaseC cases[] = {
        {"group", TargetType::GROUP, Scaled(1), -1.0},     {"submaster", TargetType::SUBMASTER, 1, -1.0},
        {"cue", TargetType::CUE, Scaled(1), 1.0},          {"palette", TargetType::PALETTE, Scaled(1), 3.0},
        {"preset", TargetType::PRESET, Scaled(1), -1.0},
    };
    for (const CaseC& c : cases) {
        for (std::int32_t operation : {CommandActionC::OP_RECORD, CommandActionC::OP_RECORD_ONLY}) {
            ParsedCommandC& record = Command(operation, c.type, {c.number}, c.list);
            EXPECT_EQ(Dispatch(record), RESULT_CONFIRM) << c.name << " operation " << operation;
            // The flag is set on the same command, which is then dispatched again. This is how a
            // question is answered: the first dispatch changes nothing in the command that the
            // second would need.
            record.SetConfirmed(true);
            EXPECT_EQ(Dispatch(record), 0) << c.name << " confirmed";
        }
        // Channel 1 is named for the update alone and taken back at the end of the round, so the
        // records of the next type run without named channels.
        Name({1});
        ParsedCommandC& update = Command(CommandActionC::OP_UPDATE, c.type, {c.number}, c.list);
        EXPECT_EQ(Dispatch(update), 0) << c.name << ": an update into the target asks nothing";
        // Dispatch rewrites the operation inside the command when the update goes into the target
        // itself. Reading the field afterwards shows which way was taken.
        EXPECT_EQ(update.Action().Fields().operation, TargetExecutorC::OP_UPDATE_INTO) << c.name;
        Name({});
    }
    // What a new number gets needs no confirmation.
    EXPECT_EQ(Dispatch(Command(CommandActionC::OP_RECORD, TargetType::GROUP, {Scaled(2)})), 0);
}

// The group starts with 7 and 8. Recording 1, 2 and 3 drops both, while the later update with 9
// keeps the three and gives 1, 2, 3 and 9.
TEST_F(TargetRecordTest, GroupRecordReplacesAndUpdateAdds)
{
    GroupC* group = show.FindGroup(Scaled(5), true);
    group->GetChannels().FindChannel(7, true);
    group->GetChannels().FindChannel(8, true);

    Name({1, 2, 3});
    ASSERT_EQ(Dispatch(Command(CommandActionC::OP_RECORD, TargetType::GROUP, {Scaled(5)})), 0);
    EXPECT_EQ(Channels(group->GetChannels()), (std::set<int> {1, 2, 3}));

    Name({9});
    ParsedCommandC& update = Command(CommandActionC::OP_UPDATE, TargetType::GROUP, {Scaled(5)});
    ASSERT_EQ(Dispatch(update), 0);
    EXPECT_EQ(update.Action().Fields().operation, TargetExecutorC::OP_UPDATE_INTO);
    EXPECT_EQ(Channels(group->GetChannels()), (std::set<int> {1, 2, 3, 9}));

    // Without channels named, the group takes the channels of the stage.
    Name({});
    // Channel 4 is the one channel with a live value here, so it is what the new group holds.
    Manual(4, 20);
    ASSERT_EQ(Dispatch(Command(CommandActionC::OP_RECORD, TargetType::GROUP, {Scaled(6)})), 0);
    EXPECT_EQ(Channels(show.FindGroup(Scaled(6), false)->GetChannels()), (std::set<int> {4}));
}

TEST_F(TargetRecordTest, SubmasterStoresIntensitiesAndDropsChannelsAtZero)
{
    SubMasterC* sub = show.FindSubMaster(3, true);
    sub->GetLevels().FindEntry(2, INTENSITY, true)->SetLevel(40);
    sub->GetLevels().FindEntry(5, INTENSITY, true)->SetLevel(60);
    Manual(1, 50);
    Manual(1, 90, PAN);
    // Channel 2 is in the sub at 40 and stands at 0 on the stage. Since it is named, the record
    // removes its entry and does not store a 0.
    Manual(2, 0);

    Name({1, 2});
    ASSERT_EQ(Dispatch(Command(CommandActionC::OP_RECORD, TargetType::SUBMASTER, {3})), 0);
    EXPECT_EQ(Level(sub->GetLevels(), 1), 50.0);
    EXPECT_FALSE(sub->GetLevels().HasEntry(1, PAN)) << "intensity only";
    EXPECT_FALSE(sub->GetLevels().HasEntry(2, INTENSITY)) << "a channel at 0 leaves the sub";
    // Channel 5 was not named, so its 60 survives although the operation is a record and not an
    // update.
    EXPECT_EQ(Level(sub->GetLevels(), 5), 60.0) << "channels named: merged";
}

TEST_F(TargetRecordTest, ColourPaletteStoresColourParametersOnly)
{
    Manual(1, 50);
    Manual(1, 90, PAN);
    Manual(1, 70, SCROLLER);
    // List 3.0 selects the colour palettes. Of the three parameters with a value on channel 1, the
    // scroller alone belongs to the colour category.
    ASSERT_EQ(Dispatch(Command(CommandActionC::OP_RECORD, TargetType::PALETTE, {Scaled(2)}, 3.0)), 0);
    const ChannelLevelListC& stored = show.FindPalette(TObjectId(Scaled(2), 3.0, -1.0), false)->GetLevels();
    EXPECT_EQ(Level(stored, 1, SCROLLER), 70.0);
    EXPECT_FALSE(stored.HasEntry(1, INTENSITY));
    EXPECT_FALSE(stored.HasEntry(1, PAN));
    // In Live the user's colour now refers to the palette.
    const ParamLevelC* manual = runtime.GetManualList()->FindEntry(1, SCROLLER, false);
    ASSERT_NE(manual, nullptr);
    EXPECT_EQ(manual->GetLevelData()->GetRefKind(), LevelDataC::REF_PALETTE);
}

TEST_F(TargetRecordTest, ConfirmationsOfRecordAndDelete)
{
    show.FindPreset(Scaled(1), true)->GetLevels().FindEntry(9, INTENSITY, true)->SetLevel(10);
    Manual(1, 50);
    Settings().SetRecordConfirm(true);
    ParsedCommandC& record = Command(CommandActionC::OP_RECORD, TargetType::PRESET, {Scaled(1)});
    EXPECT_EQ(Dispatch(record), 22);
    // The answer 22 comes before any change: channel 1 is not in the preset yet, and it arrives
    // with the second dispatch of the same command.
    EXPECT_FALSE(PresetLevels(1).HasEntry(1, INTENSITY));
    record.SetConfirmed(true);
    ASSERT_EQ(Dispatch(record), 0);
    EXPECT_EQ(Level(PresetLevels(1), 1), 50.0);
    EXPECT_FALSE(PresetLevels(1).HasEntry(9, INTENSITY)) << "nothing narrows the record: replaced";
    // A preset that did not exist needs no confirmation.
    EXPECT_EQ(Dispatch(Command(CommandActionC::OP_RECORD, TargetType::PRESET, {Scaled(2)})), 0);

    // The delete question is still off, so preset 1 goes at once although the record question is
    // on. The two settings work independently.
    EXPECT_EQ(Dispatch(Command(CommandActionC::OP_DELETE, TargetType::PRESET, {Scaled(1)})), 0);
    EXPECT_EQ(show.FindPreset(Scaled(1), false), nullptr);
    Settings().SetDeleteConfirm(true);
    ParsedCommandC& remove = Command(CommandActionC::OP_DELETE, TargetType::PRESET, {Scaled(2)});
    EXPECT_EQ(Dispatch(remove), 22);
    EXPECT_NE(show.FindPreset(Scaled(2), false), nullptr);
    remove.SetConfirmed(true);
    EXPECT_EQ(Dispatch(remove), 0);
    EXPECT_EQ(show.FindPreset(Scaled(2), false), nullptr);
}

// Preset 1 is new and is recorded without a question. Preset 2 exists, so the command answers 22
// there, with 1 already stored, 2 still empty and 3 not reached. There is no rollback of the
// numbers done before.
TEST_F(TargetRecordTest, RecordOverSeveralNumbersStopsAtTheFirstFailure)
{
    show.FindPreset(Scaled(2), true);
    Settings().SetRecordConfirm(true);
    Manual(1, 50);
    EXPECT_EQ(Dispatch(Command(CommandActionC::OP_RECORD, TargetType::PRESET, {Scaled(1), Scaled(2), Scaled(3)})),
              22);
    EXPECT_EQ(Level(PresetLevels(1), 1), 50.0) << "recorded before the failure";
    EXPECT_TRUE(PresetLevels(2).IsEmpty());
    EXPECT_EQ(show.FindPreset(Scaled(3), false), nullptr);
}

TEST_F(TargetRecordTest, CueNumbersAndParts)
{
    Manual(1, 50);
    ParsedCommandC& zero = Command(CommandActionC::OP_RECORD, TargetType::CUE, {}, 1.0);
    // Cue number 0 is refused with 1, and the refusal comes before cue list 1 would be created, so
    // a bad number leaves no empty list behind.
    zero.Action().ReplaceTarget(TObjectId(0.0, 1.0, -1.0));
    EXPECT_EQ(Dispatch(zero), 1);
    EXPECT_EQ(show.FindCueList(1.0, false), nullptr) << "nothing stored";

    ASSERT_EQ(show.FindCueList(2.0, false), nullptr);
    // Neither the list nor the cue exists yet. Recording part 3 makes both, switches parts on for
    // the cue and marks the stored level with part 3.
    ASSERT_EQ(Dispatch(PartCommand(CommandActionC::OP_RECORD, Scaled(5), 2.0, {3.0})), 0);
    CueListC* list = show.FindCueList(2.0, false);
    ASSERT_NE(list, nullptr) << "the cue list is made with the cue";
    TargetC* cue = list->FindTarget(Scaled(5), false, -1.0);
    ASSERT_NE(cue, nullptr);
    EXPECT_TRUE(cue->ArePartsEnabled());
    const ParamLevelC* entry = cue->GetLevels().FindEntry(1, INTENSITY, false);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetStoredLevel(), 50.0);
    EXPECT_EQ(entry->GetPart(), 3.0);
}

// Manual values stand on channels 1 and 3 and a playback value on channel 2. RecordOnly therefore
// gives 1 and 3, a plain record gives all three, and naming channel 2 reduces the record to that
// channel.
TEST_F(TargetRecordTest, LiveCollectionByChannelsAndRecordOnly)
{
    Manual(1, 50);
    Source(7, 1, 2, 60); // a playback's value
    Manual(3, 30, PAN);

    ASSERT_EQ(Dispatch(Command(CommandActionC::OP_RECORD_ONLY, TargetType::CUE, {Scaled(2)}, 1.0)), 0);
    EXPECT_EQ(Channels(*CueLevels(2)), (std::set<int> {1, 3})) << "manual values only";

    ASSERT_EQ(Dispatch(Command(CommandActionC::OP_RECORD, TargetType::CUE, {Scaled(1)}, 1.0)), 0);
    EXPECT_EQ(Channels(*CueLevels(1)), (std::set<int> {1, 2, 3})) << "the whole stage";

    Name({2});
    ASSERT_EQ(Dispatch(Command(CommandActionC::OP_RECORD, TargetType::PRESET, {Scaled(1)})), 0);
    EXPECT_EQ(Channels(PresetLevels(1)), (std::set<int> {2})) << "the channels named";
}

TEST_F(TargetRecordTest, LiveRecordsTheStageBeforeParksAndTheGrandMaster)
{
    // At half, the grand master would bring the 80 down to 40 on the output. The preset gets 80,
    // so that playing it back later does not apply the master twice.
    Manual(1, 80);
    Source(30, 1, 1, 50); // the grand master at half
    Source(7, 1, 2, 60);
    // The park holds channel 2 at 30 over the playback's 60. The lower value is skipped and 60 is
    // stored.
    Source(14, 1, 2, 30); // a park over the playback
    ASSERT_EQ(Dispatch(Command(CommandActionC::OP_RECORD, TargetType::PRESET, {Scaled(1)})), 0);
    EXPECT_EQ(Level(PresetLevels(1), 1), 80.0) << "not scaled by the grand master";
    EXPECT_EQ(Level(PresetLevels(1), 2), 60.0) << "the playback's value under the park";
}

TEST_F(TargetRecordTest, OutsideLiveTheEditedTargetIsRecorded)
{
    show.FindPreset(Scaled(1), true)->GetLevels().FindEntry(1, INTENSITY, true)->SetLevel(40);
    show.FindPreset(Scaled(1), false)->GetLevels().FindEntry(2, PAN, true)->SetLevel(90);
    show.FindSubMaster(3, true)->GetLevels().FindEntry(6, INTENSITY, true)->SetLevel(70);
    CueListC* list = show.FindCueList(1.0, true);
    // Cue 1 moves channel 1 to 45 and cue 2 moves channel 2 to 65. Channel 1 has no move in cue 2,
    // so recording from cue 2 must find its 45 through tracking.
    for (const auto& [cue, channel, level] : {std::tuple {1.0, 1, 45.0}, std::tuple {2.0, 2, 65.0}}) {
        ChannelLevelListC move(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
        move.FindEntry(channel, INTENSITY, true)->SetLevel(level);
        ASSERT_EQ(list->RecordCue(Scaled(cue), move, false, false, false, CueListC::NONE), 0);
    }
    // Channel 9 is in none of the expected sets, so a case that read the stage would fail.
    Manual(9, 50); // the stage, read only in Live

    struct CaseC {
        const char* name;
        std::int32_t kind;
        TObjectId edited;
        std::int32_t operation;
        std::set<int> channels;
        int channel;
        double level;
    };
    const CaseC cases[] = {
        {"a preset", TargetType::PRESET, TObjectId(Scaled(1), -1.0, -1.0), CommandActionC::OP_RECORD, {1, 2}, 1, 40},
        {"RecordOnly takes every value off stage", TargetType::PRESET, TObjectId(Scaled(1), -1.0, -1.0),
         CommandActionC::OP_RECORD_ONLY, {1, 2}, 1, 40},
        {"a submaster", TargetType::SUBMASTER, TObjectId(3, -1.0, -1.0), CommandActionC::OP_RECORD, {6}, 6, 70},
        {"a cue with what tracks into it", TargetType::CUE, TObjectId(Scaled(2), 1.0, -1.0),
         CommandActionC::OP_RECORD, {1, 2}, 1, 45},
    };
    // The cases store into presets 11 to 14, a new one every time, so none is merged with an
    // earlier result or with the edited preset 1.
    double number = 10;
    for (const CaseC& c : cases) {
        // Setting a current target is what takes the context out of Live. From here the levels
        // come from the target named.
        Context().SetCurrentTarget(c.kind, c.edited, nullptr);
        number += 1;
        ASSERT_EQ(Dispatch(Command(c.operation, TargetType::PRESET, {Scaled(number)})), 0) << c.name;
        EXPECT_EQ(Channels(PresetLevels(number)), c.channels) << c.name;
        EXPECT_EQ(Level(PresetLevels(number), c.channel), c.level) << c.name;
    }
}

// The manual entry for the scroller stays after the store, but its level data now refers to the
// preset or palette. The list number is -1.0 for the preset and 3.0 for the colour palette.
TEST_F(TargetRecordTest, StoresInLiveLeaveTheUsersValuesReferringToTheTarget)
{
    struct CaseC {
        std::int32_t type;
        double list;
        int reference;
    };
    for (const CaseC& c : {CaseC {TargetType::PRESET, -1.0, LevelDataC::REF_PRESET},
                           CaseC {TargetType::PALETTE, 3.0, LevelDataC::REF_PALETTE}}) {
        Manual(1, 70, SCROLLER);
        ASSERT_EQ(Dispatch(Command(CommandActionC::OP_RECORD, c.type, {Scaled(4)}, c.list)), 0) << c.type;
        const ParamLevelC* manual = runtime.GetManualList()->FindEntry(1, SCROLLER, false);
        ASSERT_NE(manual, nullptr) << c.type;
        EXPECT_EQ(manual->GetLevelData()->GetRefKind(), c.reference) << c.type;
    }
}

TEST_F(TargetRecordTest, RecordIntoTheUsersOwnLevelsTakesTheStage)
{
    Source(7, 1, 2, 60);
    // With no object as the target type the levels go into the user's manual list. The playback's
    // 60 on channel 2 becomes a manual 60.
    ASSERT_EQ(Dispatch(Command(CommandActionC::OP_RECORD, TargetType::NO_OBJECT, {1})), 0);
    EXPECT_EQ(Level(*runtime.GetManualList(), 2), 60.0) << "the playback's value became the user's";
}

TEST_F(TargetRecordTest, RecordWithMinusEmptiesTheCueFirst)
{
    for (bool minus : {false, true}) {
        TargetC* cue = show.FindCueList(1.0, true)->FindTarget(Scaled(5), true, -1.0);
        // Both rounds use the same cue 5, so its levels are set back to channels 1 and 2 first.
        // Without that, channel 3 from the first round would still be there in the second.
        cue->GetLevels().Clear();
        cue->GetLevels().FindEntry(1, INTENSITY, true)->SetLevel(10);
        cue->GetLevels().FindEntry(2, INTENSITY, true)->SetLevel(20);
        Manual(3, 30);
        Name({3});
        ParsedCommandC& record = Command(CommandActionC::OP_RECORD, TargetType::CUE, {Scaled(5)}, 1.0);
        record.Selection().minus = minus;
        ASSERT_EQ(Dispatch(record), 0) << minus;
        // With channel 3 named, a plain record merges and gives 1, 2 and 3. The minus clears the
        // cue beforehand, which leaves 3 alone.
        const std::set<int> expected = minus ? std::set<int> {3} : std::set<int> {1, 2, 3};
        EXPECT_EQ(Channels(*CueLevels(5)), expected) << minus;
    }
}

TEST_F(TargetRecordTest, AChannelStillDrivenKeepsItsIntensityWhenItsSubIsLeftOut)
{
    Source(8, 4, 1, 80);
    Source(7, 1, 1, 30, PAN); // the playback still drives channel 1
    Source(8, 4, 2, 70);      // channel 2 has nothing else
    ParsedCommandC& record = Command(CommandActionC::OP_RECORD, TargetType::PRESET, {Scaled(1)});
    // Second number 4 leaves out submaster 4, which gave both intensities. Channel 1 still has pan
    // from the playback, so its intensity is stored as 0. Channel 2 has no other source and gets
    // no intensity entry.
    record.Action().SecondNumbers().FindOrCreate(4.0, true);
    ASSERT_EQ(Dispatch(record), 0);
    EXPECT_EQ(Level(PresetLevels(1), 1), 0.0) << "at 0, without a source";
    EXPECT_EQ(Level(PresetLevels(1), 1, PAN), 30.0);
    EXPECT_FALSE(PresetLevels(1).HasEntry(2, INTENSITY));
}

TEST_F(TargetRecordTest, FiltersAndExcludedEntriesNarrowTheCollection)
{
    Manual(1, 50);
    Manual(1, 90, PAN);
    Manual(2, 40);
    Manual(2, 70, SCROLLER);

    ParsedCommandC& focus = Command(CommandActionC::OP_RECORD, TargetType::PRESET, {Scaled(1)});
    // The category filter belongs to this command. Channel 2 has intensity and scroller but no
    // pan, so channel 1 is the one that remains.
    focus.Selection().parameterCategories[PARAMETER_CATEGORY_FOCUS] = 1;
    ASSERT_EQ(Dispatch(focus), 0);
    EXPECT_EQ(Channels(PresetLevels(1)), (std::set<int> {1}));
    EXPECT_TRUE(PresetLevels(1).HasEntry(1, PAN));

    // These two sets belong to the user and not to a command, so they would narrow later records
    // too. That is why the command with its own filter runs first.
    User().RecordFilterTypes().insert(INTENSITY);
    User().GetExcludedEntries().FindEntry(2, INTENSITY, true);
    ASSERT_EQ(Dispatch(Command(CommandActionC::OP_RECORD, TargetType::PRESET, {Scaled(2)})), 0);
    EXPECT_TRUE(PresetLevels(2).HasEntry(1, INTENSITY));
    EXPECT_FALSE(PresetLevels(2).HasEntry(1, PAN)) << "outside the record filter";
    EXPECT_FALSE(PresetLevels(2).HasEntry(2, INTENSITY)) << "an excluded entry";
}

TEST_F(TargetRecordTest, FadesInProgressAreStoredWhereTheyStand)
{
    Manual(1, 0).Start(100, 1000, 0);
    // Starting the fade changed the value after Manual had registered it, so it is registered
    // again before the clock moves.
    Register(23, 1, 1);
    Manual(2, 0).Start(80, 200, 0);
    Register(23, 1, 2);
    // After 500 of 1000 the fade from 0 to 100 on channel 1 stands at about 50, hence the
    // tolerance of 1. The fade on channel 2 took 200 and has ended at 80.
    runtime.Tick(500);

    ASSERT_EQ(Dispatch(Command(CommandActionC::OP_RECORD, TargetType::PRESET, {Scaled(1)})), 0);
    EXPECT_NEAR(Level(PresetLevels(1), 1), 50.0, 1.0) << "frozen mid-fade";
    EXPECT_EQ(Level(PresetLevels(1), 2), 80.0) << "a completed fade at its level";
}

TEST_F(TargetRecordTest, SubmasterExclusionReplacesSubmasterValues)
{
    // Channel 1: the sub beats a playback; channel 2: the sub alone;
    // channel 3: the sub over a manual value that the output does not weigh.
    Source(7, 1, 1, 40);
    Source(8, 4, 1, 80);
    Source(8, 4, 2, 70);
    Source(8, 4, 3, 90);
    // Written straight into the manual list and not through Manual, which would register it. The
    // store has not been told of this value, so the output keeps showing the sub's 90.
    ParamValueC* manual = runtime.GetManualList()->FindEntry(3, INTENSITY, true)->GetValue();
    manual->SetValue(15);
    manual->SetValueB(23);
    manual->SetValueA(1);
    const ChannelLevelListC& stored = show.FindSubMaster(10, true)->GetLevels();

    // Second number 0 has the same effect here as naming sub 4. Channel 1 falls back to the
    // playback's 40, channel 2 has nothing underneath, and channel 3 takes the manual 15 even
    // though the output ignores it.
    for (double excluded : {4.0, 0.0}) {
        ParsedCommandC& record = Command(CommandActionC::OP_RECORD, TargetType::SUBMASTER, {10});
        record.Action().SecondNumbers().FindOrCreate(excluded, true);
        ASSERT_EQ(Dispatch(record), 0);
        EXPECT_EQ(Level(stored, 1), 40.0) << "the background value, sub " << excluded;
        EXPECT_FALSE(stored.HasEntry(2, INTENSITY)) << "0 without a source is left out, sub " << excluded;
        EXPECT_EQ(Level(stored, 3), 15.0) << "the manual value, sub " << excluded;
    }
    ParsedCommandC& other = Command(CommandActionC::OP_RECORD, TargetType::SUBMASTER, {10});
    // Sub 5 gives none of these values, so leaving it out changes nothing and sub 4's 80 and 70
    // are stored.
    other.Action().SecondNumbers().FindOrCreate(5.0, true);
    ASSERT_EQ(Dispatch(other), 0);
    EXPECT_EQ(Level(stored, 1), 80.0) << "another sub's values stay";
    EXPECT_EQ(Level(stored, 2), 70.0);
}

TEST_F(TargetRecordTest, DestinationChannels)
{
    Manual(1, 10);
    Manual(2, 20);
    Manual(3, 30);
    struct CaseC {
        const char* name;
        std::initializer_list<int> named;
        std::initializer_list<int> destination;
        std::set<int> expected;
    };
    // One source channel is copied to every destination. Several sources with one destination run
    // on from it, so 1, 2, 3 onto 11 give 11, 12, 13. With a list they pair up in order and the
    // surplus source is dropped. Starting at 19, the third would be 21, above the 20 channels, and
    // is left out.
    const CaseC cases[] = {
        {"one onto two", {1}, {11, 15}, {11, 15}},
        {"three onto a start", {1, 2, 3}, {11}, {11, 12, 13}},
        {"three onto a list", {1, 2, 3}, {12, 14}, {12, 14}},
        {"above the channel count", {1, 2, 3}, {19}, {19, 20}},
    };
    for (const CaseC& c : cases) {
        Name(c.named);
        ParsedCommandC& record = Command(CommandActionC::OP_RECORD, TargetType::PRESET, {Scaled(1)});
        for (int channel : c.destination)
            record.Action().DestinationChannels().FindChannel(channel, true);
        ASSERT_EQ(Dispatch(record), 0) << c.name;
        EXPECT_EQ(Channels(PresetLevels(1)), c.expected) << c.name;
        // The expected sets are compared exactly, so channels of one case must not stay in the
        // preset for the next.
        show.FindPreset(Scaled(1), false)->GetLevels().Clear();
    }
    Name({1});
    ParsedCommandC& record = Command(CommandActionC::OP_RECORD, TargetType::PRESET, {Scaled(1)});
    record.Action().DestinationChannels().FindChannel(11, true);
    record.Action().DestinationChannels().FindChannel(15, true);
    ASSERT_EQ(Dispatch(record), 0);
    // Both destinations carry channel 1's level of 10, which the channel sets in the table do not
    // show.
    EXPECT_EQ(Level(PresetLevels(1), 11), 10.0);
    EXPECT_EQ(Level(PresetLevels(1), 15), 10.0);
}

// Group 2 takes number 3 from group 1. Group 1 then needs another one: 1 belongs to group 3 and 3
// is now taken, so it gets 2.
TEST_F(TargetRecordTest, SoftSelectNumbersStayUnique)
{
    show.FindGroup(Scaled(1), true)->SetIndex(3);
    show.FindGroup(Scaled(3), true)->SetIndex(1);
    Name({1});
    ParsedCommandC& record = Command(CommandActionC::OP_RECORD, TargetType::GROUP, {Scaled(2)});
    record.Action().Fields().softSelect = 3;
    ASSERT_EQ(Dispatch(record), 0);
    EXPECT_EQ(show.FindGroup(Scaled(2), false)->GetIndex(), 3);
    EXPECT_EQ(show.FindGroup(Scaled(1), false)->GetIndex(), 2) << "the lowest number free";
}

// The user's last target is kept by type and list. A record in Live sets it, and a range leaves it
// at its first number, 6 and not 7. With a preset as the edited target, recording cue 8 leaves the
// last cue at 4, while a palette record still moves the last palette.
TEST_F(TargetRecordTest, CurrentTargetAfterARecord)
{
    Manual(1, 50);
    ASSERT_EQ(Dispatch(Command(CommandActionC::OP_RECORD, TargetType::CUE, {Scaled(4)}, 1.0)), 0);
    EXPECT_EQ(User().GetLastTarget(TargetType::CUE, 1.0).number, Scaled(4)) << "recorded in Live";

    ASSERT_EQ(Dispatch(Command(CommandActionC::OP_RECORD, TargetType::PRESET, {Scaled(6), Scaled(7)})), 0);
    EXPECT_EQ(User().GetLastTarget(TargetType::PRESET, -1.0).number, Scaled(6)) << "the first of a range";

    Context().SetCurrentTarget(TargetType::PRESET, TObjectId(Scaled(6), -1.0, -1.0), nullptr);
    ASSERT_EQ(Dispatch(Command(CommandActionC::OP_RECORD, TargetType::CUE, {Scaled(8)}, 1.0)), 0);
    EXPECT_EQ(User().GetLastTarget(TargetType::CUE, 1.0).number, Scaled(4)) << "a cue recorded blind";
    ASSERT_EQ(Dispatch(Command(CommandActionC::OP_RECORD, TargetType::PALETTE, {Scaled(2)}, 3.0)), 0);
    EXPECT_EQ(User().GetLastTarget(TargetType::PALETTE, 3.0).number, Scaled(2)) << "a palette, blind";
}

TEST_F(TargetRecordTest, UpdateOfACueNoPlaybackRunsStoresIntoIt)
{
    // The cue exists but no playback stands on it, so there is no live source to update and the
    // manual value is stored into the cue.
    show.FindCueList(1.0, true)->FindTarget(Scaled(1), true, -1.0);
    Name({1});
    Manual(1, 50);
    ParsedCommandC& named = Command(CommandActionC::OP_UPDATE, TargetType::CUE, {Scaled(1)}, 1.0);
    EXPECT_EQ(Dispatch(named), 0);
    EXPECT_EQ(named.Action().Fields().operation, TargetExecutorC::OP_UPDATE_INTO);
    EXPECT_EQ(Level(*CueLevels(1), 1), 50.0) << "the user's value went into the cue";
    // Without a target number the update looks at the live sources. None has a change to take, so
    // the answer is an empty channel list and the operation keeps its value, unlike in the named
    // case.
    ParsedCommandC& live = Command(CommandActionC::OP_UPDATE, TargetType::CUE, {}, 1.0);
    EXPECT_EQ(Dispatch(live), RESULT_CHANNEL_LIST_EMPTY) << "nothing was changed";
    EXPECT_EQ(live.Action().Fields().operation, CommandActionC::OP_UPDATE) << "the live sources are updated";
}

TEST_F(TargetRecordTest, UpdateOfASubThatIsNotLiveStoresTheManualValuesIntoIt)
{
    SubMasterC* sub = show.FindSubMaster(3, true);
    sub->GetLevels().FindEntry(5, INTENSITY, true)->SetLevel(60);
    Manual(1, 50);
    Source(7, 1, 2, 60);
    Name({1, 2});
    ParsedCommandC& update = Command(CommandActionC::OP_UPDATE, TargetType::SUBMASTER, {3});
    ASSERT_EQ(Dispatch(update), 0);
    EXPECT_EQ(update.Action().Fields().operation, TargetExecutorC::OP_UPDATE_INTO);
    // Channel 2 was named too, but its 60 comes from a playback and not from the user, so it stays
    // out. Channel 5 was in the sub before and is kept.
    EXPECT_EQ(Channels(sub->GetLevels()), (std::set<int> {1, 5})) << "record-only, merged";

    // A sub whose fader has moved is live: its sources are updated instead.
    Source(8, 3, 1, 50).SetElapsed(10);
    ParsedCommandC& live = Command(CommandActionC::OP_UPDATE, TargetType::SUBMASTER, {3});
    live.Selection().minus = true;
    ASSERT_EQ(Dispatch(live), 0);
    // The unchanged operation shows that the command did not turn into a store into the sub.
    EXPECT_EQ(live.Action().Fields().operation, CommandActionC::OP_UPDATE);
}

TEST_F(TargetRecordTest, RecordIntoTheCurrentTargetStepsThroughTheEditedTargets)
{
    show.FindPreset(Scaled(10), true)->GetLevels().FindEntry(1, INTENSITY, true)->SetLevel(10);
    show.FindPreset(Scaled(11), true)->GetLevels().FindEntry(2, INTENSITY, true)->SetLevel(11);
    // Two presets are edited together while three are recorded below, so the test sees what
    // happens when the edited targets run out.
    SelectionListC edited;
    edited.FindOrCreate(Scaled(10), true);
    edited.FindOrCreate(Scaled(11), true);
    Context().SetCurrentTarget(TargetType::PRESET, TObjectId(Scaled(10), -1.0, -1.0), &edited);

    ParsedCommandC& record =
        Command(TargetExecutorC::OP_RECORD_CURRENT, TargetType::PRESET, {Scaled(1), Scaled(2), Scaled(3)});
    // Preset 1 takes its levels from 10, preset 2 from 11, and preset 3 from 11 again. Afterwards
    // the current target is 10, so a repeated command would start from the same place.
    ASSERT_EQ(Dispatch(record), 0);
    EXPECT_EQ(Level(PresetLevels(1), 1), 10.0);
    EXPECT_EQ(Channels(PresetLevels(2)), (std::set<int> {2})) << "the second edited preset";
    EXPECT_EQ(Channels(PresetLevels(3)), (std::set<int> {2})) << "the cursor stays on the last";
    EXPECT_EQ(Context().GetCurrentTarget().number, Scaled(10)) << "back to the first";
}

TEST_F(TargetRecordTest, SnapshotsRecordAndRecallThroughTheConsole)
{
    ParsedCommandC& blind = Command(CommandActionC::OP_RECORD, TargetType::SNAPSHOT, {Scaled(4)});
    // With the input flag off the command still answers 0, but the console callback is not asked
    // to record. An empty list of recorded numbers is the sign of that, not the result code.
    blind.SetInputFlag(false);
    ASSERT_EQ(Dispatch(blind), 0);
    EXPECT_TRUE(callback.recordedSnapshots.empty());
    ASSERT_EQ(Dispatch(Command(CommandActionC::OP_RECORD, TargetType::SNAPSHOT, {Scaled(4)})), 0);
    EXPECT_EQ(callback.recordedSnapshots, (std::vector<double> {Scaled(4)}));

    ASSERT_EQ(Dispatch(Command(CommandActionC::OP_TARGET_ONLY, TargetType::SNAPSHOT, {Scaled(4)})), 0);
    EXPECT_EQ(callback.recalledSnapshots, (std::vector<double> {Scaled(4)}));
    // Once a snapshot is the current target, the same command is accepted with 0 but recalls
    // nothing, so the count stays at the one recall from before.
    Context().SetCurrentTarget(TargetType::SNAPSHOT, TObjectId(Scaled(4), -1.0, -1.0), nullptr);
    ASSERT_EQ(Dispatch(Command(CommandActionC::OP_TARGET_ONLY, TargetType::SNAPSHOT, {Scaled(4)})), 0);
    EXPECT_EQ(callback.recalledSnapshots.size(), 1u) << "not while the snapshot display is the context";
}

} // namespace
