// Sessions between two SDT libraries linked in memory: the join both ways
// and the CONNECT handshake, data both ways, members removed, leaving and
// lost, CONNECT answered late or not at all, sessions destroyed, and the
// library's own handling when no listener takes an event.

#include "SdtStackPairC.h"

#include <gtest/gtest.h>

namespace {

// Each expected message must appear in order (others may lie between).
void ExpectInOrder(const std::vector<std::string>& traffic, const std::vector<std::string>& expected)
{
    // The position only moves forward and steps past each match, so a message expected twice must
    // also appear twice in the traffic.
    size_t at = 0;
    for (const std::string& want : expected) {
        while (at < traffic.size() && traffic[at] != want)
            ++at;
        // Stops at the first message not found. Later ones would fail as well, since the search is
        // already at the end, and would only repeat the report.
        if (at == traffic.size()) {
            std::string all;
            for (const std::string& message : traffic)
                all += message + " ";
            ADD_FAILURE() << "\"" << want << "\" missing or out of order in: " << all;
            return;
        }
        ++at;
    }
}

size_t CountOf(const std::vector<std::string>& traffic, const std::string& message)
{
    return static_cast<size_t>(std::count(traffic.begin(), traffic.end(), message));
}

class SdtSessionFlow : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running on a pair that did not start.
    void SetUp() override { ASSERT_TRUE(pair.Start()); }

    // A's session as B knows it: led by A's component in B's discovery.
    CSessionID AtB(const CSessionID& session) const
    {
        // Each library has its own key for A's component, so the leader is replaced by the key B
        // uses. Interface, protocol and number are the same on both sides.
        return CSessionID(pair.b.peer, session.Interface(), session.Protocol(), session.Number());
    }

    // A's sessions of both protocols on one channel, B connected to both;
    // the listeners' calls and the traffic so far are cleared.
    std::pair<CSessionID, CSessionID> ConnectedToTwo()
    {
        const CSessionID dmp = pair.Connected(SDT_PROTOCOL_DMP);
        // The second session shares the channel of the first, so adding the peer has to connect it
        // and needs no second channel.
        const CSessionID test = pair.a.Lead(SDT_PROTOCOL_TEST);
        EXPECT_TRUE(pair.a.sdt.AddMember(pair.a.peer, test));
        pair.Run(300);
        // Cleared after the run, so that tests see just the calls and messages they cause
        // themselves.
        pair.a.listener.Take();
        pair.b.listener.Take();
        pair.TakeTraffic();
        return {dmp, test};
    }

    SdtStackPairC pair;
};

} // namespace

