#pragma once
// The drives the shell's dialogs offer: the removable and network drives of
// DriveProvider whose mount point is the folder of a drive letter (the
// mapped "E:\"), in letter order, each with the bytes free to this user.
// CD-ROM drives and fixed disks are never offered; a drive whose free space
// cannot be read is left out. Also the shell's size text ("512 b", "1 Kb",
// "1024 Kb", "1 Mb", "4 Gb": whole units, truncated). GUI thread.

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class DriveProvider;

struct ShellDriveC {
    QString root; // "E:\"
    uint64_t freeBytes = 0;
};

// The bytes free on a mount point; false when they cannot be read.
using FreeSpaceT = std::function<bool(const std::string& mountPoint, uint64_t& freeBytes)>;

// drives null: the machine's table; freeSpace empty: statvfs of the mount.
std::vector<ShellDriveC> ListShellDrives(const DriveProvider* drives = nullptr, const FreeSpaceT& freeSpace = {});

// "%1 Gb" above 2^30, "%1 Mb" above 2^20, "%1 Kb" above 2^10, else "%1 b";
// translated in the caller's context.
QString ShellSizeText(uint64_t bytes, const char* context);
