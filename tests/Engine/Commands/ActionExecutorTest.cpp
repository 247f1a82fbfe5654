// The action executor on a real live state and show: level writing by the
// context's kind, the level items, the per-target loop over cues, timing
// and record modes, and the wheel step.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Engine/Commands/ActionExecutorC.h"
#include "Engine/Commands/CommandExecutorFactoryC.h"
#include "Engine/Commands/LevelSource.h"
#include "Engine/Context/CommandTokenListC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ContextServicesC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/SelectionSetC.h"
#include "Engine/Context/TextEventRecordC.h"
#include "Engine/Context/TokenItemC.h"
#include "Engine/Context/UserC.h"
#include "Engine/Context/UserListC.h"
#include "Engine/Live/EffectPlayerC.h"
#include "Engine/Live/FaderPotSetC.h"
#include "Engine/Live/FaderStateC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Core/ParameterCategories.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "ShowDataObjects/Objects/UserSettingsC.h"
#include "Support/ShowUnderTestC.h"
#include "Support/TempVekRoot.h"
#include "ShowDataObjects/Objects/CurveC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "tests/ShowDataObjects/ShowDataTestSupport.h"

using namespace ShowDataTest;

namespace {

constexpr int INTENSITY = 1;
constexpr int PAN = 2;
constexpr int TILT = 3;
constexpr int WIDE = 20; // a 16-bit parameter 0..65535
constexpr int MOVER = 2; // the channel patched to the moving light

// Show objects are numbered in ten-thousandths, so a typed cue 1 is 10000 and cue 2.5 would be
// 25000. Cue, palette, preset, submaster, curve and group numbers go through here; channel numbers
// and cue list numbers do not.
double Scaled(double typed)
{
    return typed * 10000.0;
}

// What the per-target loop handed each item.
struct SeenC {
    // The number of the context's current target at the moment of the call, which shows whether
    // the loop moved the context on before it applied the item.
    double target;
    bool trace;
    bool continuation;
    // The executor's GetStepEnd() at the time of the call: the last cue of the run that the target
    // belongs to.
    double runEnd;
    bool operator==(const SeenC& other) const
    {
        return std::tie(target, trace, continuation, runEnd) ==
               std::tie(other.target, other.trace, other.continuation, other.runEnd);
    }
};

// Notes each ApplyItem call and then lets the real executor do the work, so a test can check both
// the calls and the levels they wrote. It keeps only a reference to the vector, which therefore
// has to outlive it.
class RecordingExecutorC : public ActionExecutorC {
public:
    RecordingExecutorC(ContextC& context, RuntimeDataC* runtime, std::vector<SeenC>& seen)
        : ActionExecutorC(context, runtime)
        , m_seen(seen)
        , m_context(context)
    {
    }
    std::int32_t ApplyItem(TokenItemC& item, LevelOptions& options, ParsedCommandC* command) override
    {
        // Noted before the base class runs, so the entry holds the options as the loop passed
        // them, whatever the item does with them afterwards.
        m_seen.push_back({m_context.GetCurrentTarget().number, options.trace, options.continuation, GetStepEnd()});
        return ActionExecutorC::ApplyItem(item, options, command);
    }

private:
    std::vector<SeenC>& m_seen;
    ContextC& m_context;
};

class RecordingFactoryC : public CommandExecutorFactoryC {
public:
    using CommandExecutorFactoryC::CommandExecutorFactoryC;
    // Replaces the action executor that a context gets. Executors made here all write into the one
    // vector of this factory, in the order in which they are called.
    std::unique_ptr<ActionExecutorC> MakeAction(ContextC& context) override
    {
        return std::make_unique<RecordingExecutorC>(context, Runtime(), seen);
    }
    // Grows over the whole test, also through the runs that only prepare levels. A test that
    // compares it clears it just before the run it is about.
    std::vector<SeenC> seen;
};

class ActionExecutorTest : public ::testing::Test {
protected:
    ActionExecutorTest()
    {
        // Ten channels are enough for the tests and set the limit that the first test crosses on
        // purpose with channel 11.
        show.GetSystemSettings()->SetNumberOfChannels(10);
        ParameterTypeTableC& types = *show.GetParameterTypeTable();
        types.Add(ParameterTypeC(INTENSITY, "Intens", "I", PARAMETER_CATEGORY_INTENSITY, 0, ""));
        types.Add(ParameterTypeC(PAN, "Pan", "P", PARAMETER_CATEGORY_FOCUS, 0, ""));
        types.Add(ParameterTypeC(TILT, "Tilt", "T", PARAMETER_CATEGORY_FOCUS, 0, ""));
        // Channel 2: pan 0..540, tilt -135..135, a 16-bit parameter.
        AddFixture(show, "mover",
                   {Mode({Parameter(Function(INTENSITY, 0, {Group({Slot("i", 0, 255, 0, 100)})}), 0),
                          Parameter(Function(PAN, 0, {Group({Slot("p", 0, 255, 0, 540)})}), 1),
                          Parameter(Function(TILT, 0, {Group({Slot("t", 0, 255, -135, 135)})}), 2),
                          Parameter(Function(WIDE, 0, {Group({Slot("w", 0, 65535, 0, 65535)})}), 3)})});
        Patch(show, MOVER, "mover", 11, 14);
        users = std::make_unique<UserListC>(&show, &runtime, ContextServicesC {nullptr, &executors, nullptr});
        // The command is built on the context of user 1, so the user list has to exist first.
        command = std::make_unique<ParsedCommandC>(&Context());
    }
    ~ActionExecutorTest() override
    {
        // The command points to a context that the user list owns, so it goes first. The list goes
        // next, while the show, the live state and the factory it was given still exist.
        command.reset();
        users.reset();
    }

    UserC& User() { return *users->GetUser(1, true); }
    ContextC& Context() { return *User().GetContext(); }
    // The cast is not checked at run time. It holds because the factory above makes the context's
    // action executor, and what it makes derives from ActionExecutorC.
    ActionExecutorC& Action() { return static_cast<ActionExecutorC&>(Context().GetActionExecutor()); }
    // Replaces the user's selection rather than adding to it. Channels are entered without a check
    // of their number, so a test can select one that the show does not have.
    void Select(std::initializer_list<int> channels)
    {
        ChannelLevelListC& selection = User().GetCurrentSelection();
        selection.Clear();
        for (int channel : channels)
            selection.FindChannel(channel, true);
    }
    // The command with one item and the options, run through the token-list
    // step.
    std::int32_t Run(int kind, double level, std::set<int> parameters = {INTENSITY},
                     const CommandTokenListC::OptionsC& options = {})
    {
        // Items of an earlier run must go first, or they would be applied again together with the
        // new one. The options are written after the reset and replace the whole set, so a call
        // without options runs with the defaults.
        command->Tokens().Reset();
        command->Tokens().Options() = options;
        TokenItemC item;
        item.SetKind(kind);
        item.Level().SetLevel(level, 0);
        item.ParameterTypes() = parameters;
        command->Tokens().AddItem(&item);
        return Action().ExecuteTokens(*command);
    }
    // A "Wheel" event of the parameter by steps.
    TextEventRecordC Wheel(int parameter, int steps)
    {
        TextEventRecordC wheel(&Context());
        wheel.SetEventKind(24);
        // The event carries the parameter as its number and the steps as its value. A test can
        // therefore keep the event and change only the steps with SetValue.
        wheel.AddNumber(parameter);
        wheel.SetValue(steps);
        return wheel;
    }
    const ParamLevelC* Live(int listKind, int channel, int parameter = INTENSITY)
    {
        // Searches list 1 of the kind without creating anything, so null means that the list holds
        // no level there. The tests ask for kind 23 for manual levels, 14 for parks and 22 for
        // scaled parks.
        return runtime.GetByChangeKind(listKind, 1)->FindEntry(channel, parameter, false);
    }
    double Output(int channel, int parameter = INTENSITY)
    {
        // A missing entry answers -1, which keeps it apart from an intensity that is really put
        // out at 0.
        const ParamLevelC* entry = runtime.GetOutputList(0)->FindEntry(channel, parameter, false);
        return entry != nullptr ? entry->GetCurrentLevel() : -1.0;
    }
    // Creates cue list 1 and the cues that are missing from it. Cues are given as typed and scaled
    // here, while the list number is used as it is.
    CueListC& CueList(std::initializer_list<double> cues)
    {
        CueListC* list = show.FindCueList(1.0, true);
        for (double cue : cues)
            list->FindTarget(Scaled(cue), true, -1.0);
        return *list;
    }