TEST_F(SdtSessionFlow, AddMemberJoinsBothWaysConnectsAndCarriesDataBothWays)
{
    const CSessionID session = pair.a.Lead(SDT_PROTOCOL_TEST);
    ASSERT_TRUE(session.Valid());
    ASSERT_TRUE(pair.a.sdt.AddMember(pair.a.peer, session));
    pair.Run(300);

    const std::string association = std::to_string(session.Number());
    ExpectInOrder(pair.TakeTraffic(), {"A:JOIN", "B:JOIN_ACCEPT", "B:JOIN", "A:JOIN_ACCEPT", "A:ACK", "B:ACK",
                                       "A:CONNECT", "B:CONNECT_ACCEPT " + association});
    EXPECT_EQ(pair.a.listener.Take(), (std::vector<std::string>{"connected " + association}));
    // B's listener is asked about the JOIN and the CONNECT. A's hears of the finished connection
    // alone, because A's library accepts the JOIN that comes back by itself, as the log shows.
    EXPECT_EQ(pair.b.listener.Take(), (std::vector<std::string>{"join request", "connect request " + association}));
    EXPECT_EQ(pair.a.sdt.GetConnectedCount(session), 1);
    EXPECT_TRUE(pair.b.sdt.IsConnected(pair.b.component, AtB(session)));
    EXPECT_TRUE(pair.b.Logged("0x80000000 Triggering reciprocal join"));
    EXPECT_TRUE(pair.a.Logged("0x80000000 Automatically accepting Join"));

    const uint8_t down[] = {1, 2, 3};
    ASSERT_TRUE(pair.a.sdt.Send(pair.a.component, session, -1, down, 3, SdtSendOptions()));
    const uint8_t up[] = {9, 8};
    // B sends under the identity of A's session although the data travels on B's own channel. A's
    // library turns it back into A's session, which is checked below.
    ASSERT_TRUE(pair.b.sdt.Send(pair.b.component, AtB(session), -1, up, 2, SdtSendOptions()));
    pair.Run(200);
    ASSERT_EQ(pair.b.handler.packets.size(), 1u);
    ASSERT_EQ(pair.b.handler.packets[0].size(), 1u);
    const CollectingHandlerC::Entry& atB = pair.b.handler.packets[0][0];
    EXPECT_EQ(atB.receiver, pair.b.component);
    EXPECT_EQ(atB.session, AtB(session));
    EXPECT_EQ(atB.data, (std::vector<uint8_t>{1, 2, 3}));
    ASSERT_EQ(pair.a.handler.packets.size(), 1u);
    const CollectingHandlerC::Entry& atA = pair.a.handler.packets[0].at(0);
    EXPECT_EQ(atA.receiver, pair.a.component);
    EXPECT_EQ(atA.session, session) << "a member's data names the session it belongs to";
    EXPECT_EQ(atA.data, (std::vector<uint8_t>{9, 8}));

    // Quiet for a long time: the ACK requests every 4 s keep both channels.
    pair.Run(20000);
    // Twenty seconds is four times the channels' expiry of 5 s, so either side would have been
    // reported by now if the requests had not kept it.
    EXPECT_TRUE(pair.a.listener.Take().empty());
    EXPECT_TRUE(pair.b.listener.Take().empty());
    EXPECT_EQ(pair.a.sdt.GetConnectedCount(session), 1);
}

TEST_F(SdtSessionFlow, RemoveMemberSendsDisconnectThenLeave)
{
    const CSessionID session = pair.Connected();
    pair.TakeTraffic();
    pair.a.sdt.RemoveMember(pair.a.peer, session);
    pair.Run(200);
    ExpectInOrder(pair.TakeTraffic(), {"A:DISCONNECT", "A:LEAVE"});
    EXPECT_EQ(pair.a.sdt.GetConnectedCount(session), 0);
    // A lets go of the member without waiting for B, whose listener has so far merely been asked.
    EXPECT_FALSE(pair.a.sdt.IsChannelMember(pair.a.peer, session));
    // B heard DISCONNECT and LEAVE while connected: its listener decides.
    const std::string number = std::to_string(session.Number());
    EXPECT_EQ(pair.b.listener.Take(),
              (std::vector<std::string>{"disconnect request " + number, "disconnect request " + number}));
}

TEST_F(SdtSessionFlow, LeaveSessionSendsDisconnectingAndLeaving)
{
    const CSessionID session = pair.Connected();
    pair.TakeTraffic();
    pair.b.sdt.LeaveSession(pair.b.component, AtB(session), 3);
    pair.Run(200);
    const std::string number = std::to_string(session.Number());
    // The reason given to LeaveSession travels in DISCONNECTING. The LEAVING that follows carries
    // 6, because it results from the last session on the channel being left.
    ExpectInOrder(pair.TakeTraffic(), {"B:DISCONNECTING " + number + " 3", "B:LEAVING 6"});
    EXPECT_FALSE(pair.b.sdt.IsConnected(pair.b.component, AtB(session)));
    // One call for each message: first the session ends with the caller's reason, then the channel
    // membership with 6.
    EXPECT_EQ(pair.a.listener.Take(), (std::vector<std::string>{"left " + number + " 3", "left " + number + " 6"}));
    EXPECT_FALSE(pair.a.sdt.IsChannelMember(pair.a.peer, session)) << "LEAVING released the member";
}

