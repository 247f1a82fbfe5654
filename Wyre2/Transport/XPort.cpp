/*
 * Runs one application's end of the transport: background threads take packets from the bridge and
 * pass each to the protocol object registered for its protocol id, while sends, group joins and
 * handle calls go straight to the bridge. Protocols are shared and counted in m_protocols; the
 * write side of m_mapLock adds and removes them, the read side covers the threads' calls into
 * them. Each thread holds the read side of m_threadLife while it runs, so Close can wait for them
 * before it deletes the protocols. Where both locks are taken, m_threadLife comes first.
 */
#include "Wyre2/Transport/XPort.h"

#include "Wyre2/Transport/XPortDatagramProtocol.h"
#include "Wyre2/Transport/XPortHeader.h"

#include <chrono>
#include <pthread.h>
#include <system_error>

namespace Wyre2 {

XPort::XPort(XPortBridge& bridge, Platform::IClockC& clock, XPortOptionsC options)
    : m_bridge(bridge), m_clock(clock), m_options(options)
{
}

XPort::~XPort()
{
    if (!m_closed.load())
        Close();
    XPortWriteGuardC map(m_mapLock);
    for (auto& entry : m_protocols)
        delete entry.second.protocol;
    m_protocols.clear();
}

bool XPort::StartThread(void (XPort::*body)(), const char* label)
{
    std::lock_guard<std::mutex> lock(m_threadMutex);
    try {
        m_threads.emplace_back([this, body] { (this->*body)(); });
    } catch (const std::system_error&) {
        return false;
    }
    // Linux allows 15 characters in a thread name and refuses longer ones; "XPortStreamRecv" uses
    // all 15.
    pthread_setname_np(m_threads.back().native_handle(), label);
    return true;
}

void XPort::JoinThreads()
{
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(m_threadMutex);
        // The threads take m_threadMutex in SleepUnlessClosed, so joining them with it held could
        // block for ever; they are moved out and joined without it.
        threads.swap(m_threads);
    }
    for (std::thread& thread : threads)
        if (thread.joinable())
            thread.join();
}

XPortResult XPort::Open(uint8_t& applicationId, uint8_t kind, uint16_t port, uint32_t valueA, uint32_t valueB)
{
    if (!m_closed.load())
        return XPORT_ALREADY_REGISTERED;
    m_port.store(port);
    m_closed.store(false);
    m_tickThreadStarted.store(false);
    XPortRegistrationC registration;
    registration.kind = kind;
    registration.valueA = valueA;
    registration.valueB = valueB;
    XPortEventsC events;
    const XPortResult result = m_bridge.Open(applicationId, registration, events);
    if (XPortFailed(result)) {
        m_closed.store(true);
        return result;
    }
    {
        // The events and the application id must be in place before the receive threads start, as
        // each thread fetches its event just once, on starting.
        std::lock_guard<std::mutex> lock(m_eventsMutex);
        m_events = events;
    }
    m_applicationId.store(applicationId);
    // A thread that fails to start leaves the transport open and the earlier ones running; Close
    // ends them.
    if (!StartThread(&XPort::StreamReceiveThread, "XPortStreamRecv") ||
        !StartThread(&XPort::DatagramReceiveThread, "XPortDgramRecv") ||
        !StartThread(&XPort::ReaperThread, "XPortKillDead"))
        return XPORT_E_FAIL;
    return result;
}

// Must not be called from one of this object's own threads: it would wait here for the read side
// of m_threadLife that it holds itself. Protocol pointers handed out earlier are dead afterwards,
// whatever their reference count.
XPortResult XPort::Close()
{
    if (!m_closed.load()) {
        {
            // Set under the mutex so that a thread in SleepUnlessClosed cannot test the flag, miss
            // the notify and sleep its full time.
            std::lock_guard<std::mutex> lock(m_threadMutex);
            m_closed.store(true);
        }
        m_closing.notify_all();
        const XPortEventsC events = Events();
        if (events.streamArrived)
            events.streamArrived->Set();
        if (events.datagramArrived)
            events.datagramArrived->Set();
        {
            // Every running thread has ended once the write side is ours; a
            // thread still starting finds the transport closed and ends.
            XPortWriteGuardC life(m_threadLife);
            XPortWriteGuardC map(m_mapLock);
            for (auto& entry : m_protocols)
                delete entry.second.protocol;
            m_protocols.clear();
        }
        // Joined after both guards are gone, because a thread still starting needs the read side
        // of m_threadLife before it can see the flag and end.
        JoinThreads();
    }
    const XPortResult result = m_bridge.Shutdown(m_applicationId.load());
    if (!XPortFailed(result)) {
        std::lock_guard<std::mutex> lock(m_eventsMutex);
        m_events = XPortEventsC{};
    }
    return result;
}

XPortEventsC XPort::Events() const
{
    std::lock_guard<std::mutex> lock(m_eventsMutex);
    return m_events;
}

