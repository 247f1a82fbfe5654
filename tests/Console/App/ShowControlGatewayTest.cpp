// The headless console and a show-control gateway end to end: the console
// program in network namespace a (linked to b, see Acn/LinkedNamespaces.h),
// the gateway peer of the framework's tests (BrenixFramework/ShowControl/
// GatewayPeer.h) in b, this test program again as its process. The show is
// made by typed keys: channel 1 patched, MIDI Show Control received from
// device 1 on MIDI IN 4 and sent as device 1 on MIDI OUT 1 (the setup's
// words), cue 5.25 of list 2 with channel 1 at full and cue 1 of list 2 at
// 40. The console makes the gateway's client when the gateway comes online,
// the gateway's MSC go of cue 5.25 in list 2 runs that cue (channel 1 goes
// to full) and is not sent back, and cue goes typed on the console reach
// the gateway as MSC.
// Skipped without network namespaces (a failure in CI).

#include "HeadlessConsoleC.h"

#include "Support/Network/SlpLinkedNamespaces.h"
#include "BrenixFramework/ShowControl/GatewayPeer.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

constexpr const char* PEER_TEST = "ShowControlGatewayConsolePeer.RunsAsTheGateway";
// What the gateway prints for the MSC go of cue 5.25 in list 2 from
// device 1, and of cue 1 in list 2.
constexpr const char* HEARD_GO_5_25 = "gateway heard midi F0 7F 01 02 01 01 35 2E 32 35 00 32 F7";
constexpr const char* HEARD_GO_1 = "gateway heard midi F0 7F 01 02 01 01 31 00 32 F7";

class ShowControlGatewayConsole : public SlpLinkedNamespaces {
protected:
    void SetUp() override
    {
        SlpLinkedNamespaces::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The console's vek.ini: only ACN runs.
        NetworkOnly();
    }

    // Types the lines; each must be answered "ok".
    void Type(std::initializer_list<const char*> lines)
    {
        for (const char* line : lines)
            ASSERT_TRUE(console.Command(line)) << line << "\n" << console.Transcript();
    }

    // Asks for channel 1's level until it reads level (the cues recorded
    // here fade in 5 s), for 60 s at most; the last answer.
    std::string LevelUntil(int level)
    {
        const std::string expected = "levels: 1=" + std::to_string(level);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        std::string answer;
        for (;;) {
            answer = console.Ask("levels 1 1", "levels:");
            if (answer == expected || answer.empty() || std::chrono::steady_clock::now() >= end)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return answer;
    }

    // Reads the gateway's standard error on until text shows at or after
    // from; its position, or npos after the limit.
    std::size_t HeardFrom(const std::string& text, std::size_t from, std::chrono::seconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const std::size_t at = peer.ErrorText().find(text, from);
            if (at != std::string::npos || std::chrono::steady_clock::now() >= end)
                return at;
            // The gateway never prints this: the wait only reads on.
            peer.WaitForError("\x01", std::chrono::milliseconds(100));
        }
    }

    TempVekRoot root;
    HeadlessConsoleC console;
    ChildProcessC peer;
};

} // namespace

// The gateway, run only as the child of the test below.
TEST(ShowControlGatewayConsolePeer, RunsAsTheGateway)
{
    if (!GatewayPeer::Switched()) {
        GTEST_SKIP() << "runs only as the gateway process of ShowControlGatewayConsole";
    }
    GatewayPeer::Run();
}

