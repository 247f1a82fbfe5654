/*
 * Owns the local components, their sessions and the channels that carry them, and connects these
 * to the socket pool, discovery and the listener. Received datagrams and socket closures are
 * posted to m_queue, whose Process hands them to ProcessDatagram or SocketFailureLocked. Many
 * public calls take a LockScope first and give up when it is not granted, while the "Locked"
 * methods expect the lock to be held. Sessions are owned by m_led and m_joined, channels by
 * m_outbound and m_inbound, and a channel's slots only point at sessions, so a slot is cleared
 * when its session goes. Destroyed channels wait in m_graveyard, because a call inside them may
 * still be running. Start must succeed first, then the listener and protocol handlers must be set
 * before CreateComponent can work.
 */
#include "Acn/Sdt/CSDT.h"
#include "Acn/Sdt/CSDTLockScope.h"

#include "Acn/ACNLog.h"
#include "Acn/AcnTimer.h"
#include "Acn/RootLayer.h"

#include "Acn/Sdt/CSDTInboundChannel.h"
#include "Acn/Sdt/CSDTOutboundChannel.h"

#include <algorithm>
#include <ctime>
#include <iterator>

// One entry of the receive queue. A DATAGRAM entry carries the sender and the buffer it must give
// back; a SOCKET_CLOSED entry uses only socketId, with a null storage and length 0.
struct CSDT::ReceiveRecord {
    enum Kind : uint8_t { DATAGRAM = 0, SOCKET_CLOSED = 1 };
    Kind kind;
    int32_t socketId;
    CIPAddr sender;
    uint8_t* storage;
    uint32_t length;
};


namespace {

// Every early exit of CreateComponent after the lock is granted goes through here, so a plain
// false from that call can be explained from the log.
void LogCreateRefusal(CACNLog* log, void* context, const char* reason)
{
    ACNLogMessage(log, context, ACN_LOG_LEVEL_FAILURE, ACN_LOG_CATEGORY_LIBRARY, ACN_LOG_KIND_FAILURE,
                  "SDT Couldn't Create component -- %s", reason);
}

} // namespace

CSDT::CSDT(Platform::IClockC& clock) : m_clock(clock), m_queue(*this, clock)
{
    FillVectorHandlers(m_vectorHandlers);
}

CSDT::~CSDT()
{
    // Stop comes first so that the channels are torn down while m_queue and the tables still
    // exist. If Start never succeeded, or Stop already ran, CoreStop returns at once.
    Stop();
    m_queue.Shutdown();
}

// ---- Receive queue -------------------------------------------------------

void CSDT::ReceiveQueue::Process(void* record)
{
    // No LockScope is taken here although SocketFailureLocked is called directly, so the lock must
    // already be held when a record is processed.
    ReceiveRecord* work = static_cast<ReceiveRecord*>(record);
    if (work->kind == ReceiveRecord::DATAGRAM)
        m_owner.ProcessDatagram(work->sender, work->storage, work->length);
    else
        m_owner.SocketFailureLocked(work->socketId);
    // Channels buried while this record was handled are freed only now, when no call of theirs is
    // on the stack any more. Clearing earlier could delete a channel that is still executing.
    m_owner.m_graveyard.clear();
    delete work;
}

void CSDT::ReceiveQueue::Discard(void* record)
{
    // For a record that will not be processed: the datagram's buffer goes back to the socket
    // layer, since deleting the record does not free it.
    ReceiveRecord* work = static_cast<ReceiveRecord*>(record);
    if (work->kind == ReceiveRecord::DATAGRAM)
        m_owner.ReturnBuffer(work->storage, work->length);
    delete work;
}

// Takes charge of buffer. The record carries it once posted; when the queue refuses the post, the
// buffer is returned and the record deleted here, so neither leaks.
void CSDT::Received(int32_t socketId, const CIPAddr& sender, uint8_t* buffer, uint32_t length)
{
    ReceiveRecord* record = new ReceiveRecord{ReceiveRecord::DATAGRAM, socketId, sender, buffer, length};
    if (!m_queue.Post(record)) {
        ReturnBuffer(buffer, length);
        delete record;
    }
}

void CSDT::SocketClosed(int32_t socketId)
{
    ReceiveRecord* record = new ReceiveRecord{ReceiveRecord::SOCKET_CLOSED, socketId, CIPAddr(), nullptr, 0};
    if (!m_queue.Post(record))
        delete record;
}

void CSDT::ReturnBuffer(uint8_t* buffer, uint32_t length)
{
    // CoreStop leaves m_sockets set, so buffers can still be returned after the channels are gone.
    // Before the first CoreStart there is no socket layer and the call does nothing.
    if (buffer != nullptr && m_sockets != nullptr)
        m_sockets->ReleaseBuffer(buffer, length);
}

size_t CSDT::OpenJoinRequests()
{
    LockScope lock(*this, false);
    return m_requests.size();
}

