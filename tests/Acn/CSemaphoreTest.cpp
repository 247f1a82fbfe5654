/*
 * Exercises a reader/writer lock whose time-outs run on a clock passed to it. A writer first
 * closes a gate to newcomers and then waits for the readers inside to leave, so the tests cover
 * giving up at either stage, the order of waiting threads, the reader count and its cap. Time-out
 * and order tests use a fake clock and real threads; the last test runs readers and writers
 * against each other on the default clock.
 */
#include "Acn/CSemaphore.h"
#include "Platform/FakeClockC.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

// Waits (real time, generous bound) until done() holds.
template <typename Pred>
bool WaitUntil(Pred done)
{
    // The bound uses real time because the fake clock may jump far ahead; it only keeps a failed
    // test from hanging.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::yield();
    }
    return true;
}

} // namespace

TEST(CSemaphoreTimeout, WriterGivesUpOnAReaderAfterItsTimeoutAndReadersGetInAgain)
{
    for (uint32_t start : {1000u, 0xFFFFFFF0u}) { // the second deadline lies past the 2^32 wrap
        SCOPED_TRACE(start);
        Platform::FakeClockC clock(start);
        CSemaphore lock(clock);
        ASSERT_TRUE(lock.ReadLock(0));

        EXPECT_FALSE(lock.WriteLock(50));
        // Unsigned subtraction stays right across the wrap: from 0xFFFFFFF0 a 50 ms wait ends at
        // 0x22, and 0x22 - 0xFFFFFFF0 is 50 again.
        const uint32_t waited = clock.Milliseconds() - start;
        EXPECT_GE(waited, 50u);
        EXPECT_LE(waited, 52u);

        EXPECT_TRUE(lock.ReadLock(0)); // the gate is open again
        EXPECT_EQ(lock.ReaderCount(), 2);
        lock.ReadUnlock();
        lock.ReadUnlock();
        EXPECT_TRUE(lock.WriteLock(0));
        lock.Release();
    }
}

TEST(CSemaphoreTimeout, ReaderWaitsAtTheGateForItsTimeoutOnly)
{
    Platform::FakeClockC clock(5000);
    CSemaphore lock(clock);
    ASSERT_TRUE(lock.WriteLock(-1));

    std::atomic<uint32_t> waited{0};
    auto reader = std::async(std::launch::async, [&] {
        const uint32_t t0 = clock.Milliseconds();
        const bool granted = lock.ReadLock(50);
        waited = clock.Milliseconds() - t0;
        return granted;
    });
    ASSERT_TRUE(WaitUntil([&] {
        // The test moves the clock itself here, 5 ms a step, until the reader's 50 ms are used up.
        // The steps go on while the reader wakes, so only the lower bound of its wait is checked.
        clock.Advance(5);
        return reader.wait_for(std::chrono::milliseconds(1)) == std::future_status::ready;
    }));
    EXPECT_FALSE(reader.get());
    EXPECT_GE(waited.load(), 50u);
    EXPECT_EQ(lock.ReaderCount(), 0);

    EXPECT_FALSE(lock.WriteLock(0)); // a second writer does not get past the gate either
    lock.Release();
    EXPECT_TRUE(lock.ReadLock(0));
}

TEST(CSemaphoreOrder, AWaitingWriterKeepsNewReadersOut)
{
    Platform::FakeClockC clock;
    CSemaphore lock(clock);
    ASSERT_TRUE(lock.ReadLock(-1));

    std::atomic<bool> writerHolds{false};
    std::atomic<bool> writerReleased{false};
    auto writer = std::async(std::launch::async, [&] {
        const bool granted = lock.WriteLock(-1); // no limit: waits however far the clock moves
        writerHolds = true;
        // Set before Release, because the late reader can get in the moment the lock is free and
        // must then already see true.
        writerReleased = true;
        lock.Release();
        return granted;
    });
    // The writer drains readers 1 ms at a time on the fake clock, so a moving
    // clock shows it is past the gate and waiting.
    ASSERT_TRUE(WaitUntil([&] { return clock.Milliseconds() > 10000; }));
    EXPECT_FALSE(writerHolds.load());
    // Only a reader holds the lock at this point, so it is the waiting writer that makes this
    // fail.
    EXPECT_FALSE(lock.ReadLock(0)); // a new reader queues behind the writer

    auto lateReader = std::async(std::launch::async, [&] {
        const bool granted = lock.ReadLock(-1);
        return granted && writerReleased.load();
    });
    lock.ReadUnlock();
    EXPECT_TRUE(writer.get());
    EXPECT_TRUE(lateReader.get());
    // The late reader never unlocks, and its hold outlasts the thread that took it.
    EXPECT_EQ(lock.ReaderCount(), 1);
}

TEST(CSemaphoreCount, UnmatchedUnlockStaysAtZeroAndReadersAreCapped)
{
    CSemaphore lock;
    lock.ReadUnlock();
    EXPECT_EQ(lock.ReaderCount(), 0);
    // A writer needs a reader count of zero, so this also shows that the stray unlock left the
    // lock usable.
    EXPECT_TRUE(lock.WriteLock(0));
    lock.Release();

    for (int i = 0; i < CSemaphore::MAX_READERS; ++i)
        ASSERT_TRUE(lock.ReadLock(0)) << i;
    EXPECT_FALSE(lock.ReadLock(0));
    EXPECT_EQ(lock.ReaderCount(), CSemaphore::MAX_READERS);
    lock.ReadUnlock();
    EXPECT_TRUE(lock.ReadLock(0));
}

TEST(CSemaphoreThreads, ReadersShareAndWritersExclude)
{
    CSemaphore lock;
    // A plain int on purpose: the write lock is its only protection, so a lost update would leave
    // the total below 2 x 200 = 400.
    int shared = 0;
    std::atomic<int> writersInside{0};
    std::atomic<bool> overlap{false};
    auto worker = [&](bool writes) {
        for (int i = 0; i < 200; ++i) {
            if (writes) {
                ASSERT_TRUE(lock.WriteLock(-1));
                // fetch_add returns the value before the addition, so anything but 0 means another
                // writer is inside.
                if (writersInside.fetch_add(1) != 0 || lock.ReaderCount() != 0)
                    overlap = true;
                ++shared;
                writersInside.fetch_sub(1);
                lock.Release();
            } else {
                ASSERT_TRUE(lock.ReadLock(-1));
                if (writersInside.load() != 0)
                    overlap = true;
                lock.ReadUnlock();
            }
        }
    };
    std::thread w1(worker, true), w2(worker, true), r1(worker, false), r2(worker, false);
    w1.join();
    w2.join();
    r1.join();
    r2.join();
    EXPECT_FALSE(overlap.load());
    EXPECT_EQ(shared, 400);
}
