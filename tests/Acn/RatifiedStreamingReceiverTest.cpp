// The receiver with ratified packets (and both layouts from one source),
// driven without sockets and with a clock moved by hand.

#include "Acn/CStreamingACNClient.h"
#include "Acn/RatifiedStreamingPacket.h"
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
const CIPAddr PEER(0, 40000, 0xA9FE4D01);
// 57 characters: too long for the draft's name field, yet within the ratified limit of 63, so it
// must arrive uncut.
const std::string LONG_NAME = "a ratified source name longer than the draft's thirty-one";

// Builds a full 512-slot datagram from ALPHA. Slot i holds first + i modulo 256, so slot 0 alone
// tells which frame the listener received.
Bytes Ratified(uint16_t universe, uint8_t startCode, uint8_t sequence, uint8_t options = 0, uint8_t first = 0)
{
    StreamFieldsC fields;
    fields.cid = ALPHA;
    std::strncpy(fields.sourceName, LONG_NAME.c_str(), RATIFIED_SOURCE_NAME_SIZE - 1);
    fields.priority = 100;
    fields.startCode = startCode;
    fields.universe = universe;
    fields.slotCount = 512;
    Bytes packet(RATIFIED_HEADER_SIZE + 512);
    EXPECT_TRUE(PackRatifiedStreamHeader(packet.data(), fields));
    SetRatifiedStreamSequence(packet.data(), sequence);
    SetRatifiedStreamOptions(packet.data(), options);
    for (size_t i = 0; i < 512; ++i)
        packet[RATIFIED_OFFSET_SLOTS + i] = static_cast<uint8_t>(first + i);
    return packet;
}

// Hands datagrams straight to the client and looks at the result through the listener and the
// counters. The clock is never advanced in these tests, so no source can time out and no waiting
// period can run out; whatever happens is caused by a packet.
class RatifiedStreamingReceiver : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(client.Start(&sockets, &listener, 0)); }

    void Feed(const Bytes& datagram) { client.ProcessDatagram(PEER, datagram.data(), datagram.size()); }

    Platform::FakeClockC clock{100000};
    FakeSocketLibC sockets;
    RecordingListenerC listener;
    // Declared last because it is built on clock, and because members are destroyed in reverse
    // order: the client goes before the clock, sockets and listener it was given.
    CStreamingACNClient client{clock};
};

} // namespace

TEST_F(RatifiedStreamingReceiver, EachFieldBrokenAloneIsRefusedCountedAndMakesNoSource)
{
    struct Case {
        const char* name;
        size_t offset; // SIZE_MAX: change the length instead
        uint8_t value;
    };
    // Marks the cases that change the packet's length. Their value then chooses how: 0 drops a
    // byte, 1 cuts the header short, 2 adds a byte.
    constexpr size_t LENGTH = SIZE_MAX;
    // Most cases alter one byte of a valid packet for universe 1. Setting the high byte of the
    // universe to 0xFA makes 0xFA01 = 64001, and clearing the low byte of the count turns 0x0201
    // into 512, one less than the slots and start code need.
    const Case cases[] = {
        {"preamble size", 1, 0x11},
        {"postamble size", 3, 0x05},
        {"packet identifier", 15, 0x01},
        {"root flags", 16, 0x62},
        {"root length", 17, 0x6D},
        {"root vector", 21, 0x05},
        {"framing flags", 38, 0x52},
        {"framing length", 39, 0x59},
        {"framing vector", 43, 0x01},
        {"priority 201", 108, 201},
        {"universe 0", 114, 0x00},
        {"universe 64001", 113, 0xFA},
        {"DMP flags", 115, 0xF2},
        {"DMP length", 116, 0x0C},
        {"DMP vector", 117, 0x01},
        {"address and data type", 118, 0xA2},
        {"first property address", 120, 0x01},
        {"address increment", 122, 0x02},
        {"property value count", 124, 0x00},
        {"one byte short", LENGTH, 0},
        {"one byte over", LENGTH, 2},
        {"header only, no start code", LENGTH, 1},
    };
    uint64_t rejected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A priority packet is used because it confirms its source at once. A levels packet from a
        // new source would be held back anyway, and an empty listener would then prove nothing.
        Bytes packet = Ratified(1, STREAM_START_CODE_PRIORITY, 1);
        if (c.offset != LENGTH)
            packet[c.offset] = c.value;
        else if (c.value == 0)
            packet.pop_back();
        else if (c.value == 1)
            packet.resize(RATIFIED_HEADER_SIZE - 1);
        else
            packet.push_back(0);
        Feed(packet);
        EXPECT_EQ(client.GetCounters().rejected, ++rejected);
        EXPECT_EQ(client.GetSourceCount(), 0u);
    }
    EXPECT_TRUE(listener.Packets().empty());

    // The packet unbroken is taken, with its long name whole.
    Feed(Ratified(1, STREAM_START_CODE_PRIORITY, 1));
    // It carries the same sequence number as the refused ones, so those must have left no sequence
    // state behind.
    const auto packets = listener.Packets();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].name, LONG_NAME);
    EXPECT_EQ(packets[0].startCode, STREAM_START_CODE_PRIORITY);
    EXPECT_EQ(packets[0].slots.size(), 512u);
    EXPECT_EQ(client.GetCounters().rejected, rejected);
}

