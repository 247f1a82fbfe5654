/*
 * Holds the log directory in one fixed buffer behind a guard. ReadLogDirectory reads and cuts the
 * ini value before it takes the guard, so readers wait only for the copy.
 */
#include "Common/LogDirectory.h"

#include "Common/StringCopy.h"
#include "Platform/PrivateProfile.h"

#include <mutex>

namespace {

std::mutex& DirectoryGuard()
{
    static std::mutex guard;
    return guard;
}

char g_logDirectory[LOG_DIRECTORY_SIZE] = {};

} // namespace

std::string LogDirectoryFromValue(std::string_view value)
{
    std::string text;
    text.reserve(value.size());
    for (char c : value) {
        if (c == '\0')
            break;
        if (c != '\r' && c != '\n')
            text += c;
    }
    // Cutting comes before the separator search, so an overlong path ends at a separator that
    // still fits.
    if (text.size() > LOG_DIRECTORY_SIZE - 1)
        text.resize(LOG_DIRECTORY_SIZE - 1);

    const std::size_t backslash = text.rfind('\\');
    if (backslash != std::string::npos) {
        text.resize(backslash + 1);
    } else {
        // The first slash counts here, not the last: logs/a/vek.log gives logs/.
        const std::size_t slash = text.find('/');
        if (slash != std::string::npos)
            text.resize(slash + 1);
    }
    return text;
}

void ReadLogDirectory()
{
    const std::string value = Platform::GetPrivateProfileString("VEK", "Log", "D:\\", "vek.ini");
    const std::string directory = LogDirectoryFromValue(value);
    std::lock_guard<std::mutex> hold(DirectoryGuard());
    CopyStringBounded(g_logDirectory, directory.c_str(), LOG_DIRECTORY_SIZE);
}

std::string GetLogDirectory()
{
    std::lock_guard<std::mutex> hold(DirectoryGuard());
    return g_logDirectory;
}
