/*
 * Turns sizes into charges in steps of 16 bytes and keeps a signed running sum of them.
 */
#include "Wyre2/Ranges/MemoryBudgetC.h"

namespace Wyre2 {

namespace {
constexpr uint32_t GRANULE = 16;
constexpr uint32_t SHARED_RANGE_BASE = 192;
constexpr uint32_t RANGE_BASE_UNITS = 3;
} // namespace

uint32_t MemoryBudgetC::Round16(uint32_t bytes)
{
    if (bytes == 0)
        return GRANULE;
    return (bytes + GRANULE - 1) / GRANULE * GRANULE;
}

uint32_t MemoryBudgetC::IndexCost(uint32_t entries)
{
    return Round16(4 * entries) + GRANULE;
}

uint32_t MemoryBudgetC::RangeCost(uint32_t consumers, uint32_t owners, uint32_t addresses)
{
    if (owners < 2)
        return (consumers + RANGE_BASE_UNITS) * GRANULE;
    // With 1 consumer, 2 owners and 100 addresses the winners take r16(50) = 64, and the sum is
    // 192 + 16 + 64 + 224 = 496.
    const uint32_t winners = addresses <= 1 ? GRANULE : Round16(addresses / 2);
    return SHARED_RANGE_BASE + GRANULE * consumers + winners + owners * Round16(addresses);
}

bool MemoryBudgetC::Reserve(uint32_t bytes, uint32_t released)
{
    // Widening first lets a step that releases more than it takes lower the sum instead of
    // wrapping.
    m_inUse += int64_t(bytes) - int64_t(released);
    return true;
}

void MemoryBudgetC::Release(uint32_t bytes)
{
    m_inUse -= bytes;
}

} // namespace Wyre2
