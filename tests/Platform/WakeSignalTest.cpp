#include "Platform/WakeSignalC.h"
#include "Platform/FakeClockC.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

using Platform::WakeSignalC;

namespace {
// Far beyond any wake: a sleeper that is not woken hangs the test visibly
// instead of passing.
constexpr uint32_t LONG_SLEEP_MS = 600000;
constexpr auto WAKE_BOUND = std::chrono::seconds(20);
} // namespace

TEST(WakeSignal, RaiseEndsASleepOnTheSystemClock)
{
    WakeSignalC wake;
    auto sleeper = std::async(std::launch::async,
                              [&] { return wake.SleepFor(Platform::SystemClockC::Instance(), LONG_SLEEP_MS); });
    // Raised before or during the sleep: both end it.
    wake.Raise();
    ASSERT_EQ(sleeper.wait_for(WAKE_BOUND), std::future_status::ready);
    EXPECT_TRUE(sleeper.get());
    // The flag was used up: the next sleep runs its time out.
    EXPECT_FALSE(wake.SleepFor(Platform::SystemClockC::Instance(), 1));
}

TEST(WakeSignal, OtherClocksSleepTheirWholeTimeAndThenReadTheFlag)
{
    Platform::FakeClockC clock(1000);
    WakeSignalC wake;
    EXPECT_FALSE(wake.SleepFor(clock, 500));
    EXPECT_EQ(clock.Milliseconds(), 1500u);
    wake.Raise();
    EXPECT_TRUE(wake.SleepFor(clock, 500));
    EXPECT_EQ(clock.Milliseconds(), 2000u) << "fake time moves as asked";
    EXPECT_FALSE(wake.SleepFor(clock, 0));
}
