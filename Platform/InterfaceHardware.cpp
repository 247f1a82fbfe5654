/*
 * Builds one row per network interface from three sources: if_nameindex for name and index, an
 * ioctl for type and address, and sysfs for speed. Only a failure of the first fails the whole
 * call. If another source gives nothing, the row stays in the list with zeros in those fields.
 */
#include "Platform/InterfaceHardware.h"

#include <net/if.h>
#include <net/if_arp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Platform {

namespace {

// The speed file holds Mbit/s, or -1 (or nothing readable) without a link.
uint32_t ReadSpeed(const std::string& name)
{
    const std::string path = "/sys/class/net/" + name + "/speed";
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr)
        return 0;
    long speed = 0;
    const bool read = std::fscanf(file, "%ld", &speed) == 1;
    std::fclose(file);
    // A file with 1000 gives 1000; -1 would wrap to a huge unsigned value, so it becomes 0.
    return read && speed > 0 ? static_cast<uint32_t>(speed) : 0;
}

} // namespace

bool ListInterfaceHardware(std::vector<InterfaceHardwareC>& entries)
{
    entries.clear();
    // The struct keyword is required, since a function of the same name hides the type.
    struct if_nameindex* names = ::if_nameindex();
    if (names == nullptr)
        return false;
    // The socket carries no traffic; the ioctl just needs a descriptor to ask through.
    const int probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    for (struct if_nameindex* entry = names; entry->if_index != 0 && entry->if_name != nullptr; ++entry) {
        InterfaceHardwareC row;
        row.name = entry->if_name;
        row.systemIndex = static_cast<int>(entry->if_index);
        ifreq request{};
        // The request starts zeroed and one byte is held back, so the name stays terminated.
        std::strncpy(request.ifr_name, entry->if_name, IFNAMSIZ - 1);
        if (probe >= 0 && ::ioctl(probe, SIOCGIFHWADDR, &request) == 0) {
            row.hardwareType = request.ifr_hwaddr.sa_family;
            // Only Ethernet addresses are copied, 6 bytes into the 8-byte field; other types keep
            // a length of 0.
            const size_t length = row.hardwareType == ARPHRD_ETHER ? 6 : 0;
            std::memcpy(row.address, request.ifr_hwaddr.sa_data, length);
            row.addressLength = length;
        }
        row.speedMbps = ReadSpeed(row.name);
        entries.push_back(row);
    }
    if (probe >= 0)
        ::close(probe);
    ::if_freenameindex(names);
    std::sort(entries.begin(), entries.end(),
              [](const InterfaceHardwareC& a, const InterfaceHardwareC& b) { return a.systemIndex < b.systemIndex; });
    return true;
}

} // namespace Platform
