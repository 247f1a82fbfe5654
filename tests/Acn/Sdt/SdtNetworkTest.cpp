// The SDT library on the real socket library, in two linked network
// namespaces: its standard socket receives what a peer sends, the receive
// queue checks each datagram and every buffer goes back (the leak checker
// sees any that does not).

#include "../LinkedNamespaces.h"
#include "../RecordingLogC.h"
#include "Acn/CSocketLib.h"
#include "Acn/PduEncoding.h"
#include "Acn/RootLayer.h"
#include "Acn/Sdt/CSDT.h"
#include "Platform/FakeClockC.h"
#include "SdtFakes.h"
#include "SdtSamples.h"

#include <gtest/gtest.h>

namespace {

// An ACN datagram from SdtSamples::LEADER holding the SDT block.
std::vector<uint8_t> SdtDatagram(const std::vector<uint8_t>& block)
{
    std::vector<uint8_t> datagram(ROOT_DATA_OFFSET);
    PackPreamble(datagram.data());
    PackVector(datagram.data() + ROOT_PDU_OFFSET + 2, ACN_PROTOCOL_SDT, ROOT_VECTOR_SIZE);
    SdtSamples::LEADER.GetBytes(datagram.data() + ROOT_PDU_OFFSET + 2 + ROOT_VECTOR_SIZE);
    datagram.insert(datagram.end(), block.begin(), block.end());
    uint8_t* root = datagram.data() + ROOT_PDU_OFFSET;
    PackPDUFlags(root, false, false, false);
    PackPDULength(root, static_cast<uint32_t>(datagram.size() - ROOT_PDU_OFFSET));
    return datagram;
}

class SdtLinked : public LinkedNamespaces {
protected:
    void TearDown() override
    {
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
    CSDT sdt{clock};
};

} // namespace

TEST_F(SdtLinked, StandardSocketReceivesAndTheQueueChecksEachDatagram)
{
    int32_t standard = -1;
    CIPAddr address;
    {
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
        ASSERT_TRUE(libA.GetSocketAddress(standard, address));
        EXPECT_EQ(address.GetPort(), ACN_PORT);
    }
    int32_t sender = -1;
    {
        NetNamespaceC::EnterC inside(b);
        ASSERT_TRUE(libB.Start(0));
        bool usedDefault = false;
        const int32_t veth = libB.FindInterface(CIPAddr(-1, 0, ADDRESS_B), usedDefault);
        uint16_t port = 0;
        ASSERT_TRUE(libB.CreateSocket(nullptr, veth, sender, port, 1500, true));
    }

    using namespace SdtSamples;
    const CIPAddr to(0, ACN_PORT, ADDRESS_A);
    const std::vector<uint8_t> good = SdtDatagram(Pack([](uint8_t* o, size_t c) { return PackNak(o, c, Nak()); }));
    const std::vector<uint8_t> shortNak = SdtDatagram(Bytes{0x70, 0x05, SDT_VECTOR_NAK, 1, 2});
    const std::vector<uint8_t> notAcn = {1, 2, 3, 4};
    libB.SendTo(sender, to, good.data(), static_cast<uint32_t>(good.size()), false);
    libB.SendTo(sender, to, shortNak.data(), static_cast<uint32_t>(shortNak.size()), false);
    libB.SendTo(sender, to, notAcn.data(), static_cast<uint32_t>(notAcn.size()), false);
    ASSERT_TRUE(WaitUntil([&] {
        const SdtCheckCounts counts = sdt.ReceiveCounts();
        return counts.accepted == 1 && counts.ignored == 1;
    })) << "accepted " << sdt.ReceiveCounts().accepted << ", ignored " << sdt.ReceiveCounts().ignored;
}
