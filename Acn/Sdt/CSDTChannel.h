#pragma once
// The base of both channel kinds: the outbound channel that a local
// component leads and the inbound channel of a remote leader that local
// components joined. It holds what they share: the channel's identifier,
// its downstream address and one session slot per protocol index, with
// the shareable rule: a channel carries sessions of several protocols only
// when every one of them was created shareable.
//
// The kinds supply the channel's behaviour through the operations below;
// the library calls them with its exclusive lock held (the shared lock for
// the queries).

#include "Acn/CACNLog.h"
#include "Acn/CSocketLib.h"
#include "Acn/Ids/CIPAddr.h"
#include "Acn/Sdt/CChannelID.h"
#include "Acn/Sdt/CSDTSession.h"
#include "Acn/Sdt/ISDTDiscovery.h"
#include "Acn/Sdt/SdtWire.h"

#include <cstdint>

class CSDTInboundChannel;
class CSDTOutboundChannel;

class CSDTChannel {
public:
    CSDTChannel(CSocketLib* sockets, ISDTDiscovery* discovery, CACNLog* log, void* logContext, const CChannelID& id,
                const CIPAddr& downstream);
    virtual ~CSDTChannel();
    CSDTChannel(const CSDTChannel&) = delete;
    CSDTChannel& operator=(const CSDTChannel&) = delete;

    const CChannelID& Id() const { return m_id; }
    const CIPAddr& Downstream() const { return m_downstream; }
    bool Shareable() const { return m_shareable; }

    int32_t SessionCount() const;
    // False for an index outside 0..2, an occupied slot, or a channel that
    // already holds a session while it or the new one is not shareable.
    bool CanTake(uint32_t protocol, bool shareable) const;
    // Stores the session when CanTake holds; the channel takes the session's
    // shareable flag.
    bool Set(uint32_t protocol, CSDTSession* session, bool shareable);
    // Empties the slot; a channel left without sessions is shareable again.
    void Clear(uint32_t protocol);
    // The session of the slot, null when empty or out of range.
    CSDTSession* Slot(uint32_t protocol) const;

    // The kind of channel (null when it is not of that kind).
    virtual CSDTOutboundChannel* AsOutbound() { return nullptr; }
    virtual CSDTInboundChannel* AsInbound() { return nullptr; }

    // The address of the socket pool's receive socket that the library took
    // for this channel (released when the channel goes).
    void SetReceiveAddress(const CIPAddr& address)
    {
        m_receiveAddress = address;
        m_hasReceiveAddress = true;
    }
    bool HasReceiveAddress() const { return m_hasReceiveAddress; }
    const CIPAddr& ReceiveAddress() const { return m_receiveAddress; }

    // Periodic work (the library's Tick) at the millisecond clock now.
    virtual void Tick(uint32_t now) = 0;
    // A message of the protocol for the destination member handle (-1: every
    // member) with the association: packed at once, or a copy queued with
    // queue. False for an unknown destination or one whose member id is 0.
    virtual bool SendData(uint32_t protocol, int32_t destination, uint16_t association, const uint8_t* data,
                          uint32_t length, bool reliable, bool queue) = 0;
    // Sends everything queued, then packs this message into a closed wrapper
    // that leaves with the next transmission.
    virtual bool SendNow(uint32_t protocol, int32_t destination, uint16_t association, const uint8_t* data,
                         uint32_t length, bool reliable) = 0;
    // Sends everything queued.
    virtual bool FlushQueue() = 0;
    // An inbound channel: the reciprocal outbound channel of its local
    // member; null when it has none (and always for an outbound channel).
    virtual CSDTChannel* ReciprocalChannel(int32_t member) = 0;
    // The member handle is a member of the channel.
    virtual bool HasMember(int32_t member) const = 0;
    // An inbound channel still has a local member.
    virtual bool HasLocalMembers() const = 0;
    // The leader's parameters (outbound), or those held for the local
    // member (inbound).
    virtual bool GetParams(int32_t member, SDTChannelParams& params) const = 0;
    // Outbound: wrappers kept for retransmission; inbound: the member's
    // missing count; -1 when unknown.
    virtual int32_t Backlog(int32_t member) const = 0;
    virtual bool UsesSocket(int32_t socketId) const = 0;
    // The socket failed: the channel reports what it loses to the library.
    virtual void SocketFailed(int32_t socketId) = 0;

protected:
    // The outbound channel's single-member rule moves the address.
    void SetDownstream(const CIPAddr& downstream) { m_downstream = downstream; }

    CSocketLib* m_sockets;
    ISDTDiscovery* m_discovery;
    CACNLog* m_log;
    void* m_logContext;

private:
    CChannelID m_id;
    CIPAddr m_downstream;
    CSDTSession* m_slots[SDT_PROTOCOL_COUNT] = {};
    bool m_shareable = true;
    CIPAddr m_receiveAddress;
    bool m_hasReceiveAddress = false;
};
