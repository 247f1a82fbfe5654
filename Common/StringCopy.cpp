/*
 * Copies 8-bit and 16-bit strings through one shared template, so both exported functions keep the
 * same bounds and return values.
 */
#include "Common/StringCopy.h"

namespace {

template <typename CharT>
CharT* CopyBounded(CharT* destination, const CharT* source, std::size_t n)
{
    if (destination == nullptr || n == 0)
        return destination;
    destination[n - 1] = 0;
    if (source == nullptr) {
        destination[0] = 0;
        return destination;
    }
    // With n == 4, "abcdef" copies elements 0 to 2, and element 3 keeps the terminator stored
    // above.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        destination[i] = source[i];
        if (source[i] == 0)
            return destination + i;
    }
    return destination + (n - 1);
}

} // namespace

char* CopyStringBounded(char* destination, const char* source, std::size_t n)
{
    return CopyBounded(destination, source, n);
}

char16_t* CopyWideStringBounded(char16_t* destination, const char16_t* source, std::size_t n)
{
    return CopyBounded(destination, source, n);
}
