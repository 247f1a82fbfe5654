#pragma once
// How the DMP library and the DMP proxy reach a local component.
//
// OnDMPPackets: the component registers the interface with
// IDMPLibrary::CreateComponent; the library calls it on its queue thread
// with the DMP lock held, so it must not call the library back: it keeps
// the packet (it owns one reference) and gives it back with
// IDMPLibrary::ReleasePacket when done. The DMP proxy is such a callback.
//
// The other sixteen are the messages the DMP proxy (CDMPProxy) raises on
// its own thread, without any DMP or SDT lock (they may call the DMP
// library): session is the received block's, sender the remote component
// that sent the message, receiver the local one it was sent to. Values and
// reason codes lie back to back in host form (type-12 values without their
// length octets); length is their total in octets; they stay valid only
// during the call. blockFlag is the flag octet of the packet entry. Each
// does nothing unless overridden.

#include "Acn/Dmp/CDMPAddress.h"
#include "Acn/Sdt/CSessionID.h"

#include <cstdint>

class CSDTPacket;

class IDMPCallback {
public:
    virtual ~IDMPCallback() = default;

    // Replies and events to a controller.
    virtual void OnGetPropertyFail(const CSessionID&, int32_t /*sender*/, const CDMPAddress&, uint32_t /*length*/,
                                   const uint8_t* /*reasons*/)
    {
    }
    virtual void OnGetPropertyReply(const CSessionID&, int32_t /*sender*/, const CDMPAddress&, uint32_t /*length*/,
                                    const uint8_t* /*values*/)
    {
    }
    virtual void OnSetPropertyFail(const CSessionID&, int32_t /*sender*/, const CDMPAddress&, uint32_t /*length*/,
                                   const uint8_t* /*reasons*/)
    {
    }
    virtual void OnAcceptSubscription(const CSessionID&, int32_t /*receiver*/, const CDMPAddress&) {}
    virtual void OnRejectSubscription(const CSessionID&, int32_t /*sender*/, const CDMPAddress&, uint32_t /*length*/,
                                      const uint8_t* /*reasons*/)
    {
    }
    virtual void OnEvent(const CSessionID&, int32_t /*sender*/, const CDMPAddress&, uint32_t /*length*/,
                         const uint8_t* /*values*/)
    {
    }
    virtual void OnAllocateMapReply(const CSessionID&, int32_t /*sender*/, uint32_t /*length*/,
                                    const uint8_t* /*reasons*/)
    {
    }
    virtual void OnMapPropertyFail(const CSessionID&, int32_t /*sender*/, const CDMPAddress&, uint32_t /*length*/,
                                   const uint8_t* /*reasons*/)
    {
    }

    virtual void OnDMPPackets(CSDTPacket* packet) = 0;

    // Requests to a device.
    virtual void GetPropertyRequest(const CSessionID&, int32_t /*receiver*/, const CDMPAddress&,
                                    uint8_t /*blockFlag*/)
    {
    }
    virtual void SetPropertyRequest(const CSessionID&, int32_t /*receiver*/, const CDMPAddress&, uint32_t /*length*/,
                                    const uint8_t* /*values*/, uint8_t /*blockFlag*/)
    {
    }
    virtual void SubscribeRequest(const CSessionID&, int32_t /*receiver*/, const CDMPAddress&) {}
    virtual void UnsubscribeRequest(const CSessionID&, int32_t /*receiver*/, const CDMPAddress&) {}
    virtual void AllocateMapRequest(const CSessionID&, int32_t /*sender*/, int32_t /*receiver*/) {}
    virtual void DeallocateMapRequest(const CSessionID&, int32_t /*sender*/) {}
    virtual void MapPropertyRequest(const CSessionID&, int32_t /*sender*/, int32_t /*receiver*/, const CDMPAddress&,
                                    uint32_t /*length*/, const uint8_t* /*values*/)
    {
    }
    virtual void UnMapPropertyRequest(const CSessionID&, int32_t /*sender*/, const CDMPAddress&) {}
};
