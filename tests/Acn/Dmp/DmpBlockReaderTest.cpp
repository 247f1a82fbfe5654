// The block reader over received blocks: where a block or a PDU ends,
// inheritance, and address resolution.

#include "Acn/Dmp/CDMPBlockReader.h"
#include "Acn/Dmp/DmpWire.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// "vector@address" (":increment:count" for ranges) for every address the
// reader resolves, and "|" between messages.
std::string Walk(const Bytes& block)
{
    // Next() moves from message to message and ReadAddress() through the addresses inside one. A
    // message without a readable address leaves a bare "|", and one that Next() passes over leaves
    // nothing.
    std::string out;
    CDMPBlockReader reader(block.data(), block.size());
    while (reader.Next()) {
        out += "|" + std::to_string(reader.Vector());
        CDMPAddress address;
        while (reader.ReadAddress(address)) {
            out += "@" + std::to_string(address.address);
            // A range of one address prints like a single address.
            if (address.count > 1)
                out += ":" + std::to_string(address.increment) + ":" + std::to_string(address.count);
            // GetProperty carries nothing after the address; SetProperty one
            // octet per address here.
            if (reader.Vector() == DMP_SET_PROPERTY && !reader.Skip(address.count > 1 ? address.count : 1))
                out += "!";
        }
    }
    return out;
}

} // namespace

