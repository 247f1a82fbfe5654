#pragma once
// Hands records to one worker thread of its own, strictly one at a time and
// in posting order. The owner derives from it, handles a record in Process
// and frees an unhandled one in Discard. Used wherever a library must not
// run a notification on the caller's thread.
//
// Lifecycle: created stopped; runs from Start to Stop; can be started again.
// The owner calls Shutdown (or at least Stop) in its own destructor, before
// its Process and Discard go away, so that the thread has ended and no
// queued record leaks.

#include "Acn/CSemaphore.h"
#include "Platform/Clock.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

class CWorkQueue {
public:
    explicit CWorkQueue(Platform::IClockC& clock = Platform::SystemClockC::Instance());
    virtual ~CWorkQueue();
    CWorkQueue(const CWorkQueue&) = delete;
    CWorkQueue& operator=(const CWorkQueue&) = delete;

    // Starts the worker thread; true at once when it already runs. With
    // withRecordLock every record is processed under the write lock of a
    // CSemaphore (GetRecordLock) taken with lockTimeoutMs (-1 no limit); a
    // record whose lock is not granted is discarded. threadPriority is kept
    // for the owner's information: worker threads run at the normal priority.
    // Takes the control lock and the queue guard.
    bool Start(bool withRecordLock, int32_t threadPriority, int32_t lockTimeoutMs);

    // Queues a non-null record for the worker; from any thread. False when
    // the queue is stopped or the record is null: the record then stays the
    // caller's to discard. Takes the queue guard.
    bool Post(void* record);

    // Stops the worker: a record being processed finishes, then the thread
    // ends and is joined. Records still queued stay queued. Takes the control
    // lock and the queue guard. Called from within Process it only marks the
    // queue stopped; the thread is joined by the next Start, Stop or the
    // destructor.
    void Stop();

    // Stop, delete the record lock, then Discard every queued record in
    // queue order. Takes the control lock and the queue guard.
    void Shutdown();

    bool IsRunning() const { return !m_stopped.load(); }
    // The per-record lock while one exists (from Start with a record lock to
    // Shutdown), else null. Owners may take its read lock to hold processing;
    // the reference keeps it alive past a Shutdown on another thread. Takes
    // the record-lock guard (from any thread, also within Process).
    std::shared_ptr<CSemaphore> GetRecordLock();
    int32_t GetThreadPriority() const { return m_threadPriority; }
    // Records waiting (not counting one being processed). Takes the queue guard.
    size_t QueuedCount();

protected:
    // The owner's handler; runs on the worker thread and owns the record.
    virtual void Process(void* record) = 0;
    // Frees a record without handling it (worker thread, or the thread
    // that calls Shutdown).
    virtual void Discard(void* record) = 0;

private:
    // recordLock: the record lock as Start left it (kept alive by the thread).
    void WorkerMain(std::shared_ptr<CSemaphore> recordLock);
    // Marks stopped, wakes and joins the worker. Needs m_control held.
    void StopLocked();
    // Joins a worker that has been told to stop. Needs m_control held.
    void JoinWorker();

    Platform::IClockC& m_clock;
    int32_t m_threadPriority;
    int32_t m_lockTimeoutMs;
    // Guarded by m_recordGuard (written in Start and Shutdown, read by
    // GetRecordLock on any thread).
    std::shared_ptr<CSemaphore> m_recordLock;
    std::mutex m_recordGuard;

    // Serialises Start, Stop and Shutdown.
    std::mutex m_control;
    // The queue guard: m_queue and m_wakeSignalled.
    std::mutex m_guard;
    std::condition_variable m_wake;
    bool m_wakeSignalled;
    std::deque<void*> m_queue;

    std::thread m_worker;
    std::atomic<bool> m_stopped;
};
