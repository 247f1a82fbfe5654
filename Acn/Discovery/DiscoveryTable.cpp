/*
 * Keeps the components known to this console, with an address entry per protocol and interface and
 * one record per protocol, and tells listeners when entries change. Received attribute lists come
 * in through ProcessReceived, which picks an address per interface and hands it to Add; Heard
 * refreshes entries from live datagrams; Scan ages them from active through inactive and expired
 * to a removal request. Local and remote components live in two slot lists whose positions are
 * part of the handles, and a map by CID leads to the same objects, so lists and map must change
 * together. Initialise has to supply the handlers before Add can store anything. Nothing here
 * takes a lock: the caller holds the table lock, and listeners are called from inside the changing
 * operation.
 */
#include "Acn/Discovery/DiscoveryTable.h"

#include "Acn/ACNLog.h"
#include "Acn/AcnTimer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace {

// Add uses this to see whether an entry moved, and ProcessReceived to tell an echo of this
// console's announcement from a clash, so port and interface count as well as the address bytes.
bool SameAddress(const CIPAddr& a, const CIPAddr& b)
{
    return std::memcmp(a.GetIPv6(), b.GetIPv6(), CIPAddr::ADDRESS_BYTES) == 0 && a.GetPort() == b.GetPort() &&
           a.GetInterface() == b.GetInterface();
}

// The same host: the sender's port may differ from the advertised one.
bool SameHost(const CIPAddr& a, const CIPAddr& b)
{
    return std::memcmp(a.GetIPv6(), b.GetIPv6(), CIPAddr::ADDRESS_BYTES) == 0;
}

// -1 has every bit set, so the bit test alone would take the "no component" handle for a local
// one.
bool IsLocal(int32_t handle)
{
    return handle != -1 && (handle & DISCOVERY_LOCAL_BIT) != 0;
}

// Protocols an operation's index names: one, or all three for 0xFFFF.
std::vector<uint16_t> ProtocolsOf(uint16_t protocol)
{
    if (protocol == DISCOVERY_PROTOCOL_ALL)
        return {0, 1, 2};
    if (protocol < DISCOVERY_PROTOCOL_COUNT)
        return {protocol};
    // Remove and AddListener turn the empty list into a failure; in the other callers the loop
    // over it does nothing.
    return {};
}

} // namespace

DiscoveryTable::DiscoveryTable(Platform::IClockC& clock) : m_clock(clock) {}

DiscoveryTable::~DiscoveryTable()
{
    // Clear releases records through the handlers, so these must still exist here unless the table
    // is already empty.
    Clear();
}

// Handlers, sockets, log and services are borrowed and must outlive their use here. An empty
// enabled list switches every interface on; otherwise only the listed ones count and indexes out
// of range are ignored. With three interfaces, {1, 5} enables just interface 1, while {} enables
// 0, 1 and 2. Without sockets the interface count is 0 and ProcessReceived does nothing.
void DiscoveryTable::Initialise(DiscoveryAttrC* const handlers[DISCOVERY_PROTOCOL_COUNT], CSocketLib* sockets,
                                CACNLog* log, void* logContext, DiscoveryServices* services,
                                const std::vector<int32_t>& enabled)
{
    for (uint16_t i = 0; i < DISCOVERY_PROTOCOL_COUNT; ++i)
        m_handlers[i] = handlers[i];
    m_sockets = sockets;
    m_log = log;
    m_logContext = logContext;
    m_services = services;
    m_interfaceCount = sockets != nullptr ? std::max(0, sockets->GetInterfaceCount()) : 0;
    m_enabled.assign(static_cast<size_t>(m_interfaceCount), enabled.empty());
    for (int32_t index : enabled) {
        if (index >= 0 && index < m_interfaceCount)
            m_enabled[static_cast<size_t>(index)] = true;
    }
    // One slot per interface in each list, indexed by interface number; ProcessReceived uses them
    // as scratch space.
    m_direct.assign(static_cast<size_t>(m_interfaceCount), Candidate());
    m_viaDefault.assign(static_cast<size_t>(m_interfaceCount), Candidate());
}

// Empties the table without events or deregistrations. Reserved CIDs and listeners stay.
void DiscoveryTable::Clear()
{
    for (std::vector<DiscoveryComponent*>* list : {&m_local, &m_remote}) {
        for (DiscoveryComponent* component : *list) {
            // With false, DeleteComponent leaves the lists and the map alone, which keeps this
            // loop's iterators valid; both are emptied afterwards in one go.
            if (component != nullptr)
                DeleteComponent(component, false);
        }
        list->clear();
    }
    m_byCid.clear();
    m_manualCount = 0;
    m_manualRefusalLogged = false;
    m_claimSources.clear();
    // With no slots left, ProcessReceived drops every entry until Initialise sizes the lists
    // again.
    m_direct.clear();
    m_viaDefault.clear();
}

bool DiscoveryTable::Enabled(int32_t interfaceIndex) const
{
    return interfaceIndex >= 0 && interfaceIndex < m_interfaceCount && m_enabled[static_cast<size_t>(interfaceIndex)];
}

// The format must take the CID text first and the handle, as an unsigned number, second. The level
// is checked before the text is built, so an unwanted message costs little.
void DiscoveryTable::Log(const char* format, const DiscoveryComponent& component) const
{
    if (!ACNLogWanted(m_log, ACN_LOG_LEVEL_DISCOVERY, ACN_LOG_CATEGORY_LIBRARY, ACN_LOG_KIND_PROGRESS))
        return;
    char cid[CID::TEXT_SIZE];
    ACNLogMessage(m_log, m_logContext, ACN_LOG_LEVEL_DISCOVERY, ACN_LOG_CATEGORY_LIBRARY, ACN_LOG_KIND_PROGRESS, format,
                  component.cid.ToString(cid), static_cast<unsigned>(component.handle));
}

