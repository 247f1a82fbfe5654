/*
 * Checks the bytes of a streaming packet without a network: packing, parsing and the mapping from
 * universe to multicast group. Levels512 builds a full packet, which the layout test compares
 * field by field through At. The parse tests pass such packets, whole, altered or cut short, to
 * Parse, which gathers the parser's output arguments in one Parsed. Expected values are written
 * out as literal bytes and offsets, so a mistake made alike in packing and parsing still shows.
 */
#include "Acn/StreamingPacket.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

const CID SOURCE = CID::CIDFromText("3F2504E0-4F89-11D3-9A0C-0305E82C3301");

// The header is packed first and the slots are filled in behind it by the caller. Slot i holds i *
// 7 modulo 256, so slot 37 holds 3. Universe 0x1234 has two different bytes, which makes a swapped
// byte order visible.
Bytes Levels512(uint8_t startCode = STREAM_START_CODE_LEVELS, const char* name = "vek console")
{
    Bytes packet(STREAM_HEADER_SIZE + 512);
    EXPECT_TRUE(PackStreamHeader(packet.data(), SOURCE, name, 100, startCode, 0x1234, 512));
    for (size_t i = 0; i < 512; ++i)
        packet[STREAM_OFFSET_SLOTS + i] = static_cast<uint8_t>(i * 7);
    return packet;
}

// The range must lie within the packet; nothing checks it here.
Bytes At(const Bytes& packet, size_t offset, size_t size)
{
    return Bytes(packet.begin() + offset, packet.begin() + offset + size);
}

struct Parsed {
    bool ok = false;
    CID cid;
    char name[STREAM_SOURCE_NAME_SIZE] = {};
    uint8_t priority = 0, startCode = 0, sequence = 0;
    uint16_t universe = 0, count = 0;
    // Points into the parsed datagram, not to a copy, so it may be used only while that buffer
    // lives. Calls to Parse with a temporary therefore look at ok alone.
    const uint8_t* slots = nullptr;
};

Parsed Parse(const Bytes& datagram)
{
    Parsed p;
    p.ok = ParseStreamPacket(datagram.data(), datagram.size(), p.cid, p.name, p.priority, p.startCode, p.sequence,
                             p.universe, p.count, p.slots);
    return p;
}

} // namespace

TEST(StreamingPacketLayout, FiveHundredTwelveSlotsMakeSixHundredTwoBytesWithEveryFieldInPlace)
{
    Bytes packet = Levels512();
    // The sequence is not an argument of PackStreamHeader; it is patched into the finished packet.
    SetStreamSequence(packet.data(), 0xA5);
    ASSERT_EQ(packet.size(), 602u);

    struct Field {
        const char* name;
        size_t offset;
        Bytes bytes;
    };
    // The rows follow one another without a gap from byte 0 to the first slots. Each length counts
    // from its own offset to the end of the packet: 16 + 586, 38 + 564 and 80 + 522 all give 602.
    // The length fills the low twelve bits below the flags 0x7, so 586 (0x24A) becomes 72 4A.
    const Field fields[] = {
        {"preamble size", 0, {0x00, 0x10}},
        {"postamble size", 2, {0x00, 0x00}},
        {"identifier", 4, {'A', 'S', 'C', '-', 'E', '1', '.', '1', '7', 0, 0, 0}},
        {"root flags and length 74+512", 16, {0x72, 0x4A}},
        {"root vector", 18, {0, 0, 0, 3}},
        {"sender CID", 22, Bytes(SOURCE.Bytes(), SOURCE.Bytes() + 16)},
        {"framing flags and length 52+512", 38, {0x72, 0x34}},
        {"framing vector", 40, {0, 0, 0, 2}},
        {"source name", 44, {'v', 'e', 'k', ' ', 'c', 'o', 'n', 's', 'o', 'l', 'e', 0}},
        {"name padding", 56, Bytes(20, 0)},
        {"priority", 76, {100}},
        {"sequence", 77, {0xA5}},
        {"universe", 78, {0x12, 0x34}},
        {"DMP flags and length 10+512", 80, {0x72, 0x0A}},
        {"DMP vector", 82, {0x02}},
        {"address and data type", 83, {0xA1}},
        {"first property address", 84, {0x00, 0x00}},
        {"address increment", 86, {0x00, 0x01}},
        {"property value count", 88, {0x02, 0x00}},
        {"first slots", 90, {0, 7, 14}},
    };
    for (const Field& f : fields)
        EXPECT_EQ(At(packet, f.offset, f.bytes.size()), f.bytes) << f.name;

    // The priority stream carries its start code in the property address.
    const Bytes priorities = Levels512(STREAM_START_CODE_PRIORITY);
    EXPECT_EQ(At(priorities, 84, 2), (Bytes{0x00, 0xDD}));

    // A short stream scales every length.
    Bytes small(STREAM_HEADER_SIZE + 24);
    ASSERT_TRUE(PackStreamHeader(small.data(), SOURCE, "", 1, 0, 1, 24));
    EXPECT_EQ(At(small, 16, 2), (Bytes{0x70, 74 + 24}));
    EXPECT_EQ(At(small, 38, 2), (Bytes{0x70, 52 + 24}));
    EXPECT_EQ(At(small, 80, 2), (Bytes{0x70, 10 + 24}));
    EXPECT_EQ(At(small, 88, 2), (Bytes{0x00, 24}));

    // The 0xEE filling shows whether the refused call wrote anything: a packed header would start
    // with 0x00.
    Bytes tooMany(STREAM_HEADER_SIZE + 513, 0xEE);
    EXPECT_FALSE(PackStreamHeader(tooMany.data(), SOURCE, "x", 1, 0, 1, 513));
    EXPECT_EQ(tooMany[0], 0xEE); // nothing written
}

