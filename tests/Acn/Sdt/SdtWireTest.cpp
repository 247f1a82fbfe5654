// The SDT PDUs: each packs to its data length and parses back to the same
// bytes; the acceptance rules on received PDUs; reads stay inside the PDU.

#include "Acn/CPDUBlockWalker.h"
#include "Acn/Sdt/SdtBlockCheck.h"
#include "Acn/Sdt/SdtWire.h"
#include "SdtSamples.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace SdtSamples;

// Parses the data of the one PDU in bytes and packs what it read again.
using Repack = std::function<Bytes(const uint8_t* data, size_t length)>;

// Checks the SDT packers and parsers against each other and against bytes and rules written by
// hand. Rows packs one sample per table entry; the first test walks the PDU, hands its data to the
// row's repack function, which parses and packs it again, and expects identical bytes. Since that
// cannot show an error made alike in both directions, later tests compare exact bytes. The others
// feed cut, extended or altered PDUs to the parsers to pin what is accepted, and the last one
// counts the verdicts over a whole block of nested PDUs.
struct Row {
    std::string name;
    Bytes pdu;
    uint8_t vector;
    size_t dataLength;
    Repack repack;
};

// Builds a Repack for parsers that take only data, length and the value to fill. T cannot be
// deduced from the arguments, so callers name it, as in Reparse<SdtNak>(ParseNak, PackNak). Both
// functions are captured by value because the result outlives this call.
template <typename T, typename Parse, typename PackFn>
Repack Reparse(Parse parse, PackFn pack)
{
    return [parse, pack](const uint8_t* data, size_t length) {
        T value{};
        // A refused parse gives empty bytes, which can never equal a packed PDU, so the comparison
        // in the test fails without a separate flag.
        if (!parse(data, length, value))
            return Bytes();
        return Pack([&](uint8_t* out, size_t capacity) { return pack(out, capacity, value); });
    };
}

// The association belongs to the client PDU around a wrapped PDU and is not in its bytes, so the
// row has to supply one the parser accepts for that vector.
Repack ReparseWrapped(uint16_t association)
{
    return [association](const uint8_t* data, size_t length) {
        // The vector sits just before the data in the packed PDU.
        SdtWrappedPdu pdu;
        // data must point into the complete PDU: data[-1] is in bounds only because flags, length
        // and the one-byte vector precede it. A copy of the data alone would not do.
        if (!ParseWrappedSdtPdu(data[-1], data, length, association, pdu))
            return Bytes();
        return Pack([&](uint8_t* out, size_t capacity) { return PackWrappedSdtPdu(out, capacity, pdu); });
    };
}

// dataLength leaves out the 3 bytes of flags, length and vector: CONNECT has 4, for a PDU of 7
// bytes.
Row WrappedRow(const std::string& name, uint8_t vector, uint16_t association, size_t dataLength)
{
    const SdtWrappedPdu pdu = Wrapped(vector);
    return {name, Pack([&](uint8_t* out, size_t capacity) { return PackWrappedSdtPdu(out, capacity, pdu); }),
            vector, dataLength, ReparseWrapped(association)};
}