    TempVekRoot vekRoot;
    // The order of these members matters: the factory takes the address of the live state, and the
    // user list takes the addresses of the show, the live state and the factory. Members are
    // destroyed in reverse order, so what is pointed to outlives its users.
    ShowUnderTestC show;
    RuntimeDataC runtime;
    RecordingFactoryC executors{&runtime};
    std::unique_ptr<UserListC> users;
    std::unique_ptr<ParsedCommandC> command;
};

TEST_F(ActionExecutorTest, LiveLevelsBecomeManualLevelsThatFadeInTheUsersManualTime)
{
    // The show has ten channels, so 11 is passed over. The command still answers 0 and writes the
    // other three.
    Select({1, 2, 3, 11});
    ASSERT_EQ(Run(1, 50), 0);
    for (int channel : {1, 2, 3}) {
        const ParamLevelC* manual = Live(23, channel);
        ASSERT_NE(manual, nullptr) << channel;
        // A live value carries where it came from: value B is the kind of its list and value A the
        // number of that list, here 23 and 1.
        EXPECT_EQ(manual->GetValue()->GetValueB(), 23);
        EXPECT_EQ(manual->GetValue()->GetValueA(), 1);
        EXPECT_EQ(Output(channel), 50.0) << "no manual time: at once";
    }
    EXPECT_EQ(runtime.GetManualList()->FindChannel(11), nullptr) << "above the show's channel count";

    // From here on a manual level takes 2000 ms. Both slots get the time, so the default no longer
    // lets a level jump.
    Context().GetUserSettings()->GetFirstDefaultTime().SetSlot(2000, 0, 1, false);
    Context().GetUserSettings()->GetFirstDefaultTime().SetSlot(2000, 0, 2, false);
    Select({1});
    ASSERT_EQ(Run(1, 90), 0);
    // No time has passed since the command, so the output still shows the old level although the
    // target is already 90.
    EXPECT_EQ(Output(1), 50.0);
    runtime.Tick(1000);
    // Half of the 2000 ms has passed: 50 + (90 - 50) * 1000 / 2000 = 70.
    EXPECT_NEAR(Output(1), 70.0, 1.0);
    runtime.Tick(1000);
    EXPECT_EQ(Output(1), 90.0) << "a manual level that reached its target stays";

    // Handed back to the background, it leaves once its fade ended.
    runtime.GetManualList()->FindEntry(1, INTENSITY, false)->GetValue()->GetLevelData().SetMode(1);
    // The change is reported for kind 23, number 1, the manual list. Channel 1 leaves it because
    // its mode was set and its fade is over; channel 2 has ended its fade too but kept its mode,
    // so it stays.
    Context().OnRuntimeChange(23, 1);
    EXPECT_EQ(Live(23, 1), nullptr);
    EXPECT_NE(Live(23, 2), nullptr);
}

TEST_F(ActionExecutorTest, LevelItems)
{
    struct CaseC {
        const char* name;
        int parameter;
        // Written with a plain level item before the item under test, so no case depends on the
        // result of the one before it. The values are positive and are therefore set as they are,
        // not taken as a difference.
        double start;
        int kind;
        double level;
        double expected;
    };
    // Relative items work from the start level: 30 - 10 = 20, 30 + 5 = 35, and 50 percent of 30 is
    // 15. A level of -10 is a difference only where the parameter cannot be negative; tilt reaches
    // down to -135, so there it is a level. The coarse wheel is not linear on the wide parameter:
    // one step adds 1, two steps add 242, while on pan two steps add 2.
    const CaseC cases[] = {
        {"At -10 on intensity subtracts", INTENSITY, 30, 1, -10, 20},
        {"At -10 on a parameter below 0 sets", TILT, 30, 1, -10, -10},
        {"plus", INTENSITY, 30, 2, 5, 35},
        {"minus", INTENSITY, 30, 3, 5, 25},
        {"percent of the present level", INTENSITY, 30, 4, 50, 15},
        {"Full", WIDE, 30, 11, 0, 65535},
        {"Out", TILT, 30, 15, 0, -135},
        {"Home", PAN, 30, 12, 0, 0},
        {"wheel 2 on a 16-bit parameter", WIDE, 1000, 6, 2, 1242},
        {"wheel 1 on a 16-bit parameter", WIDE, 1000, 6, 1, 1001},
        {"wheel 2 on pan", PAN, 100, 6, 2, 102},
        {"fine wheel 3 on a 16-bit parameter: output steps", WIDE, 1000, 7, 3, 1003},
    };
    Select({MOVER});
    for (const CaseC& c : cases) {
        ASSERT_EQ(Run(1, c.start, {c.parameter}), 0) << c.name;
        ASSERT_EQ(Run(c.kind, c.level, {c.parameter}), 0) << c.name;
        // The target is compared, not the output, so the result does not depend on a fade or a
        // tick.
        const ParamLevelC* manual = Live(23, MOVER, c.parameter);
        ASSERT_NE(manual, nullptr) << c.name;
        EXPECT_EQ(manual->GetValue()->GetTarget(), c.expected) << c.name;
    }
}

TEST_F(ActionExecutorTest, ParksAndScaledParksReplaceEachOtherAndTakeNoTime)
{
    // A manual time is set so that the check below means something: a manual level would still be
    // on its way, while the park is out at once.
    Context().GetUserSettings()->GetFirstDefaultTime().SetSlot(2000, 0, 1, false);
    Select({4});
    CommandTokenListC::OptionsC park;
    park.park = 1;
    ASSERT_EQ(Run(1, 40, {INTENSITY}, park), 0);
    ASSERT_NE(Live(14, 4), nullptr);
    EXPECT_EQ(Output(4), 40.0) << "a park takes no time";
    // With the park option a percent item is not worked out against the present level, which would
    // give 20. The 50 itself is stored as a scaled park in list 22.
    ASSERT_EQ(Run(4, 50, {INTENSITY}, park), 0);
    EXPECT_EQ(Live(14, 4), nullptr) << "the scaled park took the park's place";
    ASSERT_NE(Live(22, 4), nullptr);
    EXPECT_EQ(Live(22, 4)->GetValue()->GetTarget(), 50.0);
    // Neither of the two commands left a manual level behind; with the park option they wrote to
    // the park lists instead.
    EXPECT_EQ(Live(23, 4), nullptr);
}

TEST_F(ActionExecutorTest, BlindTargetsStoreWhatTheirKindHolds)
{
    Select({MOVER});
    show.FindSubMaster(Scaled(1), true);
    // With a submaster as the current target the same level item writes into the show object and
    // not into the live state.
    Context().SetCurrentTarget(TargetType::SUBMASTER, TObjectId(Scaled(1), -1.0, -1.0), nullptr);
    ChannelLevelListC* sub = Context().GetTargetLevels(true, true, 0);
    ASSERT_NE(sub, nullptr);
    // A submaster holds intensities. The pan is dropped without an error, so the answer is 0
    // although only one of the two parameters was stored.
    ASSERT_EQ(Run(1, 50, {INTENSITY, PAN}), 0);
    EXPECT_EQ(sub->FindEntry(MOVER, INTENSITY, false)->GetStoredLevel(), 50.0);
    EXPECT_FALSE(sub->HasEntry(MOVER, PAN));
    ASSERT_EQ(Run(1, 0), 0);
    EXPECT_FALSE(sub->HasEntry(MOVER, INTENSITY)) << "0 takes the channel out";

    show.FindPreset(Scaled(1), true);
    Context().SetCurrentTarget(TargetType::PRESET, TObjectId(Scaled(1), -1.0, -1.0), nullptr);
    // Unlike the submaster, a preset takes the pan too and keeps a level of 0 as an entry of its
    // own instead of removing the channel.
    ASSERT_EQ(Run(1, 0, {INTENSITY, PAN}), 0);
    ChannelLevelListC* preset = Context().GetTargetLevels(true, true, 0);
    EXPECT_TRUE(preset->HasEntry(MOVER, INTENSITY));
    EXPECT_TRUE(preset->HasEntry(MOVER, PAN));

    // For a palette the second part of the id is its category, here 2 for focus. It decides what
    // is stored: pan is a focus parameter and goes in, intensity is left out.
    const TObjectId focus(Scaled(1), 2.0, -1.0);
    show.FindPalette(focus, true);
    Context().SetCurrentTarget(TargetType::PALETTE, focus, nullptr);
    ASSERT_EQ(Run(1, 20, {INTENSITY, PAN}), 0);
    ChannelLevelListC* palette = Context().GetTargetLevels(true, true, 0);
    EXPECT_FALSE(palette->HasEntry(MOVER, INTENSITY));
    EXPECT_TRUE(palette->HasEntry(MOVER, PAN));
}

TEST_F(ActionExecutorTest, ConsecutiveCuesRunOnceWithTraceAndAStoredCueInBetweenStartsANewRun)
{
    CueList({1, 2, 3, 4, 5, 6, 7, 8});
    Select({1});
    SelectionListC numbers;
    for (double cue : {1, 2, 3, 4, 5})
        numbers.FindOrCreate(Scaled(cue), true);
    // The id names the first cue, and the list beside it holds the targets that the loop goes
    // through.
    Context().SetCurrentTarget(TargetType::CUE, TObjectId(Scaled(1), 1.0, -1.0), &numbers);
    CommandTokenListC::OptionsC trace;
    trace.trace = true;
    executors.seen.clear();
    ASSERT_EQ(Run(1, 50, {INTENSITY}, trace), 0);
    const double end = Scaled(5);
    // The first cue carries the trace and the others are marked as its continuation. All five know
    // the end of the run, which is the last selected cue 5, even though the cue list goes on to 8.
    EXPECT_EQ(executors.seen, (std::vector<SeenC> {{Scaled(1), true, false, end},
                                                   {Scaled(2), false, true, end},
                                                   {Scaled(3), false, true, end},
                                                   {Scaled(4), false, true, end},
                                                   {Scaled(5), false, true, end}}));
    // The loop moves the context from cue to cue and puts the first target back when it is done.
    EXPECT_EQ(Context().GetCurrentTarget().number, Scaled(1));

    // Cue 3 is stored in the cue list but not selected. Running on from 2 to 4 would pass over it,
    // so the loop makes two runs, 1 to 2 and 4 to 5, each with its own trace and its own end.
    SelectionListC gap;
    for (double cue : {1, 2, 4, 5})
        gap.FindOrCreate(Scaled(cue), true);
    Context().SetCurrentTarget(TargetType::CUE, TObjectId(Scaled(1), 1.0, -1.0), &gap);
    executors.seen.clear();
    ASSERT_EQ(Run(1, 60, {INTENSITY}, trace), 0);
    EXPECT_EQ(executors.seen, (std::vector<SeenC> {{Scaled(1), true, false, Scaled(2)},
                                                   {Scaled(2), false, true, Scaled(2)},
                                                   {Scaled(4), true, false, Scaled(5)},
                                                   {Scaled(5), false, true, Scaled(5)}}));
}

TEST_F(ActionExecutorTest, TimeWithEnterClearsInACueAndStoresMinusTwoInLive)
{
    CueListC& list = CueList({1, 2});
    Select({1});
    Context().SetCurrentTarget(TargetType::CUE, TObjectId(Scaled(1), 1.0, -1.0), nullptr);
    ASSERT_EQ(Run(1, 50), 0);
    ParamLevelC* recorded = list.FindTarget(Scaled(1), false, -1.0)->FindLevelEntry(1, INTENSITY, false);
    ASSERT_NE(recorded, nullptr);
    // A time of its own is given to the entry so that the command has something to clear.
    recorded->SetTime(3000);
    // The command has no item at all; the time option alone, applied to the selection, does the
    // work.
    command->Tokens().Reset();
    command->Tokens().Options().time = -2;
    ASSERT_EQ(Action().ExecuteTokens(*command), 0);
    // -1 means that the entry has no time of its own, so the 3000 is gone.
    EXPECT_EQ(recorded->GetTime(), -1);

    Context().SetCurrentTarget(ContextC::KIND_LIVE, TObjectId(), nullptr);
    ASSERT_EQ(Run(1, 50), 0);
    command->Tokens().Reset();
    // In Live the same option is not turned into -1. The -2 is kept as it is in the entry of the
    // changed-channel list.
    command->Tokens().Options().time = -2;
    ASSERT_EQ(Action().ExecuteTokens(*command), 0);
    const ParamLevelC* changed = runtime.GetChangedChannelList()->FindEntry(1, INTENSITY, false);
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->GetTime(), -2);
}

