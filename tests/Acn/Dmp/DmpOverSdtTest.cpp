// Packed DMP blocks crossing a real SDT session: two SDT libraries linked
// in memory (A leads a DMP session that B has joined and connected to), the
// DMP library on A packing through the session's leader packer. B's protocol
// handler must get the very block, and tshark must decode the datagram on
// the link as DMP (skipped without tshark, a failure in CI).

#include "Acn/Dmp/CDMPBlockReader.h"
#include "Acn/Dmp/CDMPLibrary.h"
#include "DmpFakes.h"
#include "Support/PeerTools.h"
#include "../Sdt/SdtStackPairC.h"
#include "../TsharkDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

TEST(DmpOverSdt, PackedBlocksReachTheMemberAndDecodeAsDmp)
{
    SdtStackPairC pair;
    ASSERT_TRUE(pair.Start());
    const CSessionID session = pair.Connected(SDT_PROTOCOL_DMP);
    ASSERT_TRUE(session.Valid());

    FakeDmpDiscoveryC discovery;
    CDMPLibrary dmp(pair.clock);
    ASSERT_TRUE(dmp.Start(&pair.a.log, nullptr, &discovery, &pair.a.sdt, 0, -1));
    dmp.AddLeaderSession(session);
    dmp.AddMember(session, pair.a.peer);

    std::vector<std::vector<uint8_t>> fromA;
    pair.drop = [&](bool sentByA, const FakeSocketLibC::Sent& sent) {
        if (sentByA)
            fromA.push_back(sent.bytes);
        return false;
    };
    std::vector<uint8_t> packed;
    const DMPDataDescriptor level{1, 1, false};
    const uint16_t words[3] = {0x0102, 0x0304, 0x0506};
    const DMPDataDescriptor word{2, 2, true};
    dmp.WithEngine([&](CDMPEngine& engine) {
        CDMPMember* packer = engine.FindSession(session)->LeaderPacker();
        const uint8_t five = 5;
        const uint8_t six = 6;
        EXPECT_EQ(packer->AddDataMessage(pair.a.peer, CDMPAddress(10), DMP_SET_PROPERTY, 1, &five, {&level, 1},
                                         SdtDelivery::RELIABLE), 0);
        EXPECT_EQ(packer->AddDataMessage(pair.a.peer, CDMPAddress(11), DMP_SET_PROPERTY, 1, &six, {&level, 1},
                                         SdtDelivery::RELIABLE), 0);
        EXPECT_EQ(packer->AddAddressMessage(pair.a.peer, CDMPAddress(300), DMP_GET_PROPERTY, SdtDelivery::RELIABLE),
                  0);
        EXPECT_EQ(packer->AddDataMessage(pair.a.peer, CDMPAddress(1000, 1, 3, false, false, DMP_KIND_RANGE_ARRAY),
                                         DMP_SET_PROPERTY, 6, words, {&word, 1}, SdtDelivery::RELIABLE),
                  0);
        packed.assign(packer->BlockLength(), 0);
    });
    ASSERT_EQ(dmp.Flush(session, session.Leader()), 0);
    pair.Pump();

    // B's member got exactly one block: the one A packed.
    ASSERT_EQ(pair.b.handler.packets.size(), 1u);
    ASSERT_EQ(pair.b.handler.packets[0].size(), 1u);
    const CollectingHandlerC::Entry& entry = pair.b.handler.packets[0][0];
    EXPECT_EQ(entry.session.Number(), session.Number());
    EXPECT_EQ(entry.data.size(), packed.size());
    std::vector<uint32_t> addresses;
    CDMPBlockReader reader(entry.data.data(), entry.data.size());
    while (reader.Next()) {
        CDMPAddress address;
        while (reader.ReadAddress(address)) {
            addresses.push_back(address.address);
            reader.Skip(reader.Remaining());
        }
    }
    EXPECT_EQ(addresses, (std::vector<uint32_t>{10, 11, 300, 1000}));

    // The datagram on the link, through tshark.
    auto carriesDmp = [](const std::vector<uint8_t>& datagram) {
        const std::vector<std::string> messages = SdtMessages(datagram);
        return std::find(messages.begin(), messages.end(), "DATA 2") != messages.end();
    };
    const auto found = std::find_if(fromA.begin(), fromA.end(), carriesDmp);
    ASSERT_NE(found, fromA.end());
    dmp.Shutdown();

    VEK_REQUIRE_PEER_TOOLS("tshark or text2pcap", "tshark", "text2pcap");
    const std::vector<std::string> lines = TsharkDecoder::Decode(*found, "239.192.0.1");
    TsharkDecoder::ExpectLinesInOrder(
        lines, {"SDT Vector: Reliable Wrapper (1)", "Protocol ID: DMP Protocol (2)",
                "PDU: Set Property", "DMP Vector: Set Property (2)", ".... ..00 = Size: 1 octet (0)",
                "Actual Address: 0x0000000a", "Addr 0x0A -> 05",
                "PDU: Set Property", "Actual Address: 0x0000000b", "Addr 0x0B -> 06",
                "PDU: Get Property", ".... ..01 = Size: 2 octets (1)", "Actual Address: 0x0000012c",
                "PDU: Set Property", "..10 .... = Data Type: Range, array of equal size data items (2)",
                "Actual Address First: 0x3E8, inc: 1, count: 3", "Addr 0x03E8 -> 0102", "Addr 0x03E9 -> 0304",
                "Addr 0x03EA -> 0506"});
}