// ---- Start and stop --------------------------------------------------------

bool CSDT::Start(const SdtStartOptions& options)
{
    // The queue starts before the lock is taken for CoreStart, and its own failure ends the start
    // before any socket is opened.
    if (!m_queue.Start(true, options.threadPriority, options.lockTimeoutMs))
        return false;
    LockScope lock(*this, true);
    return lock.Granted() && CoreStart(options);
}

bool CSDT::CoreStart(const SdtStartOptions& options)
{
    // Options are checked before m_started, so bad options fail even on a running instance. An
    // interfaceCount of 0 passes.
    if (options.interfaceCount < 0 || options.log == nullptr || options.multicast == nullptr ||
        options.discovery == nullptr || options.sockets == nullptr)
        return false;
    // A second start succeeds without applying the new options; they take effect only after a
    // Stop.
    if (m_started)
        return true;
    // Paired with EndTimerPeriod, which runs either in the failure branch below or in CoreStop.
    // Keep the calls balanced when adding an exit.
    BeginTimerPeriod();
    // Keeps the low 16 bits of the clock in seconds: 1700000000 is 0x6553F100, which gives 0xF100
    // (61696). Each new CSDTComponent receives this seed.
    m_seed = static_cast<uint16_t>(std::time(nullptr) & 0xFFFF);
    // A start forgets any earlier listener, so SetSessionListener must be called after Start;
    // until then CreateComponent refuses. The protocol handlers are not reset here.
    m_listener = nullptr;
    m_listenerContext = 0;
    m_log = options.log;
    m_logContext = options.logContext;
    m_multicast = options.multicast;
    m_discovery = options.discovery;
    m_sockets = options.sockets;
    // On failure everything is undone on the spot, including sockets that did open. m_started is
    // still false, so a later CoreStop would skip this cleanup.
    if (!m_pool.Start(m_log, m_logContext, m_sockets, this, options.interfaces, options.interfaceCount,
                      options.port)) {
        m_pool.CloseAll();
        EndTimerPeriod();
        return false;
    }
    m_started = true;
    return true;
}

void CSDT::Stop()
{
    // The thread ends cooperatively: a record in hand finishes, the rest stay
    // queued, and later posts are refused (their buffers go back at once).
    m_queue.Stop();
    {
        LockScope lock(*this, true);
        CoreStop();
    }
    m_queue.Shutdown();
}

void CSDT::CoreStop()
{
    if (!m_started)
        return;
    // Cleared before the teardown, so a repeated CoreStop finds nothing to do and the timer period
    // is ended once.
    m_started = false;
    // Walks by index because DestroyComponentLocked empties the slot but never shrinks the vector.
    // The handle is rebuilt from the index by setting LOCAL_HANDLE_BIT, and the two wildcards
    // match every session of the component.
    for (size_t i = 0; i < m_components.size(); ++i) {
        if (m_components[i] != nullptr)
            DestroyComponentLocked(static_cast<int32_t>(i) | LOCAL_HANDLE_BIT, -1, SDT_PROTOCOL_ALL, false);
    }
    m_components.clear();
    // What is left: channels no component's session holds (kept by a
    // partner, or without a session of a component).
    for (auto* map : {&m_inbound, &m_outbound}) {
        // The ids are copied because destroying a channel erases it from the map being walked, and
        // may take others with it, hence the fresh lookup for each id.
        for (const CChannelID& id : ChannelIds(*map)) {
            const auto found = map->find(id);
            if (found == map->end())
                continue;
            // The slots are emptied first because DestroyEmptyOutbound refuses a channel that
            // still holds a session. The records themselves stay in m_led and m_joined until after
            // this loop.
            for (uint32_t protocol = 0; protocol < SDT_PROTOCOL_COUNT; ++protocol)
                found->second->Clear(protocol);
            if (map == &m_inbound)
                DestroyInboundChannel(id);
            else
                DestroyEmptyOutbound(id, true);
        }
    }
    m_led.clear();
    m_joined.clear();
    // The channels destroyed above are still parked here; this frees them.
    m_graveyard.clear();
    m_requests.clear();
    m_touched.clear();
    EndTimerPeriod();
    // The sockets close last because Bury still releases receive sockets through the pool while
    // channels are destroyed.
    m_pool.CloseAll();
}

// ---- Listener, handlers, policy ---------------------------------------------

bool CSDT::SetSessionListener(ISDTSessionListener* listener, uint32_t context)
{
    LockScope lock(*this, true);
    if (!lock.Granted())
        return false;
    // The listener is kept as a plain pointer and not owned, so it must outlive its use here. Null
    // is accepted and makes CreateComponent refuse again.
    m_listener = listener;
    m_listenerContext = context;
    return true;
}

