// The service registry of a running framework: discovery and connection
// events, services the console creates and destroys, and that the listener
// is never called with the framework lock held.

#include "FakeMultiConsoleServerC.h"
#include "FrameworkRigC.h"

#include "Common/LogDirectory.h"
#include "Common/MutexLogC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

namespace {

// PEER is the component handle that the fixture enters into discovery. Tests that need a component
// without a discovery record use 9 instead.
constexpr int PEER = 7;

// Starts a framework over the fake libraries for each test and shuts it down afterwards. Tests
// feed it events directly, then check the registry's entries and what the listener heard.
class FrameworkRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This hook has to be set before Started(), because the framework and its discovery are
        // made there. Set later, PEER would have no record and no name.
        rig.prepareDiscovery = [this](RigDiscoveryC& discovery) {
            discovery.AddComponent(PEER, peer, "Qel", "Desk (1);A,B", CUUID());
        };
        framework = rig.Started();
        ASSERT_TRUE(framework->isStarted());
        // Remembers how many calls the start-up made, so that Heard() leaves them out and tests
        // can compare whole call lists.
        start = rig.listener.Calls().size();
    }
    void TearDown() override { framework->Shutdown(nullptr); }

    // Returns the rig listener's calls from index start on. A test that wants to skip its own
    // preparations moves start forward first.
    std::vector<std::string> Heard()
    {
        const auto calls = rig.listener.Calls();
        return std::vector<std::string>(calls.begin() + static_cast<std::ptrdiff_t>(start), calls.end());
    }
    std::optional<ServiceDefC> Entry(int component) { return framework->getDefinition3(component); }

    // Members are destroyed in reverse order, so the framework goes before the rig, which owns the
    // listener and the interface memory it was given.
    FrameworkRigC rig;
    const CID peer = CID::NewCID();
    std::unique_ptr<BrenixFrameworkC> framework;
    std::size_t start = 0;
};

TEST_F(FrameworkRegistryTest, FoundThenConnectedIsOneEntryWithBothBits)
{
    framework->updateServiceLists(BrenixFrameworkC::EVENT_ONLINE, PEER, peer, nullptr, nullptr);
    framework->updateServiceLists(BrenixFrameworkC::EVENT_CONNECTED, PEER, peer, nullptr, nullptr);
    // The list comes back with its lock held, and the same call with UNLOCK_SERVICE_LIST releases
    // it. The entry is therefore copied while locked and examined after the release.
    ServiceDefListC* others = framework->lockServiceList(ServiceDefC::KIND_OTHER, "test");
    ASSERT_EQ(others->size(), 1u);
    const ServiceDefC entry = *others->front();
    framework->lockServiceList(IBrenixFrameworkC::UNLOCK_SERVICE_LIST, "test");
    EXPECT_EQ(entry.m_Status, ServiceDefC::QF_ONLINE | ServiceDefC::QF_CONNECTED);
    EXPECT_TRUE(entry.m_Remote);
    // The name from discovery's record, cleaned.
    EXPECT_STREQ(entry.getName(), "Qel Desk [1]_A_B");
    // Both events are reported before their list is marked dirty, and "list 2" stands for the
    // KIND_OTHER list. In the name, "Qel" and "Desk (1);A,B" are joined by a space, round brackets
    // become square ones, and the semicolon and comma become underscores.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"online Qel Desk [1]_A_B", "list 2", "connected Qel Desk [1]_A_B",
                                                 "list 2"}));

    // Lost: the entry stays, without component and status.
    framework->updateServiceLists(BrenixFrameworkC::EVENT_LOST, PEER, peer, nullptr, nullptr);
    // With its component handle reset to -1 the entry can't be found by component any more, so the
    // checks below have to go through the list itself.
    ServiceDefC found;
    EXPECT_FALSE(framework->getDefinition1(PEER, found));
    others = framework->lockServiceList(ServiceDefC::KIND_OTHER, "test");
    EXPECT_EQ(others->front()->m_Status, 0);
    EXPECT_EQ(others->front()->m_ComponentHandle, -1);
    framework->lockServiceList(IBrenixFrameworkC::UNLOCK_SERVICE_LIST, "test");
}

