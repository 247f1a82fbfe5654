// Sessions and properties of a running framework over fake ACN libraries:
// control sessions, property writes by data type, Commit, Notification,
// joined sessions and the backlog.

#include "FrameworkRigC.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int PEER = 7;

class FrameworkSessionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.prepareDiscovery = [](RigDiscoveryC& discovery) {
            discovery.AddComponent(PEER, CID::NewCID(), "Qel", "Peer", CUUID());
        };
        framework = rig.Started();
        ASSERT_TRUE(framework->isStarted());
    }
    void TearDown() override { framework->Shutdown(nullptr); }

    // A control session to the peer with the peer in it.
    CSessionID Connected()
    {
        EXPECT_TRUE(framework->connectComponent(PEER, 0));
        CSessionID control;
        for (const SessionDefC& record : framework->Sessions())
            if (record.m_Type == SessionDefC::SESSION_CONTROL)
                control = record.m_Session;
        EXPECT_TRUE(control.Valid());
        rig.sdt->Connect(control, PEER);
        rig.dmp->Clear();
        return control;
    }

    FrameworkRigC rig;
    std::unique_ptr<BrenixFrameworkC> framework;
};

TEST_F(FrameworkSessionsTest, ConnectingTwiceUsesTheOneControlSession)
{
    bool member = true;
    EXPECT_TRUE(framework->connectComponent(PEER, 0, &member));
    EXPECT_FALSE(member);
    const auto sessions = framework->Sessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].m_Type, SessionDefC::SESSION_CONTROL);
    EXPECT_EQ(sessions[0].m_Remote, PEER);
    EXPECT_EQ(sessions[0].m_Owner, -1);
    EXPECT_EQ(sessions[0].m_Session.Leader(), framework->getLocalComponent());
    rig.sdt->Connect(sessions[0].m_Session, PEER);

    EXPECT_TRUE(framework->connectComponent(PEER, 0, &member));
    EXPECT_TRUE(member);
    EXPECT_EQ(framework->Sessions().size(), 1u);
    EXPECT_EQ(rig.sdt->AddCount(PEER), 1u);
    // A component discovery cannot reach on any interface.
    EXPECT_FALSE(framework->connectComponent(99, 0, &member));
    EXPECT_FALSE(member);
    EXPECT_FALSE(framework->connectComponent(-1, 0));
}

TEST_F(FrameworkSessionsTest, PropertyWritesCarryDescriptorsByDataType)
{
    const CSessionID session = Connected();
    struct Case {
        int type;
        std::uint32_t length;
        int result;
        const char* sent;  // null: nothing sent
    };
    const Case cases[] = {
        {7, 4, 0, "length 4 descriptors 1 7/4"},
        {12, 300, 0, "length 300 descriptors 1 12/300"},
        {5, 10, 0, "length 10 descriptors 10 5/1 5/1"},
        {2, 2, 0, "length 2 descriptors 1 2/2"},
        {10, 8, 0, "length 8 descriptors 1 10/8"},
        {13, 4, 1, nullptr},
        {0, 4, 1, nullptr},
        {5, 1025, 1, nullptr},
    };
    const std::vector<std::uint8_t> data(1100, 0x5A);
    for (const Case& c : cases) {
        rig.dmp->Clear();
        EXPECT_EQ(framework->SetPropertyValue(PEER, CDMPAddress(0x10000010), c.type, c.length, data.data(), 0),
                  c.result)
            << c.type;
        const auto sent = rig.dmp->Sent();
        if (c.sent == nullptr) {
            EXPECT_TRUE(sent.empty()) << c.type;
            continue;
        }
        ASSERT_EQ(sent.size(), 1u) << c.type;
        EXPECT_EQ(sent[0], "SetProperty " + std::to_string(session.Number()) + " 7 0x10000010 " + c.sent);
    }
    // A refused type is logged.
    const auto calls = rig.listener.Calls();
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const std::string& line) {
        return line.find("SetPropertyValue refused: data type 13, length 4") != std::string::npos;
    }));
    // No session with the component.
    EXPECT_EQ(framework->SetPropertyValue(99, CDMPAddress(1), 7, 4, data.data(), 0), 1);
    EXPECT_EQ(framework->GetPropertyValue(99, CDMPAddress(1)), 1);
    EXPECT_EQ(framework->GetPropertyValue(PEER, CDMPAddress(0x10000010)), 0);
    EXPECT_EQ(rig.dmp->Sent().back(), "GetProperty " + std::to_string(session.Number()) + " 7 0x10000010");
}

