/*
 * Appends time-stamped lines to a log file and starts it anew before a line would push it past its
 * maximum. Open must have succeeded before WriteLine does anything. WriteLine builds the prefix,
 * lets RotateIfFull close, rename and reopen the file, then writes and flushes. The stream pointer
 * doubles as the open state, and the path index recorded by Open tells the rotation which file to
 * rename.
 */
#include "Common/TextLogFileC.h"

#include "Common/LogDirectory.h"
#include "Platform/DrivePath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ctime>

namespace {

// Read and write for the owner, read for the others (less the umask).
constexpr mode_t FILE_MODE = 0644;

} // namespace

TextLogFileC::TextLogFileC(const char* fileName, uint32_t maxBytes)
    : m_pathIndex(0)
    , m_primaryPath(GetLogDirectory() + (fileName ? fileName : ""))
    , m_fallbackPath(fileName ? fileName : "")
    , m_stream(nullptr)
    , m_maxBytes(maxBytes)
{
}

TextLogFileC::~TextLogFileC()
{
    Close();
}

void TextLogFileC::Close()
{
    if (m_stream) {
        std::fclose(m_stream);
        m_stream = nullptr;
    }
}

bool TextLogFileC::Open(bool append)
{
    if (m_stream)
        return true;
    const char* mode = append ? "a" : "w";
    const std::string* paths[2] = {&m_primaryPath, &m_fallbackPath};
    for (int i = 0; i < 2; ++i) {
        if (paths[i]->empty())
            continue;
        // Only a regular file, opened without blocking: a FIFO in its place
        // would hold every writer of the log until someone reads it.
        const int flags = O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
        const int fd = ::open(Platform::MapDrivePath(*paths[i]).c_str(), flags, FILE_MODE);
        if (fd < 0)
            continue;
        struct stat info {};
        // A FIFO that already has a reader can be opened even with O_NONBLOCK, so the type is
        // checked on the descriptor itself. Regular files then go back to blocking mode.
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
            ::close(fd);
            continue;
        }
        std::FILE* f = ::fdopen(fd, mode);
        if (f == nullptr) {
            ::close(fd);
            continue;
        }
        // Moves to the end at once, so that ftell in RotateIfFull counts what an appended file
        // already holds.
        if (std::fseek(f, 0, SEEK_END) != 0) {
            std::fclose(f);
            continue;
        }
        m_stream = f;
        m_pathIndex = i;
        return true;
    }
    return false;
}

void TextLogFileC::RotateIfFull(std::size_t bytes)
{
    if (m_stream == nullptr)
        return;
    const long position = std::ftell(m_stream);
    if (position < 0)
        return;
    // Reaching the maximum exactly is allowed: with a maximum of 100 and position 90, 10 more
    // bytes stay and 11 rotate.
    if (static_cast<uint64_t>(position) + bytes <= m_maxBytes)
        return;
    Close();
    const std::string inUse = Platform::MapDrivePath(PathInUse());
    const std::string backup = inUse + ".bak";
    std::remove(backup.c_str());
    std::rename(inUse.c_str(), backup.c_str());
    Open(false);
}

std::string TextLogFileC::TimePrefix()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    const time_t seconds = now.tv_sec;
    localtime_r(&seconds, &local);
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "[ %d/%d/%d %02d:%02d:%02d:%03d ] ", local.tm_mon + 1, local.tm_mday,
                  local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(now.tv_nsec / 1000000));
    return buffer;
}

bool TextLogFileC::WriteLine(const char* text)
{
    if (m_stream == nullptr || text == nullptr)
        return false;
    const std::string prefix = TimePrefix();
    const std::size_t length = std::strlen(text);
    RotateIfFull(prefix.size() + length);
    // The rotation closes the stream and may fail to open a new one, so the check above no longer
    // holds here.
    if (m_stream == nullptr)
        return false;
    // The three results are kept apart so that the flush is tried even after a short write.
    const bool prefixOk = std::fwrite(prefix.data(), 1, prefix.size(), m_stream) == prefix.size();
    const bool textOk = std::fwrite(text, 1, length, m_stream) == length;
    const bool flushOk = std::fflush(m_stream) == 0;
    return prefixOk && textOk && flushOk;
}
