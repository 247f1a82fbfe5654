/*
 * Checks a mutex that belongs to a thread, then the arithmetic of a wrapping millisecond clock and
 * the thread identifiers. Short-lived second threads play the stranger or the owner that ends too
 * early. Their results go into plain variables that are read only after join(), which is what
 * makes the reads free of races.
 */
#include "Platform/OsMutexC.h"
#include "Platform/Clock.h"
#include "Platform/FakeClockC.h"
#include "Platform/ThreadId.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using Platform::OsMutexC;

TEST(OsMutex, IsRecursiveAndTimesOutForOthers)
{
    OsMutexC m;
    ASSERT_EQ(m.Wait(OsMutexC::INFINITE_WAIT), OsMutexC::WAIT_ACQUIRED);
    // A second Wait by the holder nests instead of blocking, so two releases are needed before
    // another thread can get in.
    ASSERT_EQ(m.Wait(0), OsMutexC::WAIT_ACQUIRED);
    OsMutexC::WaitResult other = OsMutexC::WAIT_FAILED;
    std::thread([&] { other = m.Wait(1); }).join();
    EXPECT_EQ(other, OsMutexC::WAIT_TIMED_OUT);
    bool strangerReleased = true;
    std::thread([&] { strangerReleased = m.Release(); }).join();
    EXPECT_FALSE(strangerReleased) << "only the holder releases";
    EXPECT_TRUE(m.Release());
    std::thread([&] { other = m.Wait(0); }).join();
    EXPECT_EQ(other, OsMutexC::WAIT_TIMED_OUT); // still held once
    EXPECT_TRUE(m.Release());
    EXPECT_FALSE(m.Release()); // not held any more
}

// The timed wait (its own code path under ThreadSanitizer) gets the mutex as
// soon as the owner lets go, and gives up no earlier than asked.
TEST(OsMutex, TimedWaitAcquiresOnReleaseAndTimesOutNoEarlier)
{
    OsMutexC m;
    // Atomic because this thread polls it while the waiter is still running.
    std::atomic<bool> waiting{false};
    ASSERT_EQ(m.Wait(OsMutexC::INFINITE_WAIT), OsMutexC::WAIT_ACQUIRED);
    OsMutexC::WaitResult other = OsMutexC::WAIT_FAILED;
    std::thread waiter([&] {
        waiting = true;
        other = m.Wait(60000);
        if (other == OsMutexC::WAIT_ACQUIRED)
            m.Release();
    });
    while (!waiting)
        std::this_thread::yield();
    // The flag is set just before the waiter calls Wait, so the pause gives it time to block.
    // Without it the release could come first and the wait would meet a free mutex.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_TRUE(m.Release());
    waiter.join();
    EXPECT_EQ(other, OsMutexC::WAIT_ACQUIRED);

    ASSERT_EQ(m.Wait(OsMutexC::INFINITE_WAIT), OsMutexC::WAIT_ACQUIRED);
    std::chrono::steady_clock::duration waited{};
    std::thread([&] {
        // Measured inside the thread, so that its start-up time cannot make a wait that was too
        // short look long enough.
        const auto start = std::chrono::steady_clock::now();
        other = m.Wait(45);
        waited = std::chrono::steady_clock::now() - start;
    }).join();
    EXPECT_EQ(other, OsMutexC::WAIT_TIMED_OUT);
    EXPECT_GE(waited, std::chrono::milliseconds(45));
    EXPECT_TRUE(m.Release());
}

TEST(OsMutex, OwnerThatEndsHoldingItHandsItOverAsAbandoned)
{
    OsMutexC m;
    std::thread([&] { m.Wait(OsMutexC::INFINITE_WAIT); }).join();
    // An abandoned result still makes the caller the owner, so it must be released like any other.
    // The next Wait then reports a plain acquisition.
    EXPECT_EQ(m.Wait(1000), OsMutexC::WAIT_ABANDONED);
    EXPECT_TRUE(m.Release());
    EXPECT_EQ(m.Wait(0), OsMutexC::WAIT_ACQUIRED); // usable again
    EXPECT_TRUE(m.Release());
}

TEST(Clock, ElapsedAcrossTheWrap)
{
    // Unsigned subtraction crosses the wrap: 0x10 steps up to zero and 0x10 after it give 0x20.
    EXPECT_EQ(Platform::ElapsedMs(0xFFFFFFF0u, 0x10u), 0x20u);
    Platform::FakeClockC clock(0xFFFFFFFFu);
    clock.Sleep(2);
    EXPECT_EQ(clock.Milliseconds(), 1u);
}

TEST(ThreadId, DiffersBetweenThreadsAndIsStable)
{
    uint32_t mine = Platform::GetCurrentThreadIdentifier();
    uint32_t other = 0;
    std::thread([&] { other = Platform::GetCurrentThreadIdentifier(); }).join();
    EXPECT_NE(mine, 0u);
    // The first thread is still running, so its identifier cannot have been given to the second.
    EXPECT_NE(mine, other);
    EXPECT_EQ(mine, Platform::GetCurrentThreadIdentifier());
}
