/*
 * Both public copies share one template that counts the units that fit, backs out of a split
 * character, then copies and terminates; they differ only in their test for a split.
 */
#include "Text/BoundedTextCopy.h"

namespace {

bool IsUtf8Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

template <typename Unit, typename SplitsCharacter>
Unit* CopyBounded(Unit* destination, const Unit* source, std::size_t sourceLength, int n,
                  SplitsCharacter splitsCharacter)
{
    const std::size_t room = static_cast<std::size_t>(n - 1);
    std::size_t count = 0;
    // With n = 4, room is 3: the four UTF-8 bytes of "abé" count to 3, the unit at 3 is a
    // continuation byte, so count drops to 2 and "ab" is copied.
    while (count < room && count < sourceLength && source[count] != 0)
        ++count;
    // Cut inside a character: step back to its first unit.
    if (count == room && count < sourceLength)
        while (count > 0 && splitsCharacter(source, count))
            --count;
    for (std::size_t i = 0; i < count; ++i)
        destination[i] = source[i];
    Unit* stop = destination + count;
    if (count < room)
        *stop = 0;
    // Ends the text when count equals room; after a shorter copy, the units between stop and this
    // one keep their old contents.
    destination[room] = 0;
    return stop;
}

} // namespace

char* CopyUtf8Bounded(char* destination, const char* source, std::size_t sourceLength, int n)
{
    return CopyBounded(destination, source, sourceLength, n,
                       [](const char* text, std::size_t at) { return IsUtf8Continuation(text[at]); });
}

char16_t* CopyUtf16Bounded(char16_t* destination, const char16_t* source, std::size_t sourceLength, int n)
{
    // The caller's count > 0 test keeps at - 1 in range. A low surrogate with no high one before
    // it does not move the cut.
    return CopyBounded(destination, source, sourceLength, n, [](const char16_t* text, std::size_t at) {
        return IsLowSurrogate(text[at]) && IsHighSurrogate(text[at - 1]);
    });
}
