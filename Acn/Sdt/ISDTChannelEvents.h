#pragma once
// What the channels tell the SDT library. The library implements it; the
// channels call it with the library's exclusive lock held, from inside a
// channel operation, so an implementation must not destroy the calling
// channel; it records what to do and does it after the call returns.

#include "Acn/Sdt/CSessionID.h"

#include <cstdint>

class CSDTInboundChannel;
class CSDTOutboundChannel;

class ISDTChannelEvents {
public:
    virtual ~ISDTChannelEvents() = default;

    // Inbound channel, about one local member (its handle).
    virtual void MemberExpired(CSDTInboundChannel& channel, int32_t member) = 0;
    virtual void SequenceLost(CSDTInboundChannel& channel, int32_t member) = 0;
    virtual void LeaveReceived(CSDTInboundChannel& channel, int32_t member) = 0;
    // The CONNECT family: session is the channel's session of the protocol
    // (CONNECT, DISCONNECT); for what a member answers on its reciprocal
    // channel (CONNECT_ACCEPT, CONNECT_REFUSE, DISCONNECTING) it is the
    // session that the association names, led by the local member.
    virtual void ConnectReceived(CSDTInboundChannel& channel, int32_t member, const CSessionID& session) = 0;
    virtual void ConnectAccepted(CSDTInboundChannel& channel, int32_t member, const CSessionID& session) = 0;
    virtual void ConnectRefused(CSDTInboundChannel& channel, int32_t member, const CSessionID& session,
                                uint8_t code) = 0;
    virtual void DisconnectReceived(CSDTInboundChannel& channel, int32_t member, const CSessionID& session) = 0;
    virtual void DisconnectingReceived(CSDTInboundChannel& channel, int32_t member, const CSessionID& session,
                                       uint8_t reason) = 0;
    // A member that had a reciprocal channel left: the reciprocal is no
    // longer linked to it.
    virtual void ReciprocalDetached(CSDTOutboundChannel& reciprocal) = 0;
    // Client data of session for the local member may be delivered. The
    // session's leader is the member itself for data a remote member sent
    // on its reciprocal channel.
    virtual bool MayDeliver(CSDTInboundChannel& channel, int32_t member, const CSessionID& session) = 0;

    // Outbound channel, about one remote member (its component key).
    virtual void JoinAccepted(CSDTOutboundChannel& channel, int32_t member, const CSessionID& session) = 0;
    // The member stopped answering ACK requests.
    virtual void MemberLost(CSDTOutboundChannel& channel, int32_t member) = 0;
    // reason: SDT_JOIN_TIMED_OUT, or the code of the JOIN_REFUSE.
    virtual void JoinGivenUp(CSDTOutboundChannel& channel, int32_t member, const CSessionID& session,
                             uint8_t reason) = 0;
    virtual void MemberRemoved(int32_t leader, const CSessionID& session) = 0;
    // The member joined with connect-after: send CONNECT for every session
    // of the channel that includes it.
    virtual void SendConnects(CSDTOutboundChannel& channel, int32_t member) = 0;
    virtual void ChannelSocketFailed(CSDTOutboundChannel& channel) = 0;
};

// The reason of a join given up because the member never acknowledged.
constexpr uint8_t SDT_JOIN_TIMED_OUT = 1;
