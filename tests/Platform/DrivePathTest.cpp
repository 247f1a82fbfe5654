/*
 * Checks how Windows paths become paths under the VEK_ROOT folder, where that folder lies by
 * default, and how two path parts are joined.
 */
#include "Platform/DrivePath.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

TEST(DrivePath, MapsDrivesUnderTheRootAndKeepsRelativePaths)
{
    TempVekRoot root;
    // Drive letters of either case end up as lower-case folders, and a separator follows even
    // where the input has none, as in "E:rel". Paths without a drive stay outside the root and
    // just get forward slashes.
    struct Case {
        const char* in;
        std::string out;
    } cases[] = {
        {"C:\\WINDOWS\\vek.ini", root.Path() + "/c/WINDOWS/vek.ini"},
        {"d:\\ShowArchive\\", root.Path() + "/d/ShowArchive/"},
        {"X:\\A\\B", root.Path() + "/x/A/B"},
        {"D:/a/b", root.Path() + "/d/a/b"},
        {"D:", root.Path() + "/d"},
        {"E:rel", root.Path() + "/e/rel"},
        {"log.txt", "log.txt"},
        {"sub\\file.dat", "sub/file.dat"},
        {"/tmp/posix", "/tmp/posix"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Platform::MapDrivePath(c.in), c.out) << c.in;
}

TEST(DrivePath, DefaultRootWhenUnset)
{
    TempVekRoot root; // restores the environment afterwards
    ::unsetenv("VEK_ROOT");
    ::setenv("HOME", "/home/op", 1);
    EXPECT_EQ(Platform::VekRoot(), "/home/op/.local/share/vek");
    ::setenv("VEK_ROOT", "", 1);
    EXPECT_EQ(Platform::VekRoot(), "/home/op/.local/share/vek");
}

TEST(DrivePath, JoinsWithOneSeparator)
{
    EXPECT_EQ(Platform::JoinWindowsPath("C:\\WINDOWS", "vek.ini"), "C:\\WINDOWS\\vek.ini");
    // The folder already ends in a separator, so no second one is added.
    EXPECT_EQ(Platform::JoinWindowsPath("D:\\", "x"), "D:\\x");
    EXPECT_EQ(Platform::JoinWindowsPath("", "x"), "x");
}
