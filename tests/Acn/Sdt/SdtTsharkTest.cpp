// Independent check of the SDT PDUs: each is sent in an ACN datagram,
// written to a capture file and decoded by tshark's ACN dissector, and the
// fields it shows are compared with what was packed. Skipped when tshark or
// text2pcap is missing (a failure in CI: Support/PeerTools.h).

#include "Acn/PduEncoding.h"
#include "Acn/RootLayer.h"
#include "Acn/Sdt/SdtWire.h"
#include "SdtSamples.h"
#include "Support/PeerTools.h"
#include "Support/Network/TsharkDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace SdtSamples;

// Packs sample SDT PDUs, has tshark decode them and compares its text with lines written by hand.
// Cases builds a table that pairs an SDT block with the lines expected for it; PDUs that travel
// inside a wrapper go through WrappedCase and InRelWrap, the others go in directly. The test puts
// a root PDU around each block with Datagram, decodes the batch in one call and matches frame i to
// case i. Lines are matched in order, so a table entry has to follow the dissector's output from
// the outside inwards. SENDER is the CID in every root PDU.
const CID SENDER = CID::CIDFromText("AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE");

using TsharkDecoder::ExpectLinesInOrder;

// An ACN datagram from SENDER whose one root PDU (protocol SDT) holds block.
Bytes Datagram(const Bytes& block)
{
    // Room for the preamble and a root PDU without data: the 2 bytes are its flags and length,
    // then come the vector and the sender's CID. The length is written last, once the block has
    // been appended and the full size is known.
    Bytes datagram(ACN_PREAMBLE_SIZE + 2 + ROOT_VECTOR_SIZE + ROOT_HEADER_SIZE);
    PackPreamble(datagram.data());
    uint8_t* root = datagram.data() + ROOT_PDU_OFFSET;
    PackVector(root + 2, ACN_PROTOCOL_SDT, ROOT_VECTOR_SIZE);
    SENDER.GetBytes(root + 2 + ROOT_VECTOR_SIZE);
    datagram.insert(datagram.end(), block.begin(), block.end());
    // insert may move the vector's storage, which would leave the earlier pointer dangling, so
    // root is taken again before the last writes.
    root = datagram.data() + ROOT_PDU_OFFSET;
    root[0] = 0;
    PackPDUFlags(root, false, false, false);
    // The length counts from the PDU's own first byte, flags and length field included; only the
    // bytes before ROOT_PDU_OFFSET are left out.
    PackPDULength(root, static_cast<uint32_t>(datagram.size() - ROOT_PDU_OFFSET));
    return datagram;
}

// A REL_WRAP on channel 7 whose one client PDU (MID 3, protocol SDT) carries pdu.
Bytes InRelWrap(const Bytes& pdu, uint16_t association)
{
    // Two layers go around pdu: the client PDU with MID, protocol and association, then the
    // wrapper with channel and sequence numbers. The association is no field of the wrapped PDU
    // itself, which is why it is a parameter here.
    uint8_t client[128];
    const size_t clientLength =
        PackClientPdu(client, sizeof client, 3, SDT_CLIENT_PROTOCOL_SDT, association, pdu.data(), pdu.size());
    SdtWrapperHeader header;
    // The numbers differ from one another, so fields packed in the wrong order show up.
    // WrapperLines repeats them as text and has to change with them. The two members to ACK keep
    // the header's defaults, which tshark shows as 65535.
    header.channel = 7;
    header.totalSequence = 21;
    header.reliableSequence = 20;
    header.oldestAvailable = 15;
    header.makThreshold = 2;
    return Pack([&](uint8_t* o, size_t c) {
        return PackWrapper(o, c, SDT_VECTOR_REL_WRAP, header, client, clientLength);
    });
}

// One PDU to decode. The lines need not be all that tshark prints, but they must stand in its
// order; the root PDU's lines are added by the test.
struct Case {
    std::string name;
    Bytes block;  // the SDT block of the root PDU
    std::vector<std::string> lines;
};

// The lines tshark shows for the REL_WRAP of Wrapped and its client PDU.
std::vector<std::string> WrapperLines(const std::string& association)
{
    // Only the association varies between the wrapped cases, so it alone is passed in; the other
    // values are the constants of InRelWrap.
    return {"SDT Vector: Reliable Wrapper (1)",
            "Channel Number: 7 (0x0007)",
            "Total Sequence Number: 21 (0x00000015)",
            "Reliable Sequence Number: 20 (0x00000014)",
            "Oldest Available Wrapper: 15 (0x0000000f)",
            "First Member to ACK: 65535 (0xffff)",
            "Last Member to ACK: 65535 (0xffff)",
            "MAK Threshold: 2 (0x0002)",
            "PDU: SDT Protocol",
            "Member ID: 3 (0x0003)",
            "Protocol ID: SDT Protocol (1)",
            "Association: " + association};
}

