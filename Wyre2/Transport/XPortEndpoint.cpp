/*
 * Holds the record queue and the listener that both endpoint kinds build on. Receive threads fill
 * the queue through Enqueue; records leave it through Take, either pulled by the owner or passed
 * on by NotifyNext. A payload is a raw pointer whose ownership travels with its record, so whoever
 * removes a record must free it or hand it on.
 */
#include "Wyre2/Transport/XPortEndpoint.h"

#include "Wyre2/Transport/XPortEndpointListener.h"
#include "Wyre2/Transport/XPortProtocol.h"

namespace Wyre2 {

XPortEndpoint::XPortEndpoint(XPortProtocol& protocol, uint32_t capacity, XPortQueuePolicy policy)
    : m_protocol(protocol), m_policy(policy), m_capacity(capacity)
{
}

XPortEndpoint::~XPortEndpoint()
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    for (XPortPacketRecord& record : m_queue)
        XPortFreePayload(record.payload);
    m_queue.clear();
}

// Waits for a listener call running on another thread, and changes both fields together so that no
// call pairs a listener with the wrong context.
void XPortEndpoint::SetListener(void* context, XPortEndpointListener* listener)
{
    std::lock_guard<std::recursive_mutex> lock(m_listenerMutex);
    m_listener = listener;
    m_listenerContext = context;
}

void XPortEndpoint::ListenerOf(XPortEndpointListener*& listener, void*& context)
{
    std::lock_guard<std::recursive_mutex> lock(m_listenerMutex);
    listener = m_listener;
    context = m_listenerContext;
}

bool XPortEndpoint::FreeBuffer(void* buffer) { return m_protocol.FreeBuffer(buffer); }
uint16_t XPortEndpoint::GetLocalPort() { return m_protocol.GetLocalPort(); }
uint32_t XPortEndpoint::GetLocalAddress() { return m_protocol.GetLocalAddress(); }

void XPortEndpoint::SetAddress(uint32_t address) { m_address.store(address != 0 ? address : GetLocalAddress()); }
// GetLocalPort is virtual: for a connection endpoint, 0 resolves to the port of its handle, or
// stays 0 without one.
void XPortEndpoint::SetPort(uint16_t port) { m_port.store(port != 0 ? port : GetLocalPort()); }

void XPortEndpoint::SetWakeEvent(std::shared_ptr<XPortEventC> event)
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_wakeEvent = std::move(event);
}

bool XPortEndpoint::Enqueue(const XPortPacketRecord& record)
{
    std::shared_ptr<XPortEventC> wake;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        if (m_capacity != 0 && m_queue.size() >= m_capacity) {
            if (m_policy == XPortQueuePolicy::REFUSE)
                return false;
            XPortFreePayload(m_queue.front().payload);
            m_queue.pop_front();
        }
        m_queue.push_back(record);
        // Copied under the lock and set after it, so the woken thread does not run into a held
        // queue mutex and a concurrent SetWakeEvent cannot destroy the event.
        wake = m_wakeEvent;
    }
    if (wake)
        wake->Set();
    return true;
}

bool XPortEndpoint::Take(XPortPacketRecord& record)
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    if (m_queue.empty())
        return false;
    record = m_queue.front();
    m_queue.pop_front();
    return true;
}

size_t XPortEndpoint::QueuedCount() const
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    return m_queue.size();
}

void XPortEndpoint::NotifyNext()
{
    std::lock_guard<std::recursive_mutex> lock(m_listenerMutex);
    XPortPacketRecord record;
    // The listener is tested before Take, so without one the record stays queued for an owner that
    // pulls.
    if (m_listener == nullptr || !Take(record))
        return;
    if (!IsDead()) {
        m_listener->OnData(m_listenerContext, record.sourceAddress, record.sourcePort, record.sourceApplication,
                           record.destinationAddress, record.destinationPort, record.localApplication,
                           record.connectionHandle, record.payload, record.payloadLength);
    } else {
        XPortFreePayload(record.payload);
    }
    m_protocol.PacketProcessed();
}

void XPortEndpoint::CallConnected()
{
    std::lock_guard<std::recursive_mutex> lock(m_listenerMutex);
    if (m_listener != nullptr && !IsDead())
        m_listener->OnConnected(m_listenerContext);
}

// The mutex is recursive because this can run inside a listener call, for example when a send made
// from OnData fails.
void XPortEndpoint::CallClosed()
{
    std::lock_guard<std::recursive_mutex> lock(m_listenerMutex);
    if (m_listener != nullptr && !IsDead())
        m_listener->OnClosed(m_listenerContext);
}

} // namespace Wyre2
