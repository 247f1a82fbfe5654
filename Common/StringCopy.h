#pragma once
// Bounded string copies (the text catalogue copies its texts out with them).

#include <cstddef>

// Copies at most n - 1 characters of source into destination, stopping after
// the terminator when it comes earlier, and always stores a terminator in
// element n - 1. Returns the element at which copying stopped: the copied
// terminator, or element n - 1. With n == 0 or a null destination nothing is
// written and destination is returned; a null source copies as "".
char* CopyStringBounded(char* destination, const char* source, std::size_t n);

// The same over 16-bit characters.
char16_t* CopyWideStringBounded(char16_t* destination, const char16_t* source, std::size_t n);
