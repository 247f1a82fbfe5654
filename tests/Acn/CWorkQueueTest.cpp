/*
 * Tests a queue that hands posted records to one worker thread. RecordingQueueC overrides Process
 * and Discard to note what happened to each record, and lets a test hold the worker inside Process
 * or have it stop its own queue. Tests post pointers to ints they own, wait with WaitFor or
 * WaitBlocked instead of sleeping, and then read copies of the lists. They cover order, start,
 * stop and restart, shutting down with records queued, and the optional record lock.
 */
#include "Acn/CWorkQueue.h"
#include "Platform/FakeClockC.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

constexpr auto WAIT_LIMIT = std::chrono::seconds(10);

// Records are ints owned by the test; Process and Discard note them.
// A record equal to BLOCKER waits in Process until Unblock.
class RecordingQueueC : public CWorkQueue {
public:
    static constexpr int BLOCKER = -1;
    // Makes Process call Stop on the worker thread itself.
    static constexpr int STOP_SELF = -2;

    using CWorkQueue::CWorkQueue;
    // The worker calls the overrides below, which use this class's members. It has to be finished
    // before those members are destroyed, and the base destructor would run too late for that.
    ~RecordingQueueC() override { Shutdown(); }

    std::vector<int> Processed()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_processed;
    }
    std::vector<int> Discarded()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_discarded;
    }
    std::set<std::thread::id> Threads()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_threads;
    }
    // The counts are totals since the queue was built, not since the last wait, and more than
    // asked for also satisfies it. Returns false after WAIT_LIMIT.
    bool WaitFor(size_t processed, size_t discarded)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, WAIT_LIMIT, [&] {
            return m_processed.size() >= processed && m_discarded.size() >= discarded;
        });
    }
    bool WaitBlocked()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, WAIT_LIMIT, [&] { return m_blocked; });
    }
    // The release is permanent: a second BLOCKER record would pass straight through.
    void Unblock()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    bool overlapped = false;

protected:
    void Process(void* record) override
    {
        const int value = *static_cast<int*>(record);
        // Counted before m_mutex is taken. Under the mutex two overlapping calls would be
        // serialised, and the overlap could not be seen.
        if (m_inside.fetch_add(1) != 0)
            overlapped = true;
        if (value == STOP_SELF)
            Stop();
        std::unique_lock<std::mutex> lock(m_mutex);
        if (value == BLOCKER) {
            m_blocked = true;
            m_changed.notify_all();
            // The wait gives up m_mutex, so the test can still read the lists and call Unblock
            // while the worker stands here.
            m_changed.wait(lock, [&] { return m_released; });
        }
        m_processed.push_back(value);
        m_threads.insert(std::this_thread::get_id());
        // Lowered while the mutex is still held, so a test woken by the notification finds the
        // record fully noted.
        m_inside.fetch_sub(1);
        m_changed.notify_all();
    }
    void Discard(void* record) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_discarded.push_back(*static_cast<int*>(record));
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int> m_processed;
    std::vector<int> m_discarded;
    std::set<std::thread::id> m_threads;
    std::atomic<int> m_inside{0};
    bool m_blocked = false;
    bool m_released = false;
};

} // namespace

TEST(CWorkQueueOrder, RecordsFromTwoThreadsRunOneAtATimeInQueueOrder)
{
    RecordingQueueC queue;
    ASSERT_TRUE(queue.Start(false, 0, -1));

    // Records are numbered as they enter the queue.
    std::vector<int> records(400);
    // Held over both numbering and posting. Otherwise one thread could take number 5, the other
    // take 6 and post it first, and the order check would fail though the queue did nothing wrong.
    std::mutex postOrder;
    int next = 0;
    auto poster = [&] {
        for (int i = 0; i < 200; ++i) {
            std::lock_guard<std::mutex> lock(postOrder);
            records[next] = next;
            ASSERT_TRUE(queue.Post(&records[next]));
            ++next;
        }
    };
    std::thread a(poster), b(poster);
    a.join();
    b.join();
    ASSERT_TRUE(queue.WaitFor(400, 0));

    const std::vector<int> processed = queue.Processed();
    // The queue holds pointers into records, which has its full size from the start, so no address
    // moves while the worker reads.
    for (int i = 0; i < 400; ++i)
        ASSERT_EQ(processed[i], i);
    EXPECT_FALSE(queue.overlapped);
    const auto threads = queue.Threads();
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_NE(*threads.begin(), std::this_thread::get_id());
    EXPECT_FALSE(queue.Post(nullptr));
}

TEST(CWorkQueueLifecycle, SecondStartKeepsTheThreadAndStoppedQueueRefusesPosts)
{
    RecordingQueueC queue;
    int records[3] = {1, 2, 3};
    EXPECT_FALSE(queue.Post(&records[0])); // created stopped
    ASSERT_TRUE(queue.Start(false, 7, -1));
    ASSERT_TRUE(queue.Start(false, 9, -1));
    // The second Start succeeds but changes nothing: the priority stays 7, not 9.
    EXPECT_EQ(queue.GetThreadPriority(), 7);
    ASSERT_TRUE(queue.Post(&records[0]));
    ASSERT_TRUE(queue.Post(&records[1]));
    ASSERT_TRUE(queue.WaitFor(2, 0));
    EXPECT_EQ(queue.Threads().size(), 1u);

    queue.Stop();
    EXPECT_FALSE(queue.IsRunning());
    EXPECT_FALSE(queue.Post(&records[2])); // the caller keeps it
    // A refused post leaves the record with the caller, so it must not turn up in Discard as well.
    EXPECT_TRUE(queue.Discarded().empty());

    ASSERT_TRUE(queue.Start(false, 0, -1)); // can run again after a stop
    ASSERT_TRUE(queue.Post(&records[2]));
    ASSERT_TRUE(queue.WaitFor(3, 0));
    EXPECT_EQ(queue.Processed(), (std::vector<int>{1, 2, 3}));
}

