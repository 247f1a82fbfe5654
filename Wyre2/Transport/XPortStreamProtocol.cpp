/*
 * Accepts, finds and closes stream connections on top of the base protocol's endpoint list.
 * Dispatch sends connect requests to AcceptRequest, which asks the handler and lists a new
 * endpoint, and hands other packets to the live endpoint with the matching connection handle.
 * m_settingsMutex guards the listener settings and is released before calls into the transport or
 * the accept handler. The transport's open-handle count goes up for a listener or connection
 * opened here and down again when it is closed or refused.
 */
#include "Wyre2/Transport/XPortStreamProtocol.h"

#include "Wyre2/Transport/XPort.h"
#include "Wyre2/Transport/XPortAcceptHandler.h"
#include "Wyre2/Transport/XPortEndpointListener.h"
#include "Wyre2/Transport/XPortHeader.h"

namespace Wyre2 {

XPortStreamProtocol::XPortStreamProtocol(XPort& transport, uint8_t protocolId, const XPortStreamSettingsC& settings)
    : XPortProtocol(transport, protocolId, settings.notify), m_timing(settings.timing),
      m_acceptHandler(settings.acceptHandler), m_acceptContext(settings.acceptContext),
      m_acceptedCapacity(settings.acceptedCapacity), m_listenPort(settings.listenPort)
{
    if (m_listenPort == XPORT_NO_LISTEN_PORT)
        return;
    uint32_t handle = 0;
    if (!XPortFailed(transport.OpenListener(m_listenPort, handle)) && handle != 0) {
        m_listenHandle = handle;
        transport.AdjustOpenHandles(+1);
    }
}

XPortStreamProtocol::~XPortStreamProtocol()
{
    // The listener goes before the endpoints do, and Shutdown runs here while this class's
    // overrides and members still exist for endpoints that call back.
    CloseListener();
    Shutdown();
}

void XPortStreamProtocol::CloseListener()
{
    uint32_t handle = 0;
    {
        // Taking the handle and zeroing it in one locked step means two callers cannot both close
        // it.
        std::lock_guard<std::mutex> lock(m_settingsMutex);
        handle = m_listenHandle;
        m_listenHandle = 0;
    }
    if (handle != 0) {
        Transport().CloseHandle(handle);
        Transport().AdjustOpenHandles(-1);
    }
}

uint32_t XPortStreamProtocol::ListenHandle() const
{
    std::lock_guard<std::mutex> lock(m_settingsMutex);
    return m_listenHandle;
}

uint16_t XPortStreamProtocol::GetLocalPort()
{
    const uint32_t handle = ListenHandle();
    return handle == 0 ? 0 : Transport().GetHandlePort(handle);
}

void XPortStreamProtocol::Tick()
{
    ForLiveEndpoints([](XPortEndpoint& endpoint) { static_cast<XPortConnectionEndpoint&>(endpoint).Tick(); });
}

void XPortStreamProtocol::PacketProcessed() { Transport().SignalProcessed(XPortDirection::STREAM); }

int XPortStreamProtocol::Dispatch(XPortPacketRecord& record)
{
    if (record.payload == nullptr || record.payloadLength < XPORT_HEADER_SIZE)
        return XPORT_NOT_TAKEN;
    // Handled before the list lock is taken: AcceptRequest adds an endpoint under the write lock,
    // which would wait for ever on a read hold of this same thread.
    if (XPortGetKind(record.payload) == XPORT_KIND_CONNECT)
        return AcceptRequest(record);
    XPortConnectionEndpoint* target = nullptr;
    XPortReadGuardC list(m_listLock);
    if (!list.Held())
        return XPORT_NOT_TAKEN;
    for (XPortEndpoint* endpoint : m_endpoints) {
        auto* connection = static_cast<XPortConnectionEndpoint*>(endpoint);
        if (!connection->IsDead() && connection->GetConnectionHandle() == record.connectionHandle) {
            target = connection;
            break;
        }
    }
    // Delivers with the read lock still held, so RemoveDeadEndpoints cannot delete the target
    // meanwhile.
    return target == nullptr ? XPORT_NOT_TAKEN : target->Deliver(record);
}

int XPortStreamProtocol::AcceptRequest(XPortPacketRecord& record)
{
    XPortAcceptHandler* handler = nullptr;
    void* context = nullptr;
    uint32_t capacity = 0;
    {
        // Copies the settings so that the handler runs unlocked and one accept uses one consistent
        // set, even if Relisten changes them meanwhile.
        std::lock_guard<std::mutex> lock(m_settingsMutex);
        if (m_listenHandle == 0 || m_acceptHandler == nullptr)
            return XPORT_NOT_TAKEN;
        handler = m_acceptHandler;
        context = m_acceptContext;
        capacity = m_acceptedCapacity;
    }
    auto* endpoint = new XPortConnectionEndpoint(*this, capacity, m_timing, record.connectionHandle);
    endpoint->SetState(XPORT_CONNECTING);
    Transport().AdjustOpenHandles(+1);
    endpoint->SetAddress(record.sourceAddress);
    endpoint->SetPort(record.sourcePort);
    endpoint->SetRemoteApplication(record.sourceApplication);
    XPortEndpointListener* listener = nullptr;
    void* listenerContext = nullptr;
    const bool accepted = handler->Accept(context, record.sourceAddress, record.sourcePort,
                                          record.sourceApplication, endpoint, listener, listenerContext);
    if (accepted) {
        if (listener != nullptr)
            endpoint->SetListener(listenerContext, listener);
        // Listed before the reply goes out, so packets the peer sends after the accept can find
        // their endpoint.
        AddEndpoint(endpoint);
        endpoint->SendReply(XPORT_KIND_ACCEPT, record.connectionHandle);
        XPortFreePayload(record.payload);
        record.payload = nullptr;
        endpoint->SetState(XPORT_CONNECTED);
        if (listener != nullptr)
            listener->OnConnected(listenerContext);
    } else {
        // A refused endpoint was never listed, so the count is taken back here and the endpoint
        // deleted directly.
        Transport().AdjustOpenHandles(-1);
        endpoint->SendReply(XPORT_KIND_CLOSE, record.connectionHandle);
        XPortFreePayload(record.payload);
        record.payload = nullptr;
        delete endpoint;
    }
    PacketProcessed();
    // A refusal counts as taken too, because the payload has been freed and the caller has nothing
    // left to free.
    return XPORT_TAKEN;
}

XPortConnectionEndpoint* XPortStreamProtocol::CreateConnection(uint32_t capacity)
{
    auto* endpoint = new XPortConnectionEndpoint(*this, capacity, m_timing);
    AddEndpoint(endpoint);
    Transport().AdjustOpenHandles(+1);
    return endpoint;
}

void XPortStreamProtocol::CloseEndpoint(XPortConnectionEndpoint* endpoint)
{
    if (endpoint == nullptr)
        return;
    // The object stays in the list, marked dead, until RemoveDeadEndpoints deletes it. Each call
    // lowers the handle count, so an endpoint must be closed only once.
    endpoint->SetListener(nullptr, nullptr);
    endpoint->MarkDead();
    Transport().AdjustOpenHandles(-1);
}

XPortResult XPortStreamProtocol::Relisten(uint16_t port, XPortAcceptHandler* handler, void* context,
                                          uint32_t acceptedCapacity)
{
    {
        std::lock_guard<std::mutex> lock(m_settingsMutex);
        // AcceptRequest reads this value for each request, so a new capacity takes effect even
        // when the port stays the same.
        m_acceptedCapacity = acceptedCapacity;
        if (port == m_listenPort)
            return XPORT_OK;
    }
    // Called outside the locked block above because CloseListener locks the same non-recursive
    // mutex.
    CloseListener();
    {
        std::lock_guard<std::mutex> lock(m_settingsMutex);
        m_acceptHandler = handler;
        m_acceptContext = context;
        m_listenPort = port;
    }
    if (port == XPORT_NO_LISTEN_PORT)
        return XPORT_OK;
    uint32_t handle = 0;
    const XPortResult result = Transport().OpenListener(port, handle);
    if (XPortFailed(result))
        handle = 0;
    if (handle != 0) {
        std::lock_guard<std::mutex> lock(m_settingsMutex);
        m_listenHandle = handle;
    }
    if (handle != 0)
        Transport().AdjustOpenHandles(+1);
    return result;
}

} // namespace Wyre2
