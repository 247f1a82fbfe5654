/*
 * Sends DMP messages over SDT sessions and hands received packets to the callbacks of local
 * components. The message methods fill an Outgoing, and Send passes it to the packer of the
 * session's leader or of a member; HandBlock gives a packed block to SDT, while SendBlock takes
 * one the caller has already built. Sessions are kept by id in m_SessionMap, and callbacks in a
 * table indexed by the component handle. Attach has to come before CreateComponent, which fails
 * without SDT. Among the result codes, 0 is success, 3 mostly a failed lookup and 1 other
 * failures.
 */
#include "Acn/Dmp/CDMPEngine.h"

#include "Acn/ACNLog.h"
#include "Acn/Discovery/DiscoveryRecords.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Local handles have the top bit set, and the mask removes it to give an index into m_callbacks:
// 0x80000005 becomes 5.
constexpr uint32_t LOCAL_INDEX_MASK = 0x7FFFFFFF;

// The vectors that the session's leader packer writes (the rest are the
// replies a member's packer writes).
bool IsLeaderVector(uint8_t vector)
{
    // A vector that is not listed counts as the leader's, so a new reply vector must be added here
    // or Send will use the wrong packer and destination.
    switch (vector) {
    case DMP_GET_PROPERTY_REPLY:
    case DMP_GET_PROPERTY_FAIL:
    case DMP_SET_PROPERTY_FAIL:
    case DMP_MAP_PROPERTY_FAIL:
    case DMP_REJECT_SUBSCRIPTION:
    case DMP_ALLOCATE_MAP_REPLY:
        return false;
    default:
        return true;
    }
}

// The vectors whose messages are an address alone.
bool IsAddressOnly(uint8_t vector)
{
    // Send packs these with AddAddressMessage, which gets no length, values or descriptors.
    return vector == DMP_GET_PROPERTY || vector == DMP_UNMAP_PROPERTY || vector == DMP_SUBSCRIBE ||
           vector == DMP_UNSUBSCRIBE || vector == DMP_ACCEPT_SUBSCRIPTION;
}

SdtDelivery Delivery(bool reliable)
{
    return reliable ? SdtDelivery::RELIABLE : SdtDelivery::UNRELIABLE;
}

// Copies at most capacity - 1 characters and always ends the text: with capacity 4, "abcdef" is
// stored as "abc". The capacity must be at least 1, or the subtraction wraps.
void CopyCut(char* target, size_t capacity, const std::string& text)
{
    const size_t n = std::min(text.size(), capacity - 1);
    std::memcpy(target, text.data(), n);
    target[n] = '\0';
}

} // namespace

CDMPEngine::CDMPEngine(CDMPDiagnostics::CalendarClock clock)
    : m_diagnostics(std::move(clock)), m_virtualMaps(*this)
{
}

CDMPEngine::~CDMPEngine()
{
    // Harmless after an explicit Shutdown: the maps are then empty and m_handlerRegistered is
    // false, so the handler is not removed twice.
    Shutdown();
}

void CDMPEngine::LogFailure(const char* format, ...) const
{
    va_list arguments;
    va_start(arguments, format);
    ACNLogMessageV(m_log, m_logContext, ACN_LOG_LEVEL_FAILURE, ACN_LOG_CATEGORY_LIBRARY, ACN_LOG_KIND_FAILURE, format,
                   arguments);
    va_end(arguments);
}

// The outcome of the registration is kept so that Shutdown removes the handler only if this engine
// did register it. The pointers are stored as given, and nothing here deletes them.
void CDMPEngine::Attach(CACNLog* log, void* logContext, IDiscovery* discovery, ISDT* sdt,
                        ISDTProtocolHandler* handler)
{
    m_log = log;
    m_logContext = logContext;
    m_discovery = discovery;
    m_sdt = sdt;
    if (m_sdt != nullptr)
        m_handlerRegistered = m_sdt->SetProtocolHandler(PROTOCOL, handler);
}

