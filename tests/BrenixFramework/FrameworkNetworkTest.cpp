// Two frameworks end to end, each over the whole ACN stack in a network
// namespace of its own. A offers a service of its own; B, in a child process
// (this test program again, running the peer test below), finds it through
// discovery, connects, subscribes to one of its properties, gets A's events
// and reads a property A does not answer. Killing B is a real loss for A;
// A's shut-down is one for B. tshark checks the DMP messages on the wire.
// Skipped without network namespaces (a failure in CI).

#include "NetworkPeerHelpers.h"
#include "RecordingFrameworkListenerC.h"

#include "Support/Network/ChildProcessC.h"
#include "Support/Network/SlpLinkedNamespaces.h"
#include "BrenixFramework/BrenixFrameworkC.h"
#include "Platform/PrivateProfile.h"
#include "Platform/Slp/Slp.h"
#include "Platform/Slp/SlpProperties.h"
#include "Support/PeerTools.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

constexpr const char* CID_A = "A0A0A0A0-1111-2222-3333-444444444444";
constexpr const char* CID_B = "B0B0B0B0-1111-2222-3333-444444444444";
constexpr std::uint32_t LEVEL = 0x10000010;
const char* const PEER_SWITCH = "VEK_FRAMEWORK_PEER";

// A listener that also shows each call on standard error (the parent
// reads the peer's).
class EchoingListenerC : public RecordingFrameworkListenerC {
public:
    void OnServiceOnline(ServiceDefC definition) override
    {
        Echo("online", definition);
        RecordingFrameworkListenerC::OnServiceOnline(definition);
    }
    void OnServiceConnected(ServiceDefC definition) override
    {
        Echo("connected", definition);
        RecordingFrameworkListenerC::OnServiceConnected(definition);
    }
    void OnServiceDisconnected(ServiceDefC definition) override
    {
        Echo("disconnected", definition);
        RecordingFrameworkListenerC::OnServiceDisconnected(definition);
    }
    void OnRemoteProperty(ServiceDefC definition, const CSessionID& session, std::int32_t sender,
                          const CDMPAddress& address, std::uint32_t length, const std::uint8_t* values,
                          int reply) override
    {
        std::fprintf(stderr, "heard property %s %u %d\n", definition.getName(), length, reply);
        std::fflush(stderr);
        RecordingFrameworkListenerC::OnRemoteProperty(definition, session, sender, address, length, values, reply);
    }
    bool Has(const std::string& line)
    {
        const auto calls = Calls();
        return std::find(calls.begin(), calls.end(), line) != calls.end();
    }

private:
    static void Echo(const char* what, const ServiceDefC& definition)
    {
        std::fprintf(stderr, "heard %s %s\n", what, definition.getName() != nullptr ? definition.getName() : "");
        std::fflush(stderr);
    }
};

// The component of the first service of the list named name, or -1.
int FindService(IBrenixFrameworkC& framework, const std::string& name, ServiceDefC* found = nullptr)
{
    int component = -1;
    ServiceDefListC* list = framework.lockServiceList(ServiceDefC::KIND_OTHER, "test");
    for (const ServiceDefC* d : *list) {
        if (d->getName() != nullptr && name == d->getName() && d->m_ComponentHandle != -1) {
            component = d->m_ComponentHandle;
            if (found != nullptr)
                *found = *d;
            break;
        }
    }
    framework.lockServiceList(IBrenixFrameworkC::UNLOCK_SERVICE_LIST, "test");
    return component;
}

// The subscriptions of the list in the given state.
std::size_t Subscriptions(BrenixFrameworkC& framework, int state)
{
    framework.SubscriptionLock().Lock("test");
    std::size_t count = 0;
    if (SubscriptionListC* list = framework.Subscriptions(); list != nullptr)
        for (const SubscriptionC& e : list->Entries())
            count += e.m_State == state ? 1 : 0;
    framework.SubscriptionLock().Unlock();
    return count;
}

class FrameworkNetwork : public SlpLinkedNamespaces {
protected:
    // Starts side B in namespace b, in a child process; true once it is up.
    bool StartPeer(ChildProcessC& peer)
    {
        NetNamespaceC::EnterC inside(b);
        setenv(PEER_SWITCH, "1", 1);
        const bool started =
            peer.Start({OwnExecutable(), "--gtest_filter=FrameworkNetworkPeer.RunsAsSideB", "--gtest_color=no"});
        unsetenv(PEER_SWITCH);
        return started && peer.WaitForError("peer ready", std::chrono::milliseconds(30000));
    }
    // A up in namespace a with its own service "Node"; the service's component.
    int StartA()
    {
        NetNamespaceC::EnterC inside(a);
        NetworkOnly();
        framework = std::make_unique<BrenixFrameworkC>(&listener, CID_A, true);
        if (!framework->Startup(nullptr, "Desk A", {}))
            return -1;
        ServiceDefC service;
        service.m_Kind = ServiceDefC::KIND_OTHER;
        service.m_CID = CID::CIDFromText("A1A1A1A1-1111-2222-3333-444444444444");
        service.setName("Node");
        return framework->getOtherService(framework->createService(service));
    }
    void TearDown() override
    {
        if (framework != nullptr)
            framework->Shutdown(nullptr);
        SlpLinkedNamespaces::TearDown();
    }

    TempVekRoot root;
    EchoingListenerC listener;
    std::unique_ptr<BrenixFrameworkC> framework;
};

} // namespace

