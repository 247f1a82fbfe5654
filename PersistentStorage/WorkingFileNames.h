#pragma once
// The names of the working data files. The working pair, the save pair, the
// undo pair and their ".bak" copies all lie in the program's folder
// ("C:\Program Files\QEL\VEK", the console's working directory), so that one
// file of a pair can replace another by a rename on the same disk.

#include <cstdint>
#include <ctime>
#include <string>

namespace WorkingFileNames {

constexpr const char* DATA_FILE = "showdat.dat";
constexpr const char* JOURNAL = "showlog.log";
constexpr const char* MULTI_CONSOLE_DATA_FILE = "showdatmc.dat";
constexpr const char* MULTI_CONSOLE_JOURNAL = "showlogmc.log";
constexpr const char* SAVE_DATA_FILE = "save.dat";
constexpr const char* SAVE_JOURNAL = "save.log";
constexpr const char* UNDO_DATA_FILE = "undo.dat";
constexpr const char* UNDO_JOURNAL = "undo.log";

// The name in the program's folder.
std::string InProgramFolder(const char* name);

// The name with its extension (after the last "." of the file name part)
// replaced by ".bak"; ".bak" appended when it has none.
std::string BackupName(const std::string& name);

// The name with a time stamp appended, where a file that cannot be used is
// moved aside: "<name>.<YYYYmmdd-HHMMSS>".
std::string AsideName(const std::string& name, std::time_t when);

} // namespace WorkingFileNames
