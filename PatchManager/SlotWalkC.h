#pragma once
// The output tables as the tick walks them: one small step per output slot,
// in table order, with the live value of a plain slot found once per layout
// of the live list rather than on every tick. A plain slot reads one live
// value, its normal input's: it has an input, no value table, no intensity
// input with an alternative, no intensity scaling and no output curve on an
// intensity input. Its value is computed again only when the live value's
// output stamp or elapsed time moved since it was last seen (PlainValue).
// Every other slot keeps the full path, which finds and reads its values on
// every tick (the show's curves and range slots can change under it).
//
// A step holds what a quiet tick reads of a plain slot (32 bytes, so that
// the walk streams through few cache lines); the rest of the slot lies in
// its source beside it.
//
// Build after each rebuild of the tables: the steps point into the output
// groups, which must stay as they are until the next Build. Renew before
// each walk.
//
// No lock: the patch manager uses it under its locks.

#include "PatchManager/LiveLayoutStampC.h"
#include "PatchManager/OutputSlotC.h"
#include "PatchManager/SlotOutput.h"
#include "ShowDataObjects/Core/ParamValueC.h"

#include <cstdint>
#include <vector>

class ChannelLevelListC;

class SlotWalkC {
public:
    struct StepC {
        // Plain slots: the normal input's live value (null when the live
        // list has none).
        ParamValueC* value = nullptr;
        // Plain slots: the slot's value when the live value was last seen,
        // with the value's output stamp and elapsed time then (valid while
        // seen).
        std::int64_t last = 0;
        std::uint32_t stamp = 0;
        std::int32_t elapsed = 0;
        // Plain slots whose addresses follow one another from first: their
        // number; 0 for the others (their source's target has them).
        std::uint32_t first = 0;
        std::uint8_t count = 0;
        bool seen = false;
        // Whether the slot takes the full path.
        bool full = false;
    };
    struct SourceC {
        const OutputSlotC* slot = nullptr;
        const OutputGroupC* group = nullptr;
        // Plain slots: the slot whose addresses the value goes to (the
        // other axis' slot when pan and tilt are swapped), and how the
        // value is finished.
        const OutputSlotC* target = nullptr;
        std::int32_t proportion = 100;
        bool invert = false;
    };

    // Steps for every slot of the groups, in order, but for plain slots
    // without an address (they write nothing); the live values are found
    // again by the next Renew.
    void Build(const std::vector<OutputGroupC>& groups);
    // Drops the steps (the groups are about to change).
    void Clear();
    // Finds the plain slots' live values again when the live list or its
    // layout changed since the last Renew or Build.
    void Renew(ChannelLevelListC* live);
    // The next Renew finds them again whatever the list (the live data the
    // list belongs to was replaced).
    void Forget() { m_layout.Forget(); }

    std::size_t Size() const { return m_steps.size(); }
    StepC& Step(std::size_t i) { return m_steps[i]; }
    const SourceC& Source(std::size_t i) const { return m_sources[i]; }
    // Whether any group has slots.
    bool HasSlots() const { return m_hasSlots; }
    // Whether the slot reads no more than its normal input's live value.
    static bool IsPlain(const OutputSlotC& slot);

    // A plain step's slot value: the one last computed while its live
    // value's output stamp and elapsed time stay, else computed afresh.
    static std::int64_t PlainValue(StepC& step, const SourceC& source)
    {
        const ParamValueC* value = step.value;
        // Without a value a slot's value is 0, inverted or proportioned.
        if (value == nullptr)
            return 0;
        const std::uint32_t stamp = value->GetOutputStamp();
        const std::int32_t elapsed = value->GetElapsed();
        if (!step.seen || stamp != step.stamp || elapsed != step.elapsed) {
            step.last = FinishSlotValue(value->CurrentRaw(), value, source.invert, source.proportion);
            step.stamp = stamp;
            step.elapsed = elapsed;
            step.seen = true;
        }
        return step.last;
    }
    // Writes a plain step's value to its addresses.
    static void WritePlain(const StepC& step, const SourceC& source, std::int64_t value, OutputFrameC& frame)
    {
        if (step.count != 0)
            WriteSlotValueFrom(value, step.first, step.count, frame);
        else
            WriteSlotValue(value, source.target->AddressData(), source.target->AddressCount(), frame);
    }

private:
    std::vector<StepC> m_steps;
    std::vector<SourceC> m_sources;
    LiveLayoutStampC m_layout;
    bool m_hasSlots = false;
};
