/*
 * Tests the bridge that stands between a transport and its server: opening through a factory, the
 * codes given without a server, the dropping of packets with wrong lengths, and a shutdown that
 * cannot get its guards. The server is either the in-process hub or ScriptedServerC, which takes
 * its records and its blocking from a ScriptS owned by the test. As the script outlives the
 * server, a test can fill the queue before Open and read the unregister count after Shutdown.
 */
#include "TransportRig.h"

#include "Wyre2/Transport/XPortBridge.h"

#include <gtest/gtest.h>

#include <deque>
#include <thread>

using namespace Wyre2;
using namespace Wyre2Test;

namespace {

// A server whose takes hand out scripted records and can be held (to keep a
// receive guard busy).
class ScriptedServerC final : public IXPortServerC {
public:
    struct ScriptS {
        // Guards datagrams and unregistered once the bridge is open. Tests fill the queue and set
        // holdStreams before that, while no other thread uses the script.
        std::mutex mutex;
        std::deque<XPortPacketRecord> datagrams;
        AcnTest::LatchC holdStream;  // closed: stream takes wait for it
        AcnTest::LatchC streamEntered;
        bool holdStreams = false;
        int unregistered = 0;
    };
    explicit ScriptedServerC(ScriptS& script) : m_script(script) {}

    // The comma stores the handle first and then yields XPORT_OK as the value returned.
    XPortResult OpenListener(uint8_t, uint16_t, uint32_t& handle) override { return handle = 1, XPORT_OK; }
    XPortResult RegisterApplication(uint8_t& application, const XPortRegistrationC&) override
    {
        // A number other than the hub's first, 1, so that a test can tell that the id came from
        // this server.
        application = 4;
        return XPORT_OK;
    }
    XPortResult UnregisterApplication(uint8_t) override
    {
        std::lock_guard<std::mutex> lock(m_script.mutex);
        ++m_script.unregistered;
        return XPORT_OK;
    }
    XPortResult StreamSend(uint32_t, uint32_t, const uint8_t*, uint32_t) override { return XPORT_OK; }
    XPortResult Connect(uint8_t, uint32_t, uint16_t, uint8_t, uint32_t, uint32_t&) override { return XPORT_OK; }
    XPortResult CloseHandle(uint8_t, uint32_t) override { return XPORT_OK; }
    XPortResult GetHandlePort(uint8_t, uint32_t, uint32_t& port) override { return port = 1, XPORT_OK; }
    XPortResult JoinGroup(uint8_t, uint32_t, uint16_t) override { return XPORT_OK; }
    XPortResult LeaveGroup(uint8_t, uint32_t, uint16_t) override { return XPORT_OK; }
    XPortResult TakeStreamPacket(uint8_t, XPortPacketRecord&) override
    {
        if (m_script.holdStreams) {
            // Tells the test that the take is under way before it blocks. The script's mutex is
            // not held here, so datagram takes and unregistering still work while a stream take is
            // parked.
            m_script.streamEntered.Open();
            m_script.holdStream.Wait();
        }
        return XPORT_NOTHING_WAITING;
    }
    XPortResult DatagramSend(uint8_t, uint32_t, uint16_t, const uint8_t*, uint32_t) override { return XPORT_OK; }
    XPortResult TakeDatagram(uint8_t, XPortPacketRecord& record) override
    {
        std::lock_guard<std::mutex> lock(m_script.mutex);
        if (m_script.datagrams.empty())
            return XPORT_NOTHING_WAITING;
        // The payload pointer goes along with the record, and whoever ends up with the record
        // frees it.
        record = m_script.datagrams.front();
        m_script.datagrams.pop_front();
        return XPORT_OK;
    }
    XPortResult GetLocalAddress(uint32_t& address) override { return address = 0x0A000002, XPORT_OK; }

private:
    ScriptS& m_script;
};

// The script is captured by reference and must outlive the factory and every server it makes.
XPortServerFactory ScriptedFactory(ScriptedServerC::ScriptS& script)
{
    return [&script](std::unique_ptr<IXPortServerC>& server) {
        server = std::make_unique<ScriptedServerC>(script);
        return XPORT_OK;
    };
}

} // namespace

