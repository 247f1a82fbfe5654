// Random sequences of claims, withdrawals, expiry, removals and level writes
// against a per-address model of owners, priorities and the merged level.

#include "RangesFixtures.h"

#include "Wyre2/Ranges/LevelSource.h"
#include "Wyre2/Ranges/LevelSourceTable.h"
#include "Wyre2/Ranges/MemoryBudgetC.h"
#include "Wyre2/Ranges/MergeRange.h"
#include "Wyre2/Ranges/RangeMergeMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace Wyre2;
using namespace Wyre2Test;

namespace {

// More sources than a range admits at equal priority.
constexpr int SOURCES = 18;
// Source s sits at address 100 + s. IndexOf subtracts the same base to get back the index used for
// owner bits and arrays.
constexpr uint32_t FIRST_SOURCE_ADDRESS = 100;
// Claims fall into two windows: the low addresses (up to a last one that
// each run sets: a narrow window crowds the owners) and the top of the space.
constexpr uint32_t HIGH_WINDOW_FIRST = 32600;

// One address as the merge should see it.
struct AddressStateC {
    uint32_t owners = 0; // a bit per source
    uint32_t priority = 0;
    // An entry counts only while its source shares the address with another owner. A lone owner's
    // level is kept in merged instead, so its entry here may be stale.
    std::array<uint8_t, SOURCES> levels{};
    // Survives changes of ownership: it keeps its value when the last owner leaves or a higher
    // claim takes over, until the next admitted write.
    uint8_t merged = 0;

    int OwnerCount() const { return std::popcount(owners); }
    // Entries of sources that are not owners are skipped, because they may hold old levels.
    // Without owners the result is 0.
    uint8_t Highest() const
    {
        uint8_t best = 0;
        for (int s = 0; s < SOURCES; ++s) {
            if ((owners >> s) & 1u)
                best = std::max(best, levels[s]);
        }
        return best;
    }
    // Gives the index of the lowest set bit, so it names the owner only when exactly one bit is
    // set; with none it would give 32, which is no valid index.
    int OnlyOwner() const { return std::countr_zero(owners); }

    // Takes a source out and settles what the address shows next. With levels 40 and 30, the first
    // owner leaving makes merged 30; when the second leaves too, merged stays 30 and only the
    // priority falls to 0.
    void Leave(int source)
    {
        const uint32_t bit = 1u << source;
        // Callers pass whole claims and stretches, which may include addresses where this source
        // was refused or displaced, so a non-owner must change nothing.
        if ((owners & bit) == 0)
            return;
        owners &= ~bit;
        if (OwnerCount() == 0)
            priority = 0;
        else if (OwnerCount() == 1)
            merged = levels[OnlyOwner()];
        else
            merged = Highest();
    }

    // Decides by comparing the claim with the current priority. Lower: a sharing owner leaves, a
    // lone owner keeps the address at the new priority, an outsider is refused. Equal: the source
    // joins if there is room. Higher: it becomes the only owner, even where it was sharing before.
    void Claim(int source, uint32_t claimed)
    {
        const uint32_t bit = 1u << source;
        const int count = OwnerCount();
        // The count test matters: a free address has priority 0 and accepts a claim of any
        // priority, including 0.
        if (count > 0 && claimed < priority) {
            if ((owners & bit) != 0) {
                if (count >= 2)
                    Leave(source);
                else
                    priority = claimed;
            }
            return;
        }
        // Repeating an equal claim must not reach the joining code below, which would reset the
        // source's level to 0.
        if (count > 0 && claimed == priority && (owners & bit) != 0)
            return;
        if (count == 0 || claimed > priority) {
            // The assignment drops the other owners at once. merged is left alone, so the address
            // goes on showing the old level until the new owner writes.
            owners = bit;
            priority = claimed;
            return;
        }
        // An equal claim finds no free slot, so the source stays out and the owners remain as they
        // are.
        if (count == int(MergeRange::SLOT_COUNT))
            return;
        // While alone, the owner wrote to merged only. Its own entry must be filled before a
        // second owner joins, or Highest would later compare a stale level.
        if (count == 1)
            levels[OnlyOwner()] = merged;
        owners |= bit;
        // The newcomer starts at 0, which cannot raise the maximum, so merged needs no update
        // here.
        levels[source] = 0;
    }

