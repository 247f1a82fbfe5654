// The tables the screens read: the credits lines, the CIA heights, the
// reference spectrum and the virtual keypad's captions and key ids; and the
// record of a channel's About texts as the displays find it.

#include "Console/Displays/Base/ChannelAboutTexts.h"
#include "Console/Displays/Base/CreditLines.h"
#include "Console/Workspace/CiaLayout.h"
#include "Console/Displays/Dialogs/VirtualKeypadTable.h"
#include "ShowDataObjects/Fixtures/ColorSpectra.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace {

// Compares constant tables and small text records with literals typed into the tests, so a
// deliberate change to a table needs the same change here. The credits and keypad tests settle the
// sizes first and then walk the entries by index, because a wrong size would make the later
// comparisons meaningless. The spectrum is judged by where its maximum lies rather than sample by
// sample. The two record tests look at a fresh object and again once it is filled, by its own Fill
// or by hand. No test depends on another having run.
TEST(CreditLines, FiftyNineLinesWithAHeadingAfterEveryEmptyLine)
{
    ASSERT_EQ(CREDIT_LINE_COUNT, 59);
    EXPECT_STREQ(CREDIT_LINES[0], "Vek Lighting Console Software");
    EXPECT_STREQ(CREDIT_LINES[1], "version 1.2");
    const char* const headings[] = {"Project Managers: ",
                                    "Product Managers:",
                                    "Application Software Engineers:",
                                    "Hardware Engineer:",
                                    "Network Software Engineers:",
                                    "Test Team:",
                                    "Acceptance Test Coordinator:",
                                    "Configuration Engineer:",
                                    "Mechanical Engineer:",
                                    "Industrial Design:",
                                    "Graphic Designer:",
                                    "Tech Writer:"};
    // Names under each heading, in the order of headings. They add up to 33; with 12 empty lines,
    // 12 headings and the 2 title lines that makes 59.
    const int names[] = {5, 2, 6, 1, 4, 8, 1, 1, 1, 2, 1, 1};
    // Index of the empty line that opens the group; 0 and 1 are the title lines. The first group
    // has its heading at 3 and names at 4 to 8, so the next one opens at 2 + 2 + 5 = 9.
    int line = 2;
    for (int group = 0; group < 12; ++group) {
        // Stops at the first misplaced group, since all later indices build on this one. The
        // messages count lines from one.
        ASSERT_STREQ(CREDIT_LINES[line], "") << "line " << line + 1;
        EXPECT_STREQ(CREDIT_LINES[line + 1], headings[group]) << "line " << line + 2;
        for (int n = 0; n < names[group]; ++n) {
            const std::string name = CREDIT_LINES[line + 2 + n];
            EXPECT_FALSE(name.empty());
            // Headings end in a colon or, like the first, a colon and a blank. A name ending so
            // means the count ran into the next heading.
            EXPECT_EQ(name.back() == ':' || name.back() == ' ', false) << name;
        }
        line += 2 + names[group];
    }
    // Nothing may follow the last group: the walk has to end exactly at the table's size.
    EXPECT_EQ(line, CREDIT_LINE_COUNT);
}

TEST(CiaLayout, OpenAndClosedHeights)
{
    // The open height exceeds the closed one by 289.
    EXPECT_EQ(CIA_HEIGHT_LARGE, 389);
    EXPECT_EQ(CIA_HEIGHT_SMALL, 100);
}

TEST(ReferenceSpectrum, IsTheWhiteSpectrumPeakingAt516Nanometres)
{
    const ColorSpectrum& white = WhiteSpectrum();
    const ColorSpectrum again = BlackbodySpectrum(5600.0);
    // Exact equality holds only if both come from the same calculation at 5600 K; the first sample
    // stands for the rest.
    EXPECT_EQ(white[0], again[0]);
    // Wien's law puts the maximum of 5600 K at 517.5 nm; the 4 nm grid's
    // largest sample is 516 nm (index 34).
    const auto peak = std::max_element(std::begin(white), std::end(white)) - std::begin(white);
    // Index k lies at 380 + 4k nm. The neighbours 512 and 520 are 5.5 and 2.5 nm from the true
    // maximum, 516 only 1.5.
    EXPECT_EQ(peak, 34);
    EXPECT_EQ(380 + 4 * peak, 516);
}