TEST_F(FrameworkRegistryTest, ConnectedWithoutOnlineIsLoggedAndStillSet)
{
    // The complaint is expected in VekAsserts.txt in the directory of this log file. The ini entry
    // and the directory must both exist before ReadLogDirectory, and that must run before the
    // event.
    Platform::WritePrivateProfileString("VEK", "Log", "D:\\logs\\TambConsole.log", "vek.ini");
    std::filesystem::create_directories(rig.root.Mapped("D:\\logs"));
    ReadLogDirectory();
    framework->updateServiceLists(BrenixFrameworkC::EVENT_CONNECTED, PEER, peer, nullptr, nullptr);
    const auto entry = Entry(PEER);
    ASSERT_TRUE(entry.has_value());
    EXPECT_TRUE(entry->getConnected());
    const std::string asserts = TempVekRoot::ReadFile(rig.root.Mapped("D:\\logs\\VekAsserts.txt"));
    EXPECT_NE(asserts.find("Error: offline, connected device added!"), std::string::npos) << asserts;
}

TEST_F(FrameworkRegistryTest, ALostComponentNotListedTellsNobody)
{
    // Discovery hands its record with every event.
    DmpDiscoveryRecord record;
    framework->updateServiceLists(BrenixFrameworkC::EVENT_LOST, 9, CID::NewCID(), &record, nullptr);
    EXPECT_TRUE(Heard().empty());
    // A component discovery has no record of is listed without a name.
    framework->updateServiceLists(BrenixFrameworkC::EVENT_ONLINE, 9, CID::NewCID(), nullptr, nullptr);
    // With a null record the framework turns to discovery's own, as it does for PEER. Component 9
    // has none there, so the failure is logged, yet the entry is still made with an empty name,
    // hence "online " with nothing after it.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"log 3 2 BrenixFramework|" + std::string(FrameworkRigC::CID_TEXT) +
                                                     "|Unable to get protocol data!",
                                                 "online ", "list 2"}));
}

TEST_F(FrameworkRegistryTest, OverlongNamesInARecordAreCutAtTheirField)
{
    DmpDiscoveryRecord record;
    // Both fields are filled to their last byte, so a copy that looked for a terminator would run
    // on into the neighbouring data. The expected name is the two full fields with one space
    // between them.
    std::memset(record.fctn, 'F', sizeof record.fctn);  // no terminator
    std::memset(record.uacn, 'U', sizeof record.uacn);
    framework->updateServiceLists(BrenixFrameworkC::EVENT_ONLINE, 9, CID::NewCID(), &record, nullptr);
    const auto entry = Entry(9);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(std::string(entry->getName()),
              std::string(DISCOVERY_TEXT_SIZE, 'F') + " " + std::string(DISCOVERY_TEXT_SIZE, 'U'));
}

