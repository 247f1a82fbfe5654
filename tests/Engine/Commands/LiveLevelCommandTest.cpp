// The live level commands on a real live state: Sneak and the timed
// hand-back of manual levels, Capture, Park without a level, output address
// levels, RemDim, Make Manual, Make Absolute, ReplaceWith and the fixture
// commands.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>

#include "Engine/Commands/ActionExecutorC.h"
#include "Engine/Commands/CommandExecutorFactoryC.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/CommandTokenListC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ContextServicesC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/TokenItemC.h"
#include "Engine/Context/UserC.h"
#include "Engine/Context/UserListC.h"
#include "Engine/Live/LiveLevelStoreC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Core/ParameterCategories.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Fixtures/FixtureCommandC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "ShowDataObjects/Objects/UserSettingsC.h"
#include "Support/Fakes/FakePatchManagerC.h"
#include "Support/ShowUnderTestC.h"
#include "Support/TempVekRoot.h"
#include "tests/ShowDataObjects/ShowDataTestSupport.h"

using namespace ShowDataTest;

namespace {

// Parameter type numbers. They mean something here because the constructor adds both types to the
// show's table and builds the mover's functions on the same numbers.
constexpr int INTENSITY = 1;
constexpr int PAN = 2;
constexpr int MOVER = 2; // the channel patched to the moving light
// Kinds of live list, as GetByChangeKind takes them; not parameter types, although the helpers
// take both as plain ints.
constexpr int MANUAL = 23;
constexpr int PARK = 14;

// Each test gets its own show, runtime and user 1. One ParsedCommandC serves a whole test, so
// whatever a step leaves in its tokens or options is still there for the next step unless
// something resets it.
class LiveLevelCommandTest : public ::testing::Test {
protected:
    LiveLevelCommandTest()
    {
        // Ten channels leave channel 9 valid but without a level, which the RESULT_EMPTY checks
        // rely on.
        show.GetSystemSettings()->SetNumberOfChannels(10);
        ParameterTypeTableC& types = *show.GetParameterTypeTable();
        types.Add(ParameterTypeC(INTENSITY, "Intens", "I", PARAMETER_CATEGORY_INTENSITY, 0, ""));
        types.Add(ParameterTypeC(PAN, "Pan", "P", PARAMETER_CATEGORY_FOCUS, 0, ""));
        // Pan's slot runs to 540, so the pan levels 100, 200 and 300 used by the tests lie inside
        // its range.
        FixtureModeC mode = Mode({Parameter(Function(INTENSITY, 0, {Group({Slot("i", 0, 255, 0, 100)})}), 0),
                                  Parameter(Function(PAN, 0, {Group({Slot("p", 0, 255, 0, 540)})}), 1)});
        FixtureCommandC lamp;
        lamp.SetName("Lamp On");
        FixtureCommandC reset;
        reset.SetName("Reset");
        // Lamp On comes second, so a test that sends it and gets it back shows that the word was
        // searched for, not that the first command was taken.
        mode.m_commands = {reset, lamp};
        AddFixture(show, "mover", {mode});
        Patch(show, MOVER, "mover", 11, 12);
        runtime.SetPatchManager(&patchManager);
        // The user list keeps working on the show, the runtime and the executor factory through
        // these pointers, so it is built last and must be gone before they are.
        users = std::make_unique<UserListC>(&show, &runtime, ContextServicesC {nullptr, &executors, nullptr});
        command = std::make_unique<ParsedCommandC>(&Context());
    }
    ~LiveLevelCommandTest() override
    {
        // The command was built on the context of a user in the list, so it has to go before the
        // list does.
        command.reset();
        users.reset();
    }

