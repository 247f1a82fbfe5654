// The waiting attribute asks of discovery: oldest first, one work item for
// all of them, each CID once, and a bound that drops strangers (components
// only heard) first, then the oldest.

#include "Acn/Discovery/AttributeAsksC.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

constexpr AttributeAsksC::OriginE HEARD = AttributeAsksC::OriginE::HEARD;
constexpr AttributeAsksC::OriginE KNOWN = AttributeAsksC::OriginE::KNOWN;

CID Numbered(int number)
{
    char text[40];
    std::snprintf(text, sizeof text, "00000000-0000-0000-0000-%012d", number);
    return CID::CIDFromText(text);
}

// Runs the work items as the queue would: each Next, then More.
std::vector<CID> Drain(AttributeAsksC& asks)
{
    std::vector<CID> asked;
    CID cid;
    while (asks.Next(cid)) {
        asked.push_back(cid);
        if (!asks.More())
            break;
    }
    return asked;
}

} // namespace

TEST(AttributeAsksTest, OneWorkItemServesEveryWaitingAskInOrder)
{
    AttributeAsksC asks;
    bool dropped = true;
    EXPECT_TRUE(asks.Add(Numbered(1), HEARD, dropped));
    EXPECT_FALSE(dropped);
    EXPECT_FALSE(asks.Add(Numbered(2), HEARD, dropped));
    EXPECT_FALSE(asks.Add(Numbered(1), HEARD, dropped)); // waits already
    EXPECT_EQ(asks.Waiting(), 2u);
    EXPECT_EQ(Drain(asks), (std::vector<CID>{Numbered(1), Numbered(2)}));
    // Nothing queued any more: the next one queues a work item again.
    EXPECT_TRUE(asks.Add(Numbered(3), HEARD, dropped));
    CID cid;
    ASSERT_TRUE(asks.Next(cid));
    EXPECT_EQ(cid, Numbered(3));
    // Added while its item runs: the same item goes on for it.
    EXPECT_FALSE(asks.Add(Numbered(4), HEARD, dropped));
    EXPECT_TRUE(asks.More());
    EXPECT_EQ(Drain(asks), std::vector<CID>{Numbered(4)});
}

TEST(AttributeAsksTest, ABurstKeepsTheNewestAndDropsTheOldest)
{
    AttributeAsksC asks;
    int drops = 0;
    int items = 0;
    for (int number = 1; number <= 300; ++number) {
        bool dropped = false;
        items += asks.Add(Numbered(number), HEARD, dropped) ? 1 : 0;
        drops += dropped ? 1 : 0;
    }
    EXPECT_EQ(items, 1);
    EXPECT_EQ(drops, 300 - static_cast<int>(AttributeAsksC::MAX_WAITING));
    const std::vector<CID> asked = Drain(asks);
    ASSERT_EQ(asked.size(), AttributeAsksC::MAX_WAITING);
    EXPECT_EQ(asked.front(), Numbered(300 - static_cast<int>(AttributeAsksC::MAX_WAITING) + 1));
    EXPECT_EQ(asked.back(), Numbered(300));
}

TEST(AttributeAsksTest, ClearedAsksQueueAnItemAgain)
{
    AttributeAsksC asks;
    bool dropped = false;
    EXPECT_TRUE(asks.Add(Numbered(1), HEARD, dropped));
    asks.Clear();
    EXPECT_EQ(asks.Waiting(), 0u);
    EXPECT_TRUE(asks.Add(Numbered(1), HEARD, dropped));
}

// A full queue drops the oldest stranger for any new ask; with known ones
// only, a new stranger is not taken and a new known one drops the oldest.
TEST(AttributeAsksTest, StrangersAreDroppedFirst)
{
    AttributeAsksC asks;
    bool dropped = false;
    const int limit = static_cast<int>(AttributeAsksC::MAX_WAITING);
    // Known 1, heard 2, then known 3 .. limit.
    asks.Add(Numbered(1), KNOWN, dropped);
    asks.Add(Numbered(2), HEARD, dropped);
    for (int number = 3; number <= limit; ++number)
        asks.Add(Numbered(number), KNOWN, dropped);
    EXPECT_FALSE(dropped);
    // A heard one that becomes known stays known.
    asks.Add(Numbered(3), HEARD, dropped);
    asks.Add(Numbered(limit + 1), HEARD, dropped); // drops 2
    EXPECT_TRUE(dropped);
    asks.Add(Numbered(limit + 2), KNOWN, dropped); // drops limit + 1
    EXPECT_TRUE(dropped);
    asks.Add(Numbered(limit + 3), HEARD, dropped); // all known: not taken
    EXPECT_TRUE(dropped);
    asks.Add(Numbered(limit + 4), KNOWN, dropped); // drops 1, the oldest
    EXPECT_TRUE(dropped);
    std::vector<CID> expected;
    for (int number = 3; number <= limit; ++number)
        expected.push_back(Numbered(number));
    expected.push_back(Numbered(limit + 2));
    expected.push_back(Numbered(limit + 4));
    EXPECT_EQ(Drain(asks), expected);
}
