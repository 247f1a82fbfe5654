// The connection manager's session events, retries and tick, on a test
// clock.

#include "ConnectFixture.h"

#include <optional>

namespace {

using ConnectRetry = ConnectFixture;

// Each pass reports one failure and lets the clock run until SDT is asked for the member again.
// With the unlimited kind of retry it is discovery, not the count, that ends the attempts.
TEST_F(ConnectRetry, AMemberThatNeverAnswersIsRetriedWithGrowingDelaysUntilDiscoveryLosesIt)
{
    const CSessionID session = ConnectMember(100);
    const std::pair<uint32_t, uint32_t> bounds[] = {
        {500, 5000}, {10000, 30000}, {20000, 30000}, {30000, 50000}, {30000, 50000}, {30000, 50000}};
    for (const auto& [minimum, maximum] : bounds) {
        manager.OnMemberDisconnected(0, 100, session, 12, 1);
        const uint32_t waited = TicksUntilAdded(100);
        EXPECT_GE(waited, minimum);
        // Retries run from the 100 ms tick, so one may come up to a tick later than the drawn
        // delay.
        EXPECT_LE(waited, maximum + 100);
    }
    // The count starts at -1 and each retry adds one, so six retries bring it to 5.
    EXPECT_EQ(manager.PendingCount(session, 100), 5) << "the unlimited kind's count stops at 5";
    // Only the first failure is reported as such.
    EXPECT_EQ(notify.Lines(), std::vector<std::string>{"ConnectAttemptFailed 100 class 2 reason 12"});

    // In state 2 the member no longer has a valid address, so the next failure is final:
    // ConnectFailed, and 0 from TicksUntilAdded, meaning no further add.
    discovery.SetState(100, 2);
    manager.OnMemberDisconnected(0, 100, session, 12, 1);
    EXPECT_EQ(notify.Lines().back(), "ConnectFailed 100 0/0");
    EXPECT_EQ(TicksUntilAdded(100), 0u);
}

TEST_F(ConnectRetry, ACountedRetryGivesUpAfterValuePlusOneRetries)
{
    // With value 2 the count goes -1, 0, 1, 2. The failures at -1, 0 and 1 each lead to a retry;
    // the fourth, at count 2, gives up, so there are four attempts in all.
    manager.SetConnectRetry({ACNRetryOption::COUNTED, 2});
    discovery.SetState(100, 2);  // the counted kind does not ask for a valid address
    const CSessionID session = ConnectMember(100);
    for (const int32_t count : {-1, 0, 1}) {
        EXPECT_EQ(manager.PendingCount(session, 100), count);
        manager.OnMemberDisconnected(0, 100, session, 42, 3);
        EXPECT_NE(TicksUntilAdded(100), 0u) << "no retry at count " << count;
    }
    manager.OnMemberDisconnected(0, 100, session, 42, 3);
    EXPECT_EQ(notify.Lines(), (std::vector<std::string>{"ConnectAttemptFailed 100 class 1 reason 42",
                                                        "ConnectFailed 100 1/2"}));
    EXPECT_EQ(manager.PendingRetryCount(), 0u);
}

TEST_F(ConnectRetry, ConnectingAfterFailuresSucceedsAndALostMemberReconnects)
{
    const CSessionID session = ConnectMember(100);
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Handled as a failed attempt like a disconnect, and reported with class 0 and reason 0.
        manager.OnReserved6(0, 100, session);
        ASSERT_NE(TicksUntilAdded(100), 0u);
    }
    manager.OnMemberConnected(0, 100, session);
    EXPECT_FALSE(manager.PendingCount(session, 100)) << "the pending count is forgotten";
    // A connected member has a count of its own for reconnecting. It starts at -1 and is 0 after
    // the loss below, when the first reconnect is scheduled.
    EXPECT_EQ(manager.ConnectedState(session, 100), -1);
    EXPECT_EQ(dmp.Calls().back(), "AddMember " + std::to_string(session.Number()) + " 100");

    manager.OnMemberLeft(0, 100, session, 5);
    // Leaving also takes the member out of the SDT session, so that the retry can add it afresh.
    EXPECT_EQ(sdt.removed.size(), 1u);
    EXPECT_EQ(manager.ConnectedState(session, 100), 0);
    ASSERT_NE(TicksUntilAdded(100), 0u);
    manager.OnMemberConnected(0, 100, session);
    manager.OnMemberConnected(0, 100, session);  // repeated: nothing more
    EXPECT_EQ(notify.Lines(), (std::vector<std::string>{"ConnectAttemptFailed 100 class 0 reason 0",
                                                        "ConnectSucceeded 100", "MemberLeft 100 reason 5",
                                                        "Reconnected 100"}));
    // The two calls are the session's AddLeaderSession and the member's first AddMember.
    EXPECT_EQ(dmp.Calls().size(), 2u) << "a reconnection is no new DMP member";
}

