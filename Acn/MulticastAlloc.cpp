/*
 * Start copies the interface list once and works out how the host bits split between interface and
 * counter; Allocate then joins base, interface part and the component's counter into an address.
 * Allocate searches only that copy, so an interface that appears later is unknown until Stop and a
 * new Start. Each early return releases the lock by hand, and a new one must do the same.
 */
#include "Acn/MulticastAlloc.h"

#include "Acn/ACNLog.h"
#include "Acn/CSocketLib.h"

#include <new>

namespace {

uint32_t BigEndian32(const uint8_t* bytes)
{
    return (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
           (static_cast<uint32_t>(bytes[2]) << 8) | bytes[3];
}

// Position of the lowest set bit; mask is never 0 here.
int LowestSetBit(uint32_t mask)
{
    int bit = 0;
    while ((mask & 1u) == 0) {
        mask >>= 1;
        ++bit;
    }
    return bit;
}

} // namespace

bool MulticastAlloc::Start(CACNLog* log, CSocketLib* sockets, uint32_t base, uint32_t scopeMask)
{
    m_lock.WriteLock(-1);
    // The running snapshot stays as it is and the new arguments are ignored.
    if (m_started) {
        m_lock.Release();
        return true;
    }
    m_log = log;
    const int32_t count = sockets != nullptr ? sockets->GetInterfaceCount() : 0;
    if (count <= 0) {
        ACNLogMessage(m_log, nullptr, ACN_LOG_LEVEL_PACKET, ACN_LOG_CATEGORY_LIBRARY, ACN_LOG_KIND_FAILURE,
                      "%d network interfaces found in MulticastAlloc.", count);
        m_lock.Release();
        return false;
    }
    m_interfaces.reset(new (std::nothrow) CNetworkInterfaceInfo[static_cast<size_t>(count)]);
    if (!m_interfaces) {
        ACNLogMessage(m_log, nullptr, ACN_LOG_LEVEL_PACKET, ACN_LOG_CATEGORY_LIBRARY, ACN_LOG_KIND_FAILURE,
                      "Can't allocate memory for %d network interface information structures in MulticastAlloc.",
                      count);
        m_lock.Release();
        return false;
    }
    sockets->GetInterfaces(m_interfaces.get());
    m_interfaceParts.reset(new (std::nothrow) uint32_t[static_cast<size_t>(count)]);
    if (!m_interfaceParts) {
        ACNLogMessage(m_log, nullptr, ACN_LOG_LEVEL_PACKET, ACN_LOG_CATEGORY_LIBRARY, ACN_LOG_KIND_FAILURE,
                      "Can't allocate memory for %d IPv4 variables in MulticastAlloc.", count);
        m_interfaces.reset();
        m_lock.Release();
        return false;
    }
    m_interfaceCount = count;

    m_base = base != 0 ? base : DEFAULT_BASE;
    uint32_t mask = scopeMask != 0 ? scopeMask : DEFAULT_SCOPE_MASK;
    // Sets the top 10 bits and clears the low 16, so the lowest set bit lies between 16 and 22:
    // 0xFFFFFF00 becomes 0xFFFF0000 and leaves 8 counter bits, 0xFF000000 becomes 0xFFC00000 and
    // leaves 14.
    mask = (mask & 0xFFFF0000u) | 0xFFC00000u;
    // Base bits below the prefix would otherwise be ORed into the octet and the counter.
    m_base &= mask;
    // The 8 bits just under the prefix take the octet. With the default mask, bit 18 gives shift
    // 10 and counter mask 1023, and octet 70 becomes 0x11800.
    const int shift = LowestSetBit(mask) - 8;
    m_counterMask = (1u << shift) - 1;
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t lastOctet = m_interfaces[static_cast<size_t>(i)].address.GetIPv4() & 0xFFu;
        m_interfaceParts[static_cast<size_t>(i)] = lastOctet << shift;
    }
    m_started = true;
    m_lock.Release();
    return true;
}

bool MulticastAlloc::Allocate(CIPAddr& address, const CID& component, int32_t interfaceIndex)
{
    m_lock.WriteLock(-1);
    if (!m_started) {
        m_lock.Release();
        return false;
    }
    auto found = m_components.find(component);
    if (found == m_components.end()) {
        const uint8_t* bytes = component.Bytes();
        try {
            // Seeds the counter from the first and last four CID bytes; later calls find this
            // entry and go on counting.
            found = m_components.emplace(component, BigEndian32(bytes) ^ BigEndian32(bytes + 12)).first;
        } catch (const std::bad_alloc&) {
            ACNLogMessage(m_log, nullptr, ACN_LOG_LEVEL_PACKET, ACN_LOG_CATEGORY_LIBRARY, ACN_LOG_KIND_FAILURE,
                          "Can't allocate memory for CID in MulticastAlloc.");
            m_lock.Release();
            return false;
        }
    }
    int32_t entry = -1;
    for (int32_t i = 0; i < m_interfaceCount; ++i) {
        if (m_interfaces[static_cast<size_t>(i)].index == interfaceIndex) {
            entry = i;
            break;
        }
    }
    if (entry < 0) {
        ACNLogMessage(m_log, nullptr, ACN_LOG_LEVEL_PACKET, ACN_LOG_CATEGORY_LIBRARY, ACN_LOG_KIND_FAILURE,
                      "Can't find network interface, id %d, in MulticastAlloc.", interfaceIndex);
        m_lock.Release();
        return false;
    }
    // With the defaults, octet 70 and counter 5 give 0xEFC11805. The mask makes the counter part
    // wrap, so it repeats after 1024 allocations.
    const uint32_t ipv4 = (found->second & m_counterMask) | m_interfaceParts[static_cast<size_t>(entry)] | m_base;
    ++found->second;
    m_lock.Release();
    // Uses only locals, since Stop may clear the map once the lock is released.
    address = CIPAddr(interfaceIndex, SESSION_PORT, ipv4);
    return true;
}

bool MulticastAlloc::Stop()
{
    m_lock.WriteLock(-1);
    const bool wasStarted = m_started;
    // Without its counter, a component begins at its CID seed again after the next Start.
    m_components.clear();
    m_interfaceParts.reset();
    m_interfaces.reset();
    m_interfaceCount = 0;
    m_started = false;
    m_lock.Release();
    return wasStarted;
}