TEST_F(SdtSessionFlow, ASilentMemberOfTwoSessionsIsLostInEachAndSentOneLeave)
{
    const auto [dmp, test] = ConnectedToTwo();
    ASSERT_EQ(pair.a.sdt.GetConnectedCount(test), 1);
    // Returning true loses the datagram, so A hears nothing from B while B still hears A.
    pair.drop = [](bool fromA, const FakeSocketLibC::Sent&) { return !fromA; };
    pair.TakeTraffic();
    // Asked at 4 s, lost once the request has gone unanswered for the
    // channel's expiry (5 s).
    pair.Run(9500);
    const std::string number = std::to_string(dmp.Number());
    std::vector<std::string> lost;
    // The silence can bring other calls as well, so just the losses are picked out.
    for (const std::string& call : pair.a.listener.Take())
        if (call.rfind("lost ", 0) == 0)
            lost.push_back(call);
    // Both sessions share one channel and so have the same number, which is why the two lines are
    // alike.
    EXPECT_EQ(lost, (std::vector<std::string>{"lost " + number, "lost " + number}));
    // LEAVE concerns membership of the channel, not of a session, so one is enough for both.
    EXPECT_EQ(CountOf(pair.TakeTraffic(), "A:LEAVE"), 1u);
    EXPECT_EQ(pair.a.sdt.GetConnectedCount(dmp), 1) << "the listener decides what becomes of the sessions";
}

TEST_F(SdtSessionFlow, UnansweredConnectIsReportedAfter1200MsAndTheMemberLeaves)
{
    // The listener still takes its events but no longer answers them, so the test has to accept
    // the JOIN itself below.
    pair.b.listener.answer = false;
    const CSessionID session = pair.a.Lead();
    ASSERT_TRUE(pair.a.sdt.AddMember(pair.a.peer, session));
    pair.Pump();
    // B's listener accepts the JOIN by hand and leaves CONNECT unanswered.
    ASSERT_NE(pair.b.listener.lastRequest, nullptr);
    SdtSessionOptions options;
    // The channel back to the leader is created with the parameters the JOIN asked for.
    options.params = pair.b.listener.lastRequest->params;
    CSessionID response;
    ASSERT_TRUE(pair.b.sdt.CreateSession(pair.b.component, 0, SDT_PROTOCOL_INTERNAL, response, options));
    ASSERT_TRUE(pair.b.sdt.AcceptJoin(pair.b.component, pair.b.listener.lastRequest, 64, 64, response));
    pair.Run(200);
    // CONNECT goes out once the join is complete both ways, which needed the AcceptJoin above.
    ASSERT_EQ(CountOf(pair.Traffic(), "A:CONNECT"), 1u);
    pair.TakeTraffic();
    pair.a.listener.Take();

    // CONNECT left at some point in the 200 ms run. Here at most 1200 ms have passed since then,
    // and after the next 300 ms at least 1300, so the two checks lie on either side of the limit.
    pair.Run(1000);
    EXPECT_TRUE(pair.a.listener.Take().empty()) << "not before 1200 ms";
    pair.Run(300);
    const std::string number = std::to_string(session.Number());
    EXPECT_EQ(pair.a.listener.Take(), (std::vector<std::string>{"disconnected " + number + " 12 1"}));
    EXPECT_EQ(CountOf(pair.TakeTraffic(), "A:LEAVE"), 1u);
    // The first session on this channel was also the last to hold the member, so it leaves the
    // channel along with the session.
    EXPECT_EQ(pair.a.sdt.GetMemberCount(session), 0);
}

