/*
 * Compares session identifiers field by field as tuples; the first differing field decides.
 */
#include "Acn/Sdt/CSessionID.h"

#include <tuple>

bool CSessionID::operator<(const CSessionID& other) const
{
    // Unsigned, a local leader (bit 31 set) sorts after remote ones.
    return std::make_tuple(static_cast<uint32_t>(m_leader), m_number, m_interface, static_cast<int32_t>(m_protocol)) <
           std::make_tuple(static_cast<uint32_t>(other.m_leader), other.m_number, other.m_interface,
                           static_cast<int32_t>(other.m_protocol));
}
