#include "BrenixFramework/ShowControl/TimeCodeFollowerC.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using Follower = TimeCodeFollowerC;

constexpr std::int32_t Tc(std::int32_t h, std::int32_t m, std::int32_t s, std::int32_t f)
{
    return h * 108000 + m * 1800 + s * 30 + f;
}

void Receive(Follower& follower, std::int32_t time)
{
    follower.Receive(time / 108000, (time / 1800) % 60, (time / 30) % 60, time % 30);
}

TEST(TimeCodeFollowerTest, ConfigureMendsTheLoopAndTheRate)
{
    struct Case {
        std::int32_t first, last, rate;
        std::int32_t expectedLast, expectedRate, expectedStep;
    };
    const Case cases[] = {
        {Tc(0, 0, 20, 0), Tc(0, 0, 10, 0), 30, Tc(0, 0, 25, 0), 30, 100},
        {Tc(0, 0, 20, 0), Tc(0, 0, 20, 0), 25, Tc(0, 0, 25, 0), 25, 120},
        {0, Tc(0, 0, 10, 0), 24, Tc(0, 0, 10, 0), 24, 125},
        {0, Tc(0, 0, 10, 0), 29, Tc(0, 0, 10, 0), 30, 100},
        {0, Tc(0, 0, 10, 0), 0, Tc(0, 0, 10, 0), 30, 100},
        {INT32_MAX, 0, -7, INT32_MAX, 30, 100},
    };
    for (const Case& c : cases) {
        Follower follower(0);
        follower.Configure(c.first, c.last, c.rate, true, false);
        EXPECT_EQ(follower.LastTime(), c.expectedLast) << c.first << ' ' << c.last;
        EXPECT_EQ(follower.FrameRate(), c.expectedRate) << c.rate;
        EXPECT_EQ(follower.FrameStep(), c.expectedStep) << c.rate;
    }
}

