/*
 * Runs the discovery cycle and keeps the component table and the SLP registrations in step. Tick
 * renews local registrations, removes what the table's scan reports and starts the search; SLP
 * callbacks only queue their text, which comes back through AskAttributes and AttributesReceived
 * into the table. The table has its own shared or exclusive lock. Searches use the SLP handle
 * under the SLP lock, registrations use it under m_registrationMutex, and the cycle times belong
 * to m_cycleMutex. Start must have succeeded before Tick or RegisterLocal do anything.
 */
#include "Acn/Discovery/DiscoveryEngine.h"

#include "Acn/ACNLog.h"
#include "Acn/AcnTimer.h"
#include "Acn/Discovery/DiscoveryAttributes.h"
#include "Acn/Discovery/DmpAttrC.h"
#include "Acn/Discovery/InternalAttrC.h"
#include "Acn/Discovery/TestProtocolAttrC.h"

#include <algorithm>
#include <cstring>
#include <vector>

DiscoveryEngine::DiscoveryEngine(Platform::IClockC& clock, IDiscoverySlpC& slp, DiscoveryServices& services)
    : m_clock(clock), m_slp(slp), m_services(services), m_table(clock)
{
}

DiscoveryEngine::~DiscoveryEngine() = default;

bool DiscoveryEngine::Start(CACNLog* log, void* logContext, CSocketLib* sockets, const int32_t* interfaces,
                            uint32_t interfaceCount, const char* scopes, DiscoverySearchMode mode, bool localAgent)
{
    // The order of the tests matters: a second Start must not reach BeginTimerPeriod, since Stop
    // calls EndTimerPeriod only once.
    if (m_started || !BeginTimerPeriod())
        return false;
    m_mode = mode;
    m_sockets = sockets;
    m_log = log;
    m_logContext = logContext;
    m_scopes = scopes != nullptr ? scopes : "";
    m_handlers[0] = std::make_unique<InternalAttrC>();
    m_handlers[1] = std::make_unique<DmpAttrC>();
    m_handlers[2] = std::make_unique<TestProtocolAttrC>();
    DiscoveryAttrC* const handlers[DISCOVERY_PROTOCOL_COUNT] = {m_handlers[0].get(), m_handlers[1].get(),
                                                               m_handlers[2].get()};
    std::vector<int32_t> enabled;
    for (uint32_t i = 0; interfaces != nullptr && i < interfaceCount; ++i)
        enabled.push_back(interfaces[i]);
    // The table gets plain pointers to the handlers, which m_handlers owns until Stop. It also
    // gets the list as given, so an empty one stays empty here although it is expanded below.
    m_table.Initialise(handlers, sockets, log, logContext, &m_services, enabled);

    // The interface list: the given interfaces, or every one with an IPv4
    // address, in ascending index order.
    std::vector<int32_t> used = enabled;
    if (used.empty()) {
        for (int32_t index = 0; index < sockets->GetInterfaceCount(); ++index) {
            CNetworkInterfaceInfo info;
            if (sockets->GetInterface(index, info) && info.address.IsIPv4() && info.address.GetIPv4() != 0)
                used.push_back(index);
        }
    }
    // Sorting has to come first because unique only removes neighbouring duplicates: 3, 1, 3
    // becomes 1, 3.
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    m_interfaces.clear();
    for (int32_t index : used) {
        CNetworkInterfaceInfo info;
        if (!sockets->GetInterface(index, info))
            continue;
        char text[CIPAddr::TEXT_SIZE];
        if (!m_interfaces.empty())
            m_interfaces.push_back(',');
        m_interfaces += info.address.ToString(text, false, false);
    }

    // Kept apart from ok so that the failure path closes the handle only if it was really opened.
    bool opened = m_slp.Open(&m_slpHandle) == SLP_OK;
    bool ok = opened && m_slp.AssociateIFList(m_slpHandle, m_interfaces.c_str()) == SLP_OK;
    if (ok && localAgent) {
        const char* isDA = m_slp.GetProperty("net.slp.isDA");
        // Any non-empty value not starting with f or F counts as set; the handle is then tied to
        // the loopback address.
        if (isDA != nullptr && isDA[0] != '\0' && isDA[0] != 'f' && isDA[0] != 'F')
            ok = m_slp.AssociateIP(m_slpHandle, "127.0.0.1") == SLP_OK;
    }
    if (!ok) {
        // The error text is fetched before Close and Stop make further SLP calls.
        const char* why = m_slp.LastError();
        if (why != nullptr && why[0] != '\0')
            ACNLogMessage(m_log, m_logContext, ACN_LOG_LEVEL_DISCOVERY, ACN_LOG_CATEGORY_LIBRARY, ACN_LOG_KIND_FAILURE,
                          "%s", why);
        if (opened)
            m_slp.Close(m_slpHandle);
        // The handle is already closed, so it is cleared to keep Stop from closing it again. Stop
        // does nothing unless m_started is set, hence the flag is raised just to have the table,
        // handlers and timer period undone.
        m_slpHandle = nullptr;
        m_started = true;
        Stop();
        ACNLogMessage(m_log, m_logContext, ACN_LOG_LEVEL_DISCOVERY, ACN_LOG_CATEGORY_LIBRARY, ACN_LOG_KIND_FAILURE,
                      "Couldn't start Discovery because I couldn't create an SLP handle");
        return false;
    }
    SetCycle(FIRST_CYCLE_MS);
    ACNLogMessage(m_log, m_logContext, ACN_LOG_LEVEL_DISCOVERY, ACN_LOG_CATEGORY_LIBRARY, ACN_LOG_KIND_PROGRESS,
                  "Discovery Started");
    // SetCycle has already woken the tick thread, but TickDueInMs gives no time until this flag is
    // set. Without the second wake below, the thread could go on sleeping.
    m_started = true;
    {
        // The first cycle is due: the tick thread looks again now that the
        // engine runs.
        std::lock_guard<std::mutex> lock(m_cycleMutex);
        if (m_tickWake)
            m_tickWake();
    }
    return true;
}

