// The grammar engine: the table walk with its mode filters, view
// conditions, rejecting rows, re-handled tokens and wildcards; Finish,
// ChildDone, CheckComplete, CheckTarget and the target-type words.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandLine/ParserStateC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/SubKind2FixtureDescC.h"
#include "Acn/Ids/CUUID.h"
#include "tests/CommandLine/CommandLineFixture.h"

namespace {

// A state whose handler walks the table of its sub-state and records every
// token it was handed.
class ProbeStateC : public ParserStateC {
public:
    // Keeps the pointer and copies no rows, so the table must outlive every token handed to this
    // state.
    ProbeStateC(CommandLineC* owner, const KeywordRow* table)
        : ParserStateC(owner)
        , m_table(table)
    {
    }
    // Records the sub-state before acting, so an entry such as "50:Full" shows where the token
    // arrived. Sub-states 50 and 60 end the walk. In any other one the token goes through the
    // table again, so a row that hands it back without changing the sub-state would recurse
    // without end.
    std::int32_t HandleToken(ParserToken* token) override
    {
        seen.push_back(std::to_string(m_subState) + ":" + token->text);
        if (m_subState == 50)
            return 0; // takes the token itself
        if (m_subState == 60)
            return answer;
        return Step(m_table, token);
    }
    // CheckComplete asks for this once the state is complete: 0 lets it answer 1, and another
    // value such as 9 is returned in its place.
    std::int32_t Validate() override { return validation; }
    // Lets a test set the completion flag directly, without typing a command that would complete
    // the state.
    void MarkComplete(bool on) { m_complete = on; }

    std::vector<std::string> seen;
    // What the handler returns in sub-state 60, so a test can see Finish pass the handler's own
    // result on.
    std::int32_t answer = 0;
    std::int32_t validation = 0;

private:
    const KeywordRow* m_table;
};

class Grammar : public ::testing::Test {
protected:
    // Steps one token through the table from sub-state 0; the result.
    std::int32_t StepWord(const KeywordRow* table, const char* word)
    {
        // A new probe for each word starts at sub-state 0 with an empty record, so nothing carries
        // over from the word before.
        probe = std::make_unique<ProbeStateC>(&f.Line(), table);
        // The word is copied into a writable buffer because Step may change it: a consumed token
        // is blanked and a library name takes the library's letters. Tests read the outcome from
        // text afterwards.
        CopyCommandText(text, sizeof text, word);
        token.text = text;
        // Step is called directly, not through HandleToken, so seen holds only tokens that a row
        // handed back.
        return probe->Step(table, &token);
    }

