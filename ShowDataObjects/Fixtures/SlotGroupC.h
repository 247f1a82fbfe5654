#pragma once
// A group of slots of a fixture function, chosen when all its conditions
// hold (no conditions: the group always applies).

#include <vector>

#include "ShowDataObjects/Fixtures/FixtureSlotC.h"
#include "ShowDataObjects/Fixtures/SlotConditionC.h"

class SlotGroupC {
public:
    // Appends a copy of the slot, then gives every slot the only-slot flag 1
    // when the group holds exactly one slot, else 0.
    void AppendSlot(const FixtureSlotC& slot);
    void AppendSlot(FixtureSlotC&& slot);

    // Conditions list, then slots list (loaded slots appended by the
    // only-slot rule).
    bool Serialize(TambFile& archive);

    std::vector<SlotConditionC> m_conditions;
    std::vector<FixtureSlotC> m_slots;
};
