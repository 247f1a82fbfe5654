#pragma once
// The framework's side of the ACN libraries: the discovery listener, the
// connection manager's callback, the DMP callback and the DMP proxy's
// protocol callback, in one object embedded in the framework (it holds no
// data beyond the way back to it).
//
// Threads: every call comes on a library thread. Discovery calls register
// their thread as the lock log's discovery thread, DMP calls theirs as the
// DMP thread (never forcing), so that their lock waits use those threads'
// time-outs. Nothing here takes a lock; what a call hands on takes its own.
//
// What this object does itself: the thread registrations; InterfaceDown,
// SessionsOwnerInfo and SessionsMemberInfo and the map messages do nothing;
// a packet handed to OnDMPPackets goes straight back to the DMP library;
// MapPropertyRequest is refused; the protocol callback allows no
// translations and EndOfPackets runs the framework's Commit. Discovery
// events of the DMP protocol feed the framework's registry
// (updateServiceLists); the connection reports, the requests, replies and
// events and the property descriptions go to the framework's operations of
// the same names.

#include "Acn/Connection/CACNConnectNotify.h"
#include "Acn/Discovery/IDiscoveryListener.h"
#include "Acn/Dmp/IDMPCallback.h"
#include "Acn/Dmp/IDMPProtocolCallback.h"

class BrenixFrameworkC;

