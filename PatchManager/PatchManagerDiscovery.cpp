// The patch manager's discovery half: the framework's events, the default
// patch of devices and gateways, the rig connections and the gateways'
// universe replies.

#include "PatchManager/DescriptionView.h"
#include "PatchManager/PatchManagerC.h"
#include "PatchManager/SlotOutput.h"
#include "PatchManager/UniversesScopeC.h"

#include "Acn/Dmp/CDMPAddress.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Fixtures/SubKind1FixtureDescC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "ShowDataObjects/Patch/UniverseDefC.h"

#include <cstdio>
#include <optional>

namespace {

// Turns component events from the framework into show data. A found component is looked up in the
// library, connected and given default patch entries and, for a gateway, a universe port per row
// of its description. Once it is connected, the gateway is asked for the property held in its
// ports, and the reply moves the matching ports to the universe it reports. updateUniverses
// repeats the default patch for known components that no gateway port names. These paths share the
// show's universes, reached through a UniversesScopeC that is kept short.
constexpr std::int32_t GATEWAY_PORT = 1;
// Port values: two identity values, a third value, the universe property.
constexpr int PORT_UNIVERSE_PROPERTY = 3;

// Channel and address are left out of the comparison, so a default entry that has since been given
// a channel still counts as present and is not added a second time.
bool SameDefaultEntry(const PatchDefC& a, const PatchDefC& b)
{
    return a.GetSubDevice() == b.GetSubDevice() && a.GetDevice() == b.GetDevice() &&
           a.GetFixtureType() == b.GetFixtureType();
}

bool PortOfGateway(const UniverseOutputC& port, const CID& gateway)
{
    return port.GetKind() == GATEWAY_PORT && port.GetDevice() == gateway;
}

// A visitor returns false to end the whole walk, not just the current universe. The visitors in
// use here only read or copy ports; lists are changed after the walk, because the indexes would
// shift under it. A null universe is skipped by the inner loop's condition.
template <typename VisitT>
void ForEachPort(UniversesDefinitionC& universes, VisitT visit)
{
    for (std::size_t u = 0; u < universes.UniverseCount(); ++u) {
        UniverseDefC* universe = universes.GetUniverse(u);
        for (std::size_t p = 0; universe != nullptr && p < universe->OutputCount(); ++p) {
            if (!visit(*universe, *universe->GetOutput(p)))
                return;
        }
    }
}

// The second lookup is needed because the caller must get the universe stored in the collection,
// not the temporary passed to AddUniverse.
UniverseDefC& FindOrAddUniverse(UniversesDefinitionC& universes, std::int32_t number)
{
    if (UniverseDefC* universe = universes.FindUniverse(number); universe != nullptr)
        return *universe;
    universes.AddUniverse(UniverseDefC(number));
    return *universes.FindUniverse(number);
}

} // namespace

// The checks run from library to patchable content, connection state and role, and each refusal
// logs its own reason. Only with m_makeConnections off does the method return silently.
void PatchManagerC::componentFound(const ServiceDefC& component)
{
    if (!m_makeConnections)
        return;
    char cid[40];
    char uuid[40];
    char line[512];
    const FixtureDescC* description = FindDescription(component.m_ServiceClass);
    if (description == nullptr) {
        std::snprintf(line, sizeof line, "Found %s but not in fixture library (CID: %s)",
                      component.m_ServiceClass.ToString(uuid), component.m_CID.ToString(cid));
        Log(line);
        return;
    }
    // A description without modes is still accepted when it is of sub-kind 1 and has ports: such a
    // gateway has no slots to patch but does have universes to assign.
    if (description->GetModes().empty() &&
        !(description->GetSubKind() == 1 && GatewayPortCount(*description) > 0)) {
        LogComponent("Found '%s %s' but no parameters (CID: %s)", *description, component);
        return;
    }
    if (component.getConnected()) {
        LogComponent("Found '%s %s' but already connected (CID: %s)", *description, component);
        return;
    }
    if (!IsMasterOrBackup()) {
        LogComponent("Found '%s %s' but not master or backup so ignored (CID: %s)", *description, component);
        return;
    }
    LogComponent("Found '%s %s' CONNECTING (CID: %s)", *description, component);
    // A nonzero result from createService counts as success, and only then is the default patch
    // added. A null framework ends in the same log line as a failed connection.
    if (m_framework != nullptr && m_framework->createService(component) != 0)
        addDefaultPatch(description, component);
    else
        Log("but no patchables");
}

