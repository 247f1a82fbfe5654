#pragma once
// A report file is written under a temporary name beside its path (the path
// with ".part" added) and renamed to the path once whole, so that a failed
// run leaves no broken file (an earlier file of the name stays). The calls
// go through the file-system layer in use (Platform/FileSystem.h). Paths are
// Windows paths or this machine's; no state, any thread.

#include <string>

namespace ReportFile {

constexpr const char* TEMPORARY_SUFFIX = ".part";

// Writes the temporary file to the disk and renames it to the path (then
// writes the folder). False when either step failed; the temporary file is
// removed then.
bool Commit(const std::string& temporary, const std::string& path);

} // namespace ReportFile
