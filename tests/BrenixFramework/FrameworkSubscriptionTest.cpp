// The framework as a DMP device over fake ACN libraries: subscriptions to a
// local service's properties, their acceptance when the subscriber
// connects, unsubscribing, events to the subscribers, requests and bounds.

#include "FrameworkRigC.h"

#include "Common/LogDirectory.h"
#include "Common/ScopedTrackedLockC.h"
#include "Common/TrackedMutexC.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

constexpr int SUBSCRIBER = 9;
constexpr std::uint32_t LEVEL = 0x10000010;
constexpr std::uint32_t OTHER_LEVEL = 0x10000011;

class FrameworkSubscriptionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        framework = rig.Started();
        ASSERT_TRUE(framework->isStarted());
        ServiceDefC service;
        service.m_Kind = ServiceDefC::KIND_OTHER;
        service.m_CID = CID::NewCID();
        service.setName("Node");
        const int handle = framework->createService(service);
        ASSERT_NE(handle, 0);
        owner = framework->getOtherService(handle);
        rig.dmp->Clear();
    }
    void TearDown() override { framework->Shutdown(nullptr); }

    // The subscriber's session to the owner, on interface 0.
    CSessionID Request() const { return CSessionID(SUBSCRIBER, 0, 1, 3); }
    std::string OwnerText() const { return std::to_string(owner); }
    std::vector<SubscriptionC> Entries()
    {
        framework->SubscriptionLock().Lock("test");
        std::vector<SubscriptionC> copy = framework->Subscriptions()->Entries();
        framework->SubscriptionLock().Unlock();
        return copy;
    }
    std::optional<CSessionID> EventSession()
    {
        for (const SessionDefC& record : framework->Sessions())
            if (record.m_Type == SessionDefC::SESSION_EVENT && record.m_Owner == owner)
                return record.m_Session;
        return std::nullopt;
    }

    FrameworkRigC rig;
    std::unique_ptr<BrenixFrameworkC> framework;
    int owner = -1;
};

TEST_F(FrameworkSubscriptionTest, RefusedSubscriptionsSayWhy)
{
    // The console's own component offers no described property.
    framework->SubscribeRequest(Request(), framework->getLocalComponent(), CDMPAddress(LEVEL));
    // An interface the framework does not know.
    framework->SubscribeRequest(CSessionID(SUBSCRIBER, 5, 1, 3), owner, CDMPAddress(LEVEL));
    const std::string local = std::to_string(framework->getLocalComponent());
    EXPECT_EQ(rig.dmp->Sent(),
              (std::vector<std::string>{"RejectSubscription 3 " + local + " 0x10000010 reason 2",
                                        "RejectSubscription 3 " + OwnerText() + " 0x10000010 reason 1"}));
    EXPECT_TRUE(Entries().empty());
}

