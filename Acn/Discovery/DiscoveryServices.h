#pragma once
// What the component table needs of the discovery object that owns it:
// work for the queue, an immediate deregistration and the two locks.

#include "Acn/Discovery/AttributeAsksC.h"
#include "Acn/Ids/CID.h"

#include <cstdint>

class DiscoveryServices {
public:
    virtual ~DiscoveryServices() = default;
    // Queues a re-registration (deregistration first) of a local component.
    virtual void PostReregister(int32_t handle) = 0;
    // Deregisters the service URL of cid at once (takes the SLP lock).
    virtual void DeregisterNow(const CID& cid) = 0;
    // Queues a request for the attributes of cid's service (origin: why,
    // which decides what a full queue drops first).
    virtual void PostAskAttributes(const CID& cid, AttributeAsksC::OriginE origin) = 0;
    // Queue a found URL / a received attribute list (copies the text).
    virtual void PostUrlFound(void* slpHandle, const char* url) = 0;
    virtual void PostAttributesReceived(void* slpHandle, const char* text) = 0;
    virtual void LockTableShared() = 0;
    virtual void UnlockTableShared() = 0;
    virtual void LockTableExclusive() = 0;
    virtual void UnlockTableExclusive() = 0;
    virtual void LockSlp() = 0;
    virtual void UnlockSlp() = 0;
};