bool CSDT::SetProtocolHandler(uint16_t protocol, ISDTProtocolHandler* handler)
{
    // The range check keeps the index inside m_handlers. A null handler is stored like any other
    // and makes CreateComponent refuse that protocol.
    LockScope lock(*this, true);
    if (!lock.Granted() || protocol >= SDT_PROTOCOL_COUNT)
        return false;
    m_handlers[protocol] = handler;
    return true;
}

void CSDT::SetReciprocalJoinRefusal(bool refuse, uint32_t code)
{
    // Without the lock neither value changes, so the flag and its code are updated as a pair.
    LockScope lock(*this, true);
    if (!lock.Granted())
        return;
    m_refuseReciprocalJoins = refuse;
    m_reciprocalRefuseCode = code;
}

void CSDT::SetIgnoreReciprocalJoins(bool ignore)
{
    LockScope lock(*this, true);
    if (lock.Granted())
        m_ignoreReciprocalJoins = ignore;
}

void CSDT::SetAlwaysReciprocalJoin(bool always)
{
    LockScope lock(*this, true);
    if (lock.Granted())
        m_alwaysReciprocalJoin = always;
}

// ---- Components ------------------------------------------------------------

bool CSDT::CreateComponent(const CID& cid, int32_t interfaceIndex, uint16_t protocol, const void* record,
                           int32_t& handle)
{
    LockScope lock(*this, true);
    if (!lock.Granted())
        return false;
    // An interface of -1 is refused because DestroyComponentLocked reads it as "all interfaces"; a
    // component registered under it could not be addressed on its own.
    if (protocol >= SDT_PROTOCOL_COUNT || interfaceIndex == -1) {
        LogCreateRefusal(m_log, m_logContext, "protocol or iface invalid.");
        return false;
    }
    if (m_listener == nullptr) {
        LogCreateRefusal(m_log, m_logContext,
                         "No session notification callback registered -- was ACNConnect or somesuch started?");
        return false;
    }
    if (m_handlers[protocol] == nullptr) {
        LogCreateRefusal(m_log, m_logContext, "No callback registered for the protocol on startup");
        return false;
    }
    CIPAddr address;
    if (!m_pool.GetStandardAddress(interfaceIndex, address)) {
        LogCreateRefusal(m_log, m_logContext, "No standard socket set up for that interface on startup");
        return false;
    }
    // The address registered with discovery is the interface's standard socket address, tagged
    // with the interface index.
    address.SetInterface(interfaceIndex);
    // Stays -1 unless discovery fills it in. The result is then used as a table index, so only a
    // handle that passes IsLocalHandle is accepted.
    int32_t registered = -1;
    if (m_discovery == nullptr || !m_discovery->RegisterLocal(cid, address, protocol, record, registered) ||
        !IsLocalHandle(registered)) {
        LogCreateRefusal(m_log, m_logContext, "Couldn't register that protocol in discovery");
        return false;
    }
    // The handle without LOCAL_HANDLE_BIT is the slot number. With low bits 5 and an empty table,
    // the vector grows to 6 entries and slots 0 to 4 stay null, which the lookups treat as "no
    // component".
    const size_t index = static_cast<size_t>(registered & ~LOCAL_HANDLE_BIT);
    if (index >= m_components.size())
        m_components.resize(index + 1);
    // When discovery returns a handle already in use, the existing component and its sessions are
    // kept and only gain another registration.
    if (m_components[index] == nullptr)
        m_components[index] = std::make_unique<CSDTComponent>(m_seed);
    m_components[index]->AddRegistration(protocol, static_cast<uint32_t>(interfaceIndex));
    handle = registered;
    return true;
}

void CSDT::DestroyComponent(int32_t handle, int32_t interfaceIndex, uint16_t protocol, bool notify)
{
    LockScope lock(*this, true);
    if (lock.Granted())
        DestroyComponentLocked(handle, interfaceIndex, protocol, notify);
}

// Ends the matching sessions, led ones first, then reports the handle inactive to discovery, and
// frees the component once its last registration is gone. An unknown handle is ignored. The caller
// must hold the lock.
void CSDT::DestroyComponentLocked(int32_t handle, int32_t interfaceIndex, uint16_t protocol, bool notify)
{
    CSDTComponent* component = FindComponent(handle);
    if (component == nullptr)
        return;
    component->RemoveRegistration(protocol, interfaceIndex);
    // Either wildcard alone selects all sessions of the component; otherwise interface and
    // protocol must both match. A session on interface 2 survives a call for interface 1.
    const bool all = protocol == SDT_PROTOCOL_ALL || interfaceIndex == -1;
    auto matches = [&](const CSessionID& session) {
        return all || (session.Interface() == interfaceIndex && session.Protocol() == protocol);
    };
    // Copies: the walks change the sets.
    const std::set<CSessionID> led = component->LedSessions();
    for (const CSessionID& session : led) {
        if (matches(session))
            DestroySessionLocked(session);
    }
    const std::set<CSessionID> joined = component->JoinedSessions();
    for (const CSessionID& session : joined) {
        if (!matches(session))
            continue;
        LeaveSessionLocked(handle, session, 1);
        // Also when the leave found no channel to tell.
        DropJoinedMember(handle, session);
    }
    // Discovery is told after the sessions have ended, so the departure is still handled while the
    // handle is registered there.
    if (m_discovery != nullptr)
        m_discovery->SetInactive(handle, interfaceIndex, protocol, notify);
    // Only the slot is emptied, so the other components keep their indexes and handles. The
    // component pointer dangles from here on.
    if (!component->HasRegistrations())
        m_components[static_cast<size_t>(handle & ~LOCAL_HANDLE_BIT)].reset();
}

