// The console's input shortcuts over the console's grammar: continuing
// the previous command, +10, Next and Last, the special keys and the edit
// commands.
#include <gtest/gtest.h>

#include <string>

#include "CommandLine/CommandShortcutsC.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/CommandTokenListC.h"
#include "Engine/Context/TokenItemC.h"
#include "MainGrammarFixture.h"
#include "CommandLine/LevelSpecC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Objects/CurveC.h"

namespace {

// GoogleTest builds a new fixture object for each test, so a typed command, the selection and the
// execution count do not carry over from one test to the next. Inside a test they do carry over,
// and several cases depend on that: a key typed after an Enter acts on the command just run. The
// tests type words through f.Type, compare its result (0 where the words are taken) and then read
// the line's text, its parsed command and the selected channels.
class CommandShortcuts : public ::testing::Test {
protected:
    MainGrammarFixtureC f;
    // Bound from f, so it must stay declared after it: members are initialised in declaration
    // order.
    CommandLineC& line = f.Line();
};

// The second input names no channel. "At 60" keeps "Chan 1" from the command that ran and replaces
// its level, which gives "Chan 1 @ 60 " and a second execution.
TEST_F(CommandShortcuts, AContinuingWordBringsBackTheReusablePart)
{
    EXPECT_EQ(f.Type({"Chan 1 At 50 \r"}), 0);
    // "At" is stored as "@", so expected texts use the sign even where the word was typed.
    EXPECT_STREQ(line.GetParsedCommand()->GetText(), "Chan 1 @ 50 ");
    EXPECT_EQ(f.Type({"At 60 \r"}), 0);
    EXPECT_EQ(f.Executions(), 2);
    EXPECT_STREQ(line.GetParsedCommand()->GetText(), "Chan 1 @ 60 ");

    // A word that does not continue starts a new command.
    f.show.FindGroup(Scaled(2), true);
    // Passing true to FindGroup creates group 2 beforehand, so the word meets an existing group.
    // The text holds only the new words and nothing of "Chan 1 @ 60".
    EXPECT_EQ(f.Type({"Group 2 "}), 0);
    EXPECT_STREQ(line.GetDisplayText(), "Group 2 ");
}

// The result is 0, not a refusal, and the execution count shows that nothing ran.
TEST_F(CommandShortcuts, EnterOnAnEmptyLineDoesNothing)
{
    EXPECT_EQ(f.Type({"\r"}), 0);
    EXPECT_EQ(f.Executions(), 0);
    EXPECT_STREQ(line.GetDisplayText(), "");
}

// No line.Clear() between the inputs: the step takes its channel from the command that has just
// run. The key only adds to the line, and the separate Enter makes the second execution.
TEST_F(CommandShortcuts, PlusTenAfterALevelRunsTheStepOnTheSameSelection)
{
    EXPECT_EQ(f.Type({"Chan 1 @ 50 \r"}), 0);
    EXPECT_EQ(f.Type({"Plus_10 "}), 0);
    EXPECT_EQ(f.Type({"\r"}), 0);
    EXPECT_EQ(f.Executions(), 2);
    const std::string text = line.GetParsedCommand()->GetText();
    // rfind with position 0 can match only at the start, so this tests the beginning of the text
    // and leaves open what follows "Plus_10".
    EXPECT_EQ(text.rfind("Chan 1 @ Plus_10", 0), 0u) << text;
    const TokenItemC* item = line.GetParsedCommand()->Tokens().GetItem(0);
    // ASSERT leaves the test here on null, before the next line dereferences the item.
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetKind(), LevelSpecC::KIND_PLUS);
}

// Both states of a number are covered: still open, as in "Chan 12", and closed by a blank, as in
// "Chan 1 Thru 12 ".
TEST_F(CommandShortcuts, BackspaceTakesADigitOrAWordAndItsChan)
{
    f.Type({"Chan 12"});
    EXPECT_STREQ(line.GetDisplayText(), "Chan 12");
    f.Type({"\b"});
    EXPECT_STREQ(line.GetDisplayText(), "Chan 1");
    // The number has one digit left, so removing it also removes the "Chan" in front of it and the
    // line is empty.
    f.Type({"\b"});
    EXPECT_STREQ(line.GetDisplayText(), "");

    // A finished word: its last digit, then the word and its "Chan".
    f.Type({"Chan 1 Thru 12 "});
    // The blank had closed the number. Backspace drops the blank and the 2 together, which leaves
    // "Thru 1" open for more digits.
    f.Type({"\b"});
    EXPECT_STREQ(line.GetDisplayText(), "Chan 1 Thru 1");
    EXPECT_EQ(f.Type({" \r"}), 0);
    // "Chan 1 Thru 1" is a range of one channel, so the selection follows the corrected text and
    // not the earlier 1 to 12.
    EXPECT_EQ(f.Selected().size(), 1u);

    // After a rejected word the line is parsed again without it.
    line.Clear();
    // 7 is the answer to a word that cannot stand here. "Foo" stays pending until the backspace
    // removes it, and channel 3 is then open again, without a blank after it.
    EXPECT_EQ(f.Type({"Chan 3 Foo "}), 7);
    f.Type({"\b"});
    EXPECT_STREQ(line.GetDisplayText(), "Chan 3");
}