std::vector<Row> Rows()
{
    auto joinRepack = [](int32_t) {
        // ParseJoin also takes the receiving interface, so it does not fit Reparse and gets its
        // own lambda.
        return [](const uint8_t* data, size_t length) {
            SdtJoin join;
            if (!ParseJoin(data, length, 0, join))
                return Bytes();
            return Pack([&](uint8_t* out, size_t capacity) { return PackJoin(out, capacity, join); });
        };
    };
    const SdtJoinRefuse refuse = JoinRefuse();
    const SdtJoinAccept accept = JoinAccept();
    const SdtLeaving leaving = Leaving();
    const SdtNak nak = Nak();
    // Distinct values in each field, so a parser that swaps two of them yields different bytes
    // when the header is packed again.
    SdtWrapperHeader wrapper;
    wrapper.channel = 7;
    wrapper.totalSequence = 11;
    wrapper.reliableSequence = 10;
    wrapper.oldestAvailable = 4;
    wrapper.makThreshold = 3;

    // The data lengths are worked out from the layout, not taken from the packer. A JOIN has 39
    // fixed bytes (CID 16, three channel and member numbers 6, two sequences 8, parameters 8,
    // ad-hoc expiry 1) plus the address: 7 for IPv4, 1 for null and 19 for IPv6, which gives 46,
    // 40 and 58.
    return {
        {"JOIN IPv4", Pack([&](uint8_t* o, size_t c) { return PackJoin(o, c, Join(CIPAddr(0, 5568, 0xEFC00001))); }),
         SDT_VECTOR_JOIN, 46, joinRepack(0)},
        {"JOIN null", Pack([&](uint8_t* o, size_t c) { return PackJoin(o, c, Join(CIPAddr())); }), SDT_VECTOR_JOIN,
         40, joinRepack(0)},
        {"JOIN IPv6", Pack([&](uint8_t* o, size_t c) { return PackJoin(o, c, Join(Ipv6Group())); }),
         SDT_VECTOR_JOIN, 58, joinRepack(0)},
        {"JOIN_REFUSE", Pack([&](uint8_t* o, size_t c) { return PackJoinRefuse(o, c, refuse); }),
         SDT_VECTOR_JOIN_REFUSE, 25, Reparse<SdtJoinRefuse>(ParseJoinRefuse, PackJoinRefuse)},
        {"LEAVING", Pack([&](uint8_t* o, size_t c) { return PackLeaving(o, c, leaving); }), SDT_VECTOR_LEAVING, 25,
         Reparse<SdtLeaving>(ParseLeaving, PackLeaving)},
        {"JOIN_ACCEPT", Pack([&](uint8_t* o, size_t c) { return PackJoinAccept(o, c, accept); }),
         SDT_VECTOR_JOIN_ACCEPT, 26, Reparse<SdtJoinAccept>(ParseJoinAccept, PackJoinAccept)},
        {"NAK", Pack([&](uint8_t* o, size_t c) { return PackNak(o, c, nak); }), SDT_VECTOR_NAK, 32,
         Reparse<SdtNak>(ParseNak, PackNak)},
        {"GET_SESSIONS", Pack([&](uint8_t* o, size_t c) { return PackGetSessions(o, c, MEMBER); }),
         SDT_VECTOR_GET_SESSIONS, 16, Reparse<CID>(ParseGetSessions, PackGetSessions)},
        {"UNREL_WRAP empty",
         Pack([&](uint8_t* o, size_t c) { return PackWrapper(o, c, SDT_VECTOR_UNREL_WRAP, wrapper, nullptr, 0); }),
         SDT_VECTOR_UNREL_WRAP, 20,
         [](const uint8_t* data, size_t length) {
             // ParseWrapper fills a header, a client pointer and a length instead of one value, so
             // Reparse does not fit here either. The 20 bytes of data are the header alone, which
             // leaves a client length of 0.
             SdtWrapperHeader header;
             const uint8_t* client = nullptr;
             size_t clientLength = 0;
             if (!ParseWrapper(data, length, header, client, clientLength))
                 return Bytes();
             return Pack([&](uint8_t* o, size_t c) {
                 return PackWrapper(o, c, SDT_VECTOR_UNREL_WRAP, header, client, clientLength);
             });
         }},
        WrappedRow("CHANNEL_PARAMS", SDT_VECTOR_CHANNEL_PARAMS, 0, 11),
        WrappedRow("CONNECT", SDT_VECTOR_CONNECT, 0, 4),
        WrappedRow("CONNECT_ACCEPT", SDT_VECTOR_CONNECT_ACCEPT, 7, 4),
        WrappedRow("DISCONNECT", SDT_VECTOR_DISCONNECT, 0, 4),
        WrappedRow("ACK", SDT_VECTOR_ACK, 7, 4),
        WrappedRow("CONNECT_REFUSE", SDT_VECTOR_CONNECT_REFUSE, 7, 5),
        WrappedRow("DISCONNECTING", SDT_VECTOR_DISCONNECTING, 7, 5),
        WrappedRow("LEAVE", SDT_VECTOR_LEAVE, 0, 0),
    };
}

} // namespace

