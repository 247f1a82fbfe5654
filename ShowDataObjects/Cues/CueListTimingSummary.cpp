// Cue lists: the timing summary of a cue's parts for display (which timing
// slots the entries of each part use, the longest times, discrete times,
// and the three summary flags of each part), rebuilt at most once per change
// dispatch of the show. Needs the context lock held by the caller.

#include <cstdint>
#include <vector>

#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParameterCategories.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/CueTimingSummaryC.h"
#include "ShowDataObjects/Cues/ICueListRootC.h"
#include "ShowDataObjects/Cues/PartListC.h"
#include "ShowDataObjects/Cues/TargetPartC.h"

namespace {

constexpr int NEVER = -1;

// The timing slot of a parameter; intensity is parameter 1 whatever the
// type table says.
int SlotOf(int parameter, const IntMapC* types)
{
    return IsIntensityParameter(parameter) ? PartTimingC::SLOT_INTENSITY_UP : CategoryTimingSlot(parameter, types);
}

bool HasDiscreteTiming(const ParamLevelC& entry)
{
    return entry.GetTime() != TimingSlotC::NOT_SET || entry.GetDelay() != TimingSlotC::NOT_SET;
}

} // namespace

void CueListC::RefreshCueTimingSummary(double cueNumber)
{
    TargetC* cue = CueAt(cueNumber);
    if (cue == nullptr)
        return;
    const std::uint32_t now = m_root != nullptr ? m_root->GetLastDispatchTime() : 0;
    const int stamp = cue->GetStamp();
    if (stamp != NEVER && static_cast<std::int32_t>(static_cast<std::uint32_t>(stamp) - now) >= 0)
        return; // current since the last dispatch
    cue->SetStamp(static_cast<int>(now));

    TargetPartC* base = cue->GetBasePart();
    std::vector<TargetPartC*> parts;
    for (const auto& entry : cue->GetParts().Objects())
        parts.push_back(static_cast<TargetPartC*>(entry.second));

    // The three summary flags of each part.
    double markPart = NONE;
    for (TargetPartC* part : parts) {
        const double n = part->GetNumber();
        const bool pending = PartHasPendingMarks(cueNumber, n);
        part->SetHasMarks(pending);
        if (pending)
            markPart = n;
        part->SetHasAsserts(PartHasAsserts(cueNumber, n));
        part->SetHasRedundantMoves(HasRedundantMoves(cueNumber, n));
    }

    // The cue's own entries, by part and slot.
    const IntMapC* types = ParameterTypes();
    const bool autoMark = AutoMark();
    CueTimingSummaryC summary;
    ChannelLevelListC& levels = cue->GetLevels();
    for (ParamLevelC* entry = levels.FirstEntry(); entry != nullptr; entry = levels.NextEntry(entry)) {
        const int parameter = entry->GetParamNumber();
        if (!autoMark && parameter != INTENSITY && entry->GetMark() >= 0.0)
            continue; // shown in the cue it is marked into
        const double partNumber = entry->GetPart() > 0.0 ? entry->GetPart() : base->GetNumber();
        const PartTimingC& timing = cue->GetPart(partNumber)->GetTiming();
        int slot = SlotOf(parameter, types);
        if (parameter == INTENSITY && timing.HasOwnDownTime() && EntryStateAt(cueNumber, *entry) == STATE_MOVES_DOWN)
            slot = PartTimingC::SLOT_INTENSITY_DOWN;
        summary.Count(partNumber, slot,
                      CueTimingSummaryC::EntryTotalTime(entry->GetTime(), entry->GetDelay(), *timing.GetSlot(slot)),
                      HasDiscreteTiming(*entry));
    }

    // The marks shown in this cue count into its mark part.
    if (cue->IsPartMarked(NONE, false) || (autoMark && base->HasMarks())) {
        const double into = markPart != NONE ? markPart : base->GetNumber();
        const PartTimingC& timing = cue->GetPart(into)->GetTiming();
        ChannelLevelC shown(LEVEL_KIND_DISPLAY);
        for (const ChannelLevelC* record = m_channelIndex->FirstRecord(); record != nullptr; record = record->Next()) {
            while (const ParamLevelC* old = shown.FirstEntry())
                shown.RemoveEntry(old->GetParamNumber());
            shown.SetNumber(record->GetChannel());
            MarkDisplay(cue, shown, !autoMark, false, NONE);
            for (const ParamLevelC* entry = shown.FirstEntry(); entry != nullptr; entry = entry->Next()) {
                const int slot = SlotOf(entry->GetParamNumber(), types);
                summary.Count(into, slot,
                              CueTimingSummaryC::EntryTotalTime(entry->GetTime(), entry->GetDelay(),
                                                                *timing.GetSlot(slot)),
                              HasDiscreteTiming(*entry));
            }
        }
    }

    std::vector<CueTimingSummaryC::PartRef> refs;
    for (TargetPartC* part : parts)
        refs.emplace_back(part->GetNumber(), &part->GetTiming());
    summary.ApplyTo(refs, &base->GetTiming(), !cue->ArePartsEnabled());
}