TEST_F(CommandShortcuts, UndoWhileTypingClearsTheLineAndTheSelection)
{
    f.Type({"Chan 4 Thru 6 "});
    // The selection is filled while the words are read, before any Enter. Undo therefore has to
    // empty it as well as the text.
    EXPECT_EQ(f.Selected(), (std::vector<int> {4, 5, 6}));
    EXPECT_EQ(f.Type({"Undo "}), 0);
    EXPECT_STREQ(line.GetDisplayText(), "");
    EXPECT_TRUE(f.Selected().empty());
    // With words on the line the key takes back the typing only and runs no command.
    EXPECT_EQ(f.Executions(), 0);
}

// The fixture's show has 100 channels, so stepping up from 100 gives 1 and stepping down from 1
// gives 100.
TEST_F(CommandShortcuts, NextAndLastWrapAtTheShowsChannelCount)
{
    struct CaseC {
        // Typed first and ended with Enter, so the key meets a finished command.
        const char* command;
        const char* key;
        // The only channel that may be selected after the key.
        int channel;
    };
    // The first two rows wrap at either end. The other two step by one inside the range, once
    // after a command with a level and once after a bare selection.
    const CaseC cases[] = {
        {"Chan 100 \r", "_Next ", 1},
        {"Chan 1 \r", "_Last ", 100},
        {"Chan 41 @ 50 \r", "_Next ", 42},
        {"Chan 41 \r", "_Last ", 40},
    };
    for (const CaseC& c : cases) {
        line.Clear();
        f.Type({c.command});
        // Read after the command's own Enter, so the difference of one below belongs to the key
        // alone.
        const int before = f.Executions();
        EXPECT_EQ(f.Type({c.key}), 0) << c.command << c.key;
        EXPECT_EQ(f.Executions(), before + 1) << c.command << c.key;
        EXPECT_EQ(f.Selected(), (std::vector<int> {c.channel})) << c.command << c.key;
    }
    // While a channel is typed the key steps from it.
    line.Clear();
    // No blank follows the 7, so the number is still open. The key replaces it with 8 and closes
    // it, and no Enter is involved.
    f.Type({"Chan 7", "_Next "});
    EXPECT_STREQ(line.GetDisplayText(), "Chan 8 ");
    // The second argument gives the direction and the last one the channel count. Up from 5000 of
    // 5000 gives 1, down from 100 gives 99, and down from 0 gives the count, 100.
    EXPECT_EQ(SelectionStateC::StepChannel(5000, true, 1, 5000), 1);
    EXPECT_EQ(SelectionStateC::StepChannel(100, false, 0, 100), 99);
    EXPECT_EQ(SelectionStateC::StepChannel(0, false, 0, 100), 100);
}

TEST_F(CommandShortcuts, NextAndLastInASelectionReadBackAsTyped)
{
    // "Last" stands for a channel number and gets its "Chan" as a number
    // would: a refused word after it re-reads the text and finds it as it
    // was (a re-read keeps the number open, without the blank after it).
    const auto trimmed = [](std::string text) {
        // The empty test must come first, since back() on an empty string is undefined.
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        return text;
    };
    line.Clear();
    // "_Last" has no earlier channel to step from here and yields the highest one, 100, written
    // with its "Chan" after the "+".
    f.Type({"+ ", "_Last "});
    EXPECT_STREQ(line.GetDisplayText(), "+ Chan 100 ");
    for (const char* start : {"+ ", "Chan 3 + "}) {
        line.Clear();
        f.Type({start, "_Last "});
        // trimmed returns its own string, so the text is kept as it was before the next word
        // changes the line.
        const std::string shown = trimmed(line.GetDisplayText());
        // Any non-zero result will do; what counts is that the refusal leaves the text as it was,
        // apart from blanks at the end.
        EXPECT_NE(f.Type({"9 "}), 0) << start;
        EXPECT_EQ(trimmed(line.GetDisplayText()), shown) << start;
    }
}

