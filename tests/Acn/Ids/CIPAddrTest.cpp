/*
 * Checks an address value made of IP address, port and interface number: how it is read from text
 * and printed, when it counts as IPv4 or multicast, and how it sorts. Most text cases go from text
 * to CIPAddr, through the getters, and back to text by way of the Text helper, whose two flags
 * choose the parts printed. The last test covers the big-endian pack and unpack functions on their
 * own.
 */
#include "Acn/Ids/ByteOrder.h"
#include "Acn/Ids/CIPAddr.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Text(const CIPAddr& address, bool withPort, bool withInterface)
{
    char buffer[CIPAddr::TEXT_SIZE];
    return address.ToString(buffer, withPort, withInterface);
}

} // namespace

TEST(CIPAddrText, IPv4FormsAndDefaults)
{
    const CIPAddr full = CIPAddr::CIPAddrFromText("10.101.1.2:5568,1");
    EXPECT_TRUE(full.IsIPv4());
    // Each octet takes one byte, the first one highest: 10, 101, 1, 2 become 0A, 65, 01, 02.
    EXPECT_EQ(full.GetIPv4(), 0x0A650102u);
    EXPECT_EQ(full.GetPort(), 5568);
    EXPECT_EQ(full.GetInterface(), 1);
    EXPECT_EQ(Text(full, true, true), "10.101.1.2:5568,1");
    EXPECT_EQ(Text(full, true, false), "10.101.1.2:5568");
    EXPECT_EQ(Text(full, false, false), "10.101.1.2");
    EXPECT_EQ(Text(full, false, true), "10.101.1.2:5568,1"); // the interface brings the port

    const CIPAddr bare = CIPAddr::CIPAddrFromText("10.101.1.2");
    EXPECT_EQ(bare.GetPort(), 0);
    EXPECT_EQ(bare.GetInterface(), -1);
    EXPECT_EQ(Text(bare, true, true), "10.101.1.2:0,-1");

    // Numbers too large for their field wrap instead of making the text unreadable: 300 - 256 =
    // 44, and 70000 - 65536 = 4464.
    EXPECT_EQ(CIPAddr::CIPAddrFromText("300.1.1.1").GetIPv4() >> 24, 44u);
    EXPECT_EQ(CIPAddr::CIPAddrFromText("1.2.3.4:70000").GetPort(), 70000 % 65536);
}

TEST(CIPAddrText, BracketedIPv6RoundTripsWithPortAndInterface)
{
    const CIPAddr multicast = CIPAddr::CIPAddrFromText("[FF18:0:0:0:0:0:0:1]:5568");
    EXPECT_FALSE(multicast.IsIPv4());
    EXPECT_TRUE(multicast.IsMulticast());
    EXPECT_EQ(multicast.GetPort(), 5568);
    EXPECT_EQ(multicast.GetInterface(), -1);
    EXPECT_EQ(Text(multicast, true, false), "[FF18:0000:0000:0000:0000:0000:0000:0001]:5568");

    // Written just as ToString prints it, with upper-case groups of four digits, so that the
    // output can be compared with the input directly.
    const char* text = "[FE80:0000:0000:0000:0211:22FF:FE33:4455]:5568,3";
    const CIPAddr linkLocal = CIPAddr::CIPAddrFromText(text);
    EXPECT_EQ(Text(linkLocal, true, true), text);
    EXPECT_EQ(CIPAddr::CIPAddrFromText(Text(linkLocal, true, true).c_str()), linkLocal);
    EXPECT_EQ(linkLocal.GetIPv6()[0], 0xFE);
    EXPECT_EQ(linkLocal.GetIPv6()[15], 0x55);
    EXPECT_EQ(Text(CIPAddr::CIPAddrFromText("[fe80:0:0:0:211:22ff:fe33:4455]"), false, false),
              "[FE80:0000:0000:0000:0211:22FF:FE33:4455]");
}

