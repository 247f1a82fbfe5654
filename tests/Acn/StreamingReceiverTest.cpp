// The receiver's handling of datagrams, driven without sockets and with a
// clock moved by hand.

#include "Acn/ACNLog.h"
#include "Acn/CStreamingACNClient.h"
#include "Acn/StreamingPacket.h"
#include "FakeSocketLibC.h"
#include "Platform/FakeClockC.h"
#include "RecordingListenerC.h"
#include "RecordingLogC.h"
#include "Support/ThreadMeeting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

const CID ALPHA = CID::CIDFromText("11111111-2222-3333-4444-555555555555");
const CID BETA = CID::CIDFromText("AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE");
const CIPAddr PEER(0, 40000, 0xA9FE4D01);

// Slot i holds sequence plus i cut to eight bits, so slot 0 repeats the sequence number and a
// delivered packet can be matched to the one built here. With sequence 17, slot 239 wraps to 0.
Bytes Packet(const CID& cid, uint16_t universe, uint8_t startCode, uint8_t sequence, uint16_t slots = 512)
{
    Bytes packet(STREAM_HEADER_SIZE + slots);
    PackStreamHeader(packet.data(), cid, "desk", 100, startCode, universe, slots);
    SetStreamSequence(packet.data(), sequence);
    for (size_t i = 0; i < slots; ++i)
        packet[STREAM_OFFSET_SLOTS + i] = static_cast<uint8_t>(sequence + i);
    return packet;
}

class StreamingReceiver : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(client.Start(&sockets, &listener, 0)); }

    // Goes straight to ProcessDatagram on the test's own thread. A packet fed this way needs no
    // Subscribe, and the tests look at the listener right after the call without waiting.
    void Feed(const Bytes& datagram) { client.ProcessDatagram(PEER, datagram.data(), datagram.size()); }

    // Members are destroyed in reverse order, so the client has to be declared after the clock,
    // the sockets and the listener that it uses.
    Platform::FakeClockC clock{100000};
    FakeSocketLibC sockets;
    RecordingListenerC listener;
    CStreamingACNClient client{clock};
};

} // namespace

TEST_F(StreamingReceiver, LevelsOnlySourceIsSilentForItsWaitThenDeliveredAsNew)
{
    uint8_t sequence = 1;
    // The loop includes 1500, so packets 1 to 16 are fed and the last arrives exactly 1500 ms
    // after the first, which is still too early. They are dropped, not queued: packet 17, at 1600
    // ms, is the first one delivered.
    for (uint32_t elapsed = 0; elapsed <= 1500; elapsed += 100) {
        Feed(Packet(ALPHA, 1, STREAM_START_CODE_LEVELS, sequence++));
        clock.Advance(100);
    }
    EXPECT_TRUE(listener.Packets().empty()) << "held back for 1500 ms";
    EXPECT_EQ(client.GetCounters().heldBack, 16u);

    Feed(Packet(ALPHA, 1, STREAM_START_CODE_LEVELS, sequence++));
    Feed(Packet(ALPHA, 1, STREAM_START_CODE_LEVELS, sequence++));
    const auto packets = listener.Packets();
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_TRUE(packets[0].newSource) << "the packet that confirms the source";
    EXPECT_FALSE(packets[1].newSource);
    EXPECT_EQ(packets[0].cid, ALPHA);
    EXPECT_EQ(packets[0].name, "desk");
    EXPECT_EQ(packets[0].universe, 1);
    EXPECT_EQ(packets[0].sequence, 17);
    EXPECT_EQ(packets[0].slots.size(), 512u);
    EXPECT_EQ(packets[0].slots[0], 17);
    EXPECT_EQ(packets[0].sender, PEER);
    EXPECT_EQ(client.GetCounters().delivered, 2u);
}