// Takes the handler out of SDT before the callbacks and sessions it works with are dropped. m_sdt
// and m_discovery keep their values, while the log is detached before the sessions are closed.
void CDMPEngine::Shutdown()
{
    if (m_sdt != nullptr && m_handlerRegistered)
        m_sdt->SetProtocolHandler(PROTOCOL, nullptr);
    m_handlerRegistered = false;
    m_log = nullptr;
    m_logContext = nullptr;
    {
        // The guard covers m_components alone; the callbacks and sessions cleared below are not
        // under it.
        std::lock_guard<std::mutex> guard(m_componentGuard);
        m_components.clear();
    }
    m_callbacks.clear();
    // Each session is closed while it is still in the map, and clear destroys them afterwards.
    for (auto& entry : m_SessionMap)
        entry.second->Close();
    m_SessionMap.clear();
    m_virtualMaps.Clear();
}

// ---- Components ------------------------------------------------------------

bool CDMPEngine::IsLocalComponent(const CID& cid)
{
    // A CID that discovery does not know has no handle and so cannot be a local component.
    int32_t handle = -1;
    if (m_discovery == nullptr || !m_discovery->FindHandle(cid, handle))
        return false;
    return IsDMPComponent(handle);
}

bool CDMPEngine::IsDMPComponent(int32_t handle)
{
    std::lock_guard<std::mutex> guard(m_componentGuard);
    return std::find(m_components.begin(), m_components.end(), handle) != m_components.end();
}

// Creates the component on each interface in turn, all with the same discovery record, and lists
// its handle once. Returns 1 for an empty interface list, without SDT, or as soon as one interface
// fails. If the CID is already listed, the interfaces are still passed to SDT but the callback
// argument is ignored and the earlier callback stays.
int32_t CDMPEngine::CreateComponent(const CID& cid, const DMPComponentInfo& info, int32_t& handle,
                                    const int32_t* interfaces, int32_t interfaceCount, IDMPCallback* callback)
{
    if (interfaces == nullptr || interfaceCount <= 0 || m_sdt == nullptr)
        return 1;
    // Asked before SDT creates anything, so the answer describes the state before this call.
    const bool known = IsLocalComponent(cid);

    DmpDiscoveryRecord record;
    record.dcid = info.deviceClass;
    record.controller = info.controller ? 1 : 0;
    CopyCut(record.fctn, sizeof record.fctn, info.fctn);
    CopyCut(record.uacn, sizeof record.uacn, info.uacn);
    CopyCut(record.deviceDescription, sizeof record.deviceDescription, info.deviceDescription);

    // Starting from -1 lets the failure path tell whether SDT has given out a handle that must be
    // destroyed.
    handle = -1;
    for (int32_t i = 0; i < interfaceCount; ++i) {
        if (!m_sdt->CreateComponent(cid, interfaces[i], PROTOCOL, &record, handle)) {
            if (handle != -1)
                m_sdt->DestroyComponent(handle, -1, PROTOCOL, false);
            return 1;
        }
    }
    if (!known && !IsDMPComponent(handle)) {
        {
            std::lock_guard<std::mutex> guard(m_componentGuard);
            m_components.push_back(handle);
        }
        // The table grows to reach the index, with null in the slots between: handle 0x80000005 on
        // an empty table makes six slots, of which the last gets the callback.
        const size_t index = static_cast<uint32_t>(handle) & LOCAL_INDEX_MASK;
        if (index >= m_callbacks.size())
            m_callbacks.resize(index + 1, nullptr);
        m_callbacks[index] = callback;
    }
    return 0;
}

// Removes the component from the list first, so a second call with the same handle returns 3 and
// touches nothing else. A null interface list skips the SDT calls, but the callback and the
// memberships are still removed.
int32_t CDMPEngine::DestroyComponent(int32_t handle, const int32_t* interfaces, int32_t interfaceCount)
{
    {
        std::lock_guard<std::mutex> guard(m_componentGuard);
        const auto found = std::find(m_components.begin(), m_components.end(), handle);
        if (found == m_components.end())
            return 3;
        m_components.erase(found);
    }
    const size_t index = static_cast<uint32_t>(handle) & LOCAL_INDEX_MASK;
    // The slot is set to null and not erased, since erasing would shift the index of every later
    // component.
    if (index < m_callbacks.size())
        m_callbacks[index] = nullptr;
    for (int32_t i = 0; interfaces != nullptr && i < interfaceCount; ++i) {
        if (m_sdt != nullptr)
            m_sdt->DestroyComponent(handle, interfaces[i], PROTOCOL, false);
    }
    // The component leaves the sessions, but a session left without members stays in the map,
    // unlike in RemoveMemberSession.
    for (auto& entry : m_SessionMap)
        entry.second->RemoveMember(handle);
    return 0;
}