TEST_F(ActionExecutorTest, MarkToAMissingCueAsksToCreateItAcrossListsIsRefused)
{
    CueListC& list = CueList({1, 5});
    Select({1});
    Context().SetCurrentTarget(TargetType::CUE, TObjectId(Scaled(5), 1.0, -1.0), nullptr);
    ASSERT_EQ(Run(1, 50), 0);
    command->Tokens().Reset();
    command->Tokens().Options().recordMode = ActionExecutorC::RECORD_MARK;
    command->Tokens().Options().markTarget = TObjectId(Scaled(3), 1.0, -1.0);
    // The mark cue 3 is missing, so the command stops with the question 22 before it has created
    // anything.
    EXPECT_EQ(Action().ExecuteTokens(*command), 22);
    EXPECT_EQ(list.FindTarget(Scaled(3), false, -1.0), nullptr);
    command->SetConfirmed(true);
    // The same tokens run again and only the confirmation is new. This time the cue is created and
    // the answer is 0.
    EXPECT_EQ(Action().ExecuteTokens(*command), 0);
    EXPECT_NE(list.FindTarget(Scaled(3), false, -1.0), nullptr);

    ChannelLevelListC nothing(LEVEL_KIND_STORED);
    // The refusal 36 comes even for an empty level list and an empty target id, so it does not
    // depend on which levels would be marked.
    EXPECT_EQ(Action().MarkParameters(nothing, TObjectId(), true), 36);
}

TEST_F(ActionExecutorTest, MakeNullAsARecordModeTogglesTheExclusionList)
{
    Select({1});
    ASSERT_EQ(Run(1, 50), 0);
    command->Tokens().Reset();
    command->Tokens().Options().recordMode = ActionExecutorC::RECORD_MAKE_NULL;
    // The first run puts the selected channel into the user's excluded entries. The tokens are not
    // reset, so the second run is the same command and takes the channel out again.
    ASSERT_EQ(Action().ExecuteTokens(*command), 0);
    EXPECT_TRUE(User().GetExcludedEntries().HasEntry(1, INTENSITY));
    ASSERT_EQ(Action().ExecuteTokens(*command), 0);
    EXPECT_FALSE(User().GetExcludedEntries().HasEntry(1, INTENSITY));
}