bool CSDT::GetComponentCID(int32_t handle, CID& cid) const
{
    // Takes no lock itself. The handle must name a live component in this table before discovery
    // is asked, so a remote or destroyed handle gives false and leaves cid alone.
    if (!IsLocalHandle(handle) || m_discovery == nullptr)
        return false;
    const size_t index = static_cast<size_t>(handle & ~LOCAL_HANDLE_BIT);
    if (index >= m_components.size() || m_components[index] == nullptr)
        return false;
    return m_discovery->GetCID(handle, cid);
}

// ---- Tables ----------------------------------------------------------------

CSDTComponent* CSDT::FindComponent(int32_t handle)
{
    if (!IsLocalHandle(handle))
        return nullptr;
    // Null covers a handle past the end of the table as well as a slot that is empty or was freed.
    const size_t index = static_cast<size_t>(handle & ~LOCAL_HANDLE_BIT);
    return index < m_components.size() ? m_components[index].get() : nullptr;
}

bool CSDT::AddOutboundChannel(std::unique_ptr<CSDTChannel> channel)
{
    // Copied before the move, since the channel can no longer be asked for its id once it is
    // handed to the map.
    const CChannelID id = channel->Id();
    WakeTick();
    // A duplicate id leaves the existing channel in place, returns false and destroys the new one,
    // so callers must not keep a pointer to it in that case.
    return m_outbound.emplace(id, std::move(channel)).second;
}

bool CSDT::AddInboundChannel(std::unique_ptr<CSDTChannel> channel)
{
    const CChannelID id = channel->Id();
    WakeTick();
    return m_inbound.emplace(id, std::move(channel)).second;
}

CSDTChannel* CSDT::FindOutbound(const CSessionID& session) const
{
    // The key leaves out the protocol: sessions with the same leader, interface and number but
    // different protocols share one channel and are told apart by its slots.
    const auto found = m_outbound.find(CChannelID::OfSession(session));
    return found == m_outbound.end() ? nullptr : found->second.get();
}

CSDTChannel* CSDT::FindInbound(const CSessionID& session) const
{
    const auto found = m_inbound.find(CChannelID::OfSession(session));
    return found == m_inbound.end() ? nullptr : found->second.get();
}

CSDTChannel* CSDT::FindChannel(const CSessionID& session)
{
    // A session with a local leader is looked up among the outbound channels only, even if an
    // inbound channel has the same id.
    return IsLocalHandle(session.Leader()) ? FindOutbound(session) : FindInbound(session);
}

CSDTSession* CSDT::FindLedSession(const CSessionID& session)
{
    // The channel's slot is tried first. The map answers when the channel is gone or its slot is
    // empty while the record still exists.
    if (CSDTChannel* channel = FindOutbound(session)) {
        if (CSDTSession* record = channel->Slot(session.Protocol()))
            return record;
    }
    const auto found = m_led.find(session);
    return found == m_led.end() ? nullptr : found->second.get();
}

CSDTSession* CSDT::FindJoinedSession(const CSessionID& session)
{
    if (CSDTChannel* channel = FindInbound(session)) {
        if (CSDTSession* record = channel->Slot(session.Protocol()))
            return record;
    }
    const auto found = m_joined.find(session);
    return found == m_joined.end() ? nullptr : found->second.get();
}

CSDTSession* CSDT::AddLedSession(const CSessionID& session, bool shareable)
{
    CSDTComponent* leader = FindComponent(session.Leader());
    CSDTChannel* channel = FindOutbound(session);
    // Everything is checked before anything is stored, so a null result leaves no trace. The
    // leader must be a live local component, the outbound channel must exist and the session must
    // be new.
    if (leader == nullptr || channel == nullptr || m_led.count(session) != 0 ||
        !channel->CanTake(session.Protocol(), shareable))
        return nullptr;
    auto record = std::make_unique<CSDTSession>(session, static_cast<ISDTSessionOwner*>(this));
    CSDTSession* added = record.get();
    // The channel gets a plain pointer while m_led takes ownership. The record's address does not
    // change when the unique_ptr moves into the map.
    channel->Set(session.Protocol(), added, shareable);
    m_led.emplace(session, std::move(record));
    WakeTick();
    leader->LedSessions().insert(session);
    return added;
}

