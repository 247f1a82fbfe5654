// The words of the headless console's "keys" line: key names in any case,
// names with blanks, the carriage-return key, digit runs and quoted texts.

#include "Console/App/HeadlessShellC.h"
#include "Text/CommandKeywords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TypedC = HeadlessShellC::TypedC;

TypedC Key(int key) { return {key, {}}; }

class HeadlessShellKeys : public ::testing::Test {
protected:
    static void SetUpTestSuite() { FillCommandKeywords(); }
};

TEST_F(HeadlessShellKeys, WordsBecomeTheirKeysInOrder)
{
    struct CaseC {
        std::vector<std::string> words;
        std::vector<TypedC> typed;
    };
    // Key ids of the key table: 0-9 digits, 10 "@", 15 Full, 24 Out, 29
    // Thru, 38 the carriage return, 39 ".", 57 "/", 381 "Insert Before",
    // 433 Patch (also 687), 460 Chan.
    const CaseC cases[] = {
        {{"Chan", "1", "Thru", "24", "@", "Full", "Enter"},
         {Key(460), Key(1), Key(29), Key(2), Key(4), Key(10), Key(15), Key(38)}},
        {{"chan", "OUT", "enter"}, {Key(460), Key(24), Key(38)}},
        {{"2", "/", "1", ".", "5"}, {Key(2), Key(57), Key(1), Key(39), Key(5)}},
        {{"Insert__Before", "Patch"}, {Key(381), Key(433)}},
        {{"\"Live\"", "Enter"}, {{-1, "Live "}, Key(38)}},
    };
    for (const CaseC& c : cases) {
        std::vector<TypedC> typed;
        std::string bad;
        ASSERT_TRUE(HeadlessShellC::KeysOfWords(c.words, typed, bad)) << bad;
        EXPECT_EQ(typed, c.typed) << c.words.front();
    }
}

TEST_F(HeadlessShellKeys, AWordWithoutAKeyRefusesTheLine)
{
    for (const std::vector<std::string>& words : {std::vector<std::string>{"Chan", "1", "Bogus"},
                                                 std::vector<std::string>{"UNIMPLEMENTED"},
                                                 std::vector<std::string>{"\""}, std::vector<std::string>{"1x"}}) {
        std::vector<TypedC> typed;
        std::string bad;
        EXPECT_FALSE(HeadlessShellC::KeysOfWords(words, typed, bad)) << words.back();
        EXPECT_EQ(bad, words.back());
    }
    EXPECT_EQ(HeadlessShellC::KeyOfName(""), -1);
}

} // namespace
