// Independent check of the packed DMP blocks: each block the packer hands
// to SDT goes out inside a reliable SDT wrapper in an ACN datagram, is
// written to a capture file and decoded by tshark's ACN dissector, and the
// vectors, address types, addresses and values it shows are compared with
// what was packed. Skipped when tshark or text2pcap is missing (a failure
// in CI: Support/PeerTools.h).

#include "Acn/Dmp/CDMPEngine.h"
#include "Acn/Dmp/CDMPMember.h"
#include "DmpFakes.h"
#include "Support/PeerTools.h"
#include "../Sdt/SdtStackPairC.h"
#include "../TsharkDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

const CID SENDER = CID::CIDFromText("AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE");
constexpr int32_t LEADER = static_cast<int32_t>(0x80000001u);
const CSessionID SESSION(LEADER, 0, SDT_PROTOCOL_DMP, 7);

// An ACN datagram from SENDER: one root PDU (SDT) holding a REL_WRAP on
// channel 7 whose one client PDU (member 3, protocol DMP) is the block.
Bytes WrappedDatagram(const Bytes& block)
{
    Bytes client(block.size() + 16);
    client.resize(PackClientPdu(client.data(), client.size(), 3, 2, 7, block.data(), block.size()));
    SdtWrapperHeader header;
    header.channel = 7;
    header.totalSequence = 21;
    header.reliableSequence = 20;
    header.oldestAvailable = 15;
    header.makThreshold = 2;
    return SdtDatagramFrom(SENDER, [&](uint8_t* out, size_t room) {
        return PackWrapper(out, room, SDT_VECTOR_REL_WRAP, header, client.data(), client.size());
    });
}

} // namespace

TEST(DmpTshark, PackedBlocksDecodeAsDmp)
{
    VEK_REQUIRE_PEER_TOOLS("tshark or text2pcap", "tshark", "text2pcap");
    FakeDmpSdtC sdt;
    CDMPEngine engine;
    engine.Attach(nullptr, nullptr, nullptr, &sdt, nullptr);
    CDMPMember packer(engine, SESSION, 1400, LEADER);
    const DMPDataDescriptor level{1, 1, false};
    const uint8_t five = 5;
    ASSERT_EQ(packer.AddDataMessage(3, CDMPAddress(10), DMP_SET_PROPERTY, 1, &five, {&level, 1},
                                    SdtDelivery::RELIABLE), 0);
    const uint8_t six = 6;
    ASSERT_EQ(packer.AddDataMessage(3, CDMPAddress(11), DMP_SET_PROPERTY, 1, &six, {&level, 1},
                                    SdtDelivery::RELIABLE), 0);
    ASSERT_EQ(packer.AddAddressMessage(3, CDMPAddress(300), DMP_GET_PROPERTY, SdtDelivery::RELIABLE), 0);
    const uint16_t words[3] = {0x0102, 0x0304, 0x0506};
    const DMPDataDescriptor word{2, 2, true};
    ASSERT_EQ(packer.AddDataMessage(3, CDMPAddress(1000, 1, 3, false, false, DMP_KIND_RANGE_ARRAY),
                                    DMP_SET_PROPERTY, 6, words, {&word, 1}, SdtDelivery::RELIABLE), 0);
    ASSERT_TRUE(packer.FlushBlock(false));
    ASSERT_EQ(sdt.Sent().size(), 1u);

    const std::vector<std::string> lines = TsharkDecoder::Decode(WrappedDatagram(sdt.Sent()[0].bytes), "10.0.0.2");
    TsharkDecoder::ExpectLinesInOrder(
        lines, {"Protocol ID: DMP Protocol (2)",
                // 10 = 5, whole
                "PDU: Set Property", "Flags: 0x70", "Length: 6", "DMP Vector: Set Property (2)",
                "..00 .... = Data Type: Non-range, single data item (0)", ".... ..00 = Size: 1 octet (0)",
                "Actual Address: 0x0000000a", "Addr 0x0A -> 05",
                // 11 = 6, vector and header inherited
                "PDU: Set Property", "Flags: 0x10", "Length: 4", "Actual Address: 0x0000000b", "Addr 0x0B -> 06",
                // GetProperty 300: two-octet address
                "PDU: Get Property", "DMP Vector: Get Property (1)", ".... ..01 = Size: 2 octets (1)",
                "Actual Address: 0x0000012c",
                // an array of three words at 1000
                "PDU: Set Property", "Length: 16",
                "..10 .... = Data Type: Range, array of equal size data items (2)",
                "Actual Address First: 0x3E8, inc: 1, count: 3", "Addr 0x03E8 -> 0102", "Addr 0x03E9 -> 0304",
                "Addr 0x03EA -> 0506"});
}