TEST_F(ActionExecutorTest, IntensityWheelScalesProportionallyAndNeverPastFull)
{
    Select({1});
    Run(1, 20);
    Select({3});
    Run(1, 80); // a level item re-arms the scaler: the wheel captures anew
    Select({1, 3});

    TextEventRecordC wheel = Wheel(INTENSITY, 5);
    EXPECT_EQ(Action().ExecuteWheelEvent(wheel), 0);
    // Five steps raise the common factor to 1.05, so 20 becomes 21 and 80 becomes 84. The channels
    // keep their ratio instead of moving by the same amount.
    EXPECT_EQ(Output(1), 21.0);
    EXPECT_EQ(Output(3), 84.0);

    wheel.SetValue(1);
    // Channel 3 reaches 100 at a factor of 1.25, but channel 1 needs 5. It gets there only if the
    // factor goes on growing after the higher channel has stopped.
    for (int detent = 0; detent < 500; ++detent)
        Action().ExecuteWheelEvent(wheel);
    EXPECT_EQ(Output(3), 100.0) << "the factor grows on, the level stops at the maximum";
    EXPECT_EQ(Output(1), 100.0);
}

TEST_F(ActionExecutorTest, WheelWithTwoTargetsDoesNothingAndAddsToCurvePoints)
{
    CueList({1, 2});
    Select({1});
    SelectionListC two;
    two.FindOrCreate(Scaled(1), true);
    two.FindOrCreate(Scaled(2), true);
    Context().SetCurrentTarget(TargetType::CUE, TObjectId(Scaled(1), 1.0, -1.0), &two);
    TextEventRecordC wheel = Wheel(PAN, 3);
    executors.seen.clear();
    // With more than one target the wheel is dropped before any item is applied. The answer is
    // still 0, so the caller sees no error.
    EXPECT_EQ(Action().ExecuteWheelEvent(wheel), 0);
    EXPECT_TRUE(executors.seen.empty());

    CurveC* curve = show.FindCurve(Scaled(1), true);
    curve->SetPoint(50, 40);
    Context().SetCurrentTarget(TargetType::CURVE, TObjectId(Scaled(1), -1.0, -1.0), nullptr);
    // Curve points are chosen by the pending selection, not by the channel selection: the number
    // 50 names the point at 50.
    User().GetPendingSelection().FindChannel(50, true);
    wheel.SetValue(5);
    // The event still names pan, but on a curve the steps go to the chosen points: 40 + 5 = 45.
    Action().ExecuteWheelEvent(wheel);
    EXPECT_EQ(curve->Evaluate(50), 45.0);
}

TEST_F(ActionExecutorTest, OneColourGroupStaysChosenByThePresentHueEntry)
{
    Select({MOVER});
    ChannelLevelC record(LEVEL_KIND_STORED);
    for (int parameter : {7, 9, 10})
        record.FindEntry(parameter, true);
    // The record holds the entries of two colour groups, 7 on one side and 9 and 10 on the other.
    // With no present entry to decide, 7 gives way.
    Action().ResolveColourConflict(record, nullptr);
    EXPECT_EQ(record.FindEntry(7), nullptr);
    EXPECT_NE(record.FindEntry(9), nullptr);

    ChannelLevelC present(LEVEL_KIND_STORED);
    // A present entry 7 with its level flag set turns the choice round: 7 stays, and both entries
    // of the other group go.
    present.FindEntry(7, true)->SetLevelFlag(true);
    ChannelLevelC again(LEVEL_KIND_STORED);
    for (int parameter : {7, 9, 10})
        again.FindEntry(parameter, true);
    Action().ResolveColourConflict(again, present.FindEntry(7, false));
    EXPECT_NE(again.FindEntry(7), nullptr);
    EXPECT_EQ(again.FindEntry(9), nullptr);
    EXPECT_EQ(again.FindEntry(10), nullptr);
}

TEST_F(ActionExecutorTest, RecallFromAMissingGroupAndCheckRestoringTheManualLevels)
{
    Select({1});
    command->Tokens().Reset();
    TokenItemC recall;
    recall.SetKind(17);
    // The source names only the kind of object. Which group is meant comes from the item's
    // numbers, and group 9 does not exist, so the command answers 13.
    recall.Level().SetSource(TargetType::GROUP, TObjectId(-1.0, -1.0, -1.0));
    recall.Numbers().FindOrCreate(Scaled(9), true);
    command->Tokens().AddItem(&recall);
    EXPECT_EQ(Action().ExecuteTokens(*command), 13);

    ASSERT_EQ(Run(1, 30), 0);
    command->Tokens().Options().check = true;
    Select({1, 2});
    command->Tokens().Options().check = true;
    TokenItemC at;
    at.SetKind(1);
    at.Level().SetLevel(70, 0);
    at.ParameterTypes() = {INTENSITY};
    command->Tokens().Reset();
    command->Tokens().Options().check = true;
    command->Tokens().AddItem(&at);
    ASSERT_EQ(Action().ExecuteTokens(*command), 0);
    // A check really writes to the live state, so the level can be seen while the check lasts.
    EXPECT_EQ(Live(23, 1)->GetValue()->GetTarget(), 70.0);
    // Resetting the command ends the check and restores the manual levels from before it: channel
    // 1 goes back to 30, and channel 2, which had none, loses its entry.
    command->Reset();
    ASSERT_NE(Live(23, 1), nullptr);
    EXPECT_EQ(Live(23, 1)->GetValue()->GetTarget(), 30.0);
    EXPECT_EQ(Live(23, 2), nullptr);
}

} // namespace