// A priority packet confirms its source without the wait, and the confirmation covers the source's
// levels too: packet 3 comes only 200 ms after the first and is delivered. Packet 1, held before
// that, is not delivered later.
TEST_F(StreamingReceiver, PrioritySourceIsDeliveredFromItsFirstPriorityPacketOn)
{
    Feed(Packet(BETA, 1, STREAM_START_CODE_LEVELS, 1));
    clock.Advance(200);
    Feed(Packet(BETA, 1, STREAM_START_CODE_PRIORITY, 2));
    Feed(Packet(BETA, 1, STREAM_START_CODE_LEVELS, 3));
    // The same sender's other universe is a source of its own, still waiting.
    Feed(Packet(BETA, 2, STREAM_START_CODE_LEVELS, 1));

    const auto packets = listener.Packets();
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].startCode, STREAM_START_CODE_PRIORITY);
    EXPECT_TRUE(packets[0].newSource);
    EXPECT_EQ(packets[1].startCode, STREAM_START_CODE_LEVELS);
    EXPECT_FALSE(packets[1].newSource);
    EXPECT_EQ(client.GetSourceCount(), 2u);

    // A first packet with start code 0xDD is delivered at once.
    Feed(Packet(ALPHA, 3, STREAM_START_CODE_PRIORITY, 9));
    ASSERT_EQ(listener.Packets().size(), 3u);
    EXPECT_TRUE(listener.Packets()[2].newSource);
}

// What counts is the distance between the two numbers modulo 256. A packet 0 to 19 behind is
// stale, one 20 or 21 behind is taken as a restart. 5 after 250 is 11 ahead (5 + 256 - 250), so
// 250 after 5 is 11 behind.
TEST_F(StreamingReceiver, SequenceWindowDropsTheLastNineteenAndAcceptsRestartsAndZero)
{
    struct Case {
        uint8_t last, next;
        bool accepted;
    };
    const Case cases[] = {
        {12, 10, false},  // two behind
        {40, 10, true},   // thirty behind: a restart
        {12, 12, false},  // duplicate
        {12, 13, true},
        {30, 11, false},  // nineteen behind
        {30, 10, true},   // twenty behind
        {250, 5, true},   // ahead across the wrap
        {5, 250, false},  // eleven behind across the wrap
        {5, 240, true},   // twenty-one behind across the wrap
        {200, 0, true},   // zero is always accepted
    };
    // Each row gets a universe of its own and with it a new source, so the sequence left by one
    // row cannot influence the next.
    uint16_t universe = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.last) + " then " + std::to_string(c.next));
        listener.Clear();
        Feed(Packet(ALPHA, universe, STREAM_START_CODE_PRIORITY, c.last));  // confirms the source at once
        // This packet has the other start code, so the rows that expect a drop also show that a
        // source keeps one sequence reference for both start codes.
        Feed(Packet(ALPHA, universe, STREAM_START_CODE_LEVELS, c.next));
        EXPECT_EQ(listener.Packets().size(), c.accepted ? 2u : 1u);
        ++universe;
    }

    // Zero resets the reference: 10 after 12 is stale, but not after 12, 0.
    listener.Clear();
    // 0 is twelve behind 12 and would fall into the stale window if zero were not exempt. Once 0
    // is the reference, 10 is ten ahead of it.
    for (uint8_t sequence : {12, 0, 10})
        Feed(Packet(BETA, 1, STREAM_START_CODE_PRIORITY, sequence));
    EXPECT_EQ(listener.Packets().size(), 3u);
    EXPECT_EQ(client.GetCounters().stale, 4u);
}

// Tick decides on loss from the time since the source's last packet. The silences tried are 2400,
// 2500 and 2700 ms, and only the last is longer than the limit.
TEST_F(StreamingReceiver, SilentSourceIsLostAfterItsTimeOutAndComesBackUnconfirmed)
{
    Feed(Packet(ALPHA, 7, STREAM_START_CODE_PRIORITY, 1));
    ASSERT_EQ(listener.Packets().size(), 1u);

    clock.Advance(2400);
    client.Tick();
    EXPECT_TRUE(listener.Lost().empty());
    clock.Advance(100);
    client.Tick();
    EXPECT_TRUE(listener.Lost().empty()) << "2500 ms exactly has not passed yet";
    clock.Advance(200);  // the next 300 ms tick
    client.Tick();
    ASSERT_EQ(listener.Lost().size(), 1u);
    EXPECT_EQ(listener.Lost()[0].cid, ALPHA);
    EXPECT_EQ(listener.Lost()[0].universe, 7);
    EXPECT_EQ(client.GetSourceCount(), 0u);
    client.Tick();
    EXPECT_EQ(listener.Lost().size(), 1u) << "reported once";

    listener.Clear();
    Feed(Packet(ALPHA, 7, STREAM_START_CODE_LEVELS, 2));
    EXPECT_TRUE(listener.Packets().empty()) << "a new, unconfirmed source again";
    // One past the 1500 ms wait and well below the 2500 ms time-out, so packet 3 confirms the
    // source that packet 2 started.
    clock.Advance(1501);
    Feed(Packet(ALPHA, 7, STREAM_START_CODE_LEVELS, 3));
    ASSERT_EQ(listener.Packets().size(), 1u);
    EXPECT_TRUE(listener.Packets()[0].newSource);
}

