#pragma once
// The drives a file chooser offers besides the show archive: removable
// media ("USB"), network shares ("Remote") and optical discs ("CD-ROM"),
// read from the kernel's mount table (/proc/self/mountinfo). Fixed disks and
// the system's own file systems are never listed.
//
// Kinds, by the mount's file system type and its source device:
// - network: nfs, nfs4, cifs, smb3, sshfs (fuse.sshfs), 9p;
// - optical: iso9660 or udf, or a source device /dev/srN;
// - removable: a source block device whose disk has sysfs removable=1 or
//   hangs on a USB bus.
// Readable and writable are access(2) of the mount point (read and search,
// write), so a write-protected stick or a read-only mount reads as not
// writable. Mount points are unescaped ("\040" is a blank).
//
// The class is the one place that knows the mount table: the console's
// browser and the shell's settings pages both use it; tests hand in their
// own table and sysfs folder, or a subclass with a fixed list. No state
// between calls; any thread.

#include <string>
#include <string_view>
#include <vector>

class DriveProvider {
public:
    enum class DriveKind { Usb, Remote, CdRom };

    struct DriveC {
        std::string mountPoint;
        DriveKind kind = DriveKind::Usb;
        bool readable = false;
        bool writable = false;
    };

    // One line of the mount table as far as the kinds need it.
    struct MountC {
        std::string mountPoint;
        std::string fsType;
        std::string source;
    };

    static constexpr const char* kMountInfoPath = "/proc/self/mountinfo";
    static constexpr const char* kSysBlockPath = "/sys/class/block";

    // The machine's own table and sysfs.
    DriveProvider();
    // A table file and a sysfs block folder of the caller's (tests).
    DriveProvider(std::string mountInfoPath, std::string sysBlockPath);
    virtual ~DriveProvider() = default;
    DriveProvider(const DriveProvider&) = default;
    DriveProvider& operator=(const DriveProvider&) = default;

    // The listed drives in the table's order; a mount point mounted twice
    // is listed once (the later mount, which hides the earlier).
    virtual std::vector<DriveC> Drives() const;

    // The mounts of a mountinfo text; malformed lines are skipped.
    static std::vector<MountC> ParseMountInfo(std::string_view text);
    // "\040" and the other octal escapes of the kernel's mount fields.
    static std::string Unescape(std::string_view field);
    // The kind of a mount, false when it is not listed (fixed disks, the
    // system's file systems).
    bool KindOf(const MountC& mount, DriveKind& kind) const;

private:
    bool IsRemovableDevice(const std::string& source) const;

    std::string m_mountInfoPath;
    std::string m_sysBlockPath;
};
