/*
 * Keeps the endpoint list of one protocol and runs the thread that calls NotifyNext on its live
 * endpoints, while sends, group changes and buffer frees go straight to the transport. The list
 * owns its endpoints from AddEndpoint on: they are deleted in RemoveDeadEndpoints once dead, or in
 * Shutdown. Both delete under the write lock, so code that holds the read lock can use a listed
 * endpoint without it vanishing. Shutdown stops the thread before it touches the list.
 */
#include "Wyre2/Transport/XPortProtocol.h"

#include "Wyre2/Transport/XPort.h"
#include "Wyre2/Transport/XPortEndpoint.h"

#include <algorithm>
#include <pthread.h>
#include <string>
#include <system_error>

namespace Wyre2 {

namespace {
constexpr uint32_t NOTIFY_WAIT_MS = 10;
constexpr int NOTIFY_PASSES = 2;
}

XPortProtocol::XPortProtocol(XPort& transport, uint8_t protocolId, XPortNotify notify)
    : m_transport(transport), m_protocolId(protocolId), m_notify(notify)
{
}

XPortProtocol::~XPortProtocol() { Shutdown(); }

void XPortProtocol::Shutdown()
{
    // The base destructor calls this again after a derived destructor has done so; the flag makes
    // the second call do nothing.
    if (m_shutDown)
        return;
    m_shutDown = true;
    m_stop.store(true);
    m_wake.Set();
    // Granted only when the notify thread has dropped its read hold, which it keeps until
    // NotifyThread returns.
    m_threadLife.WriteLock();
    if (m_notifyThread.joinable())
        m_notifyThread.join();
    m_listLock.WriteLock();
    for (XPortEndpoint* endpoint : m_endpoints)
        delete endpoint;
    m_endpoints.clear();
    m_listLock.WriteUnlock();
    m_threadLife.WriteUnlock();
}

uint16_t XPortProtocol::GetLocalPort() { return m_transport.Port(); }
uint32_t XPortProtocol::GetLocalAddress() { return m_transport.GetLocalAddress(); }
bool XPortProtocol::FreeBuffer(void* buffer) { return m_transport.FreeBuffer(buffer); }
Platform::IClockC& XPortProtocol::Clock() { return m_transport.Clock(); }

XPortResult XPortProtocol::DatagramSend(uint32_t address, uint16_t port, uint32_t, const XPortBufferSegment* segments)
{
    return m_transport.DatagramSend(address, port, segments);
}

XPortResult XPortProtocol::StreamSend(uint32_t connection, const XPortBufferSegment* segments, uint32_t sendOption)
{
    return m_transport.StreamSend(connection, segments, sendOption);
}

XPortResult XPortProtocol::JoinGroup(uint32_t address, uint16_t port) { return m_transport.JoinGroup(address, port); }
XPortResult XPortProtocol::LeaveGroup(uint32_t address, uint16_t port) { return m_transport.LeaveGroup(address, port); }

void XPortProtocol::StartNotify()
{
    if (m_notify == XPortNotify::NO_NOTIFY || m_notifyThread.joinable())
        return;
    try {
        m_notifyThread = std::thread([this] { NotifyThread(); });
    } catch (const std::system_error&) {
        return;
    }
    const std::string label = "XPortNotifyProt" + std::to_string(m_protocolId);
    pthread_setname_np(m_notifyThread.native_handle(), label.substr(0, 15).c_str());
    while (!m_started.Wait(NOTIFY_WAIT_MS)) {
    }
    m_started.Reset();
}

void XPortProtocol::NotifyThread()
{
    XPortReadGuardC life(m_threadLife);
    if (!life.Held()) {
        m_started.Set();
        return;
    }
    bool first = true;
    while (!m_stop.load()) {
        if (first) {
            // Signalled with the life lock already held, so once StartNotify returns, Shutdown's
            // write lock has to wait for this thread.
            m_started.Set();
            first = false;
        }
        {
            XPortReadGuardC list(m_listLock);
            if (list.Held()) {
                for (int pass = 0; pass < NOTIFY_PASSES; ++pass)
                    for (XPortEndpoint* endpoint : m_endpoints)
                        if (!endpoint->IsDead())
                            endpoint->NotifyNext();
            }
        }
        // Clearing the event before the next pass means that a Wake during a pass stays set and
        // brings on another one.
        if (m_wake.Wait(NOTIFY_WAIT_MS))
            m_wake.Reset();
    }
    // Stop came before the first pass: StartNotify still needs its signal or it would loop for
    // ever.
    if (first)
        m_started.Set();
}

void XPortProtocol::Wake()
{
    if (m_notify == XPortNotify::NOTIFY)
        m_wake.Set();
}

void XPortProtocol::AddEndpoint(XPortEndpoint* endpoint)
{
    XPortWriteGuardC list(m_listLock);
    m_endpoints.push_back(endpoint);
}

void XPortProtocol::RemoveDeadEndpoints()
{
    XPortWriteGuardC list(m_listLock);
    if (!list.Held())
        return;
    // Live endpoints keep their order at the front: live A, dead B, live C becomes A, C, B, and
    // only B is deleted.
    auto dead = std::stable_partition(m_endpoints.begin(), m_endpoints.end(),
                                      [](XPortEndpoint* endpoint) { return !endpoint->IsDead(); });
    for (auto it = dead; it != m_endpoints.end(); ++it)
        delete *it;
    m_endpoints.erase(dead, m_endpoints.end());
}

size_t XPortProtocol::EndpointCount()
{
    XPortReadGuardC list(m_listLock);
    return m_endpoints.size();
}

bool XPortProtocol::ForLiveEndpoints(const std::function<void(XPortEndpoint&)>& fn)
{
    XPortReadGuardC list(m_listLock);
    if (!list.Held())
        return false;
    // fn must not add or remove endpoints: the write lock would wait for ever on this read hold.
    for (XPortEndpoint* endpoint : m_endpoints)
        if (!endpoint->IsDead())
            fn(*endpoint);
    return true;
}

} // namespace Wyre2
