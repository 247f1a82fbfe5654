#pragma once
// The wait before a connection retry: a draw within the bounds of the pair
// that the attempt count picks (count < 0: pair 0; 0, 1, 2: pairs 1 to 3;
// 3 or more: pair 4). A bound of 0 s stands for 500 ms. Draws come from a
// seeded generator of 15-bit numbers: a draw r within the bounds is the
// delay, else r + minimum when that is within them, else the next draw; so
// the result always lies within the bounds, though not evenly spread.
// Logs "ACNConnect::GetDelay: count %i, wait %d ms" for every result.

#include "Acn/CACNLog.h"
#include "Acn/Connection/ACNConnectOptions.h"

#include <cstdint>
#include <random>

namespace ACNConnect {

// The generator of the draws; the caller owns it and its seed.
using DelayRandom = std::minstd_rand;

// Milliseconds to wait. Not thread-safe on one generator: the manager
// calls it with its lock held.
uint32_t GetDelay(int32_t count, const ACNDelayTable& table, DelayRandom& random, CACNLog* log, void* logContext);

} // namespace ACNConnect
