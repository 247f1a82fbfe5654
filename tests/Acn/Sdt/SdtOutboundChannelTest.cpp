// The outbound channel: packing with inheritance and wrapper kinds, the
// datagram size rule, retransmission and NAK service, MIDs and their hold,
// JOIN re-sends and ACK re-asks until the member is given up.

#include "SdtChannelLinkC.h"
#include "SdtDatagramView.h"

#include <gtest/gtest.h>

namespace {

// Flag bits of a PDU's first byte, for vector, header and data. A set bit means the PDU carries
// that part itself; a clear bit means it is inherited from the PDU before. In a wrapper the vector
// is the MID.
constexpr uint8_t V = 0x40;
constexpr uint8_t H = 0x20;
constexpr uint8_t D = 0x10;

class SdtOutboundChannelTest : public ::testing::Test {
protected:
    SdtOutboundChannelTest() : link(SdtChannelLinkC::Options{}) {}

    // M as a joined member of A; its MID.
    uint16_t JoinM()
    {
        uint16_t mid = 0;
        int32_t state = 0;
        link.a->AllocateMID(SdtChannelLinkC::M, mid, state);
        // Acknowledging the current reliable number leaves M owing nothing, so Unacknowledged
        // later counts just what is sent after the join.
        link.a->RecordAck(SdtChannelLinkC::M, link.a->ReliableSequence());
        return mid;
    }
    // Taking empties the fake's list, so each call returns what left since the last one. A bare
    // Sent() throws away datagrams a test does not want to count.
    std::vector<FakeSocketLibC::Sent> Sent() { return link.sockets.TakeSent(); }
    bool Send(bool reliable, int32_t member, uint16_t association, const std::vector<uint8_t>& data)
    {
        return link.a->SendData(SDT_PROTOCOL_DMP, member, association, data.data(),
                                static_cast<uint32_t>(data.size()), reliable, false);
    }

    SdtChannelLinkC link;
};

TEST_F(SdtOutboundChannelTest, ClientPdusInheritWhatTheyShareInsideOneWrapper)
{
    const uint16_t mid = JoinM();
    const std::vector<uint8_t> ten(10, 0x42);
    ASSERT_TRUE(Send(true, SdtChannelLinkC::M, 7, {1, 2, 3}));
    ASSERT_TRUE(Send(true, SdtChannelLinkC::M, 7, {4, 5}));       // same MID and header
    ASSERT_TRUE(Send(true, SdtChannelLinkC::M, 7, ten));
    ASSERT_TRUE(Send(true, SdtChannelLinkC::M, 7, ten));          // everything inherited
    // Member -1 addresses the whole channel, so the MID changes while protocol and association
    // stay the same: the PDU needs its own vector but still inherits the header.
    ASSERT_TRUE(Send(true, -1, 7, {6}));                          // another MID, same header
    // Reliability is a property of the wrapper, not of the PDU, so each change of kind closes the
    // open wrapper. Going back to reliable opens a third one instead of adding to the first, which
    // keeps the order of sending.
    ASSERT_TRUE(Send(false, SdtChannelLinkC::M, 7, {8}));         // the other kind: a new wrapper
    ASSERT_TRUE(Send(true, SdtChannelLinkC::M, 7, {9}));          // and back again
    link.a->FlushPacket(true);

    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u) << "all of it in one datagram";
    const auto wrappers = ViewWrappers(sent[0].bytes);
    ASSERT_EQ(wrappers.size(), 3u);
    EXPECT_TRUE(wrappers[0].reliable);
    EXPECT_FALSE(wrappers[1].reliable);
    EXPECT_TRUE(wrappers[2].reliable);
    // Lengths are 2 bytes of flags and length, plus 2 for a MID, 6 for a header (protocol 4,
    // association 2) and the data where each is present. So 2+2+6+3 = 13, 2+2 = 4, 2+10 = 12, a
    // bare 2 when all is inherited, and 2+2+1 = 5.
    const std::vector<std::pair<uint8_t, uint32_t>> expected = {
        {V | H | D, 13}, {D, 4}, {D, 12}, {0, 2}, {V | D, 5}};
    ASSERT_EQ(wrappers[0].pdus.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(wrappers[0].pdus[i].flags, expected[i].first) << "PDU " << i;
        EXPECT_EQ(wrappers[0].pdus[i].length, expected[i].second) << "PDU " << i;
    }
    // A new wrapper inherits nothing from the one before.
    EXPECT_EQ(wrappers[1].pdus.at(0).flags, V | H | D);
    // This PDU has the same MID and header as the first ones in the datagram, and still repeats
    // both because its wrapper is new.
    EXPECT_EQ(wrappers[2].pdus.at(0).flags, V | H | D);
    // Numbers: reliable wrappers count both, the unreliable one only the total.
    EXPECT_EQ(wrappers[1].header.totalSequence, wrappers[0].header.totalSequence + 1);
    // With reliable number R in the first wrapper, the unreliable one repeats R and the third has
    // R+1. A receiver that misses the middle one therefore sees no gap in the reliable numbers.
    EXPECT_EQ(wrappers[1].header.reliableSequence, wrappers[0].header.reliableSequence);
    EXPECT_EQ(wrappers[2].header.reliableSequence, wrappers[0].header.reliableSequence + 1);
    (void)mid;
}

