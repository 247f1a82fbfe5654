/*
 * Drives a streaming sender over a fake socket library and a clock moved by hand, and checks which
 * datagrams leave in which pass. Create hands out a stream's handle and its slot memory, which a
 * test writes to directly before it names the handle as changed. SendStreams then makes one pass,
 * and Sent drains and parses what went out since the last look. Where threads are involved, a hook
 * in the fake's send call holds one sender in place while other calls are tried against it.
 */
#include "Acn/ACNLog.h"
#include "Acn/CStreamingACNServer.h"
#include "Acn/StreamingPacket.h"
#include "FakeSocketLibC.h"
#include "RecordingLogC.h"
#include "Platform/FakeClockC.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <future>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

const CID SOURCE = CID::CIDFromText("3F2504E0-4F89-11D3-9A0C-0305E82C3301");
// A stream at rest is sent again once more than its period has passed. With a pass every 22 ms,
// 850 falls due 39 passes after the last send (858 ms) and 1000 after 46 (1012 ms).
constexpr uint32_t LEVEL_PERIOD = 850;
constexpr uint32_t PRIORITY_PERIOD = 1000;
constexpr uint32_t TICK = 22;

struct Packet {
    int32_t socketId;
    std::string destination;
    uint16_t universe;
    uint8_t startCode;
    uint8_t sequence;
    uint16_t count;
    uint8_t firstSlot;
};

class StreamingSender : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.Start(&sockets)); }

    // An empty interface list becomes a null pointer with count 0, which puts the stream on every
    // interface socket. Handles are table entries counted from 0 and index slotData directly, so a
    // test must keep them below 16.
    int32_t Create(uint16_t universe, uint8_t startCode, uint32_t period, bool periodOnly = false,
                   const std::vector<int32_t>& interfaces = {})
    {
        uint8_t* slots = nullptr;
        int32_t handle = -1;
        EXPECT_TRUE(server.CreateStream({.cid = SOURCE,
                                         .interfaces = interfaces.empty() ? nullptr : interfaces.data(),
                                         .interfaceCount = static_cast<int32_t>(interfaces.size()),
                                         .sourceName = "vek",
                                         .startCode = startCode,
                                         .universe = universe,
                                         .periodOnly = periodOnly,
                                         .periodMs = period},
                                        slots, handle));
        // This is the stream's own slot memory: a value written through the pointer later goes out
        // with the next datagram, with no call to copy it in.
        slotData[handle] = slots;
        return handle;
    }

    // Takes the recorded datagrams out of the fake, so a second call returns only newer ones, and
    // a bare call discards those a test does not look at.
    std::vector<Packet> Sent()
    {
        std::vector<Packet> packets;
        for (const FakeSocketLibC::Sent& sent : sockets.TakeSent()) {
            Packet p{};
            CID cid;
            char name[STREAM_SOURCE_NAME_SIZE];
            uint8_t priority = 0;
            const uint8_t* slots = nullptr;
            EXPECT_TRUE(ParseStreamPacket(sent.bytes.data(), sent.bytes.size(), cid, name, priority, p.startCode,
                                          p.sequence, p.universe, p.count, slots));
            p.socketId = sent.socketId;
            char text[CIPAddr::TEXT_SIZE];
            p.destination = sent.destination.ToString(text, true, false);
            p.firstSlot = slots != nullptr && p.count > 0 ? slots[0] : 0;
            packets.push_back(p);
        }
        return packets;
    }

    Platform::FakeClockC clock{5000};
    FakeSocketLibC sockets;
    CStreamingACNServer server{clock};
    uint8_t* slotData[16] = {};
};

} // namespace

