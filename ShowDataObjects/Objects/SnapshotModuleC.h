#pragma once
// One encoder module record of a snapshot: a kind (0, 1 or 2 as recorded),
// a value and three slots, each a target identity and an integer. What they
// mean is the encoder subsystem's; this object stores and copies them. A
// plain value; no lock.

#include <array>
#include <cstdint>

#include "ShowDataObjects/Core/TObjectId.h"

class TambFile;

class SnapshotModuleC {
public:
    static constexpr int SLOT_COUNT = 3;

    struct SlotC {
        TObjectId target;
        std::int32_t value = 0;
    };

    // Kind and value 0; three slots of an unset identity and 0.
    SnapshotModuleC() = default;

    // One object of version 0: kind, value, a slot count (3 when storing),
    // then each slot as one object (its int, then its identity). Loading
    // fills at most the three slots; further stored slots are read and
    // dropped.
    void Serialize(TambFile& archive);

    std::int32_t kind = 0;
    std::int32_t value = 0;
    std::array<SlotC, SLOT_COUNT> slots{};
};