// A lost member whose retries have grown is tried again at once when
// discovery finds it again after missing it (its link came back), not after
// the rest of its delay.
TEST_F(ConnectRetry, AMemberFoundAgainIsRetriedAtOnce)
{
    const CSessionID session = ConnectMember(100);
    manager.OnMemberConnected(0, 100, session);
    manager.OnMemberLost(0, 100, session);
    // The first retry (0.5-5 s) fails too: the next waits 10-30 s.
    ASSERT_NE(TicksUntilAdded(100), 0u);
    manager.OnMemberDisconnected(0, 100, session, 12, 1);
    ASSERT_EQ(manager.PendingRetryCount(), 1u);
    // Found again before the failure: nothing changes.
    discovery.SetReappearedAt(100, clock.Milliseconds() - 1);
    // The clock has not moved since the failure, so a reappearance 1 ms earlier is older than it.
    // The 5 s watched here are shorter than the 10 s minimum delay, so no retry can come due by
    // itself.
    EXPECT_EQ(TicksUntilAdded(100, 5000), 0u);
    // Found again now: retried on the next tick.
    discovery.SetReappearedAt(100, clock.Milliseconds());
    // 100 ms is one tick, though at least 5 s of the drawn delay were left.
    EXPECT_EQ(TicksUntilAdded(100, 5000), 100u);
    EXPECT_EQ(manager.PendingRetryCount(), 0u);
    EXPECT_TRUE(log.Contains("ACNConnect: member 0x64 found again, retried now"));
}

TEST_F(ConnectRetry, ReconnectRetriesFollowTheConnectionsOwnOption)
{
    const CSessionID session = ConnectMember(100);
    manager.OnMemberConnected(0, 100, session);
    // Set on this connection after it was made; reconnecting goes by this option and not by the
    // manager's general one.
    manager.SetConnectionReconnect(session, {7, 0});  // no retry
    ACNRetryOption option;
    ASSERT_TRUE(manager.GetConnectionReconnect(session, option));
    EXPECT_EQ(option.kind, 7);
    // Asking about a session the manager does not have returns false.
    EXPECT_FALSE(manager.GetConnectionReconnect(CSessionID(LOCAL, INTERFACE, 1, 99), option));
    manager.OnMemberLost(0, 100, session);
    EXPECT_EQ(notify.Lines(), (std::vector<std::string>{"ConnectSucceeded 100", "MemberLeft 100",
                                                        "ReconnectFailed 100 7/0"}));
    EXPECT_EQ(manager.PendingRetryCount(), 0u);
}

TEST_F(ConnectRetry, ARetryThatSdtRefusesEndsWithConnectFailed)
{
    const CSessionID session = ConnectMember(100);
    manager.OnMemberDisconnected(0, 100, session, 12, 1);
    // Refused only from here on, so the first add worked and it is the retry that fails. The
    // refusal ends the attempts at once instead of scheduling another.
    sdt.acceptAdd = false;
    ASSERT_NE(TicksUntilAdded(100), 0u);
    EXPECT_EQ(notify.Lines().back(), "ConnectFailed 100 0/0");
}

TEST_F(ConnectRetry, AMemberConnectedWithoutAConnectionIsRemovedAndReported)
{
    const CSessionID gone(LOCAL, INTERFACE, 1, 42);
    // The manager has no connection 42, so it undoes the event towards DMP and reports a failure,
    // leaving nothing half connected.
    manager.OnMemberConnected(0, 100, gone);
    EXPECT_EQ(sdt.removed.size(), 0u) << "SDT hears nothing of a session the manager does not have";
    EXPECT_EQ(dmp.Calls(), std::vector<std::string>{"RemoveMember 42 100"});
    EXPECT_EQ(notify.Lines(), std::vector<std::string>{"ConnectFailed 100 0/0"});
}

