/*
 * Keeps each mapping in two indexes, by virtual and by actual address, which must hold the same
 * pairs. Map and Unmap change both together, while each lookup reads just the one it needs.
 */
#include "Acn/Dmp/CVirtualAddressMap.h"

void CVirtualAddressMap::Map(uint32_t virtualAddress, uint32_t actual)
{
    // Without this, remapping would leave the old pair in m_byVirtual, and Actuals would still
    // list it.
    Unmap(actual);
    // A multimap keeps equal keys in insertion order.
    m_byVirtual.emplace(virtualAddress, actual);
    m_byActual[actual] = virtualAddress;
}

void CVirtualAddressMap::Unmap(uint32_t actual)
{
    const auto found = m_byActual.find(actual);
    if (found == m_byActual.end())
        return;
    // The actual address has one virtual address: look only among its entries.
    const auto range = m_byVirtual.equal_range(found->second);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == actual) {
            m_byVirtual.erase(it);
            break;
        }
    }
    // Erased last, because the search above reads the virtual address through found.
    m_byActual.erase(found);
}

void CVirtualAddressMap::Actuals(uint32_t virtualAddress, std::vector<uint32_t>& out) const
{
    const auto range = m_byVirtual.equal_range(virtualAddress);
    for (auto it = range.first; it != range.second; ++it)
        out.push_back(it->second);
}

bool CVirtualAddressMap::VirtualOf(uint32_t actual, uint32_t& virtualAddress) const
{
    const auto found = m_byActual.find(actual);
    if (found == m_byActual.end())
        return false;
    virtualAddress = found->second;
    return true;
}