TEST_F(SdtOutboundChannelTest, DataOverTheLimitIsRefusedAndTheLargestGoesOutAlone)
{
    JoinM();
    // One byte over the largest data size. The refusal comes before anything is packed, so the
    // open packet stays empty.
    EXPECT_FALSE(Send(true, -1, 0, std::vector<uint8_t>(1401, 1)));
    EXPECT_EQ(link.a->PacketBytes(), 0u);

    ASSERT_TRUE(Send(true, -1, 0, std::vector<uint8_t>(100, 2)));
    // The 100-byte message is still in the open packet and leaves no room for this one, so the
    // channel sends that packet by itself and starts another.
    ASSERT_TRUE(Send(true, -1, 0, std::vector<uint8_t>(1400, 3)));
    link.a->FlushPacket(true);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    const auto first = ViewWrappers(sent[0].bytes);
    const auto second = ViewWrappers(sent[1].bytes);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0].pdus.size(), 1u);
    ASSERT_EQ(second[0].pdus.size(), 1u);
    // 1400 bytes of data plus 2 for flags and length, 2 for the MID and 6 for the header. The
    // datagram around this PDU is larger still, which is why such a message travels alone.
    EXPECT_EQ(second[0].pdus[0].length, 1410u);

    // Small messages share a datagram until the next would pass 1410 bytes.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(Send(true, -1, 0, std::vector<uint8_t>(100, static_cast<uint8_t>(i))));
    // The first PDU takes 110 bytes and the other 19 inherit MID and header at 102 each, 2048 in
    // all, so they cannot fit one datagram and the limit is really put to the test.
    link.a->FlushPacket(true);
    for (const auto& datagram : Sent())
        EXPECT_LE(datagram.bytes.size(), 1410u);
}

TEST_F(SdtOutboundChannelTest, SendNowTransmitsAtOnceAndQueuedSendsGoFirst)
{
    JoinM();
    const uint8_t queued[] = {1};
    const uint8_t now[] = {2};
    ASSERT_TRUE(link.a->SendData(SDT_PROTOCOL_DMP, -1, 0, queued, 1, true, true));
    EXPECT_TRUE(Sent().empty()) << "a queued send waits for the flush";
    // SendNow must let the queued message out before its own. In the other order the member would
    // receive the higher reliable number first and see a gap.
    ASSERT_TRUE(link.a->SendNow(SDT_PROTOCOL_DMP, -1, 0, now, 1, true));
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(ViewWrappers(sent[0].bytes).at(0).header.reliableSequence + 1,
              ViewWrappers(sent[1].bytes).at(0).header.reliableSequence);
}

