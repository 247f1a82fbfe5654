// The framework's registry makes a show-control gateway's client when the
// gateway comes online, tells it of the gateway's session, hands it the
// gateway's property values and destroys it when the gateway goes: every
// call with the framework lock held, none after the client is gone. Over
// the fake ACN libraries under the real connection manager.

#include "../FrameworkRigC.h"

#include "BrenixFramework/ShowControl/IShowControlInputC.h"
#include "BrenixFramework/ShowControl/ShowControlClientC.h"
#include "Common/LogDirectory.h"
#include "Common/MutexLogC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The component handle the gateway has in discovery and in each session call. It is not the
// service handle that Handle() returns.
constexpr int GATEWAY = 7;

// One line per call, "!" appended when the framework lock was not held.
class GatewayJournalC {
public:
    // The lock check counts owners of any thread, so it shows that the lock was held, not that the
    // caller held it. A null framework skips the check. The expected lists contain no "!", so a
    // call made without the lock fails the comparison.
    void Add(BrenixFrameworkC* framework, std::string line)
    {
        if (framework != nullptr && framework->FrameworkLock().OwnerLabelCount() == 0)
            line += " !";
        std::lock_guard<std::mutex> hold(m_lock);
        m_lines.push_back(std::move(line));
    }
    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_lines;
    }
    // The lines from the given one on.
    std::vector<std::string> From(std::size_t first)
    {
        // The start is capped at the size of the copy, so an index past the end gives an empty
        // vector.
        const auto lines = Lines();
        return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(std::min(first, lines.size())),
                                        lines.end());
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_lines;
};

// The real client, journaling what the framework calls and its end.
class JournalingClientC : public ShowControlClientC {
public:
    // The base class is built first, so "made" is written once the real client exists.
    JournalingClientC(BrenixFrameworkC& framework, ServiceDefC& gateway, GatewayJournalC& journal)
        : ShowControlClientC(&framework, &gateway), m_framework(framework), m_journal(journal)
    {
        m_journal.Add(&m_framework, "made");
    }
    // Runs before the base destructor, while the journal and framework references are still valid.
    // The fixture therefore has to destroy its framework before the journal.
    ~JournalingClientC() override { m_journal.Add(&m_framework, "destroyed"); }
    void SetGatewayConnected(bool connected) override
    {
        // Journaled before the call is passed on, so what the real client does in response, such
        // as reporting lost streams, follows this line in the journal.
        m_journal.Add(&m_framework, connected ? "connected" : "disconnected");
        ShowControlClientC::SetGatewayConnected(connected);
    }
    int Resubscribe() override
    {
        m_journal.Add(&m_framework, "resubscribe");
        return ShowControlClientC::Resubscribe();
    }
    void PropertyReceived(std::uint32_t address, std::uint32_t length, const std::uint8_t* data) override
    {
        char line[48];
        std::snprintf(line, sizeof line, "property %08X %u", static_cast<unsigned>(address),
                      static_cast<unsigned>(length));
        m_journal.Add(&m_framework, line);
        ShowControlClientC::PropertyReceived(address, length, data);
    }

private:
    BrenixFrameworkC& m_framework;
    GatewayJournalC& m_journal;
};

// The engine's side of the gateway input, journaled ("found 3 0").
class JournalingInputC : public IShowControlInputC {
public:
    JournalingInputC(BrenixFrameworkC& framework, GatewayJournalC& journal) : m_framework(framework), m_journal(journal)
    {
    }
    // The gateway argument is left out of the journal line, because service handles are compared
    // separately in the tests.
    void StreamFound(std::int32_t, std::int32_t stream, std::int32_t kind) override
    {
        m_journal.Add(&m_framework, "found " + std::to_string(stream) + " " + std::to_string(kind));
    }
    void StreamLost(std::int32_t, std::int32_t stream, std::int32_t kind) override
    {
        m_journal.Add(&m_framework, "lost " + std::to_string(stream) + " " + std::to_string(kind));
    }
    void TimeCodeReceived(std::int32_t, std::int32_t stream, std::int32_t kind, std::uint32_t value) override
    {
        // The value is written as eight hex digits, so the octets 1, 2, 3, 4 read as 01020304 and
        // show their order.
        char line[48];
        std::snprintf(line, sizeof line, "time %d %d %08X", static_cast<int>(stream), static_cast<int>(kind),
                      static_cast<unsigned>(value));
        m_journal.Add(&m_framework, line);
    }
    // Keeps the stream and the length, not the kind or the bytes: three octets on stream 4 give
    // "midi 4 3".
    void MidiReceived(std::int32_t, std::int32_t stream, std::int32_t, int length, const std::uint8_t*) override
    {
        m_journal.Add(&m_framework, "midi " + std::to_string(stream) + " " + std::to_string(length));
    }

private:
    BrenixFrameworkC& m_framework;
    GatewayJournalC& m_journal;
};