// Adds a local member to a session led elsewhere in the inbound table. The first member creates
// the record; a second one joins the same record, and shareable no longer matters then.
CSDTSession* CSDT::AddJoinedMember(int32_t member, const CSessionID& session, bool shareable)
{
    CSDTComponent* component = FindComponent(member);
    CSDTChannel* channel = FindInbound(session);
    if (component == nullptr || channel == nullptr)
        return nullptr;
    CSDTSession* record = FindJoinedSession(session);
    if (record == nullptr) {
        if (!channel->CanTake(session.Protocol(), shareable))
            return nullptr;
        auto made = std::make_unique<CSDTSession>(session, static_cast<ISDTSessionOwner*>(this));
        record = made.get();
        channel->Set(session.Protocol(), record, shareable);
        m_joined.emplace(session, std::move(made));
        WakeTick();
    }
    record->MemberConnected(member);
    component->JoinedSessions().insert(session);
    return record;
}

void CSDT::DropLedSession(const CSessionID& session)
{
    // Frees the record while session is still needed below, so session must not be a reference
    // into that record.
    m_led.erase(session);
    if (CSDTChannel* channel = FindOutbound(session)) {
        channel->Clear(session.Protocol());
        // An outbound channel does not outlive its last led session here: forced skips the check
        // for partners that still carry sessions.
        if (channel->SessionCount() == 0)
            DestroyEmptyOutbound(channel->Id(), true);
    }
    if (CSDTComponent* leader = FindComponent(session.Leader()))
        leader->LedSessions().erase(session);
}

void CSDT::DropJoinedMember(int32_t member, const CSessionID& session)
{
    // Erases from the component's own set, so session must not refer to an element of it.
    // DestroyComponentLocked passes elements of a copy for this reason.
    if (CSDTComponent* component = FindComponent(member))
        component->JoinedSessions().erase(session);
    CSDTSession* record = FindJoinedSession(session);
    if (record == nullptr)
        return;
    record->RemoveMember(member);
    // The record lives until its last connected member leaves: with two local members, the first
    // drop stops here and the second clears the slot and frees it.
    if (!record->Connected().empty())
        return;
    // The slot is cleared before the record is freed. The inbound channel itself stays in the map
    // and is collected by Tick once it is empty.
    if (CSDTChannel* channel = FindInbound(session))
        channel->Clear(session.Protocol());
    m_joined.erase(session);
}

// ---- Tick and socket failure -------------------------------------------------

void CSDT::Tick()
{
    LockScope lock(*this, true);
    if (!lock.Granted())
        return;
    // Read once, so all sessions and channels of this pass are judged against the same time.
    const uint32_t now = m_clock.Milliseconds();
    // Expiry may reach the listener only; the maps stay as they are.
    for (auto& entry : m_led)
        entry.second->ExpirePending(now);
    for (auto& entry : m_joined)
        entry.second->ExpirePending(now);
    // What a channel reports may destroy channels, itself or others: each
    // is looked up again before it is ticked.
    for (const CChannelID& id : ChannelIds(m_outbound))
        if (const auto found = m_outbound.find(id); found != m_outbound.end())
            found->second->Tick(now);
    for (const CChannelID& id : ChannelIds(m_inbound))
        if (const auto found = m_inbound.find(id); found != m_inbound.end())
            found->second->Tick(now);
    // Inbound channels without local members and without sessions are collected first and
    // destroyed afterwards, because destroying erases from the map the loop is walking.
    std::vector<CChannelID> empty;
    for (const auto& [id, channel] : m_inbound) {
        if (!channel->HasLocalMembers() && channel->SessionCount() == 0)
            empty.push_back(id);
    }
    for (const CChannelID& id : empty)
        DestroyInboundChannel(id);
}

std::optional<uint32_t> CSDT::TickDueInMs()
{
    LockScope lock(*this, false);
    if (!lock.Granted())
        return std::nullopt;
    // No value means there is nothing to tick, and WakeTick signals when that changes. With
    // anything in the four tables the answer is 0, a tick due at once.
    if (m_led.empty() && m_joined.empty() && m_outbound.empty() && m_inbound.empty())
        return std::nullopt;
    return 0;
}

void CSDT::SetTickWake(std::function<void()> wake)
{
    // Guarded by its own mutex, so the callback can be replaced without waiting for the main lock.
    std::lock_guard<std::mutex> lock(m_tickWakeMutex);
    m_tickWake = std::move(wake);
}

void CSDT::WakeTick()
{
    std::lock_guard<std::mutex> lock(m_tickWakeMutex);
    if (m_tickWake)
        m_tickWake();
}

void CSDT::HandleSocketFailure(int32_t socketId)
{
    LockScope lock(*this, true);
    if (lock.Granted())
        SocketFailureLocked(socketId);
}

