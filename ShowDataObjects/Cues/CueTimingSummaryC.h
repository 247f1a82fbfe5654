#pragma once
// The per-part timing summary of one cue, for display: which timing slots
// the entries of each part use, the longest total time per slot and per
// part, and whether discrete times occur. The cue list counts the cue's
// entries (and the marks shown in it) into scratch parts, then hands the
// result to the cue's real part timings; see CueListC's timing summary.
// No lock: used under the context lock.

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "ShowDataObjects/Core/PartTimingC.h"

class TimingSlotC;

class CueTimingSummaryC {
public:
    // A part number and its timing record.
    using PartRef = std::pair<double, PartTimingC*>;

    // An entry's total time with a slot: its own time when that is 0 or
    // more, else the slot's; plus its own delay when 0 or more, else the
    // slot's; a time or delay below 1 (a manual time too) counts 0.
    static int EntryTotalTime(int entryTime, int entryDelay, const TimingSlotC& slot);

    // Counts one entry into the scratch part of the number (made on first
    // use): the slot (1 to 5) becomes used, its longest takes the total time
    // when larger, and has discrete is set when the entry has a discrete
    // time or delay.
    void Count(double part, int slot, int totalTime, bool hasDiscrete);
    // Whether a scratch part of the number exists.
    bool HasPart(double part) const { return m_scratch.count(part) > 0; }
    // The scratch part of the number, or null.
    const PartTimingC* ScratchPart(double part) const;

    // Hands the summary to the cue's parts: for each scratch part, lowest
    // first, the real part of the same number (basePart for every scratch
    // part when partsDisabled): a used slot whose own total time is larger
    // than the counted longest takes it; the part's longest is the largest
    // used slot's; the real slots take has discrete, used and longest, the
    // real part the longest. Every part of the cue that received nothing is
    // cleared (ClearSummary).
    void ApplyTo(const std::vector<PartRef>& parts, PartTimingC* basePart, bool partsDisabled);

    void Clear() { m_scratch.clear(); }

private:
    std::map<double, std::unique_ptr<PartTimingC>> m_scratch;
};