// Only the last three events carry wasDiscovered, which tells the listener how the entry was known
// while it was active.
void DiscoveryTable::Call(IDiscoveryListener* listener, uint32_t context, Event event, uint16_t protocol,
                          const DiscoveryComponent& component, const CIPAddr& address, const void* record,
                          bool wasDiscovered)
{
    switch (event) {
    case Event::MANUAL:
        listener->OnManuallyAdded(context, protocol, component.handle, component.cid, address, record);
        break;
    case Event::DISCOVERED:
        listener->OnDiscovered(context, protocol, component.handle, component.cid, address, record);
        break;
    case Event::INACTIVE:
        listener->OnInactive(context, protocol, component.handle, component.cid, address, record, wasDiscovered);
        break;
    case Event::EXPIRED:
        listener->OnExpired(context, protocol, component.handle, component.cid, address, record, wasDiscovered);
        break;
    case Event::REMOVED:
        listener->OnRemoved(context, protocol, component.handle, component.cid, address, record, wasDiscovered);
        break;
    }
}

void DiscoveryTable::Notify(Event event, uint16_t protocol, const DiscoveryComponent& component,
                            const CIPAddr& address, const void* record, bool wasDiscovered) const
{
    // Changes to the internal protocol are never reported, so callers need not filter them out.
    if (protocol == DISCOVERY_PROTOCOL_INTERNAL || protocol >= DISCOVERY_PROTOCOL_COUNT)
        return;
    // This walks the live list, so a callback must not add or remove listeners of this protocol.
    // Address and record are passed by reference and pointer and should be copied if needed after
    // the call.
    for (const ListenerEntry& entry : m_listeners[protocol])
        Call(entry.listener, entry.context, event, protocol, component, address, record, wasDiscovered);
}

// Stores one address and record for a CID, making the component if need be, and returns its
// handle. A repeat that changes nothing succeeds without an event. For example, an announcement
// for an inactive entry sets it back to discovered and is reported; the same announcement one
// cycle later finds address, state and record equal and returns quietly.
bool DiscoveryTable::Add(const AddOptions& options, const CID& cid, const CIPAddr& address, uint16_t protocol,
                         const void* record, int32_t& handle)
{
    // Entries are looked up by protocol and interface, so an address without an interface could
    // not be found again.
    if (address.GetInterface() == CIPAddr::NO_INTERFACE || protocol >= DISCOVERY_PROTOCOL_COUNT ||
        m_handlers[protocol] == nullptr)
        return false;
    DiscoveryAttrC& handler = *m_handlers[protocol];
    auto found = m_byCid.find(cid);
    // A remote source can never write to a CID that is reserved or registered here.
    if (!options.local && IsLocalCid(cid)) {
        RefuseClaim(cid, address);
        return false;
    }
    if (options.local && found != m_byCid.end() && !IsLocal(found->second->handle)) {
        // The CID is this console's: the remote component that claimed it
        // before goes, and the local one is made afresh.
        Log("Add: CID %s of remote handle 0x%x is this console's, the remote component goes", *found->second);
        // Removing every protocol deletes the component and its map node, which leaves found
        // dangling; it has to be looked up again before the test below.
        Remove(found->second->handle, -1, DISCOVERY_PROTOCOL_ALL, true);
        found = m_byCid.find(cid);
    }
    DiscoveryComponent* component = nullptr;
    if (found != m_byCid.end()) {
        component = found->second;
        // The flag is only ever raised: a later Add without the option leaves a permanent
        // component permanent.
        if (options.permanent)
            component->permanent = true;
        bool changed = false;
        // There is one entry per protocol and interface, so a new address on a known interface
        // replaces the old one instead of standing beside it.
        if (DiscoveryAddress* entry = component->EntryOn(protocol, address.GetInterface())) {
            if (!SameAddress(entry->address, address)) {
                entry->address = address;
                changed = true;
            }
            if (entry->state != options.state) {
                entry->state = options.state;
                changed = true;
            }
            // The scan counts one miss before every search: two or more
            // mean a whole search went unanswered.
            if (entry->missedCycles >= REAPPEARED_AFTER_MISSES) {
                entry->reappeared = true;
                entry->reappearedAt = Now();
            }
            // Cleared only after the test above has read it. From here Scan counts its misses from
            // zero again.
            entry->missedCycles = 0;
        } else {
            DiscoveryAddress fresh;
            fresh.address = address;
            fresh.state = options.state;
            // A local entry is thereby due for registration as soon as this moment has passed,
            // unless SetRenewal moves the deadline first. The inactivity deadline is not looked at
            // while the entry is active; MakeInactive sets the real one.
            fresh.renewalDeadline = fresh.inactivityDeadline = Now();
            // Newest first, which is also the order in which Snapshot and Replay give the entries
            // out. Inserting moves the others, so no pointer from EntryOn may be kept across an
            // Add.
            component->entries[protocol].insert(component->entries[protocol].begin(), fresh);
            changed = true;
        }
        if (component->records[protocol] == nullptr) {
            component->records[protocol] = handler.NewRecord(record);
            changed = true;
        } else if (!handler.CompareRecords(component->records[protocol], record)) {
            handler.CopyRecord(component->records[protocol], record);
            changed = true;
        }
        handle = component->handle;
        if (!changed)
            return true;
    } else {
        // The limit applies to new components only: adding to one already in the table is still
        // allowed when it is full. The refusal is logged once and again only after DeleteComponent
        // has brought the count below the limit.
        if (options.bounded && m_manualCount >= MAX_MANUAL_COMPONENTS) {
            if (!m_manualRefusalLogged) {
                char text[CID::TEXT_SIZE];
                ACNLogMessage(m_log, m_logContext, ACN_LOG_LEVEL_FAILURE, ACN_LOG_CATEGORY_LIBRARY,
                              ACN_LOG_KIND_FAILURE, "Add: CID %s refused, already %u manually added components",
                              cid.ToString(text), static_cast<unsigned>(m_manualCount));
                m_manualRefusalLogged = true;
            }
            return false;
        }
        component = new (std::nothrow) DiscoveryComponent();
        if (component == nullptr)
            return false;
        component->cid = cid;
        component->permanent = options.permanent;
        // Marks the component as counted, so that DeleteComponent gives its place back.
        component->manual = options.bounded;
        component->records[protocol] = handler.NewRecord(record);
        // The record is made before list and map know the component, so a failure here needs
        // nothing undone but the component itself.
        if (component->records[protocol] == nullptr) {
            delete component;
            return false;
        }
        DiscoveryAddress fresh;
        fresh.address = address;
        fresh.state = options.state;
        fresh.renewalDeadline = fresh.inactivityDeadline = Now();
        component->entries[protocol].push_back(fresh);
        std::vector<DiscoveryComponent*>& list = options.local ? m_local : m_remote;
        // The first free slot is used before the list grows. If slots 0 and 2 of the remote list
        // are taken and 1 is free, the new component gets handle 1; in the local list the same
        // slot gives 1 with the local bit set.
        auto slot = std::find(list.begin(), list.end(), nullptr);
        if (slot == list.end())
            slot = list.insert(list.end(), nullptr);
        *slot = component;
        const auto index = static_cast<int32_t>(slot - list.begin());
        component->handle = options.local ? (index | DISCOVERY_LOCAL_BIT) : index;
        m_byCid[cid] = component;
        handle = component->handle;
        if (component->manual)
            ++m_manualCount;
    }
    // Events come last, when list, map and counters agree. They carry the caller's address and
    // record, not the stored ones.
    if (options.reportManual) {
        Log("Add: CID %s manually added at handle 0x%x", *component);
        Notify(Event::MANUAL, protocol, *component, address, record, false);
    }
    if (options.reportDiscovered) {
        Log("Add: CID %s discovered at handle 0x%x", *component);
        Notify(Event::DISCOVERED, protocol, *component, address, record, false);
    }
    return true;
}

