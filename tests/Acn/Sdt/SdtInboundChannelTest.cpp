// The inbound channel: sequencing on total and reliable numbers, the
// out-of-sequence queue and its replay, NAK timing and ranges, expiry, ACKs
// on request and the delivery of client data. Datagrams are built here and
// handed to the channel through the link's receive dispatch.

#include "Acn/Sdt/SdtDatagram.h"
#include "SdtChannelLinkC.h"
#include "SdtDatagramView.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Bytes = std::vector<uint8_t>;
constexpr int32_t M = SdtChannelLinkC::M;
constexpr int32_t L = SdtChannelLinkC::L;
constexpr uint16_t MID = 1;
// The length field is 3, which covers just the two flag-and-length bytes and the vector, so this
// ACK carries no reliable number. Tests put it in a wrapper to make the channel note that an ACK
// was seen, after which a jump in reliable numbers counts as a gap.
const Bytes ACK_WITHOUT_NUMBER = {0x70, 0x03, SDT_VECTOR_ACK};

// The buffer starts with 10 bytes more than the data to leave room for the headers, then shrinks
// to the length PackClientPdu reports, so blocks built from several PDUs have no padding between
// them.
Bytes ClientPdu(uint16_t mid, uint32_t protocol, uint16_t association, const Bytes& data)
{
    Bytes pdu(10 + data.size());
    pdu.resize(PackClientPdu(pdu.data(), pdu.size(), mid, protocol, association, data.data(), data.size()));
    return pdu;
}
Bytes Dmp(const Bytes& data, uint16_t mid = SDT_ALL_MEMBERS) { return ClientPdu(mid, 2, 0, data); }
Bytes Sdt(const Bytes& wrapped, uint16_t association = 0) { return ClientPdu(SDT_ALL_MEMBERS, 1, association, wrapped); }

// Tests fill this by position, for example {true, 12, 7, pdus, 1, MID, MID, 3}, so the order of
// the fields must not change. Fields left out keep defaults that ask no member for an ACK.
struct Wrap {
    bool reliable = true;
    uint32_t total = 0;
    uint32_t reliableSequence = 0;
    std::vector<Bytes> pdus;
    uint32_t oldest = 0;
    uint16_t firstMak = SDT_NO_ACK;
    uint16_t lastMak = SDT_NO_ACK;
    uint16_t threshold = 0;
};

class SdtInboundChannelTest : public ::testing::Test {
protected:
    SdtInboundChannelTest() { Restart(SdtChannelLinkC::Options{}); }
    // Replacing the link also replaces its clock, sockets, recorded events and deliveries, so
    // JoinM must be called again after it.
    void Restart(const SdtChannelLinkC::Options& options) { link = std::make_unique<SdtChannelLinkC>(options); }

