// The SDT socket pool: standard sockets per interface, shared receive
// sockets, and the failures it logs.

#include "../RecordingLogC.h"
#include "Acn/Sdt/SocketPool.h"
#include "SdtFakes.h"

#include <gtest/gtest.h>

namespace {

// Runs the socket pool against a fake socket library, so a test can make socket creation or group
// joins fail and see which sockets are still open. The fixture hands the pool that fake, a log
// that keeps its lines, and a receiver that only frees the buffers it gets. The tests start a
// pool, then compare what it reports with what the fake holds open. Failure cases also compare the
// log texts, in order.
class NullReceiverC : public CSocketReceiver {
public:
    void Received(int32_t, const CIPAddr&, uint8_t* buffer, uint32_t) override { delete[] buffer; }
    void SocketClosed(int32_t) override {}
};

class SocketPoolTest : public ::testing::Test {
protected:
    // The texts logged; every pool line is a failure of the library.
    std::vector<std::string> Lines()
    {
        // EXPECT, not ASSERT: a fatal assertion cannot be used in a function that returns a value.
        for (const RecordingLogC::Line& line : log.Lines())
            EXPECT_TRUE(line.level == 1 && line.category == 4u && line.kind == 1u) << line.text;
        return log.Texts();
    }

    SdtSocketLibC sockets;
    RecordingLogC log;
    NullReceiverC receiver;
    // Declared last, so it is destroyed first, while the library, log and receiver it was started
    // with still exist.
    SocketPool pool;
};

} // namespace

TEST_F(SocketPoolTest, ChannelsOnOneGroupShareItsReceiveSocket)
{
    ASSERT_TRUE(pool.Start(&log, nullptr, &sockets, &receiver, nullptr, 0, 0));
    CIPAddr group(0, 5568, 0xEFC00001);
    const int32_t first = pool.GetReceiveSocket(group);
    ASSERT_GE(first, 0);
    EXPECT_EQ(sockets.GroupCount(first), 1u);
    CIPAddr again(0, 5568, 0xEFC00001);
    // The second request returns the same id but counts as a second user, which is why two
    // releases are needed below.
    EXPECT_EQ(pool.GetReceiveSocket(again), first);
    CIPAddr other(1, 5568, 0xEFC00001);  // the same group on another interface
    const int32_t second = pool.GetReceiveSocket(other);
    EXPECT_NE(second, first);
    int32_t ids[4] = {};
    EXPECT_EQ(pool.ListReceive(ids, 4), 2);
    EXPECT_EQ(pool.ListReceive(ids, 1), 1) << "never more than the capacity";

    pool.ReleaseReceiveSocket(group, false);
    EXPECT_EQ(sockets.OpenSockets().count(first), 1u);
    pool.ReleaseReceiveSocket(group, false);
    EXPECT_EQ(sockets.OpenSockets().count(first), 0u);

    // Makes a second user on interface 1, so an ordinary release would leave the socket open.
    CIPAddr shared(1, 5568, 0xEFC00001);
    pool.GetReceiveSocket(shared);
    pool.ReleaseReceiveSocket(shared, true);
    EXPECT_EQ(sockets.OpenSockets().count(second), 0u) << "a forced release closes a shared socket at once";
    EXPECT_EQ(pool.CountReceive(), 0);
    pool.ReleaseReceiveSocket(shared, false);  // unknown now: nothing
}