void DiscoveryEngine::Stop()
{
    if (!m_started)
        return;
    // The table is cleared while the handlers still exist, because it works through pointers to
    // them.
    m_services.LockTableExclusive();
    m_table.Clear();
    m_services.UnlockTableExclusive();
    m_services.LockSlp();
    {
        // Closing needs both locks: searches hold only the SLP lock and registrations only this
        // mutex. Clearing the handle under both lets AskAttributes, InternalRegister and
        // Deregister see that it is gone.
        std::lock_guard<std::mutex> registrations(m_registrationMutex);
        if (m_slpHandle != nullptr)
            m_slp.Close(m_slpHandle);
        m_slpHandle = nullptr;
    }
    m_services.UnlockSlp();
    m_scopes.clear();
    m_interfaces.clear();
    for (auto& handler : m_handlers)
        handler.reset();
    EndTimerPeriod();
    ACNLogMessage(m_log, m_logContext, ACN_LOG_LEVEL_DISCOVERY, ACN_LOG_CATEGORY_LIBRARY, ACN_LOG_KIND_PROGRESS,
                  "Discovery Stopped");
    m_started = false;
}

void DiscoveryEngine::SetCycle(int32_t intervalMs)
{
    std::lock_guard<std::mutex> lock(m_cycleMutex);
    m_interval = intervalMs;
    // The sum may wrap: at 4294967000 an interval of 1000 gives the deadline 704. The unsigned
    // difference in TickDueInMs is still 1000.
    m_deadline = m_clock.Milliseconds() + static_cast<uint32_t>(intervalMs);
    // The wake function runs with m_cycleMutex held, which is not recursive, so it must not call
    // SetCycle, TickDueInMs or SetTickWake itself; it should only signal.
    if (m_tickWake)
        m_tickWake();
}

std::optional<uint32_t> DiscoveryEngine::TickDueInMs()
{
    if (!m_started)
        return std::nullopt;
    std::lock_guard<std::mutex> lock(m_cycleMutex);
    // With the deadline 1000 ms ahead the answer is 1001, so that a thread sleeping that long does
    // not wake just before the cycle may run.
    const uint32_t now = m_clock.Milliseconds();
    if (TimeMsPassed(now, m_deadline))
        return 0;
    // The cycle runs once the clock has passed the deadline.
    return m_deadline - now + 1;
}

