/*
 * Checks the merge map, its winner tables and its cost accounting with small, hand-computed cases.
 * Most tests take sources from a table, let them claim address ranges, write levels through them,
 * and then look at the node layout, owners, patches and the consumer's buffer. Claims cut nodes at
 * their edges and equal priorities share a node, while ranges that lose their last owner can join
 * their neighbours again. The table and the map charge one common budget. Levels written before a
 * claim is applied would have no range to land in, so each test claims first.
 */
#include "RangesFixtures.h"

#include "Wyre2/Ranges/MemoryBudgetC.h"
#include "Wyre2/Ranges/MergeRange.h"
#include "Wyre2/Ranges/RangeMergeMap.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

using namespace Wyre2;
using namespace Wyre2Test;

namespace {

using Spans = std::vector<std::pair<uint32_t, uint32_t>>;

// A map with one consumer over every address and a table of sources.
class MergeMapFixture : public testing::Test {
protected:
    // The table gets no handler for lost sources. The consumer is attached before any claim, so
    // nodes split off later have to carry it along.
    MergeMapFixture() : table(nullptr, &budget), map(&budget), consumer(7) { consumer.AttachTo(map); }

    LevelSource& Source(uint32_t address) { return *table.AddSource(address, 1); }

    void Write(LevelSource& source, uint32_t start, const std::vector<uint8_t>& levels)
    {
        // No source is watched here; tests of the watched source call WriteBlock or WriteLevels
        // themselves.
        source.WriteBlock(nullptr, levels.data(), start, uint32_t(levels.size()));
    }

    // Declared first because the table and the map are given its address and are destroyed before
    // it.
    MemoryBudgetC budget;
    LevelSourceTable table;
    RangeMergeMap map;
    WholeConsumerC consumer;
};

} // namespace

TEST_F(MergeMapFixture, ClaimsSplitShareAndTakeOverRanges)
{
    EXPECT_EQ(NodeSpans(map), (Spans{{1, 32767}}));

    LevelSource& a = Source(0x0A000001);
    EXPECT_TRUE(map.ApplySourceRanges(Claim({{100, 100, 10}}), a));
    EXPECT_EQ(NodeSpans(map), (Spans{{1, 99}, {100, 199}, {200, 32767}}));
    EXPECT_EQ(map.NodeAt(100)->SingleOwner(), &a);
    EXPECT_EQ(map.NodeAt(100)->Priority(), 10u);

    LevelSource& b = Source(0x0A000002);
    // This claim runs from 150 to 249 and overlaps the first from 150 to 199. Equal priority makes
    // the overlap a shared node, and the remainder of each claim keeps its lone owner.
    map.ApplySourceRanges(Claim({{150, 100, 10}}), b);
    EXPECT_EQ(NodeSpans(map), (Spans{{1, 99}, {100, 149}, {150, 199}, {200, 249}, {250, 32767}}));
    const MergeRange& shared = *map.NodeAt(150);
    ASSERT_TRUE(shared.IsShared());
    EXPECT_EQ(shared.OwnerCount(), 2u);
    // Slots follow the order of joining: the former lone owner gets slot 0, the newcomer slot 1.
    EXPECT_EQ(shared.Slot(0)->source, &a);
    EXPECT_EQ(shared.Slot(1)->source, &b);
    EXPECT_EQ(map.NodeAt(200)->SingleOwner(), &b);
    EXPECT_EQ(PatchSpans(a), (Spans{{100, 149}, {150, 199}}));
    EXPECT_EQ(PatchSpans(b), (Spans{{150, 199}, {200, 249}}));

    // Each address follows the higher of the two.
    Write(a, 100, std::vector<uint8_t>(100, 50));
    std::vector<uint8_t> fromB(100, 20);
    // Eleven levels of 80 reach from 150 to 160. From 161 on b offers 20, so a's 50 wins up to
    // 199, and b's 20 shows again at 200 where a owns nothing.
    std::fill(fromB.begin(), fromB.begin() + 11, 80);
    Write(b, 150, fromB);
    EXPECT_EQ(consumer.At(120), 50);
    EXPECT_EQ(consumer.At(150), 80);
    EXPECT_EQ(consumer.At(160), 80);
    EXPECT_EQ(consumer.At(161), 50);
    EXPECT_EQ(consumer.At(199), 50);
    EXPECT_EQ(consumer.At(200), 20);

    // A higher priority takes the range alone; the others lose their patches there.
    LevelSource& c = Source(0x0A000003);
    // The claim matches the edges of the shared node, so no further split is needed.
    map.ApplySourceRanges(Claim({{150, 50, 20}}), c);
    EXPECT_EQ(map.NodeAt(150)->SingleOwner(), &c);
    EXPECT_EQ(map.NodeAt(150)->Priority(), 20u);
    EXPECT_FALSE(map.NodeAt(150)->IsShared());
    EXPECT_EQ(PatchSpans(a), (Spans{{100, 149}}));
    EXPECT_EQ(PatchSpans(b), (Spans{{200, 249}}));
    EXPECT_EQ(PatchSpans(c), (Spans{{150, 199}}));

    // A lower one is not admitted.
    map.ApplySourceRanges(Claim({{150, 50, 10}}), a);
    EXPECT_EQ(map.NodeAt(150)->SingleOwner(), &c);
}

