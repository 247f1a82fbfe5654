#pragma once
// The bookkeeping budget of the older line's level protocol: what its range
// lists, sources, patches and merge ranges cost, charged where they are made
// and given back where they go. The console runs its level protocol without
// a limit, so the budget never refuses; it only keeps the sum, which tests
// read to check the charges.
//
// Costs, with r16(x) = x rounded up to a multiple of 16 and r16(0) = 16:
// a source patch 32 bytes; a patch index of e entries r16(4 e) + 16; a merge
// range with k consumers and at most one owner (k + 3) x 16; with s >= 2
// owners over n addresses 192 + 16 k + r16(n / 2) (16 when n <= 1) + s r16(n).
//
// Not thread-safe: the protocol engine's thread owns it.

#include <cstdint>

namespace Wyre2 {

class MemoryBudgetC {
public:
    static constexpr uint32_t PATCH_COST = 32;

    static uint32_t Round16(uint32_t bytes);
    static uint32_t IndexCost(uint32_t entries);
    static uint32_t RangeCost(uint32_t consumers, uint32_t owners, uint32_t addresses);

    // Takes bytes in place of released ones; always granted.
    bool Reserve(uint32_t bytes, uint32_t released);
    void Release(uint32_t bytes);
    int64_t InUse() const { return m_inUse; }

private:
    int64_t m_inUse = 0;
};

} // namespace Wyre2