// Works in two halves, patch entries for the slot groups and then universe ports for a gateway's
// rows. Both look for a match before adding, which lets updateUniverses run it again for
// components that were patched earlier.
void PatchManagerC::addDefaultPatch(const FixtureDescC* description, const ServiceDefC& component)
{
    if (description == nullptr)
        return;
    // Taken before the universes scope below and held to the end. During a rebuild this nests
    // inside the LocksC that Notify already holds.
    LocksC locks(*this, "addDefaultPatch", true);
    if (!locks.Held())
        return;
    bool patched = false;
    const auto& groups = description->GetModes();
    // An entry records the group but not the slot, so the slots of one group share one entry. Two
    // groups with three and two usable slots give two entries, with sub-devices 0 and 1; the
    // further slots find the entry already present.
    for (std::size_t group = 0; group < groups.size(); ++group) {
        for (const FixtureParameterC& slot : groups[group].m_parameters) {
            if (slot.m_functions.Count() == 0 || DrivingParameter(slot) == UNPATCHED_PARAMETER)
                continue;
            // Set for a usable slot even if its entry exists already or there is no patch, since
            // it only chooses the wording of the log line.
            patched = true;
            if (m_patch == nullptr)
                continue;
            PatchDefC entry;
            entry.SetFlag(false);
            // Channel 0 keeps the entry out of ListPatchedChannels and makes updateOnlineFlags
            // treat it as offline until a channel is assigned.
            entry.SetChannel(0);
            entry.SetDevice(component.m_CID);
            entry.SetFixtureType(component.m_ServiceClass);
            entry.SetSubDevice(static_cast<std::int32_t>(group));
            bool present = false;
            for (const auto& stored : m_patch->ByChannel()) {
                if (SameDefaultEntry(*stored.second, entry)) {
                    present = true;
                    break;
                }
            }
            if (!present)
                m_patch->AddEntry(entry);
        }
    }
    LogComponent(patched ? "Patched ACN Device '%s %s' (CID: %s)" : "Patched Gateway '%s %s' (CID: %s)",
                 *description, component);

    const auto* gateway = dynamic_cast<const SubKind1FixtureDescC*>(description);
    if (gateway == nullptr)
        return;
    UniversesScopeC universes(m_showData, "addDefaultPatch");
    if (universes.Get() == nullptr)
        return;
    std::int32_t number = 0;
    for (const RangeRowC& row : gateway->GetRows()) {
        // Counts rows that already have a port too, so a row's default universe depends on its
        // position alone: the third row proposes universe 3 even when the first two are skipped.
        ++number;
        bool present = false;
        // Only the first two port values identify a row. The console universe is not compared, so
        // a port that a gateway reply has moved elsewhere is still recognised. The walk must stop
        // at the first hit, or the next port would overwrite the result.
        ForEachPort(*universes.Get(), [&](UniverseDefC&, UniverseOutputC& port) {
            present = PortOfGateway(port, component.m_CID) &&
                      port.GetPortValue(0) == static_cast<std::int32_t>(row.m_values[0]) &&
                      port.GetPortValue(1) == static_cast<std::int32_t>(row.m_values[1]);
            return !present;
        });
        if (present)
            continue;
        UniverseOutputC port;
        port.SetKind(GATEWAY_PORT);
        port.SetConsoleUniverse(number);
        port.SetDevice(&component.m_CID);
        port.SetDeviceClass(&component.m_ServiceClass);
        // The copied values include the universe property that componentConnected later requests
        // from the gateway.
        for (int i = 0; i < UniverseOutputC::PORT_VALUE_COUNT; ++i)
            port.SetPortValue(i, static_cast<std::int32_t>(row.m_values[i]));
        FindOrAddUniverse(*universes.Get(), number).AddOutput(port);
    }
}