TEST_F(SocketPoolTest, StandardSocketsPerInterface)
{
    // Listed in reverse, so a lookup by position in the list instead of by interface index would
    // answer 0 for interface 1.
    const int32_t both[] = {1, 0};
    ASSERT_TRUE(pool.Start(&log, nullptr, &sockets, &receiver, both, 2, 0));
    EXPECT_EQ(pool.CountStandard(), 2);
    EXPECT_EQ(pool.InterfaceCount(), 2);
    CIPAddr address;
    ASSERT_TRUE(pool.GetStandardAddress(1, address));
    EXPECT_EQ(address.GetIPv4(), 0x0A000101u);
    int32_t interfaceIndex = -1;
    ASSERT_TRUE(pool.FindInterfaceOfSocket(pool.GetStandardSocket(1), interfaceIndex));
    EXPECT_EQ(interfaceIndex, 1);
    EXPECT_EQ(pool.GetStandardSocket(2), -1);
    EXPECT_EQ(pool.GetStandardSocket(-1), -1);

    const int32_t closed = pool.GetStandardSocket(0);
    pool.CloseStandard(closed);
    EXPECT_EQ(pool.GetStandardSocket(0), -1);
    EXPECT_FALSE(pool.GetStandardAddress(0, address));
    // Filled with -7 so that an entry the call left untouched would show.
    int32_t ids[2] = {-7, -7};
    EXPECT_EQ(pool.ListStandard(ids, 2), 1);
    EXPECT_EQ(ids[0], pool.GetStandardSocket(1));

    pool.CloseAll();
    EXPECT_TRUE(sockets.OpenSockets().empty());
    EXPECT_TRUE(Lines().empty());
}

TEST_F(SocketPoolTest, FailuresAreLoggedWithTheirLines)
{
    struct Case {
        const char* name;
        std::vector<int32_t> interfaces;
        std::set<int32_t> failing;
        bool started;
        int32_t standard;
        std::vector<std::string> lines;
    };
    // A listed interface that fails makes Start return false, yet sockets already made stay: {0,
    // 2} leaves one. With no list, one failing interface of two is tolerated.
    const Case cases[] = {
        {"listed interface out of range", {0, 2}, {}, false, 1,
         {"SDT SocketPool CreateStandard error: 2 was outside of iface range"}},
        {"listed interface fails", {1}, {1}, false, 0,
         {"SDT SocketPool CreateStandard error: Couldn't create socket for iface 1"}},
        {"every interface, one fails", {}, {0}, true, 1,
         {"SDT SocketPool CreateStandard error: Couldn't create socket for iface 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SdtSocketLibC lib;
        lib.failCreateOn = c.failing;
        RecordingLogC lines;
        SocketPool local;
        EXPECT_EQ(local.Start(&lines, nullptr, &lib, &receiver, c.interfaces.empty() ? nullptr : c.interfaces.data(),
                              static_cast<int32_t>(c.interfaces.size()), 0),
                  c.started);
        EXPECT_EQ(local.CountStandard(), c.standard);
        EXPECT_EQ(lines.Texts(), c.lines);
    }
    EXPECT_FALSE(pool.Start(nullptr, nullptr, &sockets, &receiver, nullptr, 0, 0));
}

TEST_F(SocketPoolTest, AReceiveSocketWhoseJoinFailsIsClosed)
{
    ASSERT_TRUE(pool.Start(&log, nullptr, &sockets, &receiver, nullptr, 0, 0));
    // Start has already opened the standard sockets, so the count is compared with this one and
    // not with zero.
    const size_t before = sockets.OpenSockets().size();
    sockets.failJoins = true;
    CIPAddr group(0, 5568, 0xEFC00009);
    EXPECT_EQ(pool.GetReceiveSocket(group), -1);
    EXPECT_EQ(sockets.OpenSockets().size(), before);
    EXPECT_EQ(pool.CountReceive(), 0);
    // One failed join gives two lines: first the cause, then the request that came to nothing.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"SDT SocketPool Couldn't subscribe receive socket.",
                                                 "SDT SocketPool Couldn't create receive socket."}));

    // A unicast receive socket joins nothing; a failed creation is logged.
    sockets.failJoins = false;
    CIPAddr unicast(1, 0, 0x0A000101);
    EXPECT_GE(pool.GetReceiveSocket(unicast), 0);
    EXPECT_EQ(unicast.GetPort(), 40000) << "the bound port is written back";
    // Only the newest line is checked after this, because the log still holds the two from the
    // failed join.
    sockets.failCreateOn = {0};
    CIPAddr refused(0, 5568, 0xEFC0000A);
    EXPECT_EQ(pool.GetReceiveSocket(refused), -1);
    EXPECT_EQ(Lines().back(), "SDT SocketPool Couldn't create receive socket.");
}
