// The receiver's handling of datagrams, driven without sockets and with a
// clock moved by hand.

#include "Acn/CStreamingACNClient.h"
#include "Acn/StreamingPacket.h"
#include "FakeSocketLibC.h"
#include "Platform/FakeClockC.h"
#include "RecordingListenerC.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

const CID ALPHA = CID::CIDFromText("11111111-2222-3333-4444-555555555555");
const CID BETA = CID::CIDFromText("AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE");
const CIPAddr PEER(0, 40000, 0xA9FE4D01);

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

    void Feed(const Bytes& datagram) { client.ProcessDatagram(PEER, datagram.data(), datagram.size()); }

    Platform::FakeClockC clock{100000};
    FakeSocketLibC sockets;
    RecordingListenerC listener;
    CStreamingACNClient client{clock};
};

} // namespace

TEST_F(StreamingReceiver, LevelsOnlySourceIsSilentForItsWaitThenDeliveredAsNew)
{
    uint8_t sequence = 1;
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
    uint16_t universe = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.last) + " then " + std::to_string(c.next));
        listener.Clear();
        Feed(Packet(ALPHA, universe, STREAM_START_CODE_PRIORITY, c.last));  // confirms the source at once
        Feed(Packet(ALPHA, universe, STREAM_START_CODE_LEVELS, c.next));
        EXPECT_EQ(listener.Packets().size(), c.accepted ? 2u : 1u);
        ++universe;
    }

    // Zero resets the reference: 10 after 12 is stale, but not after 12, 0.
    listener.Clear();
    for (uint8_t sequence : {12, 0, 10})
        Feed(Packet(BETA, 1, STREAM_START_CODE_PRIORITY, sequence));
    EXPECT_EQ(listener.Packets().size(), 3u);
    EXPECT_EQ(client.GetCounters().stale, 4u);
}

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
    clock.Advance(1501);
    Feed(Packet(ALPHA, 7, STREAM_START_CODE_LEVELS, 3));
    ASSERT_EQ(listener.Packets().size(), 1u);
    EXPECT_TRUE(listener.Packets()[0].newSource);
}

TEST_F(StreamingReceiver, MalformedShortAndOverlongPacketsAreCountedAndCreateNoSource)
{
    const Bytes good = Packet(ALPHA, 1, STREAM_START_CODE_PRIORITY, 1);
    struct Case {
        const char* name;
        Bytes datagram;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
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
    tooMany[88] = 600 >> 8;
    tooMany[89] = 600 & 0xFF;
    cases.push_back({"600 slots", tooMany});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An exact-size copy, so a read past the end is caught by the sanitizer.
        const Bytes exact = c.datagram;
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