namespace {

TEST_F(ActionExecutorTest, PerTargetLoopEdges)
{
    // An item without parameters takes the ones typed with the selection.
    Select({MOVER});
    command->Tokens().Reset();
    // The item below is given no parameters of its own, so the pan can only come from here. Tilt
    // is checked as well, to show that the item does not simply take all the channel's parameters.
    command->Selection().parameterTypes = {PAN};
    TokenItemC at;
    at.SetKind(1);
    at.Level().SetLevel(45, 0);
    command->Tokens().AddItem(&at);
    ASSERT_EQ(Action().ExecuteTokens(*command), 0);
    ASSERT_NE(Live(23, MOVER, PAN), nullptr);
    EXPECT_EQ(Live(23, MOVER, PAN)->GetValue()->GetTarget(), 45.0);
    EXPECT_EQ(Live(23, MOVER, TILT), nullptr);

    // With ReplaceWith item 0 only chooses the parameters, which alone take
    // the following items; it is never applied itself.
    ASSERT_EQ(Run(1, 20, {TILT}), 0);
    runtime.Tick(0);
    command->Tokens().Reset();
    TokenItemC chooser;
    chooser.SetKind(1);
    chooser.Level().SetLevel(20, 0);
    chooser.ParameterTypes() = {TILT};
    // The second item still has no parameters of its own. The chooser names tilt, and with it the
    // one entry that may change to 60.
    at.Level().SetLevel(60, 0);
    command->Tokens().AddItem(&chooser);
    command->Tokens().AddItem(&at);
    command->Tokens().Options().replaceWith = true;
    executors.seen.clear();
    ASSERT_EQ(Action().ExecuteTokens(*command), 0);
    // Two items are in the list but one call is seen, so the chooser was skipped and did not write
    // its 20 once more.
    EXPECT_EQ(executors.seen.size(), 1u);
    EXPECT_EQ(Live(23, MOVER, TILT)->GetValue()->GetTarget(), 60.0) << "matched by item 0 and replaced";
    EXPECT_EQ(Live(23, MOVER, PAN)->GetValue()->GetTarget(), 45.0) << "not matched: left alone";

    // An empty current list runs no item, but still the workers that follow
    // the loop: here the curve worker, which finds no curve.
    command->Selection().parameterTypes.clear();
    show.curves.DeleteAll();
    User().GetPendingSelection().FindChannel(50, true);
    // An id of -1 names no curve, so the current list is empty and the loop has nothing to go
    // through.
    Context().SetCurrentTarget(TargetType::CURVE, TObjectId(-1.0, -1.0, -1.0), nullptr);
    ASSERT_EQ(Context().GetCurrentList()->Count(), 0u);
    executors.seen.clear();
    EXPECT_EQ(Run(1, 50), 42);
    EXPECT_TRUE(executors.seen.empty());
}

TEST_F(ActionExecutorTest, ARefusedLiveEntryIsAnsweredAndTheOtherChannelsAreStillWritten)
{
    ChannelLevelListC levels(LEVEL_KIND_STORED, LEVEL_INDEX_MAP);
    levels.FindEntry(0, INTENSITY, true)->SetLevel(30); // the live lists hold no channel 0
    levels.FindEntry(1, INTENSITY, true)->SetLevel(30);
    LevelOptions options;
    options.time = 0;
    // The entry of channel 0 comes first and is refused. The loop keeps that answer and goes on,
    // so 1 is returned although channel 1 was written.
    EXPECT_EQ(Action().ApplyChannelList(&levels, &options), 1);
    EXPECT_EQ(Output(1), 30.0);
}

TEST_F(ActionExecutorTest, ManualLevelsTakeOverFromSubmastersAndGiveThemBackWhenReleased)
{
    ChannelLevelListC* sub = runtime.GetByChangeKind(8, 3);
    // Builds by hand what a submaster at work leaves behind: a level of 70, tagged with kind 8 and
    // number 3 as its origin, with flag C set. UpdateSource then tells the store about it.
    ParamValueC* fed = sub->FindEntry(5, INTENSITY, true)->GetValue();
    fed->SetValue(70);
    fed->SetValueB(8);
    fed->SetValueA(3);
    fed->SetFlagC(true);
    runtime.Store().UpdateSource(8, 3, 5, INTENSITY, nullptr);
    Select({5});
    ASSERT_EQ(Run(1, 40), 0);
    // Flag C is cleared while the manual level holds the channel. The submaster's level itself
    // stays in its list, which is why it can come back later.
    EXPECT_FALSE(fed->GetFlagC());
    EXPECT_EQ(Output(5), 40.0);

    runtime.GetManualList()->FindEntry(5, INTENSITY, false)->GetValue()->GetLevelData().SetMode(1);
    Context().OnRuntimeChange(23, 1);
    EXPECT_EQ(Live(23, 5), nullptr);
    // Once the manual level has gone, the flag is set again. The output is read after a tick of 0
    // ms and is then the submaster's 70, not the 40 left by the manual level.
    EXPECT_TRUE(fed->GetFlagC());
    runtime.Tick(0);
    EXPECT_EQ(Output(5), 70.0);
}

TEST_F(ActionExecutorTest, AManualLevelTakesTheChannelOverFromARunningEffect)
{
    // A ramp on the intensity of channels 4 and 5, the changed entry of
    // channel 4 still naming the effect.
    EffectC ramp;
    ramp.ApplyTemplate(14);
    ramp.SetNumber(7);
    ChannelLevelListC channels;
    channels.FindEntry(4, INTENSITY, true);
    channels.FindEntry(5, INTENSITY, true);
    EffectPlayerC& effects = *runtime.GetEffectPlayer();
    // The effect is started under the key 3, the number that the last check asks for; the 7 is the
    // number of the effect itself.
    effects.StartEffect(ramp, nullptr, 3, 0, channels);
    runtime.GetChangedChannelList()->FindEntry(4, INTENSITY, true)->SetEffect(7);
    runtime.Tick(500);

    Select({4});
    ASSERT_EQ(Run(1, 40), 0);
    // -1 stands for no effect. If the entry still named effect 7, channel 4 would go on belonging
    // to it.
    EXPECT_EQ(runtime.GetChangedChannelList()->FindEntry(4, INTENSITY, false)->GetEffect(), -1.0);
    // The output is looked at three times, 700 ms apart, because a ramp that still ran could
    // happen to be near 40 at a single moment.
    for (int i = 0; i < 3; ++i) {
        runtime.Tick(700);
        effects.DropFinished();
        EXPECT_EQ(Output(4), 40.0) << "the effect adds nothing any more";
    }
    EXPECT_FALSE(effects.IsDrivenByKey(4, INTENSITY, -1));
    EXPECT_TRUE(effects.IsDrivenByKey(5, INTENSITY, 3)) << "the other channel runs on";
}

TEST_F(ActionExecutorTest, AFadeStartsFromTheLevelOfTheListThatOwnsTheIntensity)
{
    // Puts a level for channel 6 into the list as its owner would: value, origin, flag C, then the
    // news to the store and a tick of 0 ms. Levels put in stay, so each step below adds one more
    // source to those before it.
    auto put = [&](int kind, int number, double level) {
        ParamValueC* value = runtime.GetByChangeKind(kind, number)->FindEntry(6, INTENSITY, true)->GetValue();
        value->SetValue(level);
        value->SetValueB(kind);
        value->SetValueA(number);
        value->SetFlagC(true);
        runtime.Store().UpdateSource(kind, number, 6, INTENSITY, nullptr);
        runtime.Tick(0);
    };
    // The probe lies in no live list. It only says which channel and parameter are asked for.
    ParamLevelC probe(LEVEL_KIND_NONE);
    probe.SetChannel(6);
    probe.SetParamNumber(INTENSITY);
    EXPECT_EQ(LevelSource(runtime, &show, probe), 0.0) << "nothing drives it: its home";
    put(7, 1, 30);
    EXPECT_EQ(LevelSource(runtime, &show, probe), 30.0) << "a playback";
    put(8, 3, 70);
    // The submaster's 70 is higher than the playback's 30, yet the fade is to start from 30: a
    // submaster does not give the start level while a playback lies under it.
    EXPECT_EQ(LevelSource(runtime, &show, probe), 30.0) << "a submaster: the best playback below it";
    put(23, 1, 40);
    EXPECT_EQ(LevelSource(runtime, &show, probe), 40.0) << "a submaster over a manual level: the manual level";
}

TEST_F(ActionExecutorTest, MakeNullOnCurvePointsKeepsTheEnd)
{
    CurveC* curve = show.FindCurve(Scaled(1), true);
    curve->SetPoint(50, 40);
    curve->SetPoint(100, 90);
    Context().SetCurrentTarget(TargetType::CURVE, TObjectId(Scaled(1), -1.0, -1.0), nullptr);
    for (int point : {50, 100})
        User().GetPendingSelection().FindChannel(point, true);
    // Make Null takes the point at 50 out, but the one at 100 ends the curve and stays, although
    // both were chosen.
    ASSERT_EQ(Run(9, 0), 0);
    EXPECT_EQ(curve->Points().FindOrCreate(50, false), nullptr);
    EXPECT_NE(curve->Points().FindOrCreate(100, false), nullptr);
}

TEST_F(ActionExecutorTest, AChannelCapturedAtZeroFollowsTheWheelAsIfAtOne)
{
    Select({3});
    Run(1, 80);
    Select({1, 3});
    TextEventRecordC wheel = Wheel(INTENSITY, 40); // the step is 1/80: the factor becomes 1.5
    Action().ExecuteWheelEvent(wheel);
    // Channel 1 has no level and is captured as 1, since a factor could not move it away from 0: 1
    // * 1.5 is put out as 2. Channel 3 would come to 80 * 1.5 = 120 and is held at 100.
    EXPECT_EQ(Output(1), 2.0);
    EXPECT_EQ(Output(3), 100.0);
}

} // namespace

