// What the channels send, decoded by tshark's ACN dissector: a wrapper
// asking for ACKs, the member's ACK and its NAK for a lost wrapper show the
// numbers, member ranges and missed ranges the channels put in them.

#include "Support/Network/TsharkDecoder.h"
#include "Support/PeerTools.h"
#include "SdtChannelLinkC.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Gives a number the way the decoded lines show 32-bit fields, decimal and then eight hex digits:
// 10 becomes "10 (0x0000000a)". The longest result, "4294967295 (0xffffffff)", has 23 characters,
// so the buffer cannot cut it.
std::string Number32(uint32_t value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%u (0x%08x)", value, value);
    return text;
}

std::vector<uint8_t> Only(std::vector<FakeSocketLibC::Sent> sent)
{
    // EXPECT rather than ASSERT, because ASSERT can only return from a void function. The next
    // line therefore has to handle an empty list itself before reading sent[0].
    EXPECT_EQ(sent.size(), 1u);
    return sent.empty() ? std::vector<uint8_t>() : sent[0].bytes;
}

TEST(SdtChannelTshark, WrappersAcksAndNaksDecodeWithTheChannelsNumbers)
{
    VEK_REQUIRE_PEER_TOOLS("tshark or text2pcap", "tshark", "text2pcap");
    SdtChannelLinkC::Options options;
    // The expected numbers are read from the channel or computed in uint32_t, so they stay right
    // when a sequence passes 0xFFFFFFFF and goes on at 0.
    options.startA = 0xFFFFFFFE;
    SdtChannelLinkC link(options);
    link.Join();
    const uint8_t data[] = {1, 2, 3};

    ASSERT_TRUE(link.a->SendData(SDT_PROTOCOL_DMP, -1, 0, data, 3, true, false));
    // Has to come before the flush, so that the request travels in the wrapper being built. With
    // no member list the range is the whole one, decoded below as 1 to 65535.
    link.a->AskForAcks(nullptr, 0);
    link.a->FlushPacket(true);
    // Read after the flush, when the counters hold the numbers of the wrapper just sent.
    const uint32_t reliable = link.a->ReliableSequence();
    const uint32_t total = link.a->TotalSequence();
    const std::vector<uint8_t> wrapper = Only(link.sockets.TakeSent());
    TsharkDecoder::ExpectLinesInOrder(TsharkDecoder::Decode(wrapper, "239.192.0.1"),
                                      {"SDT Vector: Reliable Wrapper (1)", "Channel Number: 10 (0x000a)",
                                       "Total Sequence Number: " + Number32(total),
                                       "Reliable Sequence Number: " + Number32(reliable),
                                       "First Member to ACK: 1 (0x0001)", "Last Member to ACK: 65535 (0xffff)",
                                       "Member ID: 65535 (0xffff)", "Protocol ID: DMP Protocol (2)"});

    link.Receive(SdtChannelLinkC::GroupA(), wrapper);
    link.b->FlushPacket(true);
    const std::vector<uint8_t> ack = Only(link.sockets.TakeSent());
    TsharkDecoder::ExpectLinesInOrder(TsharkDecoder::Decode(ack, "239.192.0.2"),
                                      {"SDT Vector: Unreliable Wrapper (2)", "Channel Number: 20 (0x0014)",
                                       "Association: 10 (0x000a)", "SDT Vector: Ack (14)",
                                       "Reliable Sequence Number: " + Number32(reliable - 1)});

    // Two more wrappers, the first of them lost: the member asks for it.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(link.a->SendData(SDT_PROTOCOL_DMP, -1, 0, data, 3, true, false));
        // A flush in each round puts each send in a wrapper of its own, so that one can be lost
        // without the other.
        link.a->FlushPacket(true);
    }
    const auto sent = link.sockets.TakeSent();
    ASSERT_EQ(sent.size(), 2u);
    // Only reliable + 2 arrives, which leaves reliable + 1 as the gap.
    link.Receive(SdtChannelLinkC::GroupA(), sent[1].bytes);
    // The NAK comes out of Tick, not out of Receive, so the clock is moved on first. One lost
    // wrapper makes first and last missed the same number.
    link.clock.Advance(11);
    link.aIn->Tick(link.clock.Milliseconds());
    const std::vector<uint8_t> nak = Only(link.sockets.TakeSent());
    TsharkDecoder::ExpectLinesInOrder(TsharkDecoder::Decode(nak, "10.0.0.1"),
                                      {"SDT Vector: Nak (15)", "Channel Number: 10 (0x000a)",
                                       "Reliable Sequence Number: " + Number32(reliable),
                                       "First Missed Sequence: " + Number32(reliable + 1),
                                       "Last Missed Sequence: " + Number32(reliable + 1)});
}

} // namespace
