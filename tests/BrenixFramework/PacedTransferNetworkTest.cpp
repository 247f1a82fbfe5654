// A show-sized transfer between a master and a client console, each a
// framework over the whole ACN stack in a network namespace of its own,
// while busy threads load both processes: the master sends 1 MB as events
// of its current-show data property, 1350 octets each, paced as its show
// transfer paces them (TransferPacerC over the framework's backlog of the
// master's event session); the client, in a child process (this test
// program again, running the peer test below), checks that every packet
// arrives, in order and unchanged. The pacing must reach 16 packets per
// pass and the link must stay up throughout.
// Skipped without network namespaces (a failure in CI).

#include "NetworkMasterFixture.h"
#include "NetworkPeerHelpers.h"
#include "RecordingFrameworkListenerC.h"

#include "Support/Network/ChildProcessC.h"
#include "Support/Network/SlpLinkedNamespaces.h"
#include "Support/ThreadMeeting.h"
#include "BrenixFramework/BrenixFrameworkC.h"
#include "BrenixFramework/MultiConsole/MultiConsoleC.h"
#include "BrenixFramework/MultiConsole/TransferPacerC.h"
#include "MultiConsole/RecordingMultiConsoleListenerC.h"
#include "Platform/PrivateProfile.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* PACED_CID_M = "A0A0A0A0-6666-2222-3333-444444444444";
constexpr const char* PACED_CID_C = "C0C0C0C0-6666-2222-3333-444444444444";
constexpr std::uint32_t PACKET = 1350;
constexpr std::uint32_t TOTAL = 1024 * 1024;
constexpr int TYPE_OCTETS = 12;
const char* const PACED_CLIENT_SWITCH = "VEK_PACED_TRANSFER_CLIENT";