// Null for a remote handle, for an index beyond the table and for a destroyed component. The value
// -1 is negative too, but its index 0x7FFFFFFF lies far outside a table of ordinary size.
IDMPCallback* CDMPEngine::Callback(int32_t handle) const
{
    if (handle >= 0)  // not a local handle
        return nullptr;
    const size_t index = static_cast<uint32_t>(handle) & LOCAL_INDEX_MASK;
    return index < m_callbacks.size() ? m_callbacks[index] : nullptr;
}

// ---- Sessions --------------------------------------------------------------

CDMPSession* CDMPEngine::FindSession(const CSessionID& session) const
{
    const auto found = m_SessionMap.find(session);
    return found == m_SessionMap.end() ? nullptr : found->second.get();
}

// The result is a code, not a truth value: 0 means that the member is in the session, and 3 that
// the session or the member was not found or that member is -1.
int32_t CDMPEngine::IsMember(const CSessionID& session, int32_t member) const
{
    const CDMPSession* found = FindSession(session);
    return (found != nullptr && member != -1 && found->FindMember(member) != nullptr) ? 0 : 3;
}

// Finds or creates the session, then adds the member. A member of -1 stands for the leader's side:
// a new session gets its leader packer, and an existing one is left as it is. Sessions of other
// protocols are ignored.
void CDMPEngine::AddMemberSession(const CSessionID& session, int32_t member)
{
    if (session.Protocol() != PROTOCOL)
        return;
    if (CDMPSession* found = FindSession(session)) {
        if (member != -1)
            found->AddMember(member);
        return;
    }
    // The size is asked for once, when the session is created, and given to its constructor. With
    // member -1 the leader's handle is used for the query, and without SDT the size is 0.
    const uint32_t maxMessageSize =
        m_sdt != nullptr ? m_sdt->GetMaxMessageSize(member != -1 ? member : session.Leader(), session) : 0;
    auto created = std::make_unique<CDMPSession>(*this, session, maxMessageSize);
    if (member == -1)
        created->MakeLeaderPacker();
    else
        created->AddMember(member);
    m_SessionMap.emplace(session, std::move(created));
}

void CDMPEngine::AddMember(const CSessionID& session, int32_t member)
{
    if (CDMPSession* found = FindSession(session))
        found->AddMember(member);
}

// Closes the session before erasing it, because erasing destroys the object. An unknown session is
// ignored.
void CDMPEngine::RemoveLeaderSession(const CSessionID& session)
{
    const auto found = m_SessionMap.find(session);
    if (found == m_SessionMap.end())
        return;
    found->second->Close();
    m_SessionMap.erase(found);
}

void CDMPEngine::RemoveMemberSession(const CSessionID& session, int32_t member)
{
    CDMPSession* found = FindSession(session);
    if (found == nullptr)
        return;
    // When the last member leaves, the whole session is removed, so found must not be used after
    // this. RemoveMember below keeps the empty session instead.
    found->RemoveMember(member);
    if (found->Members().empty())
        RemoveLeaderSession(session);
}

void CDMPEngine::RemoveMember(const CSessionID& session, int32_t member)
{
    if (CDMPSession* found = FindSession(session))
        found->RemoveMember(member);
}

// ---- Sending ---------------------------------------------------------------

int32_t CDMPEngine::Flush(const CSessionID& session, int32_t component)
{
    CDMPSession* found = FindSession(session);
    if (found == nullptr) {
        LogFailure("Flush cannot find session 0x%x:%u in m_SessionMap", static_cast<unsigned>(session.Leader()),
                   static_cast<unsigned>(session.Number()));
        return 3;
    }
    // The leader's handle selects the leader packer if the session has one; otherwise the
    // component is looked up among the members, which also covers a leader without a packer.
    CDMPMember* packer = component == session.Leader() && found->LeaderPacker() != nullptr
                             ? found->LeaderPacker()
                             : found->FindMember(component);
    if (packer == nullptr) {
        LogFailure("Flush cannot find component 0x%x in m_CompMap", static_cast<unsigned>(component));
        return 3;
    }
    // Here 1 means that the packer could not flush, as opposed to 3 for a session or component not
    // found.
    return packer->FlushBlock(true) ? 0 : 1;
}

