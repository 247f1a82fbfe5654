// The datagram path and the session queries: senders resolved per CID,
// malformed and unknown PDUs, the bound on manually added senders, one
// packet for the data of two local members, GET_SESSIONS answered in
// datagrams of at most five blocks, and SESSIONS reported to the listener.

#include "Acn/PduEncoding.h"
#include "SdtStackPairC.h"

#include <gtest/gtest.h>

namespace {

// Neither stack registers these two CIDs, so a datagram from one of them has to take the path that
// adds a sender manually.
const CID STRANGER_X = CID::CIDFromText("0000000A-0000-0000-0000-0000000000AA");
const CID STRANGER_Y = CID::CIDFromText("0000000B-0000-0000-0000-0000000000BB");

// One root PDU of protocol SDT: with its sender's CID, or inheriting it.
std::vector<uint8_t> RootPdu(const CID* sender, const std::vector<uint8_t>& block)
{
    std::vector<uint8_t> pdu(2 + ROOT_VECTOR_SIZE + (sender != nullptr ? CID::BYTES : 0));
    // Without a sender the PDU is marked as inheriting its header, and the size above leaves no
    // room for a CID. Such a PDU needs one with a CID before it in the datagram.
    PackPDUFlags(pdu.data(), false, sender == nullptr, false);
    PackVector(pdu.data() + 2, ACN_PROTOCOL_SDT, ROOT_VECTOR_SIZE);
    if (sender != nullptr)
        sender->GetBytes(pdu.data() + 2 + ROOT_VECTOR_SIZE);
    pdu.insert(pdu.end(), block.begin(), block.end());
    // Packed last because the length covers the whole PDU, block included. It shares its first
    // byte with the flags set above.
    PackPDULength(pdu.data(), static_cast<uint32_t>(pdu.size()));
    return pdu;
}

std::vector<uint8_t> Datagram(const std::vector<std::vector<uint8_t>>& rootPdus)
{
    // The preamble stands once at the front, and the root PDUs follow without gaps, each found by
    // the length of the one before.
    std::vector<uint8_t> datagram(ACN_PREAMBLE_SIZE);
    PackPreamble(datagram.data());
    for (const std::vector<uint8_t>& pdu : rootPdus)
        datagram.insert(datagram.end(), pdu.begin(), pdu.end());
    return datagram;
}

std::vector<uint8_t> GetSessionsPdu(const CID& about)
{
    // The buffer is larger than the message needs; the packer returns the bytes it used and the
    // vector is cut to that.
    std::vector<uint8_t> pdu(64);
    pdu.resize(PackGetSessions(pdu.data(), pdu.size(), about));
    return pdu;
}

class SdtDispatch : public ::testing::Test {
protected:
    // A fatal failure here makes the framework skip the test body, so no test runs on a pair that
    // did not start.
    void SetUp() override { ASSERT_TRUE(pair.Start()); }

    // What A sent back, datagram by datagram, as message names.
    std::vector<std::vector<std::string>> RepliesOfA()
    {
        // Taking the sent datagrams also removes them, so a call reports only what A sent since
        // the previous one. Tests use that to check one step at a time.
        std::vector<std::vector<std::string>> replies;
        for (const FakeSocketLibC::Sent& sent : pair.a.sockets.TakeSent())
            replies.push_back(SdtMessages(sent.bytes));
        return replies;
    }

    // Counts over the whole log of A, which is not cleared between steps, so the expected values
    // in a test are running totals.
    size_t MalformedLines()
    {
        size_t count = 0;
        for (const std::string& line : pair.a.log.Texts())
            count += line == "Malformed packet ignored" ? 1 : 0;
        return count;
    }

    SdtStackPairC pair;
};

} // namespace