void DiscoveryEngine::SetTickWake(std::function<void()> wake)
{
    std::lock_guard<std::mutex> lock(m_cycleMutex);
    m_tickWake = std::move(wake);
}

bool DiscoveryEngine::GetLists(std::string& scopes, std::string& interfaces)
{
    if (!m_started)
        return false;
    scopes = m_scopes;
    interfaces = m_interfaces;
    return true;
}

void DiscoveryEngine::Tick()
{
    if (!m_started)
        return;
    {
        std::lock_guard<std::mutex> lock(m_cycleMutex);
        if (!TimeMsPassed(m_clock.Milliseconds(), m_deadline))
            return;
        // A short interval set by Start or RegisterLocal applies to one cycle only. Resetting it
        // here rather than at the end lets a registration made during this tick put a shorter one
        // in place, which the last line then uses.
        m_interval = CYCLE_MS;
    }
    std::vector<int32_t> reRegister;
    std::vector<DiscoveryTable::Removal> removals;
    m_services.LockTableExclusive();
    // The scan only collects the work. Registering and removing follow after the lock is released,
    // as InternalRegister and Remove both take it themselves.
    m_table.Scan(reRegister, removals);
    m_services.UnlockTableExclusive();
    for (int32_t handle : reRegister)
        InternalRegister(handle, false);
    for (const DiscoveryTable::Removal& removal : removals)
        Remove(removal.handle, removal.protocol, removal.interfaceIndex, true);

    if (m_mode == DiscoverySearchMode::FULL) {
        m_services.LockSlp();
        // The cookie must be exactly a DiscoveryServices pointer, because OnUrl casts the untyped
        // pointer straight back to that type.
        m_slp.FindSrvs(m_slpHandle, ACN_SERVICE_TYPE, m_scopes.c_str(), nullptr, OnUrl, &m_services);
        m_services.UnlockSlp();
    } else if (m_mode == DiscoverySearchMode::KNOWN_ONLY) {
        // Only the CIDs are copied out under the shared lock; the questions are queued after it is
        // released.
        std::vector<CID> remote;
        Read([&](const DiscoveryTable& table) {
            DiscoveryComponentCopy* copies = nullptr;
            uint32_t count = 0;
            if (table.Snapshot(DiscoveryKind::REMOTE, DISCOVERY_PROTOCOL_ALL, -1, copies, count)) {
                for (uint32_t i = 0; i < count; ++i)
                    remote.push_back(copies[i].cid);
                table.FreeSnapshot(copies, count);
            }
            return 0;
        });
        for (const CID& cid : remote)
            m_services.PostAskAttributes(cid, AttributeAsksC::OriginE::KNOWN);
    }
    std::lock_guard<std::mutex> lock(m_cycleMutex);
    // The next cycle counts from the end of this one, so the time a search takes is added to the
    // interval.
    m_deadline = m_clock.Milliseconds() + static_cast<uint32_t>(m_interval);
}

SLPBoolean DiscoveryEngine::OnUrl(SLPHandle handle, const char* url, unsigned short, SLPError error, void* cookie)
{
    // The closing call of a search carries a code other than SLP_OK and is ignored here. Returning
    // SLP_TRUE asks the library to go on with further results.
    if (error == SLP_OK && url != nullptr)
        static_cast<DiscoveryServices*>(cookie)->PostUrlFound(handle, url);
    return SLP_TRUE;
}

SLPBoolean DiscoveryEngine::OnAttributes(SLPHandle handle, const char* text, SLPError error, void* cookie)
{
    if (error == SLP_OK && text != nullptr)
        static_cast<DiscoveryServices*>(cookie)->PostAttributesReceived(handle, text);
    return SLP_TRUE;
}

