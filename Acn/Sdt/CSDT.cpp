#include "Acn/Sdt/CSDT.h"

#include "Acn/ACNLog.h"
#include "Acn/AcnTimer.h"
#include "Acn/RootLayer.h"

#include <ctime>
#include <iterator>

struct CSDT::ReceiveRecord {
    enum Kind : uint8_t { DATAGRAM = 0, SOCKET_CLOSED = 1 };
    Kind kind;
    int32_t socketId;
    CIPAddr sender;
    uint8_t* storage;
    uint32_t length;
};

class CSDT::LockScope {
public:
    LockScope(CSDT& sdt, bool exclusive) : m_lock(sdt.m_queue.GetRecordLock()), m_exclusive(exclusive)
    {
        if (m_lock != nullptr)
            m_granted = exclusive ? m_lock->WriteLock(-1) : m_lock->ReadLock(-1);
    }
    ~LockScope()
    {
        if (m_lock == nullptr || !m_granted)
            return;
        if (m_exclusive)
            m_lock->Release();
        else
            m_lock->ReadUnlock();
    }
    LockScope(const LockScope&) = delete;
    LockScope& operator=(const LockScope&) = delete;
    bool Granted() const { return m_granted; }

private:
    CSemaphore* m_lock;
    bool m_exclusive;
    bool m_granted = true;
};

namespace {

void LogCreateRefusal(CACNLog* log, void* context, const char* reason)
{
    ACNLogMessage(log, context, ACN_LOG_LEVEL_FAILURE, ACN_LOG_CATEGORY_LIBRARY, ACN_LOG_KIND_FAILURE,
                  "SDT Couldn't Create component -- %s", reason);
}

// Hands the SDT root PDUs of a datagram to the block check.
class SdtRootCheckC : public IRootLayerHandler {
public:
    SdtRootCheckC(int32_t interfaceIndex, SdtCheckCounts& counts) : m_interface(interfaceIndex), m_counts(counts) {}
    void OnRootPDU(uint32_t protocol, const CID&, bool, const uint8_t* data, uint32_t length) override
    {
        if (protocol == ACN_PROTOCOL_SDT)
            CheckSdtBlock(data, length, m_interface, m_counts);
    }

private:
    int32_t m_interface;
    SdtCheckCounts& m_counts;
};

} // namespace

CSDT::CSDT(Platform::IClockC& clock) : m_clock(clock), m_queue(*this, clock) {}

CSDT::~CSDT()
{
    Stop();
    m_queue.Shutdown();
}

// ---- Receive queue -------------------------------------------------------

void CSDT::ReceiveQueue::Process(void* record)
{
    ReceiveRecord* work = static_cast<ReceiveRecord*>(record);
    if (work->kind == ReceiveRecord::DATAGRAM)
        m_owner.ProcessDatagram(work->sender, work->storage, work->length);
    else
        m_owner.SocketFailureLocked(work->socketId);
    delete work;
}

void CSDT::ReceiveQueue::Discard(void* record)
{
    ReceiveRecord* work = static_cast<ReceiveRecord*>(record);
    if (work->kind == ReceiveRecord::DATAGRAM)
        m_owner.ReturnBuffer(work->storage, work->length);
    delete work;
}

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
    if (buffer != nullptr && m_sockets != nullptr)
        m_sockets->ReleaseBuffer(buffer, length);
}

void CSDT::ProcessDatagram(const CIPAddr& sender, uint8_t* buffer, uint32_t length)
{
    // Each PDU is checked against its rule; the vectors' handlers come with
    // the session flows. The buffer goes back once the walk is done.
    SdtRootCheckC check(sender.GetInterface(), m_receiveCounts);
    WalkRootLayer(buffer, length, check, m_log, m_logContext);
    ReturnBuffer(buffer, length);
}

SdtCheckCounts CSDT::ReceiveCounts()
{
    LockScope lock(*this, false);
    return m_receiveCounts;
}

// ---- Start and stop --------------------------------------------------------

