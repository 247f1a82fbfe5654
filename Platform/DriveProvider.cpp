/*
 * Lists the mounts a user would call drives. Drives reads the mount table afresh on each call,
 * ParseMountInfo cuts it into mounts, and KindOf sorts each by file system type and source, going
 * to sysfs only for a device that is neither network nor optical. Mounts without a kind are
 * dropped, and the rest are probed for access.
 */
#include "Platform/DriveProvider.h"

#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace {

constexpr std::array<std::string_view, 7> kNetworkTypes = {"nfs", "nfs4", "cifs", "smb3", "sshfs", "fuse.sshfs", "9p"};
constexpr std::array<std::string_view, 2> kOpticalTypes = {"iso9660", "udf"};
constexpr std::string_view kDevicePrefix = "/dev/";
constexpr std::string_view kOpticalDevice = "/dev/sr";
constexpr std::string_view kUsbBus = "/usb";
constexpr std::string_view kFieldSeparator = "-";
// The fields before the optional ones: id, parent, device, root, mount
// point, options.
constexpr std::size_t kFixedFields = 6;
constexpr std::size_t kMountPointField = 4;
constexpr int kOctalDigits = 3;
constexpr int kOctalBase = 8;

template <std::size_t N> bool IsOneOf(const std::array<std::string_view, N>& list, std::string_view value)
{
    for (std::string_view entry : list) {
        if (entry == value)
            return true;
    }
    return false;
}

std::string ReadFile(const std::string& path)
{
    // A file that cannot be opened gives an empty string, which the callers read as no mounts or
    // as not removable. The stream is read to its end, as files under /proc report no useful size.
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string_view> SplitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t end = line.find(' ', at);
        const std::size_t stop = end == std::string_view::npos ? line.size() : end;
        if (stop > at)
            fields.push_back(line.substr(at, stop - at));
        at = stop + 1;
    }
    return fields;
}

bool IsOctalDigit(char c) { return c >= '0' && c <= '7'; }

} // namespace

DriveProvider::DriveProvider() : DriveProvider(kMountInfoPath, kSysBlockPath) {}

DriveProvider::DriveProvider(std::string mountInfoPath, std::string sysBlockPath)
    : m_mountInfoPath(std::move(mountInfoPath)), m_sysBlockPath(std::move(sysBlockPath))
{
}

std::string DriveProvider::Unescape(std::string_view field)
{
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        // All three digits must lie inside the field; a backslash without them is copied as it
        // stands.
        if (field[i] == '\\' && i + kOctalDigits < field.size() && IsOctalDigit(field[i + 1]) &&
            IsOctalDigit(field[i + 2]) && IsOctalDigit(field[i + 3])) {
            // "\040" gives (0 * 8 + 4) * 8 + 0 = 32, a blank, and "\134" gives 92, a backslash.
            // Decoded characters are not scanned again, so a decoded backslash cannot start
            // another escape.
            const int value = ((field[i + 1] - '0') * kOctalBase + (field[i + 2] - '0')) * kOctalBase +
                              (field[i + 3] - '0');
            out.push_back(static_cast<char>(value));
            i += kOctalDigits;
        } else {
            out.push_back(field[i]);
        }
    }
    return out;
}

std::vector<DriveProvider::MountC> DriveProvider::ParseMountInfo(std::string_view text)
{
    std::vector<MountC> mounts;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        const std::vector<std::string_view> fields = SplitFields(text.substr(at, stop - at));
        at = stop + 1;
        // The shortest usable line has the fixed fields, the separator and a type; the source is
        // checked for once the separator is found.
        if (fields.size() < kFixedFields + 2)
            continue;
        // The number of optional fields varies, so the separator has to be searched for: with none
        // it is field 6, with one such as "shared:1" it is field 7, and type and source are then
        // fields 8 and 9. Starting behind the fixed fields keeps a "-" among them from being taken
        // for it.
        std::size_t separator = kFixedFields;
        while (separator < fields.size() && fields[separator] != kFieldSeparator)
            ++separator;
        // The file system type and the source follow the separator.
        if (separator + 2 >= fields.size())
            continue;
        MountC mount;
        mount.mountPoint = Unescape(fields[kMountPointField]);
        mount.fsType = std::string(fields[separator + 1]);
        mount.source = Unescape(fields[separator + 2]);
        mounts.push_back(std::move(mount));
    }
    return mounts;
}

// For /dev/sdb1 the name sdb1 is looked up in the sysfs block folder, its link is followed to the
// real folder inside that of sdb, and the answer is read from sdb. Any lookup that fails means not
// removable.
bool DriveProvider::IsRemovableDevice(const std::string& source) const
{
    namespace fs = std::filesystem;
    std::error_code error;
    // /dev/disk/by-label/... and /dev/mapper links lead to the device node.
    fs::path device = fs::path(source);
    if (fs::is_symlink(device, error)) {
        device = fs::canonical(device, error);
        if (error)
            return false;
    }
    const std::string name = device.filename().string();
    if (name.empty() || name == "." || name == "..")
        return false;
    // The entries are links into the device tree. Only the resolved path has the disk as a
    // partition's parent and shows the bus it hangs on.
    const fs::path entry = fs::canonical(fs::path(m_sysBlockPath) / name, error);
    if (error)
        return false;
    // A partition's removable flag sits on its disk, one folder up.
    const fs::path disk = fs::exists(entry / "partition", error) ? entry.parent_path() : entry;
    // Tested before the flag, because USB hard disks commonly report removable as 0.
    if (disk.string().find(kUsbBus) != std::string::npos)
        return true;
    const std::string removable = ReadFile((disk / "removable").string());
    // The file's text ends in a newline, so only its first character is compared.
    return !removable.empty() && removable[0] == '1';
}

// The order decides: a disc in a USB drive, or a stick holding iso9660, is CdRom and never reaches
// the USB test. When the answer is false, kind is left as it was.
bool DriveProvider::KindOf(const MountC& mount, DriveKind& kind) const
{
    if (IsOneOf(kNetworkTypes, mount.fsType)) {
        kind = DriveKind::Remote;
        return true;
    }
    if (IsOneOf(kOpticalTypes, mount.fsType) || mount.source.rfind(kOpticalDevice, 0) == 0) {
        kind = DriveKind::CdRom;
        return true;
    }
    // Sources such as "tmpfs" or "proc" are no device paths and are turned away before sysfs is
    // asked.
    if (mount.source.rfind(kDevicePrefix, 0) == 0 && IsRemovableDevice(mount.source)) {
        kind = DriveKind::Usb;
        return true;
    }
    return false;
}

std::vector<DriveProvider::DriveC> DriveProvider::Drives() const
{
    std::vector<DriveC> drives;
    for (const MountC& mount : ParseMountInfo(ReadFile(m_mountInfoPath))) {
        DriveC drive;
        if (!KindOf(mount, drive.kind))
            continue;
        drive.mountPoint = mount.mountPoint;
        // Listing a folder needs read permission and entering it needs search permission, hence
        // both together.
        drive.readable = ::access(mount.mountPoint.c_str(), R_OK | X_OK) == 0;
        drive.writable = ::access(mount.mountPoint.c_str(), W_OK) == 0;
        // Removes the earlier mount at the same point, so the drive takes the later one's place in
        // the order. One match at most can exist, as this runs before each insertion, and the loop
        // must stop there because erase invalidates the iterator.
        for (auto it = drives.begin(); it != drives.end(); ++it) {
            if (it->mountPoint == drive.mountPoint) {
                drives.erase(it);
                break;
            }
        }
        drives.push_back(std::move(drive));
    }
    return drives;
}
