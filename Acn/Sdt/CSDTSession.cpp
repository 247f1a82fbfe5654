/*
 * Moves members between the pending list and the joined and connected sets as a CONNECT is
 * answered, refused or runs out of time.
 */
#include "Acn/Sdt/CSDTSession.h"

#include "Acn/AcnTimer.h"

void CSDTSession::AddPending(int32_t member, uint32_t now)
{
    // Sent at 5000, a CONNECT gets the deadline 6200.
    m_pending.push_back({member, CONNECT_TIMEOUT_MS, now + CONNECT_TIMEOUT_MS});
}

void CSDTSession::MemberConnected(int32_t member)
{
    DropPending(member);
    m_joined.erase(member);
    m_connected.insert(member);
}

void CSDTSession::MemberRefused(int32_t member)
{
    DropPending(member);
    m_joined.erase(member);
}

void CSDTSession::DropPending(int32_t member)
{
    m_pending.remove_if([member](const PendingConnect& entry) { return entry.member == member; });
}

void CSDTSession::RemoveMember(int32_t member)
{
    MemberRefused(member);
    m_connected.erase(member);
}

void CSDTSession::ExpirePending(uint32_t now)
{
    for (auto entry = m_pending.begin(); entry != m_pending.end();) {
        if (!TimeMsPassed(now, entry->deadline)) {
            ++entry;
            continue;
        }
        // Copied first because erase destroys the entry. The session's own records are updated
        // before the owner is called, so it sees the member already gone.
        const int32_t member = entry->member;
        entry = m_pending.erase(entry);
        m_joined.erase(member);
        if (m_owner != nullptr)
            m_owner->OnConnectTimeout(m_id, member);
    }
}
