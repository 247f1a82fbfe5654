#pragma once
// The read/write lock that guards each ACN library's tables. Writers are
// preferred: a writer closes the gate first and then waits for the readers
// inside to leave, so readers that arrive later queue behind it. Readers
// pass the gate only to register, so they never block one another.
//
// A thread that holds a read lock must not ask for the write lock without a
// time-out (it would wait for itself). The lock is not recursive and not
// bound to a thread: any thread may release what another took.

#include "Platform/Clock.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class CSemaphore {
public:
    static constexpr int32_t MAX_READERS = 20000;

    // The clock measures the time-outs and paces the writer's wait for
    // readers (1 ms sleeps); it must outlive the lock.
    explicit CSemaphore(Platform::IClockC& clock = Platform::SystemClockC::Instance());
    ~CSemaphore();
    CSemaphore(const CSemaphore&) = delete;
    CSemaphore& operator=(const CSemaphore&) = delete;

    // Registers a reader. timeoutMs < 0 waits without limit for a writer to
    // finish. False when the gate stayed closed or MAX_READERS already hold it.
    bool ReadLock(int32_t timeoutMs);
    // Ends a read lock; an unmatched call leaves the count at 0.
    void ReadUnlock();

    // Closes the gate, then waits for the readers to leave. timeoutMs < 0
    // waits without limit. The time spent at the gate is not deducted from
    // the wait for readers. On false the gate is open again.
    bool WriteLock(int32_t timeoutMs);
    // Ends a write lock.
    void Release();

    // Readers registered now (for diagnostics and tests).
    int32_t ReaderCount() const { return m_readerCount.load(); }

private:
    // Takes the gate within timeoutMs (< 0: no limit). Takes m_gateMutex.
    bool TakeGate(int32_t timeoutMs);
    // Opens the gate. Takes m_gateMutex.
    void OpenGate();

    Platform::IClockC& m_clock;
    const int32_t m_maxReaders;
    std::atomic<int32_t> m_readerCount;

    // The gate: a binary semaphore, open when m_gateOpen.
    std::mutex m_gateMutex;
    std::condition_variable m_gateOpened;
    bool m_gateOpen;
};
