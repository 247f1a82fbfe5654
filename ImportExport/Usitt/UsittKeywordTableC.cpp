/*
 * Keeps keyword texts cut to a significant length in fixed-size entries and finds them by a
 * linear, case-sensitive scan, so of two texts equal after the cut the one added first wins.
 */
#include "ImportExport/Usitt/UsittKeywordTableC.h"

#include <algorithm>
#include <cstring>

// Clamping to 1 to 20 leaves room for the terminator in the 21-byte entry text.
UsittKeywordTableC::UsittKeywordTableC(int significantLength)
    : m_significantLength(std::clamp(significantLength, 1, TEXT_CAPACITY))
{
}

void UsittKeywordTableC::Add(int id, const char* text)
{
    if (m_entries.size() == m_entries.capacity())
        m_entries.reserve(m_entries.size() + GROWTH);
    EntryC entry;
    entry.id = static_cast<std::uint32_t>(id);
    if (text != nullptr) {
        const std::size_t length = std::min(std::strlen(text), static_cast<std::size_t>(m_significantLength));
        std::memcpy(entry.text.data(), text, length);
        entry.text[length] = '\0';
    }
    m_entries.push_back(entry);
}

int UsittKeywordTableC::Find(const char* text) const
{
    if (text == nullptr)
        return 0;
    for (const EntryC& entry : m_entries)
        if (std::strcmp(entry.text.data(), text) == 0)
            return static_cast<int>(entry.id);
    return 0;
}
