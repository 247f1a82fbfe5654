/*
 * Turns an attempt count into a retry delay in milliseconds, by picking a pair of bounds and
 * redrawing until a number fits them.
 */
#include "Acn/Connection/ACNConnectDelay.h"

#include "Acn/ACNLog.h"

namespace ACNConnect {

namespace {

constexpr uint32_t ZERO_BOUND_MS = 500;
constexpr int32_t DRAW_MAX = 32767;

uint32_t BoundMs(int32_t seconds)
{
    return seconds <= 0 ? ZERO_BOUND_MS : static_cast<uint32_t>(seconds) * 1000u;
}

// Maps -1 to 0, 0 to 1, 2 to 3, and 3 or 50 to 4.
size_t PairIndex(int32_t count)
{
    if (count < 0)
        return 0;
    return count >= 3 ? 4 : static_cast<size_t>(count) + 1;
}

} // namespace

uint32_t GetDelay(int32_t count, const ACNDelayTable& table, DelayRandom& random, CACNLog* log, void* logContext)
{
    const ACNDelayPair& pair = table[PairIndex(count)];
    uint32_t minimum = BoundMs(pair.minSeconds);
    uint32_t maximum = BoundMs(pair.maxSeconds);
    if (maximum < minimum)
        maximum = minimum;  // a reversed pair gives its lower bound
    uint32_t delay = minimum;
    if (minimum != maximum) {
        std::uniform_int_distribution<int32_t> draw(0, DRAW_MAX);
        // For bounds of 30000 to 50000 a draw of 31000 is used as it is, 15000 becomes 45000, and
        // 25000 is drawn again since 55000 is too long. A draw of 0 fits whatever the bounds,
        // giving the minimum, so the loop can end.
        for (;;) {
            const auto r = static_cast<uint32_t>(draw(random));
            if (r >= minimum && r <= maximum) {
                delay = r;
                break;
            }
            if (r + minimum <= maximum) {
                delay = r + minimum;
                break;
            }
        }
    }
    ACNLogMessage(log, logContext, ACN_LOG_LEVEL_RETRY, ACN_LOG_CATEGORY_CONNECT_RETRY, ACN_LOG_KIND_PROGRESS,
                  "ACNConnect::GetDelay: count %i, wait %d ms", count, static_cast<int>(delay));
    return delay;
}

} // namespace ACNConnect
