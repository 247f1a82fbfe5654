#pragma once
// What the connection manager reports, to the handler of a local component
// (the framework). Called on the manager's event thread or the tick thread,
// never with the manager's lock held; a handler may call the manager back.

#include "Acn/Ids/CID.h"
#include "Acn/Ids/CIPAddr.h"
#include "Acn/Sdt/CSessionID.h"

#include <cstdint>

// Why a first connect attempt failed.
enum class ACNConnectFailure : int32_t {
    NO_REASON = 0,
    JOIN_GIVEN_UP = 1,  // SDT gave up its JOIN (reason 42)
    OTHER_REASON = 2,
};

class CACNConnectNotify {
public:
    virtual ~CACNConnectNotify() = default;

    virtual void InterfaceDown(int32_t interfaceIndex) = 0;
    virtual void SessionsOwnerInfo(const CID& leader, uint16_t channel, uint32_t result, const CIPAddr& downstream,
                                   const CIPAddr& upstream) = 0;
    virtual void SessionsMemberInfo(const CID& leader, const CID& member, uint16_t channel, uint16_t memberId,
                                    uint16_t reciprocalChannel, uint32_t result, const CIPAddr& downstream,
                                    const CIPAddr& upstream) = 0;
    virtual void ConnectSucceeded(int32_t member, const CSessionID& session) = 0;
    // The first attempt to connect the member failed.
    virtual void ConnectAttemptFailed(int32_t member, const CSessionID& session, int32_t retryKind,
                                      int32_t retryValue, ACNConnectFailure failure, uint32_t reason,
                                      uint32_t flag) = 0;
    // No further connect retry.
    virtual void ConnectFailed(int32_t member, const CSessionID& session, int32_t retryKind,
                               int32_t retryValue) = 0;
    virtual void MemberLeft(int32_t member, const CSessionID& session, int32_t reconnectKind, int32_t reconnectValue,
                            bool hasReason, uint32_t reason) = 0;
    virtual void Reconnected(int32_t member, const CSessionID& session) = 0;
    // No further reconnect attempt.
    virtual void ReconnectFailed(int32_t member, const CSessionID& session, int32_t reconnectKind,
                                 int32_t reconnectValue) = 0;
    virtual void LeaderSocketFailure(const CSessionID& session) = 0;
    // A remote leader asks the local member to connect.
    virtual void JoinQueried(int32_t localMember, const CSessionID& session) = 0;
    virtual void AskedToLeave(int32_t localMember, const CSessionID& session) = 0;
    virtual void SocketFailed(int32_t member, const CSessionID& session) = 0;
    virtual void LostSequence(int32_t member, const CSessionID& session) = 0;
    virtual void SessionExpired(int32_t member, const CSessionID& session) = 0;
};
