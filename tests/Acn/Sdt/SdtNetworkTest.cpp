// The SDT library on the real socket library, in two linked network
// namespaces: its standard socket receives what a peer sends, the receive
// queue dispatches each datagram (a component asked for its sessions
// answers; broken datagrams before the question change nothing) and every
// buffer goes back (the leak checker sees any that does not).

#include "Support/Network/LinkedNamespaces.h"
#include "../RecordingLogC.h"
#include "Acn/CSocketLib.h"
#include "Acn/PduEncoding.h"
#include "Acn/RootLayer.h"
#include "Acn/Sdt/CSDT.h"
#include "Platform/FakeClockC.h"
#include "SdtFakes.h"
#include "SdtSamples.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

// Keeps what a socket of the peer receives.
class CollectingReceiverC : public CSocketReceiver {
public:
    explicit CollectingReceiverC(CSocketLib& sockets) : m_sockets(sockets) {}
    void Received(int32_t, const CIPAddr&, uint8_t* buffer, uint32_t length) override
    {
        // The test polls Datagrams while the library is delivering, so both methods take the
        // mutex.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_datagrams.emplace_back(buffer, buffer + length);
        // The buffer belongs to the library and goes back after the copy above is made. Reading it
        // after this call would be too late.
        m_sockets.ReleaseBuffer(buffer, length);
    }
    void SocketClosed(int32_t) override {}
    std::vector<std::vector<uint8_t>> Datagrams()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_datagrams;
    }

private:
    CSocketLib& m_sockets;
    std::mutex m_mutex;
    std::vector<std::vector<uint8_t>> m_datagrams;
};

class NoPacketsC : public ISDTProtocolHandler {
public:
    // Deliberately empty: the test sends no session data, but the component's protocol still gets
    // a handler.
    void OnPackets(uint32_t, CSDTPacket*) override {}
};

// An ACN datagram from SdtSamples::LEADER holding the SDT block.
std::vector<uint8_t> SdtDatagram(const std::vector<uint8_t>& block)
{
    std::vector<uint8_t> datagram(ROOT_DATA_OFFSET);
    PackPreamble(datagram.data());
    // The 2 skips the flags and length field, which is written last because it depends on the
    // block's size.
    PackVector(datagram.data() + ROOT_PDU_OFFSET + 2, ACN_PROTOCOL_SDT, ROOT_VECTOR_SIZE);
    SdtSamples::LEADER.GetBytes(datagram.data() + ROOT_PDU_OFFSET + 2 + ROOT_VECTOR_SIZE);
    datagram.insert(datagram.end(), block.begin(), block.end());
    // Taken again after the insert, which may have moved the vector's storage.
    uint8_t* root = datagram.data() + ROOT_PDU_OFFSET;
    PackPDUFlags(root, false, false, false);
    // The length counts from the start of the root PDU, so the preamble before it is left out.
    PackPDULength(root, static_cast<uint32_t>(datagram.size() - ROOT_PDU_OFFSET));
    return datagram;
}

class SdtLinked : public LinkedNamespaces {
protected:
    void TearDown() override
    {
        // The SDT library works on libA's sockets, so it stops before the socket library does.
        sdt.Stop();
        libA.Stop();
        libB.Stop();
    }

    Platform::FakeClockC clock{5000};
    CSocketLib libA;
    CSocketLib libB;
    FakeSdtDiscoveryC discovery;
    FakeMulticastC multicast;
    RecordingLogC log;
    // Declared last, so it is destroyed first, while the clock, log, discovery and socket library
    // it was given still exist.
    CSDT sdt{clock};
};

} // namespace

