/*
 * Runs queued records on a worker thread, with two kinds of locks apart: m_control orders starting
 * and stopping, and m_guard covers the queue and its wake flag. Post appends and signals;
 * WorkerMain pops one record, then processes or discards it with m_guard released. m_stopped is an
 * atomic that the worker tests before taking a record and again before processing it. Start joins
 * an old worker before it clears that flag.
 */
#include "Acn/CWorkQueue.h"

#include "Common/AssertHandler.h"

#include <system_error>

CWorkQueue::CWorkQueue(Platform::IClockC& clock)
    : m_clock(clock), m_threadPriority(0), m_lockTimeoutMs(-1), m_wakeSignalled(false), m_stopped(true)
{
}

CWorkQueue::~CWorkQueue()
{
    // The owner should have stopped the queue already: from here on its
    // Process and Discard are gone. Stop the thread anyway so that it never
    // outlives the object.
    std::lock_guard<std::mutex> control(m_control);
    VEK_ASSERT_TEXT(m_stopped.load(), "CWorkQueue destroyed while running");
    StopLocked();
    VEK_ASSERT_TEXT(m_queue.empty(), "CWorkQueue destroyed with queued records");
}

bool CWorkQueue::Start(bool withRecordLock, int32_t threadPriority, int32_t lockTimeoutMs)
{
    {
        std::lock_guard<std::mutex> control(m_control);
        if (!m_stopped.load())
            return true;
        // A worker told to stop from within Process is still to be joined.
        JoinWorker();

        std::shared_ptr<CSemaphore> recordLock;
        {
            std::lock_guard<std::mutex> record(m_recordGuard);
            if (!withRecordLock)
                m_recordLock.reset();
            else if (!m_recordLock)
                m_recordLock = std::make_shared<CSemaphore>(m_clock);
            recordLock = m_recordLock;
        }
        m_threadPriority = threadPriority;
        m_lockTimeoutMs = lockTimeoutMs;
        {
            std::lock_guard<std::mutex> guard(m_guard);
            // The extra signal costs one idle turn at most, since the worker looks at the queue
            // before it waits. Records left from an earlier run are therefore taken without a new
            // Post.
            m_wakeSignalled = true; // created signalled
        }
        m_stopped.store(false);
        try {
            m_worker = std::thread(&CWorkQueue::WorkerMain, this, std::move(recordLock));
            return true;
        } catch (const std::system_error&) {
            m_stopped.store(true);
        }
    }
    // Called after the scope above has released m_control, which Shutdown locks itself and which
    // is not recursive.
    Shutdown();
    return false;
}

bool CWorkQueue::Post(void* record)
{
    if (record == nullptr || m_stopped.load())
        return false;
    {
        std::lock_guard<std::mutex> guard(m_guard);
        m_queue.push_back(record);
        // Set under the guard, so a worker between testing the flag and falling asleep cannot miss
        // it.
        m_wakeSignalled = true;
    }
    m_wake.notify_one();
    return true;
}

void CWorkQueue::Stop()
{
    std::lock_guard<std::mutex> control(m_control);
    StopLocked();
}

void CWorkQueue::StopLocked()
{
    // Being stopped is not enough to return: after a Stop from within Process the flag is true but
    // the thread is still joinable, and a later call must go on to join it.
    if (m_stopped.exchange(true) && !m_worker.joinable())
        return;
    {
        std::lock_guard<std::mutex> guard(m_guard);
        m_wakeSignalled = true;
    }
    m_wake.notify_one();
    JoinWorker();
}

void CWorkQueue::JoinWorker()
{
    // A thread cannot join itself; std::thread reports that as an error, so a call from the worker
    // leaves the join to a later one.
    if (m_worker.joinable() && m_worker.get_id() != std::this_thread::get_id())
        m_worker.join();
}

void CWorkQueue::Shutdown()
{
    std::deque<void*> left;
    {
        std::lock_guard<std::mutex> control(m_control);
        StopLocked();
        {
            std::lock_guard<std::mutex> record(m_recordGuard);
            m_recordLock.reset();
        }
        std::lock_guard<std::mutex> guard(m_guard);
        // Taken out in one swap so that Discard, which is the owner's code, runs with no queue
        // lock held and may call back into the queue.
        left.swap(m_queue);
    }
    for (void* record : left)
        Discard(record);
}

std::shared_ptr<CSemaphore> CWorkQueue::GetRecordLock()
{
    std::lock_guard<std::mutex> record(m_recordGuard);
    return m_recordLock;
}

size_t CWorkQueue::QueuedCount()
{
    std::lock_guard<std::mutex> guard(m_guard);
    return m_queue.size();
}

void CWorkQueue::WorkerMain(std::shared_ptr<CSemaphore> recordLock)
{
    while (!m_stopped.load()) {
        void* record = nullptr;
        {
            std::unique_lock<std::mutex> guard(m_guard);
            if (!m_queue.empty()) {
                record = m_queue.front();
                m_queue.pop_front();
            } else {
                m_wake.wait(guard, [this] { return m_wakeSignalled; });
                // One flag stands for many posts: after three quick posts the worker pops three
                // records in three turns and waits only once the queue is empty.
                m_wakeSignalled = false;
                continue;
            }
        }
        if (recordLock == nullptr) {
            if (!m_stopped.load())
                Process(record);
            else
                Discard(record);
        } else if (recordLock->WriteLock(m_lockTimeoutMs)) {
            // Tested again because the wait for the lock may have been long; a record already
            // popped when the stop came is discarded, not put back.
            if (!m_stopped.load())
                Process(record);
            else
                Discard(record);
            recordLock->Release();
        } else {
            Discard(record);
        }
    }
}
