/*
 * Checks the reading and writing of INI files with the rules of the Windows profile calls, on real
 * files below a temporary root. The tests mostly put raw bytes in place with TempVekRoot, call the
 * profile functions with the bare name "vek.ini", and compare the values returned or the exact
 * bytes of the file. Reads fall back to the caller's default when file, section or key is missing.
 * Writes edit single lines and leave the rest of the text as it was.
 */
#include "Platform/PrivateProfile.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <thread>
#include <vector>

using namespace Platform;

class PrivateProfileTest : public ::testing::Test {
protected:
    TempVekRoot root;
    // Has to stay below root: members are initialized in the order of declaration, and the
    // resolved path lies inside that root.
    std::string path = ResolveProfilePath("vek.ini");
};

TEST_F(PrivateProfileTest, FileNameWithoutFolderLiesInTheWindowsDirectory)
{
    EXPECT_EQ(path, root.Path() + "/c/WINDOWS/vek.ini");
    EXPECT_EQ(ResolveProfilePath("D:\\cfg\\x.ini"), root.Path() + "/d/cfg/x.ini");
}

TEST_F(PrivateProfileTest, ReadsWithWindowsSemantics)
{
    TempVekRoot::WriteFile(path,
        "; comment\r\n"
        "[VEK]\r\n"
        "  Log =  D:\\logs\\  \r\n"
        "language=1031\r\n"
        "LANGUAGE=9999\r\n"
        "Quoted=\"  padded  \"\r\n"
        "Neg=-22abc\r\n"
        "Text=abc\r\n"
        "[vek]\r\n"
        "Other=second section\r\n"
        "[DMX]\n"
        "TickSize=30\n");
    // Section and key match without case, and the blanks around key and value are cut, while the
    // trailing backslash belongs to the value.
    EXPECT_EQ(GetPrivateProfileString("vek", "LOG", "x", "vek.ini"), "D:\\logs\\");
    EXPECT_EQ(GetPrivateProfileInt("VEK", "Language", 1033, "vek.ini"), 1031); // first key wins
    // One pair of quotes is taken off, and the blanks inside it are kept.
    EXPECT_EQ(GetPrivateProfileString("VEK", "Quoted", "", "vek.ini"), "  padded  ");
    // Conversion stops at the first character that is no digit, so "-22abc" is -22. "abc" below
    // gives 0 and not the default 5, because the key does exist.
    EXPECT_EQ(GetPrivateProfileInt("VEK", "Neg", 0, "vek.ini"), -22);
    EXPECT_EQ(GetPrivateProfileInt("VEK", "Text", 5, "vek.ini"), 0);
    // The key stands only in the second [vek] section, which is not searched, so the default comes
    // back, and with its trailing blanks cut.
    EXPECT_EQ(GetPrivateProfileString("VEK", "Other", "dflt  ", "vek.ini"), "dflt"); // first section wins
    EXPECT_EQ(GetPrivateProfileInt("dmx", "ticksize", 22, "vek.ini"), 30); // LF lines too
    EXPECT_EQ(GetPrivateProfileInt("DMX", "Missing", 22, "vek.ini"), 22);
    EXPECT_EQ(GetPrivateProfileInt("None", "x", 7, "missing.ini"), 7);
}

// A FIFO in place of the file is read as no file, at once (no writer is
// waited for).
TEST_F(PrivateProfileTest, AFifoInPlaceOfTheFileReadsAsNoFile)
{
    // The folder for vek.ini has to exist first, since mkfifo creates no parents.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    EXPECT_EQ(GetPrivateProfileInt("VEK", "Language", 1033, "vek.ini"), 1033);
    EXPECT_EQ(GetPrivateProfileString("VEK", "Log", "D:\\", "vek.ini"), "D:\\");
}

