#pragma once
// Told of every change of a component's address entries of the DMP and
// test protocols. Calls run with the discovery table lock held: a listener
// copies what it keeps, neither blocks nor calls back into discovery.

#include "Acn/Ids/CID.h"
#include "Acn/Ids/CIPAddr.h"

#include <cstdint>

class IDiscoveryListener {
public:
    virtual ~IDiscoveryListener() = default;
    virtual void OnManuallyAdded(uint32_t context, uint16_t protocol, int32_t handle, const CID& cid,
                                 const CIPAddr& address, const void* record) = 0;
    virtual void OnDiscovered(uint32_t context, uint16_t protocol, int32_t handle, const CID& cid,
                              const CIPAddr& address, const void* record) = 0;
    virtual void OnInactive(uint32_t context, uint16_t protocol, int32_t handle, const CID& cid,
                            const CIPAddr& address, const void* record, bool wasDiscovered) = 0;
    virtual void OnExpired(uint32_t context, uint16_t protocol, int32_t handle, const CID& cid,
                           const CIPAddr& address, const void* record, bool wasDiscovered) = 0;
    virtual void OnRemoved(uint32_t context, uint16_t protocol, int32_t handle, const CID& cid,
                           const CIPAddr& address, const void* record, bool wasDiscovered) = 0;
};
