// Independent check of the wire formats: the packets built here are written
// to a capture file and decoded by tshark's ACN dissector, and the fields it
// shows are compared with what was meant to be sent. Skipped when tshark or
// text2pcap is not installed (a failure in CI: Support/PeerTools.h).

#include "Acn/CPDUBlockWalker.h"
#include "Acn/PduEncoding.h"
#include "Acn/RootLayer.h"
#include "Acn/StreamingPacket.h"
#include "Support/PeerTools.h"
#include "Support/Network/TsharkDecoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

using TsharkDecoder::ExpectLinesInOrder;
using TsharkDecoder::SlotValues;

std::vector<std::string> Decode(const Bytes& datagram, const std::string& destination)
{
    // The slot pattern used below is 0 at slots 0 and 256, so zeros must be displayed too, and
    // decimal output lets the slots be compared with plain integers.
    return TsharkDecoder::Decode(datagram, destination,
                                 "-o acn.dmx_enable:TRUE -o acn.dmx_display_view:Decimal -o acn.dmx_display_zeros:TRUE");
}

} // namespace

TEST(TsharkDecode, StreamingPacketFieldsAreWhatWasSent)
{
    VEK_REQUIRE_PEER_TOOLS("tshark or text2pcap", "tshark", "text2pcap");

    const CID source = CID::CIDFromText("3F2504E0-4F89-11D3-9A0C-0305E82C3301");
    for (uint8_t startCode : {STREAM_START_CODE_LEVELS, STREAM_START_CODE_PRIORITY}) {
        SCOPED_TRACE(static_cast<int>(startCode));
        Bytes packet(STREAM_HEADER_SIZE + 512);
        ASSERT_TRUE(PackStreamHeader(packet.data(), source, "vek console", 100, startCode, 0x1234, 512));
        SetStreamSequence(packet.data(), 165);
        // As 7 is odd, any 256 slots in a row hold 256 different values, so a run of slots shifted
        // by one would not match.
        for (size_t i = 0; i < 512; ++i)
            packet[STREAM_OFFSET_SLOTS + i] = static_cast<uint8_t>((i * 7) % 256);

        CIPAddr group;
        // The group carries the universe in its last two bytes: 0x1234 is 4660, and 0x12 is 18 and
        // 0x34 is 52, giving 239.255.18.52.
        StreamGroupAddress(0x1234, group);
        char address[CIPAddr::TEXT_SIZE];
        const std::vector<std::string> lines = Decode(packet, group.ToString(address, false, false));
        ASSERT_FALSE(lines.empty());

        char startCodeLine[64];
        std::snprintf(startCodeLine, sizeof startCodeLine, "Start Code: %d (0x%04x)", startCode, startCode);
        // The three lengths nest and are told apart by their order. 522 is 10 bytes plus the 512
        // slots, 564 adds 42 bytes in front of that, and 586 another 22. With the 16-byte preamble
        // the datagram has 602 bytes.
        ExpectLinesInOrder(lines, {
                                      "Destination Address: 239.255.18.52",
                                      "Destination Port: 5568",
                                      "Size of preamble: 16",
                                      "Size of postamble: 0",
                                      "Packet Identifier: ASC-E1.17",
                                      "Length: 586",
                                      "Protocol ID: DMX Protocol (3)",
                                      "CID: 3f2504e0-4f89-11d3-9a0c-0305e82c3301",
                                      "Length: 564",
                                      "Vector: Streaming DMX (2)",
                                      "Source: vek console",
                                      "Priority: 100",
                                      "Seq No: 165",
                                      "Universe: 4660",
                                      "Length: 522",
                                      "DMP Vector: Set Property (2)",
                                      startCodeLine,
                                      "Increment: 1",
                                      "Count: 512",
                                  });
        std::vector<int> expectedSlots;
        for (int i = 0; i < 512; ++i)
            expectedSlots.push_back((i * 7) % 256);
        EXPECT_EQ(SlotValues(lines), expectedSlots);
    }
}

namespace {

class FixedRegistryC : public IComponentRegistry {
public:
    // Ignores the component number and always succeeds, so the sender CID that PackRoot puts into
    // the datagram is known beforehand.
    bool GetComponentCID(int32_t, CID& cid) const override
    {
        cid = CID::CIDFromText("AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE");
        return true;
    }
};

} // namespace

