/*
 * Packs a colour triple with a zero component into two bytes and unpacks it, the low bits telling
 * which component is left out.
 */
#include "ShowDataObjects/Fixtures/TinyCMY.h"

bool TinyCMY::Decode(std::uint8_t b0, std::uint8_t b1, ColorTriple& triple)
{
    const std::uint8_t first = b0 & 0xFE;
    const std::uint8_t second = b1 & 0xFE;
    switch (((b1 & 1) << 1) | (b0 & 1)) {
    case 0:
        triple = MakeTriple(first, second, 0);
        return true;
    case 1:
        triple = MakeTriple(first, 0, second);
        return true;
    case 2:
        triple = MakeTriple(0, first, second);
        return true;
    default:
        return false;
    }
}

bool TinyCMY::Encode(const ColorTriple& triple, TinyCMY& code)
{
    const std::uint8_t c = triple.v[0] & 0xFE;
    const std::uint8_t m = triple.v[1] & 0xFE;
    const std::uint8_t y = triple.v[2] & 0xFE;
    // The full component is tested, not the masked one, so a yellow of 1 does not count as zero.
    // With several zeros the first match wins.
    if (triple.v[2] == 0) {
        code = TinyCMY(c, m);
        return true;
    }
    if (triple.v[1] == 0) {
        // (101, 0, 51) becomes the bytes 101 and 50, which decode to (100, 0, 50).
        code = TinyCMY(static_cast<std::uint8_t>(c | 1), y);
        return true;
    }
    if (triple.v[0] == 0) {
        code = TinyCMY(m, static_cast<std::uint8_t>(y | 1));
        return true;
    }
    return false;
}
