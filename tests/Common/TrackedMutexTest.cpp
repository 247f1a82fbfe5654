/*
 * Checks a named, recursive lock that records owner labels and the owner's thread id only while
 * the mutex log runs. The recursion level decides whether Unlock succeeds; labels are kept beside
 * it, so the two counts differ when the log starts while the lock is held. An optional watch hears
 * of each try, each success and each release. Further tests cover the scoped holder, closed locks
 * and a lock whose owner thread ended.
 */
#include "MutexLogFixture.h"

#include "Common/ScopedTrackedLockC.h"
#include "Common/TrackedMutexC.h"
#include "Platform/ThreadId.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Lock-contract cases that need no log file.
TEST(TrackedMutex, WithoutTheLogLocksRecursivelyAndRecordsNothing)
{
    TrackedMutexC mutex("ContextWrapper");
    EXPECT_STREQ(mutex.Name(), "ContextWrapper");
    ASSERT_TRUE(mutex.Lock("ContextWrapperC processCommands"));
    ASSERT_TRUE(mutex.Lock("ContextWrapperC processCommands")) << "the holder locks again at once";
    // Nothing is recorded without the log, so a count and an id of 0 do not mean that the lock is
    // free.
    EXPECT_EQ(mutex.OwnerLabelCount(), 0u);
    EXPECT_EQ(mutex.OwnerThreadId(), 0u);
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_FALSE(mutex.Unlock()) << "not held";

    TrackedMutexC unnamed;
    EXPECT_EQ(unnamed.Name(), nullptr);
}

TEST(TrackedMutex, ClosedLockRefusesLockAndUnlock)
{
    TrackedMutexC mutex("Framework");
    mutex.Close();
    EXPECT_FALSE(mutex.Lock("CallBack"));
    EXPECT_FALSE(mutex.Unlock());
    EXPECT_STREQ(mutex.Name(), "Framework") << "the name stays";
    mutex.Close(); // twice is harmless
}

// A watch that journals what it is told.
class JournalWatchC : public ILockWatchC {
public:
    void Taking(const TrackedMutexC& lock) override { Add("taking", lock); }
    void Taken(const TrackedMutexC& lock) override { Add("taken", lock); }
    void Released(const TrackedMutexC& lock) override { Add("released", lock); }
    std::vector<std::string> journal;

private:
    // The name is appended to a std::string, so a lock given this watch must have a name; a null
    // one must not get here.
    void Add(const char* what, const TrackedMutexC& lock) { journal.push_back(std::string(what) + " " + lock.Name()); }
};

TEST(TrackedMutex, AWatchIsToldOfEveryLevelTakenAndGivenBack)
{
    JournalWatchC watch;
    TrackedMutexC mutex("Framework");
    mutex.SetWatch(&watch);
    EXPECT_EQ(mutex.Watch(), &watch);
    ASSERT_TRUE(mutex.Lock("a"));
    ASSERT_TRUE(mutex.Lock("b"));
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_FALSE(mutex.Unlock()) << "not held: nothing given back";
    mutex.Close();
    EXPECT_FALSE(mutex.Lock("c")) << "closed: tried, never taken";
    // Two locks give two pairs of taking and taken, two unlocks give two released, and the failed
    // third unlock adds nothing. The try on the closed lock adds a taking without a taken, which
    // makes seven entries.
    EXPECT_EQ(watch.journal, (std::vector<std::string>{"taking Framework", "taken Framework", "taking Framework",
                                                       "taken Framework", "released Framework",
                                                       "released Framework", "taking Framework"}));

    TrackedMutexC unwatched("Other");
    unwatched.SetWatch(&watch);
    unwatched.SetWatch(nullptr);
    // Declared after the mutex and therefore destroyed before it, so the unlock at the end of the
    // scope still has a lock to work on. The journal stays at seven because the watch was removed.
    ScopedTrackedLockC hold(&unwatched, "d");
    EXPECT_EQ(watch.journal.size(), 7u);
}

TEST(TrackedMutex, ScopedLockUnlocksOnlyWhatItLocked)
{
    ScopedTrackedLockC none(nullptr, "Instance");
    EXPECT_FALSE(none.IsLocked());
    EXPECT_FALSE(none.Release());

    TrackedMutexC closed("Closed");
    closed.Close();
    ScopedTrackedLockC refused(&closed, "Instance");
    EXPECT_FALSE(refused.IsLocked());
    EXPECT_FALSE(refused.Release());

    TrackedMutexC mutex("KeyHelpManager");
    ScopedTrackedLockC held(&mutex, "Instance");
    EXPECT_TRUE(held.IsLocked());
    EXPECT_TRUE(held.Release());
    EXPECT_FALSE(held.Release()) << "the mutex is forgotten after the first release";
    // Fails because Release() already gave back the only level. A holder that unlocked again later
    // could take away a level somebody else had locked.
    EXPECT_FALSE(mutex.Unlock()) << "released exactly once";
}

