// Channel lists, number lists, levels and targets written as text.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ChannelDataTestSupport.h"
#include "ShowDataObjects/ChannelData/ChannelTexts.h"
#include "ShowDataObjects/Cues/PartListC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "Text/CommandKeywords.h"

using namespace ChannelDataTest;

namespace {

// The channels keep the order of the vector, which matters because a run may also count down, as
// in 9, 8, 7.
void AddChannels(ChannelLevelListC& list, const std::vector<int>& channels)
{
    for (int channel : channels)
        list.FindChannel(channel, true);
}

std::string ChannelText(const std::vector<int>& channels, bool keywords, std::size_t size = 200,
                        const char* start = "")
{
    std::vector<char> buffer(size, 'x');
    // The copy stops one byte short of the end and may fill all of that space without a
    // terminator, so the last byte is set separately.
    std::strncpy(buffer.data(), start, size - 1);
    buffer[size - 1] = '\0';
    ChannelLevelListC list(LEVEL_KIND_NONE, LEVEL_INDEX_MAP);
    AddChannels(list, channels);
    FormatChannelList(buffer.data(), &list, size, keywords);
    // This check comes before the return, since building the string from an unterminated buffer
    // would read past its end.
    EXPECT_NE(std::memchr(buffer.data(), '\0', size), nullptr);
    return buffer.data();
}

class ChannelTextsTest : public ::testing::Test {
protected:
    // The keyword table is filled before each test, because the expected texts contain keywords
    // such as Cue and Thru.
    void SetUp() override { FillCommandKeywords(); }

    std::string TargetText(int type, const TObjectId& identity, ShowObjectListC* selection = nullptr,
                           std::size_t size = 200)
    {
        // The fill leaves no zero byte in the buffer, so a terminator found afterwards was written
        // by the function under test.
        std::vector<char> buffer(size, 'x');
        FormatTargetCommandText(buffer.data(), type, identity, size, selection, &root);
        EXPECT_NE(std::memchr(buffer.data(), '\0', size), nullptr);
        return buffer.data();
    }
    // A selection of the numbers.
    static void Select(SelectionListC& selection, const std::vector<double>& numbers)
    {
        for (double number : numbers)
            selection.FindOrCreate(number, true);
    }

