/*
 * Collects the show files below a folder into a map the caller owns, walking subfolders by
 * recursion. ScanShowFiles filters the entries, ShowExtension picks the file kinds, and
 * AddShowFile decides on the key: normally the relative path with no value, but with latestOnly a
 * stamped ".zod" file goes under its path without the stamp, so that its versions compete for one
 * entry. Keys use backslashes; only the folder to be opened goes through MapDrivePath. The map is
 * added to and not cleared.
 */
#include "XPE/Qel_Launch/ShowFileScan.h"

#include "Platform/DrivePath.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace {

constexpr std::size_t EXTENSION_LENGTH = 4;
constexpr std::array<const char*, 5> SHOW_EXTENSIONS = {".zod", ".alq", ".asc", ".pdf", ".txt"};
constexpr const char* VERSIONED_EXTENSION = ".zod";
// Offsets of the separators inside the stamp, and of each number.
constexpr std::size_t YEAR_AT = 0;
constexpr std::size_t MONTH_AT = 5;
constexpr std::size_t DAY_AT = 8;
constexpr std::size_t HOUR_AT = 11;
constexpr std::size_t MINUTE_AT = 14;
constexpr std::size_t SECOND_AT = 17;
constexpr std::array<std::pair<std::size_t, char>, 5> STAMP_SEPARATORS = {
    {{4, '-'}, {7, '-'}, {10, ' '}, {13, '-'}, {16, '-'}}};

bool EndsWithSeparator(std::string_view text) { return !text.empty() && (text.back() == '\\' || text.back() == '/'); }

std::string Join(std::string_view folder, std::string_view name)
{
    std::string joined(folder);
    // A drive root already ends with a separator: "D:\" and "Shows" give "D:\Shows", and adding
    // "a.zod" to that gives "D:\Shows\a.zod".
    if (!EndsWithSeparator(folder))
        joined += '\\';
    joined += name;
    return joined;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t index = 0; index < a.size(); ++index) {
        // std::tolower is undefined for negative values, which a plain char above 127 can be;
        // hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[index])) != std::tolower(static_cast<unsigned char>(b[index])))
            return false;
    }
    return true;
}

// The extension it counts by, or null.
const char* ShowExtension(std::string_view name)
{
    // Without this test the subtraction below would wrap for a short name.
    if (name.size() < EXTENSION_LENGTH)
        return nullptr;
    const std::string_view tail = name.substr(name.size() - EXTENSION_LENGTH);
    for (const char* extension : SHOW_EXTENSIONS) {
        if (EqualsIgnoringCase(tail, extension))
            return extension;
    }
    return nullptr;
}

void AddShowFile(bool latestOnly, const char* extension, const std::string& relative, ExportFileMap& files)
{
    // The extension comes from the table in lower case, so "A.ZOD" is matched here as well.
    if (latestOnly && std::string_view(extension) == VERSIONED_EXTENSION) {
        ShowFileInfo info;
        if (std::optional<std::string> key = ParseShowFileStamp(relative, info)) {
            auto found = files.find(*key);
            // On equal stamps the file found first stays. Of 13-45-09 and 13-50-00 on the same day
            // the second wins, in whichever order they are met.
            if (found != files.end() && found->second.has_value() && found->second->IsNewerOrSame(info))
                return;
            info.path = relative;
            files[*key] = info;
            return;
        }
    }
    // Also taken by a ".zod" file without a stamp. emplace leaves an entry that already has this
    // key as it is.
    files.emplace(relative, std::nullopt);
}

} // namespace

std::optional<std::string> ParseShowFileStamp(const std::string& path, ShowFileInfo& info)
{
    if (path.size() < SHOW_STAMP_MIN_LENGTH)
        return std::nullopt;
    // The size is unsigned and would wrap for a path shorter than the offset, so the length is
    // tested first.
    const std::size_t start = path.size() - SHOW_STAMP_FROM_END;
    for (const auto& [offset, separator] : STAMP_SEPARATORS) {
        if (path[start + offset] != separator)
            return std::nullopt;
    }
    const char* stamp = path.c_str() + start;
    // atoi stops at the first character that is not a digit, so "2024-05-17 13-45-09" gives 2024,
    // 5, 17, 13, 45 and 9. Only the separators were checked: a field without digits reads as 0.
    // When they do not match, info is left untouched.
    info.year = static_cast<int32_t>(std::atoi(stamp + YEAR_AT));
    info.month = static_cast<uint8_t>(std::atoi(stamp + MONTH_AT));
    info.day = static_cast<uint8_t>(std::atoi(stamp + DAY_AT));
    info.hour = static_cast<uint8_t>(std::atoi(stamp + HOUR_AT));
    info.minute = static_cast<uint8_t>(std::atoi(stamp + MINUTE_AT));
    info.second = static_cast<uint8_t>(std::atoi(stamp + SECOND_AT));
    return path.substr(0, path.size() - SHOW_STAMP_TAIL);
}

void ScanShowFiles(bool latestOnly, const std::optional<std::string>& root, const std::optional<std::string>& subFolder,
                   ExportFileMap& files)
{
    if (!root.has_value())
        return;
    const std::string folder = subFolder.has_value() ? Join(*root, *subFolder) : *root;
    std::error_code error;
    std::filesystem::directory_iterator entries(Platform::MapDrivePath(folder), error);
    // A folder that cannot be opened adds nothing, and the scan of its siblings goes on.
    if (error)
        return;
    for (const std::filesystem::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        // A backslash in a name would later read as a folder separator in the key.
        if (name.empty() || name == "." || name == ".." || name.find('\\') != std::string::npos)
            continue;
        std::error_code statError;
        // Linked folders are not entered, so a link to a parent cannot make the recursion endless.
        // Links to files pass.
        if (entry.is_symlink(statError) && entry.is_directory(statError))
            continue;
        if (entry.is_directory(statError)) {
            // The root stays the same and only the relative part grows: "A" and "B" become "A\B",
            // which keeps the keys relative to the root at any depth.
            ScanShowFiles(latestOnly, root, subFolder.has_value() ? Join(*subFolder, name) : name, files);
            continue;
        }
        const char* extension = ShowExtension(name);
        if (extension == nullptr)
            continue;
        AddShowFile(latestOnly, extension, subFolder.has_value() ? Join(*subFolder, name) : name, files);
    }
}
