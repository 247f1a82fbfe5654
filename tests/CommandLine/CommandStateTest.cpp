// The console's grammar over a real command line: selections, execution
// and its confirmation, the context words, the options after a selection
// and the target-type state.
#include <gtest/gtest.h>

#include "CommandLine/TargetTypeStateC.h"
#include "Engine/Context/CommandTokenListC.h"
#include "Engine/Context/TextEventRecordC.h"
#include "MainGrammarFixture.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Fixtures/SubKind2FixtureDescC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"

namespace {

// Most tests type text and look at three things: the result of f.Type, the text the line shows,
// and what was stored in the parsed command. A refusal is a non-zero result, and its value depends
// on the reason. Where a test goes through a table it clears the line first in each round, since a
// finished or half-typed command would otherwise affect the next one.
class CommandState : public ::testing::Test {
protected:
    MainGrammarFixtureC f;
    CommandLineC& line = f.Line();
};

// Checks the shown text and the stored terms side by side, because the grammar adds words: a bare
// 5 gets its "Chan", and a second "Chan" gets a "+" in front.
TEST_F(CommandState, SelectionsAreShownAsTheyAreRead)
{
    struct CaseC {
        const char* typed;
        const char* shown;
        // Each term is written as from-to, so a single channel 7 reads "7-7".
        std::vector<std::string> terms;
    };
    const CaseC cases[] = {
        {"5 Thru 10 ", "Chan 5 Thru 10 ", {"5-10"}},
        {"Chan 1 Chan 2 ", "Chan 1 + Chan 2 ", {"1-1", "2-2"}},
        {"Chan 3 + 7 ", "Chan 3 + 7 ", {"3-3", "7-7"}},
        {"Chan 1 Thru 9 - 4 ", "Chan 1 Thru 9 - 4 ", {"1-9", "4-4"}},
    };
    // The check after the loop reads the selection left by the last row, so the row with the minus
    // has to stay last.
    for (const CaseC& c : cases) {
        f.Line().Clear();
        EXPECT_EQ(f.Type({c.typed}), 0) << c.typed;
        EXPECT_STREQ(line.GetDisplayText(), c.shown) << c.typed;
        EXPECT_EQ(f.Terms(), c.terms) << c.typed;
    }
    // The subtracted term removes its channels.
    ASSERT_TRUE(line.GetParsedCommand()->Selection().Items().back()->remove);
}

// Nothing stands before the minus, so the grammar supplies a first item for the channels to
// subtract from. One typed number therefore gives two items.
TEST_F(CommandState, ALeadingMinusSubtractsFromAllChannels)
{
    EXPECT_EQ(f.Type({"- 5 "}), 0);
    EXPECT_STREQ(line.GetDisplayText(), "- Chan 5 ");
    const auto& items = line.GetParsedCommand()->Selection().Items();
    // An ASSERT, because the lines below index both items.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->mode, SelectionItemC::MODE_WITH_LEVELS);
    EXPECT_TRUE(items[1]->remove);
    EXPECT_EQ(items[1]->from, 5.0);
}

TEST_F(CommandState, ChannelsOutsideTheShowAndRepeatedModifiersAreRefused)
{
    struct CaseC {
        const char* typed;
        std::int32_t result;
    };
    // 11 answers a number outside its range, such as channel 0, channel 101 or an offset of 0; 7 a
    // second modifier; 8 a word where "Chan" expects a number. Channel 100 is the last one allowed
    // in this show.
    const CaseC cases[] = {
        {"Chan 0 ", 11},
        {"Chan 101 ", 11},
        {"Chan 100 ", 0},
        {"Chan 1 Thru 101 ", 11},
        {"Chan 1 Thru 10 Even Odd ", 7},
        {"Chan 1 Thru 10 Offset 0 ", 11},
        {"Chan Foo ", 8},
    };
    for (const CaseC& c : cases) {
        f.Line().Clear();
        EXPECT_EQ(f.Type({c.typed}), c.result) << c.typed;
    }
    // A refused channel after a group takes back the "+" and "Chan" written for it.
    f.show.FindGroup(Scaled(1), true);
    f.Line().Clear();
    // The 0 is a channel after a group, so "+ Chan" is written ahead of it and then the 0 is
    // refused. The line has to fall back to "Chan 2 + Group 1" and not keep the added words.
    EXPECT_EQ(f.Type({"Chan 2 Group 1 0 "}), 11);
    EXPECT_STREQ(line.GetDisplayText(), "Chan 2 + Group 1");
    // So does a word after "Thru" that the current group was written for.
    f.show.FindGroup(Scaled(3), true);
    f.Line().Clear();
    // Only the refused word and what was inserted for it go; the "Thru " typed before it stays.
    EXPECT_EQ(f.Type({"Group 3 Thru ", "Foo "}), 7);
    EXPECT_STREQ(line.GetDisplayText(), "Group 3 Thru ");
}

TEST_F(CommandState, EnterExecutesTheCommandWithItsTextAndTheSelection)
{
    EXPECT_EQ(f.Type({"Chan 2 Thru 4 @ 50 \r"}), 0);
    EXPECT_EQ(f.Executions(), 1);
    EXPECT_EQ(f.Root().GetSubState(), CommandStateC::SUB_DONE);
    EXPECT_STREQ(line.GetParsedCommand()->GetText(), "Chan 2 Thru 4 @ 50 ");
    // The channels are kept in the selection, so the level is the only token item.
    EXPECT_EQ(line.GetParsedCommand()->Tokens().GetCount(), 1);
    // "Thru" includes both ends: 2, 3 and 4.
    EXPECT_EQ(f.Selected(), (std::vector<int> {2, 3, 4}));
    // A further Enter is dropped.
    EXPECT_EQ(f.Type({"\r"}), 0);
    EXPECT_EQ(f.Executions(), 1);
}

TEST_F(CommandState, AnAnswer22WaitsForASecondEnterAndKeepsAskingMeanwhile)
{
    // Makes the scripted executor answer 22, which the command state turns into a request to
    // confirm.
    f.executors.script.answers["tokens"] = 22;
    EXPECT_EQ(f.Type({"Chan 1 @ 50 \r"}), 22);
    EXPECT_STREQ(line.GetMessageText(), "Please Confirm");
    EXPECT_FALSE(line.GetParsedCommand()->IsConfirmed());
    // While the question is open another word neither changes the command nor runs it; the same 22
    // comes back and the count stays at 1.
    EXPECT_EQ(f.Type({"Full "}), 22);
    EXPECT_EQ(f.Executions(), 1);
    // The confirming Enter runs the command again, so the answer must change first or it would ask
    // once more. The first attempt counts too, which makes two executions.
    f.executors.script.answers["tokens"] = 0;
    EXPECT_EQ(f.Type({"\r"}), 0);
    EXPECT_EQ(f.Executions(), 2);
    EXPECT_TRUE(line.GetParsedCommand()->IsConfirmed());
}

TEST_F(CommandState, ContextWordsChangeTheViewAndTheMode)
{
    // Set to true so that "Preview" has a list view to leave.
    f.Context().SetListView(true);
    EXPECT_EQ(f.Type({"Preview "}), 0);
    EXPECT_FALSE(f.Context().IsListView());
    // The word has done its work when it is read, so it does not stay in the line's text.
    EXPECT_STREQ(line.GetText(), "");
    line.Clear();
    EXPECT_EQ(f.Type({"ListView "}), 0);
    EXPECT_TRUE(f.Context().IsListView());
    EXPECT_STREQ(line.GetText(), "");

    line.Clear();
    f.Context().SetListView(false);
    // Unlike "Live" below, "Patch" is typed here with an Enter before the context is checked.
    EXPECT_EQ(f.Type({"Patch \r"}), 0);
    EXPECT_EQ(f.Context().GetKind(), TargetType::PATCH);

    // "Live" executes at once.
    const int before = f.Executions();
    EXPECT_EQ(f.Type({"Live "}), 0);
    EXPECT_EQ(f.Context().GetKind(), ContextC::KIND_LIVE);
    EXPECT_EQ(f.Root().GetSubState(), CommandStateC::SUB_DONE);
    (void)before;

    // "Undo" on an empty line is the show's undo.
    line.Clear();
    // The line was cleared first; with words on it the same key would only take back the typing.
    EXPECT_EQ(f.Type({"Undo \r"}), 0);
    EXPECT_EQ(line.GetParsedCommand()->TargetRecord().GetEventKind(), CommandStateC::EVENT_UNDO);
    EXPECT_EQ(line.GetParsedCommand()->TargetRecord().GetValue(), -1);
}

// The same words are accepted or refused according to the current target: first a group, then a
// cue with a part.
TEST_F(CommandState, WhatMayFollowASelectionDependsOnTheMode)
{
    f.show.FindGroup(Scaled(1), true);
    f.Context().SetCurrentTarget(TargetType::GROUP, TObjectId(Scaled(1), -1.0, -1.0), nullptr);
    struct CaseC {
        const char* typed;
        std::int32_t result;
    };
    // A group keeps its channels in an order, so in this mode "@ 3" is read as a position and not
    // as a level.
    for (const CaseC& c : {CaseC {"Chan 1 Flip ", 7}, CaseC {"Chan 1 Full ", 7}, CaseC {"Chan 1 Insert Before 3 ", 0},
                           CaseC {"Chan 1 @ 3 ", 0}}) {
        line.Clear();
        EXPECT_EQ(f.Type({c.typed}), c.result) << c.typed;
    }
    // These values come from the last row, "Chan 1 @ 3", because each round clears the line.
    EXPECT_EQ(line.GetParsedCommand()->Tokens().Options().orderOperation, 2);
    EXPECT_EQ(line.GetParsedCommand()->Tokens().Options().orderPosition, 3);

    f.Context().SetCurrentTarget(ContextC::KIND_CUE, TObjectId(50000.0, 1.0, 2.0), nullptr);
    line.Clear();
    // Part 21 is out of range and gets the same 11 as a channel outside the show.
    EXPECT_EQ(f.Type({"Chan 1 Part 21 "}), 11);
    line.Clear();
    // "Part" without a number takes the part of the current cue, the third value of the identity
    // set above, and writes the 2 into the text.
    EXPECT_EQ(f.Type({"Chan 1 Part \r"}), 0);
    EXPECT_STREQ(line.GetText(), "Chan 1 Part 2 ");
    EXPECT_EQ(line.GetParsedCommand()->Tokens().Options().part, 2.0);

    f.show.GetSystemSettings()->SetAutoMark(true);
    line.Clear();
    // With the automatic mark switched on, a typed "Mark" gets an answer of its own, 28.
    EXPECT_EQ(f.Type({"Chan 1 Mark "}), 28);
}

// Feeds the words to the state one by one, each complete; the last result.
std::int32_t Feed(TargetTypeStateC& state, std::initializer_list<const char*> words)
{
    // Returned unchanged for an empty list. Results before the last are overwritten, so a refused
    // earlier word shows only in the last result or in the state.
    std::int32_t result = 0;
    for (const char* word : words) {
        // Each word gets its own buffer, which only has to last for the one HandleToken call
        // below.
        char text[COMMAND_WORD_SIZE];
        CopyCommandText(text, sizeof text, word);
        ParserToken token {text, true, CommandLineC::INPUT_TYPED};
        result = state.HandleToken(&token);
    }
    return result;
}

// The words go straight to the state and not through f.Type, so the line contains only what the
// state itself writes.
TEST_F(CommandState, TheTargetTypeStateReadsTypesAndTakesTheContextsType)
{
    TargetTypeStateC state(&line);
    // 1 reports that Enter finished the target, whereas most other results in these tests use 0
    // for success. "Color Palette" is passed as one word, although it contains a blank.
    EXPECT_EQ(Feed(state, {"Color Palette", "3", "\r"}), 1);
    EXPECT_EQ(state.GetPart().type, TargetType::PALETTE);
    EXPECT_EQ(state.GetPart().identity.list, 3.0);
    // Numbers are stored times 10000, so the typed 3 becomes 30000; the list is stored as it is.
    EXPECT_EQ(state.GetPart().identity.number, 30000.0);

    // A bare number takes the context's type and writes its word.
    f.Context().SetCurrentTarget(TargetType::GROUP, TObjectId(), nullptr);
    line.Clear();
    state.Reset();
    // Only "Group " is expected in the text: the state adds the missing type word, while the 4 was
    // fed past the line and is not written.
    EXPECT_EQ(Feed(state, {"4", "\r"}), 1);
    EXPECT_EQ(state.GetPart().type, TargetType::GROUP);
    EXPECT_EQ(state.GetPart().identity.number, 40000.0);
    EXPECT_STREQ(line.GetText(), "Group ");

    // Park is a whole target, without a number, where the owner takes such
    // targets.
    state.Reset();
    // The state refuses such targets until its owner allows them, so the same two words succeed
    // only after SetAcceptsSpecial(true).
    EXPECT_EQ(Feed(state, {"Park", "\r"}), 7);
    state.Reset();
    state.SetAcceptsSpecial(true);
    EXPECT_EQ(Feed(state, {"Park", "\r"}), 1);
    EXPECT_EQ(state.GetPart().type, TargetType::PARK);
}

// The group is not added to the selection: it becomes a single item in the token list, where a
// level would stand.
TEST_F(CommandState, RecallFromAddsTheTargetAsALevelItem)
{
    f.show.FindGroup(Scaled(3), true);
    EXPECT_EQ(f.Type({"Chan 1 RecallFrom Group 3 \r"}), 0);
    EXPECT_EQ(f.Executions(), 1);
    const CommandTokenListC& tokens = line.GetParsedCommand()->Tokens();
    ASSERT_EQ(tokens.GetCount(), 1);
    EXPECT_EQ(tokens.GetItem(0)->GetKind(), 17);
    EXPECT_STREQ(line.GetParsedCommand()->GetText(), "Chan 1 RecallFrom Group 3 ");
    // A group that does not exist is refused by the target list.
    line.Clear();
    // Same words with a group that was not created. The 13 differs from the 7 for a word that does
    // not fit, as the grammar is right and only the target is absent.
    EXPECT_EQ(f.Type({"Chan 1 RecallFrom Group 4 \r"}), 13);
}

} // namespace

