// The whole ACN stack end to end: two stacks, each started by CDefaultACN
// with the framework's switches in a network namespace of its own, each with
// a DMP component made through its DMP proxy and a handler that accepts
// connects as the framework does. Side B runs in a child process (this test
// program again, running the peer test below), so that killing it is a real
// loss. Discovery, SDT and DMP traffic are real and stay on the test's link;
// tshark checks the capture. Skipped without network namespaces (a failure
// in CI).

#include "Support/Network/ChildProcessC.h"
#include "../Dmp/DmpProxyFakes.h"
#include "../RecordingLogC.h"
#include "Support/Network/SlpLinkedNamespaces.h"
#include "Acn/Connection/CDefaultACN.h"
#include "ConnectFakes.h"
#include "Platform/Slp/Slp.h"
#include "Platform/Slp/SlpProperties.h"
#include "Support/PeerTools.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

const CID CONNECT_CID_A = CID::CIDFromText("C0C0C0C0-1111-2222-3333-444444444444");
const CID CONNECT_CID_B = CID::CIDFromText("D0D0D0D0-1111-2222-3333-444444444444");
constexpr uint32_t PEER_ADDRESS = 0xA9FE4D02;  // side B: 169.254.77.2, the address of namespace b
constexpr uint32_t PROPERTY = 10;
constexpr uint32_t PROPERTY_VALUE = 0x0A0B0C0D;
const char* const PEER_SWITCH = "VEK_CONNECT_PEER";

// The framework's side of the connection manager: records every
// notification and accepts every connect of a remote leader.
class AcceptingNotifyC : public RecordingNotifyC {
public:
    void JoinQueried(int32_t localMember, const CSessionID& session) override
    {
        RecordingNotifyC::JoinQueried(localMember, session);
        if (connect != nullptr)
            connect->AcceptConnect(localMember, session);
    }
    bool Has(const std::string& line)
    {
        const auto lines = Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    CThreadedACNConnect* connect = nullptr;
};

// One stack: the owner, its DMP proxy and component, the handlers.
struct ConnectSideC {
    // The DMP library's dispatch thread calls the proxy and the proxy's
    // thread hands packets back to the library: the library is shut down
    // (its thread joined) before the proxy goes, and freed after it.
    ~ConnectSideC()
    {
        if (proxy != nullptr && component >= 0)
            proxy->DestroyComponent(component, &interfaceIndex, 1);
        if (owner.GetDMP() != nullptr)
            owner.GetDMP()->Shutdown();
        ReleaseACNObject(proxy);
        owner.Stop();
    }

    // Starts the stack and the component; in the caller's namespace.
    bool Start(const CID& cid, bool controller, uint32_t address)
    {
        ACNStartOptions options;
        options.log = &log;
        options.connectionHandler = &notify;
        if (!owner.Start(options))
            return false;
        notify.connect = owner.GetConnect();
        protocol.types = {{PROPERTY, 7}};
        proxy = owner.CreateDMPProxy(&framework, &protocol, 0, true);
        if (proxy == nullptr)
            return false;
        DMPComponentInfo info;
        info.controller = controller;
        info.fctn = controller ? "Console A" : "Console B";
        bool usedDefault = false;
        interfaceIndex = owner.GetSocketLib()->FindInterface(CIPAddr(-1, 0, address), usedDefault);
        return interfaceIndex >= 0 && proxy->CreateComponent(cid, info, component, &interfaceIndex, 1) == 0;
    }

    RecordingLogC log;
    AcceptingNotifyC notify;
    RecordingDmpCallbackC framework;
    TableProtocolC protocol;
    CDefaultACN owner;
    CDMPProxy* proxy = nullptr;
    int32_t component = -1;
    int32_t interfaceIndex = -1;
};

bool PollUntil(const std::function<bool()>& done, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

std::string OwnExecutable()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length <= 0 ? std::string() : std::string(path, static_cast<size_t>(length));
}

class ConnectNetwork : public SlpLinkedNamespaces {
protected:
    // Starts side B in namespace b, in a child process; true once it is up.
    bool StartPeer(ChildProcessC& peer)
    {
        NetNamespaceC::EnterC inside(b);
        setenv(PEER_SWITCH, "1", 1);
        const bool started =
            peer.Start({OwnExecutable(), "--gtest_filter=ConnectNetworkPeer.AnswersAsSideB", "--gtest_color=no"});
        unsetenv(PEER_SWITCH);
        return started && peer.WaitForError("peer ready", std::chrono::milliseconds(30000));
    }

    size_t Count(const std::string& line)
    {
        const auto lines = sideA.notify.Lines();
        return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
    }

    TempVekRoot root;
    ConnectSideC sideA;
};

} // namespace