// Both streams share universe 1 and its sequence counter, yet each keeps its own repeats and
// period: the change to the levels at tick 50 does not move the priority stream's sends at ticks
// 48 and 94.
TEST_F(StreamingSender, ChangeIsSentAtOnceRepeatedThreeTimesThenKeptAliveAtEachStreamsPeriod)
{
    const int32_t levels = Create(1, STREAM_START_CODE_LEVELS, LEVEL_PERIOD);
    const int32_t priorities = Create(1, STREAM_START_CODE_PRIORITY, PRIORITY_PERIOD);
    EXPECT_EQ(priorities, levels + 1);

    std::vector<int> levelTicks, priorityTicks;
    std::vector<uint8_t> sequences;
    for (int tick = 0; tick < 100; ++tick) {
        if (tick == 50) {
            slotData[levels][0] = 42;
            // Naming a handle marks that stream as changed and sends it in this pass. A call with
            // null and 0 sends only what is due by itself.
            server.SendStreams(&levels, 1);
        } else {
            server.SendStreams(nullptr, 0);
        }
        for (const Packet& p : Sent()) {
            EXPECT_EQ(p.universe, 1);
            EXPECT_EQ(p.destination, "239.255.0.1:5568");
            EXPECT_EQ(p.count, 512);
            (p.startCode == STREAM_START_CODE_LEVELS ? levelTicks : priorityTicks).push_back(tick);
            if (p.startCode == STREAM_START_CODE_LEVELS) {
                EXPECT_EQ(p.firstSlot, tick >= 50 ? 42 : 0) << "tick " << tick;
            }
            sequences.push_back(p.sequence);
        }
        clock.Advance(TICK);
    }
    // New streams get their three repeats; then 894 ms (850 after tick 2)
    // first passes at tick 41. The change at tick 50 goes out at once and on
    // the next three ticks; the keep-alive follows 850 ms after tick 53.
    EXPECT_EQ(levelTicks, (std::vector<int>{0, 1, 2, 41, 50, 51, 52, 53, 92}));
    EXPECT_EQ(priorityTicks, (std::vector<int>{0, 1, 2, 48, 94}));
    ASSERT_EQ(sequences.size(), 14u);
    for (size_t i = 0; i < sequences.size(); ++i)
        EXPECT_EQ(sequences[i], i) << "one counter for both streams of the universe, in send order";
}

TEST_F(StreamingSender, CounterSkipsZeroAfterWrapAndRewindGoesBack)
{
    const int32_t stream = Create(7, STREAM_START_CODE_LEVELS, LEVEL_PERIOD);
    std::vector<uint8_t> sequences;
    for (int i = 0; i < 257; ++i) {
        server.SendStreamsNow(&stream, 1);
        sequences.push_back(Sent().at(0).sequence);
    }
    EXPECT_EQ(sequences[0], 0);
    EXPECT_EQ(sequences[255], 255);
    EXPECT_EQ(sequences[256], 1) << "0 is used only by the first packet";

    // The last number sent was 1, so the next would be 2. Two back from there is 0, and a rewind
    // does not skip it.
    server.RewindSequence(stream, 2);
    server.SendStreamsNow(&stream, 1);
    EXPECT_EQ(Sent().at(0).sequence, 0);
}

TEST_F(StreamingSender, HandlesAndCountersAreReusedAfterDestroyOrFailedCreate)
{
    const int32_t first = Create(1, STREAM_START_CODE_LEVELS, LEVEL_PERIOD);
    const int32_t second = Create(2, STREAM_START_CODE_LEVELS, LEVEL_PERIOD);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    server.SendStreamsNow(&first, 1);
    server.DestroyStream(first);
    EXPECT_EQ(Create(3, STREAM_START_CODE_LEVELS, LEVEL_PERIOD), 0) << "the freed entry is taken first";

    // An interface without a sender socket fails and leaves the entry free.
    uint8_t* slots = nullptr;
    int32_t handle = -1;
    // Interface 0 exists and 5 does not, so one bad entry is enough to refuse the whole list.
    const int32_t missing[] = {0, 5};
    EXPECT_FALSE(server.CreateStream(
        {.cid = SOURCE, .interfaces = missing, .interfaceCount = 2, .sourceName = "vek", .universe = 9}, slots,
        handle));
    EXPECT_FALSE(server.CreateStream({.cid = SOURCE, .sourceName = "vek", .universe = 0}, slots, handle))
        << "universe 0";
    const int32_t again = Create(9, STREAM_START_CODE_LEVELS, LEVEL_PERIOD, false, {0});
    // Entries 0 and 1 are held by universes 3 and 2, so getting 2 shows that neither failed call
    // kept an entry.
    EXPECT_EQ(again, 2);
    Sent();
    server.SendStreamsNow(&again, 1);
    const std::vector<Packet> packets = Sent();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].sequence, 0) << "the failed creation released its counter";

    // The highest universe maps to the highest group.
    server.DestroyStream(again);
    // The high and low bytes of the universe are the last two octets of the group: 65535 is 0xFFFF
    // and gives 255 and 255, as universe 1 gives 0 and 1.
    const int32_t top = Create(65535, STREAM_START_CODE_LEVELS, LEVEL_PERIOD);
    server.SendStreamsNow(&top, 1);
    EXPECT_EQ(Sent().at(0).destination, "239.255.255.255:5568");
}