bool CSDT::Start(const SdtStartOptions& options)
{
    if (!m_queue.Start(true, options.threadPriority, options.lockTimeoutMs))
        return false;
    LockScope lock(*this, true);
    return lock.Granted() && CoreStart(options);
}

bool CSDT::CoreStart(const SdtStartOptions& options)
{
    if (options.interfaceCount < 0 || options.log == nullptr || options.multicast == nullptr ||
        options.discovery == nullptr || options.sockets == nullptr)
        return false;
    if (m_started)
        return true;
    BeginTimerPeriod();
    m_seed = static_cast<uint16_t>(std::time(nullptr) & 0xFFFF);
    m_listener = nullptr;
    m_listenerContext = 0;
    m_log = options.log;
    m_logContext = options.logContext;
    m_multicast = options.multicast;
    m_discovery = options.discovery;
    m_sockets = options.sockets;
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
    m_started = false;
    for (size_t i = 0; i < m_components.size(); ++i) {
        if (m_components[i] != nullptr)
            DestroyComponentLocked(static_cast<int32_t>(i) | LOCAL_HANDLE_BIT, -1, SDT_PROTOCOL_ALL, false);
    }
    m_components.clear();
    m_led.clear();
    m_joined.clear();
    m_outbound.clear();
    m_inbound.clear();
    EndTimerPeriod();
    m_pool.CloseAll();
}

// ---- Listener, handlers, policy ---------------------------------------------

bool CSDT::SetSessionListener(ISDTSessionListener* listener, uint32_t context)
{
    LockScope lock(*this, true);
    if (!lock.Granted())
        return false;
    m_listener = listener;
    m_listenerContext = context;
    return true;
}

bool CSDT::SetProtocolHandler(uint16_t protocol, ISDTProtocolHandler* handler)
{
    LockScope lock(*this, true);
    if (!lock.Granted() || protocol >= SDT_PROTOCOL_COUNT)
        return false;
    m_handlers[protocol] = handler;
    return true;
}

void CSDT::SetReciprocalJoinRefusal(bool refuse, uint32_t code)
{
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
    address.SetInterface(interfaceIndex);
    int32_t registered = -1;
    if (m_discovery == nullptr || !m_discovery->RegisterLocal(cid, address, protocol, record, registered) ||
        !IsLocalHandle(registered)) {
        LogCreateRefusal(m_log, m_logContext, "Couldn't register that protocol in discovery");
        return false;
    }
    const size_t index = static_cast<size_t>(registered & ~LOCAL_HANDLE_BIT);
    if (index >= m_components.size())
        m_components.resize(index + 1);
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

void CSDT::DestroyComponentLocked(int32_t handle, int32_t interfaceIndex, uint16_t protocol, bool notify)
{
    CSDTComponent* component = FindComponent(handle);
    if (component == nullptr)
        return;
    component->RemoveRegistration(protocol, interfaceIndex);
    const bool all = protocol == SDT_PROTOCOL_ALL || interfaceIndex == -1;
    auto matches = [&](const CSessionID& session) {
        return all || (session.Interface() == interfaceIndex && session.Protocol() == protocol);
    };
    // Copies: the walks change the sets.
    const std::set<CSessionID> led = component->LedSessions();
    for (const CSessionID& session : led) {
        if (matches(session))
            DropLedSession(session);
    }
    const std::set<CSessionID> joined = component->JoinedSessions();
    for (const CSessionID& session : joined) {
        if (matches(session))
            DropJoinedMember(handle, session);
    }
    if (m_discovery != nullptr)
        m_discovery->SetInactive(handle, interfaceIndex, protocol, notify);
    if (!component->HasRegistrations())
        m_components[static_cast<size_t>(handle & ~LOCAL_HANDLE_BIT)].reset();
}

bool CSDT::GetComponentCID(int32_t handle, CID& cid) const
{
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
    const size_t index = static_cast<size_t>(handle & ~LOCAL_HANDLE_BIT);
    return index < m_components.size() ? m_components[index].get() : nullptr;
}

bool CSDT::AddOutboundChannel(std::unique_ptr<CSDTChannel> channel)
{
    const CChannelID id = channel->Id();
    return m_outbound.emplace(id, std::move(channel)).second;
}

bool CSDT::AddInboundChannel(std::unique_ptr<CSDTChannel> channel)
{
    const CChannelID id = channel->Id();
    return m_inbound.emplace(id, std::move(channel)).second;
}

CSDTChannel* CSDT::FindOutbound(const CSessionID& session) const
{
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
    return IsLocalHandle(session.Leader()) ? FindOutbound(session) : FindInbound(session);
}

CSDTSession* CSDT::FindLedSession(const CSessionID& session)
{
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
    if (leader == nullptr || channel == nullptr || m_led.count(session) != 0 ||
        !channel->CanTake(session.Protocol(), shareable))
        return nullptr;
    auto record = std::make_unique<CSDTSession>(session, static_cast<ISDTSessionOwner*>(this));
    CSDTSession* added = record.get();
    channel->Set(session.Protocol(), added, shareable);
    m_led.emplace(session, std::move(record));
    leader->LedSessions().insert(session);
    return added;
}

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
    }
    record->MemberConnected(member);
    component->JoinedSessions().insert(session);
    return record;
}