    // M joins A with the leader at total 9, reliable 4, and has sent its
    // first ACK (on its reciprocal channel B, which L joined).
    void JoinM(SDTChannelParams params = {10, false, 20, 0, 50}, uint32_t total = 9, uint32_t reliable = 4)
    {
        uint16_t mid = 0;
        int32_t state = 0;
        // B is prepared first: L gets a member id there and its ACK is recorded before M's own ACK
        // goes out on B. The two output values are not needed.
        link->b->AllocateMID(L, mid, state);
        link->b->RecordAck(L, 0);
        ASSERT_TRUE(link->aIn->AddLocalMember(M, MID, params, total, reliable));
        link->aIn->SetReciprocal(M, link->b.get());
        ASSERT_TRUE(link->aIn->SendAck(M, false));
        link->b->FlushPacket(true);
        // Takes the first ACK out of the fake sockets, so that later checks on what was sent start
        // from nothing.
        Sent();
    }
    // Joins the PDUs into one client block, wraps it, packs the wrapper into a datagram from L and
    // passes it to the link as if it had arrived on A's group. Nothing is ticked here, so whatever
    // a test sees right after a Feed happened during the receive itself.
    void Feed(const Wrap& wrap)
    {
        Bytes block;
        for (const Bytes& pdu : wrap.pdus)
            block.insert(block.end(), pdu.begin(), pdu.end());
        SdtWrapperHeader header;
        header.channel = SdtChannelLinkC::A_NUMBER;
        header.totalSequence = wrap.total;
        header.reliableSequence = wrap.reliableSequence;
        header.oldestAvailable = wrap.oldest;
        header.firstMemberToAck = wrap.firstMak;
        header.lastMemberToAck = wrap.lastMak;
        header.makThreshold = wrap.threshold;
        Bytes datagram(1500);
        // The outer packer calls back with the space left after its own headers, and the wrapper
        // is written straight into it. The result is the packed length, and the assertion below
        // stops on an empty datagram.
        datagram.resize(PackSdtDatagram(datagram.data(), datagram.size(), link->registry, L, [&](uint8_t* out, size_t room) {
            return PackWrapper(out, room, wrap.reliable ? SDT_VECTOR_REL_WRAP : SDT_VECTOR_UNREL_WRAP, header,
                               block.data(), block.size());
        }));
        ASSERT_FALSE(datagram.empty());
        link->Receive(SdtChannelLinkC::GroupA(), datagram);
    }
    // A reliable wrapper whose one DMP PDU holds its total number.
    void FeedNumbered(uint32_t total, uint32_t reliable, std::vector<Bytes> extra = {})
    {
        // The total number is cut to one byte, so it stays readable in DeliveredToM up to 255. It
        // goes behind the extra PDUs, which means an ACK passed as extra is walked before the
        // data.
        extra.push_back(Dmp({static_cast<uint8_t>(total)}));
        Feed({true, total, reliable, extra, 1});
    }
    Bytes DeliveredToM()
    {
        // Gives the first byte of each delivery in order of arrival; at() throws on an empty
        // delivery instead of reading past its end.
        Bytes numbers;
        for (const Bytes& data : link->delivered[M])
            numbers.push_back(data.at(0));
        return numbers;
    }
    std::vector<FakeSocketLibC::Sent> Sent() { return link->sockets.TakeSent(); }
    // The NAKs sent so far.
    std::vector<SdtNak> Naks()
    {
        // Takes everything sent so far, so datagrams that hold no NAK are lost to later checks,
        // and a second call gives just the NAKs sent since this one.
        std::vector<SdtNak> naks;
        for (const auto& datagram : Sent()) {
            CPDUBlockWalker walker(datagram.bytes.data() + ROOT_DATA_OFFSET, datagram.bytes.size() - ROOT_DATA_OFFSET,
                                   1, 0);
            SdtNak nak;
            while (walker.Next() == CPDUBlockWalker::PDU_FOUND)
                if (walker.Vector() == SDT_VECTOR_NAK && ParseNak(walker.Data(), walker.DataLength(), nak)) {
                    EXPECT_EQ(datagram.destination, SdtChannelLinkC::AddressL());
                    naks.push_back(nak);
                }
        }
        return naks;
    }
    void TickAfter(uint32_t ms)
    {
        // The clock moves before the tick, so the channel sees the full wait. The reciprocal
        // channel is not ticked; tests that want its pending output flush it themselves.
        link->clock.Advance(ms);
        link->aIn->Tick(link->clock.Milliseconds());
    }

    std::unique_ptr<SdtChannelLinkC> link;
};

TEST_F(SdtInboundChannelTest, AnEarlyWrapperWaitsForTheMissingOneAndIsReplayedAfterIt)
{
    JoinM();
    FeedNumbered(10, 5, {Sdt(ACK_WITHOUT_NUMBER)});
    ASSERT_TRUE(link->aIn->AckSeen());
    FeedNumbered(11, 6);
    FeedNumbered(13, 8);
    EXPECT_EQ(DeliveredToM(), (Bytes{10, 11}));
    EXPECT_EQ(link->aIn->QueuedCount(), 1u);
    // The count runs from the last processed reliable number, 6, up to 8, so it takes in the
    // wrapper that is already queued as well as the absent 7.
    EXPECT_EQ(link->aIn->MissingCount(), 2u);

    // With modulus 0 the first NAK is held for 10 ms, and it leaves at the first tick beyond that,
    // hence 11.
    TickAfter(11);
    const auto naks = Naks();
    ASSERT_EQ(naks.size(), 1u);
    EXPECT_EQ(naks[0].firstMissed, 7u);
    EXPECT_EQ(naks[0].lastMissed, 7u) << "the queued wrapper is not asked for";
    EXPECT_EQ(naks[0].memberId, MID);
    EXPECT_EQ(naks[0].reliableSequence, 6u);

    FeedNumbered(13, 8);  // the same early wrapper again is not queued twice
    EXPECT_EQ(link->aIn->QueuedCount(), 1u);
    // Reliable 7 closes the gap, and the queued wrapper 13 is replayed within the same receive,
    // without a tick.
    FeedNumbered(12, 7);
    EXPECT_EQ(DeliveredToM(), (Bytes{10, 11, 12, 13}));
    EXPECT_EQ(link->aIn->MissingCount(), 0u);
    EXPECT_EQ(link->aIn->QueuedCount(), 0u);
    FeedNumbered(13, 8);  // and once processed it is a duplicate
    EXPECT_EQ(DeliveredToM(), (Bytes{10, 11, 12, 13}));
    // 500 ms would be long enough for several NAK repeats but is far below the 10 s expiry, so
    // silence here means that the gap is really closed.
    TickAfter(500);
    EXPECT_TRUE(Naks().empty());
}

