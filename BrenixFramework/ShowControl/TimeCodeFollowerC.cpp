/*
 * Keeps a current time that is driven either by received codes or by a millisecond clock. Receive
 * only stores a code; the next Update compares it with the one handled before and then locks to
 * it, counts it as a far arrival or lets the internal clock run. Both paths leave their outcome in
 * m_result, which RefreshClockState later turns into the reported state. Configure changes the
 * loop and the rate but leaves the current time alone.
 */
#include "BrenixFramework/ShowControl/TimeCodeFollowerC.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr std::int64_t FOLLOWER_FRAME_SLOTS = 30;

// now - then on the wrapping millisecond clock.
std::int32_t MillisecondsSince(std::uint32_t then, std::uint32_t now)
{
    return static_cast<std::int32_t>(now - then);
}

} // namespace

TimeCodeFollowerC::TimeCodeFollowerC(std::uint32_t now)
    : m_lastClockTime(now)
    , m_lastLockTime(now)
{
}

void TimeCodeFollowerC::Configure(std::int32_t firstTime, std::int32_t lastTime, std::int32_t frameRate,
                                  bool internal, bool external)
{
    m_first = firstTime;
    m_last = lastTime;
    // The sum is made in 64 bits and capped, since a first time near the top of the 32-bit range
    // would overflow.
    if (m_last <= m_first)
        m_last = static_cast<std::int32_t>(
            std::min<std::int64_t>(std::int64_t{m_first} + MINIMUM_LOOP, INT32_MAX));
    m_frameRate = (frameRate == 24 || frameRate == 25) ? frameRate : DEFAULT_FRAME_RATE;
    // The accepted rates divide 3000 exactly, giving 125, 120 or 100 units a frame, so the clock
    // gathers no rounding error.
    m_frameStep = UNITS_PER_SECOND / m_frameRate;
    // Loading unchanged flags again must not send a running list back to waiting.
    if (internal != m_internal || external != m_external)
        m_waiting = internal && external;
    m_internal = internal;
    m_external = external;
}

void TimeCodeFollowerC::Receive(std::int32_t hours, std::int32_t minutes, std::int32_t seconds,
                                std::int32_t frames)
{
    if (!m_external)
        return;
    // Fields are not range-checked, so the products need 64 bits before the clamp.
    const std::int64_t packed = std::int64_t{hours} * 108000 + std::int64_t{minutes} * 1800 +
                                std::int64_t{seconds} * FOLLOWER_FRAME_SLOTS + frames;
    m_received = static_cast<std::int32_t>(std::clamp<std::int64_t>(packed, INT32_MIN, INT32_MAX));
}

std::int32_t TimeCodeFollowerC::Classify(std::int32_t from, std::int32_t to) const
{
    // The order of the arguments does not matter; 64 bits keep the difference of two extreme times
    // from overflowing.
    const std::int64_t lo = std::min(from, to);
    const std::int64_t hi = std::max(from, to);
    if (hi - lo <= SMALL_MOVE)
        return MOVE_FORWARD;
    if (lo < m_first || hi > m_last)
        return MOVE_RELOCATED;
    // This is the distance through the loop's end. With a loop of 0 to 2591999, the times 2591990
    // and 10 are 9 + 10 = 19 slots apart, so they count as wrapped.
    if ((std::int64_t{m_last} - m_first) - hi + lo <= SMALL_MOVE)
        return MOVE_WRAPPED;
    return MOVE_RELOCATED;
}

TimeCodeFollowerC::Result TimeCodeFollowerC::Update(std::uint32_t now, bool sourceEnabled)
{
    m_result = Result{m_current, MOVE_NONE, STATUS_NONE};
    if (!sourceEnabled)
        return m_result;
    bool ranClock = false;
    bool moved = false;
    // Only a changed code counts as an arrival; the same code sent again neither renews the lock
    // nor adds to the jump count.
    if (m_received != m_previousReceived) {
        m_previousReceived = m_received;
        const std::int32_t kind = Classify(m_received, m_current);
        if (kind != MOVE_RELOCATED) {
            Lock(kind, now);
            return m_result;
        }
        ++m_jumpCount;
        // The first far code has no predecessor to compare with, so the check starts at the
        // second.
        if (m_jumpCount > 1 && Classify(m_received, m_lastOutOfRange) == MOVE_RELOCATED)
            m_jumpCount = 1;
        if (m_jumpCount >= JUMP_ARRIVALS) {
            Lock(MOVE_RELOCATED, now);
            return m_result;
        }
        m_lastOutOfRange = m_received;
        ranClock = true;
        moved = RunInternalClock(now);
    } else if (m_locked) {
        // The update that ends the lock moves nothing. m_lastClockTime still holds the time of the
        // last clock run or lock, so the next run also covers the silent gap.
        if (MillisecondsSince(m_lastClockTime, now) > LOCK_TIMEOUT_MS) {
            m_locked = false;
            m_jumpCount = 0;
        }
    } else {
        ranClock = true;
        moved = RunInternalClock(now);
    }
    // RunInternalClock has already filled in the time and movement; only the status is replaced.
    if (ranClock && moved && MillisecondsSince(m_lastLockTime, now) < HANDOVER_MS)
        m_result.status = STATUS_HANDOVER;
    return m_result;
}

