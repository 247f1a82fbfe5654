// Independent check of the packed DMP blocks: each block the packer hands
// to SDT goes out inside a reliable SDT wrapper in an ACN datagram, is
// written to a capture file and decoded by tshark's ACN dissector, and the
// vectors, address types, addresses and values it shows are compared with
// what was packed. Skipped when tshark or text2pcap is missing (a failure
// in CI: Support/PeerTools.h).

#include "Acn/Dmp/CDMPEngine.h"
#include "Acn/Dmp/CDMPMember.h"
#include "DmpFakes.h"
#include "DmpSamples.h"
#include "Support/PeerTools.h"
#include "../Sdt/SdtStackPairC.h"
#include "Support/Network/TsharkDecoder.h"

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
    DmpSamples::Pack(packer, 3);
    ASSERT_TRUE(packer.FlushBlock(false));
    ASSERT_EQ(sdt.Sent().size(), 1u);
    TsharkDecoder::ExpectLinesInOrder(TsharkDecoder::Decode(WrappedDatagram(sdt.Sent()[0].bytes), "10.0.0.2"),
                                      DmpSamples::TsharkLines());
}