TEST_F(SdtInboundChannelTest, SkipsThatNeedNoRepairAreProcessedAtOnce)
{
    JoinM();
    // Before any ACK was seen on the channel the member is still catching up.
    FeedNumbered(10, 5);
    // Reliable jumps from 5 to 8, yet the wrapper is delivered and nothing is asked for, because
    // no ACK has been fed on the channel so far.
    FeedNumbered(13, 8);
    EXPECT_EQ(DeliveredToM(), (Bytes{10, 13}));
    TickAfter(500);
    EXPECT_TRUE(Naks().empty());

    // An unreliable wrapper may skip total numbers while the reliable one stays.
    FeedNumbered(14, 9, {Sdt(ACK_WITHOUT_NUMBER)});
    // From here an ACK has been seen, so a gap would count. Total goes from 14 to 17 but reliable
    // stays at 9, which shows that just unreliable wrappers were lost.
    Feed({false, 17, 9, {Dmp({17})}, 1});
    // A reliable wrapper next in reliable number, after lost unreliable ones.
    FeedNumbered(20, 10);
    EXPECT_EQ(DeliveredToM(), (Bytes{10, 13, 14, 17, 20}));
    TickAfter(500);
    EXPECT_TRUE(Naks().empty());
    EXPECT_TRUE(link->events.events.empty());
}

struct NakTiming {
    const char* name;
    SDTChannelParams params;
    // Milliseconds after the gap is noticed at which a tick still sends no NAK; one millisecond
    // more must send it.
    uint32_t firstWait;
};

TEST_F(SdtInboundChannelTest, NaksWaitTheirHoldOffRepeatEvery100MsAndAGapLosesSequenceAfterFourAndTheChannelExpiry)
{
    // The wait is (MID + reliable number of the wrapper that showed the gap) mod modulus, times
    // the hold-off, and never above the max wait. For MID 1 and reliable 7, modulus 3 gives 8 mod
    // 3 = 2, so 2 x 15 = 30 ms; with hold-off 200 the product 400 is cut to 40. Modulus 0 uses 10
    // ms instead, again cut to the max wait.
    const NakTiming cases[] = {
        {"modulus 0", {10, false, 20, 0, 50}, 10},
        {"modulus 0, max wait below 10 ms", {10, false, 20, 0, 5}, 5},
        {"(MID 1 + reliable 7) mod 4 x holdoff 15", {10, false, 15, 4, 100}, 0},
        {"(MID 1 + reliable 7) mod 3 x holdoff 15", {10, false, 15, 3, 100}, 30},
        {"holdoff beyond the max wait", {10, false, 200, 3, 40}, 40},
    };
    for (const NakTiming& row : cases) {
        SCOPED_TRACE(row.name);
        Restart(SdtChannelLinkC::Options{});
        JoinM(row.params);
        FeedNumbered(10, 5, {Sdt(ACK_WITHOUT_NUMBER)});
        FeedNumbered(12, 7);  // 6 is missing
        TickAfter(row.firstWait);
        EXPECT_TRUE(Naks().empty()) << "not at the wait itself";
        TickAfter(1);
        EXPECT_EQ(Naks().size(), 1u);
        // A tick exactly 100 ms after the last NAK stays silent and the next millisecond repeats
        // it, so the interval has to be exceeded, not just reached.
        for (int repeat = 2; repeat <= 4; ++repeat) {
            TickAfter(100);
            EXPECT_TRUE(Naks().empty());
            TickAfter(1);
            EXPECT_EQ(Naks().size(), 1u) << "NAK " << repeat;
        }
        EXPECT_EQ(link->events.Count("lost sequence", M), 0);
        // A leader too busy to answer four NAKs still keeps the wrapper: the
        // gap is asked for every 100 ms until it has stood for the channel's
        // expiry (10 s), and only then loses sequence.
        uint32_t since = row.firstWait + 1 + 3 * 101;
        size_t more = 0;
        // The 12000 bound ends the loop if sequence is never lost, so the checks below fail
        // instead of the test hanging.
        while (link->events.Count("lost sequence", M) == 0 && since < 12000) {
            TickAfter(101);
            since += 101;
            more += Naks().size();
        }
        EXPECT_EQ(link->events.Count("lost sequence", M), 1);
        EXPECT_GT(since, 10000u);
        // Ticks are 101 ms apart, so the loss may be noticed up to one step after the 10 s mark
        // but not later.
        EXPECT_LE(since, 10000u + 101u);
        EXPECT_GE(more, 90u);
    }
}

