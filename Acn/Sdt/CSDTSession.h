#pragma once
// The record of one session in the led or joined map: the CONNECTs sent
// and not yet answered, the members added and not yet connected, and the
// connected members. A member handle is in at most one of the two sets.

#include "Acn/Sdt/CSessionID.h"
#include "Acn/Sdt/ISDTSessionOwner.h"

#include <cstdint>
#include <list>
#include <set>

class CSDTSession {
public:
    static constexpr uint32_t CONNECT_TIMEOUT_MS = 1200;

    struct PendingConnect {
        int32_t member;
        uint32_t timeoutMs;
        uint32_t deadline;
    };

    CSDTSession(const CSessionID& id, ISDTSessionOwner* owner) : m_id(id), m_owner(owner) {}

    const CSessionID& Id() const { return m_id; }

    // A CONNECT sent to member at time now.
    void AddPending(int32_t member, uint32_t now);
    // Adds the member to the joined set (added, not yet connected).
    void AddJoined(int32_t member) { m_joined.insert(member); }
    // The first connected member, -1 when none.
    int32_t FirstConnected() const { return m_connected.empty() ? -1 : *m_connected.begin(); }
    bool IsConnected(int32_t member) const { return m_connected.count(member) != 0; }
    bool IsJoined(int32_t member) const { return m_joined.count(member) != 0; }
    // Drops its pending CONNECTs, moves it from the joined to the connected set.
    void MemberConnected(int32_t member);
    // Drops its pending CONNECTs and removes it from the joined set.
    void MemberRefused(int32_t member);
    void DropPending(int32_t member);
    // Removes the member from every set.
    void RemoveMember(int32_t member);
    // Every pending CONNECT whose deadline has passed at now is removed, its
    // member leaves the joined set and the owner hears of it.
    void ExpirePending(uint32_t now);

    const std::set<int32_t>& Joined() const { return m_joined; }
    const std::set<int32_t>& Connected() const { return m_connected; }
    const std::list<PendingConnect>& Pending() const { return m_pending; }

private:
    CSessionID m_id;
    ISDTSessionOwner* m_owner;
    std::list<PendingConnect> m_pending;
    std::set<int32_t> m_joined;
    std::set<int32_t> m_connected;
};
