#pragma once
// Bounded scanning of the text fields of the fixture library file. Each
// function works on a string_view, never reads past its end, and advances
// the view past what it consumed. The number rules follow the C library's
// conversions (leading white space skipped, an optional sign, decimal
// digits), with values out of range saturated instead of undefined.

#include <cstdint>
#include <string>
#include <string_view>

namespace LibraryTextScan {

// White space as the C library's isspace() in the "C" locale.
bool IsSpace(char c);
bool IsDigit(char c);

// Skips white space.
void SkipSpace(std::string_view& text);
// Skips blanks (' ') only.
void SkipBlanks(std::string_view& text);

// atoi: the integer at the start (after white space); 0 when there is none.
// Does not advance. Saturated to the int32 range.
std::int32_t IntegerAt(std::string_view text);

// "%d": white space, sign, at least one digit; saturated to int32.
bool ScanInt(std::string_view& text, std::int32_t& value);
// "%u": white space, sign, at least one digit; a negative value wraps as the
// C library's conversion does (-1 gives 4294967295); saturated at 2^32 - 1.
bool ScanUnsigned(std::string_view& text, std::uint32_t& value);
// "%s": white space, then one or more other characters; keeps at most
// maxKept of them (the whole word is consumed).
bool ScanWord(std::string_view& text, std::string& word, std::size_t maxKept);
// The same, the kept characters as a view into the text.
bool ScanWord(std::string_view& text, std::string_view& word, std::size_t maxKept);
// The literal character, which must come next (no white space skipped).
bool ScanLiteral(std::string_view& text, char c);
// " " in a format: skips any amount of white space (none is fine).
inline void ScanSpace(std::string_view& text)
{
    SkipSpace(text);
}

// Scans up to `count` unsigned numbers separated by white space ("%u %u %u");
// returns how many were converted (stops at the first failure).
int ScanUnsignedList(std::string_view text, std::uint32_t* values, int count);

// Equal ignoring ASCII case.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
bool StartsWith(std::string_view text, std::string_view prefix);

// Two hexadecimal digits as one byte; false for a non-digit.
bool HexByte(char high, char low, std::uint8_t& value);

} // namespace LibraryTextScan
