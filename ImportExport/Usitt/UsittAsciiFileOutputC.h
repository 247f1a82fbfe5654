#pragma once
// The USITT ASCII line output over a file: each line ends in CR LF, on this
// machine as on the console's own. The lines go to a temporary file beside
// the target ("<target>~"); Commit writes it to the disk and renames it over
// the target, so a failed export leaves the old file as it was. Without
// Commit the destructor removes the temporary file. Lines are gathered and
// written in pieces of BUFFER_SIZE bytes; a failed write shows at the next
// piece or at Commit. The calls go through Platform::FileSystem(). One
// export; no lock.

#include "ImportExport/Usitt/UsittAsciiOutputC.h"

#include <cstdint>
#include <string>

class UsittAsciiFileOutputC : public UsittAsciiOutputC {
public:
    // windowsPath: the target (a Windows path or a relative one).
    static constexpr std::size_t BUFFER_SIZE = 64 * 1024;

    explicit UsittAsciiFileOutputC(std::string windowsPath);
    ~UsittAsciiFileOutputC() override;
    UsittAsciiFileOutputC(const UsittAsciiFileOutputC&) = delete;
    UsittAsciiFileOutputC& operator=(const UsittAsciiFileOutputC&) = delete;

    // Creates the temporary file; false (with Error set) when it cannot.
    bool Open();
    bool WriteLine(const char* text, std::size_t length) override;
    // When every line was written: syncs, closes and renames the temporary
    // file over the target. False (with Error set) on any failure before or
    // during it; the target is then untouched.
    bool Commit();
    // Why the export failed (empty while nothing failed).
    const std::string& Error() const { return m_error; }

private:
    // Writes the gathered lines; false (failed) when the file took less.
    bool Flush();
    void Fail(const char* what);
    void CloseFile();

    std::string m_target;
    std::string m_temporary;
    int m_fd = -1;
    std::uint64_t m_offset = 0;
    std::string m_buffer;
    bool m_failed = false;
    std::string m_error;
};
