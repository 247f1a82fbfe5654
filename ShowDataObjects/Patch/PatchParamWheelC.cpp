/*
 * Keeps a parameter's wheel key together with the slot groups cached for it, so that every path
 * replacing the groups, whether a new wheel or a copy, goes through SetSlotGroups.
 */
#include "ShowDataObjects/Patch/PatchParamWheelC.h"

PatchParamWheelC::PatchParamWheelC(std::int32_t parameterType, const CUUID& wheel)
    : m_parameterType(parameterType)
    , m_wheel(wheel)
{
}

PatchParamWheelC::PatchParamWheelC(const PatchParamWheelC& other)
    : m_parameterType(other.m_parameterType)
    , m_wheel(other.m_wheel)
{
    CopySlotGroupsFrom(other);
}

PatchParamWheelC::~PatchParamWheelC() = default;

void PatchParamWheelC::SetWheel(const CUUID& wheel)
{
    m_wheel = wheel;
    SetSlotGroups(nullptr);
}

void PatchParamWheelC::SetSlotGroups(std::unique_ptr<SlotGroups> groups)
{
    // The chosen list is part of a cached group, so the pointer must be cleared before the
    // assignment below destroys the old groups.
    m_currentSlots = nullptr;
    m_slotGroups = std::move(groups);
}

void PatchParamWheelC::CopySlotGroupsFrom(const PatchParamWheelC& other)
{
    if (&other == this)
        return;
    SetSlotGroups(other.m_slotGroups ? std::make_unique<SlotGroups>(*other.m_slotGroups) : nullptr);
}

bool PatchParamWheelC::Matches(const PatchParamWheelC& other) const
{
    return m_parameterType == other.m_parameterType && m_wheel == other.m_wheel &&
           HasSlotGroups() == other.HasSlotGroups();
}
