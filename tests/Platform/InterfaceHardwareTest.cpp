/*
 * Checks two network layers on the loopback interface, so that no outside network is needed. The
 * first test walks the interface list and holds the entry for "lo" against the system's own index
 * and type constants. The second uses one socket as both sender and receiver: it opens, asks for
 * destination addresses, sends to its own port and then reads the datagram back.
 */
#include "Platform/InterfaceHardware.h"
#include "Platform/UdpSocketC.h"

#include <gtest/gtest.h>

#include <net/if.h>
#include <net/if_arp.h>

#include <cstring>

TEST(InterfaceHardware, ListsLoopbackSortedWithItsTypeAndNoEthernetAddress)
{
    std::vector<Platform::InterfaceHardwareC> entries;
    ASSERT_TRUE(Platform::ListInterfaceHardware(entries));
    ASSERT_FALSE(entries.empty());
    bool sawLoopback = false;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) {
            // Strictly less: the list is in ascending order and no index appears twice.
            EXPECT_LT(entries[i - 1].systemIndex, entries[i].systemIndex);
        }
        if (entries[i].name == "lo") {
            sawLoopback = true;
            EXPECT_EQ(ARPHRD_LOOPBACK, entries[i].hardwareType);
            EXPECT_EQ(0u, entries[i].addressLength);
            EXPECT_EQ(static_cast<int>(if_nametoindex("lo")), entries[i].systemIndex);
        }
        if (entries[i].hardwareType == ARPHRD_ETHER) {
            EXPECT_EQ(6u, entries[i].addressLength) << entries[i].name;
        }
    }
    EXPECT_TRUE(sawLoopback);
}

TEST(UdpSocketDestination, ReceiveReportsTheAddressADatagramWasSentTo)
{
    constexpr uint32_t LOOPBACK = 0x7F000001;
    Platform::UdpSocketC socket;
    ASSERT_TRUE(socket.Open("lo", static_cast<int>(if_nametoindex("lo")), LOOPBACK, 0, 1));
    ASSERT_TRUE(socket.EnableDestinationInfo());
    // Sending to its own LocalPort() makes both addresses and the sender's port known values to
    // compare with.
    ASSERT_EQ(Platform::UdpSocketC::SendResult::SENT, socket.SendTo(LOOPBACK, socket.LocalPort(), "ping", 4));
    char buffer[16] = {};
    size_t length = 0;
    uint32_t from = 0, to = 0;
    uint16_t fromPort = 0;
    ASSERT_EQ(Platform::UdpSocketC::ReceiveResult::DATAGRAM,
              socket.ReceiveWithDestination(buffer, sizeof buffer, true, length, from, fromPort, to));
    EXPECT_EQ(4u, length);
    EXPECT_EQ(0, std::memcmp(buffer, "ping", 4));
    EXPECT_EQ(LOOPBACK, from);
    EXPECT_EQ(socket.LocalPort(), fromPort);
    EXPECT_EQ(LOOPBACK, to);

    // Too long for the buffer: dropped and said so.
    ASSERT_EQ(Platform::UdpSocketC::SendResult::SENT,
              socket.SendTo(LOOPBACK, socket.LocalPort(), "a longer datagram", 17));
    // Four bytes cannot hold the 17 that were sent, and the result must differ from DATAGRAM so
    // that a caller does not take a cut text for a whole one.
    char small[4];
    EXPECT_EQ(Platform::UdpSocketC::ReceiveResult::TOO_LONG,
              socket.ReceiveWithDestination(small, sizeof small, true, length, from, fromPort, to));
}
