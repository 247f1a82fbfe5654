// A master and a client console end to end, each a framework over the whole
// ACN stack in a network namespace of its own: the master (this process, in
// namespace a) publishes its multi-console service from vek.ini; the client
// (this test program again, in namespace b) finds it, connects, subscribes,
// and sends a command of 2701 octets, which the master's console receives
// once and whole; the master's command reaches the client as events.
// Skipped without network namespaces (a failure in CI).

#include "Support/Network/ChildProcessC.h"
#include "Support/Network/SlpLinkedNamespaces.h"
#include "Support/ThreadMeeting.h"
#include "BrenixFramework/BrenixFrameworkC.h"
#include "BrenixFramework/MultiConsole/MultiConsoleC.h"
#include "MultiConsole/RecordingMultiConsoleListenerC.h"
#include "Platform/PrivateProfile.h"
#include "Platform/Slp/Slp.h"
#include "Platform/Slp/SlpProperties.h"
#include "NetworkMasterFixture.h"
#include "NetworkPeerHelpers.h"
#include "RecordingFrameworkListenerC.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace {

constexpr const char* MC_CID_M = "A0A0A0A0-5555-2222-3333-444444444444";
constexpr const char* MC_CID_C = "C0C0C0C0-5555-2222-3333-444444444444";
constexpr const char* MC_CID_B = "B0B0B0B0-5555-2222-3333-444444444444";
constexpr const char* COMPONENT_CID_B = "B0B0B0B0-1111-2222-3333-444444444444";
const char* const BACKUP_SWITCH = "VEK_MULTI_CONSOLE_BACKUP";
const char* const CLIENT_SWITCH = "VEK_MULTI_CONSOLE_CLIENT";
const char* const MASTER_CID_VARIABLE = "VEK_MULTI_CONSOLE_MASTER_CID";
constexpr int LONG_COMMAND = 2701;

// Shows the multi-console log lines on standard error (the parent reads the
// client's).
class EchoingFrameworkListenerC : public RecordingFrameworkListenerC {
public:
    void LogRecord(std::uint32_t category, std::uint32_t severity, const char* source, const char* cidText,
                   const char* text) override
    {
        std::fprintf(stderr, "log %s\n", text != nullptr ? text : "");
        std::fflush(stderr);
        RecordingFrameworkListenerC::LogRecord(category, severity, source, cidText, text);
    }
};

class EchoingConsoleC : public RecordingMultiConsoleListenerC {
public:
    bool receivedCommand(int length, const unsigned char* bytes, int source) override
    {
        std::fprintf(stderr, "heard command %d\n", length);
        std::fflush(stderr);
        std::lock_guard<std::mutex> hold(lock);
        return RecordingMultiConsoleListenerC::receivedCommand(length, bytes, source);
    }
    std::size_t Count()
    {
        std::lock_guard<std::mutex> hold(lock);
        return received.size();
    }
    std::mutex lock;
};

std::vector<std::uint8_t> Command(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    bytes[0] = 0;
    return bytes;
}

class MultiConsoleNetwork : public NetworkMasterFixture<EchoingFrameworkListenerC, EchoingConsoleC> {
protected:
    bool StartClient(ChildProcessC& client)
    {
        setenv(MASTER_CID_VARIABLE, MC_CID_M, 1);
        return StartPeer(client, CLIENT_SWITCH, "MultiConsoleNetworkClient.RunsAsTheClient", "client ready");
    }
    bool StartBackup(ChildProcessC& backup)
    {
        setenv(MASTER_CID_VARIABLE, MC_CID_M, 1);
        return StartPeer(backup, BACKUP_SWITCH, "MultiConsoleNetworkBackup.RunsAsTheBackup", "backup ready");
    }
    bool StartMaster() { return NetworkMasterFixture::StartMaster(MC_CID_M, "A0A0A0A0-1111-2222-3333-444444444444"); }
};

} // namespace