// Only gateway ports count as naming a component, so ordinary devices come out as unnamed on each
// pass and go through addDefaultPatch again, where the presence check prevents duplicates. It runs
// on connect and disconnect events of KIND_OTHER and within each rebuild.
void PatchManagerC::updateUniverses()
{
    if (!m_makeConnections || m_framework == nullptr)
        return;
    // The context lock first: the default patch changes the show's patch.
    struct ContextHoldC {
        TrackedMutexC* lock;
        bool held;
        // Releases the lock on the early return below as well as at the normal end. With a null
        // lock, held is false and nothing is unlocked.
        ~ContextHoldC()
        {
            if (held)
                lock->Unlock();
        }
    } context{m_contextLock, m_contextLock != nullptr && m_contextLock->Lock("PatchManagerC updateUniverses")};
    // Having no context lock is accepted and the pass goes on; a lock that exists but cannot be
    // taken ends it.
    if (m_contextLock != nullptr && !context.held)
        return;
    // Each lock is taken on its own, in the one order: the component list
    // is copied, then the universes read, then each component patched.
    const std::vector<ServiceDefC> components = KnownComponents("PatchManagerC updateUniverses");
    // Points into components, which is const and outlives this list, so the pointers stay valid
    // after the universes scope has closed.
    std::vector<const ServiceDefC*> unnamed;
    {
        UniversesScopeC universes(m_showData, "PatchManagerC updateUniverses");
        if (universes.Get() == nullptr)
            return;
        for (const ServiceDefC& component : components) {
            bool named = false;
            ForEachPort(*universes.Get(), [&](UniverseDefC&, UniverseOutputC& port) {
                named = PortOfGateway(port, component.m_CID);
                return !named;
            });
            if (!named)
                unnamed.push_back(&component);
        }
    }
    // A component missing from the library yields a null description here, which addDefaultPatch
    // ignores.
    for (const ServiceDefC* component : unnamed)
        addDefaultPatch(FindDescription(component->m_ServiceClass), *component);
}

// Connecting goes through componentFound, so its library and role checks apply here too. The loop
// runs over a copied list, which connections opened or closed on the way do not disturb.
void PatchManagerC::updateRigConnections(bool connect)
{
    if (m_framework == nullptr)
        return;
    const std::vector<ServiceDefC> components = KnownComponents("PatchManagerC updateRigConnections");
    for (const ServiceDefC& component : components) {
        if (connect && !component.getConnected())
            componentFound(component);
        // Each connected component is closed once: a close that fails is
        // not tried again.
        if (!connect && component.getConnected())
            m_framework->destroyService(component);
    }
}

// The format must hold exactly two %s, the address first and the CID second. Output longer than
// the buffer is cut to 255 characters.
void PatchManagerC::LogAddress(const char* format, const ServiceDefC& component)
{
    char address[96];
    char cid[40];
    char line[256];
    std::snprintf(line, sizeof line, format, component.m_Address.ToString(address, true, true),
                  component.m_CID.ToString(cid));
    Log(line);
}

void PatchManagerC::componentConnected(const ServiceDefC& component)
{
    // Comes first so that ports added by the default patch are already there when the properties
    // are collected below.
    if (component.m_Kind == ServiceDefC::KIND_OTHER)
        updateUniverses();
    LogAddress("Connected to %s (CID: %s)", component);
    if (m_listener != nullptr)
        m_listener->OnServiceConnected(component);
    if (m_framework == nullptr || m_showData == nullptr)
        return;
    // Collected before any request is sent, so that the universes scope is closed while the
    // framework is called; the reply handler opens that scope itself.
    std::vector<std::uint32_t> properties;
    {
        UniversesScopeC universes(m_showData, "PatchManagerC componentConnected");
        if (universes.Get() == nullptr)
            return;
        // Visits the whole list because a gateway may own several ports, and skips a property of
        // 0. Ports with properties 0, 20 and 21 lead to two requests.
        ForEachPort(*universes.Get(), [&](UniverseDefC&, UniverseOutputC& port) {
            if (PortOfGateway(port, component.m_CID) && port.GetPortValue(PORT_UNIVERSE_PROPERTY) != 0)
                properties.push_back(static_cast<std::uint32_t>(port.GetPortValue(PORT_UNIVERSE_PROPERTY)));
            return true;
        });
    }
    int requests = 0;
    for (std::uint32_t property : properties) {
        // Looked up again for each request; a negative handle means the framework does not know
        // the component, and that request is dropped.
        const int handle = m_framework->findComponent(component.m_CID);
        if (handle < 0)
            continue;
        m_framework->GetPropertyValue(handle, CDMPAddress(property));
        ++requests;
    }
    // One Commit covers the whole batch and is left out when no request was made.
    if (requests > 0)
        m_framework->Commit();
}