    // A write by a lone owner sets the level directly; a write by a sharing owner can also lower
    // it, so the maximum is taken again over the owners.
    void Write(int source, uint8_t value)
    {
        if (((owners >> source) & 1u) == 0)
            return;
        if (OwnerCount() == 1) {
            merged = value;
        } else {
            levels[source] = value;
            merged = Highest();
        }
    }
};

// Runs the real table and map beside the per-address model. Step applies one random operation to
// both sides, and Check then compares owners, priorities, levels and patches. Every random choice
// comes from m_random, so adding or moving a draw changes the whole sequence for a given seed.
class MergeDifferentialC {
public:
    // Each expiry step moves the clock on by up to clockStep ms.
    MergeDifferentialC(uint32_t seed, uint32_t lowWindowLast, uint32_t clockStep)
        : m_lowWindowLast(lowWindowLast), m_clockStep(clockStep), m_random(seed), m_table(&m_lost, &m_budget), m_map(&m_budget), m_first(1), m_second(2),
          m_addresses(LAST_ADDRESS + 1)
    {
        // Both consumers cover the map, so Check can demand the same level from two separate
        // buffers.
        m_first.AttachTo(m_map);
        m_second.AttachTo(m_map);
        // What the engine does with a lost source.
        m_lost.then = [this](LevelSource& source) {
            // The claimed ranges are taken out of the map while the source still exists; that must
            // leave it without patches. Removal from the table comes last, and the reference is
            // not used after it.
            m_map.RemoveSourceRanges(source.ClaimedRanges(), source);
            EXPECT_TRUE(source.Patches().empty());
            m_table.RemoveSource(source);
        };
        // The array has no initializer of its own. Zero matches the clock's starting value.
        m_lastHeard.fill(0);
    }

    // What the last step did, for the failure message.
    const std::string& LastStep() const { return m_lastStep; }

    // One roll from 0 to 99 is compared with running sums of the shares. In a crowded run 0 to 64
    // is an advert, 65 and 66 a withdrawal, 67 to 96 a level write, 97 and 98 an expiry, and 99 a
    // removal.
    void Step()
    {
        const uint32_t roll = Below(100);
        // Drawn for expiry steps too, where the table decides which sources go and this one has no
        // bearing.
        const int source = int(Below(SOURCES));
        m_lastStep = "source " + std::to_string(source) + ": ";
        // Shares of adverts, withdrawals, level writes and expiry steps in
        // percent; the rest removes a source. A crowded run mostly claims.
        const std::array<uint32_t, 4> shares = m_lowWindowLast < 100 ? std::array<uint32_t, 4>{65, 2, 30, 2}
                                                                      : std::array<uint32_t, 4>{40, 10, 35, 10};
        if (roll < shares[0])
            Advert(source);
        else if (roll < shares[0] + shares[1])
            Withdraw(source);
        else if (roll < shares[0] + shares[1] + shares[2])
            Levels(source);
        else if (roll < shares[0] + shares[1] + shares[2] + shares[3])
            Expire();
        else
            Remove(source);
    }