// The client console, run only as the child of the test below.
TEST(MultiConsoleNetworkClient, RunsAsTheClient)
{
    if (std::getenv(CLIENT_SWITCH) == nullptr) {
        GTEST_SKIP() << "runs only as the client process of MultiConsoleNetwork";
    }
    TempVekRoot root;
    MultiConsoleIni("Client", std::getenv(MASTER_CID_VARIABLE), MC_CID_C);
    QuickPeerDiscovery();
    EchoingFrameworkListenerC listener;
    EchoingConsoleC console;
    std::unique_ptr<BrenixFrameworkC> framework;
    MultiConsoleC* client =
        StartMultiConsole(framework, &listener, &console, "C0C0C0C0-1111-2222-3333-444444444444", "Desk C", 2);
    ASSERT_NE(client, nullptr) << "the client did not start";
    std::fprintf(stderr, "client ready\n");
    std::fflush(stderr);

    ASSERT_TRUE(AcnTest::WaitUntil([&] { return client->isConnectedToMaster(); }, std::chrono::seconds(90)));
    // Until the master answered every subscription.
    ASSERT_TRUE(AcnTest::WaitUntil(
        [&] {
            for (int address = 1; address <= 12; ++address)
                if (address != 3 && address != 6 && address != 8 && client->subscriptionStatus(address) != 2)
                    return false;
            return true;
        },
        std::chrono::seconds(60)))
        << [&] {
               std::string statuses;
               for (int address = 1; address <= 12; ++address)
                   statuses += std::to_string(client->subscriptionStatus(address)) + " ";
               std::fprintf(stderr, "statuses %s\n", statuses.c_str());
               return statuses;
           }();
    std::fprintf(stderr, "client subscribed\n");
    std::fflush(stderr);
    const std::vector<std::uint8_t> command = Command(LONG_COMMAND);
    client->sendCommand(false, LONG_COMMAND, command.data());
    std::fprintf(stderr, "client sent\n");
    std::fflush(stderr);
    // Until killed; the spooler's passes run meanwhile.
    for (int round = 0; round < 3000; ++round) {
        client->takeActions();
        std::this_thread::sleep_for(std::chrono::milliseconds(62));
    }
    client->setListener(nullptr);
}

TEST_F(MultiConsoleNetwork, ClientConnectsAndCommandsCrossBothWays)
{
    ASSERT_TRUE(StartMaster()) << testing::PrintToString(listener.Calls());
    ChildProcessC client;
    ASSERT_TRUE(StartClient(client)) << client.ErrorText();
    ASSERT_TRUE(client.WaitForError("log USER: connected to master", std::chrono::milliseconds(90000)))
        << client.ErrorText();
    ASSERT_TRUE(client.WaitForError("client subscribed", std::chrono::milliseconds(60000))) << client.ErrorText();
    const std::string text = client.ErrorText();
    // The subscriptions in the order of the connect sequence.
    std::size_t at = 0;
    for (int address : {7, 1, 2, 5, 4, 9, 10, 11, 12}) {
        const std::string line = "log SUBSCRIBE: " + std::to_string(address) + "\n";
        const std::size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << line;
        at = found + line.size();
    }

    ASSERT_TRUE(AcnTest::WaitUntil([&] { return console.Count() >= 1; }, std::chrono::seconds(30)))
        << testing::PrintToString(listener.Calls());
    std::this_thread::sleep_for(std::chrono::seconds(1));
    {
        std::lock_guard<std::mutex> hold(console.lock);
        ASSERT_EQ(console.received.size(), 1u);
        EXPECT_EQ(console.received[0].bytes, Command(LONG_COMMAND));
        EXPECT_GE(console.received[0].source, 0);
    }

    const std::vector<std::uint8_t> reply = Command(20);
    {
        NetNamespaceC::EnterC inside(a);
        EXPECT_FALSE(master->sendCommand(false, 20, reply.data()));
    }
    EXPECT_TRUE(client.WaitForError("heard command 20", std::chrono::milliseconds(30000))) << client.ErrorText();
    client.Stop();
}