Case WrappedCase(const std::string& name, uint8_t vector, uint16_t association, std::vector<std::string> tail)
{
    const SdtWrappedPdu pdu = Wrapped(vector);
    const Bytes packed = Pack([&](uint8_t* o, size_t c) { return PackWrappedSdtPdu(o, c, pdu); });
    char text[32];
    // tshark shows a number in decimal and as four hex digits: 7 becomes "7 (0x0007)" and 0
    // becomes "0 (0x0000)".
    std::snprintf(text, sizeof text, "%u (0x%04x)", association, association);
    std::vector<std::string> lines = WrapperLines(text);
    // The wrapped PDU is nested in the client PDU, so its lines follow those of the wrapper.
    lines.insert(lines.end(), tail.begin(), tail.end());
    return {name, InRelWrap(packed, association), lines};
}

std::vector<Case> Cases()
{
    // One JOIN serves the three address cases. The address lies between the sequence numbers and
    // the parameter block, so the expected lines are split there into a head and a tail.
    SdtJoin join = Join(CIPAddr());
    const std::vector<std::string> joinHead = {
        "SDT Vector: Join (4)",
        "CID: 01020304-0506-0708-090a-0b0c0d0e0f10",
        "Member ID: 3 (0x0003)",
        "Channel Number: 7 (0x0007)",
        "Reciprocal Channel Number: 9 (0x0009)",
        "Total Sequence Number: 100 (0x00000064)",
        "Reliable Sequence Number: 99 (0x00000063)",
    };
    const std::vector<std::string> joinTail = {
        "Channel Parameter Block",
        "Expiry: 5 (0x0005)",
        "1... .... = NAK Outbound Flag: True",
        "NAK holdoff (ms): 2 (0x0002)",
        "NAK Modulus: 10 (0x000a)",
        "NAK Max Wait (ms): 20 (0x0014)",
        "Ad-hoc Expiry: 255",
    };
    // Changes the shared join, but packs it before returning, so a later call does not touch the
    // block of an earlier case.
    auto joinCase = [&](const std::string& name, const CIPAddr& destination, std::vector<std::string> address) {
        join.destination = destination;
        std::vector<std::string> lines = joinHead;
        lines.insert(lines.end(), address.begin(), address.end());
        lines.insert(lines.end(), joinTail.begin(), joinTail.end());
        return Case{name, Pack([&](uint8_t* o, size_t c) { return PackJoin(o, c, join); }), lines};
    };
    // JOIN_REFUSE, JOIN_ACCEPT, LEAVING and NAK open with the same 24 bytes: leader CID, channel,
    // MID and reliable sequence (16+2+2+4). Unlike in JOIN, the channel stands before the MID.
    const std::vector<std::string> ref = {
        "CID: 11111111-2222-3333-4444-555555555555(Leader)",
        "Channel Number: 7 (0x0007)",
        "Member ID: 3 (0x0003)",
        "Reliable Sequence Number: 99 (0x00000063)",
    };
    auto refCase = [&](const std::string& name, Bytes block, const std::string& vector, std::vector<std::string> tail) {
        std::vector<std::string> lines = {vector};
        lines.insert(lines.end(), ref.begin(), ref.end());
        lines.insert(lines.end(), tail.begin(), tail.end());
        return Case{name, std::move(block), lines};
    };
    SdtChannelInfo owner;
    owner.channel = 7;
    owner.destination = CIPAddr(0, 5568, 0xEFC00002);
    owner.protocols = {2};

    return {
        joinCase("JOIN IPv4", CIPAddr(0, 5568, 0xEFC00001),
                 {"Destination Address: 239.192.0.1, Port 5568", "Addr Type: IPv4 (1)", "Port: 5568 (0x15c0)",
                  "IPV4: 239.192.0.1"}),
        joinCase("JOIN null", CIPAddr(), {"Addr Type: Null (0)"}),
        joinCase("JOIN IPv6", Ipv6Group(),
                 {"Destination Address: ff18::1234, Port 5568", "Addr Type: IPv6 (2)", "Port: 5568 (0x15c0)",
                  "IPV6: ff18::1234"}),
        refCase("JOIN_REFUSE", Pack([&](uint8_t* o, size_t c) { return PackJoinRefuse(o, c, JoinRefuse()); }),
                "SDT Vector: Join Refuse (5)", {"Refuse Code: No Reciprocal Channel (6)"}),
        refCase("JOIN_ACCEPT", Pack([&](uint8_t* o, size_t c) { return PackJoinAccept(o, c, JoinAccept()); }),
                "SDT Vector: Join Accept (6)", {"Reciprocal Channel Number: 9 (0x0009)"}),
        refCase("LEAVING", Pack([&](uint8_t* o, size_t c) { return PackLeaving(o, c, Leaving()); }),
                "SDT Vector: Leaving (8)", {"Reason Code: Unknown (2)"}),
        refCase("NAK", Pack([&](uint8_t* o, size_t c) { return PackNak(o, c, Nak()); }), "SDT Vector: Nak (15)",
                {"First Missed Sequence: 100 (0x00000064)", "Last Missed Sequence: 104 (0x00000068)"}),
        {"GET_SESSIONS", Pack([&](uint8_t* o, size_t c) { return PackGetSessions(o, c, LEADER); }),
         {"SDT Vector: Get Session (16)", "CID: 11111111-2222-3333-4444-555555555555"}},
        // The dissector reads no session count, so the check stops before it.
        {"SESSIONS", Pack([&](uint8_t* o, size_t c) { return PackSessions(o, c, &owner, 1); }),
         {"SDT Vector: Sessions (17)", "Channel Owner Info Block", "Member ID: 0 (0x0000)",
          "Channel Number: 7 (0x0007)", "Destination Address: 239.192.0.2, Port 5568", "Addr Type: IPv4 (1)",
          "IPV4: 239.192.0.2", "Addr Type: Null (0)"}},
        {"UNREL_WRAP empty",
         Pack([&](uint8_t* o, size_t c) { return PackWrapper(o, c, SDT_VECTOR_UNREL_WRAP, SdtWrapperHeader(), nullptr, 0); }),
         {"PDU: Unreliable Wrapper", "Length: 23", "SDT Vector: Unreliable Wrapper (2)", "First Member to ACK: 65535 (0xffff)",
          "Last Member to ACK: 65535 (0xffff)"}},
        // The dissector reads the three bytes after the parameter block as a
        // null ad-hoc address and an ad-hoc expiry of 1 (one byte is left).
        WrappedCase("CHANNEL_PARAMS", SDT_VECTOR_CHANNEL_PARAMS, 0,
                    {"Length: 14", "SDT Vector: Channel Parameters (3)", "Expiry: 5 (0x0005)",
                     "1... .... = NAK Outbound Flag: True", "NAK holdoff (ms): 2 (0x0002)",
                     "NAK Modulus: 10 (0x000a)", "NAK Max Wait (ms): 20 (0x0014)", "Addr Type: Null (0)",
                     "Ad-hoc Expiry: 1"}),
        WrappedCase("CONNECT", SDT_VECTOR_CONNECT, 0,
                    {"Length: 7", "SDT Vector: Connect (9)", "Protocol ID: DMP Protocol (2)"}),
        WrappedCase("CONNECT_ACCEPT", SDT_VECTOR_CONNECT_ACCEPT, 7,
                    {"Length: 7", "SDT Vector: Connect Accept (10)", "Protocol ID: DMP Protocol (2)"}),
        WrappedCase("CONNECT_REFUSE", SDT_VECTOR_CONNECT_REFUSE, 7,
                    {"Length: 8", "SDT Vector: Connect Refuse (11)", "Protocol ID: DMP Protocol (2)",
                     "Refuse Code: Already Member (4)"}),
        WrappedCase("DISCONNECT", SDT_VECTOR_DISCONNECT, 0,
                    {"Length: 7", "SDT Vector: Disconnect (12)", "Protocol ID: DMP Protocol (2)"}),
        WrappedCase("DISCONNECTING", SDT_VECTOR_DISCONNECTING, 7,
                    {"Length: 8", "SDT Vector: Disconnecting (13)", "Protocol ID: DMP Protocol (2)",
                     "Reason Code: Unknown (4)"}),
        WrappedCase("ACK", SDT_VECTOR_ACK, 7,
                    {"Length: 7", "SDT Vector: Ack (14)", "Reliable Sequence Number: 77 (0x0000004d)"}),
        WrappedCase("LEAVE", SDT_VECTOR_LEAVE, 0, {"Length: 3", "SDT Vector: Leave (7)"}),
    };
}

} // namespace

