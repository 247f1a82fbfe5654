/*
 * Checks the per-character width table and the cutting of a text, from either end, to a width that
 * its sum must stay below.
 */
#include "Console/Surface/Hask/HaskTextWidth.h"

#include <gtest/gtest.h>

using namespace HaskText;

TEST(HaskTextWidth, ElisionStopsBeforeTheWidthIsReached)
{
    // An M is 8 wide: 15 make 120, and the 16th would land on 128.
    EXPECT_EQ(ElideToWidth(std::string(17, 'M'), 128, KeepEnd::START), std::string(15, 'M'));
    // 30 characters of width 5: 25 of them make 125, the 26th would reach 130.
    const std::string digits = "023456789023456789023456789023";
    // Keeping the end drops the first 5 of the 30 characters.
    EXPECT_EQ(ElideToWidth(digits, 128, KeepEnd::END), digits.substr(5));
    EXPECT_EQ(ElideToWidth(digits, 128, KeepEnd::START), digits.substr(0, 25));
    // A sum that lands exactly on the width drops that character.
    EXPECT_EQ(ElideToWidth("iii", 6, KeepEnd::START), "ii");
    EXPECT_EQ(ElideToWidth("", 10, KeepEnd::END), "");
}

TEST(HaskTextWidth, CharacterWidths)
{
    struct Case {
        char character;
        int width;
    };
    // The last three show the width of 6, which 0xE9, beyond ASCII, gets too.
    for (const Case& c : {Case{'.', 2}, Case{'l', 2}, Case{'j', 3}, Case{'r', 3}, Case{'1', 4}, Case{'z', 4},
                          Case{' ', 5}, Case{'%', 5}, Case{'x', 5}, Case{'@', 7}, Case{'W', 8}, Case{'A', 6},
                          Case{'{', 6}, Case{'\x01', 6}})
        EXPECT_EQ(CharacterWidth(static_cast<unsigned char>(c.character)), c.width) << c.character;
    EXPECT_EQ(CharacterWidth(0xE9), 6);
}