TEST_F(SdtOutboundChannelTest, RetransmittedCopiesCarryNoAckRequestAndTheCurrentOldestNumber)
{
    const uint16_t mid = JoinM();
    // Read before sending: the next reliable wrapper gets the current number plus one.
    const uint32_t first = link.a->ReliableSequence() + 1;
    ASSERT_TRUE(Send(true, -1, 0, {1}));
    link.a->AskForAcks(nullptr, 0);  // the open wrapper carries the request
    link.a->FlushPacket(true);
    ASSERT_TRUE(Send(true, -1, 0, {2}));
    link.a->FlushPacket(true);
    const auto original = Sent();
    ASSERT_EQ(original.size(), 2u);
    // MIDs start at 1, so the range 1 to 0xFFFF covers every member of the channel.
    EXPECT_EQ(ViewWrappers(original[0].bytes).at(0).header.firstMemberToAck, 1);
    EXPECT_EQ(ViewWrappers(original[0].bytes).at(0).header.lastMemberToAck, 0xFFFF);
    EXPECT_EQ(link.a->Backlog(-1), 2);

    // The arguments after the MID are the last number the member has and the first and last it
    // misses, so this asks for both wrappers.
    link.a->ServiceNak(mid, first - 1, first, first + 1);
    auto resent = Sent();
    ASSERT_EQ(resent.size(), 2u);
    for (const auto& copy : resent) {
        const auto view = ViewWrappers(copy.bytes);
        ASSERT_EQ(view.size(), 1u);
        // A range of 0xFFFF to 0xFFFF takes in no member, so the copies differ from the originals,
        // which asked for ACKs.
        EXPECT_EQ(view[0].header.firstMemberToAck, 0xFFFF);
        EXPECT_EQ(view[0].header.lastMemberToAck, 0xFFFF);
        // Both wrappers are still kept, so the first one's number is the oldest in either copy,
        // including the copy of the second.
        EXPECT_EQ(OldestAt51(copy.bytes), first);
        // Resends go to the channel's group and not to the member that sent the NAK.
        EXPECT_EQ(copy.destination, SdtChannelLinkC::GroupA());
    }

    // Within 3 x NAK holdoff (60 ms) of the resend a NAK is not served again.
    link.clock.Advance(60);
    link.a->ServiceNak(mid, first - 1, first, first);
    EXPECT_TRUE(Sent().empty());
    // The bound is inclusive: 60 ms after the resend is still too soon, 61 ms is not.
    link.clock.Advance(1);
    link.a->ServiceNak(mid, first - 1, first, first);
    EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(SdtOutboundChannelTest, ANakForWhatIsNoLongerKeptIsAnsweredWithAnEmptyUnreliableWrapper)
{
    const uint16_t mid = JoinM();
    ASSERT_TRUE(Send(true, -1, 0, {1}));
    link.a->FlushPacket(true);
    link.a->PurgeRetransmissions();
    // Drops the original datagram, so that the one counted below is the answer to the NAK.
    Sent();
    link.a->ServiceNak(mid, 0, 1, 1);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    const auto view = ViewWrappers(sent[0].bytes);
    ASSERT_EQ(view.size(), 1u);
    EXPECT_FALSE(view[0].reliable);
    EXPECT_TRUE(view[0].pdus.empty());
    // With nothing kept, the oldest available number equals the current reliable one. From it the
    // member learns that the wrapper it misses can no longer be had.
    EXPECT_EQ(view[0].header.oldestAvailable, link.a->ReliableSequence());
}

TEST_F(SdtOutboundChannelTest, AcknowledgedWrappersLeaveTheBufferAtTheAckScan)
{
    JoinM();
    for (uint8_t i = 0; i < 3; ++i)
        ASSERT_TRUE(Send(true, -1, 0, {i}));
    link.a->FlushPacket(true);
    ASSERT_TRUE(Send(true, -1, 0, {9}));
    link.a->FlushPacket(true);
    // Backlog counts wrappers, not messages: the three sends before the first flush share one
    // wrapper.
    ASSERT_EQ(link.a->Backlog(-1), 2);
    // Acknowledges the first wrapper and not the second. The record alone frees nothing; that
    // happens in Tick, once the scan interval has passed.
    link.a->RecordAck(SdtChannelLinkC::M, link.a->ReliableSequence() - 1);
    link.clock.Advance(201);
    link.a->Tick(link.clock.Milliseconds());
    EXPECT_EQ(link.a->Backlog(-1), 1);
    EXPECT_EQ(link.a->OldestAvailable(), link.a->ReliableSequence());
}

TEST(SdtOutboundChannelLimitTest, TheRetransmissionLimitKeepsTheNewestWrappers)
{
    SdtChannelLinkC::Options options;
    options.retransmissionLimit = 2;
    SdtChannelLinkC link(options);
    const uint8_t data[] = {1};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(link.a->SendData(SDT_PROTOCOL_DMP, -1, 0, data, 1, true, false));
        link.a->FlushPacket(true);
    }
    // The channel has no members here, so no ACK freed the first wrapper: the limit pushed it out.
    // Of the numbers N-2, N-1 and N, the last two remain.
    EXPECT_EQ(link.a->Backlog(-1), 2);
    EXPECT_EQ(link.a->OldestAvailable(), link.a->ReliableSequence() - 1);

    // Zero keeps nothing at all; it does not mean unlimited.
    options.retransmissionLimit = 0;
    SdtChannelLinkC none(options);
    ASSERT_TRUE(none.a->SendData(SDT_PROTOCOL_DMP, -1, 0, data, 1, true, false));
    none.a->FlushPacket(true);
    EXPECT_EQ(none.a->Backlog(-1), 0);
}

