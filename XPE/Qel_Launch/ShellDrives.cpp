/*
 * Goes through the letters A to Z, maps each root to a folder and looks for a drive mounted there,
 * so the result is ordered by letter whatever the order of the drive table. Both paths pass
 * through Normalised first, because they are compared as plain text. The size text is independent
 * of the listing.
 */
#include "XPE/Qel_Launch/ShellDrives.h"

#include "Platform/DrivePath.h"
#include "Platform/DriveProvider.h"

#include <QCoreApplication>

#include <filesystem>
#include <system_error>

namespace {

constexpr int DRIVE_LETTERS = 26;
constexpr uint64_t KILOBYTE = 1ULL << 10;
constexpr uint64_t MEGABYTE = 1ULL << 20;
constexpr uint64_t GIGABYTE = 1ULL << 30;

// Resolves links where it can and tolerates a missing tail; on an error it only tidies the text.
// Trailing slashes go, so "/media/usb/" equals "/media/usb", but "/" alone stays.
std::string Normalised(const std::string& path)
{
    std::error_code error;
    std::filesystem::path normal = std::filesystem::weakly_canonical(path, error);
    if (error)
        normal = std::filesystem::path(path).lexically_normal();
    std::string text = normal.string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

// Leaves freeBytes untouched on failure.
bool StatFreeSpace(const std::string& mountPoint, uint64_t& freeBytes)
{
    std::error_code error;
    const std::filesystem::space_info space = std::filesystem::space(mountPoint, error);
    if (error)
        return false;
    freeBytes = space.available;
    return true;
}

} // namespace

std::vector<ShellDriveC> ListShellDrives(const DriveProvider* drives, const FreeSpaceT& freeSpace)
{
    const DriveProvider machine;
    const std::vector<DriveProvider::DriveC> listed = (drives != nullptr ? drives : &machine)->Drives();
    std::vector<ShellDriveC> result;
    for (int letter = 0; letter < DRIVE_LETTERS; ++letter) {
        const std::string root = std::string(1, static_cast<char>('A' + letter)) + ":\\";
        const std::string folder = Normalised(Platform::MapDrivePath(root));
        for (const DriveProvider::DriveC& drive : listed) {
            if (drive.kind == DriveProvider::DriveKind::CdRom || Normalised(drive.mountPoint) != folder)
                continue;
            uint64_t freeBytes = 0;
            // Gives up the letter and does not try further entries, since the mount for this
            // folder was already found.
            if (!(freeSpace ? freeSpace(drive.mountPoint, freeBytes) : StatFreeSpace(drive.mountPoint, freeBytes)))
                break;
            result.push_back({QString::fromStdString(root), freeBytes});
            break;
        }
    }
    return result;
}

// The comparisons are strict, so an exact unit stays in the smaller one: 1024 gives "1024 b" and
// 1025 gives "1 Kb".
QString ShellSizeText(uint64_t bytes, const char* context)
{
    if (bytes > GIGABYTE)
        return QCoreApplication::translate(context, "%1 Gb", "gigabytes abbreviation").arg(bytes >> 30U);
    if (bytes > MEGABYTE)
        return QCoreApplication::translate(context, "%1 Mb", "megabytes abbreviation").arg(bytes >> 20U);
    if (bytes > KILOBYTE)
        return QCoreApplication::translate(context, "%1 Kb", "kilobytes abbreviation").arg(bytes >> 10U);
    return QCoreApplication::translate(context, "%1 b", "bytes abbreviation").arg(bytes);
}
