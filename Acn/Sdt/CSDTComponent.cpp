/*
 * Hands out session numbers for one local component and keeps its list of protocol and interface
 * pairs without duplicates.
 */
#include "Acn/Sdt/CSDTComponent.h"

#include "Acn/Sdt/SdtWire.h"

#include <algorithm>

bool CSDTComponent::AllocateSessionNumber(uint16_t& number)
{
    if (m_nextSessionNumber == 0)
        m_nextSessionNumber = 1;
    // The led sessions are ordered by leader first, so a component's own
    // numbers are best collected before the search.
    std::set<uint16_t> used;
    for (const CSessionID& session : m_led)
        used.insert(session.Number());
    uint16_t candidate = m_nextSessionNumber;
    // Steps over numbers in use and wraps past 0: from 65535, when that is taken, the next
    // candidate is 1. Coming back to the start means that all 65535 numbers are taken.
    while (used.count(candidate) != 0) {
        candidate = static_cast<uint16_t>(candidate + 1);
        if (candidate == 0)
            candidate = 1;
        if (candidate == m_nextSessionNumber)
            return false;
    }
    // After 65535 this stores 0, which the check at the top of the next call turns into 1.
    m_nextSessionNumber = static_cast<uint16_t>(candidate + 1);
    number = candidate;
    return true;
}

void CSDTComponent::AddRegistration(uint32_t protocol, uint32_t interfaceIndex)
{
    const std::pair<uint32_t, uint32_t> pair(protocol, interfaceIndex);
    if (std::find(m_registrations.begin(), m_registrations.end(), pair) == m_registrations.end())
        m_registrations.push_back(pair);
}

void CSDTComponent::RemoveRegistration(uint32_t protocol, int32_t interfaceIndex)
{
    if (protocol == SDT_PROTOCOL_ALL || interfaceIndex == -1) {
        m_registrations.clear();
        return;
    }
    if (protocol >= SDT_PROTOCOL_COUNT)
        return;
    const std::pair<uint32_t, uint32_t> pair(protocol, static_cast<uint32_t>(interfaceIndex));
    m_registrations.erase(std::remove(m_registrations.begin(), m_registrations.end(), pair), m_registrations.end());
}
