#pragma once
// A size-limited text log file in the log directory. Each line gets a local
// time prefix "[ m/d/yyyy hh:mm:ss:mmm ] ". A file that would grow past its
// maximum is moved to "<name>.bak" (an older one is deleted) and restarted
// empty. When the log directory cannot be written, the bare file name in the
// working directory is used instead.
//
// Not thread-safe: one owner at a time (the assertion log makes one per
// line, the mutex log's writer thread owns its own).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

class TextLogFileC {
public:
    // Builds the primary path from the current log directory and the name;
    // the stream stays closed.
    TextLogFileC(const char* fileName, uint32_t maxBytes);
    ~TextLogFileC();
    TextLogFileC(const TextLogFileC&) = delete;
    TextLogFileC& operator=(const TextLogFileC&) = delete;

    // True at once when open; otherwise tries the primary path, then the
    // fall-back, with mode "a" (append) or "w" (truncate).
    bool Open(bool append);
    // When the current position plus bytes exceeds the maximum: closes,
    // replaces "<path in use>.bak" with the file and opens anew ("w").
    void RotateIfFull(std::size_t bytes);
    // Writes the time prefix and the text (callers end it with "\n"), then
    // flushes. False when closed, the text is null or a write failed.
    bool WriteLine(const char* text);
    void Close();

    bool IsOpen() const { return m_stream != nullptr; }
    // 0: the primary path is in use; 1: the fall-back.
    int PathIndex() const { return m_pathIndex; }
    const std::string& PrimaryPath() const { return m_primaryPath; }
    const std::string& FallbackPath() const { return m_fallbackPath; }

    // "[ m/d/yyyy hh:mm:ss:mmm ] " of the local time now.
    static std::string TimePrefix();

private:
    const std::string& PathInUse() const { return m_pathIndex == 0 ? m_primaryPath : m_fallbackPath; }

    int m_pathIndex;
    std::string m_primaryPath;  // Windows form: log directory + name
    std::string m_fallbackPath; // the bare name (working directory)
    std::FILE* m_stream;
    uint32_t m_maxBytes;
};
