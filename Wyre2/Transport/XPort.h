#pragma once
// The transport object of a node of the older network line: registers the
// node with the transport server through the bridge, runs the threads that
// take received packets from the bridge and dispatch them by protocol id
// (byte 0), and owns the protocol objects that services get by id.
//
// Threads: a stream and a datagram receive thread and the reaper (from
// Open), the tick thread (from the first stream protocol). Each holds the
// thread-life lock as reader while it runs; Close takes it as writer (all
// threads ended) before the map lock. The protocol map is read under the
// map lock's read side (Dispatch, tick, reaper) and changed under its write
// side (protocol requests, Close). Every public operation may be called
// from any thread.

#include "Wyre2/Transport/XPortBridge.h"
#include "Wyre2/Transport/XPortKinds.h"
#include "Wyre2/Transport/XPortRWLock.h"
#include "Wyre2/Transport/XPortStreamProtocol.h"

#include "Platform/Clock.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace Wyre2 {

class XPortDatagramProtocol;
class XPortProtocol;

struct XPortOptionsC {
    uint32_t receiveWaitMs = 10;   // longest wait of the receive threads for an arrival event
    uint32_t tickPeriodMs = 100;
    uint32_t reaperPeriodMs = 500;
};

class XPort {
public:
    // Packets a receive thread takes in one round.
    static constexpr int RECEIVE_BATCH = 10;

    XPort(XPortBridge& bridge, Platform::IClockC& clock, XPortOptionsC options = {});
    // Closes an open transport and deletes the protocols.
    virtual ~XPort();
    XPort(const XPort&) = delete;
    XPort& operator=(const XPort&) = delete;

    // Registers the application (in: the id asked for, out: the id given)
    // and starts the threads; the bridge's code, E_FAIL when a thread cannot
    // be made.
    XPortResult Open(uint8_t& applicationId, uint8_t kind, uint16_t port, uint32_t valueA, uint32_t valueB);
    // Ends the threads and deletes the protocols when open; then, open or
    // not, shuts the application down through the bridge.
    XPortResult Close();

    // The protocol of the id (made on first request, reference counted);
    // none when the map lock cannot be taken.
    virtual XPortDatagramProtocol* GetDatagramProtocol(uint8_t protocolId, XPortNotify notify);
    virtual XPortStreamProtocol* GetStreamProtocol(uint8_t protocolId, const XPortStreamSettingsC& settings);
    // The last release deletes the protocol.
    virtual void ReleaseProtocol(XPortProtocol* protocol);

    // Hands a received record to the protocol of its byte 0: 0 taken, 1 the
    // caller frees the payload (no such protocol, shorter than a header, or
    // the map lock not taken), 2 busy.
    int Dispatch(XPortPacketRecord& record);

    // One round of the tick thread and of the reaper (tests call them
    // directly with long periods).
    void TickProtocols();
    void RemoveDeadEndpoints();

    // Services of the protocols.
    uint32_t GetLocalAddress();
    bool FreeBuffer(void* buffer) { return XPortBridge::FreeBuffer(buffer); }
    XPortResult StreamSend(uint32_t connection, const XPortBufferSegment* segments, uint32_t sendOption);
    XPortResult DatagramSend(uint32_t address, uint16_t port, const XPortBufferSegment* segments);
    XPortResult JoinGroup(uint32_t address, uint16_t port);
    XPortResult LeaveGroup(uint32_t address, uint16_t port);
    XPortResult OpenListener(uint16_t port, uint32_t& handle);
    XPortResult CloseHandle(uint32_t handle);
    XPortResult Connect(uint32_t address, uint16_t port, uint8_t remoteApplication, uint32_t timeoutMs,
                        uint32_t& handle);
    uint16_t GetHandlePort(uint32_t handle);
    void AdjustOpenHandles(int step);
    void SignalProcessed(XPortDirection direction);

    uint8_t ApplicationId() const { return m_applicationId.load(); }
    uint16_t Port() const { return m_port.load(); }
    int32_t OpenHandles() const { return m_openHandles.load(); }
    bool IsClosed() const { return m_closed.load(); }
    Platform::IClockC& Clock() { return m_clock; }
    // Records dropped by Dispatch for a length under a header.
    uint64_t DroppedPackets() const { return m_dropped.load(); }

private:
    struct EntryS {
        XPortProtocol* protocol = nullptr;
        int references = 0;
    };

    void StreamReceiveThread();
    void DatagramReceiveThread();
    void TickThread();
    void ReaperThread();
    // Waits for the event (reset when it came) or, without one, until the
    // wait passes or the transport closes.
    void WaitForArrival(const std::shared_ptr<XPortEventC>& event);
    // Sleeps until ms passed or the transport closes.
    void SleepUnlessClosed(uint32_t ms);
    bool StartThread(void (XPort::*body)(), const char* label);
    void JoinThreads();
    XPortEventsC Events() const;
    XPortProtocol* FindOrMake(uint8_t protocolId, const std::function<XPortProtocol*()>& make);

    XPortBridge& m_bridge;
    Platform::IClockC& m_clock;
    const XPortOptionsC m_options;

    std::atomic<int32_t> m_openHandles{0};
    std::atomic<uint8_t> m_applicationId{0};
    std::atomic<uint16_t> m_port{XPORT_DEFAULT_PORT};
    std::atomic<bool> m_closed{true};
    std::map<uint8_t, EntryS> m_protocols;
    XPortRWLock m_mapLock;
    mutable std::mutex m_eventsMutex;
    XPortEventsC m_events;
    XPortRWLock m_threadLife;
    std::atomic<bool> m_tickThreadStarted{false};

    std::mutex m_threadMutex;  // m_threads and the close signal
    std::condition_variable m_closing;
    std::vector<std::thread> m_threads;
    std::atomic<uint64_t> m_dropped{0};
};

} // namespace Wyre2