TEST(SdtOutboundChannelControlTest, ControlPdusTheLeaderSendsReachTheMembersHandlers)
{
    SdtChannelLinkC link(SdtChannelLinkC::Options{});
    link.Join();
    const SDTChannelParams params{4, true, 25, 3, 70};
    link.a->SendChannelParams(&params, -1);
    ASSERT_TRUE(link.a->SendDisconnectPDU(SDT_PROTOCOL_DMP, SdtChannelLinkC::M, 0, 0));
    // The same call produces two kinds of PDU. With zeros for the last two arguments it sends
    // DISCONNECT, with association 5 and reason 9 DISCONNECTING, as the two event counts below
    // show.
    ASSERT_TRUE(link.a->SendDisconnectPDU(SDT_PROTOCOL_TEST, SdtChannelLinkC::M, 5, 9));
    EXPECT_FALSE(link.a->SendDisconnectPDU(SDT_PROTOCOL_DMP, 12345, 0, 0)) << "not a member";
    link.Pump();
    SDTChannelParams held;
    ASSERT_TRUE(link.aIn->GetParams(SdtChannelLinkC::M, held));
    EXPECT_EQ(held, params);
    EXPECT_EQ(link.a->ChannelParams(), params);
    EXPECT_EQ(link.events.Count("disconnect", SdtChannelLinkC::M), 1);
    EXPECT_EQ(link.events.Count("disconnecting", SdtChannelLinkC::M), 1);

    // The member's own DISCONNECTING goes back on its reciprocal channel.
    ASSERT_TRUE(link.aIn->SendDisconnect(SdtChannelLinkC::M, SDT_PROTOCOL_DMP, 2));
    link.Pump();
    EXPECT_EQ(link.events.Count("disconnecting", SdtChannelLinkC::L), 1);

    link.a->SendLeave(SdtChannelLinkC::M, true);
    link.Pump();
    EXPECT_EQ(link.events.Count("leave", SdtChannelLinkC::M), 1);
    // The leader drops the member on sending LEAVE and does not wait for an answer.
    EXPECT_FALSE(link.a->HasMember(SdtChannelLinkC::M));
}

