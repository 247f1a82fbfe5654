#pragma once
// The bridge between the older network line's transport and its transport
// server. One object per node (the console has one; tests make one per
// simulated node). Open starts the bridge thread, which makes the server
// object through the factory and owns it until Shutdown; every other
// thread reaches the server through the bridge's published reference
// (FetchServer), so any thread may call any operation once Open returned.
//
// Guards: datagram receives, stream receives and datagram sends each have a
// timed guard that serialises them; Shutdown takes all four guards (the
// stream send guard too) before it tears anything down.

#include "Wyre2/Transport/IXPortServerC.h"
#include "Wyre2/Transport/XPortTimedGuardC.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace Wyre2 {

struct XPortBridgeOptionsC {
    uint32_t guardWaitMs = 5000;       // receives, the datagram send, and Shutdown's receive guards
    uint32_t shutdownSendGuardWaitMs = 20000; // Shutdown's send guards
};

class XPortBridge {
public:
    explicit XPortBridge(XPortServerFactory factory, XPortBridgeOptionsC options = {});
    // Shuts down a bridge still open (application id as registered).
    ~XPortBridge();
    XPortBridge(const XPortBridge&) = delete;
    XPortBridge& operator=(const XPortBridge&) = delete;

    // Starts the bridge thread, waits until the server object exists and
    // registers the application. application: in 0, out the id given.
    // XPORT_ALREADY_REGISTERED while this bridge is open; a factory failure
    // is returned and no thread is left.
    XPortResult Open(uint8_t& application, const XPortRegistrationC& registration, XPortEventsC& events);
    // Unregisters, ends the bridge thread, drops the events. E_FAIL when a
    // guard stays held past its wait: then nothing is torn down and the
    // guards taken so far are given back. A bridge that is not open returns
    // XPORT_OK.
    XPortResult Shutdown(uint8_t application);
    bool IsOpen() const;

    XPortResult JoinGroup(uint8_t application, uint32_t address, uint16_t port);
    XPortResult LeaveGroup(uint8_t application, uint32_t address, uint16_t port);
    XPortResult OpenListener(uint8_t application, uint16_t port, uint32_t& handle);
    XPortResult Connect(uint8_t application, uint32_t address, uint16_t port, uint8_t remoteApplication,
                        uint32_t timeoutMs, uint32_t& handle);
    XPortResult CloseHandle(uint8_t application, uint32_t handle);
    XPortResult GetHandlePort(uint8_t application, uint32_t handle, uint32_t& port);
    XPortResult GetLocalAddress(uint32_t& address);

    static bool FreeBuffer(void* buffer) { return XPortFreePayload(buffer); }

    XPortResult StreamSend(uint32_t connection, const XPortBufferSegment* segments, uint32_t sendOption);
    XPortResult DatagramSend(uint8_t application, uint32_t address, uint16_t port,
                             const XPortBufferSegment* segments);
    // One packet per call: XPORT_OK with a filled record (the payload is the
    // caller's), or the failure code (XPORT_NOTHING_WAITING when none waits).
    // A packet whose length field is under a header or beyond what arrived
    // is freed and counted, and the next one is taken.
    XPortResult StreamReceive(uint8_t application, XPortPacketRecord& record);
    XPortResult DatagramReceive(uint8_t application, XPortPacketRecord& record);

    // Received packets dropped for a bad length field.
    uint64_t DroppedPackets() const;

private:
    using ServerReference = std::shared_ptr<IXPortServerC>;

    void BridgeThread();
    ServerReference FetchServer() const;
    // Ends the bridge thread (signal, join); m_lifeMutex held by the caller.
    void StopThread();
    XPortResult Receive(uint8_t application, XPortPacketRecord& record, bool stream);

    const XPortServerFactory m_factory;
    const XPortBridgeOptionsC m_options;

    // Serialises Open and Shutdown.
    std::mutex m_lifeMutex;
    std::thread m_thread;
    bool m_open = false;

    // What the bridge thread publishes (m_stateMutex).
    mutable std::mutex m_stateMutex;
    std::condition_variable m_stateChanged;
    bool m_ready = false;
    bool m_stop = false;
    XPortResult m_startResult = XPORT_OK;
    ServerReference m_server;

    XPortTimedGuardC m_datagramReceiveGuard;
    XPortTimedGuardC m_datagramSendGuard;
    XPortTimedGuardC m_streamReceiveGuard;
    XPortTimedGuardC m_streamSendGuard;

    XPortEventsC m_events;
    std::atomic<uint64_t> m_dropped{0};
};

} // namespace Wyre2
