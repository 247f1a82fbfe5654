#pragma once
// The wheel assigned to one parameter of a patch entry: the parameter type
// (the key within the entry), the library key of the wheel, colour-filter or
// image description, and a cache of the slot groups that the parameter range
// functions built from that wheel, with the slot list they chose last.
//
// A copy takes the key, the wheel and a deep copy of the slot groups; its
// chosen slot list starts unset. No lock: used under the context lock.

#include <cstdint>
#include <memory>
#include <vector>

#include "Acn/Ids/CUUID.h"
#include "ShowDataObjects/Fixtures/SlotGroupC.h"

class PatchParamWheelC {
public:
    using SlotGroups = std::vector<SlotGroupC>;
    using SlotList = std::vector<FixtureSlotC>;

    PatchParamWheelC() = default;
    PatchParamWheelC(std::int32_t parameterType, const CUUID& wheel);
    PatchParamWheelC(const PatchParamWheelC& other);
    PatchParamWheelC& operator=(const PatchParamWheelC&) = delete;
    // Frees the slot groups.
    virtual ~PatchParamWheelC();

    std::int32_t GetParameterType() const { return m_parameterType; }
    const CUUID& GetWheel() const { return m_wheel; }
    // A new wheel drops the cached slot groups and the chosen slot list.
    void SetParameterType(std::int32_t type) { m_parameterType = type; }
    void SetWheel(const CUUID& wheel);

    bool HasSlotGroups() const { return m_slotGroups != nullptr; }
    SlotGroups* GetSlotGroups() const { return m_slotGroups.get(); }
    // Takes the groups (null drops them); the chosen slot list is unset.
    void SetSlotGroups(std::unique_ptr<SlotGroups> groups);
    // A deep copy of other's groups, or none when it has none.
    void CopySlotGroupsFrom(const PatchParamWheelC& other);

    // The slot list chosen last: the slots of one of the cached groups.
    const SlotList* GetCurrentSlots() const { return m_currentSlots; }
    void SetCurrentSlots(const SlotList* slots) { m_currentSlots = slots; }

    // Same parameter type, same wheel, both with or both without groups.
    bool Matches(const PatchParamWheelC& other) const;

private:
    std::int32_t m_parameterType = 0;
    CUUID m_wheel;
    std::unique_ptr<SlotGroups> m_slotGroups;
    const SlotList* m_currentSlots = nullptr;
};