TEST_F(SdtOutboundChannelTest, AReleasedMidIsHeldForFiveSecondsAndTheLowestFreeOneGoesFirst)
{
    uint16_t mid = 0;
    int32_t state = 0;
    for (int32_t key = 1; key <= 3; ++key)
        ASSERT_TRUE(link.a->AllocateMID(key, mid, state));
    EXPECT_EQ(mid, 3);
    ASSERT_TRUE(link.a->AllocateMID(2, mid, state));
    EXPECT_EQ(mid, 2) << "a member keeps its MID";
    // Released in the order 2, 1, yet MID 1 is handed out first below: the lowest free number
    // counts, not the one that has been free longest.
    link.a->DropMember(2);
    link.a->DropMember(1);
    link.clock.Advance(5000);
    ASSERT_TRUE(link.a->AllocateMID(4, mid, state));
    EXPECT_EQ(mid, 4) << "held until the hold has run out";
    // At exactly 5000 ms both MIDs were still held, so key 4 got a new number. One millisecond
    // later they are free.
    link.clock.Advance(1);
    ASSERT_TRUE(link.a->AllocateMID(5, mid, state));
    EXPECT_EQ(mid, 1);
    ASSERT_TRUE(link.a->AllocateMID(6, mid, state));
    EXPECT_EQ(mid, 2);
}

TEST_F(SdtOutboundChannelTest, AnInvitedMemberThatNeverAnswersIsGivenUpAfterTheFourthJoin)
{
    const int32_t key = SdtChannelLinkC::M;
    CSDTSession session(CSessionID(SdtChannelLinkC::L, 0, SDT_PROTOCOL_DMP, SdtChannelLinkC::A_NUMBER), nullptr);
    session.AddJoined(key);
    // The session is set on the channel so that giving up the JOIN can reach it and take the
    // member off its joined list.
    ASSERT_TRUE(link.a->Set(SDT_PROTOCOL_DMP, &session, false));
    SdtInviteOptions options;
    options.session = session.Id();
    ASSERT_TRUE(link.a->InviteMember(key, SdtChannelLinkC::AddressM(), options, nullptr));

    int joins = 0;
    uint32_t givenUpAfter = 0;
    // Steps of 10 ms stop as soon as the event arrives, so givenUpAfter is exact to one step and
    // stays 0 if it never comes.
    for (uint32_t t = 10; t <= 1000 && givenUpAfter == 0; t += 10) {
        link.clock.Advance(10);
        link.a->Tick(link.clock.Milliseconds());
        for (const auto& datagram : Sent())
            joins += datagram.destination == SdtChannelLinkC::AddressM() ? 1 : 0;
        if (link.events.Count("join given up", key) > 0)
            givenUpAfter = t;
    }
    EXPECT_EQ(joins, 4) << "the invitation's JOIN and three re-sends";
    // Each of the four JOINs is followed by a wait of about 200 ms, which makes 800. The upper
    // bound leaves room for the tick steps.
    EXPECT_GE(givenUpAfter, 800u);
    EXPECT_LE(givenUpAfter, 850u);
    EXPECT_EQ(link.events.Count("member removed", SdtChannelLinkC::L), 1);
    EXPECT_FALSE(session.IsJoined(key));
    EXPECT_EQ(link.a->MemberState(key), -1);
    EXPECT_EQ(link.a->PendingJoins(), 0u);
    // The channel was given the address of a local session, which is gone before the fixture
    // destroys the channel, so it is taken off here.
    link.a->Clear(SDT_PROTOCOL_DMP);
}

TEST_F(SdtOutboundChannelTest, AJoinedMemberThatIgnoresAnAckRequestIsAskedAgainAndLostAfterTheChannelExpiry)
{
    const uint16_t mid = JoinM();
    const int32_t key = SdtChannelLinkC::M;
    link.a->AskForAcks(&key, 1);
    int requests = 0;
    uint32_t lostAfter = 0;
    for (uint32_t t = 10; t <= 12000 && lostAfter == 0; t += 10) {
        // Collected before the clock moves, so the first pass sees the request made by AskForAcks
        // itself.
        for (const auto& datagram : Sent())
            for (const auto& wrapper : ViewWrappers(datagram.bytes))
                requests += wrapper.header.firstMemberToAck <= mid && mid <= wrapper.header.lastMemberToAck ? 1 : 0;
        link.clock.Advance(10);
        link.a->Tick(link.clock.Milliseconds());
        if (link.events.Count("member lost", key) > 0)
            lostAfter = t;
    }
    // A busy member answers late: it is lost only once the request has gone
    // unanswered for the channel's expiry (10 s here), asked again every
    // ACK wait meanwhile.
    EXPECT_GT(lostAfter, 10000u);
    EXPECT_LE(lostAfter, 10250u);
    // 45 requests in 10 s means one at least about every 222 ms.
    EXPECT_GE(requests, 45);
    EXPECT_EQ(link.events.Count("member lost", key), 1);

    // An answer in time keeps it.
    link.a->AskForAcks(&key, 1);
    // Nine seconds of silence stay below the expiry of 10 s. The ACK then ends that wait, so the 3
    // s added afterwards do not count as 12 s without an answer.
    link.clock.Advance(9000);
    link.a->Tick(link.clock.Milliseconds());
    link.a->RecordAck(key, link.a->ReliableSequence());
    link.clock.Advance(3000);
    link.a->Tick(link.clock.Milliseconds());
    EXPECT_EQ(link.events.Count("member lost", key), 1);
}

