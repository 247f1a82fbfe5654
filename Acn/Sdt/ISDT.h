#pragma once
// The SDT library as the DMP library, the connection manager and the
// library owner see it. Operations in slot order. Component handles are
// the discovery library's: a local component's has bit 31 set. Protocol
// indexes are 0..2 (SdtWire.h), 0xFFFF for all where an operation allows.
//
// Each operation takes the library's lock itself (CSDT.h says which kind);
// a refused lock gives false, -1 for the counts, 0 for GetInterfaceCount.

#include "Acn/CACNLog.h"
#include "Acn/CSocketLib.h"
#include "Acn/IMulticastAlloc.h"
#include "Acn/Ids/CID.h"
#include "Acn/Sdt/CSDTJoinRequest.h"
#include "Acn/Sdt/CSDTPacket.h"
#include "Acn/Sdt/CSessionID.h"
#include "Acn/Sdt/ISDTDiscovery.h"
#include "Acn/Sdt/ISDTProtocolHandler.h"
#include "Acn/Sdt/ISDTSessionListener.h"
#include "Acn/Sdt/SdtWire.h"

#include <cstdint>
#include <functional>
#include <optional>

enum class SdtDelivery { UNRELIABLE, RELIABLE };

// How Send hands a message to its channel.
struct SdtSendOptions {
    SdtDelivery delivery = SdtDelivery::RELIABLE;
    bool flushAfter = false;   // send everything queued on the channel afterwards
    bool queueCopy = false;    // queue a copy instead of packing at once
};

// What CreateSession asks for (the leader side's operation).
struct SdtSessionOptions {
    int32_t addressMode = 0;  // 1 allocate a group, 2 the source session's address, other: none
    CSessionID sourceSession;
    SDTChannelParams params;
    uint32_t retransmissionLimit = 0;
    bool shareable = false;
    uint32_t reciprocalQueueLimit = 0;
    uint32_t reciprocalNakSpanLimit = 0;
    bool receiveDownstream = false;
};

// What Start is given.
struct SdtStartOptions {
    CACNLog* log = nullptr;
    void* logContext = nullptr;
    IMulticastAlloc* multicast = nullptr;
    ISDTDiscovery* discovery = nullptr;
    CSocketLib* sockets = nullptr;
    const int32_t* interfaces = nullptr;  // null or empty: every interface
    int32_t interfaceCount = 0;
    uint16_t port = 0;                    // 0: the system picks one per interface
    int32_t threadPriority = 0;
    int32_t lockTimeoutMs = -1;           // of the receive queue's thread; -1 none
};

class ISDT {
public:
    virtual ~ISDT() = default;

    virtual bool SetSessionListener(ISDTSessionListener* listener, uint32_t context) = 0;
    virtual bool SetProtocolHandler(uint16_t protocol, ISDTProtocolHandler* handler) = 0;
    virtual bool CreateComponent(const CID& cid, int32_t interfaceIndex, uint16_t protocol, const void* record,
                                 int32_t& handle) = 0;
    virtual void DestroyComponent(int32_t handle, int32_t interfaceIndex, uint16_t protocol, bool notify) = 0;
    virtual void Tick() = 0;
    // When Tick next has something to act on: 0 when it has work now (it
    // is then called every 100 ms), else the milliseconds until its next
    // due time, or none while it has nothing until new work arrives. Takes
    // the library's lock. The default: always work (a plain periodic tick).
    virtual std::optional<uint32_t> TickDueInMs() { return 0; }
    // wake is called whenever Tick gets new work (a new session, channel,
    // timer...), possibly with the library's lock held; it must only take a
    // lock of its own. Empty: no wake. Takes the library's lock.
    virtual void SetTickWake(std::function<void()> /*wake*/) {}
    virtual int32_t GetInterfaceCount(bool withSocketOnly) = 0;
    // Writes at most capacity socket ids (standard sockets in interface
    // order, or receive sockets) and gives the number written.
    virtual int32_t GetSockets(bool standard, int32_t* ids, int32_t capacity) = 0;
    virtual int32_t GetConnectedCount(const CSessionID& session) = 0;
    virtual int32_t GetMemberCount(const CSessionID& session) = 0;
    virtual bool GetChannelParams(const CSessionID& session, int32_t handle, SDTChannelParams& params) = 0;
    virtual bool IsConnected(int32_t handle, const CSessionID& session) = 0;
    virtual bool IsChannelMember(int32_t handle, const CSessionID& session) = 0;
    virtual int32_t GetLeaderBacklog(const CSessionID& session) = 0;
    virtual int32_t GetMemberBacklog(int32_t handle, const CSessionID& session) = 0;
    // Of a led session: the wrappers kept for retransmission that member has
    // not acknowledged (-1 for every member: GetLeaderBacklog); -1 when the
    // session or the member is unknown.
    virtual int32_t GetLeaderBacklogTo(const CSessionID& session, int32_t member) = 0;
    virtual uint32_t GetMaxMessageSize(int32_t handle, const CSessionID& session) = 0;
    virtual bool Send(int32_t handle, const CSessionID& session, int32_t destination, const uint8_t* data,
                      uint32_t length, const SdtSendOptions& options) = 0;
    virtual bool Flush(int32_t handle, const CSessionID& session) = 0;
    virtual void ReleaseData(CSDTPacket* packet) = 0;
    virtual void RequestSessions(int32_t handle, int32_t interfaceIndex) = 0;
    virtual bool CreateSession(int32_t leader, int32_t interfaceIndex, uint16_t protocol, CSessionID& session,
                               const SdtSessionOptions& options) = 0;
    virtual void DestroySession(const CSessionID& session) = 0;
    virtual void SetChannelParams(const CSessionID& session, const SDTChannelParams& params, int32_t member) = 0;
    virtual bool AddMember(int32_t member, const CSessionID& session) = 0;
    virtual void RemoveMember(int32_t member, const CSessionID& session) = 0;
    virtual void RequestAcks(const int32_t* members, int32_t count, const CSessionID& session) = 0;
    virtual bool AcceptJoin(int32_t member, CSDTJoinRequest* request, uint32_t queueLimit, uint32_t nakSpanLimit,
                            CSessionID& responseSession) = 0;
    virtual void RefuseJoin(int32_t member, CSDTJoinRequest* request, uint8_t code) = 0;
    virtual bool AcceptConnect(int32_t member, const CSessionID& session) = 0;
    virtual void RefuseConnect(int32_t member, const CSessionID& session, uint8_t code) = 0;
    virtual void LeaveSession(int32_t member, const CSessionID& session, uint8_t reason) = 0;
    virtual bool FlushAndSend(int32_t handle, const CSessionID& session, int32_t destination, const uint8_t* data,
                              uint32_t length, SdtDelivery delivery) = 0;
    virtual void PurgeRetransmissions(const CSessionID& session) = 0;
    virtual void StopAcks(int32_t member, const CSessionID& session) = 0;
    virtual void HandleSocketFailure(int32_t socketId) = 0;
    virtual void SetReciprocalJoinRefusal(bool refuse, uint32_t code) = 0;
    virtual void SetIgnoreReciprocalJoins(bool ignore) = 0;
    virtual void SetAlwaysReciprocalJoin(bool always) = 0;
    virtual bool Start(const SdtStartOptions& options) = 0;
    virtual void Stop() = 0;
};