namespace {

TEST_F(ActionExecutorTest, MarkingInLiveChannelsOfTwoCueListsIsRefused)
{
    // Channel 1 plays cue 2 of list 1 on playback 1, channel 3 cue 2 of list
    // 2 on playback 2.
    for (int playback : {1, 2}) {
        show.FindCueList(playback, true)->FindTarget(Scaled(2), true, -1.0);
        const int channel = playback == 1 ? 1 : 3;
        FaderStateC& state = *runtime.Pots().Playbacks().Get(playback);
        const std::int32_t item = state.NewItem(); // the item a start of the cue makes
        ASSERT_NE(state.SetItemCue(TObjectId(Scaled(2), playback, -1.0), item), nullptr);
        // The owner entry ties the channel to the playback item and through it to the cue. The
        // level on its own would only say which playback it came from.
        state.GetOwnerList().FindEntry(channel, INTENSITY, true)->SetKind5Level(item);
        ParamValueC* value = runtime.GetPlaybackLevelList(playback)->FindEntry(channel, INTENSITY, true)->GetValue();
        value->SetValue(50);
        value->SetValueB(7);
        value->SetValueA(playback);
        value->SetFlagC(true);
        // Makes the finished level list known to the live state as kind 7, the same kind and
        // number that the value names as its origin.
        runtime.RegisterList(runtime.GetPlaybackLevelList(playback), 7, playback);
    }
    runtime.Tick(0);
    CommandTokenListC::OptionsC mark;
    mark.recordMode = ActionExecutorC::RECORD_MARK;
    Select({1, 3});
    command->Tokens().Reset();
    command->Tokens().Options() = mark;
    // The selected channels belong to cues of two different lists, and the mark is refused with
    // 37.
    EXPECT_EQ(Action().ExecuteTokens(*command), 37);
    // The tokens are left as they are and only the selection changes. With channel 1 alone there
    // is one cue list, and the mark goes through.
    Select({1});
    EXPECT_EQ(Action().ExecuteTokens(*command), 0);
    EXPECT_EQ(runtime.GetChangedChannelList()->FindEntry(1, INTENSITY, false)->GetState(), 6);
}

} // namespace

