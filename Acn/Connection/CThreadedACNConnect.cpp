/*
 * Each listener override packs its arguments into a heap-allocated Event and posts it; the
 * worker's EventQueue::Process passes it to Handle, which calls the base class's method for that
 * kind. The context argument is not kept, so the base class gets 0 for it. An accepted event is
 * freed by Process or Discard, a refused one by Post. The discard counter is atomic because
 * posting threads and the queue's discarding can both raise it.
 */
#include "Acn/Connection/CThreadedACNConnect.h"

// One posted listener call: the kind (the listener operation) and its
// arguments, copied by value.
struct CThreadedACNConnect::Event {
    // The number in a name is not its value: RESERVED_9 is 7, while 9 is SESSION_EXPIRED. A new
    // kind needs a posting method and a case in Handle, since a kind without a case would be
    // dropped there silently and not counted.
    enum Kind : int32_t {
        INTERFACE_DOWN = 0,
        SESSIONS_OWNER_INFO = 1,
        SESSIONS_MEMBER_INFO = 2,
        LEADER_SOCKET_FAILURE = 3,
        MEMBER_CONNECTED = 4,
        MEMBER_DISCONNECTED = 5,
        RESERVED_6 = 6,
        RESERVED_9 = 7,
        LOST_SEQUENCE = 8,
        SESSION_EXPIRED = 9,
        JOIN_REQUEST = 10,
        CONNECT_REQUEST = 11,
        DISCONNECT_REQUEST = 12,
        MEMBER_LEFT = 13,
        MEMBER_LOST = 14,
    };
    // The constructor sets kind, session and handle. The other fields keep these defaults unless
    // the posting method fills them, so Handle should read only what the event's kind sets.
    Kind kind = INTERFACE_DOWN;
    int32_t interfaceIndex = -1;
    CSessionID session;
    int32_t handle = -1;
    uint32_t reason = 0;
    uint32_t flag = 0;
    // Only the pointer is kept: the request must stay valid until the worker has handled the
    // event, and deleting the event does not free it.
    CSDTJoinRequest* join = nullptr;
    // Sessions replies only.
    CID first;
    // The leader, set for SESSIONS_MEMBER_INFO only; first holds the sender for both replies.
    CID second;
    uint16_t channel = 0;
    uint16_t memberId = 0;
    uint16_t reciprocalChannel = 0;
    uint32_t protocol = 0;
    CIPAddr source;
    CIPAddr downstream;

    Event(Kind eventKind, int32_t eventHandle, const CSessionID& eventSession)
        : kind(eventKind), session(eventSession), handle(eventHandle)
    {
    }
};

CThreadedACNConnect::CThreadedACNConnect(Platform::IClockC& clock, uint32_t seed)
    : CACNConnect(clock, seed), m_queue(*this)
{
}

CThreadedACNConnect::~CThreadedACNConnect()
{
    // Ends the worker while the base class and the counter are still whole, as Handle calls into
    // the one and Discard writes the other. m_queue is declared last for the same reason: it is
    // destroyed before the members it uses.
    m_queue.Shutdown();
}

void CThreadedACNConnect::EventQueue::Process(void* record)
{
    if (record == nullptr)
        return;
    auto* event = static_cast<Event*>(record);
    // The event is passed by reference and freed right after, so a handler must copy whatever it
    // wants to keep.
    m_owner.Handle(*event);
    delete event;
}

void CThreadedACNConnect::EventQueue::Discard(void* record)
{
    delete static_cast<Event*>(record);
    m_owner.m_discarded.fetch_add(1);
}

// An event that goes unhandled is counted once: here when the queue refuses it, or in
// EventQueue::Discard when the queue had accepted it and gives it up.
bool CThreadedACNConnect::Post(Event* event)
{
    // After a successful post the event belongs to the worker and may already be gone, so nothing
    // may read it here.
    if (m_queue.Post(event))
        return true;
    delete event;
    m_discarded.fetch_add(1);
    return false;
}