    // A failed ASSERT in one of the helpers ends that helper only, so the loops here carry on; the
    // test notices through ASSERT_NO_FATAL_FAILURE around the whole call.
    void Check()
    {
        // The nodes cover 1 to 32767 without gap or overlap.
        std::set<const MergeRange*> nodes;
        // Holds the address at which the next node must start. After the loop it must be one past
        // the last address, which proves that the chain reaches the end.
        uint32_t next = FIRST_ADDRESS;
        const MergeRange* previous = nullptr;
        for (const MergeRange* node = m_map.First(); node != nullptr; node = node->Next()) {
            ASSERT_EQ(node->Start(), next);
            ASSERT_GE(node->Count(), 1u);
            ASSERT_EQ(node->Previous(), previous);
            next = node->Last() + 1;
            previous = node;
            nodes.insert(node);
            CheckNode(*node);
        }
        ASSERT_EQ(next, LAST_ADDRESS + 1);
        ASSERT_EQ(nodes.size(), m_map.NodeCount());

        for (int s = 0; s < SOURCES; ++s)
            CheckPatches(s, nodes);
        // No consumer may have an address marked as sourced that nobody owns in the model.
        for (const WholeConsumerC* consumer : {&m_first, &m_second}) {
            for (const RangeEntry& entry : consumer->consumer.Sourced().Entries()) {
                for (uint32_t address = entry.start; address <= entry.Last(); ++address)
                    ASSERT_NE(m_addresses[address].owners, 0u) << "sourced without owner " << address;
            }
        }
        // The loop above rules out marks without an owner. Equal totals then rule out owned
        // addresses without a mark, given that the entries do not overlap.
        uint32_t owned = 0;
        uint32_t sourced = 0;
        for (uint32_t address = FIRST_ADDRESS; address <= LAST_ADDRESS; ++address)
            owned += m_addresses[address].owners != 0 ? 1 : 0;
        for (const RangeEntry& entry : m_first.consumer.Sourced().Entries())
            sourced += entry.count;
        ASSERT_EQ(sourced, owned);
    }

private:
    bool InWindow(uint32_t address) const { return address <= m_lowWindowLast || address >= HIGH_WINDOW_FIRST; }

    // bound must be at least 1, since 0 - 1 wraps to the largest uint32_t.
    uint32_t Below(uint32_t bound) { return std::uniform_int_distribution<uint32_t>(0, bound - 1)(m_random); }

    uint32_t AddressOf(int source) const { return FIRST_SOURCE_ADDRESS + uint32_t(source); }
    // Reads the source's address, so the pointer must not be null.
    int IndexOf(const LevelSource* source) const { return int(source->Address() - FIRST_SOURCE_ADDRESS); }

    // A stretch in one of the windows: (start, count).
    std::pair<uint32_t, uint32_t> Stretch(uint32_t after)
    {
        // Once after lies in the high window there is no way back to the low one; before that, one
        // call in five goes high.
        const bool high = after >= HIGH_WINDOW_FIRST || Below(5) == 0;
        const uint32_t floor = high ? std::max(after, HIGH_WINDOW_FIRST) : after;
        const uint32_t ceiling = high ? LAST_ADDRESS : m_lowWindowLast;
        // A count of 0 tells callers that no room is left after the given address. The test also
        // keeps the unsigned differences below from wrapping.
        if (floor > ceiling)
            return {0, 0};
        // A crowded run mostly claims its whole window.
        if (m_lowWindowLast < 100 && Below(10) < 7)
            return {floor, ceiling - floor + 1};
        // Both draws are cut off at the window's end. With floor 390 and ceiling 400 the start is
        // 390 to 400, and a start of 400 leaves a count of exactly 1.
        const uint32_t start = floor + Below(std::min<uint32_t>(60, ceiling - floor + 1));
        const uint32_t count = 1 + Below(std::min<uint32_t>(50, ceiling - start + 1));
        return {start, count};
    }

    std::vector<ClaimRange> RandomClaim()
    {
        std::vector<ClaimRange> ranges;
        // A crowded run (narrow window) seldom claims nothing or another priority.
        const bool crowded = m_lowWindowLast < 100;
        // One to three entries in a crowded run, none to three otherwise. An empty list makes
        // Advert remove the source.
        const uint32_t entries = crowded ? 1 + Below(3) : Below(4);
        uint32_t after = FIRST_ADDRESS;
        for (uint32_t i = 0; i < entries; ++i) {
            const auto [start, count] = Stretch(after);
            if (count == 0)
                break;
            // Mostly one priority, so that ranges are shared.
            const uint32_t priority = Below(crowded ? 40 : 4) == 0 ? 1000 * Below(4) : 2000;
            ranges.push_back({start, count, priority});
            // Starting the next stretch behind this one keeps the entries ascending and free of
            // overlap.
            after = start + count;
        }
        return ranges;
    }

