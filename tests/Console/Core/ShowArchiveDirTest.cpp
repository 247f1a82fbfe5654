/*
 * Checks how the archive folder is read from the Shell section of vek.ini, normalised and written
 * back, and how file names are judged against it. The path is empty until InitArchivePath has run,
 * so the folder tests call that first. The time stamp check is static and needs no set-up.
 */
#include "Console/Core/ShowArchiveDirC.h"

#include "Platform/PrivateProfile.h"
#include "Support/TempVekRoot.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

std::string IniValue()
{
    return Platform::GetPrivateProfileString("Shell", "ShowArchivePath", "<missing>", "vek.ini");
}

TEST(ShowArchiveDir, TheSettingGetsATrailingSeparatorAndIsWrittenBack)
{
    struct Row {
        const char* stored; // null: no key
        std::string path;
    };
    // A missing key yields the default folder. Slashes turn into backslashes in a path with a
    // drive letter, while a path that starts with a slash keeps its slashes, also for the added
    // separator.
    const Row rows[] = {
        {nullptr, "D:\\ShowArchive\\"},
        {"E:/Shows", "E:\\Shows\\"},
        {"E:\\Shows\\", "E:\\Shows\\"},
        {"/srv/shows", "/srv/shows/"},
        {"", QDir::currentPath().toStdString() + "/"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored == nullptr ? "missing" : row.stored);
        TempVekRoot root;
        if (row.stored != nullptr) {
            Platform::WritePrivateProfileString("Shell", "ShowArchivePath", row.stored, "vek.ini");
        }
        ShowArchiveDirC archive;
        EXPECT_TRUE(archive.GetArchivePath().isEmpty());
        archive.InitArchivePath();
        EXPECT_EQ(archive.GetArchivePath().toStdString(), row.path);
        EXPECT_EQ(IniValue(), row.path);
    }
}

TEST(ShowArchiveDir, AVeryLongSettingKeepsRoomForItsSeparator)
{
    TempVekRoot root;
    // 303 characters go in and PATH_SIZE - 1 must come out with a backslash last, so the text has
    // to be cut before the separator is added.
    const std::string longPath = "D:\\" + std::string(300, 'a');
    Platform::WritePrivateProfileString("Shell", "ShowArchivePath", longPath.c_str(), "vek.ini");
    ShowArchiveDirC archive;
    archive.InitArchivePath();
    const std::string path = archive.GetArchivePath().toStdString();
    EXPECT_EQ(path.size(), static_cast<std::size_t>(ShowArchiveDirC::PATH_SIZE - 1));
    EXPECT_EQ(path.back(), '\\');
}

TEST(ShowArchiveDir, FilesInTheFolderOrBelowAreInTheArchive)
{
    TempVekRoot root;
    ShowArchiveDirC archive;
    archive.InitArchivePath();
    struct Row {
        const char* path;
        bool inside;
        const char* relative;
    };
    // Letter case and slash direction do not matter, and ".." is resolved before the comparison:
    // the third path is really D:\Other\Lear.zod. The folder itself does not count as inside, and
    // a path on another drive comes back unchanged.
    const Row rows[] = {
        {"D:\\ShowArchive\\Hamlet.zod", true, "Hamlet.zod"},
        {"d:/showarchive/Tour/Lear.zod", true, "Tour/Lear.zod"},
        {"D:\\ShowArchive\\..\\Other\\Lear.zod", false, "../Other/Lear.zod"},
        {"D:\\ShowArchive", false, "../ShowArchive"},
        {"E:\\ShowArchive\\Hamlet.zod", false, "E:\\ShowArchive\\Hamlet.zod"},
    };
    for (const Row& row : rows) {
        // The relative text is written for outside paths too; a call that skipped it would leave
        // "untouched".
        QString relative = "untouched";
        EXPECT_EQ(archive.IsInShowArchive(row.path, &relative), row.inside) << row.path;
        EXPECT_EQ(relative.toStdString(), row.relative) << row.path;
    }
}

TEST(ShowArchiveDir, TimeStampedNames)
{
    struct Row {
        const char* name;
        bool stamped;
    };
    // The tail is a space, a 10-character date, a space, an 8-character time and ".zod": 1 + 10 +
    // 1 + 8 + 4 = 24. At least one character must come before it.
    const Row rows[] = {
        {"Rehearsal 2007-08-16 17-06-45.zod", true},
        {"Rehearsal 2007-08-16 17-06-45", false},
        {"Rehearsal_2007-08-16 17-06-45.zod", false},
        {" 2007-08-16 17-06-45.zod", false}, // exactly the 24-character tail
        {"x 2007-08-16 17-06-45.zod", true},
        {"x 2007-08-16 17:06:45.zod", false},
        {"x 2007-0a-16 17-06-45.zod", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ShowArchiveDirC::HasTimeStamp(row.name), row.stamped) << row.name;
}

} // namespace