// Passes a finished block straight to SDT, so it does not go through a packer, the packet trace or
// the count of blocks sent. An empty block succeeds even without SDT, because the length is tested
// first.
int32_t CDMPEngine::SendBlock(const CSessionID& session, int32_t component, int32_t destination,
                              const uint8_t* data, uint32_t length, const DMPSendOptions& options)
{
    if (length == 0)
        return 0;
    if (m_sdt == nullptr || data == nullptr)
        return 1;
    SdtSendOptions send;
    send.delivery = options.delivery;
    send.flushAfter = options.flush;
    send.queueCopy = false;
    return m_sdt->Send(component, session, destination, data, length, send) ? 0 : 1;
}

// Writes the packet trace, sends the block and counts it. Without SDT the result is false, but the
// block is traced and counted all the same.
bool CDMPEngine::HandBlock(int32_t source, const CSessionID& session, int32_t destination, const uint8_t* data,
                           uint32_t length, SdtDelivery delivery, bool flush)
{
    // The switch is tested here as well as in WritePacketTrace, to spare the CID lookup and the
    // string when the trace is off.
    if (m_diagnostics.PacketTrace()) {
        const std::string cid = CidText(source);
        m_diagnostics.WritePacketTrace(m_log, m_logContext, cid.c_str(), data, length);
    }
    bool sent = false;
    if (m_sdt != nullptr) {
        SdtSendOptions send;
        send.delivery = delivery;
        send.flushAfter = flush;
        send.queueCopy = false;
        sent = m_sdt->Send(source, session, destination, data, length, send);
    }
    m_diagnostics.CountBlockSent();
    return sent;
}

// ---- Messages --------------------------------------------------------------

CDMPSession* CDMPEngine::SessionLedBy(int32_t component) const
{
    // Scans the whole map and returns the first match, so for a component that leads several
    // sessions the map's order decides.
    for (const auto& entry : m_SessionMap) {
        if (entry.first.Leader() == component)
            return entry.second.get();
    }
    return nullptr;
}

// Also a scan that stops at the first match. MapProperty and UnMapProperty rely on it, since their
// callers name a member and no session.
CDMPSession* CDMPEngine::SessionWithMember(int32_t member) const
{
    for (const auto& entry : m_SessionMap) {
        if (entry.second->FindMember(member) != nullptr)
            return entry.second.get();
    }
    return nullptr;
}

int32_t CDMPEngine::SendOnSession(const CSessionID& session, const Outgoing& message)
{
    CDMPSession* found = FindSession(session);
    if (found == nullptr) {
        LogFailure("%s cannot find session 0x%x:%u in m_SessionMap", message.name,
                   static_cast<unsigned>(session.Leader()), static_cast<unsigned>(session.Number()));
        return 3;
    }
    return Send(*found, message);
}

