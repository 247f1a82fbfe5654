/*
 * Serves bytes from memory through the source interface and records the errors and notes reported
 * back. Each Read continues at the position where the last one stopped.
 */
#include "ImportExport/Usitt/UsittMemorySourceC.h"

#include <algorithm>
#include <cstring>
#include <utility>

UsittMemorySourceC::UsittMemorySourceC(const char* data, std::size_t size, Access access)
    : m_data(data), m_size(data != nullptr ? size : 0), m_access(access)
{
}

// m_text is declared before m_data and so is initialised first; the pointer and size refer to the
// stored string, not to the moved-from argument.
UsittMemorySourceC::UsittMemorySourceC(std::string text, Access access)
    : m_text(std::move(text)), m_data(m_text.data()), m_size(m_text.size()), m_access(access)
{
}

void UsittMemorySourceC::ReportError(int code, int line)
{
    // Counted even while reports are not kept, so the count can exceed the recorded errors that
    // HasError searches.
    ++m_errorCount;
    if (m_keepReports)
        m_errors.push_back({code, line});
}

void UsittMemorySourceC::ReportNote(const char* text)
{
    if (m_keepReports)
        m_notes.emplace_back(text != nullptr ? text : "");
}

bool UsittMemorySourceC::Read(char* buffer, int* length)
{
    if (length == nullptr)
        return false;
    if (m_access == Access::UNREADABLE || buffer == nullptr || *length <= 0) {
        *length = 0;
        return m_access == Access::READABLE;
    }
    // Ten bytes in pieces of 4 come as 4, 4 and 2; the next call returns true with length 0, which
    // marks the end.
    const std::size_t count =
        std::min({m_size - m_position, static_cast<std::size_t>(*length), static_cast<std::size_t>(m_pieceSize)});
    if (count > 0)
        std::memcpy(buffer, m_data + m_position, count);
    m_position += count;
    *length = static_cast<int>(count);
    return true;
}

bool UsittMemorySourceC::HasError(int code, int line) const
{
    return std::any_of(m_errors.begin(), m_errors.end(),
                       [&](const ErrorC& error) { return error.code == code && (line < 0 || error.line == line); });
}
