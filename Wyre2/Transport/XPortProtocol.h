#pragma once
// One protocol id of a transport: its endpoints, the dispatch of received
// records to them and, unless made without, the notify thread that hands
// queued records to the endpoints' listeners. Made and owned by XPort.
//
// Locks: the endpoint list lock (read side: dispatch, tick, notify, reads of
// the list; write side: add, remove dead, destroy); the thread-life lock,
// which the notify thread holds as reader for its whole life.

#include "Wyre2/Transport/XPortCodes.h"
#include "Wyre2/Transport/XPortEventC.h"
#include "Wyre2/Transport/XPortKinds.h"
#include "Wyre2/Transport/XPortPacketRecord.h"
#include "Wyre2/Transport/XPortRWLock.h"

#include "Platform/Clock.h"

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace Wyre2 {

class XPort;
class XPortEndpoint;

class XPortProtocol {
public:
    XPortProtocol(XPort& transport, uint8_t protocolId, XPortNotify notify);
    virtual ~XPortProtocol();
    XPortProtocol(const XPortProtocol&) = delete;
    XPortProtocol& operator=(const XPortProtocol&) = delete;

    virtual uint16_t GetLocalPort();
    uint32_t GetLocalAddress();
    uint8_t GetProtocolId() const { return m_protocolId; }
    bool FreeBuffer(void* buffer);
    virtual int Deliver(XPortPacketRecord& record) { return Dispatch(record); }
    virtual void Tick() = 0;
    // The option is not passed on.
    XPortResult DatagramSend(uint32_t address, uint16_t port, uint32_t option, const XPortBufferSegment* segments);
    XPortResult StreamSend(uint32_t connection, const XPortBufferSegment* segments, uint32_t sendOption);
    XPortResult JoinGroup(uint32_t address, uint16_t port);
    XPortResult LeaveGroup(uint32_t address, uint16_t port);
    virtual void PacketProcessed() = 0;
    // 0 taken, 1 not taken (the caller frees), 2 busy (offer it again).
    virtual int Dispatch(XPortPacketRecord& record) = 0;

    // Starts the notify thread (not with XPortNotify::NO_NOTIFY) and waits
    // until it runs.
    void StartNotify();
    // Wakes the notify thread.
    void Wake();
    // Takes the list's write lock.
    void AddEndpoint(XPortEndpoint* endpoint);
    // Deletes dead endpoints; takes the list's write lock.
    void RemoveDeadEndpoints();
    // Endpoints in the list (dead ones too); takes the list's read lock.
    size_t EndpointCount();

    XPort& Transport() { return m_transport; }
    Platform::IClockC& Clock();

protected:
    // Runs fn for every endpoint that is not dead, under the list's read
    // lock; false when the lock was not taken.
    bool ForLiveEndpoints(const std::function<void(XPortEndpoint&)>& fn);
    // Stops the notify thread and deletes every endpoint; the derived
    // destructors call it first (endpoints call back into the protocol).
    void Shutdown();

    XPortRWLock m_listLock;
    std::vector<XPortEndpoint*> m_endpoints;

private:
    void NotifyThread();

    XPort& m_transport;
    const uint8_t m_protocolId;
    const XPortNotify m_notify;
    XPortEventC m_started;
    XPortEventC m_wake;
    std::atomic<bool> m_stop{false};
    XPortRWLock m_threadLife;
    std::thread m_notifyThread;
    bool m_shutDown = false;
};

} // namespace Wyre2