TEST(TsharkDecode, RootLayerDatagramWithInheritedPduMatchesOurWalk)
{
    VEK_REQUIRE_PEER_TOOLS("tshark or text2pcap", "tshark", "text2pcap");

    // An SDT datagram from PackRoot holding one GET_SESSIONS PDU (vector 16,
    // a 16-byte CID), then a root PDU that inherits vector, header and data.
    FixedRegistryC registry;
    uint8_t buffer[128] = {};
    uint8_t* cursor = buffer;
    uint8_t* rootPdu = nullptr;
    uint8_t* rootData = nullptr;
    // PackRoot leaves cursor two bytes past rootData. That gap is for the inner PDU's flags and
    // length, which can be filled in only once the end of its data is known.
    ASSERT_TRUE(PackRoot(cursor, rootPdu, rootData, registry, 0, true));
    *cursor++ = 16;
    const CID queried = CID::CIDFromText("11111111-2222-3333-4444-555555555555");
    queried.GetBytes(cursor);
    cursor += CID::BYTES;
    // Both lengths run to the same cursor, so they are set after the CID is written. The inner PDU
    // has 2 bytes of flags and length, 1 of vector and 16 of CID, together 19. The root PDU has 2,
    // a 4-byte vector, a 16-byte CID and those 19, together 41.
    PackPDUFlags(rootData, false, false, false);
    PackPDULength(rootData, static_cast<uint32_t>(cursor - rootData));
    PackPDUFlags(rootPdu, false, false, false);
    PackPDULength(rootPdu, static_cast<uint32_t>(cursor - rootPdu));
    uint8_t* second = cursor;
    *second = 0;
    // With all three parts inherited, the PDU is nothing but its flags and length, hence the 2.
    // The returned cursor ends the datagram at 16 + 41 + 2 = 59 bytes.
    PackPDUFlags(second, true, true, true);
    cursor = PackPDULength(second, 2);
    const Bytes datagram(buffer, cursor);

    // Our own walk.
    struct Counter : IRootLayerHandler {
        void OnRootPDU(uint32_t protocol, const CID&, bool, const uint8_t* data, uint32_t length) override
        {
            CPDUBlockWalker sdt(data, length, 1, 0);
            // Next has to run before Vector and DataLength, which describe the PDU it found; the
            // order of the && operands sees to that.
            if (protocol == ACN_PROTOCOL_SDT && sdt.Next() == CPDUBlockWalker::PDU_FOUND && sdt.Vector() == 16 &&
                sdt.DataLength() == 16)
                ++getSessions;
        }
        int getSessions = 0;
    } counter;
    ASSERT_EQ(WalkRootLayer(datagram.data(), datagram.size(), counter, nullptr, nullptr), ROOT_WALK_DONE);
    // The second PDU has no data of its own, so the count reaches 2 only if the walk hands over
    // the first PDU's protocol and data again.
    EXPECT_EQ(counter.getSessions, 2);

    const std::vector<std::string> lines = Decode(datagram, "10.0.0.2");
    ASSERT_FALSE(lines.empty());
    const std::string sender = "CID: aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee";
    const std::string inner = "CID: 11111111-2222-3333-4444-555555555555";
    // Flags 0x70 say that vector, header and data are present, 0x00 that all three are inherited.
    // The second PDU therefore shows the same protocol, sender and queried CID, though its two
    // bytes hold none of them.
    const std::vector<std::string> expected = {
        "Size of preamble: 16",
        "Size of postamble: 0",
        "Packet Identifier: ASC-E1.17",
        "PDU: Root SDT, Src: aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee",
        "Flags: 0x70",
        "Length: 41",
        "Protocol ID: SDT Protocol (1)",
        sender,
        "Length: 19",
        "SDT Vector: Get Session (16)",
        inner,
        "PDU: Root SDT, Src: aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee",
        "Flags: 0x00",
        "Length: 2",
        "Protocol ID: SDT Protocol (1)",
        sender,
        "SDT Vector: Get Session (16)",
        inner,
    };
    ExpectLinesInOrder(lines, expected);
}
