/*
 * Makes assertions fail on purpose and reads back the text file they are logged to. The fixture
 * first points the log directory into a temporary root, so each test knows where its lines should
 * appear. The tests go from a plain append, through a full log that is moved aside, to a log that
 * cannot be written, where the line goes to a file in the working directory or is dropped. In each
 * of these cases a failed assertion only yields false and the program runs on.
 */
#include "CommonTestSupport.h"

#include "Common/AssertHandler.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace {

class AssertHandlerTest : public ::testing::Test {
protected:
    void SetUp() override { CommonTest::UseLogDirectory(m_root); }
    // The log path is in Windows form, and Mapped gives the matching path below the temporary
    // root.
    std::string AssertFile() const { return m_root.Mapped("D:\\logs\\VekAsserts.txt"); }
    std::vector<std::string> Lines() const { return CommonTest::DatedLines(TempVekRoot::ReadFile(AssertFile())); }

    TempVekRoot m_root;
};

} // namespace

TEST_F(AssertHandlerTest, FailedAssertionAppendsOneLineAndYieldsFalse)
{
    const int value = 3;
    // Holds the number of the line right below, where the assertion stands. Nothing may be put
    // between the two, or the expected LINE() no longer fits.
    const int line = __LINE__ + 1;
    const bool held = VEK_ASSERT(value < 2);
    EXPECT_FALSE(held);
    EXPECT_TRUE(VEK_ASSERT(value == 3)) << "a holding condition passes";
    // One line for two assertions: the one that held wrote nothing.
    EXPECT_EQ(Lines(), std::vector<std::string>{"EXP(value < 2), FILE(" + std::string(__FILE__) + "), LINE(" +
                                                std::to_string(line) + ")\n"});

    // Null texts are written as empty ones, and the line number is kept.
    EXPECT_FALSE(AssertHandler(nullptr, nullptr, 7));
    AssertLog("offset < m_UndoList.size()", "Undo.cpp", 12);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "EXP(), FILE(), LINE(7)\n");
    EXPECT_EQ(lines[2], "EXP(offset < m_UndoList.size()), FILE(Undo.cpp), LINE(12)\n");
}

TEST_F(AssertHandlerTest, FullLogMovesToBakBeforeTheLine)
{
    // Ten bytes short of 1048576, too few for another line. The old content must move to .bak
    // whole, leaving the new line alone in the log.
    const std::string full(1048576 - 10, 'o');
    m_root.WriteFile(AssertFile(), full);
    EXPECT_FALSE(AssertHandler("rotate me", "r.cpp", 3));
    EXPECT_EQ(TempVekRoot::ReadFile(AssertFile() + ".bak"), full);
    EXPECT_EQ(Lines(), std::vector<std::string>{"EXP(rotate me), FILE(r.cpp), LINE(3)\n"});
}

TEST_F(AssertHandlerTest, UnwritableLogDirectoryFallsBackOrGivesUpSilently)
{
    // This directory does not exist under the root, so the handler has to use the working
    // directory.
    CommonTest::UseLogValue(m_root, "D:\\missing\\TambConsole.log");
    const std::string work = m_root.Path() + "/work";
    CommonTest::ScopedWorkingDirectory cwd(work);

    EXPECT_FALSE(VEK_ASSERT_TEXT(false, "in fallback"));
    const std::vector<std::string> lines = CommonTest::DatedLines(TempVekRoot::ReadFile(work + "/VekAsserts.txt"));
    ASSERT_EQ(lines.size(), 1u);
    // Compares only the start, since the source path and line number follow.
    EXPECT_EQ(lines[0].rfind("EXP(in fallback), FILE(", 0), 0u) << lines[0];

    std::filesystem::remove(work + "/VekAsserts.txt");
    // A directory with the file's name blocks the fallback too, so neither place can take the
    // line.
    std::filesystem::create_directories(work + "/VekAsserts.txt");
    EXPECT_FALSE(AssertHandler("nowhere", "f.cpp", 2));
    EXPECT_TRUE(std::filesystem::is_directory(work + "/VekAsserts.txt"));
}

// A FIFO in place of the log file is passed over at once (no reader is
// waited for): the line goes to the fallback.
TEST_F(AssertHandlerTest, AFifoInPlaceOfTheLogIsNeverWaitedOn)
{
    const std::string work = m_root.Path() + "/work";
    CommonTest::ScopedWorkingDirectory cwd(work);
    // Nothing has been logged yet, and mkfifo does not create missing parent directories.
    std::filesystem::create_directories(std::filesystem::path(AssertFile()).parent_path());
    // Opening a FIFO for writing normally blocks until a reader opens it, so a handler that waited
    // would hang this test.
    ASSERT_EQ(::mkfifo(AssertFile().c_str(), 0644), 0);

    EXPECT_FALSE(VEK_ASSERT_TEXT(false, "beside the fifo"));
    const std::vector<std::string> lines = CommonTest::DatedLines(TempVekRoot::ReadFile(work + "/VekAsserts.txt"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("EXP(beside the fifo), FILE(", 0), 0u) << lines[0];
}