void TimeCodeFollowerC::Lock(std::int32_t movement, std::uint32_t now)
{
    m_current = m_received;
    m_result = Result{m_received, movement, STATUS_LOCKED};
    m_locked = true;
    m_jumpCount = 0;
    m_lastClockTime = now;
    m_lastLockTime = now;
    // With no units left to wait, the first internal run after a lock steps a frame at once.
    m_stepRemainder = 0;
    m_waiting = false;
}

std::int64_t TimeCodeFollowerC::RealFrames(std::int64_t time) const
{
    // At 24 frames per second, packed 45 (1 second, 15 frames) is 24 + 15 = 39 real frames.
    // Counting in these skips the empty slots.
    return m_frameRate * (time / FOLLOWER_FRAME_SLOTS) + time % FOLLOWER_FRAME_SLOTS;
}

bool TimeCodeFollowerC::RunInternalClock(std::uint32_t now)
{
    if (!m_internal || m_waiting)
        return false;
    // A clock reading earlier than the last one counts as no time passed.
    const std::int64_t elapsed = std::max<std::int32_t>(0, MillisecondsSince(m_lastClockTime, now));
    m_lastClockTime = now;
    std::int64_t units = elapsed * 3;
    if (units < m_stepRemainder) {
        m_stepRemainder -= static_cast<std::int32_t>(units);
        return false;
    }
    units -= m_stepRemainder;
    const std::int64_t frames = units / m_frameStep;
    // m_stepRemainder holds the units still to go until the next frame. With a step of 100, 40 to
    // go and 50 ms elapsed, 150 - 40 = 110 units give one extra frame, two in all, and leave 90 to
    // go.
    m_stepRemainder = static_cast<std::int32_t>(m_frameStep - (units - frames * m_frameStep));
    std::int32_t movement = MOVE_FORWARD;

    const std::int64_t first = RealFrames(m_first);
    const std::int64_t last = RealFrames(m_last);
    std::int64_t next = RealFrames(m_current) + frames + 1;
    if (next > last) {
        // A first and last time that do not fit the frame rate can make the
        // loop empty: it then holds one frame.
        const std::int64_t loop = std::max<std::int64_t>(1, last - first);
        // With first 0 and last 150 at 30 frames per second, a next of 152 becomes 2.
        next = first + (next - last) % loop;
        movement = MOVE_WRAPPED;
    }
    const std::int64_t packed = (next / m_frameRate) * FOLLOWER_FRAME_SLOTS + next % m_frameRate;
    m_current = static_cast<std::int32_t>(std::clamp<std::int64_t>(packed, INT32_MIN, INT32_MAX));
    m_result = Result{m_current, movement, STATUS_FREE};
    return true;
}

std::int32_t TimeCodeFollowerC::RefreshClockState(bool sourceEnabled)
{
    std::int32_t state = m_clockState;
    switch (m_result.status) {
    case STATUS_LOCKED:
        state = m_clockState = CLOCK_FOLLOWING;
        break;
    case STATUS_FREE:
        state = m_clockState = CLOCK_INTERNAL;
        break;
    case STATUS_HANDOVER:
        // A short loss of input keeps reporting the stored state, and the substitute for a stopped
        // clock is returned without being stored.
        state = m_clockState == CLOCK_STOPPED ? CLOCK_INTERNAL : m_clockState;
        break;
    default:
        state = m_clockState = m_internal ? m_clockState : CLOCK_STOPPED;
        break;
    }
    return sourceEnabled ? state : CLOCK_STOPPED;
}

// The lock and the last received code stay untouched, so an input standing still does not pull the
// time back; only a changed code does.
void TimeCodeFollowerC::SetTime(std::int32_t time, std::uint32_t now)
{
    m_current = time;
    m_lastClockTime = now;
    m_stepRemainder = 0;
    m_waiting = false;
}