// Counts and traces the message, chooses the packer and the destination, packs, and flushes if
// asked. A packing error is returned unchanged and prevents the flush.
int32_t CDMPEngine::Send(CDMPSession& session, const Outgoing& message)
{
    const uint8_t vector = message.vector;
    // Accepting a subscription is the one message that adds its member to the session; for the
    // others the member is not added.
    if (vector == DMP_ACCEPT_SUBSCRIPTION && session.FindMember(message.member) == nullptr)
        session.AddMember(message.member);

    // The reply to a map allocation counts as single even when its address is a range. Counting
    // and tracing come before the packer lookup, so a message that fails there has still been
    // counted.
    m_diagnostics.CountCommandSent(message.address.isRange && vector != DMP_ALLOCATE_MAP_REPLY);
    // The trace dumps the caller's values as they lie in memory, before the packer encodes them.
    TraceOperation(vector, session.Id(), message.member, message.address, message.length,
                   static_cast<const uint8_t*>(message.values));

    // The vector sets the direction. DMP_GET_PROPERTY for member M goes from the leader's packer
    // to M, while DMP_GET_PROPERTY_REPLY for M goes from M's own packer to the leader.
    const bool leader = IsLeaderVector(vector);
    const int32_t lookup = leader ? session.Id().Leader() : message.member;
    CDMPMember* packer = leader ? session.LeaderPacker() : session.FindMember(message.member);
    if (!session.IsActive() || lookup == -1 || packer == nullptr) {
        LogFailure("Cannot find component 0x%x (vector %u)", static_cast<unsigned>(lookup),
                   static_cast<unsigned>(vector));
        // Only a reply whose member is missing from an active session gives 3. An inactive
        // session, a handle of -1 or a missing leader packer gives 1.
        return (!session.IsActive() || lookup == -1 || leader) ? 1 : 3;
    }
    const int32_t destination = leader ? message.member : session.Id().Leader();
    const SdtDelivery delivery = Delivery(message.reliable);
    const int32_t result =
        IsAddressOnly(vector)
            ? packer->AddAddressMessage(destination, message.address, vector, delivery)
            : packer->AddDataMessage(destination, message.address, vector, message.length, message.values,
                                     message.descriptors, delivery, message.mapType);
    if (result != 0)
        return result;
    // A result of 1 from here means that the message was packed but the flush failed.
    if (message.flush && !packer->FlushBlock(true))
        return 1;
    return 0;
}

// Common path of the replies that carry reason codes: it fills in the values and their
// descriptors, which the callers leave empty, and sends the message. The message is taken by value
// so that it can be completed here.
int32_t CDMPEngine::SendReasons(const CSessionID& session, Outgoing message, const uint8_t* reasons)
{
    if (message.member == -1)
        return 1;
    // One descriptor that serves every value, used unless the address is a mixed range.
    static constexpr DMPDataDescriptor REASON{DMP_TYPE_REASON, 1, true};
    // A mixed range describes each value; the reason codes all have one size.
    std::vector<DMPDataDescriptor> each;
    // A mixed range with count 3 gets three descriptors, each with oneForAll false. The vector is
    // declared outside this block so that it lives until SendOnSession has returned.
    if ((message.address.dataKind & 3) == DMP_KIND_RANGE_MIXED && message.address.isRange) {
        each.assign(message.address.count, DMPDataDescriptor{DMP_TYPE_REASON, 1, false});
        message.descriptors = DMPDescriptors(each);
    } else {
        message.descriptors = DMPDescriptors(&REASON, 1);
    }
    message.values = reasons;
    return SendOnSession(session, message);
}

// A member of -1 is not refused here, unlike in Subscribe; it reaches the leader's packer as the
// destination. SetProperty and Event do the same.
int32_t CDMPEngine::GetProperty(const CSessionID& session, int32_t member, const CDMPAddress& address, bool flush,
                                bool reliable)
{
    return SendOnSession(session, {"GetProperty", DMP_GET_PROPERTY, member, address, 0, nullptr, {}, flush, reliable});
}

int32_t CDMPEngine::SetProperty(const CSessionID& session, int32_t member, const CDMPAddress& address,
                                uint32_t length, const void* values, DMPDescriptors descriptors, bool flush,
                                bool reliable)
{
    return SendOnSession(session,
                         {"SetProperty", DMP_SET_PROPERTY, member, address, length, values, descriptors, flush, reliable});
}

int32_t CDMPEngine::Subscribe(const CSessionID& session, int32_t member, const CDMPAddress& address, bool flush)
{
    if (member == -1)
        return 1;
    // The reliable field is not given, so the default of Outgoing applies; Unsubscribe,
    // AcceptSubscription and UnMapProperty leave it out too.
    return SendOnSession(session, {"Subscribe", DMP_SUBSCRIBE, member, address, 0, nullptr, {}, flush});
}

int32_t CDMPEngine::Unsubscribe(const CSessionID& session, int32_t member, const CDMPAddress& address, bool flush)
{
    if (member == -1)
        return 1;
    return SendOnSession(session, {"Unsubscribe", DMP_UNSUBSCRIBE, member, address, 0, nullptr, {}, flush});
}