TEST_F(FrameworkRegistryTest, LocalAndRemoteServicesOfOtherClasses)
{
    // A local service is a component of its own, connected at once.
    ServiceDefC local;
    local.m_Kind = ServiceDefC::KIND_OTHER;
    local.m_CID = CID::NewCID();
    local.setName("Dimmers");
    // createService returns the new service's handle, and 0 when it made nothing, as the refused
    // definitions further down show.
    const int handle = framework->createService(local);
    ASSERT_NE(handle, 0);
    const int component = framework->getOtherService(handle);
    EXPECT_NE(component, -1);
    EXPECT_TRUE(framework->isConnected(component));
    // A local service gets no "online" report, and here the list is marked dirty before the
    // connection is reported, the reverse of the order for a remote component.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"list 2", "connected Dimmers"}));
    EXPECT_EQ(rig.dmp->components.back(), "Qel Dimmers on 0");

    // Not for a multi-console handle.
    ServiceDefListC* consoles = framework->lockServiceList(ServiceDefC::KIND_MULTI_CONSOLE, "test");
    // Made with new because the list holds plain owning pointers: whoever takes an entry out has
    // to delete it, as LockCheckingListenerC does below.
    auto* console = new ServiceDefC;
    console->m_Kind = ServiceDefC::KIND_MULTI_CONSOLE;
    console->m_Handle = 77;
    console->m_ComponentHandle = 5;
    consoles->push_back(console);
    framework->lockServiceList(IBrenixFrameworkC::UNLOCK_SERVICE_LIST, "test");
    // Handle 77 exists and has component 5, but it stands in the multi-console list, so the lookup
    // answers -1 as for no service.
    EXPECT_EQ(framework->getOtherService(77), -1);

    // Kinds without their service objects here, and an offline console, make nothing.
    for (const auto& [kind, role] : {std::pair{0, 3}, std::pair{1, 3}, std::pair{2, 0}}) {
        ServiceDefC definition;
        definition.m_Kind = kind;
        definition.m_Role = role;
        definition.m_Remote = true;
        definition.m_ComponentHandle = PEER;
        EXPECT_EQ(framework->createService(definition), 0) << kind << " " << role;
    }

    // Destroying the local service destroys its component and removes it.
    local.m_Handle = handle;
    local.m_ComponentHandle = component;
    local.setConnected(true);
    bool removed = false;
    EXPECT_EQ(framework->destroyService(local, &removed), 0);
    EXPECT_TRUE(removed);
    EXPECT_FALSE(framework->isConnected(component));
    // The library is given the component number without its top bit. A component value of
    // 0x80000003, for instance, would be sent as 3.
    EXPECT_EQ(rig.dmp->Sent().back(), "DestroyComponent " + std::to_string(component & 0x7FFFFFFF));
}

TEST_F(FrameworkRegistryTest, ARemoteServiceAlreadyInTheSessionIsConnectedAtOnce)
{
    framework->updateServiceLists(BrenixFrameworkC::EVENT_ONLINE, PEER, peer, nullptr, nullptr);
    ServiceDefC remote;
    remote.m_Kind = ServiceDefC::KIND_OTHER;
    remote.m_Remote = true;
    remote.m_CID = peer;
    remote.m_ComponentHandle = PEER;
    // Not yet a member: added, the connection report comes later.
    const int first = framework->createService(remote);
    EXPECT_NE(first, 0);
    // Creating the remote service added the peer to a session once. The count must still be 1
    // after the second createService, which finds the peer already a member.
    EXPECT_EQ(rig.sdt->AddCount(PEER), 1u);
    EXPECT_FALSE(framework->isConnected(PEER));

    const auto sessions = framework->Sessions();
    ASSERT_EQ(sessions.size(), 1u);
    rig.sdt->Connect(sessions[0].m_Session, PEER);
    const int second = framework->createService(remote);
    // The second call gives out a new, higher handle, and the existing entry takes it over, so the
    // first handle no longer names this service.
    EXPECT_GT(second, first);
    EXPECT_TRUE(framework->isConnected(PEER));
    EXPECT_EQ(Entry(PEER)->m_Handle, second);
    EXPECT_EQ(rig.sdt->AddCount(PEER), 1u);
    EXPECT_EQ(framework->Sessions().size(), 1u);
}