// The backup console, run only as the child of the test below.
TEST(MultiConsoleNetworkBackup, RunsAsTheBackup)
{
    if (std::getenv(BACKUP_SWITCH) == nullptr) {
        GTEST_SKIP() << "runs only as the backup process of MultiConsoleNetwork";
    }
    TempVekRoot root;
    MultiConsoleIni("bk", std::getenv(MASTER_CID_VARIABLE), MC_CID_B);
    QuickPeerDiscovery();
    EchoingFrameworkListenerC listener;
    EchoingConsoleC console;
    std::unique_ptr<BrenixFrameworkC> framework;
    MultiConsoleC* backup = StartMultiConsole(framework, &listener, &console, COMPONENT_CID_B, "Desk B", 3);
    ASSERT_NE(backup, nullptr) << "the backup did not start";
    ASSERT_TRUE(backup->isBackup());
    std::fprintf(stderr, "backup ready\n");
    std::fflush(stderr);

    // Registered at the master, and its own CIDs come back in 10 and 11.
    ASSERT_TRUE(AcnTest::WaitUntil(
        [&] {
            return backup->backupMultiConsoleCid() == CID::CIDFromText(MC_CID_B) &&
                   backup->backupControllerCid() == CID::CIDFromText(COMPONENT_CID_B);
        },
        std::chrono::seconds(90)));
    ASSERT_TRUE(backup->isBackup());
    std::fprintf(stderr, "backup registered\n");
    std::fflush(stderr);

    // The master goes: the backup takes control with a service of its own.
    ASSERT_TRUE(AcnTest::WaitUntil([&] { return !backup->isConnectedToMaster(); }, std::chrono::seconds(90)));
    backup->setBackupActive(true);
    EXPECT_TRUE(backup->isInControl());
    EXPECT_EQ(backup->activeState(), 3);
    const int takeOver = backup->getBackupAsMasterHandle();
    EXPECT_NE(takeOver, -1);
    EXPECT_EQ(framework->getComponentCID(takeOver), CID::CIDFromText(MC_CID_B));
    std::fprintf(stderr, "backup in control\n");
    std::fflush(stderr);
    backup->setBackupActive(false);
    EXPECT_EQ(backup->getBackupAsMasterHandle(), -1);
    EXPECT_FALSE(backup->isInControl());
    std::fprintf(stderr, "backup released %s\n", testing::Test::HasFailure() ? "with failures" : "cleanly");
    std::fflush(stderr);
    backup->setListener(nullptr);
    for (int round = 0; round < 3000; ++round)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

TEST_F(MultiConsoleNetwork, BackupRegistersAndTakesControlWhenItsMasterGoes)
{
    ASSERT_TRUE(StartMaster()) << testing::PrintToString(listener.Calls());
    ChildProcessC backup;
    ASSERT_TRUE(StartBackup(backup)) << backup.ErrorText();
    ASSERT_TRUE(backup.WaitForError("backup registered", std::chrono::milliseconds(120000))) << backup.ErrorText();
    auto logged = [this](const std::string& line) {
        for (const std::string& call : listener.Calls())
            if (call.find(line) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(logged(std::string("Backup console set to ") + COMPONENT_CID_B));
    EXPECT_TRUE(logged(std::string("Backup server set to ") + MC_CID_B));

    {
        NetNamespaceC::EnterC inside(a);
        master->setListener(nullptr);
        master = nullptr;
        framework->Shutdown(nullptr);
    }
    framework.reset();
    ASSERT_TRUE(backup.WaitForError("log USER: lost connection to master", std::chrono::milliseconds(60000)))
        << backup.ErrorText();
    ASSERT_TRUE(backup.WaitForError("backup released", std::chrono::milliseconds(30000))) << backup.ErrorText();
    EXPECT_NE(backup.ErrorText().find("backup released cleanly"), std::string::npos) << backup.ErrorText();
    backup.Stop();
}
