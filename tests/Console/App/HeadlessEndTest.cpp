// Nothing the console answered is lost when it ends: whatever ends the
// program, a cue recorded and a level typed in the pass that ends it are in
// the working files, and a console started again on the same root has them.

#include "HeadlessConsoleC.h"

#include "Support/Network/NetNamespaceC.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>
#include <string>

namespace {

// What is typed in the last pass: channel 1 at 77 recorded as cue 99, then
// channel 1 at 22 (live only). Started again, the console has channel 1 at
// 22 until cue 99 is gone to.
constexpr const char* RECORD = "keys Chan 1 @ 7 7 Enter\nkeys Record Cue 9 9 Enter";
constexpr const char* LAST_LINE = "keys Chan 1 @ 2 2 Enter";

enum class HowE { QUIT, END_OF_INPUT, SIGNAL };

struct EndC {
    const char* name;
    HowE how;
    int signal;
};

const EndC ENDS[] = {
    {"quit", HowE::QUIT, 0},
    {"end-of-input", HowE::END_OF_INPUT, 0},
    {"sigterm", HowE::SIGNAL, SIGTERM},
    {"sigint", HowE::SIGNAL, SIGINT},
    {"sighup", HowE::SIGNAL, SIGHUP},
};

class HeadlessEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string why = NetNamespaceC::SkipReason();
        if (!why.empty())
            GTEST_SKIP() << why;
        ASSERT_TRUE(space.IsValid()) << space.Why();
    }

    NetNamespaceC space;
};

} // namespace

TEST_F(HeadlessEndTest, EveryEndWritesTheLastPassAndTheNextStartHasIt)
{
    for (const EndC& end : ENDS) {
        SCOPED_TRACE(end.name);
        HeadlessConsoleC console(std::string("end-") + end.name);
        console.SetIni("MultiConsole", "Mode", "Offline");
        ASSERT_TRUE(console.StartReady(&space, console.Root())) << console.Transcript();

        // The lines and the end reach the console in one read: they run in
        // the same pass, with no quiet second for the journal.
        const std::size_t from = console.Mark();
        switch (end.how) {
        case HowE::QUIT:
            console.Send(std::string(RECORD) + "\n" + LAST_LINE + "\nquit");
            break;
        case HowE::END_OF_INPUT:
            console.Send(std::string(RECORD) + "\n" + LAST_LINE);
            console.CloseInput();
            break;
        case HowE::SIGNAL:
            console.Send(std::string(RECORD) + "\n" + LAST_LINE);
            ASSERT_NE(console.WaitFor(std::string("ok ") + LAST_LINE, from), HeadlessConsoleC::NONE)
                << console.Transcript();
            console.Signal(end.signal);
            break;
        }
        const int status = console.WaitForExit(HeadlessConsoleC::LIMIT);
        ASSERT_TRUE(WIFEXITED(status)) << status << console.Transcript();
        EXPECT_EQ(WEXITSTATUS(status), 0) << console.Transcript();
        EXPECT_NE(console.Find(std::string("ok ") + LAST_LINE, from), HeadlessConsoleC::NONE) << console.Transcript();

        ASSERT_TRUE(console.StartReady(&space, console.Root())) << console.Transcript();
        EXPECT_EQ(console.AskUntil("levels 1 1", "levels:", "levels: 1=22"), "levels: 1=22") << console.Transcript();
        ASSERT_TRUE(console.Command("keys GoTo__Cue 9 9 Enter")) << console.Transcript();
        EXPECT_EQ(console.AskUntil("levels 1 1", "levels:", "levels: 1=77"), "levels: 1=77") << console.Transcript();
        const int again = console.Quit();
        ASSERT_TRUE(WIFEXITED(again)) << again << console.Transcript();
        EXPECT_EQ(WEXITSTATUS(again), 0) << console.Transcript();
    }
}
