// The context-lock check of the lock log: a caller that does not hold the
// checked lock is logged to the assertion log once per site (debug builds).

#include "MutexLogFixture.h"

#include "Common/ScopedTrackedLockC.h"
#include "Common/TrackedMutexC.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

#ifdef NDEBUG
constexpr bool DEBUG_BUILD = false;
#else
constexpr bool DEBUG_BUILD = true;
#endif

class ContextLockCheck : public MutexLogFixture {
protected:
    void TearDown() override
    {
        MutexLogC::Instance().ClearCheckedLock(&m_lock);
        MutexLogFixture::TearDown();
    }

    std::vector<std::string> AssertLines() const
    {
        return CommonTest::DatedLines(TempVekRoot::ReadFile(m_root.Mapped("D:\\logs\\VekAsserts.txt")));
    }

    TrackedMutexC m_lock{"ContextWrapper Data"};
};

TEST_F(ContextLockCheck, LogsACallerWithoutTheLockOncePerSite)
{
    if (!DEBUG_BUILD)
        GTEST_SKIP() << "the check runs in debug builds only";
    StartLog();
    MutexLogC& log = MutexLogC::Instance();
    log.SetCheckedLock(&m_lock);
    {
        ScopedTrackedLockC guard(&m_lock, "test holds");
        EXPECT_TRUE(log.HeldByCaller(m_lock));
        log.CheckHeld("HeldSite");
    }
    EXPECT_FALSE(log.HeldByCaller(m_lock));
    log.CheckHeld("BareSite");
    log.CheckHeld("BareSite");
    // Held by another thread is not held by this one.
    {
        ScopedTrackedLockC guard(&m_lock, "test holds");
        std::thread other([&] { log.CheckHeld("OtherThreadSite"); });
        other.join();
    }
    const std::vector<std::string> lines = AssertLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("EXP(BareSite: the caller does not hold the context lock), FILE(", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("EXP(OtherThreadSite: the caller does not hold the context lock)", 0), 0u) << lines[1];
}

TEST_F(ContextLockCheck, ChecksNothingWithoutALockOrWhileTheLogIsStopped)
{
    MutexLogC& log = MutexLogC::Instance();
    log.CheckHeld("NoLogSite"); // the log does not run
    log.SetCheckedLock(&m_lock);
    log.CheckHeld("NoLogSite");
    StartLog();
    log.ClearCheckedLock(&m_lock);
    log.CheckHeld("NoLockSite");
    TrackedMutexC other("other");
    log.SetCheckedLock(&m_lock);
    log.ClearCheckedLock(&other); // not the checked one: stays
    EXPECT_TRUE(AssertLines().empty());
    log.CheckHeld("StillCheckedSite");
    EXPECT_EQ(AssertLines().size(), DEBUG_BUILD ? 1u : 0u);
}

} // namespace