TEST(CIPAddrText, UnreadableTextsGiveTheDefault)
{
    const CIPAddr defaults;
    // In turn: a shortened "::" form, a host name, no text, three octets, seven groups, and eight
    // groups without their brackets.
    for (const char* text : {"[FF18::1]", "console.local", "", "1.2.3", "[1:2:3:4:5:6:7]", "FF18:0:0:0:0:0:0:1"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(CIPAddr::CIPAddrFromText(text), defaults);
    }
    EXPECT_EQ(CIPAddr::CIPAddrFromText(nullptr), defaults);
    EXPECT_EQ(defaults.GetInterface(), -1);
    EXPECT_EQ(defaults.GetPort(), 0);
}

TEST(CIPAddrKind, MappedAddressesReadAsIPv4)
{
    // Ten zero bytes and FF FF mark an IPv4 address held in the last four bytes, here 239.192.1.1.
    uint8_t mapped[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 239, 192, 1, 1};
    CIPAddr address;
    address.SetIPv6(mapped);
    EXPECT_TRUE(address.IsIPv4());
    EXPECT_TRUE(address.IsMulticast());
    EXPECT_EQ(Text(address, false, false), "239.192.1.1");

    mapped[10] = 0x00; // mixed 00/FF is not an IPv4 form
    address.SetIPv6(mapped);
    EXPECT_FALSE(address.IsIPv4());
    EXPECT_FALSE(address.IsMulticast());

    // IPv4 multicast is 224 to 239 in the first octet, so the cases sit just below the range, at
    // its start and just above it.
    EXPECT_FALSE(CIPAddr(-1, 0, 0xDFFFFFFFu).IsMulticast()); // 223.255.255.255
    EXPECT_TRUE(CIPAddr(-1, 0, 0xE0000000u).IsMulticast());  // 224.0.0.0
    EXPECT_FALSE(CIPAddr(-1, 0, 0xF0000000u).IsMulticast()); // 240.0.0.0
}

TEST(CIPAddrOrder, AddressThenPortThenInterface)
{
    // The constructor takes interface, port and address, the reverse of the order in which they
    // are compared.
    const CIPAddr a(0, 5568, 0x0A000001u);
    const CIPAddr b(1, 5568, 0x0A000001u);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_TRUE(CIPAddr(-1, 5568, 0x0A000001u) < a); // interface is signed

    // The parts that count less are made larger on the left, so the result is true only if the
    // address is compared before port and interface.
    EXPECT_TRUE(CIPAddr(9, 9000, 0x0A000001u) < CIPAddr(0, 1, 0x0A000002u)); // address first
    EXPECT_TRUE(CIPAddr(9, 1, 0x0A000001u) < CIPAddr(0, 2, 0x0A000001u));      // then port
    EXPECT_TRUE(CIPAddr(0, 1, 0x7F000001u) < CIPAddr(0, 1, 0x80000001u));      // unsigned bytes

    CIPAddr copy(a);
    EXPECT_EQ(copy, a);
    copy.SetPort(1);
    EXPECT_NE(copy, a);
}

TEST(ByteOrder, BigEndianRoundTrip)
{
    const uint8_t bytes[4] = {0x01, 0x02, 0x03, 0x04};
    // 1 * 16777216 + 2 * 65536 + 3 * 256 + 4 = 16909060.
    EXPECT_EQ(UnpackUInt32(bytes), 16909060u);
    for (uint32_t value : {0u, 1u, 0x80000000u, 0xFFFFFFFFu, 0x12345678u}) {
        uint8_t buffer[4];
        // The returned pointer is just past the four bytes written, where a next field would go.
        EXPECT_EQ(PackUInt32(buffer, value), buffer + 4);
        EXPECT_EQ(buffer[0], value >> 24);
        EXPECT_EQ(UnpackUInt32(buffer), value);
    }
    uint8_t two[2];
    PackUInt16(two, 0x1234);
    EXPECT_EQ(two[0], 0x12);
    EXPECT_EQ(UnpackUInt16(two), 0x1234);
}
