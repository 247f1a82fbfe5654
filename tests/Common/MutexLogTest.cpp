/*
 * Runs real locks and threads against the mutex log and compares the dated lines that reach its
 * file with exact expected text. The fixture supplies the log file and a clock that moves only
 * when told, so a waited time is a fixed sum and not a measurement. RunContention queues a second
 * thread behind the test thread, moves the clock and then releases the lock. The writer works on
 * its own thread, so tests wait for a line or a state before they compare the file.
 */
#include "MutexLogFixture.h"

#include "Common/LockThreadTableC.h"
#include "Common/TrackedMutexC.h"
#include "Platform/ThreadId.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

// Gives lower-case hex without leading zeros, so an id of 0 becomes "0x0". The longest result,
// "0xffffffff", needs 11 bytes with its terminator.
std::string Hex(uint32_t id)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", id);
    return text;
}

class MutexLogTest : public MutexLogFixture {
protected:
    // A waiter thread (registered as GUI or not) locks mutex while this
    // thread holds it. Once the waiter has queued its contention and taken
    // its start time, the clock moves on by advanceMs and release() lets the
    // waiter in. Returns the waiter's thread id once its wait line is in the
    // file.
    uint32_t RunContention(TrackedMutexC& mutex, bool asGui, const char* label, uint32_t advanceMs,
                           const std::function<void()>& release)
    {
        // The waiter writes both variables and this thread reads them only after join(), which
        // orders the accesses without a mutex or atomics.
        uint32_t waiterId = 0;
        bool locked = false;
        std::thread waiter([&] {
            if (asGui)
                RegisterLockThread(0, true);
            // Taken before the lock is tried, so the id belongs to the same thread that the
            // contention line names as Cur.
            waiterId = Platform::GetCurrentThreadIdentifier();
            locked = mutex.Lock(label);
            if (locked)
                mutex.Unlock();
        });
        // The waiter's first clock read marks its start time. Moving the clock before that read
        // would put advanceMs ahead of the start and lose it from the logged wait.
        const bool started = m_clock.WaitForReads(1);
        m_clock.Advance(advanceMs);
        release();
        waiter.join();
        // Checked only after join(): leaving early with the thread still joinable would end the
        // whole program in its destructor.
        EXPECT_TRUE(started);
        EXPECT_TRUE(locked);
        EXPECT_TRUE(WaitForThreadLog(" waited "));
        return waiterId;
    }
};

TEST_F(MutexLogTest, GuiThreadLogsContentionAfterItsTimeOutThenTheWholeWait)
{
    StartLog();
    const uint32_t self = Platform::GetCurrentThreadIdentifier();
    TrackedMutexC mutex("ShowStorage");
    ASSERT_TRUE(mutex.Lock("ShowStorageC Save"));
    ASSERT_TRUE(mutex.Lock("ShowStorageC Inner"));
    ASSERT_TRUE(mutex.Lock("ShowStorageC Extra"));
    // Three levels were taken and one is given back, so the lock is still held twice. That is why
    // two labels appear after Prev and why the release callback below unlocks twice.
    ASSERT_TRUE(mutex.Unlock()); // the newest label goes

    const uint32_t waiter = RunContention(mutex, true, "ContextWrapperC processCommands", 150, [&] {
        mutex.Unlock();
        mutex.Unlock();
    });

    const std::vector<std::string> expected = {
        MutexLogC::BANNER,
        "ShowStorage, Cur(GUI[" + Hex(waiter) + "], ContextWrapperC processCommands) : Prev(OTHER[" + Hex(self) +
            "], ShowStorageC Save|ShowStorageC Inner)\n",
        "ShowStorage waited 250ms\n", // 100 ms time-out + 150 ms measured
    };
    EXPECT_EQ(CommonTest::DatedLines(ThreadLog()), expected);
}

