#pragma once
// The output tables as the tick walks them: one small step per output slot,
// in table order, with the live value of a plain slot found once per layout
// of the live list rather than on every tick. A plain slot reads one live
// value, its normal input's: it has an input, no value table, no intensity
// input with an alternative, no intensity scaling and no output curve on an
// intensity input. Every other slot keeps the full path, which finds its
// values on every tick.
//
// Build after each rebuild of the tables: the steps point into the output
// groups, which must stay as they are until the next Build. Renew before
// each walk.
//
// No lock: the patch manager uses it under its locks.

#include "PatchManager/LiveLayoutStampC.h"
#include "PatchManager/OutputSlotC.h"

#include <cstdint>
#include <vector>

class ChannelLevelListC;
class ParamValueC;

class SlotWalkC {
public:
    struct StepC {
        // Plain slots: the normal input's live value (null when the live
        // list has none), and the addresses it goes to (the other axis'
        // slot's when pan and tilt are swapped).
        ParamValueC* value = nullptr;
        const std::uint32_t* addresses = nullptr;
        std::uint32_t count = 0;
        // Plain slots: 100 for none.
        std::int32_t proportion = 100;
        bool invert = false;
        // Whether the slot takes the full path.
        bool full = false;
        const OutputSlotC* slot = nullptr;
        const OutputGroupC* group = nullptr;
    };

    // Steps for every slot of the groups, in order; the live values are
    // found again by the next Renew.
    void Build(const std::vector<OutputGroupC>& groups);
    // Drops the steps (the groups are about to change).
    void Clear();
    // Finds the plain slots' live values again when the live list or its
    // layout changed since the last Renew or Build.
    void Renew(ChannelLevelListC* live);

    const std::vector<StepC>& Steps() const { return m_steps; }
    // Whether any group has slots.
    bool HasSlots() const { return !m_steps.empty(); }
    // Whether the slot reads no more than its normal input's live value.
    static bool IsPlain(const OutputSlotC& slot);

private:
    std::vector<StepC> m_steps;
    LiveLayoutStampC m_layout;
};