XPortProtocol* XPort::FindOrMake(uint8_t protocolId, const std::function<XPortProtocol*()>& make)
{
    XPortProtocol* made = nullptr;
    {
        XPortWriteGuardC map(m_mapLock);
        if (!map.Held())
            return nullptr;
        auto found = m_protocols.find(protocolId);
        if (found != m_protocols.end()) {
            // make is not called for an id in use: a later caller shares the existing protocol and
            // its own settings are ignored.
            ++found->second.references;
            return found->second.protocol;
        }
        made = make();
        m_protocols[protocolId] = EntryS{made, 1};
    }
    made->StartNotify();
    return made;
}

XPortDatagramProtocol* XPort::GetDatagramProtocol(uint8_t protocolId, XPortNotify notify)
{
    return dynamic_cast<XPortDatagramProtocol*>(
        FindOrMake(protocolId, [&] { return new XPortDatagramProtocol(*this, protocolId, notify); }));
}

XPortStreamProtocol* XPort::GetStreamProtocol(uint8_t protocolId, const XPortStreamSettingsC& settings)
{
    // exchange lets just one of several callers start the thread. On a closed transport the first
    // test fails and the flag stays clear for a call made after Open.
    if (!m_closed.load() && !m_tickThreadStarted.exchange(true))
        StartThread(&XPort::TickThread, "XPortTick");
    return dynamic_cast<XPortStreamProtocol*>(
        FindOrMake(protocolId, [&] { return new XPortStreamProtocol(*this, protocolId, settings); }));
}

void XPort::ReleaseProtocol(XPortProtocol* protocol)
{
    if (protocol == nullptr)
        return;
    XPortProtocol* doomed = nullptr;
    {
        XPortWriteGuardC map(m_mapLock);
        if (!map.Held())
            return;
        auto found = m_protocols.find(protocol->GetProtocolId());
        if (found == m_protocols.end() || found->second.protocol != protocol)
            return;
        // Tests the count before the decrement: 2 becomes 1 and the protocol stays, 1 removes it.
        if (found->second.references-- <= 1) {
            doomed = found->second.protocol;
            m_protocols.erase(found);
        }
    }
    // Once it is erased under the write side, no Dispatch or tick can still be inside it, so it
    // can be deleted with the lock released.
    delete doomed;
}

// The payload stays the caller's on XPORT_NOT_TAKEN, to free, and on XPORT_BUSY, to offer again.
int XPort::Dispatch(XPortPacketRecord& record)
{
    if (record.payload == nullptr || record.payloadLength < XPORT_HEADER_SIZE) {
        m_dropped.fetch_add(1);
        return XPORT_NOT_TAKEN;
    }
    // Held through Deliver and Wake, so that ReleaseProtocol and Close cannot delete the protocol
    // meanwhile.
    XPortReadGuardC map(m_mapLock);
    if (!map.Held())
        return XPORT_NOT_TAKEN;
    auto found = m_protocols.find(XPortGetProtocolId(record.payload));
    if (found == m_protocols.end())
        return XPORT_NOT_TAKEN;
    const int result = found->second.protocol->Deliver(record);
    found->second.protocol->Wake();
    return result;
}

void XPort::TickProtocols()
{
    // A protocol's Tick must not get or release protocols: both want the write side, which this
    // thread's own read side keeps out.
    XPortReadGuardC map(m_mapLock);
    if (!map.Held())
        return;
    for (auto& entry : m_protocols)
        entry.second.protocol->Tick();
}

void XPort::RemoveDeadEndpoints()
{
    XPortReadGuardC map(m_mapLock);
    if (!map.Held())
        return;
    for (auto& entry : m_protocols)
        entry.second.protocol->RemoveDeadEndpoints();
}

void XPort::SleepUnlessClosed(uint32_t ms)
{
    std::unique_lock<std::mutex> lock(m_threadMutex);
    m_closing.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_closed.load(); });
}

void XPort::WaitForArrival(const std::shared_ptr<XPortEventC>& event)
{
    if (event == nullptr) {
        SleepUnlessClosed(m_options.receiveWaitMs);
        return;
    }
    // The reset comes before the caller drains the bridge, so a packet arriving during the
    // draining sets the event again and is not slept through.
    if (event->Wait(m_options.receiveWaitMs))
        event->Reset();
}