    LevelSource* Active(int source) { return m_table.FindSource(AddressOf(source), 1); }

    void LeaveEverywhere(int source)
    {
        for (AddressStateC& state : m_addresses)
            state.Leave(source);
    }

    // Replaces the source's claim the way an advert does: what is no longer claimed goes first,
    // then the new ranges are applied. The model must follow the same order to end up with the
    // same owners and levels.
    void Advert(int source)
    {
        LevelSource* entry = Active(source);
        if (entry == nullptr)
            entry = m_table.AddSource(AddressOf(source), 1);
        ASSERT_NE(entry, nullptr);
        entry->SetLastHeard(m_now);
        m_lastHeard[source] = m_now;
        const std::vector<ClaimRange> ranges = RandomClaim();
        const AddressRangeList claim = Claim(ranges);
        m_lastStep += "advert";
        for (const ClaimRange& range : ranges)
            m_lastStep += " " + std::to_string(range.start) + "+" + std::to_string(range.count) + "@" +
                          std::to_string(range.priority);

        // A copy, so that the subtraction leaves the source's own list intact. If it held 1 to 30
        // and now claims 10 to 19, then 1 to 9 and 20 to 30 are dropped.
        AddressRangeList dropped = entry->ClaimedRanges();
        dropped.Subtract(claim);
        if (!dropped.IsEmpty())
            m_map.RemoveSourceRanges(dropped, *entry);
        for (const RangeEntry& range : dropped.Entries()) {
            for (uint32_t address = range.start; address <= range.Last(); ++address)
                m_addresses[address].Leave(source);
        }
        if (claim.IsEmpty()) {
            m_table.RemoveSource(*entry);
            LeaveEverywhere(source);
            return;
        }
        m_map.ApplySourceRanges(claim, *entry);
        // Stores the claim as made, including parts the map refused because of priority or full
        // slots.
        entry->ClaimedRanges().Assign(claim);
        for (const ClaimRange& range : ranges) {
            for (uint32_t address = range.start; address < range.start + range.count; ++address)
                m_addresses[address].Claim(source, range.priority);
        }
    }

    // The stretches are random and need not touch anything the source owns, so this also covers
    // withdrawals that have no effect.
    void Withdraw(int source)
    {
        LevelSource* entry = Active(source);
        if (entry == nullptr)
            return;
        std::vector<std::pair<uint32_t, uint32_t>> stretches;
        uint32_t after = FIRST_ADDRESS;
        for (uint32_t i = 0, n = 1 + Below(2); i < n; ++i) {
            const auto stretch = Stretch(after);
            if (stretch.second == 0)
                break;
            stretches.push_back(stretch);
            after = stretch.first + stretch.second;
        }
        const AddressRangeList ranges = Ranges(stretches);
        m_lastStep += "withdraw";
        for (const auto& [start, count] : stretches)
            m_lastStep += " " + std::to_string(start) + "+" + std::to_string(count);
        m_map.RemoveSourceRanges(ranges, *entry);
        // Without this, a later advert or loss would hand the withdrawn addresses to the map
        // again.
        entry->ClaimedRanges().Subtract(ranges);
        for (const auto& [start, count] : stretches) {
            for (uint32_t address = start; address < start + count; ++address)
                m_addresses[address].Leave(source);
        }
    }

    void Levels(int source)
    {
        LevelSource* entry = Active(source);
        if (entry == nullptr)
            return;
        const auto [start, count] = Stretch(FIRST_ADDRESS);
        std::vector<uint8_t> levels(count);
        // Seven levels in eight are 0, 10, 20 or 30, which makes ties between owners frequent; the
        // rest use the full range.
        for (uint8_t& level : levels)
            level = Below(8) == 0 ? uint8_t(Below(256)) : uint8_t(Below(4) * 10);
        // Source 0 is passed as the watched source, and the pointer is null while it is not in the
        // table.
        entry->WriteBlock(Active(0), levels.data(), start, count);
        m_lastStep += "levels " + std::to_string(start) + "+" + std::to_string(count);
        for (uint32_t i = 0; i < count; ++i)
            m_addresses[start + i].Write(source, levels[i]);
    }