TEST_F(SdtInboundChannelTest, ANakOverheardFromAnotherMemberNarrowsTheRange)
{
    JoinM({10, false, 20, 0, 50}, 50, 19);
    // The reliable number stays at 19, the one M joined with, so the gap made by the next wrapper
    // starts at 20.
    FeedNumbered(51, 19, {Sdt(ACK_WITHOUT_NUMBER)});
    FeedNumbered(60, 31);  // 20..30 missing
    link->aIn->NoteOverheardNak(MID, 20, 30);  // our own MID: ignored
    // Member 9 has asked for 20 to 25 already, which leaves 26 to 30 for M's own NAK.
    link->aIn->NoteOverheardNak(9, 20, 25);
    TickAfter(11);
    auto naks = Naks();
    ASSERT_EQ(naks.size(), 1u);
    EXPECT_EQ(naks[0].firstMissed, 26u);
    EXPECT_EQ(naks[0].lastMissed, 30u);

    // The overheard range counts for one NAK; one at the end of the gap.
    link->aIn->NoteOverheardNak(9, 28, 40);
    TickAfter(101);
    naks = Naks();
    ASSERT_EQ(naks.size(), 1u);
    EXPECT_EQ(naks[0].firstMissed, 20u);
    EXPECT_EQ(naks[0].lastMissed, 27u);
}

TEST_F(SdtInboundChannelTest, ANakAsksForNoMoreThanTheSpanLimit)
{
    SdtChannelLinkC::Options options;
    options.nakSpanLimit = 3;
    Restart(options);
    JoinM({10, false, 20, 0, 50}, 50, 19);
    FeedNumbered(51, 19, {Sdt(ACK_WITHOUT_NUMBER)});
    FeedNumbered(60, 31);
    TickAfter(11);
    const auto naks = Naks();
    ASSERT_EQ(naks.size(), 1u);
    // The whole gap is 20 to 30, but a limit of 3 numbers cuts the request to 20, 21 and 22,
    // counted from the oldest missing one.
    EXPECT_EQ(naks[0].firstMissed, 20u);
    EXPECT_EQ(naks[0].lastMissed, 22u);
}

TEST_F(SdtInboundChannelTest, ALeaderThatNoLongerHoldsTheGapLosesTheMembersSequence)
{
    JoinM();
    FeedNumbered(10, 5, {Sdt(ACK_WITHOUT_NUMBER)});
    Feed({true, 12, 7, {Dmp({12})}, 7});  // oldest available 7: 6 is gone
    // The loss is reported while the wrapper is being received; no tick or NAK comes first, since
    // a request for 6 could not be answered.
    EXPECT_EQ(link->events.Count("lost sequence", M), 1);
    EXPECT_EQ(DeliveredToM(), (Bytes{10}));
}

TEST_F(SdtInboundChannelTest, AMemberThatHearsNothingForItsExpiryIsExpiredAtTheNextTick)
{
    JoinM({1, false, 20, 0, 50});
    TickAfter(900);
    FeedNumbered(10, 5);  // hearing the channel starts the expiry again
    // Exactly 1000 ms after the last wrapper is still within the 1 s expiry. Without the restart
    // at 900 ms this tick would come at 1900 and expire the member.
    TickAfter(1000);
    EXPECT_EQ(link->events.Count("expired", M), 0);
    TickAfter(1);
    EXPECT_EQ(link->events.Count("expired", M), 1);
}

