#include "Wyre2/Transport/XPortDatagramProtocol.h"

#include "Wyre2/Transport/XPort.h"
#include "Wyre2/Transport/XPortDatagramEndpoint.h"

namespace Wyre2 {

XPortDatagramProtocol::XPortDatagramProtocol(XPort& transport, uint8_t protocolId, XPortNotify notify)
    : XPortProtocol(transport, protocolId, notify)
{
}

XPortDatagramProtocol::~XPortDatagramProtocol() { Shutdown(); }

void XPortDatagramProtocol::PacketProcessed() { Transport().SignalProcessed(XPortDirection::DATAGRAM); }

int XPortDatagramProtocol::Dispatch(XPortPacketRecord& record)
{
    XPortReadGuardC list(m_listLock);
    if (!list.Held())
        return XPORT_NOT_TAKEN;
    int result = XPORT_NOT_TAKEN;
    bool first = true;
    for (XPortEndpoint* endpoint : m_endpoints) {
        auto* member = static_cast<XPortDatagramEndpoint*>(endpoint);
        if (member->IsDead() || !member->IsMember(record.destinationAddress, record.destinationPort))
            continue;
        if (first) {
            result = member->Deliver(record);
            first = false;
            continue;
        }
        XPortPacketRecord copy = record;
        copy.connectionHandle = 0;
        copy.payload = XPortCopyPayload(record.payload, record.payloadLength);
        if (copy.payload == nullptr)
            continue;
        if (member->Deliver(copy) != XPORT_TAKEN)
            XPortFreePayload(copy.payload);
    }
    return result;
}

XPortDatagramEndpoint* XPortDatagramProtocol::CreateEndpoint(uint32_t capacity)
{
    auto* endpoint = new XPortDatagramEndpoint(*this, capacity);
    AddEndpoint(endpoint);
    return endpoint;
}

void XPortDatagramProtocol::CloseEndpoint(XPortDatagramEndpoint* endpoint)
{
    if (endpoint != nullptr)
        endpoint->MarkDead();
}

} // namespace Wyre2
