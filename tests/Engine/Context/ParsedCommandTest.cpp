// The parsed command's records: reset values, the 20-item limit, target
// numbers, text and label limits, the term de-duplication, the user
// settings the action reads and writes, and what a reset cleans up.

#include <gtest/gtest.h>

#include <string>

#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/CommandTokenListC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/SelectionSetC.h"
#include "Engine/Context/TextEventRecordC.h"
#include "EngineFixture.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "ShowDataObjects/Objects/UserSettingsC.h"

namespace {

// Checks the records that a typed command is parsed into, from single fields and limits up to the
// reset of a whole command. Most tests pass a null context, which is enough for storing,
// truncating and merging values. The tests on user settings and cleanup build an engine and use
// the context of user 1, since those values live in the show or with the user. NumbersOf copies a
// selection list's keys in iteration order, so target numbers can be compared with a plain vector.
std::vector<double> NumbersOf(const SelectionListC& list)
{
    std::vector<double> numbers;
    for (const auto& entry : list.Objects())
        numbers.push_back(entry.first);
    return numbers;
}

TEST(TextEventRecord, ResetGivesTheNotGivenValues)
{
    // Each field below gets a value other than its reset value, so a field that Reset forgets
    // fails its check.
    TextEventRecordC record(nullptr);
    record.SetEventKind(TextEventRecordC::EVENT_UNDO);
    record.AddNumber(4);
    record.SetValue(50);
    record.SetTracking(2);
    record.SetCueType(2);
    record.SetCue(TObjectId(1.0, 2.0, 3.0));
    // -2 differs from the not-given -1, so the later check proves that Reset wrote the field.
    record.SetCueTime(-2);
    // The fader source resets to true, unlike the load-for-go flag, so it has to be false
    // beforehand.
    record.SetFaderSource(false);
    record.SetLoadForGo(true);
    EXPECT_EQ(record.FirstNumber(), 4);

    record.Reset();
    EXPECT_EQ(record.GetEventKind(), 0);
    EXPECT_TRUE(record.GetNumbers().empty());
    // With no numbers the first number reads as -1, so a caller needs no separate check for an
    // empty list.
    EXPECT_EQ(record.FirstNumber(), -1);
    // -1 stands for not given, which keeps a value of 0 distinct from no value.
    EXPECT_EQ(record.GetValue(), -1);
    EXPECT_EQ(record.GetTracking(), 0);
    EXPECT_EQ(record.GetCueType(), 0);
    EXPECT_TRUE(record.GetCue().IsUnset());
    EXPECT_EQ(record.GetCueTime(), -1);
    EXPECT_TRUE(record.IsFaderSource());
    EXPECT_FALSE(record.IsLoadForGo());
}

TEST(CommandTokenList, TwentyItemsFitAndTheTwentyFirstIsRefused)
{
    CommandTokenListC tokens(nullptr);
    TokenItemC item;
    item.SetKind(LEVEL_FULL);
    for (int i = 0; i < CommandTokenListC::MAX_ITEMS; ++i)
        ASSERT_EQ(tokens.AddItem(&item), 0) << "item " << i + 1;
    // A full list answers 5 instead of 0 and keeps its count and its last item as they were.
    EXPECT_EQ(tokens.AddItem(&item), 5);
    EXPECT_EQ(tokens.GetCount(), 20);
    EXPECT_EQ(tokens.GetItem(19)->GetKind(), LEVEL_FULL);
    // Valid indexes run from 0 to 19; one past the end gives null.
    EXPECT_EQ(tokens.GetItem(20), nullptr);

    tokens.Reset();
    EXPECT_EQ(tokens.GetCount(), 0);
    // Item 0 can be read although the count is 0: GetItem goes by the capacity, not by the items
    // in use.
    EXPECT_EQ(tokens.GetItem(0)->GetKind(), LEVEL_EMPTY);
    // The first level typed goes to the first item.
    EXPECT_EQ(tokens.GetCurrentItem(), tokens.GetItem(0));
    // Asking an empty list for its current item puts the first item in use, so that getter raises
    // the count from 0 to 1.
    EXPECT_EQ(tokens.GetCount(), 1);
}

TEST(CommandAction, SetTargetAddsThePartOrTheNumberOnce)
{
    CommandActionC action(nullptr);
    // When the id has a part, the part 3 is what gets listed, not the number 5. The second, equal
    // call adds nothing.
    action.SetTarget(TObjectId(Scaled(5), 1.0, 3.0));
    action.SetTarget(TObjectId(Scaled(5), 1.0, 3.0));
    EXPECT_EQ(NumbersOf(action.TargetNumbers()), (std::vector<double> {3.0}));

    CommandActionC plain(nullptr);
    plain.SetTarget(TObjectId(Scaled(7), 1.0, -1.0));
    // An id without number and part adds no entry to the list, but it still replaces the single
    // target, whose number then reads -1.
    plain.SetTarget(TObjectId(-1.0, 1.0, -1.0));
    EXPECT_EQ(NumbersOf(plain.TargetNumbers()), (std::vector<double> {Scaled(7)}));
    EXPECT_EQ(plain.GetTarget().number, -1.0);
}

TEST(CommandAction, LabelAndCommandTextKeepTheirLimits)
{
    CommandActionC action(nullptr);
    // Null is refused with 1. An overlong label is not an error: 300 characters return 0 and are
    // cut to 199.
    EXPECT_EQ(action.SetLabel(nullptr), 1);
    EXPECT_EQ(action.SetLabel(std::string(300, 'x').c_str()), 0);
    EXPECT_EQ(std::string(action.GetLabel()).size(), 199u);

    ParsedCommandC command(nullptr);
    command.SetText(std::string(1500, 'y').c_str());
    EXPECT_EQ(std::string(command.GetText()).size(), 999u);
    // A short text after a cut one must leave nothing of the 999 characters behind.
    command.SetText("1 At 50");
    EXPECT_STREQ(command.GetText(), "1 At 50");
    EXPECT_EQ(command.Execute(), 0); // no context: nothing to run
}

TEST(CommandAction, AdoptTakesWhatTheSubParserSetAndKeepsTheRest)
{
    CommandActionC action(nullptr);
    // The record below leaves these three fields at their reset values, so Adopt must not copy
    // them over the 50, 3 and 1.
    action.Fields().rate = 50;
    action.Fields().loop = 3;
    action.Fields().paletteMode = 1;

    CommandActionC record(nullptr);
    record.Fields().operation = CommandActionC::OP_RECORD;
    record.Fields().targetType = TargetType::CUE;
    record.SetTarget(TObjectId(Scaled(2), 1.0, -1.0));
    record.Fields().hold = 1;
    record.Fields().labelKind = CommandActionC::LABEL_KIND_SUB_PARSER;
    record.SetLabel("Sunrise");
    record.SetLinkIdentity(TObjectId(Scaled(9), 1.0, -1.0));

    action.Adopt(record);
    EXPECT_EQ(action.Fields().operation, CommandActionC::OP_RECORD);
    EXPECT_EQ(action.Fields().targetType, TargetType::CUE);
    EXPECT_EQ(action.GetTarget(), TObjectId(Scaled(2), 1.0, -1.0));
    // The list of target numbers comes across together with the single target.
    EXPECT_EQ(NumbersOf(action.TargetNumbers()), (std::vector<double> {Scaled(2)}));
    EXPECT_EQ(action.Fields().hold, 1);
    EXPECT_STREQ(action.GetLabel(), "Sunrise");
    EXPECT_EQ(action.GetLinkIdentity().number, Scaled(9));
    // Not set by the sub-parser: kept.
    EXPECT_EQ(action.Fields().rate, 50);
    EXPECT_EQ(action.Fields().loop, 3);
    EXPECT_EQ(action.Fields().paletteMode, 1);
}

TEST(SelectionSet, ATermTypedTwiceInARowIsAddedOnce)
{
    SelectionSetC set(nullptr);
    SelectionItemC one;
    one.SetRange(0, 1.0, -1.0, 1.0);
    one.SetText("Spot");
    // Differs from the first term only in the case of its text, which does not count as a
    // difference.
    SelectionItemC sameOtherCase = one;
    sameOtherCase.SetText("SPOT");
    SelectionItemC two;
    two.SetRange(0, 2.0, -1.0, 2.0);

    set.AppendItem(one);
    set.AppendItem(sameOtherCase);
    EXPECT_EQ(set.Items().size(), 1u);
    set.AppendItem(two);
    // Only the last term is compared. The last one is now channel 2, so channel 1 goes in again
    // and the set grows from 2 to 3.
    set.AppendItem(one);
    EXPECT_EQ(set.Items().size(), 3u);

    // Same range and text as the last term, but an extra parameter type makes it a different term.
    SelectionItemC otherParameters = one;
    otherParameters.parameterItem.ParameterTypes().insert(3);
    set.AppendItem(otherParameters);
    EXPECT_EQ(set.Items().size(), 4u);
}

TEST(SelectionSet, MinusPutsAWithLevelsTermFirstOnce)
{
    SelectionSetC set(nullptr);
    // On an empty set the first call creates the with-levels term; the second finds it there and
    // adds no other.
    set.SetMinus(1);
    set.SetMinus(1);
    ASSERT_EQ(set.Items().size(), 1u);
    EXPECT_EQ(set.Items()[0]->mode, SelectionItemC::MODE_WITH_LEVELS);
    EXPECT_TRUE(set.minus);

    // Changes the mode of the last term in place, so the count stays at 1 and the with-levels mode
    // is replaced.
    set.SetLastMode(SelectionItemC::MODE_ODD);
    ASSERT_EQ(set.Items().size(), 1u);
    EXPECT_EQ(set.Items()[0]->mode, SelectionItemC::MODE_ODD);
}

// The action's cue-only rule and update mode read the user's desk settings.
TEST(CommandActionUser, CueOnlyFollowsTheUserDefaultUnlessTrackingIsGiven)
{
    EngineFixtureC engine;
    ParsedCommandC command(&engine.Context());
    UserSettingsC* settings = engine.show.settings.FindUserSettings(1, true);
    struct Case {
        bool userDefault;
        std::int32_t tracking;
        bool cueOnly;
    };
    // Tracking 0 defers to the user default. 1 switches cue-only off even when the default is on,
    // and 2 switches it on even when the default is off.
    const Case cases[] = {{false, 0, false}, {true, 0, true}, {true, 1, false}, {false, 2, true}};
    for (const Case& c : cases) {
        settings->SetCueOnlyMode(c.userDefault);
        // The action, the token options and the target record each hold their own tracking value,
        // so all three are set and must reach the same answer.
        command.Action().Fields().tracking = c.tracking;
        command.Tokens().Options().trackMode = c.tracking;
        command.TargetRecord().SetTracking(c.tracking);
        EXPECT_EQ(command.Action().IsCueOnly(), c.cueOnly) << c.userDefault << " " << c.tracking;
        EXPECT_EQ(command.Tokens().IsCueOnly(), c.cueOnly);
        EXPECT_EQ(command.TargetRecord().IsCueOnly(), c.cueOnly);
    }
}

TEST(CommandActionUser, MakeAbsoluteBecomesTheUsersUpdateMode)
{
    EngineFixtureC engine;
    ParsedCommandC command(&engine.Context());
    // With no update mode in the command, the call returns the user's stored mode, 0 at the start.
    EXPECT_EQ(command.Action().SyncUserSetting(), 0);

    command.Action().Fields().updateMode = CommandActionC::UPDATE_MODE_MAKE_ABSOLUTE;
    EXPECT_EQ(command.Action().SyncUserSetting(), 2);
    // The reset returns the command's mode to -1, so the 2 that comes back next can only be from
    // the user settings.
    command.Reset();
    EXPECT_EQ(command.Action().Fields().updateMode, -1);
    EXPECT_EQ(command.Action().SyncUserSetting(), 2);
    EXPECT_EQ(engine.show.settings.FindUserSettings(1, false)->GetUpdateMode(), 2);
}

TEST(ParsedCommandReset, CleansUpWhatTheCommandLeft)
{
    EngineFixtureC engine;
    ParsedCommandC command(&engine.Context());
    engine.User().GetPendingSelection().FindChannel(4, true);

    // The check option and the address target both leave work for the reset, which the scripted
    // executors count as one restore and one address removal.
    command.Tokens().Options().check = true;
    command.Action().Fields().targetType = TargetType::ADDRESS;
    command.SetConfirmed(true);
    command.SetResultType(TargetType::CUE);
    command.SetText("Chan 4 Check");
    command.Reset();

    EXPECT_EQ(engine.executors.script.restoredManual, 1);
    EXPECT_EQ(engine.executors.script.removedAddresses, 1);
    EXPECT_TRUE(engine.User().GetPendingSelection().IsEmpty());
    EXPECT_FALSE(command.IsConfirmed());
    EXPECT_EQ(command.GetResultType(), 0);
    EXPECT_STREQ(command.GetText(), "");
    EXPECT_FALSE(command.Tokens().Options().check);

    // A plain command has nothing to clean up.
    command.Reset();
    EXPECT_EQ(engine.executors.script.restoredManual, 1);
    EXPECT_EQ(engine.executors.script.removedAddresses, 1);
}

} // namespace