// The packets are built with the priority start code, which is delivered at once when well formed.
// An empty listener therefore shows a rejection and not the wait of a levels-only source.
TEST_F(StreamingReceiver, MalformedShortAndOverlongPacketsAreCountedAndCreateNoSource)
{
    const Bytes good = Packet(ALPHA, 1, STREAM_START_CODE_PRIORITY, 1);
    struct Case {
        const char* name;
        Bytes datagram;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    // The header is 90 bytes, so this one ends a byte short of it. The next case has the whole
    // header but none of the 512 slots its count announces.
    cases.push_back({"89 bytes", Bytes(good.begin(), good.begin() + 89)});
    cases.push_back({"header only, count 512", Bytes(good.begin(), good.begin() + 90)});
    cases.push_back({"one slot short", Bytes(good.begin(), good.end() - 1)});
    Bytes wrongRoot = good;
    wrongRoot[21] = 4;
    cases.push_back({"root vector 4", wrongRoot});
    Bytes wrongFraming = good;
    wrongFraming[43] = 3;
    cases.push_back({"framing vector 3", wrongFraming});
    Bytes wrongDmp = good;
    wrongDmp[82] = 0x01;
    cases.push_back({"DMP vector 1", wrongDmp});
    Bytes wrongIdentifier = good;
    wrongIdentifier[4] = 'B';
    cases.push_back({"identifier", wrongIdentifier});
    // More slots than a universe has, all present in the datagram.
    Bytes tooMany(STREAM_HEADER_SIZE + 600, 0);
    std::memcpy(tooMany.data(), good.data(), STREAM_HEADER_SIZE);
    // The count is stored high byte first: 600 is 2 * 256 + 88, so the bytes become 2 and 88. The
    // datagram is as long as the count says, which leaves the slot limit to reject it.
    tooMany[88] = 600 >> 8;
    tooMany[89] = 600 & 0xFF;
    cases.push_back({"600 slots", tooMany});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An exact-size copy, so a read past the end is caught by the sanitizer.
        const Bytes exact = c.datagram;
        // The empty datagram goes in as a null pointer with size 0, so the length has to be
        // checked before a byte is read.
        client.ProcessDatagram(PEER, exact.empty() ? nullptr : exact.data(), exact.size());
    }
    EXPECT_TRUE(listener.Packets().empty());
    EXPECT_EQ(client.GetSourceCount(), 0u);
    EXPECT_EQ(client.GetCounters().rejected, cases.size());
    EXPECT_EQ(client.GetCounters().datagrams, cases.size());

    // Bytes after the slots are ignored.
    Bytes trailing = good;
    trailing.push_back(0x55);
    Feed(trailing);
    EXPECT_EQ(listener.Packets().size(), 1u);
}

TEST_F(StreamingReceiver, StoppedReceiverDeliversNothingAndRefusesSubscriptions)
{
    client.Stop();
    Feed(Packet(ALPHA, 1, STREAM_START_CODE_PRIORITY, 1));
    EXPECT_TRUE(listener.Packets().empty());
    EXPECT_FALSE(client.Subscribe(1, nullptr, 0));
    client.Tick();
    EXPECT_TRUE(listener.Lost().empty());
}

// Below, receive threads read the fake library's sockets: datagrams and
// receive errors are handed to a socket by the test.

