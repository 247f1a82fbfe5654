// The connection manager's event queue: listener calls become events
// handled in order on the queue's own thread.

#include "../RecordingLogC.h"
#include "Acn/Connection/CThreadedACNConnect.h"
#include "ConnectFakes.h"
#include "Platform/FakeClockC.h"

#include <gtest/gtest.h>

#include <future>

namespace {

// As a signed number this is -2147483647, the text that std::to_string puts into the expected
// lines.
constexpr int32_t LOCAL = static_cast<int32_t>(0x80000001u);

// Runs a real manager over fake libraries. The manager is declared last and so destroyed first,
// while the clock, log and fakes it uses still exist.
class ThreadedConnect : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(manager.Start(&log, nullptr, &discovery, &sdt, &dmp, 0, -1));
        manager.SetDefaultHandler(&notify);
        EXPECT_EQ(sdt.listener, &manager);
    }
    // Also runs after a test that has already stopped the manager, so a second Stop must do no
    // harm.
    void TearDown() override { manager.Stop(); }

    Platform::FakeClockC clock{1000};
    RecordingLogC log;
    ConnectSdtC sdt;
    ConnectDiscoveryC discovery;
    ConnectDmpC dmp;
    RecordingNotifyC notify;
    CThreadedACNConnect manager{clock, 3};
};

TEST_F(ThreadedConnect, ABurstOfEventsIsHandledInOrderOnTheWorkerThread)
{
    std::vector<CSessionID> sessions;
    for (int32_t member = 0; member < 50; ++member) {
        CSessionID session;
        ASSERT_TRUE(manager.Connect(LOCAL, member, 1, 2, session));
        // The qualified name calls the base class directly and goes round the queue, so the member
        // is connected on this thread before the next step.
        manager.CACNConnect::OnMemberConnected(0, member, session);
        sessions.push_back(session);
    }
    // Drops what connecting reported, leaving only the 50 losses to count.
    notify.Clear();
    for (int32_t member = 0; member < 50; ++member)
        manager.OnMemberLost(0, member, sessions[static_cast<size_t>(member)]);
    ASSERT_TRUE(notify.WaitFor(50));
    std::vector<std::string> expected;
    for (int32_t member = 0; member < 50; ++member)
        expected.push_back("MemberLeft " + std::to_string(member));
    EXPECT_EQ(notify.Lines(), expected);
    const std::vector<std::thread::id> threads = notify.Threads();
    for (const std::thread::id thread : threads)
        EXPECT_NE(thread, std::this_thread::get_id());
    // One distinct thread id means a single worker handled them all.
    EXPECT_EQ(std::set<std::thread::id>(threads.begin(), threads.end()).size(), 1u);
}

TEST_F(ThreadedConnect, AListenerCallAfterStopIsDiscardedAndHandlesNothing)
{
    manager.Stop();
    EXPECT_EQ(sdt.listener, nullptr);
    // Read after Stop, so the difference below counts only the two calls that follow.
    const size_t discarded = manager.DiscardedEventCount();
    manager.OnInterfaceDown(0, 3);
    manager.OnMemberLost(0, 5, CSessionID(LOCAL, 2, 1, 1));
    EXPECT_EQ(manager.DiscardedEventCount(), discarded + 2);
    EXPECT_EQ(manager.QueuedEventCount(), 0u);
    EXPECT_TRUE(notify.Lines().empty());
    EXPECT_EQ(log.Texts().back(), "CACNConnect Stopped");
}

TEST_F(ThreadedConnect, AHandlerCallingIntoSdtDoesNotWaitForTheLockOfThePoster)
{
    // Handling a lost member calls SDT's RemoveMember, which needs the
    // lock that the posting thread holds until its calls have returned.
    CSessionID session;
    ASSERT_TRUE(manager.Connect(LOCAL, 100, 1, 2, session));
    std::mutex sdtLock;
    // The fake SDT runs this on member calls, so the handler blocks here for as long as the test
    // holds sdtLock.
    sdt.onMemberCall = [&] { std::lock_guard<std::mutex> lock(sdtLock); };
    {
        std::lock_guard<std::mutex> held(sdtLock);
        auto posted = std::async(std::launch::async, [&] {
            manager.OnMemberConnected(0, 100, session);
            manager.OnMemberLost(0, 100, session);
        });
        // If posting handled the event itself, it would block on sdtLock, which this thread holds,
        // and the wait would time out.
        ASSERT_EQ(posted.wait_for(std::chrono::seconds(10)), std::future_status::ready)
            << "posting waited for the handler";
    }
    // The lock was released at the end of the block, so the worker can now finish RemoveMember and
    // report.
    ASSERT_TRUE(notify.WaitFor(2));
    EXPECT_EQ(notify.Lines(), (std::vector<std::string>{"ConnectSucceeded 100", "MemberLeft 100"}));
    EXPECT_EQ(sdt.removed.size(), 1u);
}

TEST_F(ThreadedConnect, EveryKindReachesItsHandler)
{
    const CSessionID session(LOCAL, 2, 1, 3);
    // Yields the first nine lines expected below. The tenth comes from the next call, for a member
    // that was never connected.
    RaiseEveryPassedOnEvent(manager, LOCAL, session);
    manager.OnMemberConnected(0, 100, session);  // no connection: ConnectFailed
    CSDTJoinRequest request;
    request.remoteChannel = CSessionID(55, 2, CSessionID::NO_PROTOCOL, 7);
    manager.OnJoinRequest(0, LOCAL, &request);
    ASSERT_TRUE(notify.WaitFor(10));
    const std::string local = std::to_string(LOCAL);
    EXPECT_EQ(notify.Lines(),
              (std::vector<std::string>{"InterfaceDown 4", "SessionsOwnerInfo 9", "SessionsMemberInfo 9 2",
                                        "LeaderSocketFailure 3", "JoinQueried " + local, "AskedToLeave " + local,
                                        "LostSequence 100", "SessionExpired 100", "SocketFailed 100",
                                        "ConnectFailed 100 0/0"}));
    // The join is answered after the notifications before it.
    for (int wait = 0; wait < 1000 && manager.ConnectionCount() == 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The join request sends no notification of its own. It shows only as a new connection, which
    // is why the count is polled after the ten lines have arrived.
    EXPECT_EQ(manager.ConnectionCount(), 1u);
}

} // namespace
