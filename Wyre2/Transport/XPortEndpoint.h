#pragma once
// What a service of the node holds and talks through: a queue of received
// records that the transport's receive threads fill (Deliver), that the
// protocol's notify thread hands to the listener (NotifyNext) or that the
// owner pulls. Endpoints are made and owned by their protocol; CloseEndpoint
// marks one dead and the reaper deletes it.
//
// Locks: the queue has its own mutex (Enqueue, Take, QueuedCount take it);
// listener calls run under the recursive listener mutex, so SetListener
// never races a call in progress. Neither is held while the other is taken
// by the same call, except NotifyNext (listener mutex, then the queue's).

#include "Wyre2/Transport/XPortEventC.h"
#include "Wyre2/Transport/XPortKinds.h"
#include "Wyre2/Transport/XPortPacketRecord.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

namespace Wyre2 {

class XPortEndpointListener;
class XPortProtocol;

class XPortEndpoint {
public:
    XPortEndpoint(XPortProtocol& protocol, uint32_t capacity, XPortQueuePolicy policy);
    // Frees every queued payload.
    virtual ~XPortEndpoint();
    XPortEndpoint(const XPortEndpoint&) = delete;
    XPortEndpoint& operator=(const XPortEndpoint&) = delete;

    void SetListener(void* context, XPortEndpointListener* listener);
    bool FreeBuffer(void* buffer);
    virtual uint16_t GetLocalPort();
    virtual uint32_t GetLocalAddress();
    virtual bool IsUp() = 0;
    virtual int Deliver(XPortPacketRecord& record) = 0;
    // Hands at most one queued record to the listener (none without one).
    void NotifyNext();
    void SetAddress(uint32_t address);  // 0: the local address
    uint32_t GetAddress() const { return m_address.load(); }
    void SetPort(uint16_t port);        // 0: the local port
    uint16_t GetPort() const { return m_port.load(); }
    void SetRemoteApplication(uint8_t application) { m_remoteApplication.store(application); }
    uint8_t GetRemoteApplication() const { return m_remoteApplication.load(); }
    void SetState(int32_t state) { m_state.store(state); }
    int32_t GetState() const { return m_state.load(); }

    // Set by the protocol's CloseEndpoint: no more packets, no listener calls.
    void MarkDead() { m_dead.store(true); }
    bool IsDead() const { return m_dead.load(); }
    // An event of the owner's, set at every enqueue.
    void SetWakeEvent(std::shared_ptr<XPortEventC> event);

    // Queues the record; a full queue drops its oldest record (drop-oldest)
    // or refuses (false, queue unchanged).
    bool Enqueue(const XPortPacketRecord& record);
    bool Take(XPortPacketRecord& record);
    size_t QueuedCount() const;

    XPortProtocol& Protocol() { return m_protocol; }

protected:
    // Calls into the listener under the listener mutex (nothing without one
    // or when dead).
    void CallConnected();
    void CallClosed();
    void ListenerOf(XPortEndpointListener*& listener, void*& context);
    std::recursive_mutex& ListenerMutex() { return m_listenerMutex; }

    XPortProtocol& m_protocol;

private:
    std::recursive_mutex m_listenerMutex;
    XPortEndpointListener* m_listener = nullptr;
    void* m_listenerContext = nullptr;
    std::atomic<bool> m_dead{false};
    std::atomic<int32_t> m_state{0};
    std::atomic<uint32_t> m_address{0};
    std::atomic<uint16_t> m_port{0};
    std::atomic<uint8_t> m_remoteApplication{0};
    const XPortQueuePolicy m_policy;
    const uint32_t m_capacity;
    mutable std::mutex m_queueMutex;
    std::deque<XPortPacketRecord> m_queue;
    std::shared_ptr<XPortEventC> m_wakeEvent;
};

} // namespace Wyre2
