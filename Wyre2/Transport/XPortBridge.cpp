/*
 * Runs a transport server object on a thread of its own and forwards calls to it from other
 * threads. Open starts that thread, waits until it has published the server or a failure, then
 * registers the application with fresh events. Each operation fetches a shared reference for the
 * length of its call and returns a failure code when no server is published. Shutdown first
 * collects the guards, then unregisters and stops the thread, which withdraws the published
 * reference and waits for outstanding ones before it destroys the server. m_lifeMutex covers
 * opening and closing, m_stateMutex what the two sides exchange.
 */
#include "Wyre2/Transport/XPortBridge.h"

#include "Wyre2/Transport/XPortHeader.h"

#include <chrono>
#include <system_error>
#include <vector>

namespace Wyre2 {

XPortBridge::XPortBridge(XPortServerFactory factory, XPortBridgeOptionsC options)
    : m_factory(std::move(factory)), m_options(options)
{
}

// Destroying a std::thread that is still joinable terminates the process, so an open bridge joins
// its thread here.
XPortBridge::~XPortBridge()
{
    std::lock_guard<std::mutex> life(m_lifeMutex);
    if (m_open)
        StopThread();
}

// Looks at the published server rather than m_open, so it already turns true while Open is still
// registering the application.
bool XPortBridge::IsOpen() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_server != nullptr;
}

void XPortBridge::BridgeThread()
{
    std::unique_ptr<IXPortServerC> made;
    XPortResult result = XPORT_E_FAIL;
    if (m_factory)
        result = m_factory(made);
    // A factory that reports success but delivers no object counts as a failure, so a success
    // result implies a server.
    if (!XPortFailed(result) && made == nullptr)
        result = XPORT_E_FAIL;
    ServerReference owned;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_startResult = result;
        if (!XPortFailed(result)) {
            // This thread keeps its own reference beside the published one. Once m_server is reset
            // no new copies can be fetched, the count can only fall, and at 1 the last release
            // happens on this thread.
            owned = ServerReference(std::move(made));
            m_server = owned;
        }
        // Set on failure too, otherwise Open would wait forever; it reads m_startResult to tell
        // the cases apart.
        m_ready = true;
    }
    m_stateChanged.notify_all();
    if (!owned)
        return;
    {
        std::unique_lock<std::mutex> lock(m_stateMutex);
        m_stateChanged.wait(lock, [this] { return m_stop; });
        m_server.reset();  // revoked: no new caller fetches it
    }
    // The server object ends on this thread, after the calls still running.
    while (owned.use_count() > 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    owned.reset();
}

XPortBridge::ServerReference XPortBridge::FetchServer() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_server;
}

// Join returns only after the bridge thread has seen every fetched reference released. A caller
// that still holds a ServerReference of its own would therefore wait for itself forever. After a
// failed start the thread ends by itself and join just collects it.
void XPortBridge::StopThread()
{
    {
        // Changing the flag under the mutex keeps the bridge thread from missing the signal
        // between testing m_stop and going to sleep.
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_stop = true;
    }
    m_stateChanged.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    m_open = false;
}

XPortResult XPortBridge::Open(uint8_t& application, const XPortRegistrationC& registration, XPortEventsC& events)
{
    std::lock_guard<std::mutex> life(m_lifeMutex);
    events = XPortEventsC{};
    if (m_open)
        return XPORT_ALREADY_REGISTERED;
    {
        // Clears what an earlier run left behind: an old m_ready would end the wait below too
        // early, and an old m_stop would make the new thread withdraw its server at once.
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_ready = false;
        m_stop = false;
        m_startResult = XPORT_OK;
        m_server.reset();
    }
    try {
        m_thread = std::thread([this] { BridgeThread(); });
    } catch (const std::system_error&) {
        return XPORT_THREAD_FAILED;
    }
    // Set as soon as a thread exists to be joined, before it is known whether the server started;
    // StopThread clears it again when the start failed.
    m_open = true;
    XPortResult started;
    {
        std::unique_lock<std::mutex> lock(m_stateMutex);
        m_stateChanged.wait(lock, [this] { return m_ready; });
        started = m_startResult;
    }
    if (XPortFailed(started)) {
        StopThread();
        return started;
    }
    ServerReference server = FetchServer();
    if (server == nullptr)
        return XPORT_E_FAIL;
    XPortRegistrationC withEvents = registration;
    // All four events are made anew for each registration, replacing any the caller put into it.
    withEvents.events.streamArrived = std::make_shared<XPortEventC>();
    withEvents.events.datagramArrived = std::make_shared<XPortEventC>();
    withEvents.events.streamProcessed = std::make_shared<XPortEventC>();
    withEvents.events.datagramProcessed = std::make_shared<XPortEventC>();
    const XPortResult result = server->RegisterApplication(application, withEvents);
    if (XPortFailed(result))
        return result;
    m_events = withEvents.events;
    events = m_events;
    return result;
}