// Side B, run only as the child of the test below: accepts connects and
// answers every GetProperty of its property until it is killed.
TEST(ConnectNetworkPeer, AnswersAsSideB)
{
    if (std::getenv(PEER_SWITCH) == nullptr) {
        GTEST_SKIP() << "runs only as the peer process of ConnectNetwork";
    }
    Platform::SlpProperties::Reload();
    SLPSetProperty("net.slp.multicastTimeouts", "250,350,450");
    ConnectSideC side;
    if (!side.Start(CONNECT_CID_B, false, PEER_ADDRESS)) {
        // The parent shows standard error.
        for (const std::string& text : side.log.Texts())
            std::fprintf(stderr, "%s\n", text.c_str());
        FAIL() << "side B did not start";
    }
    std::fprintf(stderr, "peer ready\n");
    std::fflush(stderr);
    size_t answered = 0;
    const DMPDataDescriptor dword{7, 4, true};
    for (int round = 0; round < 3000; ++round) {  // at most five minutes
        const auto calls = side.framework.Calls();
        for (; answered < calls.size(); ++answered) {
            const auto& call = calls[answered];
            if (call.slot != "GetPropertyRequest")
                continue;
            side.owner.GetDMP()->GetPropertyReply(call.session, side.component, call.address, 4, &PROPERTY_VALUE,
                                                  {&dword, 1}, true, true);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

TEST_F(ConnectNetwork, TwoStacksConnectExchangeDmpAndReconnectAfterThePeerDies)
{
    VEK_REQUIRE_PEER_TOOLS("tshark", "tshark");
    ChildProcessC tshark;
    const std::string captured = root.Path() + "/acn.txt";
    ASSERT_EQ(StartCapture(tshark, "udp and not port 427 and not port 428 or udp port 9", captured), "");

    ChildProcessC peer;
    ASSERT_TRUE(StartPeer(peer)) << peer.ErrorText();
    {
        NetNamespaceC::EnterC inside(a);
        ASSERT_TRUE(sideA.Start(CONNECT_CID_A, true, ADDRESS_A)) << testing::PrintToString(sideA.log.Texts());
    }
    const int32_t interfaceIndex = sideA.interfaceIndex;
    EXPECT_EQ(sideA.owner.TickThreadCount(), 3u);
    CThreadedACNConnect& connect = *sideA.owner.GetConnect();
    // Short retry delays keep the test short; the rule is the same.
    connect.SetDelayTable({{{0, 1}, {1, 2}, {1, 2}, {1, 2}, {1, 2}}});

    // A finds B through discovery.
    int32_t peerHandle = -1;
    ASSERT_TRUE(PollUntil(
        [&] {
            return sideA.owner.GetDiscovery()->FindHandle(CONNECT_CID_B, peerHandle) &&
                   sideA.owner.GetDiscovery()->HasAddress(peerHandle, 1, interfaceIndex);
        },
        std::chrono::seconds(30)));

    CSessionID session;
    ASSERT_TRUE(connect.Connect(sideA.component, peerHandle, 1, interfaceIndex, session));
    const std::string succeeded = "ConnectSucceeded " + std::to_string(peerHandle);
    ASSERT_TRUE(PollUntil([&] { return sideA.notify.Has(succeeded); }, std::chrono::seconds(30)))
        << testing::PrintToString(sideA.notify.Lines());

    // A asks, B answers through its proxy and DMP.
    {
        NetNamespaceC::EnterC inside(a);
        ASSERT_EQ(sideA.owner.GetDMP()->GetProperty(session, peerHandle, CDMPAddress(PROPERTY), true, true), 0);
    }
    ASSERT_TRUE(PollUntil([&] { return !sideA.framework.Calls().empty(); }, std::chrono::seconds(20)));
    const auto reply = sideA.framework.Calls()[0];
    EXPECT_EQ(reply.slot, "OnGetPropertyReply");
    EXPECT_EQ(reply.session, session);
    EXPECT_EQ(reply.handle, peerHandle);
    std::vector<uint8_t> value(4);
    std::memcpy(value.data(), &PROPERTY_VALUE, 4);
    EXPECT_EQ(reply.values, value);

    // The session lives on its ACK requests (the channel expires after 5 s
    // without traffic).
    std::this_thread::sleep_for(std::chrono::seconds(8));
    const std::string left = "MemberLeft " + std::to_string(peerHandle);
    EXPECT_EQ(Count(left), 0u) << testing::PrintToString(sideA.notify.Lines());

    // B's process dies: A loses it and tries again.
    peer.Stop();
    ASSERT_TRUE(PollUntil([&] { return Count(left) == 1; }, std::chrono::seconds(30)))
        << testing::PrintToString(sideA.notify.Lines());
    ASSERT_TRUE(PollUntil(
        [&] {
            for (const std::string& text : sideA.log.Texts())
                if (text.rfind("ACNConnect::GetDelay: count -1", 0) == 0)
                    return true;
            return false;
        },
        std::chrono::seconds(10)));

    // B comes back: A's retries reach it.
    ChildProcessC again;
    ASSERT_TRUE(StartPeer(again)) << again.ErrorText();
    const std::string reconnected = "Reconnected " + std::to_string(peerHandle);
    ASSERT_TRUE(PollUntil([&] { return sideA.notify.Has(reconnected); }, std::chrono::seconds(60)))
        << testing::PrintToString(sideA.notify.Lines());

    // The wire as tshark decodes it: A's JOINs (the first session, the
    // retries), B's CONNECT answer for DMP, the DMP request and reply.
    tshark.Stop();
    std::ifstream file(captured);
    std::stringstream text;
    text << file.rdbuf();
    const std::string decoded = text.str();
    auto count = [&](const std::string& wanted) {
        size_t found = 0;
        for (size_t at = decoded.find(wanted); at != std::string::npos; at = decoded.find(wanted, at + 1))
            ++found;
        return found;
    };
    EXPECT_GE(count("SDT Vector: Join (4)"), 2u) << "no JOIN of a retry";
    EXPECT_GE(count("SDT Vector: Connect (9)"), 1u);
    EXPECT_GE(count("DMP Vector: Get Property (1)"), 1u);
    EXPECT_GE(count("DMP Vector: Get property reply (3)"), 1u);
}
