// Discovery on a recording framework: the make-connections setting, the
// messages of found components by case, default patch of devices and
// gateways, universe replies and closing the rig.

#include "PatchManagerFixture.h"

#include "Common/MutexLogC.h"

#include "ShowDataObjects/Fixtures/SubKind1FixtureDescC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/UniverseDefC.h"
#include "ShowDataObjects/Patch/UniversesDefinitionC.h"

#include <string>
#include <chrono>
#include <algorithm>
#include <future>
#include <thread>

namespace {

constexpr const char* DEVICE_CID = "AAAAAAAA-0000-0000-0000-000000000001";
constexpr const char* GATEWAY_CID = "BBBBBBBB-0000-0000-0000-000000000002";
constexpr const char* DEVICE_CLASS = "0D000000-0000-0000-0000-000000000010";
constexpr const char* GATEWAY_CLASS = "0E000000-0000-0000-0000-000000000020";
// No test adds a description for this class, so a component that has it is not in the library.
constexpr const char* UNKNOWN_CLASS = "0F000000-0000-0000-0000-000000000030";
// A second gateway class, described without any slots, for the tests that are only about ports.
constexpr const char* GATEWAY_ONLY_CLASS = "0E000000-0000-0000-0000-000000000021";

// The start and end shared by the messages about a found device. The CID is always DEVICE_CID, so
// it does not fit the gateway.
std::string Found(const char* tail) { return std::string("Found 'Maker Model' ") + tail + " (CID: " + DEVICE_CID + ")"; }

// SetUp leaves Bind to each test, because binding already handles the components the framework
// knows. Descriptions, gateways and known components that should take part in that have to be
// added before it.
class DiscoveryTest : public PatchManagerFixture {
protected:
    void SetUp() override
    {
        SetMakeConnections(true);
        // Two slot groups of a device: intensity, then pan and tilt.
        AddDescription(MakeDescription(DEVICE_CLASS, {{{{1}, {0}}}, {{{2}, {0, 1}}, {{3}, {2}}}}));
    }

    // A gateway of two ports (identity values, a third value, the universe
    // property address); with slots that only use parameter 525.
    void AddGateway(const char* key, bool onlyUnpatchedSlots)
    {
        // The slots decide how the gateway is described beyond its ports: either one slot with
        // parameter 525 alone, or none at all.
        SubKind1FixtureDescC gateway(
            MakeDescription(key, onlyUnpatchedSlots ? std::vector<std::vector<SlotSpecC>>{{{{525}, {0}}}}
                                                    : std::vector<std::vector<SlotSpecC>>{},
                            "Model"));
        // One row makes one port. The last value is the property address, which UniverseOfPort
        // reads back as port value 3 to tell the two ports apart.
        gateway.AddRow(RangeRowC{{1, 10, 0, 0x100}});
        gateway.AddRow(RangeRowC{{2, 10, 0, 0x101}});
        ASSERT_TRUE(show.library.AddDesc(gateway));
    }

    // Looks through every universe, so a port that was copied instead of moved is counted twice.
    // The definition is released after the loops, and nothing may return before that.
    std::size_t PortsOf(const char* cid)
    {
        std::size_t count = 0;
        UniversesDefinitionC* universes = show.GetUniversesDefinition("test");
        for (std::size_t u = 0; u < universes->UniverseCount(); ++u) {
            const UniverseDefC* universe = universes->GetUniverse(u);
            for (std::size_t p = 0; p < universe->OutputCount(); ++p)
                count += universe->GetOutput(p)->GetDevice() == CID::CIDFromText(cid) ? 1 : 0;
        }
        show.ReleaseUniversesDefinition();
        return count;
    }

    // The universe number of the gateway's port with the property address;
    // -1 when there is none.
    int UniverseOfPort(const char* cid, int property)
    {
        // With several matches the last one wins, so tests that need a port to be unique also
        // check PortsOf.
        int number = -1;
        UniversesDefinitionC* universes = show.GetUniversesDefinition("test");
        for (std::size_t u = 0; u < universes->UniverseCount(); ++u) {
            const UniverseDefC* universe = universes->GetUniverse(u);
            for (std::size_t p = 0; p < universe->OutputCount(); ++p) {
                const UniverseOutputC* port = universe->GetOutput(p);
                if (port->GetDevice() == CID::CIDFromText(cid) && port->GetPortValue(3) == property) {
                    // A port stores its universe number as well, and a move has to change both the
                    // number and the universe that holds the port.
                    EXPECT_EQ(port->GetConsoleUniverse(), universe->GetNumber());
                    number = universe->GetNumber();
                }
            }
        }
        show.ReleaseUniversesDefinition();
        return number;
    }