TEST_F(FrameworkSubscriptionTest, PendingSubscriptionsAreAcceptedWhenTheSubscriberConnects)
{
    framework->SubscribeRequest(Request(), owner, CDMPAddress(LEVEL));
    framework->SubscribeRequest(Request(), owner, CDMPAddress(OTHER_LEVEL));
    const auto events = EventSession();
    ASSERT_TRUE(events.has_value());
    EXPECT_EQ(events->Leader(), owner);
    // One event session, the subscriber added once.
    EXPECT_EQ(rig.sdt->AddCount(SUBSCRIBER), 1u);
    auto entries = Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].m_State, SubscriptionC::STATE_REQUESTED);
    EXPECT_EQ(entries[1].m_State, SubscriptionC::STATE_REQUESTED);
    EXPECT_TRUE(rig.dmp->Sent().empty());
    // Nothing is sent to a subscriber that is not accepted yet.
    const std::uint8_t value[4] = {0, 0, 0, 1};
    EXPECT_TRUE(framework->Trigger(owner, -1, CDMPAddress(LEVEL), 7, 4, value, 0));

    framework->ConnectSucceeded(SUBSCRIBER, *events);
    const std::string on = std::to_string(events->Number()) + " " + std::to_string(SUBSCRIBER);
    const auto sent = rig.dmp->Sent();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], "AcceptSubscription " + on + " 0x10000010");
    EXPECT_EQ(sent[1], "AcceptSubscription " + on + " 0x10000011");
    entries = Entries();
    EXPECT_EQ(entries[0].m_State, SubscriptionC::STATE_ACCEPTED);
    EXPECT_EQ(entries[1].m_State, SubscriptionC::STATE_ACCEPTED);

    // Once the subscriber is in the event session, a further subscription
    // is accepted at once, on that session.
    rig.dmp->Clear();
    rig.sdt->Connect(*events, SUBSCRIBER);
    framework->SubscribeRequest(Request(), owner, CDMPAddress(0x10000012));
    EXPECT_EQ(rig.dmp->Sent(), (std::vector<std::string>{"AcceptSubscription " + on + " 0x10000012"}));
    EXPECT_EQ(Entries().back().m_State, SubscriptionC::STATE_ACCEPTED);

    // Events to every subscriber, and to one subscriber by its handle.
    rig.dmp->Clear();
    EXPECT_FALSE(framework->Trigger(owner, -1, CDMPAddress(LEVEL), 7, 4, value, 0));
    EXPECT_FALSE(framework->Trigger(owner, SUBSCRIBER, CDMPAddress(LEVEL), 7, 4, value, 0));
    // Another target, or another owner, has no such subscription.
    EXPECT_TRUE(framework->Trigger(owner, SUBSCRIBER + 1, CDMPAddress(LEVEL), 7, 4, value, 0));
    EXPECT_TRUE(framework->Trigger(framework->getLocalComponent(), -1, CDMPAddress(LEVEL), 7, 4, value, 0));
    const std::string session = std::to_string(events->Number());
    EXPECT_EQ(rig.dmp->Sent(), (std::vector<std::string>{"Event " + session + " -1 0x10000010 length 4 7/4",
                                                         "Event " + session + " 9 0x10000010 length 4 7/4"}));

    // The event session's backlog: of every subscriber, or towards one.
    EXPECT_EQ(framework->Backedup(owner, -1, true, -1), 40 + events->Number());
    EXPECT_EQ(framework->Backedup(owner, -1, true, SUBSCRIBER), 100 * (SUBSCRIBER + 1) + events->Number());
    EXPECT_EQ(framework->Backedup(framework->getLocalComponent(), -1, true, -1), -1);
}

TEST_F(FrameworkSubscriptionTest, TheSubscriberLeavesTheSessionWithItsLastSubscription)
{
    framework->SubscribeRequest(Request(), owner, CDMPAddress(LEVEL));
    framework->SubscribeRequest(Request(), owner, CDMPAddress(OTHER_LEVEL));
    const auto events = EventSession();
    ASSERT_TRUE(events.has_value());
    auto removals = [&] {
        std::lock_guard<std::mutex> lock(rig.sdt->mutex);
        return rig.sdt->removed.size();
    };
    framework->UnsubscribeRequest(Request(), owner, CDMPAddress(LEVEL));
    EXPECT_EQ(Entries().size(), 1u);
    EXPECT_EQ(removals(), 0u);
    framework->UnsubscribeRequest(Request(), owner, CDMPAddress(OTHER_LEVEL));
    EXPECT_TRUE(Entries().empty());
    ASSERT_EQ(removals(), 1u);
    std::lock_guard<std::mutex> lock(rig.sdt->mutex);
    EXPECT_EQ(rig.sdt->removed[0].member, SUBSCRIBER);
    EXPECT_EQ(rig.sdt->removed[0].session, *events);
}

TEST_F(FrameworkSubscriptionTest, ALostSubscriberLosesItsSubscriptions)
{
    framework->SubscribeRequest(Request(), owner, CDMPAddress(LEVEL));
    framework->SubscribeRequest(CSessionID(SUBSCRIBER + 1, 0, 1, 4), owner, CDMPAddress(LEVEL));
    ASSERT_EQ(Entries().size(), 2u);
    framework->updateServiceLists(BrenixFrameworkC::EVENT_DISCONNECTED, SUBSCRIBER, CID::NewCID(), nullptr, nullptr);
    const auto entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].m_Subscriber, SUBSCRIBER + 1);
}

