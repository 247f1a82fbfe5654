// The drive list: the mount table's lines, the kinds by file system and
// device, the access of the mount point, and a cross-check with the
// machine's own findmnt and lsblk.
#include "Platform/DriveProvider.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string RunTool(const char* command)
{
    std::string out;
    // A popen stream has to be closed with pclose, which also waits for the child, so pclose is
    // the deleter. Its exit status is dropped: a command that fails without output gives the same
    // empty string as one that had nothing to say.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command, "r"), pclose);
    if (pipe == nullptr)
        return out;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr)
        out += buffer;
    return out;
}

// The shell's "command -v" exits with 0 when it can resolve the name. The name goes into the
// command line unquoted, so callers pass plain literals.
bool HasTool(const char* name) { return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0; }

// Gives each test a private tree shaped like sysfs: real directories under devices, and links to
// them under class, which is the path the provider is given. Answers then do not depend on the
// disks of the machine, except in the last test, which builds its provider without paths.
class DriveProviderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name keep parallel runs apart. What an earlier run left under the
        // same name has to go first, because creating a link that already exists throws.
        base = fs::temp_directory_path() / ("drives-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base);
        // sysfs: sda (fixed, its partition sda1), sdb (removable=1, sdb1),
        // sdc on a USB bus with removable=0 (sdc1).
        MakeDisk("pci0/ata1/block/sda", "0");
        // Apart from its name, only the usb2 part of the path sets sdc apart from sda: both say
        // removable 0, yet sdc1 is expected as Usb and sda1 is not listed.
        MakeDisk("pci0/usb2/2-1/block/sdc", "0");
        MakeDisk("pci0/ata2/block/sdb", "1");
    }
    void TearDown() override { fs::remove_all(base); }

    // For "pci0/ata1/block/sda" this makes the folder sda with sda1 inside it and links both names
    // flat under class. Only the disk gets a "removable" file, so the flag for a partition has to
    // be found through its parent.
    void MakeDisk(const std::string& path, const char* removable)
    {
        const fs::path disk = base / "devices" / path;
        const fs::path part = disk / (disk.filename().string() + "1");
        fs::create_directories(part);
        std::ofstream(disk / "removable") << removable << "\n";
        std::ofstream(part / "partition") << "1\n";
        fs::create_directories(base / "class");
        fs::create_directory_symlink(disk, base / "class" / disk.filename());
        fs::create_directory_symlink(part, base / "class" / part.filename());
    }

    DriveProvider Provider(const std::string& table)
    {
        // The temporary stream closes at the end of this statement, so the table is on disk before
        // the provider gets its path. A second call in the same test overwrites it.
        std::ofstream(base / "mountinfo") << table;
        return DriveProvider((base / "mountinfo").string(), (base / "class").string());
    }

    fs::path base;
};

TEST_F(DriveProviderTest, ParsesLinesAndEscapes)
{
    // The number of optional fields before the lone "-" varies: two in the first line, none in the
    // last. The third line has no such separator and is dropped like the garbage, which leaves two
    // mounts of four lines.
    const auto mounts = DriveProvider::ParseMountInfo(
        "36 35 98:0 /mnt1 /media/show\\040stick rw,noatime master:1 shared:2 - vfat /dev/sdb1 rw\n"
        "garbage line\n"
        "37 35 98:0 / /x rw no-separator-here ext4 /dev/sda1 rw\n"
        "38 35 0:4 / /mnt/share rw - cifs //server/shows rw\n");
    ASSERT_EQ(mounts.size(), 2U);
    EXPECT_EQ(mounts[0].mountPoint, "/media/show stick");
    EXPECT_EQ(mounts[0].fsType, "vfat");
    EXPECT_EQ(mounts[0].source, "/dev/sdb1");
    EXPECT_EQ(mounts[1].fsType, "cifs");
    // A backslash with three octal digits becomes one character: 134 is a backslash, 011 a tab.
    // "\9" is no such group and stays as it is.
    EXPECT_EQ(DriveProvider::Unescape("a\\134b\\011c\\9"), "a\\b\tc\\9");
}

