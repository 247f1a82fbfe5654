#pragma once
// What the SDT library asks of the discovery library: registering and
// retiring its local components, the CID behind a handle and the handle of
// a CID, the senders it hears, and the address of a component. The
// discovery object implements it through SdtDiscoveryAdapter (or a test
// fake). The calls take the discovery library's own locks; the SDT library
// makes them with its exclusive lock held (the SDT lock comes first).

#include "Acn/Ids/CID.h"
#include "Acn/Ids/CIPAddr.h"

#include <cstdint>

class ISDTDiscovery {
public:
    virtual ~ISDTDiscovery() = default;

    // Adds a local component's entry for the protocol at address (its
    // interface set) and announces it; gives the component's handle (bit 31
    // set). The same CID always gets the same handle.
    virtual bool RegisterLocal(const CID& cid, const CIPAddr& address, uint16_t protocol, const void* record,
                               int32_t& handle) = 0;
    // Makes the component's entry inactive: one protocol on one interface,
    // or all of them with interface -1 or protocol 0xFFFF.
    virtual bool SetInactive(int32_t handle, int32_t interfaceIndex, uint16_t protocol, bool notify) = 0;
    virtual bool GetCID(int32_t handle, CID& cid) = 0;
    virtual bool FindHandle(const CID& cid, int32_t& handle) = 0;
    // A known component heard from the address (its entries at that host
    // on the interface are refreshed); false for an unknown CID, and for a
    // known one that the interface knows at another host.
    virtual bool Heard(const CID& cid, const CIPAddr& from, int32_t& handle) = 0;
    // Enters a sender heard at address as a manual component; false when
    // it cannot (the discovery library bounds their number).
    virtual bool AddManual(const CID& cid, const CIPAddr& address, int32_t& handle) = 0;
    // The component's address on the interface for the first of the
    // protocols it has an entry for (else its internal entry).
    virtual bool FindAddress(int32_t handle, int32_t interfaceIndex, const uint16_t* protocols, uint32_t count,
                             CIPAddr& address) = 0;
};
