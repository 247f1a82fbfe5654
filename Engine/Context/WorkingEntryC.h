#pragma once
// One number a command works on (an effect's step, ...), with two values
// the grammar fills (both -1 when the entry is made) and, for an effect
// step's entry, the value it takes: a plain level (reference type 23) or a
// level taken from a target (its type and identity). Reference type -1: no
// value given. The values are the command's alone; only the base object is
// archived.

#include <cstdint>

#include "ShowDataObjects/Core/ShowObjectC.h"
#include "ShowDataObjects/Core/TObjectId.h"

class TambFile;

class WorkingEntryC : public ShowObjectC {
public:
    void Serialize(TambFile& archive) { ShowObjectC::Serialize(archive); }

    // The reference type of a plain level.
    static constexpr std::int32_t REF_LEVEL = 23;

    std::int32_t first = -1;
    std::int32_t second = -1;
    std::int32_t refType = -1;
    double level = 0.0;
    TObjectId reference;
};