TEST_F(ShowControlGatewayConsole, TheGatewaysMscGoRunsACueAndTheConsolesGoesReachTheGateway)
{
    ASSERT_TRUE(console.StartReady(&a, root.Path())) << console.Transcript();
    Type({"keys Patch Enter", "keys Chan 1 @ 1 Enter", "keys \"Live\""});
    const std::size_t setup = console.Mark();
    Type({"keys Open_Setup", "keys \"MSC_Receive\"", "keys \"MSC_Transmit\"", "keys \"ReceiveChan\" 1 Enter",
          "keys \"TransmitChan\" 1 Enter", "keys \"MSC_ACN_Receive_Ids\" 4 Enter",
          "keys \"MSC_ACN_Transmit_Id\" 1 Enter", "keys \"Live\""});
    if (HasFatalFailure())
        return;
    // Open_Setup queues a reset of the command line, which the console's
    // next main pass runs before it hands on the message log: the log line
    // of a later setup word shows that the reset is behind us (run later,
    // it would clear the user's selection at a point of its own).
    ASSERT_NE(console.WaitFor(
                  [](const std::string& line) { return line.rfind("log: USER 1: MSC_ACN_Transmit_Id", 0) == 0; },
                  setup, std::chrono::seconds(30)),
              HeadlessConsoleC::NONE)
        << console.Transcript();
    Type({"keys Chan 1 @ Full Enter", "keys Record Cue 2 / 5 . 25 Enter", "keys Chan 1 @ 40 Enter",
          "keys Record Cue 2 / 1 Enter", "keys Chan 1 @ Out Enter"});
    // Channel 1 is still in the user's selection, and a playback's go
    // leaves the manual level of a channel a user in Live has selected: the
    // command line is reset, as a settings page does, so that the gateway's
    // go takes the channel.
    Type({"keys _RESET_COMMAND"});
    if (HasFatalFailure())
        return;
    ASSERT_EQ(LevelUntil(0), "levels: 1=0") << console.Transcript();

    const std::size_t mark = console.Mark();
    {
        NetNamespaceC::EnterC inside(b);
        ASSERT_TRUE(GatewayPeer::Start(peer, PEER_TEST)) << peer.ErrorText();
    }
    // The framework's registry makes the gateway's client; the client
    // learns the streams.
    const auto logged = [&](const std::string& text) {
        return console.WaitFor([&](const std::string& line) { return line == "log: " + text; }, mark,
                               std::chrono::seconds(90)) != HeadlessConsoleC::NONE;
    };
    ASSERT_TRUE(logged("ShowControl: Connected to a showcontrol gateway")) << console.Transcript();
    EXPECT_TRUE(logged("ShowControl: found MIDI IN stream #4")) << console.Transcript();
    EXPECT_TRUE(logged("ShowControl: found MIDI OUT stream #1")) << console.Transcript();

    // The console's tick subscribes to MIDI IN 4 for its MSC receive; the
    // gateway's go of cue 5.25 in list 2 brings channel 1 to full.
    ASSERT_TRUE(peer.WaitForError("gateway sent 201C0012", std::chrono::milliseconds(60000))) << peer.ErrorText();
    EXPECT_EQ(LevelUntil(100), "levels: 1=100") << console.Transcript() << peer.ErrorText();

    // Goes typed on the console go out as MSC, in order: cue 1, then 5.25.
    const std::size_t before = peer.ErrorText().size();
    Type({"keys GoTo__Cue 2 / 1 Enter"});
    EXPECT_EQ(LevelUntil(40), "levels: 1=40") << console.Transcript();
    const std::size_t first = HeardFrom(HEARD_GO_1, before, std::chrono::seconds(30));
    ASSERT_NE(first, std::string::npos) << peer.ErrorText() << console.Transcript();
    // The gateway's own go ran as a show-control command: it was not sent
    // back (a loop between consoles and gateways).
    EXPECT_EQ(peer.ErrorText().find("gateway heard midi"), first) << peer.ErrorText();
    Type({"keys GoTo__Cue 2 / 5 . 25 Enter"});
    EXPECT_EQ(LevelUntil(100), "levels: 1=100") << console.Transcript();
    EXPECT_NE(HeardFrom(HEARD_GO_5_25, first, std::chrono::seconds(30)), std::string::npos) << peer.ErrorText();

    const int status = console.Quit();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << console.Transcript();
    peer.Stop();
}