// Starts the inactive period of an entry. The entry need not be in the table: RemoveOne passes
// copies it has already taken out.
void DiscoveryTable::MakeInactive(DiscoveryComponent& component, DiscoveryAddress& entry, uint16_t protocol,
                                  bool notify)
{
    if (protocol >= DISCOVERY_PROTOCOL_COUNT)
        return;
    // A local entry that is no longer active keeps its state and deadline, so a repeated call
    // neither postpones its expiry nor reports it again.
    if (IsLocal(component.handle) && !entry.IsActive())
        return;
    // Has to read the state before the next line overwrites it. Heard uses the result to bring the
    // entry back as discovered or as manual.
    entry.wasDiscovered = entry.state == DISCOVERY_STATE_DISCOVERED;
    entry.state = DISCOVERY_STATE_INACTIVE;
    entry.inactivityInterval = INACTIVE_MS;
    entry.inactivityDeadline = Now() + static_cast<uint32_t>(INACTIVE_MS);
    if (notify) {
        Log("CID %s at handle 0x%x went inactive", component);
        Notify(Event::INACTIVE, protocol, component, entry.address, component.records[protocol], entry.wasDiscovered);
    }
}

void DiscoveryTable::MakeAllInactive(DiscoveryComponent& component, bool notify)
{
    for (uint16_t protocol = 0; protocol < DISCOVERY_PROTOCOL_COUNT; ++protocol) {
        for (DiscoveryAddress& entry : component.entries[protocol])
            MakeInactive(component, entry, protocol, notify);
    }
}

// Returns true when the handle and the protocol are valid, even if no entry matched. An interface
// index of -1 takes the entries of every interface.
bool DiscoveryTable::Remove(int32_t handle, int32_t interfaceIndex, uint16_t protocol, bool notify)
{
    DiscoveryComponent* component = Find(handle);
    const std::vector<uint16_t> protocols = ProtocolsOf(protocol);
    if (component == nullptr || protocols.empty())
        return false;
    for (uint16_t one : protocols) {
        // True means that the component has been deleted; another round would use a freed pointer.
        if (RemoveOne(component, interfaceIndex, one, notify))
            break;
    }
    return true;
}

