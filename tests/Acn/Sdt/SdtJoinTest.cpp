// The member side of joins: JOINs a member gets (again, with another
// member id, for unknown or remote CIDs, cut short or too long), the
// reciprocal-join rules and switches, AcceptJoin's refusals and
// RefuseJoin, and a member that gives up its reciprocal join.

#include "SdtStackPairC.h"

#include <gtest/gtest.h>

namespace {

// Runs a connected pair of stacks, A and B, and plays hand-made JOINs into B as if A had sent
// them. The answers come back as message names with their codes, such as "JOIN_REFUSE 2", so a
// test can compare whole lists.
class SdtMemberJoin : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pair.Start()); }

    // A JOIN from A's component for member, on A's channel 77, as B gets it.
    static ::SdtJoin JoinFor(const CID& member, uint16_t reciprocal = 0)
    {
        ::SdtJoin join;
        join.member = member;
        join.memberId = 3;
        join.channel = 77;
        join.reciprocalChannel = reciprocal;
        join.totalSequence = 10;
        join.reliableSequence = 9;
        join.destination = CIPAddr(0, 5568, 0xEFC00005);
        join.params = {5, false, 20, 0, 50};
        return join;
    }

    // B processes the bytes from A's address; gives what B sent back.
    std::vector<std::string> ToB(const std::vector<uint8_t>& datagram)
    {
        // B is not ticked here, so the list holds what B sends while receiving, plus anything left
        // untaken in its sockets from before. Taking it leaves the sockets empty for the next
        // call.
        pair.b.Receive(pair.a.address, datagram);
        std::vector<std::string> answers;
        for (const FakeSocketLibC::Sent& sent : pair.b.sockets.TakeSent())
            for (const std::string& message : SdtMessages(sent.bytes))
                answers.push_back(message);
        return answers;
    }
    std::vector<std::string> ToB(const ::SdtJoin& join)
    {
        // Packs the JOIN under A's CID, so that the sender's identity matches the address the
        // datagram comes from.
        return ToB(SdtDatagramFrom(pair.a.cid, [&](uint8_t* out, size_t room) { return PackJoin(out, room, join); }));
    }

    SdtStackPairC pair;
};

} // namespace