TEST_F(FrameworkRegistryTest, AReconnectedServiceIsConnectedAgainAndItsObjectResubscribes)
{
    // A console of the multi-console class whose service has its object.
    static constexpr int CONSOLE = 11;
    const CID cid = CID::NewCID();
    const CUUID consoleClass = CUUID::CUUIDFromText(ServiceDefC::MULTI_CONSOLE_CLASS);
    rig.discovery->AddComponent(CONSOLE, cid, "Qel", "Desk", consoleClass);
    FakeMultiConsoleServerC* object = nullptr;
    // The framework calls the maker from within createService and takes ownership of what it
    // returns. The plain pointer kept here is for looking at the object and is valid just as long
    // as the framework keeps it.
    framework->setMultiConsoleMaker([&object](IBrenixACNFrameworkC&) {
        auto made = std::make_unique<FakeMultiConsoleServerC>(CONSOLE, nullptr);
        object = made.get();
        return made;
    });
    ServiceDefC console = ClientConsoleDefinition(CONSOLE, cid, "Qel Desk");
    console.m_ServiceClass = consoleClass;
    console.m_Status = ServiceDefC::QF_ONLINE;
    ASSERT_GT(framework->createService(console), 0);
    ASSERT_NE(object, nullptr);
    // Moves the starting point past the reports of createService, so that Heard() below shows the
    // reconnection alone.
    start = rig.listener.Calls().size();

    framework->Reconnected(CONSOLE, CSessionID(CONSOLE, 0, 1, 3));
    EXPECT_EQ(object->resubscribed, 1);
    EXPECT_TRUE(framework->isConnected(CONSOLE));
    EXPECT_EQ(Heard(), (std::vector<std::string>{"connected Qel Desk", "list 0"}));
}

// Records, with each call, how often the framework lock was held.
class LockCheckingListenerC : public RecordingFrameworkListenerC {
public:
    // Set after construction, since the framework needs its listener first. Check() dereferences
    // it, so it must be set before the framework can report.
    BrenixFrameworkC* framework = nullptr;
    std::vector<std::uint32_t> held;
    void OnServiceOnline(ServiceDefC definition) override
    {
        Check();
        RecordingFrameworkListenerC::OnServiceOnline(definition);
    }
    int SetServiceListDirty(int kind) override
    {
        Check();
        return RecordingFrameworkListenerC::SetServiceListDirty(kind);
    }
    void OnRemoteProperty(ServiceDefC definition, const CSessionID& session, std::int32_t sender,
                          const CDMPAddress& address, std::uint32_t length, const std::uint8_t* values,
                          int reply) override
    {
        // The lock count is taken before this method locks the list itself, otherwise its own hold
        // would be counted.
        Check();
        // The service goes away meanwhile (as a discovery thread may make it).
        ServiceDefListC* list = framework->lockServiceList(ServiceDefC::KIND_OTHER, "test");
        // Deletes the very entry the report is about. The definition parameter is a copy, so
        // recording it afterwards still works; a pointer into the list would dangle here.
        for (ServiceDefC* d : *list)
            delete d;
        list->clear();
        framework->lockServiceList(IBrenixFrameworkC::UNLOCK_SERVICE_LIST, "test");
        RecordingFrameworkListenerC::OnRemoteProperty(definition, session, sender, address, length, values, reply);
    }

private:
    void Check() { held.push_back(framework->FrameworkLock().OwnerLabelCount()); }
};