TEST(StreamingPacketLayout, UniverseMapsToItsMulticastGroup)
{
    CIPAddr group;
    StreamGroupAddress(0x1234, group);
    char text[CIPAddr::TEXT_SIZE];
    // The universe's high and low bytes become the last two parts of the address: 0x12 is 18 and
    // 0x34 is 52.
    EXPECT_STREQ(group.ToString(text, true, true), "239.255.18.52:5568,-1");
    EXPECT_TRUE(group.IsMulticast());
    StreamGroupAddress(1, group);
    EXPECT_STREQ(group.ToString(text, false, false), "239.255.0.1");
    StreamGroupAddress(0xFFFF, group);
    EXPECT_STREQ(group.ToString(text, false, false), "239.255.255.255");
}

TEST(StreamingPacketParse, RoundTripAndLongSourceName)
{
    const std::string longName(40, 'N');
    Bytes packet = Levels512(STREAM_START_CODE_PRIORITY, longName.c_str());
    // The name field covers bytes 44 to 75. A 40-character name is cut to 31, the last at byte 74,
    // leaving byte 75 for the terminator.
    EXPECT_EQ(packet[44 + 30], 'N');
    EXPECT_EQ(packet[75], 0x00);
    SetStreamSequence(packet.data(), 17);

    const Parsed p = Parse(packet);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.cid, SOURCE);
    EXPECT_EQ(std::string(p.name), longName.substr(0, 31));
    EXPECT_EQ(p.priority, 100);
    EXPECT_EQ(p.startCode, 0xDD);
    EXPECT_EQ(p.sequence, 17);
    EXPECT_EQ(p.universe, 0x1234);
    EXPECT_EQ(p.count, 512);
    EXPECT_EQ(p.slots, packet.data() + 90);
    // 511 * 7 = 3577, which is 249 modulo 256.
    EXPECT_EQ(p.slots[511], static_cast<uint8_t>(511 * 7));

    // A sender that fills all 32 name bytes still yields a terminated name.
    packet[75] = 'Z';
    const Parsed full = Parse(packet);
    ASSERT_TRUE(full.ok);
    EXPECT_EQ(std::strlen(full.name), 31u);
}

TEST(StreamingPacketParse, EachCheckRejectsAndIgnoredFieldsDoNot)
{
    // One byte changed in an otherwise valid packet, and whether the parser should still take it.
    struct Mutation {
        const char* name;
        size_t offset;
        uint8_t value;
        bool accepted;
    };
    // The parser is expected to ignore the postamble size and the flags and lengths; the checks
    // after the loop show that the property count is held against the datagram's real size
    // instead.
    const Mutation mutations[] = {
        {"preamble size", 1, 0x11, false},
        {"identifier", 15, 0x01, false},
        {"root vector", 21, 0x04, false},
        {"framing vector", 43, 0x01, false},
        {"DMP vector", 82, 0x01, false},
        {"address and data type", 83, 0xA2, false},
        {"first property address 0x01DD", 84, 0x01, false},
        {"address increment", 87, 0x02, false},
        {"postamble size 5", 3, 0x05, true},
        {"root length", 17, 0x00, true},
        {"framing flags", 38, 0x00, true},
        {"DMP length", 81, 0xFF, true},
    };
    for (const Mutation& m : mutations) {
        Bytes packet = Levels512(STREAM_START_CODE_PRIORITY);
        packet[m.offset] = m.value;
        EXPECT_EQ(Parse(packet).ok, m.accepted) << m.name;
    }

    const Bytes packet = Levels512();
    EXPECT_TRUE(Parse(packet).ok);
    EXPECT_FALSE(Parse(Bytes(packet.begin(), packet.end() - 1)).ok); // count 512 in 601 bytes
    // One byte short of the 90-byte header.
    EXPECT_FALSE(Parse(Bytes(packet.begin(), packet.begin() + 89)).ok);
    Bytes headerOnly(packet.begin(), packet.begin() + 90);
    headerOnly[88] = 0;
    headerOnly[89] = 0;
    EXPECT_TRUE(Parse(headerOnly).ok); // no slots at all fits
    // One slot would need 91 bytes, and only 90 are there.
    headerOnly[89] = 1;
    EXPECT_FALSE(Parse(headerOnly).ok);
}
