// The sender's ratified and two-layout streams: what each send puts on the
// wire, the shared counter, and how a ratified stream is ended.

#include "Acn/CStreamingACNServer.h"
#include "Acn/RatifiedStreamingPacket.h"
#include "Acn/StreamingPacket.h"
#include "FakeSocketLibC.h"
#include "Platform/FakeClockC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const CID SOURCE = CID::CIDFromText("3F2504E0-4F89-11D3-9A0C-0305E82C3301");
// Create passes this as each stream's periodMs. A stretch that a test expects to stay quiet must
// be shorter than this, or a keep-alive would show up in it.
constexpr uint32_t LEVEL_PERIOD = 850;
constexpr uint32_t TICK = 22;

// One datagram as a receiver of either layout reads it.
struct Packet {
    StreamLayoutE layout;
    uint16_t universe;
    uint8_t startCode;
    uint8_t sequence;
    uint8_t options;
    uint16_t count;
    uint8_t firstSlot;
    std::string name;
};

class RatifiedStreamingSender : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.Start(&sockets)); }

    // Makes streams that differ only in universe, start code and layout. When slots is given it
    // receives the server's pointer to the slot values; a test writes there and then calls a send.
    int32_t Create(uint16_t universe, uint8_t startCode, StreamLayoutE layout, uint8_t** slots = nullptr)
    {
        uint8_t* data = nullptr;
        int32_t handle = -1;
        // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
        // The name has 42 characters and the draft keeps 31 of them, so one stream shows both the
        // cut and the full form.
        EXPECT_TRUE(server.CreateStream({.cid = SOURCE,
                                         .sourceName = "a console with a name the draft cuts short",
                                         .startCode = startCode,
                                         .universe = universe,
                                         .periodMs = LEVEL_PERIOD,
                                         .layout = layout},
                                        data, handle));
        if (slots != nullptr)
            *slots = data;
        return handle;
    }

    // Takes what the fake socket has collected since the last call, so each step sees its own
    // packets alone; dropping the result clears the way for the next step.
    std::vector<Packet> Sent()
    {
        std::vector<Packet> packets;
        for (const FakeSocketLibC::Sent& sent : sockets.TakeSent()) {
            Packet p{};
            StreamFieldsC fields;
            EXPECT_TRUE(ParseAnyStreamPacket(sent.bytes.data(), sent.bytes.size(), p.layout, fields));
            p.universe = fields.universe;
            p.startCode = fields.startCode;
            p.sequence = fields.sequence;
            p.options = fields.options;
            p.count = fields.slotCount;
            p.firstSlot = fields.slots != nullptr && fields.slotCount > 0 ? fields.slots[0] : 0;
            p.name = fields.sourceName;
            packets.push_back(p);
        }
        return packets;
    }

    // Runs count passes a tick apart; what they sent.
    std::vector<Packet> Passes(int count)
    {
        // Sends first and advances afterwards, so the first pass runs at the current time. Three
        // passes from 5022 run at 5022, 5044 and 5066 and leave the clock at 5088.
        std::vector<Packet> all;
        for (int i = 0; i < count; ++i) {
            server.SendStreams(nullptr, 0);
            for (const Packet& p : Sent())
                all.push_back(p);
            clock.Advance(TICK);
        }
        return all;
    }

    // The server is built from the clock and started on the sockets, so it is declared last:
    // members are destroyed in reverse order, and both outlive it.
    Platform::FakeClockC clock{5000};
    FakeSocketLibC sockets;
    CStreamingACNServer server{clock};
};

} // namespace

TEST_F(RatifiedStreamingSender, BothSendsDraftThenRatifiedOnOneCounterWithTheSameSlotsAndSchedule)
{
    uint8_t* slots = nullptr;
    const int32_t levels = Create(1, STREAM_START_CODE_LEVELS, StreamLayoutE::BOTH, &slots);
    Create(1, STREAM_START_CODE_PRIORITY, StreamLayoutE::BOTH);
    slots[0] = 42;
    // Only the levels handle is passed, yet the new priority stream goes out as well. Two streams
    // in two layouts give the four packets.
    server.SendStreams(&levels, 1);
    const std::vector<Packet> first = Sent();
    ASSERT_EQ(first.size(), 4u);
    const StreamLayoutE layouts[] = {StreamLayoutE::DRAFT, StreamLayoutE::RATIFIED, StreamLayoutE::DRAFT,
                                     StreamLayoutE::RATIFIED};
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(first[i].layout, layouts[i]);
        EXPECT_EQ(first[i].sequence, i) << "one counter for the universe, in send order";
        EXPECT_EQ(first[i].startCode, i < 2 ? STREAM_START_CODE_LEVELS : STREAM_START_CODE_PRIORITY);
        EXPECT_EQ(first[i].count, 512);
        EXPECT_EQ(first[i].options, 0);
        EXPECT_EQ(first[i].universe, 1);
    }
    EXPECT_EQ(first[0].firstSlot, 42);
    EXPECT_EQ(first[1].firstSlot, 42) << "the ratified copy takes the slots written into the draft packet";
    EXPECT_EQ(first[0].name, "a console with a name the draft");
    EXPECT_EQ(first[1].name, "a console with a name the draft cuts short");

    // A later change reaches the ratified packet too; the fast repeats and
    // keep-alives are the draft's, in pairs.
    slots[0] = 43;
    // The clock has not moved since the first send: the levels go out because they are named as
    // changed, the priorities as a repeat of their first send.
    server.SendStreams(&levels, 1);
    const std::vector<Packet> second = Sent();
    ASSERT_EQ(second.size(), 4u);
    EXPECT_EQ(second[1].firstSlot, 43);
    clock.Advance(TICK);
    EXPECT_EQ(Passes(3).size(), 8u) << "the priorities' last repeat and the levels' three, each in both layouts";
    // The thirtieth pass runs at 5088 + 29 * 22 = 5726. Both streams last went out at 5022 or
    // later, so no keep-alive is due before 5022 + 850 = 5872.
    EXPECT_TRUE(Passes(30).empty());
}

