#pragma once
// A USITT ASCII source over bytes in memory (the pointer form does not copy:
// those bytes must outlive the source; the text form keeps a copy), handed out in pieces of at most a given size. It keeps what
// the reader reports. An unreadable source stands for a file that could
// not be opened. No lock: one thread.

#include <cstddef>
#include <string>
#include <vector>

#include "ShowDataObjects/UsittAsciiSourceC.h"

class UsittMemorySourceC : public UsittAsciiSourceC {
public:
    struct ErrorC {
        int code = 0;
        int line = 0;
        bool operator==(const ErrorC&) const = default;
    };
    enum class Access { READABLE, UNREADABLE };

    UsittMemorySourceC(const char* data, std::size_t size, Access access = Access::READABLE);
    explicit UsittMemorySourceC(std::string text, Access access = Access::READABLE);

    void ReportError(int code, int line) override;
    bool Read(char* buffer, int* length) override;
    void ReportNote(const char* text) override;

    // At most this many bytes per Read (at least 1).
    void SetPieceSize(int bytes) { m_pieceSize = bytes < 1 ? 1 : bytes; }
    // Stops recording errors (a benchmark or fuzz run keeps memory flat).
    void SetKeepReports(bool keep) { m_keepReports = keep; }

    const std::vector<ErrorC>& GetErrors() const { return m_errors; }
    const std::vector<std::string>& GetNotes() const { return m_notes; }
    int GetErrorCount() const { return m_errorCount; }
    // Whether code was reported (at line, when line is not negative).
    bool HasError(int code, int line = -1) const;

private:
    std::string m_text;
    const char* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
    Access m_access;
    int m_pieceSize = 1 << 30;
    bool m_keepReports = true;
    int m_errorCount = 0;
    std::vector<ErrorC> m_errors;
    std::vector<std::string> m_notes;
};
