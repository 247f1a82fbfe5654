// The target step of a command on a real show and live state: dispatch by
// operation and target type with its confirmations, the collection of the
// levels to store in Live, and the stores of groups, submasters, presets,
// palettes, cues and snapshots.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "Engine/Commands/CommandExecutorFactoryC.h"
#include "Engine/Commands/TargetExecutorC.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ContextServicesC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/SelectionSetC.h"
#include "Engine/Context/UserC.h"
#include "Engine/Context/UserListC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Core/ParameterCategories.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Objects/GroupC.h"
#include "ShowDataObjects/Objects/GroupListC.h"
#include "ShowDataObjects/Objects/PaletteC.h"
#include "ShowDataObjects/Objects/PresetC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "ShowDataObjects/Objects/UserSettingsC.h"
#include "Support/Fakes/FakeCommandLineC.h"
#include "Support/Fakes/FakeContextCallbackC.h"
#include "Support/ShowUnderTestC.h"
#include "Support/TempVekRoot.h"
#include "tests/ShowDataObjects/ShowDataTestSupport.h"

using namespace ShowDataTest;

namespace {

constexpr int INTENSITY = 1;
constexpr int PAN = 2;
constexpr int SCROLLER = 40; // a colour parameter
constexpr int CHANNELS = 20;

constexpr double Scaled(double typed)
{
    return typed * 10000.0;
}

class TargetRecordTest : public ::testing::Test {
protected:
    TargetRecordTest()
    {
        show.GetSystemSettings()->SetNumberOfChannels(CHANNELS);
        ParameterTypeTableC& types = *show.GetParameterTypeTable();
        types.Add(ParameterTypeC(INTENSITY, "Intens", "I", PARAMETER_CATEGORY_INTENSITY, 0, ""));
        types.Add(ParameterTypeC(PAN, "Pan", "P", PARAMETER_CATEGORY_FOCUS, 0, ""));
        types.Add(ParameterTypeC(SCROLLER, "Scroller", "S", PARAMETER_CATEGORY_COLOUR, 0, ""));
        AddFixture(show, "recspot",
                   {Mode({Parameter(Function(INTENSITY, 0, {Group({Slot("i", 0, 255, 0, 100)})}), 0),
                          Parameter(Function(PAN, 0, {Group({Slot("p", 0, 255, 0, 540)})}), 1),
                          Parameter(Function(SCROLLER, 0, {Group({Slot("s", 0, 255, 0, 100)})}), 2)})});
        for (std::uint32_t channel = 1; channel <= CHANNELS; ++channel)
            Patch(show, channel, "recspot", channel * 3 - 2, channel * 3);
        runtime.SetInputCallback(&callback);
        users = std::make_unique<UserListC>(&show, &runtime, ContextServicesC {&lines, &executors, nullptr});
        Settings().SetRecordConfirm(false);
        Settings().SetDeleteConfirm(false);
    }
    ~TargetRecordTest() override
    {
        command.reset();
        users.reset();
    }

    UserC& User() { return *users->GetUser(1, true); }
    ContextC& Context() { return *User().GetContext(); }
    UserSettingsC& Settings() { return *Context().GetUserSettings(); }

    // A fresh command of the operation on the target numbers (scaled as the
    // type needs them).
    ParsedCommandC& Command(std::int32_t operation, std::int32_t type, std::initializer_list<double> numbers,
                            double list = -1.0)
    {
        command = std::make_unique<ParsedCommandC>(&Context());
        CommandActionC& action = command->Action();
        action.Fields().operation = operation;
        action.Fields().targetType = type;
        for (double number : numbers)
            action.SetTarget(TObjectId(number, list, -1.0));
        return *command;
    }
    // A command on parts of one cue.
    ParsedCommandC& PartCommand(std::int32_t operation, double cue, double list, std::initializer_list<double> parts)
    {
        ParsedCommandC& parsed = Command(operation, TargetType::CUE, {}, list);
        for (double part : parts)
            parsed.Action().SetTarget(TObjectId(cue, list, part));
        return parsed;
    }
    // The target step, with the channels named (the user's pending
    // selection, which a new command empties).
    std::int32_t Dispatch(ParsedCommandC& parsed)
    {
        ChannelLevelListC& pending = User().GetPendingSelection();
        pending.Clear();
        for (int channel : named)
            pending.FindChannel(channel, true);
        return Context().GetTargetExecutor().Dispatch(parsed);
    }
    void Name(std::initializer_list<int> channels) { named = channels; }
    // A live source's value for the channel parameter, registered.
    ParamValueC& Source(int kind, int number, int channel, double level, int parameter = INTENSITY)
    {
        ParamValueC* value = runtime.GetByChangeKind(kind, number)->FindEntry(channel, parameter, true)->GetValue();
        value->SetValue(level);
        value->SetValueB(kind);
        value->SetValueA(number);
        Register(kind, number, channel, parameter);
        return *value;
    }
    void Register(int kind, int number, int channel, int parameter = INTENSITY)
    {
        runtime.Store().UpdateSource(kind, number, channel, parameter, nullptr);
        runtime.Store().RecomputeOne(channel, parameter, ParameterStoreC::MODE_FULL);
    }
    ParamValueC& Manual(int channel, double level, int parameter = INTENSITY)
    {
        return Source(23, 1, channel, level, parameter);
    }
    static std::set<int> Channels(const ChannelLevelListC& list)
    {
        std::set<int> channels;
        for (const ChannelLevelC* record = list.FirstRecord(); record != nullptr; record = record->Next())
            channels.insert(record->GetChannel());
        return channels;
    }
    static double Level(const ChannelLevelListC& list, int channel, int parameter = INTENSITY)
    {
        const ChannelLevelC* record = list.FindChannel(channel);
        const ParamLevelC* entry = record != nullptr ? record->FindEntry(parameter) : nullptr;
        return entry != nullptr ? entry->GetStoredLevel() : -1.0;
    }
    const ChannelLevelListC& PresetLevels(double number) { return show.FindPreset(Scaled(number), false)->GetLevels(); }
    // The cue's own levels in list 1.
    const ChannelLevelListC* CueLevels(double number, double list = 1.0)
    {
        TargetC* cue = show.FindCue(TObjectId(Scaled(number), list, -1.0), false);
        return cue != nullptr ? &cue->GetLevels() : nullptr;
    }