TEST(TimeCodeFollowerTest, ClassifiesMovesByDistanceAndLoop)
{
    Follower follower(0);
    follower.Configure(Tc(0, 1, 0, 0), Tc(0, 2, 0, 0), 30, false, true);
    struct Case {
        std::int32_t from, to, kind;
    };
    const Case cases[] = {
        {Tc(0, 1, 10, 0), Tc(0, 1, 12, 0), 1},  // two seconds
        {Tc(0, 1, 12, 0), Tc(0, 1, 10, 0), 1},  // back as well
        {Tc(0, 1, 10, 0), Tc(0, 1, 12, 1), 3},
        {Tc(0, 1, 59, 20), Tc(0, 1, 0, 15), 2}, // across the end, short way
        {Tc(0, 1, 0, 15), Tc(0, 1, 59, 20), 2},
        {Tc(0, 1, 59, 0), Tc(0, 1, 1, 1), 3},
        {Tc(0, 0, 59, 0), Tc(0, 1, 59, 0), 3}, // one end before the first time
        {Tc(0, 0, 59, 29), Tc(0, 1, 0, 1), 1},  // small moves are small anywhere
        {INT32_MIN, INT32_MAX, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(follower.Classify(c.from, c.to), c.kind) << c.from << " -> " << c.to;
}

TEST(TimeCodeFollowerTest, NearCodeLocksAtOnceAndAFarOneAfterThirtyArrivals)
{
    std::uint32_t now = 1000;
    Follower follower(now);
    follower.Configure(0, Tc(23, 59, 59, 29), 30, false, true);

    Receive(follower, 45); // 1.5 s away
    Follower::Result result = follower.Update(now += 33, true);
    EXPECT_EQ(result.time, 45);
    EXPECT_EQ(result.movement, Follower::MOVE_FORWARD);
    EXPECT_EQ(result.status, Follower::STATUS_LOCKED);

    // Ten minutes away, running: 29 arrivals leave the time where it is.
    const std::int32_t far = Tc(0, 10, 0, 0);
    for (int i = 0; i < 29; ++i) {
        Receive(follower, far + i);
        result = follower.Update(now += 33, true);
        ASSERT_EQ(result.movement, Follower::MOVE_NONE) << i;
        ASSERT_EQ(follower.CurrentTime(), 45);
        ASSERT_EQ(follower.JumpCount(), i + 1);
    }
    Receive(follower, far + 29);
    result = follower.Update(now += 33, true);
    EXPECT_EQ(result.movement, Follower::MOVE_RELOCATED);
    EXPECT_EQ(result.status, Follower::STATUS_LOCKED);
    EXPECT_EQ(follower.CurrentTime(), far + 29);
    EXPECT_EQ(follower.JumpCount(), 0);

    // A far value more than two seconds from the previous far one restarts
    // the count at 1.
    const std::int32_t other = Tc(1, 0, 0, 0);
    for (int i = 0; i < 10; ++i) {
        Receive(follower, other + i);
        follower.Update(now += 33, true);
    }
    EXPECT_EQ(follower.JumpCount(), 10);
    Receive(follower, other + Tc(0, 0, 30, 0));
    follower.Update(now += 33, true);
    EXPECT_EQ(follower.JumpCount(), 1);
    EXPECT_EQ(follower.CurrentTime(), far + 29);
}

TEST(TimeCodeFollowerTest, InternalClockCountsRealFramesAtTheListRate)
{
    // From 00:00:00:24 at 25 fps one frame on is 00:00:01:00.
    // (Created 5 s earlier: within a second of its creation, which counts as
    // its last lock, the status would read hand-over.)
    std::uint32_t now = 5000;
    Follower follower(0);
    follower.Configure(0, Tc(1, 0, 0, 0), 25, true, false);
    follower.SetTime(Tc(0, 0, 0, 24), now);
    Follower::Result result = follower.Update(now, true);
    EXPECT_EQ(result.time, Tc(0, 0, 1, 0));
    EXPECT_EQ(result.status, Follower::STATUS_FREE);

    // Then ten seconds in ticks of 7 ms advance 250 frames, give or take the
    // frame in progress.
    for (int i = 0; i < 10000 / 7; ++i)
        follower.Update(now += 7, true);
    const std::int32_t time = follower.CurrentTime();
    const std::int32_t realFrames = 25 * (time / 30) + time % 30;
    EXPECT_GE(realFrames, 25 + 249);
    EXPECT_LE(realFrames, 25 + 251);
    EXPECT_LT(time % 30, 25);
}

TEST(TimeCodeFollowerTest, InternalClockLoopsFromTheLastTimeToTheFirst)
{
    std::uint32_t now = 0;
    Follower follower(now);
    follower.Configure(0, Tc(0, 0, 10, 0), 30, true, false);
    follower.SetTime(Tc(0, 0, 9, 28), now);
    follower.Update(now, true);
    EXPECT_EQ(follower.CurrentTime(), Tc(0, 0, 9, 29));
    Follower::Result result = follower.Update(now += 34, true);
    EXPECT_EQ(result.time, Tc(0, 0, 10, 0));
    EXPECT_EQ(result.movement, Follower::MOVE_FORWARD);
    result = follower.Update(now += 33, true);
    EXPECT_EQ(result.time, Tc(0, 0, 0, 1));
    EXPECT_EQ(result.movement, Follower::MOVE_WRAPPED);
}

TEST(TimeCodeFollowerTest, StoppedInputHandsOverToTheInternalClock)
{
    std::uint32_t now = 10000;
    Follower follower(now);
    follower.Configure(0, Tc(1, 0, 0, 0), 30, true, true);
    EXPECT_TRUE(follower.IsWaiting());
    // Waiting: nothing moves before the first code.
    EXPECT_EQ(follower.Update(now += 500, true).movement, Follower::MOVE_NONE);
    EXPECT_EQ(follower.CurrentTime(), 0);

    Receive(follower, Tc(0, 0, 1, 0));
    EXPECT_EQ(follower.Update(now += 33, true).status, Follower::STATUS_LOCKED);
    EXPECT_FALSE(follower.IsWaiting());
    EXPECT_EQ(follower.RefreshClockState(true), Follower::CLOCK_FOLLOWING);
    const std::uint32_t lockTime = now;

    // The input stops: nothing moves for 100 ms, then the lock ends.
    EXPECT_EQ(follower.Update(now += 60, true).movement, Follower::MOVE_NONE);
    EXPECT_TRUE(follower.IsLocked());
    EXPECT_EQ(follower.Update(now += 41, true).movement, Follower::MOVE_NONE);
    EXPECT_FALSE(follower.IsLocked());

    // The internal clock goes on from the code, counting the whole pause.
    Follower::Result result = follower.Update(now += 20, true);
    EXPECT_EQ(result.status, Follower::STATUS_HANDOVER);
    EXPECT_EQ(result.time, Tc(0, 0, 1, 4)); // 121 ms: the frame due and 3 more
    EXPECT_EQ(follower.RefreshClockState(true), Follower::CLOCK_FOLLOWING);
    while (now + 33 - lockTime < 1000)
        EXPECT_EQ(follower.Update(now += 33, true).status, Follower::STATUS_HANDOVER) << now - lockTime;
    EXPECT_EQ(follower.Update(now += 33, true).status, Follower::STATUS_FREE);
    EXPECT_EQ(follower.RefreshClockState(true), Follower::CLOCK_INTERNAL);

    // A disabled source freezes the time and reads stopped.
    const std::int32_t frozen = follower.CurrentTime();
    EXPECT_EQ(follower.Update(now += 1000, false).movement, Follower::MOVE_NONE);
    EXPECT_EQ(follower.CurrentTime(), frozen);
    EXPECT_EQ(follower.RefreshClockState(false), Follower::CLOCK_STOPPED);
}

TEST(TimeCodeFollowerTest, WithoutTheInternalClockTimeMovesOnlyWithTheInput)
{
    std::uint32_t now = 0;
    Follower follower(now);
    follower.Configure(0, Tc(1, 0, 0, 0), 30, false, true);
    EXPECT_FALSE(follower.IsWaiting());
    EXPECT_EQ(follower.Update(now += 1000, true).movement, Follower::MOVE_NONE);
    EXPECT_EQ(follower.RefreshClockState(true), Follower::CLOCK_STOPPED);
    Receive(follower, 10);
    follower.Update(now += 33, true);
    follower.Update(now += 500, true);
    EXPECT_EQ(follower.Update(now += 500, true).movement, Follower::MOVE_NONE);
    EXPECT_EQ(follower.CurrentTime(), 10);
    // Code is ignored while the external flag is clear.
    follower.Configure(0, Tc(1, 0, 0, 0), 30, false, false);
    Receive(follower, 20);
    follower.Update(now += 33, true);
    EXPECT_EQ(follower.CurrentTime(), 10);
}

TEST(TimeCodeFollowerTest, TheMillisecondClockMayWrap)
{
    std::uint32_t now = 0xFFFFFF00u;
    Follower follower(now);
    follower.Configure(0, Tc(1, 0, 0, 0), 30, true, false);
    follower.SetTime(0, now);
    for (int i = 0; i < 100; ++i)
        follower.Update(now += 10, true); // crosses 2^32 after 26 ticks
    // 1000 ms: 30 frames, plus the one due at the start.
    EXPECT_EQ(follower.CurrentTime(), Tc(0, 0, 1, 1));

    // Lock and hand-over across the wrap as well.
    follower.Configure(0, Tc(1, 0, 0, 0), 30, true, true);
    now = 0xFFFFFFF0u;
    Receive(follower, Tc(0, 0, 1, 5));
    follower.Update(now, true);
    EXPECT_EQ(follower.Update(now += 50, true).movement, Follower::MOVE_NONE);
    EXPECT_TRUE(follower.IsLocked());
    follower.Update(now += 60, true);
    EXPECT_FALSE(follower.IsLocked());
    EXPECT_EQ(follower.Update(now += 10, true).status, Follower::STATUS_HANDOVER);
}

TEST(TimeCodeFollowerTest, OddListSettingsRunWithoutOverflow)
{
    // Times far outside a day, negative times and frame slots that do not
    // exist at the rate: the clock keeps running on its own without
    // overflow or a division by zero (the sanitizers watch).
    struct Case {
        std::int32_t first, last, rate, start;
    };
    const Case cases[] = {
        {INT32_MAX - 10, INT32_MAX, 30, INT32_MAX - 5},
        {-500, -100, 25, -300},
        {29, 30, 24, 29},
        {INT32_MIN, INT32_MAX, 24, INT32_MAX},
        {0, 1, 25, 0},
    };
    for (const Case& c : cases) {
        std::uint32_t now = 0;
        Follower follower(now);
        follower.Configure(c.first, c.last, c.rate, true, true);
        follower.SetTime(c.start, now);
        for (int i = 0; i < 50; ++i)
            follower.Update(now += 997, true);
        Receive(follower, 12345);
        follower.Update(now += 10, true);
        follower.Receive(INT32_MAX, INT32_MAX, -1, INT32_MIN); // fields no decoder makes
        follower.Update(now += 10, true);
        follower.Update(now += 4000000, true); // a lock, if any, ends
        follower.Update(now += 50, true);
        EXPECT_EQ(follower.LastResult().status, Follower::STATUS_FREE) << c.first << ' ' << c.last;
        EXPECT_EQ(follower.RefreshClockState(true), Follower::CLOCK_INTERNAL);
    }
}

} // namespace
