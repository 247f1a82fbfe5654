#pragma once
// The machine's IPv4 network interfaces, as the ACN socket library lists
// them: one entry per IPv4 address of every interface that is up and not a
// loopback, in the system's order, with the gateway of the interface's
// routes and the interface that carries the default route. Reads the
// network namespace of the calling thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

struct NetworkAdapterAddress {
    std::string name;          // interface name ("eth0")
    int systemIndex = 0;       // the system's interface index
    uint32_t address = 0;      // host order
    uint32_t netmask = 0;      // host order
    uint32_t gateway = 0;      // host order; 0 when the interface has no gateway route
    uint8_t hardware[6] = {};  // zero unless the hardware address is 6 bytes long
};

// Fills entries and the system index of the interface that carries the
// default route (0 when there is none). False when the system cannot be
// asked (entries then empty).
bool ListNetworkAdapters(std::vector<NetworkAdapterAddress>& entries, int& defaultSystemIndex);

} // namespace Platform