// Runs on the worker thread. The calls must name CACNConnect: an unqualified call would reach this
// class's override, which would post the event again and never handle it.
void CThreadedACNConnect::Handle(const Event& event)
{
    switch (event.kind) {
    case Event::INTERFACE_DOWN:
        CACNConnect::OnInterfaceDown(0, event.interfaceIndex);
        break;
    case Event::SESSIONS_OWNER_INFO:
        CACNConnect::OnSessionsOwnerInfo(0, event.first, event.channel, event.protocol, event.source,
                                         event.downstream);
        break;
    case Event::SESSIONS_MEMBER_INFO:
        CACNConnect::OnSessionsMemberInfo(0, event.first, event.second, event.channel, event.memberId,
                                          event.reciprocalChannel, event.protocol, event.source, event.downstream);
        break;
    case Event::LEADER_SOCKET_FAILURE:
        CACNConnect::OnLeaderSocketFailure(0, event.session);
        break;
    case Event::MEMBER_CONNECTED:
        CACNConnect::OnMemberConnected(0, event.handle, event.session);
        break;
    case Event::MEMBER_DISCONNECTED:
        CACNConnect::OnMemberDisconnected(0, event.handle, event.session, event.reason, event.flag);
        break;
    case Event::RESERVED_6:
        CACNConnect::OnReserved6(0, event.handle, event.session);
        break;
    case Event::RESERVED_9:
        CACNConnect::OnReserved9(0, event.handle, event.session);
        break;
    case Event::LOST_SEQUENCE:
        CACNConnect::OnLostSequence(0, event.handle, event.session);
        break;
    case Event::SESSION_EXPIRED:
        CACNConnect::OnSessionExpired(0, event.handle, event.session);
        break;
    case Event::JOIN_REQUEST:
        // The session is not passed on for this kind; it was posted with a default one.
        CACNConnect::OnJoinRequest(0, event.handle, event.join);
        break;
    case Event::CONNECT_REQUEST:
        CACNConnect::OnConnectRequest(0, event.handle, event.session);
        break;
    case Event::DISCONNECT_REQUEST:
        CACNConnect::OnDisconnectRequest(0, event.handle, event.session);
        break;
    case Event::MEMBER_LEFT:
        CACNConnect::OnMemberLeft(0, event.handle, event.session, event.reason);
        break;
    case Event::MEMBER_LOST:
        CACNConnect::OnMemberLost(0, event.handle, event.session);
        break;
    }
}

void CThreadedACNConnect::OnInterfaceDown(uint32_t, int32_t interfaceIndex)
{
    // This kind has no member or session, so -1 and an empty session fill the constructor's
    // arguments. For interface 2 the event holds handle -1 and interfaceIndex 2, and Handle calls
    // OnInterfaceDown(0, 2).
    auto* event = new Event(Event::INTERFACE_DOWN, -1, CSessionID());
    event->interfaceIndex = interfaceIndex;
    Post(event);
}

void CThreadedACNConnect::OnSessionsOwnerInfo(uint32_t, const CID& sender, uint16_t channel, uint32_t protocol,
                                              const CIPAddr& source, const CIPAddr& downstream)
{
    auto* event = new Event(Event::SESSIONS_OWNER_INFO, -1, CSessionID());
    // The arguments are references that need to be valid only during this call, hence the copies.
    event->first = sender;
    event->channel = channel;
    event->protocol = protocol;
    event->source = source;
    event->downstream = downstream;
    Post(event);
}

void CThreadedACNConnect::OnSessionsMemberInfo(uint32_t, const CID& sender, const CID& leader, uint16_t channel,
                                               uint16_t memberId, uint16_t reciprocalChannel, uint32_t protocol,
                                               const CIPAddr& source, const CIPAddr& downstream)
{
    auto* event = new Event(Event::SESSIONS_MEMBER_INFO, -1, CSessionID());
    // Handle passes first as the sender and second as the leader; both are CIDs, so swapping them
    // would still compile.
    event->first = sender;
    event->second = leader;
    event->channel = channel;
    event->memberId = memberId;
    event->reciprocalChannel = reciprocalChannel;
    event->protocol = protocol;
    event->source = source;
    event->downstream = downstream;
    Post(event);
}