bool DiscoveryEngine::InternalRegister(int32_t handle, bool deregisterFirst)
{
    std::vector<char> buffer(ATTRIBUTE_BUFFER);
    CID cid;
    bool known = false;
    bool active = false;
    int32_t length = 0;
    // The CID, the active state and the text are taken under one shared lock, so they fit
    // together, and the SLP calls below run without it. The room is one less than the buffer to
    // leave space for the zero.
    Read([&](const DiscoveryTable& table) {
        known = table.GetCID(handle, cid);
        active = known && table.HasActivePublicEntry(handle);
        if (active)
            length = BuildAttributes(table, handle, buffer.data(), ATTRIBUTE_BUFFER - 1);
        return 0;
    });
    if (!known)
        return false;
    char url[ACN_SERVICE_URL_SIZE];
    BuildServiceUrl(cid, url);
    if (deregisterFirst)
        Deregister(cid);
    // A component with nothing active to announce counts as success. After deregisterFirst this
    // leaves it withdrawn.
    if (!active || length <= 0)
        return true;
    buffer[static_cast<size_t>(length)] = '\0';
    // Starting from an error makes a handle already closed by Stop end in the failure branch.
    SLPError result = SLP_PARAMETER_BAD;
    {
        // The mutex is released before the table lock is taken below, so this method does not hold
        // both at once.
        std::lock_guard<std::mutex> registrations(m_registrationMutex);
        if (m_slpHandle != nullptr)
            result = m_slp.Reg(m_slpHandle, url, LIFETIME_SECONDS, buffer.data(), OnReport, this);
    }
    if (result != SLP_OK) {
        ACNLogMessage(m_log, m_logContext, ACN_LOG_LEVEL_DISCOVERY, ACN_LOG_CATEGORY_LIBRARY, ACN_LOG_KIND_FAILURE,
                      "Discovery InternalRegister: SLPReg Failed!!");
        return false;
    }
    m_services.LockTableExclusive();
    // The renewal time is set only after SLP has accepted the registration.
    m_table.SetRenewal(handle, RENEWAL_MS);
    m_services.UnlockTableExclusive();
    return true;
}

void DiscoveryEngine::Deregister(const CID& cid)
{
    char url[ACN_SERVICE_URL_SIZE];
    BuildServiceUrl(cid, url);
    std::lock_guard<std::mutex> registrations(m_registrationMutex);
    if (m_slpHandle != nullptr)
        m_slp.Dereg(m_slpHandle, url, OnReport, this);
}

void DiscoveryEngine::AskAttributes(const char* url)
{
    if (url == nullptr)
        return;
    m_services.LockSlp();
    // Replies arrive in OnAttributes during this call, with the SLP lock held, and are queued
    // there. After Stop the handle is null and nothing is asked.
    if (m_slpHandle != nullptr)
        m_slp.FindAttrs(m_slpHandle, url, m_scopes.c_str(), nullptr, OnAttributes, &m_services);
    m_services.UnlockSlp();
}

void DiscoveryEngine::AttributesReceived(const std::string& text)
{
    // Parsing writes zeros into the text, so it works on a copy with its own terminator.
    std::vector<char> writable(text.begin(), text.end());
    writable.push_back('\0');
    m_services.LockTableExclusive();
    ParseAttributes(m_table, writable.data());
    m_services.UnlockTableExclusive();
}

bool DiscoveryEngine::RegisterLocal(const CID& cid, const CIPAddr& address, uint16_t protocol, const void* record,
                                    int32_t& handle)
{
    if (!m_started)
        return false;
    const bool full = m_mode == DiscoverySearchMode::FULL;
    m_services.LockTableExclusive();
    // A local entry starts as MANUAL in FULL mode and as DISCOVERED in the others; both states
    // count as active.
    const bool added = m_table.Add({true, false, full ? DISCOVERY_STATE_MANUAL : DISCOVERY_STATE_DISCOVERED, false, !full},
                                   cid, address, protocol, record, handle);
    m_services.UnlockTableExclusive();
    if (!added)
        return false;
    // This runs after the unlock because InternalRegister takes the table lock. If it fails, the
    // entry just added is removed again without notifying, so the caller sees either a registered
    // component or none of this address.
    if (InternalRegister(handle, true)) {
        SetCycle(AFTER_REGISTRATION_MS);
        return true;
    }
    Remove(handle, protocol, address.GetInterface(), false);
    return false;
}

