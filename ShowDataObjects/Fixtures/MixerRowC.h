#pragma once
// One row of a parameter's mixer table: one entry per function of the
// parameter, in function order, and the two numbers given after "SLOT".

#include <cstdint>
#include <vector>

#include "ShowDataObjects/Fixtures/MixerEntryC.h"

class MixerRowC {
public:
    // Unsigned x, unsigned y, int count of entries, each entry.
    bool Serialize(TambFile& archive);

    std::vector<MixerEntryC> m_entries;
    std::uint32_t m_x = 0;
    std::uint32_t m_y = 0;
};
