/*
 * Checks the sources a table keeps and the patches a range map gives them. A source is first added
 * to the table, then the map applies its claimed ranges, which creates the patches that lookups,
 * overlap runs, patched lists and outputs work on. The time is passed in as a number, so expiry is
 * tested without waiting, and lost sources go to a recorder that can remove them during the call.
 */
#include "RangesFixtures.h"

#include "Wyre2/Ranges/LevelSource.h"
#include "Wyre2/Ranges/LevelSourceTable.h"
#include "Wyre2/Ranges/MemoryBudgetC.h"
#include "Wyre2/Ranges/RangeMergeMap.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Wyre2;
using namespace Wyre2Test;

namespace {

using Spans = std::vector<std::pair<uint32_t, uint32_t>>;

class LevelSourceFixture : public testing::Test {
protected:
    LevelSourceFixture() : table(&lost, &budget), map(&budget) {}

    // A source owning `count` ranges of `width` addresses with `gap` between them, from address 1.
    LevelSource& SourceWithPatches(uint32_t address, uint32_t count, uint32_t width, uint32_t gap)
    {
        LevelSource& source = *table.AddSource(address, 2);
        std::vector<ClaimRange> ranges;
        for (uint32_t i = 0; i < count; ++i)
            ranges.push_back({1 + i * (width + gap), width, 10});
        map.ApplySourceRanges(Claim(ranges), source);
        return source;
    }

    // The table gets pointers to the recorder and the budget, and the map one to the budget. Both
    // are declared first, so they are built before their users and destroyed after them.
    RecordingSourceLostC lost;
    MemoryBudgetC budget;
    LevelSourceTable table;
    RangeMergeMap map;
};

} // namespace

TEST_F(LevelSourceFixture, SourcesSilentForMoreThan31SecondsAreLost)
{
    LevelSource& heard = *table.AddSource(0xC0A80001, 3);
    heard.SetLastHeard(1000);
    table.ExpireSources(1000 + 31000);
    EXPECT_TRUE(lost.lost.empty());

    // Removes the source from inside ExpireSources, so the table's walk has to withstand an entry
    // going away. The reference to the entry stays usable afterwards, as the IsFree check needs.
    lost.then = [&](LevelSource& source) { table.RemoveSource(source); };
    table.ExpireSources(1000 + 31001);
    EXPECT_EQ(lost.lost, (std::vector<std::pair<uint32_t, uint8_t>>{{0xC0A80001, 3}}));
    EXPECT_EQ(table.FindSource(0xC0A80001, 3), nullptr);
    EXPECT_TRUE(heard.IsFree());

    // The clock wraps: the difference is unsigned.
    LevelSource& late = *table.AddSource(5, 1);
    // In 32 bits 0x100 - 0xFFFFFF00 is 0x200 = 512, far below the limit of 31000.
    late.SetLastHeard(0xFFFFFF00);
    table.ExpireSources(0x100);
    EXPECT_EQ(table.FindSource(5, 1), &late);
}

TEST_F(LevelSourceFixture, TheTableHolds32SourcesInTwoMaps)
{
    for (uint32_t i = 1; i <= LevelSourceTable::SOURCE_COUNT; ++i)
        ASSERT_NE(table.AddSource(i, 0), nullptr) << i;
    EXPECT_EQ(table.AddSource(33, 0), nullptr);
    EXPECT_EQ(table.AddSource(0, 0), nullptr);
    EXPECT_EQ(table.KnownCount(), 32u);

    LevelSource& fifth = *table.FindSource(5, 0);
    EXPECT_EQ(table.FindSource(5, 1), nullptr);
    table.MarkSubscribed(fifth);
    EXPECT_EQ(table.FindSubscribed(5, 0), &fifth);
    table.MarkUnsubscribed(fifth);
    EXPECT_EQ(table.FindSubscribed(5, 0), nullptr);

    // A freed entry is taken again, cleared, and stops being the self entry.
    table.MarkSubscribed(fifth);
    table.SetSelf(&fifth);
    fifth.SetLevelGroup(0xEC010027);
    fifth.SetEngineValue(1, 9);
    table.RemoveSource(fifth);
    EXPECT_EQ(table.Self(), nullptr);
    EXPECT_EQ(table.FindSubscribed(5, 0), nullptr);
    // The table was full, so the one freed entry is the only place for source 33. The group and
    // the engine value set before must be gone from it.
    LevelSource* again = table.AddSource(33, 0);
    ASSERT_EQ(again, &fifth);
    EXPECT_EQ(again->LevelGroup(), 0u);
    EXPECT_EQ(again->EngineValue(1), 0u);

    table.RemoveAll();
    EXPECT_EQ(table.KnownCount(), 0u);
}

