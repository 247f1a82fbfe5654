/*
 * Joins two kernel views into one adapter list: the address records from getifaddrs and the IPv4
 * route table from /proc, matched by interface name. ReadRoutes first boils the table down to one
 * RouteFacts per interface. ListNetworkAdapters then walks the address records and completes each
 * with netmask, hardware address and gateway, and on the way picks the interface whose default
 * route has the lowest metric.
 */
#include "Platform/NetworkAdapters.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <net/route.h>
#include <netinet/in.h>

#include <cstdio>
#include <cstring>
#include <map>

namespace Platform {

namespace {

struct RouteFacts {
    uint32_t gateway = 0;        // host order, first gateway route of the interface
    bool hasDefault = false;
    uint32_t defaultMetric = 0;
};

// Reads the routing table of the calling thread's namespace.
std::map<std::string, RouteFacts> ReadRoutes()
{
    std::map<std::string, RouteFacts> routes;
    // thread-self follows the calling thread, whereas /proc/net resolves through the process's
    // main thread and could show another namespace.
    FILE* file = std::fopen("/proc/thread-self/net/route", "r");
    if (file == nullptr)
        return routes;
    char line[512];
    if (std::fgets(line, sizeof line, file) == nullptr) {  // header
        std::fclose(file);
        return routes;
    }
    while (std::fgets(line, sizeof line, file) != nullptr) {
        char name[64] = {};
        unsigned destination = 0, gateway = 0, flags = 0, refCount = 0, use = 0, metric = 0, mask = 0;
        // Destination, gateway, flags and mask are hexadecimal, the counters and the metric
        // decimal; a line that does not give all eight fields is skipped.
        if (std::sscanf(line, "%63s %x %x %x %u %u %u %x", name, &destination, &gateway, &flags, &refCount, &use,
                        &metric, &mask) != 8)
            continue;
        if ((flags & RTF_UP) == 0)
            continue;
        RouteFacts& facts = routes[name];
        // The table prints the address bytes in memory order as a native number.
        const uint32_t gatewayHost = ntohl(static_cast<uint32_t>(gateway));
        if ((flags & RTF_GATEWAY) != 0 && facts.gateway == 0)
            facts.gateway = gatewayHost;
        // Destination 0 with mask 0 matches every address, so this is a default route. The lowest
        // metric wins, and its gateway replaces one taken from another route: with metrics 600 and
        // then 100, the second line sets defaultMetric to 100 and overwrites gateway. On a tie the
        // earlier line stays.
        if (destination == 0 && mask == 0 && (!facts.hasDefault || metric < facts.defaultMetric)) {
            facts.hasDefault = true;
            facts.defaultMetric = metric;
            if ((flags & RTF_GATEWAY) != 0)
                facts.gateway = gatewayHost;
        }
    }
    std::fclose(file);
    return routes;
}

} // namespace

bool ListNetworkAdapters(std::vector<NetworkAdapterAddress>& entries, int& defaultSystemIndex)
{
    entries.clear();
    defaultSystemIndex = 0;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;

    std::map<std::string, RouteFacts> routes = ReadRoutes();
    bool haveDefault = false;
    uint32_t bestMetric = 0;

    for (const ifaddrs* item = list; item != nullptr; item = item->ifa_next) {
        if (item->ifa_addr == nullptr || item->ifa_addr->sa_family != AF_INET)
            continue;
        if ((item->ifa_flags & IFF_UP) == 0 || (item->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        NetworkAdapterAddress entry;
        entry.name = item->ifa_name;
        entry.systemIndex = static_cast<int>(if_nametoindex(item->ifa_name));
        entry.address = ntohl(reinterpret_cast<const sockaddr_in*>(item->ifa_addr)->sin_addr.s_addr);
        if (item->ifa_netmask != nullptr && item->ifa_netmask->sa_family == AF_INET)
            entry.netmask = ntohl(reinterpret_cast<const sockaddr_in*>(item->ifa_netmask)->sin_addr.s_addr);
        // The hardware address sits in a separate AF_PACKET record of the same list, hence the
        // inner search by interface name.
        for (const ifaddrs* link = list; link != nullptr; link = link->ifa_next) {
            if (link->ifa_addr == nullptr || link->ifa_addr->sa_family != AF_PACKET ||
                std::strcmp(link->ifa_name, item->ifa_name) != 0)
                continue;
            const sockaddr_ll* hardware = reinterpret_cast<const sockaddr_ll*>(link->ifa_addr);
            if (hardware->sll_halen == sizeof entry.hardware)
                std::memcpy(entry.hardware, hardware->sll_addr, sizeof entry.hardware);
            break;
        }
        const auto route = routes.find(entry.name);
        if (route != routes.end()) {
            entry.gateway = route->second.gateway;
            // Metric 0 is a valid and the best value, so haveDefault, not bestMetric, tells
            // whether a default route was found yet.
            if (route->second.hasDefault && (!haveDefault || route->second.defaultMetric < bestMetric)) {
                haveDefault = true;
                bestMetric = route->second.defaultMetric;
                defaultSystemIndex = entry.systemIndex;
            }
        }
        entries.push_back(entry);
    }
    // item and link point into this list, so it must outlive the loop.
    freeifaddrs(list);
    return true;
}

} // namespace Platform
