/*
 * Checks how MulticastAlloc hands out multicast addresses, with fake sockets supplying the
 * interface list and a recording log catching its messages. Start must succeed before Allocate
 * can. An address is built from the scope's prefix, then the last octet of the interface's own
 * address, then a counter whose starting value comes from the component's CID. The expected texts
 * therefore depend on CONSOLE_ADDRESS and COMPONENT together, and changing either means working
 * them out again.
 */
#include "Acn/MulticastAlloc.h"
#include "FakeSocketLibC.h"
#include "RecordingLogC.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t CONSOLE_ADDRESS = 0x0A6532C8;  // 10.101.50.200
// Bytes 0-3 are 00 00 00 01 and bytes 12-15 00 00 00 03: the counter starts at 1 XOR 3 = 2.
const CID COMPONENT = CID::CIDFromText("00000001-0000-0000-0000-000000000003");

std::string Text(const CIPAddr& address)
{
    char text[CIPAddr::TEXT_SIZE];
    return address.ToString(text, true, true);
}

} // namespace

TEST(MulticastAlloc, ConsoleAddressAndCidGiveTheDocumentedAddressesInTurn)
{
    FakeSocketLibC sockets({CONSOLE_ADDRESS});
    MulticastAlloc alloc;
    ASSERT_TRUE(alloc.Start(nullptr, &sockets, 0, 0));
    EXPECT_EQ(alloc.GetCounterMask(), 0x3FFu);

    CIPAddr first, second;
    ASSERT_TRUE(alloc.Allocate(first, COMPONENT, 0));
    ASSERT_TRUE(alloc.Allocate(second, COMPONENT, 0));
    EXPECT_EQ(Text(first), "239.195.32.2:5568,0");
    EXPECT_EQ(Text(second), "239.195.32.3:5568,0");
    EXPECT_TRUE(first.IsMulticast());
    EXPECT_TRUE(alloc.Stop());
    EXPECT_FALSE(alloc.Stop());
}

TEST(MulticastAlloc, TenBitCounterRepeatsAfter1024AllocationsAndIsSharedByInterfaces)
{
    FakeSocketLibC sockets({CONSOLE_ADDRESS, 0xC0A80AC8 /* 192.168.10.200 */});
    MulticastAlloc alloc;
    ASSERT_TRUE(alloc.Start(nullptr, &sockets, 0, 0));
    std::set<uint32_t> seen;
    CIPAddr address;
    // Interfaces alternate between 0 and 1. A counter kept for each interface would yield every
    // address twice, and only 512 different ones.
    for (int i = 0; i < 1024; ++i) {
        ASSERT_TRUE(alloc.Allocate(address, COMPONENT, i % 2));
        seen.insert(address.GetIPv4());
        EXPECT_EQ(address.GetIPv4() & 0xFFFC0000u, 0xEFC00000u) << "outside 239.192.0.0/14";
    }
    EXPECT_EQ(seen.size(), 1024u) << "both interfaces end in .200, so only the shared counter tells them apart";
    // The counter has reached 2 + 1024 = 1026, and 1026 & 0x3FF is 2 again.
    ASSERT_TRUE(alloc.Allocate(address, COMPONENT, 0));
    EXPECT_EQ(Text(address), "239.195.32.2:5568,0") << "the 1025th allocation wraps to the first address";
}

TEST(MulticastAlloc, UnknownInterfaceFailsLogsItsNumberAndKeepsTheCounter)
{
    FakeSocketLibC sockets({CONSOLE_ADDRESS});
    RecordingLogC log;
    MulticastAlloc alloc;
    ASSERT_TRUE(alloc.Start(&log, &sockets, 0, 0));
    CIPAddr address;
    EXPECT_FALSE(alloc.Allocate(address, COMPONENT, 7));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "Can't find network interface, id 7, in MulticastAlloc.");
    EXPECT_EQ(log.Lines()[0].level, 3);
    EXPECT_EQ(log.Lines()[0].category, 4u);
    EXPECT_EQ(log.Lines()[0].kind, 1u);

    // Still the first address, with counter value 2: the failed call used up no value.
    ASSERT_TRUE(alloc.Allocate(address, COMPONENT, 0));
    EXPECT_EQ(Text(address), "239.195.32.2:5568,0");
}

TEST(MulticastAlloc, ScopeMaskIsClampedBetweenTenAndSixteenPrefixBits)
{
    struct Case {
        uint32_t base, mask, counterMask;
        const char* first;
    };
    const Case cases[] = {
        // /16: an 8-bit counter, the octet in the third byte.
        {0, 0xFFFF0000, 0xFF, "239.192.200.2:5568,0"},
        // Longer prefixes are cut back to /16.
        {0, 0xFFFFFF00, 0xFF, "239.192.200.2:5568,0"},
        // Shorter ones are kept at /10 at least; the base loses its host bits.
        {0xEFFFFFFF, 0x80000000, 0x3FFF, "239.242.0.2:5568,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        FakeSocketLibC sockets({CONSOLE_ADDRESS});
        MulticastAlloc alloc;
        ASSERT_TRUE(alloc.Start(nullptr, &sockets, c.base, c.mask));
        EXPECT_EQ(alloc.GetCounterMask(), c.counterMask);
        CIPAddr address;
        ASSERT_TRUE(alloc.Allocate(address, COMPONENT, 0));
        EXPECT_EQ(Text(address), c.first);
    }
}

TEST(MulticastAlloc, StartWithoutInterfacesFailsAndLogsTheCountWhenWanted)
{
    FakeSocketLibC none(std::vector<uint32_t>{});
    RecordingLogC log;
    MulticastAlloc alloc;
    EXPECT_FALSE(alloc.Start(&log, &none, 0, 0));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "0 network interfaces found in MulticastAlloc.");
    CIPAddr address;
    EXPECT_FALSE(alloc.Allocate(address, COMPONENT, 0));

    RecordingLogC quiet;
    // With the level limit at 2 the message is not recorded, but Start must fail all the same.
    quiet.SetLevels(2, 0xFFFFFFFF, 0xFFFFFFFF);
    MulticastAlloc other;
    EXPECT_FALSE(other.Start(&quiet, &none, 0, 0));
    EXPECT_TRUE(quiet.Lines().empty());
}

TEST(MulticastAlloc, ConcurrentAllocationsForOneComponentNeverShareACounterValue)
{
    FakeSocketLibC sockets({CONSOLE_ADDRESS});
    MulticastAlloc alloc;
    ASSERT_TRUE(alloc.Start(nullptr, &sockets, 0, 0));
    ASSERT_TRUE(alloc.Start(nullptr, &sockets, 0, 0)) << "a second start is a no-op";
    // Each thread appends only to its own list, so the lists need no lock; they are read after
    // every thread has been joined.
    std::vector<uint32_t> results[4];
    std::vector<std::thread> threads;
    for (auto& list : results) {
        threads.emplace_back([&alloc, &list] {
            CIPAddr address;
            // Four threads take 250 each, 1000 in all. That stays below the counter's 1024 values,
            // so a repeated address can't come from wrapping. A failed allocation would also leave
            // the total short.
            for (int i = 0; i < 250; ++i) {
                if (alloc.Allocate(address, COMPONENT, 0))
                    list.push_back(address.GetIPv4());
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::set<uint32_t> all;
    for (const auto& list : results)
        all.insert(list.begin(), list.end());
    EXPECT_EQ(all.size(), 1000u);
}
