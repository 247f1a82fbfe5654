/*
 * Runs stream connections between a listening and a connecting node: accepting, data, keep-alive,
 * timeouts, full queues and closing. A connect request travels through the hub to the accept
 * handler, whose answer either connects the client or closes it. Listeners record what each side
 * hears, and an accepted endpoint without a listener is pulled through Receive. Timeouts are
 * judged on the shared fake clock when a transport is ticked, so a test advances the clock first
 * and ticks afterwards. Some tests skip the hub and hand records directly to a protocol or an
 * endpoint.
 */
#include "TransportRig.h"

#include "Wyre2/Transport/XPortAcceptHandler.h"
#include "Wyre2/Transport/XPortConnectionEndpoint.h"
#include "Wyre2/Transport/XPortStreamProtocol.h"

#include <gtest/gtest.h>

using namespace Wyre2;
using namespace Wyre2Test;

namespace {

constexpr uint8_t STREAM_PROTOCOL = 40;
constexpr uint16_t SERVICE_PORT = 7000;

// Answers connect requests as a test has set it up and keeps the accepted endpoint for later
// inspection. The mutex is there because requests can be handled while the test's own thread is
// changing or reading the fields.
class ScriptedAcceptC : public XPortAcceptHandler {
public:
    bool Accept(void*, uint32_t, uint16_t, uint8_t sourceApplication, XPortConnectionEndpoint* endpoint,
                XPortEndpointListener*& listener, void*& listenerContext) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A refusal leaves the stored endpoint and the listener outputs untouched.
        if (!take)
            return false;
        accepted = endpoint;
        from = sourceApplication;
        // A null hearer gives the accepted endpoint no listener, and its records then wait in the
        // queue until the test pulls them.
        listener = hearer;
        listenerContext = nullptr;
        return true;
    }
    XPortConnectionEndpoint* Accepted()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return accepted;
    }

    std::mutex mutex;
    bool take = true;
    XPortEndpointListener* hearer = nullptr;
    XPortConnectionEndpoint* accepted = nullptr;
    uint8_t from = 0;
};

// A listening node and a connecting node on one hub, one fake clock.
class XPortStream : public ::testing::Test {
protected:
    static constexpr uint32_t IDLE_MS = 1000;
    static constexpr uint32_t REPLY_MS = 300;
    static constexpr uint32_t CONNECT_MS = 2000;

    void SetUp() override
    {
        ASSERT_EQ(XPORT_OK, listening.Open());
        ASSERT_EQ(XPORT_OK, connecting.Open());
        // The handler gets its listener before the server protocol exists, so it is complete by
        // the time a request can arrive.
        accept.hearer = &serverSide;
        XPortStreamSettingsC settings;
        settings.timing = Timing();
        settings.listenPort = SERVICE_PORT;
        settings.acceptHandler = &accept;
        // One record of room on accepted connections lets a test fill the queue with a single
        // unread record.
        settings.acceptedCapacity = 1;
        server = listening.transport.GetStreamProtocol(STREAM_PROTOCOL, settings);
        // The same settings serve the client, which differs only in having no listen port and no
        // accept handler. It can open connections but refuses connect requests.
        settings.listenPort = XPORT_NO_LISTEN_PORT;
        settings.acceptHandler = nullptr;
        client = connecting.transport.GetStreamProtocol(STREAM_PROTOCOL, settings);
        ASSERT_NE(nullptr, server);
        ASSERT_NE(nullptr, client);
        connection = client->CreateConnection(0);
        connection->SetListener(nullptr, &clientSide);
    }

    static XPortConnectionTimingC Timing()
    {
        XPortConnectionTimingC timing;
        timing.connectTimeoutMs = CONNECT_MS;
        timing.keepAliveIdleMs = IDLE_MS;
        timing.keepAliveReplyTimeoutMs = REPLY_MS;
        return timing;
    }

    // Brings both sides to XPORT_CONNECTED. It waits for the client first and for the server
    // afterwards, because the two sides reach that state at different moments.
    void Connect()
    {
        ASSERT_EQ(XPORT_OK, connection->Connect(InProcessXPortHubC::DEFAULT_ADDRESS, SERVICE_PORT,
                                                listening.application));
        ASSERT_TRUE(WaitUntil([&] { return clientSide.Connected() == 1; }));
        EXPECT_EQ(XPORT_CONNECTED, connection->GetState());
        // The client connects on the strength of the server's reply, and so Accept has already run
        // and stored the endpoint.
        ASSERT_NE(nullptr, accept.Accepted());
        // The accepting side sends its reply before it marks itself connected.
        EXPECT_TRUE(WaitUntil([&] { return accept.Accepted()->GetState() == XPORT_CONNECTED; }));
        // When the accepted side has no listener, the expected number of connect calls is 0 and
        // not 1.
        EXPECT_TRUE(WaitUntil([&] { return serverSide.Connected() == (accept.hearer != nullptr ? 1 : 0); }));
        EXPECT_EQ(connecting.application, accept.from);
    }

