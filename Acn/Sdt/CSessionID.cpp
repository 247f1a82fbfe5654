#include "Acn/Sdt/CSessionID.h"

bool CSessionID::operator<(const CSessionID& other) const
{
    const uint32_t leader = static_cast<uint32_t>(m_leader);
    const uint32_t otherLeader = static_cast<uint32_t>(other.m_leader);
    if (leader != otherLeader)
        return leader < otherLeader;
    if (m_number != other.m_number)
        return m_number < other.m_number;
    if (m_interface != other.m_interface)
        return m_interface < other.m_interface;
    return static_cast<int32_t>(m_protocol) < static_cast<int32_t>(other.m_protocol);
}