TEST_F(MutexLogTest, OtherThreadWaitsTenMsOnAnUnnamedLockWithoutRecordedOwner)
{
    TrackedMutexC mutex;
    ASSERT_TRUE(mutex.Lock("Before the log")); // not recorded
    StartLog();

    const uint32_t waiter = RunContention(mutex, false, "Waiter", 150, [&] { mutex.Unlock(); });

    // The holder locked before the log ran, so its thread id is still 0 and its label list empty,
    // shown as 0x0 and none. The waiter is not registered as GUI and has a 10 ms time-out: 10 +
    // 150 gives 160 ms.
    const std::vector<std::string> expected = {
        MutexLogC::BANNER,
        "unnamed, Cur(OTHER[" + Hex(waiter) + "], Waiter) : Prev(OTHER[0x0], none)\n",
        "unnamed waited 160ms\n",
    };
    EXPECT_EQ(CommonTest::DatedLines(ThreadLog()), expected);
}

TEST_F(MutexLogTest, MessagesAreDroppedWhileTheLogIsNotRunning)
{
    LogLockWait("ShowStorage", 5); // never started
    StartLog();
    // Null name, null label, owner id 0 and null owner labels together show the replacement text
    // for each field.
    LogLockContention(nullptr, 0x7ffffff1u, nullptr, 0, nullptr);
    LogLockWait("ShowStorage", 5);
    // Lines are written in the order they were queued, so once this one is in the file the
    // contention line is there too.
    ASSERT_TRUE(WaitForThreadLog("ShowStorage waited 5ms\n"));
    StopMutexLog();
    LogLockWait("ShowStorage", 7); // stopped

    // The 5 ms line appears once although it was sent twice: the message sent before the start was
    // dropped, not kept for later.
    const std::vector<std::string> expected = {
        MutexLogC::BANNER,
        "unnamed, Cur(OTHER[0x7ffffff1], none) : Prev(OTHER[0x0], none)\n",
        "ShowStorage waited 5ms\n",
    };
    EXPECT_EQ(CommonTest::DatedLines(ThreadLog()), expected);
}

TEST_F(MutexLogTest, StopRightAfterStartEndsTheWriter)
{
    // Repeated because a stop can meet the new writer thread at a different point of its start
    // each time.
    for (int i = 0; i < 20; ++i) {
        StartMutexLog(&m_clock);
        StopMutexLog(); // returns: the writer never runs on after a stop
        EXPECT_FALSE(MutexLogC::Instance().IsRunning());
    }
    StartLog(); // and it starts again afterwards
    EXPECT_TRUE(MutexLogC::Instance().IsRunning());
}

TEST_F(MutexLogTest, NowhereToWriteEndsTrackingForTheRun)
{
    CommonTest::UseLogValue(m_root, "D:\\missing\\TambConsole.log");
    const std::string work = m_root.Path() + "/work";
    CommonTest::ScopedWorkingDirectory cwd(work);
    std::filesystem::create_directories(work + "/VekThreads.txt"); // a folder in the way

    StartLog();
    LogLockWait("ShowStorage", 5);
    // The log stops by itself here, on the writer's side, so the state has to be polled.
    ASSERT_TRUE(CommonTest::WaitUntil([] { return !MutexLogC::Instance().IsRunning(); }));

    TrackedMutexC mutex("ShowStorage");
    ASSERT_TRUE(mutex.Lock("Plain"));
    EXPECT_EQ(mutex.OwnerLabelCount(), 0u) << "locks wait plainly again";
    EXPECT_TRUE(mutex.Unlock());
}

TEST_F(MutexLogTest, WritesToTheWorkingDirectoryWhenTheLogDirectoryIsMissing)
{
    CommonTest::UseLogValue(m_root, "D:\\missing\\TambConsole.log");
    const std::string work = m_root.Path() + "/work";
    CommonTest::ScopedWorkingDirectory cwd(work);

    StartLog();
    LogLockWait("ShowStorage", 5);
    ASSERT_TRUE(CommonTest::WaitUntil(
        [&] { return TempVekRoot::ReadFile(work + "/VekThreads.txt").find("waited 5ms") != std::string::npos; }));
    EXPECT_TRUE(MutexLogC::Instance().IsRunning());
}

} // namespace