TEST_F(FrameworkSubscriptionTest, SubscriptionsAreBoundedPerSubscriber)
{
    for (std::uint32_t address = 0; address < SubscriptionListC::MAX_PER_SUBSCRIBER; ++address)
        framework->SubscribeRequest(Request(), owner, CDMPAddress(0x20000000 + address));
    EXPECT_TRUE(rig.dmp->Sent().empty());
    framework->SubscribeRequest(Request(), owner, CDMPAddress(0x30000000));
    EXPECT_EQ(rig.dmp->Sent(),
              (std::vector<std::string>{"RejectSubscription 3 " + OwnerText() + " 0x30000000 reason 1"}));
    EXPECT_EQ(Entries().size(), SubscriptionListC::MAX_PER_SUBSCRIBER);
    EXPECT_NE(rig.listener.Calls().back().find("too many subscriptions"), std::string::npos);
    // Another subscriber still gets its own.
    framework->SubscribeRequest(CSessionID(SUBSCRIBER + 1, 0, 1, 4), owner, CDMPAddress(0x30000000));
    EXPECT_EQ(Entries().size(), SubscriptionListC::MAX_PER_SUBSCRIBER + 1);
}

TEST_F(FrameworkSubscriptionTest, ReadsAreRefusedAndPropertiesDescribedByServiceKind)
{
    framework->GetPropertyRequest(Request(), owner, CDMPAddress(LEVEL));
    EXPECT_EQ(rig.dmp->Sent(),
              (std::vector<std::string>{"GetPropertyFail 3 " + OwnerText() + " 0x10000010 reason 2"}));

    struct Case {
        std::uint32_t address;
        std::uint32_t type;
        std::uint32_t size;
    };
    for (const Case& c : {Case{0x1000000F, 7, 4}, Case{0x10000012, 7, 4}, Case{0x10000013, 5, 1},
                          Case{0xFFFFFFFF, 5, 1}, Case{0, 5, 1}}) {
        std::uint32_t type = 0;
        EXPECT_EQ(framework->PropertyType(owner, c.address, type), c.size) << std::hex << c.address;
        EXPECT_EQ(type, c.type) << std::hex << c.address;
    }
    std::uint32_t type = 9;
    EXPECT_EQ(framework->PropertyType(12345, LEVEL, type), 0u);
    // A range is cut where the type changes.
    std::uint32_t count = 10;
    EXPECT_EQ(framework->Callbacks().GetRangeType(owner, CDMPAddress(0x1000000D, 1, 10, false, false, 2), type, count),
              1u);
    EXPECT_EQ(type, 5u);
    EXPECT_EQ(count, 2u);
}

} // namespace