XPortResult XPortBridge::Shutdown(uint8_t application)
{
    std::lock_guard<std::mutex> life(m_lifeMutex);
    if (!m_open)
        return XPORT_OK;
    struct StepS {
        XPortTimedGuardC* guard;
        uint32_t waitMs;
    };
    // Guards are taken in this order, each with its own wait. With the default options the waits
    // add up to at most 5000 + 5000 + 20000 + 20000 ms, about 50 seconds, before the call gives
    // up.
    const StepS steps[] = {
        {&m_datagramReceiveGuard, m_options.guardWaitMs},
        {&m_streamReceiveGuard, m_options.guardWaitMs},
        {&m_streamSendGuard, m_options.shutdownSendGuardWaitMs},
        {&m_datagramSendGuard, m_options.shutdownSendGuardWaitMs},
    };
    size_t taken = 0;
    for (const StepS& step : steps) {
        if (!step.guard->TryLockFor(step.waitMs))
            break;
        ++taken;
    }
    // If the third guard times out, taken is 2 and just the first two are unlocked; giving back a
    // guard that was not obtained would break another thread's hold.
    if (taken < std::size(steps)) {
        // Nothing is torn down; a later shutdown may try again.
        for (size_t i = 0; i < taken; ++i)
            steps[i].guard->Unlock();
        return XPORT_E_FAIL;
    }
    // The reference lives only inside this if statement. It must be gone before StopThread, whose
    // join waits for the reference count to drop.
    if (ServerReference server = FetchServer())
        server->UnregisterApplication(application);
    StopThread();
    // Released after the server is gone, so a receive or datagram send that was waiting for its
    // guard then finds no server and returns its failure code.
    for (const StepS& step : steps)
        step.guard->Unlock();
    m_events = XPortEventsC{};
    return XPORT_OK;
}

XPortResult XPortBridge::JoinGroup(uint8_t application, uint32_t address, uint16_t port)
{
    // The local shared reference keeps the server alive until the call returns, even if Shutdown
    // withdraws the published one meanwhile. The other forwarding operations rely on the same
    // pattern.
    ServerReference server = FetchServer();
    return server ? server->JoinGroup(application, address, port) : XPORT_JOIN_NO_SERVER;
}

XPortResult XPortBridge::LeaveGroup(uint8_t application, uint32_t address, uint16_t port)
{
    ServerReference server = FetchServer();
    return server ? server->LeaveGroup(application, address, port) : XPORT_LEAVE_NO_SERVER;
}

XPortResult XPortBridge::OpenListener(uint8_t application, uint16_t port, uint32_t& handle)
{
    ServerReference server = FetchServer();
    return server ? server->OpenListener(application, port, handle) : XPORT_LISTEN_NO_SERVER;
}

XPortResult XPortBridge::Connect(uint8_t application, uint32_t address, uint16_t port, uint8_t remoteApplication,
                                 uint32_t timeoutMs, uint32_t& handle)
{
    ServerReference server = FetchServer();
    return server ? server->Connect(application, address, port, remoteApplication, timeoutMs, handle)
                  : XPORT_CONNECT_NO_SERVER;
}