void PatchManagerC::OnRemoteProperty(ServiceDefC definition, const CSessionID&, std::int32_t,
                                     const CDMPAddress& address, std::uint32_t length, const std::uint8_t* values,
                                     int reply)
{
    // Only replies to a property request carry a universe.
    if (reply != 1)
        return;
    propertyValueReceived(definition, address.address, values, length);
}

// Moves one port per pass and then searches again from the start, because the move changes the
// lists being walked. With ports for the property in universes 1 and 2 and a reply of 5, two
// passes move one port each and a third finds nothing left. A moved port already carries the
// reported number, which ends the loop.
void PatchManagerC::propertyValueReceived(const ServiceDefC& component, std::uint32_t propertyAddress,
                                          const std::uint8_t* values, std::uint32_t length)
{
    if (m_showData == nullptr)
        return;
    const std::optional<std::int32_t> reported = ParseGatewayUniverse(values, length);
    UniversesScopeC universes(m_showData, "PatchManagerC propertyValueReceived");
    if (universes.Get() == nullptr)
        return;
    bool moved = true;
    while (moved) {
        moved = false;
        UniverseDefC* from = nullptr;
        UniverseOutputC found;
        ForEachPort(*universes.Get(), [&](UniverseDefC& universe, UniverseOutputC& port) {
            if (!PortOfGateway(port, component.m_CID) ||
                static_cast<std::uint32_t>(port.GetPortValue(PORT_UNIVERSE_PROPERTY)) != propertyAddress)
                return true;
            // A port already on the reported universe is passed over. Without a readable number
            // the test fails, so the first matching port ends the walk and the reply is logged as
            // ignored below.
            if (reported.has_value() && port.GetConsoleUniverse() == *reported)
                return true;
            from = &universe;
            // A copy is needed because the stored port is about to be removed from its universe.
            found = port;
            return false;
        });
        if (from == nullptr)
            break;
        if (!reported.has_value()) {
            char cid[40];
            char line[160];
            std::snprintf(line, sizeof line, "Ignored universe reply of %u bytes (CID: %s)", length,
                          component.m_CID.ToString(cid));
            Log(line);
            break;
        }
        // Removed while found still equals the stored port; the new number is set only afterwards,
        // and the target universe is created if it does not exist.
        from->RemoveOutput(found);
        found.SetConsoleUniverse(*reported);
        FindOrAddUniverse(*universes.Get(), *reported).AddOutput(found);
        moved = true;
    }
}

void PatchManagerC::componentDisconnected(const ServiceDefC& component)
{
    if (component.m_Kind == ServiceDefC::KIND_OTHER)
        updateUniverses();
    LogAddress("Disconnected from %s (CID: %s)", component);
    if (m_listener != nullptr)
        m_listener->OnServiceDisconnected(component);
}

// Only logs. Patch entries and ports stay as they are, and the online flags are left to
// updateOnlineFlags.
void PatchManagerC::componentOffline(const ServiceDefC& component)
{
    char address[96];
    char cid[40];
    char uuid[40];
    char line[256];
    std::snprintf(line, sizeof line, "Component at %s has gone off-line (CID: %s DCID: %s)",
                  component.m_Address.ToString(address, true, true), component.m_CID.ToString(cid),
                  component.m_ServiceClass.ToString(uuid));
    Log(line);
}

// Entries stay in the patch with their other values; only the device is replaced, by a default
// CID. The change goes through ChangeEntry with a modified copy instead of writing to the stored
// entry.
void PatchManagerC::removeDevice(const CID& device)
{
    if (m_patch == nullptr)
        return;
    for (const auto& stored : m_patch->ByChannel()) {
        if (stored.second->GetDevice() == device) {
            PatchDefC copy(*stored.second);
            copy.SetDevice(CID());
            m_patch->ChangeEntry(stored.second, &copy);
        }
    }
}
