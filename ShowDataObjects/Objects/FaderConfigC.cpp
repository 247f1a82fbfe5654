/*
 * Keeps one fader assignment as two bounded texts and derives the target's kind and numeric key
 * from them on request, so neither is cached or can go stale. Setters copy through one helper that
 * cuts and terminates, then notify the owner. Loading fills the buffers directly and makes no such
 * call itself.
 */
#include "ShowDataObjects/Objects/FaderConfigC.h"

#include <cstdint>
#include <cstring>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"

namespace {

constexpr unsigned char FADER_CONFIG_VERSION = 0;

// Cuts at 199 characters and always terminates. Bytes behind the terminator keep old content, so
// the texts must be compared as strings, not as whole buffers.
void CopyFixedText(char (&destination)[FADER_TEXT_LENGTH], const char* source)
{
    const std::size_t length = strnlen(source, FADER_TEXT_LENGTH - 1);
    std::memcpy(destination, source, length);
    destination[length] = '\0';
}

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Folds only the first text, so the second must already be lower case.
bool EqualsIgnoringCase(const char* text, const char* lowerName)
{
    for (; *text != '\0' && *lowerName != '\0'; ++text, ++lowerName) {
        if (LowerAscii(*text) != *lowerName)
            return false;
    }
    // Equal only when both texts end together: "play" stops against the "b" of "playback" and
    // fails.
    return *text == *lowerName;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The leading decimal integer of the text (blanks and a sign allowed before
// the digits), held within the range of a 32-bit integer; 0 when there is
// none.
std::int32_t LeadingInteger(const char* text)
{
    while (IsSpace(*text))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    std::int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        // Holding the value at 2147483648 after each digit keeps the next multiplication within 64
        // bits. The one above INT32_MAX lets a negative text reach -2147483648, while a positive
        // one is cut to 2147483647 below.
        if (value > INT32_MAX)
            value = static_cast<std::int64_t>(INT32_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        value = INT32_MAX;
    return static_cast<std::int32_t>(value);
}

} // namespace

FaderConfigC::FaderConfigC()
{
    CopyFixedText(m_typeName, TYPE_NONE);
    CopyFixedText(m_targetText, NO_TARGET);
}

FaderConfigC::~FaderConfigC() = default;

double FaderConfigC::GetKey() const
{
    // "12abc" gives 12.0, while "0" and "abc" both give -1.0.
    const std::int32_t number = LeadingInteger(m_targetText);
    return number == 0 ? -1.0 : static_cast<double>(number);
}

bool FaderConfigC::IsGrandmaster() const
{
    return EqualsIgnoringCase(m_typeName, TYPE_GRANDMASTER);
}

bool FaderConfigC::IsPlayback() const
{
    return EqualsIgnoringCase(m_typeName, TYPE_PLAYBACK);
}

bool FaderConfigC::IsSubmaster() const
{
    return EqualsIgnoringCase(m_typeName, TYPE_SUBMASTER);
}

int FaderConfigC::GetTargetKind() const
{
    if (IsGrandmaster())
        return KIND_GRANDMASTER;
    if (IsPlayback())
        return KIND_PLAYBACK;
    if (IsSubmaster())
        return KIND_SUBMASTER;
    return KIND_NONE;
}

void FaderConfigC::SetType(const char* name)
{
    CopyFixedText(m_typeName, name != nullptr ? name : TYPE_NONE);
    NotifyOwner();
}

void FaderConfigC::Set(const char* type, const char* target)
{
    // Reports while the old target text is still in place; the second report follows once both
    // texts are new.
    SetType(type);
    CopyFixedText(m_targetText, target != nullptr ? target : NO_TARGET);
    NotifyOwner();
}

void FaderConfigC::Assign(const FaderConfigC* other)
{
    // Assigning an entry to itself still reports, but skips the copy because memcpy must not be
    // given overlapping ranges.
    if (other == this)
        return NotifyOwner();
    CopyFixedText(m_typeName, other != nullptr ? other->m_typeName : TYPE_NONE);
    CopyFixedText(m_targetText, other != nullptr ? other->m_targetText : NO_TARGET);
    NotifyOwner();
}

bool FaderConfigC::SameAs(const FaderConfigC& other) const
{
    // Case counts here: "Playback" and "playback" differ, although both give the same target kind.
    return std::strcmp(m_typeName, other.m_typeName) == 0 && std::strcmp(m_targetText, other.m_targetText) == 0;
}

void FaderConfigC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, FADER_CONFIG_VERSION, "FaderConfigC");
    if (!scope.Began())
        return;
    // The target precedes the type name, the reverse of the argument order of Set; stored data
    // depends on it.
    archive.SerializeStrBuf(m_targetText, FADER_TEXT_LENGTH).SerializeStrBuf(m_typeName, FADER_TEXT_LENGTH);
}