TEST_F(SdtOutboundChannelTest, MembersAcknowledgeWithTheFlowAndTheBacklogTowardsEachFollowsItsAcks)
{
    // Before anyone has joined, reliable wrappers ask nobody.
    ASSERT_TRUE(Send(true, -1, 0, {1}));
    link.a->FlushPacket(true);
    auto wrappers = ViewWrappers(Sent().at(0).bytes);
    EXPECT_EQ(wrappers.at(0).header.firstMemberToAck, SDT_NO_ACK);

    const uint16_t mid = JoinM();
    const int32_t key = SdtChannelLinkC::M;
    const uint32_t start = link.a->ReliableSequence();
    // Flushing after each send makes ten wrappers of ten messages, so the counts below are counts
    // of wrappers.
    for (uint8_t i = 0; i < 10; ++i) {
        ASSERT_TRUE(Send(true, -1, 0, {i}));
        link.a->FlushPacket(true);
    }
    ASSERT_TRUE(Send(false, -1, 0, {42}));
    link.a->FlushPacket(true);
    for (const auto& datagram : Sent()) {
        for (const auto& wrapper : ViewWrappers(datagram.bytes)) {
            // Every reliable wrapper asks every member to acknowledge once
            // it is four wrappers ahead; unreliable ones ask nothing.
            EXPECT_EQ(wrapper.header.firstMemberToAck, wrapper.reliable ? 1 : SDT_NO_ACK);
            EXPECT_EQ(wrapper.header.lastMemberToAck, wrapper.reliable ? 0xFFFF : SDT_NO_ACK);
            if (wrapper.reliable) {
                EXPECT_EQ(wrapper.header.makThreshold, CSDTOutboundChannel::FLOW_ACK_EVERY);
            }
        }
    }
    // The unreliable wrapper adds nothing: there is no reliable number in it to acknowledge.
    EXPECT_EQ(link.a->Unacknowledged(key), 10);
    EXPECT_EQ(link.a->Unacknowledged(-1), 10) << "the member furthest behind";
    // -1 stands for a key that is not a member, as distinct from 0 for a member that has
    // acknowledged everything.
    EXPECT_EQ(link.a->Unacknowledged(key + 1), -1);
    link.a->RecordAck(key, start + 7);
    EXPECT_EQ(link.a->Unacknowledged(key), 3);
    EXPECT_EQ(link.a->Unacknowledged(-1), 3);
    // The ten wrappers and the one sent before M joined.
    EXPECT_EQ(link.a->Backlog(-1), 11) << "kept until the next ACK scan";

    // The ACK scan frees what everybody has and asks a member still behind
    // for the rest, with no threshold.
    link.clock.Advance(CSDTOutboundChannel::ACK_SCAN_MS + 1);
    link.a->Tick(link.clock.Milliseconds());
    // Everything up to start + 7 is freed, leaving the wrappers start + 8 to start + 10.
    EXPECT_EQ(link.a->Backlog(-1), 3);
    const auto asked = Sent();
    ASSERT_EQ(asked.size(), 1u);
    wrappers = ViewWrappers(asked[0].bytes);
    ASSERT_EQ(wrappers.size(), 1u);
    EXPECT_FALSE(wrappers[0].reliable);
    EXPECT_LE(wrappers[0].header.firstMemberToAck, mid);
    EXPECT_GE(wrappers[0].header.lastMemberToAck, mid);
    EXPECT_EQ(wrappers[0].header.makThreshold, 0);
    link.a->RecordAck(key, link.a->ReliableSequence());
    EXPECT_EQ(link.a->Unacknowledged(-1), 0);
}

