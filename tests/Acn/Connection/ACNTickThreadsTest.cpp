// The tick threads of the ACN libraries: how long a library's thread
// sleeps for what its library says is due, that a library's wake brings the
// next tick in, that a due time alone does, and that Stop ends a long
// sleep at once and takes the wakes back. The threads run for real; the
// tests wait on what they do, bounded far below the idle cap they set.

#include "../Dmp/DmpFakes.h"
#include "Acn/Connection/CACNTickThreads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

namespace {

using Slot = CACNTickThreads::SlotE;
constexpr uint32_t PERIOD = CACNTickThreads::LIBRARY_PERIOD_MS;
// Far beyond every wait of these tests: a thread that only sleeps out its
// cap never gets there in time.
constexpr uint32_t LONG_CAP_MS = 60000;
constexpr uint32_t WAIT_MS = 10000;

// A discovery whose tick is scheduled by the test: what TickDueInMs gives
// is set by hand, the wake is kept to be called as the library would.
class ScheduledDiscoveryC : public FakeDmpDiscoveryC {
public:
    std::optional<uint32_t> TickDueInMs() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_due;
    }
    void SetTickWake(std::function<void()> wake) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_wake = std::move(wake);
    }
    // Sets the schedule; with wake, tells the thread as a library does.
    void SetDue(std::optional<uint32_t> due, bool wake)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_due = due;
        if (wake && m_wake)
            m_wake();
    }
    bool HasWake()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<bool>(m_wake);
    }

private:
    std::mutex m_mutex;
    std::optional<uint32_t> m_due;
    std::function<void()> m_wake;
};

} // namespace

TEST(ACNTickThreads, SleepFollowsTheLibrarysDueTimeBetweenOnePeriodAndTheCap)
{
    struct Case {
        std::optional<uint32_t> due;
        uint32_t sleep;
    };
    const Case cases[] = {
        {0, PERIOD},                          // work now: the plain period
        {PERIOD - 1, PERIOD},                 // due within a period: never sooner than one
        {350, 350},                           // a timer further off: just that long
        {5000, CACNTickThreads::IDLE_CAP_MS}, // beyond the cap: the cap
        {std::nullopt, CACNTickThreads::IDLE_CAP_MS},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CACNTickThreads::SleepMs(c.due, PERIOD, CACNTickThreads::IDLE_CAP_MS), c.sleep)
            << (c.due ? std::to_string(*c.due) : "none");
}

TEST(ACNTickThreads, AnIdleLibrarySleepsUntilItsWakeAndTicksEveryPeriodWhileItHasWork)
{
    ScheduledDiscoveryC discovery;
    CACNTickThreads threads;
    threads.SetIdleCapMs(LONG_CAP_MS);
    ASSERT_TRUE(threads.Start(nullptr, nullptr, &discovery, nullptr, 0));
    EXPECT_TRUE(discovery.HasWake());
    EXPECT_EQ(threads.WaitSleeping(Slot::DISCOVERY, 1, WAIT_MS), LONG_CAP_MS) << "nothing due: sleeps to the cap";

    // New work wakes the thread; it ticks and keeps the period.
    discovery.SetDue(0, true);
    EXPECT_EQ(threads.WaitSleeping(Slot::DISCOVERY, 3, WAIT_MS), PERIOD);

    // Idle again: back to the long sleep, until the next wake.
    discovery.SetDue(std::nullopt, false);
    const uint64_t ticks = threads.TickCount(Slot::DISCOVERY);
    EXPECT_EQ(threads.WaitSleeping(Slot::DISCOVERY, ticks + 1, WAIT_MS), LONG_CAP_MS);
    EXPECT_EQ(threads.TickCount(Slot::DISCOVERY), ticks + 1);
    discovery.SetDue(0, true);
    EXPECT_TRUE(threads.WaitSleeping(Slot::DISCOVERY, ticks + 2, WAIT_MS));

    // Stop ends the long sleep at once and takes the wake back.
    discovery.SetDue(std::nullopt, false);
    ASSERT_TRUE(threads.WaitSleeping(Slot::DISCOVERY, threads.TickCount(Slot::DISCOVERY) + 1, WAIT_MS));
    const auto before = std::chrono::steady_clock::now();
    threads.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(WAIT_MS));
    EXPECT_EQ(threads.RunningCount(), 0u);
    EXPECT_FALSE(discovery.HasWake());
}

TEST(ACNTickThreads, ADueTimeAloneBringsTheNextTick)
{
    ScheduledDiscoveryC discovery;
    discovery.SetDue(250, false);
    CACNTickThreads threads;
    threads.SetIdleCapMs(LONG_CAP_MS);
    ASSERT_TRUE(threads.Start(nullptr, nullptr, &discovery, nullptr, 0));
    EXPECT_EQ(threads.WaitSleeping(Slot::DISCOVERY, 1, WAIT_MS), 250u);
    // No wake is called: the due time ends the sleep.
    EXPECT_EQ(threads.WaitSleeping(Slot::DISCOVERY, 3, WAIT_MS), 250u);
}
