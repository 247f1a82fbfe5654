// The SDT library object: start and stop, component registration, the
// tables behind the queries, Send routing over test channels, the receive
// queue and socket failures.

#include "../RecordingLogC.h"
#include "Acn/PduEncoding.h"
#include "Acn/RootLayer.h"
#include "Acn/Sdt/CSDT.h"
#include "Platform/FakeClockC.h"
#include "SdtFakes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <thread>

namespace {

// The using-declarations make CSDT's protected table functions public, so a test can place
// channels, sessions and members directly instead of running a join over the network.
class TestableSdtC : public CSDT {
public:
    using CSDT::CSDT;
    using CSDT::AddInboundChannel;
    using CSDT::AddJoinedMember;
    using CSDT::AddLedSession;
    using CSDT::AddOutboundChannel;
    using CSDT::FindChannel;
    using CSDT::FindComponent;
    using CSDT::FindLedSession;
};

class CountingHandlerC : public ISDTProtocolHandler {
public:
    // Packets are ignored on purpose: the tests need a handler only because CreateComponent
    // refuses a protocol that has none registered.
    void OnPackets(uint32_t, CSDTPacket*) override {}
};

// Waits (bounded) for what another thread does.
template <typename Condition>
bool WaitFor(Condition condition)
{
    // The limit turns a condition that never comes true into a failed assertion instead of a
    // hanging test run.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tested before the time, so one that already holds returns true without any
    // waiting.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::yield();
    }
    return true;
}

const CID CONSOLE = CID::CIDFromText("C0C0C0C0-0000-0000-0000-000000000001");
// A handle that stands for a component elsewhere: Send refuses it as the sending component, and
// GetChannelParams has nothing for it.
constexpr int32_t REMOTE = 5;

class SdtLibraryTest : public ::testing::Test {
protected:
    // The returned options point at the fixture's own members. The interface pointer is good only
    // until the next call of Options, which overwrites m_interfaces.
    SdtStartOptions Options(const std::vector<int32_t>& interfaces = {})
    {
        // The list is copied into the fixture because the options carry a bare pointer, which must
        // not refer to the caller's temporary.
        m_interfaces = interfaces;
        SdtStartOptions options;
        options.log = &log;
        options.multicast = &multicast;
        options.discovery = &discovery;
        options.sockets = &sockets;
        // An empty list becomes a null pointer with count 0. Start accepts that and opens a
        // standard socket on both interfaces of the fake, where {0} opens just one.
        options.interfaces = m_interfaces.empty() ? nullptr : m_interfaces.data();
        options.interfaceCount = static_cast<int32_t>(m_interfaces.size());
        return options;
    }

    // Brings the library to the point where CreateComponent can succeed. A failed assertion in
    // here leaves only this helper, not the test that called it.
    void StartReady(const std::vector<int32_t>& interfaces = {})
    {
        ASSERT_TRUE(sdt.Start(Options(interfaces)));
        // The listener has to follow Start, because Start clears one that was set earlier.
        sdt.SetSessionListener(&listener, 77);
        sdt.SetProtocolHandler(SDT_PROTOCOL_DMP, &handler);
        sdt.SetProtocolHandler(SDT_PROTOCOL_TEST, &handler);
    }

    int32_t Component(uint16_t protocol = SDT_PROTOCOL_DMP, int32_t interfaceIndex = 0)
    {
        int32_t handle = -1;
        // EXPECT is used because ASSERT needs a function returning void. On failure the caller
        // normally gets the initial -1 back, and its own checks then fail too.
        EXPECT_TRUE(sdt.CreateComponent(CONSOLE, interfaceIndex, protocol, nullptr, handle));
        return handle;
    }

    SdtSocketLibC sockets;
    FakeSdtDiscoveryC discovery;
    FakeMulticastC multicast;
    RecordingLogC log;
    RecordingSessionListenerC listener;
    CountingHandlerC handler;
    Platform::FakeClockC clock{1000};
    // Declared after the fakes, so it is destroyed before them: the library holds pointers to them
    // from Start on and must not outlive them.
    TestableSdtC sdt{clock};

private:
    std::vector<int32_t> m_interfaces;
};

} // namespace