bool DiscoveryTable::RemoveOne(DiscoveryComponent* component, int32_t interfaceIndex, uint16_t protocol, bool notify)
{
    std::vector<DiscoveryAddress>& entries = component->entries[protocol];
    // Matching entries are moved out before anyone is told, so the table no longer holds them when
    // listeners are called. The record stays until the loop is done, because the events pass it
    // on.
    std::vector<DiscoveryAddress> taken;
    for (auto it = entries.begin(); it != entries.end();) {
        if (interfaceIndex == -1 || it->address.GetInterface() == interfaceIndex) {
            taken.push_back(*it);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
    const bool local = IsLocal(component->handle);
    for (DiscoveryAddress& entry : taken) {
        if (component->records[protocol] == nullptr)
            continue;
        // A local entry is first reported inactive, if it was active, and then removed. The queued
        // re-registration deregisters first, so the announcement is renewed without this entry.
        if (local) {
            MakeInactive(*component, entry, protocol, notify);
            if (m_services != nullptr)
                m_services->PostReregister(component->handle);
        }
        if (notify) {
            Log("CID %s at handle 0x%x removed", *component);
            Notify(Event::REMOVED, protocol, *component, entry.address, component->records[protocol],
                   entry.wasDiscovered);
        }
    }
    // A record lives exactly as long as its protocol has entries; when the last one goes, so does
    // the record.
    if (entries.empty() && component->records[protocol] != nullptr) {
        m_handlers[protocol]->FreeRecord(component->records[protocol]);
        component->records[protocol] = nullptr;
    }
    // Only a DMP or test record keeps a component alive. If it has an internal and a DMP record
    // and the last DMP entry goes, the component is deleted, and DeleteComponent frees the
    // internal record with it.
    if (component->records[DISCOVERY_PROTOCOL_DMP] == nullptr && component->records[DISCOVERY_PROTOCOL_TEST] == nullptr) {
        DeleteComponent(component, true);
        return true;
    }
    return false;
}

// Frees the component and the records it still has. With tellOwner it is also taken out of list
// and map and, if local, deregistered at once; Clear passes false because it empties both itself.
void DiscoveryTable::DeleteComponent(DiscoveryComponent* component, bool tellOwner)
{
    const int32_t handle = component->handle;
    std::vector<DiscoveryComponent*>& list = IsLocal(handle) ? m_local : m_remote;
    const size_t index = static_cast<size_t>(handle & ~DISCOVERY_LOCAL_BIT);
    if (tellOwner) {
        // The slot is set to null rather than erased: erasing would shift the later components and
        // make their handles wrong.
        if (index < list.size() && list[index] == component)
            list[index] = nullptr;
        m_byCid.erase(component->cid);
        if (IsLocal(handle) && m_services != nullptr)
            m_services->DeregisterNow(component->cid);
    }
    for (uint16_t protocol = 0; protocol < DISCOVERY_PROTOCOL_COUNT; ++protocol) {
        if (component->records[protocol] != nullptr && m_handlers[protocol] != nullptr)
            m_handlers[protocol]->FreeRecord(component->records[protocol]);
    }
    // Once a place is free again, the next refusal in Add is worth a message.
    if (component->manual && m_manualCount > 0 && --m_manualCount < MAX_MANUAL_COMPONENTS)
        m_manualRefusalLogged = false;
    delete component;
}

// Marks a CID as this console's before any component for it exists, and removes a remote component
// that already uses it. Neither Clear nor Remove takes the reservation back.
void DiscoveryTable::ReserveLocal(const CID& cid)
{
    if (cid.IsNull())
        return;
    m_reserved.insert(cid);
    const auto found = m_byCid.find(cid);
    if (found != m_byCid.end() && !IsLocal(found->second->handle)) {
        Log("Reserve: CID %s of remote handle 0x%x is this console's, the remote component goes", *found->second);
        Remove(found->second->handle, -1, DISCOVERY_PROTOCOL_ALL, true);
    }
}

bool DiscoveryTable::IsLocalCid(const CID& cid) const
{
    if (m_reserved.count(cid) != 0)
        return true;
    const auto found = m_byCid.find(cid);
    return found != m_byCid.end() && IsLocal(found->second->handle);
}

// Logs a sender once, however many datagrams it sends. The set is keyed by the sender alone, so a
// second CID claimed by the same host is not logged.
void DiscoveryTable::RefuseClaim(const CID& cid, const CIPAddr& from)
{
    char host[CIPAddr::TEXT_SIZE];
    from.ToString(host, false, false);
    // The size is tested first, so a full set neither grows nor logs: many different senders can
    // fill neither memory nor the log. Clear empties it.
    if (m_claimSources.size() >= MAX_CLAIM_SOURCES || !m_claimSources.insert(host).second)
        return;
    char cidText[CID::TEXT_SIZE];
    ACNLogMessage(m_log, m_logContext, ACN_LOG_LEVEL_DISCOVERY, ACN_LOG_CATEGORY_LIBRARY, ACN_LOG_KIND_FAILURE,
                  "Discovery: CID clash: %s is this console's, claimed by %s (its datagrams are dropped)",
                  cid.ToString(cidText), host);
}

// Decides whether a datagram from a CID may be accepted, and refreshes the matching entries. An
// unknown CID returns false and leaves handle untouched; a known CID from the wrong host returns
// false with handle -1.
bool DiscoveryTable::Heard(const CID& cid, const CIPAddr& from, int32_t& handle)
{
    const int32_t interfaceIndex = from.GetInterface();
    const auto found = m_byCid.find(cid);
    if (found == m_byCid.end())
        return false;
    DiscoveryComponent& component = *found->second;
    handle = component.handle;
    if (IsLocal(handle)) {
        // Its own datagrams come back from its own host (multicast loop);
        // from any other host the sender is forged.
        bool hasEntry = false;
        for (const std::vector<DiscoveryAddress>& entries : component.entries) {
            for (const DiscoveryAddress& entry : entries) {
                hasEntry = true;
                if (SameHost(entry.address, from))
                    return true;
            }
        }
        // Without any address there is nothing to compare the sender with, so it is accepted.
        if (!hasEntry)
            return true;
        RefuseClaim(cid, from);
        handle = -1;
        return false;
    }
    bool onInterface = false;
    bool fromHost = false;
    for (uint16_t protocol = 0; protocol < DISCOVERY_PROTOCOL_COUNT; ++protocol) {
        if (component.records[protocol] == nullptr)
            continue;
        for (DiscoveryAddress& entry : component.entries[protocol]) {
            if (entry.address.GetInterface() != interfaceIndex)
                continue;
            onInterface = true;
            if (!SameHost(entry.address, from))
                continue;
            fromHost = true;
            // Live traffic counts as an answer: with the misses cleared, a component that keeps
            // sending stays active in Scan even when searches for it go unanswered.
            entry.inactivityDeadline = Now() + static_cast<uint32_t>(entry.inactivityInterval);
            entry.missedCycles = 0;
            if (entry.IsActive())
                continue;
            // Reached for inactive and expired entries alike; the entry returns to the state it
            // had before MakeInactive.
            if (entry.wasDiscovered) {
                entry.state = DISCOVERY_STATE_DISCOVERED;
                Log("CID %s discovered at handle 0x%x", component);
                Notify(Event::DISCOVERED, protocol, component, entry.address, component.records[protocol], false);
            } else {
                entry.state = DISCOVERY_STATE_MANUAL;
                Log("CID %s manually added at handle 0x%x", component);
                Notify(Event::MANUAL, protocol, component, entry.address, component.records[protocol], false);
            }
        }
    }
    // Refused only if the component has entries on this interface and none is from the sender's
    // host. If it is known on interface 1 as host A, a datagram from host B on interface 1 is
    // refused, while one arriving on interface 2, where it has no entry, is accepted and refreshes
    // nothing.
    if (onInterface && !fromHost) {
        handle = -1;
        return false;
    }
    return true;
}

// Moves the renewal of every active entry of a local component to intervalMs from now. Inactive
// and expired entries are skipped, since Scan does not look at their renewal deadline.
void DiscoveryTable::SetRenewal(int32_t handle, int32_t intervalMs)
{
    DiscoveryComponent* component = Find(handle);
    if (component == nullptr || !IsLocal(handle))
        return;
    for (auto& entries : component->entries) {
        for (DiscoveryAddress& entry : entries) {
            if (!entry.IsActive())
                continue;
            entry.renewalInterval = intervalMs;
            entry.renewalDeadline = Now() + static_cast<uint32_t>(intervalMs);
        }
    }
}

// One ageing step for the whole table. Registrations and removals are only collected for the
// caller: removing here would delete the component whose entries are being walked. Both lists are
// appended to, not cleared.
void DiscoveryTable::Scan(std::vector<int32_t>& reRegister, std::vector<Removal>& removals)
{
    const uint32_t now = Now();
    for (const std::vector<DiscoveryComponent*>* list : {&m_local, &m_remote}) {
        const bool local = list == &m_local;
        for (DiscoveryComponent* component : *list) {
            if (component == nullptr)
                continue;
            for (uint16_t protocol = 0; protocol < DISCOVERY_PROTOCOL_COUNT; ++protocol) {
                if (component->records[protocol] == nullptr)
                    continue;
                for (DiscoveryAddress& entry : component->entries[protocol]) {
                    const bool due = TimeMsPassed(now, entry.inactivityDeadline);
                    if (entry.state == DISCOVERY_STATE_INACTIVE) {
                        // A permanent component stops at inactive: it neither expires nor is
                        // removed here, and Heard or Add can still bring it back.
                        if (!component->permanent && due) {
                            entry.state = DISCOVERY_STATE_EXPIRED;
                            entry.inactivityInterval = EXPIRED_MS;
                            entry.inactivityDeadline = now + static_cast<uint32_t>(EXPIRED_MS);
                            Log("CID %s at handle 0x%x expired", *component);
                            Notify(Event::EXPIRED, protocol, *component, entry.address, component->records[protocol],
                                   entry.wasDiscovered);
                        }
                    } else if (entry.state == DISCOVERY_STATE_EXPIRED) {
                        // The entry stays expired until the caller removes it, so each further
                        // scan would list it again.
                        if (!component->permanent && due)
                            removals.push_back({component->handle, protocol, entry.address.GetInterface()});
                    } else if (local) {
                        // A component is listed once even when several of its entries are due.
                        // Only the entry that lists it has its deadline moved here; SetRenewal
                        // moves those of all active entries.
                        if (TimeMsPassed(now, entry.renewalDeadline) &&
                            std::find(reRegister.begin(), reRegister.end(), component->handle) == reRegister.end()) {
                            reRegister.push_back(component->handle);
                            entry.renewalDeadline = now + static_cast<uint32_t>(entry.renewalInterval);
                        }
                    } else if (++entry.missedCycles > MISSED_CYCLES_LIMIT) {
                        MakeInactive(*component, entry, protocol, true);
                    }
                }
            }
        }
    }
}

// Works in two passes: the first sorts the comma-separated entries into at most one direct and one
// default-route candidate per interface, the second adds the better one for each interface.
// Choosing afterwards makes the result independent of whether the direct entry comes before or
// after the other in the list.
void DiscoveryTable::ProcessReceived(const CID& cid, const char* fctn, const char* uacn, uint16_t protocol,
                                     const char* value, const char* deviceDescription)
{
    if (value == nullptr || protocol >= DISCOVERY_PROTOCOL_COUNT || m_handlers[protocol] == nullptr ||
        m_sockets == nullptr)
        return;
    DiscoveryAttrC& handler = *m_handlers[protocol];
    // Overwriting without freeing is right here: the last loop of the previous call released every
    // record and left the slots empty.
    for (Candidate& candidate : m_direct)
        candidate = Candidate();
    for (Candidate& candidate : m_viaDefault)
        candidate = Candidate();

    const std::string text(value);
    size_t start = 0;
    // Comparing with <= lets an empty last piece through, and start ends one past the size. For
    // "a,b" the pieces begin at 0 and 2, then start is 4 and the loop ends; an empty value gives
    // one empty piece, which the handler has to judge.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        const std::string entryText = text.substr(start, comma - start);
        start = comma + 1;
        CIPAddr address;
        void* record = nullptr;
        if (!handler.ParseEntry(cid, fctn, uacn, entryText.c_str(), address, record, deviceDescription)) {
            handler.FreeRecord(record);
            continue;
        }
        bool viaDefault = false;
        const int32_t index = m_sockets->FindInterface(address, viaDefault);
        // The size test matters after Clear, when the interfaces are still marked enabled but the
        // slots are gone.
        if (index < 0 || !Enabled(index) || index >= static_cast<int32_t>(m_direct.size())) {
            handler.FreeRecord(record);
            continue;
        }
        // Add refuses an address without an interface, and the stored entry is found by this
        // index.
        address.SetInterface(index);
        Candidate& slot = viaDefault ? m_viaDefault[static_cast<size_t>(index)] : m_direct[static_cast<size_t>(index)];
        // The first entry for a slot wins; the record of a later one has no owner and is freed at
        // once.
        if (slot.record != nullptr) {
            handler.FreeRecord(record);
            continue;
        }
        slot.address = address;
        slot.record = record;
    }

    const auto known = m_byCid.find(cid);
    // A CID that is only reserved has no component, so local stays null and Add refuses the claim.
    DiscoveryComponent* local = known != m_byCid.end() && IsLocal(known->second->handle) ? known->second : nullptr;
    for (size_t i = 0; i < m_direct.size(); ++i) {
        // If the list gives interface 0 first a default-route address and then a direct one, the
        // direct one is used and the other is only freed.
        Candidate& chosen = m_direct[i].record != nullptr ? m_direct[i] : m_viaDefault[i];
        if (chosen.record != nullptr) {
            if (local != nullptr) {
                // Only an echo of this console's own announcement may touch
                // a local component, and it changes nothing.
                const DiscoveryAddress* own = local->EntryOn(protocol, static_cast<int32_t>(i));
                if (own == nullptr || !SameAddress(own->address, chosen.address)) {
                    char cidText[CID::TEXT_SIZE];
                    char from[CIPAddr::TEXT_SIZE];
                    ACNLogMessage(m_log, m_logContext, ACN_LOG_LEVEL_DISCOVERY, ACN_LOG_CATEGORY_LIBRARY,
                                  ACN_LOG_KIND_FAILURE, "Discovery: CID clash: %s is this console's, announced from %s",
                                  cid.ToString(cidText), chosen.address.ToString(from, true, false));
                }
            } else {
                int32_t handle = -1;
                Add({false, false, DISCOVERY_STATE_DISCOVERED, false, true}, cid, chosen.address, protocol,
                    chosen.record, handle);
            }
        }
        // Add stores a record of its own, so both candidates are freed whatever it returned. Often
        // one or both are null, which FreeRecord must accept.
        handler.FreeRecord(m_direct[i].record);
        handler.FreeRecord(m_viaDefault[i].record);
        m_direct[i] = Candidate();
        m_viaDefault[i] = Candidate();
    }
}

// Gives null for -1, a free slot or an index beyond the list. Slots are used again, so a handle
// kept after its component was removed may lead to a different one; compare the CID where that
// matters.
DiscoveryComponent* DiscoveryTable::Find(int32_t handle) const
{
    if (handle == -1)
        return nullptr;
    const std::vector<DiscoveryComponent*>& list = IsLocal(handle) ? m_local : m_remote;
    const size_t index = static_cast<size_t>(handle & ~DISCOVERY_LOCAL_BIT);
    return index < list.size() ? list[index] : nullptr;
}

// On false, handle keeps the caller's value.
bool DiscoveryTable::FindHandle(const CID& cid, int32_t& handle) const
{
    const auto found = m_byCid.find(cid);
    if (found == m_byCid.end())
        return false;
    handle = found->second->handle;
    return true;
}

bool DiscoveryTable::GetCID(int32_t handle, CID& cid) const
{
    const DiscoveryComponent* component = Find(handle);
    if (component == nullptr)
        return false;
    cid = component->cid;
    return true;
}

bool DiscoveryTable::HasProtocol(int32_t handle, uint16_t protocol) const
{
    const DiscoveryComponent* component = Find(handle);
    return component != nullptr && protocol < DISCOVERY_PROTOCOL_COUNT && component->records[protocol] != nullptr;
}

bool DiscoveryTable::HasAddress(int32_t handle, uint16_t protocol, int32_t interfaceIndex) const
{
    return EntryOf(handle, protocol, interfaceIndex) != nullptr;
}

const DiscoveryAddress* DiscoveryTable::EntryOf(int32_t handle, uint16_t protocol, int32_t interfaceIndex) const
{
    DiscoveryComponent* component = Find(handle);
    if (component == nullptr || protocol >= DISCOVERY_PROTOCOL_COUNT)
        return nullptr;
    return component->EntryOn(protocol, interfaceIndex);
}

// The state is written only when the entry exists, so the return value must be checked first.
bool DiscoveryTable::GetAddressState(int32_t handle, uint16_t protocol, int32_t interfaceIndex, int32_t& state) const
{
    const DiscoveryAddress* entry = EntryOf(handle, protocol, interfaceIndex);
    if (entry != nullptr)
        state = entry->state;
    return entry != nullptr;
}

// Tells when an announcement last came in after a whole unanswered search. Add raises the flag and
// it stays up; a later reappearance only moves the time.
bool DiscoveryTable::GetReappearedAt(int32_t handle, uint16_t protocol, int32_t interfaceIndex, uint32_t& at) const
{
    const DiscoveryAddress* entry = EntryOf(handle, protocol, interfaceIndex);
    if (entry == nullptr || !entry->reappeared)
        return false;
    at = entry->reappearedAt;
    return true;
}

bool DiscoveryTable::GetAddress(int32_t handle, int32_t interfaceIndex, uint16_t protocol, CIPAddr& address) const
{
    const DiscoveryAddress* entry = EntryOf(handle, protocol, interfaceIndex);
    if (entry != nullptr)
        address = entry->address;
    return entry != nullptr;
}

// Gives out a copy, which stays valid when the table changes or its lock is released. The caller
// owns it and returns it through FreeRecord with the same protocol.
bool DiscoveryTable::GetProtocolData(int32_t handle, uint16_t protocol, void*& record) const
{
    record = nullptr;
    if (!HasProtocol(handle, protocol))
        return false;
    record = m_handlers[protocol]->NewRecord(Find(handle)->records[protocol]);
    return record != nullptr;
}

void DiscoveryTable::FreeRecord(uint16_t protocol, void* record) const
{
    if (protocol < DISCOVERY_PROTOCOL_COUNT && m_handlers[protocol] != nullptr)
        m_handlers[protocol]->FreeRecord(record);
}

// The caller's protocols are tried in the order given, then the internal one. With {2, 1} and a
// component that has only DMP and internal entries on the interface, 2 finds nothing and 1
// supplies the DMP address. A null list goes straight to the internal entry.
bool DiscoveryTable::FindAddress(int32_t handle, int32_t interfaceIndex, const uint16_t* protocols, uint32_t count,
                                 CIPAddr& address) const
{
    DiscoveryComponent* component = Find(handle);
    if (component == nullptr || interfaceIndex == -1)
        return false;
    for (uint32_t i = 0; i < count && protocols != nullptr; ++i) {
        if (protocols[i] >= DISCOVERY_PROTOCOL_COUNT)
            continue;
        if (const DiscoveryAddress* entry = component->EntryOn(protocols[i], interfaceIndex)) {
            address = entry->address;
            return true;
        }
    }
    if (const DiscoveryAddress* entry = component->EntryOn(DISCOVERY_PROTOCOL_INTERNAL, interfaceIndex)) {
        address = entry->address;
        return true;
    }
    return false;
}

// Internal entries do not count, so a component whose DMP and test entries have all gone inactive
// gives false.
bool DiscoveryTable::HasActivePublicEntry(int32_t handle) const
{
    const DiscoveryComponent* component = Find(handle);
    if (component == nullptr)
        return false;
    for (uint16_t protocol : {DISCOVERY_PROTOCOL_DMP, DISCOVERY_PROTOCOL_TEST}) {
        for (const DiscoveryAddress& entry : component->entries[protocol]) {
            if (entry.IsActive())
                return true;
        }
    }
    return false;
}

// The filter shared by Count and Snapshot. An interface index of -1 stands for any interface; with
// all protocols, one entry on the interface under any of them is enough.
bool DiscoveryTable::Matches(const DiscoveryComponent& component, uint16_t protocol, int32_t interfaceIndex) const
{
    if (protocol == DISCOVERY_PROTOCOL_ALL) {
        if (interfaceIndex == -1)
            return true;
        for (uint16_t one = 0; one < DISCOVERY_PROTOCOL_COUNT; ++one) {
            // The cast is needed only because EntryOn is not const; the result is just compared
            // with null.
            if (const_cast<DiscoveryComponent&>(component).EntryOn(one, interfaceIndex) != nullptr)
                return true;
        }
        return false;
    }
    if (protocol >= DISCOVERY_PROTOCOL_COUNT || component.records[protocol] == nullptr)
        return false;
    return interfaceIndex == -1 || const_cast<DiscoveryComponent&>(component).EntryOn(protocol, interfaceIndex) != nullptr;
}

uint32_t DiscoveryTable::Count(DiscoveryKind kind, uint16_t protocol, int32_t interfaceIndex) const
{
    uint32_t count = 0;
    for (const std::vector<DiscoveryComponent*>* list : {&m_local, &m_remote}) {
        if ((list == &m_local && kind == DiscoveryKind::REMOTE) || (list == &m_remote && kind == DiscoveryKind::LOCAL))
            continue;
        for (const DiscoveryComponent* component : *list) {
            if (component != nullptr && Matches(*component, protocol, interfaceIndex))
                ++count;
        }
    }
    return count;
}

// Copies the matching components so that they can be read without the lock. An empty result is a
// success with null and 0; false means that memory ran out. The caller frees the array with
// FreeSnapshot and the same count.
bool DiscoveryTable::Snapshot(DiscoveryKind kind, uint16_t protocol, int32_t interfaceIndex,
                              DiscoveryComponentCopy*& copies, uint32_t& count) const
{
    copies = nullptr;
    // The array is sized by Count, so the loop below must apply exactly the same filter, or it
    // would write past the end. The lock must be held across both.
    count = Count(kind, protocol, interfaceIndex);
    if (count == 0)
        return true;
    copies = new (std::nothrow) DiscoveryComponentCopy[count];
    if (copies == nullptr) {
        count = 0;
        return false;
    }
    uint32_t at = 0;
    for (const std::vector<DiscoveryComponent*>* list : {&m_local, &m_remote}) {
        if ((list == &m_local && kind == DiscoveryKind::REMOTE) || (list == &m_remote && kind == DiscoveryKind::LOCAL))
            continue;
        for (DiscoveryComponent* component : *list) {
            if (component == nullptr || !Matches(*component, protocol, interfaceIndex))
                continue;
            DiscoveryComponentCopy& copy = copies[at++];
            copy.handle = component->handle;
            copy.cid = component->cid;
            copy.permanent = component->permanent;
            for (uint16_t one = 0; one < DISCOVERY_PROTOCOL_COUNT; ++one) {
                if (component->records[one] != nullptr) {
                    copy.records[one] = m_handlers[one]->NewRecord(component->records[one]);
                    if (copy.records[one] == nullptr) {
                        // Goes over the whole array, including copies not yet filled, and so
                        // relies on their records starting as null.
                        FreeSnapshot(copies, count);
                        copies = nullptr;
                        count = 0;
                        return false;
                    }
                }
                if (interfaceIndex == -1) {
                    for (const DiscoveryAddress& entry : component->entries[one])
                        copy.entries[one].push_back({entry.address, entry.state});
                }
            }
            if (interfaceIndex != -1) {
                // The interface variant: the matching entry in each protocol slot.
                const DiscoveryAddress* entry = nullptr;
                for (uint16_t one : ProtocolsOf(protocol)) {
                    if (entry == nullptr)
                        entry = component->EntryOn(one, interfaceIndex);
                }
                // The first entry found, in protocol order, is put in every protocol slot. If
                // internal and DMP both have an entry on the interface and all protocols were
                // asked for, all three slots get the internal address, even without a test record;
                // records, not entries, show which protocols the component has.
                for (uint16_t one = 0; entry != nullptr && one < DISCOVERY_PROTOCOL_COUNT; ++one)
                    copy.entries[one].push_back({entry->address, entry->state});
            }
        }
    }
    return true;
}

// The count must be the one Snapshot gave; a null array is accepted.
void DiscoveryTable::FreeSnapshot(DiscoveryComponentCopy* copies, uint32_t count) const
{
    if (copies == nullptr)
        return;
    for (uint32_t i = 0; i < count; ++i) {
        for (uint16_t one = 0; one < DISCOVERY_PROTOCOL_COUNT; ++one)
            FreeRecord(one, copies[i].records[one]);
    }
    delete[] copies;
}

// Fails for a null listener, the internal protocol alone, an unknown protocol, or a listener
// already present, so one listener is never entered twice for a protocol. It raises no events for
// components already known; Replay does that.
bool DiscoveryTable::AddListener(IDiscoveryListener* listener, uint16_t protocol, uint32_t context)
{
    if (listener == nullptr || protocol == DISCOVERY_PROTOCOL_INTERNAL)
        return false;
    const std::vector<uint16_t> protocols = ProtocolsOf(protocol);
    if (protocols.empty())
        return false;
    for (uint16_t one : protocols) {
        std::vector<ListenerEntry>& list = m_listeners[one];
        const bool present = std::any_of(list.begin(), list.end(),
                                         [&](const ListenerEntry& entry) { return entry.listener == listener; });
        if (present) {
            if (protocol == DISCOVERY_PROTOCOL_ALL)
                RemoveListener(listener, DISCOVERY_PROTOCOL_ALL);
            return false;
        }
        list.push_back({listener, context});
    }
    return true;
}

// Removing a listener that is not present does nothing. The context plays no part: the listener
// pointer alone identifies the entry.
void DiscoveryTable::RemoveListener(IDiscoveryListener* listener, uint16_t protocol)
{
    if (protocol == DISCOVERY_PROTOCOL_INTERNAL)
        return;
    for (uint16_t one : ProtocolsOf(protocol)) {
        std::vector<ListenerEntry>& list = m_listeners[one];
        const auto found = std::find_if(list.begin(), list.end(),
                                        [&](const ListenerEntry& entry) { return entry.listener == listener; });
        if (found != list.end())
            list.erase(found);
    }
}

// Brings one listener up to date with the present table, with one call for each entry. It uses
// Call directly, since Notify would tell all the others again.
void DiscoveryTable::Replay(IDiscoveryListener* listener, uint16_t protocol, uint32_t context) const
{
    if (listener == nullptr)
        return;
    for (const std::vector<DiscoveryComponent*>* list : {&m_local, &m_remote}) {
        for (const DiscoveryComponent* component : *list) {
            if (component == nullptr)
                continue;
            for (uint16_t one : ProtocolsOf(protocol)) {
                if (component->records[one] == nullptr)
                    continue;
                for (const DiscoveryAddress& entry : component->entries[one]) {
                    // Indexed by the entry's state, so the order must follow the state values 0 to
                    // 3: state 2, for example, is replayed as INACTIVE. The range test below keeps
                    // any other value from reading outside the array.
                    static const Event byState[] = {Event::MANUAL, Event::DISCOVERED, Event::INACTIVE, Event::EXPIRED};
                    if (entry.state >= 0 && entry.state <= 3)
                        Call(listener, context, byState[entry.state], one, *component, entry.address,
                             component->records[one], entry.wasDiscovered);
                }
            }
        }
    }
}
