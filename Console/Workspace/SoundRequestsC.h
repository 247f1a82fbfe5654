#pragma once
// The sound requests and beep settings that the sound thread shares with
// its requesters (the on-screen keyboard, the command-line display, the desk
// settings page): three request flags, raised and cleared under the tracked
// lock "Sound", and the settings, each a whole 32-bit value read and written
// without the lock. Raising a request wakes the sound thread; a request
// raised while a tone plays waits for the next pass, several raised before
// the thread takes them give one sound.
//
// Any thread.

#include <atomic>
#include <condition_variable>
#include <mutex>

class TrackedMutexC;

class SoundRequestsC {
public:
    enum class Request {
        Click,
        Beep,
        Advisory
    };

    // Values at start: no frequencies, beeps 250 ms, sweeps 250 ms, beeps off.
    static constexpr int BEEP_DURATION_AT_START = 250;
    static constexpr int ADVISORY_SPAN_AT_START = 250;
    static constexpr int BEEPS_OFF_AT_START = 1;

    // lock null: the program's lock "Sound".
    explicit SoundRequestsC(TrackedMutexC* lock = nullptr);
    SoundRequestsC(const SoundRequestsC&) = delete;
    SoundRequestsC& operator=(const SoundRequestsC&) = delete;

    // The program's one set.
    static SoundRequestsC& Program();

    // Sets the flag under the lock with the requester's owner label, then
    // wakes the thread.
    void Raise(Request request, const char* ownerLabel);
    // When the flag is set: clears it under the lock with the label; true
    // when it was set.
    bool Take(Request request, const char* ownerLabel);
    bool IsPending(Request request) const;
    bool AnyPending() const;

    // Blocks until a request is pending or stop is set (and Wake called).
    void WaitForRequest(const std::atomic<bool>& stop);
    // Wakes a waiting thread to look at its stop flag.
    void Wake();

    int GetBeepFrequency() const { return m_beepFrequency.load(); }
    void SetBeepFrequency(int hz) { m_beepFrequency.store(hz); }
    int GetBeepDuration() const { return m_beepDuration.load(); }
    void SetBeepDuration(int ms) { m_beepDuration.store(ms); }
    int GetAdvisoryFrequency() const { return m_advisoryFrequency.load(); }
    void SetAdvisoryFrequency(int hz) { m_advisoryFrequency.store(hz); }
    int GetAdvisorySpan() const { return m_advisorySpan.load(); }
    void SetAdvisorySpan(int ms) { m_advisorySpan.store(ms); }
    int GetBeepsOff() const { return m_beepsOff.load(); }
    void SetBeepsOff(int off) { m_beepsOff.store(off); }

private:
    std::atomic<bool>& Flag(Request request);
    const std::atomic<bool>& Flag(Request request) const;

    TrackedMutexC& m_lock;
    std::atomic<bool> m_click{false};
    std::atomic<bool> m_beep{false};
    std::atomic<bool> m_advisory{false};
    std::atomic<int> m_beepFrequency{0};
    std::atomic<int> m_advisoryFrequency{0};
    std::atomic<int> m_beepDuration{BEEP_DURATION_AT_START};
    std::atomic<int> m_advisorySpan{ADVISORY_SPAN_AT_START};
    std::atomic<int> m_beepsOff{BEEPS_OFF_AT_START};
    // Only for the thread's sleep: a raise takes it after setting its flag,
    // so the thread never sleeps past a request.
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
};
