/*
 * Checks the ratified streaming packet byte by byte: packing, the refusal of bad fields, and
 * parsing back. Fields fills a StreamFieldsC, Packed turns it into a whole datagram with a known
 * slot pattern, and At cuts out a piece for comparison. Sequence and options are then written into
 * the finished packet by their own setters. The parsing test also feeds a draft packet through
 * ParseAnyStreamPacket, which picks the layout by the root vector.
 */
#include "Acn/RatifiedStreamingPacket.h"
#include "Acn/StreamingPacket.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

const CID SOURCE = CID::CIDFromText("3F2504E0-4F89-11D3-9A0C-0305E82C3301");

StreamFieldsC Fields(uint8_t startCode, uint16_t slotCount, const char* name = "vek console")
{
    StreamFieldsC fields;
    fields.cid = SOURCE;
    // At most 63 characters are copied, so a longer name is cut here, before packing, and the
    // field's last byte is left untouched.
    std::strncpy(fields.sourceName, name, RATIFIED_SOURCE_NAME_SIZE - 1);
    fields.priority = 100;
    fields.startCode = startCode;
    fields.universe = 0x1234;
    fields.slotCount = slotCount;
    return fields;
}

Bytes Packed(const StreamFieldsC& fields)
{
    Bytes packet(RATIFIED_HEADER_SIZE + fields.slotCount);
    // The header packer does not supply the slot values; the loop below does. EXPECT is used
    // because ASSERT can't be used in a function that returns a value.
    EXPECT_TRUE(PackRatifiedStreamHeader(packet.data(), fields));
    // Slot i holds i * 7 modulo 256, so neighbouring slots differ and a shifted slot start shows:
    // slot 511 is 3577 - 13 * 256 = 249.
    for (size_t i = 0; i < fields.slotCount; ++i)
        packet[RATIFIED_OFFSET_SLOTS + i] = static_cast<uint8_t>(i * 7);
    return packet;
}

// The range is not checked; offset + size must not go past the end of the packet.
Bytes At(const Bytes& packet, size_t offset, size_t size)
{
    return Bytes(packet.begin() + static_cast<std::ptrdiff_t>(offset),
                 packet.begin() + static_cast<std::ptrdiff_t>(offset + size));
}

} // namespace

TEST(RatifiedStreamingPacketLayout, FiveHundredTwelveSlotsMakeSixHundredThirtyEightBytesWithEveryFieldInPlace)
{
    Bytes packet = Packed(Fields(STREAM_START_CODE_LEVELS, 512));
    SetRatifiedStreamSequence(packet.data(), 0xA5);
    SetRatifiedStreamOptions(packet.data(), RATIFIED_OPTION_TERMINATED);
    ASSERT_EQ(packet.size(), 638u);

    struct Field {
        const char* name;
        size_t offset;
        Bytes bytes;
    };
    // Each length field carries 0x7 in its top four bits and, below that, the byte count from its
    // own position to the packet's end. For the root that is 638 - 16 = 622 = 0x26E, giving 72 6E.
    // The property count is 512 slots plus the start code: 513 = 0x201.
    const Field fields[] = {
        {"preamble size", 0, {0x00, 0x10}},
        {"postamble size", 2, {0x00, 0x00}},
        {"identifier", 4, {'A', 'S', 'C', '-', 'E', '1', '.', '1', '7', 0, 0, 0}},
        {"root flags and length 638-16", 16, {0x72, 0x6E}},
        {"root vector", 18, {0, 0, 0, 4}},
        {"sender CID", 22, Bytes(SOURCE.Bytes(), SOURCE.Bytes() + 16)},
        {"framing flags and length 638-38", 38, {0x72, 0x58}},
        {"framing vector", 40, {0, 0, 0, 2}},
        {"source name", 44, {'v', 'e', 'k', ' ', 'c', 'o', 'n', 's', 'o', 'l', 'e', 0}},
        {"name padding", 56, Bytes(52, 0)},
        {"priority", 108, {100}},
        {"synchronisation address", 109, {0x00, 0x00}},
        {"sequence", 111, {0xA5}},
        {"options", 112, {0x40}},
        {"universe", 113, {0x12, 0x34}},
        {"DMP flags and length 638-115", 115, {0x72, 0x0B}},
        {"DMP vector", 117, {0x02}},
        {"address and data type", 118, {0xA1}},
        {"first property address", 119, {0x00, 0x00}},
        {"address increment", 121, {0x00, 0x01}},
        {"property value count 513", 123, {0x02, 0x01}},
        {"start code", 125, {0x00}},
        {"first slots", 126, {0, 7, 14}},
    };
    for (const Field& f : fields)
        EXPECT_EQ(At(packet, f.offset, f.bytes.size()), f.bytes) << f.name;

    // The priority stream's start code is its first property value.
    EXPECT_EQ(Packed(Fields(STREAM_START_CODE_PRIORITY, 512))[125], 0xDD);
    // Without slots the start code alone is counted.
    const Bytes empty = Packed(Fields(STREAM_START_CODE_LEVELS, 0));
    // With 126 bytes in all, the root length is 110, which fits the low byte and leaves just the
    // flags 0x70 in the high one.
    EXPECT_EQ(At(empty, 16, 2), (Bytes{0x70, 126 - 16}));
    EXPECT_EQ(At(empty, 123, 2), (Bytes{0x00, 0x01}));

    // What a ratified receiver could not take is never packed.
    struct Refused {
        const char* name;
        StreamFieldsC fields;
    };
    // All four start out valid and each then gets one bad field, so a refusal can only come from
    // that field.
    std::vector<Refused> refused(4, {"", Fields(0, 512)});
    refused[0] = {"513 slots", Fields(0, 513)};
    refused[1].name = "priority 201";
    refused[1].fields.priority = 201;
    refused[2].name = "universe 0";
    refused[2].fields.universe = 0;
    refused[3].name = "universe 64000";
    refused[3].fields.universe = 64000;
    for (const Refused& r : refused) {
        // Room for 513 slots, the largest count asked for, and a filler value that shows whether
        // the refused call wrote to the first byte.
        Bytes buffer(RATIFIED_HEADER_SIZE + 513, 0xEE);
        EXPECT_FALSE(PackRatifiedStreamHeader(buffer.data(), r.fields)) << r.name;
        EXPECT_EQ(buffer[0], 0xEE) << r.name << ": nothing written";
    }
}

