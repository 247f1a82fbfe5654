/*
 * Tallies a cue's entries into scratch part timings keyed by part number, then merges the tally
 * into the cue's real parts. Count builds the scratch records, and ApplyTo raises them where
 * needed and copies them to the real parts. All counting has to be done before ApplyTo runs, and
 * Clear has to come before a new tally, or the counts pile up on the old ones.
 */
#include "ShowDataObjects/Cues/CueTimingSummaryC.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>

#include "ShowDataObjects/Core/TimingSlotC.h"

int CueTimingSummaryC::EntryTotalTime(int entryTime, int entryDelay, const TimingSlotC& slot)
{
    const int time = entryTime >= 0 ? entryTime : slot.GetTime();
    const int delay = entryDelay >= 0 ? entryDelay : slot.GetDelay();
    // Summed in 64 bits, since two large ints could overflow before the cap is applied.
    const std::int64_t total = std::int64_t{time < 1 ? 0 : time} + (delay < 1 ? 0 : delay);
    return static_cast<int>(std::min<std::int64_t>(total, std::numeric_limits<int>::max()));
}

void CueTimingSummaryC::Count(double part, int slot, int totalTime, bool hasDiscrete)
{
    std::unique_ptr<PartTimingC>& scratch = m_scratch[part];
    if (!scratch)
        scratch = std::make_unique<PartTimingC>();
    // A number without a slot counts nothing, yet the scratch part made above stays, so HasPart
    // answers true for it.
    TimingSlotC* counted = scratch->GetSlot(slot);
    if (counted == nullptr)
        return;
    counted->SetUsed(true);
    if (totalTime > counted->GetLongest())
        counted->SetLongest(totalTime);
    if (hasDiscrete)
        counted->SetHasDiscrete(true);
}

const PartTimingC* CueTimingSummaryC::ScratchPart(double part) const
{
    auto it = m_scratch.find(part);
    return it != m_scratch.end() ? it->second.get() : nullptr;
}

void CueTimingSummaryC::ApplyTo(const std::vector<PartRef>& parts, PartTimingC* basePart, bool partsDisabled)
{
    std::set<const PartTimingC*> filled;
    for (auto& [number, scratch] : m_scratch) {
        PartTimingC* real = nullptr;
        if (partsDisabled) {
            real = basePart;
        } else {
            for (const PartRef& part : parts) {
                if (part.first == number) {
                    real = part.second;
                    break;
                }
            }
        }
        if (real == nullptr)
            continue;
        int partLongest = 0;
        for (int n = 1; n <= PartTimingC::SLOT_COUNT; ++n) {
            TimingSlotC* counted = scratch->GetSlot(n);
            TimingSlotC* own = real->GetSlot(n);
            if (counted->IsUsed()) {
                // Raised in the scratch slot too, so both records agree: counted 30 against an own
                // total of 50 gives 50 in each.
                if (own->TotalTime() > counted->GetLongest())
                    counted->SetLongest(own->TotalTime());
                partLongest = std::max(partLongest, counted->GetLongest());
            }
            own->SetHasDiscrete(counted->HasDiscrete());
            own->SetUsed(counted->IsUsed());
            own->SetLongest(counted->GetLongest());
        }
        scratch->SetLongest(partLongest);
        real->SetLongest(partLongest);
        filled.insert(real);
    }
    // Checked by record, not by number: with parts disabled the base part keeps its summary even
    // when no scratch part bears its number.
    for (const PartRef& part : parts) {
        if (part.second != nullptr && filled.count(part.second) == 0)
            part.second->ClearSummary();
    }
}