TEST(VirtualKeypad, CaptionsAndKeyIdsByRowAndPosition)
{
    // Indexed by row up to VIRTUAL_KEY_ROWS, so a new row needs its length added here.
    const int lengths[] = {12, 10, 12, 12, 10, 10, 9, 9};
    for (int row = 0; row < VIRTUAL_KEY_ROWS; ++row)
        EXPECT_EQ(VirtualKeyRowLength(row), lengths[row]) << "row " << row;

    // Positions inside a row can be blank too, and then answer like those outside. Captions are
    // not unique: "Time" is key 92 in row 3 and 18 in row 6. Id 0 is a real key, so "no key" has
    // to be -1.
    struct Case {
        int row, position;
        const char* label;
        int id;
    } cases[] = {
        {0, 0, "", -1},          {0, 7, "", -1},         {1, 8, "", -1},       {0, 11, "Blind", 45},
        {1, 7, "Relate", 14},    {3, 10, "Time", 92},    {6, 2, "Time", 18},   {2, 11, "Flexi", 211},
        {7, 8, "Form", 366},     {3, 8, "Home", 608},    {6, 4, "0", 0},       {5, 3, "1", 1},
        // Outside the table: no caption, no key.
        {8, 0, "", -1},          {-1, 0, "", -1},        {6, 9, "", -1},       {0, 12, "", -1},
        {0, -1, "", -1},         {7, 9, "", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetVirtualKeyLabel(c.row, c.position).toStdString(), c.label) << c.row << "/" << c.position;
        EXPECT_EQ(GetVirtualKeyId(c.row, c.position), c.id) << c.row << "/" << c.position;
    }
    // The digits are their own key ids.
    for (int row = 0; row < VIRTUAL_KEY_ROWS; ++row) {
        for (int position = 0; position < VirtualKeyRowLength(row); ++position) {
            const QString label = GetVirtualKeyLabel(row, position);
            if (label.size() == 1 && label[0].isDigit())
                EXPECT_EQ(GetVirtualKeyId(row, position), label.toInt());
            // Holds in both directions: a blank position has no key id, and a captioned one must
            // have one.
            EXPECT_EQ(label.isEmpty(), GetVirtualKeyId(row, position) == VIRTUAL_KEY_NONE);
        }
    }
}

} // namespace

#include "Console/Workspace/PatchHeaderTexts.h"

namespace {

TEST(PatchHeaderTexts, EmptyUntilFilledThenFromTheCatalogue)
{
    PatchHeaderTextsC headers;
    EXPECT_TRUE(headers.channelHeaders.isEmpty());
    EXPECT_TRUE(headers.addressHeaders.isEmpty());
    headers.Fill();
    // The sizes are asserted because the lines below index into the lists. Entry 0 is blank in
    // both, so the texts start at 1.
    ASSERT_EQ(headers.channelHeaders.size(), 3);
    ASSERT_EQ(headers.addressHeaders.size(), 2);
    EXPECT_TRUE(headers.channelHeaders[0].isEmpty());
    EXPECT_EQ(headers.channelHeaders[1].toStdString(), "Patched Channels");
    EXPECT_EQ(headers.channelHeaders[2].toStdString(), "Selected Channels");
    EXPECT_TRUE(headers.addressHeaders[0].isEmpty());
    EXPECT_EQ(headers.addressHeaders[1].toStdString(), "Patched Addresses");
}

TEST(ChannelAboutTexts, BuiltEmptyAndItsRowsCopyEveryField)
{
    const ChannelAboutTexts texts;
    // Member pointers let one loop read all the text fields. The count below guards this list
    // only: a text field added to the record must be added here by hand.
    const QString ChannelAboutTexts::*fields[] = {
        &ChannelAboutTexts::m_FirstUsed,         &ChannelAboutTexts::m_LastUsed,      &ChannelAboutTexts::m_Label,
        &ChannelAboutTexts::m_NumOfCues,         &ChannelAboutTexts::m_SpareText1,    &ChannelAboutTexts::m_ProportionalLevel,
        &ChannelAboutTexts::m_Curve,             &ChannelAboutTexts::m_Swap,          &ChannelAboutTexts::m_InvertPanTilt,
        &ChannelAboutTexts::m_Keywords,          &ChannelAboutTexts::m_PatchFlags,    &ChannelAboutTexts::m_FixtureType,
        &ChannelAboutTexts::m_Channel,           &ChannelAboutTexts::m_SpareText2,    &ChannelAboutTexts::m_SpareText3,
        &ChannelAboutTexts::m_AddressRange,      &ChannelAboutTexts::m_NumOfCueLists, &ChannelAboutTexts::m_InhibitedBy,
    };
    ASSERT_EQ(std::size(fields), 18u);
    for (const QString ChannelAboutTexts::*field : fields)
        EXPECT_TRUE((texts.*field).isEmpty());
    EXPECT_FALSE(texts.m_TitleFlag);
    EXPECT_TRUE(texts.m_ParameterRows.empty());

    ChannelAboutRow row;
    EXPECT_EQ(row.m_Level.textColour, QColor(0, 0, 0));
    EXPECT_EQ(row.m_Level.stateColour, QColor(180, 0, 0));
    EXPECT_EQ(row.m_Level.state, 0);
    // Values that differ from the defaults, so a field lost in copying shows up. The state colour
    // keeps its default.
    row.m_Name = "Pan";
    row.m_Level.text = "50";
    row.m_Level.textColour = QColor(10, 20, 30);
    row.m_Level.state = 3;
    row.m_Timing = "2/3";
    // Writing to back() needs a fresh row to hold at least one part text already.
    row.m_Parts.m_Texts.back() = "Cue 4";
    ChannelAboutTexts filled;
    filled.m_ParameterRows.push_back(row);
    // The row has now been copied twice, into the list and with the whole record.
    const ChannelAboutTexts copy = filled;
    const ChannelAboutRow& copied = copy.m_ParameterRows.at(0);
    EXPECT_EQ(copied.m_Name, "Pan");
    EXPECT_EQ(copied.m_Level, row.m_Level);
    EXPECT_EQ(copied.m_Timing, "2/3");
    EXPECT_EQ(copied.m_Parts.m_Texts.back(), "Cue 4");
}

} // namespace