TEST_F(MergeMapFixture, ALoweredWinnerFallsToTheHighestOtherOwnerAndKeepsTies)
{
    LevelSource& a = Source(1);
    LevelSource& b = Source(2);
    map.ApplySourceRanges(Claim({{1, 4, 5}}), a);
    map.ApplySourceRanges(Claim({{1, 4, 5}}), b);
    MergeRange& range = *map.NodeAt(1);
    ASSERT_TRUE(range.IsShared());

    Write(a, 1, {90, 90, 90, 90});
    Write(b, 1, {60, 60, 60, 95});
    EXPECT_EQ(range.Winners().Get(0), 0);
    // At offset 3 b's 95 beats a's 90; at the other offsets a's 90 beats 60.
    EXPECT_EQ(range.Winners().Get(3), 1);

    // a lowers address 1 below b, address 2 to b's level: 1 falls to b, 2 stays with a.
    Write(a, 1, {30, 60, 90, 90});
    EXPECT_EQ(consumer.At(1), 60);
    EXPECT_EQ(range.Winners().Get(0), 1);
    EXPECT_EQ(consumer.At(2), 60);
    EXPECT_EQ(range.Winners().Get(1), 0);
    EXPECT_EQ(consumer.At(4), 95);

    // The watched slot: a move to or away from it is reported.
    const uint32_t slotOfA = range.FindSlot(a);
    const uint32_t slotOfB = range.FindSlot(b);
    // The range starts at 1, and the start argument is an address. At 2, b's 70 beats a's 60 and
    // the winner moves away from a, hence true; at 3, a's 90 still beats 70.
    EXPECT_TRUE(range.WriteLevels(slotOfB, slotOfA, std::vector<uint8_t>{70, 70}.data(), 2, 2));
    // b already wins address 2, so raising it to 71 moves no winner.
    EXPECT_FALSE(range.WriteLevels(slotOfB, slotOfA, std::vector<uint8_t>{71}.data(), 2, 1));
    // At address 3 the winner does move from a to b, since 99 beats 90. Without a watched slot
    // this is not reported, but the level still reaches the consumer.
    EXPECT_FALSE(range.WriteLevels(slotOfB, NO_SLOT, std::vector<uint8_t>{99}.data(), 3, 1));
    EXPECT_EQ(consumer.At(3), 99);

    // Through the source: the watched source is looked for only while the range has an output.
    const std::vector<uint8_t> high{100, 100, 100, 100};
    // a's 100 takes the addresses from b, the watched source, yet the result is false because the
    // range has no output.
    EXPECT_FALSE(a.WriteBlock(&b, high.data(), 1, 4).watchedMoved);
    std::vector<uint8_t> output(4);
    range.SetOutput(output.data(), 1);
    // 101 beats a's 100 at address 1 only. That one move away from a is enough to set
    // watchedMoved, and the patch keeps the slot at which a was found.
    const LevelSource::WriteResult result = b.WriteBlock(&a, std::vector<uint8_t>{101, 0, 0, 0}.data(), 1, 4);
    EXPECT_TRUE(result.reachedConsumers);
    EXPECT_TRUE(result.watchedMoved);
    EXPECT_EQ(b.Patches().front().watchedSlot, slotOfA);
}

