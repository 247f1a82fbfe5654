/*
 * Sorts characters into token classes by a lookup in a table computed at compile time; a separate
 * test tells where an unknown word ends.
 */
#include "CommandLine/CharacterClass.h"

#include <array>

namespace {

constexpr std::array<CharacterClass, 128> MakeClassTable()
{
    std::array<CharacterClass, 128> table {};
    for (int c = 0; c < 128; ++c) {
        CharacterClass kind = CharacterClass::SINGLE;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '#')
            kind = CharacterClass::WORD;
        else if ((c >= '0' && c <= '9') || c == '.')
            kind = CharacterClass::NUMBER;
        else if (c == ' ' || c == '\t')
            kind = CharacterClass::BLANK;
        else if (c == 8)
            kind = CharacterClass::BACKSPACE;
        else if (c == '/')
            kind = CharacterClass::SLASH;
        table[static_cast<std::size_t>(c)] = kind;
    }
    return table;
}

constexpr std::array<CharacterClass, 128> kClasses = MakeClassTable();

} // namespace

CharacterClass ClassOf(char c)
{
    // A plain char may be signed, so byte 0xE4 could arrive as -28; as unsigned it is 228, which
    // skips the table and counts as a word character.
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte < 128 ? kClasses[byte] : CharacterClass::WORD;
}

bool EndsWord(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