TEST_F(StreamingReceiver, SubscribeRacingStopIsRefusedAndLeavesNoSocketBehind)
{
    ASSERT_TRUE(client.Subscribe(1, nullptr, 0));
    ASSERT_EQ(sockets.OpenSockets().size(), 1u);
    // Stop destroys the receive sockets after it has let go of the lock; a
    // Subscribe and an Unsubscribe come exactly then.
    std::atomic<bool> fired{false};
    std::atomic<int> subscribed{-1};
    sockets.onDestroy = [&](int32_t) {
        // A socket is destroyed twice, first to close it and then to delete it, so the hook is
        // entered again. The exchange lets the first entry alone try the race.
        if (fired.exchange(true))
            return;
        subscribed = client.Subscribe(2, nullptr, 0) ? 1 : 0;
        client.Unsubscribe(1);
    };
    client.Stop();
    EXPECT_EQ(subscribed.load(), 0);
    EXPECT_EQ(sockets.Created().size(), 1u) << "no socket is made once Stop has begun";
    EXPECT_TRUE(sockets.OpenSockets().empty());
    EXPECT_EQ(sockets.DestroyCount(sockets.Created()[0]), 2u) << "closed, then deleted by its receive thread";
    EXPECT_EQ(sockets.AbandonedReceives(), 0u) << "no receive thread was left waiting";
}

// The listener is held inside a call while another thread runs Unsubscribe or Stop. Neither may
// return before that call ends, so a caller can then tear down what the listener uses.
TEST_F(StreamingReceiver, UnsubscribeAndStopReturnOnlyAfterTheListenerCallInFlight)
{
    struct Case {
        const char* name;
        bool stop;  // Stop racing a lost-source report, else Unsubscribe racing a packet
    };
    for (const Case c : {Case{"unsubscribe", false}, Case{"stop", true}}) {
        SCOPED_TRACE(c.name);
        Platform::FakeClockC time{5000};
        FakeSocketLibC library;
        RecordingListenerC gated;
        CStreamingACNClient receiver{time};
        ASSERT_TRUE(receiver.Start(&library, &gated, 0));
        ASSERT_TRUE(receiver.Subscribe(1, nullptr, 0));
        const Bytes packet = Packet(ALPHA, 1, STREAM_START_CODE_PRIORITY, 1);
        // Makes a source and ages it one millisecond past the time-out, so that the Tick below
        // reports it lost. This comes before onCall is set, or the packet's own listener call
        // would wait for release on this thread.
        if (c.stop) {
            receiver.ProcessDatagram(PEER, packet.data(), packet.size());
            time.Advance(2501);
        }

        AcnTest::LatchC entered, release;
        std::atomic<bool> returned{false};
        std::atomic<int> returnedDuringCall{-1};
        gated.onCall = [&](uint16_t) {
            entered.Open();
            EXPECT_TRUE(release.Wait());
            returnedDuringCall = returned.load() ? 1 : 0;
        };
        std::thread trigger([&] {
            if (c.stop)
                receiver.Tick();
            else
                library.Deliver(library.Created().at(0), packet);
        });
        EXPECT_TRUE(entered.Wait());
        std::thread caller([&] {
            if (c.stop)
                receiver.Stop();
            else
                receiver.Unsubscribe(1);
            returned = true;
        });
        // The caller is past its locked part once Stop refuses subscriptions
        // / once Unsubscribe has closed the universe's socket.
        EXPECT_TRUE(AcnTest::WaitUntil([&] {
            // The Subscribe probe must get through while the listener is held, so the receiver
            // cannot keep its lock across a listener call. Until Stop takes effect, a probe may
            // succeed and really subscribe universe 2.
            return c.stop ? !receiver.Subscribe(2, nullptr, 0) : library.OpenSockets().empty();
        }));
        EXPECT_FALSE(returned.load());
        release.Open();
        trigger.join();
        caller.join();
        EXPECT_EQ(returnedDuringCall.load(), 0) << "returned while the listener was still being called";
        // The hook refers to latches that are declared after the receiver and destroyed before it,
        // so the receiver is stopped first. In the stop case this is a second Stop.
        receiver.Stop();
    }
}