void CSDT::DropLedSession(const CSessionID& session)
{
    m_led.erase(session);
    const auto channel = m_outbound.find(CChannelID::OfSession(session));
    if (channel != m_outbound.end()) {
        channel->second->Clear(session.Protocol());
        if (channel->second->SessionCount() == 0)
            m_outbound.erase(channel);
    }
    if (CSDTComponent* leader = FindComponent(session.Leader()))
        leader->LedSessions().erase(session);
}

void CSDT::DropJoinedMember(int32_t member, const CSessionID& session)
{
    if (CSDTComponent* component = FindComponent(member))
        component->JoinedSessions().erase(session);
    CSDTSession* record = FindJoinedSession(session);
    if (record == nullptr)
        return;
    record->RemoveMember(member);
    if (!record->Connected().empty())
        return;
    if (CSDTChannel* channel = FindInbound(session))
        channel->Clear(session.Protocol());
    m_joined.erase(session);
}

void CSDT::OnConnectTimeout(const CSessionID& session, int32_t member)
{
    if (m_listener != nullptr)
        m_listener->OnMemberDisconnected(m_listenerContext, member, session, 12, 1);
}

// ---- Tick and socket failure -------------------------------------------------

void CSDT::Tick()
{
    LockScope lock(*this, true);
    if (!lock.Granted())
        return;
    const uint32_t now = m_clock.Milliseconds();
    // Expiry may reach the listener only; the maps stay as they are.
    for (auto& entry : m_led)
        entry.second->ExpirePending(now);
    for (auto& entry : m_joined)
        entry.second->ExpirePending(now);
    // A channel may leave its map while it ticks: advance first.
    for (auto channel = m_outbound.begin(); channel != m_outbound.end();)
        (channel++)->second->Tick(now);
    for (auto channel = m_inbound.begin(); channel != m_inbound.end();)
        (channel++)->second->Tick(now);
    for (auto channel = m_inbound.begin(); channel != m_inbound.end();) {
        if (!channel->second->HasLocalMembers() && channel->second->SessionCount() == 0)
            channel = m_inbound.erase(channel);
        else
            ++channel;
    }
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
    if (m_pool.FindInterfaceOfSocket(socketId, interfaceIndex)) {
        if (m_listener != nullptr)
            m_listener->OnInterfaceDown(m_listenerContext, interfaceIndex);
        m_pool.CloseStandard(socketId);
    }
    // Telling a channel may destroy it: the walk moves on first.
    for (auto channel = m_outbound.begin(); channel != m_outbound.end();) {
        CSDTChannel* told = (channel++)->second.get();
        if (told->UsesSocket(socketId))
            told->SocketFailed(socketId);
    }
    for (auto channel = m_inbound.begin(); channel != m_inbound.end();) {
        CSDTChannel* told = (channel++)->second.get();
        if (told->UsesSocket(socketId))
            told->SocketFailed(socketId);
    }
}

// ---- Queries ------------------------------------------------------------------