TEST(SdtWire, EveryPduPacksToItsDataLengthAndParsesBackToTheSameBytes)
{
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        // Stops the row on a wrong size, since the checks below index into the PDU.
        ASSERT_EQ(row.pdu.size(), row.dataLength + SDT_PDU_OVERHEAD);
        // SDT PDUs have a one-byte vector and no header, hence 1 and 0.
        CPDUBlockWalker walker(row.pdu.data(), row.pdu.size(), 1, 0);
        // LEAVE is the row without data. Its three bytes are checked directly: the length 3 fits
        // in the second byte, so the first holds the flags alone.
        if (row.dataLength == 0) {
            // A PDU without data bytes still carries its vector.
            EXPECT_EQ(row.pdu[0], 0x70);
            EXPECT_EQ(row.pdu[2], row.vector);
            continue;
        }
        ASSERT_EQ(walker.Next(), CPDUBlockWalker::PDU_FOUND);
        // The low four bits are masked off because they are the top of the 12-bit length. A JOIN
        // of 49 bytes starts with 0x70, 0x31.
        EXPECT_EQ(row.pdu[0] & 0xF0, 0x70) << "V, H and D set, 2-byte length";
        EXPECT_EQ(walker.Vector(), row.vector);
        EXPECT_EQ(walker.DataLength(), row.dataLength);
        EXPECT_EQ(row.repack(walker.Data(), walker.DataLength()), row.pdu);
    }
}

// The expected bytes are written out by hand, so a field order or byte order that packer and
// parser both have wrong is caught here. The length byte 49 is the 46 data bytes plus 3.
TEST(SdtWire, JoinAndChannelParamsAreByteExact)
{
    const Bytes join = Pack([](uint8_t* o, size_t c) { return PackJoin(o, c, Join(CIPAddr(0, 5568, 0xEFC00001))); });
    const Bytes expected = {0x70, 49, 4,                                            // flags, length, vector
                            1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, // member CID
                            0, 3, 0, 7, 0, 9,                                      // MID, channel, reciprocal
                            0, 0, 0, 100, 0, 0, 0, 99,                             // total, reliable
                            1, 0x15, 0xC0, 239, 192, 0, 1,                         // IPv4 destination
                            5, 0x80, 0, 2, 0, 10, 0, 20,                           // parameters
                            255};                                                  // ad-hoc expiry
    EXPECT_EQ(join, expected);

    const SdtWrappedPdu params = Wrapped(SDT_VECTOR_CHANNEL_PARAMS);
    const Bytes packed = Pack([&](uint8_t* o, size_t c) { return PackWrappedSdtPdu(o, c, params); });
    // The same 8 parameter bytes as in the JOIN, where 0x80 is the NAK outbound flag, but three
    // bytes follow them instead of one: 3+8+3 makes the length 14.
    EXPECT_EQ(packed, (Bytes{0x70, 14, 3, 5, 0x80, 0, 2, 0, 10, 0, 20, 0x00, 0x01, 0x2C}));
}