// An event is a leader's vector, so it leaves through the leader's packer with member as its
// destination.
int32_t CDMPEngine::Event(const CSessionID& session, int32_t member, const CDMPAddress& address, uint32_t length,
                          const void* values, DMPDescriptors descriptors, bool flush, bool reliable)
{
    return SendOnSession(session, {"Event", DMP_EVENT, member, address, length, values, descriptors, flush, reliable});
}

// The member need not be in the session yet, since Send adds it for this vector. A member of -1 is
// stopped here, before it could be added.
int32_t CDMPEngine::AcceptSubscription(const CSessionID& session, int32_t member, const CDMPAddress& address,
                                       bool flush)
{
    if (member == -1)
        return 1;
    return SendOnSession(session,
                         {"AcceptSubscription", DMP_ACCEPT_SUBSCRIPTION, member, address, 0, nullptr, {}, flush});
}

// Here member is the component that answers, not the receiver: Send uses its packer and addresses
// the session's leader.
int32_t CDMPEngine::GetPropertyReply(const CSessionID& session, int32_t member, const CDMPAddress& address,
                                     uint32_t length, const void* values, DMPDescriptors descriptors, bool flush,
                                     bool reliable)
{
    if (member == -1)
        return 1;
    return SendOnSession(session, {"GetPropertyReply", DMP_GET_PROPERTY_REPLY, member, address, length, values,
                                   descriptors, flush, reliable});
}

// The null values are filled in by SendReasons, which also refuses a member of -1.
int32_t CDMPEngine::GetPropertyFail(const CSessionID& session, int32_t member, const CDMPAddress& address,
                                    uint32_t length, const uint8_t* reasons, bool flush, bool reliable)
{
    return SendReasons(session,
                       {"GetPropertyFail", DMP_GET_PROPERTY_FAIL, member, address, length, nullptr, {}, flush, reliable},
                       reasons);
}

int32_t CDMPEngine::SetPropertyFail(const CSessionID& session, int32_t member, const CDMPAddress& address,
                                    uint32_t length, const uint8_t* reasons, bool flush, bool reliable)
{
    return SendReasons(session,
                       {"SetPropertyFail", DMP_SET_PROPERTY_FAIL, member, address, length, nullptr, {}, flush, reliable},
                       reasons);
}

int32_t CDMPEngine::RejectSubscription(const CSessionID& session, int32_t member, const CDMPAddress& address,
                                       uint32_t length, const uint8_t* reasons, bool flush)
{
    // Always reliable, as are MapPropertyFail and AllocateMapReply; only the get and set failures
    // let the caller choose.
    return SendReasons(
        session, {"RejectSubscription", DMP_REJECT_SUBSCRIPTION, member, address, length, nullptr, {}, flush, true},
        reasons);
}

int32_t CDMPEngine::MapPropertyFail(const CSessionID& session, int32_t member, const CDMPAddress& address,
                                    uint32_t length, const uint8_t* reasons, bool flush)
{
    return SendReasons(
        session, {"MapPropertyFail", DMP_MAP_PROPERTY_FAIL, member, address, length, nullptr, {}, flush, true},
        reasons);
}

// The reply has no property address of its own, so one made of zeros carries the count, which is
// also passed as the data length. With count 3 it is a range array of three reasons; with count 0
// or 1 the kind is single.
int32_t CDMPEngine::AllocateMapReply(const CSessionID& session, int32_t member, uint32_t count,
                                     const uint8_t* reasons, bool flush)
{
    const CDMPAddress address(0, 0, count, false, false,
                              count >= 2 ? DMP_KIND_RANGE_ARRAY : DMP_KIND_SINGLE);
    return SendReasons(
        session, {"AllocateMapReply", DMP_ALLOCATE_MAP_REPLY, member, address, count, nullptr, {}, flush, true},
        reasons);
}

