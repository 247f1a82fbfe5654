/*
 * Exercises datagram protocols and endpoints on two nodes joined by an in-process hub, and then
 * the opening and closing of a bare transport. The datagram tests take a protocol from a node's
 * transport, create endpoints on it and join them to LEVELS_GROUP. Packets then either travel
 * through the hub, where the test has to wait for them, or go straight into Dispatch as a record,
 * where the result is known at once. Payload ownership follows the result: a record that is
 * XPORT_TAKEN belongs to the transport, while one that is XPORT_NOT_TAKEN stays with the test,
 * which frees it.
 */
#include "TransportRig.h"

#include "Wyre2/Transport/XPortDatagramEndpoint.h"
#include "Wyre2/Transport/XPortDatagramProtocol.h"

#include <gtest/gtest.h>

using namespace Wyre2;
using namespace Wyre2Test;

namespace {

class XPortDatagram : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests can rely on both nodes
    // being open.
    void SetUp() override
    {
        ASSERT_EQ(XPORT_OK, first.Open());
        ASSERT_EQ(XPORT_OK, second.Open());
    }

    // Pulls what an endpoint received within the wait, as texts without header.
    static std::vector<std::string> Pull(XPortDatagramEndpoint* endpoint, size_t expected)
    {
        std::vector<std::string> bodies;
        // The result of the wait is ignored on purpose of the comparison that follows in the
        // caller: after a timeout the texts gathered so far are returned, and the mismatch shows
        // which ones are absent. The vector lives outside the lambda, so texts add up over
        // repeated polls.
        WaitUntil([&] {
            uint32_t address = 0;
            uint16_t port = 0;
            uint8_t* payload = nullptr;
            uint32_t length = 0;
            // Empties the queue instead of stopping at the expected number, so a surplus datagram
            // that has already arrived shows up in the result too.
            while (endpoint->Receive(address, port, payload, length)) {
                // The text is copied out before the payload is freed. The subtraction is unsigned,
                // so it relies on each received payload holding at least a header.
                bodies.emplace_back(reinterpret_cast<const char*>(payload) + XPORT_HEADER_SIZE,
                                    length - XPORT_HEADER_SIZE);
                XPortFreePayload(payload);
            }
            return bodies.size() >= expected;
        });
        return bodies;
    }

    // The clock and the hub are declared before the nodes that are built on them, so they are
    // constructed first and destroyed last.
    Platform::FakeClockC clock;
    InProcessXPortHubC hub;
    NodeC first{hub, clock};
    NodeC second{hub, clock};
};

} // namespace

TEST_F(XPortDatagram, GroupDatagramReachesEveryMemberTheSenderTooEachWithItsOwnPayload)
{
    XPortDatagramProtocol* mine = first.transport.GetDatagramProtocol(LEVELS_PROTOCOL, XPortNotify::NO_NOTIFY);
    XPortDatagramProtocol* theirs = second.transport.GetDatagramProtocol(LEVELS_PROTOCOL, XPortNotify::NO_NOTIFY);
    ASSERT_NE(nullptr, mine);
    ASSERT_NE(nullptr, theirs);
    XPortDatagramEndpoint* sender = mine->CreateEndpoint(50);
    XPortDatagramEndpoint* hearer = theirs->CreateEndpoint(50);
    XPortDatagramEndpoint* alsoHearer = theirs->CreateEndpoint(50);
    // Port 0 and XPORT_DEFAULT_PORT have to mean the same membership: the members join with one or
    // the other, and the single send to port 0 must reach all three.
    ASSERT_TRUE(sender->JoinGroup(LEVELS_GROUP, 0));
    ASSERT_TRUE(hearer->JoinGroup(LEVELS_GROUP, XPORT_DEFAULT_PORT));
    ASSERT_TRUE(alsoHearer->JoinGroup(LEVELS_GROUP, 0));

    const std::vector<uint8_t> packet = Packet(LEVELS_PROTOCOL, 1, "advert", first.application);
    EXPECT_EQ(XPORT_OK, sender->Send(LEVELS_GROUP, 0, packet.data(), static_cast<uint32_t>(packet.size())));

    EXPECT_EQ(std::vector<std::string>{"advert"}, Pull(sender, 1));
    // Two members in one node: the first gets the record, the second a copy
    // (each payload is freed on its own, so a shared buffer shows as a
    // double free).
    EXPECT_EQ(std::vector<std::string>{"advert"}, Pull(hearer, 1));
    EXPECT_EQ(std::vector<std::string>{"advert"}, Pull(alsoHearer, 1));
}