TEST_F(SdtLinked, AComponentAskedOverTheNetworkAnswersWithItsSessions)
{
    int32_t standard = -1;
    int32_t component = -1;
    CSessionID session;
    RecordingSessionListenerC listener;
    NoPacketsC handler;
    {
        // The interface lookup and the sockets opened in this block belong to namespace a; the
        // peer's block below does the same in b.
        NetNamespaceC::EnterC inside(a);
        ASSERT_TRUE(libA.Start(0));
        bool usedDefault = false;
        const int32_t veth = libA.FindInterface(CIPAddr(-1, 0, ADDRESS_A), usedDefault);
        ASSERT_GE(veth, 0);
        SdtStartOptions options;
        options.log = &log;
        options.multicast = &multicast;
        options.discovery = &discovery;
        options.sockets = &libA;
        options.interfaces = &veth;
        options.interfaceCount = 1;
        options.port = ACN_PORT;
        ASSERT_TRUE(sdt.Start(options));
        ASSERT_EQ(sdt.GetSockets(true, &standard, 1), 1);
        CIPAddr address;
        ASSERT_TRUE(libA.GetSocketAddress(standard, address));
        EXPECT_EQ(address.GetPort(), ACN_PORT);
        sdt.SetSessionListener(&listener, 1);
        sdt.SetProtocolHandler(SDT_PROTOCOL_DMP, &handler);
        ASSERT_TRUE(sdt.CreateComponent(SdtSamples::MEMBER, veth, SDT_PROTOCOL_DMP, nullptr, component));
        SdtSessionOptions sessionOptions;
        sessionOptions.addressMode = 1;
        sessionOptions.params.expiry = 5;
        ASSERT_TRUE(sdt.CreateSession(component, veth, SDT_PROTOCOL_DMP, session, sessionOptions));
    }
    int32_t sender = -1;
    CollectingReceiverC replies(libB);
    {
        NetNamespaceC::EnterC inside(b);
        ASSERT_TRUE(libB.Start(0));
        bool usedDefault = false;
        const int32_t veth = libB.FindInterface(CIPAddr(-1, 0, ADDRESS_B), usedDefault);
        uint16_t port = 0;
        ASSERT_TRUE(libB.CreateSocket(&replies, veth, sender, port, 1500, false));
    }

    using namespace SdtSamples;
    const CIPAddr to(0, ACN_PORT, ADDRESS_A);
    // The length byte of 5 is right (two bytes of flags and length, one of vector, two of data),
    // so the PDU is well framed and it is the NAK's content that is too short.
    const std::vector<uint8_t> shortNak = SdtDatagram(Bytes{0x70, 0x05, SDT_VECTOR_NAK, 1, 2});
    const std::vector<uint8_t> notAcn = {1, 2, 3, 4};
    const std::vector<uint8_t> ask =
        SdtDatagram(Pack([](uint8_t* o, size_t c) { return PackGetSessions(o, c, MEMBER); }));
    // The broken datagrams leave first from the same socket, so an answer to the third shows that
    // neither of them stopped the receive queue.
    for (const std::vector<uint8_t>* datagram : {&shortNak, &notAcn, &ask})
        libB.SendTo(sender, to, datagram->data(), static_cast<uint32_t>(datagram->size()), false);
    ASSERT_TRUE(WaitUntil([&] { return !replies.Datagrams().empty(); }));

    const std::vector<uint8_t> reply = replies.Datagrams().front();
    ASSERT_GT(reply.size(), ROOT_DATA_OFFSET + 3);
    // The sender's CID sits where SdtDatagram writes it: after the flags, length and vector of the
    // root PDU.
    CID from(reply.data() + ROOT_PDU_OFFSET + 2 + ROOT_VECTOR_SIZE);
    EXPECT_EQ(from, MEMBER) << "the reply comes from the component asked about";
    std::vector<SdtChannelInfo> blocks;
    // The 3 skips the flags, length and vector of the SDT PDU, leaving the session blocks alone.
    // The size check above keeps the subtraction from wrapping.
    ASSERT_TRUE(ParseSessions(reply.data() + ROOT_DATA_OFFSET + 3, reply.size() - ROOT_DATA_OFFSET - 3, 0, blocks));
    ASSERT_EQ(blocks.size(), 1u);
    // The component leads this session itself, and its own channel is listed with member id 0.
    EXPECT_EQ(blocks[0].memberId, 0);
    EXPECT_EQ(blocks[0].channel, session.Number());
    EXPECT_EQ(blocks[0].destination.GetIPv4(), 0xEFC00001u) << "the channel's group";
    EXPECT_EQ(blocks[0].source.GetIPv4(), ADDRESS_A);
    EXPECT_EQ(blocks[0].protocols, (std::vector<uint32_t>{2}));
    // Both the short NAK and the question carry LEADER's CID, yet the list holds one entry.
    EXPECT_EQ(discovery.Manual(), (std::vector<CID>{LEADER})) << "the unknown asker was entered once";
}
