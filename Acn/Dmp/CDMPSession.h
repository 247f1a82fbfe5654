#pragma once
// One SDT session of the DMP protocol that a local component leads or has
// joined: its packers. In a led session, the leader packer sends from the
// leader and m_CompMap holds the members added to it; in a session of a
// remote leader, m_CompMap holds the local member, whose packer answers the
// leader. Part of the engine's state: needs the DMP library's lock held.

#include "Acn/Dmp/CDMPMember.h"
#include "Acn/Sdt/CSessionID.h"

#include <cstdint>
#include <map>
#include <memory>

class CDMPEngine;

class CDMPSession {
public:
    using CompMap = std::map<int32_t, std::unique_ptr<CDMPMember>>;

    CDMPSession(CDMPEngine& engine, const CSessionID& id, uint32_t maxMessageSize);

    // Adds a packer for the member handle; an existing entry is kept (the
    // packer made for it is freed at once). True when the entry is new.
    bool AddMember(int32_t member);
    // Deletes the member's packer (its queued messages are dropped).
    void RemoveMember(int32_t member);
    CDMPMember* FindMember(int32_t member) const;
    const CompMap& Members() const { return m_CompMap; }

    // The packer of the session's leader, made once.
    void MakeLeaderPacker();
    CDMPMember* LeaderPacker() const { return m_leaderPacker.get(); }

    // Drops every packer and marks the session inactive.
    void Close();
    bool IsActive() const { return m_active; }
    const CSessionID& Id() const { return m_id; }
    uint32_t MaxMessageSize() const { return m_maxMessageSize; }

private:
    CompMap m_CompMap;
    CDMPEngine& m_engine;
    uint32_t m_maxMessageSize;
    std::unique_ptr<CDMPMember> m_leaderPacker;
    bool m_active = true;
    CSessionID m_id;
};
