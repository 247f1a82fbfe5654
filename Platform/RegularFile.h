#pragma once
// Reading files that must be regular files (settings, tables, libraries,
// maps). The file is opened without blocking, so a FIFO that waits for a
// writer or a device that waits for data never holds the caller; anything
// but a regular file is refused. Paths are native (already mapped). No
// state; any thread.

#include <string>

namespace Platform {

// Returned in error for a FIFO, a socket, a device or a folder.
constexpr int NOT_A_REGULAR_FILE_ERROR = 22; // EINVAL

// A read-only descriptor of the regular file at path (the caller closes
// it), or -1 with error set to open's errno or NOT_A_REGULAR_FILE_ERROR.
int OpenRegularFile(const std::string& path, int& error);

// The whole regular file appended to text; false (text as it was) when it
// cannot be opened or is no regular file.
bool ReadRegularFile(const std::string& path, std::string& text);

} // namespace Platform