// Common path of AllocateMap and DeallocateMap. The caller names the leading component instead of
// a session, and the member must already be in the session found. These messages have no address
// or values, so they do not go through Send.
int32_t CDMPEngine::SendMapRequest(const char* name, uint8_t vector, int32_t component, int32_t member)
{
    if (member == -1)
        return 1;
    CDMPSession* session = SessionLedBy(component);
    if (session == nullptr) {
        // Only the wording of the log line depends on the vector; the result is 3 either way.
        if (vector == DMP_ALLOCATE_MAP)
            LogFailure("%s cannot find session for component 0x%x in m_SessionMap", name,
                       static_cast<unsigned>(component));
        else
            LogFailure("%s cannot find session for component 0x%x", name, static_cast<unsigned>(component));
        return 3;
    }
    if (session->FindMember(member) == nullptr) {
        LogFailure("Cannot find member 0x%x", static_cast<unsigned>(member));
        return 3;
    }
    // Counted as a single command and traced with a default address, again before the packer is
    // checked.
    m_diagnostics.CountCommandSent(false);
    TraceOperation(vector, session->Id(), member, CDMPAddress(), 0, nullptr);
    CDMPMember* packer = session->LeaderPacker();
    if (!session->IsActive() || packer == nullptr) {
        LogFailure("Cannot find component 0x%x (vector %u)", static_cast<unsigned>(component),
                   static_cast<unsigned>(vector));
        return 1;
    }
    // Requests are always handed over as reliable.
    packer->AddMapRequest(member, vector, SdtDelivery::RELIABLE);
    return 0;
}

// The unnamed bool argument has no effect here or in DeallocateMap.
int32_t CDMPEngine::AllocateMap(int32_t component, int32_t member, bool)
{
    return SendMapRequest("AllocateMap", DMP_ALLOCATE_MAP, component, member);
}

int32_t CDMPEngine::DeallocateMap(int32_t component, int32_t member, bool)
{
    return SendMapRequest("DeallocateMap", DMP_DEALLOCATE_MAP, component, member);
}

// Checks the address kind and the descriptors before it looks for a session, so an unsupported
// request is refused with DMP_UNSUPPORTED and is neither counted nor traced. The session is the
// first one that has the member.
int32_t CDMPEngine::MapProperty(int32_t member, const CDMPAddress& address, uint32_t length, const void* values,
                                DMPDescriptors descriptors, bool flush, uint8_t mapType)
{
    if (member == -1) {
        LogFailure("Invalid device component - 0x%x", static_cast<unsigned>(member));
        return 1;
    }
    // The low two bits of dataKind hold the kind, and a mixed range is refused whether or not
    // isRange is set.
    if ((address.dataKind & 3) == DMP_KIND_RANGE_MIXED) {
        LogFailure("Unsupported address type - %u", static_cast<unsigned>(address.dataKind));
        return DMP_UNSUPPORTED;
    }
    // Descriptors given per value must all have the type of the first. The comparison is by type
    // and does not look at their lengths. When the first one serves all values, the check is
    // skipped.
    if (!descriptors.empty() && !descriptors[0].oneForAll) {
        for (const DMPDataDescriptor& descriptor : descriptors) {
            if (descriptor.type != descriptors[0].type) {
                LogFailure("MapProperty does not allow for mixed-sized types.");
                return DMP_UNSUPPORTED;
            }
        }
    }
    CDMPSession* session = SessionWithMember(member);
    if (session == nullptr) {
        LogFailure("MapProperty cannot find session for component 0x%x", static_cast<unsigned>(member));
        return 3;
    }
    Outgoing message{"MapProperty", DMP_MAP_PROPERTY, member, address, length, values, descriptors, flush, true};
    // Set apart because the initializer stops at reliable; the other messages keep the default map
    // type.
    message.mapType = mapType;
    return Send(*session, message);
}

// Finds the session by member as MapProperty does, but logs nothing when member is -1.
int32_t CDMPEngine::UnMapProperty(int32_t member, const CDMPAddress& address, bool flush)
{
    if (member == -1)
        return 1;
    CDMPSession* session = SessionWithMember(member);
    if (session == nullptr) {
        LogFailure("UnMapProperty cannot find session for component 0x%x", static_cast<unsigned>(member));
        return 3;
    }
    return Send(*session, {"UnMapProperty", DMP_UNMAP_PROPERTY, member, address, 0, nullptr, {}, flush});
}

// ---- Receiving -------------------------------------------------------------