TEST_F(SdtSessionFlow, UnansweredConnectKeepsAMemberThatAnotherSessionHolds)
{
    const CSessionID first = pair.Connected(SDT_PROTOCOL_DMP);
    const CSessionID second = pair.a.Lead(SDT_PROTOCOL_TEST);
    ASSERT_EQ(second.Number(), first.Number()) << "shareable sessions share the channel";
    // Switched off after the first session is connected, so that the CONNECT of the second is the
    // one left unanswered.
    pair.b.listener.answer = false;
    ASSERT_TRUE(pair.a.sdt.AddMember(pair.a.peer, second));
    pair.TakeTraffic();
    pair.a.listener.Take();
    pair.Run(1500);
    EXPECT_EQ(pair.a.listener.Take(),
              (std::vector<std::string>{"disconnected " + std::to_string(second.Number()) + " 12 1"}));
    // The first session is still connected over the same channel, so a LEAVE would cut it off too.
    EXPECT_EQ(CountOf(pair.TakeTraffic(), "A:LEAVE"), 0u);
    EXPECT_TRUE(pair.a.sdt.IsChannelMember(pair.a.peer, first));
}

TEST_F(SdtSessionFlow, AddMemberOfTheLeaderItselfIsLoggedAndSendsNothing)
{
    const CSessionID session = pair.a.Lead();
    // Clears what creating the session may have sent, so that the check at the end covers
    // AddMember alone.
    pair.a.sockets.TakeSent();
    EXPECT_FALSE(pair.a.sdt.AddMember(pair.a.component, session));
    const std::vector<RecordingLogC::Line> lines = pair.a.log.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().text,
              "SDT Error: Leader 0x80000000 Attempted to join self to session " + std::to_string(session.Number()));
    EXPECT_EQ(lines.back().level, 1);
    EXPECT_TRUE(pair.a.sockets.TakeSent().empty());
}

TEST_F(SdtSessionFlow, ConnectForAConnectedSessionIsAcceptedAgainWithoutTheListener)
{
    const CSessionID session = pair.Connected();
    pair.b.listener.Take();
    pair.TakeTraffic();
    // AddMember of a connected member sends CONNECT again at once.
    ASSERT_TRUE(pair.a.sdt.AddMember(pair.a.peer, session));
    pair.Run(300);
    ExpectInOrder(pair.TakeTraffic(), {"A:CONNECT", "B:CONNECT_ACCEPT " + std::to_string(session.Number())});
    // B's library knows the session is connected and answers the repeated CONNECT itself; the
    // listener is not asked a second time.
    EXPECT_TRUE(pair.b.listener.Take().empty());
    EXPECT_EQ(pair.a.sdt.GetConnectedCount(session), 1);
}

TEST_F(SdtSessionFlow, LeavingFromAMemberOfTwoSessionsIsReportedForEachAndAnsweredByNothing)
{
    const auto [dmp, test] = ConnectedToTwo();
    ASSERT_EQ(pair.a.sdt.GetConnectedCount(test), 1);
    pair.TakeTraffic();

    // B's member leaves A's channel while connected to both sessions (as a
    // member does that handles a LEAVE itself).
    SdtLeaving leaving;
    // The leader's CID and the channel number together name A's channel. Member id 1 is the first
    // MID handed out there, which is B's.
    leaving.leader = pair.a.cid;
    leaving.channel = dmp.Number();
    leaving.memberId = 1;
    leaving.reason = 9;
    pair.b.sockets.TakeSent();
    // Handed straight to A as if it came from B's address. Nothing is pumped afterwards, so any
    // answer would still be waiting in A's sockets when they are checked.
    pair.a.Receive(pair.b.address,
                   SdtDatagramFrom(pair.b.cid, [&](uint8_t* out, size_t room) { return PackLeaving(out, room, leaving); }));
    const std::string number = std::to_string(dmp.Number());
    EXPECT_EQ(pair.a.listener.Take(), (std::vector<std::string>{"left " + number + " 9", "left " + number + " 9"}));
    EXPECT_TRUE(pair.a.sockets.TakeSent().empty()) << "a LEAVING is answered by nothing";
    // Membership of the channel ends at once, whereas the sessions still count B as connected
    // until the listener acts.
    EXPECT_FALSE(pair.a.sdt.IsChannelMember(pair.a.peer, dmp));
    EXPECT_EQ(pair.a.sdt.GetConnectedCount(dmp), 1) << "the listener decides what becomes of the sessions";
}

