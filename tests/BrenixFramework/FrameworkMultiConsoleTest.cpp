// The framework's multi-console services: createService of kind 0 makes the
// object with the maker it was given and puts it in the definition's role.

#include "BrenixFramework/BrenixFrameworkC.h"
#include "BrenixFramework/MultiConsole/MultiConsoleC.h"
#include "RecordingFrameworkListenerC.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* FRAMEWORK_CID = "0102A3B4-0506-0708-090A-0B0C0D0E0F10";

class FrameworkMultiConsoleTest : public ::testing::Test {
protected:
    static ServiceDefC Definition(int role)
    {
        ServiceDefC definition;
        definition.m_Kind = ServiceDefC::KIND_MULTI_CONSOLE;
        definition.m_Role = role;
        definition.m_Remote = role != ServiceDefC::ROLE_MASTER;
        definition.m_CID = CID::CIDFromText("AAAAAAAA-0000-0000-0000-000000000001");
        definition.setName("Console <1 : show>");
        return definition;
    }

    TempVekRoot root;
    RecordingFrameworkListenerC listener;
    BrenixFrameworkC framework{&listener, FRAMEWORK_CID, false};
};

TEST_F(FrameworkMultiConsoleTest, WithoutAMakerNoServiceIsMade)
{
    EXPECT_EQ(framework.createService(Definition(ServiceDefC::ROLE_CLIENT)), 0);
}

TEST_F(FrameworkMultiConsoleTest, ClientServiceHoldsItsObjectUntilDestroyed)
{
    framework.setMultiConsoleMaker(MultiConsoleC::Make);
    const int handle = framework.createService(Definition(ServiceDefC::ROLE_CLIENT));
    ASSERT_GT(handle, 0);
    IMultiConsoleC* object = framework.getMultiConsole(handle);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->isClient());
    ServiceDefListC* list = framework.lockServiceList(ServiceDefC::KIND_MULTI_CONSOLE, "test");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 1u);
    ServiceDefC copy = *list->front();
    framework.lockServiceList(IBrenixFrameworkC::UNLOCK_SERVICE_LIST, nullptr);
    EXPECT_EQ(copy.m_Handle, handle);
    EXPECT_EQ(copy.m_Role, ServiceDefC::ROLE_CLIENT);

    EXPECT_EQ(framework.destroyService(copy), 0);
    EXPECT_EQ(framework.getMultiConsole(handle), nullptr);
}

TEST_F(FrameworkMultiConsoleTest, FailedOrUnknownRoleMakesNoService)
{
    framework.setMultiConsoleMaker(MultiConsoleC::Make);
    // A framework that never started cannot create the master's component.
    EXPECT_EQ(framework.createService(Definition(ServiceDefC::ROLE_MASTER)), 0);
    EXPECT_EQ(framework.createService(Definition(0)), 0);
    ServiceDefListC* list = framework.lockServiceList(ServiceDefC::KIND_MULTI_CONSOLE, "test");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->empty());
    framework.lockServiceList(IBrenixFrameworkC::UNLOCK_SERVICE_LIST, nullptr);
}

} // namespace

#include "FrameworkRigC.h"

#include "Support/ThreadMeeting.h"
#include "Acn/Sdt/CSessionID.h"
#include "Platform/FakeClockC.h"

#include <algorithm>

namespace {

// A master console over the fake ACN libraries and the peers that write to
// its multi-console service.
class FrameworkMultiConsolePeersTest : public ::testing::Test {
protected:
    static constexpr int CONSOLE = 7;
    static constexpr int STRANGER = 8;

    void SetUp() override
    {
        framework = rig.Started();
        ASSERT_TRUE(framework->isStarted());
        framework->setMultiConsoleMaker(MultiConsoleC::Make);
        master = MultiConsoleC::createMultiConsole(framework.get(), "show", 1);
        ASSERT_NE(master, nullptr);
        ASSERT_TRUE(master->isMaster());
        service = master->getMasterHandle();
        // The registry knows one console and one plain ACN component.
        Known(CONSOLE, "Qel", CUUID());
        Known(STRANGER, "Node", CUUID());
        rig.dmp->Clear();
    }
    void TearDown() override { framework->Shutdown(nullptr); }

