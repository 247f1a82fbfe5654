// When a multicast search is sent again and when it ends.

#include "Platform/Slp/SlpConvergenceC.h"

#include <gtest/gtest.h>

using Platform::SlpConvergenceC;

TEST(SlpConvergence, RepeatsListRespondersAndStopAfterAQuietRepeat)
{
    // The arguments are the wait of each round, the longest total time and the start time. Each
    // deadline is now plus the round's wait: 1000 + 100 = 1100, then 1100 + 200 = 1300.
    SlpConvergenceC search({100, 200, 300, 400}, 15000, 1000);
    uint32_t deadline = 0;
    ASSERT_TRUE(search.BeginRound(1000, deadline));
    EXPECT_EQ(deadline, 1100u);
    EXPECT_TRUE(search.AddResponder("10.0.0.1"));
    EXPECT_TRUE(search.AddResponder("10.0.0.2"));
    ASSERT_TRUE(search.BeginRound(1100, deadline));
    EXPECT_EQ(deadline, 1300u);
    EXPECT_EQ(search.PreviousResponders(), "10.0.0.1,10.0.0.2");
    EXPECT_FALSE(search.AddResponder("10.0.0.2"));
    EXPECT_TRUE(search.AddResponder("10.0.0.3"));
    ASSERT_TRUE(search.BeginRound(1300, deadline));
    EXPECT_EQ(search.PreviousResponders(), "10.0.0.1,10.0.0.2,10.0.0.3");
    // Nothing new in the third round: the search is over.
    EXPECT_FALSE(search.BeginRound(1600, deadline));
    EXPECT_EQ(search.Rounds(), 3);
}

TEST(SlpConvergence, SilenceStillGetsOneRepeatAndTheMaximumWaitHolds)
{
    SlpConvergenceC quiet({100, 200, 300}, 15000, 0);
    uint32_t deadline = 0;
    EXPECT_TRUE(quiet.BeginRound(0, deadline));
    EXPECT_TRUE(quiet.BeginRound(100, deadline));
    // The second silent round ends the search although a third wait is configured.
    EXPECT_FALSE(quiet.BeginRound(300, deadline));

    SlpConvergenceC capped({1000, 1000, 1000}, 1500, 0);
    EXPECT_TRUE(capped.BeginRound(0, deadline));
    capped.AddResponder("a");
    EXPECT_TRUE(capped.BeginRound(1000, deadline));
    // 1000 + 1000 would be 2000, but the total limit cuts it to 1500.
    EXPECT_EQ(deadline, 1500u);
    capped.AddResponder("b");
    EXPECT_FALSE(capped.BeginRound(1500, deadline));

    SlpConvergenceC full({100, 100, 100}, 15000, 0);
    EXPECT_TRUE(full.BeginRound(0, deadline));
    full.AddResponder("a");
    // The new responder would normally earn a repeat; StopGrowing rules that out.
    full.StopGrowing();
    EXPECT_FALSE(full.BeginRound(100, deadline));
}