// With channels 3 to 6 selected the key does not step to a neighbour. "_Last" picks 6, the end of
// the range, and the full selection stays in front of the colon so that it can still be walked
// through. The "@ 40" is not carried into the new text.
TEST_F(CommandShortcuts, SeveralSelectedChannelsRerunTheCommandOnTheFirstOrLast)
{
    f.Type({"Chan 3 Thru 6 @ 40 \r"});
    EXPECT_EQ(f.Type({"_Last "}), 0);
    EXPECT_EQ(f.Selected(), (std::vector<int> {6}));
    EXPECT_STREQ(line.GetParsedCommand()->GetText(), "Chan 3 Thru 6 : Chan 6 ");
}

TEST_F(CommandShortcuts, SpecialKeysAreRewritten)
{
    // Identities are given as number, list and part, with -1 for a part that is not set: this is
    // cue 5 of list 1. It is created first and then made the current target.
    f.show.FindCue(TObjectId(Scaled(5), 1.0, -1.0), true);
    f.Context().SetCurrentTarget(ContextC::KIND_CUE, TObjectId(Scaled(5), 1.0, -1.0), nullptr);
    EXPECT_EQ(f.Type({"Chan 1 @ 50 Track "}), 0);
    // The one key toggles: it turns a "Track" at the end of the line into "CueOnly", and the
    // second press turns it back.
    EXPECT_EQ(f.Type({"CueOnlyTrack "}), 0);
    EXPECT_STREQ(line.GetText(), "Chan 1 @ 50 CueOnly ");
    EXPECT_EQ(f.Type({"CueOnlyTrack "}), 0);
    EXPECT_STREQ(line.GetText(), "Chan 1 @ 50 Track ");
    // Without a submaster on the user's fader the key means "CueOnly".
    line.Clear();
    // A one-digit level counts in tens, so "@ 5" is shown as "@ 50".
    EXPECT_EQ(f.Type({"Chan 1 @ 5 CueOnlyTrack "}), 0);
    EXPECT_STREQ(line.GetText(), "Chan 1 @ 50 CueOnly ");

    line.Clear();
    f.Type({"Chan 2 "});
    // "Chan 2" is not a query, so there is nothing for "Select Last" to run again and the word is
    // refused.
    EXPECT_EQ(f.Type({"Select Last "}), 7);

    // Switched on first, so that the false below can only come from typing "Edit".
    f.Context().SetListView(true);
    line.Clear();
    f.Type({"Edit "});
    EXPECT_FALSE(f.Context().IsListView());
}

} // namespace

namespace {

// The cases here need a finished command with a ":" part, or a curve as current target, before the
// keys are pressed.
class NextLastKeys : public ::testing::Test {
protected:
    MainGrammarFixtureC f;
    CommandLineC& line = f.Line();
};

// The keys move only inside the selection in front of the colon and wrap at its ends: 3 to 4, then
// 4 to 2, then back from 2 to 4.
TEST_F(NextLastKeys, WithAColonTheyWalkThroughTheSelectionOneChannelAtATime)
{
    EXPECT_EQ(f.Type({"Chan 2 Thru 4 : 3 @ 50 \r"}), 0);
    struct StepC {
        const char* key;
        const char* command;
    };
    // The rows form one sequence. The line is not cleared between them, so each key starts from
    // the channel the row before it reached, and their order matters.
    const StepC steps[] = {
        {"_Next ", "Chan 2 Thru 4 : Chan 4 "},
        {"_Next ", "Chan 2 Thru 4 : Chan 2 "},
        {"_Last ", "Chan 2 Thru 4 : Chan 4 "},
    };
    for (const StepC& step : steps) {
        const int before = f.Executions();
        EXPECT_EQ(f.Type({step.key}), 0) << step.command;
        EXPECT_EQ(f.Executions(), before + 1) << step.command;
        EXPECT_STREQ(line.GetParsedCommand()->GetText(), step.command);
    }
}

TEST_F(NextLastKeys, WithAColonATypedNumberStepsToTheNextSelectedChannel)
{
    EXPECT_EQ(f.Type({"Chan 2 + 4 + 6 : 2 @ 50 \r"}), 0);
    // The 4 is typed without a blank and is still open when the key arrives. It is replaced by its
    // neighbour in the selection 2, 4, 6, so the result is 6 and not 5.
    EXPECT_EQ(f.Type({"Chan ", "4", "_Next "}), 0);
    EXPECT_STREQ(line.GetDisplayText(), "Chan 2 + 4 + 6 : Chan 2 + Chan 6 ");
    line.Clear();
    // The same start in the other direction: 4 goes back to 2, although 2 is already in the
    // selection.
    EXPECT_EQ(f.Type({"Chan 2 + 4 + 6 : 2 @ 50 \r", "Chan ", "4", "_Last "}), 0);
    EXPECT_STREQ(line.GetDisplayText(), "Chan 2 + 4 + 6 : Chan 2 + Chan 2 ");
}

// In a curve the numbers select points, and the keys go to the neighbouring point that exists:
// from 25 up to 60, not to 26.
TEST_F(NextLastKeys, InACurveTheyStepToTheNextOrPreviousPoint)
{
    CurveC* curve = f.show.FindCurve(1, true);
    ASSERT_NE(curve, nullptr);
    for (double point : {10.0, 25.0, 60.0, 100.0})
        curve->SetPoint(point, point);
    // Curve numbers are plain, unlike groups and cues, whose numbers go through Scaled.
    f.Context().SetCurrentTarget(TargetType::CURVE, TObjectId(1, -1.0, -1.0), nullptr);
    EXPECT_EQ(f.Type({"25 \r"}), 0);
    EXPECT_EQ(f.Selected(), (std::vector<int> {25}));
    EXPECT_EQ(f.Type({"_Next "}), 0);
    EXPECT_STREQ(line.GetParsedCommand()->GetText(), "60 ");
    EXPECT_EQ(f.Selected(), (std::vector<int> {60}));
    // Pressed twice, from 60 to 25 and then to 10.
    EXPECT_EQ(f.Type({"_Last "}), 0);
    EXPECT_EQ(f.Type({"_Last "}), 0);
    EXPECT_EQ(f.Selected(), (std::vector<int> {10}));
    // A new curve starts with its end points 0 and 100.
    EXPECT_EQ(f.Type({"_Last "}), 0);
    EXPECT_STREQ(line.GetParsedCommand()->GetText(), "0 ");
}

} // namespace