    // The true creates user 1 on the first call, which the constructor makes when it builds the
    // command; later calls find the same user.
    UserC& User() { return *users->GetUser(1, true); }
    ContextC& Context() { return *User().GetContext(); }
    // The cast is unchecked: it holds as long as the factory passed to the user list gives the
    // context an ActionExecutorC.
    ActionExecutorC& Action() { return static_cast<ActionExecutorC&>(Context().GetActionExecutor()); }
    // Returns the user's own current selection, not a copy. The next Select, or a SetManual,
    // empties and refills what an earlier pointer refers to.
    ChannelLevelListC* Select(std::initializer_list<int> channels)
    {
        ChannelLevelListC& selection = User().GetCurrentSelection();
        selection.Clear();
        for (int channel : channels)
            selection.FindChannel(channel, true);
        return &selection;
    }
    // "channels At level" in Live with the user's manual time (0).
    void SetManual(std::initializer_list<int> channels, double level, int parameter = INTENSITY)
    {
        // The selection stays changed afterwards, so a test that needs other channels must call
        // Select after SetManual.
        Select(channels);
        // Drops the items of an earlier call; otherwise the old levels would be executed again
        // along with the new one.
        command->Tokens().Reset();
        TokenItemC item;
        item.SetKind(LEVEL_ABSOLUTE);
        item.Level().SetLevel(level, 0);
        item.ParameterTypes() = {parameter};
        command->Tokens().AddItem(&item);
        ASSERT_EQ(Action().ExecuteTokens(*command), 0);
    }
    // A source of the live list at a fixed level.
    void Put(int kind, int number, int channel, double level, int parameter = INTENSITY)
    {
        // Writes the source straight into its list, past the command path, and creates the entry
        // if the channel has none.
        ParamValueC* value = runtime.GetByChangeKind(kind, number)->FindEntry(channel, parameter, true)->GetValue();
        value->SetValue(level);
        value->SetValueB(kind);
        value->SetValueA(number);
        value->SetFlagC(true);
        // A directly written value has to be reported to the store under its kind and number; the
        // tick of 0 ms then works out the output without moving any fade on.
        runtime.Store().UpdateSource(kind, number, channel, parameter, nullptr);
        runtime.Tick(0);
    }
    const ParamLevelC* Live(int listKind, int channel, int parameter = INTENSITY)
    {
        // The false keeps the lookup from creating an entry, so null means the list does not hold
        // the parameter. The tests read that as released or unparked.
        return runtime.GetByChangeKind(listKind, 1)->FindEntry(channel, parameter, false);
    }
    double Output(int channel, int parameter = INTENSITY)
    {
        const ParamLevelC* entry = runtime.GetOutputList(0)->FindEntry(channel, parameter, false);
        // No entry gives -1.0, which cannot be mistaken for a channel that is at 0.
        return entry != nullptr ? entry->GetCurrentLevel() : -1.0;
    }