TEST_F(SdtSessionFlow, DestroySessionOfTheLastSessionSendsLeaveAndOfOneOfTwoKeepsTheChannel)
{
    const auto [dmp, test] = ConnectedToTwo();

    pair.a.sdt.DestroySession(dmp);
    pair.Run(200);
    std::vector<std::string> traffic = pair.TakeTraffic();
    EXPECT_EQ(CountOf(traffic, "A:DISCONNECT"), 1u);
    EXPECT_EQ(CountOf(traffic, "A:LEAVE"), 0u) << "the other session holds the member";
    // -1 means the session is unknown; a session that exists without connected members would give
    // 0.
    EXPECT_EQ(pair.a.sdt.GetConnectedCount(dmp), -1);
    EXPECT_EQ(pair.a.sdt.GetConnectedCount(test), 1);
    EXPECT_TRUE(pair.a.sdt.IsChannelMember(pair.a.peer, test));

    pair.a.sdt.DestroySession(test);
    pair.Run(200);
    traffic = pair.TakeTraffic();
    // With no session left to hold the member, the same call now also sends LEAVE and takes the
    // channel down.
    ExpectInOrder(traffic, {"A:DISCONNECT", "A:LEAVE"});
    EXPECT_FALSE(pair.a.sdt.IsChannelMember(pair.a.peer, test));
    EXPECT_EQ(pair.a.sdt.GetLeaderBacklog(test), -1) << "the channel is gone";
}

TEST_F(SdtSessionFlow, LeaveSessionOfOneOfTwoSessionsKeepsTheMemberOnTheChannel)
{
    const auto [dmp, test] = ConnectedToTwo();

    pair.b.sdt.LeaveSession(pair.b.component, AtB(dmp), 1);
    pair.Run(200);
    std::vector<std::string> traffic = pair.TakeTraffic();
    EXPECT_EQ(CountOf(traffic, "B:DISCONNECTING " + std::to_string(dmp.Number()) + " 1"), 1u);
    // LEAVING would end the other session as well, so it waits until the last one is left, as the
    // second half shows.
    EXPECT_EQ(CountOf(traffic, "B:LEAVING 6"), 0u);
    EXPECT_TRUE(pair.b.sdt.IsConnected(pair.b.component, AtB(test)));

    pair.b.sdt.LeaveSession(pair.b.component, AtB(test), 1);
    pair.Run(200);
    EXPECT_EQ(CountOf(pair.TakeTraffic(), "B:LEAVING 6"), 1u);
}

TEST_F(SdtSessionFlow, WithoutAListenerTheMemberHandlesLeaveExpiryItself)
{
    const CSessionID session = pair.Connected();
    // Taken away after connecting, because the listener is what answers the JOIN and the CONNECT.
    pair.b.sdt.SetSessionListener(nullptr, 0);
    pair.TakeTraffic();
    pair.a.sdt.RemoveMember(pair.a.peer, session);
    pair.Run(200);
    EXPECT_TRUE(pair.b.Logged("Leave command to 0x80000000 processed internally"));
    // With a listener B would just be asked, as in RemoveMemberSendsDisconnectThenLeave. Without
    // one the library answers the LEAVE with LEAVING itself.
    ExpectInOrder(pair.TakeTraffic(), {"A:DISCONNECT", "A:LEAVE", "B:LEAVING 11"});

    // Joined again, then the leader falls silent: the member expires.
    pair.b.sdt.SetSessionListener(&pair.b.listener, 7);
    const CSessionID again = pair.Connected();
    pair.b.sdt.SetSessionListener(nullptr, 0);
    // Now A's datagrams are the ones lost, so B hears nothing from its leader.
    pair.drop = [](bool fromA, const FakeSocketLibC::Sent&) { return fromA; };
    pair.TakeTraffic();
    // Six seconds go past the expiry of 5 s and leave some margin for the last datagram that got
    // through.
    pair.Run(6000);
    EXPECT_TRUE(pair.b.Logged("Session Expiry on 0x80000000 processed internally"));
    EXPECT_EQ(CountOf(pair.TakeTraffic(), "B:LEAVING 7"), 1u);
    EXPECT_TRUE(pair.b.sdt.IsConnected(pair.b.component, AtB(again)))
        << "the session stays until LeaveSession or DestroyComponent";
}

