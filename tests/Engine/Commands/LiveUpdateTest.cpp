// Changes made in Live going back into the show: Update without a target
// into the cues and submasters that supply the stage, the playbacks after
// a record with AutoPlayback, and the update of a named cue with a range.

#include "Engine/Commands/PlaybackFixture.h"

#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Live/EffectPlayerC.h"
#include "Engine/Live/LiveChangeKinds.h"
#include "Engine/Live/ParameterStoreC.h"
#include "Engine/Live/SubPotC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Cues/PartListC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectListC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"

using namespace PlaybackTest;

namespace {

// Each test puts a playback or a submaster in a known state, lays a change over it, calls the
// executor and compares what was stored with what is on stage. Manual brings the change in, Update
// hands an otherwise empty command to UpdateLiveSources, and CueLevel and SubLevel read the show
// data back, with -1 for an entry that does not exist. Output is read after a call of Ticks, so a
// check of the stage follows the check of the stored level. Tests with several cases reset the
// runtime and take a new cue list, or empty the old one, so that no case sees the levels another
// one changed.
class LiveUpdateTest : public PlaybackFixture {
protected:
    // The operator's manual level on the channel, on stage.
    void Manual(int channel, double level)
    {
        // The value is filled in before the store is called, because UpdateSource and RecomputeOne
        // get the source, channel and parameter but not the level. The 1 in SetValueA is the same
        // number that UpdateSource is given.
        ParamValueC* value = runtime.GetManualList()->FindEntry(channel, INTENSITY, true)->GetValue();
        value->SetValue(level);
        value->SetValueB(LiveKind::MANUAL);
        value->SetValueA(1);
        runtime.Store().UpdateSource(LiveKind::MANUAL, 1, channel, INTENSITY, nullptr);
        runtime.Store().RecomputeOne(channel, INTENSITY, ParameterStoreC::MODE_FULL);
    }
    // "Update" without a target of the type (0: none).
    std::int32_t Update(std::int32_t type = 0, std::int32_t operation = CommandActionC::OP_UPDATE)
    {
        // This goes straight to UpdateLiveSources and not through Dispatch, so a test sees the
        // result code of that step itself.
        command = std::make_unique<ParsedCommandC>(&Context());
        command->Action().Fields().operation = operation;
        command->Action().Fields().targetType = type;
        return Executor().UpdateLiveSources(*command, nullptr);
    }
    double CueLevel(double typed, int channel, double list = 1.0)
    {
        // Both lookups pass false, so reading does not create the cue or entry a test expects to
        // be absent. A missing cue and a missing entry both give -1.
        TargetC* cue = show.FindCue(Id(typed, list), false);
        const ParamLevelC* entry = cue != nullptr ? cue->GetLevels().FindEntry(channel, INTENSITY, false) : nullptr;
        return entry != nullptr ? entry->GetStoredLevel() : -1.0;
    }
    SubMasterC& Sub(int n, int channel, double level)
    {
        SubMasterC& sub = *show.FindSubMaster(n, true);
        sub.GetLevels().FindEntry(channel, INTENSITY, true)->SetLevel(level);
        return sub;
    }
    double SubLevel(int n, int channel)
    {
        // The sub is looked up with true and can be used without a null check, the entry with
        // false. Unlike in CueLevel, -1 here speaks only of the entry.
        const ParamLevelC* entry = show.FindSubMaster(n, true)->GetLevels().FindEntry(channel, INTENSITY, false);
        return entry != nullptr ? entry->GetStoredLevel() : -1.0;
    }
    static std::unique_ptr<ChannelLevelListC> Levels(std::initializer_list<std::pair<int, double>> levels)
    {
        // The caller owns the list and has to keep it as long as it uses an entry taken from it,
        // as the playback search below does with FirstEntry.
        auto list = std::make_unique<ChannelLevelListC>(LEVEL_KIND_DISPLAY);
        for (const auto& [channel, level] : levels)
            list->FindEntry(channel, INTENSITY, true)->SetLevel(level);
        return list;
    }

