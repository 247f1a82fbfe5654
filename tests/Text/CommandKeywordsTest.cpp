// The command-keyword buffers without a translation.
#include "TextTestSupport.h"

#include "Text/CommandKeywords.h"
#include "Text/TextCatalogueC.h"

#include <cstring>
#include <map>
#include <set>

namespace {

using CommandKeywords = TextCatalogueTest;

// Ids are positions in the fill table, so inserting or moving a fill shifts every id after it; the
// counts, samples and constants below pin that order.
TEST_F(CommandKeywords, OneBufferPerFillInFillOrder)
{
    // 344 fills: 308 command words, 14 show-file filter words, 22 literals;
    // every fill has its own buffer (the filter word "Patch" included).
    ASSERT_EQ(COMMAND_KEYWORD_COUNT, 344);
    std::map<CommandKeywordKind, int> kinds;
    // Operator[] starts a missing kind at 0, so the map ends up with one count per kind that
    // occurs.
    for (int id = 0; id < COMMAND_KEYWORD_COUNT; ++id)
        ++kinds[CommandKeywordFill(static_cast<CommandKeywordId>(id)).m_Kind];
    EXPECT_EQ(kinds[CommandKeywordKind::WORD], 308);
    EXPECT_EQ(kinds[CommandKeywordKind::FILTER], 14);
    EXPECT_EQ(kinds[CommandKeywordKind::LITERAL], 22);

    // fill number (from 1) -> word
    const std::map<int, std::string> samples = {
        {1, "_PARAMETERTYPE"}, {8, "_ANY"}, {12, "@"}, {15, "\b"}, {24, ":"}, {28, "."}, {37, "\r"},
        {47, "GoTo Cue"}, {53, "100"}, {66, "_Last"}, {77, "-"}, {86, "+"}, {100, "\r"}, {107, " "},
        {108, "\t"}, {110, "/"}, {125, "DecayTime"}, {130, "Patch"}, {150, "StepBased"}, {175, "SMPTE"},
        {200, "SubMove"}, {225, "Control"}, {228, "0"}, {237, "9"}, {250, "IntensityDown"},
        {275, "BackTime"}, {292, "Is In"}, {293, "Isn't In"}, {297, "Cant Be"}, {300, "Select"},
        {325, "Reset_Patch"}, {330, "Reset_Desk_Settings"}, {331, "Cues"}, {332, "Patch"},
        {339, "Fader_Configuration"}, {344, "Snapshots"},
    };
    // Fills are numbered from 1 but ids from 0: fill 130, "Patch", has id 129, the value of
    // KW_Patch.
    for (const auto& [fill, word] : samples)
        EXPECT_EQ(CommandKeywordFill(static_cast<CommandKeywordId>(fill - 1)).m_Word, word) << fill;

    // These tie the named constants to the sampled fills, for example KW_ENTER at 36 to fill 37
    // and KW_ENTER_2 at 99 to fill 100, both "\r".
    EXPECT_EQ(KW_TOKEN_PARAMETERTYPE, 0);
    EXPECT_EQ(KW_ENTER, 36);
    EXPECT_EQ(KW_ENTER_2, 99);
    EXPECT_EQ(KW_Patch, 129);
    EXPECT_EQ(KW_FILTER_Cues, 330);
    EXPECT_EQ(KW_FILTER_Patch, 331);
    EXPECT_EQ(KW_FILTER_Snapshots, 343);
    // The word alone cannot tell the two "Patch" fills apart; the id and the kind do.
    EXPECT_EQ(CommandKeywordFill(KW_FILTER_Patch).m_Kind, CommandKeywordKind::FILTER);
    EXPECT_EQ(CommandKeywordFill(KW_Patch).m_Kind, CommandKeywordKind::WORD);
    EXPECT_EQ(CommandKeywordFill(KW_100).m_Kind, CommandKeywordKind::LITERAL);
}

TEST_F(CommandKeywords, UntranslatedBuffersHoldTheirSourceWords)
{
    TextCatalogueC::Create();
    // Compares each buffer with the table's own word; the fixed words below would still catch a
    // mistake that both sides share.
    for (int id = 0; id < COMMAND_KEYWORD_COUNT; ++id) {
        const auto keyword = static_cast<CommandKeywordId>(id);
        EXPECT_STREQ(CommandKeyword(keyword), CommandKeywordFill(keyword).m_Word) << id;
    }
    EXPECT_STREQ(CommandKeyword(KW_At), "At");
    EXPECT_STREQ(CommandKeyword(KW_GoTo_Cue), "GoTo Cue");
    EXPECT_STREQ(CommandKeyword(KW_AT_SIGN), "@");
    EXPECT_STREQ(CommandKeyword(KW_BACKSPACE), "\b");
    EXPECT_STREQ(CommandKeyword(KW_ENTER), "\r");
    EXPECT_STREQ(CommandKeyword(KW_ENTER_2), "\r");
    EXPECT_STREQ(CommandKeyword(KW_SPACE), " ");
    EXPECT_STREQ(CommandKeyword(KW_TAB), "\t");
    EXPECT_STREQ(CommandKeyword(KW_DIGIT_7), "7");
    EXPECT_STREQ(CommandKeyword(KW_Patch), "Patch");
    EXPECT_STREQ(CommandKeyword(KW_FILTER_Patch), "Patch");
    EXPECT_EQ(CommandKeywordText(KW_Isnt_In), "Isn't In");

    // An id outside the table reads as an empty word.
    EXPECT_STREQ(CommandKeyword(static_cast<CommandKeywordId>(-1)), "");
    // The count itself is the first id past the end, as valid ones run from 0 to 343.
    EXPECT_STREQ(CommandKeyword(COMMAND_KEYWORD_COUNT), "");
}

// Code may hold on to a keyword's pointer, so creating the catalogue, shutting it down and
// creating it again must reuse the same buffers.
TEST_F(CommandKeywords, BuffersKeepTheirAddressesAcrossRebuilds)
{
    std::vector<const char*> before;
    for (int id = 0; id < COMMAND_KEYWORD_COUNT; ++id)
        before.push_back(CommandKeyword(static_cast<CommandKeywordId>(id)));
    TextCatalogueC::Create();
    TextCatalogueC::Shutdown();
    TextCatalogueC::Create();

    std::set<const char*> distinct;
    for (int id = 0; id < COMMAND_KEYWORD_COUNT; ++id) {
        const char* buffer = CommandKeyword(static_cast<CommandKeywordId>(id));
        EXPECT_EQ(buffer, before[static_cast<std::size_t>(id)]) << id;
        distinct.insert(buffer);
    }
    // The set drops repeated addresses, so a full count proves that equal words such as the two
    // "Patch" fills do not share a buffer.
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(COMMAND_KEYWORD_COUNT));
    // Separate buffers of 128 bytes each: no two overlap.
    std::vector<const char*> sorted(distinct.begin(), distinct.end());
    // The set hands the addresses over in ascending order, so checking neighbours is enough: if
    // each starts at least one buffer length after the one before, no pair further apart can
    // overlap.
    for (std::size_t i = 1; i < sorted.size(); ++i)
        EXPECT_GE(sorted[i] - sorted[i - 1], COMMAND_KEYWORD_LENGTH);
}

} // namespace