TEST_F(SdtInboundChannelTest, AnAckRequestIsAnsweredWithTheNumberProcessedBeforeTheRequestingWrapper)
{
    JoinM();
    FeedNumbered(10, 5);
    FeedNumbered(11, 6);
    // Threshold 3 while only 2 wrappers are unacknowledged: no ACK.
    Feed({true, 12, 7, {Dmp({12})}, 1, MID, MID, 3});
    link->b->FlushPacket(true);
    EXPECT_TRUE(Sent().empty());
    // Threshold 0 and a range that covers the member: the ACK leaves at
    // once, not with the reciprocal channel's next tick.
    Feed({true, 13, 8, {Dmp({13})}, 1, 0, 5, 0});
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].destination, SdtChannelLinkC::GroupB());
    const auto wrappers = ViewWrappers(sent[0].bytes);
    ASSERT_EQ(wrappers.size(), 1u);
    // The requesting wrapper is reliable 8, but the ACK names 7, the last one processed before it.
    EXPECT_EQ(wrappers[0].ackNumbers, std::vector<uint32_t>{7});
    // A member told to stop ACKs ignores the range.
    link->aIn->StopAcks(M);
    Feed({true, 14, 9, {Dmp({14})}, 1, 0, 5, 0});
    link->b->FlushPacket(true);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(SdtInboundChannelTest, ClientDataIsListedOncePerAddressedActiveMember)
{
    JoinM();
    constexpr int32_t other = static_cast<int32_t>(0x80000005u);
    constexpr int32_t silent = static_cast<int32_t>(0x80000006u);
    link->registry.Add(other);
    link->registry.Add(silent);
    SDTChannelParams params{10, false, 20, 0, 50};
    ASSERT_TRUE(link->aIn->AddLocalMember(other, 2, params, 0, 0));
    ASSERT_TRUE(link->aIn->AddLocalMember(silent, 3, params, 0, 0));
    EXPECT_FALSE(link->aIn->AddLocalMember(other, 4, params, 0, 0)) << "a member keeps its MID";
    link->aIn->SetReciprocal(other, link->b.get());
    ASSERT_TRUE(link->aIn->SendAck(other, false));

    // In order: to all members, to MID 0 (nobody), to MID 2, to an unused MID, then two PDUs for
    // MID 1 whose protocols are 42 and 7. M gets the first and the one for 42, while the one for
    // protocol 7 is not delivered.
    Feed({true, 10, 5,
          {Dmp({1}), Dmp({2}, 0), Dmp({3}, 2), Dmp({4}, 77), ClientPdu(1, 42, 9, {5}), ClientPdu(1, 7, 0, {6})},
          1});
    EXPECT_EQ(DeliveredToM(), (Bytes{1, 5}));
    ASSERT_EQ(link->delivered[other].size(), 2u);
    EXPECT_EQ(link->delivered[other][1], Bytes{3});
    EXPECT_TRUE(link->delivered[silent].empty()) << "not active before its first ACK";

    link->events.refuseDelivery = true;
    Feed({true, 11, 6, {Dmp({7})}, 1});
    EXPECT_EQ(DeliveredToM(), (Bytes{1, 5}));
}

TEST_F(SdtInboundChannelTest, AcksOnTheChannelReachTheReciprocalOnlyWithItsNumberAsAssociation)
{
    JoinM();
    const uint32_t before = link->b->MemberLastAcked(L);
    const Bytes ack = {0x70, 0x07, SDT_VECTOR_ACK, 0x00, 0x00, 0x01, 0x00};  // acknowledges 256
    // Neither association is B's number, so B's record of L must stay as it was, although the
    // channel still notes that an ACK was seen.
    Feed({true, 10, 5, {Sdt(ack, 0), Sdt(ack, 99)}, 1});
    EXPECT_TRUE(link->aIn->AckSeen());
    EXPECT_EQ(link->b->MemberLastAcked(L), before);
    Feed({true, 11, 6, {Sdt(ack, SdtChannelLinkC::B_NUMBER)}, 1});
    EXPECT_EQ(link->b->MemberLastAcked(L), 256u);
}

TEST_F(SdtInboundChannelTest, WrappedControlPdusReachTheLibrary)
{
    JoinM();
    const Bytes connect = {0x70, 0x07, SDT_VECTOR_CONNECT, 0, 0, 0, 2};
    const Bytes refuse = {0x70, 0x08, SDT_VECTOR_CONNECT_REFUSE, 0, 0, 0, 2, 4};
    const Bytes leave = {0x70, 0x03, SDT_VECTOR_LEAVE};
    // Read in order as expiry 3, flag set, hold-off 30, modulus 2 and max wait 60, the values
    // compared at the end of the test.
    const Bytes params = {0x70, 0x0E, SDT_VECTOR_CHANNEL_PARAMS, 3, 0x80, 0, 30, 0, 2, 0, 60, 0, 1, 0x2C};
    Feed({true, 10, 5, {Sdt(connect), Sdt(refuse, 5), Sdt(connect, 5), Sdt(params), Sdt(leave)}, 1});
    EXPECT_EQ(link->events.Count("connect", M), 1) << "a CONNECT with an association is ignored";
    EXPECT_EQ(link->events.Count("connect refuse", M), 1);
    EXPECT_EQ(link->events.Count("leave", M), 1);
    SDTChannelParams now;
    // The LEAVE is reported as an event and does not by itself remove M, so its parameters can
    // still be read.
    ASSERT_TRUE(link->aIn->GetParams(M, now));
    EXPECT_EQ(now, (SDTChannelParams{3, true, 30, 2, 60}));
}

