/*
 * Fans each received datagram out to the live endpoints that joined its destination group.
 * Dispatch holds the list's read lock from choosing the members to the last delivery, and
 * endpoints being closed are only marked dead.
 */
#include "Wyre2/Transport/XPortDatagramProtocol.h"

#include "Wyre2/Transport/XPort.h"
#include "Wyre2/Transport/XPortDatagramEndpoint.h"

#include <vector>

namespace Wyre2 {

XPortDatagramProtocol::XPortDatagramProtocol(XPort& transport, uint8_t protocolId, XPortNotify notify)
    : XPortProtocol(transport, protocolId, notify)
{
}

// Called here and not left to the base, while virtual calls still reach this class's overrides.
XPortDatagramProtocol::~XPortDatagramProtocol() { Shutdown(); }

void XPortDatagramProtocol::PacketProcessed() { Transport().SignalProcessed(XPortDirection::DATAGRAM); }

int XPortDatagramProtocol::Dispatch(XPortPacketRecord& record)
{
    XPortReadGuardC list(m_listLock);
    if (!list.Held())
        return XPORT_NOT_TAKEN;
    std::vector<XPortDatagramEndpoint*> members;
    for (XPortEndpoint* endpoint : m_endpoints) {
        auto* member = static_cast<XPortDatagramEndpoint*>(endpoint);
        if (!member->IsDead() && member->IsMember(record.destinationAddress, record.destinationPort))
            members.push_back(member);
    }
    if (members.empty())
        return XPORT_NOT_TAKEN;
    // Every further member gets a copy, made before the first one gets the
    // record itself (its owner may pull and free it at once).
    for (size_t i = 1; i < members.size(); ++i) {
        XPortPacketRecord copy = record;
        copy.connectionHandle = 0;
        copy.payload = XPortCopyPayload(record.payload, record.payloadLength);
        // A member whose copy cannot be made misses this datagram; the others still get theirs.
        // The result returned is the first member's alone.
        if (copy.payload == nullptr)
            continue;
        if (members[i]->Deliver(copy) != XPORT_TAKEN)
            XPortFreePayload(copy.payload);
    }
    return members.front()->Deliver(record);
}

XPortDatagramEndpoint* XPortDatagramProtocol::CreateEndpoint(uint32_t capacity)
{
    auto* endpoint = new XPortDatagramEndpoint(*this, capacity);
    AddEndpoint(endpoint);
    return endpoint;
}

// Dispatch skips the endpoint from now on, but its group memberships last until its destructor
// leaves them.
void XPortDatagramProtocol::CloseEndpoint(XPortDatagramEndpoint* endpoint)
{
    if (endpoint != nullptr)
        endpoint->MarkDead();
}

} // namespace Wyre2
