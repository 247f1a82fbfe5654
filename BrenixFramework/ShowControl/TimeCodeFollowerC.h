#pragma once
// The time of one time-code list: follows the incoming time code, and runs
// an internal clock at the list's frame rate when the input stops or when
// the list runs on its own.
//
// Times are packed time codes (30 frame slots per second). Each Update
// decides how the current time moved:
//  - a received time within two seconds of the current time (or across the
//    end of the loop from last to first time) is taken at once: "locked";
//  - a received time farther away is taken only after it has arrived 30
//    times in a row, each within two seconds of the previous out-of-range
//    one (a farther one restarts the count at 1); until then the internal
//    clock runs;
//  - while locked and the input is still, nothing moves; 100 ms without a
//    new code ends the lock, and the internal clock takes over;
//  - the internal clock counts real frames at the list's rate in units of a
//    third of a millisecond and loops from the last time back to the first.
//
// Millisecond times are compared by their signed difference, so the 32-bit
// clock may wrap. Times far outside a day, or first and last times that do
// not fit the frame rate, never overflow or divide by zero: they only keep
// the time from moving sensibly.
//
// A plain object of its handler: no lock (the handler runs under the
// context lock).

#include <cstdint>

class TimeCodeFollowerC {
public:
    // How the current time moved in one update.
    enum Movement : std::int32_t {
        MOVE_NONE = 0,
        MOVE_FORWARD = 1,  // forward, or a small move either way
        MOVE_WRAPPED = 2,  // from the last time round to the first
        MOVE_RELOCATED = 3,
    };
    // Where the time of the last update came from.
    enum Status : std::int32_t {
        STATUS_NONE = 0,
        STATUS_LOCKED = 1,     // taken from the input
        STATUS_HANDOVER = 2,   // internal clock, within 1 s of the last lock
        STATUS_FREE = 3,       // internal clock
    };
    // The clock state a list reports.
    enum ClockState : std::int32_t {
        CLOCK_FOLLOWING = 0,
        CLOCK_INTERNAL = 1,
        CLOCK_STOPPED = 2,
    };

    struct Result {
        std::int32_t time = 0;
        std::int32_t movement = MOVE_NONE;
        std::int32_t status = STATUS_NONE;
    };

    static constexpr std::int32_t DEFAULT_FIRST_TIME = 0;
    static constexpr std::int32_t DEFAULT_LAST_TIME = 2591999; // 23:59:59:29
    static constexpr std::int32_t DEFAULT_FRAME_RATE = 30;
    // A last time not after the first becomes first + 5 seconds.
    static constexpr std::int32_t MINIMUM_LOOP = 150;
    // Two seconds: the largest move taken at once.
    static constexpr std::int32_t SMALL_MOVE = 60;
    // Arrivals in a row after which a far time is taken.
    static constexpr std::int32_t JUMP_ARRIVALS = 30;
    static constexpr std::int32_t LOCK_TIMEOUT_MS = 100;
    static constexpr std::int32_t HANDOVER_MS = 1000;
    // A third of a millisecond per unit: 3000 units a second.
    static constexpr std::int32_t UNITS_PER_SECOND = 3000;

    // now: the millisecond clock at creation (last clock and lock time).
    explicit TimeCodeFollowerC(std::uint32_t now);

    // Takes a list's settings (first and last time normalised by the
    // caller); a last time not after the first becomes first + 5 seconds; a
    // rate other than 24 or 25 counts as 30. When the internal or external flag
    // changes, the list waits for input exactly when both are set.
    void Configure(std::int32_t firstTime, std::int32_t lastTime, std::int32_t frameRate, bool internal,
                   bool external);

    // A decoded time code from the input; ignored unless the external flag
    // is set.
    void Receive(std::int32_t hours, std::int32_t minutes, std::int32_t seconds, std::int32_t frames);

    // One update at now. With the source disabled nothing moves.
    Result Update(std::uint32_t now, bool sourceEnabled);

    // The clock state from the last update's status (storing it where that
    // status decides); CLOCK_STOPPED whenever the source is disabled.
    std::int32_t RefreshClockState(bool sourceEnabled);

    // Moves the current time to time (taken as given) and restarts the
    // internal clock's count at now; ends waiting.
    void SetTime(std::int32_t time, std::uint32_t now);

    // 1 for a move of at most two seconds, 2 for one across the loop's end
    // the short way, 3 otherwise (also whenever one end lies outside first
    // .. last).
    std::int32_t Classify(std::int32_t from, std::int32_t to) const;

    std::int32_t CurrentTime() const { return m_current; }
    std::int32_t FirstTime() const { return m_first; }
    std::int32_t LastTime() const { return m_last; }
    std::int32_t FrameRate() const { return m_frameRate; }
    std::int32_t FrameStep() const { return m_frameStep; }
    bool IsInternal() const { return m_internal; }
    bool IsExternal() const { return m_external; }
    bool IsWaiting() const { return m_waiting; }
    bool IsLocked() const { return m_locked; }
    std::int32_t JumpCount() const { return m_jumpCount; }
    const Result& LastResult() const { return m_result; }

private:
    void Lock(std::int32_t movement, std::uint32_t now);
    // Runs the internal clock; true when the time moved.
    bool RunInternalClock(std::uint32_t now);
    // Real frames at the list's rate of a packed time.
    std::int64_t RealFrames(std::int64_t time) const;

    std::int32_t m_received = 0;
    std::int32_t m_previousReceived = 0;
    std::int32_t m_current = 0;
    std::int32_t m_first = DEFAULT_FIRST_TIME;
    std::int32_t m_last = DEFAULT_LAST_TIME;
    std::int32_t m_frameRate = DEFAULT_FRAME_RATE;
    std::int32_t m_frameStep = UNITS_PER_SECOND / DEFAULT_FRAME_RATE;
    std::int32_t m_stepRemainder = 0;
    Result m_result;
    std::int32_t m_clockState = CLOCK_STOPPED;
    std::int32_t m_jumpCount = 0;
    std::int32_t m_lastOutOfRange = 0;
    std::uint32_t m_lastClockTime;
    std::uint32_t m_lastLockTime;
    bool m_locked = false;
    bool m_internal = false;
    bool m_external = false;
    bool m_waiting = false;
};