TEST(RatifiedStreamingPacketParse, RoundTripLongNameAndTheLayoutToldByTheRootVector)
{
    const std::string longName(70, 'N');
    Bytes packet = Packed(Fields(STREAM_START_CODE_PRIORITY, 512, longName.c_str()));
    EXPECT_EQ(packet[44 + 62], 'N');
    EXPECT_EQ(packet[44 + 63], 0x00) << "cut to 63 characters";
    SetRatifiedStreamSequence(packet.data(), 17);
    SetRatifiedStreamOptions(packet.data(), RATIFIED_OPTION_PREVIEW);

    StreamFieldsC p;
    ASSERT_TRUE(ParseRatifiedStreamPacket(packet.data(), packet.size(), p));
    EXPECT_EQ(p.cid, SOURCE);
    EXPECT_EQ(std::string(p.sourceName), longName.substr(0, 63));
    EXPECT_EQ(p.priority, 100);
    EXPECT_EQ(p.syncAddress, 0);
    EXPECT_EQ(p.sequence, 17);
    EXPECT_EQ(p.options, RATIFIED_OPTION_PREVIEW);
    EXPECT_EQ(p.universe, 0x1234);
    EXPECT_EQ(p.startCode, 0xDD);
    EXPECT_EQ(p.slotCount, 512);
    // The parsed slots point into the datagram and are not a copy, so they can be used only while
    // the packet's buffer lives unchanged.
    EXPECT_EQ(p.slots, packet.data() + 126);
    EXPECT_EQ(p.slots[511], static_cast<uint8_t>(511 * 7));

    // All 64 name bytes filled by a sender still give a terminated name.
    packet[44 + 63] = 'Z';
    ASSERT_TRUE(ParseRatifiedStreamPacket(packet.data(), packet.size(), p));
    EXPECT_EQ(std::strlen(p.sourceName), 63u);

    // Either layout through one entry.
    StreamLayoutE layout = StreamLayoutE::BOTH;
    StreamFieldsC any;
    // layout goes in as BOTH, so finding RATIFIED afterwards proves that the call set it.
    ASSERT_TRUE(ParseAnyStreamPacket(packet.data(), packet.size(), layout, any));
    EXPECT_EQ(layout, StreamLayoutE::RATIFIED);
    EXPECT_EQ(any.slotCount, 512);

    Bytes draft(STREAM_HEADER_SIZE + 24);
    ASSERT_TRUE(PackStreamHeader(draft.data(), SOURCE, "old desk", 90, 0, 7, 24));
    // layout and any still hold the ratified result, so the checks below also show that a draft
    // packet replaces it, the preview option included.
    ASSERT_TRUE(ParseAnyStreamPacket(draft.data(), draft.size(), layout, any));
    EXPECT_EQ(layout, StreamLayoutE::DRAFT);
    EXPECT_STREQ(any.sourceName, "old desk");
    EXPECT_EQ(any.universe, 7);
    EXPECT_EQ(any.slotCount, 24);
    EXPECT_EQ(any.options, 0);

    // The root vector fills bytes 18 to 21 with its low byte last. A datagram of 21 bytes ends one
    // byte before that.
    draft[21] = 5; // neither layout's root vector
    EXPECT_FALSE(ParseAnyStreamPacket(draft.data(), draft.size(), layout, any));
    EXPECT_FALSE(ParseAnyStreamPacket(draft.data(), 21, layout, any)) << "too short for a root vector";
}
