/*
 * Translates Windows style paths into paths below one root folder, which is looked up in the
 * environment at each mapping. The directory functions and JoinWindowsPath give Windows paths,
 * which must go through MapDrivePath before they reach the file system; EnsureParentDirectory
 * expects a path already mapped.
 */
#include "Platform/DrivePath.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace Platform {

std::string VekRoot()
{
    const char* root = std::getenv("VEK_ROOT");
    if (root && *root)
        return root;
    const char* home = std::getenv("HOME");
    if (home && *home)
        return std::string(home) + "/.local/share/vek";
    return "/var/lib/vek";
}

std::string MapDrivePath(std::string_view path)
{
    std::string out;
    out.reserve(path.size() + 32);
    std::string_view rest = path;
    // The casts keep bytes above 127 from reaching isalpha as negative values, which is undefined.
    const bool hasDrive = path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
    if (hasDrive) {
        out = VekRoot();
        out += '/';
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(path[0])));
        rest = path.substr(2);
        // "D:x" has no separator after the colon and becomes root/d/x; a bare "D:" becomes root/d.
        if (!rest.empty() && rest[0] != '\\' && rest[0] != '/')
            out += '/';
    }
    for (char c : rest)
        out += (c == '\\') ? '/' : c;
    return out;
}

const char* WindowsDirectory()
{
    return "C:\\WINDOWS";
}

const char* ProgramDirectory()
{
    return "C:\\Program Files\\QEL\\VEK";
}

std::string JoinWindowsPath(std::string_view directory, std::string_view name)
{
    std::string out(directory);
    if (!out.empty() && out.back() != '\\' && out.back() != '/')
        out += '\\';
    out += name;
    return out;
}

bool EnsureParentDirectory(const std::string& mappedPath)
{
    std::filesystem::path parent = std::filesystem::path(mappedPath).parent_path();
    if (parent.empty())
        return true;
    std::error_code ec;
    std::filesystem::create_directories(parent, ec);
    // Asks for the result because create_directories returns false for a folder that already
    // existed.
    return std::filesystem::is_directory(parent, ec);
}

} // namespace Platform