TEST_F(SdtDispatch, EachRootPduSenderIsResolvedOnceAndAMalformedRootPduEndsTheWalk)
{
    const std::vector<uint8_t> ask = GetSessionsPdu(pair.a.cid);
    // Gives A a session to report. What leading it sent is thrown away next, so that the reply
    // counts below hold answers only.
    pair.a.Lead();
    pair.a.sockets.TakeSent();
    // Taken as a base because the counter may have moved while the pair was starting.
    const int heardBefore = pair.a.discovery.heard;
    pair.a.Receive(pair.b.address,
                   Datagram({RootPdu(&STRANGER_X, ask), RootPdu(&STRANGER_Y, ask), RootPdu(nullptr, ask)}));
    // Three PDUs but two entries: the third inherits STRANGER_Y and adds no sender of its own.
    EXPECT_EQ(pair.a.discovery.Manual(), (std::vector<CID>{STRANGER_X, STRANGER_Y}));
    EXPECT_EQ(pair.a.discovery.heard - heardBefore, 2) << "the inherited header reuses the resolved sender";
    EXPECT_EQ(RepliesOfA().size(), 3u);

    // A second root PDU longer than what is left: the first is answered, one line logged.
    std::vector<uint8_t> broken = RootPdu(&STRANGER_Y, ask);
    // States five bytes more than the datagram still holds, while the root PDU before it stays
    // complete.
    PackPDULength(broken.data(), static_cast<uint32_t>(broken.size() + 5));
    pair.a.Receive(pair.b.address, Datagram({RootPdu(&STRANGER_X, ask), broken}));
    EXPECT_EQ(RepliesOfA().size(), 1u);
    EXPECT_EQ(MalformedLines(), 1u);

    // A broken SDT PDU ends its block only; the next root PDU goes on.
    const std::vector<uint8_t> brokenSdt = {0x70, 0x40, SDT_VECTOR_GET_SESSIONS, 0};
    // The SDT PDU states 0x040, or 64 bytes, in a block of 4. STRANGER_X gets no answer for it,
    // STRANGER_Y gets one, and the count of malformed lines goes from 1 to 2.
    pair.a.Receive(pair.b.address, Datagram({RootPdu(&STRANGER_X, brokenSdt), RootPdu(&STRANGER_Y, ask)}));
    EXPECT_EQ(RepliesOfA().size(), 1u);
    EXPECT_EQ(MalformedLines(), 2u);
}