// Threads that spin until the object goes: a machine busy with other work.
class BusyThreadsC {
public:
    explicit BusyThreadsC(unsigned count)
    {
        for (unsigned i = 0; i < count; ++i)
            m_threads.emplace_back([this] {
                volatile std::uint64_t sink = 0;
                while (!m_stop.load(std::memory_order_relaxed))
                    sink = sink + 1;
            });
    }
    ~BusyThreadsC()
    {
        m_stop = true;
        for (std::thread& thread : m_threads)
            thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

unsigned HogCount() { return std::max(2u, std::thread::hardware_concurrency()); }

std::uint32_t PacketCount() { return (TOTAL + PACKET - 1) / PACKET; }

std::uint32_t PacketLength(std::uint32_t n) { return std::min(PACKET, TOTAL - n * PACKET); }

// Packet n: n in its first four octets, then a pattern of n.
std::vector<std::uint8_t> Packet(std::uint32_t n)
{
    std::vector<std::uint8_t> packet(PacketLength(n));
    std::memcpy(packet.data(), &n, 4);
    for (std::uint32_t i = 4; i < packet.size(); ++i)
        packet[i] = static_cast<std::uint8_t>((n * 31u + i * 7u) & 0xFFu);
    return packet;
}

void Say(const std::string& line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

// The client's side: checks every current-show packet against Packet (n)
// in order, and says on standard error what it heard.
class CheckingListenerC : public RecordingFrameworkListenerC {
public:
    void OnServiceDisconnected(ServiceDefC definition) override
    {
        Say(std::string("heard disconnected ") + (definition.getName() != nullptr ? definition.getName() : ""));
        RecordingFrameworkListenerC::OnServiceDisconnected(definition);
    }
    void LogRecord(std::uint32_t category, std::uint32_t severity, const char* source, const char* cidText,
                   const char* text) override
    {
        Say(std::string("log ") + (text != nullptr ? text : ""));
        RecordingFrameworkListenerC::LogRecord(category, severity, source, cidText, text);
    }
    void OnRemoteProperty(ServiceDefC, const CSessionID&, std::int32_t, const CDMPAddress& address,
                          std::uint32_t length, const std::uint8_t* values, int) override
    {
        if (address.address != MultiConsoleC::CURRENT_CHUNK)
            return;
        const std::uint32_t n = m_next++;
        if (n >= PacketCount() || std::vector<std::uint8_t>(values, values + length) != Packet(n))
            ++m_damaged;
        if (n + 1 == PacketCount())
            Say("received " + std::to_string(n + 1) + " damaged " + std::to_string(m_damaged));
    }

private:
    std::uint32_t m_next = 0;
    std::uint32_t m_damaged = 0;
};

class PacedTransferNetwork : public NetworkMasterFixture<RecordingFrameworkListenerC, RecordingMultiConsoleListenerC> {
protected:
    bool StartClient(ChildProcessC& client)
    {
        return StartPeer(client, PACED_CLIENT_SWITCH, "PacedTransferClient.RunsAsTheClient", "client ready");
    }
    bool StartMaster()
    {
        return NetworkMasterFixture::StartMaster(PACED_CID_M, "A0A0A0A0-7777-2222-3333-444444444444");
    }
    bool Has(const std::string& line)
    {
        const auto calls = listener.Calls();
        return std::find(calls.begin(), calls.end(), line) != calls.end();
    }
};

} // namespace

// The client console, run only as the child of the test below.
TEST(PacedTransferClient, RunsAsTheClient)
{
    if (std::getenv(PACED_CLIENT_SWITCH) == nullptr) {
        GTEST_SKIP() << "runs only as the client process of PacedTransferNetwork";
    }
    TempVekRoot root;
    MultiConsoleIni("Client", PACED_CID_M, PACED_CID_C);
    QuickPeerDiscovery();
    CheckingListenerC listener;
    RecordingMultiConsoleListenerC console;
    std::unique_ptr<BrenixFrameworkC> framework;
    MultiConsoleC* client =
        StartMultiConsole(framework, &listener, &console, "C0C0C0C0-7777-2222-3333-444444444444", "Desk C", 2);
    ASSERT_NE(client, nullptr) << "the client did not start";
    Say("client ready");
    // The main loop's passes run while it connects (a refused console
    // connects again from them).
    ASSERT_TRUE(AcnTest::WaitUntil(
        [&] {
            client->takeActions();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return client->isConnectedToMaster() &&
                   client->subscriptionStatus(MultiConsoleC::CURRENT_CHUNK) == 2;
        },
        std::chrono::seconds(120)));
    Say("client subscribed");
    // The receiving side is as busy as the sending one; the main loop's
    // passes run meanwhile, until killed.
    BusyThreadsC hog(HogCount());
    for (int round = 0; round < 3000; ++round) {
        client->takeActions();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    client->setListener(nullptr);
}

TEST_F(PacedTransferNetwork, OneMegabyteArrivesWholeAtSixteenPacketsPerPassBesideABusyMachine)
{
    ASSERT_TRUE(StartMaster()) << testing::PrintToString(listener.Calls());
    ChildProcessC client;
    ASSERT_TRUE(StartClient(client)) << client.ErrorText();
    ASSERT_TRUE(client.WaitForError("client subscribed", std::chrono::milliseconds(120000))) << client.ErrorText();

    BusyThreadsC hog(HogCount());
    TransferPacerC pacer;
    std::uint32_t fastest = pacer.packetsPerTick();
    std::vector<std::string> changes;
    const int handle = master->getMasterHandle();
    bool paused = false;
    {
        NetNamespaceC::EnterC inside(a);
        // One main-loop pass every 20 ms, as the master's transfer step.
        for (std::uint32_t n = 0; n < PacketCount();) {
            const int backlog = framework->Backedup(handle, -1, true, -1);
            if (backlog >= 0) {
                const std::string change = pacer.update(static_cast<std::uint32_t>(backlog));
                if (!change.empty())
                    changes.push_back(change);
            }
            fastest = std::max(fastest, pacer.packetsPerTick());
            for (std::uint32_t k = 0; k < pacer.packetsPerTick() && n < PacketCount(); ++k, ++n) {
                const std::vector<std::uint8_t> packet = Packet(n);
                framework->Trigger(handle, -1, CDMPAddress(MultiConsoleC::CURRENT_CHUNK), TYPE_OCTETS,
                                   static_cast<std::uint32_t>(packet.size()), packet.data(), 0);
                framework->Commit();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // Once at full speed, the client is not scheduled for a while, as
            // on a machine busier still: it answers late, but it answers.
            if (!paused && pacer.packetsPerTick() >= 16) {
                paused = true;
                client.Pause();
                std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                client.Resume();
            }
        }
    }
    const std::string whole = "received " + std::to_string(PacketCount()) + " damaged 0";
    EXPECT_TRUE(client.WaitForError(whole, std::chrono::milliseconds(60000))) << client.ErrorText();
    // Idle again, the link outlives a longer stall of the client (its
    // channels are kept alive, its late answers taken).
    client.Pause();
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
    client.Resume();
    std::this_thread::sleep_for(std::chrono::milliseconds(6000));
    EXPECT_EQ(client.ErrorText().find("heard disconnected"), std::string::npos) << client.ErrorText();
    EXPECT_FALSE(Has("disconnected Qel Desk C")) << testing::PrintToString(listener.Calls());
    EXPECT_GE(fastest, 16u) << testing::PrintToString(changes);
    client.Stop();
}
