// The headless console program end to end: started in a network namespace
// and a VEK_ROOT of the test's own, keys typed on its standard input run
// through the console's input processor and command line, the live output
// is read back, and "quit" shuts it down in order.

#include "HeadlessConsoleC.h"

#include "Support/Network/NetNamespaceC.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>

#include <string>
#include <thread>
#include <vector>

namespace {

class HeadlessConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string why = NetNamespaceC::SkipReason();
        if (!why.empty()) {
            GTEST_SKIP() << why;
        }
        ASSERT_TRUE(space.IsValid()) << space.Why();
    }

    // Asks for the levels until they read expected (the fade tick carries
    // a typed level to the output within a few ticks).
    std::string LevelsUntil(const std::string& request, const std::string& expected)
    {
        std::string answer;
        for (int attempt = 0; attempt < 100; ++attempt) {
            answer = console.Ask(request, "levels:");
            if (answer == expected || answer.empty())
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return answer;
    }

    // The console core's teardown ran to its end: the framework's shut-down
    // is the last thing the message log file records.
    void ExpectOrderlyEnd()
    {
        const std::string log = TempVekRoot::ReadFile(root.Mapped("D:\\TambConsole.log"));
        const std::size_t ending = log.find("Console ending");
        EXPECT_NE(ending, std::string::npos) << log;
        EXPECT_NE(log.find("Services Shutdown Complete", ending), std::string::npos) << log;
    }

    TempVekRoot root;
    NetNamespaceC space;
    HeadlessConsoleC console;
};

} // namespace

TEST_F(HeadlessConsoleTest, TypedLevelsReachTheOutputAndQuitEndsWithZero)
{
    ASSERT_TRUE(console.StartReady(&space, root.Path())) << console.Transcript();
    ASSERT_TRUE(console.Command("keys Chan 1 Thru 10 @ 50 Enter")) << console.Transcript();
    EXPECT_EQ(LevelsUntil("levels 1 10", "levels: 1=50 2=50 3=50 4=50 5=50 6=50 7=50 8=50 9=50 10=50"),
              "levels: 1=50 2=50 3=50 4=50 5=50 6=50 7=50 8=50 9=50 10=50")
        << console.Transcript();
    EXPECT_EQ(console.Ask("levels 11 12", "levels:"), "levels: 11=0 12=0");
    // The message log's lines come out as they are written.
    EXPECT_NE(console.WaitForPrefix("log: Console Setup Step 1", 0), "") << console.Transcript();

    const int status = console.Quit();
    ASSERT_TRUE(WIFEXITED(status)) << status << console.Transcript();
    EXPECT_EQ(WEXITSTATUS(status), 0) << console.Transcript();
    ExpectOrderlyEnd();
}

TEST_F(HeadlessConsoleTest, TermSignalShutsDownInOrder)
{
    ASSERT_TRUE(console.StartReady(&space, root.Path())) << console.Transcript();
    console.Signal(SIGTERM);
    const int status = console.WaitForExit(HeadlessConsoleC::LIMIT);
    ASSERT_TRUE(WIFEXITED(status)) << status << console.Transcript();
    EXPECT_EQ(WEXITSTATUS(status), 0) << console.Transcript();
    ExpectOrderlyEnd();
}

