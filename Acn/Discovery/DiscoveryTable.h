#pragma once
// The memory of discovery: every component the console knows, its own
// (local, handles with bit 31 set) and those found or entered (remote),
// with per protocol a record and one address entry per interface, each
// with a state and timers. It decides when an entry goes inactive, expires
// and is removed, and tells the listeners.
//
// Locking: the table has no lock of its own. Every operation needs the
// owner's table lock held: shared for the const lookups, counts, snapshots
// and Replay; exclusive for everything else, the cycle scan included.
// Listener calls happen inside, with the lock held.
//
// A received attribute list may name a local component's CID: it refreshes
// nothing unless it comes from the component's own address (an echo of
// this console's own announcement); from another address it is logged as a
// CID clash and dropped, so no peer can move this console's address.
//
// The CIDs of this console (its components' and those it may take later,
// reserved with ReserveLocal) never become remote components: a remote add
// or a heard datagram naming one from another host is refused and logged
// once per sender host, and a local add takes the CID from a remote
// component that held it before.

#include "Acn/CACNLog.h"
#include "Acn/CSocketLib.h"
#include "Acn/Discovery/DiscoveryAttrC.h"
#include "Acn/Discovery/DiscoveryComponent.h"
#include "Acn/Discovery/DiscoveryServices.h"
#include "Acn/Discovery/IDiscoveryListener.h"
#include "Platform/Clock.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class DiscoveryTable {
public:
    static constexpr int32_t INACTIVE_MS = 1800000;
    static constexpr int32_t EXPIRED_MS = 300000;
    static constexpr uint32_t MISSED_CYCLES_LIMIT = 3;
    // Misses counted when a search finds an address again that make it
    // one that came back (GetReappearedAt).
    static constexpr uint32_t REAPPEARED_AFTER_MISSES = 2;
    // Most components held that were added manually for senders heard on
    // the network: datagrams from ever new CIDs must not grow the table
    // without end. A new one beyond it is refused (logged once until the
    // number falls below the bound again).
    static constexpr uint32_t MAX_MANUAL_COMPONENTS = 1024;
    // Sender hosts whose claim of a local CID is logged (later ones are
    // refused without a line).
    static constexpr size_t MAX_CLAIM_SOURCES = 64;

    // An expired entry whose removal is due (filled by Scan).
    struct Removal {
        int32_t handle;
        uint16_t protocol;
        int32_t interfaceIndex;
    };

    explicit DiscoveryTable(Platform::IClockC& clock);
    ~DiscoveryTable();
    DiscoveryTable(const DiscoveryTable&) = delete;
    DiscoveryTable& operator=(const DiscoveryTable&) = delete;

    // enabled: interface indexes in use; empty means all of the socket library's.
    void Initialise(DiscoveryAttrC* const handlers[DISCOVERY_PROTOCOL_COUNT], CSocketLib* sockets, CACNLog* log,
                    void* logContext, DiscoveryServices* services, const std::vector<int32_t>& enabled);
    // Deletes every component without events.
    void Clear();

    struct AddOptions {
        bool local = false;
        bool permanent = false;
        int32_t state = DISCOVERY_STATE_DISCOVERED;
        bool reportManual = false;
        bool reportDiscovered = false;
        // A new component counts against MAX_MANUAL_COMPONENTS.
        bool bounded = false;
    };
    bool Add(const AddOptions& options, const CID& cid, const CIPAddr& address, uint16_t protocol,
             const void* record, int32_t& handle);
    // A CID this console holds or may take (a service it creates later): no
    // remote component gets it; one that holds it now is removed.
    void ReserveLocal(const CID& cid);
    // Whether cid is one of this console's (local or reserved).
    bool IsLocalCid(const CID& cid) const;
    void MakeInactive(DiscoveryComponent& component, DiscoveryAddress& entry, uint16_t protocol, bool notify);
    void MakeAllInactive(DiscoveryComponent& component, bool notify);
    bool Remove(int32_t handle, int32_t interfaceIndex, uint16_t protocol, bool notify);
    // A datagram of the component came from the address: the handle, and
    // the component's entries at that host on its interface are alive.
    // A local CID (reserved, or a local component's from a host that is
    // none of its own) is a forged sender: false, handle -1, logged.
    // A datagram that names a known remote CID from another host than the
    // component's on that interface (a forged or replayed sender) is not
    // the component's: false, handle -1, nothing refreshed. False too for
    // an unknown CID.
    bool Heard(const CID& cid, const CIPAddr& from, int32_t& handle);
    // Every active entry of a local component gets interval and a deadline now + interval.
    void SetRenewal(int32_t handle, int32_t intervalMs);
    // The cycle's pass over both lists (see the timers above).
    void Scan(std::vector<int32_t>& reRegister, std::vector<Removal>& removals);
    // The entries of one protocol from a received attribute list.
    void ProcessReceived(const CID& cid, const char* fctn, const char* uacn, uint16_t protocol, const char* value,
                         const char* deviceDescription);

    DiscoveryComponent* Find(int32_t handle) const;
    bool FindHandle(const CID& cid, int32_t& handle) const;
    bool GetCID(int32_t handle, CID& cid) const;
    bool HasProtocol(int32_t handle, uint16_t protocol) const;
    bool HasAddress(int32_t handle, uint16_t protocol, int32_t interfaceIndex) const;
    bool GetAddressState(int32_t handle, uint16_t protocol, int32_t interfaceIndex, int32_t& state) const;
    bool GetReappearedAt(int32_t handle, uint16_t protocol, int32_t interfaceIndex, uint32_t& at) const;
    bool GetAddress(int32_t handle, int32_t interfaceIndex, uint16_t protocol, CIPAddr& address) const;
    // A clone of the record (freed with FreeRecord).
    bool GetProtocolData(int32_t handle, uint16_t protocol, void*& record) const;
    void FreeRecord(uint16_t protocol, void* record) const;
    bool FindAddress(int32_t handle, int32_t interfaceIndex, const uint16_t* protocols, uint32_t count,
                     CIPAddr& address) const;
    bool HasActivePublicEntry(int32_t handle) const;
    uint32_t ManualCount() const { return m_manualCount; }
    uint32_t Count(DiscoveryKind kind, uint16_t protocol, int32_t interfaceIndex) const;
    bool Snapshot(DiscoveryKind kind, uint16_t protocol, int32_t interfaceIndex, DiscoveryComponentCopy*& copies,
                  uint32_t& count) const;
    void FreeSnapshot(DiscoveryComponentCopy* copies, uint32_t count) const;

    bool AddListener(IDiscoveryListener* listener, uint16_t protocol, uint32_t context);
    void RemoveListener(IDiscoveryListener* listener, uint16_t protocol);
    void Replay(IDiscoveryListener* listener, uint16_t protocol, uint32_t context) const;

    DiscoveryAttrC* Handler(uint16_t protocol) const
    {
        return protocol < DISCOVERY_PROTOCOL_COUNT ? m_handlers[protocol] : nullptr;
    }