class FrameworkCallbacksC : public IDiscoveryListener,
                            public CACNConnectNotify,
                            public IDMPCallback,
                            public IDMPProtocolCallback {
public:
    // The lock log's thread slots of the callbacks.
    static constexpr int DISCOVERY_LOCK_THREAD = 2;
    static constexpr int DMP_LOCK_THREAD = 3;

    explicit FrameworkCallbacksC(BrenixFrameworkC& framework);
    ~FrameworkCallbacksC() override;

    // ---- IDiscoveryListener ----------------------------------------------------------
    void OnManuallyAdded(uint32_t context, uint16_t protocol, int32_t handle, const CID& cid,
                         const CIPAddr& address, const void* record) override;
    void OnDiscovered(uint32_t context, uint16_t protocol, int32_t handle, const CID& cid, const CIPAddr& address,
                      const void* record) override;
    void OnInactive(uint32_t context, uint16_t protocol, int32_t handle, const CID& cid, const CIPAddr& address,
                    const void* record, bool wasDiscovered) override;
    void OnExpired(uint32_t context, uint16_t protocol, int32_t handle, const CID& cid, const CIPAddr& address,
                   const void* record, bool wasDiscovered) override;
    void OnRemoved(uint32_t context, uint16_t protocol, int32_t handle, const CID& cid, const CIPAddr& address,
                   const void* record, bool wasDiscovered) override;

    // ---- CACNConnectNotify -----------------------------------------------------------
    void InterfaceDown(int32_t interfaceIndex) override;
    void SessionsOwnerInfo(const CID& leader, uint16_t channel, uint32_t result, const CIPAddr& downstream,
                           const CIPAddr& upstream) override;
    void SessionsMemberInfo(const CID& leader, const CID& member, uint16_t channel, uint16_t memberId,
                            uint16_t reciprocalChannel, uint32_t result, const CIPAddr& downstream,
                            const CIPAddr& upstream) override;
    void ConnectSucceeded(int32_t member, const CSessionID& session) override;
    void ConnectAttemptFailed(int32_t member, const CSessionID& session, int32_t retryKind, int32_t retryValue,
                              ACNConnectFailure failure, uint32_t reason, uint32_t flag) override;
    void ConnectFailed(int32_t member, const CSessionID& session, int32_t retryKind, int32_t retryValue) override;
    void MemberLeft(int32_t member, const CSessionID& session, int32_t reconnectKind, int32_t reconnectValue,
                    bool hasReason, uint32_t reason) override;
    void Reconnected(int32_t member, const CSessionID& session) override;
    void ReconnectFailed(int32_t member, const CSessionID& session, int32_t reconnectKind,
                         int32_t reconnectValue) override;
    void LeaderSocketFailure(const CSessionID& session) override;
    void JoinQueried(int32_t localMember, const CSessionID& session) override;
    void AskedToLeave(int32_t localMember, const CSessionID& session) override;
    void SocketFailed(int32_t member, const CSessionID& session) override;
    void LostSequence(int32_t member, const CSessionID& session) override;
    void SessionExpired(int32_t member, const CSessionID& session) override;

    // ---- IDMPCallback ---------------------------------------------------------------
    void OnGetPropertyFail(const CSessionID& session, int32_t sender, const CDMPAddress& address, uint32_t length,
                           const uint8_t* reasons) override;
    void OnGetPropertyReply(const CSessionID& session, int32_t sender, const CDMPAddress& address, uint32_t length,
                            const uint8_t* values) override;
    void OnSetPropertyFail(const CSessionID& session, int32_t sender, const CDMPAddress& address, uint32_t length,
                           const uint8_t* reasons) override;
    void OnAcceptSubscription(const CSessionID& session, int32_t receiver, const CDMPAddress& address) override;
    void OnRejectSubscription(const CSessionID& session, int32_t sender, const CDMPAddress& address,
                              uint32_t length, const uint8_t* reasons) override;
    void OnEvent(const CSessionID& session, int32_t sender, const CDMPAddress& address, uint32_t length,
                 const uint8_t* values) override;
    void OnAllocateMapReply(const CSessionID& session, int32_t sender, uint32_t length,
                            const uint8_t* reasons) override;
    void OnMapPropertyFail(const CSessionID& session, int32_t sender, const CDMPAddress& address, uint32_t length,
                           const uint8_t* reasons) override;
    void OnDMPPackets(CSDTPacket* packet) override;
    void GetPropertyRequest(const CSessionID& session, int32_t receiver, const CDMPAddress& address,
                            uint8_t blockFlag) override;
    void SetPropertyRequest(const CSessionID& session, int32_t receiver, const CDMPAddress& address,
                            uint32_t length, const uint8_t* values, uint8_t blockFlag) override;
    void SubscribeRequest(const CSessionID& session, int32_t receiver, const CDMPAddress& address) override;
    void UnsubscribeRequest(const CSessionID& session, int32_t receiver, const CDMPAddress& address) override;
    void AllocateMapRequest(const CSessionID& session, int32_t sender, int32_t receiver) override;
    void DeallocateMapRequest(const CSessionID& session, int32_t sender) override;
    void MapPropertyRequest(const CSessionID& session, int32_t sender, int32_t receiver, const CDMPAddress& address,
                            uint32_t length, const uint8_t* values) override;
    void UnMapPropertyRequest(const CSessionID& session, int32_t sender, const CDMPAddress& address) override;

    // ---- IDMPProtocolCallback --------------------------------------------------------
    uint32_t GetMaxTranslations(int32_t component) override;
    // 0 (unknown) until the framework describes its services' properties.
    uint32_t GetPropertyType(int32_t component, uint32_t address, uint32_t& type) override;
    uint32_t GetRangeType(int32_t component, const CDMPAddress& address, uint32_t& type, uint32_t& count) override;
    void EndOfPackets(const CSessionID& session, int32_t component) override;

    // The most addresses of a range GetRangeType looks at.
    static constexpr uint32_t RANGE_LOOK_AHEAD = 1440;

private:
    // Registers the thread; a DMP protocol event goes to the registry.
    void Discovered(int event, uint16_t protocol, int32_t handle, const CID& cid, const CIPAddr& address,
                    const void* record);
    static void DiscoveryThread();
    static void DmpThread();
    // The remote component an answer is about: the session's leader when the
    // callback names the local receiver.
    static int32_t RemoteOf(const CSessionID& session, int32_t component);

    BrenixFrameworkC& m_framework;
};