TEST_F(HeadlessConsoleTest, BadLinesAreAnsweredAndChangeNothing)
{
    ASSERT_TRUE(console.StartReady(&space, root.Path())) << console.Transcript();
    struct CaseC {
        const char* line;
        const char* answer;
    };
    for (const CaseC& c : {CaseC{"frobnicate 3", "error: unknown command frobnicate 3"},
                           CaseC{"keys Chan 1 Bogus", "error: no key named Bogus: keys Chan 1 Bogus"},
                           CaseC{"levels 5 2", "error: levels needs two channel numbers, first <= last"},
                           CaseC{"levels 1", "error: levels needs two channel numbers, first <= last"},
                           CaseC{"save ../outside", "error: "},
                           // Offline (no network here): no multi-console object.
                           CaseC{"sync", "error: no multi-console object: sync"}})
        EXPECT_EQ(console.Ask(c.line, "error").rfind(c.answer, 0), 0u) << c.line << "\n" << console.Transcript();
    // The refused key line typed nothing: a level typed now is the only one.
    ASSERT_TRUE(console.Command("keys Chan 2 @ Full Enter"));
    EXPECT_EQ(LevelsUntil("levels 1 2", "levels: 1=0 2=100"), "levels: 1=0 2=100") << console.Transcript();
    // The end of the input ends the program as "quit" does.
    console.CloseInput();
    const int status = console.WaitForExit(HeadlessConsoleC::LIMIT);
    ASSERT_TRUE(WIFEXITED(status)) << console.Transcript();
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The console's question (Record over a cue that exists) is on the output
// before the next line answers it: the command line and the message line
// are echoed as they change.
TEST_F(HeadlessConsoleTest, TheCommandLineAndItsQuestionsAreEchoed)
{
    ASSERT_TRUE(console.StartReady(&space, root.Path())) << console.Transcript();
    std::size_t from = console.Mark();
    ASSERT_TRUE(console.Command("keys Chan 1 @ 50")) << console.Transcript();
    EXPECT_NE(console.WaitFor("line: LIVE: Chan 1 @ 50", from), HeadlessConsoleC::NONE) << console.Transcript();
    ASSERT_TRUE(console.Command("keys Enter")) << console.Transcript();
    ASSERT_TRUE(console.Command("keys Record Cue 1 Enter")) << console.Transcript();

    from = console.Mark();
    ASSERT_TRUE(console.Command("keys Record Cue 1 Enter")) << console.Transcript();
    const std::size_t asked = console.WaitFor(
        [](const std::string& line) {
            return (line.rfind("line: ", 0) == 0 || line.rfind("message: ", 0) == 0) &&
                   line.find("Confirm") != std::string::npos;
        },
        from);
    ASSERT_NE(asked, HeadlessConsoleC::NONE) << "the question is shown\n" << console.Transcript();
    // Enter answers it; the line then no longer asks.
    from = console.Mark();
    ASSERT_TRUE(console.Command("keys Enter")) << console.Transcript();
    EXPECT_NE(console.WaitFor(
                  [](const std::string& line) {
                      return line.rfind("line: ", 0) == 0 && line.find("Confirm") == std::string::npos;
                  },
                  from),
              HeadlessConsoleC::NONE)
        << console.Transcript();
    EXPECT_EQ(WEXITSTATUS(console.Quit()), 0) << console.Transcript();
}

// One console program per root: a second vek-headless on the root of a
// running one is refused with vek's message and exit status 5, and touches
// nothing of the root (vek refused beside vek-headless: VekProgramTest).
TEST_F(HeadlessConsoleTest, ASecondConsoleOnTheRootIsRefused)
{
    ASSERT_TRUE(console.StartReady(&space, root.Path())) << console.Transcript();
    HeadlessConsoleC second;
    ASSERT_TRUE(second.Start(&space, root.Path(), {"--user", "7"}));
    const int status = second.WaitForExit(HeadlessConsoleC::LIMIT);
    ASSERT_TRUE(WIFEXITED(status)) << second.Transcript();
    EXPECT_EQ(WEXITSTATUS(status), 5) << second.Transcript();
    EXPECT_NE(second.Transcript().find("VEK Application: You can only run 1 instance of Vek!"), std::string::npos)
        << second.Transcript();
    EXPECT_EQ(console.Ask("levels 1 1", "levels:"), "levels: 1=0") << "the first runs on";
    EXPECT_EQ(WEXITSTATUS(console.Quit()), 0) << console.Transcript();
    EXPECT_EQ(TempVekRoot::ReadFile(root.Mapped("C:\\WINDOWS\\vek.ini")).find("UserID=7"), std::string::npos)
        << "the refused one wrote nothing";
}

TEST_F(HeadlessConsoleTest, ShowsAreSavedToAndLoadedFromTheShowArchive)
{
    ASSERT_TRUE(console.StartReady(&space, root.Path())) << console.Transcript();
    ASSERT_TRUE(console.Command("save first")) << console.Transcript();
    EXPECT_FALSE(TempVekRoot::ReadFile(root.Mapped("D:\\ShowArchive\\first.zod")).empty());
    EXPECT_TRUE(console.Command("load first")) << console.Transcript();
    EXPECT_EQ(console.Ask("load missing", "error"), "error: load failed: load missing");
    const int status = console.Quit();
    ASSERT_TRUE(WIFEXITED(status)) << console.Transcript();
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(HeadlessConsoleTest, ALearnedMacroPlaysToTheOutputAndComesBackWithTheShow)
{
    ASSERT_TRUE(console.StartReady(&space, root.Path())) << console.Transcript();
    // The surface's keys, pressed and released (the learn stage hears the
    // releases).
    const auto press = [this](const std::vector<std::string>& keys) {
        for (const std::string& key : keys)
            for (const char* edge : {" down", " up"})
                if (!console.Command("key " + key + edge))
                    return false;
        return true;
    };
    const auto learn = [&](const char* tens) {
        return press({"Learn", "Macro", "5", "Enter", "Chan", "3", "@", tens, "0", "Enter", "Learn"});
    };
    const auto zeroThenRun = [&] {
        if (!console.Command("keys Chan 3 @ 0 Enter") || LevelsUntil("levels 3 3", "levels: 3=0") != "levels: 3=0")
            return std::string("not reset to 0");
        return press({"Macro", "5", "Enter"}) ? LevelsUntil("levels 3 3", "levels: 3=70") : "keys refused";
    };
    // Learn macro 5: the keys run as pressed and are appended to the macro.
    ASSERT_TRUE(learn("7")) << console.Transcript();
    ASSERT_EQ(LevelsUntil("levels 3 3", "levels: 3=70"), "levels: 3=70") << console.Transcript();
    // Played back by the main pass, as if typed again; nothing else sets it.
    EXPECT_EQ(zeroThenRun(), "levels: 3=70") << console.Transcript();

    // Saved with the show: learning macro 5 anew replaces it, loading the
    // show brings the saved one back.
    ASSERT_TRUE(console.Command("save macros")) << console.Transcript();
    ASSERT_TRUE(learn("2")) << console.Transcript();
    ASSERT_EQ(LevelsUntil("levels 3 3", "levels: 3=20"), "levels: 3=20") << console.Transcript();
    const std::size_t from = console.Mark();
    ASSERT_TRUE(console.Command("load macros")) << console.Transcript();
    ASSERT_NE(console.WaitFor("log: Applying show data", from), HeadlessConsoleC::NONE) << console.Transcript();
    EXPECT_EQ(zeroThenRun(), "levels: 3=70") << console.Transcript();
    EXPECT_EQ(console.Quit(), 0) << console.Transcript();
}
