#pragma once
// A protocol of multicast datagrams: a received record goes to every live
// endpoint that joined its destination group (the first gets the record,
// every further one a copy of it).

#include "Wyre2/Transport/XPortProtocol.h"

namespace Wyre2 {

class XPortDatagramEndpoint;

class XPortDatagramProtocol final : public XPortProtocol {
public:
    XPortDatagramProtocol(XPort& transport, uint8_t protocolId, XPortNotify notify);
    ~XPortDatagramProtocol() override;

    void Tick() override {}
    void PacketProcessed() override;
    // Takes the list's read lock; 1 when it cannot.
    int Dispatch(XPortPacketRecord& record) override;

    // An endpoint with drop-oldest and capacity (0: unbounded), in the list.
    XPortDatagramEndpoint* CreateEndpoint(uint32_t capacity);
    // Marks it dead; the reaper deletes it.
    void CloseEndpoint(XPortDatagramEndpoint* endpoint);
};

} // namespace Wyre2