private:
    enum class Event { MANUAL, DISCOVERED, INACTIVE, EXPIRED, REMOVED };
    struct ListenerEntry {
        IDiscoveryListener* listener;
        uint32_t context;
    };

    // Tells the listeners of protocol (never those of the internal protocol).
    void Notify(Event event, uint16_t protocol, const DiscoveryComponent& component, const CIPAddr& address,
                const void* record, bool wasDiscovered) const;
    static void Call(IDiscoveryListener* listener, uint32_t context, Event event, uint16_t protocol,
                     const DiscoveryComponent& component, const CIPAddr& address, const void* record,
                     bool wasDiscovered);
    void Log(const char* format, const DiscoveryComponent& component) const;
    // A remote claim of the local CID cid from the host of address: logged
    // once per host.
    void RefuseClaim(const CID& cid, const CIPAddr& from);
    bool Matches(const DiscoveryComponent& component, uint16_t protocol, int32_t interfaceIndex) const;
    void DeleteComponent(DiscoveryComponent* component, bool tellOwner);
    bool RemoveOne(DiscoveryComponent* component, int32_t interfaceIndex, uint16_t protocol, bool notify);
    bool Enabled(int32_t interfaceIndex) const;
    // The entry of a component's protocol on an interface, or null.
    const DiscoveryAddress* EntryOf(int32_t handle, uint16_t protocol, int32_t interfaceIndex) const;
    uint32_t Now() const { return m_clock.Milliseconds(); }

    Platform::IClockC& m_clock;
    DiscoveryAttrC* m_handlers[DISCOVERY_PROTOCOL_COUNT] = {};
    CSocketLib* m_sockets = nullptr;
    CACNLog* m_log = nullptr;
    void* m_logContext = nullptr;
    DiscoveryServices* m_services = nullptr;
    std::vector<ListenerEntry> m_listeners[DISCOVERY_PROTOCOL_COUNT];
    std::vector<DiscoveryComponent*> m_local;
    std::vector<DiscoveryComponent*> m_remote;
    std::map<CID, DiscoveryComponent*> m_byCid;
    uint32_t m_manualCount = 0;
    bool m_manualRefusalLogged = false;
    std::set<CID> m_reserved;
    std::set<std::string> m_claimSources;
    int32_t m_interfaceCount = 0;
    std::vector<bool> m_enabled;
    // Scratch per interface while a received list is processed.
    struct Candidate {
        CIPAddr address;
        void* record = nullptr;
    };
    std::vector<Candidate> m_direct;
    std::vector<Candidate> m_viaDefault;
};
