// A leader and its member exchange reliable and unreliable messages both
// ways through a link that drops, duplicates and reorders datagrams: every
// reliable message arrives once and in order, unreliable ones at most once
// and in order, across the wrap of both sequence numbers, and the
// retransmission buffers empty once everything is acknowledged.

#include "SdtChannelLinkC.h"

#include <gtest/gtest.h>

namespace {

struct LossPattern {
    // Used as the trace text, so a failure names the link conditions it happened under.
    const char* name;
    SdtLinkFaults faults;
    // The starting sequence of channel A. Channel B starts 0x40 later, so the two directions do
    // not wrap at the same moment: 0xFFFFFFF0 for A gives 0x30 for B.
    uint32_t start;
};

// The payloads of one kind ('R' or 'U') in the order they were delivered.
std::vector<uint32_t> Numbers(const std::vector<std::vector<uint8_t>>& delivered, uint8_t kind)
{
    // The number is stored low byte first after the kind: 300 is sent as 44 and 1 and read back as
    // 44 + 256.
    std::vector<uint32_t> numbers;
    for (const auto& data : delivered)
        if (data.size() == 3 && data[0] == kind)
            numbers.push_back(data[1] | (data[2] << 8u));
    return numbers;
}

TEST(SdtChannelExchangeTest, ReliableMessagesArriveOnceAndInOrderThroughALossyLink)
{
    const LossPattern patterns[] = {
        {"clean link", {0, 0, 0, 1}, 1},
        {"5 % loss", {50, 0, 0, 2}, 1},
        {"10 % loss across the wrap", {100, 0, 0, 3}, 0xFFFFFF00u},
        {"duplicates", {0, 200, 0, 4}, 0xFFFFFFF0u},
        {"reordering", {0, 0, 300, 5}, 7},
        {"all of it across the wrap", {50, 50, 200, 6}, 0xFFFFFF80u},
        {"all of it, another seed", {80, 30, 150, 7}, 0x7FFFFFF0u},
    };
    constexpr uint32_t MESSAGES = 400;
    for (const LossPattern& pattern : patterns) {
        SCOPED_TRACE(pattern.name);
        SdtChannelLinkC::Options options;
        options.startA = pattern.start;
        options.startB = pattern.start + 0x40;
        SdtChannelLinkC link(options);
        link.Join();
        ASSERT_TRUE(link.aIn->AckSeen());
        ASSERT_TRUE(link.bIn->AckSeen());
        // The faults begin only after the join, whose first ACKs therefore cross a clean link.
        link.faults = pattern.faults;

        std::vector<uint32_t> unreliableSent;
        for (uint32_t i = 0; i < MESSAGES; ++i) {
            const uint8_t reliable[] = {'R', static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8)};
            ASSERT_TRUE(link.a->SendData(SDT_PROTOCOL_DMP, -1, 0, reliable, 3, true, false));
            ASSERT_TRUE(link.b->SendData(SDT_PROTOCOL_DMP, -1, 0, reliable, 3, true, false));
            // Only A sends unreliable messages, so only M's deliveries are checked for them.
            if (i % 3 == 0) {
                const uint8_t unreliable[] = {'U', static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8)};
                ASSERT_TRUE(link.a->SendData(SDT_PROTOCOL_DMP, -1, 0, unreliable, 3, false, false));
                unreliableSent.push_back(i);
            }
            // Four rounds of messages gather before time moves on.
            if (i % 4 == 3)
                link.Run(10);
            if (i % 40 == 39) {
                link.a->AskForAcks(nullptr, 0);
                link.b->AskForAcks(nullptr, 0);
            }
        }
        // The faults stay active in this closing phase. Repeated requests for ACKs uncover losses
        // at the very end, which no later message would reveal.
        for (int round = 0; round < 30; ++round) {
            link.a->AskForAcks(nullptr, 0);
            link.b->AskForAcks(nullptr, 0);
            link.Run(100);
        }

        std::vector<uint32_t> expected(MESSAGES);
        for (uint32_t i = 0; i < MESSAGES; ++i)
            expected[i] = i;
        EXPECT_EQ(Numbers(link.delivered[SdtChannelLinkC::M], 'R'), expected);
        EXPECT_EQ(Numbers(link.delivered[SdtChannelLinkC::L], 'R'), expected);
        const std::vector<uint32_t> unreliable = Numbers(link.delivered[SdtChannelLinkC::M], 'U');
        // Sorting alone would accept equal neighbours. Together the two checks demand strictly
        // rising numbers, so nothing arrives twice or late.
        EXPECT_TRUE(std::is_sorted(unreliable.begin(), unreliable.end()) &&
                    std::adjacent_find(unreliable.begin(), unreliable.end()) == unreliable.end());
        EXPECT_LE(unreliable.size(), unreliableSent.size());
        // Duplicates and reordering alone must not cost an unreliable message; only a dropped
        // datagram may.
        if (pattern.faults.dropPerMille == 0) {
            EXPECT_EQ(unreliable, unreliableSent);
        } else {
            EXPECT_GT(link.naksSeen, 0u) << "the losses were repaired through NAKs";
        }
        for (const auto& [event, who] : link.events.events)
            ADD_FAILURE() << "unexpected event: " << event;
        EXPECT_EQ(link.a->Backlog(-1), 0);
        EXPECT_EQ(link.b->Backlog(-1), 0);
        EXPECT_EQ(link.aIn->MissingCount(), 0u);
        EXPECT_EQ(link.aIn->QueuedCount(), 0u);
        // Both ends must agree on the last reliable number, also after a wrap.
        EXPECT_EQ(link.aIn->LastReliable(), link.a->ReliableSequence());
        EXPECT_EQ(link.bIn->LastReliable(), link.b->ReliableSequence());
    }
}

} // namespace

namespace {

TEST(SdtChannelExchangeTest, AMemberAskingForWrappersTheLeaderNoLongerKeepsLosesSequence)
{
    SdtChannelLinkC link(SdtChannelLinkC::Options{});
    link.Join();
    const uint8_t data[] = {'R', 0, 0};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(link.a->SendData(SDT_PROTOCOL_DMP, -1, 0, data, 3, true, false));
        // Flushing after each message puts the two into separate datagrams, so one can be lost
        // without the other.
        link.a->FlushPacket(true);
    }
    // Taking the datagrams out of the socket fake keeps Pump from carrying them, so the test alone
    // decides what arrives.
    const auto sent = link.sockets.TakeSent();
    ASSERT_EQ(sent.size(), 2u);
    link.Receive(SdtChannelLinkC::GroupA(), sent[1].bytes);  // the first is lost
    // With the buffer emptied, the leader can no longer answer the NAK with the missing message.
    link.a->PurgeRetransmissions();
    link.Run(100);
    EXPECT_EQ(link.events.Count("lost sequence", SdtChannelLinkC::M), 1);
    // The second message did arrive, but it is held back because the reliable one before it never
    // came.
    EXPECT_TRUE(link.delivered[SdtChannelLinkC::M].empty());
    EXPECT_EQ(link.naksSeen, 1u) << "the empty wrapper's oldest number ends the asking";
}

} // namespace
