// The shared helpers: the two time formats, the percent scaling, the number
// text and the application fonts.

#include "tests/Console/Workspace/WorkspaceTestApp.h"

#include "Console/Displays/Base/AppHelpers.h"
#include "Console/Displays/Base/FontCache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Below one minute the text has tenths, as 59900 gives "59.9". From 60000 on it has whole seconds,
// rounded up: 61100 ms is 61.1 s and becomes "1:02".
TEST(FormatTimeQString, SecondsAndTenthsOrMinutesAndSeconds)
{
    struct Case {
        int ms;
        const char* text;
    } cases[] = {
        {0, "0.0"},       {500, "0.5"},      {59900, "59.9"},   {60000, "1:00"},  {61100, "1:02"},
        {61200, "1:02"},  {65000, "1:05"},   {600000, "10:00"},
        // A round-up to 60 seconds carries into the minutes.
        {119500, "2:00"}, {119900, "2:00"}, {179100, "3:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatTimeQString(c.ms).toStdString(), c.text) << c.ms;
}

// Below one minute the time is cut to hundredths, not rounded, and trailing zeros go: 59999 gives
// "59.99", and 1005 gives 1.00 and so "1". The value -3 is a special case with a text of its own.
TEST(FormatTimeText, DurationsAppendedToTheBuffer)
{
    struct Case {
        int ms;
        const char* text;
    } cases[] = {
        {1000, "1"},     {1200, "1.2"},     {1230, "1.23"}, {1005, "1"},  {59999, "59.99"},
        {60000, "1:00"}, {65000, "1:05"},   {0, "0"},       {-3, " Man"}, {10, "0.01"},
    };
    for (const Case& c : cases) {
        char buffer[32];
        // Old content shows that a last argument of false replaces the buffer, while true appends
        // to it.
        std::strcpy(buffer, "old");
        FormatTimeText(buffer, c.ms, sizeof buffer, false);
        EXPECT_STREQ(buffer, c.text) << c.ms;
    }

    char buffer[16];
    std::strcpy(buffer, "Time ");
    FormatTimeText(buffer, 1230, sizeof buffer, true);
    EXPECT_STREQ(buffer, "Time 1.23");
    // Never more than size bytes in all, terminator included.
    std::strcpy(buffer, "0123456789");
    // Ten digits are already there and the size is 12, so one character of "1:05" fits before the
    // terminator.
    FormatTimeText(buffer, 65000, 12, true);
    EXPECT_STREQ(buffer, "01234567891");
    FormatTimeText(nullptr, 1000, 8, false); // nothing to write into
}

// The result is value * 100 / percent, so 100 at 200 percent gives 50. Zero and negative
// percentages return the value unchanged, which also avoids a division by zero.
TEST(ScaleByPercent, DividesByThePercentFactor)
{
    EXPECT_EQ(ScaleByPercent(50, 50), 100);
    EXPECT_EQ(ScaleByPercent(50, 0), 50);
    EXPECT_EQ(ScaleByPercent(50, -1), 50);
    EXPECT_EQ(ScaleByPercent(100, 200), 50);
    EXPECT_EQ(ScaleByPercent(10, 300), 3); // 3.33 toward zero
    EXPECT_EQ(ScaleByPercent(-10, 300), -3);
}

// The decimal point goes along with the zeros, so 12.0 becomes "12".
TEST(DoubleToStdString, UpToThreeDecimalsWithoutTrailingZeros)
{
    EXPECT_EQ(DoubleToStdString(1.5), "1.5");
    EXPECT_EQ(DoubleToStdString(12.0), "12");
    EXPECT_EQ(DoubleToStdString(0.125), "0.125");
    EXPECT_EQ(DoubleToStdString(3.1), "3.1");
}

// Fonts need a running QApplication, so the tests are skipped without one. The fonts belong to the
// cache, which is emptied after each test; a pointer from GetAppFont must not be kept beyond that
// or deleted by the caller.
class AppFonts : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!EnsureWorkspaceApplication())
            GTEST_SKIP() << "needs a QApplication";
    }
    void TearDown() override { FontCache::Shutdown(); }
};

TEST_F(AppFonts, SizesClampAndCodesMapToQtValues)
{
    // The arguments are size, weight code, family code and stretch code. Sizes are clamped to 1 to
    // 100, so 0 and 1 share a font and 150 gives 100.
    QFont* small = GetAppFont(0, 1, 0, 1);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->pointSize(), 1);
    EXPECT_EQ(small, GetAppFont(1, 1, 0, 1)); // one shared font per combination
    EXPECT_EQ(GetAppFont(150, 1, 0, 1)->pointSize(), 100);

    const QFont::Weight weights[] = {QFont::Light, QFont::Normal, QFont::DemiBold, QFont::Bold};
    for (int code = 0; code < 4; ++code)
        EXPECT_EQ(GetAppFont(12, code, 0, 1)->weight(), weights[code]) << code;
    const int stretches[] = {75, 100, 125};
    for (int code = 0; code < 3; ++code)
        EXPECT_EQ(GetAppFont(12, 1, 0, code)->stretch(), stretches[code]) << code;
    EXPECT_EQ(GetAppFont(12, 1, 0, 1)->family().toStdString(), "Arial");
    EXPECT_EQ(GetAppFont(12, 1, 1, 1)->family().toStdString(), "Courier New");
    EXPECT_NE(GetAppFont(12, 1, 0, 1), GetAppFont(12, 2, 0, 1));
}

TEST_F(AppFonts, LargestSlotExistsAndCodesOutsideTheirRangesHaveNone)
{
    // The highest value of every argument together addresses the last slot of the cache, where an
    // error in the index calculation would run past the end.
    const QFont* largest = GetAppFont(250, 3, 1, 2);
    ASSERT_NE(largest, nullptr);
    EXPECT_EQ(largest->pointSize(), 100);
    EXPECT_EQ(largest->weight(), QFont::Bold);
    EXPECT_EQ(largest->stretch(), QFont::Expanded);
    EXPECT_EQ(largest->family().toStdString(), "Courier New");
    // The last slot is not the first one's neighbour.
    EXPECT_NE(largest, GetAppFont(100, 3, 1, 1));

    struct Codes {
        int weight, family, stretch;
    };
    // Each row has one bad code, just above or just below its range. Unlike the size, these codes
    // are not clamped: the answer is null, so callers with unchecked codes must test for it.
    for (const Codes& codes : {Codes{4, 0, 1}, Codes{-1, 0, 1}, Codes{1, 2, 1}, Codes{1, -1, 1}, Codes{1, 0, 3},
                               Codes{1, 0, -1}})
        EXPECT_EQ(GetAppFont(12, codes.weight, codes.family, codes.stretch), nullptr)
            << codes.weight << "," << codes.family << "," << codes.stretch;
}

} // namespace
