/*
 * Derives the full path, backup name and time-stamped name of a working file, each returned as a
 * new string.
 */
#include "PersistentStorage/WorkingFileNames.h"

#include "Platform/DrivePath.h"

namespace WorkingFileNames {

std::string InProgramFolder(const char* name)
{
    return Platform::JoinWindowsPath(Platform::ProgramDirectory(), name);
}

std::string BackupName(const std::string& name)
{
    const std::string::size_type separator = name.find_last_of("\\/");
    const std::string::size_type dot = name.rfind('.');
    // A dot before the last separator belongs to a folder: "C:\a.b\show" becomes
    // "C:\a.b\show.bak", not "C:\a.bak".
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
        return name + ".bak";
    return name.substr(0, dot) + ".bak";
}

std::string AsideName(const std::string& name, std::time_t when)
{
    std::tm parts {};
    localtime_r(&when, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &parts);
    return name + "." + stamp;
}

} // namespace WorkingFileNames
