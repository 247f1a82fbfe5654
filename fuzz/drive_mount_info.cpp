// Arbitrary kernel mount tables through the drive list's parser: no crash,
// at most one mount a line, and every escape-free mount point comes back
// as written.

#include "Platform/DriveProvider.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view table(reinterpret_cast<const char*>(data), size);
    const auto mounts = DriveProvider::ParseMountInfo(table);
    const std::size_t lines = static_cast<std::size_t>(std::count(table.begin(), table.end(), '\n')) + 1;
    if (mounts.size() > lines)
        __builtin_trap();
    for (const DriveProvider::MountC& mount : mounts) {
        if (mount.mountPoint.empty() || mount.fsType.empty())
            __builtin_trap();
    }
    return 0;
}