TEST_F(ConnectRetry, AckRequestsComeEveryPeriodUntilTheOptionDropsIt)
{
    const CSessionID session = ConnectMember(100);
    for (int step = 0; step < 80; ++step) {  // 8 s
        clock.Advance(100);
        manager.Tick();
    }
    // 80 steps of 100 ms are 8 s, in which the default period comes round twice.
    EXPECT_EQ(sdt.ackRequests.size(), 2u);
    manager.SetConnectionAckRequest(session, {1, 4});
    ACNAckOption option;
    ASSERT_TRUE(manager.GetConnectionAckRequest(session, option));
    EXPECT_EQ(option.kind, 1);
    for (int step = 0; step < 80; ++step) {
        clock.Advance(100);
        manager.Tick();
    }
    EXPECT_EQ(sdt.ackRequests.size(), 2u) << "a kind without a period still asks";
    // The period is in seconds: with 1, a step of 1000 ms brings exactly one more request.
    manager.SetConnectionAckRequest(session, {ACNAckOption::PERIOD, 1});
    clock.Advance(1000);
    manager.Tick();
    EXPECT_EQ(sdt.ackRequests.size(), 3u);
}

TEST_F(ConnectRetry, EventsWithoutAMemberGoToTheRightHandler)
{
    // Events about the local component itself go to the handler set for it; those about
    // interfaces, sessions and remote members go to the general one.
    RecordingNotifyC own;
    manager.SetComponentHandler(LOCAL, &own);
    const CSessionID session(LOCAL, INTERFACE, 1, 3);
    RaiseEveryPassedOnEvent(manager, LOCAL, session);
    EXPECT_EQ(notify.Lines(), (std::vector<std::string>{"InterfaceDown 4", "SessionsOwnerInfo 9",
                                                        "SessionsMemberInfo 9 2", "LostSequence 100",
                                                        "SessionExpired 100", "SocketFailed 100"}));
    EXPECT_EQ(own.Lines(), (std::vector<std::string>{"LeaderSocketFailure 3", "JoinQueried " + std::to_string(LOCAL),
                                                     "AskedToLeave " + std::to_string(LOCAL)}));
    // The handler lives in this test's scope while the manager belongs to the fixture, so the
    // pointer must be taken back before it dangles.
    manager.SetComponentHandler(LOCAL, nullptr);
}

} // namespace

// TickDueInMs lets a thread sleep until there is work. No value means nothing is scheduled, 0
// means tick now, and the wake callback tells the thread that its earlier answer is out of date.
TEST_F(ConnectRetry, TheTickScheduleNamesTheNextAckRequestAndARetryWakesTheTickAtOnce)
{
    int wakes = 0;
    manager.SetTickWake([&] {
        // The callback runs with the manager's lock held.
        EXPECT_TRUE(manager.LockHeld());
        ++wakes;
    });
    EXPECT_FALSE(manager.TickDueInMs()) << "no connection: the tick has nothing to do";

    const CSessionID session = ConnectMember(100);
    EXPECT_EQ(wakes, 1) << "the new connection's ack timer";
    const std::optional<uint32_t> ackIn = manager.TickDueInMs();
    ASSERT_TRUE(ackIn);
    // Must exceed 1, so that the step to 1 ms before the deadline below really moves the clock.
    ASSERT_GT(*ackIn, 1u);
    // Ticking only when due asks exactly when the 100 ms tick would.
    clock.Advance(*ackIn - 1);
    manager.Tick();
    EXPECT_TRUE(sdt.ackRequests.empty());
    EXPECT_EQ(manager.TickDueInMs(), 1u);
    clock.Advance(1);
    manager.Tick();
    EXPECT_EQ(sdt.ackRequests.size(), 1u);
    // A full period again, as the first answer was taken right after the connection was made.
    EXPECT_EQ(manager.TickDueInMs(), ackIn);

    // A failure schedules a retry: the thread is woken and ticks every
    // period until the retry has run.
    manager.OnMemberDisconnected(0, 100, session, 12, 1);
    EXPECT_EQ(wakes, 2);
    // While a retry is pending the schedule does not work out its exact time but asks for a tick
    // each period.
    EXPECT_EQ(manager.TickDueInMs(), 0u);
    EXPECT_NE(TicksUntilAdded(100), 0u);
    const std::optional<uint32_t> afterRetry = manager.TickDueInMs();
    ASSERT_TRUE(afterRetry);
    // The ack timer kept running during the retry, so at most a full period is left.
    EXPECT_LE(*afterRetry, *ackIn);
    EXPECT_GT(*afterRetry, 0u);

    manager.CloseConnection(session);
    EXPECT_FALSE(manager.TickDueInMs());
}
