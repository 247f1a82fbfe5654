/*
 * Compares, checks, copies and converts the short words and texts that the command states work on.
 * The helpers keep no state, so their order of use is free; the only shared data is a constant
 * table that ties category words to numbers in both directions. Number reading is layered: a loose
 * check of the characters comes first, then the count of points, then the conversion. Letters and
 * digits are tested as plain ASCII, independent of the locale.
 */
#include "CommandLine/CommandText.h"

#include <charconv>
#include <cstring>
#include <system_error>

#include "Text/CommandKeywords.h"

namespace {

// The position gives the category, index plus 2: Color at index 1 is 3. Inserting or moving a word
// would renumber those after it.
constexpr CommandKeywordId kCategoryWords[] = {
    KW_Focus, KW_Color, KW_Image, KW_Form, KW_ShutterCat, KW_Control, KW_Beam, KW_AllNPs,
};
constexpr std::int32_t kFirstCategory = 2;

char LowerLetter(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

void CopyCommandText(char* destination, std::size_t size, const char* source)
{
    if (size == 0)
        return;
    std::size_t length = source == nullptr ? 0 : std::strlen(source);
    if (length > size - 1)
        length = size - 1;
    // memmove allows the source to lie inside the destination buffer, where memcpy would be
    // undefined.
    if (length > 0)
        std::memmove(destination, source, length);
    destination[length] = '\0';
}

bool IsNumericWord(const char* word)
{
    if (word == nullptr || *word == '\0')
        return false;
    for (const char* c = word; *c != '\0'; ++c) {
        if (!IsDigit(*c) && *c != '.')
            return false;
    }
    return true;
}

bool IsDigitsWord(const char* word)
{
    if (word == nullptr || *word == '\0')
        return false;
    for (; *word != '\0'; ++word) {
        if (*word < '0' || *word > '9')
            return false;
    }
    return true;
}

bool ReadNumber(const char* word, double& value)
{
    // The character check alone lets 1.2.3 through, so the points are counted as well. A lone
    // point passes both and is refused by from_chars, which finds no digits.
    if (!IsNumericWord(word) || CountPoints(word) > 1)
        return false;
    const char* end = word + std::strlen(word);
    const auto [stop, error] = std::from_chars(word, end, value, std::chars_format::fixed);
    return error == std::errc() && stop == end;
}

std::size_t CountPoints(const char* word)
{
    std::size_t points = 0;
    for (const char* c = word; c != nullptr && *c != '\0'; ++c)
        points += *c == '.' ? 1 : 0;
    return points;
}

bool SameWord(const char* a, const char* b)
{
    if (a == nullptr)
        a = "";
    if (b == nullptr)
        b = "";
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (LowerLetter(*a) != LowerLetter(*b))
            return false;
    // At least one word has ended here, so this is true only if both have; Cue and Cues differ.
    return *a == *b;
}

std::int32_t ParameterCategoryOfWord(const char* word)
{
    for (std::size_t i = 0; i < std::size(kCategoryWords); ++i)
        if (SameWord(word, CommandKeyword(kCategoryWords[i])))
            return kFirstCategory + static_cast<std::int32_t>(i);
    return 0;
}

const char* ParameterCategoryWord(std::int32_t category)
{
    const std::int32_t index = category - kFirstCategory;
    if (index < 0 || index >= static_cast<std::int32_t>(std::size(kCategoryWords)))
        return "";
    return CommandKeyword(kCategoryWords[index]);
}

void ClockTimesToDigits(std::string& text)
{
    std::size_t colon = 0;
    while ((colon = text.find(':', colon)) != std::string::npos) {
        if (colon == 0 || !IsDigit(text[colon - 1])) {
            ++colon;
            continue;
        }
        // Example: 01:30 has its run at 0 and its first nonzero digit at 1. The colon goes first,
        // which leaves the earlier positions valid, then the leading zero, giving 130. For 0:05
        // the whole run is zeros, so 0:0 is removed and 5 remains.
        std::size_t start = colon;
        while (start > 0 && IsDigit(text[start - 1]))
            --start;
        std::size_t firstNonZero = start;
        while (firstNonZero < colon && text[firstNonZero] == '0')
            ++firstNonZero;
        if (firstNonZero == colon) {
            // All zeros: the run, the ":" and the zeros after it go.
            std::size_t end = colon + 1;
            while (end < text.size() && text[end] == '0')
                ++end;
            text.erase(start, end - start);
            colon = start;
        } else {
            text.erase(colon, 1);
            text.erase(start, firstNonZero - start);
            // The search resumes at the start of the shortened run, so a second colon is found
            // too: 1:00:00 becomes 100:00 and then 10000.
            colon = start;
        }
    }
}

bool AppendLabelWord(char* label, std::size_t size, const char* word)
{
    const std::size_t length = std::strlen(label);
    const std::size_t added = std::strlen(word) + 1;
    // The zero test comes first because size - 1 would wrap around. With size 8 and a label of 3
    // characters, a word of 3 letters plus its blank makes 7 and fits; 4 letters make 8 and do
    // not.
    if (size == 0 || length + added > size - 1)
        return false;
    std::memcpy(label + length, word, added - 1);
    label[length + added - 1] = ' ';
    label[length + added] = '\0';
    return true;
}