void CDMPEngine::Dispatch(CSDTPacket* packet)
{
    // Looks up the callbacks of all receivers before calling any of them. One receiver without a
    // callback therefore drops the whole packet, and no component sees a part of it.
    if (packet == nullptr)
        return;
    m_dispatchCallbacks.clear();
    const CSDTPacketEntry* entries = packet->Entries();
    for (uint32_t i = 0; i < packet->EntryCount(); ++i) {
        IDMPCallback* callback = Callback(entries[i].receiver);
        if (callback == nullptr) {
            const std::string cid = CidText(entries[i].receiver);
            LogFailure("Cannot retreive notification callback pointer for %s", cid.c_str());
            ReleasePacket(packet);
            return;
        }
        // Components may share a callback, which then gets the packet once: three entries with
        // callbacks A, A and B lead to two calls.
        if (std::find(m_dispatchCallbacks.begin(), m_dispatchCallbacks.end(), callback) == m_dispatchCallbacks.end())
            m_dispatchCallbacks.push_back(callback);
    }
    // One reference per callback is added before the first call, because a callback may release
    // the packet at once. Each callback owes one ReleasePacket, and the reference that Dispatch
    // was given is dropped at the end.
    packet->AddRef(static_cast<int32_t>(m_dispatchCallbacks.size()));
    for (IDMPCallback* callback : m_dispatchCallbacks)
        callback->OnDMPPackets(packet);
    // The entry count is read before the release, after which the packet may no longer exist. The
    // counter thus grows by entries, not by packets.
    m_diagnostics.CountBlocksReceived(packet->EntryCount());
    ReleasePacket(packet);
}

// Gives the packet back to SDT when the last reference is dropped. After calling this, a holder
// must not touch the packet again.
void CDMPEngine::ReleasePacket(CSDTPacket* packet)
{
    if (packet != nullptr && packet->Release() <= 0 && m_sdt != nullptr)
        m_sdt->ReleaseData(packet);
}

// ---- Diagnostics -----------------------------------------------------------

std::string CDMPEngine::CidText(int32_t handle) const
{
    // Without discovery, or for an unknown handle, the text is empty and callers print it as such.
    CID cid;
    if (m_discovery == nullptr || !m_discovery->GetCID(handle, cid))
        return std::string();
    char text[CID::TEXT_SIZE];
    // The string is built before the local text array goes out of scope.
    return cid.ToString(text);
}

// Writes the session lines of the trace, one log line per member. It can run before Send has found
// a packer, so the session may be inactive or have no members.
void CDMPEngine::WriteSessionDump(const CSessionID& session) const
{
    auto write = [this](const char* text) {
        ACNLogMessage(m_log, m_logContext, ACN_LOG_LEVEL_FAILURE, ACN_LOG_CATEGORY_LIBRARY, ACN_LOG_KIND_PROGRESS,
                      "%s", text);
    };
    if (m_SessionMap.empty()) {
        write("CDI: No sessions exist!");
        return;
    }
    char line[ACN_LOG_LINE_MAX + 1];
    std::snprintf(line, sizeof line, "CDI: Session 0x%x:%u:%u  members: ", static_cast<unsigned>(session.Leader()),
                  static_cast<unsigned>(session.Number()), static_cast<unsigned>(session.Interface()));
    write(line);
    const CDMPSession* found = FindSession(session);
    if (found == nullptr) {
        write("CDI: --Session not found!");
        return;
    }
    if (found->Members().empty()) {
        write("    No Members!");
        return;
    }
    for (const auto& entry : found->Members()) {
        // The temporary string from CidText lives until the end of this statement, long enough for
        // snprintf to copy it.
        std::snprintf(line, sizeof line, "    %s (0x%x)", CidText(entry.first).c_str(),
                      static_cast<unsigned>(entry.first));
        write(line);
    }
}

// The lambda captures the session by reference, which is sound because WriteTrace calls it before
// returning and does not keep it. The dump is built only if the level and flags ask for it.
void CDMPEngine::TraceOperation(uint32_t vector, const CSessionID& session, int32_t member,
                                const CDMPAddress& address, uint32_t length, const uint8_t* data)
{
    m_diagnostics.WriteTrace(m_log, m_logContext, vector, session, member, address, length, data,
                             [&] { WriteSessionDump(session); });
}