// Subscriptions are counted per universe: universe 2 has two and survives one Unsubscribe,
// universe 1 has one and is left. The packets come through the socket and not through Feed, which
// delivers without a subscription.
TEST_F(StreamingReceiver, PacketsOfAUniverseNoLongerSubscribedAreDroppedAndItsSourcesForgotten)
{
    ASSERT_TRUE(client.Subscribe(1, nullptr, 0));
    ASSERT_TRUE(client.Subscribe(2, nullptr, 0));
    ASSERT_TRUE(client.Subscribe(2, nullptr, 0));
    const int32_t socketId = sockets.Created().at(0);
    ASSERT_EQ(sockets.Created().size(), 1u) << "both universes share a socket";
    sockets.Deliver(socketId, Packet(ALPHA, 1, STREAM_START_CODE_PRIORITY, 1));
    ASSERT_TRUE(AcnTest::WaitUntil([&] { return listener.Packets().size() == 1; }));

    client.Unsubscribe(1);
    client.Unsubscribe(2);  // one of two subscriptions: universe 2 stays
    EXPECT_EQ(client.GetSourceCount(), 0u) << "universe 1's source is forgotten, not reported lost";
    // Still queued in the socket when universe 1 was left.
    sockets.Deliver(socketId, Packet(ALPHA, 1, STREAM_START_CODE_PRIORITY, 2));
    sockets.Deliver(socketId, Packet(ALPHA, 2, STREAM_START_CODE_PRIORITY, 1));
    // A dropped packet makes no listener call to wait for, so the wait is on the datagram counter,
    // which includes it.
    ASSERT_TRUE(AcnTest::WaitUntil([&] { return client.GetCounters().datagrams == 3; }));
    const auto packets = listener.Packets();
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[1].universe, 2);
    EXPECT_EQ(client.GetCounters().unsubscribed, 1u);
    clock.Advance(3000);
    client.Tick();
    ASSERT_EQ(listener.Lost().size(), 1u);
    EXPECT_EQ(listener.Lost()[0].universe, 2);
}

// A receiver of its own gets its log before Start. The fixture's client subscribes to nothing
// here, so the sockets in the shared fake are this receiver's.
TEST_F(StreamingReceiver, FailedReceiveIsLoggedAndItsSocketReplacedByTheNextSubscribe)
{
    RecordingLogC log;
    CStreamingACNClient receiver{clock};
    receiver.SetLog(&log, nullptr);
    ASSERT_TRUE(receiver.Start(&sockets, &listener, 0));
    ASSERT_TRUE(receiver.Subscribe(1, nullptr, 0));
    ASSERT_TRUE(receiver.Subscribe(2, nullptr, 0));
    const int32_t failing = sockets.Created().at(0);

    sockets.FailReceive(failing);
    ASSERT_TRUE(AcnTest::WaitUntil([&] { return sockets.DestroyCount(failing) == 2; }))
        << "the failed socket is closed and deleted";
    EXPECT_EQ(receiver.GetReceiveSocketCount(0), 0u);
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, ACN_LOG_LEVEL_FAILURE);
    EXPECT_NE(lines[0].text.find("receive failed on socket " + std::to_string(failing)), std::string::npos)
        << lines[0].text;

    // The failure closed the socket but kept the subscriptions: universe 1 now has two and
    // universe 2 one, hence the three Unsubscribe calls below.
    ASSERT_TRUE(receiver.Subscribe(1, nullptr, 0));
    ASSERT_EQ(sockets.Created().size(), 2u) << "a new socket";
    const int32_t fresh = sockets.Created()[1];
    sockets.Deliver(fresh, Packet(ALPHA, 1, STREAM_START_CODE_PRIORITY, 1));
    EXPECT_EQ(listener.WaitForPackets(1).size(), 1u);
    receiver.Unsubscribe(1);
    receiver.Unsubscribe(1);
    receiver.Unsubscribe(2);
    EXPECT_TRUE(sockets.OpenSockets().empty()) << "every universe could be unsubscribed";

    // A join that fails on a socket made for it closes that socket again.
    sockets.failJoins = true;
    const int32_t only[] = {0};
    EXPECT_FALSE(receiver.Subscribe(3, only, 1));
    // With no interface named, the return value is left open: the check fails only if Subscribe
    // accepts while interface 0 still has a socket.
    EXPECT_FALSE(receiver.Subscribe(4, nullptr, 0) && receiver.GetReceiveSocketCount(0) != 0);
    EXPECT_EQ(receiver.GetReceiveSocketCount(0), 0u);
    EXPECT_TRUE(sockets.OpenSockets().empty());
    receiver.Stop();
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(sockets.AbandonedReceives(), 0u);
}