TEST_F(SdtInboundChannelTest, TheOutOfSequenceQueueKeepsToItsLimit)
{
    SdtChannelLinkC::Options options;
    options.queueLimit = 1;
    Restart(options);
    JoinM();
    FeedNumbered(10, 5, {Sdt(ACK_WITHOUT_NUMBER)});
    FeedNumbered(12, 7);
    FeedNumbered(13, 8);  // dropped: the queue is full
    EXPECT_EQ(link->aIn->QueuedCount(), 1u);
    // Closing the gap at 6 replays 12 from the queue. Reliable 8 was dropped, so it is now missing
    // and gets its own NAK after the hold-off.
    FeedNumbered(11, 6);
    EXPECT_EQ(DeliveredToM(), (Bytes{10, 11, 12}));
    TickAfter(11);
    const auto naks = Naks();
    ASSERT_EQ(naks.size(), 1u);
    EXPECT_EQ(naks[0].firstMissed, 8u) << "the dropped wrapper is asked for again";

    // Options left at their defaults do not mean no limit: both limits then stand at the channel's
    // ceilings.
    SdtChannelLinkC unlimited(SdtChannelLinkC::Options{});
    EXPECT_EQ(unlimited.aIn->QueueLimit(), CSDTInboundChannel::QUEUE_CEILING);
    EXPECT_EQ(unlimited.aIn->NakSpanLimit(), CSDTInboundChannel::NAK_SPAN_CEILING);
}

TEST_F(SdtInboundChannelTest, AMalformedClientBlockEndsTheWalkAfterTheNumbersMoved)
{
    JoinM();
    Bytes broken = Dmp({2});
    // This is the low byte of the length, which now claims 240 bytes, far more than the three
    // small PDUs hold together. The walk stops there, so the sound third PDU is not delivered
    // either.
    broken[1] = 0xF0;  // longer than the block
    Feed({true, 10, 5, {Dmp({1}), broken, Dmp({3})}, 1});
    EXPECT_EQ(DeliveredToM(), (Bytes{1}));
    EXPECT_EQ(link->aIn->LastReliable(), 5u);
    // Reliable 6 follows directly on 5, which shows that the broken block did not leave the
    // channel waiting for a repeat.
    FeedNumbered(11, 6);
    EXPECT_EQ(DeliveredToM(), (Bytes{1, 11}));
}

TEST_F(SdtInboundChannelTest, AMemberLeavesWithLeavingAndJoinAcceptNamesItsReciprocal)
{
    JoinM();
    ASSERT_TRUE(link->aIn->SendJoinAccept(M));
    link->aIn->RemoveLocalMember(M, true, 3);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    std::vector<uint8_t> vectors;
    for (const auto& datagram : sent) {
        EXPECT_EQ(datagram.destination, SdtChannelLinkC::AddressL());
        // The vector follows the two flag-and-length bytes, hence offset 2; the message data
        // parsed below begins one byte later, at 3.
        vectors.push_back(datagram.bytes.at(ROOT_DATA_OFFSET + 2));
    }
    EXPECT_EQ(vectors, (std::vector<uint8_t>{SDT_VECTOR_JOIN_ACCEPT, SDT_VECTOR_LEAVING}));
    SdtJoinAccept accept;
    ASSERT_TRUE(ParseJoinAccept(sent[0].bytes.data() + ROOT_DATA_OFFSET + 3, sent[0].bytes.size() - ROOT_DATA_OFFSET - 3,
                                accept));
    EXPECT_EQ(accept.reciprocalChannel, SdtChannelLinkC::B_NUMBER);
    EXPECT_EQ(accept.memberId, MID);
    // Removing the last local member also reports the channel as detached, under member 0 rather
    // than M.
    EXPECT_EQ(link->events.Count("detached", 0), 1);
    EXPECT_FALSE(link->aIn->HasLocalMembers());
}

} // namespace
