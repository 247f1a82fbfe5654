#pragma once
// One owner's place in a shared merge range: the source and its latest
// levels for the range's addresses.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Wyre2 {

class LevelSource;

struct SourceSlot {
    LevelSource* source = nullptr;
    std::vector<uint8_t> levels;

    bool IsOccupied() const { return source != nullptr; }
    // Makes the buffer (size bytes, zeroed) when missing and sets the source.
    void Assign(uint32_t size, LevelSource* owner)
    {
        if (levels.empty())
            levels.assign(size, 0);
        source = owner;
    }
    // No source; the buffer zeroed.
    void Empty()
    {
        source = nullptr;
        std::fill(levels.begin(), levels.end(), uint8_t(0));
    }
};

} // namespace Wyre2