void CSDT::SocketFailureLocked(int32_t socketId)
{
    int32_t interfaceIndex = -1;
    // A socket that belongs to an interface is reported to the listener before it is closed. For
    // any other socket only the channels using it are told.
    if (m_pool.FindInterfaceOfSocket(socketId, interfaceIndex)) {
        if (m_listener != nullptr)
            m_listener->OnInterfaceDown(m_listenerContext, interfaceIndex);
        m_pool.CloseStandard(socketId);
    }
    // Telling a channel may destroy channels: each is looked up again.
    for (auto* map : {&m_outbound, &m_inbound}) {
        for (const CChannelID& id : ChannelIds(*map)) {
            const auto found = map->find(id);
            if (found != map->end() && found->second->UsesSocket(socketId))
                found->second->SocketFailed(socketId);
        }
    }
}

// ---- Queries ------------------------------------------------------------------

int32_t CSDT::GetInterfaceCount(bool withSocketOnly)
{
    LockScope lock(*this, false);
    if (!lock.Granted())
        return 0;
    // A result of 0 can also mean that the lock was not granted.
    return withSocketOnly ? m_pool.CountStandard() : m_pool.InterfaceCount();
}

int32_t CSDT::GetSockets(bool standard, int32_t* ids, int32_t capacity)
{
    LockScope lock(*this, false);
    if (!lock.Granted())
        return 0;
    return standard ? m_pool.ListStandard(ids, capacity) : m_pool.ListReceive(ids, capacity);
}

int32_t CSDT::GetConnectedCount(const CSessionID& session)
{
    LockScope lock(*this, false);
    if (!lock.Granted())
        return -1;
    const CSDTSession* record = FindLedSession(session);
    // Only sessions led here are found; -1 means no such session or no lock, while 0 is a real
    // count of a session nobody is connected to.
    return record == nullptr ? -1 : static_cast<int32_t>(record->Connected().size());
}

int32_t CSDT::GetMemberCount(const CSessionID& session)
{
    LockScope lock(*this, false);
    if (!lock.Granted())
        return -1;
    const CSDTSession* record = FindLedSession(session);
    // Counts Joined(), where GetConnectedCount counts Connected(), so the two can differ for one
    // session.
    return record == nullptr ? -1 : static_cast<int32_t>(record->Joined().size());
}

bool CSDT::GetChannelParams(const CSessionID& session, int32_t handle, SDTChannelParams& params)
{
    LockScope lock(*this, false);
    if (!lock.Granted() || !IsLocalHandle(handle))
        return false;
    // The leader's view is the outbound channel, any other local handle's view is the inbound one.
    // This matters when leader and member are both local.
    const CSDTChannel* channel = handle == session.Leader() ? FindOutbound(session) : FindInbound(session);
    return channel != nullptr && channel->GetParams(handle, params);
}

bool CSDT::IsConnected(int32_t handle, const CSessionID& session)
{
    LockScope lock(*this, false);
    if (!lock.Granted())
        return false;
    // If the session is led here, that record's answer is final and the joined record is not
    // consulted.
    if (const CSDTSession* record = FindLedSession(session))
        return record->IsConnected(handle);
    const CSDTSession* record = FindJoinedSession(session);
    return record != nullptr && record->IsConnected(handle);
}

bool CSDT::IsChannelMember(int32_t handle, const CSessionID& session)
{
    LockScope lock(*this, false);
    if (!lock.Granted())
        return false;
    // Looks at outbound channels only, so the answer is false for a session whose channel is not
    // led here.
    const CSDTChannel* channel = FindOutbound(session);
    return channel != nullptr && channel->HasMember(handle);
}

int32_t CSDT::GetLeaderBacklog(const CSessionID& session)
{
    LockScope lock(*this, false);
    if (!lock.Granted())
        return -1;
    const CSDTChannel* channel = FindOutbound(session);
    return channel == nullptr ? -1 : channel->Backlog(-1);
}

int32_t CSDT::GetLeaderBacklogTo(const CSessionID& session, int32_t member)
{
    LockScope lock(*this, false);
    if (!lock.Granted())
        return -1;
    CSDTChannel* channel = FindOutbound(session);
    CSDTOutboundChannel* outbound = channel == nullptr ? nullptr : channel->AsOutbound();
    return outbound == nullptr ? -1 : outbound->Unacknowledged(member);
}

int32_t CSDT::GetMemberBacklog(int32_t handle, const CSessionID& session)
{
    LockScope lock(*this, false);
    if (!lock.Granted())
        return -1;
    const CSDTChannel* channel = FindInbound(session);
    return channel == nullptr ? -1 : channel->Backlog(handle);
}

uint32_t CSDT::GetMaxMessageSize(int32_t, const CSessionID&)
{
    // The limit is the same for every session, so no lock or lookup is needed.
    return MAX_MESSAGE_SIZE;
}

// ---- Sending ------------------------------------------------------------------