    CommandLineFixtureC f;
    // Declared after f and so destroyed before it, since the probe is built on a pointer to f's
    // command line.
    std::unique_ptr<ProbeStateC> probe;
    char text[128] = {};
    ParserToken token;
};

TEST_F(Grammar, RowsApplyByModeAndViewAndTheFirstApplyingMatchWins)
{
    // The columns are the keyword, the next sub-state, whether the handler sees the token again,
    // the mode, the action and the view condition. Two rows for one keyword differ only in their
    // filter and target, so the sub-state reached tells which row applied.
    static constexpr KeywordRow kTable[] = {
        {KW_Cue, 10, false, 1, -1, 0},   // only in cue mode
        {KW_Cue, 11, false, 6, -1, 0},   // only live
        {KW_Group, 12, false, 0, -1, 1}, // only with the view flag
        {KW_Group, 13, false, 0, -1, 2}, // only without
        {KW_Sub, 14, false, 0, -1, 5},   // never
        KEYWORD_TABLE_END,
    };
    EXPECT_EQ(StepWord(kTable, "cue"), 0);
    EXPECT_EQ(probe->GetSubState(), 11); // the context starts live

    // Target type 1 switches to cue mode, so the first Cue row now applies. The capitals also show
    // that keywords match in any case.
    f.Context().SetCurrentTarget(1, TObjectId(), nullptr);
    EXPECT_EQ(StepWord(kTable, "CUE"), 0);
    EXPECT_EQ(probe->GetSubState(), 10);

    EXPECT_EQ(StepWord(kTable, "Group"), 0);
    EXPECT_EQ(probe->GetSubState(), 13);
    f.Context().SetListView(true);
    EXPECT_EQ(StepWord(kTable, "Group"), 0);
    EXPECT_EQ(probe->GetSubState(), 12);

    EXPECT_EQ(StepWord(kTable, "Sub"), 7);
    EXPECT_EQ(probe->GetSubState(), 0); // no match changes nothing
}

TEST_F(Grammar, RejectingKeepingReHandlingAndConsumingRows)
{
    static constexpr KeywordRow kTable[] = {
        {KW_Out, KeywordRow::REJECT, false, 0, -1, 0},
        {KW_Full, KeywordRow::KEEP, true, 0, -1, 0},   // the handler sees it again, same sub-state
        {KW_Thru, 50, true, 0, -1, 0},                 // again, in the new sub-state
        {KW_Time, 20, true, 0, ParserStateC::ACTION_CONSUME, 0}, // consumed: not handed again
        {KW_Level, 50, true, 0, 3, 0},                 // another action does nothing
        KEYWORD_TABLE_END,
    };
    EXPECT_EQ(StepWord(kTable, "Out"), 7);
    EXPECT_TRUE(probe->seen.empty());

    probe = std::make_unique<ProbeStateC>(&f.Line(), kTable);
    // The Full row keeps the sub-state, so the probe must already stand in 50, where the handler
    // takes the token. From 0 it would meet the same row again and again.
    probe->SetSubState(50);
    CopyCommandText(text, sizeof text, "Full");
    token.text = text;
    EXPECT_EQ(probe->Step(kTable, &token), 0);
    EXPECT_EQ(probe->seen, (std::vector<std::string> {"50:Full"}));

    EXPECT_EQ(StepWord(kTable, "thru"), 0);
    EXPECT_EQ(probe->seen, (std::vector<std::string> {"50:thru"}));

    // The consume action wins over the row's request to hand the token back: the sub-state moves
    // to 20, the text is blanked and the handler sees nothing.
    EXPECT_EQ(StepWord(kTable, "Time"), 0);
    EXPECT_TRUE(probe->seen.empty());
    EXPECT_EQ(probe->GetSubState(), 20);
    EXPECT_STREQ(text, "");

    EXPECT_EQ(StepWord(kTable, "Level"), 0);
    EXPECT_EQ(probe->seen, (std::vector<std::string> {"50:Level"}));
}

SubKind2FixtureDescC LibraryFixture(const char* key, const char* manufacturer, const char* model)
{
    SubKind2FixtureDescC fixture;
    const CUUID k = CUUID::CUUIDFromText(key);
    fixture.SetKey(&k);
    fixture.SetManufacturer(manufacturer);
    fixture.SetModel(model);
    fixture.SetLibrary(true);
    return fixture;
}

TEST_F(Grammar, WildcardsTestTheTokenAndLibraryNamesTakeTheLibrarysLetters)
{
    SubKind2FixtureDescC spot = LibraryFixture("A0000000-0000-4000-8000-00000000000A", "Acme", "SpotOne");
    ASSERT_TRUE(f.show.library.AddDesc(spot));
    f.show.library.SortIndex();
    f.show.parameterTypes.Add(ParameterTypeC(901, "Wobble", "W", 2, 0, nullptr));

    // The after field is the buffer's content once the step is done, which shows whether the
    // wildcard rewrote the token.
    struct Case {
        CommandKeywordId wildcard;
        const char* token;
        bool matches;
        const char* after;
    };
    // Maker and model names change to the library's spelling, "ACME" to "Acme", but "wobble" keeps
    // its typed letters. "acme" fails as a fixture type because it names a maker, not a model, and
    // a token that fails is left as typed.
    const Case cases[] = {
        {KW_TOKEN_ANY, "whatever", true, "whatever"},
        {KW_TOKEN_NUMERICTYPE, "12.5", true, "12.5"},
        {KW_TOKEN_NUMERICTYPE, "12a", false, "12a"},
        {KW_TOKEN_MANUFTYPE, "ACME", true, "Acme"},
        {KW_TOKEN_MANUFTYPE, "Nobody", false, "Nobody"},
        {KW_TOKEN_FIXTURETYPE, "spotone", true, "SpotOne"},
        {KW_TOKEN_FIXTURETYPE, "acme", false, "acme"},
        {KW_TOKEN_PARAMETERTYPE, "wobble", true, "wobble"},
        {KW_TOKEN_PARAMETERTYPE, "Color", true, "Color"},
        {KW_TOKEN_PARAMETERTYPE, "1Wobble", false, "1Wobble"},
        {KW_TOKEN_TARGET_TYPE, "intensity palette", true, "intensity palette"},
        {KW_TOKEN_TARGET_TYPE, "Chan", false, "Chan"},
    };
    for (const Case& c : cases) {
        // With a single row, only the wildcard under test can match; otherwise the walk reaches
        // the end of the table and gives 7.
        const KeywordRow table[] = {{c.wildcard, 30, false, 0, -1, 0}, KEYWORD_TABLE_END};
        EXPECT_EQ(StepWord(table, c.token), c.matches ? 0 : 7) << CommandKeyword(c.wildcard) << " " << c.token;
        EXPECT_STREQ(text, c.after) << CommandKeyword(c.wildcard);
    }
}

TEST_F(Grammar, FinishChildDoneAndCheckComplete)
{
    static constexpr KeywordRow kEmpty[] = {KEYWORD_TABLE_END};
    ProbeStateC state(&f.Line(), kEmpty);
    char word[128] = "Cue";
    ParserToken cue;
    cue.text = word;
    state.SetSubState(60);
    // Results 1 and 3 both hand the token on to the handler in the new sub-state, and Finish
    // returns what the handler answers.
    for (std::int32_t result : {1, 3}) {
        state.answer = 0;
        state.seen.clear();
        EXPECT_EQ(state.Finish(&cue, 60, result), 0);
        EXPECT_EQ(state.seen, (std::vector<std::string> {"60:Cue"})) << result;
    }
    state.seen.clear();
    // Result 4 moves to sub-state 61 and succeeds without handing the token on.
    EXPECT_EQ(state.Finish(&cue, 61, 4), 0);
    EXPECT_TRUE(state.seen.empty());
    EXPECT_EQ(state.GetSubState(), 61);
    // An error such as 15 comes back unchanged, and the sub-state stays at 61.
    EXPECT_EQ(state.Finish(&cue, -1, 15), 15);
    EXPECT_EQ(state.GetSubState(), 61);

    EXPECT_TRUE(ParserStateC::ChildDone(1));
    EXPECT_TRUE(ParserStateC::ChildDone(4));
    // Result 3 does not count as done here, although Finish treats it like 1.
    EXPECT_FALSE(ParserStateC::ChildDone(3));
    EXPECT_FALSE(ParserStateC::ChildDone(0));

    // Completeness is tested first: an incomplete state gives 7, and Validate has its say only
    // after that.
    EXPECT_EQ(state.CheckComplete(), 7);
    state.MarkComplete(true);
    EXPECT_EQ(state.CheckComplete(), 1);
    state.validation = 9;
    EXPECT_EQ(state.CheckComplete(), 9);
}

TEST_F(Grammar, TargetChecksAndTargetTypeWords)
{
    static constexpr KeywordRow kEmpty[] = {KEYWORD_TABLE_END};
    ProbeStateC state(&f.Line(), kEmpty);
    // The code for a missing target depends on its type: 13 for type 5 but 30 for type 13. Once
    // group 4 exists, the first check gives 0.
    EXPECT_EQ(state.CheckTarget(5, TObjectId(Scaled(4), -1.0, -1.0)), 13);
    EXPECT_EQ(state.CheckTarget(13, TObjectId(Scaled(4), -1.0, -1.0)), 30);
    f.show.groups.GetOrCreateLinked(Scaled(4), true);
    EXPECT_EQ(state.CheckTarget(5, TObjectId(Scaled(4), -1.0, -1.0)), 0);

    double kind = 0.0;
    // The type is returned and the palette kind comes back through the second argument, here type
    // 3 with kind 2.
    EXPECT_EQ(ParserStateC::TargetTypeOfWord("focus palette", kind), 3);
    EXPECT_EQ(kind, 2.0);
    EXPECT_EQ(ParserStateC::TargetTypeOfWord("Dimmer", kind), 24);
    EXPECT_EQ(ParserStateC::TargetTypeOfWord("Chan", kind), 0);

    char word[128] = "Color Palette";
    ParserToken palette;
    palette.text = word;
    // The word means type 3 with kind 3, so asking for kind 1 fails and leaves the text alone.
    // Only a match blanks it.
    EXPECT_FALSE(ParserStateC::MatchesTargetType(&palette, 3, 1.0));
    EXPECT_STREQ(word, "Color Palette");
    EXPECT_TRUE(ParserStateC::MatchesTargetType(&palette, 3, 3.0));
    EXPECT_STREQ(word, "");
    // The match above emptied the buffer, so it is filled again; palette.text still points to it.
    CopyCommandText(word, sizeof word, "Cue");
    EXPECT_TRUE(ParserStateC::MatchesTargetType(&palette, 1, 7.0)); // no kind in the word: any
}

} // namespace
