// The hold of requests from peers discovery has not told of: arrival order
// while held requests run again, the count bounds, and the shut-down.

#include "BrenixFramework/PendingPeerRequestsC.h"

#include "Support/ThreadMeeting.h"
#include "Platform/FakeClockC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

class PendingPeerRequestsTest : public ::testing::Test {
protected:
    // A write numbered by its address.
    bool Ask(int peer, std::uint32_t number)
    {
        return hold.Hold(PendingPeerRequestsC::KindE::WRITE, CSessionID(peer, 0, 1, 1), 1, CDMPAddress(number));
    }
    void Know(int peer)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_known.insert(peer);
    }
    // The numbers the handler ran for the peer, in running order.
    std::vector<std::uint32_t> Ran(int peer)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        std::vector<std::uint32_t> out;
        for (const auto& [who, number] : m_ran) {
            if (who == peer) {
                out.push_back(number);
            }
        }
        return out;
    }
    int Logged(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        int count = 0;
        for (const std::string& line : m_logs) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    bool Settled()
    {
        return AcnTest::WaitUntil([&] { return hold.Idle(); });
    }

    std::mutex m_lock;
    std::set<int> m_known;
    std::vector<std::pair<int, std::uint32_t>> m_ran;
    std::set<std::thread::id> m_threads;
    std::vector<std::string> m_logs;
    // The handler stops at the request numbered stopAt until the gate opens.
    std::atomic<std::uint32_t> stopAt{0};
    AcnTest::LatchC stopped;
    AcnTest::LatchC gate;
    PendingPeerRequestsC hold{
        [this](const PendingPeerRequestsC::RequestC& request) {
            if (request.address.address == stopAt) {
                stopped.Open();
                gate.Wait();
            }
            std::lock_guard<std::mutex> lock(m_lock);
            m_ran.emplace_back(request.session.Leader(), request.address.address);
            m_threads.insert(std::this_thread::get_id());
        },
        [this](int peer) {
            std::lock_guard<std::mutex> lock(m_lock);
            return m_known.count(peer) != 0;
        },
        [this](const char* text) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_logs.emplace_back(text);
        }};
};

// Requests that arrive while the held ones run again queue behind them, on
// the one worker, until none is left; only then does the peer's next request
// run on the caller's thread.
TEST_F(PendingPeerRequestsTest, LaterRequestsQueueBehindTheHeldOnesWhileTheyRun)
{
    Know(2);
    EXPECT_FALSE(Ask(2, 1)) << "a known peer's request runs at once";
    for (std::uint32_t number = 1; number <= 3; ++number) {
        EXPECT_TRUE(Ask(1, number));
    }
    stopAt = 2;
    Know(1);
    hold.Known(1);
    ASSERT_TRUE(stopped.Wait());
    // Known now, but request 2 still runs: 4 and 5 wait behind it and 3.
    EXPECT_TRUE(Ask(1, 4));
    EXPECT_TRUE(Ask(1, 5));
    gate.Open();
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Ran(1), (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
    {
        std::lock_guard<std::mutex> lock(m_lock);
        EXPECT_EQ(m_threads.size(), 1u);
        EXPECT_EQ(m_threads.count(std::this_thread::get_id()), 0u);
    }
    EXPECT_FALSE(Ask(1, 6));
    EXPECT_EQ(Logged("Requests of component 1 held until discovery tells of it"), 1);
}

// A peer past PEER_LIMIT stops waiting (its requests run, in order, logged);
// with TOTAL_LIMIT held in all, a new peer's request is not held (nothing of
// it waits, so it keeps its order).
TEST_F(PendingPeerRequestsTest, CountBoundsStopTheWait)
{
    for (std::uint32_t number = 1; number <= PendingPeerRequestsC::PEER_LIMIT; ++number) {
        ASSERT_TRUE(Ask(1, number));
    }
    EXPECT_EQ(hold.HeldCount(), PendingPeerRequestsC::PEER_LIMIT);
    EXPECT_TRUE(Ask(1, PendingPeerRequestsC::PEER_LIMIT + 1));
    ASSERT_TRUE(Settled());
    const std::vector<std::uint32_t> ran = Ran(1);
    ASSERT_EQ(ran.size(), PendingPeerRequestsC::PEER_LIMIT + 1);
    EXPECT_TRUE(std::is_sorted(ran.begin(), ran.end()));
    EXPECT_EQ(Logged("65 request(s) of component 1 no longer wait for discovery (too many requests)"), 1);

    int peer = 10;
    for (std::size_t held = 0; held < PendingPeerRequestsC::TOTAL_LIMIT; held += 8) {
        ++peer;
        for (std::uint32_t number = 1; number <= 8; ++number) {
            ASSERT_TRUE(Ask(peer, number));
        }
    }
    EXPECT_FALSE(Ask(peer + 1, 1));
    EXPECT_TRUE(Ask(peer, 9)) << "a peer already waiting keeps queueing";
}

// The time bound counts from a peer's first held request.
TEST_F(PendingPeerRequestsTest, TheTimeBoundStopsTheWait)
{
    Platform::FakeClockC clock;
    hold.SetClock(clock);
    ASSERT_TRUE(Ask(1, 1));
    clock.Advance(1000);
    ASSERT_TRUE(Ask(2, 1));
    ASSERT_TRUE(Ask(1, 2));
    clock.Advance(PendingPeerRequestsC::BOUND_MS - 1001);
    hold.ApplyBound();
    EXPECT_EQ(hold.HeldCount(), 3u);
    clock.Advance(1);
    hold.ApplyBound();
    ASSERT_TRUE(AcnTest::WaitUntil(
        [&] { return Logged("2 request(s) of component 1 no longer wait for discovery (no record in time)") == 1; }));
    EXPECT_EQ(Ran(1), (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(hold.HeldCount(), 1u);
    hold.Gone(2);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Ran(2), (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(Logged("of component 2 no longer wait for discovery (it went)"), 1);
}

TEST_F(PendingPeerRequestsTest, CloseDropsWhatIsHeldAndHoldsNothingMore)
{
    ASSERT_TRUE(Ask(1, 1));
    hold.Close();
    EXPECT_EQ(hold.HeldCount(), 0u);
    EXPECT_FALSE(Ask(1, 2));
    hold.Known(1);
    EXPECT_TRUE(Ran(1).empty());
    hold.Open();
    EXPECT_TRUE(Ask(1, 3));
}

} // namespace
