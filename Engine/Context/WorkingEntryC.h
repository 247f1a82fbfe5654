#pragma once
// One number a command works on (an effect's step, ...), with two values
// the grammar fills; both are -1 when the entry is made.

#include <cstdint>

#include "ShowDataObjects/Core/ShowObjectC.h"

class TambFile;

class WorkingEntryC : public ShowObjectC {
public:
    void Serialize(TambFile& archive) { ShowObjectC::Serialize(archive); }

    std::int32_t first = -1;
    std::int32_t second = -1;
};