TEST_F(SdtSessionFlow, SocketFailuresReachTheLeaderAndExpireTheMembers)
{
    const CSessionID session = pair.Connected(SDT_PROTOCOL_DMP);
    const std::string number = std::to_string(session.Number());
    // B's receive socket of A's group: its member expires at once.
    int32_t receive = -1;
    // False asks for the sockets that receive groups, true for the standard ones, as used for A
    // below.
    ASSERT_EQ(pair.b.sdt.GetSockets(false, &receive, 1), 1);
    pair.b.sdt.HandleSocketFailure(receive);
    // No time has been run since the failure, so the expiry comes from the call itself and not
    // from the 5 s of silence.
    EXPECT_EQ(pair.b.listener.Take(), (std::vector<std::string>{"expired " + number}));

    // A's standard socket carries A's channel: the interface is down and
    // the led session reported; the channel stays while it holds it.
    int32_t standard = -1;
    ASSERT_EQ(pair.a.sdt.GetSockets(true, &standard, 1), 1);
    pair.a.sdt.HandleSocketFailure(standard);
    const std::vector<std::string> calls = pair.a.listener.Take();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "down 0");
    // One report for the led session, after the interface has been reported down.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "socket failure " + number), 1);
    EXPECT_EQ(pair.a.sdt.GetConnectedCount(session), 1);
    // The session can still be destroyed in the normal way after its socket has failed.
    pair.a.sdt.DestroySession(session);
    EXPECT_EQ(pair.a.sdt.GetConnectedCount(session), -1);
}

TEST_F(SdtSessionFlow, WithoutAListenerAMemberThatLosesSequenceLeavesWithReason8)
{
    const CSessionID session = pair.Connected();
    pair.b.sdt.SetSessionListener(nullptr, 0);
    // The first data wrapper and every retransmission of it are lost.
    int dataDatagrams = 0;
    // Counts A's data datagrams and lets the second through. The first is lost, so B sees a gap
    // when the second arrives; the third and later ones are the retransmissions B's NAKs ask for,
    // and they are lost too.
    pair.drop = [&](bool fromA, const FakeSocketLibC::Sent& sent) {
        const std::vector<std::string> messages = SdtMessages(sent.bytes);
        if (!fromA || std::find(messages.begin(), messages.end(), "DATA 2") == messages.end())
            return false;
        return ++dataDatagrams != 2;
    };
    SdtSendOptions flush;
    // Each Send leaves in its own datagram. Packed together, both messages would be lost at once
    // and B would have nothing to tell it of a gap.
    flush.flushAfter = true;
    const uint8_t data[] = {1};
    ASSERT_TRUE(pair.a.sdt.Send(pair.a.component, session, -1, data, 1, flush));
    ASSERT_TRUE(pair.a.sdt.Send(pair.a.component, session, -1, data, 1, flush));
    // Four NAKs, and the gap standing for the channel's expiry (5 s).
    pair.Run(4800);
    EXPECT_FALSE(pair.b.Logged("Lost sequence on 0x80000000 processed internally"));
    // Brings the gap from 4.8 s to 5.3 s, past the expiry of 5 s. The NAKs had gone unanswered
    // before that, but they are not enough by themselves.
    pair.Run(500);
    EXPECT_TRUE(pair.b.Logged("Lost sequence on 0x80000000 processed internally"));
    const std::vector<std::string> traffic = pair.TakeTraffic();
    EXPECT_GE(std::count(traffic.begin(), traffic.end(), "B:NAK"), 4);
    EXPECT_EQ(std::count(traffic.begin(), traffic.end(), "B:LEAVING 8"), 1);
}
