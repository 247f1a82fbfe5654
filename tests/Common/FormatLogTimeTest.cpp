/*
 * Checks how FormatLogTime lays out a given time, which buffers it refuses, and that it also works
 * without a given time.
 */
#include "Common/FormatLogTime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(FormatLogTime, MonthWithoutLeadingZeroAndNeedsMoreThanTwentyCharacters)
{
    std::tm t{};
    t.tm_year = 2007 - 1900;
    t.tm_mon = 2; // March
    t.tm_mday = 5;
    t.tm_hour = 9;
    t.tm_min = 4;
    t.tm_sec = 3;

    char buffer[25];
    EXPECT_EQ(FormatLogTime(buffer, sizeof buffer, t), 0);
    EXPECT_STREQ(buffer, "2007 3 05 09:04:03");
    t.tm_mon = 11;
    t.tm_mday = 31;
    // 21 bytes are enough for this 19-character text; with 20 the call returns 21 and leaves the
    // buffer untouched.
    EXPECT_EQ(FormatLogTime(buffer, 21, t), 0);
    EXPECT_STREQ(buffer, "2007 12 31 09:04:03");

    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(FormatLogTime(buffer, 20, t), 21);
    EXPECT_EQ(buffer[0], 'x') << "nothing written";
    EXPECT_EQ(FormatLogTime(nullptr, 25), 21);

    EXPECT_EQ(FormatLogTime(buffer, sizeof buffer), 0);
    EXPECT_GE(std::strlen(buffer), 17u);
    EXPECT_LE(std::strlen(buffer), 20u);
}