namespace {

class LevelItemWorkers : public ActionExecutorTest {
protected:
    // Focus palettes 1 to 3 holding the mover's pan at 100, 200 and 300.
    void FocusPalettes()
    {
        Select({MOVER});
        for (int n : {1, 2, 3}) {
            const TObjectId palette(Scaled(n), 2.0, -1.0);
            show.FindPalette(palette, true);
            Context().SetCurrentTarget(TargetType::PALETTE, palette, nullptr);
            // The current target is the palette, so the level is stored there and not in Live.
            // Palette n gets 100 * n, which lets a test tell from the level which palette it came
            // from.
            ASSERT_EQ(Run(1, 100.0 * n, {PAN}), 0);
        }
        // Back to Live, or the commands of the test that follows would write into palette 3.
        Context().SetCurrentTarget(ContextC::KIND_LIVE, TObjectId(), nullptr);
    }
    // For an entry that is known to exist: a missing one makes Live return null, which is not
    // checked here.
    const LevelDataC& ManualLevel(int channel, int parameter)
    {
        return Live(23, channel, parameter)->GetValue()->GetLevelData();
    }
    // One item naming focus palettes (Recall From, a target's levels, next
    // and previous source) on the pan; list -1 matches any category.
    std::int32_t Source(int kind, std::initializer_list<double> numbers, double list = 2.0,
                        std::set<int> parameters = {PAN})
    {
        command->Tokens().Reset();
        TokenItemC item;
        item.SetKind(kind);
        // The id gives only the category. The palettes come from the numbers, which callers pass
        // already scaled; Next and Previous pass none, because they start from the palette the
        // channel is linked to.
        item.Level().SetSource(TargetType::PALETTE, TObjectId(-1.0, list, -1.0));
        for (double number : numbers)
            item.Numbers().FindOrCreate(number, true);
        item.ParameterTypes() = std::move(parameters);
        command->Tokens().AddItem(&item);
        return Action().ExecuteTokens(*command);
    }
};

TEST_F(LevelItemWorkers, ATargetsLevelsKeepTheirReferenceAndRecallFromCopiesPlainLevels)
{
    FocusPalettes();
    // The manual level gets the palette's 200 and also remembers palette 2 as its source. Next and
    // Previous depend on this link.
    ASSERT_EQ(Source(LEVEL_STORED_TARGET, {Scaled(2)}), 0);
    ASSERT_NE(Live(23, MOVER, PAN), nullptr);
    EXPECT_EQ(Live(23, MOVER, PAN)->GetValue()->GetTarget(), 200.0);
    EXPECT_EQ(ManualLevel(MOVER, PAN).GetRefKind(), TargetType::PALETTE);
    EXPECT_EQ(ManualLevel(MOVER, PAN).GetSource().number, Scaled(2)) << "the channel stays linked to palette 2";

    ASSERT_EQ(Source(17, {Scaled(3)}), 0);
    EXPECT_EQ(Live(23, MOVER, PAN)->GetValue()->GetTarget(), 300.0);
    EXPECT_NE(ManualLevel(MOVER, PAN).GetRefKind(), TargetType::PALETTE) << "Recall From copies the level only";

    // A missing palette answers 16, where a missing group answered 13.
    EXPECT_EQ(Source(17, {Scaled(9)}), 16) << "a missing palette";
}

TEST_F(LevelItemWorkers, NextAndPreviousSourceStepThroughThePalettesOfTheType)
{
    FocusPalettes();
    // Without a palette behind the channel nothing changes.
    ASSERT_EQ(Run(1, 50, {PAN}), 0);
    // The level 50 was set directly and has no palette behind it, so there is nothing to step
    // from. That is no error: the answer is 0 and the level stays.
    EXPECT_EQ(Source(19, {}, -1.0), 0);
    EXPECT_EQ(Live(23, MOVER, PAN)->GetValue()->GetTarget(), 50.0);

    ASSERT_EQ(Source(LEVEL_STORED_TARGET, {Scaled(2)}), 0);
    struct StepC {
        int kind;
        double list;
        double pan;
    };
    // Starting from palette 2, the steps lead to 3, back to 2 and then to 1. Each row depends on
    // the one before it, so the order must be kept. Both the category 2 and the wildcard -1 match
    // a focus palette.
    const StepC steps[] = {{19, -1.0, 300}, {20, 2.0, 200}, {20, -1.0, 100}};
    for (const StepC& step : steps) {
        ASSERT_EQ(Source(step.kind, {}, step.list), 0) << step.kind;
        EXPECT_EQ(Live(23, MOVER, PAN)->GetValue()->GetTarget(), step.pan) << step.kind;
        // Pan 300 belongs to palette 3, so the level divided by 100 gives the number the link must
        // have. Without the new link the next step would start from the old palette.
        EXPECT_EQ(ManualLevel(MOVER, PAN).GetSource().number, Scaled(step.pan / 100.0)) << "keeps the new link";
    }
    // A source of another list (another palette category) does not match.
    EXPECT_EQ(Source(19, {}, 3.0), 0);
    EXPECT_EQ(Live(23, MOVER, PAN)->GetValue()->GetTarget(), 100.0);
}

TEST_F(LevelItemWorkers, FlipTurnsPanAndMirrorsTiltOnChannelsThatHaveBoth)
{
    // Channel 8: pan 0..540, tilt -127..127 with its home in the middle.
    constexpr int HEAD = 8;
    AddFixture(show, "head",
               {Mode({Parameter(Function(PAN, 0, {Group({Slot("p", 0, 255, 0, 540)})}), 0),
                      Parameter(Function(TILT, 127, {Group({Slot("t", 0, 254, -127, 127)})}), 1)})});
    Patch(show, HEAD, "head", 31, 32);
    Select({1});
    ASSERT_EQ(Run(1, 40, {INTENSITY}), 0);
    Select({HEAD});
    ASSERT_EQ(Run(LEVEL_OUT, 0, {TILT}), 0);
    // The centre for the mirroring is read back from what Out gives on tilt instead of being
    // written down as a number.
    const double home = Live(23, HEAD, TILT)->GetValue()->GetTarget();
    // Both the tilt before the flip and the one after it have to lie within the range, or a limit
    // would hide how far the tilt really moved.
    ASSERT_LT(home + 20, 127.0);
    ASSERT_GT(home - 20, -127.0);
    ASSERT_EQ(Run(1, 100, {PAN}), 0);
    ASSERT_EQ(Run(1, home + 20, {TILT}), 0);

    Select({1, HEAD});
    ASSERT_EQ(Run(16, 0, {}), 0);
    // Pan turns by half a circle, 100 + 180 = 280, which fits into 0 to 540. Tilt goes to the
    // other side of its home, from 20 above to 20 below.
    EXPECT_EQ(Live(23, HEAD, PAN)->GetValue()->GetTarget(), 280.0);
    EXPECT_EQ(Live(23, HEAD, TILT)->GetValue()->GetTarget(), home - 20);
    EXPECT_EQ(Live(23, 1, PAN), nullptr) << "a dimmer has nothing to flip";
    EXPECT_EQ(Live(23, 1)->GetValue()->GetTarget(), 40.0);
}

TEST_F(LevelItemWorkers, MakeNullInTheParkKindTakesParksAndScaledParksAway)
{
    CommandTokenListC::OptionsC park;
    park.park = 1;
    Select({4});
    ASSERT_EQ(Run(1, 40, {INTENSITY}, park), 0);
    Select({5});
    ASSERT_EQ(Run(4, 50, {INTENSITY}, park), 0);
    Select({6});
    ASSERT_EQ(Run(1, 30, {INTENSITY}, park), 0);
    ASSERT_NE(Live(14, 4), nullptr);
    ASSERT_NE(Live(22, 5), nullptr);

    // Here the parks are the current target itself, not chosen by the park option. The one command
    // clears list 14 for channel 4 and list 22 for channel 5.
    Context().SetCurrentTarget(TargetType::PARK, TObjectId(), nullptr);
    Select({4, 5});
    ASSERT_EQ(Run(9, 0, {INTENSITY}), 0);
    EXPECT_EQ(Live(14, 4), nullptr);
    EXPECT_EQ(Live(22, 5), nullptr);
    EXPECT_NE(Live(14, 6), nullptr) << "a park not selected stays";
}

TEST_F(LevelItemWorkers, HomeWithReleaseReleasesManualLevelsAndHomesTheRest)
{
    Select({1});
    ASSERT_EQ(Run(1, 50), 0);
    ASSERT_NE(Live(23, 1), nullptr);
    Select({1, 3});
    // The same item does two things: channel 1 has a manual level and is released, while channel 3
    // has none and gets a new manual level at its home, 0.
    ASSERT_EQ(Run(LEVEL_HOME, 0, {INTENSITY}), 0);
    ASSERT_NE(Live(23, 3), nullptr) << "a channel without a level is set to its home";
    EXPECT_EQ(Live(23, 3)->GetValue()->GetTarget(), 0.0);
    // A tick of 0 ms is enough for the released level to leave, since no manual time is set.
    runtime.Tick(0);
    EXPECT_EQ(Live(23, 1), nullptr) << "nothing behind it: the manual level went back in no time";
    EXPECT_EQ(Output(1), 0.0);
}

// Channel 7 patched to a red, green and blue fixture.
class ColourItems : public LevelItemWorkers {
protected:
    static constexpr int RGB = 7;
    static constexpr int RED = 12;
    static constexpr int GREEN = 13;
    static constexpr int BLUE = 14;
    // Runs after the base fixture's constructor, so the show and the mover are already there. The
    // addresses 21 to 23 do not touch the mover's 11 to 14.
    ColourItems()
    {
        for (int colour : {RED, GREEN, BLUE})
            show.GetParameterTypeTable()->Add(
                ParameterTypeC(colour, "Colour", "C", PARAMETER_CATEGORY_COLOUR, 0, ""));
        FixtureDescC* rgb = AddFixture(show, "rgb",
                   {Mode({Parameter(Function(RED, 0, {Group({Slot("r", 0, 255, 0, 100)})}), 0),
                          Parameter(Function(GREEN, 0, {Group({Slot("g", 0, 255, 0, 100)})}), 1),
                          Parameter(Function(BLUE, 0, {Group({Slot("b", 0, 255, 0, 100)})}), 2)})});
        rgb->DetermineColorMixing(); // as the library does when it loads a fixture
        Patch(show, RGB, "rgb", 21, 23);
    }
};

TEST_F(ColourItems, HomeWithReleaseReleasesAColourSystemOnlyWhole)
{
    Select({RGB});
    ASSERT_EQ(Run(1, 60, {RED, GREEN, BLUE}), 0);
    runtime.Tick(0);

    // Releasing red alone would leave green and blue behind as manual levels and mix them with a
    // red from elsewhere. Red is therefore set to 0 and stays manual, and green keeps its 60.
    ASSERT_EQ(Run(LEVEL_HOME, 0, {RED}), 0);
    ASSERT_NE(Live(23, RGB, RED), nullptr) << "red alone is homed, not released";
    EXPECT_EQ(Live(23, RGB, RED)->GetValue()->GetTarget(), 0.0);
    EXPECT_EQ(Live(23, RGB, GREEN)->GetValue()->GetTarget(), 60.0);

    // Now the whole colour system is named, so all three may be released and no manual level is
    // left.
    ASSERT_EQ(Run(LEVEL_HOME, 0, {RED, GREEN, BLUE}), 0);
    runtime.Tick(0);
    for (int colour : {RED, GREEN, BLUE})
        EXPECT_EQ(Live(23, RGB, colour), nullptr) << colour;
}

TEST_F(ColourItems, RecallingOneColourParameterBringsTheRestOfItsSystem)
{
    const TObjectId colour(Scaled(1), 3.0, -1.0);
    show.FindPalette(colour, true);
    Context().SetCurrentTarget(TargetType::PALETTE, colour, nullptr);
    Select({RGB});
    // Three different levels are stored, so a parameter that got the level of another would be
    // noticed.
    ASSERT_EQ(Run(1, 10, {RED}), 0);
    ASSERT_EQ(Run(1, 20, {GREEN}), 0);
    ASSERT_EQ(Run(1, 30, {BLUE}), 0);
    Context().SetCurrentTarget(ContextC::KIND_LIVE, TObjectId(), nullptr);

    // Only red is asked for. Green and blue come along with their own levels 20 and 30, because
    // red alone would give a colour the palette does not hold.
    ASSERT_EQ(Source(17, {Scaled(1)}, 3.0, {RED}), 0);
    const std::pair<int, double> expected[] = {{RED, 10}, {GREEN, 20}, {BLUE, 30}};
    for (const auto& [parameter, level] : expected) {
        ASSERT_NE(Live(23, RGB, parameter), nullptr) << parameter;
        EXPECT_EQ(Live(23, RGB, parameter)->GetValue()->GetTarget(), level) << parameter;
    }
}

TEST_F(LevelItemWorkers, FineWheelMovesByOutputStepsOfTheSlot)
{
    Select({MOVER});
    ASSERT_EQ(Run(1, 0, {PAN}), 0);
    // One fine step is one step of the 8-bit output, not one unit of the level: 540 / 255 is about
    // 2.12.
    ASSERT_EQ(Run(7, 1, {PAN}), 0);
    EXPECT_NEAR(Live(23, MOVER, PAN)->GetValue()->GetTarget(), 540.0 / 255.0, 1e-9) << "one of 255 steps over 540";
}

TEST_F(LevelItemWorkers, RangeSlotStepsGoToTheNeighbouringSlotAndWrapRound)
{
    // Channel 9: a wheel of three slots whose levels are their output values.
    constexpr int GOBO = 30;
    constexpr int WHEEL = 9;
    AddFixture(show, "gobo",
               {Mode({Parameter(Function(GOBO, 5, {Group({Slot("a", 5, 9, 5, 9), Slot("b", 10, 19, 10, 19),
                                                          Slot("c", 40, 49, 40, 49)})}),
                                0)})});
    Patch(show, WHEEL, "gobo", 41, 41);
    Select({WHEEL});
    struct StepC {
        double start;
        int kind;
        double expected;
    };
    // A slot stands for its middle output value; a level in no slot steps
    // to 0.
    const StepC steps[] = {{15, 13, 45}, {15, 14, 7}, {45, 13, 7}, {7, 14, 45}, {30, 13, 0}};
    // 15 lies in slot b. The next slot is c with its middle (40 + 49) / 2 = 44.5, set as 45; the
    // one before is a with (5 + 9) / 2 = 7. From c the next is a again, and from a the previous is
    // c. 30 falls between b and c and gives 0.
    for (const StepC& step : steps) {
        ASSERT_EQ(Run(1, step.start, {GOBO}), 0);
        ASSERT_EQ(Run(step.kind, 0, {GOBO}), 0);
        EXPECT_EQ(Live(23, WHEEL, GOBO)->GetValue()->GetTarget(), step.expected) << step.start << " " << step.kind;
    }
}

TEST_F(ActionExecutorTest, EndingARemainderDimKeepsTheUsersChannelsAndPutsTheOthersBack)
{
    Select({1});
    ASSERT_EQ(Run(1, 30), 0);
    Select({2});
    ASSERT_EQ(Run(1, 40), 0);
    // "1 At 50 RemDim": the manual levels are saved before the command.
    CommandTokenListC::OptionsC remDim;
    remDim.remainderDim = true;
    Select({1});
    // The option saves the manual levels as they stand, channel 1 at 30 and channel 2 at 40,
    // before channel 1 goes to 50.
    ASSERT_EQ(Run(1, 50, {INTENSITY}, remDim), 0);
    // What the dim leaves on the other channels.
    Select({2, 3});
    ASSERT_EQ(Run(1, 0), 0);

    Select({1});
    // Channel 1 is selected and keeps its 50 rather than going back to the saved 30. For the
    // others the saved levels decide: channel 2 had 40 and gets it back, channel 3 had none and is
    // released.
    Action().EndRemainderDim();
    ASSERT_NE(Live(23, 1), nullptr);
    EXPECT_EQ(Live(23, 1)->GetValue()->GetTarget(), 50.0) << "the user's channel keeps the command's level";
    ASSERT_NE(Live(23, 2), nullptr);
    EXPECT_EQ(Live(23, 2)->GetValue()->GetTarget(), 40.0) << "back to the level before the dim";
    EXPECT_EQ(Live(23, 3), nullptr) << "a level only the dim set is released";
}

} // namespace

