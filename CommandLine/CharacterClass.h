#pragma once
// The character classes of the command-line tokenizer: a constant table for
// the characters 0 to 127, shared by every command line; bytes above 127
// (the lead and trail bytes of translated words) are word characters.

#include <cstdint>

enum class CharacterClass : std::uint8_t {
    WORD = 0,      // letters, "_", "#" (and every byte above 127)
    NUMBER = 1,    // digits and "."
    BLANK = 2,     // space and tab: separators
    SINGLE = 3,    // every other character: a token by itself
    BACKSPACE = 4, // character 8: a token by itself
    SLASH = 5,     // "/": a token by itself
};

CharacterClass ClassOf(char c);

// A blank, tab, carriage return or line feed: where an unknown word ends.
bool EndsWord(char c);
