/*
 * Flattens the output groups into two vectors of equal length, where a step and its source share
 * an index, and keeps the live values of the plain steps up to date. Build also forgets the
 * layout, so the Renew that follows looks up each plain slot's value before the walk reads it.
 */
#include "PatchManager/SlotWalkC.h"

#include <limits>

namespace {

// The number of the target's addresses when they follow one another (none
// of them 0) and fit a step; else 0.
std::uint8_t ConsecutiveCount(const OutputSlotC& target)
{
    const std::uint32_t* addresses = target.AddressData();
    const std::size_t count = target.AddressCount();
    // The count has to fit the step's byte, so more than 255 addresses give 0 and WritePlain goes
    // through the address list. Addresses 5, 6, 7 give 3; 5, 7 give 0.
    if (count == 0 || count > std::numeric_limits<std::uint8_t>::max() || addresses[0] == 0)
        return 0;
    for (std::size_t i = 1; i < count; ++i) {
        if (addresses[i] != addresses[0] + i)
            return 0;
    }
    return static_cast<std::uint8_t>(count);
}

} // namespace

bool SlotWalkC::IsPlain(const OutputSlotC& slot)
{
    return slot.normalInput >= 0 && !slot.intensityWithAlternative && !slot.intensityScaled &&
           slot.valueTable.empty() && !(slot.normal.parameter == PARAMETER_INTENSITY && slot.curve > 0.0);
}

void SlotWalkC::Build(const std::vector<OutputGroupC>& groups)
{
    m_steps.clear();
    m_sources.clear();
    m_hasSlots = false;
    for (const OutputGroupC& group : groups) {
        m_hasSlots = m_hasSlots || !group.slots.empty();
        for (const OutputSlotC& slot : group.slots) {
            StepC step;
            SourceC source;
            source.slot = &slot;
            source.group = &group;
            step.full = !IsPlain(slot);
            if (!step.full) {
                source.target = &SwappedSlot(slot, group, slot.normal.parameter);
                source.invert = SlotInverts(slot, slot.normal.parameter);
                source.proportion = SlotProportion(slot, slot.normal.parameter);
                // Leaving before both pushes keeps the two vectors matched by index.
                if (source.target->AddressCount() == 0)
                    continue;
                step.count = ConsecutiveCount(*source.target);
                step.first = step.count != 0 ? source.target->AddressData()[0] : 0;
            }
            m_steps.push_back(step);
            m_sources.push_back(source);
        }
    }
    m_layout.Forget();
}

void SlotWalkC::Clear()
{
    m_steps.clear();
    m_sources.clear();
    m_hasSlots = false;
    m_layout.Forget();
}

void SlotWalkC::Renew(ChannelLevelListC* live)
{
    if (!m_layout.Moved(live))
        return;
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        StepC& step = m_steps[i];
        if (step.full)
            continue;
        const OutputInputC& input = m_sources[i].slot->normal;
        step.value = live != nullptr ? FindLiveValue(*live, input.channel, input.parameter) : nullptr;
        // A newly found value could carry the same stamp and elapsed time as the old one, so the
        // kept result must be dropped to force a fresh computation.
        step.seen = false;
    }
}