    void Known(int component, const char* fixedName, const CUUID& deviceClass)
    {
        const CID cid = CID::NewCID();
        rig.discovery->AddComponent(component, cid, fixedName, "Desk", deviceClass);
        framework->updateServiceLists(2, component, cid, nullptr, nullptr);
    }
    std::vector<std::string> SentStarting(const std::string& prefix)
    {
        std::vector<std::string> found;
        for (const std::string& line : rig.dmp->Sent()) {
            if (line.rfind(prefix, 0) == 0) {
                found.push_back(line);
            }
        }
        return found;
    }
    void Write(int writer, std::uint32_t address, const std::vector<std::uint8_t>& value)
    {
        framework->Callbacks().SetPropertyRequest(CSessionID(writer, 0, 1, 3), service, CDMPAddress(address),
                                                  static_cast<std::uint32_t>(value.size()), value.data(), 0);
    }

    FrameworkRigC rig;
    std::unique_ptr<BrenixFrameworkC> framework;
    MultiConsoleC* master = nullptr;
    int service = -1;
};

TEST_F(FrameworkMultiConsolePeersTest, WritesOfAPlainComponentFailAndReachNothing)
{
    const std::vector<std::uint8_t> cid(16, 0x21);
    const std::uint32_t addresses[] = {3, 6, 9, 10};
    for (std::uint32_t address : addresses) {
        Write(STRANGER, address, address == 3 ? std::vector<std::uint8_t>{0xFF} : cid);
    }
    EXPECT_EQ(SentStarting("SetPropertyFail").size(), 4u);
    EXPECT_TRUE(master->backupControllerCid().IsNull());
    int refusals = 0;
    for (const std::string& call : rig.listener.Calls()) {
        refusals += call.find("MASTER: refused") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(refusals, 1);
    // Its subscriptions are refused too.
    framework->SubscribeRequest(CSessionID(STRANGER, 0, 1, 3), service, CDMPAddress(7));
    EXPECT_EQ(SentStarting("RejectSubscription").size(), 1u);
}

TEST_F(FrameworkMultiConsolePeersTest, ConsoleRegistersAsBackupAndReadsItBack)
{
    const CID controller = framework->getComponentCID(CONSOLE);
    Write(CONSOLE, 10, std::vector<std::uint8_t>(controller.Bytes(), controller.Bytes() + 16));
    EXPECT_TRUE(SentStarting("SetPropertyFail").empty());
    EXPECT_EQ(master->backupControllerCid(), controller);
    framework->Callbacks().GetPropertyRequest(CSessionID(CONSOLE, 0, 1, 3), service, CDMPAddress(10), 0);
    EXPECT_EQ(SentStarting("GetPropertyReply").size(), 1u);
    EXPECT_NE(SentStarting("GetPropertyReply")[0].find("length 16 11/16"), std::string::npos);
}

// A console's session can reach the master before the master's discovery has
// the console's record. What it asks (in the order of the console's connect
// sequence) waits for the record, then is answered in the order asked, as if
// discovery had known it from the start.
class FrameworkPeersBeforeDiscoveryTest : public FrameworkMultiConsolePeersTest {
protected:
    // One request: 'S' subscribe, 'U' unsubscribe, 'G' read, 'W' write.
    struct AskC {
        char kind;
        std::uint32_t address;
        std::vector<std::uint8_t> value;
    };
    static std::vector<std::uint8_t> Bytes(const CID& cid) { return {cid.Bytes(), cid.Bytes() + CID::BYTES}; }
    // A console's connect sequence (a backup registers before it subscribes
    // to the registration), then what it sends after.
    static std::vector<AskC> ConnectSequence(const CID& controller, const CID& server,
                                             std::vector<AskC> after = {})
    {
        std::vector<AskC> asks = {{'S', 7, {}}, {'S', 1, {}}, {'S', 2, {}}, {'S', 5, {}}, {'G', 5, {}},
                                  {'S', 4, {}}, {'S', 9, {}}, {'G', 9, {}}};
        if (!controller.IsNull()) {
            asks.push_back({'W', 10, Bytes(controller)});
            asks.push_back({'W', 11, Bytes(server)});
        }
        for (std::uint32_t address : {10u, 11u, 12u}) {
            asks.push_back({'S', address, {}});
            asks.push_back({'G', address, {}});
        }
        asks.insert(asks.end(), after.begin(), after.end());
        return asks;
    }
    void Ask(const CSessionID& session, const std::vector<AskC>& asks)
    {
        FrameworkCallbacksC& callbacks = framework->Callbacks();
        for (const AskC& ask : asks) {
            const CDMPAddress address(ask.address);
            switch (ask.kind) {
            case 'S': callbacks.SubscribeRequest(session, service, address); break;
            case 'U': callbacks.UnsubscribeRequest(session, service, address); break;
            case 'G': callbacks.GetPropertyRequest(session, service, address, 0); break;
            default:
                callbacks.SetPropertyRequest(session, service, address, static_cast<std::uint32_t>(ask.value.size()),
                                             ask.value.data(), 0);
                break;
            }
        }
    }
    // "Name address" of each message sent on the session (by its number).
    std::vector<std::string> SentOn(const CSessionID& session)
    {
        std::vector<std::string> found;
        const std::string number = " " + std::to_string(session.Number()) + " ";
        for (const std::string& line : rig.dmp->Sent()) {
            const std::size_t at = line.find(number);
            const std::size_t address = line.find("0x");
            if (at != std::string::npos && at == line.find(' ') && address != std::string::npos) {
                const unsigned long property = std::stoul(line.substr(address, 10), nullptr, 16);
                found.push_back(line.substr(0, at) + " " + std::to_string(property));
            }
        }
        return found;
    }
    // Whether every message sent on the session was flushed (a "Flush" of
    // the session follows the last one): a packed answer nobody flushes
    // waits for the next packet from anyone.
    bool FlushedAfterLast(const CSessionID& session)
    {
        const std::string number = " " + std::to_string(session.Number()) + " ";
        const std::vector<std::string> sent = rig.dmp->Sent();
        bool flushed = true;
        for (const std::string& line : sent) {
            if (line.rfind("Flush" + number, 0) == 0) {
                flushed = true;
            } else if (line.find(number) == line.find(' ')) {
                flushed = false;
            }
        }
        return flushed;
    }
    // The session's component joins the registry as discovery tells of it.
    void Discovered(int component, const char* fixedName)
    {
        const CID cid = framework->getComponentCID(component);
        rig.discovery->AddComponent(component, cid, fixedName, "Desk", CUUID());
        framework->updateServiceLists(2, component, cid, nullptr, nullptr);
    }
    bool Settled()
    {
        return AcnTest::WaitUntil([&] { return framework->PendingRequests().Idle(); });
    }
    int Logged(const std::string& text)
    {
        const auto calls = rig.listener.Calls();
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& call) {
            return call.find(text) != std::string::npos;
        }));
    }
    // The subscriptions the session's component asked for, accepted as its
    // membership of the master's event session comes up.
    std::vector<std::string> AcceptedWhenConnected(int component)
    {
        std::optional<CSessionID> events;
        for (const SessionDefC& record : framework->Sessions()) {
            if (record.m_Type == SessionDefC::SESSION_EVENT && record.m_Owner == service) {
                events = record.m_Session;
            }
        }
        if (!events.has_value()) {
            return {};
        }
        rig.dmp->Clear();
        framework->ConnectSucceeded(component, *events);
        return SentOn(*events);
    }
};

