#pragma once
// The state of the DMP library: the local DMP components and their
// callbacks, m_SessionMap with the packers of every DMP session, and the
// diagnostics. The library (CDMPLibrary) calls it with its lock held;
// everything here needs that lock (the exclusive one) unless it says
// otherwise.
//
// The component list has a small lock of its own as well, so that
// IsLocalComponent and IsDMPComponent, which run without the library's
// lock, never read it while CreateComponent or DestroyComponent change it.

#include "Acn/CACNLog.h"
#include "Acn/Discovery/IDiscovery.h"
#include "Acn/Dmp/CDMPDiagnostics.h"
#include "Acn/Dmp/CDMPSession.h"
#include "Acn/Dmp/CDMPVirtualMaps.h"
#include "Acn/Dmp/IDMPCallback.h"
#include "Acn/Ids/CID.h"
#include "Acn/Ids/CUUID.h"
#include "Acn/Sdt/CSDTPacket.h"
#include "Acn/Sdt/CSessionID.h"
#include "Acn/Sdt/ISDT.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// What CreateComponent announces of a component in discovery.
struct DMPComponentInfo {
    CUUID deviceClass;
    bool controller = false;
    std::string fctn;               // cut to 255 characters
    std::string uacn;               // cut to 255 characters
    std::string deviceDescription;  // cut to 511 characters; empty: none
};

// How SendBlock and Flush hand a block to SDT.
struct DMPSendOptions {
    SdtDelivery delivery = SdtDelivery::RELIABLE;
    bool flush = false;  // the SDT library sends its channel's queue at once
};

class CDMPEngine {
public:
    static constexpr uint16_t PROTOCOL = SDT_PROTOCOL_DMP;

    explicit CDMPEngine(CDMPDiagnostics::CalendarClock clock = nullptr);
    ~CDMPEngine();
    CDMPEngine(const CDMPEngine&) = delete;
    CDMPEngine& operator=(const CDMPEngine&) = delete;

    // Keeps the sink, discovery and SDT, and registers handler as SDT's
    // protocol handler of DMP.
    void Attach(CACNLog* log, void* logContext, IDiscovery* discovery, ISDT* sdt, ISDTProtocolHandler* handler);
    // Unregisters the handler, forgets the log sink, empties the component
    // list and deletes every session (queued messages are dropped). SDT is
    // kept for packets still to be handed back.
    void Shutdown();

    // 0 when the session is known and member (not -1) has a packer in it,
    // else 3.
    int32_t IsMember(const CSessionID& session, int32_t member) const;
    // Take the component list's own lock only.
    bool IsLocalComponent(const CID& cid);
    bool IsDMPComponent(int32_t handle);
    // 0, or 1 when there is no interface or SDT refuses one (the component
    // is then removed from every interface again).
    int32_t CreateComponent(const CID& cid, const DMPComponentInfo& info, int32_t& handle,
                            const int32_t* interfaces, int32_t interfaceCount, IDMPCallback* callback);
    // 0, or 3 for a handle that is not a DMP component.
    int32_t DestroyComponent(int32_t handle, const int32_t* interfaces, int32_t interfaceCount);
    // Sends whatever the component's packer in the session holds: 0 sent,
    // 1 refused, 3 no such session or packer.
    int32_t Flush(const CSessionID& session, int32_t component);
    // Hands a ready block to SDT as it is: 0 taken (or empty), 1 refused.
    int32_t SendBlock(const CSessionID& session, int32_t component, int32_t destination, const uint8_t* data,
                      uint32_t length, const DMPSendOptions& options);

    void AddLeaderSession(const CSessionID& session) { AddMemberSession(session, -1); }
    void AddMemberSession(const CSessionID& session, int32_t member);
    void AddMember(const CSessionID& session, int32_t member);
    void RemoveLeaderSession(const CSessionID& session);
    void RemoveMemberSession(const CSessionID& session, int32_t member);
    void RemoveMember(const CSessionID& session, int32_t member);

