#pragma once
// One controller's virtual address map on a device: which actual property
// addresses each virtual address stands for. A virtual address may stand
// for several actual addresses (kept in mapping order); an actual address
// has at most one virtual address. Part of the DMP engine's state: needs
// the DMP library's lock held.

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class CVirtualAddressMap {
public:
    // Maps actual to virtual, dropping actual's previous mapping first.
    void Map(uint32_t virtualAddress, uint32_t actual);
    // Drops actual's mapping (nothing when it has none).
    void Unmap(uint32_t actual);

    // The actual addresses of a virtual address in mapping order (appended).
    void Actuals(uint32_t virtualAddress, std::vector<uint32_t>& out) const;
    bool IsMapped(uint32_t virtualAddress) const { return m_byVirtual.count(virtualAddress) != 0; }
    // The virtual address of an actual one; false when it has none.
    bool VirtualOf(uint32_t actual, uint32_t& virtualAddress) const;
    size_t Size() const { return m_byActual.size(); }

    // Calls visit(virtualAddress) once for each distinct virtual address.
    template <typename Visit>
    void ForEachVirtual(Visit visit) const
    {
        for (auto it = m_byVirtual.begin(); it != m_byVirtual.end(); it = m_byVirtual.upper_bound(it->first))
            visit(it->first);
    }

private:
    std::multimap<uint32_t, uint32_t> m_byVirtual;
    std::map<uint32_t, uint32_t> m_byActual;
};