TEST(DmpBlockReader, WhereBlocksAndPdusEnd)
{
    // One received block and the text Walk() must make of it.
    struct Case {
        const char* name;
        Bytes block;
        std::string walk;
    };
    // A length counts the whole PDU with its flags and length octets: 0x05 covers 70 05 01 00 0A.
    // In the first case the second PDU brings only 0x0B and takes vector and address header from
    // the first, giving "|1@11". Faults differ in reach: a bad size code costs only its own PDU,
    // so "|1" is followed by "|1@12", while an unknown vector or a bad length stops the walk and
    // keeps what was read before. In "values run short" the range wants three value octets that
    // its PDU does not have, hence the "!".
    const std::vector<Case> cases = {
        {"two GetProperty, the second inheriting", {0x70, 0x05, 0x01, 0x00, 0x0A, 0x10, 0x03, 0x0B}, "|1@10|1@11"},
        {"several addresses in one PDU", {0x70, 0x06, 0x01, 0x00, 0x0A, 0x0B}, "|1@10@11"},
        {"first PDU without V: the whole block is ignored", {0x30, 0x04, 0x00, 0x0A, 0x70, 0x05, 0x01, 0x00, 0x0A},
         ""},
        {"first PDU relative", {0x70, 0x05, 0x01, 0x40, 0x0A}, ""},
        {"vector 17 ends the block", {0x70, 0x05, 0x01, 0x00, 0x0A, 0x50, 0x03, 0x11, 0x70, 0x05, 0x01, 0x00, 0x0C},
         "|1"
         "@10"},
        {"vector 0 is passed over", {0x70, 0x05, 0x00, 0x00, 0x0A, 0x70, 0x05, 0x01, 0x00, 0x0B}, "|1@11"},
        {"size code 3 ends the PDU only", {0x70, 0x06, 0x01, 0x03, 0x0A, 0x0B, 0x70, 0x05, 0x01, 0x00, 0x0C},
         "|1|1@12"},
        {"length past the block", {0x70, 0x05, 0x01, 0x00, 0x0A, 0x70, 0x09, 0x01, 0x00, 0x0B}, "|1@10"},
        {"length shorter than its field", {0x70, 0x01, 0x01}, ""},
        {"one octet left", {0x70, 0x05, 0x01, 0x00, 0x0A, 0x70}, "|1@10"},
        {"no room for the vector", {0x70, 0x02}, ""},
        {"a range cut short", {0x70, 0x06, 0x01, 0x10, 0x0A, 0x01}, "|1"},
        {"values run short", {0x70, 0x07, 0x02, 0x10, 0x01, 0x01, 0x03, 0x05}, "|2@1:1:3!"},
        {"long length form", {0xF0, 0x00, 0x06, 0x01, 0x00, 0x0A}, "|1@10"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Walk(c.block), c.walk) << c.name;
}

TEST(DmpBlockReader, RelativeAddressesFollowTheLastAddressOfTheirSpace)
{
    // Actual 10, virtual 500, virtual +1, actual range +5:2:3 (15, 17, 19),
    // then a PDU that inherits everything: the same range again from 19.
    const Bytes block = {0x70, 0x05, 0x01, 0x00, 0x0A,        // 10
                         0x30, 0x05, 0x81, 0x01, 0xF4,        // virtual 500
                         0x30, 0x04, 0xC0, 0x01,              // virtual +1
                         0x30, 0x06, 0x50, 0x05, 0x02, 0x03,  // relative range
                         0x00, 0x02};                         // inherited
    // Collected first and checked afterwards, so that one wrong address does not disturb the
    // reading of the next.
    std::vector<CDMPAddress> addresses;
    CDMPBlockReader reader(block.data(), block.size());
    while (reader.Next()) {
        CDMPAddress address;
        while (reader.ReadAddress(address))
            addresses.push_back(address);
    }
    // ASSERT, since the checks below index the vector.
    ASSERT_EQ(addresses.size(), 5u);
    EXPECT_EQ(addresses[0].address, 10u);
    EXPECT_EQ(addresses[1].address, 500u);
    EXPECT_TRUE(addresses[1].isVirtual);
    EXPECT_EQ(addresses[2].address, 501u);
    // 10 + 5: the virtual addresses read in between, 500 and 501, leave the last actual address
    // alone.
    EXPECT_EQ(addresses[3].address, 15u);
    EXPECT_EQ(addresses[3].count, 3u);
    // The reader hands out resolved addresses, so the flag is cleared although the PDU was
    // relative.
    EXPECT_FALSE(addresses[3].relative);
    EXPECT_EQ(addresses[4].address, 24u);  // 19 + 5
    EXPECT_EQ(addresses[4].count, 3u);

    // Relative offsets wrap in 32 bits.
    const Bytes wrap = {0x70, 0x08, 0x01, 0x02, 0xFF, 0xFF, 0xFF, 0xFF, 0x30, 0x04, 0x40, 0x02};
    // A new reader starts with no last address, so the first PDU has to give an absolute one.
    CDMPBlockReader wrapping(wrap.data(), wrap.size());
    CDMPAddress address;
    ASSERT_TRUE(wrapping.Next());
    ASSERT_TRUE(wrapping.ReadAddress(address));
    ASSERT_TRUE(wrapping.Next());
    ASSERT_TRUE(wrapping.ReadAddress(address));
    // 0xFFFFFFFF + 2 is 0x100000001, of which 32 bits keep 1.
    EXPECT_EQ(address.address, 1u);
}

TEST(DmpBlockReader, MapPropertyAndValuesInsideTheMessage)
{
    // MapProperty: map type 0x10, address 5, virtual range 100:1:1; then a
    // SetProperty of a string to address 6.
    const Bytes block = {0x70, 0x09, 0x05, 0x00, 0x10, 0x05, 100, 1, 1,
                         0x70, 0x09, 0x02, 0x00, 0x06, 0x00, 0x04, 'h', 'i'};
    CDMPBlockReader reader(block.data(), block.size());
    ASSERT_TRUE(reader.Next());
    CDMPAddress address;
    uint8_t mapType = 0;
    // The map type stands before the address, so it has to be fetched in the same call; left
    // unread, it would be taken for the address.
    ASSERT_TRUE(reader.ReadAddress(address, &mapType));
    EXPECT_EQ(mapType, 0x10);
    EXPECT_EQ(address.address, 5u);
    // The virtual range 100, 1, 1 is still unread. Next() goes by the PDU's length and not by what
    // was consumed, so leaving it there does no harm.
    EXPECT_EQ(reader.Remaining(), 3u);
    ASSERT_TRUE(reader.Next());
    ASSERT_TRUE(reader.ReadAddress(address));
    char text[8] = {};
    int32_t length = 0;
    // The string's own length field says 4 and includes its two octets, which leaves two
    // characters. ReadValue returns 0 on success.
    ASSERT_EQ(reader.ReadValue(DMP_TYPE_STRING, length, text), 0);
    // Built from the reported length, so the check does not rely on a terminating zero.
    EXPECT_EQ(std::string(text, static_cast<size_t>(length)), "hi");
    EXPECT_EQ(reader.Remaining(), 0u);
    // With the message used up ReadAddress() fails, and with the block used up Next() does too.
    EXPECT_FALSE(reader.ReadAddress(address));
    EXPECT_FALSE(reader.Next());
}
