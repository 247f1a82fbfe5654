// Arbitrary bytes as a datagram that reached the UDP transport server of the
// older network line, through the server's receive path into the node's
// transport: the length check, the hand-over to the applications that joined
// the destination, and the transport's dispatch by protocol id to a
// datagram protocol with two members and a listening stream protocol. The
// first byte picks the destination (the group or another address); the rest
// is the datagram.

#include "Platform/FakeClockC.h"
#include "Wyre2/Transport/InProcessXPortHubC.h"
#include "Wyre2/Transport/UdpXPortServerC.h"
#include "Wyre2/Transport/XPort.h"
#include "Wyre2/Transport/XPortAcceptHandler.h"
#include "Wyre2/Transport/XPortDatagramEndpoint.h"
#include "Wyre2/Transport/XPortDatagramProtocol.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace Wyre2;

namespace {

constexpr uint32_t GROUP = 0xEC010002;
constexpr uint8_t DATAGRAM_PROTOCOL = 8;
constexpr uint8_t STREAM_PROTOCOL = 40;

class KeepingAcceptC : public XPortAcceptHandler {
public:
    bool Accept(void*, uint32_t, uint16_t, uint8_t sourceApplication, XPortConnectionEndpoint* endpoint,
                XPortEndpointListener*&, void*&) override
    {
        if ((sourceApplication & 1) != 0)
            return false;
        accepted.push_back(endpoint);
        return true;
    }
    std::vector<XPortConnectionEndpoint*> accepted;
};

struct RigS {
    Platform::FakeClockC clock;
    InProcessXPortHubC hub;
    XPortBridge bridge{hub.Factory()};
    XPortOptionsC options{10, 3600000, 3600000};
    XPort transport{bridge, clock, options};
    UdpXPortServerC server{UdpXPortSettingsC{}};
    uint8_t serverApplication = 0;
    KeepingAcceptC accept;
    XPortDatagramEndpoint* members[2] = {};
    XPortStreamProtocol* stream = nullptr;
};

RigS* g_rig = nullptr;

void Drain(XPortDatagramEndpoint* endpoint)
{
    uint32_t address = 0, length = 0;
    uint16_t port = 0;
    uint8_t* payload = nullptr;
    while (endpoint->Receive(address, port, payload, length))
        XPortFreePayload(payload);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_rig = new RigS;
    uint8_t application = 0;
    if (XPortFailed(g_rig->transport.Open(application, 1, XPORT_DEFAULT_PORT, 100, 100)))
        std::abort();
    XPortDatagramProtocol* protocol = g_rig->transport.GetDatagramProtocol(DATAGRAM_PROTOCOL, XPortNotify::NO_NOTIFY);
    for (XPortDatagramEndpoint*& member : g_rig->members) {
        member = protocol->CreateEndpoint(4);
        if (!member->JoinGroup(GROUP, 0))
            std::abort();
    }
    XPortStreamSettingsC settings;
    settings.listenPort = 7000;
    settings.acceptHandler = &g_rig->accept;
    settings.notify = XPortNotify::NO_NOTIFY;
    settings.acceptedCapacity = 2;
    g_rig->stream = g_rig->transport.GetStreamProtocol(STREAM_PROTOCOL, settings);
    XPortEventsC events;
    bool first = false;
    if (XPortFailed(g_rig->server.RegisterApplication(g_rig->serverApplication, XPortRegistrationC{1, 100, 100, events})) ||
        XPortFailed(g_rig->server.Applications().Join(g_rig->serverApplication, GROUP, XPORT_DEFAULT_PORT, first)))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    RigS& rig = *g_rig;
    const uint32_t destination = (data[0] & 1) != 0 ? GROUP : 0xEC010003;
    rig.server.HandleDatagram(data + 1, size - 1, 0x0A000001, XPORT_DEFAULT_PORT, destination);
    XPortPacketRecord record;
    while (rig.server.TakeDatagram(rig.serverApplication, record) == XPORT_OK) {
        const int result = rig.transport.Dispatch(record);
        if (result != XPORT_TAKEN)
            XPortFreePayload(record.payload);
    }
    for (XPortDatagramEndpoint* member : rig.members)
        Drain(member);
    for (XPortConnectionEndpoint* endpoint : rig.accept.accepted)
        rig.stream->CloseEndpoint(endpoint);
    rig.accept.accepted.clear();
    rig.transport.TickProtocols();
    rig.transport.RemoveDeadEndpoints();
    return 0;
}
