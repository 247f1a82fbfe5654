/*
 * Each listener call becomes a heap-allocated event holding copies of its arguments, and the
 * queue's worker later makes the same call on the target from those copies. The five listener
 * methods meet in Post, which builds the event, and part again in Queue::Process, which switches
 * on its kind. An event has one owner at a time: Post until the queue accepts it, then the queue,
 * whose Process or Discard deletes it.
 */
#include "Acn/Connection/CQueuedDiscoveryListener.h"

#include <new>

CQueuedDiscoveryListener::CQueuedDiscoveryListener(IDiscoveryListener& target) : m_target(target), m_queue(*this) {}

CQueuedDiscoveryListener::~CQueuedDiscoveryListener()
{
    // Process reaches the target through this object, so the worker has to end while the members
    // still exist. Queue's own destructor calls Shutdown again, so a second call must stay
    // harmless.
    m_queue.Shutdown();
}

bool CQueuedDiscoveryListener::Start(int32_t threadPriority)
{
    return m_queue.Start(false, threadPriority, -1);
}

const void* CQueuedDiscoveryListener::Event::Record() const
{
    // The result points into the event itself and dies with it: a target that wants to keep the
    // record must copy it during the call.
    if (dmp)
        return &*dmp;
    if (test)
        return &*test;
    return nullptr;
}

void CQueuedDiscoveryListener::Post(Kind kind, uint32_t context, uint16_t protocol, int32_t handle, const CID& cid,
                                    const CIPAddr& address, const void* record, bool wasDiscovered)
{
    // A failed allocation drops the call instead of throwing into discovery. The initialisers
    // follow the field order of Event, and the last two leave both records empty.
    auto* event = new (std::nothrow) Event{kind, context, protocol, handle, cid, address, wasDiscovered, {}, {}};
    if (event == nullptr)
        return;
    // The record is untyped, so the protocol alone picks the cast and must match what the caller
    // passes. For other protocols nothing is copied and the target gets a null record.
    if (record != nullptr && protocol == DISCOVERY_PROTOCOL_DMP)
        event->dmp = *static_cast<const DmpDiscoveryRecord*>(record);
    else if (record != nullptr && protocol == DISCOVERY_PROTOCOL_TEST)
        event->test = *static_cast<const TestDiscoveryRecord*>(record);
    // A refused event still belongs to this method. An accepted one must not be touched again, as
    // the worker may already have deleted it.
    if (!m_queue.Post(event))
        delete event;
}

void CQueuedDiscoveryListener::Queue::Process(void* record)
{
    const auto* event = static_cast<Event*>(record);
    if (event == nullptr)
        return;
    IDiscoveryListener& target = m_owner.m_target;
    const void* data = event->Record();
    switch (event->kind) {
    case Kind::MANUALLY_ADDED:
        target.OnManuallyAdded(event->context, event->protocol, event->handle, event->cid, event->address, data);
        break;
    case Kind::DISCOVERED:
        target.OnDiscovered(event->context, event->protocol, event->handle, event->cid, event->address, data);
        break;
    case Kind::INACTIVE:
        target.OnInactive(event->context, event->protocol, event->handle, event->cid, event->address, data,
                          event->wasDiscovered);
        break;
    case Kind::EXPIRED:
        target.OnExpired(event->context, event->protocol, event->handle, event->cid, event->address, data,
                         event->wasDiscovered);
        break;
    case Kind::REMOVED:
        target.OnRemoved(event->context, event->protocol, event->handle, event->cid, event->address, data,
                         event->wasDiscovered);
        break;
    }
    // Only now, because data and the references given to the target point into the event.
    delete event;
}

void CQueuedDiscoveryListener::OnManuallyAdded(uint32_t context, uint16_t protocol, int32_t handle, const CID& cid,
                                               const CIPAddr& address, const void* record)
{
    // The false is a filler: Process does not pass wasDiscovered on for this kind, nor for
    // DISCOVERED.
    Post(Kind::MANUALLY_ADDED, context, protocol, handle, cid, address, record, false);
}

void CQueuedDiscoveryListener::OnDiscovered(uint32_t context, uint16_t protocol, int32_t handle, const CID& cid,
                                            const CIPAddr& address, const void* record)
{
    Post(Kind::DISCOVERED, context, protocol, handle, cid, address, record, false);
}

void CQueuedDiscoveryListener::OnInactive(uint32_t context, uint16_t protocol, int32_t handle, const CID& cid,
                                          const CIPAddr& address, const void* record, bool wasDiscovered)
{
    Post(Kind::INACTIVE, context, protocol, handle, cid, address, record, wasDiscovered);
}

void CQueuedDiscoveryListener::OnExpired(uint32_t context, uint16_t protocol, int32_t handle, const CID& cid,
                                         const CIPAddr& address, const void* record, bool wasDiscovered)
{
    Post(Kind::EXPIRED, context, protocol, handle, cid, address, record, wasDiscovered);
}

void CQueuedDiscoveryListener::OnRemoved(uint32_t context, uint16_t protocol, int32_t handle, const CID& cid,
                                         const CIPAddr& address, const void* record, bool wasDiscovered)
{
    Post(Kind::REMOVED, context, protocol, handle, cid, address, record, wasDiscovered);
}
