/*
 * Keeps one sender's identity, its claims and the ordered patches through which it takes part in
 * shared ranges, and carries its levels into them. WriteBlock finds the patches over a block with
 * FindOverlap and passes the block to those ranges that have consumers. Adding or erasing a patch
 * marks the index stale, and the next lookup through it rebuilds it. The searches rely on patches
 * that ascend without overlap.
 */
#include "Wyre2/Ranges/LevelSource.h"

#include "Wyre2/Ranges/MemoryBudgetC.h"
#include "Wyre2/Ranges/MergeRange.h"

#include <algorithm>

namespace Wyre2 {

namespace {
// How many patches past the run's first FindOverlap looks for the run's end
// before it asks the index.
constexpr int RUN_LOOKAHEAD = 4;
} // namespace

void LevelSource::Take(uint32_t address, uint8_t applicationId)
{
    Free();
    m_address = address;
    m_applicationId = applicationId;
}

void LevelSource::Free()
{
    // The ranges are left first, while the address and application id are still set.
    RemoveAllPatches();
    m_claimed.Clear();
    m_address = 0;
    m_applicationId = 0;
    m_levelGroup = 0;
    m_engineValues.fill(0);
}

void LevelSource::ErasePatch(PatchIterator patch)
{
    m_patches.erase(patch);
    if (m_budget != nullptr)
        m_budget->Release(MemoryBudgetC::PATCH_COST);
    // The index holds iterators, one of which may be the patch just erased.
    m_dirty = true;
}

bool LevelSource::AddPatch(uint32_t slot, MergeRange& range)
{
    const uint32_t first = range.Start();
    const uint32_t last = range.Last();
    PatchIterator at = m_patches.begin();
    while (at != m_patches.end() && at->start <= last) {
        if (at->start == first && at->Last() == last) {
            at->range = &range;
            at->slot = slot;
            // The remembered slot was looked up in the previous range, so it must be found anew.
            // The index stays good, as no patch came or went.
            at->watchedSlot = NO_SLOT;
            return true;
        }
        if (at->Last() < first) {
            ++at;
            continue;
        }
        const PatchIterator overlapping = at++;
        ErasePatch(overlapping);
        break;
    }
    if (m_budget != nullptr && !m_budget->Reserve(MemoryBudgetC::PATCH_COST, 0))
        return false;
    m_patches.insert(at, SourcePatch{uint16_t(first), uint16_t(range.Count()), &range, slot, NO_SLOT});
    m_dirty = true;
    return true;
}

void LevelSource::RemovePatchAt(const MergeRange& range)
{
    PatchIterator at = FindPatchAt(range.Start());
    // FindPatchAt may land several patches early, hence the walk. If no patch starts exactly
    // there, nothing is removed.
    while (at != m_patches.end() && at->start < range.Start())
        ++at;
    if (at != m_patches.end() && at->start == range.Start())
        ErasePatch(at);
}

void LevelSource::RemoveAllPatches()
{
    while (!m_patches.empty()) {
        MergeRange& range = *m_patches.front().range;
        // The range is told of the slot the source holds there now.
        const uint32_t slot = range.FindSlot(*this);
        if (slot != NO_SLOT)
            range.RemoveSlot(slot);
        ErasePatch(m_patches.begin());
    }
    m_dirty = true;
}

void LevelSource::RefreshIndex()
{
    if (!m_dirty)
        return;
    const uint32_t entries = static_cast<uint32_t>(m_patches.size() / INDEX_STEP);
    if (m_budget != nullptr)
        m_budget->Reserve(MemoryBudgetC::IndexCost(entries), MemoryBudgetC::IndexCost(uint32_t(m_index.size())));
    m_index.clear();
    uint32_t counter = 0;
    for (PatchIterator patch = m_patches.begin(); patch != m_patches.end(); ++patch) {
        // Eight patches are counted, the next is taken and the count starts over, which indexes
        // the 9th, the 18th and so on. List iterators stay valid while other patches come and go.
        if (counter == INDEX_STEP) {
            m_index.push_back(patch);
            counter = 0;
        } else {
            ++counter;
        }
    }
    m_dirty = false;
}

LevelSource::PatchIterator LevelSource::FindPatchAt(uint32_t address)
{
    RefreshIndex();
    if (m_index.empty())
        return m_patches.begin();
    const auto after = std::upper_bound(m_index.begin(), m_index.end(), address,
                                        [](uint32_t value, const PatchIterator& patch) { return value < patch->start; });
    // With indexed starts 81 and 171, address 100 gives the patch at 81. No patch before it can
    // reach 100, since patches do not overlap.
    return after == m_index.begin() ? m_patches.begin() : *(after - 1);
}

LevelSource::PatchRun LevelSource::FindOverlap(uint32_t start, uint32_t count)
{
    const PatchRun none{m_patches.end(), m_patches.end()};
    if (count == 0)
        return none;
    const uint32_t last = start + count - 1;
    if (m_patches.empty() || m_patches.front().start > last)
        return none;
    PatchIterator first = FindPatchAt(start);
    while (first != m_patches.end() && first->Last() < start)
        ++first;
    if (first == m_patches.end() || first->start > last)
        return none;
    PatchIterator end = first;
    for (int looked = 0; looked < RUN_LOOKAHEAD && end != m_patches.end() && end->Last() < last; ++looked)
        ++end;
    if (end != m_patches.end() && end->Last() < last) {
        end = FindPatchAt(last);
        while (end != m_patches.end() && end->Last() < last)
            ++end;
    }
    if (end == m_patches.end())
        return {first, end};
    // With patches 1-10, 21-30 and 41-50, a block 5-35 stops at 41-50, which starts beyond 35 and
    // so marks the end of the run. For a block 5-45 that patch still belongs to the run, and the
    // end lies one further.
    return {first, end->start > last ? end : std::next(end)};
}

void LevelSource::BuildPatchedList(AddressRangeList& list) const
{
    list.Clear();
    for (const SourcePatch& patch : m_patches) {
        if (patch.range->OwnerCount() == 1)
            list.SetFirstAttribute(m_address, m_applicationId, AttributeSwitch::KEEP);
        else
            list.SetFirstAttribute(SHARED_SOURCE_VALUE, SHARED_SOURCE_BYTE, AttributeSwitch::KEEP);
        list.SetSecondAttribute(patch.range->Priority(), AttributeSwitch::KEEP);
        // Append writes the list's defaults, so both attributes are set before each call; the last
        // patch's values remain as the list's defaults.
        list.Append(patch.start, patch.count);
    }
}

uint8_t* LevelSource::OutputFor(const SourcePatch& patch, uint32_t start, uint32_t count, uint32_t& clippedStart,
                                uint32_t& clippedCount)
{
    const MergeRange& range = *patch.range;
    if (range.Output() == nullptr || count == 0)
        return nullptr;
    // A range 10-20 and a block of 10 addresses from 15 meet in 15-20: count 6, output from byte
    // 5. A null result leaves the clipped values untouched.
    const uint32_t first = std::max<uint32_t>(start, range.Start());
    const uint32_t last = std::min<uint32_t>(start + count - 1, range.Last());
    if (last < first)
        return nullptr;
    clippedStart = first;
    clippedCount = last - first + 1;
    return range.Output() + (first - range.Start());
}

bool LevelSource::HasConsumers(const SourcePatch& patch)
{
    return patch.range->HasConsumers();
}

bool LevelSource::WriteLevels(SourcePatch& patch, const LevelSource* watched, const uint8_t* levels, uint32_t start,
                              uint32_t count)
{
    MergeRange& range = *patch.range;
    uint32_t watchedSlot = NO_SLOT;
    if (watched != nullptr && range.HasOutput()) {
        // The slot is looked up once and kept in the patch; while none is found, each write asks
        // again.
        if (patch.watchedSlot == NO_SLOT)
            patch.watchedSlot = range.FindSlot(*watched);
        watchedSlot = patch.watchedSlot;
    }
    return range.WriteLevels(patch.slot, watchedSlot, levels, start, count);
}

LevelSource::WriteResult LevelSource::WriteBlock(const LevelSource* watched, const uint8_t* levels, uint32_t start,
                                                 uint32_t count)
{
    WriteResult result;
    const PatchRun run = FindOverlap(start, count);
    for (PatchIterator patch = run.first; patch != run.after; ++patch) {
        if (!patch->range->HasConsumers())
            continue;
        result.reachedConsumers = true;
        // The whole block is handed on, since levels[0] belongs to start and not to the patch's
        // first address.
        if (WriteLevels(*patch, watched, levels, start, count))
            result.watchedMoved = true;
    }
    return result;
}

} // namespace Wyre2
