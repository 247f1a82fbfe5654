// The waiting attribute asks of discovery: oldest first, one work item for
// all of them, each CID once, and a bound that drops the oldest.

#include "Acn/Discovery/AttributeAsksC.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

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
    EXPECT_TRUE(asks.Add(Numbered(1), dropped));
    EXPECT_FALSE(dropped);
    EXPECT_FALSE(asks.Add(Numbered(2), dropped));
    EXPECT_FALSE(asks.Add(Numbered(1), dropped)); // waits already
    EXPECT_EQ(asks.Waiting(), 2u);
    EXPECT_EQ(Drain(asks), (std::vector<CID>{Numbered(1), Numbered(2)}));
    // Nothing queued any more: the next one queues a work item again.
    EXPECT_TRUE(asks.Add(Numbered(3), dropped));
    CID cid;
    ASSERT_TRUE(asks.Next(cid));
    EXPECT_EQ(cid, Numbered(3));
    // Added while its item runs: the same item goes on for it.
    EXPECT_FALSE(asks.Add(Numbered(4), dropped));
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
        items += asks.Add(Numbered(number), dropped) ? 1 : 0;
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
    EXPECT_TRUE(asks.Add(Numbered(1), dropped));
    asks.Clear();
    EXPECT_EQ(asks.Waiting(), 0u);
    EXPECT_TRUE(asks.Add(Numbered(1), dropped));
}