    TempVekRoot vekRoot;
    ShowUnderTestC show;
    RuntimeDataC runtime;
    FakeContextCallbackC callback;
    FakeCommandLineFactoryC lines;
    CommandExecutorFactoryC executors;
    std::unique_ptr<UserListC> users;
    std::unique_ptr<ParsedCommandC> command;
    std::vector<int> named;
};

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
    Manual(2, 0);

    Name({1, 2});
    ASSERT_EQ(Dispatch(Command(CommandActionC::OP_RECORD, TargetType::SUBMASTER, {3})), 0);
    EXPECT_EQ(Level(sub->GetLevels(), 1), 50.0);
    EXPECT_FALSE(sub->GetLevels().HasEntry(1, PAN)) << "intensity only";
    EXPECT_FALSE(sub->GetLevels().HasEntry(2, INTENSITY)) << "a channel at 0 leaves the sub";
    EXPECT_EQ(Level(sub->GetLevels(), 5), 60.0) << "channels named: merged";
}

TEST_F(TargetRecordTest, ColourPaletteStoresColourParametersOnly)
{
    Manual(1, 50);
    Manual(1, 90, PAN);
    Manual(1, 70, SCROLLER);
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
    EXPECT_FALSE(PresetLevels(1).HasEntry(1, INTENSITY));
    record.SetConfirmed(true);
    ASSERT_EQ(Dispatch(record), 0);
    EXPECT_EQ(Level(PresetLevels(1), 1), 50.0);
    EXPECT_FALSE(PresetLevels(1).HasEntry(9, INTENSITY)) << "nothing narrows the record: replaced";
    // A preset that did not exist needs no confirmation.
    EXPECT_EQ(Dispatch(Command(CommandActionC::OP_RECORD, TargetType::PRESET, {Scaled(2)})), 0);

    EXPECT_EQ(Dispatch(Command(CommandActionC::OP_DELETE, TargetType::PRESET, {Scaled(1)})), 0);
    Settings().SetDeleteConfirm(true);
    ParsedCommandC& remove = Command(CommandActionC::OP_DELETE, TargetType::PRESET, {Scaled(1)});
    EXPECT_EQ(Dispatch(remove), 22);
    remove.SetConfirmed(true);
    EXPECT_EQ(Dispatch(remove), 0);
}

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
    zero.Action().ReplaceTarget(TObjectId(0.0, 1.0, -1.0));
    EXPECT_EQ(Dispatch(zero), 1);
    EXPECT_EQ(show.FindCueList(1.0, false), nullptr) << "nothing stored";

    ASSERT_EQ(show.FindCueList(2.0, false), nullptr);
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

