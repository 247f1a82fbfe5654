#pragma once
// Hands out IPv4 multicast addresses for the SDT sessions that local
// components lead. Addresses come from an administratively scoped block
// (239.192.0.0/14 by default); the interface's last address octet and a
// per-component counter seeded from the component's CID are mixed into the
// host part, so consoles on one subnet and the sessions of one component
// rarely collide without any negotiation:
//
//     address = base | (last octet << (k - 8)) | (counter & (2^(k-8) - 1))
//
// where k is the position of the scope mask's lowest set bit (18 by
// default: 239.(192 + o/64).((o%64)*4 + (c/256)%4).(c%256)).
//
// Start, Stop and every allocation run under the allocator's CSemaphore,
// held exclusively, so two allocations for one CID never return the same
// counter value.

#include "Acn/CNetworkInterfaceInfo.h"
#include "Acn/CSemaphore.h"
#include "Acn/IMulticastAlloc.h"

#include <cstdint>
#include <map>
#include <memory>

class MulticastAlloc : public IMulticastAlloc {
public:
    static constexpr uint32_t DEFAULT_BASE = 0xEFC00000;        // 239.192.0.0
    static constexpr uint32_t DEFAULT_SCOPE_MASK = 0xFFFC0000;  // 255.252.0.0
    static constexpr uint16_t SESSION_PORT = 5568;

    MulticastAlloc() = default;
    ~MulticastAlloc() override = default;
    MulticastAlloc(const MulticastAlloc&) = delete;
    MulticastAlloc& operator=(const MulticastAlloc&) = delete;

    // Takes a snapshot of the socket library's interfaces. base and scopeMask
    // 0 select the defaults; the prefix is kept between 10 and 16 bits
    // whatever is passed. A second start is a no-op returning true. Fails
    // (and logs) when there is no interface. Takes the lock.
    bool Start(CACNLog* log, CSocketLib* sockets, uint32_t base, uint32_t scopeMask) override;

    // The next address of the component on the interface, port 5568, with
    // the interface index set. The component's counter is shared by all
    // interfaces and advances only on success. False (and logged) for an
    // interface that is not in the snapshot or before Start. Takes the lock.
    bool Allocate(CIPAddr& address, const CID& component, int32_t interfaceIndex) override;

    // Forgets components and interfaces; false when not started. Takes the lock.
    bool Stop() override;

    uint32_t GetCounterMask() const { return m_counterMask; }
    uint32_t GetBase() const { return m_base; }

private:
    bool m_started = false;
    CACNLog* m_log = nullptr;
    uint32_t m_counterMask = 0;
    uint32_t m_base = 0;
    std::unique_ptr<uint32_t[]> m_interfaceParts;
    int32_t m_interfaceCount = 0;
    std::unique_ptr<CNetworkInterfaceInfo[]> m_interfaces;
    std::map<CID, uint32_t> m_components;
    CSemaphore m_lock;
};