    Platform::FakeClockC clock{50000};
    InProcessXPortHubC hub;
    NodeC listening{hub, clock};
    NodeC connecting{hub, clock};
    ScriptedAcceptC accept;
    RecordingListenerC serverSide;
    RecordingListenerC clientSide;
    XPortStreamProtocol* server = nullptr;
    XPortStreamProtocol* client = nullptr;
    XPortConnectionEndpoint* connection = nullptr;
};

} // namespace

TEST_F(XPortStream, ConnectRequestIsAcceptedAndDataArrivesWithoutItsHeader)
{
    Connect();
    EXPECT_EQ(2, listening.transport.OpenHandles());  // listener and accepted connection
    EXPECT_EQ(1, connecting.transport.OpenHandles());
    XPortConnectionEndpoint* accepted = accept.Accepted();
    // Without a listener the owner pulls: the accepted side has one.
    ASSERT_EQ(XPORT_OK, connection->Send("hello", 5));
    ASSERT_TRUE(WaitUntil([&] { return serverSide.Data().size() == 1; }));
    // Stream data reaches the listener without the header, unlike datagrams, which keep theirs.
    EXPECT_EQ("hello", serverSide.Data()[0]);

    ASSERT_EQ(XPORT_OK, accepted->Send("back", 4));
    ASSERT_TRUE(WaitUntil([&] { return clientSide.Data().size() == 1; }));
    EXPECT_EQ("back", clientSide.Data()[0]);
}

TEST_F(XPortStream, IdleConnectionAsksForKeepAliveAndTheReplyRestoresIt)
{
    Connect();
    // One millisecond past the idle limit of 1000. Only the client is ticked next, so it is the
    // one seen asking.
    clock.Advance(IDLE_MS + 1);
    connecting.transport.TickProtocols();
    EXPECT_EQ(XPORT_KEEPALIVE_PENDING, connection->GetState());
    // The peer counts a pending reply and sends it on its next tick. (Its
    // side may have gone idle too and asked first: then the client answers
    // on its ticks.)
    XPortConnectionEndpoint* accepted = accept.Accepted();
    // Both transports are ticked on every poll because either may owe the other a reply. The fake
    // clock stands still meanwhile, so the 300 ms reply timeout cannot run out however long the
    // wait takes.
    ASSERT_TRUE(WaitUntil([&] {
        listening.transport.TickProtocols();
        connecting.transport.TickProtocols();
        return connection->GetState() == XPORT_CONNECTED && accepted->GetState() == XPORT_CONNECTED;
    }));
    EXPECT_EQ(0, clientSide.Closed());
    EXPECT_EQ(0, serverSide.Closed());
}

TEST_F(XPortStream, UnansweredKeepAliveClosesAfterTheRetryLimit)
{
    Connect();
    clock.Advance(IDLE_MS + 1);
    // The listening side is not ticked in this test. Its pending reply is therefore not sent, and
    // the client goes unanswered.
    connecting.transport.TickProtocols();
    ASSERT_EQ(XPORT_KEEPALIVE_PENDING, connection->GetState());
    // Each round passes the reply timeout by 1 ms and uses up one retry, with the state staying at
    // pending. The timeout after the last permitted retry is the one that closes the connection.
    for (uint32_t retry = 1; retry <= XPortConnectionEndpoint::RETRY_LIMIT; ++retry) {
        clock.Advance(REPLY_MS + 1);
        connecting.transport.TickProtocols();
        EXPECT_EQ(XPORT_KEEPALIVE_PENDING, connection->GetState()) << retry;
    }
    clock.Advance(REPLY_MS + 1);
    connecting.transport.TickProtocols();
    EXPECT_EQ(XPORT_CLOSED, connection->GetState());
    EXPECT_EQ(1, clientSide.Closed());
    EXPECT_EQ(0u, connection->GetConnectionHandle());
}

