#pragma once
// A row of a sub-kind 1 fixture description: four numbers, read from the
// library file and not stored with the show.

#include <cstdint>

class RangeRowC {
public:
    std::uint32_t m_values[4] = {0, 0, 0, 0};
};
