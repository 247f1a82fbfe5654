#pragma once
// The show's USITT ASCII export to a file. The file is written beside the
// target and renamed over it only when every line was written, so a failed
// export leaves an existing file as it was. Under the context lock, like
// any reading of the show.

#include <string>

class ShowData;

struct UsittAsciiExportResultC {
    bool written = false;
    // Why it failed (empty when written).
    std::string error;
};

// path: a Windows path or a relative one; versionText follows "$$Software".
// A failure is logged as a warning as well; the caller tells the operator.
UsittAsciiExportResultC ExportShowToAscii(const std::string& path, ShowData& show, const std::string& versionText);