namespace {

// A root that takes every word, records the complete ones and leaves its
// start with the first; Enter executes.
class RecordingRootC : public TestRootBaseC {
public:
    explicit RecordingRootC(CommandLineC* owner)
        : TestRootBaseC(owner)
    {
        Reset();
    }
    // Enter is tested first, so it runs the command and is not recorded as a word.
    std::int32_t HandleToken(ParserToken* token) override
    {
        if (IsEnterToken(token))
            return Execute();
        // An unfinished word, such as a number still being typed, is accepted but not recorded;
        // otherwise its partial text would end up in the list as well.
        if (token->complete)
            words.push_back(token->text);
        m_subState = 2;
        return 0;
    }
    // Nothing in this class empties the list, so a test clears it before each case it compares.
    std::vector<std::string> words;
};

// Joins the recording root to the real CommandShortcutsC. Words the shortcuts insert thus reach
// the root like typed ones and can be compared without the console's full grammar.
struct RecordingGrammarC : ICommandGrammarC {
    using RootT = RecordingRootC;
    GrammarPartsC MakeParts(CommandLineC& line) override
    {
        // Both parts are handed over as unique_ptr, so the caller owns them; the root gets a
        // pointer to the line it belongs to.
        return {std::make_unique<RecordingRootC>(&line), std::make_unique<CommandShortcutsC>()};
    }
};

// Typing one word is enough here: if the current target is brought in, its type word and number
// arrive at the root ahead of the typed word.
TEST(CurrentTargetInsertion, AWordThatActsOnATargetBringsItIn)
{
    CommandLineFixtureT<RecordingGrammarC> f;
    f.show.FindGroup(Scaled(3), true);
    f.show.FindGroup(Scaled(4), true);
    f.show.FindSubMaster(2, true);
    using Words = std::vector<std::string>;
    struct CaseC {
        // Decides which words act on the current target: "Independent" brings in a submaster but
        // not a group.
        std::int32_t mode;
        TObjectId current;
        const char* typed;
        Words words;
    };
    // The stored number is turned back into what a user would type: Scaled(3) arrives as "3",
    // while submaster 2 is stored as plain 2.
    const CaseC cases[] = {
        {TargetType::GROUP, TObjectId(Scaled(3), -1.0, -1.0), "Label ", {"Group", "3", "Label"}},
        {TargetType::SUBMASTER, TObjectId(2, -1.0, -1.0), "Independent ", {"Sub", "2", "Independent"}},
        // Not a word of this mode, not at the start, not in setup.
        {TargetType::GROUP, TObjectId(Scaled(3), -1.0, -1.0), "Independent ", {"Independent"}},
        {TargetType::GROUP, TObjectId(Scaled(3), -1.0, -1.0), "Chan Label ", {"Chan", "Label"}},
        {TargetType::SETUP, TObjectId(), "Label ", {"Label"}},
        // "@" needs a command that chose a target.
        {TargetType::GROUP, TObjectId(Scaled(3), -1.0, -1.0), "@ ", {"@"}},
    };
    for (const CaseC& c : cases) {
        f.Context().SetCurrentTarget(c.mode, c.current, nullptr);
        f.Line().Clear();
        // Without this the words of the row before would stand in front of the new ones.
        f.Root().words.clear();
        EXPECT_EQ(f.Type({c.typed}), 0) << c.typed;
        EXPECT_EQ(f.Root().words, c.words) << c.typed << " in mode " << c.mode;
    }

    // After a command that chose group 4, "@" brings in that group.
    f.Context().SetCurrentTarget(TargetType::GROUP, TObjectId(Scaled(3), -1.0, -1.0), nullptr);
    f.Line().Clear();
    f.Root().words.clear();
    // The recording root builds no action, so the fields are filled by hand, after the line was
    // cleared. The context stays on group 3 and the action names group 4, so the "4" in the result
    // shows which of the two is used.
    CommandActionC& action = f.Line().GetParsedCommand()->Action();
    action.Fields().operation = CommandActionC::OP_TARGET_ONLY;
    action.Fields().targetType = TargetType::GROUP;
    action.SetTarget(TObjectId(Scaled(4), -1.0, -1.0));
    EXPECT_EQ(f.Type({"@ "}), 0);
    EXPECT_EQ(f.Root().words, (Words {"Group", "4", "@"}));
}

} // namespace

