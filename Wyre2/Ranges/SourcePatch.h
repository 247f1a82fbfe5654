#pragma once
// One range of the merge map in which a level source takes part, and the
// slot it holds there (a node of the source's patch list).

#include <cstdint>

namespace Wyre2 {

class MergeRange;

// A slot index meaning "none" (a range has slots 0 to 15).
constexpr uint32_t NO_SLOT = 16;

struct SourcePatch {
    uint16_t start = 0;
    uint16_t count = 0;
    MergeRange* range = nullptr;
    uint32_t slot = 0;
    // The watched source's slot in the range, found once; NO_SLOT until searched.
    uint32_t watchedSlot = NO_SLOT;

    uint32_t Last() const { return uint32_t(start) + count - 1; }
};

} // namespace Wyre2
