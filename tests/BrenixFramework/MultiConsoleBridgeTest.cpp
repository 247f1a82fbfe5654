// Consoles of a multi-console group as separate processes (MultiConsolePeerC),
// each in its own network namespace on one bridge: a master M, a backup B and
// a client C run a show together, M goes away, B takes control and C follows
// it; strangers on the network write to the master and reach nothing.
// Skipped without network namespaces (a failure in CI).

#include "Support/Network/NetNamespaceC.h"
#include "MultiConsolePeerC.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using std::chrono::seconds;

constexpr const char* COMPONENT_M = "A1A1A1A1-1111-2222-3333-444444444444";
constexpr const char* CONSOLE_M = "A1A1A1A1-5555-2222-3333-444444444444";
constexpr const char* COMPONENT_B = "B1B1B1B1-1111-2222-3333-444444444444";
constexpr const char* CONSOLE_B = "B1B1B1B1-5555-2222-3333-444444444444";
constexpr const char* COMPONENT_C = "C1C1C1C1-1111-2222-3333-444444444444";
constexpr const char* CONSOLE_C = "C1C1C1C1-5555-2222-3333-444444444444";
constexpr const char* COMPONENT_PLAIN = "D1D1D1D1-1111-2222-3333-444444444444";
constexpr const char* COMPONENT_UNLISTED = "E1E1E1E1-1111-2222-3333-444444444444";
constexpr const char* CONSOLE_UNLISTED = "E1E1E1E1-5555-2222-3333-444444444444";
constexpr const char* ZERO_CID = "00000000-0000-0000-0000-000000000000";

// The report of a command as a peer prints it: the octets are the peers'
// pattern (i*7+3, the first 0), hashed with 32-bit FNV-1a.
std::string HeardLine(std::size_t length, const char* fromCid)
{
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < length; ++i)
        hash = (hash ^ (i == 0 ? 0u : static_cast<std::uint8_t>(i * 7 + 3))) * 16777619u;
    char text[160];
    std::snprintf(text, sizeof text, "peer: heard command %zu fnv %08x from %s", length, hash, fromCid);
    return text;
}

class MultiConsoleBridge : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string why = NetNamespaceC::SkipReason();
        if (!why.empty()) {
            GTEST_SKIP() << why;
        }
        ASSERT_TRUE(NetNamespaceC::Bridge(hub, spaces.data(), spaces.size(), "169.254.79.")) << hub.Why();
    }

    // Master M admits only B's and C's components.
    static MultiConsolePeerC::SettingsC Master()
    {
        return {"M",
                COMPONENT_M,
                {{"Mode", "Master"},
                 {"IAmAMasterCID", CONSOLE_M},
                 {"AdmitCIDs", std::string(COMPONENT_B) + ", " + COMPONENT_C}},
                false};
    }
    static MultiConsolePeerC::SettingsC Follower(const char* name, const char* component, const char* console,
                                                 const char* mode, bool plain = false)
    {
        return {name, component, {{"Mode", mode}, {"WhoIsMyMasterCID", CONSOLE_M}, {"IAmAMasterCID", console}},
                plain};
    }
    // The lines of peer that start with prefix appear in this order.
    static void ExpectInOrder(const MultiConsolePeerC& peer, const std::string& prefix,
                              const std::vector<std::string>& lines)
    {
        const std::string text = peer.Output();
        std::size_t at = 0;
        for (const std::string& line : lines) {
            const std::size_t found = text.find(prefix + line + "\n", at);
            ASSERT_NE(found, std::string::npos) << line << " in\n" << text;
            at = found + prefix.size() + line.size();
        }
    }

    // The master's handle of a peer's component, from its discovery's log
    // line ("Add: CID <cid> ... at handle 0x<n>"); -1 when not there.
    static int ConnectionAt(const MultiConsolePeerC& master, const char* componentCid)
    {
        const std::string line = master.LastLine(std::string("peer: log Add: CID ") + componentCid);
        const std::size_t at = line.find("at handle 0x");
        return at == std::string::npos ? -1 : std::stoi(line.substr(at + 12), nullptr, 16);
    }

    TempVekRoot scratch;
    NetNamespaceC hub;
    std::array<NetNamespaceC, 4> spaces;
};