bool DiscoveryEngine::SetInactive(int32_t handle, int32_t interfaceIndex, uint16_t protocol, bool notify)
{
    m_services.LockTableExclusive();
    bool done = false;
    if (DiscoveryComponent* component = m_table.Find(handle)) {
        // Either wildcard is enough to deactivate the whole component: DMP with interface -1 also
        // covers its other protocols.
        if (protocol == DISCOVERY_PROTOCOL_ALL || interfaceIndex == -1) {
            m_table.MakeAllInactive(*component, notify);
            m_services.DeregisterNow(component->cid);
            done = true;
        } else if (protocol < DISCOVERY_PROTOCOL_COUNT && component->records[protocol] != nullptr) {
            if (DiscoveryAddress* entry = component->EntryOn(protocol, interfaceIndex)) {
                m_table.MakeInactive(*component, *entry, protocol, notify);
                // The component may still have other active entries, so it is announced afresh
                // rather than withdrawn. This is queued because InternalRegister needs the table
                // lock, which is held here.
                m_services.PostReregister(handle);
                done = true;
            }
        }
    }
    m_services.UnlockTableExclusive();
    return done;
}

bool DiscoveryEngine::AddPermanent(const CID& cid, const CIPAddr& address, uint16_t protocol, const void* record,
                                   int32_t& handle)
{
    m_services.LockTableExclusive();
    const bool added =
        m_table.Add({false, true, DISCOVERY_STATE_MANUAL, true, false}, cid, address, protocol, record, handle);
    m_services.UnlockTableExclusive();
    // In mode NONE the component is added but never asked for its attributes here.
    if (added && m_mode != DiscoverySearchMode::NONE)
        m_services.PostAskAttributes(cid, AttributeAsksC::OriginE::KNOWN);
    return added;
}

bool DiscoveryEngine::AddManual(const CID& cid, const CIPAddr& address, int32_t& handle)
{
    const int32_t none = 0;
    m_services.LockTableExclusive();
    const bool added = m_table.Add({false, false, DISCOVERY_STATE_MANUAL, true, false, true}, cid, address,
                                   DISCOVERY_PROTOCOL_INTERNAL, &none, handle);
    m_services.UnlockTableExclusive();
    if (added && m_mode != DiscoverySearchMode::NONE)
        m_services.PostAskAttributes(cid, AttributeAsksC::OriginE::HEARD);
    return added;
}

void DiscoveryEngine::ReserveLocal(const CID& cid)
{
    m_services.LockTableExclusive();
    m_table.ReserveLocal(cid);
    m_services.UnlockTableExclusive();
}

bool DiscoveryEngine::Remove(int32_t handle, uint16_t protocol, int32_t interfaceIndex, bool notify)
{
    m_services.LockTableExclusive();
    // The table takes interface before protocol, the reverse of this method's own order. Both are
    // integers, so swapping them would compile unnoticed.
    const bool removed = m_table.Remove(handle, interfaceIndex, protocol, notify);
    m_services.UnlockTableExclusive();
    return removed;
}

bool DiscoveryEngine::Heard(const CID& cid, const CIPAddr& from, int32_t& handle)
{
    m_services.LockTableExclusive();
    const bool heard = m_table.Heard(cid, from, handle);
    m_services.UnlockTableExclusive();
    return heard;
}

bool DiscoveryEngine::AddListener(IDiscoveryListener* listener, uint16_t protocol, uint32_t context)
{
    m_services.LockTableExclusive();
    const bool added = m_table.AddListener(listener, protocol, context);
    m_services.UnlockTableExclusive();
    return added;
}

void DiscoveryEngine::RemoveListener(IDiscoveryListener* listener, uint16_t protocol)
{
    // Listener calls run under the table lock, so taking it exclusively waits for a call under way
    // on another thread before the listener is dropped.
    m_services.LockTableExclusive();
    m_table.RemoveListener(listener, protocol);
    m_services.UnlockTableExclusive();
}
