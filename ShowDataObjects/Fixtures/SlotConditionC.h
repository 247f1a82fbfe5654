#pragma once
// A condition of a slot group: the current value of another parameter type
// must lie in one of the inclusive ranges.

#include <cstdint>
#include <utility>
#include <vector>

class TambFile;

class SlotConditionC {
public:
    using Range = std::pair<std::int32_t, std::int32_t>; // low, high

    // True when low <= value <= high for one range (signed comparison).
    bool Contains(std::int32_t value) const;

    // Unsigned parameter type; the ranges list (count, then each range as an
    // object holding int low and int high; a loaded range starts as 0, 255).
    bool Serialize(TambFile& archive);

    std::uint32_t m_parameterType = 0;
    std::vector<Range> m_ranges;
};