    // A device gets one entry for each slot group, so the description from SetUp gives two.
    std::size_t DeviceEntries()
    {
        std::size_t count = 0;
        for (const auto& stored : show.GetPatch()->ByChannel())
            count += stored.second->GetDevice() == CID::CIDFromText(DEVICE_CID) ? 1 : 0;
        return count;
    }
};

} // namespace

// Uses the base fixture, since DiscoveryTest would switch the setting on.
TEST_F(PatchManagerFixture, MakeConnectionsAbsentIsWrittenAsZeroAndFoundComponentsAreIgnored)
{
    Bind();
    EXPECT_FALSE(manager->getMakeConnections());
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(Platform::GetPrivateProfileInt("PatchManager", "MakeConnections", -1, "vek.ini"), 0);
    ServiceDefC& component = framework.AddComponent("AAAAAAAA-0000-0000-0000-000000000001", CUUID());
    // Binding logs lines of its own, which must not be taken for lines about the component.
    listener.lines.clear();
    manager->componentFound(component);
    EXPECT_TRUE(listener.lines.empty());
    EXPECT_TRUE(framework.created.empty());
}

// One manager serves all the rows, so whatever a row patches is still there for the next. The row
// that logs a patched device therefore comes last.
TEST_F(DiscoveryTest, FoundComponentsAreLoggedAndConnectedByCase)
{
    struct CaseC {
        const char* name;
        const char* deviceClass;
        bool connected;
        RoleC::Role role;
        // What the framework returns when asked to connect. With 0 there is no service and nothing
        // to patch; 7 is just a value other than 0.
        int createResult;
        std::vector<std::string> lines;
        // Counts attempts, not successes: the row without a service still expects 1. It also shows
        // that a backup connects as a master does.
        std::size_t created;
    };
    const std::vector<CaseC> cases{
        {"not in library", UNKNOWN_CLASS, false, RoleC::Role::Master, 7,
         {std::string("Found ") + UNKNOWN_CLASS + " but not in fixture library (CID: " + DEVICE_CID + ")"}, 0},
        {"already connected", DEVICE_CLASS, true, RoleC::Role::Master, 7, {Found("but already connected")}, 0},
        {"client", DEVICE_CLASS, false, RoleC::Role::Client, 7, {Found("but not master or backup so ignored")}, 0},
        {"no service", DEVICE_CLASS, false, RoleC::Role::Backup, 0, {Found("CONNECTING"), "but no patchables"}, 1},
        {"device", DEVICE_CLASS, false, RoleC::Role::Master, 7,
         {Found("CONNECTING"), std::string("Patched ACN Device 'Maker Model' (CID: ") + DEVICE_CID + ")"}, 1},
    };
    Bind();
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.name);
        role.role = c.role;
        framework.createResult = c.createResult;
        framework.created.clear();
        listener.lines.clear();
        // Built by hand instead of added to the framework, so each row starts from a fresh
        // component with its own class and connected flag.
        ServiceDefC component;
        component.m_Kind = ServiceDefC::KIND_OTHER;
        component.m_CID = CID::CIDFromText(DEVICE_CID);
        component.m_ServiceClass = CUUID::CUUIDFromText(c.deviceClass);
        component.setOnline(true);
        component.setConnected(c.connected);
        manager->componentFound(component);
        EXPECT_EQ(listener.Texts(), c.lines);
        EXPECT_EQ(framework.created.size(), c.created);
        for (const auto& line : listener.lines) {
            EXPECT_EQ(line.category, 8u);
            EXPECT_EQ(line.severity, 4u);
            EXPECT_EQ(line.source, "Patch");
            // The log names the console's own CID as the object; the CID of the found component is
            // only in the text.
            EXPECT_EQ(line.object, RecordingFrameworkC::OWN_CID);
        }
    }
}

TEST_F(DiscoveryTest, DeviceFoundAgainKeepsOneEntryPerSlotGroup)
{
    Bind();
    ServiceDefC& device = framework.AddComponent(DEVICE_CID, CUUID::CUUIDFromText(DEVICE_CLASS));
    manager->componentFound(device);
    manager->componentFound(device);
    EXPECT_EQ(DeviceEntries(), 2u);
    std::vector<std::int32_t> groups;
    for (const auto& stored : show.GetPatch()->ByChannel())
        groups.push_back(stored.second->GetSubDevice());
    // The sub-device is the index of the slot group, so the second find must not add a further 0
    // or 1.
    EXPECT_EQ(groups, (std::vector<std::int32_t>{0, 1}));
}

