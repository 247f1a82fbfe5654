// Arbitrary bytes as the packets a stream connection of the older network
// line receives, with the connection's clock moving between them: each
// packet is a length byte, a clock step byte and that many bytes of packet.
// Every result of Deliver is honoured as the transport does (1 and a busy
// record the caller frees), the connection ticks after each packet, and the
// queue is pulled empty at the end. The transport is not open, so every
// reply the connection sends fails as on a lost server.

#include "Platform/FakeClockC.h"
#include "Wyre2/Transport/InProcessXPortHubC.h"
#include "Wyre2/Transport/XPort.h"
#include "Wyre2/Transport/XPortConnectionEndpoint.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace Wyre2;

namespace {

constexpr uint8_t STREAM_PROTOCOL = 40;

struct RigS {
    Platform::FakeClockC clock;
    InProcessXPortHubC hub;
    XPortBridge bridge{hub.Factory()};
    XPort transport{bridge, clock};
    XPortStreamProtocol* stream = nullptr;
};

RigS* g_rig = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_rig = new RigS;
    XPortStreamSettingsC settings;
    settings.notify = XPortNotify::NO_NOTIFY;
    settings.timing.connectTimeoutMs = 1000;
    settings.timing.keepAliveIdleMs = 300;
    settings.timing.keepAliveReplyTimeoutMs = 100;
    g_rig->stream = g_rig->transport.GetStreamProtocol(STREAM_PROTOCOL, settings);
    if (g_rig->stream == nullptr)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RigS& rig = *g_rig;
    XPortConnectionEndpoint* connection = rig.stream->CreateConnection(3);
    connection->SetState(XPORT_CONNECTED);
    size_t at = 0;
    while (at + 2 <= size) {
        const size_t length = data[at];
        rig.clock.Advance(data[at + 1] * 4u);
        at += 2;
        const size_t take = length < size - at ? length : size - at;
        XPortPacketRecord record;
        record.payload = XPortCopyPayload(data + at, take);
        record.payloadLength = static_cast<uint32_t>(take);
        at += take;
        const int result = connection->Deliver(record);
        if (result != XPORT_TAKEN)
            XPortFreePayload(record.payload);
        connection->Tick();
    }
    uint8_t* payload = nullptr;
    uint32_t length = 0;
    while (connection->Receive(payload, length))
        XPortFreePayload(payload);
    rig.stream->CloseEndpoint(connection);
    rig.stream->RemoveDeadEndpoints();
    return 0;
}
