#pragma once
// The sound requests that the sound thread shares with its requesters (the
// on-screen keyboard, the command-line display, the desk settings page):
// three request flags, raised and cleared under the tracked lock "Sound".
// The beep settings the thread plays them with are the desk settings
// store's (Console/Input DeskSettingsC). Raising a request wakes the sound thread; a request
// raised while a tone plays waits for the next pass, several raised before
// the thread takes them give one sound.
//
// Any thread.

#include "Console/Input/ISoundRequestsC.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

class TrackedMutexC;

class SoundRequestsC : public ISoundRequestsC {
public:
    // lock null: the program's lock "Sound".
    explicit SoundRequestsC(TrackedMutexC* lock = nullptr);
    SoundRequestsC(const SoundRequestsC&) = delete;
    SoundRequestsC& operator=(const SoundRequestsC&) = delete;

    // The program's one set.
    static SoundRequestsC& Program();

    // Sets the flag under the lock with the requester's owner label, then
    // wakes the thread.
    void Raise(Request request, const char* ownerLabel) override;
    // When the flag is set: clears it under the lock with the label; true
    // when it was set.
    bool Take(Request request, const char* ownerLabel);
    bool IsPending(Request request) const;
    bool AnyPending() const;

    // Blocks until a request is pending or stop is set (and Wake called).
    void WaitForRequest(const std::atomic<bool>& stop);
    // Wakes a waiting thread to look at its stop flag.
    void Wake();


private:
    std::atomic<bool>& Flag(Request request);
    const std::atomic<bool>& Flag(Request request) const;

    TrackedMutexC& m_lock;
    std::atomic<bool> m_click{false};
    std::atomic<bool> m_beep{false};
    std::atomic<bool> m_advisory{false};
    // Only for the thread's sleep: a raise takes it after setting its flag,
    // so the thread never sleeps past a request.
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
};