TEST_F(XPortStream, ConnectWithoutAnswerTimesOut)
{
    // Nobody listens on the port: the server refuses the connection at once,
    // and the connection times out on the clock.
    EXPECT_EQ(XPORT_NO_LISTENER, connection->Connect(InProcessXPortHubC::DEFAULT_ADDRESS, SERVICE_PORT + 1, 0));
    EXPECT_EQ(XPORT_CONNECTING, connection->GetState());
    // The limit itself still counts as in time: at 2000 ms the connection is connecting, and at
    // 2001 ms it is closed.
    clock.Advance(CONNECT_MS);
    connecting.transport.TickProtocols();
    EXPECT_EQ(XPORT_CONNECTING, connection->GetState());
    clock.Advance(1);
    connecting.transport.TickProtocols();
    EXPECT_EQ(XPORT_CLOSED, connection->GetState());
    EXPECT_EQ(1, clientSide.Closed());
}

TEST_F(XPortStream, RefusedRequestClosesTheConnection)
{
    {
        std::lock_guard<std::mutex> lock(accept.mutex);
        accept.take = false;
    }
    // Connect reports success because the request was delivered to a listener. The refusal comes
    // back later, as a close without a preceding connect.
    ASSERT_EQ(XPORT_OK, connection->Connect(InProcessXPortHubC::DEFAULT_ADDRESS, SERVICE_PORT,
                                            listening.application));
    ASSERT_TRUE(WaitUntil([&] { return clientSide.Closed() == 1; }));
    EXPECT_EQ(XPORT_CLOSED, connection->GetState());
    EXPECT_EQ(0, clientSide.Connected());
    EXPECT_EQ(1, listening.transport.OpenHandles());  // the listener only
    // The refused request must not leave an endpoint behind in the server's protocol.
    EXPECT_EQ(0u, server->EndpointCount());
}

TEST_F(XPortStream, RequestWithoutListenerIsNotTaken)
{
    XPortPacketRecord request = Record(Packet(STREAM_PROTOCOL, XPORT_KIND_CONNECT, "", 3), 0, 77);
    // The client protocol was created without a listen port, so a well-formed connect request
    // finds nobody to handle it.
    EXPECT_EQ(XPORT_NOT_TAKEN, client->Dispatch(request));
    // Data for no connection of the protocol is not taken either.
    XPortPacketRecord stray = Record(Packet(STREAM_PROTOCOL, XPORT_KIND_DATA, "x", 3), 0, 77);
    EXPECT_EQ(XPORT_NOT_TAKEN, server->Dispatch(stray));
    XPortFreePayload(request.payload);
    XPortFreePayload(stray.payload);
}

TEST_F(XPortStream, ConnectionDataShorterThanAHeaderIsNotTakenAndUnknownKindsNeither)
{
    XPortConnectionEndpoint* endpoint = client->CreateConnection(0);
    std::vector<uint8_t> stub = {STREAM_PROTOCOL, XPORT_KIND_DATA, 3};
    XPortPacketRecord record = Record(stub);
    EXPECT_EQ(XPORT_NOT_TAKEN, endpoint->Deliver(record));
    XPortFreePayload(record.payload);
    record = Record(Packet(STREAM_PROTOCOL, 9, ""));
    EXPECT_EQ(XPORT_NOT_TAKEN, endpoint->Deliver(record));
    XPortFreePayload(record.payload);
    // Neither refused record may be left in the queue: its payload has just been freed by the
    // test.
    EXPECT_EQ(0u, endpoint->QueuedCount());
}

