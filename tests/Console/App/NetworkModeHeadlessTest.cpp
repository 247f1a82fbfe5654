// Network Mode end to end: two masters and a client, each a headless
// console in its own network namespace. The client's Network Mode lists
// both masters; its Change Master on the second one makes the client join
// it, and the client's vek.ini names it from then on. Skipped without
// network namespaces (a failure in CI).

#include "HeadlessConsoleC.h"
#include "MultiConsoleIni.h"

#include "Support/Network/NetNamespaceC.h"
#include "Platform/PrivateProfile.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using std::chrono::seconds;

// The COMPONENT ids go into each root's ACN CID, the CONSOLE ids into its IAmAMasterCID. The
// client's WhoIsMyMasterCID is compared with the CONSOLE ones, so the two sets must not be mixed
// up.
constexpr const char* COMPONENT_1 = "D1D1D1D1-1111-2222-3333-444444444444";
constexpr const char* CONSOLE_1 = "D1D1D1D1-5555-2222-3333-444444444444";
constexpr const char* COMPONENT_2 = "D2D2D2D2-1111-2222-3333-444444444444";
constexpr const char* CONSOLE_2 = "D2D2D2D2-5555-2222-3333-444444444444";
constexpr const char* COMPONENT_C = "DCDCDCDC-1111-2222-3333-444444444444";
constexpr const char* CONSOLE_C = "DCDCDCDC-5555-2222-3333-444444444444";

class NetworkModeHeadless : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string why = NetNamespaceC::SkipReason();
        // GTEST_SKIP returns from SetUp, so no bridge is attempted when there is a reason to skip.
        if (!why.empty()) {
            GTEST_SKIP() << why;
        }
        ASSERT_TRUE(NetNamespaceC::Bridge(hub, spaces.data(), spaces.size(), "169.254.81.")) << hub.Why();
    }


    // The masters of a "network-mode" answer (after the role and status).
    static std::vector<std::string> Masters(const std::string& answer)
    {
        // Without a colon, find gives npos and npos + 1 wraps to 0, so the whole answer is split.
        std::vector<std::string> parts;
        std::istringstream in(answer.substr(answer.find(':') + 1));
        for (std::string part; std::getline(in, part, ';');)
            parts.push_back(part.substr(part.find_first_not_of(' ')));
        // The first two parts are dropped: "network-mode: Client; x; Alpha; Bravo" gives Alpha and
        // Bravo. With two parts or fewer the list is empty, which also keeps begin() + 2 inside
        // the vector.
        return parts.size() > 2 ? std::vector<std::string>(parts.begin() + 2, parts.end()) : std::vector<std::string>{};
    }

    // Members are destroyed in reverse order: the consoles go before the namespaces they run in,
    // and the roots go last.
    TempVekRoot root1;
    TempVekRoot root2;
    TempVekRoot rootC;
    NetNamespaceC hub;
    std::array<NetNamespaceC, 3> spaces;
    HeadlessConsoleC first;
    HeadlessConsoleC second;
    HeadlessConsoleC client;
};

TEST_F(NetworkModeHeadless, TheClientChangesToTheSecondMasterThroughNetworkMode)
{
    ConfigureMultiConsole(root1, COMPONENT_1, {{"Mode", "Master"}, {"IAmAMasterCID", CONSOLE_1}, {"Name", "Alpha"}});
    ConfigureMultiConsole(root2, COMPONENT_2, {{"Mode", "Master"}, {"IAmAMasterCID", CONSOLE_2}, {"Name", "Bravo"}});
    // The client starts out bound to the first master, so its later move to the second is a real
    // change.
    ConfigureMultiConsole(rootC, COMPONENT_C,
              {{"Mode", "Client"}, {"WhoIsMyMasterCID", CONSOLE_1}, {"IAmAMasterCID", CONSOLE_C}, {"Name", "Charlie"}});
    ASSERT_TRUE(first.StartReady(&spaces[0], root1.Path())) << first.Transcript();
    ASSERT_TRUE(second.StartReady(&spaces[1], root2.Path())) << second.Transcript();
    ASSERT_TRUE(client.StartReady(&spaces[2], rootC.Path())) << client.Transcript();
    ASSERT_NE(first.WaitForPrefix("log: I just connected to a CLIENT", 0, seconds(120)), "")
        << first.Transcript() << client.Transcript();

    // Discovery lists both masters in the client's Network Mode.
    std::vector<std::string> masters;
    // The 1-based position of Bravo in the list, 0 while it is not listed. For Alpha, Bravo it
    // becomes 2, and the command sent is "network-mode change 2".
    std::size_t bravo = 0;
    // Up to 600 tries with 100 ms pauses give discovery about a minute, plus the time the answers
    // take.
    for (int attempt = 0; attempt < 600 && bravo == 0; ++attempt) {
        const std::string answer = client.Ask("network-mode", "network-mode:");
        ASSERT_NE(answer, "") << client.Transcript();
        masters = Masters(answer);
        for (std::size_t i = 0; i < masters.size(); ++i) {
            if (masters[i].find("Bravo") != std::string::npos)
                bravo = i + 1;
        }
        if (bravo == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_NE(bravo, 0u) << client.Transcript();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(client.Ask("network-mode", "network-mode:").rfind("network-mode: Client; ", 0), 0u);

    // Taken before the command, so that a quick connection is not missed.
    const std::size_t mark = second.Mark();
    ASSERT_TRUE(client.Command("network-mode change " + std::to_string(bravo))) << client.Transcript();
    EXPECT_NE(second.WaitForPrefix("log: I just connected to a CLIENT", mark, seconds(120)), "")
        << second.Transcript() << client.Transcript();
    EXPECT_EQ(client.Ini("MultiConsole", "WhoIsMyMasterCID"), CONSOLE_2);

    for (HeadlessConsoleC* console : {&first, &second, &client}) {
        // Quit's result is read as a wait status: a console ended by a signal fails here just as a
        // nonzero exit code does.
        const int status = console->Quit();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << console->Transcript();
    }
}

} // namespace
