#pragma once
// The value of one hexadecimal digit, for the readers of texts that carry
// hex numbers (ids, firmware lines, show files, service URLs).

namespace Platform {

// 0 to 15 for '0'-'9', 'a'-'f' and 'A'-'F'; -1 for any other character.
constexpr int HexDigitValue(char c)
{
    constexpr int DECIMAL_DIGITS = 10;
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + DECIMAL_DIGITS;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + DECIMAL_DIGITS;
    return -1;
}

} // namespace Platform
