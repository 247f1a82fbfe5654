/*
 * Tests the UDP transport server over a real link and by handing it datagrams directly. The
 * exchange test runs one node in namespace a and starts this same executable in namespace b as the
 * peer. Both send to the node status group until they have heard themselves and each other, while
 * tshark captures traffic whose addresses and port are checked at the end. The remaining tests
 * need no peer: one checks the failure text when no adapter exists, the other the length check on
 * arriving datagrams.
 */
#include "Support/Network/LinkedNamespaces.h"
#include "../../Support/PeerTools.h"
#include "TransportRig.h"

#include "Wyre2/Transport/UdpXPortServerC.h"
#include "Wyre2/Transport/XPortDatagramEndpoint.h"
#include "Wyre2/Transport/XPortDatagramProtocol.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <net/if.h>
#include <set>
#include <sstream>

using namespace Wyre2;
using namespace Wyre2Test;

namespace {

constexpr uint8_t NODE_STATUS_PROTOCOL = 8;
// The disabled test looks for this argument, so a run that merely enables disabled tests skips the
// peer role instead of waiting for a partner.
constexpr const char* PEER_SWITCH = "--wyre2-udp-peer";

// A node on the UDP transport server of the namespace's veth0: joins the
// node status group, sends its own text there until it has heard its own
// and the other's.
class UdpNodeC {
public:
    UdpNodeC(uint32_t address, Platform::IClockC& clock)
        : m_bridge(UdpXPortServerC::Factory(Settings(address))), m_transport(m_bridge, clock, HandTicked())
    {
    }
    UdpNodeC(const UdpXPortSettingsC& settings, Platform::IClockC& clock)
        : m_bridge(UdpXPortServerC::Factory(settings)), m_transport(m_bridge, clock, HandTicked())
    {
    }

    // The interface index is looked up in the calling thread's network namespace, so call this
    // after entering the namespace the node is to live in.
    static UdpXPortSettingsC Settings(uint32_t address)
    {
        UdpXPortSettingsC settings;
        settings.interfaceName = "veth0";
        settings.systemIndex = static_cast<int>(if_nametoindex("veth0"));
        settings.interfaceAddress = address;
        return settings;
    }

    // Must succeed before SendAndCollect, which uses the endpoint set here without a check.
    XPortResult Open()
    {
        uint8_t application = 0;
        const XPortResult result = m_transport.Open(application, 1, XPORT_DEFAULT_PORT, 100, 100);
        if (XPortFailed(result))
            return result;
        m_endpoint =
            m_transport.GetDatagramProtocol(NODE_STATUS_PROTOCOL, XPortNotify::NO_NOTIFY)->CreateEndpoint(0);
        return m_endpoint->JoinGroup(NODE_STATUS_GROUP, 0) ? XPORT_OK : XPORT_NETWORK_FAILED;
    }

    // Sends body once and collects what arrived as "address:body".
    void SendAndCollect(const std::string& body)
    {
        const std::vector<uint8_t> packet = Packet(NODE_STATUS_PROTOCOL, 1, body);
        m_endpoint->Send(NODE_STATUS_GROUP, 0, packet.data(), static_cast<uint32_t>(packet.size()));
        // Gives datagrams time to arrive and paces the callers' loops: 25 rounds last at least
        // half a second.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        uint32_t address = 0, length = 0;
        uint16_t port = 0;
        uint8_t* payload = nullptr;
        // Empties the whole queue, since several datagrams may have come in since the last round.
        // The payload handed out belongs to this loop, which frees it once the text is copied.
        while (m_endpoint->Receive(address, port, payload, length)) {
            std::ostringstream heard;
            // Heard builds its key in the same form, hex without prefix, so 0xA9FE4D01 with "from
            // a" becomes "a9fe4d01:from a". Change both together.
            heard << std::hex << address << ':'
                  << std::string(reinterpret_cast<char*>(payload) + XPORT_HEADER_SIZE, length - XPORT_HEADER_SIZE);
            m_heard.insert(heard.str());
            XPortFreePayload(payload);
        }
    }

    bool Heard(uint32_t address, const std::string& body) const
    {
        std::ostringstream key;
        key << std::hex << address << ':' << body;
        return m_heard.count(key.str()) != 0;
    }