namespace {

// Unlike the test above, these start from a command that has run and then had its action filled
// in, because the keys step from the target of the last command.
class ActionTargetSteps : public ::testing::Test {
protected:
    // A finished command that chose the target.
    void Chose(std::int32_t type, const TObjectId& target)
    {
        // The word itself does not matter; it only gives Enter something to run.
        f.Type({"X \r"});
        CommandActionC& action = f.Line().GetParsedCommand()->Action();
        action.Fields().operation = CommandActionC::OP_TARGET_ONLY;
        action.Fields().targetType = type;
        action.SetTarget(target);
        // Done last, so the "X" typed above is not in the list a test compares.
        f.Root().words.clear();
    }

    CommandLineFixtureT<RecordingGrammarC> f;
};

// Only groups that exist count: with 2, 3 and 7 in the show, the step up from 3 goes to 7 and the
// step down to 2.
TEST_F(ActionTargetSteps, NextAndLastFeedTheNextOrPreviousTargetAndRunIt)
{
    for (double group : {2.0, 3.0, 7.0})
        f.show.FindGroup(Scaled(group), true);
    f.Context().SetCurrentTarget(TargetType::GROUP, TObjectId(Scaled(3), -1.0, -1.0), nullptr);
    Chose(TargetType::GROUP, TObjectId(Scaled(3), -1.0, -1.0));
    // Taken after Chose, whose own Enter also runs a command.
    const int before = f.Executions();
    EXPECT_EQ(f.Type({"_Next "}), 0);
    EXPECT_EQ(f.Root().words, (std::vector<std::string> {"Group", "7"}));
    EXPECT_EQ(f.Executions(), before + 1);

    // The first key has moved on to group 7, so the start is set to group 3 again.
    Chose(TargetType::GROUP, TObjectId(Scaled(3), -1.0, -1.0));
    EXPECT_EQ(f.Type({"_Last "}), 0);
    EXPECT_EQ(f.Root().words, (std::vector<std::string> {"Group", "2"}));
}

TEST_F(ActionTargetSteps, AnAddressLevelInLiveKeepsItsLevel)
{
    // Addresses for channels 1 to 3 in that order, so address 6 belongs to channel 2.
    const std::uint32_t addresses[] = {5, 6, 12};
    for (std::uint32_t channel = 1; channel <= 3; ++channel)
        ASSERT_TRUE(f.show.PatchChannel(channel, addresses[channel - 1]));
    Chose(TargetType::ADDRESS, TObjectId(5, -1.0, -1.0));
    f.Context().GetUserSelection(false)->FindChannel(1, true);
    TokenItemC* item = f.Line().GetParsedCommand()->Tokens().GetCurrentItem();
    item->SetKind(21);
    // This level returns in the words as "@", "50" after the stepped address.
    item->Level().SetLevel(50.0, 1);
    EXPECT_EQ(f.Type({"_Next "}), 0);
    EXPECT_EQ(f.Root().words, (std::vector<std::string> {"Address", "6", "@", "50"}));
    // The channel of the new address.
    EXPECT_EQ(f.Line().GetNumber(), 2.0);
}

} // namespace
