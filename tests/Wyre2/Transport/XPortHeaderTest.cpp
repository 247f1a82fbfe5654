/*
 * Checks the setters and getters of the 12-byte packet header against exact byte positions, and
 * the check that decides how much of a received buffer belongs to the packet.
 */
#include "Wyre2/Transport/XPortHeader.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Wyre2;

TEST(XPortHeader, FieldsRoundTripLittleEndianAndLength36IsHeaderPlus24)
{
    // The 0xEE filling exposes bytes that a setter leaves unwritten. The reserved field, for
    // example, covers bytes 6 and 7, and both must read 0 afterwards.
    std::vector<uint8_t> packet(36, 0xEE);
    XPortSetProtocolId(packet.data(), 16);
    XPortSetKind(packet.data(), 5);
    XPortSetMajor(packet.data(), 3);
    XPortSetMinor(packet.data(), 2);
    XPortSetSenderId(packet.data(), 7);
    XPortSetReceiverId(packet.data(), 9);
    XPortSetReserved(packet.data(), 0);
    XPortSetLength(packet.data(), 36);

    EXPECT_EQ(std::vector<uint8_t>({16, 5, 3, 2, 7, 9, 0, 0, 36, 0, 0, 0}),
              std::vector<uint8_t>(packet.begin(), packet.begin() + 12));
    EXPECT_EQ(16, XPortGetProtocolId(packet.data()));
    EXPECT_EQ(5, XPortGetKind(packet.data()));
    EXPECT_EQ(3, XPortGetMajor(packet.data()));
    EXPECT_EQ(2, XPortGetMinor(packet.data()));
    EXPECT_EQ(7, XPortGetSenderId(packet.data()));
    EXPECT_EQ(9, XPortGetReceiverId(packet.data()));
    EXPECT_EQ(36u, XPortGetLength(packet.data()));
    EXPECT_EQ(12u, XPortHeaderSize());
    EXPECT_EQ(24u, XPortGetLength(packet.data()) - XPortHeaderSize());

    // Four different bytes make the order visible: the lowest, 4, comes first at offset 8.
    XPortSetLength(packet.data(), 0x01020304);
    EXPECT_EQ(std::vector<uint8_t>({4, 3, 2, 1}), std::vector<uint8_t>(packet.begin() + 8, packet.begin() + 12));
}

TEST(XPortHeader, CheckedLengthNeedsAHeaderAndNoMoreThanArrived)
{
    struct CaseS {
        uint32_t field;
        size_t received;
        uint32_t expected;
    };
    // A result of 0 means the length is unusable: 11 is less than a header and 37 is more than the
    // 36 bytes received. The largest 32-bit value must not pass as a negative number.
    const CaseS cases[] = {
        {12, 12, 12}, {36, 36, 36}, {36, 40, 36}, // trailing bytes are not the packet's
        {11, 36, 0},  {0, 36, 0},   {37, 36, 0},  {0xFFFFFFFF, 36, 0},
    };
    for (const CaseS& c : cases) {
        std::vector<uint8_t> bytes(c.received, 0);
        XPortSetLength(bytes.data(), c.field);
        EXPECT_EQ(c.expected, XPortCheckedLength(bytes.data(), bytes.size())) << c.field << " in " << c.received;
    }
    const uint8_t shortPacket[8] = {};
    EXPECT_EQ(0u, XPortCheckedLength(shortPacket, sizeof shortPacket));
    EXPECT_EQ(0u, XPortCheckedLength(nullptr, 36));
}
