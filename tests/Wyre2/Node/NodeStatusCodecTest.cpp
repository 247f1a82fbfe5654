/*
 * Encodes node statuses from known fields and decodes them again, in the short and the full form.
 * The first test fixes sizes, header and round trip; the others damage or rebuild the bytes of a
 * valid full status to show which ones the decoder refuses and which it shortens. The offsets used
 * there hold only for the fields built by ConsoleFields(), so a change to its applications,
 * protocols or name moves them.
 */
#include "NodeStatusRig.h"

#include "Wyre2/Transport/XPortHeader.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Wyre2;
using namespace Wyre2Test;

namespace {

// The console's node: applications 22 and 11, protocols 8 and 16, "Console".
NodeStatusFields ConsoleFields()
{
    NodeStatusFields fields = StatusFields(0x42, 0xC0A80105, 1234, 1500);
    // The five words all differ, so a mixed-up order would show in the full status.
    fields.flags = {0x00000110, 2, 3, 4, 5};
    fields.applications[22] = NodeStatusApplication{22, 1, 2, 3, 9, 0, 456};
    fields.applications[11] = NodeStatusApplication{11, 4, 0, 13, 9, 0, 0};
    fields.protocols[8] = NodeStatusProtocol{8, 3, 1, 1};
    fields.protocols[16] = NodeStatusProtocol{16, 3, 2, 17};
    SetName(fields, "Console");
    return fields;
}

} // namespace

TEST(NodeStatusCodec, ShortAndFullStatusesHaveTheirSizesAndDecodeToEveryField)
{
    const NodeStatusFields fields = ConsoleFields();

    const std::vector<uint8_t> shortStatus = Status(fields, NODE_STATUS_SHORT, 7);
    // The short form has a fixed size that ends well before the application count at offset 52, so
    // it carries no applications, protocols or name.
    ASSERT_EQ(36u, shortStatus.size());
    // A receiver reads the hardware address straight from its offsets.
    EXPECT_TRUE(std::equal(fields.mac.begin(), fields.mac.end(), shortStatus.begin() + NODE_STATUS_MAC_OFFSET,
                           shortStatus.begin() + NODE_STATUS_MAC_END));
    NodeStatusPacket heardShort;
    ASSERT_TRUE(DecodeNodeStatus(shortStatus.data(), shortStatus.size(), heardShort));
    EXPECT_FALSE(heardShort.full);
    EXPECT_EQ(7, heardShort.header.sender);
    EXPECT_EQ(fields.mac, heardShort.fields.mac);
    EXPECT_EQ(0xC0A80105u, heardShort.fields.ipAddress);
    EXPECT_EQ(1234u, heardShort.fields.session);
    EXPECT_EQ(1500u, heardShort.fields.intervalMs);
    EXPECT_EQ(0x110u, heardShort.fields.flags[0]);
    // Only the first flag word travels in a short status: word 1 was 2 in the source fields and is
    // still 0 after decoding.
    EXPECT_EQ(0u, heardShort.fields.flags[1]);

    const std::vector<uint8_t> fullStatus = Status(fields, NODE_STATUS_FULL, 7);
    ASSERT_EQ(90u, fullStatus.size());
    EXPECT_EQ(PROTOCOL_NODE_STATUS, XPortGetProtocolId(fullStatus.data()));
    EXPECT_EQ(3, XPortGetMajor(fullStatus.data()));
    EXPECT_EQ(1, XPortGetMinor(fullStatus.data()));
    // The length in the header counts the whole packet, header included, which is what the decoder
    // compares with the bytes received.
    EXPECT_EQ(90u, XPortGetLength(fullStatus.data()));
    NodeStatusPacket heard;
    ASSERT_TRUE(DecodeNodeStatus(fullStatus.data(), fullStatus.size(), heard));
    EXPECT_TRUE(heard.full);
    EXPECT_EQ(fields.nodeType, heard.fields.nodeType);
    EXPECT_EQ(fields.mac, heard.fields.mac);
    EXPECT_EQ(fields.ipAddress, heard.fields.ipAddress);
    EXPECT_EQ(fields.session, heard.fields.session);
    EXPECT_EQ(fields.intervalMs, heard.fields.intervalMs);
    EXPECT_EQ(fields.flags, heard.fields.flags);
    EXPECT_EQ(fields.applications, heard.fields.applications);
    EXPECT_EQ(fields.protocols, heard.fields.protocols);
    EXPECT_EQ(fields.nameLength, heard.fields.nameLength);
    EXPECT_EQ(fields.name, heard.fields.name);
}

// Each case changes a valid status in one respect, and the decoder has to refuse it rather than
// read past the end.
TEST(NodeStatusCodec, StatusesThatLieAboutTheirLengthsAreDropped)
{
    const std::vector<uint8_t> good = Status(ConsoleFields());
    // Offsets in the 90-byte status: counts at 52 and 53, the name length at 82.
    struct CaseS {
        const char* what;
        size_t cut;           // bytes received (0: all)
        int lengthField;      // -1: keep
        int offset;           // a byte to overwrite (-1: none)
        uint8_t value;
    };
    // The name length byte is at 82 and the name starts at 83, so 7 letters end at 90, while a
    // length of 8 would need a byte 91. The last case has a length field that agrees with its 30
    // bytes, so it can be refused only for being smaller than a short status of 36.
    const CaseS cases[] = {
        {"fewer bytes than the length field", 80, -1, -1, 0},
        {"length field shorter than received", 0, 89, -1, 0},
        {"length field longer than received", 0, 91, -1, 0},
        {"application count runs past the end", 0, -1, 52, 9},
        {"protocol count runs past the end", 0, -1, 53, 7},
        {"name length runs past the end", 0, -1, 82, 8},
        {"name length 255", 0, -1, 82, 255},
        {"under a short status", 30, 30, -1, 0},
    };
    for (const CaseS& c : cases) {
        // A fresh copy for each case, so that no damage carries over to the next.
        std::vector<uint8_t> bytes = good;
        if (c.cut != 0)
            bytes.resize(c.cut);
        if (c.lengthField >= 0)
            XPortSetLength(bytes.data(), uint32_t(c.lengthField));
        if (c.offset >= 0)
            bytes[size_t(c.offset)] = c.value;
        NodeStatusPacket packet;
        EXPECT_FALSE(DecodeNodeStatus(bytes.data(), bytes.size(), packet)) << c.what;
    }
}

// A long name is no reason to drop the packet as long as all its bytes are there; the decoder cuts
// it to the size of the name field.
TEST(NodeStatusCodec, ANameOfMoreThan64BytesKeepsItsFirst64)
{
    std::vector<uint8_t> bytes = Status(ConsoleFields());
    // Drops the old length byte and the 7 letters. With the new length byte and 100 letters the
    // packet has 82 + 1 + 100 = 183 bytes.
    bytes.resize(82);  // up to the name length
    bytes.push_back(100);
    for (int i = 0; i < 100; ++i)
        bytes.push_back(uint8_t('a' + i % 26));
    // The header still says 90; without this the packet would be refused for its length before the
    // name is looked at.
    XPortSetLength(bytes.data(), uint32_t(bytes.size()));

    NodeStatusPacket packet;
    ASSERT_TRUE(DecodeNodeStatus(bytes.data(), bytes.size(), packet));
    EXPECT_EQ(64, packet.fields.nameLength);
    EXPECT_EQ('a', packet.fields.name[0]);
    // 63 % 26 is 11, so the last letter kept is 'l'.
    EXPECT_EQ('a' + 63 % 26, packet.fields.name[63]);
}
