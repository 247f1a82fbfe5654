/*
 * Reads the state of one Ethernet adapter and reads or changes its NetworkManager profile.
 * ReadAdapter picks the adapter from sysfs, adds its addresses from ListNetworkAdapters and asks
 * ReadProfile whether it uses DHCP. Both profile methods first map the device name to its
 * connection name with nmcli, then work on that connection. Addresses travel as dotted text, while
 * nmcli wants a prefix length, so PrefixMask and MaskPrefixLength convert between the two. Results
 * are 0 or a positive errno value.
 */
#include "Platform/LinuxNetworkConfigC.h"

#include "Platform/CapturedCommand.h"
#include "Platform/NetworkAdapters.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <net/if_arp.h>
#include <system_error>

namespace Platform {

namespace {

constexpr const char* NMCLI = "nmcli";
constexpr const char* METHOD_AUTO = "auto";
constexpr const char* METHOD_MANUAL = "manual";
constexpr int OCTETS = 4;
constexpr int OCTET_MAX = 255;
constexpr int MASK_BITS = 32;
// Kernel-made virtual devices: bridges, bonds, tunnels, the Wi-Fi's own.
constexpr const char* VIRTUAL_MARKS[] = {"bridge", "bonding", "wireless", "phy80211", "tun_flags"};

std::string ReadLine(const std::filesystem::path& file)
{
    // A file that is missing or cannot be read gives an empty line, which callers treat as a value
    // that does not match.
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string Dotted(uint32_t hostOrder)
{
    if (hostOrder == 0)
        return {};
    in_addr address{htonl(hostOrder)};
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof(text));
    return text;
}

std::string Trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

// The first line of nmcli's terse output; false when nmcli failed.
bool NmcliValue(const std::vector<std::string>& arguments, std::string& value)
{
    std::vector<std::string> argv = {NMCLI, "-g"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::string output;
    if (RunCaptured(argv, output) != 0)
        return false;
    // Without a newline find returns npos and the whole output is taken. On failure value keeps
    // what it held.
    value = Trimmed(output.substr(0, output.find('\n')));
    return true;
}

// The NetworkManager profile of the device, or empty.
std::string ProfileOf(const std::string& device)
{
    std::string profile;
    if (!NmcliValue({"GENERAL.CONNECTION", "device", "show", device}, profile))
        return {};
    return profile;
}

std::string PrefixMask(int prefix)
{
    const uint32_t mask = prefix <= 0 ? 0 : (prefix >= MASK_BITS ? 0xFFFFFFFFU : ~((1U << (MASK_BITS - prefix)) - 1));
    // Dotted would turn a zero mask into empty text.
    return mask == 0 ? std::string("0.0.0.0") : Dotted(mask);
}

} // namespace

bool IsDottedAddress(const std::string& text)
{
    int octets = 0;
    std::size_t at = 0;
    while (octets < OCTETS) {
        std::size_t digits = 0;
        int value = 0;
        // The limit of three digits keeps value at 999 or less. In "1921.0.0.1" the loop stops
        // after 192, and the dot check then fails on the 1.
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 3) {
            value = value * 10 + (text[at] - '0');
            ++at;
            ++digits;
        }
        if (digits == 0 || value > OCTET_MAX)
            return false;
        ++octets;
        if (octets < OCTETS) {
            if (at >= text.size() || text[at] != '.')
                return false;
            ++at;
        }
    }
    // Rejects trailing text such as a fifth octet or a space.
    return at == text.size();
}

int MaskPrefixLength(const std::string& mask)
{
    in_addr address{};
    if (!IsDottedAddress(mask) || inet_pton(AF_INET, mask.c_str(), &address) != 1)
        return -1;
    const uint32_t bits = ntohl(address.s_addr);
    int prefix = 0;
    // The bound is tested first, so the shift stays below 32.
    while (prefix < MASK_BITS && (bits & (0x80000000U >> prefix)) != 0)
        ++prefix;
    const uint32_t expected = prefix == 0 ? 0 : ~((prefix == MASK_BITS) ? 0U : ((1U << (MASK_BITS - prefix)) - 1));
    return bits == expected ? prefix : -1;
}

int LinuxNetworkConfigC::ReadAdapter(AdapterStateC& adapter)
{
    std::error_code error;
    std::vector<std::string> names;
    // With the error code passed in, a root that cannot be opened yields an empty range and so
    // ENODEV instead of an exception. m_netRoot redirects only these file reads; addresses and the
    // profile are still looked up by adapter name.
    for (const auto& entry : std::filesystem::directory_iterator(m_netRoot, error)) {
        const std::filesystem::path& folder = entry.path();
        if (ReadLine(folder / "type") != std::to_string(ARPHRD_ETHER))
            continue;
        bool isVirtual = false;
        for (const char* mark : VIRTUAL_MARKS)
            isVirtual = isVirtual || std::filesystem::exists(folder / mark, error);
        if (!isVirtual)
            names.push_back(folder.filename().string());
    }
    if (names.empty())
        return ENODEV;
    // Directory order is unspecified; sorting makes the choice repeatable, so "enp3s0" wins over
    // "eth0".
    std::sort(names.begin(), names.end());
    adapter = {};
    adapter.name = names.front();
    const std::filesystem::path folder = std::filesystem::path(m_netRoot) / adapter.name;
    const std::string state = ReadLine(folder / "operstate");
    // Some drivers never report an operational state and stay at "unknown", so the carrier decides
    // for them.
    adapter.online = state == "up" || (state == "unknown" && ReadLine(folder / "carrier") == "1");

    std::vector<NetworkAdapterAddress> addresses;
    int defaultIndex = 0;
    if (ListNetworkAdapters(addresses, defaultIndex)) {
        // Takes the first entry with this name; further addresses of the adapter are ignored.
        for (const NetworkAdapterAddress& entry : addresses) {
            if (entry.name != adapter.name)
                continue;
            adapter.address = Dotted(entry.address);
            adapter.mask = Dotted(entry.netmask);
            adapter.gateway = Dotted(entry.gateway);
            break;
        }
    }
    AdapterProfileC profile;
    // A failed profile read is not an error here; the adapter just reads as not using DHCP.
    adapter.dhcp = ReadProfile(adapter.name, profile) == 0 && profile.dhcp;
    return 0;
}

int LinuxNetworkConfigC::ReadProfile(const std::string& adapter, AdapterProfileC& profile)
{
    const std::string name = ProfileOf(adapter);
    // An empty name covers both a failed nmcli and a device without a connection. Once a name is
    // known, a failing query gives EIO instead.
    if (name.empty())
        return ENOENT;
    std::string method;
    std::string addresses;
    std::string gateway;
    if (!NmcliValue({"ipv4.method", "connection", "show", name}, method) ||
        !NmcliValue({"ipv4.addresses", "connection", "show", name}, addresses) ||
        !NmcliValue({"ipv4.gateway", "connection", "show", name}, gateway))
        return EIO;
    // Reset only after all three queries succeeded, so a failure leaves the caller's profile
    // untouched.
    profile = {};
    profile.dhcp = method == METHOD_AUTO;
    // "10.0.0.2/8" (the first of a list).
    const std::string first = addresses.substr(0, addresses.find(','));
    const std::size_t slash = first.find('/');
    if (slash != std::string::npos) {
        profile.address = first.substr(0, slash);
        profile.mask = PrefixMask(std::atoi(first.c_str() + slash + 1));
    }
    profile.gateway = gateway;
    return 0;
}

int LinuxNetworkConfigC::WriteProfile(const std::string& adapter, const AdapterProfileC& profile)
{
    std::vector<std::string> argv = {NMCLI, "connection", "modify"};
    const std::string name = ProfileOf(adapter);
    if (name.empty())
        return ENOENT;
    argv.push_back(name);
    if (profile.dhcp) {
        // The empty values clear a fixed address and gateway left from an earlier manual setting.
        argv.insert(argv.end(), {"ipv4.method", METHOD_AUTO, "ipv4.addresses", "", "ipv4.gateway", ""});
    } else {
        const int prefix = MaskPrefixLength(profile.mask);
        // Checked before the command runs, so a rejected profile changes nothing. An empty gateway
        // is allowed and clears the stored one.
        if (!IsDottedAddress(profile.address) || prefix < 0 ||
            (!profile.gateway.empty() && !IsDottedAddress(profile.gateway)))
            return EINVAL;
        // Method and address go in one command because NetworkManager refuses a manual method
        // without an address.
        argv.insert(argv.end(), {"ipv4.method", METHOD_MANUAL, "ipv4.addresses",
                                 profile.address + "/" + std::to_string(prefix), "ipv4.gateway", profile.gateway});
    }
    std::string output;
    const int result = RunCaptured(argv, output);
    return result < 0 ? -result : (result == 0 ? 0 : EIO);
}

} // namespace Platform
