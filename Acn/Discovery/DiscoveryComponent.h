#pragma once
// One component of the discovery table (owned by the table) and its address
// entries. Within one protocol of one component the interface is the key:
// at most one entry per interface, newest first.

#include "Acn/Discovery/DiscoveryRecords.h"
#include "Acn/Ids/CID.h"
#include "Acn/Ids/CIPAddr.h"

#include <cstdint>
#include <vector>

// Entry states; 0 and 1 are active.
constexpr int32_t DISCOVERY_STATE_MANUAL = 0;
constexpr int32_t DISCOVERY_STATE_DISCOVERED = 1;
constexpr int32_t DISCOVERY_STATE_INACTIVE = 2;
constexpr int32_t DISCOVERY_STATE_EXPIRED = 3;

struct DiscoveryAddress {
    CIPAddr address;
    int32_t state = DISCOVERY_STATE_MANUAL;
    int32_t renewalInterval = 0;     // ms; local components (re-registration)
    uint32_t renewalDeadline = 0;
    uint32_t missedCycles = 0;       // remote: cycles since last seen
    bool reappeared = false;         // remote: found again after a missed search,
    uint32_t reappearedAt = 0;       // at this time (ms)
    bool wasDiscovered = false;      // set when the entry goes inactive
    int32_t inactivityInterval = 0;  // ms; states 2 and 3
    uint32_t inactivityDeadline = 0;

    bool IsActive() const { return state == DISCOVERY_STATE_MANUAL || state == DISCOVERY_STATE_DISCOVERED; }
};

struct DiscoveryComponent {
    int32_t handle = -1;
    CID cid;
    bool permanent = false;
    // Added manually for a sender heard on the network: counts against the
    // table's bound on such components.
    bool manual = false;
    void* records[DISCOVERY_PROTOCOL_COUNT] = {};
    std::vector<DiscoveryAddress> entries[DISCOVERY_PROTOCOL_COUNT];

    DiscoveryAddress* EntryOn(uint16_t protocol, int32_t interfaceIndex)
    {
        for (DiscoveryAddress& entry : entries[protocol]) {
            if (entry.address.GetInterface() == interfaceIndex)
                return &entry;
        }
        return nullptr;
    }
};

// A copy of a component handed out by the snapshot operations (no timers).
struct DiscoveryAddressCopy {
    CIPAddr address;
    int32_t state = 0;
};

struct DiscoveryComponentCopy {
    int32_t handle = -1;
    CID cid;
    bool permanent = false;
    void* records[DISCOVERY_PROTOCOL_COUNT] = {};  // clones; freed through the table
    std::vector<DiscoveryAddressCopy> entries[DISCOVERY_PROTOCOL_COUNT];
};

// Which components an operation counts or copies.
enum class DiscoveryKind : int32_t { LOCAL = 0, REMOTE = 1, BOTH = 2 };

// Handle bit of a local component.
constexpr int32_t DISCOVERY_LOCAL_BIT = static_cast<int32_t>(0x80000000u);