TEST(XPortBridge, OpenWhoseServerCannotBeMadeLeavesNoThreadAndTheNextOpenStartsAfresh)
{
    const XPortResult refused = XPortCode(0x80040154);
    int attempts = 0;
    InProcessXPortHubC hub;
    XPortBridge bridge([&](std::unique_ptr<IXPortServerC>& server) {
        // The first call refuses and later ones use the hub, so one bridge goes through a failed
        // open and then a good one.
        if (++attempts == 1)
            return refused;
        return hub.Factory()(server);
    });
    uint8_t application = 0;
    XPortEventsC events;
    // The factory's own code must come back unchanged, with the events left empty.
    EXPECT_EQ(refused, bridge.Open(application, XPortRegistrationC{}, events));
    EXPECT_FALSE(bridge.IsOpen());
    EXPECT_EQ(nullptr, events.datagramArrived);

    EXPECT_EQ(XPORT_OK, bridge.Open(application, XPortRegistrationC{}, events));
    EXPECT_TRUE(bridge.IsOpen());
    // The hub numbers its applications from 1, and the bridge passes that number on.
    EXPECT_EQ(1, application);
    EXPECT_NE(nullptr, events.streamArrived);
    EXPECT_NE(nullptr, events.datagramProcessed);
    EXPECT_TRUE(hub.Applications().IsRegistered(1));

    uint8_t again = 0;
    XPortEventsC more;
    // An open bridge refuses a second Open; the first registration stays and is the one shut down
    // below.
    EXPECT_EQ(XPORT_ALREADY_REGISTERED, bridge.Open(again, XPortRegistrationC{}, more));

    EXPECT_EQ(XPORT_OK, bridge.Shutdown(application));
    EXPECT_FALSE(bridge.IsOpen());
    EXPECT_FALSE(hub.Applications().IsRegistered(1));
}

TEST(XPortBridge, WrappersWithoutServerGiveTheirCodes)
{
    // Without a factory there is never a server. The operations below answer with codes of their
    // own, so a caller can tell which one failed, except that the two sends share 0x83E8005A.
    XPortBridge bridge(nullptr);
    uint32_t value = 0;
    XPortPacketRecord record;
    const XPortBufferSegment segment{"x", 1, nullptr};
    EXPECT_EQ(XPortCode(0x83E80057), bridge.JoinGroup(1, LEVELS_GROUP, 6107));
    EXPECT_EQ(XPortCode(0x83E80058), bridge.LeaveGroup(1, LEVELS_GROUP, 6107));
    EXPECT_EQ(XPortCode(0x83E8005D), bridge.OpenListener(1, 7000, value));
    EXPECT_EQ(XPortCode(0x83E8005E), bridge.Connect(1, 0x0A000001, 7000, 2, 1000, value));
    EXPECT_EQ(XPortCode(0x83E80060), bridge.CloseHandle(1, 5));
    EXPECT_EQ(XPortCode(0x80004005), bridge.GetHandlePort(1, 5, value));
    EXPECT_EQ(XPortCode(0x83E80065), bridge.GetLocalAddress(value));
    EXPECT_EQ(XPortCode(0x83E8005A), bridge.StreamSend(5, &segment, 0));
    EXPECT_EQ(XPortCode(0x83E8005A), bridge.DatagramSend(1, LEVELS_GROUP, 6107, &segment));
    EXPECT_EQ(XPortCode(0x83E80061), bridge.StreamReceive(1, record));
    EXPECT_EQ(XPortCode(0x83E80064), bridge.DatagramReceive(1, record));
    // The result tells whether there was a buffer to free; null is allowed and gives false.
    EXPECT_FALSE(XPortBridge::FreeBuffer(nullptr));
    EXPECT_TRUE(XPortBridge::FreeBuffer(XPortAllocatePayload(4)));
    // A bridge without a factory cannot open; its shut-down has nothing to do.
    uint8_t application = 0;
    XPortEventsC events;
    EXPECT_EQ(XPORT_E_FAIL, bridge.Open(application, XPortRegistrationC{}, events));
    EXPECT_EQ(XPORT_OK, bridge.Shutdown(0));
}