    void Expire()
    {
        m_now += Below(m_clockStep);
        m_lastStep += "expire at " + std::to_string(m_now);
        // The list of losses grows over the whole run, so the old size marks where this step's
        // entries begin.
        const size_t before = m_lost.lost.size();
        m_table.ExpireSources(m_now);
        // In the order they were lost: the last owner of a range leaves its levels behind.
        for (size_t i = before; i < m_lost.lost.size(); ++i)
            LeaveEverywhere(int(m_lost.lost[i].first - FIRST_SOURCE_ADDRESS));
        for (int s = 0; s < SOURCES; ++s) {
            // The clock only moves forward, so the unsigned difference cannot wrap. m_lastHeard
            // changes with adverts alone.
            const bool silent = m_now - m_lastHeard[s] > LevelSourceTable::SILENCE_LIMIT_MS;
            ASSERT_FALSE(silent && Active(s) != nullptr) << s;
        }
    }

    void Remove(int source)
    {
        m_lastStep += "remove";
        if (LevelSource* entry = Active(source)) {
            // No RemoveSourceRanges call comes first here, unlike in the loss handler. Check still
            // expects that no node names the source afterwards.
            m_table.RemoveSource(*entry);
            LeaveEverywhere(source);
        }
    }

    // Collects the node's owners into one bit mask and compares it with the model at each address
    // in the windows, because a node has the same owners and priority throughout.
    void CheckNode(const MergeRange& node)
    {
        uint32_t owners = 0;
        if (node.IsShared()) {
            ASSERT_GE(node.OwnerCount(), 2u);
            ASSERT_LE(node.OwnerCount(), MergeRange::SLOT_COUNT);
            ASSERT_EQ(node.SingleOwner(), nullptr);
            uint32_t occupied = 0;
            // Owners that leave can open gaps between occupied slots, so the scan covers every
            // slot instead of stopping at OwnerCount.
            for (uint32_t slot = 0; slot < MergeRange::SLOT_COUNT; ++slot) {
                if (node.Slot(slot)->IsOccupied()) {
                    ++occupied;
                    owners |= 1u << IndexOf(node.Slot(slot)->source);
                    ASSERT_EQ(node.Slot(slot)->levels.size(), node.Count());
                }
            }
            ASSERT_EQ(occupied, node.OwnerCount());
        } else if (node.OwnerCount() == 1) {
            ASSERT_NE(node.SingleOwner(), nullptr);
            owners = 1u << IndexOf(node.SingleOwner());
        } else {
            ASSERT_EQ(node.OwnerCount(), 0u);
            ASSERT_EQ(node.Priority(), 0u);
        }
        ASSERT_EQ(node.Consumers().size(), 2u);
        for (uint32_t address = node.Start(); address <= node.Last(); ++address) {
            if (!InWindow(address)) {
                ASSERT_EQ(owners, 0u) << address;
                // Nothing is ever claimed between the windows, so the loop jumps over them. For a
                // node from 350 to 32767 and a low window ending at 400, address 401 becomes 32599
                // and the loop's increment lands on 32600.
                address = address < HIGH_WINDOW_FIRST ? std::min(node.Last(), HIGH_WINDOW_FIRST - 1) : address;
                continue;
            }
            const AddressStateC& model = m_addresses[address];
            ASSERT_EQ(owners, model.owners) << "owners of " << address;
            if (owners != 0) {
                ASSERT_EQ(node.Priority(), model.priority) << "priority of " << address;
            }
            ASSERT_EQ(m_first.At(address), model.merged) << "level of " << address;
            ASSERT_EQ(m_second.At(address), model.merged) << "second consumer at " << address;
            if (node.IsShared()) {
                const uint32_t offset = address - node.Start();
                // On a tie either owner may be the winner, so the check compares the winner's
                // level and not its identity.
                const SourceSlot* winner = node.Slot(node.Winners().Get(offset));
                ASSERT_TRUE(winner->IsOccupied()) << "winner of " << address;
                ASSERT_EQ(winner->levels[offset], model.merged) << "winner's level at " << address;
            }
        }
    }