TEST_F(TargetRecordTest, FiltersAndExcludedEntriesNarrowTheCollection)
{
    Manual(1, 50);
    Manual(1, 90, PAN);
    Manual(2, 40);
    Manual(2, 70, SCROLLER);

    ParsedCommandC& focus = Command(CommandActionC::OP_RECORD, TargetType::PRESET, {Scaled(1)});
    focus.Selection().parameterCategories[PARAMETER_CATEGORY_FOCUS] = 1;
    ASSERT_EQ(Dispatch(focus), 0);
    EXPECT_EQ(Channels(PresetLevels(1)), (std::set<int> {1}));
    EXPECT_TRUE(PresetLevels(1).HasEntry(1, PAN));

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
    Register(23, 1, 1);
    Manual(2, 0).Start(80, 200, 0);
    Register(23, 1, 2);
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
    ParamValueC* manual = runtime.GetManualList()->FindEntry(3, INTENSITY, true)->GetValue();
    manual->SetValue(15);
    manual->SetValueB(23);
    manual->SetValueA(1);
    const ChannelLevelListC& stored = show.FindSubMaster(10, true)->GetLevels();

    for (double excluded : {4.0, 0.0}) {
        ParsedCommandC& record = Command(CommandActionC::OP_RECORD, TargetType::SUBMASTER, {10});
        record.Action().SecondNumbers().FindOrCreate(excluded, true);
        ASSERT_EQ(Dispatch(record), 0);
        EXPECT_EQ(Level(stored, 1), 40.0) << "the background value, sub " << excluded;
        EXPECT_FALSE(stored.HasEntry(2, INTENSITY)) << "0 without a source is left out, sub " << excluded;
        EXPECT_EQ(Level(stored, 3), 15.0) << "the manual value, sub " << excluded;
    }
    ParsedCommandC& other = Command(CommandActionC::OP_RECORD, TargetType::SUBMASTER, {10});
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
        show.FindPreset(Scaled(1), false)->GetLevels().Clear();
    }
    Name({1});
    ParsedCommandC& record = Command(CommandActionC::OP_RECORD, TargetType::PRESET, {Scaled(1)});
    record.Action().DestinationChannels().FindChannel(11, true);
    record.Action().DestinationChannels().FindChannel(15, true);
    ASSERT_EQ(Dispatch(record), 0);
    EXPECT_EQ(Level(PresetLevels(1), 11), 10.0);
    EXPECT_EQ(Level(PresetLevels(1), 15), 10.0);
}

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
    show.FindCueList(1.0, true)->FindTarget(Scaled(1), true, -1.0);
    Name({1});
    ParsedCommandC& named = Command(CommandActionC::OP_UPDATE, TargetType::CUE, {Scaled(1)}, 1.0);
    EXPECT_EQ(Dispatch(named), 0);
    EXPECT_EQ(named.Action().Fields().operation, TargetExecutorC::OP_UPDATE_INTO);
    ParsedCommandC& live = Command(CommandActionC::OP_UPDATE, TargetType::CUE, {}, 1.0);
    EXPECT_EQ(Dispatch(live), 0);
    EXPECT_EQ(live.Action().Fields().operation, CommandActionC::OP_UPDATE) << "the live sources are updated";
}

TEST_F(TargetRecordTest, RecordIntoTheCurrentTargetStepsThroughTheEditedTargets)
{
    show.FindPreset(Scaled(10), true)->GetLevels().FindEntry(1, INTENSITY, true)->SetLevel(10);
    show.FindPreset(Scaled(11), true)->GetLevels().FindEntry(2, INTENSITY, true)->SetLevel(11);
    SelectionListC edited;
    edited.FindOrCreate(Scaled(10), true);
    edited.FindOrCreate(Scaled(11), true);
    Context().SetCurrentTarget(TargetType::PRESET, TObjectId(Scaled(10), -1.0, -1.0), &edited);

    ParsedCommandC& record =
        Command(TargetExecutorC::OP_RECORD_CURRENT, TargetType::PRESET, {Scaled(1), Scaled(2), Scaled(3)});
    ASSERT_EQ(Dispatch(record), 0);
    EXPECT_EQ(Level(PresetLevels(1), 1), 10.0);
    EXPECT_EQ(Channels(PresetLevels(2)), (std::set<int> {2})) << "the second edited preset";
    EXPECT_EQ(Channels(PresetLevels(3)), (std::set<int> {2})) << "the cursor stays on the last";
    EXPECT_EQ(Context().GetCurrentTarget().number, Scaled(10)) << "back to the first";
}

TEST_F(TargetRecordTest, SnapshotsRecordAndRecallThroughTheConsole)
{
    ParsedCommandC& blind = Command(CommandActionC::OP_RECORD, TargetType::SNAPSHOT, {Scaled(4)});
    blind.SetInputFlag(false);
    ASSERT_EQ(Dispatch(blind), 0);
    EXPECT_TRUE(callback.recordedSnapshots.empty());
    ASSERT_EQ(Dispatch(Command(CommandActionC::OP_RECORD, TargetType::SNAPSHOT, {Scaled(4)})), 0);
    EXPECT_EQ(callback.recordedSnapshots, (std::vector<double> {Scaled(4)}));

    ASSERT_EQ(Dispatch(Command(CommandActionC::OP_TARGET_ONLY, TargetType::SNAPSHOT, {Scaled(4)})), 0);
    EXPECT_EQ(callback.recalledSnapshots, (std::vector<double> {Scaled(4)}));
    Context().SetCurrentTarget(TargetType::SNAPSHOT, TObjectId(Scaled(4), -1.0, -1.0), nullptr);
    ASSERT_EQ(Dispatch(Command(CommandActionC::OP_TARGET_ONLY, TargetType::SNAPSHOT, {Scaled(4)})), 0);
    EXPECT_EQ(callback.recalledSnapshots.size(), 1u) << "not while the snapshot display is the context";
}

} // namespace
