/*
 * Drives a size-limited text log through open, write and close below a temporary root, then reads
 * the resulting files from disk. The fixture directs the log directory to D:\logs inside that
 * root, and LogPath gives the real path of a file there. The tests cover the dated line form,
 * append against truncate, the move of a full file to .bak, and the fall-back to the working
 * directory. Contents are read back only after the log object was closed or destroyed.
 */
#include "CommonTestSupport.h"

#include "Common/TextLogFileC.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class TextLogFileTest : public ::testing::Test {
protected:
    void SetUp() override { CommonTest::UseLogDirectory(m_root); }
    std::string LogPath(const std::string& name) const { return m_root.Mapped("D:\\logs\\" + name); }

    TempVekRoot m_root;
};

} // namespace

TEST_F(TextLogFileTest, WriteLinePrefixesLocalTimeAndAppends)
{
    m_root.WriteFile(LogPath("Test.txt"), "old\n");
    TextLogFileC log("Test.txt", 1048576);
    EXPECT_FALSE(log.WriteLine("closed\n")) << "not open yet";
    ASSERT_TRUE(log.Open(true));
    EXPECT_EQ(log.PathIndex(), 0);
    EXPECT_FALSE(log.WriteLine(nullptr));
    EXPECT_TRUE(log.WriteLine("first\n"));
    EXPECT_TRUE(log.WriteLine("second\n"));
    log.Close();

    const std::string text = TempVekRoot::ReadFile(LogPath("Test.txt"));
    ASSERT_EQ(text.substr(0, 4), "old\n");
    // The old text has no time prefix and is cut off first. Exactly two lines remain, so the
    // refused writes left nothing behind.
    EXPECT_EQ(CommonTest::DatedLines(text.substr(4)), (std::vector<std::string>{"first\n", "second\n"})) << text;
    const std::string prefix = TextLogFileC::TimePrefix();
    EXPECT_EQ(CommonTest::TimePrefixLength(prefix), prefix.size()) << prefix;
}

TEST_F(TextLogFileTest, OpenWithoutAppendTruncates)
{
    m_root.WriteFile(LogPath("Test.txt"), "old\n");
    TextLogFileC log("Test.txt", 1048576);
    ASSERT_TRUE(log.Open(false));
    log.Close();
    EXPECT_EQ(TempVekRoot::ReadFile(LogPath("Test.txt")), "");
}

TEST_F(TextLogFileTest, LineThatWouldPassTheMaximumMovesTheFileToBak)
{
    const std::string full(1048000, 'o');
    m_root.WriteFile(LogPath("Test.txt"), full);
    m_root.WriteFile(LogPath("Test.txt.bak"), "older generation");
    // 1048000 bytes plus this line of 1000 pass 1048576 even before the time prefix is added. The
    // older .bak is replaced by the full file, and the new file starts with this line.
    const std::string line = std::string(999, 'n') + "\n";

    TextLogFileC log("Test.txt", 1048576);
    ASSERT_TRUE(log.Open(true));
    ASSERT_TRUE(log.WriteLine(line.c_str()));
    log.Close();

    EXPECT_EQ(TempVekRoot::ReadFile(LogPath("Test.txt.bak")), full);
    EXPECT_EQ(CommonTest::DatedLines(TempVekRoot::ReadFile(LogPath("Test.txt"))), std::vector<std::string>{line});
}

TEST_F(TextLogFileTest, LineThatFitsDoesNotRotate)
{
    // Leaves 200 bytes, enough for the time prefix and the 6 bytes of "short\n".
    const std::string almost(1048576 - 200, 'o');
    m_root.WriteFile(LogPath("Test.txt"), almost);
    TextLogFileC log("Test.txt", 1048576);
    ASSERT_TRUE(log.Open(true));
    ASSERT_TRUE(log.WriteLine("short\n"));
    log.Close();
    EXPECT_FALSE(std::filesystem::exists(LogPath("Test.txt.bak")));
    EXPECT_EQ(TempVekRoot::ReadFile(LogPath("Test.txt")).substr(0, almost.size()), almost);
}

TEST_F(TextLogFileTest, FallsBackToWorkingDirectoryThenGivesUp)
{
    CommonTest::UseLogValue(m_root, "D:\\missing\\TambConsole.log");
    const std::string work = m_root.Path() + "/work";
    CommonTest::ScopedWorkingDirectory cwd(work);
    {
        TextLogFileC log("Test.txt", 1048576);
        ASSERT_TRUE(log.Open(true));
        // Index 0 is the file in the log directory, which does not exist here; index 1 is the bare
        // name in the working directory.
        EXPECT_EQ(log.PathIndex(), 1);
        EXPECT_TRUE(log.WriteLine("here\n"));
    }
    EXPECT_NE(TempVekRoot::ReadFile(work + "/Test.txt").find("here\n"), std::string::npos);

    // A folder in the way of the bare name too: nowhere to write.
    std::filesystem::create_directories(work + "/Blocked.txt");
    TextLogFileC blocked("Blocked.txt", 1048576);
    EXPECT_FALSE(blocked.Open(true));
    EXPECT_FALSE(blocked.WriteLine("lost\n"));
}