void XPort::StreamReceiveThread()
{
    XPortReadGuardC life(m_threadLife);
    if (!life.Held())
        return;
    const std::shared_ptr<XPortEventC> arrived = Events().streamArrived;
    bool pending = false;
    XPortPacketRecord held;
    while (!m_closed.load()) {
        if (m_openHandles.load() == 0)
            WaitForArrival(arrived);
        if (m_closed.load())
            break;
        for (int i = 0; i < RECEIVE_BATCH; ++i) {
            // A busy packet is offered again before a new one is taken from the bridge, which
            // keeps the stream in order. With A busy and B still in the bridge, A is retried on
            // the next step; if it is still busy the batch ends, the thread waits, and A goes
            // first again.
            if (pending) {
                const int result = Dispatch(held);
                if (result == XPORT_BUSY)
                    break;
                if (result == XPORT_NOT_TAKEN)
                    XPortFreePayload(held.payload);
                pending = false;
                continue;
            }
            XPortPacketRecord record;
            if (XPortFailed(m_bridge.StreamReceive(m_applicationId.load(), record)))
                break;
            const int result = Dispatch(record);
            if (result == XPORT_NOT_TAKEN) {
                XPortFreePayload(record.payload);
            } else if (result == XPORT_BUSY) {
                held = record;
                pending = true;
            }
        }
        WaitForArrival(arrived);
    }
    // A packet put aside still belongs to this thread when the loop ends.
    if (pending)
        XPortFreePayload(held.payload);
}

void XPort::DatagramReceiveThread()
{
    XPortReadGuardC life(m_threadLife);
    if (!life.Held())
        return;
    const std::shared_ptr<XPortEventC> arrived = Events().datagramArrived;
    while (!m_closed.load()) {
        WaitForArrival(arrived);
        for (int i = 0; i < RECEIVE_BATCH && !m_closed.load(); ++i) {
            XPortPacketRecord record;
            if (XPortFailed(m_bridge.DatagramReceive(m_applicationId.load(), record)))
                break;
            if (Dispatch(record) == XPORT_NOT_TAKEN)
                XPortFreePayload(record.payload);
        }
    }
}

void XPort::TickThread()
{
    XPortReadGuardC life(m_threadLife);
    if (!life.Held())
        return;
    while (!m_closed.load()) {
        SleepUnlessClosed(m_options.tickPeriodMs);
        if (!m_closed.load())
            TickProtocols();
    }
}

void XPort::ReaperThread()
{
    XPortReadGuardC life(m_threadLife);
    if (!life.Held())
        return;
    while (!m_closed.load()) {
        SleepUnlessClosed(m_options.reaperPeriodMs);
        // The sleep ends early on Close, and this second test then skips a last round.
        if (!m_closed.load())
            RemoveDeadEndpoints();
    }
}

uint32_t XPort::GetLocalAddress()
{
    uint32_t address = 0;
    return XPortFailed(m_bridge.GetLocalAddress(address)) ? 0 : address;
}

XPortResult XPort::StreamSend(uint32_t connection, const XPortBufferSegment* segments, uint32_t sendOption)
{
    return m_bridge.StreamSend(connection, segments, sendOption);
}

XPortResult XPort::DatagramSend(uint32_t address, uint16_t port, const XPortBufferSegment* segments)
{
    return m_bridge.DatagramSend(m_applicationId.load(), address, port, segments);
}

XPortResult XPort::JoinGroup(uint32_t address, uint16_t port)
{
    return m_bridge.JoinGroup(m_applicationId.load(), address, port);
}

XPortResult XPort::LeaveGroup(uint32_t address, uint16_t port)
{
    return m_bridge.LeaveGroup(m_applicationId.load(), address, port);
}

XPortResult XPort::OpenListener(uint16_t port, uint32_t& handle)
{
    return m_bridge.OpenListener(m_applicationId.load(), port, handle);
}

XPortResult XPort::CloseHandle(uint32_t handle) { return m_bridge.CloseHandle(m_applicationId.load(), handle); }

XPortResult XPort::Connect(uint32_t address, uint16_t port, uint8_t remoteApplication, uint32_t timeoutMs,
                           uint32_t& handle)
{
    return m_bridge.Connect(m_applicationId.load(), address, port, remoteApplication, timeoutMs, handle);
}

uint16_t XPort::GetHandlePort(uint32_t handle)
{
    uint32_t port = 0;
    if (XPortFailed(m_bridge.GetHandlePort(m_applicationId.load(), handle, port)))
        return 0;
    return static_cast<uint16_t>(port);
}

// Only the sign of step counts: 5 adds one handle, 0 or -5 takes one away.
void XPort::AdjustOpenHandles(int step)
{
    if (step > 0) {
        m_openHandles.fetch_add(1);
        return;
    }
    int32_t current = m_openHandles.load();
    // Stops at 0, since StreamReceiveThread would take a negative count for open handles. A failed
    // exchange reloads current, so the test is made on the fresh value.
    while (current > 0 && !m_openHandles.compare_exchange_weak(current, current - 1)) {
    }
}

void XPort::SignalProcessed(XPortDirection direction)
{
    const XPortEventsC events = Events();
    // Refers into the local copy, which keeps the event alive even if Close clears m_events
    // meanwhile.
    const std::shared_ptr<XPortEventC>& event =
        direction == XPortDirection::STREAM ? events.streamProcessed : events.datagramProcessed;
    if (event)
        event->Set();
}

} // namespace Wyre2