int32_t CSDT::GetInterfaceCount(bool withSocketOnly)
{
    LockScope lock(*this, false);
    if (!lock.Granted())
        return 0;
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
    return record == nullptr ? -1 : static_cast<int32_t>(record->Connected().size());
}

int32_t CSDT::GetMemberCount(const CSessionID& session)
{
    LockScope lock(*this, false);
    if (!lock.Granted())
        return -1;
    const CSDTSession* record = FindLedSession(session);
    return record == nullptr ? -1 : static_cast<int32_t>(record->Joined().size());
}

bool CSDT::GetChannelParams(const CSessionID& session, int32_t handle, SDTChannelParams& params)
{
    LockScope lock(*this, false);
    if (!lock.Granted() || !IsLocalHandle(handle))
        return false;
    const CSDTChannel* channel = handle == session.Leader() ? FindOutbound(session) : FindInbound(session);
    return channel != nullptr && channel->GetParams(handle, params);
}

bool CSDT::IsConnected(int32_t handle, const CSessionID& session)
{
    LockScope lock(*this, false);
    if (!lock.Granted())
        return false;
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
    return MAX_MESSAGE_SIZE;
}

// ---- Sending ------------------------------------------------------------------

CSDTChannel* CSDT::SendChannel(int32_t handle, const CSessionID& session, int32_t& destination,
                               uint16_t& association, bool passThrough)
{
    if (!IsLocalHandle(handle))
        return nullptr;
    if (handle == session.Leader()) {
        association = 0;
        return FindOutbound(session);
    }
    // A member sends on its reciprocal channel towards the leader.
    if (!passThrough) {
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
    CSDTChannel* channel = SendChannel(handle, session, destination, association, true);
    return channel != nullptr && channel->SendNow(session.Protocol(), destination, association, data, length,
                                                  delivery == SdtDelivery::RELIABLE);
}

bool CSDT::Flush(int32_t handle, const CSessionID& session)
{
    LockScope lock(*this, true);
    if (!lock.Granted())
        return false;
    int32_t destination = -1;
    uint16_t association = 0;
    CSDTChannel* channel = SendChannel(handle, session, destination, association, true);
    return channel != nullptr && channel->FlushQueue();
}

void CSDT::ReleaseData(CSDTPacket* packet)
{
    if (packet == nullptr)
        return;
    delete[] packet->Entries();
    if (packet->IsOutOfSequenceCopy())
        delete[] packet->Storage();
    else
        ReturnBuffer(packet->Storage(), packet->Length());
    delete packet;
}

// ---- The session flows' operations ----------------------------------------------
// The leader and member flows (sessions, joins, connects and the SESSIONS
// queries) and the channels' own operations are not part of this library
// yet: their operations refuse (false) or do nothing.

void CSDT::RequestSessions(int32_t, int32_t) {}

bool CSDT::CreateSession(int32_t, int32_t, uint16_t, CSessionID&, const SdtSessionOptions&)
{
    return false;
}

void CSDT::DestroySession(const CSessionID&) {}

void CSDT::SetChannelParams(const CSessionID&, const SDTChannelParams&, int32_t) {}

bool CSDT::AddMember(int32_t, const CSessionID&)
{
    return false;
}

void CSDT::RemoveMember(int32_t, const CSessionID&) {}

void CSDT::RequestAcks(const int32_t*, int32_t, const CSessionID&) {}

bool CSDT::AcceptJoin(int32_t, CSDTJoinRequest*, uint32_t, uint32_t, CSessionID&)
{
    return false;
}

void CSDT::RefuseJoin(int32_t, CSDTJoinRequest*, uint8_t) {}

bool CSDT::AcceptConnect(int32_t, const CSessionID&)
{
    return false;
}

void CSDT::RefuseConnect(int32_t, const CSessionID&, uint8_t) {}

void CSDT::LeaveSession(int32_t, const CSessionID&, uint8_t) {}

void CSDT::PurgeRetransmissions(const CSessionID&) {}

void CSDT::StopAcks(int32_t, const CSessionID&) {}