    // Holds the last command built. Assigning a new one destroys the one before, so no reference
    // to it may be kept across two updates.
    std::unique_ptr<ParsedCommandC> command;
};

// Channel 2 is 30 in cue 1 and 50 in cue 3, and the playback stands in cue 3. The manual 70
// therefore has to replace the 50 and leave the 30 alone.
TEST_F(LiveUpdateTest, UpdateWritesTheChangeIntoTheCueThePlaybackRunsAndReleasesIt)
{
    Record(1, 2, INTENSITY, 30);
    Record(3, 2, INTENSITY, 50);
    ASSERT_EQ(GoToCue(Id(3), 0, 0), 0);
    Ticks(1);
    Manual(2, 70);
    Ticks(1);
    ASSERT_EQ(Output(2), 70.0);

    // A bare "Update" as the command line hands it over: no target type.
    command = std::make_unique<ParsedCommandC>(&Context());
    command->Action().Fields().operation = CommandActionC::OP_UPDATE;
    EXPECT_EQ(Executor().Dispatch(*command), 0);
    EXPECT_EQ(command->Action().Fields().operation, CommandActionC::OP_UPDATE) << "not an update into a target";
    EXPECT_EQ(CueLevel(3, 2), 70.0);
    EXPECT_EQ(CueLevel(1, 2), 30.0);
    EXPECT_FALSE(runtime.GetManualList()->HasEntry(2, INTENSITY)) << "the manual value is released";
    // With the manual value gone, this tick shows what the playback itself holds. If only the
    // stored cue had changed, the output would fall back to 50.
    Ticks(1);
    EXPECT_EQ(Output(2), 70.0) << "the playback holds the new value";
}

// A level caught during a fade is not the target but a point on the way to it. The fade runs from
// 0, so 30 at half way implies 0 + 30 / 0.5 = 60, which replaces the stored 80. With no progress
// there is nothing to divide by, and cue 2 keeps its 80.
TEST_F(LiveUpdateTest, AnUpdateFromTheFadeWritesTheTargetTheChangeImpliesAndSkipsAFadeNotBegun)
{
    struct CaseC {
        const char* name;
        int ticks;
        double stored;
    } const cases[] = {
        {"half way: 30 implies 60", 50, 60.0},
        {"at its start the fade implies nothing (not the maximum)", 0, 80.0},
    };
    double list = 0.0;
    for (const CaseC& c : cases) {
        runtime.Reset();
        ++list;
        Record(1, 1, INTENSITY, 0, list);
        TargetC& two = Record(2, 1, INTENSITY, 80, list);
        Time(two, 0, 2200);
        ASSERT_EQ(GoToCue(Id(1, list), 0, 0), 0) << c.name;
        Ticks(1);
        ASSERT_EQ(Go(), 0) << c.name;
        Ticks(c.ticks);
        Manual(1, 30);
        EXPECT_EQ(Update(0, TargetExecutorC::OP_UPDATE_FADE), 0) << c.name;
        // The tolerance of 1 allows for a tick count that does not land exactly on the middle of
        // the fade.
        EXPECT_NEAR(CueLevel(2, 1, list), c.stored, 1.0) << c.name;
    }
}

// No manual value is set anywhere in this test, so the answer 0 can only come from the running
// effect. The same Update is called before and after the cue is fired to show the difference.
TEST_F(LiveUpdateTest, UpdateWithoutChannelsWhileEffectsRunStoresThemAndAnswersZero)
{
    EffectC* circle = show.effects.FindOrCreate(5, true);
    circle->ApplyTemplate(EffectC::TEMPLATE_CIRCLE);
    circle->SetNumber(5);
    Record(1, MOVER, INTENSITY, 100);
    ChannelLevelListC channels;
    channels.FindEntry(MOVER, PAN, true);
    // Effect 5 is laid on the pan of MOVER alone; its intensity stays a plain level in the cue.
    List().SetEffectRange(Cue(1), 5, &channels, false, -1.0, false);
    EXPECT_EQ(Update(), RESULT_CHANNEL_LIST_EMPTY) << "nothing changed, nothing runs";
    ASSERT_EQ(Executor().FireCue(Id(1), 2, TargetExecutorC::FIRE_GO_OWN, 0, true, nullptr), 0);
    // This guards the next check: without a running instance the update would be in the same
    // situation as before the cue was fired.
    ASSERT_FALSE(runtime.GetEffectPlayer()->Instances().empty());
    EXPECT_EQ(Update(), 0);
    EXPECT_EQ(Update(TargetType::SUBMASTER), RESULT_CHANNEL_LIST_EMPTY) << "a submaster update stores no effect";
}

// Cue 1 is recorded but not fired, so no playback can take channel 4. The manual value has to
// stay, as releasing it would lose a change that was stored nowhere.
TEST_F(LiveUpdateTest, AChangeNoPlaybackRunsIsWrittenNowhere)
{
    Record(1, 2, INTENSITY, 30);
    Manual(4, 60);
    EXPECT_EQ(Update(), RESULT_CHANNEL_LIST_EMPTY);
    EXPECT_EQ(CueLevel(1, 4), -1.0);
    EXPECT_TRUE(runtime.GetManualList()->HasEntry(4, INTENSITY));
}

// The stored level is the output divided by the fader: 40 / 0.5 = 80, while 60 / 0.5 = 120 is cut
// to 100. Both subs hold channel 3 at 100, so sub 4 gives 50 and sub 5 gives 20; sub 4 is the
// higher one and takes the change.
TEST_F(LiveUpdateTest, ASubTakesItsChangedOutputScaledBackByItsFaderAndTheHigherSubOwnsTheChannel)
{
    struct CaseC {
        const char* name;
        double changed;
        double stored;
    } const cases[] = {
        {"40 at half stores 80", 40.0, 80.0},
        {"60 at half is clamped to the maximum", 60.0, 100.0},
    };
    for (const CaseC& c : cases) {
        runtime.Reset();
        Sub(4, 3, 100.0);
        Sub(5, 3, 100.0);
        Executor().MoveSub(4, 50, false, false);
        Executor().MoveSub(5, 20, false, false);
        Manual(3, c.changed);
        // A level given to a channel takes it over from the subs.
        for (int sub : {4, 5}) {
            ParamLevelC* fed = runtime.GetByChangeKind(LiveKind::SUBMASTER, sub)->FindEntry(3, INTENSITY, false);
            ASSERT_NE(fed, nullptr);
            // The entry is registered again after its flag is cleared, so that the runtime takes
            // it in with the new flag.
            fed->GetValue()->SetFlagC(false);
            runtime.RegisterEntry(*fed, LiveKind::SUBMASTER, sub);
        }
        Ticks(1);
        EXPECT_EQ(Update(TargetType::SUBMASTER), 0) << c.name;
        EXPECT_EQ(SubLevel(4, 3), c.stored) << c.name;
        EXPECT_EQ(SubLevel(5, 3), 100.0) << c.name << ": the lower sub keeps its level";
        EXPECT_FALSE(runtime.GetManualList()->HasEntry(3, INTENSITY)) << c.name;
        Ticks(1);
        // In the first case 80 at half gives back the 40 that was set. In the second the clamped
        // 100 gives 50, so the output drops from 60 once the manual value is released.
        EXPECT_EQ(Output(3), c.stored / 2) << c.name << ": the sub plays the channel again";
    }
}

// No MoveSub raises the fader here, so 40 cannot be scaled back to a level. A skipped sub still
// answers 0, while sub 301, which the test does not create, gives an error.
TEST_F(LiveUpdateTest, ASubWithItsFaderAtZeroIsSkipped)
{
    Sub(6, 3, 70.0);
    Executor().AssertSub(6, false);
    auto changed = Levels({{3, 40.0}});
    EXPECT_EQ(Executor().UpdateSubmasterLevels(6, *changed), 0);
    EXPECT_EQ(SubLevel(6, 3), 70.0) << "not the maximum a division by 0 would give";
    EXPECT_EQ(Executor().UpdateSubmasterLevels(301, *changed), RESULT_SUB_MISSING);
}

// Cue 6 is recorded while the playback stands in cue 5. With the setting on, cue 6 becomes the
// current one and the cue after it pends: 7 where it exists, otherwise -1.
TEST_F(LiveUpdateTest, AutoPlaybackMovesThePlaybackOntoANewCueWithTheRecordedValues)
{
    struct CaseC {
        const char* name;
        bool setting;
        bool nextCue;
    } const cases[] = {
        {"the next cue pends", true, true},
        {"the last cue pends nothing", true, false},
        {"without the setting nothing moves", false, true},
    };
    double list = 0.0;
    for (const CaseC& c : cases) {
        runtime.Reset();
        ++list;
        Record(5, 1, INTENSITY, 50, list);
        if (c.nextCue)
            Record(7, 1, INTENSITY, 70, list);
        ASSERT_EQ(GoToCue(Id(5, list), 0, 0), 0) << c.name;
        Ticks(1);
        Settings().SetAutoPlaybackOnRecord(c.setting);
        Record(6, 1, INTENSITY, 90, list);
        // The values of cue 6 are handed over in a list of their own, and the expected target of
        // 90 below is the level in that list.
        auto recorded = Levels({{1, 90.0}});
        EXPECT_EQ(Executor().AutoPlaybackAfterRecord(Id(6, list), *recorded, false, true), 0) << c.name;
        // Without the setting the playback keeps cue 5, so the checks further down, which describe
        // a playback that has moved, do not apply.
        if (!c.setting) {
            EXPECT_EQ(Playback().FindItem(FaderStateC::CURRENT), Id(5, list)) << c.name;
            EXPECT_FALSE(Playback().IsLoaded()) << c.name;
            continue;
        }
        EXPECT_EQ(Playback().FindItem(FaderStateC::CURRENT), Id(6, list)) << c.name;
        EXPECT_TRUE(Playback().IsLoaded()) << c.name;
        EXPECT_EQ(Playback().GetPendingCue().number, c.nextCue ? Cue(7) : -1.0) << c.name;
        const ParamValueC* value = Owned(1)->GetValue();
        // These are read before the next tick. A target of 90 with no time elapsed and no delay,
        // followed by 90 after a single tick, shows that the value does not fade up from 50.
        EXPECT_EQ(value->GetTarget(), 90.0) << c.name;
        EXPECT_EQ(value->GetElapsed(), 0) << c.name;
        EXPECT_EQ(value->GetDelay(), 0) << c.name;
        Ticks(1);
        EXPECT_EQ(Output(1), 90.0) << c.name << ": at once";
    }
}

// Standing in cue 5, the playback has channel 1 from cue 3 but channel 2 from cue 4. Recording cue
// 3 again at 60 therefore reaches channel 1 and stops short of channel 2, which stays at 40. Cue 5
// itself holds only channel 3.
TEST_F(LiveUpdateTest, RecordingAnEarlierCueChangesOnlyWhatThePlaybackTracksFromIt)
{
    Record(3, 1, INTENSITY, 30);
    Record(3, 2, INTENSITY, 30);
    Record(4, 2, INTENSITY, 40);
    Record(5, 3, INTENSITY, 50);
    ASSERT_EQ(GoToCue(Id(5), 0, 0), 0);
    Ticks(1);
    Settings().SetAutoPlaybackOnRecord(true);
    Record(3, 1, INTENSITY, 60);
    Record(3, 2, INTENSITY, 60);
    auto recorded = Levels({{1, 60.0}, {2, 60.0}});
    EXPECT_EQ(Executor().AutoPlaybackAfterRecord(Id(3), *recorded, false, false), 0);
    EXPECT_EQ(Playback().FindItem(FaderStateC::CURRENT), Id(5)) << "the playback stays";
    Ticks(1);
    EXPECT_EQ(Output(1), 60.0) << "tracked from cue 3";
    EXPECT_EQ(Output(2), 40.0) << "cue 4 moves it";
}

// Cue 2 is recorded through Dispatch while the playback stands in it, and the states held by the
// playback must then match those the list works out. Channel 1 goes from 50 to 30 and moves down,
// channel 2 stays at 50 and is tracked unless stored blocked, and channel 4 is new at 70 and
// moves.
TEST_F(LiveUpdateTest, ACueRecordedWhileItsPlaybackRunsLeavesThePlaybackTheListsStatesAtTheCue)
{
    struct CaseC {
        const char* name;
        bool storeBlocked;
    } const cases[] = {
        {"the values the record looked up serve the states", false},
        {"a value stored blocked is blocked in the cue after the record", true},
    };
    double list = 0.0;
    for (const CaseC& c : cases) {
        runtime.Reset();
        ++list;
        Record(1, 1, INTENSITY, 50, list);
        Record(1, 2, INTENSITY, 50, list);
        Record(2, 3, INTENSITY, 60, list);
        ASSERT_EQ(GoToCue(Id(2, list), 0, 0), 0) << c.name;
        Ticks(1);
        Settings().SetAutoPlaybackOnRecord(true);
        // Cue 2 exists already, and the test wants the record to go through in one Dispatch
        // without a question.
        Settings().SetRecordConfirm(false);
        Manual(1, 30.0);
        Manual(2, 50.0); // as cue 1 left it
        Manual(4, 70.0);
        // The record mode is placed on the entry in the changed list, which is where the record
        // picks it up; the level of channel 2 is the same in both cases.
        if (c.storeBlocked)
            runtime.GetChangedChannelList()->FindEntry(2, INTENSITY, true)->SetState(CueListC::STATE_BLOCKED);

        command = std::make_unique<ParsedCommandC>(&Context());
        command->Action().Fields().operation = CommandActionC::OP_RECORD;
        command->Action().Fields().targetType = TargetType::CUE;
        command->Action().SetTarget(Id(2, list));
        ASSERT_EQ(Context().GetTargetExecutor().Dispatch(*command), 0) << c.name;

        EXPECT_EQ(Playback().FindItem(FaderStateC::CURRENT), Id(2, list)) << c.name;
        // The place of cue 2 in the list is worked out once and then serves every entry of the
        // loop.
        const CueListC::EntryStatePlaceC place = List(list).EntryStatePlaceOf(Cue(2));
        ChannelLevelListC& levels = *Playback().GetLevels();
        for (const ParamLevelC* entry = levels.FirstEntry(); entry != nullptr; entry = levels.NextEntry(entry))
            EXPECT_EQ(entry->GetState(), List(list).EntryStateAt(place, *entry))
                << c.name << ": channel " << entry->GetChannel() << " parameter " << entry->GetParamNumber();
        ASSERT_NE(Owned(1), nullptr) << c.name;
        ASSERT_NE(Owned(2), nullptr) << c.name;
        ASSERT_NE(Owned(4), nullptr) << c.name;
        EXPECT_EQ(Owned(1)->GetState(), CueListC::STATE_MOVES_DOWN) << c.name;
        EXPECT_EQ(Owned(2)->GetState(), c.storeBlocked ? CueListC::STATE_BLOCKED : CueListC::STATE_TRACKED) << c.name;
        EXPECT_EQ(Owned(4)->GetState(), CueListC::STATE_MOVES) << c.name;
    }
}

// Channel 9 is recorded nowhere, so no playback holds it. It can be given to playback 0 only while
// that is the single one in use; with none there is no candidate, and with two or three the choice
// would be open, so the answer is -1.
TEST_F(LiveUpdateTest, AnEntryNoPlaybackHoldsBelongsToTheOnlyPlaybackInUse)
{
    auto probe = Levels({{9, 0.0}});
    for (int inUse = 0; inUse <= 3; ++inUse) {
        runtime.Reset();
        for (int n = 0; n < inUse; ++n) {
            // List n + 1 runs on playback n. The checks after the loop build on its last round, in
            // which lists 1 to 3 run on playbacks 0 to 2: list 2 gives playback 1, and channel 1
            // belongs to list 1 on playback 0.
            Record(1, n + 1, INTENSITY, 50, n + 1.0);
            ASSERT_EQ(Executor().FireCue(Id(1, n + 1.0), n, TargetExecutorC::FIRE_GO, 0, true, nullptr), 0);
        }
        Ticks(1);
        EXPECT_EQ(Executor().FindPlaybackForCue(*probe->FirstEntry(), -1.0), inUse == 1 ? 0 : -1)
            << inUse << " playbacks in use";
    }
    EXPECT_EQ(Executor().FindPlaybackForCue(*probe->FirstEntry(), 2.0), 1) << "a named list answers its playback";
    auto held = Levels({{1, 0.0}});
    EXPECT_EQ(Executor().FindPlaybackForCue(*held->FirstEntry(), -1.0), 0)
        << "the best playback source comes first";
}

// The changed list supplies the record modes and the stored list says which values went into the
// cue. Channels 1 to 3 are in both and are released by the first fold; channel 4 is only in the
// changed list and remains.
TEST_F(LiveUpdateTest, FoldingAppliesTheRecordModesOfTheChangedValuesAndReleasesThem)
{
    Record(1, 1, INTENSITY, 50);
    Record(1, 2, INTENSITY, 50);
    Record(2, 3, INTENSITY, 60);
    ChannelLevelListC& changed = *runtime.GetChangedChannelList();
    changed.FindEntry(1, INTENSITY, true)->SetState(CueListC::STATE_BLOCKED);
    changed.FindEntry(2, INTENSITY, true)->SetState(CueListC::STATE_ASSERTED);
    changed.FindEntry(3, INTENSITY, true)->SetEffect(5.0);
    changed.FindEntry(4, INTENSITY, true);
    auto stored = Levels({{1, 50.0}, {2, 50.0}, {3, 60.0}});

    EXPECT_EQ(Executor().FoldManualIntoCue(Id(2), *stored, false, false, -1.0), 0);
    // Channels 1 and 2 already have 50 in cue 1, so these states cannot come from a change of
    // level, only from the modes set above.
    EXPECT_EQ(List().EntryStateAt(Cue(2), *stored->FindEntry(1, INTENSITY, false)), CueListC::STATE_BLOCKED);
    EXPECT_EQ(List().EntryStateAt(Cue(2), *stored->FindEntry(2, INTENSITY, false)), CueListC::STATE_ASSERTED);
    EXPECT_FALSE(changed.HasEntry(1, INTENSITY));
    EXPECT_FALSE(changed.HasEntry(3, INTENSITY)) << "the stored values leave the changed list";
    EXPECT_TRUE(changed.HasEntry(4, INTENSITY)) << "what was not stored stays";

    // Channel 4 is still waiting and channel 5 joins it. Neither is in the stored list, so it is
    // the replace argument, now true, that clears them.
    changed.FindEntry(5, INTENSITY, true);
    EXPECT_EQ(Executor().FoldManualIntoCue(Id(2), *stored, true, false, -1.0), 0);
    EXPECT_TRUE(changed.IsEmpty()) << "a replacing store takes every changed value";
}

// The range end decides which later cues give up their own move. No cue lies between 1 and 1.5, so
// cue 2 keeps its 20. With the end at cue 3, cue 2 loses its entry and the 50 tracks through it,
// while cue 3 keeps its 30.
TEST_F(LiveUpdateTest, AnUpdateWithARangeEndBelowTheNextCueTouchesNoFollowingCue)
{
    struct CaseC {
        const char* name;
        double rangeEnd;
        double cueTwo;
    } const cases[] = {
        {"range end below cue 2", Cue(1.5), 20.0},
        {"range end up to cue 3", Cue(3), -1.0},
    };
    for (const CaseC& c : cases) {
        // The update rewrites cues in list 1, so each case empties the list and records the three
        // cues afresh.
        show.FindCueList(1.0, true)->DeleteRange(0.0, Cue(100));
        Record(1, 1, INTENSITY, 10);
        Record(2, 1, INTENSITY, 20);
        Record(3, 1, INTENSITY, 30);
        Manual(1, 50.0);
        auto changed = Levels({{1, 50.0}});
        EXPECT_EQ(Executor().UpdateCueInto(Id(1), *changed, false, false, 2, c.rangeEnd), 0) << c.name;
        EXPECT_EQ(CueLevel(1, 1), 50.0) << c.name;
        EXPECT_EQ(CueLevel(2, 1), c.cueTwo) << c.name;
        EXPECT_EQ(CueLevel(3, 1), 30.0) << c.name;
    }
}

// One fold over cues 1 to 3 carries a plain value, channel 1, and one held by a running effect,
// the pan of MOVER. The plain one removes the move in cue 2; the pan entry in cue 2 has to survive
// with its 200.
TEST_F(LiveUpdateTest, AFoldReTracksThePlainValuesOverTheRangeAndTheEffectOnesWithTheirEffect)
{
    EffectC* circle = show.effects.FindOrCreate(5, true);
    circle->ApplyTemplate(EffectC::TEMPLATE_CIRCLE);
    circle->SetNumber(5);
    Record(1, 1, INTENSITY, 50);
    Record(1, MOVER, INTENSITY, 100);
    Record(1, MOVER, PAN, 100);
    Record(2, 1, INTENSITY, 20);
    Record(2, MOVER, PAN, 200);
    Record(3, 1, INTENSITY, 30);
    ChannelLevelListC pan;
    pan.FindEntry(MOVER, PAN, true);
    List().SetEffectRange(Cue(1), 5, &pan, false, -1.0, false);
    ASSERT_EQ(Executor().FireCue(Id(1), 2, TargetExecutorC::FIRE_GO_OWN, 0, true, nullptr), 0);
    ASSERT_FALSE(runtime.GetEffectPlayer()->Instances().empty());

    // These are the levels cue 1 already has, so what changes in cue 2 comes from the re-tracking
    // and not from new levels.
    ChannelLevelListC stored(LEVEL_KIND_DISPLAY);
    stored.FindEntry(1, INTENSITY, true)->SetLevel(50);
    stored.FindEntry(MOVER, PAN, true)->SetLevel(100);
    EXPECT_EQ(Executor().FoldManualIntoCue(Id(1), stored, false, false, Cue(3)), 0);
    EXPECT_EQ(CueLevel(2, 1), -1.0) << "cue 2 gives its move up: cue 1's value tracks through";
    EXPECT_EQ(CueLevel(3, 1), 30.0) << "the range end keeps its own";
    const ParamLevelC* moved = show.FindCue(Id(2), false)->GetLevels().FindEntry(MOVER, PAN, false);
    ASSERT_NE(moved, nullptr) << "a value the running effect holds re-tracks with its effect, not as a level";
    EXPECT_EQ(moved->GetStoredLevel(), 200.0);
}

// Two lists meet here by channel and parameter: the stored list gives the levels 60 and 40, and
// the changed list gives channel 1 its time, delay and part. Channel 2 has an entry without
// timing, to show that nothing is made up for it.
TEST_F(LiveUpdateTest, ARecordInLiveGivesTheCueTheTimeDelayAndPartOfTheManualValue)
{
    ChannelLevelListC& changed = *runtime.GetChangedChannelList();
    ParamLevelC* manual = changed.FindEntry(1, INTENSITY, true);
    manual->SetTime(3000);
    manual->SetDelay(500);
    manual->SetPart(2.0);
    changed.FindEntry(2, INTENSITY, true); // nothing given
    auto stored = Levels({{1, 60.0}, {2, 40.0}});
    ASSERT_EQ(Executor().RecordCue(Id(1), *stored, false, false, false), 0);

    TargetC* cue = show.FindCue(Id(1), false);
    ASSERT_NE(cue, nullptr);
    const ParamLevelC* one = cue->GetLevels().FindEntry(1, INTENSITY, false);
    const ParamLevelC* two = cue->GetLevels().FindEntry(2, INTENSITY, false);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(one->GetTime(), 3000);
    EXPECT_EQ(one->GetDelay(), 500);
    EXPECT_EQ(one->GetPart(), 2.0);
    // A part number on the entry is not enough; the cue has to own the part too. The lookup passes
    // false so that the check does not create it.
    EXPECT_NE(cue->GetParts().FindOrCreate(2.0, false), nullptr);
    EXPECT_EQ(two->GetTime(), -1) << "a value without a time keeps the cue's";
    EXPECT_TRUE(changed.IsEmpty()) << "the folded values are released";

    // The cue plays channel 1 with its own time.
    ASSERT_EQ(Executor().FireCue(Id(1), 0, TargetExecutorC::FIRE_GO_OWN, -1, true, nullptr), 0);
    // The value is read right after the cue is fired and before a tick, so it shows the timing the
    // fade starts with.
    const ParamValueC* fade = Owned(1)->GetValue();
    EXPECT_EQ(fade->GetTime(), 3000);
    EXPECT_EQ(fade->GetDelay(), 500);
}

} // namespace