TEST_F(XPortDatagram, ProtocolIsSharedByIdAndTheLastReleaseDeletesIt)
{
    // The second request for the same id returns the same object and counts as another user, so
    // two releases are needed before the protocol goes away.
    XPortDatagramProtocol* a = first.transport.GetDatagramProtocol(LEVELS_PROTOCOL, XPortNotify::NO_NOTIFY);
    XPortDatagramProtocol* b = first.transport.GetDatagramProtocol(LEVELS_PROTOCOL, XPortNotify::NO_NOTIFY);
    ASSERT_EQ(a, b);
    // A joined endpoint gives Dispatch somebody to deliver to. Without it, a refusal would not
    // tell whether the protocol was gone or merely had no member.
    a->CreateEndpoint(0)->JoinGroup(LEVELS_GROUP, 0);
    const std::vector<uint8_t> packet = Packet(LEVELS_PROTOCOL, 1, "x");

    first.transport.ReleaseProtocol(a);
    // A taken record's payload has changed hands, so each Dispatch here gets a freshly built
    // record.
    XPortPacketRecord record = Record(packet);
    EXPECT_EQ(XPORT_TAKEN, first.transport.Dispatch(record));  // still there

    first.transport.ReleaseProtocol(b);
    record = Record(packet);
    EXPECT_EQ(XPORT_NOT_TAKEN, first.transport.Dispatch(record));  // gone: the caller frees
    XPortFreePayload(record.payload);
}

TEST_F(XPortDatagram, DispatchDropsRecordsShorterThanAHeaderAndUnknownProtocols)
{
    // With a joined endpoint in place, the refusals below can come only from the record itself and
    // not from a lack of receivers.
    first.transport.GetDatagramProtocol(LEVELS_PROTOCOL, XPortNotify::NO_NOTIFY)->CreateEndpoint(0)->JoinGroup(
        LEVELS_GROUP, 0);
    // Three bytes are less than a header, yet the first one names a registered protocol, so the
    // length has to be checked apart from the protocol lookup.
    std::vector<uint8_t> stub = {LEVELS_PROTOCOL, 1, 3};
    XPortPacketRecord record = Record(stub);
    EXPECT_EQ(XPORT_NOT_TAKEN, first.transport.Dispatch(record));
    XPortFreePayload(record.payload);
    EXPECT_EQ(1u, first.transport.DroppedPackets());

    // This packet is long enough, but no protocol with id 99 was requested on the node.
    record = Record(Packet(99, 1, "x"));
    EXPECT_EQ(XPORT_NOT_TAKEN, first.transport.Dispatch(record));
    XPortFreePayload(record.payload);
}

TEST_F(XPortDatagram, FullQueueKeepsTheNewest50)
{
    XPortDatagramProtocol* protocol = first.transport.GetDatagramProtocol(LEVELS_PROTOCOL, XPortNotify::NO_NOTIFY);
    XPortDatagramEndpoint* endpoint = protocol->CreateEndpoint(50);
    ASSERT_TRUE(endpoint->JoinGroup(LEVELS_GROUP, 0));
    // 51 records go into a queue with room for 50. Number 0 is pushed out by number 50, which
    // leaves 1 to 50 in order.
    for (int i = 0; i < 51; ++i) {
        XPortPacketRecord record = Record(Packet(LEVELS_PROTOCOL, 1, std::to_string(i)));
        // The record that overflows the queue is reported as taken as well, because the oldest
        // entry makes way for it. A stream connection differs: it answers XPORT_BUSY.
        ASSERT_EQ(XPORT_TAKEN, first.transport.Dispatch(record));
    }
    const std::vector<std::string> bodies = Pull(endpoint, 50);
    ASSERT_EQ(50u, bodies.size());
    EXPECT_EQ("1", bodies.front());
    EXPECT_EQ("50", bodies.back());
}

