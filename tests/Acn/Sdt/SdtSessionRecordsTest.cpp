// The session records: identifiers as map keys, session-number allocation,
// the channel's session slots and the expiry of unanswered CONNECTs.

#include "Acn/Sdt/CChannelID.h"
#include "Acn/Sdt/CSDTComponent.h"
#include "Acn/Sdt/CSDTSession.h"
#include "Acn/Sdt/CSessionID.h"
#include "SdtFakes.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Tests the session bookkeeping directly, without sockets or a running SDT library. Identifiers
// are checked for order and validity, a component for handing out session numbers and keeping
// registrations, a channel for which sessions may share it, and a session for moving members from
// joined and pending to connected or timed out. Time is passed in as plain numbers, so expiry
// needs no waiting. LOCAL is a handle with bit 31 set, which makes it negative as a signed value.
constexpr int32_t LOCAL = static_cast<int32_t>(0x80000001u);

// Enters each number among the led sessions, since that is where the allocator looks for numbers
// in use. A failed allocation does not stop the loop, so the result has count entries regardless.
std::vector<uint16_t> Allocate(CSDTComponent& component, int count)
{
    std::vector<uint16_t> numbers;
    for (int i = 0; i < count; ++i) {
        uint16_t number = 0;
        EXPECT_TRUE(component.AllocateSessionNumber(number));
        numbers.push_back(number);
        component.LedSessions().insert(CSessionID(LOCAL, 0, 1, number));
    }
    return numbers;
}

} // namespace

TEST(SdtSessionRecords, SessionIdsAreKeysOrderedByLeaderFirst)
{
    std::map<CSessionID, int> sessions;
    sessions[CSessionID(5, 0, 1, 9)] = 1;
    sessions[CSessionID(5, 0, 2, 9)] = 2;  // differs only in protocol: a key of its own
    EXPECT_EQ(sessions.size(), 2u);

    // The leader decides, compared unsigned: a remote handle (5) before a
    // local one (bit 31), whatever the other fields.
    EXPECT_LT(CSessionID(5, 9, 2, 65535), CSessionID(LOCAL, 0, 0, 1));
    // Between two local handles the lower comes first, although its session number, 1, is above
    // the other's 0.
    EXPECT_LT(CSessionID(LOCAL, 0, 0, 1), CSessionID(static_cast<int32_t>(0x80000002u), 0, 0, 0));
    // Then the number, the interface, the protocol.
    EXPECT_LT(CSessionID(5, 3, 2, 1), CSessionID(5, 0, 0, 2));
    // Leader and number are equal here, so interface 0 wins over 1 even though its protocol, 2, is
    // the higher.
    EXPECT_LT(CSessionID(5, 0, 2, 1), CSessionID(5, 1, 0, 1));
    EXPECT_LT(CSessionID(5, 1, 0, 1), CSessionID(5, 1, 1, 1));

    EXPECT_FALSE(CSessionID().Valid());
    // Number 0 is valid in an identifier, although the allocator does not hand it out.
    EXPECT_TRUE(CSessionID(5, 0, 1, 0).Valid());
    EXPECT_FALSE(CSessionID(5, 0, CSessionID::NO_PROTOCOL, 3).Valid());

    const CSessionID session(LOCAL, 1, 2, 40);
    // A channel identifier is the session's without the protocol, so sessions differing only in
    // protocol map to one channel. Session(2) puts the protocol back.
    const CChannelID channel = CChannelID::OfSession(session);
    EXPECT_EQ(channel, CChannelID(LOCAL, 1, 40));
    EXPECT_EQ(channel.Session(2), session);
    // Channels also compare the number before the interface: 1 on interface 7 precedes 2 on
    // interface 0.
    EXPECT_LT(CChannelID(5, 7, 1), CChannelID(5, 0, 2));
}

TEST(SdtSessionRecords, SessionNumbersSkipZeroAndNumbersInUse)
{
    CSDTComponent wrapping(0xFFFF);
    // After 65535 the 16-bit counter wraps to 0, which is skipped, giving 1 and then 2.
    EXPECT_EQ(Allocate(wrapping, 3), (std::vector<uint16_t>{65535, 1, 2}));

    CSDTComponent busy(7);
    busy.LedSessions().insert(CSessionID(LOCAL, 0, 1, 7));
    // Number 8 counts as taken despite its different interface and protocol, so the search from 7
    // ends at 9.
    busy.LedSessions().insert(CSessionID(LOCAL, 1, 2, 8));
    uint16_t number = 0;
    ASSERT_TRUE(busy.AllocateSessionNumber(number));
    EXPECT_EQ(number, 9);
    EXPECT_EQ(busy.NextSessionNumber(), 10);

    CSDTComponent zero(0);
    EXPECT_EQ(Allocate(zero, 1), (std::vector<uint16_t>{1}));

    // Every number but 0 in use: no number is left.
    CSDTComponent full(1);
    // The counter is wider than 16 bits because a uint16_t would wrap from 65535 to 0 and the loop
    // would never end.
    for (uint32_t n = 1; n <= 0xFFFF; ++n)
        full.LedSessions().insert(CSessionID(LOCAL, 0, 1, static_cast<uint16_t>(n)));
    EXPECT_FALSE(full.AllocateSessionNumber(number));
}