TEST_F(SdtMemberJoin, AJoinIsAskedOfTheListenerOrRefusedByRule)
{
    // The listener now records the request without answering it, so B sends nothing and the
    // request stays open for the checks below.
    pair.b.listener.answer = false;
    EXPECT_TRUE(ToB(JoinFor(pair.b.cid)).empty());
    EXPECT_EQ(pair.b.listener.Take(), (std::vector<std::string>{"join request"}));
    ASSERT_NE(pair.b.listener.lastRequest, nullptr);
    EXPECT_EQ(pair.b.listener.lastRequest->memberId, 3);
    EXPECT_EQ(pair.b.listener.lastRequest->remoteChannel.Leader(), pair.b.peer);
    EXPECT_EQ(pair.b.listener.lastRequest->downstream, CIPAddr(0, 5568, 0xEFC00005));
    EXPECT_EQ(pair.b.sdt.OpenJoinRequests(), 1u);
    // A reciprocal channel number that B does not lead: a new join.
    EXPECT_TRUE(ToB(JoinFor(pair.b.cid, 999)).empty());
    EXPECT_EQ(pair.b.listener.Take(), (std::vector<std::string>{"join request"}));

    struct Case {
        const char* name;
        CID member;
        std::vector<std::string> answer;
    };
    const CID stranger = CID::CIDFromText("CCCCCCCC-0000-0000-0000-00000000000C");
    const Case cases[] = {
        {"an unknown CID leaves no sender for a refusal", stranger, {}},
        {"a known remote component", pair.a.cid, {"JOIN_REFUSE 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToB(JoinFor(c.member)), c.answer);
    }
    // This comes last because the listener stays detached for the rest of the test. The same JOIN
    // that was passed on at the start is now refused by B itself.
    pair.b.sdt.SetSessionListener(nullptr, 0);
    EXPECT_EQ(ToB(JoinFor(pair.b.cid)), (std::vector<std::string>{"JOIN_REFUSE 1"})) << "without a listener";
    EXPECT_TRUE(pair.b.listener.Take().empty());
}

TEST_F(SdtMemberJoin, AJoinIsReadOnlyWhenItsLengthHoldsItsFields)
{
    pair.b.listener.answer = false;
    const std::vector<uint8_t> whole =
        SdtDatagramFrom(pair.a.cid, [&](uint8_t* out, size_t room) { return PackJoin(out, room, JoinFor(pair.b.cid)); });
    // The JOIN is the last PDU: cutting or lengthening the datagram and
    // the two lengths gives a JOIN whose IPv4 address (or what follows it)
    // is missing, or one longer than the largest (with an IPv6 address).
    auto refit = [](std::vector<uint8_t> datagram) {
        const uint32_t root = static_cast<uint32_t>(datagram.size() - ROOT_PDU_OFFSET);
        const uint32_t join = static_cast<uint32_t>(datagram.size() - ROOT_DATA_OFFSET);
        datagram[ROOT_PDU_OFFSET] = static_cast<uint8_t>(0x70 | (root >> 8));
        datagram[ROOT_PDU_OFFSET + 1] = static_cast<uint8_t>(root);
        datagram[ROOT_DATA_OFFSET] = static_cast<uint8_t>(0x70 | (join >> 8));
        datagram[ROOT_DATA_OFFSET + 1] = static_cast<uint8_t>(join);
        return datagram;
    };
    // The cuts run from one missing byte to twenty. None of them may give an answer or, as checked
    // further down, a join request.
    for (size_t cut : {1u, 9u, 14u, 20u}) {
        SCOPED_TRACE(cut);
        EXPECT_TRUE(ToB(refit(std::vector<uint8_t>(whole.begin(), whole.end() - static_cast<long>(cut)))).empty());
    }
    std::vector<uint8_t> longer = whole;
    // An IPv6 address takes 12 bytes more than an IPv4 one, so 13 extra bytes make the JOIN one
    // byte longer than the largest valid form.
    longer.insert(longer.end(), 13, 0);
    longer = refit(longer);
    EXPECT_TRUE(ToB(longer).empty());
    EXPECT_TRUE(pair.b.listener.Take().empty());
    // The uncut datagram goes through the same path as a control. It gets no answer since the
    // listener holds the request, but the listener must have seen it, so the earlier silence came
    // from the lengths.
    EXPECT_EQ(ToB(whole).size(), 0u);
    EXPECT_EQ(pair.b.listener.Take(), (std::vector<std::string>{"join request"})) << "the whole JOIN is read";
}

TEST_F(SdtMemberJoin, TheSameJoinAgainIsAcceptedAgainAndAnotherMemberIdRefused)
{
    const CSessionID session = pair.a.Lead();
    ASSERT_TRUE(pair.a.sdt.AddMember(pair.a.peer, session));
    // Lets the join and its reciprocal finish, so that the copy of A's JOIN sent below meets a
    // member that is already established.
    pair.Run(300);
    const std::vector<uint8_t> again = pair.FirstWith("A:JOIN");
    ASSERT_FALSE(again.empty());
    pair.b.listener.Take();

    pair.b.Receive(pair.a.address, again);
    // The ACK is expected only after a tick, together with the JOIN_ACCEPT, which is why this test
    // does not use ToB for the repeated JOIN.
    pair.b.sdt.Tick();
    std::vector<std::string> answers;
    for (const FakeSocketLibC::Sent& sent : pair.b.sockets.TakeSent())
        for (const std::string& message : SdtMessages(sent.bytes))
            answers.push_back(message);
    EXPECT_EQ(answers, (std::vector<std::string>{"JOIN_ACCEPT", "ACK"}));
    EXPECT_TRUE(pair.b.listener.Take().empty()) << "nothing new: no join request";

    // The same channel with another member id.
    std::vector<uint8_t> other = again;
    // Skips the two flag-and-length bytes, the vector and the CID, then the high byte of the
    // member id. Flipping one bit of the low byte gives a different id whatever it was, for
    // example 1 becomes 65.
    other[ROOT_DATA_OFFSET + 3 + CID::BYTES + 1] ^= 0x40;
    EXPECT_EQ(ToB(other), (std::vector<std::string>{"JOIN_REFUSE 4"}));
}

TEST_F(SdtMemberJoin, TheReciprocalJoinFollowsTheSwitches)
{
    struct Case {
        const char* name;
        std::function<void(ISDT&)> configure;
        std::vector<std::string> answer;  // what A sends back to B's JOIN
        bool connects;
    };
    const Case cases[] = {
        {"accepted at once", [](ISDT&) {}, {"JOIN_ACCEPT"}, true},
        {"ignored", [](ISDT& sdt) { sdt.SetIgnoreReciprocalJoins(true); }, {}, false},
        {"refused with the code", [](ISDT& sdt) { sdt.SetReciprocalJoinRefusal(true, 3); }, {"JOIN_REFUSE 3"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The switches stay set on a stack, so each row gets its own pair instead of the one from
        // the fixture.
        SdtStackPairC fresh;
        ASSERT_TRUE(fresh.Start());
        c.configure(fresh.a.sdt);
        const CSessionID session = fresh.a.Lead();
        ASSERT_TRUE(fresh.a.sdt.AddMember(fresh.a.peer, session));
        fresh.Pump();
        // What A sent after B's reciprocal JOIN, base-layer messages only.
        std::vector<std::string> after;
        // A's own first JOIN comes before B's and must not be counted, so collecting starts once
        // B's JOIN has been seen. Wrapped messages such as ACK lack the JOIN prefix and are passed
        // over, while a JOIN sent again by A would be collected and fail the comparison.
        bool seen = false;
        for (const SdtStackPairC::Hop& hop : fresh.hops) {
            for (const std::string& message : hop.messages) {
                if (!hop.fromA && message == "JOIN")
                    seen = true;
                else if (seen && hop.fromA && message.rfind("JOIN", 0) == 0)
                    after.push_back(message);
            }
        }
        EXPECT_TRUE(seen);
        EXPECT_EQ(after, c.answer);
        EXPECT_EQ(fresh.a.Logged("0x80000000 Automatically accepting Join"), c.connects);
        // Connecting needs more traffic after the JOIN_ACCEPT, so the count is read after another
        // 500 ms; in the other two rows it must still be 0.
        fresh.Run(500);
        EXPECT_EQ(fresh.a.sdt.GetConnectedCount(session), c.connects ? 1 : 0);
    }
}

TEST_F(SdtMemberJoin, AReciprocalJoinWithoutAPendingJoinIsRejected)
{
    const CSessionID own = pair.b.Lead();
    // B does lead this channel but has sent no JOIN on it, so there is nothing for A's JOIN to be
    // the reciprocal of. B refuses with code 6 and does not ask the listener.
    EXPECT_EQ(ToB(JoinFor(pair.b.cid, own.Number())), (std::vector<std::string>{"JOIN_REFUSE 6"}));
    EXPECT_TRUE(pair.b.Logged("0x80000000 Automatically rejecting Join, since it was for the wrong reciprocal (" +
                              std::to_string(own.Number()) + ")"));
    EXPECT_TRUE(pair.b.listener.Take().empty());
}

TEST_F(SdtMemberJoin, AcceptJoinRefusalsLeaveTheRequestToRefuseJoin)
{
    pair.b.listener.answer = false;
    ToB(JoinFor(pair.b.cid));
    CSDTJoinRequest* request = pair.b.listener.lastRequest;
    ASSERT_NE(request, nullptr);
    const CSessionID led = pair.b.Lead();

    // The number is right but the leader is the peer, not the component that accepts, so the
    // leader check fails before any session is used.
    CSessionID foreign(pair.b.peer, 0, SDT_PROTOCOL_DMP, led.Number());
    EXPECT_FALSE(pair.b.sdt.AcceptJoin(pair.b.component, request, 64, 64, foreign));
    EXPECT_TRUE(pair.b.Logged(
        "SDT Couldn't Accept Join -- the component joining didn't match the response session leader"));
    // Here the leader is right, but B leads no session with the next number, so it is the lookup
    // that fails.
    CSessionID missing(pair.b.component, 0, SDT_PROTOCOL_DMP, static_cast<uint16_t>(led.Number() + 1));
    EXPECT_FALSE(pair.b.sdt.AcceptJoin(pair.b.component, request, 64, 64, missing));
    EXPECT_TRUE(pair.b.Logged("SDT Couldn't Accept Join -- the response session was not found"));
    EXPECT_EQ(pair.b.sdt.OpenJoinRequests(), 1u) << "not consumed";
    EXPECT_TRUE(pair.b.sockets.TakeSent().empty());

    // After two failed accepts the request is still open and can be refused with the caller's own
    // code. Refusing closes it, which takes the open count from 1 to 0.
    pair.b.sdt.RefuseJoin(pair.b.component, request, 9);
    std::vector<std::string> answers;
    for (const FakeSocketLibC::Sent& sent : pair.b.sockets.TakeSent()) {
        EXPECT_EQ(sent.destination, pair.a.address) << "to where the JOIN came from";
        for (const std::string& message : SdtMessages(sent.bytes))
            answers.push_back(message);
    }
    EXPECT_EQ(answers, (std::vector<std::string>{"JOIN_REFUSE 9"}));
    EXPECT_EQ(pair.b.sdt.OpenJoinRequests(), 0u);
    pair.b.sdt.RefuseJoin(pair.b.component, request, 9);
    EXPECT_TRUE(pair.b.sockets.TakeSent().empty()) << "a consumed request is not refused twice";
}

TEST_F(SdtMemberJoin, AMemberWhoseReciprocalJoinIsGivenUpRefusesAndLeavesWithoutLeaving)
{
    pair.a.sdt.SetIgnoreReciprocalJoins(true);
    const CSessionID session = pair.a.Lead();
    ASSERT_TRUE(pair.a.sdt.AddMember(pair.a.peer, session));
    // 1500 ms is enough for B to send its JOIN, repeat it three times without an answer and then
    // give up.
    pair.Run(1500);
    const std::vector<std::string> traffic = pair.TakeTraffic();
    EXPECT_EQ(std::count(traffic.begin(), traffic.end(), "B:JOIN"), 4) << "the JOIN and three re-sends";
    EXPECT_EQ(std::count(traffic.begin(), traffic.end(), "B:JOIN_REFUSE 6"), 1);
    // B ends its membership with the JOIN_REFUSE alone; a LEAVING as well would tell the leader
    // twice.
    EXPECT_EQ(std::count(traffic.begin(), traffic.end(), "B:LEAVING 1"), 0);
    // The session is looked up as B knows it, with the remote peer as leader, so this checks the
    // member's side and not A's.
    EXPECT_FALSE(pair.b.sdt.IsConnected(pair.b.component, CSessionID(pair.b.peer, 0, session.Protocol(),
                                                                     session.Number())));
    // The leader, never acknowledged either, has given up its own JOIN.
    EXPECT_EQ(pair.a.listener.Take(),
              (std::vector<std::string>{"disconnected " + std::to_string(session.Number()) + " 42 1"}));
}
