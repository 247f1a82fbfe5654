/*
 * Keeps a six-part version number together with heap copies of three texts that the object owns.
 * Set replaces all of it and reports a failed copy or a lowered part; Format writes the leading
 * parts as dotted text. The texts are released in FreeTexts alone, so a pointer got from Date,
 * Notice or Name dangles after the next Set or the object's end.
 */
#include "Common/VersionInfoC.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

// A heap copy of text; null for a null text. failed is set when the copy
// could not be allocated.
char* CopyText(const char* text, bool& failed)
{
    if (text == nullptr)
        return nullptr;
    const std::size_t size = std::strlen(text) + 1;
    char* copy = new (std::nothrow) char[size];
    if (copy == nullptr) {
        failed = true;
        return nullptr;
    }
    std::memcpy(copy, text, size);
    return copy;
}

} // namespace

VersionInfoC::VersionInfoC()
    : m_parts{0, 0, 0, 0, 0, 0}
    , m_date(nullptr)
    , m_notice(nullptr)
    , m_name(nullptr)
{
}

VersionInfoC::~VersionInfoC()
{
    FreeTexts();
}

void VersionInfoC::FreeTexts()
{
    delete[] m_date;
    delete[] m_notice;
    delete[] m_name;
    // Null again, so that a later Set or the destructor deletes nothing twice.
    m_date = m_notice = m_name = nullptr;
}

int VersionInfoC::Set(uint16_t part1, uint16_t part2, uint16_t part3, uint16_t part4, uint16_t part5,
                      uint16_t part6, const char* date, const char* notice, const char* name)
{
    // The old texts go before the new ones are copied: the arguments must not point into this
    // object's own texts.
    FreeTexts();
    const uint16_t parts[PART_COUNT] = {part1, part2, part3, part4, part5, part6};
    std::memcpy(m_parts, parts, sizeof m_parts);

    bool failed = false;
    m_date = CopyText(date, failed);
    m_notice = CopyText(notice, failed);
    m_name = CopyText(name, failed);
    if (failed) {
        FreeTexts();
        return SET_NO_MEMORY;
    }

    bool clamped = false;
    for (int i = 0; i < PART_COUNT; ++i) {
        // A second part of 12 is stored as 9 and the result is SET_CLAMPED.
        if (m_parts[i] > PART_LIMITS[i]) {
            m_parts[i] = PART_LIMITS[i];
            clamped = true;
        }
    }
    return clamped ? SET_CLAMPED : SET_OK;
}

int VersionInfoC::Format(int count, std::string& text) const
{
    if (count < 1 || count > PART_COUNT)
        return FORMAT_BAD_COUNT;
    // The longest piece is a dot, five digits (65535) and the terminator: 7 bytes.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%u", static_cast<unsigned>(m_parts[0]));
    std::string out = buffer;
    for (int i = 1; i < count; ++i) {
        std::snprintf(buffer, sizeof buffer, ".%1u", static_cast<unsigned>(m_parts[i]));
        out += buffer;
    }
    text = out;
    return FORMAT_OK;
}