TEST_F(XPortDatagram, NestedJoinsLeaveTheServerGroupOnlyAtTheLastLeave)
{
    XPortDatagramProtocol* protocol = first.transport.GetDatagramProtocol(LEVELS_PROTOCOL, XPortNotify::NO_NOTIFY);
    XPortDatagramEndpoint* endpoint = protocol->CreateEndpoint(0);
    const std::vector<uint8_t> packet = Packet(LEVELS_PROTOCOL, 1, "x");
    // How many applications the server hands a datagram to that group.
    auto serverMembers = [&] {
        XPortPacketRecord header;
        header.destinationAddress = LEVELS_GROUP;
        header.destinationPort = XPORT_DEFAULT_PORT;
        // Hands over 12 bytes, which is the header without the one-byte body.
        const size_t members = hub.Applications().DeliverToGroup(header, packet.data(), 12);
        XPortPacketRecord drained;
        // Takes the probe datagrams back out so that they do not pile up at the server. Once
        // TakeDatagram has nothing more, null goes to XPortFreePayload, and its false result ends
        // the loop.
        while (XPortFreePayload(hub.Applications().TakeDatagram(first.application, drained) == XPORT_OK
                                    ? drained.payload
                                    : nullptr)) {
        }
        return members;
    };

    ASSERT_TRUE(endpoint->JoinGroup(LEVELS_GROUP, 0));
    ASSERT_TRUE(endpoint->JoinGroup(LEVELS_GROUP, 0));
    // The state of a datagram endpoint is its number of joins: 2 here, 1 after the first leave, 0
    // after the second.
    EXPECT_EQ(2, endpoint->GetState());
    endpoint->LeaveGroup(LEVELS_GROUP, 0);
    EXPECT_TRUE(endpoint->IsMember(LEVELS_GROUP, 0));
    EXPECT_TRUE(endpoint->IsUp());
    // The server still counts the application as a member, since one of the two joins is
    // outstanding.
    EXPECT_EQ(1u, serverMembers());

    endpoint->LeaveGroup(LEVELS_GROUP, 0);
    EXPECT_FALSE(endpoint->IsMember(LEVELS_GROUP, 0));
    EXPECT_FALSE(endpoint->IsUp());
    EXPECT_EQ(0u, serverMembers());
    endpoint->LeaveGroup(LEVELS_GROUP, 0);  // not joined: ignored
    // The surplus leave must not take the count below 0, or a later join would be cancelled out.
    EXPECT_EQ(0, endpoint->GetState());
}

TEST_F(XPortDatagram, DeadEndpointGetsNothingAndTheReaperDeletesIt)
{
    XPortDatagramProtocol* protocol = first.transport.GetDatagramProtocol(LEVELS_PROTOCOL, XPortNotify::NO_NOTIFY);
    XPortDatagramEndpoint* endpoint = protocol->CreateEndpoint(0);
    ASSERT_TRUE(endpoint->JoinGroup(LEVELS_GROUP, 0));
    // Closing only marks the endpoint as dead. It stays in the protocol's count until
    // RemoveDeadEndpoints runs, and after that the pointer must not be used.
    protocol->CloseEndpoint(endpoint);
    XPortPacketRecord record = Record(Packet(LEVELS_PROTOCOL, 1, "x"));
    // The only member of the group is dead, so nobody takes the record and its payload is still
    // the test's to free.
    EXPECT_EQ(XPORT_NOT_TAKEN, first.transport.Dispatch(record));
    XPortFreePayload(record.payload);
    EXPECT_EQ(1u, protocol->EndpointCount());
    first.transport.RemoveDeadEndpoints();
    EXPECT_EQ(0u, protocol->EndpointCount());
}

TEST_F(XPortDatagram, ReceiveIntoDropsAPayloadLongerThanTheBuffer)
{
    XPortDatagramProtocol* protocol = first.transport.GetDatagramProtocol(LEVELS_PROTOCOL, XPortNotify::NO_NOTIFY);
    XPortDatagramEndpoint* endpoint = protocol->CreateEndpoint(0);
    ASSERT_TRUE(endpoint->JoinGroup(LEVELS_GROUP, 0));
    for (const char* body : {"too long for it", "fits"}) {
        XPortPacketRecord record = Record(Packet(LEVELS_PROTOCOL, 1, body));
        ASSERT_EQ(XPORT_TAKEN, first.transport.Dispatch(record));
    }
    // Room for the header and four characters, which "fits" fills exactly.
    uint8_t buffer[XPORT_HEADER_SIZE + 4];
    uint32_t address = 0, length = 0;
    uint16_t port = 0;
    EXPECT_FALSE(endpoint->ReceiveInto(address, port, buffer, sizeof buffer, length));
    // The length of the dropped payload is reported even though nothing is delivered: the header
    // plus the 15 characters of "too long for it".
    EXPECT_EQ(XPORT_HEADER_SIZE + 15, length);
    // The very next call returns the second datagram, which shows that the long one was removed
    // and does not block the queue.
    ASSERT_TRUE(endpoint->ReceiveInto(address, port, buffer, sizeof buffer, length));
    EXPECT_EQ("fits", std::string(reinterpret_cast<char*>(buffer) + XPORT_HEADER_SIZE, 4));
    EXPECT_FALSE(endpoint->ReceiveInto(address, port, buffer, sizeof buffer, length));  // empty
}