// Eleven passes from 0 to 1000 ms send nothing, the last because the period has to be exceeded and
// not just reached. The datagram leaves at 1100 ms.
TEST_F(StreamingSender, PeriodOnlyStreamWaitsForItsPeriodEvenRightAfterCreation)
{
    Create(4, STREAM_START_CODE_LEVELS, 1000, true);
    for (uint32_t elapsed = 0; elapsed <= 1000; elapsed += 100) {
        server.SendStreams(nullptr, 0);
        EXPECT_TRUE(Sent().empty()) << elapsed << " ms after creation";
        clock.Advance(100);
    }
    server.SendStreams(nullptr, 0);
    EXPECT_EQ(Sent().size(), 1u);
    server.SendStreams(nullptr, 0);
    EXPECT_TRUE(Sent().empty()) << "no fast repeats";
}

// A marked change is one send plus three repeats, four passes in all, where a new stream that is
// not marked gets three. The five immediate sends in between use up none of the repeats.
TEST_F(StreamingSender, SendNowNeitherCountsAsRepeatNorPostponesTheKeepAlive)
{
    const int32_t stream = Create(5, STREAM_START_CODE_LEVELS, LEVEL_PERIOD);
    server.SendStreams(&stream, 1);  // changed: sent, repeats 0
    Sent();
    for (int i = 0; i < 5; ++i)
        server.SendStreamsNow(&stream, 1);
    Sent();
    for (int i = 0; i < 3; ++i) {
        server.SendStreams(nullptr, 0);
        EXPECT_EQ(Sent().size(), 1u) << "repeat " << i + 1;
    }
    server.SendStreams(nullptr, 0);
    EXPECT_TRUE(Sent().empty());

    clock.Advance(500);
    server.SendStreamsNow(&stream, 1);
    Sent();
    // Had the immediate send at 500 ms restarted the period, only 351 ms would have passed by now
    // and nothing would go out.
    clock.Advance(351);  // 851 ms after the last pass that sent
    server.SendStreams(nullptr, 0);
    EXPECT_EQ(Sent().size(), 1u) << "the keep-alive is due from the last pass, not from the immediate send";
}

// A pass with nothing to do returns without taking the gate that a sending call holds. The test
// then brings up work from rest in three ways, by a marked change, an expired period and a new
// stream, since a pass that wrongly thinks itself quiet would leave it unsent.
TEST_F(StreamingSender, AQuietPassLeavesTheGateAloneYetWhatBecomesDueGoesOutOnTheNextPass)
{
    const int32_t levels = Create(1, STREAM_START_CODE_LEVELS, LEVEL_PERIOD);
    auto pass = [&] {
        server.SendStreams(nullptr, 0);
        return Sent().size();
    };
    // The clock stands still, so these three sends are the new stream's repeats and cannot be
    // keep-alives.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pass(), 1u) << "fast repeat " << i;
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(pass(), 0u) << "at rest";

    // A quiet pass does not wait for a call that holds the gate.
    std::mutex mutex;
    std::condition_variable changed;
    bool sending = false, release = false;
    // The hook runs inside the send, so the thread in SendStreamsNow keeps the gate until release
    // is set. Waiting on the condition variable gives up the mutex meanwhile, which lets the test
    // thread set it.
    sockets.onSend = [&] {
        std::unique_lock<std::mutex> lock(mutex);
        sending = true;
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
    };
    std::thread holder([&] { server.SendStreamsNow(&levels, 1); });
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return sending; }));
    }
    auto quiet = std::async(std::launch::async, [&] { server.SendStreams(nullptr, 0); });
    // The ten seconds only bound a pass that is stuck. The result is kept and checked after the
    // release and the join, so a failure here does not leave the threads blocked.
    const bool returned = quiet.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    {
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
        changed.notify_all();
    }
    holder.join();
    quiet.wait();
    sockets.onSend = nullptr;
    EXPECT_TRUE(returned) << "a pass with nothing to send took the gate";
    Sent();

    // Marked changed while at rest (as a new priority is): sent at once.
    clock.Advance(TICK);
    slotData[levels][0] = 9;
    // MarkChanged sends nothing itself; the next pass does. Only 22 ms have gone by, so that send
    // cannot be a keep-alive.
    server.MarkChanged(&levels, 1);
    const std::vector<Packet> marked = (server.SendStreams(nullptr, 0), Sent());
    ASSERT_EQ(marked.size(), 1u) << "a change made while at rest waits for no keep-alive";
    EXPECT_EQ(marked[0].firstSlot, 9);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pass(), 1u) << "its fast repeat " << i;

    // The keep-alive goes out on the first pass past its period, not before.
    clock.Advance(LEVEL_PERIOD);
    EXPECT_EQ(pass(), 0u) << "exactly the period after the last send";
    clock.Advance(1);
    EXPECT_EQ(pass(), 1u) << "past the period";

    // A stream created while at rest begins its repeats on the next pass.
    clock.Advance(TICK);
    EXPECT_EQ(pass(), 0u);
    const int32_t second = Create(2, STREAM_START_CODE_LEVELS, LEVEL_PERIOD);
    server.SendStreams(nullptr, 0);
    const std::vector<Packet> created = Sent();
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].universe, 2);
    // The new stream still has two repeats to come at this point, so the silent passes below show
    // that destroying a stream drops its pending sends.
    server.DestroyStream(second);
    server.DestroyStream(levels);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pass(), 0u) << "no streams left";
}

