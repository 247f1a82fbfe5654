/*
 * Checks the reader count of the read-write lock, its limit on readers, and how readers and a
 * writer keep each other out, with timeouts making a refusal visible instead of blocking.
 */
#include "Wyre2/Transport/XPortRWLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Wyre2;

TEST(XPortRWLock, UnmatchedReadUnlockReportsOnceAndLeavesWritersFree)
{
    XPortRWLock lock;
    testing::internal::CaptureStdout();
    lock.ReadUnlock();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ("ReadUnlock: Got underflow in readcount!\r\n", printed);
    EXPECT_EQ(-1, lock.ReaderCount());
    // A negative count means no readers: the writer gets in at once.
    EXPECT_TRUE(lock.WriteLock(50));
    lock.WriteUnlock();
}

TEST(XPortRWLock, ReaderLimitRefusesThe20001stReader)
{
    XPortRWLock lock;
    for (int i = 0; i < XPortRWLock::READER_LIMIT; ++i)
        ASSERT_TRUE(lock.ReadLock(0xFFFFFFFF));
    // The refused attempt must leave the count at the limit; counting it would demand an unlock
    // that its caller never makes.
    EXPECT_FALSE(lock.ReadLock(10));
    EXPECT_EQ(XPortRWLock::READER_LIMIT, lock.ReaderCount());
}

TEST(XPortRWLock, WriterWaitsForReadersAndExcludesThem)
{
    XPortRWLock lock;
    ASSERT_TRUE(lock.ReadLock());
    EXPECT_FALSE(lock.WriteLock(20));  // the reader stays
    EXPECT_TRUE(lock.ReadLock(20));    // a failed writer gave the semaphore back
    lock.ReadUnlock();

    std::atomic<bool> written{false};
    // This writer waits without a timeout argument while the first reader still holds the lock.
    // The ReadUnlock below brings the count to 0 and lets it in; otherwise join would hang.
    std::thread writer([&] {
        if (lock.WriteLock()) {
            written = true;
            lock.WriteUnlock();
        }
    });
    lock.ReadUnlock();
    writer.join();
    EXPECT_TRUE(written);

    ASSERT_TRUE(lock.WriteLock(20));
    EXPECT_FALSE(lock.ReadLock(20));
    EXPECT_FALSE(lock.WriteLock(20));
    lock.WriteUnlock();
    EXPECT_EQ(0, lock.ReaderCount());
}