TEST(FrameworkRegistryLockTest, TheListenerIsCalledWithoutTheFrameworkLock)
{
    StartMutexLog(nullptr);
    // The mutex log comes up on its own time, so this waits for up to 5000 steps of at least 1 ms.
    // The assertion after it stops the test if the log still isn't running.
    for (int i = 0; i < 5000 && !MutexLogC::Instance().IsRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(MutexLogC::Instance().IsRunning());
    {
        // The inner block destroys the framework and its locks before StopMutexLog is called.
        FrameworkRigC rig;
        LockCheckingListenerC listener;
        // The same settings as in FrameworkRigC::Started, which can't be used here: the listener
        // has to learn of the framework between Make and Startup.
        Platform::WritePrivateProfileString("Wyre2", "Enable", "0", "vek.ini");
        Platform::WritePrivateProfileString("ACN", "Streaming", "0", "vek.ini");
        auto framework = rig.Make(&listener);
        listener.framework = framework.get();
        ASSERT_TRUE(framework->Startup(nullptr, "Desk", {}));
        const CID peer = CID::NewCID();
        rig.discovery->AddComponent(PEER, peer, "Qel", "Node", CUUID());

        framework->Callbacks().OnDiscovered(0, 1, PEER, peer, CIPAddr(), nullptr);
        const std::uint8_t value[4] = {1, 2, 3, 4};
        framework->Callbacks().OnEvent(CSessionID(PEER, 0, 1, 4), PEER, CDMPAddress(0x10000010), 4, value);
        // Three zeros: OnDiscovered leads to the online report and the dirty list, OnEvent to the
        // property report. An extra entry would mean that the start-up or another step also called
        // one of the checked methods.
        EXPECT_EQ(listener.held, (std::vector<std::uint32_t>{0, 0, 0}));
        // The copy reached the listener; the service is gone afterwards.
        EXPECT_EQ(listener.Calls().back(), "property Qel Node 4 0");
        EXPECT_FALSE(framework->getDefinition3(PEER).has_value());
        framework->Shutdown(nullptr);
    }
    StopMutexLog();
}

} // namespace

namespace {

// The patch manager puts itself in the listener's place on the GUI thread
// while discovery's thread reports components: every report reaches one of
// the two listeners whole, and swapping races nothing (the race detector's
// pass checks the latter).
TEST_F(FrameworkRegistryTest, TheListenerChangesWhileDiscoveryReports)
{
    RecordingFrameworkListenerC other;
    std::atomic<bool> done{false};
    std::thread swapper([&] {
        while (!done.load()) {
            framework->setListener(&other);
            // Each round ends with the rig's listener in place. The local one is destroyed at the
            // end of the test, before TearDown shuts the framework down, so it must not be left as
            // the listener.
            framework->setListener(&rig.listener);
        }
    });
    constexpr int REPORTS = 200;
    for (int i = 0; i < REPORTS; ++i) {
        // Online and offline alternate so that each event changes the entry's state and gives one
        // report: 100 of each for 200 rounds.
        framework->updateServiceLists(i % 2 == 0 ? BrenixFrameworkC::EVENT_ONLINE : BrenixFrameworkC::EVENT_OFFLINE,
                                      PEER, peer, nullptr, nullptr);
    }
    done = true;
    // Joined before counting, so that no swap is under way when the two records are read.
    swapper.join();
    const auto count = [](const std::vector<std::string>& calls) {
        return std::count_if(calls.begin(), calls.end(), [](const std::string& call) {
            return call.rfind("online ", 0) == 0 || call.rfind("offline ", 0) == 0;
        });
    };
    // The "list" calls are left out of the count. A sum below 200 would mean a lost report, one
    // above it a report that reached both listeners.
    EXPECT_EQ(count(Heard()) + count(other.Calls()), REPORTS);
}

} // namespace

