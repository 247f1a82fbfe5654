#pragma once
// Windows drive paths as the console stores and shows them, mapped onto one
// folder tree of this machine.
//
//   "X:\A\B"  ->  $VEK_ROOT/x/A/B   (drive letter lower-cased, '\' -> '/')
//
// Relative paths stay relative (only their separators change). VEK_ROOT,
// when unset or empty, defaults to $HOME/.local/share/vek (or /var/lib/vek
// when HOME is unset too).

#include <string>
#include <string_view>

namespace Platform {

// The folder that stands for the machine's drives. Reads the environment on
// every call, so a test may point each case at its own temporary folder.
std::string VekRoot();

// Maps a Windows path (drive, relative or already a POSIX path) to a path of
// this machine. A POSIX absolute path ("/tmp/x") is returned unchanged.
std::string MapDrivePath(std::string_view windowsPath);

// "C:\WINDOWS": where vek.ini and the keyboard maps live.
const char* WindowsDirectory();

// "C:\Program Files\QEL\VEK": the program's own folder (working data files,
// fall-back logs).
const char* ProgramDirectory();

// Joins a Windows directory and a file name with exactly one backslash.
std::string JoinWindowsPath(std::string_view directory, std::string_view name);

// Creates every missing folder of the mapped path's parent; true when the
// parent exists afterwards.
bool EnsureParentDirectory(const std::string& mappedPath);

} // namespace Platform