TEST(SdtWire, ProtocolIndexesMapToTheirIdentifiers)
{
    // Position in these arrays is the protocol index. The two numberings differ only at index 0,
    // which is 0 in client PDUs and 1 in SESSIONS. An index added to SDT_PROTOCOL_COUNT needs an
    // entry in both arrays.
    const uint32_t client[] = {0, 2, 42};
    const uint32_t sessions[] = {1, 2, 42};
    for (uint16_t index = 0; index < SDT_PROTOCOL_COUNT; ++index) {
        // 99 is in neither array, so an output that was left unwritten cannot pass as a match.
        uint32_t identifier = 99;
        ASSERT_TRUE(SdtProtocolIdentifier(index, identifier));
        EXPECT_EQ(identifier, client[index]);
        ASSERT_TRUE(SdtSessionsProtocolIdentifier(index, identifier));
        EXPECT_EQ(identifier, sessions[index]);
        uint16_t back = 99;
        ASSERT_TRUE(SdtProtocolIndex(client[index], back));
        EXPECT_EQ(back, index);
    }
    uint32_t identifier = 0;
    uint16_t index = 0;
    // The indexes end at 2. The way back takes client identifiers only, so 1 is refused although
    // SESSIONS uses it.
    EXPECT_FALSE(SdtProtocolIdentifier(3, identifier));
    EXPECT_FALSE(SdtProtocolIndex(1, index));
    EXPECT_FALSE(SdtProtocolIndex(3, index));

    // The CONNECT family carries the client identifier: DMP goes out as 2.
    SdtWrappedPdu connect;
    // The struct holds the index; the packer turns it into the identifier, here 42, sent as four
    // bytes with the highest first.
    connect.vector = SDT_VECTOR_CONNECT;
    connect.protocol = SDT_PROTOCOL_TEST;
    const Bytes packed = Pack([&](uint8_t* o, size_t c) { return PackWrappedSdtPdu(o, c, connect); });
    EXPECT_EQ(packed, (Bytes{0x70, 7, 9, 0, 0, 0, 42}));
}

TEST(SdtWire, SessionsBlocksRoundTrip)
{
    // memberId stays 0, which selects the owner form of the block; the 4 below selects the member
    // form, which adds the owner's CID and the reciprocal channel.
    SdtChannelInfo owner;
    owner.channel = 7;
    owner.destination = CIPAddr(0, 5568, 0xEFC00002);
    // protocols holds identifiers as they are sent, not indexes, so they are converted first and
    // the list becomes 1, 2, 42.
    for (uint16_t index : {SDT_PROTOCOL_INTERNAL, SDT_PROTOCOL_DMP, SDT_PROTOCOL_TEST}) {
        uint32_t identifier = 0;
        SdtSessionsProtocolIdentifier(index, identifier);
        owner.protocols.push_back(identifier);
    }
    SdtChannelInfo member;
    member.memberId = 4;
    member.owner = LEADER;
    member.channel = 0x0203;
    member.destination = Ipv6Group();
    member.reciprocalChannel = 12;
    member.protocols = {2};
    const SdtChannelInfo blocks[] = {owner, member};
    const Bytes pdu = Pack([&](uint8_t* o, size_t c) { return PackSessions(o, c, blocks, 2); });
    // owner: 2+2+7+1+2+12; member: 2+16+2+19+1+2+2+4.
    ASSERT_EQ(pdu.size(), SDT_PDU_OVERHEAD + 26 + 48);
    // The protocols start 14 bytes into the owner block, after MID 2, channel 2, IPv4 address 7,
    // null address 1 and count 2, and three of them take 12 bytes, up to 26. The 3 skips flags,
    // length and vector.
    EXPECT_EQ(Bytes(pdu.begin() + 3 + 14, pdu.begin() + 3 + 26), (Bytes{0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 42}));

    std::vector<SdtChannelInfo> read;
    ASSERT_TRUE(ParseSessions(pdu.data() + 3, pdu.size() - 3, 1, read));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].memberId, 0);
    EXPECT_EQ(read[0].channel, 7);
    // Packed with interface 0 and read back with 1: the interface is not sent, and the parser
    // fills in the one it was given.
    EXPECT_EQ(read[0].destination, CIPAddr(1, 5568, 0xEFC00002));
    EXPECT_EQ(read[0].protocols, owner.protocols);
    EXPECT_EQ(read[1].owner, LEADER);
    EXPECT_EQ(read[1].reciprocalChannel, 12);
    EXPECT_EQ(read[1].destination.GetPort(), 5568);
    EXPECT_EQ(read[1].protocols, member.protocols);

    // Cut inside the second block: the first stays, the parse reports it.
    read.clear();
    // The data is 74 bytes long and 72 are passed, so the cut falls in the middle of the member
    // block's last protocol identifier while the owner's 26 bytes are whole.
    EXPECT_FALSE(ParseSessions(pdu.data() + 3, pdu.size() - 5, 1, read));
    EXPECT_EQ(read.size(), 1u);

    // Six owner blocks need 3+6*26 = 159 bytes and the buffer has 600, so the result 0 comes from
    // the number of blocks and not from lack of room.
    const std::vector<SdtChannelInfo> six(6, owner);
    Bytes out(600);
    EXPECT_EQ(PackSessions(out.data(), out.size(), six.data(), six.size()), 0u) << "at most five blocks";
}

