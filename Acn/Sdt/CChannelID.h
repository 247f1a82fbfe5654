#pragma once
// The identifier of one channel: its leader's component handle, the
// interface and the channel number. A session's channel is (leader,
// interface, session number). Ordered by leader (unsigned), channel
// number, then interface: the key of the channel maps.

#include "Acn/Sdt/CSessionID.h"

#include <cstdint>
#include <tuple>

class CChannelID {
public:
    CChannelID(int32_t leader, int32_t interfaceIndex, uint16_t number)
        : m_leader(leader), m_interface(interfaceIndex), m_number(number)
    {
    }
    CChannelID(const CChannelID&) = default;
    CChannelID& operator=(const CChannelID&) = default;
    virtual ~CChannelID() = default;

    // The channel that carries a session.
    static CChannelID OfSession(const CSessionID& session)
    {
        return CChannelID(session.Leader(), session.Interface(), session.Number());
    }
    // The session of this channel for a protocol index.
    CSessionID Session(uint32_t protocol) const { return CSessionID(m_leader, m_interface, protocol, m_number); }

    int32_t Leader() const { return m_leader; }
    int32_t Interface() const { return m_interface; }
    uint16_t Number() const { return m_number; }

    bool operator==(const CChannelID& other) const
    {
        return m_leader == other.m_leader && m_interface == other.m_interface && m_number == other.m_number;
    }
    bool operator!=(const CChannelID& other) const { return !(*this == other); }
    bool operator<(const CChannelID& other) const
    {
        return std::make_tuple(static_cast<uint32_t>(m_leader), m_number, m_interface) <
               std::make_tuple(static_cast<uint32_t>(other.m_leader), other.m_number, other.m_interface);
    }

private:
    int32_t m_leader;
    int32_t m_interface;
    uint16_t m_number;
};