TEST_F(XPortDatagram, NotifyThreadHandsRecordsToTheListener)
{
    XPortDatagramProtocol* protocol = second.transport.GetDatagramProtocol(LEVELS_PROTOCOL, XPortNotify::NOTIFY);
    XPortDatagramEndpoint* endpoint = protocol->CreateEndpoint(0);
    RecordingListenerC listener;
    // The listener is set before the join, so no datagram can arrive while the endpoint has none.
    endpoint->SetListener(nullptr, &listener);
    ASSERT_TRUE(endpoint->JoinGroup(LEVELS_GROUP, 0));
    // The sending endpoint never joins the group: membership is needed for receiving, not for
    // sending.
    XPortDatagramEndpoint* sender =
        first.transport.GetDatagramProtocol(LEVELS_PROTOCOL, XPortNotify::NO_NOTIFY)->CreateEndpoint(0);
    for (const char* body : {"one", "two", "three"}) {
        const std::vector<uint8_t> packet = Packet(LEVELS_PROTOCOL, 1, body);
        ASSERT_EQ(XPORT_OK, sender->Send(LEVELS_GROUP, 0, packet.data(), static_cast<uint32_t>(packet.size())));
    }
    ASSERT_TRUE(WaitUntil([&] { return listener.Data().size() == 3; }));
    // A datagram listener gets the header along with the text. The first two bytes are the
    // protocol id, 16, and the kind, 1; the explicit length keeps the comparison to exactly those
    // two.
    EXPECT_EQ(std::string("\x10\x01", 2), listener.Data()[0].substr(0, 2));
    EXPECT_EQ("three", listener.Data()[2].substr(XPORT_HEADER_SIZE));
}

TEST(XPortTransport, CloseOfANeverOpenedTransportStillShutsTheApplicationDown)
{
    Platform::FakeClockC clock;
    InProcessXPortHubC hub;
    XPortBridge bridge(hub.Factory());
    uint8_t application = 0;
    XPortEventsC events;
    // The bridge is opened directly and the transport knows nothing of it, so the transport counts
    // as closed while the application is running. Close must reach the bridge regardless of that
    // state.
    ASSERT_EQ(XPORT_OK, bridge.Open(application, XPortRegistrationC{}, events));
    XPort transport(bridge, clock, HandTicked());
    EXPECT_TRUE(transport.IsClosed());
    EXPECT_EQ(XPORT_OK, transport.Close());
    EXPECT_FALSE(bridge.IsOpen());
}

TEST(XPortTransport, FailedOpenLeavesTheTransportClosedAndItMayOpenAgain)
{
    Platform::FakeClockC clock;
    InProcessXPortHubC hub;
    int attempts = 0;
    // The factory fails on its first call and passes later calls on to the hub, so one bridge sees
    // a failed open followed by a good one.
    XPortBridge bridge([&](std::unique_ptr<IXPortServerC>& server) {
        return ++attempts == 1 ? XPORT_E_FAIL : hub.Factory()(server);
    });
    XPort transport(bridge, clock, HandTicked());
    uint8_t application = 0;
    EXPECT_EQ(XPORT_E_FAIL, transport.Open(application, 1, XPORT_DEFAULT_PORT, 100, 100));
    EXPECT_TRUE(transport.IsClosed());
    // Closing after a failed open reports success and must leave the transport fit for the next
    // Open.
    EXPECT_EQ(XPORT_OK, transport.Close());
    EXPECT_EQ(XPORT_OK, transport.Open(application, 1, XPORT_DEFAULT_PORT, 100, 100));
    EXPECT_EQ(1, transport.ApplicationId());
    EXPECT_EQ(XPORT_OK, transport.Close());
    EXPECT_FALSE(hub.Applications().IsRegistered(1));
}