namespace {

// The assertion log of the rig's VEK_ROOT, read afresh by each call.
std::function<std::string()> AssertLogOf(FrameworkRigC& rig)
{
    Platform::WritePrivateProfileString("VEK", "Log", "D:\\logs\\TambConsole.log", "vek.ini");
    std::filesystem::create_directories(rig.root.Mapped("D:\\logs"));
    ReadLogDirectory();
    return [&rig] { return TempVekRoot::ReadFile(rig.root.Mapped("D:\\logs\\VekAsserts.txt")); };
}

// Every path of the subscriptions, the registry, the sessions and the
// shut-down keeps the lock order; a path that breaks it is logged.
TEST(FrameworkLockOrderTest, EveryPathKeepsTheOrderAndABreachIsLogged)
{
    FrameworkRigC rig;
    const auto asserts = AssertLogOf(rig);
    auto framework = rig.Started();
    ASSERT_TRUE(framework->isStarted());
    ServiceDefC service;
    service.m_Kind = ServiceDefC::KIND_OTHER;
    service.m_CID = CID::NewCID();
    const int handle = framework->createService(service);
    const int owner = framework->getOtherService(handle);
    const CSessionID request(SUBSCRIBER, 0, 1, 3);
    const std::uint8_t value[4] = {1, 2, 3, 4};

    framework->SubscribeRequest(request, owner, CDMPAddress(LEVEL));
    framework->SubscribeRequest(request, owner, CDMPAddress(OTHER_LEVEL));
    for (const SessionDefC& record : framework->Sessions())
        if (record.m_Type == SessionDefC::SESSION_EVENT)
            framework->ConnectSucceeded(SUBSCRIBER, record.m_Session);
    framework->Trigger(owner, -1, CDMPAddress(LEVEL), 7, 4, value, 0);
    framework->Trigger(owner, SUBSCRIBER, CDMPAddress(LEVEL), 7, 4, value, 0);
    framework->UnsubscribeRequest(request, owner, CDMPAddress(LEVEL));
    framework->JoinQueried(owner, request);
    framework->Commit();
    framework->updateServiceLists(BrenixFrameworkC::EVENT_DISCONNECTED, SUBSCRIBER, CID::NewCID(), nullptr, nullptr);
    framework->removedFromSession(owner, request);
    service.m_Handle = handle;
    service.m_ComponentHandle = owner;
    service.setConnected(true);
    framework->destroyService(service);
    EXPECT_EQ(asserts().find("framework lock order"), std::string::npos) << asserts();

    // A caller holding a lock of the session rank breaks the order. (A lock
    // of its own: taking the framework's real session lock first would be
    // the very inversion the check exists to report.)
    {
        TrackedMutexC sessionRank("Test SessionRank");
        OrderedLockC held(&sessionRank, FrameworkLockRankE::SESSIONS, "test");
        framework->updateServiceLists(BrenixFrameworkC::EVENT_DISCONNECTED, SUBSCRIBER, CID::NewCID(), nullptr,
                                      nullptr);
    }
    EXPECT_NE(asserts().find("framework lock order"), std::string::npos);
    framework->Shutdown(nullptr);
}

// The console's context lock comes before the framework's: taken first it is
// silent on the framework's paths; taken while the framework lock is held
// (here handed out by lockServiceList, as the patch manager holds it) it is
// logged, whoever takes it.
TEST(FrameworkLockOrderTest, TheContextLockComesBeforeTheFrameworkLock)
{
    FrameworkRigC rig;
    const auto asserts = AssertLogOf(rig);
    auto framework = rig.Started();
    ASSERT_TRUE(framework->isStarted());
    TrackedMutexC context("ContextWrapper Data");
    framework->setContextLock(&context);

    {
        ScopedTrackedLockC held(&context, "ContextWrapperC processCommands");
        ServiceDefC service;
        service.m_Kind = ServiceDefC::KIND_OTHER;
        service.m_CID = CID::NewCID();
        const int handle = framework->createService(service);
        ASSERT_GT(handle, 0);
        framework->SubscribeRequest(CSessionID(SUBSCRIBER, 0, 1, 3), framework->getOtherService(handle),
                                    CDMPAddress(LEVEL));
        ASSERT_NE(framework->lockServiceList(ServiceDefC::KIND_OTHER, "PatchManager"), nullptr);
        framework->lockServiceList(IBrenixFrameworkC::UNLOCK_SERVICE_LIST, "PatchManager");
        framework->Commit();
    }
    EXPECT_EQ(asserts().find("framework lock order"), std::string::npos) << asserts();
    EXPECT_EQ(OrderedLockC::Held(FrameworkLockRankE::CONTEXT), 0);

    // The breach, on a context lock of its own: taking the one above after
    // the framework lock would be the very inversion the check reports (and
    // ThreadSanitizer with it).
    TrackedMutexC lateContext("ContextWrapper Data");
    framework->setContextLock(&lateContext);
    ASSERT_NE(framework->lockServiceList(ServiceDefC::KIND_OTHER, "PatchManager"), nullptr);
    EXPECT_EQ(OrderedLockC::Held(FrameworkLockRankE::FRAMEWORK), 1);
    {
        ScopedTrackedLockC late(&lateContext, "ContextWrapperC processCommands");
    }
    framework->lockServiceList(IBrenixFrameworkC::UNLOCK_SERVICE_LIST, "PatchManager");
    EXPECT_NE(asserts().find("framework lock order"), std::string::npos);
    EXPECT_EQ(OrderedLockC::Held(FrameworkLockRankE::FRAMEWORK), 0);
    framework->Shutdown(nullptr);
}

} // namespace
