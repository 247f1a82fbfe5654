#pragma once
// The read stream through which the USITT ASCII reader takes a show file:
// the file opened for reading in text mode (a CR LF pair reads as one
// newline, as the console's files were written). A stream whose file could
// not be opened reads as empty. No lock: one thread at a time.

#include <cstdint>
#include <cstdio>

class AsciiFileStreamC {
public:
    // Opens path (Windows form) for reading.
    explicit AsciiFileStreamC(const char* path);
    // Closes the file when it is still open.
    virtual ~AsciiFileStreamC();
    AsciiFileStreamC(const AsciiFileStreamC&) = delete;
    AsciiFileStreamC& operator=(const AsciiFileStreamC&) = delete;

    // The stream is read-only: writing does nothing.
    virtual void Write(const void* buffer, std::uint32_t length);
    // Reads up to length bytes into buffer and stores the count read in
    // length (0 at the end, or when there is no file). True when a file is
    // open.
    virtual bool Read(void* buffer, std::uint32_t& length);

    bool IsOpen() const { return m_file != nullptr; }

private:
    std::FILE* m_file;
};
