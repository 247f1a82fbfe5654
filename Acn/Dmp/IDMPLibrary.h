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
// The message operations (GetProperty to MapPropertyFail) are CDMPEngine's
// (see there for their results); the virtual address maps
// (TranslateVirtAddr to UnmapVirtualAddresses) CDMPVirtualMaps'.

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

    virtual int32_t GetProperty(const CSessionID& session, int32_t member, const CDMPAddress& address, bool flush,
                                bool reliable) = 0;
    virtual int32_t SetProperty(const CSessionID& session, int32_t member, const CDMPAddress& address,
                                uint32_t length, const void* values, DMPDescriptors descriptors, bool flush,
                                bool reliable) = 0;
    virtual int32_t Subscribe(const CSessionID& session, int32_t member, const CDMPAddress& address, bool flush) = 0;
    virtual int32_t Unsubscribe(const CSessionID& session, int32_t member, const CDMPAddress& address,
                                bool flush) = 0;
    virtual int32_t AllocateMap(int32_t component, int32_t member, bool flush) = 0;
    virtual int32_t DeallocateMap(int32_t component, int32_t member, bool flush) = 0;
    virtual int32_t MapProperty(int32_t member, const CDMPAddress& address, uint32_t length, const void* values,
                                DMPDescriptors descriptors, bool flush, uint8_t mapType) = 0;
    virtual int32_t UnMapProperty(int32_t member, const CDMPAddress& address, bool flush) = 0;
    virtual int32_t GetPropertyReply(const CSessionID& session, int32_t member, const CDMPAddress& address,
                                     uint32_t length, const void* values, DMPDescriptors descriptors, bool flush,
                                     bool reliable) = 0;
    virtual int32_t GetPropertyFail(const CSessionID& session, int32_t member, const CDMPAddress& address,
                                    uint32_t length, const uint8_t* reasons, bool flush, bool reliable) = 0;
    virtual int32_t SetPropertyFail(const CSessionID& session, int32_t member, const CDMPAddress& address,
                                    uint32_t length, const uint8_t* reasons, bool flush, bool reliable) = 0;
    virtual int32_t AcceptSubscription(const CSessionID& session, int32_t member, const CDMPAddress& address,
                                       bool flush) = 0;
    virtual int32_t RejectSubscription(const CSessionID& session, int32_t member, const CDMPAddress& address,
                                       uint32_t length, const uint8_t* reasons, bool flush) = 0;
    virtual int32_t Event(const CSessionID& session, int32_t member, const CDMPAddress& address, uint32_t length,
                          const void* values, DMPDescriptors descriptors, bool flush, bool reliable) = 0;
    virtual int32_t AllocateMapReply(const CSessionID& session, int32_t member, uint32_t count,
                                     const uint8_t* reasons, bool flush) = 0;
    virtual int32_t MapPropertyFail(const CSessionID& session, int32_t member, const CDMPAddress& address,
                                    uint32_t length, const uint8_t* reasons, bool flush) = 0;

    // No lock.
    virtual void ReleasePacket(CSDTPacket* packet) = 0;

    virtual int32_t TranslateVirtAddr(const CSessionID& session, int32_t controller, int32_t member,
                                      const CDMPAddress& address, uint32_t dataLength, DMPTranslation& out) = 0;
    virtual int32_t AllocateVirtualMap(const CSessionID& session, int32_t controller, int32_t member) = 0;
    virtual int32_t DeallocateVirtualMap(const CSessionID& session, int32_t controller) = 0;
    virtual int32_t MapVirtualAddresses(const CSessionID& session, int32_t controller, int32_t member,
                                        const CDMPAddress& actual, uint32_t dataLength, const uint8_t* values) = 0;
    virtual int32_t UnmapVirtualAddresses(const CSessionID& session, int32_t controller,
                                          const CDMPAddress& actual) = 0;
    virtual int32_t SetDiagnosticLevel(uint32_t level) = 0;
    virtual int32_t StartDiagnostics(uint32_t flags) = 0;
    virtual int32_t StopDiagnostics() = 0;
    // No lock.
    virtual void SetPacketTrace(bool on) = 0;
    // Commands the DMP proxy received (single and range addresses) for the
    // diagnostics' counters. No lock.
    virtual void CountCommandsReceived(uint32_t single, uint32_t multiple) = 0;
    // Starts the receive queue and registers as SDT's DMP handler.
    virtual bool Start(CACNLog* log, void* logContext, IDiscovery* discovery, ISDT* sdt, int32_t threadPriority,
                       int32_t lockTimeoutMs) = 0;
    virtual void Shutdown() = 0;
};
