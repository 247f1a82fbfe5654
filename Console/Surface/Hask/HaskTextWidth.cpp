/*
 * Measures text with a fixed table of character widths and cuts it to the part that fits, counted
 * from either end.
 */
#include "Console/Surface/Hask/HaskTextWidth.h"

#include <cstring>

namespace HaskText {

namespace {
constexpr int DEFAULT_WIDTH = 6;
}

int CharacterWidth(unsigned char character)
{
    struct Band {
        int width;
        const char* characters;
    };
    static constexpr Band BANDS[] = {
        {2, ".:Iil"},
        {3, "jr"},
        {4, "1fkstz"},
        {5, " %/023456789BEFJLPSXZ_abcdeghnopqux"},
        {7, "@"},
        {8, "MWm"},
    };
    // strchr also finds a string's terminating zero, so without this test character 0 would match
    // the first band and get width 2.
    if (character == 0)
        return DEFAULT_WIDTH;
    for (const Band& band : BANDS)
        if (std::strchr(band.characters, character) != nullptr)
            return band.width;
    return DEFAULT_WIDTH;
}

std::string ElideToWidth(const std::string& text, int width, KeepEnd keep)
{
    int sum = 0;
    std::size_t kept = 0;
    for (; kept < text.size(); ++kept) {
        const std::size_t index = keep == KeepEnd::START ? kept : text.size() - 1 - kept;
        const int next = sum + CharacterWidth(static_cast<unsigned char>(text[index]));
        // A sum equal to the width is already too much: "MW" (8 + 8) at width 16 keeps one
        // character, at 17 both.
        if (next >= width)
            break;
        sum = next;
    }
    return keep == KeepEnd::START ? text.substr(0, kept) : text.substr(text.size() - kept);
}

} // namespace HaskText
