#include "PatchManager/SlotWalkC.h"

#include "PatchManager/SlotOutput.h"

bool SlotWalkC::IsPlain(const OutputSlotC& slot)
{
    return slot.normalInput >= 0 && !slot.intensityWithAlternative && !slot.intensityScaled &&
           slot.valueTable.empty() && !(slot.normal.parameter == PARAMETER_INTENSITY && slot.curve > 0.0);
}

void SlotWalkC::Build(const std::vector<OutputGroupC>& groups)
{
    m_steps.clear();
    for (const OutputGroupC& group : groups) {
        for (const OutputSlotC& slot : group.slots) {
            StepC step;
            step.slot = &slot;
            step.group = &group;
            step.full = !IsPlain(slot);
            if (!step.full) {
                const OutputSlotC& target = SwappedSlot(slot, group, slot.normal.parameter);
                step.addresses = target.AddressData();
                step.count = static_cast<std::uint32_t>(target.AddressCount());
                step.invert = SlotInverts(slot, slot.normal.parameter);
                step.proportion = SlotProportion(slot, slot.normal.parameter);
            }
            m_steps.push_back(step);
        }
    }
    m_layout.Forget();
}

void SlotWalkC::Clear()
{
    m_steps.clear();
    m_layout.Forget();
}

void SlotWalkC::Renew(ChannelLevelListC* live)
{
    if (!m_layout.Moved(live))
        return;
    for (StepC& step : m_steps) {
        if (!step.full)
            step.value =
                live != nullptr ? FindLiveValue(*live, step.slot->normal.channel, step.slot->normal.parameter) : nullptr;
    }
}
