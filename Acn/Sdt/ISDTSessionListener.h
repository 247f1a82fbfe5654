#pragma once
// The session listener of the SDT library (the connection manager). Every
// callback gets the context value given with SetSessionListener first. The
// library calls it with its exclusive lock held, on the thread that caused
// the event (the receive queue's thread, the tick thread or a caller's): a
// listener records the event and must not call the library back.

#include "Acn/Ids/CID.h"
#include "Acn/Ids/CIPAddr.h"
#include "Acn/Sdt/CSessionID.h"

#include <cstdint>

struct CSDTJoinRequest;

class ISDTSessionListener {
public:
    virtual ~ISDTSessionListener() = default;

    // The standard socket of the interface failed.
    virtual void OnInterfaceDown(uint32_t context, int32_t interfaceIndex) = 0;
    // A SESSIONS reply lists a channel that its sender leads / is a member of.
    virtual void OnSessionsOwnerInfo(uint32_t context, const CID& sender, uint16_t channel, uint32_t protocol,
                                     const CIPAddr& source, const CIPAddr& downstream) = 0;
    virtual void OnSessionsMemberInfo(uint32_t context, const CID& sender, const CID& leader, uint16_t channel,
                                      uint16_t memberId, uint16_t reciprocalChannel, uint32_t protocol,
                                      const CIPAddr& source, const CIPAddr& downstream) = 0;
    // An outbound channel lost its socket (per led session of protocol 1 or 2).
    virtual void OnLeaderSocketFailure(uint32_t context, const CSessionID& session) = 0;
    virtual void OnMemberConnected(uint32_t context, int32_t member, const CSessionID& session) = 0;
    // reason: the member's refuse code (flag 1), 12 for no answer in time
    // (flag 1), 42 for a JOIN given up (flag = the join's reason).
    virtual void OnMemberDisconnected(uint32_t context, int32_t member, const CSessionID& session, uint32_t reason,
                                      uint32_t flag) = 0;
    // Slot 6: never raised by the library.
    virtual void OnReserved6(uint32_t context, int32_t member, const CSessionID& session) {}
    virtual void OnMemberLeft(uint32_t context, int32_t member, const CSessionID& session, uint32_t reason) = 0;
    virtual void OnMemberLost(uint32_t context, int32_t member, const CSessionID& session) = 0;
    // Slot 9: never raised by the library.
    virtual void OnReserved9(uint32_t context, int32_t member, const CSessionID& session) {}
    virtual void OnLostSequence(uint32_t context, int32_t member, const CSessionID& session) = 0;
    virtual void OnSessionExpired(uint32_t context, int32_t member, const CSessionID& session) = 0;
    // The request stays the library's; it waits for AcceptJoin or RefuseJoin.
    virtual void OnJoinRequest(uint32_t context, int32_t member, CSDTJoinRequest* request) = 0;
    virtual void OnConnectRequest(uint32_t context, int32_t member, const CSessionID& session) = 0;
    virtual void OnDisconnectRequest(uint32_t context, int32_t member, const CSessionID& session) = 0;
};