namespace {

// A follower's link to its master can come up while createService is still
// in the object's role steps, before the registry lists the object: the
// object hears of it once all the same (else it never runs its connect
// sequence), and once only when the link comes up later.
TEST_F(FrameworkRegistryTest, AFollowerHearsOfItsLinkOnceWhetherItCameUpWhileItWasMadeOrAfter)
{
    struct CaseC {
        const char* name;
        bool whileMade;
    };
    int component = 20;
    for (const CaseC& c : {CaseC{"while it was made", true}, CaseC{"after", false}}) {
        SCOPED_TRACE(c.name);
        // Each case gets its own component, 21 and then 22, and a new CID, so the second doesn't
        // meet the entry of the first.
        ++component;
        const CID master = CID::NewCID();
        rig.discovery->AddComponent(component, master, "Qel", "Desk", CUUID::CUUIDFromText(ServiceDefC::MULTI_CONSOLE_CLASS));
        framework->updateServiceLists(BrenixFrameworkC::EVENT_ONLINE, component, master, nullptr, nullptr);
        FakeMultiConsoleServerC* object = nullptr;
        const auto connected = [&] {
            framework->updateServiceLists(BrenixFrameworkC::EVENT_CONNECTED, component, master, nullptr, nullptr);
        };
        // The maker refers to variables of this loop pass, so it must be replaced, as the next
        // pass does, before another service is made.
        framework->setMultiConsoleMaker([&](IBrenixACNFrameworkC&) {
            auto made = std::make_unique<FakeMultiConsoleServerC>(component, nullptr);
            object = made.get();
            // The hook brings the link up from inside createService, on the same thread, while the
            // object is still being set up.
            if (c.whileMade)
                made->onChangeMode = connected;
            return made;
        });
        ASSERT_GT(framework->createService(ClientConsoleDefinition(component, master, "Qel Desk")), 0);
        ASSERT_NE(object, nullptr);
        // Right after creation the count is already 1 if the link came up meanwhile, otherwise 0.
        // The check after the later event expects 1 in both cases, so a repeated notice would fail
        // the first one.
        EXPECT_EQ(object->linkUp.load(), c.whileMade ? 1 : 0);
        if (!c.whileMade)
            connected();
        EXPECT_EQ(object->linkUp.load(), 1);
    }
}

} // namespace

namespace {

// The patch manager gives the listener's place back before it is deleted:
// the swap is at once, and the call returns only when no report runs in the
// old listener any more; a listener that does not hold the place keeps out.
TEST_F(FrameworkRegistryTest, ReplacingTheListenerWaitsForTheCallRunningInTheOldOne)
{
    class HeldListenerC : public RecordingFrameworkListenerC {
    public:
        void OnServiceOnline(ServiceDefC definition) override
        {
            // A promise can be set once, so this listener can take a single online report; a
            // second would throw. The test accordingly sends an offline event at the end.
            entered.set_value();
            released.wait();
            RecordingFrameworkListenerC::OnServiceOnline(definition);
        }
        std::promise<void> entered;
        std::promise<void> release;
        // Declared after release because its initialiser takes the future from it; members are
        // initialised in the order of their declaration.
        std::shared_future<void> released = release.get_future().share();
    };
    HeldListenerC held;
    RecordingFrameworkListenerC stranger;
    framework->setListener(&held);
    std::thread reporter([&] {
        framework->updateServiceLists(BrenixFrameworkC::EVENT_ONLINE, PEER, peer, nullptr, nullptr);
    });
    // From here on a report is certain to be running inside the held listener, and it stays there
    // until release is set.
    held.entered.get_future().wait();

    // The first argument is the listener expected to hold the place, the second its successor. The
    // stranger doesn't hold it, so nothing changes, and the call must return without waiting for
    // the held report, or the test would hang here.
    framework->ReplaceListener(&stranger, &stranger);
    EXPECT_EQ(framework->getListener(), &held);
    std::atomic<bool> replaced{false};
    // Runs on its own thread because the call blocks until the held report has finished, and this
    // thread is the one that lets it finish.
    std::thread replacer([&] {
        framework->ReplaceListener(&held, &rig.listener);
        replaced = true;
    });
    for (int i = 0; i < 1000 && framework->getListener() != &rig.listener; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(framework->getListener(), &rig.listener);
    // The swap is already visible, so this pause gives a call that failed to wait time to return
    // and set replaced.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(replaced.load());
    held.release.set_value();
    reporter.join();
    replacer.join();
    EXPECT_TRUE(replaced.load());

    // Taken after both threads have ended, so the held listener's record is complete. The offline
    // event must leave it unchanged and go to the rig's listener.
    const std::size_t heard = held.Calls().size();
    framework->updateServiceLists(BrenixFrameworkC::EVENT_OFFLINE, PEER, peer, nullptr, nullptr);
    EXPECT_EQ(held.Calls().size(), heard);
    EXPECT_FALSE(Heard().empty());
}

} // namespace
