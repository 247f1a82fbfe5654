/*
 * Turns pieces of a text line into numbers, words and bytes. The number scanners share
 * ScanMagnitude, which reads sign and digits into a 64-bit magnitude, and then narrow the result
 * to their own type. ScanInt, ScanUnsigned and ScanWord write the advanced view back only on
 * success, so after a false the caller can try another form at the same position.
 */
#include "ShowDataObjects/Fixtures/LibraryTextScan.h"

#include <limits>

namespace LibraryTextScan {

namespace {

// Sign and digits after white space; false without a digit. The magnitude
// saturates at 2^63.
bool ScanMagnitude(std::string_view& text, bool& negative, std::uint64_t& magnitude)
{
    std::string_view rest = text;
    SkipSpace(rest);
    negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    if (rest.empty() || !IsDigit(rest.front()))
        return false;
    constexpr std::uint64_t LIMIT = std::uint64_t{1} << 63;
    magnitude = 0;
    // Digits are consumed even after saturation, so the tail of an overlong number is not taken
    // for the next field.
    while (!rest.empty() && IsDigit(rest.front())) {
        const std::uint64_t digit = static_cast<std::uint64_t>(rest.front() - '0');
        // The test comes before the multiplication: magnitude * 10 + digit is computed only when
        // it stays within LIMIT, so it cannot wrap. Once at LIMIT the value stays there.
        magnitude = magnitude > (LIMIT - digit) / 10 ? LIMIT : magnitude * 10 + digit;
        rest.remove_prefix(1);
    }
    // The caller's view moves only here; a lone "-" or a letter leaves it as it was, skipped white
    // space included.
    text = rest;
    return true;
}

std::int32_t SaturatedInt(bool negative, std::uint64_t magnitude)
{
    constexpr std::uint64_t MAX = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    // The negative side reaches one further: magnitude 2147483648 gives -2147483648. The negation
    // is done in 64 bits because that magnitude does not fit an int32.
    if (negative)
        return magnitude > MAX + 1 ? std::numeric_limits<std::int32_t>::min()
                                   : static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude));
    return magnitude > MAX ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(magnitude);
}

} // namespace

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

void SkipSpace(std::string_view& text)
{
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
}

void SkipBlanks(std::string_view& text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
}

std::int32_t IntegerAt(std::string_view text)
{
    bool negative = false;
    std::uint64_t magnitude = 0;
    // The view was passed by value, so the advance stays local: "12abc" gives 12 and the caller's
    // view still starts at "12".
    if (!ScanMagnitude(text, negative, magnitude))
        return 0;
    return SaturatedInt(negative, magnitude);
}

bool ScanInt(std::string_view& text, std::int32_t& value)
{
    bool negative = false;
    std::uint64_t magnitude = 0;
    if (!ScanMagnitude(text, negative, magnitude))
        return false;
    value = SaturatedInt(negative, magnitude);
    return true;
}

bool ScanUnsigned(std::string_view& text, std::uint32_t& value)
{
    bool negative = false;
    std::uint64_t magnitude = 0;
    if (!ScanMagnitude(text, negative, magnitude))
        return false;
    // Bounded before the sign is applied: "-5000000000" is first held at 4294967295 and then wraps
    // to 1.
    const std::uint32_t bounded =
        magnitude > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                              : static_cast<std::uint32_t>(magnitude);
    value = negative ? static_cast<std::uint32_t>(0u - bounded) : bounded;
    return true;
}

bool ScanWord(std::string_view& text, std::string& word, std::size_t maxKept)
{
    std::string_view kept;
    if (!ScanWord(text, kept, maxKept))
        return false;
    word.assign(kept.data(), kept.size());
    return true;
}

bool ScanWord(std::string_view& text, std::string_view& word, std::size_t maxKept)
{
    std::string_view rest = text;
    SkipSpace(rest);
    std::size_t length = 0;
    while (length < rest.size() && !IsSpace(rest[length]))
        ++length;
    if (length == 0)
        return false;
    // The limit cuts only what is kept: with maxKept 3, "abcdef 7" gives "abc" and leaves " 7".
    // The view points into the caller's text and is valid only as long as that text is.
    word = rest.substr(0, length < maxKept ? length : maxKept);
    rest.remove_prefix(length);
    text = rest;
    return true;
}

bool ScanLiteral(std::string_view& text, char c)
{
    if (text.empty() || text.front() != c)
        return false;
    text.remove_prefix(1);
    return true;
}

int ScanUnsignedList(std::string_view text, std::uint32_t* values, int count)
{
    int converted = 0;
    // The count is tested first, so nothing is written past the array. Elements after the first
    // failure keep their old contents: "12 x 7" converts one.
    while (converted < count && ScanUnsigned(text, values[converted]))
        ++converted;
    return converted;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        // Only A to Z are folded, whatever the locale; bytes outside ASCII must match exactly.
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    // The prefixes are a few letters: compared in place, without a call
    // for each line.
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (text[i] != prefix[i])
            return false;
    }
    return true;
}

bool HexByte(char high, char low, std::uint8_t& value)
{
    auto digit = [](char c, int& out) {
        if (c >= '0' && c <= '9')
            out = c - '0';
        else if (c >= 'a' && c <= 'f')
            out = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            out = c - 'A' + 10;
        else
            return false;
        return true;
    };
    int h = 0;
    int l = 0;
    // Both digits are checked before the value is written, so a failure leaves it unchanged; '3'
    // and 'f' give 3 * 16 + 15 = 63.
    if (!digit(high, h) || !digit(low, l))
        return false;
    value = static_cast<std::uint8_t>(h * 16 + l);
    return true;
}

} // namespace LibraryTextScan