    XPort& Transport() { return m_transport; }

private:
    // The transport is constructed with a reference to the bridge, so the bridge is declared first
    // and destroyed last.
    XPortBridge m_bridge;
    XPort m_transport;
    XPortDatagramEndpoint* m_endpoint = nullptr;
    std::set<std::string> m_heard;
};

} // namespace

// The second process of the exchange: the test executable itself, started
// in namespace b with PEER_SWITCH. It exits with failure when it has not
// heard both datagrams in time.
TEST(Wyre2UdpPeer, DISABLED_Peer)
{
    if (!StartedWith(PEER_SWITCH)) {
        GTEST_SKIP() << "runs only as the peer process of the UDP exchange";
    }
    Platform::SystemClockC clock;
    UdpNodeC node(0xA9FE4D02, clock);
    ASSERT_EQ(XPORT_OK, node.Open());
    // A datagram sent before the other side has joined the group is lost, so the text is sent
    // again in every round.
    ASSERT_TRUE(WaitUntil([&] {
        node.SendAndCollect("from b");
        return node.Heard(0xA9FE4D02, "from b") && node.Heard(0xA9FE4D01, "from a");
    }));
    // A while longer, so that the other side hears us too.
    for (int i = 0; i < 25; ++i)
        node.SendAndCollect("from b");
}

class UdpXPortServer : public LinkedNamespaces {};

TEST_F(UdpXPortServer, TwoProcessesExchangeGroupDatagramsEachHearingItsOwn)
{
    VEK_REQUIRE_PEER_TOOLS("tshark", "tshark");
    // The process id keeps the capture files of parallel runs apart.
    const std::string capture = std::filesystem::temp_directory_path() / ("wyre2-udp-" + std::to_string(::getpid()));
    ChildProcessC tshark;
    const std::string why = StartCapture(tshark, "udp port 6107 or udp port 9", capture);
    ASSERT_TRUE(why.empty()) << why;

    ChildProcessC peer;
    {
        // A child process inherits the network namespace of the thread that starts it, so the peer
        // is started while this thread is inside b. The block ends that stay before the thread
        // enters a.
        NetNamespaceC::EnterC inside(b);
        const std::string self = std::filesystem::read_symlink("/proc/self/exe");
        ASSERT_TRUE(peer.Start({self, "--gtest_filter=Wyre2UdpPeer.DISABLED_Peer", "--gtest_also_run_disabled_tests",
                                PEER_SWITCH}));
    }
    Platform::SystemClockC clock;
    // Sockets and interface lookups belong to the thread's current namespace, so this comes before
    // the table is read and the node opened.
    NetNamespaceC::EnterC inside(a);
    // The adapter the line chooses: veth0, the namespace's one Ethernet interface.
    Wyre2IpConfigC config;
    SystemInterfaceTableC table;
    Wyre2AdapterC adapter(config, table);
    UdpXPortSettingsC settings;
    ASSERT_TRUE(UdpXPortServerC::SettingsFor(adapter, settings));
    EXPECT_EQ("veth0", settings.interfaceName);
    EXPECT_EQ(ADDRESS_A, settings.interfaceAddress);
    UdpNodeC node(settings, clock);
    ASSERT_EQ(XPORT_OK, node.Open());
    EXPECT_TRUE(WaitUntil([&] {
        node.SendAndCollect("from a");
        return node.Heard(ADDRESS_A, "from a") && node.Heard(ADDRESS_B, "from b");
    }));
    // Having heard both texts here does not mean that the peer has. Sending goes on until the
    // child exits, otherwise it could wait in vain for "from a" and fail.
    ASSERT_TRUE(WaitUntil([&] {
        node.SendAndCollect("from a");
        return peer.WaitForExit(std::chrono::milliseconds(1));
    }));
    EXPECT_EQ(0, peer.ExitStatus()) << peer.ErrorText();
    EXPECT_EQ(XPORT_OK, node.Transport().Close());

    // The capture is read after tshark has been stopped, so that it is no longer being written.
    tshark.Stop();
    std::ifstream file(capture);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::filesystem::remove(capture);
    EXPECT_NE(std::string::npos, text.find("Src: 169.254.77.1, Dst: 236.1.0.2")) << text.substr(0, 2000);
    EXPECT_NE(std::string::npos, text.find("Src: 169.254.77.2, Dst: 236.1.0.2"));
    EXPECT_NE(std::string::npos, text.find("Dst Port: 6107"));
}