TEST_F(RatifiedStreamingSender, DestroyedRatifiedStreamIsTerminatedOnThreePassesUnlessMadeAgainFirst)
{
    const int32_t ratified = Create(2, STREAM_START_CODE_LEVELS, StreamLayoutE::RATIFIED);
    const int32_t draft = Create(3, STREAM_START_CODE_LEVELS, StreamLayoutE::DRAFT);
    // This send uses number 0 on universe 2, which is why the terminations below start at 1.
    server.SendStreams(nullptr, 0);
    ASSERT_EQ(Sent().size(), 2u);
    server.DestroyStream(ratified);
    server.DestroyStream(draft);
    EXPECT_TRUE(Sent().empty()) << "nothing goes out before the next pass";

    const std::vector<Packet> ends = Passes(6);
    ASSERT_EQ(ends.size(), 3u) << "one a pass, and the draft stream just stops";
    for (size_t i = 0; i < ends.size(); ++i) {
        EXPECT_EQ(ends[i].layout, StreamLayoutE::RATIFIED);
        EXPECT_EQ(ends[i].universe, 2);
        EXPECT_EQ(ends[i].options, RATIFIED_OPTION_TERMINATED);
        EXPECT_EQ(ends[i].sequence, i + 1) << "numbered on from the stream's counter";
    }

    // The patch made again: the universe's stream closed and recreated
    // within one call sequence goes on without a break or a termination.
    const int32_t again = Create(2, STREAM_START_CODE_LEVELS, StreamLayoutE::RATIFIED);
    server.SendStreamsNow(&again, 1);
    const uint8_t before = Sent().at(0).sequence;
    // No pass runs between this close and the creation below, so no termination has gone out when
    // the stream returns, and the new stream carries on with the old one's counter.
    server.DestroyStream(again);
    Create(2, STREAM_START_CODE_LEVELS, StreamLayoutE::RATIFIED);
    const std::vector<Packet> after = Passes(1);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].options, 0);
    // The sum is an int and does not wrap as the counter would; it works because only a few
    // packets have been sent by now.
    EXPECT_EQ(after[0].sequence, before + 1) << "the counter survived the rebuild";
}

TEST_F(RatifiedStreamingSender, StopTerminatesEveryRatifiedStreamAndRefusesWhatARatifiedReceiverCannotTake)
{
    Create(4, STREAM_START_CODE_LEVELS, StreamLayoutE::BOTH);
    Create(4, STREAM_START_CODE_PRIORITY, StreamLayoutE::RATIFIED);
    Create(5, STREAM_START_CODE_LEVELS, StreamLayoutE::DRAFT);
    const int32_t leaving = Create(6, STREAM_START_CODE_LEVELS, StreamLayoutE::RATIFIED);
    server.SendStreams(nullptr, 0);
    Sent();
    server.DestroyStream(leaving);
    // This pass spends one of the three terminations of universe 6 and so leaves two for Stop.
    server.SendStreams(nullptr, 0);
    ASSERT_EQ(Sent().size(), 5u) << "three streams' repeats (both sends two) and one termination";

    server.Stop();
    std::vector<int> terminatedPerUniverse(7, 0);
    for (const Packet& p : Sent()) {
        EXPECT_EQ(p.layout, StreamLayoutE::RATIFIED);
        EXPECT_EQ(p.options, RATIFIED_OPTION_TERMINATED);
        ++terminatedPerUniverse[p.universe];
    }
    EXPECT_EQ(terminatedPerUniverse, (std::vector<int>{0, 0, 0, 0, 6, 0, 2}))
        << "three for each ratified stream of universe 4, the two left of universe 6, none for the draft";

    // A second server with no streams yet, so that the handle checked at the end shows whether a
    // refused creation used up an entry.
    CStreamingACNServer fresh(clock);
    ASSERT_TRUE(fresh.Start(&sockets));
    uint8_t* slots = nullptr;
    int32_t handle = -1;
    // 64000 is one above the highest universe E1.31 allows, 63999. The next case exceeds the
    // priority limit of 200 and uses BOTH, which shows that the ratified half alone is enough for
    // a refusal.
    EXPECT_FALSE(
        fresh.CreateStream({.cid = SOURCE, .universe = 64000, .layout = StreamLayoutE::RATIFIED}, slots, handle));
    EXPECT_FALSE(fresh.CreateStream({.cid = SOURCE, .priority = 201, .universe = 1, .layout = StreamLayoutE::BOTH},
                                    slots, handle));
    EXPECT_TRUE(fresh.CreateStream({.cid = SOURCE, .universe = 64000, .layout = StreamLayoutE::DRAFT}, slots, handle))
        << "the draft has no such limits";
    EXPECT_EQ(handle, 0) << "the refused creations left no entry behind";
    fresh.Stop();
}