TEST_F(FrameworkSessionsTest, CommitAndNotificationNeedSessions)
{
    EXPECT_EQ(framework->Commit(), 1);
    EXPECT_FALSE(framework->Notification(PEER, 0, CDMPAddress(0x10000010), true));
    EXPECT_TRUE(rig.dmp->Sent().empty());

    const CSessionID session = Connected();
    EXPECT_TRUE(framework->Notification(PEER, 0, CDMPAddress(0x10000010), true));
    EXPECT_TRUE(framework->Notification(PEER, 0, CDMPAddress(0x10000010), false));
    const std::string where = std::to_string(session.Number()) + " 7 0x10000010";
    EXPECT_EQ(rig.dmp->Sent(), (std::vector<std::string>{"Subscribe " + where, "Unsubscribe " + where}));
    // The control session is flushed for the console's own component.
    rig.dmp->Clear();
    EXPECT_EQ(framework->Commit(), 1);
    EXPECT_EQ(rig.dmp->Sent(), (std::vector<std::string>{"Flush " + std::to_string(session.Number()) + " 1"}));
    // The control session's backlog towards the component written to, named
    // as remote or, with remote -1, as owner; it has no event session.
    const int towardsPeer = 100 * (PEER + 1) + session.Number();
    EXPECT_EQ(framework->Backedup(-1, 0, false, PEER), towardsPeer);
    EXPECT_EQ(framework->Backedup(PEER, -1, false, -1), towardsPeer);
    EXPECT_EQ(framework->Backedup(PEER + 1, -1, false, -1), -1);
    EXPECT_EQ(framework->Backedup(-1, 0, true, PEER), -1);
}

TEST_F(FrameworkSessionsTest, JoinedSessionsAreKeptOncePerLeaderAndDroppedWhenGone)
{
    const int owner = framework->getLocalComponent();
    const CSessionID first(PEER, 0, 1, 11);
    const CSessionID second(PEER, 0, 1, 12);
    framework->JoinQueried(owner, first);
    framework->JoinQueried(owner, first);
    ASSERT_EQ(framework->Sessions().size(), 1u);
    // Another session of the same leader replaces the record.
    framework->JoinQueried(owner, second);
    auto sessions = framework->Sessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].m_Type, SessionDefC::SESSION_JOINED);
    EXPECT_EQ(sessions[0].m_Session, second);
    EXPECT_EQ(sessions[0].m_Owner, owner);
    // An interface the framework does not know keeps no record.
    framework->JoinQueried(owner, CSessionID(PEER, 9, 1, 13));
    EXPECT_EQ(framework->Sessions().size(), 1u);

    // A flush result of 3 drops the joined record; the others stay.
    Connected();
    rig.dmp->flushResult = [&](const CSessionID& s) { return s == second ? 3 : 0; };
    EXPECT_EQ(framework->Commit(), 3);
    sessions = framework->Sessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].m_Type, SessionDefC::SESSION_CONTROL);

    // Removed from a leader's session: the record with exactly that session goes.
    framework->JoinQueried(owner, first);
    framework->removedFromSession(owner, second);
    EXPECT_EQ(framework->Sessions().size(), 2u);
    framework->removedFromSession(owner, first);
    EXPECT_EQ(framework->Sessions().size(), 1u);
}

} // namespace
