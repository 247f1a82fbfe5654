#pragma once
// The file a USITT ASCII show import reads: the bytes of the file as they
// stand (the reader itself takes CR, LF, CR LF and LF CR as line ends). A
// stream whose file could not be opened reads as empty and reports that it
// cannot be read. It keeps every error and note the reader reports, so that
// the import entry can log them. No lock: one thread at a time.

#include <string>
#include <vector>

#include <cstdio>

#include "ShowDataObjects/UsittAsciiSourceC.h"

class AsciiFileStreamC : public UsittAsciiSourceC {
public:
    struct ErrorC {
        int code = 0;
        int line = 0;
    };

    // Opens path (Windows form) for reading.
    explicit AsciiFileStreamC(const char* path);
    // Closes the file when it is still open.
    ~AsciiFileStreamC() override;
    AsciiFileStreamC(const AsciiFileStreamC&) = delete;
    AsciiFileStreamC& operator=(const AsciiFileStreamC&) = delete;

    void ReportError(int code, int line) override;
    // Reads up to *length bytes; false (and 0 bytes) when no file is open.
    bool Read(char* buffer, int* length) override;
    void ReportNote(const char* text) override;

    bool IsOpen() const { return m_file != nullptr; }
    const std::vector<ErrorC>& GetErrors() const { return m_errors; }
    const std::vector<std::string>& GetNotes() const { return m_notes; }

private:
    std::FILE* m_file;
    std::vector<ErrorC> m_errors;
    std::vector<std::string> m_notes;
};