TEST_F(SdtDispatch, UnknownVectorsWrongLengthsAndRefusedSendersAreSkipped)
{
    pair.a.Lead();
    pair.a.sockets.TakeSent();
    const std::vector<uint8_t> ask = GetSessionsPdu(pair.a.cid);
    // One SDT block and the number of datagrams A should answer it with.
    struct Case {
        const char* name;
        std::vector<uint8_t> block;
        size_t replies;
    };
    // A well-formed PDU of 5 bytes: two of flags and length, the vector 200 and two of data. The
    // valid query behind it shows that the walk finds the next PDU by this length.
    std::vector<uint8_t> beyondTable = {0x70, 0x05, 200, 1, 2};
    beyondTable.insert(beyondTable.end(), ask.begin(), ask.end());
    std::vector<uint8_t> longer = ask;
    longer.push_back(0);
    // The length is packed again so that the PDU itself stays well formed and only the size of its
    // data is wrong. The same is done for the shorter one, where the CID lacks its last byte.
    PackPDULength(longer.data(), static_cast<uint32_t>(longer.size()));
    std::vector<uint8_t> shorter(ask.begin(), ask.end() - 1);
    PackPDULength(shorter.data(), static_cast<uint32_t>(shorter.size()));
    const Case cases[] = {
        {"a vector above 17 is skipped and the block goes on", beyondTable, 1},
        {"GET_SESSIONS of 17 bytes", longer, 0},
        {"GET_SESSIONS of 15 bytes", shorter, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pair.a.Receive(pair.b.address, Datagram({RootPdu(&pair.b.cid, c.block)}));
        EXPECT_EQ(RepliesOfA().size(), c.replies);
    }
    // Skipping a PDU for its vector or data size is silent; only a length that breaks the walk is
    // logged.
    EXPECT_EQ(MalformedLines(), 0u);

    // A sender the discovery library will not take: its PDUs are skipped.
    pair.a.discovery.refuseManual = true;
    // STRANGER_X is still unknown here, because each test gets a new pair. The sender therefore
    // depends on the manual entry, which is now refused.
    pair.a.Receive(pair.b.address, Datagram({RootPdu(&STRANGER_X, ask)}));
    EXPECT_TRUE(RepliesOfA().empty());
    // The null CID is no sender at all.
    const CID none;
    pair.a.Receive(pair.b.address, Datagram({RootPdu(&none, ask)}));
    EXPECT_TRUE(RepliesOfA().empty());
}

TEST_F(SdtDispatch, GetSessionsIsAnsweredInDatagramsOfAtMostFiveBlocks)
{
    std::vector<uint16_t> numbers;
    for (int i = 0; i < 7; ++i)
        numbers.push_back(pair.a.Lead(SDT_PROTOCOL_DMP, false).Number());
    // B asks, so the answers are the hops that come from A, and the reports go to the listener of
    // B.
    pair.b.sdt.RequestSessions(pair.b.peer, 0);
    pair.Pump();

    std::vector<size_t> blockCounts;
    std::vector<uint16_t> channels;
    for (const SdtStackPairC::Hop& hop : pair.hops) {
        // Keeps the datagrams of A that hold a SESSIONS message and nothing else; joins, wrappers
        // and the query itself fall out.
        if (!hop.fromA || hop.messages != std::vector<std::string>{"SESSIONS"})
            continue;
        std::vector<SdtChannelInfo> blocks;
        // The 3 bytes skipped after the root header are the flags and length (2) and the vector
        // (1) of the SDT PDU. What remains is the list of blocks.
        ASSERT_TRUE(ParseSessions(hop.bytes.data() + ROOT_DATA_OFFSET + 3, hop.bytes.size() - ROOT_DATA_OFFSET - 3, 0,
                                  blocks));
        blockCounts.push_back(blocks.size());
        for (const SdtChannelInfo& block : blocks) {
            // Member id 0 marks a block about a session A owns. Nobody has joined these sessions,
            // so no other kind may appear.
            EXPECT_EQ(block.memberId, 0);
            EXPECT_EQ(block.protocols, (std::vector<uint32_t>{2}));
            EXPECT_EQ(block.source, CIPAddr(0, 40000, SdtStackPairC::ADDRESS_A));
            channels.push_back(block.channel);
        }
    }
    // Seven sessions at five a datagram give one full datagram and one with the remaining two.
    EXPECT_EQ(blockCounts, (std::vector<size_t>{5, 2}));
    // Both lists are sorted because the order of the blocks is not part of what is tested, only
    // that each session appears once.
    std::sort(numbers.begin(), numbers.end());
    std::sort(channels.begin(), channels.end());
    EXPECT_EQ(channels, numbers);
    // Each owner block: its DMP session, then the closing call with 1.
    const std::vector<std::string> calls = pair.b.listener.Take();
    // Seven blocks with two calls each. ASSERT, since the loop reads calls[i + 1] and needs an
    // even count.
    ASSERT_EQ(calls.size(), 14u);
    for (size_t i = 0; i < calls.size(); i += 2) {
        EXPECT_EQ(calls[i].rfind("owner ", 0), 0u);
        EXPECT_EQ(calls[i].substr(calls[i].size() - 2), " 2");
        // The closing call differs only in its last digit: "owner 5 2" is followed by "owner 5 1".
        EXPECT_EQ(calls[i + 1], calls[i].substr(0, calls[i].size() - 1) + "1");
    }
}

TEST_F(SdtDispatch, AMemberAnswersWithItsOwnChannelAndTheChannelItJoined)
{
    const CSessionID session = pair.Connected();
    // Here A asks B, the member. B reports the channel it owns, which is its reciprocal one, and
    // then its membership in the session A leads.
    pair.a.sdt.RequestSessions(pair.a.peer, 0);
    pair.Pump();
    const std::vector<std::string> calls = pair.a.listener.Take();
    ASSERT_EQ(calls.size(), 4u);
    // B's reciprocal channel carries its session of protocol 0 (1 in SESSIONS).
    EXPECT_EQ(calls[0].rfind("owner ", 0), 0u);
    EXPECT_EQ(calls[0].substr(calls[0].size() - 2), " 1");
    // Cuts the channel number out of the text: 6 characters for "owner " in front and 2 for " 1"
    // behind. "owner 20 1" has 10 characters, so 2 are kept, "20".
    const std::string reciprocal = calls[0].substr(6, calls[0].size() - 8);
    EXPECT_EQ(calls[1], calls[0]) << "no identifier 0: a closing call with 1";
    // The reciprocal number in the member block has to be the channel B reported as its own, which
    // ties the two blocks together.
    EXPECT_EQ(calls[2], "member " + std::to_string(session.Number()) + " mid 1 reciprocal " + reciprocal + " 2");
    EXPECT_EQ(calls[3], "member " + std::to_string(session.Number()) + " mid 1 reciprocal " + reciprocal + " 1");
}

TEST_F(SdtDispatch, SessionsBlocksAreReportedUntilOneDoesNotFit)
{
    SdtChannelInfo owner;
    owner.channel = 5;
    owner.destination = CIPAddr(0, 5568, 0xEFC00009);
    owner.source = CIPAddr(0, 40000, SdtStackPairC::ADDRESS_A);
    // Two protocols in one block, to show that each gets its own call before the closing one.
    owner.protocols = {2, 42};
    SdtChannelInfo internal = owner;
    internal.channel = 6;
    // Protocol 0 alone is reported as it is, with no closing call behind it: "owner 6 0" is the
    // only line for channel 6.
    internal.protocols = {0};
    SdtChannelInfo member = owner;
    // A member id other than 0 turns the block into a membership, which also carries the owner's
    // CID and the reciprocal channel.
    member.memberId = 4;
    member.owner = STRANGER_X;
    member.channel = 7;
    member.reciprocalChannel = 8;
    member.protocols = {2};
    const SdtChannelInfo blocks[] = {owner, internal, member};
    std::vector<uint8_t> pdu(SDT_SESSIONS_BUFFER);
    pdu.resize(PackSessions(pdu.data(), pdu.size(), blocks, 3));
    pair.b.Receive(pair.a.address, Datagram({RootPdu(&pair.a.cid, pdu)}));
    EXPECT_EQ(pair.b.listener.Take(),
              (std::vector<std::string>{"owner 5 2", "owner 5 42", "owner 5 1", "owner 6 0", "member 7 mid 4 reciprocal 8 2",
                                        "member 7 mid 4 reciprocal 8 1"}));

    // The last block cut inside its identifiers, its count then more than
    // what is left: the blocks before it are reported.
    std::vector<uint8_t> cut(pdu.begin(), pdu.end() - 2);
    // The shortened PDU gets a matching length, so the outer walk accepts it and the failure lies
    // inside the last block.
    PackPDULength(cut.data(), static_cast<uint32_t>(cut.size()));
    pair.b.Receive(pair.a.address, Datagram({RootPdu(&pair.a.cid, cut)}));
    EXPECT_EQ(pair.b.listener.Take(),
              (std::vector<std::string>{"owner 5 2", "owner 5 42", "owner 5 1", "owner 6 0"}));

    // From a sender the library cannot name: nothing.
    pair.b.discovery.refuseManual = true;
    // The same complete list as before, so the silence can only come from the unknown sender.
    pair.b.Receive(pair.a.address, Datagram({RootPdu(&STRANGER_Y, pdu)}));
    EXPECT_TRUE(pair.b.listener.Take().empty());
}

TEST_F(SdtDispatch, DataForTwoLocalMembersIsOnePacketWithTwoEntries)
{
    const CID second = CID::CIDFromText("BBBBBBBB-0000-0000-0000-0000000000B2");
    int32_t secondAtB = -1;
    ASSERT_TRUE(pair.b.sdt.CreateComponent(second, 0, SDT_PROTOCOL_DMP, nullptr, secondAtB));
    // A has to know the second component, at the same address as the first, before it can be added
    // by handle.
    const int32_t secondAtA = pair.a.discovery.AddRemote(second, pair.b.address);
    const CSessionID session = pair.Connected();
    ASSERT_TRUE(pair.a.sdt.AddMember(secondAtA, session));
    pair.Run(500);
    // Both members must be connected before the send, or the packet could hold one entry for that
    // reason alone.
    ASSERT_EQ(pair.a.sdt.GetConnectedCount(session), 2);
    // Drops anything delivered while the members were joining, so that the count below is about
    // this send.
    pair.b.handler.packets.clear();

    const uint8_t data[] = {4, 5, 6, 7};
    // Destination -1 addresses the whole session, so one wrapper serves both members.
    ASSERT_TRUE(pair.a.sdt.Send(pair.a.component, session, -1, data, 4, SdtSendOptions()));
    pair.Run(100);
    ASSERT_EQ(pair.b.handler.packets.size(), 1u) << "delivered once";
    const std::vector<CollectingHandlerC::Entry>& entries = pair.b.handler.packets[0];
    ASSERT_EQ(entries.size(), 2u);
    // The entries carry the same bytes and session and differ in the receiver, which shows that
    // neither member was served twice.
    EXPECT_NE(entries[0].receiver, entries[1].receiver);
    for (const CollectingHandlerC::Entry& entry : entries) {
        EXPECT_EQ(entry.data, (std::vector<uint8_t>{4, 5, 6, 7}));
        EXPECT_EQ(entry.session.Number(), session.Number());
    }
}

TEST_F(SdtDispatch, AWrapperThatCameEarlyIsDeliveredOnceTheGapIsFilled)
{
    const CSessionID session = pair.Connected();
    pair.b.handler.packets.clear();
    // The first of two data wrappers is lost on the way.
    bool dropped = false;
    // Loses exactly one datagram: the first from A that carries DMP data. Once dropped is set
    // everything passes, so the repeated wrapper gets through.
    pair.drop = [&](bool fromA, const FakeSocketLibC::Sent& sent) {
        const std::vector<std::string> messages = SdtMessages(sent.bytes);
        if (!fromA || dropped || std::find(messages.begin(), messages.end(), "DATA 2") == messages.end())
            return false;
        dropped = true;
        return true;
    };
    SdtSendOptions flush;
    // Each send leaves at once in its own wrapper. Without this both bytes could share one, and
    // the loss would take them together and leave no gap.
    flush.flushAfter = true;
    const uint8_t first[] = {1};
    const uint8_t second[] = {2};
    ASSERT_TRUE(pair.a.sdt.Send(pair.a.component, session, -1, first, 1, flush));
    ASSERT_TRUE(pair.a.sdt.Send(pair.a.component, session, -1, second, 1, flush));
    pair.Pump();
    EXPECT_TRUE(pair.b.handler.packets.empty()) << "the second waits for the first";
    // B names the session by its leader, so the CSessionID is built with the handle B has for A
    // and the number A gave the session.
    EXPECT_GT(pair.b.sdt.GetMemberBacklog(pair.b.component, CSessionID(pair.b.peer, 0, 1, session.Number())), 0)
        << "a gap is pending";

    // B asks for it; A sends it again; the queued one follows.
    pair.Run(300);
    EXPECT_TRUE(dropped);
    ASSERT_EQ(pair.b.handler.packets.size(), 2u);
    // Order matters here: byte 1, which arrived last, has to be delivered before byte 2, which was
    // already queued.
    EXPECT_EQ(pair.b.handler.packets[0].at(0).data, std::vector<uint8_t>{1});
    EXPECT_EQ(pair.b.handler.packets[1].at(0).data, std::vector<uint8_t>{2});
    const std::vector<std::string> traffic = pair.Traffic();
    EXPECT_TRUE(std::find(traffic.begin(), traffic.end(), "B:NAK") != traffic.end());
}