// Interfaces are numbered from 0 while the fake's socket ids begin at 1, so id 2 belongs to
// interface 1. The first stream goes out on both sockets and the second on interface 1, three
// datagrams in all.
TEST_F(StreamingSender, EveryStreamGoesOutOnEachInterfaceSocketUnlessInterfacesAreNamed)
{
    FakeSocketLibC twoInterfaces({0xA9FE0101, 0xA9FE0201});
    Platform::FakeClockC time;
    CStreamingACNServer twin(time);
    ASSERT_TRUE(twin.Start(&twoInterfaces));
    EXPECT_EQ(twoInterfaces.OpenSockets().size(), 2u);
    uint8_t* slots = nullptr;
    int32_t all = -1, second = -1;
    const int32_t secondOnly[] = {1};
    ASSERT_TRUE(twin.CreateStream({.cid = SOURCE, .sourceName = "vek", .universe = 1}, slots, all));
    ASSERT_TRUE(twin.CreateStream(
        {.cid = SOURCE, .interfaces = secondOnly, .interfaceCount = 1, .sourceName = "vek", .universe = 2}, slots,
        second));
    twin.SendStreams(nullptr, 0);
    const std::vector<FakeSocketLibC::Sent> sent = twoInterfaces.TakeSent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_NE(sent[0].socketId, sent[1].socketId);
    EXPECT_EQ(sent[2].socketId, 2);
    twin.Stop();
    EXPECT_TRUE(twoInterfaces.OpenSockets().empty());
    EXPECT_FALSE(twin.CreateStream({.cid = SOURCE, .sourceName = "vek", .universe = 1}, slots, all))
        << "a stopped sender refuses work";
}

// Stop measures its wait on the fake clock. After a second new callers are turned away, but Stop
// itself returns only when the running call has finished with the sender.
TEST_F(StreamingSender, StopGivesUpWaitingAfterASecondButFreesNothingUnderARunningCall)
{
    Create(1, STREAM_START_CODE_LEVELS, LEVEL_PERIOD);
    std::mutex mutex;
    std::condition_variable changed;
    bool sending = false, release = false, sendDone = false, stopDone = false, sendDoneBeforeStop = false;
    sockets.onSend = [&] {
        std::unique_lock<std::mutex> lock(mutex);
        sending = true;
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
        sendDone = true;  // the last thing the running call does with the sender
    };
    std::thread sender([&] { server.SendStreams(nullptr, 0); });
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return sending; }));
    }
    // Copies sendDone as soon as Stop has returned, which records whether the running call had
    // ended by then.
    std::thread stopper([&] {
        server.Stop();
        std::lock_guard<std::mutex> lock(mutex);
        sendDoneBeforeStop = sendDone;
        stopDone = true;
    });
    // Another caller queues behind the held gate; once Stop has waited its
    // second it is turned away.
    std::atomic<int> refused{-1};
    std::thread late([&] {
        uint8_t* slots = nullptr;
        int32_t handle = -1;
        refused = server.CreateStream({.cid = SOURCE, .sourceName = "vek", .universe = 2}, slots, handle) ? 0 : 1;
    });
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (refused.load() < 0 && std::chrono::steady_clock::now() < limit) {
        // Stop may not have begun to wait when this loop starts, and one big jump could come
        // before it reads its starting time. Small steps repeated until the refusal avoid that:
        // ten of them after the wait begins make up the second.
        clock.Advance(100);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(refused.load(), 1);
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_FALSE(stopDone) << "the packets of the running call must not be freed under it";
        release = true;
        changed.notify_all();
    }
    sender.join();
    stopper.join();
    late.join();
    EXPECT_TRUE(sendDoneBeforeStop);
}

