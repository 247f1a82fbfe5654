// The connection manager's connections: sharing, members, closing,
// reciprocal sessions and the local member's answers.

#include "ConnectFixture.h"

namespace {

using ConnectSessions = ConnectFixture;

TEST_F(ConnectSessions, TwentyMembersShareASessionAndTheTwentyFirstGetsANewOne)
{
    // Members 100 to 119 fill the first session with its 20; member 120 is the first that no
    // longer fits.
    const CSessionID first = ConnectMember(100);
    for (int32_t member = 101; member < 120; ++member)
        EXPECT_EQ(ConnectMember(member), first) << member;
    const CSessionID second = ConnectMember(120);
    EXPECT_NE(second, first);
    EXPECT_EQ(sdt.created.size(), 2u);
    EXPECT_EQ(sdt.members[first].size(), 20u);
    // Another interface or protocol never shares.
    CSessionID other;
    // The second session holds one member and has plenty of room, so only the different protocol
    // keeps this connection out of it.
    ASSERT_TRUE(manager.Connect(LOCAL, 200, 2, INTERFACE, other));
    EXPECT_NE(other, second);
    // A new session of the default parameters asks for a multicast group.
    EXPECT_EQ(sdt.created[0].options.addressMode, 1);
    EXPECT_EQ(sdt.created[0].options.reciprocalQueueLimit, 10u);
    EXPECT_EQ(sdt.created[0].options.reciprocalNakSpanLimit, 5u);
    EXPECT_EQ(sdt.created[0].options.params, (SDTChannelParams{5, false, 2, 10, 20}));
}

TEST_F(ConnectSessions, SharingKindsZeroAndOneGiveEveryConnectionItsOwnSession)
{
    // Both kinds open a session per connection; they differ in the address mode, where the kind
    // without a group asks SDT for mode 0 instead of 1.
    for (const int32_t kind : {ACNSharingOption::NEW_SESSION, ACNSharingOption::NEW_SESSION_NO_GROUP}) {
        sdt.created.clear();
        ACNSharingOption sharing;
        sharing.kind = kind;
        manager.SetSessionSharing(sharing);
        // The member numbers depend on the kind (300 and 301, then 310 and 311), so the second
        // round does not reuse members of the first.
        EXPECT_NE(ConnectMember(300 + kind * 10), ConnectMember(301 + kind * 10));
        ASSERT_EQ(sdt.created.size(), 2u);
        EXPECT_EQ(sdt.created[0].options.addressMode, kind == 0 ? 1 : 0);
    }
}

TEST_F(ConnectSessions, AConnectionWithOtherOptionsIsNotShared)
{
    const CSessionID first = ConnectMember(100);
    // Options belong to a connection, so a session is shared only with connections that want the
    // same ones. Member 101 therefore gets its own session, and once the default is back member
    // 102 joins the first one again.
    manager.SetReconnect({ACNRetryOption::COUNTED, 3});
    EXPECT_NE(ConnectMember(101), first);
    manager.SetReconnect({});
    EXPECT_EQ(ConnectMember(102), first);
}

TEST_F(ConnectSessions, SharingByParametersUsesARecordCopyForReciprocalSessions)
{
    ACNSharingOption sharing;
    sharing.kind = ACNSharingOption::PARAMETERS;
    sharing.params.channel.expiry = 9;
    manager.SetSessionSharing(sharing);
    CSDTJoinRequest request;
    // Stands for a JOIN from component 55 for its session 7; the channel carries no protocol, as a
    // JOIN is about the whole session.
    request.remoteChannel = CSessionID(55, INTERFACE, CSessionID::NO_PROTOCOL, 7);
    manager.OnJoinRequest(0, LOCAL, &request);
    ASSERT_EQ(sdt.created.size(), 1u);
    // A reciprocal session takes the shared parameters, here expiry 9, but not their multicast
    // group. The address mode is changed in a copy, so the option still says 1 and the ordinary
    // connection made afterwards gets its group.
    EXPECT_EQ(sdt.created[0].options.addressMode, 0);
    EXPECT_EQ(sdt.created[0].options.params.expiry, 9);
    EXPECT_EQ(manager.GetSessionSharing().params.addressMode, 1) << "the option's record was changed";
    ConnectMember(100);
    EXPECT_EQ(sdt.created.back().options.addressMode, 1);
}

TEST_F(ConnectSessions, AddMemberAnswers)
{
    CSessionID session;
    ASSERT_TRUE(manager.CreateConnection(LOCAL, 1, INTERFACE, session));
    // Three ways to fail: a negative member, a session the manager does not have, and a refusal by
    // SDT. None of them stops the same member from being added later.
    EXPECT_FALSE(manager.AddMember(session, -1));
    EXPECT_FALSE(manager.AddMember(CSessionID(LOCAL, INTERFACE, 1, 99), 100));
    sdt.acceptAdd = false;
    EXPECT_FALSE(manager.AddMember(session, 100));
    sdt.acceptAdd = true;
    EXPECT_TRUE(manager.AddMember(session, 100));
    // -1 marks a first attempt that has not failed yet.
    EXPECT_EQ(manager.PendingCount(session, 100), -1);

    // A reciprocal connection sends nothing.
    CSDTJoinRequest request;
    request.remoteChannel = CSessionID(55, INTERFACE, CSessionID::NO_PROTOCOL, 7);
    manager.OnJoinRequest(0, LOCAL, &request);
    const CSessionID reciprocal = sdt.created.back().session;
    const size_t adds = sdt.added.size();
    // Succeeds without asking SDT: the number of adds stays the same.
    EXPECT_TRUE(manager.AddMember(reciprocal, 56));
    EXPECT_EQ(sdt.added.size(), adds);
}

TEST_F(ConnectSessions, ClosingADmpSessionTwiceDestroysItOnce)
{
    const CSessionID session = ConnectMember(100);
    manager.CloseConnection(session);
    // The second close finds no connection, so SDT is not asked again; DMP is still told, and so
    // gets RemoveLeaderSession twice.
    manager.CloseConnection(session);
    EXPECT_EQ(sdt.destroyed, std::vector<CSessionID>{session});
    const std::string number = std::to_string(session.Number());
    EXPECT_EQ(dmp.Calls(), (std::vector<std::string>{"AddLeaderSession " + number, "RemoveLeaderSession " + number,
                                                     "RemoveLeaderSession " + number}));
    EXPECT_EQ(manager.ConnectionCount(), 0u);
    // Nothing of other protocols reaches DMP.
    manager.CloseConnection(ConnectMember(100, 2));
    // Still 3: opening and closing a session of protocol 2 adds no DMP call.
    EXPECT_EQ(dmp.Calls().size(), 3u);
}

TEST_F(ConnectSessions, RemoveMemberForgetsItAndItsRetries)
{
    const CSessionID session = ConnectMember(100);
    // Schedules a retry, so that the removal has something to cancel. A retry left behind would
    // add the member again after the caller removed it.
    manager.OnMemberDisconnected(0, 100, session, 12, 1);
    EXPECT_EQ(manager.PendingRetryCount(), 1u);
    manager.RemoveMember(session, 100);
    EXPECT_EQ(manager.PendingRetryCount(), 0u);
    EXPECT_FALSE(manager.PendingCount(session, 100));
    EXPECT_EQ(sdt.removed.size(), 1u);
    EXPECT_EQ(dmp.Calls().back(), "RemoveMember " + std::to_string(session.Number()) + " 100");
    // A late event of the removed member does nothing.
    notify.Clear();
    // The late events find no such member, so they neither report anything nor schedule a retry.
    manager.OnMemberDisconnected(0, 100, session, 12, 1);
    manager.OnMemberLost(0, 100, session);
    EXPECT_TRUE(notify.Lines().empty());
    EXPECT_EQ(manager.PendingRetryCount(), 0u);
}

TEST_F(ConnectSessions, AJoinIsAnsweredWithAReciprocalSessionOrRefusedWithReasonOne)
{
    // The NAK span limit comes first and the queue limit second; the answer below carries them as
    // 7 and 12 instead of the defaults 5 and 10.
    manager.SetReciprocalLimits(7, 12);
    CSDTJoinRequest request;
    request.remoteChannel = CSessionID(55, INTERFACE, CSessionID::NO_PROTOCOL, 7);
    manager.OnJoinRequest(0, LOCAL, &request);
    ASSERT_EQ(sdt.created.size(), 1u);
    const CSessionID reciprocal = sdt.created[0].session;
    // The session going back carries protocol 0, as it serves the whole remote session rather than
    // one protocol.
    EXPECT_EQ(reciprocal.Protocol(), 0u);
    EXPECT_EQ(sdt.created[0].options.addressMode, 0);
    ASSERT_EQ(sdt.joinAnswers.size(), 1u);
    EXPECT_TRUE(sdt.joinAnswers[0].accepted);
    EXPECT_EQ(sdt.joinAnswers[0].queueLimit, 12u);
    EXPECT_EQ(sdt.joinAnswers[0].nakSpanLimit, 7u);
    EXPECT_EQ(sdt.joinAnswers[0].response, reciprocal);
    // The remote leader counts as connected at once, without waiting for an event from SDT.
    EXPECT_EQ(manager.ConnectedState(reciprocal, 55), -1);

    sdt.acceptCreate = false;
    // The same JOIN again, now with SDT refusing to create a session: it still gets an answer, a
    // refusal with code 1, rather than silence.
    manager.OnJoinRequest(0, LOCAL, &request);
    ASSERT_EQ(sdt.joinAnswers.size(), 2u);
    EXPECT_FALSE(sdt.joinAnswers[1].accepted);
    EXPECT_EQ(sdt.joinAnswers[1].code, 1);
}

// Components discovery never found get at most MAX_STRANGER_SESSIONS
// answers at a time (the first refusal logged once); known ones always do,
// and a stranger's session that ends makes room again.
TEST_F(ConnectSessions, JoinsOfStrangersAreBoundedKnownComponentsAlwaysAnswered)
{
    constexpr int32_t FIRST_STRANGER = 1000;
    const auto join = [this](int32_t leader, uint32_t number) {
        CSDTJoinRequest request;
        request.remoteChannel = CSessionID(leader, INTERFACE, CSessionID::NO_PROTOCOL, number);
        manager.OnJoinRequest(0, LOCAL, &request);
        return sdt.joinAnswers.back().accepted;
    };
    const auto limit = static_cast<int32_t>(CACNConnect::MAX_STRANGER_SESSIONS);
    // Marks four strangers more than the limit: two are refused in the loop below, and two are
    // kept for the end of the test.
    for (int32_t i = 0; i <= limit + 3; ++i)
        discovery.SetState(FIRST_STRANGER + i, ConnectDiscoveryC::NO_ADDRESS);
    // The first MAX_STRANGER_SESSIONS joins are accepted and the next two refused, so the single
    // log line counted below stands for two refusals.
    for (int32_t i = 0; i <= limit + 1; ++i)
        EXPECT_EQ(join(FIRST_STRANGER + i, 7), i < limit) << i;
    EXPECT_EQ(manager.ConnectionCount(), CACNConnect::MAX_STRANGER_SESSIONS);
    EXPECT_EQ(sdt.joinAnswers.back().code, CACNConnect::REFUSE_NO_RECIPROCAL);
    int refusals = 0;
    for (const std::string& line : log.Texts())
        refusals += line.find("JOIN of an unknown component refused") != std::string::npos ? 1 : 0;
    EXPECT_EQ(refusals, 1);

    // A console discovery knows, even an inactive one, is answered.
    discovery.SetState(56, 2);
    // Answered although the strangers' places are all taken: known components do not use them up.
    EXPECT_TRUE(join(55, 7));
    EXPECT_TRUE(join(56, 7));
    // A stranger's session ends: the next stranger is answered.
    manager.OnMemberLost(0, FIRST_STRANGER, sdt.joinAnswers[0].response);
    // Exactly one place came free, so this stranger takes it and the next is refused again.
    EXPECT_TRUE(join(FIRST_STRANGER + limit + 2, 7));
    EXPECT_FALSE(join(FIRST_STRANGER + limit + 3, 7));
}

TEST_F(ConnectSessions, AReciprocalConnectionNeverRetriesAndClosesWhenEmpty)
{
    CSDTJoinRequest request;
    request.remoteChannel = CSessionID(55, INTERFACE, CSessionID::NO_PROTOCOL, 7);
    manager.OnJoinRequest(0, LOCAL, &request);
    const CSessionID reciprocal = sdt.created[0].session;
    // The lost member was the only one, so the session closes. The handler hears nothing, as the
    // connection was the remote side's wish and there is nothing to reconnect.
    manager.OnMemberLost(0, 55, reciprocal);
    EXPECT_EQ(manager.PendingRetryCount(), 0u);
    EXPECT_EQ(sdt.destroyed, std::vector<CSessionID>{reciprocal});
    EXPECT_EQ(manager.ConnectionCount(), 0u);
    EXPECT_TRUE(notify.Lines().empty());
}

TEST_F(ConnectSessions, TheReciprocalSessionClosesOnceNoProtocolOfTheRemoteSessionIsAccepted)
{
    CSDTJoinRequest request;
    request.remoteChannel = CSessionID(55, INTERFACE, CSessionID::NO_PROTOCOL, 7);
    manager.OnJoinRequest(0, LOCAL, &request);
    const CSessionID reciprocal = sdt.created[0].session;
    // Two protocols of one remote session: same leader, interface and number 7, so both depend on
    // the same reciprocal session.
    const CSessionID dmpSession(55, INTERFACE, 1, 7);
    const CSessionID testSession(55, INTERFACE, 2, 7);
    EXPECT_TRUE(manager.AcceptConnect(LOCAL, dmpSession));
    EXPECT_TRUE(manager.AcceptConnect(LOCAL, testSession));
    EXPECT_TRUE(manager.LeaveSession(LOCAL, dmpSession, 3));
    EXPECT_EQ(manager.ConnectionCount(), 1u) << "protocol 2 is still accepted";
    // Refusing counts like leaving. With dmpSession left and testSession refused no accepted
    // protocol remains, and the reciprocal session is destroyed.
    EXPECT_TRUE(manager.RefuseConnect(LOCAL, testSession, 3));
    EXPECT_EQ(manager.ConnectionCount(), 0u);
    EXPECT_EQ(sdt.destroyed, std::vector<CSessionID>{reciprocal});
    // Only the session of protocol 1 reaches DMP; accepting and refusing protocol 2 leaves no
    // call.
    EXPECT_EQ(dmp.Calls(), (std::vector<std::string>{"AddMemberSession 7 " + std::to_string(LOCAL),
                                                     "RemoveMemberSession 7 " + std::to_string(LOCAL)}));

    // A refused AcceptConnect undoes the DMP member session.
    sdt.acceptConnect = false;
    // DMP must not keep a member session that SDT did not accept, so the last call it sees is the
    // removal.
    EXPECT_FALSE(manager.AcceptConnect(LOCAL, dmpSession));
    EXPECT_EQ(dmp.Calls().back(), "RemoveMemberSession 7 " + std::to_string(LOCAL));
}

TEST_F(ConnectSessions, AfterStopNoHandlerIsCalledAndTheTablesAreEmpty)
{
    const CSessionID session = ConnectMember(100);
    manager.Stop();
    // Stop takes the manager off as SDT's listener, so SDT has nobody left to send events to.
    EXPECT_EQ(sdt.listener, nullptr);
    EXPECT_EQ(manager.ConnectionCount(), 0u);
    // Events and ticks may still arrive after Stop, for instance from a thread that was already on
    // its way. They must do nothing: no handler call, and no log line after the last one.
    manager.OnMemberConnected(0, 100, session);
    manager.OnInterfaceDown(0, 1);
    manager.Tick();
    EXPECT_TRUE(notify.Lines().empty());
    const auto texts = log.Texts();
    EXPECT_EQ(texts.front(), "CACNConnect Started");
    EXPECT_EQ(texts.back(), "CACNConnect Stopped");
}

} // namespace