TEST_F(MergeMapFixture, OwnersLeavingFreeTheRangeWhichJoinsOnlyLikeNeighbours)
{
    LevelSource& a = Source(1);
    LevelSource& b = Source(2);
    map.ApplySourceRanges(Claim({{150, 50, 10}}), a);
    map.ApplySourceRanges(Claim({{150, 50, 10}}), b);
    Write(a, 150, std::vector<uint8_t>(50, 40));
    Write(b, 150, std::vector<uint8_t>(50, 30));

    // One leaves: the other's levels are the range's.
    map.RemoveSourceRanges(Ranges({{150, 50}}), a);
    EXPECT_EQ(map.NodeAt(150)->SingleOwner(), &b);
    EXPECT_FALSE(map.NodeAt(150)->IsShared());
    EXPECT_EQ(map.NodeAt(150)->Priority(), 10u);
    EXPECT_EQ(consumer.At(170), 30);
    EXPECT_EQ(PatchSpans(a), Spans{});

    // An output on the left neighbour keeps it apart.
    std::vector<uint8_t> output(200);
    map.NodeAt(1)->SetOutput(output.data(), 1);
    // The freed range joins its right neighbour, which is just as free, but not the left one with
    // its output.
    map.RemoveSourceRanges(Ranges({{150, 50}}), b);
    EXPECT_EQ(NodeSpans(map), (Spans{{1, 149}, {150, 32767}}));
    EXPECT_EQ(map.NodeAt(150)->Priority(), 0u);
    EXPECT_FALSE(map.NodeAt(150)->HasOwner());

    map.NodeAt(1)->ClearOutput();
    // With the output cleared the two nodes are alike, and an explicit call joins them.
    map.JoinNode(*map.NodeAt(150));
    EXPECT_EQ(NodeSpans(map), (Spans{{1, 32767}}));
    EXPECT_TRUE(consumer.consumer.Sourced().IsEmpty());
}

TEST_F(MergeMapFixture, RangesWithOtherConsumersOrOwnersDoNotJoin)
{
    LevelSource& a = Source(1);
    // Two touching claims of the same source at the same priority still give two nodes, and
    // JoinNode leaves owned nodes apart.
    map.ApplySourceRanges(Claim({{100, 10, 1}, {110, 10, 1}}), a);
    EXPECT_EQ(NodeSpans(map), (Spans{{1, 99}, {100, 109}, {110, 119}, {120, 32767}}));
    map.JoinNode(*map.NodeAt(100));
    EXPECT_EQ(map.NodeCount(), 4u);

    // A second consumer only on [110, 119].
    WholeConsumerC other(8);
    map.NodeAt(110)->AddConsumer(other.consumer, 1, ADDRESS_COUNT);
    // 100 to 109 has the same consumers as the free node on its left and joins it. 110 to 119 has
    // one more and stays apart on both sides.
    map.RemoveSourceRanges(Ranges({{100, 20}}), a);
    EXPECT_EQ(NodeSpans(map), (Spans{{1, 109}, {110, 119}, {120, 32767}}));
    EXPECT_TRUE(other.consumer.Sourced().IsEmpty());
}