TEST_F(StreamingSender, EachSocketGetsItsDatagramsOfAPassInOneCallAndFailuresAreCountedApartAndLoggedOnce)
{
    FakeSocketLibC twoInterfaces({0xA9FE0101, 0xA9FE0201});
    RecordingLogC log;
    CStreamingACNServer twin(clock);
    twin.SetLog(&log, nullptr);
    ASSERT_TRUE(twin.Start(&twoInterfaces));
    uint8_t* slots = nullptr;
    int32_t handle = -1;
    std::vector<int32_t> handles;
    for (uint16_t universe = 1; universe <= 3; ++universe) {
        ASSERT_TRUE(twin.CreateStream({.cid = SOURCE, .sourceName = "vek", .universe = universe}, slots, handle));
        handles.push_back(handle);
    }
    // Interface 1's socket refuses the first datagram of a pass and has no
    // room for the rest while failing is set.
    bool failing = true;
    // With three datagrams in the call, a failing socket 2 reports 1 failed and 2 dropped, while
    // socket 1 reports 3 sent.
    twoInterfaces.sendOutcome = [&](int32_t socketId, uint32_t count) {
        CSocketLib::SendCountsC counts;
        if (socketId == 2 && failing) {
            counts.failed = 1;
            counts.dropped = count - 1;
            counts.lastError = EHOSTUNREACH;
        } else {
            counts.sent = count;
        }
        return counts;
    };
    struct Pass {
        bool failing;
        uint64_t sent, dropped, failed;
        size_t logLines;
    };
    // The counters are running totals, while the log gets a line only when a socket goes from
    // working to failing. Pass 3 sends 6, taking sent from 6 to 12, and so makes the failure in
    // pass 4 a new one.
    const Pass passes[] = {
        {true, 3, 2, 1, 1},   // reported
        {true, 6, 4, 2, 1},   // still failing: not again
        {false, 12, 4, 2, 1}, // sends again
        {true, 15, 6, 3, 2},  // a new failure is reported
    };
    size_t calls = 0;
    for (const Pass& pass : passes) {
        SCOPED_TRACE(pass.sent);
        failing = pass.failing;
        // All three handles are named as changed in each pass, so each socket is given three
        // datagrams however many repeats are left.
        twin.SendStreams(handles.data(), 3);
        calls += 2;
        EXPECT_EQ(twoInterfaces.SendCalls(), calls) << "one call per socket and pass";
        const CStreamingACNSender::SendCountersC counters = twin.GetSendCounters();
        EXPECT_EQ(counters.sent, pass.sent);
        EXPECT_EQ(counters.dropped, pass.dropped);
        EXPECT_EQ(counters.failed, pass.failed);
        EXPECT_EQ(log.Lines().size(), pass.logLines);
    }
    const auto lines = log.Lines();
    EXPECT_EQ(lines[0].level, ACN_LOG_LEVEL_FAILURE);
    EXPECT_NE(lines[0].text.find("interface 1"), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[0].text.find(std::strerror(EHOSTUNREACH)), std::string::npos) << lines[0].text;

    // Within a socket the datagrams keep the handle order, numbered once a pass.
    std::vector<uint16_t> universes;
    // Nothing was taken out during the passes, so the fake still holds socket 1's datagrams from
    // all four. The universe is read high byte first.
    for (const FakeSocketLibC::Sent& sent : twoInterfaces.TakeSent()) {
        if (sent.socketId == 1)
            universes.push_back(static_cast<uint16_t>(sent.bytes[STREAM_OFFSET_UNIVERSE] << 8 | sent.bytes[STREAM_OFFSET_UNIVERSE + 1]));
    }
    EXPECT_EQ(universes, (std::vector<uint16_t>{1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3}));
    twin.Stop();
}