namespace {

class SelectionQuery : public ::testing::Test {
protected:
    // Needs at least one item, since back() on an empty list is undefined. Call it again after
    // each new command, because clearing the line may end the life of the item it refers to.
    const SelectionItemC& LastTerm() { return *line.GetParsedCommand()->Selection().Items().back(); }

    MainGrammarFixtureC f;
    CommandLineC& line = f.Line();
};

TEST_F(SelectionQuery, LevelsAndNotesBecomeQueryTerms)
{
    // The level typed after "@" becomes part of the query term and not a level for the channels.
    EXPECT_EQ(f.Type({"Query Isn't In @ 50 "}), 0);
    ASSERT_EQ(line.GetParsedCommand()->Selection().Items().size(), 1u);
    EXPECT_EQ(LastTerm().queryMode, 4);
    EXPECT_EQ(LastTerm().parameterItem.Level().GetLevel(), 50.0);
    EXPECT_EQ(LastTerm().parameterItem.ParameterTypes().count(1), 1u);

    line.Clear();
    // A blank would end the word, so a note of two words is typed with an underscore, which is
    // stored as a blank.
    EXPECT_EQ(f.Type({"Query Or Notes Front_Wash "}), 0);
    EXPECT_EQ(LastTerm().text, "Front Wash");
    EXPECT_EQ(LastTerm().queryFlag, 1);
    EXPECT_EQ(LastTerm().queryMode, 3);
}

// A model is looked up under its maker, so two words are needed before the term has its text,
// which is the key of the fixture type found.
TEST_F(SelectionQuery, TypeLooksUpTheFixtureTypeByMakerAndModel)
{
    SubKind2FixtureDescC fixture;
    fixture.SetManufacturer("Maker");
    fixture.SetModel("Spot");
    ASSERT_TRUE(f.show.library.AddDesc(fixture));
    char identifier[64] = {};
    fixture.GetKey().ToString(identifier);

    EXPECT_EQ(f.Type({"Query Type Maker Spot "}), 0);
    EXPECT_EQ(LastTerm().text, identifier);
    line.Clear();
    // The maker is known but has no model "Wash". Only that word is refused, and the line is ready
    // for another model.
    EXPECT_EQ(f.Type({"Query Type Maker Wash "}), 7);
    EXPECT_STREQ(line.GetText(), "Query Type Maker ");
}

TEST_F(SelectionQuery, SelectAppliesTheQueryAndTypesTheChannelsFound)
{
    for (std::uint32_t channel = 1; channel <= 6; ++channel) {
        PatchDefC entry;
        entry.SetChannel(channel);
        entry.SetAddress(channel);
        entry.SetEndAddress(channel);
        // Channels 3 and 5 get the note "Spot" and the other four "Wash"; the expected lists below
        // follow from this.
        entry.SetText(0, channel == 3 || channel == 5 ? "Spot" : "Wash");
        ASSERT_TRUE(f.show.GetPatch()->AddEntry(entry));
        // The query looks at the channels with a live level.
        f.runtime.outputs[2].FindEntry(static_cast<int>(channel), 1, true)->SetLevel(10.0);
    }
    // "Select" replaces the query text with the channels found, so the line can go on like a typed
    // selection, as the "@ 50" shows.
    EXPECT_EQ(f.Type({"Query Notes Spot Select "}), 0);
    EXPECT_STREQ(line.GetText(), "Chan 3 + 5 ");
    EXPECT_EQ(f.Selected(), (std::vector<int> {3, 5}));
    EXPECT_EQ(f.Type({"@ 50 \r"}), 0);
    EXPECT_STREQ(line.GetParsedCommand()->GetText(), "Chan 3 + 5 @ 50 ");

    // Another word runs after the channels found; one that cannot leaves
    // the query as it was.
    line.Clear();
    // "Record" causes the same replacement without a "Select" before it.
    EXPECT_EQ(f.Type({"Query Notes Spot Record "}), 0);
    EXPECT_STREQ(line.GetText(), "Chan 3 + 5 Record ");
    line.Clear();
    EXPECT_EQ(f.Type({"Query Notes Spot Foo "}), 7);
    EXPECT_STREQ(line.GetDisplayText(), "Query Notes Spot ");

    // "Select Last" after a query runs it again with "Select".
    line.Clear();
    // The query has to be run with Enter first, as "Select Last" takes it from the finished
    // command.
    EXPECT_EQ(f.Type({"Query Notes Wash \r"}), 0);
    EXPECT_EQ(f.Type({"Select Last "}), 0);
    // Neighbouring channels are joined even when there are only two: 1, 2, 4, 6 becomes "1 Thru 2
    // + 4 + 6".
    EXPECT_STREQ(line.GetText(), "Chan 1 Thru 2 + 4 + 6 ");
}

// The step goes to the nearest group that exists, with numbers missing in between and a decimal
// one among them: from 5 to 7.5 and back.
TEST_F(SelectionQuery, NextAndLastStepThroughExistingGroups)
{
    for (double group : {2.0, 5.0, 7.5})
        f.show.FindGroup(Scaled(group), true);
    struct CaseC {
        const char* typed;
        const char* key;
        const char* shown;
    };
    const CaseC cases[] = {
        {"Group 2", "_Next ", "Group 5 "},
        {"Group 5", "_Next ", "Group 7.5 "},
        {"Group 7.5", "_Last ", "Group 5 "},
        {"Group 5", "_Last ", "Group 2 "},
    };
    for (const CaseC& c : cases) {
        line.Clear();
        // The typed number has no blank after it, so the key replaces it in place and then closes
        // it.
        f.Type({c.typed, c.key});
        EXPECT_STREQ(line.GetDisplayText(), c.shown) << c.typed << c.key;
    }
}

} // namespace