TEST(CWorkQueueLifecycle, StopKeepsQueuedRecordsAndShutdownDiscardsThemInOrder)
{
    RecordingQueueC queue;
    int blocker = RecordingQueueC::BLOCKER;
    int records[4] = {10, 11, 12, 13};
    ASSERT_TRUE(queue.Start(false, 0, -1));
    ASSERT_TRUE(queue.Post(&blocker));
    // The worker must be inside the blocker before the others are posted, so that all three are
    // certain to be still queued when Stop comes.
    ASSERT_TRUE(queue.WaitBlocked());
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(queue.Post(&records[i]));

    // Stop waits for the record in hand, then leaves the rest queued.
    std::thread stopper([&] { queue.Stop(); });
    const auto limit = std::chrono::steady_clock::now() + WAIT_LIMIT;
    // Stop clears the running state before it waits for the worker. Unblocking earlier would let
    // the worker take record 10 before it sees the stop, and the count of 3 below would not hold.
    while (queue.IsRunning() && std::chrono::steady_clock::now() < limit)
        std::this_thread::yield();
    ASSERT_FALSE(queue.IsRunning());
    queue.Unblock();
    stopper.join();
    EXPECT_EQ(queue.QueuedCount(), 3u);
    EXPECT_EQ(queue.Processed(), (std::vector<int>{RecordingQueueC::BLOCKER}));

    queue.Shutdown();
    EXPECT_EQ(queue.Discarded(), (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(queue.Processed().size(), 1u);
    EXPECT_EQ(queue.QueuedCount(), 0u);
    EXPECT_FALSE(queue.Post(&records[3]));
}

TEST(CWorkQueueRecordLock, ARecordWhoseLockTimesOutIsDiscarded)
{
    Platform::FakeClockC clock;
    RecordingQueueC queue(clock);
    // The first argument asks for a record lock, the last is the worker's time-out for it in
    // milliseconds.
    ASSERT_TRUE(queue.Start(true, 0, 50));
    const std::shared_ptr<CSemaphore> recordLock = queue.GetRecordLock();
    ASSERT_NE(recordLock, nullptr);

    int records[2] = {1, 2};
    // One read hold is enough to keep the worker out, as it wants the lock for writing.
    ASSERT_TRUE(recordLock->ReadLock(-1)); // holds processing off
    ASSERT_TRUE(queue.Post(&records[0]));
    ASSERT_TRUE(queue.WaitFor(0, 1));
    EXPECT_GE(clock.Milliseconds(), 50u); // the worker waited its time-out on the clock
    recordLock->ReadUnlock();

    ASSERT_TRUE(queue.Post(&records[1]));
    // The totals include the record discarded earlier: one processed, one discarded.
    ASSERT_TRUE(queue.WaitFor(1, 1));
    EXPECT_EQ(queue.Processed(), (std::vector<int>{2}));
    EXPECT_EQ(queue.Discarded(), (std::vector<int>{1}));

    queue.Shutdown();
    EXPECT_EQ(queue.GetRecordLock(), nullptr);
}

// The lock scopes of the libraries built on the queue look the record lock
// up on their own threads while the owner may shut the queue down: a lock in
// hand stays usable, and looking it up never races the shut-down.
TEST(CWorkQueueRecordLock, ALockInHandOutlivesTheShutDownThatRemovesIt)
{
    RecordingQueueC queue;
    ASSERT_TRUE(queue.Start(true, 0, -1));
    const std::shared_ptr<CSemaphore> inHand = queue.GetRecordLock();
    ASSERT_NE(inHand, nullptr);
    // Held across Shutdown on purpose: the shut-down neither waits for this holder nor takes the
    // lock from under it.
    ASSERT_TRUE(inHand->WriteLock(-1));
    queue.Shutdown();
    EXPECT_EQ(queue.GetRecordLock(), nullptr);
    // The shared_ptr keeps the semaphore alive after the queue has dropped its own reference.
    inHand->Release();
    EXPECT_TRUE(inHand->ReadLock(-1));
    inHand->ReadUnlock();

    std::atomic<bool> done{false};
    std::thread lookups([&] {
        while (!done.load()) {
            // A null result is normal here, between a Shutdown and the next Start. The local copy
            // keeps the lock alive until ReadUnlock even if the queue drops it meanwhile.
            if (const std::shared_ptr<CSemaphore> lock = queue.GetRecordLock(); lock != nullptr && lock->ReadLock(-1))
                lock->ReadUnlock();
        }
    });
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(queue.Start(true, 0, -1));
        queue.Shutdown();
    }
    done = true;
    lookups.join();
}

TEST(CWorkQueueLifecycle, ProcessMayStopItsOwnQueue)
{
    RecordingQueueC queue;
    int stop = RecordingQueueC::STOP_SELF;
    int later = 5;
    ASSERT_TRUE(queue.Start(false, 0, -1));
    ASSERT_TRUE(queue.Post(&stop));
    // The record that called Stop is still completed and counted, so Stop on the worker's own
    // thread returns instead of waiting for itself.
    ASSERT_TRUE(queue.WaitFor(1, 0));
    EXPECT_FALSE(queue.IsRunning());
    EXPECT_FALSE(queue.Post(&later));
    ASSERT_TRUE(queue.Start(false, 0, -1)); // joins the old worker, starts a new one
    ASSERT_TRUE(queue.Post(&later));
    ASSERT_TRUE(queue.WaitFor(2, 0));
}