TEST_F(LevelSourceFixture, ReannouncingTheSameRangesKeepsThePatches)
{
    LevelSource& source = SourceWithPatches(1, 3, 10, 5);
    std::vector<const SourcePatch*> before;
    for (const SourcePatch& patch : source.Patches())
        before.push_back(&patch);
    const int64_t charged = budget.InUse();

    // The same claim again: comparing the addresses of the patches shows that the objects stayed
    // in place, so pointers to them remain valid, and the budget isn't charged twice.
    map.ApplySourceRanges(Claim({{1, 10, 10}, {16, 10, 10}, {31, 10, 10}}), source);
    std::vector<const SourcePatch*> after;
    for (const SourcePatch& patch : source.Patches())
        after.push_back(&patch);
    EXPECT_EQ(after, before);
    EXPECT_EQ(budget.InUse(), charged);

    // AddPatch itself: the same extent updates the patch in place.
    MergeRange& range = *map.NodeAt(16);
    // The patches are 1-10, 16-25 and 31-40, so 16 belongs to the second, which has to show the
    // new slot.
    EXPECT_TRUE(source.AddPatch(4, range));
    EXPECT_EQ(&*std::next(source.Patches().begin()), before[1]);
    EXPECT_EQ(before[1]->slot, 4u);
}

TEST_F(LevelSourceFixture, TheIndexHoldsEveryNinthPatch)
{
    LevelSource& source = SourceWithPatches(1, 10, 3, 2);
    EXPECT_EQ(source.IndexSize(), 1u);
    const SourcePatch& ninth = *std::next(source.Patches().begin(), 8);
    EXPECT_EQ(ninth.start, 1 + 8 * 5);
    // Before the indexed patch the walk starts at the first.
    EXPECT_EQ(&*source.FindPatchAt(12), &source.Patches().front());
    // The result is a place to start a walk, not the patch holding the address: 12 lies in 11-13,
    // yet the first patch is given, and 49 gives 41-43 although 46-48 follows it.
    EXPECT_EQ(&*source.FindPatchAt(41), &ninth);
    EXPECT_EQ(&*source.FindPatchAt(49), &ninth);

    LevelSource& none = SourceWithPatches(2, 0, 1, 1);
    EXPECT_EQ(none.IndexSize(), 0u);
    EXPECT_EQ(none.FindPatchAt(5), none.PatchEnd());
}

TEST_F(LevelSourceFixture, FindOverlapGivesTheRunOfPatchesOverABlock)
{
    // Patches [1, 3], [6, 8], ..., [96, 98].
    LevelSource& source = SourceWithPatches(1, 20, 3, 2);
    struct Case {
        uint32_t start;
        uint32_t count;
        Spans run;
    };
    // One shared address is enough: 4 for 3 reaches 6 and takes 6-8, while 4 for 2 ends at 5 in
    // the gap. 9 for 80 ends at 88 and passes the indexed patch at 41. A count of 0 gives an empty
    // run.
    const std::vector<Case> cases = {
        {4, 2, {}},
        {2, 1, {{1, 3}}},
        {3, 4, {{1, 3}, {6, 8}}},
        {4, 10, {{6, 8}, {11, 13}}},
        {4, 3, {{6, 8}}},
        {9, 80, {{11, 13}, {16, 18}, {21, 23}, {26, 28}, {31, 33}, {36, 38}, {41, 43}, {46, 48}, {51, 53},
                 {56, 58}, {61, 63}, {66, 68}, {71, 73}, {76, 78}, {81, 83}, {86, 88}}},
        {95, 100, {{96, 98}}},
        {99, 5, {}},
        {5, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << "+" << c.count);
        const LevelSource::PatchRun run = source.FindOverlap(c.start, c.count);
        Spans spans;
        for (auto patch = run.first; patch != run.after; ++patch)
            spans.emplace_back(patch->start, patch->Last());
        EXPECT_EQ(spans, c.run);
    }
}

TEST_F(LevelSourceFixture, BuildPatchedListMarksSharedRanges)
{
    LevelSource& own = SourceWithPatches(0x0A000001, 2, 10, 10);
    LevelSource& other = *table.AddSource(0x0A000002, 4);
    // Claims the second range of own with the same value 10, so neither source wins 21-30 and the
    // list gives it the shared mark.
    map.ApplySourceRanges(Claim({{21, 10, 10}}), other);

    AddressRangeList list(RangeListFormat{{}, true, true});
    // Has to disappear, as BuildPatchedList replaces what the list holds.
    list.Append(500, 1);
    own.BuildPatchedList(list);
    const std::vector<RangeEntry> entries = list.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], (RangeEntry{1, 10, {0x0A000001, 2, 10}}));
    EXPECT_EQ(entries[1], (RangeEntry{21, 10, {SHARED_SOURCE_VALUE, SHARED_SOURCE_BYTE, 10}}));
}

TEST_F(LevelSourceFixture, OutputForClipsToTheRangesOutput)
{
    LevelSource& source = SourceWithPatches(1, 1, 10, 0);
    const SourcePatch& patch = source.Patches().front();
    uint32_t start = 0;
    uint32_t count = 0;
    EXPECT_EQ(LevelSource::OutputFor(patch, 1, 5, start, count), nullptr);
    EXPECT_FALSE(LevelSource::HasConsumers(patch));

    std::vector<uint8_t> output(20);
    map.NodeAt(1)->SetOutput(output.data(), 1);
    // The first byte of the buffer stands for address 1, so address 5 is at offset 4. The block 5
    // for 100 is cut at the patch's end, 10, which leaves 6 addresses.
    EXPECT_EQ(LevelSource::OutputFor(patch, 5, 100, start, count), output.data() + 4);
    EXPECT_EQ(start, 5u);
    EXPECT_EQ(count, 6u);
    EXPECT_EQ(LevelSource::OutputFor(patch, 11, 3, start, count), nullptr);
}