TEST(SdtWire, LengthRulesOfReceivedPdus)
{
    // Data of each PDU, cut or extended to the length under test.
    const Bytes acceptData(40, 0x11);
    // The lambdas below bring parsers with different outputs to this one signature; only the
    // verdict is compared, not what was read.
    struct Case {
        const char* name;
        std::function<bool(const uint8_t*, size_t)> parse;
        size_t length;
        bool accepted;
    };
    auto joinAccept = [](const uint8_t* d, size_t n) { SdtJoinAccept v; return ParseJoinAccept(d, n, v); };
    auto joinRefuse = [](const uint8_t* d, size_t n) { SdtJoinRefuse v; return ParseJoinRefuse(d, n, v); };
    auto leaving = [](const uint8_t* d, size_t n) { SdtLeaving v; return ParseLeaving(d, n, v); };
    auto nak = [](const uint8_t* d, size_t n) { SdtNak v; return ParseNak(d, n, v); };
    auto wrapper = [](const uint8_t* d, size_t n) {
        SdtWrapperHeader h;
        const uint8_t* c = nullptr;
        size_t cn = 0;
        return ParseWrapper(d, n, h, c, cn);
    };
    // The lengths sit on both sides of each limit. JOIN_ACCEPT and JOIN_REFUSE must be exactly 26
    // and 25 bytes, while LEAVING, NAK and a wrapper have a minimum and may be longer, so NAK
    // passes with 32 and with 40. No length may exceed the 40 bytes of acceptData.
    const Case cases[] = {
        {"JOIN_ACCEPT 25", joinAccept, 25, false}, {"JOIN_ACCEPT 26", joinAccept, 26, true},
        {"JOIN_ACCEPT 27", joinAccept, 27, false}, {"JOIN_REFUSE 24", joinRefuse, 24, false},
        {"JOIN_REFUSE 25", joinRefuse, 25, true},  {"JOIN_REFUSE 26", joinRefuse, 26, false},
        {"LEAVING 24", leaving, 24, false},        {"LEAVING 30", leaving, 30, true},
        {"NAK 31", nak, 31, false},                {"NAK 32", nak, 32, true},
        {"NAK 40", nak, 40, true},                 {"wrapper 19", wrapper, 19, false},
        {"wrapper 20", wrapper, 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An exact-size copy: a read past the length is outside the allocation.
        const Bytes data(acceptData.begin(), acceptData.begin() + static_cast<long>(c.length));
        EXPECT_EQ(c.parse(data.data(), data.size()), c.accepted);
    }
}

TEST(SdtWire, WrappedPduRulesOnLengthAndAssociation)
{
    struct Case {
        const char* name;
        uint8_t vector;
        Bytes data;
        uint16_t association;
        bool accepted;
    };
    // Four bytes serve as a protocol identifier for the CONNECT family and as a sequence number
    // for ACK; dmpCode adds the one byte of a refuse or reason code.
    const Bytes dmp = {0, 0, 0, 2};
    const Bytes dmpCode = {0, 0, 0, 2, 1};
    const Bytes params8 = {5, 0, 0, 2, 0, 10, 0, 20};
    // Requests to a member (CONNECT, DISCONNECT) need association 0, while answers
    // (CONNECT_ACCEPT, ACK) need another value. CONNECT takes exactly 4 bytes and the PDUs with a
    // code need the fifth. CHANNEL_PARAMS needs its 8 parameter bytes but not the three after
    // them, and LEAVE tolerates data. Identifier 1 is refused because it is no client protocol
    // here.
    const Case cases[] = {
        {"CONNECT association 0", SDT_VECTOR_CONNECT, dmp, 0, true},
        {"CONNECT association 5", SDT_VECTOR_CONNECT, dmp, 5, false},
        {"CONNECT 5 bytes", SDT_VECTOR_CONNECT, dmpCode, 0, false},
        {"CONNECT unknown protocol", SDT_VECTOR_CONNECT, {0, 0, 0, 1}, 0, false},
        {"CONNECT_ACCEPT association 0", SDT_VECTOR_CONNECT_ACCEPT, dmp, 0, false},
        {"CONNECT_ACCEPT association 7", SDT_VECTOR_CONNECT_ACCEPT, dmp, 7, true},
        {"CONNECT_REFUSE", SDT_VECTOR_CONNECT_REFUSE, dmpCode, 7, true},
        {"CONNECT_REFUSE 4 bytes", SDT_VECTOR_CONNECT_REFUSE, dmp, 7, false},
        {"DISCONNECT", SDT_VECTOR_DISCONNECT, dmp, 0, true},
        {"DISCONNECT associated", SDT_VECTOR_DISCONNECT, dmp, 3, false},
        {"DISCONNECTING 5 bytes", SDT_VECTOR_DISCONNECTING, dmpCode, 7, true},
        {"DISCONNECTING 4 bytes", SDT_VECTOR_DISCONNECTING, dmp, 7, false},
        {"ACK", SDT_VECTOR_ACK, dmp, 7, true},
        {"ACK association 0", SDT_VECTOR_ACK, dmp, 0, false},
        {"CHANNEL_PARAMS 7 bytes", SDT_VECTOR_CHANNEL_PARAMS, Bytes(params8.begin(), params8.end() - 1), 0, false},
        {"CHANNEL_PARAMS 8 bytes", SDT_VECTOR_CHANNEL_PARAMS, params8, 0, true},
        {"CHANNEL_PARAMS 11 bytes", SDT_VECTOR_CHANNEL_PARAMS, {5, 0, 0, 2, 0, 10, 0, 20, 0, 1, 0x2C}, 0, true},
        {"LEAVE with bytes", SDT_VECTOR_LEAVE, dmp, 0, true},
        {"JOIN is no wrapped PDU", SDT_VECTOR_JOIN, dmp, 0, false},
        {"vector 0", 0, dmp, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SdtWrappedPdu pdu;
        EXPECT_EQ(ParseWrappedSdtPdu(c.vector, c.data.data(), c.data.size(), c.association, pdu), c.accepted);
    }
}

TEST(SdtWire, UnknownAddressTypeIsOneNullByteAndTheJoinGoesOn)
{
    Bytes pdu = Pack([](uint8_t* o, size_t c) { return PackJoin(o, c, Join(CIPAddr())); });
    // The address follows CID, three 2-byte numbers and two sequences: 16+6+8 = 30 bytes into the
    // data, after the 3 bytes in front. The sample has a null address of one byte, so changing the
    // type leaves the rest in place.
    pdu[3 + 30] = 7;  // the address type byte
    SdtJoin join;
    ASSERT_TRUE(ParseJoin(pdu.data() + 3, pdu.size() - 3, 2, join));
    EXPECT_TRUE(IsNullTransportAddress(join.destination));
    // Holds only if the unknown type took up exactly one byte; any other size would shift the
    // parameters and the expiry.
    EXPECT_EQ(join.params, Params());
    EXPECT_EQ(join.adhocExpiry, 255);

    // The IPv4 destination takes the receiving interface.
    pdu = Pack([](uint8_t* o, size_t c) { return PackJoin(o, c, Join(CIPAddr(0, 5568, 0xEFC00001))); });
    ASSERT_TRUE(ParseJoin(pdu.data() + 3, pdu.size() - 3, 2, join));
    EXPECT_EQ(join.destination, CIPAddr(2, 5568, 0xEFC00001));
    // Every shorter JOIN is refused without a read past its end.
    for (size_t length = 0; length + 3 < pdu.size(); ++length) {
        // A copy of exactly the cut size, so a read past its end leaves the allocation instead of
        // finding the rest of the JOIN. The lengths run from 0 to 45, one less than the full 46.
        const Bytes cut(pdu.begin() + 3, pdu.begin() + 3 + static_cast<long>(length));
        EXPECT_FALSE(ParseJoin(cut.data(), cut.size(), 0, join)) << length;
    }
}

TEST(SdtWire, BlockCheckWalksWrappersIntoWrappedPdus)
{
    // A REL_WRAP with two client PDUs: SDT (CONNECT and a bad ACK) and DMP
    // data for every member; then a PDU of vector 99 and a truncated one.
    uint8_t sdt[64];
    SdtWrappedPdu connect;
    connect.vector = SDT_VECTOR_CONNECT;
    connect.protocol = SDT_PROTOCOL_DMP;
    // Both wrapped PDUs are packed back to back into one client PDU and so share its association.
    // It is 0, which CONNECT requires and ACK does not allow, so one is accepted and the other
    // ignored.
    size_t sdtLength = PackWrappedSdtPdu(sdt, sizeof sdt, connect);
    SdtWrappedPdu ack;
    ack.vector = SDT_VECTOR_ACK;
    sdtLength += PackWrappedSdtPdu(sdt + sdtLength, sizeof sdt - sdtLength, ack);  // association 0: ignored
    uint8_t client[128];
    size_t clientLength = PackClientPdu(client, sizeof client, 3, SDT_CLIENT_PROTOCOL_SDT, 0, sdt, sdtLength);
    const uint8_t dmpData[] = {1, 2, 3};
    // Protocol 2 is not SDT, so its three bytes are not walked as wrapped PDUs and the client PDU
    // counts once.
    clientLength += PackClientPdu(client + clientLength, sizeof client - clientLength, SDT_ALL_MEMBERS, 2, 7, dmpData,
                                  sizeof dmpData);
    Bytes block(256);
    size_t length = PackWrapper(block.data(), block.size(), SDT_VECTOR_REL_WRAP, SdtWrapperHeader(), client,
                                clientLength);
    // A complete PDU without data: flags, a length of 3 that covers just these bytes, and the
    // vector. Being well formed, it counts as ignored and not as malformed.
    block[length++] = 0x70;
    block[length++] = 3;
    block[length++] = 99;
    // Drops the unused rest of the 256 bytes, which would otherwise be walked as further PDUs.
    block.resize(length);

    SdtCheckCounts counts;
    CheckSdtBlock(block.data(), block.size(), 0, counts);
    EXPECT_EQ(counts.accepted, 4u);  // wrapper, SDT client PDU, CONNECT, DMP client PDU
    EXPECT_EQ(counts.ignored, 2u);   // the ACK, vector 99
    EXPECT_EQ(counts.malformed, 0u);

    block.push_back(0x70);  // a PDU cut after its first byte
    // New counts, so that the totals of the first walk cannot mix with those of the second.
    SdtCheckCounts cut;
    CheckSdtBlock(block.data(), block.size(), 0, cut);
    // The broken end does not undo what came before it: the same four PDUs are still accepted. The
    // lone byte lacks the second half of the length, so it cannot be read as a PDU.
    EXPECT_EQ(cut.accepted, 4u);
    EXPECT_EQ(cut.malformed, 1u);
}