TEST_F(FrameworkPeersBeforeDiscoveryTest, AClientIsAnsweredInOrderOnceDiscoveryKnowsIt)
{
    constexpr int CLIENT = 20;
    const CSessionID session(CLIENT, 0, 1, 21);
    // The libraries know the client's CID from its session; the registry
    // has no record of it.
    rig.discovery->Add(CID::NewCID(), CLIENT);
    framework->JoinQueried(service, session);
    const std::vector<std::uint8_t> command = {1, 'G', 'O', 0};
    Ask(session, ConnectSequence(CID(), CID(), {{'W', 6, command}}));
    EXPECT_TRUE(SentOn(session).empty());
    EXPECT_EQ(framework->PendingRequests().HeldCount(), 15u);
    EXPECT_EQ(Logged("Requests of component 20 held until discovery tells of it"), 1);

    Discovered(CLIENT, "Qel");
    ASSERT_TRUE(Settled());
    EXPECT_EQ(SentOn(session), (std::vector<std::string>{"GetPropertyReply 5", "GetPropertyReply 9",
                                                         "GetPropertyReply 10", "GetPropertyReply 11",
                                                         "GetPropertyReply 12"}));
    EXPECT_TRUE(FlushedAfterLast(session));
    EXPECT_EQ(Logged("not an admitted console"), 0);
    // The command reached the console core.
    EXPECT_EQ(Logged("property "), 1);
    EXPECT_EQ(AcceptedWhenConnected(CLIENT),
              (std::vector<std::string>{"AcceptSubscription 7", "AcceptSubscription 1", "AcceptSubscription 2",
                                        "AcceptSubscription 5", "AcceptSubscription 4", "AcceptSubscription 9",
                                        "AcceptSubscription 10", "AcceptSubscription 11", "AcceptSubscription 12"}));
}