CSDTChannel* CSDT::SendChannel(int32_t handle, const CSessionID& session, int32_t& destination,
                               uint16_t& association, bool passThrough)
{
    if (!IsLocalHandle(handle))
        return nullptr;
    // The leader sends on its own channel, with association 0 and the destination untouched.
    if (handle == session.Leader()) {
        association = 0;
        return FindOutbound(session);
    }
    // A member sends on its reciprocal channel towards the leader.
    if (!passThrough) {
        // A member can only address the leader. For leader L and session number 7, destination -1
        // becomes L and association becomes 7; any destination other than L gives null. With
        // passThrough the destination is neither filled in nor checked.
        if (destination == -1)
            destination = session.Leader();
        else if (destination != session.Leader())
            return nullptr;
    }
    association = session.Number();
    CSDTChannel* inbound = FindInbound(session);
    return inbound == nullptr ? nullptr : inbound->ReciprocalChannel(handle);
}

bool CSDT::Send(int32_t handle, const CSessionID& session, int32_t destination, const uint8_t* data,
                uint32_t length, const SdtSendOptions& options)
{
    LockScope lock(*this, true);
    if (!lock.Granted())
        return false;
    uint16_t association = 0;
    CSDTChannel* channel = SendChannel(handle, session, destination, association, false);
    if (channel == nullptr)
        return false;
    const bool sent = channel->SendData(session.Protocol(), destination, association, data, length,
                                        options.delivery == SdtDelivery::RELIABLE, options.queueCopy);
    // Flushes even when SendData failed, so messages queued earlier still go out. The result
    // reports only this message, not the flush.
    if (options.flushAfter)
        channel->FlushQueue();
    return sent;
}

bool CSDT::FlushAndSend(int32_t handle, const CSessionID& session, int32_t destination, const uint8_t* data,
                        uint32_t length, SdtDelivery delivery)
{
    LockScope lock(*this, true);
    if (!lock.Granted())
        return false;
    uint16_t association = 0;
    // Passes passThrough, so a member's destination reaches SendNow exactly as the caller gave it.
    CSDTChannel* channel = SendChannel(handle, session, destination, association, true);
    return channel != nullptr && channel->SendNow(session.Protocol(), destination, association, data, length,
                                                  delivery == SdtDelivery::RELIABLE);
}

bool CSDT::Flush(int32_t handle, const CSessionID& session)
{
    LockScope lock(*this, true);
    if (!lock.Granted())
        return false;
    // Placeholders that SendChannel requires; a flush concerns the whole channel and uses neither
    // value.
    int32_t destination = -1;
    uint16_t association = 0;
    CSDTChannel* channel = SendChannel(handle, session, destination, association, true);
    return channel != nullptr && channel->FlushQueue();
}

void CSDT::ReleaseData(CSDTPacket* packet)
{
    if (packet == nullptr)
        return;
    // Storage has two origins: an out-of-sequence copy is a heap array of its own, anything else
    // is a receive buffer owned by the socket layer. Mixing them up would free memory through the
    // wrong owner. The packet is deleted last because it is read until then.
    delete[] packet->Entries();
    if (packet->IsOutOfSequenceCopy())
        delete[] packet->Storage();
    else
        ReturnBuffer(packet->Storage(), packet->Length());
    delete packet;
}

// ---- Channel bookkeeping ------------------------------------------------------

std::vector<CChannelID> CSDT::ChannelIds(const std::map<CChannelID, std::unique_ptr<CSDTChannel>>& map)
{
    // A snapshot for walks that may destroy channels. An id in it can be stale by the time it is
    // reached, so callers look each one up again.
    std::vector<CChannelID> ids;
    ids.reserve(map.size());
    for (const auto& [id, channel] : map)
        ids.push_back(id);
    return ids;
}

CSDTOutboundChannel* CSDT::OutboundOf(const CChannelID& id) const
{
    const auto found = m_outbound.find(id);
    // Null both when the id is unknown and when the channel found is not of the outbound type.
    return found == m_outbound.end() ? nullptr : found->second->AsOutbound();
}

CSDTInboundChannel* CSDT::InboundOf(const CChannelID& id) const
{
    const auto found = m_inbound.find(id);
    return found == m_inbound.end() ? nullptr : found->second->AsInbound();
}

std::vector<CSessionID> CSDT::ConnectedSessions(const CSDTChannel& channel, int32_t member) const
{
    // Returns ids by value, so the caller can drop these sessions while going through the list.
    // Only the DMP and TEST slots are examined.
    std::vector<CSessionID> sessions;
    for (uint16_t protocol : {SDT_PROTOCOL_DMP, SDT_PROTOCOL_TEST}) {
        const CSDTSession* record = channel.Slot(protocol);
        if (record != nullptr && record->IsConnected(member))
            sessions.push_back(record->Id());
    }
    return sessions;
}