    // A source in the table must have one patch for each node it owns, in address order; a source
    // outside it must not appear in any node.
    void CheckPatches(int source, const std::set<const MergeRange*>& nodes)
    {
        LevelSource* entry = Active(source);
        if (entry == nullptr) {
            for (const MergeRange* node : nodes) {
                if (node->IsShared()) {
                    // An empty slot counts as -1, which equals no source index.
                    for (uint32_t slot = 0; slot < MergeRange::SLOT_COUNT; ++slot)
                        ASSERT_NE(node->Slot(slot)->source == nullptr ? -1 : IndexOf(node->Slot(slot)->source), source);
                } else if (node->SingleOwner() != nullptr) {
                    ASSERT_NE(IndexOf(node->SingleOwner()), source);
                }
            }
            return;
        }
        size_t held = 0;
        for (const MergeRange* node : nodes)
            held += node->FindSlot(*entry) != NO_SLOT ? 1 : 0;
        ASSERT_EQ(entry->Patches().size(), held) << "patches of " << source;
        // Addresses start at 1, so 0 lets the first patch pass. After that each patch must begin
        // behind the end of the one before.
        uint32_t previousLast = 0;
        for (const SourcePatch& patch : entry->Patches()) {
            ASSERT_TRUE(nodes.count(patch.range) == 1) << "patch of a removed node";
            ASSERT_EQ(patch.start, patch.range->Start());
            ASSERT_EQ(patch.count, patch.range->Count());
            ASSERT_GT(patch.start, previousLast);
            previousLast = patch.Last();
            const uint32_t slot = patch.range->FindSlot(*entry);
            ASSERT_NE(slot, NO_SLOT);
            // A range with a lone owner has no slots in use, so the stored slot number is compared
            // for shared ranges only.
            if (patch.range->IsShared()) {
                ASSERT_EQ(patch.slot, slot);
            }
        }
    }

    uint32_t m_lowWindowLast;
    uint32_t m_clockStep;
    std::mt19937 m_random;
    // m_lost and m_budget come before the table and map that receive their addresses. Members are
    // built in this order and destroyed in reverse, so both outlive their users.
    RecordingSourceLostC m_lost;
    MemoryBudgetC m_budget;
    LevelSourceTable m_table;
    RangeMergeMap m_map;
    WholeConsumerC m_first;
    WholeConsumerC m_second;
    // Indexed directly by address; entry 0 is unused.
    std::vector<AddressStateC> m_addresses;
    std::array<uint32_t, SOURCES> m_lastHeard;
    uint32_t m_now = 0;
    std::string m_lastStep;
};

} // namespace

TEST(MergeMapDifferential, RandomSequencesAgreeWithAPerAddressModel)
{
    struct Run {
        uint32_t seed;
        uint32_t lowWindowLast;
        uint32_t clockStep;
    };
    // The narrow window with a slow clock fills ranges up to their 16 owners.
    for (const Run& each :
         {Run{71, 400, 20000}, Run{7071, 400, 20000}, Run{20261215, 400, 20000}, Run{1971, 30, 1000}}) {
        const uint32_t seed = each.seed;
        MergeDifferentialC run(seed, each.lowWindowLast, each.clockStep);
        // Checking after every step means that a failure points at the first operation where map
        // and model part.
        for (int step = 0; step < 1200; ++step) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " step " << step);
            run.Step();
            ASSERT_NO_FATAL_FAILURE(run.Check()) << run.LastStep();
        }
    }
}
