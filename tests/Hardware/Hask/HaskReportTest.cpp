/*
 * Checks the report bytes that draw commands are encoded into. Encode expects EncodeCommand to
 * accept a command and returns the reports it appended; the tests for refusals and for the whole
 * screen call the encoders directly. MakeReport puts its first value at index 1 of a report, so
 * the checks by index count from there.
 */
#include "Hardware/Hask/HaskReport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Hask;

namespace {

std::vector<Report> Encode(const DrawCommandC& command)
{
    std::vector<Report> out;
    EXPECT_TRUE(EncodeCommand(command, out));
    return out;
}

// The command only points into the caller's string, so that string must live until the encoding is
// done.
DrawCommandC Text(const std::string& text, int a = 0, int b = 0)
{
    DrawCommandC command;
    command.command = HaskCommand::TEXT;
    command.a = a;
    command.b = b;
    command.data = reinterpret_cast<const std::uint8_t*>(text.data());
    command.dataLength = text.size();
    return command;
}

} // namespace

TEST(HaskReport, TextIsPositionedThenCutTo58Characters)
{
    const std::string sixty(60, 'x');
    const std::vector<Report> reports = Encode(Text(sixty, 3, 4));
    ASSERT_EQ(reports.size(), 2u);
    // The second coordinate goes out ten higher: 4 becomes 14.
    EXPECT_EQ(reports[0], MakeReport({0xA5, 3, 14}));
    // The count covers the 0x91 byte as well: 58 + 1 = 59 = 0x3B. Empty text therefore still has
    // count 1.
    EXPECT_EQ(reports[1][1], 0x3B);
    EXPECT_EQ(reports[1][2], 0x91);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reports[1].data() + 3), 58), std::string(58, 'x'));
    EXPECT_EQ(reports[1][61], 0);

    const std::vector<Report> empty = Encode(Text(""));
    EXPECT_EQ(empty[1], MakeReport({0x01, 0x91}));
}

TEST(HaskReport, CommandLayouts)
{
    struct Case {
        HaskCommand command;
        int a, b, id;
        std::vector<Report> expected;
    };
    // Coordinates are split high byte first, 0x8017 into 80 17, but the id of REGION_FLAG goes low
    // byte first, 0x107 into 07 01. An unknown command is accepted and yields no report.
    const std::vector<Case> cases = {
        {HaskCommand::BOX, 0x0029, 0x8017, 0, {MakeReport({0xA2, 0x0F, 0}), MakeReport({0xC1, 0x00, 0x29, 0x80, 0x17})}},
        {HaskCommand::LINE, 0x0134, 0x7E34, 0,
         {MakeReport({0xA2, 0x0F, 0}), MakeReport({0xA5, 0x01, 0x34}), MakeReport({0xA6, 0x7E, 0x34})}},
        {HaskCommand::UPDATE, 1, 0, 0, {MakeReport({0xA7, 1, 0})}},
        {HaskCommand::REGION, 0x0029, 0x2B17, 1, {MakeReport({0x09, 0x90, 1, 0, 0x29, 0x2B, 0x17, 0x03, 0x0F, 0})}},
        {HaskCommand::REGION_FLAG, 0, 0, 0x107, {MakeReport({0xA1, 0x07, 0x01})}},
        {HaskCommand::PEN, 7, 0, 0, {MakeReport({0xA2, 7, 0})}},
        {static_cast<HaskCommand>(8), 1, 2, 3, {}},
    };
    for (const Case& c : cases) {
        DrawCommandC command;
        command.command = c.command;
        command.a = c.a;
        command.b = c.b;
        command.id = c.id;
        EXPECT_EQ(Encode(command), c.expected) << static_cast<int>(c.command);
    }
}

TEST(HaskReport, BitmapPacksTwoPixelsAByteInRunsOf64)
{
    // 66 pixels wide, 2 rows: each row is a run of 64 and one of 2.
    std::vector<std::uint8_t> pixels(66 * 2);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>(i % 16);
    DrawCommandC command;
    command.command = HaskCommand::BITMAP;
    // The position and size are packed as high and low byte: x 10, y 20, then 66 wide and 2 high.
    command.a = (10 << 8) | 20;
    command.b = (66 << 8) | 2;
    command.data = pixels.data();
    command.dataLength = pixels.size();
    command.bracket = BitmapBracket::UPDATE;
    const std::vector<Report> reports = Encode(command);
    // Two rows of two runs make four reports, and the update bracket adds one before and one
    // after.
    ASSERT_EQ(reports.size(), 6u);
    EXPECT_EQ(reports.front(), MakeReport({0xA7, 1, 0}));
    EXPECT_EQ(reports.back(), MakeReport({0xA7, 0, 0}));
    // Index 0 is the opening bracket and 1 and 2 are the first row, so 4 is the second run of the
    // second row: x 10 + 64, y 21, 2 pixels.
    const Report& secondRowTail = reports[4];
    EXPECT_EQ(secondRowTail[1], 0x29);
    EXPECT_EQ(secondRowTail[2], 0x93);
    EXPECT_EQ(secondRowTail[3], 10 + 64);
    EXPECT_EQ(secondRowTail[4], 21);
    EXPECT_EQ(secondRowTail[5], 2);
    // Pixels 66 + 64 and 66 + 65 of the source.
    EXPECT_EQ(secondRowTail[11], ((130 % 16) << 4) + 131 % 16);
    EXPECT_EQ(secondRowTail[12], 0);
    EXPECT_EQ(reports[1][11], 0x01);
    // Byte 42 is the 32nd pixel byte and holds pixels 62 and 63, with values 14 and 15.
    EXPECT_EQ(reports[1][42], 0xEF);

    DrawCommandC unbracketed = command;
    unbracketed.bracket = BitmapBracket::NONE;
    EXPECT_EQ(Encode(unbracketed).size(), 4u);
}

TEST(HaskReport, BitmapRowsPastTheDataOrOddWidthAreRefused)
{
    std::vector<std::uint8_t> pixels(8 * 4);
    DrawCommandC command;
    command.command = HaskCommand::BITMAP;
    command.data = pixels.data();
    command.dataLength = pixels.size();
    std::vector<Report> out;

    // Five rows of 8 need 40 pixels and only 32 are there. The 7 by 4 bitmap needs just 28, so it
    // is refused for its width alone.
    command.b = (8 << 8) | 5;  // one row too many
    EXPECT_FALSE(EncodeCommand(command, out));
    command.b = (7 << 8) | 4;  // odd width
    EXPECT_FALSE(EncodeCommand(command, out));
    command.b = (8 << 8) | 4;
    command.data = nullptr;
    EXPECT_FALSE(EncodeCommand(command, out));
    // A refused command must not leave a partial set of reports behind.
    EXPECT_TRUE(out.empty());
}

TEST(HaskReport, WholeScreenIs128Reports)
{
    std::vector<std::uint8_t> screen(128 * 64, 0x0F);
    std::vector<Report> out;
    ASSERT_TRUE(EncodeBitmapRows(0, 0, 128, 64, screen.data(), screen.size(), out));
    // Each of the 64 rows takes two runs of 64 pixels; the last report starts at x 64, y 63.
    EXPECT_EQ(out.size(), 128u);
    EXPECT_EQ(out[127][3], 64);
    EXPECT_EQ(out[127][4], 63);
}
