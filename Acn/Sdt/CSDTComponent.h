#pragma once
// One local component of the SDT library: the protocols and interfaces it
// is registered for, the sessions it leads and those it has joined, and the
// next session number for its new channels.

#include "Acn/Sdt/CSessionID.h"

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

class CSDTComponent {
public:
    // seed: the library's session-number seed (0 is taken as 1 when used).
    explicit CSDTComponent(uint16_t seed) : m_nextSessionNumber(seed) {}

    // A session number that none of the led sessions uses, counting up from
    // the next number (16-bit, never 0); false when every number is in use.
    bool AllocateSessionNumber(uint16_t& number);
    uint16_t NextSessionNumber() const { return m_nextSessionNumber; }

    // Adds the pair unless it is held already.
    void AddRegistration(uint32_t protocol, uint32_t interfaceIndex);
    // Protocol 0xFFFF or interface -1 removes every pair; otherwise the one
    // pair (a protocol outside 0..2 removes nothing).
    void RemoveRegistration(uint32_t protocol, int32_t interfaceIndex);
    bool HasRegistrations() const { return !m_registrations.empty(); }
    const std::vector<std::pair<uint32_t, uint32_t>>& Registrations() const { return m_registrations; }

    std::set<CSessionID>& LedSessions() { return m_led; }
    std::set<CSessionID>& JoinedSessions() { return m_joined; }

private:
    uint16_t m_nextSessionNumber;
    std::vector<std::pair<uint32_t, uint32_t>> m_registrations;  // (protocol, interface)
    std::set<CSessionID> m_led;
    std::set<CSessionID> m_joined;
};