// The ports get universes in the order of the rows, 0x100 in universe 1 and 0x101 in universe 2.
// Finding the gateway again keeps both where they are.
TEST_F(DiscoveryTest, GatewayFoundTwiceAddsItsPortsOnceAndOnlyUnpatchedSlotsLogAsGateway)
{
    AddGateway(GATEWAY_CLASS, true);
    Bind();
    ServiceDefC& gateway = framework.AddComponent(GATEWAY_CID, CUUID::CUUIDFromText(GATEWAY_CLASS));
    manager->componentFound(gateway);
    manager->componentFound(gateway);
    EXPECT_EQ(PortsOf(GATEWAY_CID), 2u);
    EXPECT_EQ(UniverseOfPort(GATEWAY_CID, 0x100), 1);
    EXPECT_EQ(UniverseOfPort(GATEWAY_CID, 0x101), 2);
    EXPECT_EQ(listener.Texts().back(), std::string("Patched Gateway 'Maker Model' (CID: ") + GATEWAY_CID + ")");
    EXPECT_EQ(DeviceEntries(), 0u);
}

TEST_F(DiscoveryTest, ConnectedGatewayIsAskedForItsUniversesAndRepliesMovePorts)
{
    AddGateway(GATEWAY_ONLY_CLASS, false);
    Bind();
    ServiceDefC& gateway = framework.AddComponent(GATEWAY_CID, CUUID::CUUIDFromText(GATEWAY_ONLY_CLASS));
    manager->componentFound(gateway);
    // The handle is set only after the component was found, as the property requests on connecting
    // are addressed by it.
    framework.handles[GATEWAY_CID] = 42;
    manager->componentConnected(gateway);
    EXPECT_EQ(framework.propertyRequests,
              (std::vector<std::pair<int, std::uint32_t>>{{42, 0x100}, {42, 0x101}}));
    // Both requests go out with a single commit.
    EXPECT_EQ(framework.commits, 1);
    EXPECT_EQ(listener.connected, 1);

    // A reply is the universe number with the high byte first. This one names the universe the
    // port is already in and changes nothing.
    const std::uint8_t same[] = {0, 1};
    manager->propertyValueReceived(gateway, 0x100, same, 2);
    EXPECT_EQ(UniverseOfPort(GATEWAY_CID, 0x100), 1);
    const std::uint8_t seven[] = {0, 7};
    manager->propertyValueReceived(gateway, 0x100, seven, 2);
    EXPECT_EQ(UniverseOfPort(GATEWAY_CID, 0x100), 7);
    // Only the port whose property address was answered moves; its neighbour stays and the total
    // is still two.
    EXPECT_EQ(UniverseOfPort(GATEWAY_CID, 0x101), 2);
    EXPECT_EQ(PortsOf(GATEWAY_CID), 2u);
}

// A reported universe outside 1 to 65535 (or of a length no universe has)
// is logged and leaves the port where it is.
TEST_F(DiscoveryTest, UniverseRepliesOutsideTheUniverseRangeAreIgnored)
{
    AddGateway(GATEWAY_ONLY_CLASS, false);
    Bind();
    ServiceDefC& gateway = framework.AddComponent(GATEWAY_CID, CUUID::CUUIDFromText(GATEWAY_ONLY_CLASS));
    manager->componentFound(gateway);
    // In turn: 0, just below the range; 65536 in four bytes, just above it; three bytes, a length
    // that is not accepted; and no bytes at all.
    const std::vector<std::vector<std::uint8_t>> replies{{0, 0}, {0, 1, 0, 0}, {1, 0, 0}, {}};
    for (const auto& reply : replies) {
        listener.lines.clear();
        manager->propertyValueReceived(gateway, 0x100, reply.data(), static_cast<std::uint32_t>(reply.size()));
        EXPECT_EQ(UniverseOfPort(GATEWAY_CID, 0x100), 1);
        // Exactly one line for each reply, which is why the list is cleared at the top of the
        // loop.
        ASSERT_EQ(listener.lines.size(), 1u);
        EXPECT_NE(listener.lines[0].text.find("Ignored universe reply"), std::string::npos);
    }
}

