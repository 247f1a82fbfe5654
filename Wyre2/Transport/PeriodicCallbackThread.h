#pragma once
// A thread that calls a callback at once and then again after every period
// (the period is slept on the injected clock after each call) until Stop.
// Start and Stop are called by the owner's thread; the callback runs on the
// periodic thread.

#include "Platform/Clock.h"

#include <atomic>
#include <cstdint>
#include <thread>

namespace Wyre2 {

class PeriodicCallbackThread {
public:
    using Callback = void (*)(void* argument);

    explicit PeriodicCallbackThread(Platform::IClockC& clock = Platform::SystemClockC::Instance()) : m_clock(clock) {}
    ~PeriodicCallbackThread() { Stop(); }
    PeriodicCallbackThread(const PeriodicCallbackThread&) = delete;
    PeriodicCallbackThread& operator=(const PeriodicCallbackThread&) = delete;

    // Stop and finished flags cleared; a running thread is stopped first.
    void Clear();
    // False when a thread runs already or cannot be made.
    bool Start(Callback callback, void* argument, uint32_t periodMs);
    // Asks the thread to end and waits (polling every 10 ms) until the
    // running call and sleep are over. Returns at once when no thread runs.
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }

private:
    void Run();

    Platform::IClockC& m_clock;
    Callback m_callback = nullptr;
    void* m_argument = nullptr;
    uint32_t m_periodMs = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finished{false};
    std::thread m_thread;
};

} // namespace Wyre2