TEST(XPortBridge, ReceiveDropsPacketsWhoseLengthFieldLiesAndHandsOverTheNext)
{
    ScriptedServerC::ScriptS script;
    const std::vector<uint8_t> good = Packet(8, 1, "status", 9);
    // Three variants of one packet: tooLong claims a byte more than it holds, tooShort claims 11
    // bytes, and padded holds a byte more than it claims. The last is acceptable, since its
    // surplus can be cut off.
    std::vector<uint8_t> tooLong = good;
    XPortSetLength(tooLong.data(), static_cast<uint32_t>(good.size() + 1));
    std::vector<uint8_t> tooShort = good;
    XPortSetLength(tooShort.data(), 11);
    std::vector<uint8_t> padded = good;
    padded.push_back(0xAA);  // bytes beyond the length field are not the packet's
    for (const auto* bytes : {&tooLong, &tooShort, &padded})
        script.datagrams.push_back(Record(*bytes));
    XPortPacketRecord stub;
    stub.payload = XPortAllocatePayload(3);
    stub.payloadLength = 3;
    // Put in front so that the bridge meets it first: three bytes cannot even hold the header with
    // its length field.
    script.datagrams.push_front(stub);

    XPortBridge bridge(ScriptedFactory(script));
    uint8_t application = 0;
    XPortEventsC events;
    ASSERT_EQ(XPORT_OK, bridge.Open(application, XPortRegistrationC{}, events));
    ASSERT_EQ(4, application);

    XPortPacketRecord record;
    // A single call passes over the stub, tooLong and tooShort, counting three drops, and returns
    // padded cut to the length it claims. The caller gets no error for the dropped ones.
    ASSERT_EQ(XPORT_OK, bridge.DatagramReceive(application, record));
    EXPECT_EQ(3u, bridge.DroppedPackets());
    EXPECT_EQ(good.size(), record.payloadLength);
    // The sender comes from the packet's header, the local application from the id this receive
    // was called with.
    EXPECT_EQ(9, record.sourceApplication);
    EXPECT_EQ(4, record.localApplication);
    XPortFreePayload(record.payload);
    EXPECT_EQ(XPORT_NOTHING_WAITING, bridge.DatagramReceive(application, record));
    EXPECT_EQ(XPORT_OK, bridge.Shutdown(application));
}

TEST(XPortBridge, ShutdownThatTimesOutOnAGuardGivesBackTheGuardsItTookAndTearsNothingDown)
{
    ScriptedServerC::ScriptS script;
    script.holdStreams = true;
    XPortBridgeOptionsC options;
    // Short waits let the failing shutdown give up quickly instead of running into the default
    // time-outs.
    options.guardWaitMs = 50;
    options.shutdownSendGuardWaitMs = 50;
    XPortBridge bridge(ScriptedFactory(script), options);
    uint8_t application = 0;
    XPortEventsC events;
    ASSERT_EQ(XPORT_OK, bridge.Open(application, XPortRegistrationC{}, events));

    XPortResult streamResult = XPORT_OK;
    // This thread parks inside the server's stream take and so keeps the bridge's stream receive
    // guard busy.
    std::thread receiver([&] {
        XPortPacketRecord record;
        streamResult = bridge.StreamReceive(application, record);
    });
    // Shutdown must not start earlier: before the take is entered the guard could still be free,
    // and the shutdown would succeed.
    ASSERT_TRUE(script.streamEntered.Wait());

    // The datagram receive guard comes first and is taken; the stream
    // receive guard is held by the receiver.
    EXPECT_EQ(XPORT_E_FAIL, bridge.Shutdown(application));
    EXPECT_TRUE(bridge.IsOpen());
    {
        std::lock_guard<std::mutex> lock(script.mutex);
        // The failed shutdown must stop before it unregisters, or the bridge would stay open
        // without a registration.
        EXPECT_EQ(0, script.unregistered);
    }
    // The datagram receive guard was given back: a receive gets the
    // server's answer, not the guard's time-out.
    XPortPacketRecord record;
    EXPECT_EQ(XPORT_NOTHING_WAITING, bridge.DatagramReceive(application, record));

    script.holdStream.Open();
    // The join makes sure that the guard is free for the second shutdown, and that streamResult,
    // written by the other thread, can be read without a lock.
    receiver.join();
    EXPECT_EQ(XPORT_NOTHING_WAITING, streamResult);
    EXPECT_EQ(XPORT_OK, bridge.Shutdown(application));
    EXPECT_FALSE(bridge.IsOpen());
    std::lock_guard<std::mutex> lock(script.mutex);
    // Two shutdowns were asked for, but the application was unregistered once, by the one that
    // succeeded.
    EXPECT_EQ(1, script.unregistered);
}