// The default patch changes the show's patch from a framework thread: it
// waits for the context lock before it takes the framework's. While the
// console holds the context lock, the framework thread's default patch
// neither finishes nor takes the framework lock.
TEST_F(DiscoveryTest, DefaultPatchTakesTheContextLockBeforeTheFrameworkLock)
{
    Bind();
    ServiceDefC& device = framework.AddComponent(DEVICE_CID, CUUID::CUUIDFromText(DEVICE_CLASS));
    // Drops the labels recorded while binding, so that those checked below come from the framework
    // thread.
    framework.lockLabels.clear();
    ASSERT_TRUE(contextLock.Lock("test"));
    auto found = std::async(std::launch::async, [&] { manager->componentFound(device); });
    // The timeout shows that the call is waiting. These checks must not be ASSERTs: leaving the
    // test here would skip the Unlock, and the destructor of the future would then wait for ever
    // for a thread that needs the lock.
    EXPECT_EQ(found.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    for (const auto& [label, held] : framework.lockLabels)
        EXPECT_NE(label, "addDefaultPatch");
    // Has to come before get, since the other thread cannot finish until the lock is free.
    contextLock.Unlock();
    found.get();
    bool sawDefaultPatch = false;
    for (const auto& [label, held] : framework.lockLabels)
        sawDefaultPatch = sawDefaultPatch || label == "addDefaultPatch";
    EXPECT_TRUE(sawDefaultPatch);
    EXPECT_EQ(DeviceEntries(), 2u);
}

// A connection change re-reads the universes and default-patches every
// known component without a port: from a framework thread as well, so the
// context lock comes first and is held at every take of the framework lock.
TEST_F(DiscoveryTest, UpdatingTheUniversesTakesTheContextLockBeforeTheFrameworkLock)
{
    // The context lock's owner is known while the mutex log runs.
    StartMutexLog(nullptr);
    // The log starts up on its own time, so this waits for it in steps of a millisecond, for about
    // five seconds at most.
    for (int i = 0; i < 5000 && !MutexLogC::Instance().IsRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(MutexLogC::Instance().IsRunning());
    // Stops the log on every way out from here on, including a failed ASSERT.
    struct StopLogC {
        ~StopLogC() { StopMutexLog(); }
    } stopLog;
    Bind();
    ServiceDefC& device = framework.AddComponent(DEVICE_CID, CUUID::CUUIDFromText(DEVICE_CLASS));
    framework.lockLabels.clear();
    ASSERT_TRUE(contextLock.Lock("test"));
    auto connected = std::async(std::launch::async, [&] { manager->componentConnected(device); });
    EXPECT_EQ(connected.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    // Stricter than the test above: no take of the framework lock at all is allowed while the
    // context lock is held elsewhere, whatever its label.
    EXPECT_TRUE(framework.lockLabels.empty());
    contextLock.Unlock();
    connected.get();
    std::vector<std::string> labels;
    for (const auto& [label, held] : framework.lockLabels) {
        labels.push_back(label);
        // held tells whether the context lock was held when the framework lock was taken, so one
        // take in the wrong order is enough to fail.
        EXPECT_TRUE(held) << label;
    }
    EXPECT_NE(std::find(labels.begin(), labels.end(), "PatchManagerC updateUniverses"), labels.end());
    EXPECT_NE(std::find(labels.begin(), labels.end(), "addDefaultPatch"), labels.end());
    // componentFound is never called here, so both entries come from the default patch that the
    // connection change sets off.
    EXPECT_EQ(DeviceEntries(), 2u);
}

// A close that fails leaves the component connected: each connected
// component is tried once, not for ever.
TEST_F(DiscoveryTest, ClosingTheRigTriesEachConnectedComponentOnce)
{
    framework.AddComponent(DEVICE_CID, CUUID::CUUIDFromText(DEVICE_CLASS), true);
    framework.AddComponent(GATEWAY_CID, CUUID::CUUIDFromText(UNKNOWN_CLASS), true);
    // Not connected, so it must not be among the destroyed ones.
    framework.AddComponent("CCCCCCCC-0000-0000-0000-000000000003", CUUID::CUUIDFromText(UNKNOWN_CLASS), false);
    Bind();
    // As a client the console keeps no connections, so refreshing them closes the rig.
    role.role = RoleC::Role::Client;
    manager->refreshConnections();
    // An ASSERT, because the lines below index both elements.
    ASSERT_EQ(framework.destroyed.size(), 2u);
    // The text of a CID takes 36 characters and a terminator.
    char text[40];
    EXPECT_STREQ(framework.destroyed[0].m_CID.ToString(text), DEVICE_CID);
    EXPECT_STREQ(framework.destroyed[1].m_CID.ToString(text), GATEWAY_CID);
}

// The component is known before Bind, so its message appears without any call to componentFound
// from the test. More lines may follow the two that are checked.
TEST_F(DiscoveryTest, BindingReplaysKnownComponentsAndForwardsToTheConsole)
{
    framework.AddComponent(DEVICE_CID, CUUID::CUUIDFromText(DEVICE_CLASS));
    Bind();
    const auto texts = listener.Texts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Generating startup online ...");
    EXPECT_EQ(texts[1], Found("CONNECTING"));
    // The manager puts itself in the console listener's place at the framework and passes the
    // calls on, which the two calls below show.
    EXPECT_EQ(framework.getListener(), manager.get());
    manager->SetServiceListDirty(0);
    EXPECT_EQ(listener.dirty, std::vector<int>{0});
    ServiceDefC gone;
    manager->OnServiceDisconnected(gone);
    EXPECT_EQ(listener.disconnected, 1);
    // On destruction the manager puts the console's listener back; otherwise the framework would
    // be left with a pointer to a dead object.
    manager.reset();
    EXPECT_EQ(framework.getListener(), &listener);
}
