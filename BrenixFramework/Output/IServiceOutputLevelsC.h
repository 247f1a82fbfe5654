#pragma once
// The older line's output-level service: the console's levels to the line's
// gateways, for slots 0 to 32767.

#include "BrenixFramework/Output/INs2ServiceC.h"

#include <cstdint>

class IServiceOutputLevelsC : public INs2ServiceC {
public:
    static constexpr int LAST_SLOT = 0x7FFF;
    static constexpr int SLOT_COUNT = LAST_SLOT + 1;

    virtual void SetPriority(uint8_t priority) = 0;
    // Stores the bytes that differ from firstSlot (from 0) on and marks them
    // changed; clamped to slot 32767.
    virtual void Levels(int firstSlot, int count, const uint8_t* levels) = 0;
    // Marks the slots patched (and changed).
    virtual void AddPatch(int firstSlot, int count) = 0;
    // Unmarks them.
    virtual void ClearPatch(int firstSlot, int count) = 0;
    // Sends the patch changes.
    virtual void ApplyPatch() = 0;
};