    TempVekRoot vekRoot;
    ShowUnderTestC show;
    RuntimeDataC runtime;
    FakePatchManagerC patchManager;
    // Takes the runtime's address, so it stays declared after it.
    CommandExecutorFactoryC executors{&runtime};
    std::unique_ptr<UserListC> users;
    std::unique_ptr<ParsedCommandC> command;
};

TEST_F(LiveLevelCommandTest, SneakHandsManualLevelsBackToWhatIsBehindThem)
{
    SetManual({1, MOVER, 3}, 60);
    SetManual({MOVER}, 100, PAN);
    // Channel 3 gets a source at the same 60 as its manual level: there is something to hand back
    // to, but no distance to fade.
    Put(7, 1, 3, 60);

    // The empty parameter list does not limit the sneak: the mover's pan is handled along with its
    // intensity.
    ASSERT_EQ(Action().Sneak(Select({1, MOVER, 3}), {}, 1000), 0);
    const ParamLevelC* intensity = Live(MANUAL, 1);
    ASSERT_NE(intensity, nullptr) << "nothing behind an intensity: it fades to its home";
    EXPECT_EQ(intensity->GetValue()->GetTarget(), 0.0);
    EXPECT_EQ(intensity->GetTime(), 1000);
    // The released state marks a level on its way out. The entry stays in the manual list until
    // its fade has ended.
    EXPECT_EQ(intensity->GetValue()->GetLevelData().GetMode(), ActionExecutorC::LEVEL_STATE_RELEASED);
    EXPECT_EQ(Live(MANUAL, MOVER, PAN), nullptr) << "another parameter with nothing behind it is let go at once";
    ASSERT_NE(Live(MANUAL, 3), nullptr);
    EXPECT_EQ(Live(MANUAL, 3)->GetTime(), 0) << "already at the playback's level: no fade";

    runtime.Tick(500);
    // Half of the 1000 ms has passed: 60 + (0 - 60) x 500 / 1000 = 30.
    EXPECT_EQ(Output(1), 30.0);
    EXPECT_EQ(Live(MANUAL, 3), nullptr) << "its hand-back ended with the first tick";
    EXPECT_EQ(Output(3), 60.0) << "the playback has it";
    runtime.Tick(500);
    EXPECT_EQ(Output(1), 0.0);
    EXPECT_EQ(Live(MANUAL, 1), nullptr) << "the ended fade took the level out of the manual list";
    EXPECT_EQ(Live(MANUAL, MOVER), nullptr);
}

TEST_F(LiveLevelCommandTest, SneakWithoutATimeTakesTheUsersSneakTimeByCategory)
{
    PartTimingC& sneak = Context().GetUserSettings()->GetSneakTime();
    // The three times differ, so the time found on a level tells which slot it came from.
    sneak.SetSlot(1000, 0, PartTimingC::SLOT_INTENSITY_UP, false);
    sneak.SetSlot(3000, 0, PartTimingC::SLOT_INTENSITY_DOWN, false);
    sneak.SetSlot(500, 100, PartTimingC::SLOT_FOCUS, false);
    // Without a source behind it the pan would be let go at once and there would be no manual
    // entry to examine. Its 200 differs from the manual 300, so a real fade is left to time.
    Put(7, 1, MOVER, 200, PAN);
    SetManual({MOVER}, 80);
    SetManual({MOVER}, 300, PAN);

    // A time of -1 asks for the user's sneak times, whereas 0 is a time of its own and means at
    // once.
    ASSERT_EQ(Action().Sneak(Select({MOVER}), {}, -1), 0);
    EXPECT_EQ(Live(MANUAL, MOVER)->GetTime(), 3000) << "intensity takes the down slot";
    EXPECT_EQ(Live(MANUAL, MOVER, PAN)->GetTime(), 500);
    EXPECT_EQ(Live(MANUAL, MOVER, PAN)->GetDelay(), 100);
    EXPECT_EQ(Live(MANUAL, MOVER, PAN)->GetValue()->GetTarget(), 200.0) << "to the playback's pan";
}

TEST_F(LiveLevelCommandTest, SneakRefusals)
{
    EXPECT_EQ(Action().Sneak(Select({9}), {}, 0), RESULT_EMPTY) << "nothing on the channel";
    Context().SetCurrentTarget(TargetType::SUBMASTER, TObjectId(1.0, -1.0, -1.0), nullptr);
    // Channel 1 holds no level either, so getting RESULT_WRONG_MODE instead of RESULT_EMPTY shows
    // that the current target is checked before the levels.
    EXPECT_EQ(Action().Sneak(Select({1}), {}, 0), RESULT_WRONG_MODE);
    EXPECT_EQ(Action().MakeManualSelection(Select({1}), {}), RESULT_WRONG_MODE);
}

TEST_F(LiveLevelCommandTest, CaptureTakesThePresentLevelsAndASecondCaptureReleasesThem)
{
    Put(7, 1, 4, 70);
    ChannelLevelListC* marked = runtime.GetMarkedChannelList();
    ASSERT_EQ(Action().CaptureSelection(Select({4}), {INTENSITY}), 0);
    EXPECT_TRUE(marked->HasEntry(4, INTENSITY));
    ASSERT_NE(Live(MANUAL, 4), nullptr) << "a captured channel becomes manual";
    EXPECT_EQ(Live(MANUAL, 4)->GetValue()->GetTarget(), 70.0);

    // The same call again works as a toggle, because the parameter is already in the marked list.
    ASSERT_EQ(Action().CaptureSelection(Select({4}), {INTENSITY}), 0);
    EXPECT_FALSE(marked->HasEntry(4, INTENSITY));

    Action().CaptureSelection(Select({4}), {INTENSITY});
    Action().CaptureSelection(Select({}), {INTENSITY});
    EXPECT_TRUE(marked->IsEmpty()) << "nothing selected releases every captured channel";
}

TEST_F(LiveLevelCommandTest, ParkOverChannelsOneOfWhichIsParkedUnparksThemAll)
{
    SetManual({1, 3}, 50);
    ASSERT_EQ(Action().ToggleParkSelection(Select({1}), {INTENSITY}), 0);
    ASSERT_NE(Live(PARK, 1), nullptr);
    EXPECT_EQ(Live(PARK, 1)->GetValue()->GetTarget(), 50.0);
    EXPECT_EQ(Live(PARK, 1)->GetSourceKind(), PARK);

    // Channel 3 is not parked yet. One parked channel in the selection decides for all of it, so
    // channel 3 must not become parked here.
    ASSERT_EQ(Action().ToggleParkSelection(Select({1, 3}), {INTENSITY}), 0);
    EXPECT_EQ(Live(PARK, 1), nullptr);
    EXPECT_EQ(Live(PARK, 3), nullptr);

    // Now neither channel is parked, so the same call parks both.
    ASSERT_EQ(Action().ToggleParkSelection(Select({1, 3}), {INTENSITY}), 0);
    EXPECT_NE(Live(PARK, 1), nullptr);
    EXPECT_NE(Live(PARK, 3), nullptr);
    runtime.Tick(0);
    SetManual({1}, 90);
    EXPECT_EQ(Output(1), 50.0) << "the park holds the output";

    Context().SetCurrentTarget(TargetType::CUE, TObjectId(10000.0, 1.0, -1.0), nullptr);
    EXPECT_EQ(Action().ToggleParkSelection(Select({1}), {INTENSITY}), RESULT_WRONG_MODE);
}

TEST_F(LiveLevelCommandTest, AnAddressLevelWithoutParkLastsUntilTheCommandIsReset)
{
    ParkedAddressListC& addresses = runtime.Levels().ParkedAddresses();
    // Builds the command anew for addresses 5 and 6. The Reset at its start also takes away
    // unparked levels left by the previous call, so calls do not add up.
    auto address = [&](double level, int park) {
        command->Reset();
        command->Action().Fields().targetType = TargetType::ADDRESS;
        command->Action().TargetNumbers().FindOrCreate(5.0, true);
        command->Action().TargetNumbers().FindOrCreate(6.0, true);
        command->Tokens().Options().park = park;
        TokenItemC item;
        item.SetKind(21);
        item.Level().SetLevel(level, 0);
        command->Tokens().AddItem(&item);
        return Action().ApplyAddressLevels(*command);
    };
    ASSERT_EQ(address(40, 0), 0);
    ASSERT_NE(addresses.FindOrCreate(5.0, false), nullptr);
    EXPECT_EQ(addresses.FindOrCreate(6.0, false)->GetLevel(), 40.0);
    command->Reset();
    EXPECT_TRUE(addresses.IsEmpty()) << "the reset command took its address levels along";

    ASSERT_EQ(address(30, 1), 0);
    command->Reset();
    ASSERT_EQ(addresses.Count(), 2u) << "parked addresses stay";
    EXPECT_EQ(addresses.FindOrCreate(5.0, false)->GetReference(), 1);

    // The Reset inside the lambda leaves parked addresses alone, as just shown, so the empty list
    // can come only from the level -1.
    ASSERT_EQ(address(-1.0, 1), 0);
    EXPECT_TRUE(addresses.IsEmpty()) << "level -1 removes them";
}

TEST_F(LiveLevelCommandTest, AFixtureCommandGoesToEveryFixtureThatKnowsTheWord)
{
    const auto send = [&](std::initializer_list<int> channels, const char* word) {
        Select(channels);
        command->Tokens().Options().fixtureCommand = word;
        return Action().SendFixtureCommand(*command);
    };
    // One fixture that knows the word is enough for success, even with a channel in the selection
    // that has no such command.
    ASSERT_EQ(send({1, MOVER}, "lamp on"), 0) << "the word compares without case";
    ASSERT_EQ(patchManager.sent.size(), 1u) << "channel 1 is a plain dimmer";
    EXPECT_EQ(patchManager.sent[0].first, static_cast<std::uint32_t>(MOVER));
    EXPECT_STREQ(patchManager.sent[0].second->GetName(), "Lamp On");

    EXPECT_EQ(send({MOVER}, "Strike"), 33) << "no fixture knows the word";
    EXPECT_EQ(send({}, "Reset"), 33) << "nothing selected";
    // The list of sent commands adds up over the test, so a count still at 1 means the two refused
    // calls sent nothing.
    EXPECT_EQ(patchManager.sent.size(), 1u);
    EXPECT_EQ(send({MOVER}, ""), 0) << "no fixture command in the command";
}

TEST_F(LiveLevelCommandTest, RemainderDimTakesEveryOtherIntensityButASubmastersToZero)
{
    SetManual({1}, 50);
    // One level for each case: channel 1 is the selection itself, channel 3 has a playback behind
    // it and channel 4 a submaster, which remainder dim leaves at 70.
    Put(7, 1, 3, 60);
    Put(8, 2, 4, 70);
    ASSERT_EQ(Action().ApplyRemainderDim(Select({1})), 0);
    runtime.Tick(0);
    EXPECT_EQ(Output(1), 50.0);
    EXPECT_EQ(Output(3), 0.0);
    EXPECT_EQ(Output(4), 70.0);
}

TEST_F(LiveLevelCommandTest, MakeManualAndMakeAbsoluteKeepThePresentLevels)
{
    Put(7, 1, 3, 60);
    ASSERT_EQ(Action().MakeManualSelection(Select({3}), {INTENSITY}), 0);
    ASSERT_NE(Live(MANUAL, 3), nullptr);
    EXPECT_EQ(Live(MANUAL, 3)->GetValue()->GetTarget(), 60.0);

    SetManual({1}, 40);
    LevelDataC reference;
    // The reference carries the same 40 as the manual level, so the link to the palette can go
    // while the level must stay.
    reference.SetLevel(40, 0);
    reference.SetSource(LevelDataC::REF_PALETTE, TObjectId(10000.0, 1.0, -1.0));
    runtime.GetManualList()->FindEntry(1, INTENSITY, false)->GetValue()->SetLevelData(&reference);
    LevelOptions options;
    ASSERT_EQ(Action().MakeAbsolute(Select({1}), {INTENSITY}, options), 0);
    EXPECT_FALSE(Live(MANUAL, 1)->GetValue()->GetLevelData().RefersToPaletteOrPreset());
    EXPECT_EQ(Live(MANUAL, 1)->GetValue()->GetTarget(), 40.0);
    EXPECT_EQ(Action().MakeAbsolute(Select({9}), {INTENSITY}, options), RESULT_EMPTY);
}

TEST_F(LiveLevelCommandTest, ReplaceWithMatchesTheParametersAtTheFirstItemsLevel)
{
    SetManual({1, 3}, 50);
    SetManual({4}, 20);
    runtime.Tick(0);
    command->Reset();
    command->Tokens().Options().replaceWith = true;
    TokenItemC item;
    item.SetKind(LEVEL_ABSOLUTE);
    item.Level().SetLevel(50, 0);
    item.ParameterTypes() = {INTENSITY};
    command->Tokens().AddItem(&item);
    // The last SetManual left channel 4 alone in the selection, so all three are selected again
    // before matching.
    Select({1, 3, 4});
    ASSERT_EQ(Action().MatchReplaceLevels(*command), 0);
    EXPECT_TRUE(command->MatchedParameters().HasEntry(1, INTENSITY));
    EXPECT_TRUE(command->MatchedParameters().HasEntry(3, INTENSITY));
    EXPECT_FALSE(command->MatchedParameters().HasEntry(4, INTENSITY));

    // No selected channel is at 75, so nothing matches and the call reports it.
    command->Tokens().GetItem(0)->Level().SetLevel(75, 0);
    EXPECT_EQ(Action().MatchReplaceLevels(*command), RESULT_NOTHING_MODIFIED);
    command->Tokens().Options().replaceWith = false;
    // The level is still 75 and would match nothing, so the 0 shows that without the option the
    // matching is skipped.
    EXPECT_EQ(Action().MatchReplaceLevels(*command), 0);
}

TEST_F(LiveLevelCommandTest, AHeldLevelIsHandedBackOnlyFromTheCallersOwnSelection)
{
    SetManual({1, 3}, 50);
    // Capturing channel 1 is what makes its level held; channel 3 stays an ordinary manual level.
    Action().CaptureSelection(Select({1}), {INTENSITY});
    ChannelLevelListC both(LEVEL_KIND_FADING);
    both.FindEntry(1, INTENSITY, true);
    both.FindEntry(3, INTENSITY, true);
    // Reads the entry without a null check. That works because no tick runs in this test, so
    // released levels have not yet left the manual list.
    const auto released = [&](int channel) {
        return Live(MANUAL, channel)->GetValue()->GetLevelData().GetMode() == ActionExecutorC::LEVEL_STATE_RELEASED;
    };

    Select({});
    ASSERT_EQ(Action().ReleaseToBackground(both, nullptr, false, false), 0);
    EXPECT_FALSE(released(1)) << "captured: held";
    EXPECT_TRUE(released(3));

    // The last argument lets held levels go too, but only those in the user's current selection.
    // That selection is separate from the list passed in and is empty at this point.
    ASSERT_EQ(Action().ReleaseToBackground(both, nullptr, false, true), 0);
    EXPECT_FALSE(released(1)) << "held, and not in the user's selection";
    Select({1});
    ASSERT_EQ(Action().ReleaseToBackground(both, nullptr, false, true), 0);
    EXPECT_TRUE(released(1));

    ChannelLevelListC none(LEVEL_KIND_FADING);
    EXPECT_EQ(Action().ReleaseToBackground(none, nullptr, false, false), RESULT_EMPTY);
}

TEST_F(LiveLevelCommandTest, TheTokenStepReachesSneakAndTheFixtureCommands)
{
    SetManual({1}, 60);
    command->Tokens().Reset();
    // No Select is needed: SetManual left channel 1 selected, and the token step works on the
    // user's selection.
    command->Tokens().Options().sneakTime = 0;
    TokenItemC sneak;
    sneak.SetKind(5);
    command->Tokens().AddItem(&sneak);
    ASSERT_EQ(Action().ExecuteTokens(*command), 0);
    runtime.Tick(0);
    EXPECT_EQ(Live(MANUAL, 1), nullptr) << "sneaked back in no time";

    // Clears the sneak item, so the next run carries out the fixture command alone.
    command->Tokens().Reset();
    command->Tokens().Options().fixtureCommand = "Reset";
    Select({1});
    EXPECT_EQ(Action().ExecuteTokens(*command), 33);
    Select({MOVER});
    // The tokens are the same as in the refused call; the selection alone turns 33 into 0, and the
    // count of 1 shows that the refusal sent nothing.
    EXPECT_EQ(Action().ExecuteTokens(*command), 0);
    EXPECT_EQ(patchManager.sent.size(), 1u);
}

} // namespace
