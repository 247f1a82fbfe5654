#pragma once
// The console's network adapter as the shell's network tab sees it: the
// first Ethernet adapter of the machine (in name order), online by its
// operational state, its current addresses, and the stored settings it
// starts with (DHCP or a fixed address, mask and gateway), read from and
// written to its NetworkManager profile. A write is stored, not applied:
// the adapter takes it at its next start (the tab then offers a reboot).
//
// Implementations: LinuxNetworkConfigC (sysfs, the kernel's address list,
// nmcli) and RecordingNetworkConfigC (in memory). Reads the network
// namespace of the calling thread. GUI thread; no lock.

#include <string>

namespace Platform {

struct AdapterStateC {
    std::string name;
    bool online = false;
    bool dhcp = false;      // the adapter's address came from DHCP
    std::string address;    // dotted texts, empty when none
    std::string mask;
    std::string gateway;
};

struct AdapterProfileC {
    bool dhcp = false;
    std::string address;
    std::string mask;
    std::string gateway;
};

class INetworkConfigC {
public:
    virtual ~INetworkConfigC() = default;
    // 0 and the first Ethernet adapter; ENODEV when there is none.
    virtual int ReadAdapter(AdapterStateC& adapter) = 0;
    // 0 and the stored settings of the named adapter; errno (ENOENT: no
    // profile) otherwise.
    virtual int ReadProfile(const std::string& adapter, AdapterProfileC& profile) = 0;
    // Stores the settings of the named adapter: 0 or errno (EINVAL for an
    // address, mask or gateway that is not a dotted IPv4 address).
    virtual int WriteProfile(const std::string& adapter, const AdapterProfileC& profile) = 0;
};

} // namespace Platform
