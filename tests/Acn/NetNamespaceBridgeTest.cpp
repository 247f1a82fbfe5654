// The bridge fixture: namespaces joined to a bridge in one more namespace
// reach each other by unicast, and a multicast datagram reaches every member
// that joined the group (no snooping on the bridge).

#include "Support/Network/NetNamespaceC.h"
#include "Platform/UdpSocketC.h"
#include "Support/ThreadMeeting.h"

#include <gtest/gtest.h>

#include <net/if.h>

#include <array>
#include <memory>
#include <string>

namespace {

constexpr uint16_t PORT = 5568;
constexpr uint32_t GROUP = 0xEFC00107;  // 239.192.1.7
constexpr uint32_t FIRST_ADDRESS = 0xA9FE4E01;  // 169.254.78.1

// One member's socket on its veth0, bound to PORT, joined to GROUP.
std::unique_ptr<Platform::UdpSocketC> OpenMember(NetNamespaceC& space, uint32_t address)
{
    NetNamespaceC::EnterC inside(space);
    auto socket = std::make_unique<Platform::UdpSocketC>();
    if (!inside.Entered() || !socket->Open("veth0", static_cast<int>(if_nametoindex("veth0")), address, PORT, 1) ||
        !socket->JoinGroup(GROUP))
        return nullptr;
    return socket;
}

// The first datagram waiting on socket within the limit, or "" (with from 0).
std::string Receive(Platform::UdpSocketC& socket, uint32_t& from)
{
    std::string text;
    from = 0;
    AcnTest::WaitUntil(
        [&] {
            char buffer[64];
            size_t length = 0;
            uint16_t port = 0;
            if (socket.ReceiveFrom(buffer, sizeof buffer, false, length, from, port) !=
                Platform::UdpSocketC::ReceiveResult::DATAGRAM)
                return false;
            text.assign(buffer, length);
            return true;
        },
        std::chrono::seconds(5));
    return text;
}

} // namespace

TEST(NetNamespaceBridge, MembersReachEachOtherAndEveryMemberHearsTheGroup)
{
    const std::string why = NetNamespaceC::SkipReason();
    if (!why.empty()) {
        GTEST_SKIP() << why;
    }
    NetNamespaceC hub;
    std::array<NetNamespaceC, 3> members;
    ASSERT_TRUE(NetNamespaceC::Bridge(hub, members.data(), members.size(), "169.254.78.")) << hub.Why();
    EXPECT_NE(hub.Output("ip -d link show br0").find("mcast_snooping 0"), std::string::npos);

    std::array<std::unique_ptr<Platform::UdpSocketC>, 3> sockets;
    for (size_t i = 0; i < members.size(); ++i) {
        sockets[i] = OpenMember(members[i], FIRST_ADDRESS + static_cast<uint32_t>(i));
        ASSERT_NE(sockets[i], nullptr) << "member " << i;
    }

    ASSERT_EQ(sockets[0]->SendTo(GROUP, PORT, "group", 5), Platform::UdpSocketC::SendResult::SENT);
    // The sender hears its own group too (multicast loop-back).
    for (size_t i : {0u, 1u, 2u}) {
        uint32_t from = 0;
        EXPECT_EQ(Receive(*sockets[i], from), "group") << "member " << i;
        EXPECT_EQ(from, FIRST_ADDRESS);
    }

    // Unicast from the last member reaches the first only.
    ASSERT_EQ(sockets[2]->SendTo(FIRST_ADDRESS, PORT, "direct", 6), Platform::UdpSocketC::SendResult::SENT);
    uint32_t from = 0;
    EXPECT_EQ(Receive(*sockets[0], from), "direct");
    EXPECT_EQ(from, FIRST_ADDRESS + 2);
    char buffer[16];
    size_t length = 0;
    uint16_t port = 0;
    EXPECT_EQ(sockets[1]->ReceiveFrom(buffer, sizeof buffer, false, length, from, port),
              Platform::UdpSocketC::ReceiveResult::WOULD_BLOCK);
}

TEST(NetNamespaceBridge, AFailingStepIsNamed)
{
    const std::string why = NetNamespaceC::SkipReason();
    if (!why.empty()) {
        GTEST_SKIP() << why;
    }
    NetNamespaceC hub;
    NetNamespaceC member;
    EXPECT_FALSE(NetNamespaceC::Bridge(hub, {{&member, "not-an-address"}}));
    EXPECT_EQ(hub.Why(), "failed: ip addr add not-an-address dev veth0");
}