void CThreadedACNConnect::OnLeaderSocketFailure(uint32_t, const CSessionID& session)
{
    // Post's result is ignored because the listener call has no way to report it; a refused event
    // shows only in the discard count.
    Post(new Event(Event::LEADER_SOCKET_FAILURE, -1, session));
}

void CThreadedACNConnect::OnMemberConnected(uint32_t, int32_t member, const CSessionID& session)
{
    Post(new Event(Event::MEMBER_CONNECTED, member, session));
}

void CThreadedACNConnect::OnMemberDisconnected(uint32_t, int32_t member, const CSessionID& session, uint32_t reason,
                                               uint32_t flag)
{
    auto* event = new Event(Event::MEMBER_DISCONNECTED, member, session);
    // All fields must be set before Post, since the worker can handle and free the event at once.
    event->reason = reason;
    event->flag = flag;
    Post(event);
}

void CThreadedACNConnect::OnReserved6(uint32_t, int32_t member, const CSessionID& session)
{
    Post(new Event(Event::RESERVED_6, member, session));
}

void CThreadedACNConnect::OnMemberLeft(uint32_t, int32_t member, const CSessionID& session, uint32_t reason)
{
    auto* event = new Event(Event::MEMBER_LEFT, member, session);
    event->reason = reason;
    Post(event);
}

void CThreadedACNConnect::OnMemberLost(uint32_t, int32_t member, const CSessionID& session)
{
    Post(new Event(Event::MEMBER_LOST, member, session));
}

void CThreadedACNConnect::OnReserved9(uint32_t, int32_t member, const CSessionID& session)
{
    Post(new Event(Event::RESERVED_9, member, session));
}

void CThreadedACNConnect::OnLostSequence(uint32_t, int32_t member, const CSessionID& session)
{
    Post(new Event(Event::LOST_SEQUENCE, member, session));
}

void CThreadedACNConnect::OnSessionExpired(uint32_t, int32_t member, const CSessionID& session)
{
    Post(new Event(Event::SESSION_EXPIRED, member, session));
}

void CThreadedACNConnect::OnJoinRequest(uint32_t, int32_t member, CSDTJoinRequest* request)
{
    auto* event = new Event(Event::JOIN_REQUEST, member, CSessionID());
    event->join = request;
    Post(event);
}

void CThreadedACNConnect::OnConnectRequest(uint32_t, int32_t member, const CSessionID& session)
{
    Post(new Event(Event::CONNECT_REQUEST, member, session));
}

void CThreadedACNConnect::OnDisconnectRequest(uint32_t, int32_t member, const CSessionID& session)
{
    Post(new Event(Event::DISCONNECT_REQUEST, member, session));
}

bool CThreadedACNConnect::Start(CACNLog* log, void* logContext, IDiscovery* discovery, ISDT* sdt, IDMPLibrary* dmp,
                                int32_t threadPriority, int32_t lockTimeoutMs)
{
    // The worker comes first, so that a listener call arriving while the manager starts finds a
    // queue that takes it. Without a worker the manager is not started at all.
    if (!m_queue.Start(false, threadPriority, lockTimeoutMs))
        return false;
    return CACNConnect::Start(log, logContext, discovery, sdt, dmp);
}

void CThreadedACNConnect::Stop()
{
    // With the worker stopped first, no handler runs while the manager's own Stop takes its state
    // down. Shutdown comes last so that events posted in between are discarded too.
    m_queue.Stop();
    CACNConnect::Stop();
    m_queue.Shutdown();
}

size_t CThreadedACNConnect::QueuedEventCount()
{
    // A snapshot: other threads may post, and the worker may take an event, before the caller
    // looks at the number.
    return m_queue.QueuedCount();
}
