// Whole consoles in a multi-console group: three headless consoles, each in
// its own network namespace on one bridge and with its own VEK_ROOT. The
// master's console core hears its client and its backup connect; the master
// is killed, and the backup, set to switch by itself, takes control: the
// client then follows it and the backup's console core takes the client as
// its own. Skipped without network namespaces (a failure in CI).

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
#include <string>
#include <utility>
#include <vector>

namespace {

using std::chrono::seconds;

constexpr const char* COMPONENT_M = "A2A2A2A2-1111-2222-3333-444444444444";
constexpr const char* CONSOLE_M = "A2A2A2A2-5555-2222-3333-444444444444";
constexpr const char* COMPONENT_B = "B2B2B2B2-1111-2222-3333-444444444444";
constexpr const char* CONSOLE_B = "B2B2B2B2-5555-2222-3333-444444444444";
constexpr const char* COMPONENT_C = "C2C2C2C2-1111-2222-3333-444444444444";
constexpr const char* CONSOLE_C = "C2C2C2C2-5555-2222-3333-444444444444";

class MultiConsoleHeadless : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string why = NetNamespaceC::SkipReason();
        if (!why.empty()) {
            GTEST_SKIP() << why;
        }
        ASSERT_TRUE(NetNamespaceC::Bridge(hub, spaces.data(), spaces.size(), "169.254.80.")) << hub.Why();
    }

    static bool Logged(HeadlessConsoleC& console, const std::string& text, seconds limit = seconds(120),
                       std::size_t from = 0)
    {
        return console.WaitForPrefix("log: " + text, from, limit) != "";
    }

    TempVekRoot rootM;
    TempVekRoot rootB;
    TempVekRoot rootC;
    NetNamespaceC hub;
    std::array<NetNamespaceC, 3> spaces;
    HeadlessConsoleC master;
    HeadlessConsoleC backup;
    HeadlessConsoleC client;
};

} // namespace

TEST_F(MultiConsoleHeadless, MasterHearsItsConsolesAndTheBackupSwitchesWhenTheMasterIsKilled)
{
    ConfigureMultiConsole(rootM, COMPONENT_M, {{"Mode", "Master"}, {"IAmAMasterCID", CONSOLE_M}});
    ConfigureMultiConsole(rootB, COMPONENT_B,
              {{"Mode", "Backup"}, {"WhoIsMyMasterCID", CONSOLE_M}, {"IAmAMasterCID", CONSOLE_B}, {"AutoSwitch", "1"}});
    ConfigureMultiConsole(rootC, COMPONENT_C,
              {{"Mode", "Client"}, {"WhoIsMyMasterCID", CONSOLE_M}, {"IAmAMasterCID", CONSOLE_C}});
    ASSERT_TRUE(master.StartReady(&spaces[0], rootM.Path())) << master.Transcript();
    ASSERT_TRUE(backup.StartReady(&spaces[1], rootB.Path())) << backup.Transcript();
    ASSERT_TRUE(client.StartReady(&spaces[2], rootC.Path())) << client.Transcript();

    EXPECT_TRUE(Logged(master, "I just connected to a CLIENT")) << master.Transcript() << client.Transcript();
    EXPECT_TRUE(Logged(master, "I just connected to a BACKUP")) << master.Transcript() << backup.Transcript();
    ASSERT_FALSE(HasFailure());

    // The master dies without a word; the backup switches by itself.
    const std::size_t before = backup.Mark();
    master.Kill();
    ASSERT_TRUE(Logged(backup, "ACTIVATE Backup: I lost connection to my master", seconds(120), before))
        << backup.Transcript();

    // In control, the backup takes the client that follows it.
    const std::size_t mark = backup.Mark();
    ASSERT_TRUE(client.Command(std::string("change-mode ") + CONSOLE_B)) << client.Transcript();
    EXPECT_TRUE(Logged(backup, "I just connected to a CLIENT", seconds(120), mark))
        << backup.Transcript() << client.Transcript();

    for (HeadlessConsoleC* console : {&backup, &client}) {
        const int status = console->Quit();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << console->Transcript();
    }
}