TEST_F(SdtLibraryTest, StartTwiceKeepsTheFirstConfigurationAndStartClearsTheListener)
{
    // Set before Start on purpose, so that the refusal further down can show it was dropped.
    sdt.SetSessionListener(&listener, 1);
    ASSERT_TRUE(sdt.Start(Options({0})));
    EXPECT_EQ(sdt.GetInterfaceCount(true), 1);
    // Starting a running library reports success but ignores the new options. The list {0, 1}
    // would give two standard sockets, yet the count stays at 1.
    EXPECT_TRUE(sdt.Start(Options({0, 1})));
    EXPECT_EQ(sdt.GetInterfaceCount(true), 1) << "the second start changes nothing";
    // With false the count covers the interfaces present, 2 in the fake, whether or not a standard
    // socket is open on them.
    EXPECT_EQ(sdt.GetInterfaceCount(false), 2);

    // With a handler registered and interface 0 started, the missing listener is the only reason
    // left for the refusal.
    sdt.SetProtocolHandler(SDT_PROTOCOL_DMP, &handler);
    int32_t handle = -1;
    EXPECT_FALSE(sdt.CreateComponent(CONSOLE, 0, SDT_PROTOCOL_DMP, nullptr, handle))
        << "the listener set before Start was cleared";

    sdt.Stop();
    EXPECT_TRUE(sockets.OpenSockets().empty());
    sdt.Stop();  // a second stop is harmless
}

// Each case takes complete options and spoils exactly one field, so a refusal can be blamed on
// that field alone.
TEST_F(SdtLibraryTest, StartRefusesMissingCollaborators)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*spoil)(SdtStartOptions&);
    };
    const Case cases[] = {
        {"log", [](SdtStartOptions& o) { o.log = nullptr; }},
        {"multicast", [](SdtStartOptions& o) { o.multicast = nullptr; }},
        {"discovery", [](SdtStartOptions& o) { o.discovery = nullptr; }},
        {"sockets", [](SdtStartOptions& o) { o.sockets = nullptr; }},
        {"negative count", [](SdtStartOptions& o) { o.interfaceCount = -1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a library of its own, so no earlier Start can influence the result.
        CSDT library(clock);
        SdtStartOptions options = Options();
        c.spoil(options);
        EXPECT_FALSE(library.Start(options));
    }
    // The fake has interfaces 0 and 1, so index 2 is out of range. Index 0 is valid and comes
    // first, which is why the open sockets are checked afterwards.
    EXPECT_FALSE(sdt.Start(Options({0, 2})));
    // The whole log is compared, so this also shows that the refused options above wrote nothing
    // to it.
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"SDT SocketPool CreateStandard error: 2 was outside of iface range"}));
    EXPECT_TRUE(sockets.OpenSockets().empty()) << "a failed start leaves no socket open";
}

