/*
 * Links the applications of one process without a network. Listeners and stream connections live
 * in two maps under m_streamMutex and draw their handles from one counter, while registrations,
 * groups and packet delivery go to m_applications. Connect finds a listener and makes two
 * connection entries that name each other as peer; StreamSend follows that link to the receiving
 * application and gives the table a record holding its own copy of the packet. Datagrams skip the
 * stream maps and go to the table by address and port.
 */
#include "Wyre2/Transport/InProcessXPortHubC.h"

#include "Wyre2/Transport/InProcessXPortServerC.h"
#include "Wyre2/Transport/XPortHeader.h"

#include <vector>

namespace Wyre2 {

XPortServerFactory InProcessXPortHubC::Factory()
{
    return [this](std::unique_ptr<IXPortServerC>& server) {
        server = std::make_unique<InProcessXPortServerC>(*this);
        return XPORT_OK;
    };
}

XPortResult InProcessXPortHubC::Register(uint8_t& application, const XPortRegistrationC& registration)
{
    return m_applications.Register(application, registration.events);
}

// Closes the application's listeners and connection ends first, then removes it from the table.
// The inner block ends the stream lock before the table is called.
XPortResult InProcessXPortHubC::Unregister(uint8_t application)
{
    {
        std::lock_guard<std::mutex> lock(m_streamMutex);
        // Handles are collected before closing, because CloseHandleLocked erases from the same
        // maps and would invalidate the iterator of a running loop.
        std::vector<uint32_t> owned;
        for (const auto& listener : m_listeners)
            if (listener.second.application == application)
                owned.push_back(listener.first);
        for (const auto& connection : m_connections)
            if (connection.second.application == application)
                owned.push_back(connection.first);
        for (uint32_t handle : owned)
            CloseHandleLocked(handle);
    }
    // The table reports the groups the application was in; the list is dropped here, as the hub
    // has no socket whose membership would have to follow.
    std::vector<std::pair<uint32_t, uint16_t>> groupsLeft;
    return m_applications.Unregister(application, groupsLeft);
}

XPortResult InProcessXPortHubC::OpenListener(uint8_t application, uint16_t port, uint32_t& handle)
{
    if (!m_applications.IsRegistered(application))
        return XPORT_NO_APPLICATION;
    std::lock_guard<std::mutex> lock(m_streamMutex);
    handle = m_nextHandle++;
    m_listeners[handle] = ListenerS{application, port};
    return XPORT_OK;
}

XPortResult InProcessXPortHubC::Connect(uint8_t application, uint16_t port, uint8_t remoteApplication,
                                        uint32_t& handle)
{
    if (!m_applications.IsRegistered(application))
        return XPORT_NO_APPLICATION;
    std::lock_guard<std::mutex> lock(m_streamMutex);
    // The map runs in ascending handle order, so among several matching listeners the one with the
    // lowest handle is taken. A remoteApplication of 0 accepts a listener of any application.
    for (const auto& listener : m_listeners) {
        if (listener.second.port != port ||
            (remoteApplication != 0 && listener.second.application != remoteApplication))
            continue;
        // Each end gets its own handle. With m_nextHandle at 5 the caller gets 5 and the
        // listener's application owns 6, each naming the other as peer. The listener itself stays
        // open for further connections. Handle 6 is not reported to its owner here; it learns it
        // from the connectionHandle of the first packet.
        const uint32_t near = m_nextHandle++;
        const uint32_t far = m_nextHandle++;
        m_connections[near] = ConnectionS{application, port, far};
        m_connections[far] = ConnectionS{listener.second.application, port, near};
        handle = near;
        return XPORT_OK;
    }
    return XPORT_NO_LISTENER;
}

// Works for either kind of handle and does nothing for an unknown one. Closing a listener leaves
// the connections made through it open.
void InProcessXPortHubC::CloseHandleLocked(uint32_t handle)
{
    m_listeners.erase(handle);
    auto connection = m_connections.find(handle);
    if (connection == m_connections.end())
        return;
    auto peer = m_connections.find(connection->second.peer);
    // The other end keeps its entry until its own application closes it, but with peer 0 a
    // StreamSend on it returns XPORT_NO_HANDLE.
    if (peer != m_connections.end())
        peer->second.peer = 0;
    m_connections.erase(connection);
}

XPortResult InProcessXPortHubC::CloseHandle(uint8_t application, uint32_t handle)
{
    std::lock_guard<std::mutex> lock(m_streamMutex);
    auto listener = m_listeners.find(handle);
    auto connection = m_connections.find(handle);
    const bool owned = (listener != m_listeners.end() && listener->second.application == application) ||
                       (connection != m_connections.end() && connection->second.application == application);
    // An unknown handle and one owned by another application get the same answer.
    if (!owned)
        return XPORT_NO_HANDLE;
    CloseHandleLocked(handle);
    return XPORT_OK;
}

XPortResult InProcessXPortHubC::GetHandlePort(uint8_t application, uint32_t handle, uint32_t& port)
{
    std::lock_guard<std::mutex> lock(m_streamMutex);
    auto listener = m_listeners.find(handle);
    if (listener != m_listeners.end() && listener->second.application == application) {
        port = listener->second.port;
        return XPORT_OK;
    }
    auto connection = m_connections.find(handle);
    if (connection != m_connections.end() && connection->second.application == application) {
        port = connection->second.port;
        return XPORT_OK;
    }
    return XPORT_NO_HANDLE;
}

// Looks up both ends under the lock, then copies and delivers without it, so other stream calls
// need not wait for that work.
XPortResult InProcessXPortHubC::StreamSend(uint32_t connection, const uint8_t* packet, uint32_t length)
{
    XPortPacketRecord record;
    uint8_t receiver = 0;
    {
        std::lock_guard<std::mutex> lock(m_streamMutex);
        auto found = m_connections.find(connection);
        if (found == m_connections.end() || found->second.peer == 0)
            return XPORT_NO_HANDLE;
        auto peer = m_connections.find(found->second.peer);
        if (peer == m_connections.end())
            return XPORT_NO_HANDLE;
        receiver = peer->second.application;
        record.sourceAddress = m_localAddress;
        record.sourcePort = found->second.port;
        record.destinationAddress = m_localAddress;
        record.destinationPort = peer->second.port;
        // The receiver gets its own end's handle, not the sender's: a packet sent on 5 arrives
        // with 6, and a StreamSend on 6 answers it.
        record.connectionHandle = peer->first;
        record.localApplication = receiver;
    }
    record.payload = XPortCopyPayload(packet, length);
    if (record.payload == nullptr)
        return XPORT_SEND_FAILED;
    record.payloadLength = length;
    // The sender byte is read only when the packet reaches that far; a shorter packet is delivered
    // with sender 0.
    record.sourceApplication = length > XPORT_OFFSET_SENDER ? packet[XPORT_OFFSET_SENDER] : 0;
    return m_applications.DeliverStream(receiver, record) ? XPORT_OK : XPORT_NO_APPLICATION;
}

// Returns XPORT_OK even when nobody has joined the address and port, since the outcome of the
// delivery is not looked at. The source port is given as the destination port, as there is no
// socket with a port of its own.
XPortResult InProcessXPortHubC::DatagramSend(uint8_t application, uint32_t address, uint16_t port,
                                             const uint8_t* packet, uint32_t length)
{
    if (!m_applications.IsRegistered(application))
        return XPORT_NO_APPLICATION;
    XPortPacketRecord header;
    header.sourceAddress = m_localAddress;
    header.sourcePort = port;
    header.sourceApplication = length > XPORT_OFFSET_SENDER ? packet[XPORT_OFFSET_SENDER] : 0;
    header.destinationAddress = address;
    header.destinationPort = port;
    m_applications.DeliverToGroup(header, packet, length);
    return XPORT_OK;
}

size_t InProcessXPortHubC::OpenHandles() const
{
    std::lock_guard<std::mutex> lock(m_streamMutex);
    return m_listeners.size() + m_connections.size();
}

} // namespace Wyre2