    // ---- Messages. Leader vectors (1, 2, 4, 5, 6, 7, 8, 12, 14, 16) go
    // through the session's leader packer to member (-1: every member where
    // allowed); replies (3, 9, 10, 11, 13, 15) through the member's packer
    // to the leader. Reason codes: one octet each, length of them. flush
    // sends the packer's block at once; reliable picks the SDT wrapper.
    // Results: 0; 1 a refused member, an inactive session or a failed
    // flush; 3 an unknown session, member or component; or the packer's
    // DMPError.
    int32_t GetProperty(const CSessionID& session, int32_t member, const CDMPAddress& address, bool flush,
                        bool reliable);
    int32_t SetProperty(const CSessionID& session, int32_t member, const CDMPAddress& address, uint32_t length,
                        const void* values, DMPDescriptors descriptors, bool flush, bool reliable);
    int32_t Subscribe(const CSessionID& session, int32_t member, const CDMPAddress& address, bool flush);
    int32_t Unsubscribe(const CSessionID& session, int32_t member, const CDMPAddress& address, bool flush);
    // The first session the component leads; sent at once whatever flush says.
    int32_t AllocateMap(int32_t component, int32_t member, bool flush);
    int32_t DeallocateMap(int32_t component, int32_t member, bool flush);
    // The first session whose packers hold the member.
    int32_t MapProperty(int32_t member, const CDMPAddress& address, uint32_t length, const void* values,
                        DMPDescriptors descriptors, bool flush, uint8_t mapType);
    int32_t UnMapProperty(int32_t member, const CDMPAddress& address, bool flush);
    int32_t GetPropertyReply(const CSessionID& session, int32_t member, const CDMPAddress& address,
                             uint32_t length, const void* values, DMPDescriptors descriptors, bool flush,
                             bool reliable);
    int32_t GetPropertyFail(const CSessionID& session, int32_t member, const CDMPAddress& address, uint32_t length,
                            const uint8_t* reasons, bool flush, bool reliable);
    int32_t SetPropertyFail(const CSessionID& session, int32_t member, const CDMPAddress& address, uint32_t length,
                            const uint8_t* reasons, bool flush, bool reliable);
    // Makes the member's packer first when the session has none for it.
    int32_t AcceptSubscription(const CSessionID& session, int32_t member, const CDMPAddress& address, bool flush);
    int32_t RejectSubscription(const CSessionID& session, int32_t member, const CDMPAddress& address,
                               uint32_t length, const uint8_t* reasons, bool flush);
    int32_t Event(const CSessionID& session, int32_t member, const CDMPAddress& address, uint32_t length,
                  const void* values, DMPDescriptors descriptors, bool flush, bool reliable);
    // count reason codes for a range of count at address 0.
    int32_t AllocateMapReply(const CSessionID& session, int32_t member, uint32_t count, const uint8_t* reasons,
                             bool flush);
    int32_t MapPropertyFail(const CSessionID& session, int32_t member, const CDMPAddress& address, uint32_t length,
                            const uint8_t* reasons, bool flush);

    // Hands a received packet to the callback of every component it holds
    // entries for, each distinct callback once with a reference of its own;
    // then gives up the packet's own reference. An entry without a callback
    // stops it: the packet goes back undelivered.
    void Dispatch(CSDTPacket* packet);

    // Gives up one reference; the last holder hands the packet back to
    // SDT. Takes no lock.
    void ReleasePacket(CSDTPacket* packet);

    CDMPVirtualMaps& VirtualMaps() { return m_virtualMaps; }

    CDMPSession* FindSession(const CSessionID& session) const;
    size_t SessionCount() const { return m_SessionMap.size(); }
    IDMPCallback* Callback(int32_t handle) const;

    // The packers' way to SDT: the packet trace, SDT's Send (not queued),
    // one block counted. True when SDT took the block.
    bool HandBlock(int32_t source, const CSessionID& session, int32_t destination, const uint8_t* data,
                   uint32_t length, SdtDelivery delivery, bool flush);
    // The trace of one sending operation (CDMPDiagnostics::WriteTrace with
    // the session dump of m_SessionMap).
    void TraceOperation(uint32_t vector, const CSessionID& session, int32_t member, const CDMPAddress& address,
                        uint32_t length, const uint8_t* data);

    CDMPDiagnostics& Diagnostics() { return m_diagnostics; }
    CACNLog* Log() const { return m_log; }
    void* LogContext() const { return m_logContext; }

    // The text form of a handle's CID (empty when discovery does not know it).
    std::string CidText(int32_t handle) const;
    // One failure line (level 1, library category, failure kind).
    void LogFailure(const char* format, ...) const __attribute__((format(printf, 2, 3)));

private:
    // One message of the sending operations.
    struct Outgoing {
        const char* name;
        uint8_t vector;
        int32_t member;
        CDMPAddress address;
        uint32_t length = 0;
        const void* values = nullptr;
        DMPDescriptors descriptors;
        bool flush = false;
        bool reliable = true;
        uint8_t mapType = 0;
    };
    // Finds the session in m_SessionMap (logging "<name> cannot find
    // session ...") and sends.
    int32_t SendOnSession(const CSessionID& session, const Outgoing& message);
    // Counts, traces, picks the packer and adds the message.
    int32_t Send(CDMPSession& session, const Outgoing& message);
    // A run of reason codes (DMP data type 5, one octet each).
    int32_t SendReasons(const CSessionID& session, Outgoing message, const uint8_t* reasons);
    // The first session that the component leads / whose packers hold the member.
    CDMPSession* SessionLedBy(int32_t component) const;
    CDMPSession* SessionWithMember(int32_t member) const;
    int32_t SendMapRequest(const char* name, uint8_t vector, int32_t component, int32_t member);

    void WriteSessionDump(const CSessionID& session) const;

    CACNLog* m_log = nullptr;
    void* m_logContext = nullptr;
    IDiscovery* m_discovery = nullptr;
    ISDT* m_sdt = nullptr;
    bool m_handlerRegistered = false;

    // The local DMP components in creation order, under m_componentGuard.
    std::mutex m_componentGuard;
    std::vector<int32_t> m_components;
    // Indexed by the handle without bit 31.
    std::vector<IDMPCallback*> m_callbacks;
    std::map<CSessionID, std::unique_ptr<CDMPSession>> m_SessionMap;

    CDMPDiagnostics m_diagnostics;
    CDMPVirtualMaps m_virtualMaps;
    // The distinct callbacks of the packet being dispatched.
    std::vector<IDMPCallback*> m_dispatchCallbacks;
};