// Runs the real framework and client over the rig's fake libraries, with both ends of the client
// journaled: the framework's calls into it and its calls to the input. The tests play discovery
// through Event, incoming property values through Value and the session through JoinSession, then
// compare the journal line by line.
class FrameworkGatewayClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lock's owner labels are counted while the mutex log runs.
        StartMutexLog(nullptr);
        // The log may take a moment to come up after StartMutexLog, so this waits up to about 5
        // seconds. Without it the owner count could not be relied on.
        for (int i = 0; i < 5000 && !MutexLogC::Instance().IsRunning(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(MutexLogC::Instance().IsRunning());
        // Lock-order breaches go to the assertion log.
        Platform::WritePrivateProfileString("VEK", "Log", "D:\\logs\\TambConsole.log", "vek.ini");
        std::filesystem::create_directories(rig.root.Mapped("D:\\logs"));
        ReadLogDirectory();
        // Set before rig.Started() so that the gateway's component is known to discovery when the
        // framework starts.
        rig.prepareDiscovery = [this](RigDiscoveryC& discovery) {
            discovery.AddComponent(GATEWAY, gateway, "Qel", "Gateway",
                                   CUUID::CUUIDFromText(ServiceDefC::SHOW_CONTROL_CLASS));
        };
        framework = rig.Started();
        ASSERT_TRUE(framework->isStarted());
        // Installed before the first Event, since the registry asks the maker for a client when
        // the gateway comes online.
        framework->setShowControlClientMaker([this](IBrenixACNFrameworkC&, ServiceDefC& definition) {
            return std::make_unique<JournalingClientC>(*framework, definition, journal);
        });
        input = std::make_unique<JournalingInputC>(*framework, journal);
        // A raw pointer that does not own the input, so the input has to outlive the framework's
        // use of it.
        framework->m_pShowControlSink = input.get();
    }
    void TearDown() override
    {
        // A test may already have shut the framework down, or reset it, hence the null check. The
        // reset comes before the fixture's members are destroyed, because dying clients still
        // write to the journal, and before the mutex log stops, because those lines check the
        // lock.
        if (framework != nullptr)
            framework->Shutdown(nullptr);
        framework.reset();
        StopMutexLog();
    }

    // Feeds the registry a discovery or session event directly. It does not touch the fake session
    // layer, so tests that need a real session call JoinSession first.
    void Event(int event) { framework->updateServiceLists(event, GATEWAY, gateway, nullptr, nullptr); }
    // A value from the gateway on its session.
    void Value(std::uint32_t address, std::vector<std::uint8_t> bytes)
    {
        framework->Callbacks().OnEvent(CSessionID(GATEWAY, 0, 1, 4), GATEWAY, CDMPAddress(address),
                                       static_cast<std::uint32_t>(bytes.size()), bytes.data());
    }
    // The gateway joins the console's session with it.
    void JoinSession()
    {
        const auto sessions = framework->Sessions();
        ASSERT_EQ(sessions.size(), 1u);
        rig.sdt->Connect(sessions[0].m_Session, GATEWAY);
    }
    std::string Asserts() { return TempVekRoot::ReadFile(rig.root.Mapped("D:\\logs\\VekAsserts.txt")); }
    int Handle()
    {
        // -1 means the registry has no entry for the component, which differs from an entry whose
        // handle is 0 because no client was made.
        const auto entry = framework->getDefinition3(GATEWAY);
        return entry.has_value() ? entry->m_Handle : -1;
    }
    bool Logged(const std::string& text)
    {
        const auto calls = rig.listener.Calls();
        // The added "|" ties the text to the start of the last field, so a longer message that
        // merely ends with the same words does not match.
        return std::any_of(calls.begin(), calls.end(),
                           [&](const std::string& c) { return c.size() >= text.size() && c.ends_with("|" + text); });
    }
    // The DMP messages sent for the property, in order ("Subscribe", "GetProperty", ...).
    std::vector<std::string> Sent(const char* address)
    {
        std::vector<std::string> names;
        // Selects lines by the address as printed, such as "0x00AE000A", and keeps the word before
        // the first space, which is the message name.
        for (const std::string& line : rig.dmp->Sent())
            if (line.find(address) != std::string::npos)
                names.push_back(line.substr(0, line.find(' ')));
        return names;
    }

    // Declared first and so destroyed last, after the framework that was started on it.
    FrameworkRigC rig;
    const CID gateway = CID::NewCID();
    std::unique_ptr<BrenixFrameworkC> framework;
    GatewayJournalC journal;
    std::unique_ptr<JournalingInputC> input;
};

