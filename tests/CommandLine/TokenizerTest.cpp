// The tokenizer: keyword matching across blanks, keywords glued to numbers,
// closed and open tokens, label text without matching; clock times turned
// back into digits.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CommandLine/CommandText.h"
#include "CommandLine/CommandTokenizer.h"
#include "Text/CommandKeywords.h"

namespace {

using Cut = std::pair<std::string, bool>; // token, closed

// Cuts again from where the last cut ended until a cut gives an empty token. Each token that is
// not empty must consume something, or the loop would never end.
std::vector<Cut> Tokens(const std::string& text, bool match = true)
{
    std::vector<Cut> tokens;
    std::size_t pos = 0;
    char token[COMMAND_TOKEN_SIZE];
    for (;;) {
        // The third argument depends on the length of the whole text, not of the rest, so it stays
        // the same for every cut of one text.
        const TokenCutC cut = CutCommandToken(text.c_str() + pos, token, text.size() > 1, match);
        pos += cut.consumed;
        if (token[0] == '\0')
            return tokens;
        tokens.emplace_back(token, cut.closed);
    }
}

class Tokenizer : public ::testing::Test {
protected:
    // Matching needs the keyword texts, so they are filled before each test. The clock time test
    // below does without this fixture.
    void SetUp() override { FillCommandKeywords(); }
};

TEST_F(Tokenizer, CutsKeywordsNumbersAndSingleCharacters)
{
    struct Case {
        const char* text;
        std::vector<Cut> tokens;
    };
    // A token is closed once something follows it. In "chan5@50" the word matches whatever its
    // case and comes back as "Chan", the 5 is closed by "@", and the final 50 stays open because
    // more digits could come. Runs of blanks count as one inside "Color Palette", but "cue  only"
    // does not become "CueOnly".
    const Case cases[] = {
        {"Color   Palette 5", {{"Color Palette", true}, {"5", false}}},
        {"ColorPalette 5", {{"ColorPalette", true}, {"5", false}}},
        {"chan5@50", {{"Chan", true}, {"5", true}, {"@", true}, {"50", false}}},
        {"CueOnlyTrack 1", {{"CueOnlyTrack", true}, {"1", false}}},
        {"CueOnly Track 1", {{"CueOnly", true}, {"Track", true}, {"1", false}}},
        {"cue  only 1", {{"Cue", true}, {"only", true}, {"1", false}}},
        // A keyword needs something after it; an unknown word runs to a blank.
        {"Chan", {{"Chan", false}}},
        {"Foo@ 1", {{"Foo@", true}, {"1", false}}},
        {"1.5/2\b", {{"1.5", true}, {"/", true}, {"2", true}, {"\b", true}}},
        {"\t 7 \r", {{"7", true}, {"\r", true}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

TEST_F(Tokenizer, LabelTextIsTakenAsTypedAndLongWordsAreCut)
{
    // With matching off, "chan5" is neither split nor respelled, and the blank at the end closes
    // the last word.
    EXPECT_EQ(Tokens("chan5 Color  Palette ", false),
              (std::vector<Cut> {{"chan5", true}, {"Color", true}, {"Palette", true}}));
    const std::string longWord(300, 'x');
    // The token keeps 127 characters and the other 173 are dropped, not returned as a second
    // token; hence the size of 2.
    const std::vector<Cut> cut = Tokens(longWord + " 1");
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ(cut[0].first, std::string(127, 'x'));
    EXPECT_EQ(cut[1].first, "1");
    // Bytes above 127 are word characters.
    EXPECT_EQ(Tokens("\xc3\xa9t\xc3\xa9 2"), (std::vector<Cut> {{"\xc3\xa9t\xc3\xa9", true}, {"2", false}}));
}

TEST_F(Tokenizer, KeywordListHoldsTheTranslatedWordsInOrder)
{
    const char* const* list = TokenizerKeywords();
    int count = 0;
    while (list[count] != nullptr)
        ++count;
    // The count and the positions below are fixed together: index 190 is the last of 191 entries.
    // Adding or moving a keyword changes them.
    EXPECT_EQ(count, 191);
    EXPECT_STREQ(list[0], "Additive");
    EXPECT_STREQ(list[13], "Color Palette");
    EXPECT_STREQ(list[190], "Snapshots");
    EXPECT_EQ(list[2], CommandKeyword(KW_AT_SIGN)); // the buffer itself, not a copy
}

TEST(ClockTimes, ShownTimesGoBackToTypedDigits)
{
    struct Case {
        const char* shown;
        const char* typed;
    };
    // A colon goes only when it has digits on both sides, so "1 : 5" and ":5" stay. Zeros in front
    // go as well: "0:05" becomes 5, and "00:07 1:00" becomes 7 and 100.
    const Case cases[] = {
        {"Time 1:30 ", "Time 130 "}, {"Time 10:00", "Time 1000"}, {"Time 0:05", "Time 5"},
        {"Time 00:07 1:00", "Time 7 100"}, {"Chan 1 : 5", "Chan 1 : 5"}, {":5", ":5"},
    };
    for (const Case& c : cases) {
        // The conversion changes the string in place, so each case works on its own copy.
        std::string text = c.shown;
        ClockTimesToDigits(text);
        EXPECT_EQ(text, c.typed) << c.shown;
    }
}

} // namespace