TEST(SdtSessionRecords, RegistrationsAreHeldOnceAndRemovedByPairOrAll)
{
    CSDTComponent component(1);
    component.AddRegistration(1, 0);
    component.AddRegistration(1, 0);
    component.AddRegistration(2, 0);
    component.AddRegistration(1, 1);
    EXPECT_EQ(component.Registrations().size(), 3u);
    component.RemoveRegistration(5, 0);  // no such protocol: nothing
    EXPECT_EQ(component.Registrations().size(), 3u);
    component.RemoveRegistration(1, 0);
    EXPECT_EQ(component.Registrations().size(), 2u);
    // An interface of -1 clears everything, not just protocol 2: (2, 0) and (1, 1) are both held
    // at this point, and both go.
    component.RemoveRegistration(2, -1);
    EXPECT_FALSE(component.HasRegistrations());
    component.AddRegistration(1, 0);
    // Protocol 0xFFFF does the same from the other side, removing (1, 0) without naming its
    // protocol.
    component.RemoveRegistration(0xFFFF, 0);
    EXPECT_FALSE(component.HasRegistrations());
}

TEST(SdtSessionRecords, ChannelSlotsFollowTheShareableRule)
{
    TestChannelC channel(CChannelID(LOCAL, 0, 5));
    CSDTSession dmp(CSessionID(LOCAL, 0, 1, 5), nullptr);
    CSDTSession test(CSessionID(LOCAL, 0, 2, 5), nullptr);
    CSDTSession internal(CSessionID(LOCAL, 0, 0, 5), nullptr);

    ASSERT_TRUE(channel.Set(1, &dmp, true));
    EXPECT_FALSE(channel.CanTake(2, false)) << "a session that is not shareable needs a channel of its own";
    EXPECT_FALSE(channel.CanTake(1, true)) << "one session per protocol";
    EXPECT_FALSE(channel.CanTake(3, true));
    ASSERT_TRUE(channel.Set(2, &test, true));
    EXPECT_EQ(channel.SessionCount(), 2);
    EXPECT_EQ(channel.Slot(2), &test);

    TestChannelC alone(CChannelID(LOCAL, 0, 6));
    ASSERT_TRUE(alone.Set(1, &dmp, false));
    EXPECT_FALSE(alone.CanTake(2, true));
    // Set enforces the rule itself, so a caller that skips CanTake is still refused, even for
    // protocol 0.
    EXPECT_FALSE(alone.Set(0, &internal, true));
    alone.Clear(1);
    EXPECT_TRUE(alone.Shareable()) << "the last slot cleared makes the channel shareable again";
    EXPECT_TRUE(alone.CanTake(2, true));
}

namespace {

// Notes the session number and member of each timeout. The session keeps a pointer to it, so the
// test declares it first.
class TimeoutRecorderC : public ISDTSessionOwner {
public:
    void OnConnectTimeout(const CSessionID& session, int32_t member) override
    {
        timeouts.push_back({session.Number(), member});
    }
    std::vector<std::pair<uint16_t, int32_t>> timeouts;
};

} // namespace

TEST(SdtSessionRecords, UnansweredConnectsExpireAfter1200Ms)
{
    TimeoutRecorderC owner;
    CSDTSession session(CSessionID(LOCAL, 0, 1, 4), &owner);
    // The deadline start + 1200 wraps to 944. Comparing the plain values would make 0xFFFFFF00
    // look long past it and expire the member at once.
    const uint32_t start = 0xFFFFFF00;  // the deadline wraps past 2^32
    session.AddJoined(11);
    session.AddJoined(12);
    session.AddJoined(13);
    session.AddPending(11, start);
    session.AddPending(12, start + 100);
    session.AddPending(13, start);

    // Connecting takes 13 out of the joined and pending members, so it does not time out with 11,
    // which was added at the same moment.
    session.MemberConnected(13);
    EXPECT_TRUE(session.IsConnected(13));
    EXPECT_FALSE(session.IsJoined(13));
    EXPECT_EQ(session.FirstConnected(), 13);

    session.ExpirePending(start + 1200);  // exactly at the deadline: not yet
    EXPECT_TRUE(owner.timeouts.empty());
    // Member 11 is 1 ms overdue, while 12, added 100 ms later, has until start + 1300. Expiry also
    // drops 11 from the joined members.
    session.ExpirePending(start + 1201);
    EXPECT_EQ(owner.timeouts, (std::vector<std::pair<uint16_t, int32_t>>{{4, 11}}));
    EXPECT_FALSE(session.IsJoined(11));
    EXPECT_TRUE(session.IsJoined(12));
    session.ExpirePending(start + 1301);
    EXPECT_EQ(owner.timeouts.size(), 2u);
    EXPECT_TRUE(session.Pending().empty());
    EXPECT_TRUE(session.IsConnected(13)) << "a connected member has no pending entry left";

    session.RemoveMember(13);
    EXPECT_EQ(session.FirstConnected(), -1);
}