// The cases build on each other: each prepare step supplies what the case before it lacked, so the
// next check in CreateComponent is reached. Reordering the table changes which line is logged.
TEST_F(SdtLibraryTest, CreateComponentRefusalsLogTheirLines)
{
    // Only interface 0 is started, which leaves interface 1 valid but without a standard socket
    // for the case that needs it.
    ASSERT_TRUE(sdt.Start(Options({0})));
    int32_t handle = -1;
    struct Case {
        const char* name;
        // These steps capture the fixture, which a plain function pointer could not do.
        std::function<void()> prepare;
        int32_t interfaceIndex;
        uint16_t protocol;
        const char* line;
    };
    // The first two cases run with neither listener nor handler set and still report the
    // arguments, so the arguments are checked first.
    const Case cases[] = {
        {"protocol", [] {}, 0, 3, "SDT Couldn't Create component -- protocol or iface invalid."},
        {"interface", [] {}, -1, 1, "SDT Couldn't Create component -- protocol or iface invalid."},
        {"listener", [] {}, 0, 1,
         "SDT Couldn't Create component -- No session notification callback registered -- was ACNConnect or "
         "somesuch started?"},
        {"handler", [&] { sdt.SetSessionListener(&listener, 77); }, 0, 1,
         "SDT Couldn't Create component -- No callback registered for the protocol on startup"},
        {"standard socket", [&] { sdt.SetProtocolHandler(SDT_PROTOCOL_DMP, &handler); }, 1, 1,
         "SDT Couldn't Create component -- No standard socket set up for that interface on startup"},
        {"discovery", [&] { discovery.refuse = true; }, 0, 1,
         "SDT Couldn't Create component -- Couldn't register that protocol in discovery"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        // The log is not emptied between cases. Comparing with the earlier size proves that each
        // refusal writes exactly one line.
        const size_t before = log.Lines().size();
        EXPECT_FALSE(sdt.CreateComponent(CONSOLE, c.interfaceIndex, c.protocol, nullptr, handle));
        const std::vector<RecordingLogC::Line> lines = log.Lines();
        ASSERT_EQ(lines.size(), before + 1);
        EXPECT_EQ(lines.back().text, c.line);
        EXPECT_EQ(lines.back().level, 1);
        EXPECT_EQ(lines.back().category, 4u);
        EXPECT_EQ(lines.back().kind, 1u);
    }
    // Even the last case, which got as far as discovery, leaves no registration behind.
    EXPECT_TRUE(discovery.registrations.empty());
}

TEST_F(SdtLibraryTest, CreateComponentRegistersWithDiscoveryOncePerPair)
{
    StartReady();
    const int32_t handle = Component();
    EXPECT_TRUE(CSDT::IsLocalHandle(handle));
    ASSERT_EQ(discovery.registrations.size(), 1u);
    const FakeSdtDiscoveryC::Registration& registration = discovery.registrations[0];
    EXPECT_EQ(registration.cid, CONSOLE);
    EXPECT_EQ(registration.protocol, SDT_PROTOCOL_DMP);
    EXPECT_EQ(registration.address, CIPAddr(0, 40000, 0x0A000001)) << "the standard socket's address";

    // Asking again for the same protocol and interface returns the same handle and adds no
    // registration.
    EXPECT_EQ(Component(), handle);
    ASSERT_NE(sdt.FindComponent(handle), nullptr);
    EXPECT_EQ(sdt.FindComponent(handle)->Registrations().size(), 1u);
    // Another protocol, or the same one on another interface, joins the existing component because
    // the CID is the same. One registration plus these two gives the 3 checked below.
    EXPECT_EQ(Component(SDT_PROTOCOL_TEST), handle);
    EXPECT_EQ(Component(SDT_PROTOCOL_DMP, 1), handle);
    EXPECT_EQ(sdt.FindComponent(handle)->Registrations().size(), 3u);

    CID cid;
    ASSERT_TRUE(sdt.GetComponentCID(handle, cid));
    EXPECT_EQ(cid, CONSOLE);
}

TEST_F(SdtLibraryTest, DestroyingOneRegistrationKeepsTheComponentAndTheOtherSessions)
{
    StartReady();
    const int32_t handle = Component(SDT_PROTOCOL_DMP);
    Component(SDT_PROTOCOL_TEST);
    // Led: sessions of both protocols on one shareable channel; joined:
    // both protocols of a remote leader's channel.
    ASSERT_TRUE(sdt.AddOutboundChannel(std::make_unique<TestChannelC>(CChannelID(handle, 0, 10))));
    const CSessionID ledDmp(handle, 0, SDT_PROTOCOL_DMP, 10);
    const CSessionID ledTest(handle, 0, SDT_PROTOCOL_TEST, 10);
    // Both led sessions carry channel number 10, so they share the one outbound channel and differ
    // only in their protocol.
    ASSERT_NE(sdt.AddLedSession(ledDmp, true), nullptr);
    ASSERT_NE(sdt.AddLedSession(ledTest, true), nullptr);
    ASSERT_TRUE(sdt.AddInboundChannel(std::make_unique<TestChannelC>(CChannelID(REMOTE, 0, 20))));
    const CSessionID joinedDmp(REMOTE, 0, SDT_PROTOCOL_DMP, 20);
    const CSessionID joinedTest(REMOTE, 0, SDT_PROTOCOL_TEST, 20);
    ASSERT_NE(sdt.AddJoinedMember(handle, joinedDmp, true), nullptr);
    ASSERT_NE(sdt.AddJoinedMember(handle, joinedTest, true), nullptr);

    // Only the pair of interface 0 and DMP goes. The component must survive because its TEST
    // registration remains.
    sdt.DestroyComponent(handle, 0, SDT_PROTOCOL_DMP, true);
    ASSERT_NE(sdt.FindComponent(handle), nullptr);
    // The two results differ in meaning: -1 says the session is unknown, 0 says it exists with
    // nobody connected.
    EXPECT_EQ(sdt.GetConnectedCount(ledDmp), -1);
    EXPECT_EQ(sdt.GetConnectedCount(ledTest), 0);
    EXPECT_FALSE(sdt.IsConnected(handle, joinedDmp));
    EXPECT_TRUE(sdt.IsConnected(handle, joinedTest));
    ASSERT_EQ(discovery.inactive.size(), 1u);
    EXPECT_EQ(discovery.inactive[0].handle, handle);
    EXPECT_EQ(discovery.inactive[0].interfaceIndex, 0);
    EXPECT_EQ(discovery.inactive[0].protocol, SDT_PROTOCOL_DMP);
    // The last argument of DestroyComponent reaches discovery unchanged as its notify flag.
    EXPECT_TRUE(discovery.inactive[0].notify);

    // Interface -1 and SDT_PROTOCOL_ALL match every registration, so this removes the remaining
    // one and with it the component.
    sdt.DestroyComponent(handle, -1, SDT_PROTOCOL_ALL, false);
    EXPECT_EQ(sdt.FindComponent(handle), nullptr);
    EXPECT_EQ(sdt.FindChannel(ledTest), nullptr) << "a led channel without sessions goes";
    EXPECT_FALSE(sdt.IsConnected(handle, joinedTest));
    CID cid;
    EXPECT_FALSE(sdt.GetComponentCID(handle, cid));
}

TEST_F(SdtLibraryTest, SessionQueriesOnUnknownAndKnownSessions)
{
    StartReady();
    const int32_t leader = Component();
    // No channel has number 99, so the leader is known but the session is not. The counts and
    // backlogs answer -1 and GetChannelParams answers false.
    const CSessionID unknown(leader, 0, SDT_PROTOCOL_DMP, 99);
    EXPECT_EQ(sdt.GetConnectedCount(unknown), -1);
    EXPECT_EQ(sdt.GetMemberCount(unknown), -1);
    EXPECT_EQ(sdt.GetLeaderBacklog(unknown), -1);
    EXPECT_EQ(sdt.GetMemberBacklog(leader, unknown), -1);
    SDTChannelParams params;
    EXPECT_FALSE(sdt.GetChannelParams(unknown, leader, params));

    auto channel = std::make_unique<TestChannelC>(CChannelID(leader, 0, 10));
    // The library takes ownership of the channel below. This bare pointer stays usable only while
    // the library keeps the channel.
    TestChannelC* outbound = channel.get();
    outbound->memberIds = {{REMOTE, 3}};
    outbound->params.expiry = 9;
    outbound->backlog = 4;
    ASSERT_TRUE(sdt.AddOutboundChannel(std::move(channel)));
    const CSessionID session(leader, 0, SDT_PROTOCOL_DMP, 10);
    CSDTSession* record = sdt.AddLedSession(session, false);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(sdt.GetConnectedCount(session), 0);
    // A joined member counts as a member but not as connected. MemberConnected then moves it
    // across: the member count goes from 1 to 0 and the connected count from 0 to 1.
    record->AddJoined(REMOTE);
    EXPECT_EQ(sdt.GetMemberCount(session), 1);
    record->MemberConnected(REMOTE);
    EXPECT_EQ(sdt.GetConnectedCount(session), 1);
    EXPECT_EQ(sdt.GetMemberCount(session), 0);
    EXPECT_TRUE(sdt.IsConnected(REMOTE, session));
    // This answer follows the member ids of the channel, which list REMOTE (5) but not 6.
    EXPECT_TRUE(sdt.IsChannelMember(REMOTE, session));
    EXPECT_FALSE(sdt.IsChannelMember(REMOTE + 1, session));
    EXPECT_EQ(sdt.GetLeaderBacklog(session), 4);
    ASSERT_TRUE(sdt.GetChannelParams(session, leader, params));
    EXPECT_EQ(params.expiry, 9);
    EXPECT_FALSE(sdt.GetChannelParams(session, REMOTE, params)) << "a remote handle has no parameters here";
    EXPECT_EQ(sdt.GetMaxMessageSize(leader, session), 1400u);
}

// A local component can be the leader of a session or a member of one. Send looks up the role and
// picks the channel and the member id from it, and both roles are set up here side by side.
TEST_F(SdtLibraryTest, SendRoutesToTheLeadersChannelOrTheMembersReciprocalChannel)
{
    StartReady();
    const int32_t local = Component();
    // The local component leads channel 10 (remote member REMOTE, MID 3) and
    // is a member of REMOTE's channel 20, answering on its channel 30
    // where REMOTE has MID 1.
    auto leadChannel = std::make_unique<TestChannelC>(CChannelID(local, 0, 10));
    TestChannelC* lead = leadChannel.get();
    lead->memberIds = {{REMOTE, 3}};
    ASSERT_TRUE(sdt.AddOutboundChannel(std::move(leadChannel)));
    const CSessionID led(local, 0, SDT_PROTOCOL_DMP, 10);
    ASSERT_NE(sdt.AddLedSession(led, false), nullptr);

    auto reciprocalChannel = std::make_unique<TestChannelC>(CChannelID(local, 0, 30));
    TestChannelC* reciprocal = reciprocalChannel.get();
    reciprocal->memberIds = {{REMOTE, 1}};
    ASSERT_TRUE(sdt.AddOutboundChannel(std::move(reciprocalChannel)));
    auto inboundChannel = std::make_unique<TestChannelC>(CChannelID(REMOTE, 0, 20));
    // The inbound channel only borrows the reciprocal channel, which the library already owns
    // through AddOutboundChannel.
    inboundChannel->reciprocals = {{local, reciprocal}};
    ASSERT_TRUE(sdt.AddInboundChannel(std::move(inboundChannel)));
    const CSessionID joined(REMOTE, 0, SDT_PROTOCOL_DMP, 20);
    ASSERT_NE(sdt.AddJoinedMember(local, joined, false), nullptr);

    const uint8_t data[] = {1, 2, 3};
    SdtSendOptions queued;
    queued.queueCopy = true;
    // The handle is translated to the channel's member id: REMOTE becomes 3. From a leader, -1
    // means all members and becomes 0xFFFF.
    ASSERT_TRUE(sdt.Send(local, led, REMOTE, data, 3, queued));
    ASSERT_TRUE(sdt.Send(local, led, -1, data, 3, SdtSendOptions()));
    EXPECT_FALSE(sdt.Send(local, led, REMOTE + 1, data, 3, SdtSendOptions())) << "not a member of the channel";
    // Three sends were tried but only two messages exist, so the refused one never reached the
    // channel.
    ASSERT_EQ(lead->messages.size(), 2u);
    EXPECT_EQ(lead->messages[0].memberId, 3);
    // A leader's message carries association 0, unlike a member's answer further down.
    EXPECT_EQ(lead->messages[0].association, 0);
    EXPECT_EQ(lead->messages[0].protocol, SDT_PROTOCOL_DMP);
    EXPECT_TRUE(lead->messages[0].queued);
    EXPECT_EQ(lead->messages[1].memberId, 0xFFFF);
    // Neither send asked for a flush, so the messages may wait in the channel's packet.
    EXPECT_EQ(lead->flushes, 0);

    EXPECT_FALSE(sdt.Send(local, joined, REMOTE + 1, data, 3, SdtSendOptions())) << "a member sends to its leader only";
    EXPECT_TRUE(reciprocal->messages.empty());
    SdtSendOptions flushing;
    flushing.flushAfter = true;
    flushing.delivery = SdtDelivery::UNRELIABLE;
    // For a member, Send turns -1 into the leader, here member id 1 on channel 30. FlushAndSend
    // does no such translation, so the same -1 goes out as 0xFFFF.
    ASSERT_TRUE(sdt.Send(local, joined, -1, data, 3, flushing));
    ASSERT_TRUE(sdt.FlushAndSend(local, joined, -1, data, 3, SdtDelivery::RELIABLE));
    ASSERT_EQ(reciprocal->messages.size(), 2u);
    EXPECT_EQ(reciprocal->messages[0].memberId, 1) << "-1 from a member is its leader";
    EXPECT_EQ(reciprocal->messages[0].association, 20) << "the member's association is the session number";
    EXPECT_FALSE(reciprocal->messages[0].reliable);
    EXPECT_EQ(reciprocal->messages[1].memberId, 0xFFFF) << "FlushAndSend passes -1 on: every member";
    EXPECT_TRUE(reciprocal->messages[1].now);
    // One flush comes from flushAfter and one from FlushAndSend. The explicit Flush that follows
    // makes it three.
    EXPECT_EQ(reciprocal->flushes, 2);
    EXPECT_TRUE(sdt.Flush(local, joined));
    EXPECT_EQ(reciprocal->flushes, 3);

    EXPECT_FALSE(sdt.Send(REMOTE, joined, -1, data, 3, SdtSendOptions())) << "not a local component";
    // Channel numbers 11 and 21 exist nowhere, so neither a led nor a joined session is found and
    // both calls fail.
    EXPECT_FALSE(sdt.Send(local, CSessionID(local, 0, SDT_PROTOCOL_DMP, 11), -1, data, 3, SdtSendOptions()));
    EXPECT_FALSE(sdt.Flush(local, CSessionID(REMOTE, 0, SDT_PROTOCOL_DMP, 21)));
}

// ReleaseData has to tell two kinds of packet apart: a received buffer belongs to the socket
// library and goes back there, while an out-of-sequence copy is the library's own memory.
TEST_F(SdtLibraryTest, ReleaseDataReturnsSocketBuffersAndFreesOutOfSequenceCopies)
{
    StartReady();
    const uint8_t data[] = {9, 8, 7};
    uint32_t storageLength = 0;
    uint8_t* copy = CSDTPacket::NewOutOfSequenceCopy(data, 3, storageLength);
    CSDTPacket* outOfSequence = new CSDTPacket(copy, storageLength, new CSDTPacketEntry[1], 1);
    EXPECT_TRUE(outOfSequence->IsOutOfSequenceCopy());
    // The count starts at zero: adding 2 gives 2 and one Release leaves 1, so ReleaseData drops
    // the last reference.
    EXPECT_EQ(outOfSequence->AddRef(2), 2);
    EXPECT_EQ(outOfSequence->Release(), 1);
    sdt.ReleaseData(outOfSequence);
    EXPECT_EQ(sockets.released, 0) << "a copy never goes to the socket library";

    // No reference is added here, and ReleaseData still finishes the packet. The test frees
    // neither the buffer nor the entries, as both were handed over to the packet.
    CSDTPacket* received = new CSDTPacket(new uint8_t[64](), 64, new CSDTPacketEntry[2], 2);
    EXPECT_FALSE(received->IsOutOfSequenceCopy());
    sdt.ReleaseData(received);
    EXPECT_EQ(sockets.released, 1);
    // A null packet has to be accepted too.
    sdt.ReleaseData(nullptr);
}

namespace {

// An ACN datagram from the CID holding one SDT PDU.
uint8_t* NewGetSessionsDatagram(uint32_t& length)
{
    // Answers CONSOLE for whatever handle it is asked about, so PackRoot can be given handle 0
    // without any registered component.
    class OneCidC : public IComponentRegistry {
    public:
        bool GetComponentCID(int32_t, CID& cid) const override
        {
            cid = CONSOLE;
            return true;
        }
    } registry;
    // The buffer is handed to Received, and the fake socket library gets it back through the
    // release that the tests count.
    uint8_t* buffer = new uint8_t[128]();
    uint8_t* cursor = buffer;
    uint8_t* rootPdu = nullptr;
    uint8_t* rootData = nullptr;
    PackRoot(cursor, rootPdu, rootData, registry, 0, false);
    cursor += PackGetSessions(cursor, 64, CONSOLE);
    PackPDUFlags(rootPdu, false, false, false);
    // The PDU length can be written only after the content is packed. It runs from the start of
    // the root PDU, while the length returned to the caller also includes the bytes in front of
    // it.
    PackPDULength(rootPdu, static_cast<uint32_t>(cursor - rootPdu));
    length = static_cast<uint32_t>(cursor - buffer);
    return buffer;
}

} // namespace

TEST_F(SdtLibraryTest, DatagramsAreProcessedOnTheQueueAndReturnedAlsoDuringStop)
{
    StartReady();
    uint32_t length = 0;
    uint8_t* datagram = NewGetSessionsDatagram(length);
    sdt.Received(1, CIPAddr(0, 5568, 0x0A000002), datagram, length);
    // Received only queues the datagram. The buffer goes back after processing, so once the
    // release is seen the lookup counted below has happened.
    ASSERT_TRUE(WaitFor([&] { return sockets.released == 1; }));
    EXPECT_EQ(discovery.heard, 1) << "its sender was looked up";

    sdt.Stop();
    datagram = NewGetSessionsDatagram(length);
    sdt.Received(1, CIPAddr(0, 5568, 0x0A000002), datagram, length);
    // No waiting is needed here: the refusal happens inside the call to Received.
    EXPECT_EQ(sockets.released, 2) << "refused by the stopped queue, the buffer goes back at once";
    EXPECT_EQ(sdt.QueuedRecords(), 0u);
}

TEST_F(SdtLibraryTest, FailedStandardSocketRaisesInterfaceDownAndAReceiveSocketDoesNot)
{
    StartReady();
    const int32_t local = Component();
    int32_t standard[2] = {-1, -1};
    ASSERT_EQ(sdt.GetSockets(true, standard, 2), 2);
    EXPECT_EQ(sdt.GetSockets(true, standard, 1), 1) << "never more than the capacity";

    auto channel = std::make_unique<TestChannelC>(CChannelID(local, 0, 10));
    TestChannelC* outbound = channel.get();
    // The outbound channel uses both the standard socket and socket 77, the inbound one only 77.
    // That makes it visible which channel hears of which failure.
    outbound->sockets = {standard[0], 77};
    ASSERT_TRUE(sdt.AddOutboundChannel(std::move(channel)));
    auto remote = std::make_unique<TestChannelC>(CChannelID(REMOTE, 0, 20));
    TestChannelC* inbound = remote.get();
    inbound->sockets = {77};
    inbound->localMembers = true;
    ASSERT_TRUE(sdt.AddInboundChannel(std::move(remote)));

    // Reported by the socket library: handled on the queue's thread.
    sdt.SocketClosed(standard[0]);
    // The wait ends with the notification, so the interface count and the open sockets checked
    // next must already be up to date by then.
    ASSERT_TRUE(WaitFor([&] { return !listener.Calls().empty(); }));
    EXPECT_EQ(listener.Calls(), (std::vector<std::string>{"down 0"}));
    EXPECT_EQ(sdt.GetInterfaceCount(true), 1);
    EXPECT_EQ(sockets.OpenSockets().count(standard[0]), 0u);
    int32_t created = -1;
    // Interface 0 has lost its standard socket, so no component can be created on it any more.
    EXPECT_FALSE(sdt.CreateComponent(CONSOLE, 0, SDT_PROTOCOL_DMP, nullptr, created));

    // A receive socket: only the channels that use it hear of it.
    sdt.HandleSocketFailure(77);
    EXPECT_EQ(listener.Calls().size(), 1u);
    EXPECT_EQ(outbound->failedSockets, (std::vector<int32_t>{standard[0], 77}));
    EXPECT_EQ(inbound->failedSockets, (std::vector<int32_t>{77}));
}

TEST_F(SdtLibraryTest, TickExpiresConnectsTicksChannelsAndDropsEmptyInboundChannels)
{
    StartReady();
    const int32_t local = Component();
    auto channel = std::make_unique<TestChannelC>(CChannelID(local, 0, 10));
    TestChannelC* outbound = channel.get();
    ASSERT_TRUE(sdt.AddOutboundChannel(std::move(channel)));
    const CSessionID session(local, 0, SDT_PROTOCOL_DMP, 10);
    CSDTSession* record = sdt.AddLedSession(session, false);
    ASSERT_NE(record, nullptr);
    record->AddJoined(REMOTE);
    // The connect is noted as pending at 1000, the fake clock's starting time, and its expiry is
    // measured from there.
    record->AddPending(REMOTE, clock.Milliseconds());
    ASSERT_TRUE(sdt.AddInboundChannel(std::make_unique<TestChannelC>(CChannelID(REMOTE, 0, 20))));
    auto kept = std::make_unique<TestChannelC>(CChannelID(REMOTE, 0, 21));
    kept->localMembers = true;
    ASSERT_TRUE(sdt.AddInboundChannel(std::move(kept)));

    // At 2200 exactly 1200 ms have passed and the connect is still pending. One more millisecond,
    // at 2201, expires it, so the limit itself does not count as too late.
    clock.Advance(1200);
    sdt.Tick();
    EXPECT_TRUE(listener.Calls().empty());
    EXPECT_EQ(outbound->ticks, (std::vector<uint32_t>{2200}));
    EXPECT_EQ(sdt.FindChannel(CSessionID(REMOTE, 0, 1, 20)), nullptr) << "no member and no session left";
    EXPECT_NE(sdt.FindChannel(CSessionID(REMOTE, 0, 1, 21)), nullptr);

    clock.Advance(1);
    sdt.Tick();
    EXPECT_EQ(listener.Calls(), (std::vector<std::string>{"disconnected 5 session 10 reason 12 flag 1"}));
    // The expired connect also removed the joined member from the session.
    EXPECT_EQ(sdt.GetMemberCount(session), 0);
}

namespace {

// Holds the receive queue's thread inside its first callback until released.
class BlockingListenerC : public RecordingSessionListenerC {
public:
    void OnInterfaceDown(uint32_t context, int32_t interfaceIndex) override
    {
        RecordingSessionListenerC::OnInterfaceDown(context, interfaceIndex);
        // A promise can be set only once, so this listener copes with a single interface-down
        // callback; a second one would throw.
        entered.set_value();
        release.get_future().wait();
    }
    // The queue's thread sets this one and the test waits on it. The other promise works in the
    // opposite direction.
    std::promise<void> entered;
    std::promise<void> release;
};

} // namespace

TEST_F(SdtLibraryTest, StopLetsTheRecordInHandFinishAndDiscardsWhatIsQueued)
{
    BlockingListenerC blocking;
    ASSERT_TRUE(sdt.Start(Options()));
    sdt.SetSessionListener(&blocking, 1);
    int32_t standard = -1;
    ASSERT_EQ(sdt.GetSockets(true, &standard, 1), 1);
    sdt.SocketClosed(standard);
    // From here on the queue's thread is held in the callback, so the datagram below is certain to
    // stay queued.
    blocking.entered.get_future().wait();

    uint32_t length = 0;
    uint8_t* datagram = NewGetSessionsDatagram(length);
    sdt.Received(1, CIPAddr(0, 5568, 0x0A000002), datagram, length);
    EXPECT_EQ(sdt.QueuedRecords(), 1u);
    // Stop gets its own thread because the record in hand cannot finish until this test releases
    // it. Calling Stop right here could block for good.
    std::thread stopping([&] { sdt.Stop(); });
    // The callback is released only after the queue has stopped running. Released earlier, the
    // thread could still take the datagram and process it.
    ASSERT_TRUE(WaitFor([&] { return !sdt.ReceiveQueueRunning(); }));
    blocking.release.set_value();
    stopping.join();

    EXPECT_EQ(sockets.released, 1) << "the queued datagram's buffer went back";
    EXPECT_EQ(discovery.heard, 0) << "and it was never processed";
    EXPECT_EQ(blocking.Calls(), (std::vector<std::string>{"down 0"}));
}

TEST_F(SdtLibraryTest, TheTickHasWorkOnlyWithAChannelOrSessionAndEachAdditionWakesIt)
{
    int wakes = 0;
    sdt.SetTickWake([&] { ++wakes; });
    // The result is an optional: empty means there is no work, while a held 0 means work is due at
    // once and counts as true.
    EXPECT_FALSE(sdt.TickDueInMs()) << "not started";
    StartReady();
    const int32_t local = Component();
    EXPECT_FALSE(sdt.TickDueInMs()) << "a component alone gives the tick nothing to do";
    EXPECT_EQ(wakes, 0);

    // Each kind of addition wakes the thread, and the tick then has work.
    ASSERT_TRUE(sdt.AddOutboundChannel(std::make_unique<TestChannelC>(CChannelID(local, 0, 10))));
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(sdt.TickDueInMs(), 0u);
    ASSERT_NE(sdt.AddLedSession(CSessionID(local, 0, SDT_PROTOCOL_DMP, 10), false), nullptr);
    EXPECT_EQ(wakes, 2);
    ASSERT_TRUE(sdt.AddInboundChannel(std::make_unique<TestChannelC>(CChannelID(REMOTE, 0, 20))));
    EXPECT_EQ(wakes, 3);

    // The tick drops the empty inbound channel; with the led session gone
    // as well the tick has nothing left.
    sdt.Tick();
    EXPECT_EQ(sdt.FindChannel(CSessionID(REMOTE, 0, 1, 20)), nullptr);
    EXPECT_EQ(sdt.TickDueInMs(), 0u) << "the led session is still there";
    // The wildcards end every registration of the component, and its led session goes with them.
    sdt.DestroyComponent(local, -1, 0xFFFF, false);
    sdt.Tick();
    EXPECT_FALSE(sdt.TickDueInMs());
}