TEST_F(MergeMapFixture, ASeventeenthEqualOwnerIsRefused)
{
    std::vector<LevelSource*> sources;
    for (uint32_t i = 1; i <= 17; ++i) {
        // The pointers are used after later calls to AddSource, so the test relies on sources
        // keeping their place in memory as the table grows.
        sources.push_back(&Source(i));
        map.ApplySourceRanges(Claim({{1, 10, 3}}), *sources.back());
    }
    const MergeRange& range = *map.NodeAt(1);
    EXPECT_EQ(range.OwnerCount(), 16u);
    // The sixteenth source has index 15 and gets the last slot. The seventeenth gets neither a
    // slot nor a patch.
    EXPECT_EQ(range.FindSlot(*sources[15]), 15u);
    EXPECT_EQ(range.FindSlot(*sources[16]), NO_SLOT);
    EXPECT_TRUE(sources[16]->Patches().empty());
}

TEST_F(MergeMapFixture, SplittingASharedRangeCarriesSlotsLevelsAndWinners)
{
    LevelSource& a = Source(1);
    LevelSource& b = Source(2);
    LevelSource& c = Source(3);
    for (LevelSource* source : {&a, &b, &c})
        map.ApplySourceRanges(Claim({{10, 9, 4}}), *source);
    // Slot 0 empties: the split must not bring its former owner back.
    map.RemoveSourceRanges(Ranges({{10, 9}}), a);
    // Slots are not moved up when one empties: b stays in slot 1 and c in slot 2.
    const MergeRange& range = *map.NodeAt(10);
    ASSERT_EQ(range.OwnerCount(), 2u);
    EXPECT_FALSE(range.Slot(0)->IsOccupied());

    // Winners alternate so that both nibbles of each byte differ.
    Write(b, 10, {9, 1, 9, 1, 9, 1, 9, 1, 9});
    Write(c, 10, {1, 9, 1, 9, 1, 9, 1, 9, 1});

    // At an odd and then an even offset.
    for (uint32_t split : {15u, 12u}) {
        // The first split cuts [10, 18] at offset 5 into [10, 14] and [15, 18]. The second cuts
        // [10, 14] at offset 2 into [10, 11] and [12, 14]. At an odd offset the winners change
        // their place within a byte when copied.
        SCOPED_TRACE(split);
        // The address before the split belongs to the node to be cut; split itself becomes the
        // first address of the added node.
        MergeRange* node = map.NodeAt(split - 1);
        MergeRange* added = map.SplitNode(*node, split);
        ASSERT_NE(added, nullptr);
        for (const MergeRange* part : {node, added}) {
            EXPECT_EQ(part->OwnerCount(), 2u);
            EXPECT_FALSE(part->Slot(0)->IsOccupied());
            EXPECT_EQ(part->Slot(1)->source, &b);
            EXPECT_EQ(part->Slot(2)->source, &c);
            for (uint32_t offset = 0; offset < part->Count(); ++offset) {
                const uint32_t address = part->Start() + offset;
                // Counted from 10, where the written pattern began, and not from the start of the
                // part; in [15, 18] offset 0 is an odd position.
                const bool even = (address - 10) % 2 == 0;
                EXPECT_EQ(part->Winners().Get(offset), even ? 1 : 2) << address;
                EXPECT_EQ(part->Slot(1)->levels[offset], even ? 9 : 1);
                EXPECT_EQ(part->Slot(2)->levels.size(), part->Count());
                // The buffer holds address 1 at index 0, so a part's pointer must be the buffer
                // plus Start() - 1. For [15, 18] that is index 14.
                EXPECT_EQ(part->Consumers()[0].levels, consumer.buffer.data() + address - 1 - offset);
            }
        }
    }
    EXPECT_EQ(PatchSpans(b), (Spans{{10, 11}, {12, 14}, {15, 18}}));
    EXPECT_EQ(PatchSpans(c), PatchSpans(b));
    EXPECT_TRUE(a.Patches().empty());
    for (const SourcePatch& patch : c.Patches())
        EXPECT_EQ(patch.slot, 2u);

    // The split parts keep merging: c raises address 13 (offset 1 of [12, 14]).
    Write(c, 13, {50});
    EXPECT_EQ(consumer.At(13), 50);
    EXPECT_EQ(map.NodeAt(13)->Winners().Get(1), 2);
}