TEST(SdtTshark, EveryPduDecodesFieldForField)
{
    // Comes first so that nothing is packed or decoded when a tool is missing.
    VEK_REQUIRE_PEER_TOOLS("tshark or text2pcap", "tshark", "text2pcap");
    const std::vector<Case> cases = Cases();
    std::vector<Bytes> datagrams;
    for (const Case& c : cases) {
        // An empty block would still give a datagram, with a bare root PDU, so a case that packed
        // nothing stops here under its own name.
        ASSERT_FALSE(c.block.empty()) << c.name;
        datagrams.push_back(Datagram(c.block));
    }
    const std::vector<std::vector<std::string>> frames = TsharkDecoder::DecodeEach(datagrams, "10.0.0.2");
    // The loop indexes both lists by i. A missing frame would set the later ones against the wrong
    // cases, so the counts must agree first.
    ASSERT_EQ(frames.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // These lines anchor the ordered match at the root PDU, as a CID or "Protocol ID: SDT
        // Protocol (1)" can appear again further in. tshark prints the CID in lower case.
        std::vector<std::string> expected = {"PDU: Root SDT, Src: aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee",
                                             "Protocol ID: SDT Protocol (1)",
                                             "CID: aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee"};
        expected.insert(expected.end(), cases[i].lines.begin(), cases[i].lines.end());
        ExpectLinesInOrder(frames[i], expected);
    }
}