void CSDT::LogInfo(const char* format, int32_t handle) const
{
    // The format must take exactly one unsigned argument. A handle of -1 arrives as 4294967295, or
    // FFFFFFFF in hex.
    ACNLogMessage(m_log, m_logContext, ACN_LOG_LEVEL_PACKET, ACN_LOG_CATEGORY_LIBRARY, ACN_LOG_KIND_PROGRESS, format,
                  static_cast<unsigned>(handle));
}

void CSDT::Bury(std::map<CChannelID, std::unique_ptr<CSDTChannel>>& map,
                std::map<CChannelID, std::unique_ptr<CSDTChannel>>::iterator at)
{
    // Moved out before the erase, which would otherwise delete the channel at once, possibly
    // beneath its own running method. It is freed when m_graveyard is next cleared, and the
    // iterator is dead after this call.
    std::unique_ptr<CSDTChannel> channel = std::move(at->second);
    map.erase(at);
    if (channel->HasReceiveAddress())
        m_pool.ReleaseReceiveSocket(channel->ReceiveAddress(), false);
    m_graveyard.push_back(std::move(channel));
}

// Does nothing while the channel holds a session. Without forced it also stays as long as a
// member's partner inbound channel carries sessions, since that member still needs it as the way
// back.
void CSDT::DestroyEmptyOutbound(const CChannelID& id, bool forced)
{
    const auto found = m_outbound.find(id);
    if (found == m_outbound.end() || found->second->SessionCount() != 0)
        return;
    CSDTOutboundChannel* channel = found->second->AsOutbound();
    if (channel != nullptr && !forced) {
        for (int32_t member : channel->MemberKeys()) {
            const CSDTInboundChannel* partner = channel->MemberPartner(member);
            if (partner != nullptr && partner->SessionCount() != 0)
                return;
        }
    }
    if (channel != nullptr) {
        // The members are dropped first, then each inbound channel forgets its plain pointer to
        // this one. A pointer left behind would dangle once the graveyard is cleared.
        channel->LeaveAll();
        for (auto& [inboundId, inbound] : m_inbound)
            if (CSDTInboundChannel* link = inbound->AsInbound())
                link->ForgetReciprocal(channel);
    }
    Bury(m_outbound, found);
}

void CSDT::DestroyInboundChannel(const CChannelID& id)
{
    const auto found = m_inbound.find(id);
    if (found == m_inbound.end())
        return;
    CSDTInboundChannel* channel = found->second->AsInbound();
    if (channel != nullptr) {
        // May lead back into this method and bury the channel. The pointer stays usable below
        // because buried channels are not freed at once.
        channel->RemoveAllMembers(true, 1);
        for (auto& [outboundId, outbound] : m_outbound)
            if (CSDTOutboundChannel* link = outbound->AsOutbound())
                link->ForgetPartner(channel);
        // m_touched holds plain pointers too, so the channel is taken out before it can be freed.
        m_touched.erase(std::remove(m_touched.begin(), m_touched.end(), channel), m_touched.end());
    }
    // The members' removal may have destroyed it already.
    const auto again = m_inbound.find(id);
    if (again != m_inbound.end())
        Bury(m_inbound, again);
}

// ---- Simple pass-throughs to the channels ------------------------------------

void CSDT::SetChannelParams(const CSessionID& session, const SDTChannelParams& params, int32_t member)
{
    LockScope lock(*this, true);
    if (!lock.Granted())
        return;
    CSDTChannel* found = FindOutbound(session);
    CSDTOutboundChannel* channel = found == nullptr ? nullptr : found->AsOutbound();
    // With member -1 the given params are passed on. For a single member a null pointer is passed
    // instead and params is not used.
    if (channel != nullptr)
        channel->SendChannelParams(member == -1 ? &params : nullptr, member);
}

void CSDT::RequestAcks(const int32_t* members, int32_t count, const CSessionID& session)
{
    LockScope lock(*this, true);
    if (!lock.Granted())
        return;
    CSDTChannel* found = FindOutbound(session);
    if (CSDTOutboundChannel* channel = found == nullptr ? nullptr : found->AsOutbound())
        channel->AskForAcks(members, count);
}

void CSDT::PurgeRetransmissions(const CSessionID& session)
{
    LockScope lock(*this, true);
    if (!lock.Granted())
        return;
    CSDTChannel* found = FindOutbound(session);
    if (CSDTOutboundChannel* channel = found == nullptr ? nullptr : found->AsOutbound())
        channel->PurgeRetransmissions();
}

void CSDT::StopAcks(int32_t member, const CSessionID& session)
{
    LockScope lock(*this, true);
    if (!lock.Granted())
        return;
    // Stopping acks concerns the member's side, so the inbound channel is used here, unlike the
    // three calls above, which act on the leader's outbound channel.
    CSDTChannel* found = FindInbound(session);
    if (CSDTInboundChannel* channel = found == nullptr ? nullptr : found->AsInbound())
        channel->StopAcks(member);
}
