/*
 * Fixes the rules of the bounded copies for char and char16_t: n counts elements including the
 * terminator, and the returned pointer is where copying stopped, so its distance from the buffer
 * is the copied length.
 */
#include "Common/StringCopy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(StringCopy, CopiesBoundedAndReturnsWhereCopyingStopped)
{
    struct Case {
        const char* source;
        std::size_t n;
        const char* expected;
        std::size_t stopIndex;
    };
    const Case cases[] = {
        {"abcdef", 4, "abc", 3}, // cut: terminator in element n - 1
        {"ab", 4, "ab", 2},      // the copied terminator
        {"abc", 4, "abc", 3},    // exactly fits
        {"abc", 1, "", 0},       // room for the terminator only
        {nullptr, 4, "", 0},     // no source copies as empty
    };
    for (const Case& c : cases) {
        char buffer[8];
        // Refilled for every case, so an element left alone still reads 'x'. For "ab" with n = 4
        // the copy stops at element 2, element 3 must be zero as well, and element 4 must still be
        // 'x'.
        std::memset(buffer, 'x', sizeof buffer);
        char* stop = CopyStringBounded(buffer, c.source, c.n);
        EXPECT_STREQ(buffer, c.expected) << c.n;
        EXPECT_EQ(stop, buffer + c.stopIndex) << c.n;
        EXPECT_EQ(buffer[c.n - 1], '\0') << c.n;
        EXPECT_EQ(buffer[c.n], 'x') << "wrote past element n - 1";
    }
}

TEST(StringCopy, ZeroSizeOrNullDestinationWritesNothing)
{
    char buffer[2] = {'x', 'x'};
    // Size 0 leaves no room even for a terminator, so the destination comes back unchanged.
    EXPECT_EQ(CopyStringBounded(buffer, "abc", 0), buffer);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(CopyStringBounded(nullptr, "abc", 4), nullptr);
    EXPECT_EQ(CopyWideStringBounded(nullptr, u"abc", 4), nullptr);
}

TEST(StringCopy, WideCopyFollowsTheSameRules)
{
    char16_t buffer[6];
    char16_t* stop = CopyWideStringBounded(buffer, u"abcdef", 4);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    EXPECT_EQ(stop, buffer + 3);

    stop = CopyWideStringBounded(buffer, u"ab", 4);
    EXPECT_EQ(std::u16string(buffer), u"ab");
    EXPECT_EQ(stop, buffer + 2);
    EXPECT_EQ(buffer[3], u'\0');
}