TEST_F(SdtOutboundChannelTest, AQuietChannelSendsAKeepAliveEveryThirdOfItsExpiry)
{
    // Ticks every 100 ms; the times at which something left.
    auto run = [&](uint32_t ms) {
        std::vector<uint32_t> at;
        // A deadline between two ticks shows at the next one. After a keep-alive at 100 the next
        // is due at 3433 and seen at 3500, then due at 6833 and seen at 6900.
        for (uint32_t t = 100; t <= ms; t += 100) {
            link.clock.Advance(100);
            link.a->Tick(link.clock.Milliseconds());
            for (const auto& datagram : Sent()) {
                const auto wrappers = ViewWrappers(datagram.bytes);
                EXPECT_EQ(wrappers.size(), 1u);
                // A keep-alive is an unreliable wrapper, so it uses up no reliable number and adds
                // nothing to the backlog.
                EXPECT_FALSE(wrappers.empty() || wrappers[0].reliable);
                at.push_back(t);
            }
        }
        return at;
    };
    EXPECT_TRUE(run(5000).empty()) << "nobody to keep";
    JoinM();
    // Expiry 10 s: quiet for longer than 3333 ms already, so at once; then
    // after each 3333 ms of quiet.
    EXPECT_EQ(run(7000), (std::vector<uint32_t>{100, 3500, 6900}));
    // A send restarts the wait.
    ASSERT_TRUE(Send(false, -1, 0, {1}));
    link.a->FlushPacket(true);
    Sent();
    // Without the restart the keep-alive would come sooner, since the last one left at 6900 of the
    // run before. Counted from the send it is due at 3333 and seen at the 3400 tick.
    EXPECT_EQ(run(3400), (std::vector<uint32_t>{3400}));
}

TEST_F(SdtOutboundChannelTest, AChannelWithoutAGroupServesOneMember)
{
    CSDTOutboundOptions options;
    options.registry = &link.registry;
    options.events = &link.events;
    options.clock = &link.clock;
    options.sendSocket = 3;
    // The channel is given M's own address as its destination in place of a group, so it can reach
    // one member at a time.
    CSDTOutboundChannel single(&link.sockets, &link.registry, nullptr, nullptr, CChannelID(SdtChannelLinkC::L, 0, 30),
                               SdtChannelLinkC::AddressM(), options);
    uint16_t mid = 0;
    int32_t state = 0;
    single.AllocateMID(SdtChannelLinkC::M, mid, state);
    single.RecordAck(SdtChannelLinkC::M, 0);
    link.registry.Add(7);
    ASSERT_TRUE(single.InviteMember(7, SdtChannelLinkC::Address(0x0A000007), {}, nullptr));

    const auto sent = Sent();
    // Inviting member 7 pushes M out. The LEAVE has to go first, while the channel still has M's
    // address to send it to.
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0].destination, SdtChannelLinkC::AddressM());
    const auto leave = ViewWrappers(sent[0].bytes);
    ASSERT_EQ(leave.size(), 1u);
    EXPECT_EQ(leave[0].wrappedVectors, std::vector<uint8_t>{SDT_VECTOR_LEAVE});
    EXPECT_FALSE(single.HasMember(SdtChannelLinkC::M));
    EXPECT_TRUE(IsNullTransportAddress(single.Downstream()));

    // The new member's JOIN_ACCEPT names the address.
    single.OnJoinAccept(single.MemberMID(7), SdtChannelLinkC::Address(0x0A000007), 0, 0);
    EXPECT_EQ(single.Downstream(), SdtChannelLinkC::Address(0x0A000007));
    EXPECT_EQ(single.MemberState(7), 1);
}

} // namespace
