/*
 * Gathers finished lines in memory, appends them to a temporary file at an offset it counts
 * itself, and swaps that file in at the end. Open must succeed before WriteLine or Commit can. A
 * failure sets a flag that makes later lines and Commit refuse, and the first reason is the one
 * kept.
 */
#include "ImportExport/Usitt/UsittAsciiFileOutputC.h"

#include "ImportExport/Usitt/UsittAsciiWriterC.h"
#include "Platform/DrivePath.h"
#include "Platform/DurableFile.h"
#include "Platform/FileSystem.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <utility>

namespace {

constexpr const char* LINE_END = "\r\n";
constexpr std::size_t LINE_END_LENGTH = 2;
constexpr const char* TEMPORARY_SUFFIX = "~";
constexpr unsigned FILE_MODE = 0644;

} // namespace

UsittAsciiFileOutputC::UsittAsciiFileOutputC(std::string windowsPath)
    : m_target(std::move(windowsPath)), m_temporary(m_target + TEMPORARY_SUFFIX)
{
    // Flush runs once the buffer reaches BUFFER_SIZE, so at most 65535 bytes wait when a line is
    // added; this room spares a reallocation.
    m_buffer.reserve(BUFFER_SIZE + UsittAsciiWriterC::LINE_LIMIT + LINE_END_LENGTH);
}

UsittAsciiFileOutputC::~UsittAsciiFileOutputC()
{
    // CloseFile sets m_fd to -1, so after a finished Commit nothing is removed here.
    if (m_fd >= 0) {
        CloseFile();
        Platform::RemoveFile(m_temporary);
    }
}

bool UsittAsciiFileOutputC::Open()
{
    m_fd = Platform::FileSystem().Open(Platform::MapDrivePath(m_temporary), O_WRONLY | O_CREAT | O_TRUNC, FILE_MODE);
    if (m_fd < 0) {
        Fail("cannot be created");
        return false;
    }
    return true;
}

bool UsittAsciiFileOutputC::WriteLine(const char* text, std::size_t length)
{
    if (m_fd < 0 || m_failed)
        return false;
    m_buffer.append(text, length);
    m_buffer.append(LINE_END, LINE_END_LENGTH);
    return m_buffer.size() < BUFFER_SIZE || Flush();
}

bool UsittAsciiFileOutputC::Flush()
{
    if (m_buffer.empty())
        return true;
    const long written = Platform::FileSystem().PWrite(m_fd, m_buffer.data(), m_buffer.size(), m_offset);
    if (written != static_cast<long>(m_buffer.size())) {
        Fail("cannot be written");
        return false;
    }
    m_offset += m_buffer.size();
    m_buffer.clear();
    return true;
}

bool UsittAsciiFileOutputC::Commit()
{
    if (m_fd < 0 || m_failed || !Flush())
        return false;
    // The sync must precede the rename, or a power loss could leave the target's name on unwritten
    // data.
    if (Platform::FileSystem().Sync(m_fd) != 0) {
        Fail("cannot be written to the disk");
        return false;
    }
    CloseFile();
    if (!Platform::ReplaceFile(m_temporary, m_target)) {
        // Fail comes before RemoveFile, which could change errno.
        Fail("cannot replace the target");
        Platform::RemoveFile(m_temporary);
        return false;
    }
    return true;
}

void UsittAsciiFileOutputC::Fail(const char* what)
{
    m_failed = true;
    if (m_error.empty())
        m_error = "\"" + m_temporary + "\" " + what + ": " + std::strerror(errno);
}

void UsittAsciiFileOutputC::CloseFile()
{
    if (m_fd >= 0)
        Platform::FileSystem().Close(m_fd);
    m_fd = -1;
}
