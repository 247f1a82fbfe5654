/*
 * Checks how the "Log" value of vek.ini becomes the log directory and how log files build their
 * paths from it. ReadLogDirectory stores the result that GetLogDirectory and new log files use, so
 * it has to run after each change of the file.
 */
#include "CommonTestSupport.h"

#include "Common/LogDirectory.h"
#include "Common/TextLogFileC.h"

#include <gtest/gtest.h>

TEST(LogDirectory, KeepsTheDirectoryPartOfTheValue)
{
    struct Case {
        std::string value;
        std::string expected;
    };
    const Case cases[] = {
        {"D:\\logs\\console.log", "D:\\logs\\"},
        {"D:\\TambConsole.log", "D:\\"},
        {"D:\\", "D:\\"},
        {"D:/a/b", "D:/"},         // no backslash: cut after the first slash
        {"D:\\a/b/c.log", "D:\\"}, // a backslash wins over slashes
        {"console.log", "console.log"},
        {"", ""},
        {"D:\\logs\\x.log\r", "D:\\logs\\"},
        {"logs\r", "logs"},
        {std::string(300, 'a'), std::string(259, 'a')},
    };
    // The 300-character case shows the limit: a value without any separator is kept up to 259
    // characters.
    for (const Case& c : cases)
        EXPECT_EQ(LogDirectoryFromValue(c.value), c.expected) << c.value;
}

TEST(LogDirectory, ReadsTheIniValueAndDefaultsToDriveD)
{
    TempVekRoot root;
    ReadLogDirectory();
    EXPECT_EQ(GetLogDirectory(), "D:\\") << "no vek.ini";

    CommonTest::UseLogValue(root, "D:\\logs\\TambConsole.log");
    EXPECT_EQ(GetLogDirectory(), "D:\\logs\\");
}

TEST(LogDirectory, LogFilesStartWithTheDirectoryVerbatim)
{
    TempVekRoot root;
    // This value has no separator and none is added, so directory and file name run together.
    CommonTest::UseLogValue(root, "logs");
    TextLogFileC bare("VekAsserts.txt", 1048576);
    EXPECT_EQ(bare.PrimaryPath(), "logsVekAsserts.txt");
    EXPECT_EQ(bare.FallbackPath(), "VekAsserts.txt");

    CommonTest::UseLogValue(root, "E:\\show\\console.log");
    TextLogFileC inDirectory("VekThreads.txt", 1048576);
    EXPECT_EQ(inDirectory.PrimaryPath(), "E:\\show\\VekThreads.txt");
}
