#pragma once
// The identifier of one session: its leader's component handle, the
// interface it runs on, the protocol index and the session number (the
// number of the leader's channel that carries it). The key of the session
// maps: the order (leader unsigned, session number, interface, protocol)
// is the order in which sessions are visited.

#include <cstdint>

class CSessionID {
public:
    static constexpr int32_t NO_LEADER = -1;
    static constexpr int32_t NO_INTERFACE = -1;
    static constexpr uint32_t NO_PROTOCOL = 0xFFFF;

    CSessionID() = default;
    CSessionID(int32_t leader, int32_t interfaceIndex, uint32_t protocol, uint16_t number)
        : m_leader(leader), m_interface(interfaceIndex), m_protocol(protocol), m_number(number)
    {
    }
    CSessionID(const CSessionID&) = default;
    CSessionID& operator=(const CSessionID&) = default;
    virtual ~CSessionID() = default;

    int32_t Leader() const { return m_leader; }
    int32_t Interface() const { return m_interface; }
    uint32_t Protocol() const { return m_protocol; }
    uint16_t Number() const { return m_number; }

    // Leader, interface and protocol are set (the number is not tested).
    bool Valid() const
    {
        return m_leader != NO_LEADER && m_interface != NO_INTERFACE && m_protocol != NO_PROTOCOL;
    }

    bool operator==(const CSessionID& other) const
    {
        return m_leader == other.m_leader && m_interface == other.m_interface && m_protocol == other.m_protocol &&
               m_number == other.m_number;
    }
    bool operator!=(const CSessionID& other) const { return !(*this == other); }
    bool operator<(const CSessionID& other) const;

private:
    int32_t m_leader = NO_LEADER;
    int32_t m_interface = NO_INTERFACE;
    uint32_t m_protocol = NO_PROTOCOL;
    uint16_t m_number = 0;
};
