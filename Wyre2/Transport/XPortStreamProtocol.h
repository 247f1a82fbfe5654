#pragma once
// A protocol of stream connections: its listener (unless the listen port is
// XPORT_NO_LISTEN_PORT) accepts connect requests through the accept
// handler; every other packet goes to the connection of its handle.

#include "Wyre2/Transport/XPortConnectionEndpoint.h"
#include "Wyre2/Transport/XPortProtocol.h"

#include <mutex>

namespace Wyre2 {

class XPortAcceptHandler;

// What a service asks a stream protocol for.
struct XPortStreamSettingsC {
    uint16_t listenPort = XPORT_NO_LISTEN_PORT;
    XPortAcceptHandler* acceptHandler = nullptr;
    void* acceptContext = nullptr;
    XPortNotify notify = XPortNotify::NOTIFY;
    XPortConnectionTimingC timing;
    uint32_t acceptedCapacity = 0;  // queue capacity of accepted connections
};

class XPortStreamProtocol final : public XPortProtocol {
public:
    // Opens the listener (a failure leaves no listen handle).
    XPortStreamProtocol(XPort& transport, uint8_t protocolId, const XPortStreamSettingsC& settings);
    // Closes the listener first.
    ~XPortStreamProtocol() override;

    // The port of the listen handle, 0 without one.
    uint16_t GetLocalPort() override;
    void Tick() override;
    void PacketProcessed() override;
    int Dispatch(XPortPacketRecord& record) override;

    XPortConnectionEndpoint* CreateConnection(uint32_t capacity);
    void CloseEndpoint(XPortConnectionEndpoint* endpoint);
    XPortResult Relisten(uint16_t port, XPortAcceptHandler* handler, void* context, uint32_t acceptedCapacity);

    uint32_t ListenHandle() const;

private:
    int AcceptRequest(XPortPacketRecord& record);
    // Closes the listen handle (m_settingsMutex not held).
    void CloseListener();

    const XPortConnectionTimingC m_timing;
    mutable std::mutex m_settingsMutex;
    XPortAcceptHandler* m_acceptHandler;
    void* m_acceptContext;
    uint32_t m_acceptedCapacity;
    uint16_t m_listenPort;
    uint32_t m_listenHandle = 0;
};

} // namespace Wyre2