    ChannelTestShow root;
};

TEST(ChannelTexts, ChannelListsCollapseRunsInListOrder)
{
    // A run may go up or down: 1, 2, 3 becomes 1>3 and 9, 8, 7 becomes 9>7, while 5 has no
    // neighbour and stands alone.
    EXPECT_EQ(ChannelText({1, 2, 3, 5, 9, 8, 7}, false), "1>3 5 9>7");
    EXPECT_EQ(ChannelText({4, 6}, false), "4 6");
    EXPECT_EQ(ChannelText({12}, false), "12");
    // Appended to what the buffer holds; an empty list leaves it alone.
    EXPECT_EQ(ChannelText({1, 2}, false, 200, "Chan "), "Chan 1>2");
    EXPECT_EQ(ChannelText({}, false, 200, "unchanged"), "unchanged");
}

TEST(ChannelTexts, ChannelListsWithKeywords)
{
    // This test does not use the fixture, so it has to fill the keyword table itself.
    FillCommandKeywords();
    EXPECT_EQ(ChannelText({1, 2, 3, 4, 5}, true), "1Thru5");
    // With keywords, Thru replaces the > sign and a plus replaces the space between runs.
    EXPECT_EQ(ChannelText({1, 2, 3, 5, 9, 8, 7}, true), "1Thru3+5+9Thru7");
}

// In the 15-byte case, "1 3 5" uses 5 bytes and leaves exactly 10, so 7 is still written. After
// that 8 bytes are free and 9 is left out.
TEST(ChannelTexts, ChannelListsStopWhenTheBufferRunsShort)
{
    // Each run needs 10 free bytes before it is written.
    EXPECT_EQ(ChannelText({1, 3, 5, 7, 9, 11}, false, 15), "1 3 5 7");
    // A buffer too small for any run stays as it was, terminated.
    EXPECT_EQ(ChannelText({1000, 2000}, false, 8, "abc"), "abc");
    // A buffer without a terminator is terminated at its end first.
    std::vector<char> unterminated(12, 'y');
    ChannelLevelListC list(LEVEL_KIND_NONE, LEVEL_INDEX_MAP);
    AddChannels(list, {1, 2});
    // All 12 bytes hold y. The last one becomes the terminator, which leaves 11 characters and no
    // room for a run.
    FormatChannelList(unterminated.data(), &list, unterminated.size(), false);
    EXPECT_EQ(std::string(unterminated.data()), std::string(11, 'y'));
}

TEST(ChannelTexts, NumberListsOfWholeNumbers)
{
    SelectionListC list;
    for (double number : {1.0, 2.0, 3.0, 7.0})
        list.FindOrCreate(number, true);
    // The old text must disappear: number lists replace the buffer's content, whereas channel
    // lists append to it.
    char buffer[64] = "old text";
    FormatNumberList(&list, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, " 1>3 7");

    // A fractional number continues no run.
    SelectionListC fractions;
    for (double number : {1.0, 1.5, 2.0})
        fractions.FindOrCreate(number, true);
    // 1.5 does not join the 1 before it but opens its own run, written as 1, and 2 then continues
    // that run.
    FormatNumberList(&fractions, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, " 1 1>2");

    // A null list still writes the buffer, leaving an empty text and not the previous one.
    FormatNumberList(nullptr, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "");
    // Stops with fewer than 10 bytes free.
    char small[14];
    SelectionListC many;
    for (double number : {10.0, 20.0, 30.0, 40.0})
        many.FindOrCreate(number, true);
    // " 10" leaves 11 of the 14 bytes free, so 20 fits the rule. " 10 20" leaves 8, and the list
    // ends there.
    FormatNumberList(&many, small, sizeof small);
    EXPECT_STREQ(small, " 10 20");
}

TEST(ChannelTexts, LevelNumbers)
{
    struct Case {
        double value;
        bool decimals;
        const char* text;
    };
    // Without decimals a half rounds upward, so 2.5 gives 3 but -2.5 gives -2, and a huge value is
    // held at the largest signed 64-bit number. With decimals there are at most four places,
    // without trailing zeros, and a tiny negative value keeps its sign.
    const Case cases[] = {
        {2.5, false, "3"},       {-2.5, false, "-2"},  {49.4999, false, "49"},   {2.5, true, "2.5"},
        {3.0, true, "3"},        {-0.00001, true, "-0"}, {12.34567, true, "12.3457"}, {100.1, true, "100.1"},
        {1e300, false, "9223372036854775807"},
    };
    for (const Case& c : cases) {
        char buffer[32];
        EXPECT_STREQ(FormatLevelNumber(buffer, sizeof buffer, c.value, c.decimals), c.text) << c.value;
    }
    char tiny[3];
    // Three bytes hold two characters and the terminator, so 12345 is cut to 12. For 1.25 the cut
    // would leave "1.", and the trailing point goes too.
    EXPECT_STREQ(FormatLevelNumber(tiny, sizeof tiny, 12345, false), "12");
    EXPECT_STREQ(FormatLevelNumber(tiny, sizeof tiny, 1.25, true), "1");
}

TEST_F(ChannelTextsTest, OneTargetAndTheTypesKeywords)
{
    struct Case {
        int type;
        TObjectId identity;
        const char* text;
    };
    // Cues, groups, palettes and effects divide the stored number by 10000, so 15000 reads 1.5,
    // while submasters and macros show it as it is. The second field is the cue list or the
    // palette type, and the third is the effect step.
    const Case cases[] = {
        {TargetType::CUE, TObjectId(50000, 2, -1), "Cue 2 / 5 "},
        {TargetType::CUE, TObjectId(15000, 1, -1), "Cue 1.5 "}, // list 1 is left out
        {TargetType::GROUP, TObjectId(50000, -1, -1), "Group 5 "},
        {TargetType::SUBMASTER, TObjectId(7, -1, -1), "Sub 7 "},
        {TargetType::PALETTE, TObjectId(50000, 3, -1), "Color Palette 5 "},
        {TargetType::PALETTE, TObjectId(50000, 1, -1), "Intensity Palette 5 "},
        {TargetType::PALETTE, TObjectId(50000, 5, -1), " 5 "}, // no keyword, still the number
        {TargetType::EFFECT, TObjectId(30000, -1, 2), "Effect 3 Step 2 "},
        {TargetType::MACRO, TObjectId(12, -1, -1), "Macro 12 "},
        {TargetType::PARK, TObjectId(50000, 2, -1), "Park "},
        {TargetType::PATCH, TObjectId(3, -1, -1), "Patch "},
        {TargetType::SETUP, TObjectId(), "Setup "},
        {TargetType::SHOW_CONTROL_LISTS, TObjectId(1, 1, -1), ""},
        {TargetType::NO_OBJECT, TObjectId(1, 1, -1), ""},
        {99, TObjectId(1, 1, -1), ""},
        {TargetType::CUE, TObjectId(-1, 3, -1), "Cue 3 / "}, // nothing numbered: the list prefix
        {TargetType::PALETTE, TObjectId(-1, 3, -1), "Color Palette "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TargetText(c.type, c.identity), c.text) << c.type;
}

TEST_F(ChannelTextsTest, ASelectionOfTargetsCollapsesRunsOfExistingTargets)
{
    for (double cue : {10000.0, 20000.0, 30000.0, 70000.0})
        root.Cue(2, cue);
    SelectionListC selection;
    Select(selection, {10000, 20000, 30000, 70000});
    // Consecutive among the existing cues: one run.
    EXPECT_EQ(TargetText(TargetType::CUE, TObjectId(-1, 2, -1), &selection), "Cue 2 / 1 Thru 7 ");
    // A cue between 3 and 7 that is not selected breaks the run.
    root.Cue(2, 50000);
    // The selection is the same as before. Only the show gained cue 5, so the runs depend on the
    // cues that exist at the time of the call.
    EXPECT_EQ(TargetText(TargetType::CUE, TObjectId(-1, 2, -1), &selection), "Cue 2 / 1 Thru 3 + 7 ");
    // Without the list prefix in list 1.
    for (double cue : {10000.0, 20000.0})
        root.Cue(1, cue);
    SelectionListC two;
    Select(two, {10000, 20000});
    EXPECT_EQ(TargetText(TargetType::CUE, TObjectId(-1, 1, -1), &two), "Cue 1 Thru 2 ");
}

TEST_F(ChannelTextsTest, ASelectionOfPartsOfOneCue)
{
    TargetC& cue = root.Cue(1, 50000);
    cue.SetPartsEnabled(true);
    for (double part : {1.0, 2.0, 3.0, 5.0})
        cue.GetParts().FindOrCreate(part, true);
    SelectionListC parts;
    Select(parts, {1, 2, 3, 4, 5});
    // The cue has no fourth part: 4 is skipped and ends no run.
    EXPECT_EQ(TargetText(TargetType::CUE, TObjectId(50000, 1, 1), &parts), "Cue 5 Part 1 Thru 3 + 5 ");
}

TEST_F(ChannelTextsTest, TheBHalfOfADoubledDimmerIsWrittenAsItsAAddress)
{
    const char* const dimmer = "30000000-0000-4000-8000-000000000001";
    root.AddFixture(Fixture(dimmer, {Parameter(INTENSITY, 0)}, true));
    // The B half lies one offset above its A address: 10 + 20000 = 20010.
    root.GetSystemSettings()->SetDimmerDoublingOffset(20000);
    // The last argument names the other half's address, so the two patches point at each other.
    root.Patch(1, dimmer, 10, 10, 20010);
    root.Patch(1, dimmer, 20010, 20010, 10);
    EXPECT_EQ(TargetText(TargetType::ADDRESS, TObjectId(20010, -1, -1)), "Address 10  B ");
    EXPECT_EQ(TargetText(TargetType::ADDRESS, TObjectId(10, -1, -1)), "Address 10 ");

    // A one-entry selection is renumbered to the A address.
    SelectionListC selection;
    Select(selection, {20010});
    EXPECT_EQ(TargetText(TargetType::ADDRESS, TObjectId(-1, -1, -1), &selection), "Address 10  B ");
    // The function writes to the selection it is given, so a caller finds 10 in it afterwards
    // instead of 20010.
    EXPECT_EQ(selection.FirstNumber(), 10.0);
}

TEST_F(ChannelTextsTest, CommandTextsNeverRunPastTheBuffer)
{
    // All eight cues exist, so the unselected 3, 5 and 7 keep the selected ones apart and the text
    // gets several pieces to cut.
    for (double cue = 10000.0; cue <= 80000.0; cue += 10000.0)
        root.Cue(12, cue);
    SelectionListC selection;
    Select(selection, {10000, 20000, 40000, 60000, 80000});
    const std::string whole = TargetText(TargetType::CUE, TObjectId(-1, 12, -1), &selection);
    EXPECT_EQ(whole, "Cue 12 / 1 Thru 2 + 4 + 6 + 8 ");
    // Each size must give the first size - 1 characters, from the empty text at size 1 to the
    // whole text at its length plus one. Unlike a channel list, this text may be cut in the middle
    // of a word.
    for (std::size_t size = 1; size <= whole.size() + 1; ++size)
        EXPECT_EQ(TargetText(TargetType::CUE, TObjectId(-1, 12, -1), &selection, size), whole.substr(0, size - 1));
}

} // namespace
