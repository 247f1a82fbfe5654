#pragma once
// The hardware side of the machine's network interfaces: hardware type
// (ARPHRD_*; ARPHRD_ETHER for Ethernet), link speed and hardware address.
// Names, indices, types and addresses come from the system for the network
// namespace of the calling thread; the speed from /sys/class/net (0 when
// unknown, as for interfaces without a link). Stateless; any thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

struct InterfaceHardwareC {
    std::string name;
    int systemIndex = 0;
    int hardwareType = 0;         // ARPHRD_* of the interface
    uint32_t speedMbps = 0;
    uint8_t address[8] = {};      // hardware address, addressLength bytes
    size_t addressLength = 0;
};

// Every interface, sorted by system index. False when the system cannot be
// asked (entries then empty).
bool ListInterfaceHardware(std::vector<InterfaceHardwareC>& entries);

} // namespace Platform