TEST_F(DriveProviderTest, KindsByFileSystemAndDevice)
{
    const DriveProvider provider = Provider("");
    using K = DriveProvider::DriveKind;
    struct CaseC {
        const char* fsType;
        const char* source;
        bool listed;
        // Compared only when the row is listed; in the other rows Usb is a filler.
        K kind;
    } cases[] = {
        {"nfs4", "server:/shows", true, K::Remote},      {"cifs", "//server/shows", true, K::Remote},
        {"smb3", "//server/shows", true, K::Remote},      {"fuse.sshfs", "me@host:", true, K::Remote},
        {"9p", "shows", true, K::Remote},                 {"iso9660", "/dev/loop0", true, K::CdRom},
        {"udf", "/dev/sr1", true, K::CdRom},              {"vfat", "/dev/sr0", true, K::CdRom},
        {"vfat", "/dev/sdb1", true, K::Usb},              {"ext4", "/dev/sdb", true, K::Usb},
        {"exfat", "/dev/sdc1", true, K::Usb},             {"ext4", "/dev/sda1", false, K::Usb},
        {"ext4", "/dev/sda", false, K::Usb},              {"tmpfs", "tmpfs", false, K::Usb},
        {"ext4", "/dev/nosuchdisk1", false, K::Usb},      {"ext4", "/dev/..", false, K::Usb},
    };
    for (const CaseC& c : cases) {
        DriveProvider::DriveKind kind = K::Usb;
        const bool listed = provider.KindOf({"/m", c.fsType, c.source}, kind);
        EXPECT_EQ(listed, c.listed) << c.fsType << " " << c.source;
        if (listed)
            EXPECT_EQ(kind, c.kind) << c.fsType << " " << c.source;
    }
}

TEST_F(DriveProviderTest, ListsDrivesWithTheirAccess)
{
    const fs::path stick = base / "stick";
    fs::create_directories(stick);
    // Four lines give two drives: the fixed sda1 is left out, the stick's repeated mount counts
    // once, and the share comes before the stick although its line is later.
    const std::string table = "1 0 8:0 / / rw - ext4 /dev/sda1 rw\n"
                              "2 1 8:17 / " + stick.string() + " rw - vfat /dev/sdb1 rw\n"
                              "3 1 0:40 / /nonexistent/share rw - nfs server:/x rw\n"
                              "4 1 8:17 / " + stick.string() + " rw - vfat /dev/sdb1 rw\n";
    const std::vector<DriveProvider::DriveC> drives = Provider(table).Drives();
    ASSERT_EQ(drives.size(), 2U);
    // A share whose mount point cannot be reached stays in the list, with both access flags false.
    EXPECT_EQ(drives[0].mountPoint, "/nonexistent/share");
    EXPECT_FALSE(drives[0].readable);
    EXPECT_FALSE(drives[0].writable);
    EXPECT_EQ(drives[1].mountPoint, stick.string());
    EXPECT_EQ(drives[1].kind, DriveProvider::DriveKind::Usb);
    EXPECT_TRUE(drives[1].readable);
}

TEST_F(DriveProviderTest, AgreesWithFindmntAndLsblk)
{
    if (!HasTool("findmnt") || !HasTool("lsblk"))
        GTEST_SKIP() << "findmnt or lsblk missing";
    std::ifstream in(DriveProvider::kMountInfoPath);
    std::stringstream text;
    text << in.rdbuf();
    // Multisets, because the same file system type can be mounted more than once on one mount
    // point, and a set would hide a lost duplicate.
    std::multiset<std::string> ours;
    for (const DriveProvider::MountC& mount : DriveProvider::ParseMountInfo(text.str())) {
        // findmnt's raw output escapes such characters while ParseMountInfo has already decoded
        // them, so both sides leave these mounts out.
        if (mount.mountPoint.find_first_of(" \t\\") == std::string::npos)
            ours.insert(mount.mountPoint + " " + mount.fsType);
    }
    std::multiset<std::string> theirs;
    std::istringstream lines(RunTool("findmnt -rn -o TARGET,FSTYPE"));
    for (std::string line; std::getline(lines, line);) {
        if (line.find('\\') == std::string::npos)
            theirs.insert(line);
    }
    EXPECT_EQ(ours, theirs);

    // lsblk's removable flag and transport against the kinds of a disk.
    const DriveProvider provider;
    std::istringstream disks(RunTool("lsblk -rno NAME,RM,TRAN,TYPE"));
    for (std::string line; std::getline(disks, line);) {
        std::istringstream fields(line);
        std::string name, removable, transport, type;
        fields >> name >> removable >> transport >> type;
        // For "sda 0 disk" the last extraction finds nothing and "disk" sits in transport, so the
        // two are shifted.
        if (type.empty()) {
            // No transport: the third field was the type.
            type = transport;
            transport.clear();
        }
        // Partitions are skipped, and so are the sr devices, which the kinds table above expects
        // as CdRom even without a sysfs entry.
        if (type != "disk" || name.rfind("sr", 0) == 0)
            continue;
        DriveProvider::DriveKind kind = DriveProvider::DriveKind::Remote;
        // ext4 is neither a network nor an optical file system, so the device alone decides here.
        const bool listed = provider.KindOf({"/m", "ext4", "/dev/" + name}, kind);
        EXPECT_EQ(listed, removable == "1" || transport == "usb") << line;
    }
}

} // namespace