TEST_F(FrameworkPeersBeforeDiscoveryTest, ABackupRegistersAndReadsItsRegistrationBackOnceDiscoveryKnowsIt)
{
    constexpr int BACKUP = 20;
    const CSessionID session(BACKUP, 0, 1, 22);
    const CID controller = CID::NewCID();
    const CID server = CID::NewCID();
    rig.discovery->Add(controller, BACKUP);
    Ask(session, ConnectSequence(controller, server));
    EXPECT_TRUE(SentOn(session).empty());
    EXPECT_TRUE(master->backupControllerCid().IsNull());

    Discovered(BACKUP, "Qel");
    ASSERT_TRUE(Settled());
    EXPECT_EQ(master->backupControllerCid(), controller);
    EXPECT_EQ(master->backupMultiConsoleCid(), server);
    ASSERT_EQ(SentOn(session), (std::vector<std::string>{"GetPropertyReply 5", "GetPropertyReply 9",
                                                         "GetPropertyReply 10", "GetPropertyReply 11",
                                                         "GetPropertyReply 12"}));
    // It reads back what it wrote, not what stood before its writes.
    const auto values = rig.dmp->ReplyValues();
    EXPECT_EQ(values[2], Bytes(controller));
    EXPECT_EQ(values[3], Bytes(server));
    EXPECT_EQ(AcceptedWhenConnected(BACKUP).size(), 9u);
}