TEST_F(MergeMapFixture, OpeningSlotsStartsFromTheConsumersLevels)
{
    LevelSource& a = Source(1);
    LevelSource& b = Source(2);
    map.ApplySourceRanges(Claim({{1, 3, 2}}), a);
    Write(a, 1, {11, 22, 33});
    // Before this claim a's levels lived only in the consumer's buffer. Sharing fills slot 0 from
    // there, while b starts at 0 and changes nothing until it writes.
    map.ApplySourceRanges(Claim({{1, 3, 2}}), b);
    const MergeRange& range = *map.NodeAt(1);
    ASSERT_TRUE(range.IsShared());
    EXPECT_EQ(range.Slot(0)->levels, (std::vector<uint8_t>{11, 22, 33}));
    EXPECT_EQ(range.Slot(1)->levels, (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(range.SingleOwner(), nullptr);
    EXPECT_EQ(range.FindSlot(a), 0u);
    // Only 40 beats a's level, at address 2; 5 stays below both 11 and 33.
    Write(b, 1, {5, 40, 5});
    EXPECT_EQ(consumer.At(1), 11);
    EXPECT_EQ(consumer.At(2), 40);
}

TEST_F(MergeMapFixture, ConsumersAreMarkedSourcedWhileARangeHasAnOwner)
{
    LevelSource& a = Source(1);
    map.ApplySourceRanges(Claim({{20, 10, 1}}), a);
    EXPECT_EQ(consumer.consumer.Sourced().Entries().size(), 1u);
    EXPECT_EQ(consumer.consumer.Sourced().Entries()[0].start, 20);
    EXPECT_EQ(consumer.consumer.Sourced().Entries()[0].count, 10);

    // A consumer added to an owned range is sourced at once.
    WholeConsumerC late(9);
    map.NodeAt(20)->AddConsumer(late.consumer, 1, ADDRESS_COUNT);
    // Adding the same consumer twice leaves a single entry.
    map.NodeAt(20)->AddConsumer(late.consumer, 1, ADDRESS_COUNT);
    EXPECT_EQ(map.NodeAt(20)->Consumers().size(), 2u);
    EXPECT_FALSE(late.consumer.Sourced().IsEmpty());
    // Too short an extent: not added.
    WholeConsumerC shortOne(10);
    // Start 20 with count 9 ends at 28, while the node runs to 29, so the extent misses one
    // address.
    map.NodeAt(20)->AddConsumer(shortOne.consumer, 20, 9);
    EXPECT_EQ(map.NodeAt(20)->Consumers().size(), 2u);

    // The last owner leaving unsources it; removing a consumer takes its entry out.
    table.RemoveSource(a);
    EXPECT_TRUE(consumer.consumer.Sourced().IsEmpty());
    EXPECT_TRUE(late.consumer.Sourced().IsEmpty());
    map.NodeAt(20)->RemoveConsumer(late.consumer);
    EXPECT_EQ(map.NodeAt(20)->Consumers().size(), 1u);
}

TEST_F(MergeMapFixture, ALowerClaimByAnOwnerChangesOnlyWhatItCovers)
{
    LevelSource& a = Source(1);
    LevelSource& b = Source(2);
    map.ApplySourceRanges(Claim({{1, 100, 10}}), a);
    // a lowers its priority on the first half only.
    map.ApplySourceRanges(Claim({{1, 50, 5}, {51, 50, 10}}), a);
    EXPECT_EQ(map.NodeAt(1)->Priority(), 5u);
    EXPECT_EQ(map.NodeAt(51)->Priority(), 10u);

    map.ApplySourceRanges(Claim({{51, 50, 10}}), b);
    ASSERT_TRUE(map.NodeAt(51)->IsShared());
    // b's lower claim on part of the shared range takes it out of that part only.
    map.ApplySourceRanges(Claim({{51, 10, 3}}), b);
    EXPECT_EQ(map.NodeAt(51)->SingleOwner(), &a);
    EXPECT_TRUE(map.NodeAt(61)->IsShared());
}

TEST(WinnerTable, NibblesAndCopies)
{
    WinnerTable table;
    EXPECT_FALSE(table.Allocate(0));
    ASSERT_TRUE(table.Allocate(7));
    // Four bits per entry: seven entries need three and a half bytes, rounded up to 4.
    EXPECT_EQ(table.ByteCount(), 4u);
    for (uint32_t i = 0; i < 7; ++i)
        table.Set(i, uint8_t(15 - i));
    // Entry 2 shares its byte with a neighbour, so writing it must leave entries 1 and 3 at 14 and
    // 12.
    table.Set(2, 3);
    EXPECT_EQ(table.Get(1), 14);
    EXPECT_EQ(table.Get(2), 3);
    EXPECT_EQ(table.Get(3), 12);

    // From 2 the copied entries keep their place within a byte; from 3 they swap halves.
    for (uint32_t from : {2u, 3u}) {
        WinnerTable copy;
        ASSERT_TRUE(copy.Allocate(7 - from));
        table.CopyNibbles(copy, from, 7 - from);
        for (uint32_t i = 0; i < 7 - from; ++i)
            EXPECT_EQ(copy.Get(i), table.Get(from + i)) << from << " " << i;
    }
    // Three entries take 2 bytes, and growing to six adds a third byte. Entries 4 and 5 lie in
    // that new byte and must read 0, while the earlier entries survive.
    ASSERT_TRUE(table.Resize(3));
    EXPECT_EQ(table.ByteCount(), 2u);
    EXPECT_EQ(table.Get(2), 3);
    ASSERT_TRUE(table.Resize(6));
    EXPECT_EQ(table.ByteCount(), 3u);
    EXPECT_EQ(table.Get(4), 0);
    EXPECT_EQ(table.Get(5), 0);
    EXPECT_EQ(table.Get(1), 14);
}

TEST(MemoryBudget, CostFormulas)
{
    // Even nothing costs one block of 16.
    EXPECT_EQ(MemoryBudgetC::Round16(0), 16u);
    EXPECT_EQ(MemoryBudgetC::Round16(17), 32u);
    EXPECT_EQ(MemoryBudgetC::IndexCost(0), 32u);
    EXPECT_EQ(MemoryBudgetC::IndexCost(5), 48u);
    // Below two owners there are no slots to pay for: 48 plus 16 for each consumer gives 80 for
    // two, and the 100 addresses add nothing.
    EXPECT_EQ(MemoryBudgetC::RangeCost(2, 1, 100), 80u);
    EXPECT_EQ(MemoryBudgetC::RangeCost(0, 0, 1), 48u);
    // 192 + 16 k + r16(n / 2) + s r16(n)
    EXPECT_EQ(MemoryBudgetC::RangeCost(1, 3, 100), 192u + 16 + 64 + 3 * 112);
    EXPECT_EQ(MemoryBudgetC::RangeCost(0, 2, 1), 192u + 16 + 2 * 16);

    MemoryBudgetC budget;
    // The second argument is credited against the first, so 100 - 30 is charged, and releasing 20
    // leaves 50.
    EXPECT_TRUE(budget.Reserve(100, 30));
    budget.Release(20);
    EXPECT_EQ(budget.InUse(), 50);
}

TEST_F(MergeMapFixture, ClaimsChargeTheBudget)
{
    LevelSource& a = Source(1);
    map.ApplySourceRanges(Claim({{100, 100, 10}}), a);
    // Three single-owner nodes with one consumer each for the one before,
    // and the patch.
    const int64_t afterClaim = 3 * 4 * 16 - 4 * 16 + int64_t(MemoryBudgetC::PATCH_COST);
    EXPECT_EQ(budget.InUse(), afterClaim);
    table.RemoveSource(a);
    // Removing the source gives back the patch; the charge of 128 for the nodes stays.
    EXPECT_EQ(budget.InUse(), afterClaim - int64_t(MemoryBudgetC::PATCH_COST));
}