// Follows one gateway through online, connected, values, reconnect, disconnect, offline and online
// again. The whole run is checked in a single journal comparison, so an extra call anywhere fails
// it, as a missing one does.
TEST_F(FrameworkGatewayClientTest, AGatewayThatComesAndGoesHasAClientWhileOnline)
{
    Event(BrenixFrameworkC::EVENT_ONLINE);
    const int first = Handle();
    ASSERT_GT(first, 0);
    ASSERT_NE(framework->getShowControl(first), nullptr);
    EXPECT_EQ(rig.sdt->AddCount(GATEWAY), 1u);
    EXPECT_EQ(journal.Lines(), std::vector<std::string>{"made"});
    // Discovery telling again makes no second client.
    Event(BrenixFrameworkC::EVENT_ONLINE);
    EXPECT_EQ(Handle(), first);

    // The session comes up: the client reads and subscribes to the stream numbers.
    JoinSession();
    // The session is joined first; this event then tells the registry, which passes it to the
    // client.
    Event(BrenixFrameworkC::EVENT_CONNECTED);
    EXPECT_TRUE(Logged("ShowControl: Connected to a showcontrol gateway"));
    EXPECT_EQ(Sent("0x00AE000A"), (std::vector<std::string>{"Subscribe", "GetProperty"}));
    EXPECT_EQ(Sent("0x00AE0011"), (std::vector<std::string>{"Subscribe", "GetProperty"}));

    // Its values reach the engine's input through the client.
    Value(ShowControlClientC::PROPERTY_SMPTE_STREAM, {3});
    // One MIDI IN value announces two stream kinds, 1 and 2, which is why the journal has both
    // "found 4 1" and "found 4 2".
    Value(ShowControlClientC::PROPERTY_MIDI_IN_STREAM, {4});
    Value(ShowControlClientC::PROPERTY_MIDI_OUT_STREAM, {1});
    Value(ShowControlClientC::PROPERTY_SMPTE_DATA, {1, 2, 3, 4});
    // Three octets are too short for a time code. The client still receives the property, so the
    // journal has its line, but no "time" line follows.
    Value(ShowControlClientC::PROPERTY_SMPTE_DATA, {1, 2, 3});
    Value(ShowControlClientC::PROPERTY_MIDI_RAW_IN_DATA, {0xF0, 0x7F, 0xF7});
    EXPECT_TRUE(Logged("ShowControl: found SMPTE stream #3"));
    EXPECT_TRUE(Logged("ShowControl: time code 0x023C0005 of 3 octets dropped"));
    // A session that comes back subscribes again.
    framework->Reconnected(GATEWAY, framework->Sessions()[0].m_Session);
    // The session goes down: every stream is lost; offline: the client goes.
    Event(BrenixFrameworkC::EVENT_DISCONNECTED);
    Event(BrenixFrameworkC::EVENT_OFFLINE);
    EXPECT_EQ(framework->getShowControl(first), nullptr);
    // Nothing reaches a client that is gone.
    Value(ShowControlClientC::PROPERTY_SMPTE_STREAM, {5});
    Event(BrenixFrameworkC::EVENT_DISCONNECTED);
    framework->Reconnected(GATEWAY, framework->Sessions()[0].m_Session);

    // Each stream found is lost again with the same number and kind, in the order of the kinds 0
    // to 3, and before the client is destroyed.
    EXPECT_EQ(journal.Lines(),
              (std::vector<std::string>{"made", "connected", "property 00AE000A 1", "found 3 0",
                                        "property 00AE0010 1", "found 4 1", "found 4 2", "property 00AE0011 1",
                                        "found 1 3", "property 023C0005 4", "time 3 0 01020304",
                                        "property 023C0005 3", "property 201C0012 3", "midi 4 3", "connected",
                                        "resubscribe", "disconnected", "lost 3 0", "lost 4 1", "lost 4 2",
                                        "lost 1 3", "destroyed"}));

    // Every call above kept the framework's lock order.
    EXPECT_EQ(Asserts().find("framework lock order"), std::string::npos) << Asserts();

    // Online again: a new client under a new handle.
    Event(BrenixFrameworkC::EVENT_ONLINE);
    // Handles are not reused: the new one is greater than the first, so an old handle cannot reach
    // the new client.
    EXPECT_GT(Handle(), first);
    EXPECT_NE(framework->getShowControl(Handle()), nullptr);
}

