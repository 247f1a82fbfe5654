/*
 * Tests a periodic callback thread with time under the test's control. The thread's Sleep blocks
 * on SteppedClockC until the test grants a wake-up, and CountCall counts under the same mutex, so
 * the test can wait for a known number of sleeps and compare the calls made by then. A sleeping
 * thread needs a grant before Stop can return.
 */
#include "Wyre2/Transport/PeriodicCallbackThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

using namespace Wyre2;

namespace {

// A clock whose Sleep waits until the test lets one sleep end.
class SteppedClockC : public Platform::IClockC {
public:
    uint32_t Milliseconds() override { return 0; }
    void Sleep(uint32_t ms) override
    {
        std::unique_lock<std::mutex> lock(mutex);
        sleeps.push_back(ms);
        changed.notify_all();
        // Grants are counted, so one given before the sleep begins is not lost.
        changed.wait(lock, [&] { return allowed > 0; });
        --allowed;
    }
    void AllowOne()
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++allowed;
        changed.notify_all();
    }
    void AllowAll()
    {
        std::lock_guard<std::mutex> lock(mutex);
        allowed = 1 << 30;
        changed.notify_all();
    }
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<uint32_t> sleeps;
    int allowed = 0;
    int calls = 0;
};

void CountCall(void* argument)
{
    auto* clock = static_cast<SteppedClockC*>(argument);
    std::lock_guard<std::mutex> lock(clock->mutex);
    ++clock->calls;
    clock->changed.notify_all();
}

} // namespace

TEST(PeriodicCallbackThread, CallsAtOnceThenAfterEveryPeriod)
{
    SteppedClockC clock;
    PeriodicCallbackThread thread(clock);
    ASSERT_TRUE(thread.Start(&CountCall, &clock, 50));
    {
        std::unique_lock<std::mutex> lock(clock.mutex);
        // Sleep records its period before it blocks, so one entry means the thread is parked and
        // the call count holds still.
        ASSERT_TRUE(clock.changed.wait_for(lock, std::chrono::seconds(10), [&] { return clock.sleeps.size() == 1; }));
        EXPECT_EQ(1, clock.calls);  // before any sleep
        EXPECT_EQ(50u, clock.sleeps[0]);
    }
    clock.AllowOne();
    {
        std::unique_lock<std::mutex> lock(clock.mutex);
        ASSERT_TRUE(clock.changed.wait_for(lock, std::chrono::seconds(10), [&] { return clock.sleeps.size() == 2; }));
        EXPECT_EQ(2, clock.calls);
    }
    EXPECT_FALSE(thread.Start(&CountCall, &clock, 50));  // one thread at a time
    clock.AllowAll();  // Stop waits for the running sleep to end
    thread.Stop();
    EXPECT_FALSE(thread.IsRunning());
}

TEST(PeriodicCallbackThread, StopOfAThreadNeverStartedReturnsAtOnce)
{
    PeriodicCallbackThread thread;
    thread.Stop();
    thread.Clear();
    EXPECT_FALSE(thread.IsRunning());
    // A null callback is refused, and the Stop that follows must still return without a thread to
    // wait for.
    EXPECT_FALSE(thread.Start(nullptr, nullptr, 50));
    thread.Stop();
}
