#pragma once
// The lock log: while it runs, a tracked lock that cannot be had within the
// calling thread's time-out queues who waits and who holds it, and then how
// long it waited. The log's own writer thread moves queued messages into
// "VekThreads.txt" (1 MB, then ".bak"). With its queue empty the writer
// sleeps until a message is queued or the log stops (on the system clock;
// it looks again after at most IDLE_WAIT_MS in any case), so a log that has
// nothing to write does not wake the machine ten times a second.
//
// States: not started; started (thread exists, not yet running: locks wait
// plainly); running (tracked); stopped (by Stop, or by the thread itself
// when its file opens nowhere; locks wait plainly again).

#include "Common/SimpleMutexC.h"
#include "Platform/Clock.h"
#include "Platform/WakeSignalC.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TrackedMutexC;

class MutexLogC {
public:
    static constexpr uint32_t MAX_FILE_BYTES = 1048576;
    static constexpr uint32_t IDLE_WAIT_MS = 1000;
    static constexpr const char* FILE_NAME = "VekThreads.txt";
    static constexpr const char* BANNER = "<<<<<<<<<< MUTEX LOG START >>>>>>>>>>\n";

    // The program's one log (created on first use, never destroyed, so
    // static locks may use it until the end).
    static MutexLogC& Instance();

    // Creates the writer thread unless one exists. The clock (default: the
    // system clock) measures lock waits and paces the writer's sleeps; it
    // must outlive Stop() and every lock wait begun while the log ran. Stop
    // goes back to the system clock. The thread sets the running flag itself.
    void Start(Platform::IClockC* clock);
    // Clears the running flag, wakes and joins the writer thread (it ends
    // after at most one message), then frees every queued message under
    // the queue guard.
    void Stop();
    bool IsRunning() const { return m_running.load(std::memory_order_acquire); }
    Platform::IClockC& Clock() const { return *m_clock.load(std::memory_order_acquire); }

    // Queue one message each (under the queue guard) and wake the writer
    // (the wake signal's own mutex, after the guard); nothing while the log
    // is not running; dropped when the queue guard cannot be had. Callers
    // may hold a tracked lock's guard (never the table guard).
    void LogContention(const char* lockName, uint32_t currentThreadId, const char* requestedLabel,
                       uint32_t previousThreadId, const char* joinedOwnerLabels);
    void LogWait(const char* lockName, uint32_t milliseconds);

    // The message texts (thread names from the program's lock-thread table).
    static std::string FormatContention(const char* lockName, uint32_t currentThreadId, const char* requestedLabel,
                                        uint32_t previousThreadId, const char* joinedOwnerLabels);
    static std::string FormatWait(const char* lockName, uint32_t milliseconds);

    // ---- the context-lock check ------------------------------------------------------------
    // The lock that the entry points screens use (ContextC::Execute, the
    // run-time data's getters, the show's list getters) expect their caller
    // to hold: the context wrapper sets its context lock while it lives
    // (null: none, nothing is checked). Any thread.
    void SetCheckedLock(TrackedMutexC* lock) { m_checkedLock.store(lock, std::memory_order_release); }
    // Sets none when the lock is the one checked (its owner goes).
    void ClearCheckedLock(TrackedMutexC* lock) { m_checkedLock.compare_exchange_strong(lock, nullptr); }
    // Debug builds, while the log runs (it records who holds a tracked lock)
    // and a checked lock is set: when the calling thread does not hold that
    // lock, appends "<site>: the caller does not hold the context lock" to
    // the assertion log, once per site (a constant string). Release builds:
    // nothing. Takes the check's own guard, never a tracked lock.
    void CheckHeld(const char* site);
    // Whether the calling thread holds the lock, as far as the log has
    // recorded its owners (false while the log does not run).
    bool HeldByCaller(TrackedMutexC& lock) const;

private:
    MutexLogC();
    void Enqueue(std::string message);
    bool TakeOldest(std::string& message);
    void Run();

    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stopRequested{false};
    SimpleMutexC m_queueGuard;
    std::deque<std::string> m_queue;
    Platform::WakeSignalC m_wake; // raised by Enqueue and Stop
    std::mutex m_threadGuard; // serialises Start and Stop over m_thread
    std::thread m_thread;
    std::atomic<Platform::IClockC*> m_clock;
    std::atomic<TrackedMutexC*> m_checkedLock{nullptr};
    std::mutex m_reportedGuard; // over m_reported
    std::vector<const char*> m_reported;
};

// The program's lock log (see MutexLogC). clock null: the system clock.
void StartMutexLog(Platform::IClockC* clock = nullptr);
void StopMutexLog();
void LogLockContention(const char* lockName, uint32_t currentThreadId, const char* requestedLabel,
                       uint32_t previousThreadId, const char* joinedOwnerLabels);
void LogLockWait(const char* lockName, uint32_t milliseconds);