TEST_F(MultiConsoleBridge, BackupTakesControlWhenTheMasterIsKilledAndTheClientFollowsIt)
{
    MultiConsolePeerC master;
    MultiConsolePeerC backup;
    MultiConsolePeerC client;
    ASSERT_TRUE(master.Start(spaces[0], Master(), scratch.Path())) << master.Output();
    ASSERT_TRUE(backup.Start(spaces[1], Follower("B", COMPONENT_B, CONSOLE_B, "bk"), scratch.Path()))
        << backup.Output();
    ASSERT_TRUE(client.Start(spaces[2], Follower("C", COMPONENT_C, CONSOLE_C, "Client"), scratch.Path()))
        << client.Output();

    // C connects and subscribes in the order of the connect sequence.
    ASSERT_TRUE(client.WaitFor("peer: log USER: connected to master", seconds(120)))
        << client.Output() << "master:\n"
        << master.Output();
    ExpectInOrder(client, "peer: log SUBSCRIBE: ", {"7", "1", "2", "5", "4", "9", "10", "11", "12"});
    ASSERT_TRUE(client.WaitFor("peer: log SUBSCRIBE SUCCEEDED: 12", seconds(60))) << client.Output() << master.Output();

    // B registers: M logs both CIDs, and B reads its own back.
    ASSERT_TRUE(master.WaitFor(std::string("peer: log Backup server set to ") + CONSOLE_B, seconds(120)))
        << master.Output() << backup.Output();
    EXPECT_EQ(master.Count(std::string("peer: log Backup console set to ") + COMPONENT_B), 1);
    ASSERT_TRUE(backup.WaitFor("peer: log SUBSCRIBE SUCCEEDED: 12", seconds(60))) << backup.Output();
    EXPECT_NE(backup.Status().find(std::string("backup-controller=") + COMPONENT_B + " backup-console=" + CONSOLE_B),
              std::string::npos)
        << backup.Output();

    // 2701 octets from C reach M once and whole; M executes and relays them.
    client.Say("send 2701");
    ASSERT_TRUE(master.WaitFor(HeardLine(2701, COMPONENT_C), seconds(30))) << master.Output();
    EXPECT_TRUE(master.WaitFor("peer: log Finished receiving long command (2701)", seconds(5)));
    // M's own command reaches B and C once each.
    master.Say("send 20");
    for (MultiConsolePeerC* follower : {&backup, &client}) {
        EXPECT_TRUE(follower->WaitFor(HeardLine(2701, CONSOLE_M), seconds(30))) << follower->Output();
        EXPECT_TRUE(follower->WaitFor(HeardLine(20, CONSOLE_M), seconds(30))) << follower->Output();
    }
    std::this_thread::sleep_for(seconds(2));
    EXPECT_EQ(master.Count("peer: heard command"), 1) << master.Output();
    for (MultiConsolePeerC* follower : {&backup, &client}) {
        EXPECT_EQ(follower->Count(HeardLine(2701, CONSOLE_M)), 1);
        EXPECT_EQ(follower->Count(HeardLine(20, CONSOLE_M)), 1);
        EXPECT_EQ(follower->Count("peer: heard command"), 2) << follower->Output();
    }

    // M dies; B hears it and takes control with a service of its own.
    master.Kill();
    ASSERT_TRUE(backup.WaitFor("peer: log USER: lost connection to master", seconds(120))) << backup.Output();
    backup.Say("backup-active 1");
    ASSERT_TRUE(backup.WaitFor(std::string("peer: backup-active 1 in-control 1 state 3 take-over ") + CONSOLE_B,
                               seconds(30)))
        << backup.Output();

    // C follows B; its commands reach B, which relays them.
    client.Say(std::string("change-mode ") + CONSOLE_B);
    ASSERT_TRUE(client.WaitFor("peer: change-mode result 0", seconds(30))) << client.Output();
    ASSERT_TRUE(client.WaitFor("peer: log USER: connected to master", seconds(120), 2)) << client.Output();
    ASSERT_TRUE(client.WaitFor("peer: log SUBSCRIBE SUCCEEDED: 12", seconds(60), 2)) << client.Output();
    client.Say("send 1000");
    ASSERT_TRUE(backup.WaitFor(HeardLine(1000, COMPONENT_C), seconds(30))) << backup.Output();
    EXPECT_TRUE(backup.WaitFor("peer: relayed 1000", seconds(5))) << backup.Output();
    EXPECT_TRUE(client.WaitFor(HeardLine(1000, CONSOLE_B), seconds(30))) << client.Output();

    // B gives control back: its service goes, and C loses its link to it.
    const int lost = client.Count("peer: log USER: lost connection to master");
    backup.Say("backup-active 0");
    ASSERT_TRUE(backup.WaitFor("peer: backup-active 0 in-control 0 state 2 take-over none", seconds(30)))
        << backup.Output();
    EXPECT_TRUE(client.WaitFor("peer: log USER: lost connection to master", seconds(120), lost + 1))
        << client.Output();
    EXPECT_TRUE(backup.Quit()) << backup.ErrorText();
    EXPECT_TRUE(client.Quit()) << client.ErrorText();
}