TEST_F(XPortStream, FullQueueAnswersBusyAndClosesAfterMoreThan500Ms)
{
    // Room for a single record, so the second one delivered finds the queue full.
    XPortConnectionEndpoint* endpoint = client->CreateConnection(1);
    endpoint->SetListener(nullptr, &clientSide);
    XPortPacketRecord first = Record(Packet(STREAM_PROTOCOL, XPORT_KIND_DATA, "first"));
    ASSERT_EQ(XPORT_TAKEN, endpoint->Deliver(first));
    const std::vector<uint8_t> secondPacket = Packet(STREAM_PROTOCOL, XPORT_KIND_DATA, "second");
    XPortPacketRecord second = Record(secondPacket);
    EXPECT_EQ(XPORT_BUSY, endpoint->Deliver(second));
    // The refused record is handed back whole, header included.
    EXPECT_EQ(secondPacket, std::vector<uint8_t>(second.payload, second.payload + second.payloadLength));
    // The busy time runs from the first refusal. At exactly BUSY_LIMIT_MS the record is still
    // handed back, and 1 ms later the connection gives up and closes.
    clock.Advance(XPortConnectionEndpoint::BUSY_LIMIT_MS);
    EXPECT_EQ(XPORT_BUSY, endpoint->Deliver(second));
    EXPECT_EQ(0, clientSide.Closed());
    clock.Advance(1);
    // The result is XPORT_TAKEN although the data is lost, since the endpoint has freed the
    // payload. The test must not free or offer this record again.
    EXPECT_EQ(XPORT_TAKEN, endpoint->Deliver(second));  // dropped and freed
    EXPECT_EQ(1, clientSide.Closed());
    EXPECT_EQ(XPORT_CLOSED, endpoint->GetState());
    uint8_t* payload = nullptr;
    uint32_t length = 0;
    // Closing keeps what was queued earlier, so the owner can still read the first record
    // afterwards.
    ASSERT_TRUE(endpoint->Receive(payload, length));
    EXPECT_EQ("first", std::string(reinterpret_cast<char*>(payload), length));
    XPortFreePayload(payload);
}

TEST_F(XPortStream, BusyRecordIsOfferedAgainBeforeAnyNewOne)
{
    // Must come before Connect, since Accept passes the hearer on at the moment the request is
    // handled.
    accept.hearer = nullptr;  // the accepted side is pulled, one record of room
    Connect();
    XPortConnectionEndpoint* accepted = accept.Accepted();
    // Four records meet room for one. Those that do not fit have to be held back and offered
    // again, and a newer record slipping in ahead would show as a changed order.
    for (const char* body : {"a", "b", "c", "d"})
        ASSERT_EQ(XPORT_OK, connection->Send(body, 1));
    std::string order;
    // Each poll pulls at most one record, which frees the room for the next. The clock is not
    // advanced, so the busy limit cannot close the connection meanwhile.
    ASSERT_TRUE(WaitUntil([&] {
        uint8_t* payload = nullptr;
        uint32_t length = 0;
        if (accepted->Receive(payload, length)) {
            order.append(reinterpret_cast<char*>(payload), length);
            XPortFreePayload(payload);
        }
        return order.size() == 4;
    }));
    EXPECT_EQ("abcd", order);
}

TEST_F(XPortStream, RelistenToTheSamePortChangesNothingAnd0xFFFFClosesTheListener)
{
    const uint32_t handle = server->ListenHandle();
    ASSERT_NE(0u, handle);
    EXPECT_EQ(SERVICE_PORT, server->GetLocalPort());
    // The unchanged handle proves that the listener was left alone and not closed and opened
    // again.
    EXPECT_EQ(XPORT_OK, server->Relisten(SERVICE_PORT, &accept, nullptr, 1));
    EXPECT_EQ(handle, server->ListenHandle());
    EXPECT_EQ(1, listening.transport.OpenHandles());

    EXPECT_EQ(XPORT_OK, server->Relisten(XPORT_NO_LISTEN_PORT, &accept, nullptr, 1));
    EXPECT_EQ(0u, server->ListenHandle());
    // Without a listener the local port reads 0, not the XPORT_NO_LISTEN_PORT value that was
    // passed in.
    EXPECT_EQ(0, server->GetLocalPort());
    EXPECT_EQ(0, listening.transport.OpenHandles());
    EXPECT_EQ(XPORT_NO_LISTENER, connection->Connect(InProcessXPortHubC::DEFAULT_ADDRESS, SERVICE_PORT, 0));

    // A protocol whose listener was closed can listen again, here on port 7001.
    EXPECT_EQ(XPORT_OK, server->Relisten(SERVICE_PORT + 1, &accept, nullptr, 1));
    EXPECT_EQ(SERVICE_PORT + 1, server->GetLocalPort());
    EXPECT_EQ(1, listening.transport.OpenHandles());
}

TEST_F(XPortStream, ClosedEndpointIsReapedAndLowersTheOpenHandles)
{
    Connect();
    EXPECT_EQ(1, connecting.transport.OpenHandles());
    client->CloseEndpoint(connection);
    // The handle count falls as soon as the endpoint is closed, before the endpoint object itself
    // is removed.
    EXPECT_EQ(0, connecting.transport.OpenHandles());
    connecting.transport.RemoveDeadEndpoints();
    EXPECT_EQ(0u, client->EndpointCount());
    // The reaper has deleted the endpoint, so the fixture's pointer is cleared.
    connection = nullptr;
}