// The console's factory says why it made no server: in a namespace with only
// the loopback there is no adapter for the line.
TEST(UdpXPortServerFactory, WithoutAnAdapterTheFailureSaysSo)
{
    NetNamespaceC space;
    if (!space.IsValid())
        GTEST_SKIP() << space.Why();
    NetNamespaceC::EnterC inside(space);
    ASSERT_TRUE(inside.Entered());
    // Shared with the factory, which leaves its reason here; the result code alone would not tell
    // why no server was made.
    auto failure = std::make_shared<XPortStartFailureC>();
    std::unique_ptr<IXPortServerC> server;
    EXPECT_EQ(XPORT_NETWORK_FAILED, UdpXPortServerC::ConfiguredFactory(failure)(server));
    EXPECT_EQ(server, nullptr);
    // Finding the text at position 0 makes this a prefix test, so the message may go on with
    // further details.
    EXPECT_EQ(failure->Get().rfind("no network adapter with an IPv4 address", 0), 0u) << failure->Get();
}

TEST(UdpXPortServerReceive, DatagramsWithALyingLengthFieldAreDroppedAndCounted)
{
    // No interface is configured: the datagrams go in through HandleDatagram, as if they had just
    // been received.
    UdpXPortServerC server(UdpXPortSettingsC{});
    uint8_t application = 0;
    XPortEventsC events;
    events.datagramArrived = std::make_shared<XPortEventC>();
    ASSERT_EQ(XPORT_OK, server.RegisterApplication(application, XPortRegistrationC{1, 100, 100, events}));
    bool first = false;
    // Joins in the application table itself, which is enough for the server to deliver datagrams
    // of this group and port to the application.
    ASSERT_EQ(XPORT_OK, server.Applications().Join(application, NODE_STATUS_GROUP, XPORT_DEFAULT_PORT, first));
    std::vector<uint8_t> packet = Packet(NODE_STATUS_PROTOCOL, 1, "status", 3);
    std::vector<uint8_t> lying = packet;
    // The field now claims one byte more than the datagram holds.
    XPortSetLength(lying.data(), static_cast<uint32_t>(packet.size() + 1));
    server.HandleDatagram(lying.data(), lying.size(), 0x0A000002, 6107, NODE_STATUS_GROUP);
    // Cut to five bytes while its length field still claims the whole packet, so this one is
    // dropped too and the count reaches 2.
    server.HandleDatagram(packet.data(), 5, 0x0A000002, 6107, NODE_STATUS_GROUP);
    EXPECT_EQ(2u, server.DroppedDatagrams());
    EXPECT_FALSE(events.datagramArrived->IsSet());
    packet.push_back(0);  // one byte more than the packet: not part of it
    server.HandleDatagram(packet.data(), packet.size(), 0x0A000001, 6107, NODE_STATUS_GROUP);
    EXPECT_TRUE(events.datagramArrived->IsSet());
    XPortPacketRecord record;
    ASSERT_EQ(XPORT_OK, server.TakeDatagram(application, record));
    // The vector now includes the extra byte, so one less is the length the header claims: the
    // record is trimmed to the field, not to what arrived.
    EXPECT_EQ(packet.size() - 1, record.payloadLength);
    EXPECT_EQ(0x0A000001u, record.sourceAddress);
    // The sender id given to Packet comes back from the header as the source application.
    EXPECT_EQ(3, record.sourceApplication);
    XPortFreePayload(record.payload);
    uint32_t handle = 0;
    // This server carries datagrams alone, so both ways of getting a stream answer with the same
    // code.
    EXPECT_EQ(XPORT_STREAMS_UNSUPPORTED, server.OpenListener(application, 7000, handle));
    EXPECT_EQ(XPORT_STREAMS_UNSUPPORTED, server.Connect(application, 1, 7000, 0, 100, handle));
}
