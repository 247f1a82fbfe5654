/*
 * Keeps one packer per session member, plus a leader packer made on request, until Close drops
 * them all.
 */
#include "Acn/Dmp/CDMPSession.h"

CDMPSession::CDMPSession(CDMPEngine& engine, const CSessionID& id, uint32_t maxMessageSize)
    : m_engine(engine), m_maxMessageSize(maxMessageSize), m_id(id)
{
}

bool CDMPSession::AddMember(int32_t member)
{
    auto packer = std::make_unique<CDMPMember>(m_engine, m_id, m_maxMessageSize, member);
    // A duplicate member returns false and keeps its existing packer; the new one is destroyed on
    // return.
    return m_CompMap.try_emplace(member, std::move(packer)).second;
}

void CDMPSession::RemoveMember(int32_t member)
{
    m_CompMap.erase(member);
}

CDMPMember* CDMPSession::FindMember(int32_t member) const
{
    const auto found = m_CompMap.find(member);
    // The map keeps ownership: the pointer dangles after RemoveMember or Close.
    return found == m_CompMap.end() ? nullptr : found->second.get();
}

void CDMPSession::MakeLeaderPacker()
{
    if (m_leaderPacker == nullptr)
        m_leaderPacker = std::make_unique<CDMPMember>(m_engine, m_id, m_maxMessageSize, m_id.Leader());
}

void CDMPSession::Close()
{
    m_active = false;
    m_leaderPacker.reset();
    m_CompMap.clear();
}