// Whatever was left under the temporary name of a write (a pipe, which
// would block the write, or a link, which would send it elsewhere) is
// replaced: the setting is stored and nothing outside is touched.
TEST_F(PrivateProfileTest, APipeOrLinkLeftAtTheTemporaryNameNeitherBlocksNorRedirectsAWrite)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const std::string temporary = path + ".tmp";
    const std::string outside = root.Path() + "/outside.txt";
    TempVekRoot::WriteFile(outside, "untouched");
    for (const bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "pipe" : "link");
        std::filesystem::remove(temporary);
        if (pipe)
            ASSERT_EQ(::mkfifo(temporary.c_str(), 0644), 0);
        else
            std::filesystem::create_symlink(outside, temporary);
        // A different value in each round, so the second cannot pass on what the first one stored.
        const std::string value = pipe ? "31" : "32";
        ASSERT_TRUE(WritePrivateProfileString("DMX", "TickSize", value.c_str(), "vek.ini"));
        EXPECT_EQ(GetPrivateProfileString("DMX", "TickSize", "", "vek.ini"), value);
        // symlink_status looks at the name itself; a plain exists() would follow a link and miss a
        // dangling one.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(temporary)));
        EXPECT_EQ(TempVekRoot::ReadFile(outside), "untouched");
    }
}

TEST_F(PrivateProfileTest, WriteCreatesFileAndSectionAndKeepsOtherLines)
{
    ASSERT_TRUE(WritePrivateProfileString("DMX", "TickSize", "22", "vek.ini"));
    EXPECT_EQ(TempVekRoot::ReadFile(path), "[DMX]\r\nTickSize=22\r\n");

    TempVekRoot::WriteFile(path,
        "; keep me\r\n[VEK]\r\nLog=D:\\\r\n; inner comment\r\n\r\n[DMX]\r\nTickSize=30\r\n");
    // The new key goes after the last line of [VEK] that has text, ahead of the blank line that
    // parts it from [DMX].
    ASSERT_TRUE(WritePrivateProfileString("vek", "Language", "1033", "vek.ini"));
    // An existing line is replaced where it stands. The key takes the spelling of this call, while
    // the section header keeps its own.
    ASSERT_TRUE(WritePrivateProfileString("dmx", "TICKSIZE", "40", "vek.ini"));
    // A section that is not there yet is appended at the end.
    ASSERT_TRUE(WritePrivateProfileString("MultiConsole", "Mode", "1", "vek.ini"));
    EXPECT_EQ(TempVekRoot::ReadFile(path),
        "; keep me\r\n[VEK]\r\nLog=D:\\\r\n; inner comment\r\nLanguage=1033\r\n\r\n"
        "[DMX]\r\nTICKSIZE=40\r\n[MultiConsole]\r\nMode=1\r\n");
}

TEST_F(PrivateProfileTest, NullValueRemovesKeyAndNullKeyRemovesSection)
{
    TempVekRoot::WriteFile(path, "[A]\nx=1\ny=2\n[B]\nz=3\n");
    ASSERT_TRUE(WritePrivateProfileString("A", "x", nullptr, "vek.ini"));
    // The remaining lines keep their bare LF endings; a write does not turn them into CRLF.
    EXPECT_EQ(TempVekRoot::ReadFile(path), "[A]\ny=2\n[B]\nz=3\n");
    // Without a key, the header and all that is left of its section go.
    ASSERT_TRUE(WritePrivateProfileString("a", nullptr, nullptr, "vek.ini"));
    EXPECT_EQ(TempVekRoot::ReadFile(path), "[B]\nz=3\n");
}

// Four threads store 25 keys each, all different, in one section of one file. Reading the file,
// changing it and putting it back has to be one step for the writers, or a later one would bring
// back a text without another's key. The values are checked after all threads have ended.
TEST_F(PrivateProfileTest, ConcurrentWritersLoseNoKey)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 25; ++i) {
                std::string key = "k" + std::to_string(t) + "_" + std::to_string(i);
                WritePrivateProfileString("S", key.c_str(), "v", "vek.ini");
            }
        });
    for (auto& th : threads)
        th.join();
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 25; ++i)
            EXPECT_EQ(GetPrivateProfileString("S", "k" + std::to_string(t) + "_" + std::to_string(i), "", "vek.ini"), "v");
}

TEST_F(PrivateProfileTest, UnwritableLocationFails)
{
    // With a file named "c" in the way, the folder c/WINDOWS cannot be made, and the write has to
    // report that.
    TempVekRoot::WriteFile(root.Path() + "/c", "a file where the drive folder should be");
    EXPECT_FALSE(WritePrivateProfileString("A", "b", "c", "vek.ini"));
}