// Channel 5 patched to a cyan, magenta and yellow fixture.
class ColourConversion : public ActionExecutorTest {
protected:
    static constexpr int CMY = 5;
    static constexpr int HUE = 7;
    static constexpr int SATURATION = 8;
    static constexpr int COLOUR_VALUE = 16;
    // Cyan, magenta and yellow must stay consecutive and in this order, because the tests use
    // filter - CYAN as the index into their expected levels.
    static constexpr int CYAN = 9;
    static constexpr int MAGENTA = 10;
    static constexpr int YELLOW = 11;
    ColourConversion()
    {
        for (int colour : {HUE, SATURATION, COLOUR_VALUE, CYAN, MAGENTA, YELLOW})
            show.GetParameterTypeTable()->Add(
                ParameterTypeC(colour, "Colour", "C", PARAMETER_CATEGORY_COLOUR, 0, ""));
        FixtureDescC* cmy = AddFixture(show, "cmy",
                   {Mode({Parameter(Function(CYAN, 0, {Group({Slot("c", 0, 255, 0, 100)})}), 0),
                          Parameter(Function(MAGENTA, 0, {Group({Slot("m", 0, 255, 0, 100)})}), 1),
                          Parameter(Function(YELLOW, 0, {Group({Slot("y", 0, 255, 0, 100)})}), 2)})});
        cmy->DetermineColorMixing();
        Patch(show, CMY, "cmy", 51, 53);
    }
    // Hue, saturation and colour value given to the channel, written with
    // no time in the store mode.
    void Write(int channel, double hue, double saturation, double value,
               std::int32_t storeMode = LevelOptions::STORE_NORMAL)
    {
        ChannelLevelListC levels(LEVEL_KIND_STORED, LEVEL_INDEX_MAP);
        levels.FindEntry(channel, HUE, true)->SetLevel(hue);
        levels.FindEntry(channel, SATURATION, true)->SetLevel(saturation);
        levels.FindEntry(channel, COLOUR_VALUE, true)->SetLevel(value);
        LevelOptions options;
        // No time, so the levels do not depend on the user's manual time.
        options.time = 0;
        options.storeMode = storeMode;
        // A failed assertion here only leaves this helper; the test that called it goes on to its
        // own checks.
        ASSERT_EQ(Action().ApplyChannelList(&levels, &options), 0);
    }
    struct ColourC {
        double hue, saturation, value;
        double cyan, magenta, yellow;
    };
    // Filters take light away, so each colour leaves its own light through and blocks the rest:
    // red needs no cyan but full magenta and yellow. The three rows each leave a different filter
    // open, so filters that were swapped would show.
    static constexpr ColourC COLOURS[] = {
        {0, 100, 100, 0, 100, 100},   // red
        {240, 100, 100, 100, 100, 0}, // blue
        {120, 100, 100, 100, 0, 100}, // green
    };
};

TEST_F(ColourConversion, HueSaturationAndValueBecomeTheFixturesFiltersInLiveAndInACue)
{
    for (const ColourC& c : COLOURS) {
        Write(CMY, c.hue, c.saturation, c.value);
        const double expected[] = {c.cyan, c.magenta, c.yellow};
        for (int filter : {CYAN, MAGENTA, YELLOW}) {
            const ParamLevelC* manual = Live(23, CMY, filter);
            ASSERT_NE(manual, nullptr) << c.hue << " " << filter;
            // The conversion is allowed to be off by up to 1, while the hue given by the user has
            // to stay exactly as it was.
            EXPECT_NEAR(manual->GetValue()->GetTarget(), expected[filter - CYAN], 1.0) << c.hue << " " << filter;
        }
        EXPECT_EQ(Live(23, CMY, HUE)->GetValue()->GetTarget(), c.hue) << "the given levels stay";
    }

    CueListC& list = CueList({1});
    Context().SetCurrentTarget(TargetType::CUE, TObjectId(Scaled(1), 1.0, -1.0), nullptr);
    const ColourC& blue = COLOURS[1];
    // The same conversion with a cue as the target: the filters are recorded in the cue, cyan and
    // magenta near 100 and yellow near 0.
    Write(CMY, blue.hue, blue.saturation, blue.value);
    TargetC* cue = list.FindTarget(Scaled(1), false, -1.0);
    const double expected[] = {blue.cyan, blue.magenta, blue.yellow};
    for (int filter : {CYAN, MAGENTA, YELLOW}) {
        const ParamLevelC* recorded = cue->FindLevelEntry(CMY, filter, false);
        ASSERT_NE(recorded, nullptr) << filter;
        EXPECT_NEAR(recorded->GetStoredLevel(), expected[filter - CYAN], 1.0) << filter;
    }
}

TEST_F(ColourConversion, AScaledParkAndAFixtureWithoutColourKeepTheLevelsAsGiven)
{
    // A scaled park goes to list 22 without conversion: hue is there as given, and none of the
    // three filters gets an entry.
    Write(CMY, 0, 100, 100, LevelOptions::STORE_SCALED_PARK);
    ASSERT_NE(Live(22, CMY, HUE), nullptr);
    for (int filter : {CYAN, MAGENTA, YELLOW})
        EXPECT_EQ(Live(22, CMY, filter), nullptr) << filter;

    // The mover has no colour parameters, so there is nothing to convert to. Neither the filters
    // nor the parameters 12 to 14 appear, yet the hue is kept as a manual level of 30.
    Write(MOVER, 30, 100, 100);
    for (int filter : {CYAN, MAGENTA, YELLOW, 12, 13, 14})
        EXPECT_EQ(Live(23, MOVER, filter), nullptr) << filter;
    ASSERT_NE(Live(23, MOVER, HUE), nullptr);
    EXPECT_EQ(Live(23, MOVER, HUE)->GetValue()->GetTarget(), 30.0);
}
