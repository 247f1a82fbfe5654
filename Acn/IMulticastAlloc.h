#pragma once
// What the multicast address allocator offers the other ACN libraries.

#include "Acn/Ids/CID.h"
#include "Acn/Ids/CIPAddr.h"

#include <cstdint>

class CACNLog;
class CSocketLib;

class IMulticastAlloc {
public:
    virtual ~IMulticastAlloc() = default;
    // A session multicast address for the component on the interface.
    virtual bool Allocate(CIPAddr& address, const CID& component, int32_t interfaceIndex) = 0;
    virtual bool Start(CACNLog* log, CSocketLib* sockets, uint32_t base, uint32_t scopeMask) = 0;
    virtual bool Stop() = 0;
};