// The thread that held the lock ended without unlocking: the waiter gets
// the lock (the old rule counted it as failed, and nobody could ever take
// the lock again), and the event is logged.
class AbandonedLockTest : public MutexLogFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(AbandonedLockTest, WaiterTakesOverAndLogsIt)
{
    // The log must run before the first lock, or the ended thread's two labels would never be
    // recorded and there would be nothing to drop.
    if (GetParam())
        StartLog();
    TrackedMutexC mutex("ShowStorage");
    std::thread([&] {
        ASSERT_TRUE(mutex.Lock("ShowStorageC Save"));
        ASSERT_TRUE(mutex.Lock("ShowStorageC Inner"));
    }).join(); // ends holding it twice

    ASSERT_TRUE(mutex.Lock("Survivor"));
    // With the log on, the two labels of the ended thread go and "Survivor" is added, giving 1 and
    // not 3. With the log off nothing is recorded in either thread.
    EXPECT_EQ(mutex.OwnerLabelCount(), GetParam() ? 1u : 0u) << "the ended owner's labels are dropped";
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_EQ(mutex.OwnerLabelCount(), 0u);

    bool otherGotIt = false;
    // Uses another thread because this one could lock again recursively even if a level were left
    // over.
    std::thread([&] { otherGotIt = mutex.Lock("Other") && mutex.Unlock(); }).join();
    EXPECT_TRUE(otherGotIt) << "the lock is free again";

    const std::vector<std::string> lines =
        CommonTest::DatedLines(TempVekRoot::ReadFile(m_root.Mapped("D:\\logs\\VekAsserts.txt")));
    // One line in both variants: the take-over is reported whether or not the mutex log runs, and
    // the later lock by the other thread is an ordinary one.
    ASSERT_EQ(lines.size(), 1u);
    // rfind with position 0 matches only at the start of the line, so the source file and line
    // number that follow are left open.
    EXPECT_EQ(lines[0].rfind("EXP(lock \"ShowStorage\" abandoned by its owner thread; taken over), FILE(", 0), 0u)
        << lines[0];
}

INSTANTIATE_TEST_SUITE_P(MutexLogOnAndOff, AbandonedLockTest, ::testing::Bool());

// Owner labels are recorded only while the log runs.
using TrackedMutexLogged = MutexLogFixture;

TEST_F(TrackedMutexLogged, EveryLockPushesItsLabelAndUnlockPopsTheNewest)
{
    StartLog();
    TrackedMutexC mutex("ContextWrapper");
    ASSERT_TRUE(mutex.Lock("ContextWrapperC processCommands"));
    ASSERT_TRUE(mutex.Lock("ContextWrapperC processCommands"));
    EXPECT_EQ(mutex.OwnerLabelCount(), 2u);
    EXPECT_EQ(mutex.OwnerThreadId(), Platform::GetCurrentThreadIdentifier());
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_EQ(mutex.OwnerLabelCount(), 1u);
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_EQ(mutex.OwnerLabelCount(), 0u);
    // The id names the last recorded owner, so it cannot tell whether the lock is held now.
    EXPECT_EQ(mutex.OwnerThreadId(), Platform::GetCurrentThreadIdentifier()) << "not cleared on unlock";
    EXPECT_FALSE(mutex.Unlock());
    EXPECT_EQ(mutex.OwnerLabelCount(), 0u);

    {
        ScopedTrackedLockC hold(&mutex, "Notify");
        EXPECT_EQ(mutex.OwnerLabelCount(), 1u);
    }
    EXPECT_EQ(mutex.OwnerLabelCount(), 0u) << "leaving the scope releases";
}

TEST_F(TrackedMutexLogged, LockTakenBeforeTheLogStartedUnlocksCleanly)
{
    TrackedMutexC mutex("ShowData Univ");
    ASSERT_TRUE(mutex.Lock("GetUniversesDefinition"));
    StartLog();
    ASSERT_TRUE(mutex.Lock("GetUniversesDefinition"));
    // The lock is held twice but has one label, as the first level was taken before the log ran.
    // The first unlock removes that label and the second meets an empty list, yet both must
    // succeed.
    EXPECT_EQ(mutex.OwnerLabelCount(), 1u);
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_TRUE(mutex.Unlock()) << "removes nothing from the empty list";
    EXPECT_EQ(mutex.OwnerLabelCount(), 0u);
}

} // namespace