// Side B, run only as the child of the test below.
TEST(FrameworkNetworkPeer, RunsAsSideB)
{
    if (std::getenv(PEER_SWITCH) == nullptr) {
        GTEST_SKIP() << "runs only as the peer process of FrameworkNetwork";
    }
    TempVekRoot root;
    NetworkOnly();
    Platform::SlpProperties::Reload();
    SLPSetProperty("net.slp.multicastTimeouts", "250,350,450");
    EchoingListenerC listener;
    BrenixFrameworkC framework(&listener, CID_B, true);
    if (!framework.Startup(nullptr, "Desk B", {})) {
        FAIL() << "side B did not start";
    }
    std::fprintf(stderr, "peer ready\n");
    std::fflush(stderr);

    // A's service, once discovery has it.
    ServiceDefC node;
    ASSERT_TRUE(AcnTest::WaitUntil([&] { return FindService(framework, "Qel Node", &node) != -1; }, std::chrono::seconds(60)));
    ASSERT_NE(framework.createService(node), 0);
    ASSERT_TRUE(AcnTest::WaitUntil([&] { return framework.isConnected(node.m_ComponentHandle); }, std::chrono::seconds(60)));
    ASSERT_TRUE(framework.Notification(node.m_ComponentHandle, 0, CDMPAddress(LEVEL), true));
    framework.Commit();
    std::fprintf(stderr, "subscribed\n");
    std::fflush(stderr);

    // A's event arrives; then a read A cannot answer.
    ASSERT_TRUE(AcnTest::WaitUntil([&] { return listener.Has("property Qel Node 4 0"); }, std::chrono::seconds(60)));
    EXPECT_EQ(framework.GetPropertyValue(node.m_ComponentHandle, CDMPAddress(LEVEL)), 0);
    framework.Commit();
    std::fprintf(stderr, "read sent\n");
    std::fflush(stderr);
    // Until killed.
    for (int round = 0; round < 3000; ++round)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

TEST_F(FrameworkNetwork, TwoFrameworksSubscribeSendEventsAndNoticeTheirLosses)
{
    VEK_REQUIRE_PEER_TOOLS("tshark", "tshark");
    ChildProcessC tshark;
    const std::string captured = root.Path() + "/acn.txt";
    ASSERT_EQ(StartCapture(tshark, "udp and not port 427 and not port 428 or udp port 9", captured), "");

    const int owner = StartA();
    ASSERT_NE(owner, -1) << testing::PrintToString(listener.Calls());

    ChildProcessC peer;
    ASSERT_TRUE(StartPeer(peer)) << peer.ErrorText();
    ASSERT_TRUE(peer.WaitForError("heard online Qel Node", std::chrono::milliseconds(60000))) << peer.ErrorText();
    ASSERT_TRUE(peer.WaitForError("subscribed", std::chrono::milliseconds(90000))) << peer.ErrorText();
    // A accepts once B joined its event session.
    ASSERT_TRUE(AcnTest::WaitUntil([&] { return Subscriptions(*framework, SubscriptionC::STATE_ACCEPTED) == 1; },
                          std::chrono::seconds(60)))
        << testing::PrintToString(listener.Calls());

    const std::uint8_t level[4] = {0, 0, 0x80, 0xFF};
    {
        NetNamespaceC::EnterC inside(a);
        EXPECT_FALSE(framework->Trigger(owner, -1, CDMPAddress(LEVEL), 7, 4, level, 0));
        framework->Commit();
    }
    ASSERT_TRUE(peer.WaitForError("heard property Qel Node 4 0", std::chrono::milliseconds(30000)))
        << peer.ErrorText();
    ASSERT_TRUE(peer.WaitForError("read sent", std::chrono::milliseconds(30000))) << peer.ErrorText();
    std::this_thread::sleep_for(std::chrono::seconds(1));

    // B dies: A loses its subscriber.
    const std::string peerName = "disconnected Qel Desk B";
    peer.Stop();
    ASSERT_TRUE(AcnTest::WaitUntil([&] { return listener.Has(peerName); }, std::chrono::seconds(30)))
        << testing::PrintToString(listener.Calls());
    EXPECT_TRUE(AcnTest::WaitUntil([&] { return Subscriptions(*framework, SubscriptionC::STATE_ACCEPTED) == 0; },
                          std::chrono::seconds(10)));

    // A second B subscribes again; A's shut-down is its loss.
    ChildProcessC again;
    ASSERT_TRUE(StartPeer(again)) << again.ErrorText();
    ASSERT_TRUE(again.WaitForError("subscribed", std::chrono::milliseconds(90000))) << again.ErrorText();
    {
        NetNamespaceC::EnterC inside(a);
        framework->Shutdown(nullptr);
    }
    framework.reset();
    EXPECT_TRUE(again.WaitForError("heard disconnected Qel Node", std::chrono::milliseconds(30000)))
        << again.ErrorText();
    again.Stop();

    tshark.Stop();
    std::ifstream file(captured);
    std::stringstream text;
    text << file.rdbuf();
    const std::string decoded = text.str();
    for (const char* vector : {"DMP Vector: Subscribe (7)", "DMP Vector: Subscribe Accept (12)",
                               "DMP Vector: Event (4)", "DMP Vector: Get Property Fail (9)"}) {
        EXPECT_NE(decoded.find(vector), std::string::npos) << vector;
    }
    // B's read is refused with reason 2.
    EXPECT_NE(decoded.find("Addr 0x10000010 -> Not a Property"), std::string::npos);
}
