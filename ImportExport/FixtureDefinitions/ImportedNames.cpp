/*
 * Turns texts from fixture definitions into forms that fit the library's records. The name
 * functions clean or convert a text first and then cut it to a byte limit at a UTF-8 boundary,
 * while KeyText hashes its parts into a repeatable key. No state is kept between calls.
 */
#include "ImportExport/FixtureDefinitions/ImportedNames.h"

#include "ShowDataObjects/Fixtures/LibraryNames.h"

#include <cctype>
#include <cstdint>
#include <cstdio>

namespace {

// Cuts at most `limit` bytes without splitting a UTF-8 sequence.
void CutText(std::string& text, std::size_t limit)
{
    if (text.size() <= limit)
        return;
    // text[end] is the first byte dropped. If it continues a sequence, the cut moves back to the
    // lead byte: with limit 64 and a two-byte character at 63 and 64, 63 bytes remain.
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
}

std::string Cleaned(std::string_view text, char blank, std::size_t limit)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= ' ')
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ')
        --last;
    std::string result;
    result.reserve(last - first);
    for (std::size_t i = first; i < last; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Blanks inside the text are replaced one for one, not merged, and bytes from 0x80 up pass
        // unchanged, which keeps UTF-8 intact.
        result += c <= ' ' || c == 0x7F ? blank : static_cast<char>(c);
    }
    CutText(result, limit);
    return result;
}

} // namespace

namespace ImportedNames {

std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

std::string LibraryName(std::string_view text)
{
    std::string name = StoredLibraryName(std::string(text).c_str());
    CutText(name, MAX_NAME);
    return name;
}

std::string FieldText(std::string_view text)
{
    std::string result = Cleaned(text, ' ', MAX_NAME);
    for (char& c : result) {
        if (c == ',')
            c = ';';
    }
    return result;
}

std::string SlotName(std::string_view text)
{
    std::string result = Cleaned(text, '_', MAX_SLOT_NAME);
    return result.empty() ? std::string("Range") : result;
}

std::string KeyText(std::initializer_list<std::string_view> parts)
{
    // Two 64-bit hashes run over the same bytes. Changing a constant or the order of the parts
    // changes the keys of definitions already stored.
    std::uint64_t low = 14695981039346656037ull;
    std::uint64_t high = 0x6c62272e07bb0142ull;
    for (std::string_view part : parts) {
        for (unsigned char c : part) {
            low = (low ^ c) * 1099511628211ull;
            high = (high ^ c) * 0x100000001b3ull + 0x9e3779b97f4a7c15ull;
        }
        // Closes each part with a separator byte, so that "ab", "c" and "a", "bc" do not feed the
        // same bytes.
        low = (low ^ 0x1Fu) * 1099511628211ull;
        high = (high ^ 0x1Fu) * 0x100000001b3ull + 0x9e3779b97f4a7c15ull;
    }
    // 32 hex digits, four hyphens and the terminator take 37 bytes.
    char text[40];
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%04X-%012llX", static_cast<unsigned>(high >> 32),
                  static_cast<unsigned>((high >> 16) & 0xFFFFu), static_cast<unsigned>(high & 0xFFFFu),
                  static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
    return text;
}

} // namespace ImportedNames