TEST_F(RatifiedStreamingReceiver, PreviewDataNeverReachesTheLevels)
{
    // The priority packet comes first to confirm the source; without it the levels that follow
    // would be held back.
    Feed(Ratified(3, STREAM_START_CODE_PRIORITY, 1));
    Feed(Ratified(3, STREAM_START_CODE_LEVELS, 2, 0, 10));
    Feed(Ratified(3, STREAM_START_CODE_LEVELS, 3, RATIFIED_OPTION_PREVIEW, 99));
    // A new source that sends only preview data is never made.
    Bytes other = Ratified(4, STREAM_START_CODE_PRIORITY, 1, RATIFIED_OPTION_PREVIEW);
    Feed(other);
    Feed(Ratified(3, STREAM_START_CODE_LEVELS, 4, 0, 20));

    const auto packets = listener.Packets();
    // The priority packet and the two live levels frames, 10 and 20. The two preview packets, one
    // for each universe, appear only in the preview counter.
    ASSERT_EQ(packets.size(), 3u);
    EXPECT_EQ(packets[1].slots[0], 10);
    EXPECT_EQ(packets[2].slots[0], 20) << "the live levels after the preview frame";
    for (const auto& packet : packets)
        EXPECT_NE(packet.slots[0], 99);
    EXPECT_EQ(client.GetCounters().preview, 2u);
    EXPECT_EQ(client.GetSourceCount(), 1u);
}

TEST_F(RatifiedStreamingReceiver, StreamTerminatedEndsTheSourceAtOnceAndItsRepeatsMakeNoNewOne)
{
    Feed(Ratified(5, STREAM_START_CODE_PRIORITY, 1));
    Feed(Ratified(5, STREAM_START_CODE_LEVELS, 2, 0, 30));
    ASSERT_EQ(listener.Packets().size(), 2u);

    // Three terminated packets in a row: the first ends the source, while the other two find none
    // and must not create it again. All three are counted, but only one loss is reported.
    for (uint8_t sequence = 3; sequence <= 5; ++sequence)
        Feed(Ratified(5, STREAM_START_CODE_LEVELS, sequence, RATIFIED_OPTION_TERMINATED, 0));
    const auto lost = listener.Lost();
    ASSERT_EQ(lost.size(), 1u) << "without waiting for the time-out or a tick";
    EXPECT_EQ(lost[0].cid, ALPHA);
    EXPECT_EQ(lost[0].universe, 5);
    EXPECT_EQ(client.GetSourceCount(), 0u);
    EXPECT_EQ(listener.Packets().size(), 2u) << "a terminated packet's values are not levels";
    EXPECT_EQ(client.GetCounters().terminated, 3u);

    // Back again: a new source, unconfirmed until its wait or a 0xDD packet.
    Feed(Ratified(5, STREAM_START_CODE_LEVELS, 6, 0, 40));
    EXPECT_EQ(listener.Packets().size(), 2u);
    Feed(Ratified(5, STREAM_START_CODE_PRIORITY, 7));
    // The levels packet with sequence 6 was held back, so the third packet delivered is the
    // priority one, and it is the one marked as a new source.
    ASSERT_EQ(listener.Packets().size(), 3u);
    EXPECT_TRUE(listener.Packets()[2].newSource);
}

TEST_F(RatifiedStreamingReceiver, SequenceWindowHasNoZeroRestartAndBothLayoutsOfOneSourceShareIt)
{
    // The distance from the last accepted number is taken modulo 256 as a signed value. From 12, 0
    // is -12 and 10 is -2, both stale; 248 is 236, which reads as -20 and is far enough back to
    // count as a restart. Stale packets don't move the reference, so 10 is still measured against
    // 12.
    Feed(Ratified(9, STREAM_START_CODE_PRIORITY, 12));
    Feed(Ratified(9, STREAM_START_CODE_PRIORITY, 0));   // twelve behind: stale
    Feed(Ratified(9, STREAM_START_CODE_PRIORITY, 10));  // still two behind 12
    Feed(Ratified(9, STREAM_START_CODE_PRIORITY, 248)); // twenty behind: a restart
    EXPECT_EQ(listener.Packets().size(), 2u);
    EXPECT_EQ(client.GetCounters().stale, 2u);

    // A console that sends both layouts numbers them from one counter: the
    // draft packet 249 and the ratified 250 both come through, a ratified
    // repeat of 249 does not.
    Bytes draft(STREAM_HEADER_SIZE + 512);
    ASSERT_TRUE(PackStreamHeader(draft.data(), ALPHA, "desk", 100, STREAM_START_CODE_LEVELS, 9, 512));
    SetStreamSequence(draft.data(), 249);
    Feed(draft);
    Feed(Ratified(9, STREAM_START_CODE_LEVELS, 250));
    Feed(Ratified(9, STREAM_START_CODE_LEVELS, 249));
    // Accepted are 12, 248, the draft's 249 and the ratified 250. The last 249 is one behind 250
    // and becomes the third stale packet; separate windows for the two layouts would have let it
    // through.
    EXPECT_EQ(listener.Packets().size(), 4u);
    EXPECT_EQ(client.GetCounters().stale, 3u);
}
