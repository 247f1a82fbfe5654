#pragma once
// The DMP library as the DMP proxy, the connection manager and the library
// owner see it; operations in slot order. Component handles are the
// discovery library's (bit 31 set: local). Results: 0 done; 1 a refused
// argument or a lock that could not be taken; 3 an unknown session, member
// or component.
//
// Each operation takes the library's lock itself (exclusive, without a
// time-out) unless it says "no lock". The codec operations are the free
// functions of DmpWire.h; they keep no state and take no lock.
//
// The message operations (GetProperty to MapPropertyFail, slots 13 to 28)
// and the virtual address maps (TranslateVirtAddr to UnmapVirtualAddresses,
// slots 40 to 44) join the interface with the DMP engine.

#include "Acn/CACNLog.h"
#include "Acn/Discovery/IDiscovery.h"
#include "Acn/Dmp/CDMPEngine.h"
#include "Acn/Dmp/IDMPCallback.h"
#include "Acn/Ids/CID.h"
#include "Acn/Sdt/CSDTPacket.h"
#include "Acn/Sdt/CSessionID.h"
#include "Acn/Sdt/ISDT.h"

#include <cstdint>

class IDMPLibrary {
public:
    virtual ~IDMPLibrary() = default;

    virtual int32_t IsMember(const CSessionID& session, int32_t member) = 0;
    // No lock (the component list has its own).
    virtual bool IsLocalComponent(const CID& cid) = 0;
    virtual bool IsDMPComponent(int32_t handle) = 0;
    virtual int32_t CreateComponent(const CID& cid, const DMPComponentInfo& info, int32_t& handle,
                                    const int32_t* interfaces, int32_t interfaceCount, IDMPCallback* callback) = 0;
    virtual int32_t DestroyComponent(int32_t handle, const int32_t* interfaces, int32_t interfaceCount) = 0;
    virtual int32_t Flush(const CSessionID& session, int32_t component) = 0;
    virtual int32_t SendBlock(const CSessionID& session, int32_t component, int32_t destination,
                              const uint8_t* data, uint32_t length, const DMPSendOptions& options) = 0;
    virtual void AddLeaderSession(const CSessionID& session) = 0;
    virtual void AddMemberSession(const CSessionID& session, int32_t member) = 0;
    virtual void AddMember(const CSessionID& session, int32_t member) = 0;
    virtual void RemoveLeaderSession(const CSessionID& session) = 0;
    virtual void RemoveMemberSession(const CSessionID& session, int32_t member) = 0;
    virtual void RemoveMember(const CSessionID& session, int32_t member) = 0;
    // No lock.
    virtual void ReleasePacket(CSDTPacket* packet) = 0;
    virtual int32_t SetDiagnosticLevel(uint32_t level) = 0;
    virtual int32_t StartDiagnostics(uint32_t flags) = 0;
    virtual int32_t StopDiagnostics() = 0;
    // No lock.
    virtual void SetPacketTrace(bool on) = 0;
    // Starts the receive queue and registers as SDT's DMP handler.
    virtual bool Start(CACNLog* log, void* logContext, IDiscovery* discovery, ISDT* sdt, int32_t threadPriority,
                       int32_t lockTimeoutMs) = 0;
    virtual void Shutdown() = 0;
};