TEST_F(FrameworkGatewayClientTest, AConnectedGatewayLostAtOnceReportsItsStreamsBeforeItsClientGoes)
{
    Event(BrenixFrameworkC::EVENT_ONLINE);
    JoinSession();
    Event(BrenixFrameworkC::EVENT_CONNECTED);
    Value(ShowControlClientC::PROPERTY_SMPTE_STREAM, {3});
    const std::size_t before = journal.Lines().size();
    Event(BrenixFrameworkC::EVENT_LOST);
    // Only the SMPTE stream was announced, so it is lost as 3. The other three kinds are reported
    // too, with -1 as their stream number.
    EXPECT_EQ(journal.From(before), (std::vector<std::string>{"disconnected", "lost 3 0", "lost -1 1", "lost -1 2",
                                                               "lost -1 3", "destroyed"}));
    EXPECT_FALSE(rig.sdt->removed.empty());
    ServiceDefListC* list = framework->lockServiceList(ServiceDefC::KIND_SHOW_CONTROL, "test");
    ASSERT_EQ(list->size(), 1u);
    // Copies the entry while the list is locked, so the checks after the unlocking call do not
    // read shared data.
    const ServiceDefC entry = *list->front();
    framework->lockServiceList(IBrenixFrameworkC::UNLOCK_SERVICE_LIST, "test");
    // Losing the gateway destroys the client but keeps its entry in the list, with no object and
    // status 0.
    EXPECT_EQ(entry.m_pObject, nullptr);
    EXPECT_EQ(entry.m_Status, 0);
}

TEST_F(FrameworkGatewayClientTest, TheConsoleCreatesAndDestroysAGatewayServiceItself)
{
    ServiceDefC remote;
    remote.m_Kind = ServiceDefC::KIND_SHOW_CONTROL;
    remote.m_Remote = true;
    remote.m_CID = gateway;
    remote.m_ComponentHandle = GATEWAY;
    // Neither a local gateway nor one without a component.
    ServiceDefC local = remote;
    local.m_Remote = false;
    // A return of 0 means that no service was made, and the empty journal below confirms that the
    // maker was not called.
    EXPECT_EQ(framework->createService(local), 0);
    ServiceDefC nowhere = remote;
    nowhere.m_ComponentHandle = -1;
    EXPECT_EQ(framework->createService(nowhere), 0);
    EXPECT_TRUE(journal.Lines().empty());

    const int handle = framework->createService(remote);
    ASSERT_GT(handle, 0);
    EXPECT_NE(framework->getShowControl(handle), nullptr);
    // Asking again for a service that exists returns its handle and makes no second client.
    EXPECT_EQ(framework->createService(remote), handle);

    // The definition passed in needs the handle returned by createService before it can name the
    // service to destroy.
    remote.m_Handle = handle;
    EXPECT_EQ(framework->destroyService(remote), 0);
    EXPECT_EQ(framework->getShowControl(handle), nullptr);
    EXPECT_EQ(journal.Lines(), (std::vector<std::string>{"made", "destroyed"}));

    // Already in the session: connected at once, and the client told so.
    JoinSession();
    // No EVENT_CONNECTED is sent here. The "connected" line comes from createService itself, as
    // the session already has the gateway as a member.
    const int again = framework->createService(remote);
    ASSERT_GT(again, handle);
    EXPECT_TRUE(framework->isConnected(GATEWAY));
    EXPECT_EQ(journal.From(2), (std::vector<std::string>{"made", "connected"}));

    // The shut-down destroys it with the other connected services.
    framework->Shutdown(nullptr);
    // No stream was announced to this client, so each of the four kinds is lost with -1. The index
    // 4 skips the two earlier "made" lines, "destroyed" and "connected".
    EXPECT_EQ(journal.From(4), (std::vector<std::string>{"disconnected", "lost -1 0", "lost -1 1", "lost -1 2",
                                                          "lost -1 3", "destroyed"}));
    // With the pointer null, TearDown leaves out its own Shutdown.
    framework.reset();
}

TEST_F(FrameworkGatewayClientTest, NoClientWithoutAMakerOrWhenTheFrameworkMakesNone)
{
    // Replaces the maker from SetUp. The gateway still gets its registry entry, but with handle 0.
    framework->setShowControlClientMaker(nullptr);
    Event(BrenixFrameworkC::EVENT_ONLINE);
    EXPECT_EQ(Handle(), 0);
    framework->Shutdown(nullptr);

    // Written before the second framework is built and started, so that it starts with the
    // setting. The first one is already shut down by then.
    Platform::WritePrivateProfileString("ACN", "Streaming", "0", "vek.ini");
    BrenixFrameworkC without(&rig.listener, FrameworkRigC::CID_TEXT, false, rig.Makers());
    ASSERT_TRUE(without.Startup(nullptr, "Desk", {}));
    without.setShowControlClientMaker([this](IBrenixACNFrameworkC& f, ServiceDefC& definition) {
        // Passes null because this client belongs to another framework than the fixture's. The
        // line serves only to show whether the maker was called, and the empty journal proves that
        // it was not.
        journal.Add(nullptr, "made");
        return ShowControlClientC::Make(f, definition);
    });
    without.updateServiceLists(BrenixFrameworkC::EVENT_ONLINE, GATEWAY, gateway, nullptr, nullptr);
    EXPECT_TRUE(journal.Lines().empty());
    without.Shutdown(nullptr);
}

} // namespace