// A component discovery never tells of as a console stops waiting when its
// record comes, when it goes or when the time bound passes, and meets the
// admission rule: its subscription and write are refused (reads are answered
// to anyone).
TEST_F(FrameworkPeersBeforeDiscoveryTest, AStrangerStopsWaitingAndIsRefused)
{
    Platform::FakeClockC clock;
    framework->PendingRequests().SetClock(clock);
    // The hold's worker reads the clock until the framework goes, after
    // this test's body: it gets the system's back before the fake one goes.
    struct RestoreClockC {
        PendingPeerRequestsC& requests;
        ~RestoreClockC() { requests.SetClock(Platform::SystemClockC::Instance()); }
    } restore{framework->PendingRequests()};
    enum class EndE { PLAIN_RECORD, GOES, NO_RECORD };
    struct CaseC {
        const char* name;
        EndE end;
    };
    const CaseC cases[] = {{"a plain component's record", EndE::PLAIN_RECORD},
                           {"the component goes", EndE::GOES},
                           {"no record in time", EndE::NO_RECORD}};
    int component = 30;
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.name);
        ++component;
        const CSessionID session(component, 0, 1, static_cast<std::uint16_t>(component));
        rig.discovery->Add(CID::NewCID(), component);
        framework->JoinQueried(service, session);
        Ask(session, {{'S', 7, {}}, {'W', 6, {1, 'G', 'O', 0}}, {'G', 12, {}}});
        ASSERT_TRUE(SentOn(session).empty());
        switch (c.end) {
        case EndE::PLAIN_RECORD: Discovered(component, "Node"); break;
        case EndE::GOES: framework->updateServiceLists(0, component, CID::NewCID(), nullptr, nullptr); break;
        case EndE::NO_RECORD:
            clock.Advance(PendingPeerRequestsC::BOUND_MS - 1);
            framework->PendingRequests().ApplyBound();
            EXPECT_EQ(framework->PendingRequests().HeldCount(), 3u);
            clock.Advance(1);
            framework->PendingRequests().ApplyBound();
            break;
        }
        ASSERT_TRUE(Settled());
        EXPECT_EQ(SentOn(session), (std::vector<std::string>{"RejectSubscription 7", "SetPropertyFail 6",
                                                             "GetPropertyReply 12"}));
        // The stranger hears its refusals without waiting for other traffic.
        EXPECT_TRUE(FlushedAfterLast(session));
        EXPECT_EQ(Logged("from connection " + std::to_string(component) + ": not an admitted console"), 1);
    }
    // The log line may follow the answers from the framework's own thread.
    EXPECT_TRUE(AcnTest::WaitUntil([&] { return Logged("no longer wait for discovery") == 2; }))
        << Logged("no longer wait for discovery");
    EXPECT_TRUE(master->backupControllerCid().IsNull());
}

} // namespace

namespace {

// A console core destroys every multi-console service from copies of the
// definitions it took first: an active backup has two (its master's and its
// take-over service's), and the copy of the second still names the object
// that the first destroy deleted.
TEST(FrameworkMultiConsoleShutdown, CopiesNamingADestroyedObjectDestroyNothing)
{
    FrameworkRigC rig;
    std::unique_ptr<BrenixFrameworkC> framework = rig.Started();
    ASSERT_TRUE(framework->isStarted());
    framework->setMultiConsoleMaker(MultiConsoleC::Make);
    Platform::WritePrivateProfileString("MultiConsole", "Mode", "Backup", "vek.ini");
    Platform::WritePrivateProfileString("MultiConsole", "WhoIsMyMasterCID", "AAAAAAAA-0000-0000-0000-000000000002",
                                        "vek.ini");
    MultiConsoleC* backup = MultiConsoleC::createMultiConsole(framework.get(), "show", 1);
    ASSERT_NE(backup, nullptr);
    ASSERT_TRUE(backup->isBackup());
    backup->setBackupActive(true);
    ASSERT_NE(backup->getBackupAsMasterHandle(), -1);

    std::vector<ServiceDefC> copies;
    ServiceDefListC* list = framework->lockServiceList(ServiceDefC::KIND_MULTI_CONSOLE, "test");
    ASSERT_NE(list, nullptr);
    for (const ServiceDefC* definition : *list) {
        copies.push_back(*definition);
    }
    framework->lockServiceList(IBrenixFrameworkC::UNLOCK_SERVICE_LIST, nullptr);
    ASSERT_EQ(copies.size(), 2u);
    std::vector<int> results;
    for (const ServiceDefC& copy : copies) {
        results.push_back(framework->destroyService(copy));
    }
    EXPECT_EQ(results, (std::vector<int>{0, -1}));
    framework->Shutdown(nullptr);
}

} // namespace