TEST_F(MultiConsoleBridge, WritesOfStrangersFailAreLoggedAndReachNothing)
{
    MultiConsolePeerC master;
    MultiConsolePeerC client;
    MultiConsolePeerC plain;
    MultiConsolePeerC unlisted;
    ASSERT_TRUE(master.Start(spaces[0], Master(), scratch.Path())) << master.Output();
    ASSERT_TRUE(client.Start(spaces[1], Follower("C", COMPONENT_C, CONSOLE_C, "Client"), scratch.Path()))
        << client.Output();
    ASSERT_TRUE(plain.Start(spaces[2], Follower("P", COMPONENT_PLAIN, CONSOLE_UNLISTED, "Client", true),
                            scratch.Path()))
        << plain.Output();
    ASSERT_TRUE(unlisted.Start(spaces[3], Follower("U", COMPONENT_UNLISTED, CONSOLE_UNLISTED, "Client"),
                               scratch.Path()))
        << unlisted.Output();
    ASSERT_TRUE(client.WaitFor("peer: log SUBSCRIBE SUCCEEDED: 12", seconds(120)))
        << client.Output() << "master:\n"
        << master.Output();

    for (MultiConsolePeerC* stranger : {&plain, &unlisted}) {
        ASSERT_TRUE(stranger->WaitFor("peer: log USER: connected to master", seconds(120)))
            << stranger->Output() << "master:\n"
            << master.Output();
        // Its subscriptions were refused.
        EXPECT_TRUE(stranger->WaitFor("peer: log SUBSCRIBE FAILED: 7", seconds(60)))
            << stranger->Output() << "master:\n"
            << master.Output();
        for (int address : {3, 6, 9, 10})
            stranger->Say("write " + std::to_string(address));
        for (int address : {3, 6, 9, 10}) {
            EXPECT_TRUE(stranger->WaitFor("peer: wrote " + std::to_string(address) + " result 0", seconds(10)))
                << stranger->Output();
            EXPECT_TRUE(stranger->WaitFor("peer: property failed " + std::to_string(address), seconds(30)))
                << stranger->Output() << "master:\n"
                << master.Output();
        }
    }

    // One line per stranger's connection at the master, and nothing changed.
    for (const char* stranger : {COMPONENT_PLAIN, COMPONENT_UNLISTED}) {
        const int connection = ConnectionAt(master, stranger);
        ASSERT_GE(connection, 0) << stranger << " in\n" << master.Output();
        EXPECT_EQ(master.Count("from connection " + std::to_string(connection) + ": not an admitted console"), 1)
            << master.Output();
    }
    const std::string status = master.Status();
    EXPECT_NE(status.find(std::string("backup-controller=") + ZERO_CID + " backup-console=" + ZERO_CID + " transfer=0"),
              std::string::npos)
        << status;
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(master.Count("peer: heard command"), 0) << master.Output();
    EXPECT_EQ(client.Count("peer: heard command"), 0) << client.Output();
    EXPECT_EQ(client.Count("peer: property failed"), 0);
}

} // namespace