XPortResult XPortBridge::CloseHandle(uint8_t application, uint32_t handle)
{
    ServerReference server = FetchServer();
    return server ? server->CloseHandle(application, handle) : XPORT_CLOSE_NO_SERVER;
}

XPortResult XPortBridge::GetHandlePort(uint8_t application, uint32_t handle, uint32_t& port)
{
    ServerReference server = FetchServer();
    return server ? server->GetHandlePort(application, handle, port) : XPORT_E_FAIL;
}

XPortResult XPortBridge::GetLocalAddress(uint32_t& address)
{
    ServerReference server = FetchServer();
    return server ? server->GetLocalAddress(address) : XPORT_ADDRESS_NO_SERVER;
}

XPortResult XPortBridge::StreamSend(uint32_t connection, const XPortBufferSegment* segments, uint32_t sendOption)
{
    ServerReference server = FetchServer();
    if (server == nullptr)
        return XPORT_SEND_FAILED;
    // The segments are joined into one contiguous buffer that lives until the server call returns.
    std::vector<uint8_t> packet(XPortSegmentsLength(segments));
    XPortGatherSegments(segments, packet.data());
    return server->StreamSend(connection, sendOption, packet.data(), static_cast<uint32_t>(packet.size()));
}

XPortResult XPortBridge::DatagramSend(uint8_t application, uint32_t address, uint16_t port,
                                      const XPortBufferSegment* segments)
{
    // The guard comes before the fetch, so a datagram send that got past it holds off Shutdown
    // until it is done.
    XPortGuardHoldC guard(m_datagramSendGuard, m_options.guardWaitMs);
    if (!guard.Held())
        return XPORT_SEND_FAILED;
    ServerReference server = FetchServer();
    if (server == nullptr)
        return XPORT_SEND_FAILED;
    std::vector<uint8_t> packet(XPortSegmentsLength(segments));
    XPortGatherSegments(segments, packet.data());
    return server->DatagramSend(application, address, port, packet.data(), static_cast<uint32_t>(packet.size()));
}

XPortResult XPortBridge::Receive(uint8_t application, XPortPacketRecord& record, bool stream)
{
    const XPortResult failure = stream ? XPORT_STREAM_RECEIVE_FAILED : XPORT_DATAGRAM_RECEIVE_FAILED;
    // Streams and datagrams use separate guards, so the two receive threads do not block each
    // other. The guard is kept while bad packets are skipped.
    XPortGuardHoldC guard(stream ? m_streamReceiveGuard : m_datagramReceiveGuard, m_options.guardWaitMs);
    if (!guard.Held())
        return failure;
    ServerReference server = FetchServer();
    if (server == nullptr)
        return failure;
    for (;;) {
        XPortPacketRecord taken;
        const XPortResult result =
            stream ? server->TakeStreamPacket(application, taken) : server->TakeDatagram(application, taken);
        // Ends the loop when the queue is empty as well, passing the server's code on and leaving
        // record untouched.
        if (XPortFailed(result))
            return result;
        const uint32_t length = XPortCheckedLength(taken.payload, taken.payloadLength);
        // Zero marks a bad length field. With one bad packet ahead of a good one, the first is
        // freed and counted, and the same call returns the second.
        if (length == 0) {
            XPortFreePayload(taken.payload);
            m_dropped.fetch_add(1);
            continue;
        }
        taken.payloadLength = length;
        // Read from the packet's own header, which is possible only because the length check above
        // has passed.
        taken.sourceApplication = XPortGetSenderId(taken.payload);
        taken.localApplication = application;
        record = taken;
        return XPORT_OK;
    }
}

XPortResult XPortBridge::StreamReceive(uint8_t application, XPortPacketRecord& record)
{
    return Receive(application, record, true);
}

XPortResult XPortBridge::DatagramReceive(uint8_t application, XPortPacketRecord& record)
{
    return Receive(application, record, false);
}

uint64_t XPortBridge::DroppedPackets() const { return m_dropped.load(); }

} // namespace Wyre2
