#pragma once
// INetworkConfigC over Linux: the adapters of /sys/class/net with the
// Ethernet type that are not bridges, bonds or other virtual devices of
// the kernel's own making (a veth counts, so tests in a namespace see
// one), in name order; online when the operational state is "up" (or
// "unknown" with a carrier); the addresses from ListNetworkAdapters; DHCP
// and the profile through nmcli (the device's connection, ipv4.method
// auto or manual). Without nmcli the adapter reads as not using DHCP and
// profiles cannot be read or written (ENOENT). GUI thread; no lock.

#include "Platform/NetworkConfig.h"

#include <string>
#include <vector>

namespace Platform {

class LinuxNetworkConfigC final : public INetworkConfigC {
public:
    // netRoot: the folder that stands for /sys/class/net (tests).
    explicit LinuxNetworkConfigC(std::string netRoot = "/sys/class/net") : m_netRoot(std::move(netRoot)) {}

    int ReadAdapter(AdapterStateC& adapter) override;
    int ReadProfile(const std::string& adapter, AdapterProfileC& profile) override;
    int WriteProfile(const std::string& adapter, const AdapterProfileC& profile) override;

private:
    std::string m_netRoot;
};

// "a.b.c.d" with four octets 0..255 and nothing else.
bool IsDottedAddress(const std::string& text);
// The prefix length of a dotted mask with contiguous ones; -1 otherwise.
int MaskPrefixLength(const std::string& mask);

} // namespace Platform
