/*
 * Announces this node's status to a group, keeps records of the other nodes heard, and passes
 * statuses on to nodes that take unicast alone. Start binds an endpoint and may run WorkThread,
 * which calls WorkRound: it joins the group, receives, announces, expires silent nodes and spoofs,
 * all under m_mutex. Found and lost events are queued as copies and handed out by DeliverReports
 * after the mutex is released. m_remotes owns the records, while the expiry and spoof lists hold
 * plain pointers to them. Methods ending in Locked expect the mutex held, except while the
 * constructor runs.
 */
#include "Wyre2/Node/NodeStatus2.h"

#include "Wyre2/Node/NodeRegistry.h"
#include "Wyre2/Node/ProtocolDescriptor.h"
#include "Wyre2/Transport/Wyre2AdapterC.h"
#include "Wyre2/Transport/Wyre2IpConfigC.h"
#include "Wyre2/Transport/XPort.h"
#include "Wyre2/Transport/XPortDatagramEndpoint.h"
#include "Wyre2/Transport/XPortDatagramProtocol.h"
#include "Wyre2/Transport/XPortEventC.h"
#include "Wyre2/Transport/XPortHeader.h"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace Wyre2 {

namespace {

constexpr const char* BANNER_SHORT = "***************\n";
constexpr const char* BANNER_LONG = "*******************************\n";

bool HasSpoofingBits(uint32_t flags)
{
    return (flags & (NODE_FLAG_MAY_SPOOF | NODE_FLAG_SPOOFING)) == (NODE_FLAG_MAY_SPOOF | NODE_FLAG_SPOOFING);
}

// Sets target to value and tells whether it changed.
template <typename T>
bool Assign(T& target, const T& value)
{
    // Callers join results with |=, which runs each assignment; || would skip the rest after the
    // first change.
    if (target == value)
        return false;
    target = value;
    return true;
}

// The line's adapter: "qelwyre2.cfg", else the fastest Ethernet interface.
size_t AdapterMac(uint8_t* buffer, size_t size)
{
    Wyre2IpConfigC config;
    SystemInterfaceTableC table;
    Wyre2AdapterC adapter(config, table);
    return adapter.GetLocalMacAddress(buffer, size);
}

} // namespace

NodeStatus2::NodeStatus2(const char* name, uint8_t flagsByte, uint16_t nodeType, Platform::IClockC& clock,
                         NodeRegistry* registry, NodeStatusOptionsC options)
    : m_clock(clock), m_registry(registry), m_options(std::move(options)),
      m_wake(std::make_shared<XPortEventC>()), m_receiveBuffer(RECEIVE_BUFFER_SIZE)
{
    const uint32_t now = m_clock.Milliseconds();
    m_own.online = true;
    m_own.major = NODE_STATUS_DESCRIPTOR.major;
    m_own.minor = NODE_STATUS_DESCRIPTOR.minor;
    m_own.fields.nodeType = nodeType;
    m_own.fields.session = m_clock.WallSeconds();
    SetNameLocked(name, NAME_LIMIT);
    if (m_options.spoofMode == NodeStatusSpoofMode::UNICAST_ONLY)
        m_own.fields.flags[0] |= NODE_FLAG_UNICAST_ONLY;
    else if (m_options.spoofMode == NodeStatusSpoofMode::MAY_SPOOF)
        m_own.fields.flags[0] |= NODE_FLAG_MAY_SPOOF | NODE_FLAG_SPOOFING;
    if (m_registry != nullptr)
        m_registry->PutProtocol(PROTOCOL_NODE_STATUS, NODE_STATUS_DESCRIPTOR);
    Restart(m_expiryTimer, EXPIRY_PERIOD_MS, now);

    uint32_t& flags = m_own.fields.flags[0];
    flags &= ~uint32_t(NODE_FLAG_SERVICE_BIT2 | NODE_FLAG_SERVICE_BIT5);
    flags = (flags & ~(0xFFu << NODE_FLAGS_BYTE_SHIFT)) | (uint32_t(flagsByte) << NODE_FLAGS_BYTE_SHIFT);
    // Also sets m_announceFirstRun, so the first announce step looks up the MAC and starts the
    // burst.
    SetIntervalLocked(NODE_DEFAULT_INTERVAL_MS);
    flags |= NODE_FLAG_SERVICE_BIT4;
}

NodeStatus2::~NodeStatus2()
{
    Stop();
}

void NodeStatus2::Restart(TimerS& timer, uint32_t interval, uint32_t now)
{
    timer.enabled = true;
    timer.interval = interval;
    timer.deadline = now + interval;
}

// Often runs with m_mutex held, so a sink that called back into this object would block on its own
// thread's lock.
void NodeStatus2::Trace(NodeStatusTraceLevel level, int line, const char* text)
{
    if (m_options.trace != nullptr)
        m_options.trace->Trace(level, __FILE__, line, text);
}

// Binds to the transport under the mutex, undoing the steps already taken when a later one fails.
// A second Start without a Stop is refused with NODE_STATUS_WRONG_STATE.
uint32_t NodeStatus2::Start(XPort* transport)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_stopped.load())
        return NODE_STATUS_WRONG_STATE;
    if (transport == nullptr)
        return NODE_STATUS_NO_TRANSPORT;
    m_protocol = transport->GetDatagramProtocol(PROTOCOL_NODE_STATUS, XPortNotify::NO_NOTIFY);
    if (m_protocol == nullptr)
        return NODE_STATUS_NO_ENDPOINT;
    m_endpoint = m_protocol->CreateEndpoint(QUEUE_CAPACITY);
    if (m_endpoint == nullptr) {
        transport->ReleaseProtocol(m_protocol);
        m_protocol = nullptr;
        return NODE_STATUS_NO_ENDPOINT;
    }
    m_transport = transport;
    m_endpoint->SetWakeEvent(m_wake);
    m_stop.store(false);
    m_own.applicationId = transport->ApplicationId();
    m_own.fields.ipAddress = transport->GetLocalAddress();
    // Cleared before the thread starts, because WorkRound refuses to work while it is set; a
    // failed start sets it again through ReleaseBindingLocked.
    m_stopped.store(false);
    if (m_options.workThread == NodeStatusWorkThread::RUN) {
        try {
            m_thread = std::thread(&NodeStatus2::WorkThread, this);
        } catch (const std::system_error&) {
            Trace(NodeStatusTraceLevel::ERROR, __LINE__, "Could not create work thread");
            ReleaseBindingLocked();
            return NODE_STATUS_NO_THREAD;
        }
    }
    Trace(NodeStatusTraceLevel::INFO, __LINE__, BANNER_SHORT);
    Trace(NodeStatusTraceLevel::INFO, __LINE__, "* NS2 Started *\n");
    Trace(NodeStatusTraceLevel::INFO, __LINE__, BANNER_SHORT);
    return NODE_STATUS_OK;
}

uint32_t NodeStatus2::Stop()
{
    if (m_stopped.load())
        return NODE_STATUS_OK;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_own.online = false;
    }
    // Set before the event, so the woken thread sees it and leaves without another round. The
    // mutex must be free during the join, as a running round needs it to finish.
    m_stop.store(true);
    m_wake->Set();
    if (m_thread.joinable())
        m_thread.join();

    std::lock_guard<std::mutex> lock(m_mutex);
    uint32_t& flags = m_own.fields.flags[0];
    if ((flags & NODE_FLAG_MAY_SPOOF) != 0) {
        m_own.spoofCount = 0;
        for (int i = 0; i < LEAVING_STATUSES; ++i) {
            if (i != 0)
                m_clock.Sleep(SPOOF_LEAVING_GAP_MS);
            SpoofSend(m_own);
        }
    } else {
        // An interval of zero means leaving: a receiver sets the expiry to now + 3 * 0 and drops
        // us soon after. The repeats cover a lost datagram; callers needing the mutex wait
        // meanwhile.
        m_own.fields.intervalMs = 0;
        for (int i = 0; i < LEAVING_STATUSES; ++i) {
            if (i != 0)
                m_clock.Sleep(LEAVING_GAP_MS);
            SendStatus(m_own, NODE_STATUS_SHORT, m_options.group);
        }
    }
    // The group must be left while the endpoint still exists. Clearing m_joined makes the first
    // round after a new Start join again.
    if (m_joined && (flags & NODE_FLAG_UNICAST_ONLY) == 0) {
        m_endpoint->LeaveGroup(m_options.group, m_options.port);
        m_joined = false;
    }
    ReleaseBindingLocked();
    Trace(NodeStatusTraceLevel::INFO, __LINE__, BANNER_SHORT);
    Trace(NodeStatusTraceLevel::INFO, __LINE__, "* NS2 Stopped *\n");
    Trace(NodeStatusTraceLevel::INFO, __LINE__, BANNER_SHORT);
    return NODE_STATUS_OK;
}

void NodeStatus2::ReleaseBindingLocked()
{
    m_stopped.store(true);
    m_protocol->CloseEndpoint(m_endpoint);
    m_transport->ReleaseProtocol(m_protocol);
    m_endpoint = nullptr;
    m_protocol = nullptr;
    m_transport = nullptr;
}

void NodeStatus2::SetInterval(uint32_t ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SetIntervalLocked(ms);
}

// Requests under MIN_INTERVAL_MS are raised to it. Marking a first run makes the next announce
// step look up the MAC again, restart the timer and begin a burst, so others learn the new
// interval soon.
void NodeStatus2::SetIntervalLocked(uint32_t ms)
{
    m_own.fields.intervalMs = std::max(ms, MIN_INTERVAL_MS);
    m_announceFirstRun = true;
}

void NodeStatus2::Rename(uint8_t flagsByte, const char* name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    uint32_t& flags = m_own.fields.flags[0];
    flags = (flags & ~(0xFFu << NODE_FLAGS_BYTE_SHIFT)) | (uint32_t(flagsByte) << NODE_FLAGS_BYTE_SHIFT);
    SetNameLocked(name, NODE_NAME_CAPACITY);
    // The name travels in full statuses alone, which a burst sends; the burst begins when the
    // running announce timer is next due.
    StartBurstLocked();
}

void NodeStatus2::SetTopByte(uint8_t value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    uint32_t& flags = m_own.fields.flags[0];
    flags = (flags & ~(0xFFu << NODE_TOP_BYTE_SHIFT)) | (uint32_t(value) << NODE_TOP_BYTE_SHIFT);
}

void NodeStatus2::SetFlagsWord(size_t word, uint32_t value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (word < NODE_FLAGS_WORDS)
        m_own.fields.flags[word] = value;
}

void NodeStatus2::SetOwnAddress(uint32_t address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_own.fields.ipAddress = address;
}

void NodeStatus2::SetFilter(const NodeTypeFilter& filter)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_filter = filter;
}

void NodeStatus2::SetNameLocked(const char* name, size_t limit)
{
    const size_t length = name == nullptr ? 0 : strnlen(name, limit);
    // Zeroed whole first, so a shorter name leaves no rest of the old one behind.
    m_own.fields.name.fill(0);
    if (length == 0) {
        m_own.fields.nameLength = 1;  // kept as one zero byte
        return;
    }
    std::memcpy(m_own.fields.name.data(), name, length);
    m_own.fields.nameLength = uint8_t(length);
}

void NodeStatus2::StartBurstLocked()
{
    m_burst = true;
    m_burstCount = 0;
}

// One full turn of the protocol. Receiving comes before expiry, so a status taken in this round
// renews its node before that node can be dropped. Spoofing comes last and so acts on a role
// gained or given up in this very round.
uint32_t NodeStatus2::WorkRound()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopped.load() || m_endpoint == nullptr)
            return NODE_STATUS_WRONG_STATE;
        if (!m_joined && (m_own.fields.flags[0] & NODE_FLAG_UNICAST_ONLY) == 0) {
            m_joined = true;
            RefreshOwnAddress();
            m_endpoint->JoinGroup(m_options.group, m_options.port);
        }
        const uint32_t begin = m_clock.Milliseconds();
        // The time limit keeps a steady stream of packets from holding back the announcements. The
        // unsigned difference stays right when the clock wraps.
        while (m_endpoint->QueuedCount() != 0 && m_clock.Milliseconds() - begin <= RECEIVE_LIMIT_MS) {
            uint32_t source = 0;
            uint16_t sourcePort = 0;
            uint32_t length = 0;
            const bool fits =
                m_endpoint->ReceiveInto(source, sourcePort, m_receiveBuffer.data(), RECEIVE_BUFFER_SIZE, length);
            ++m_packetsReceived;
            if (fits)
                ProcessLocked(m_receiveBuffer.data(), length);
        }
        AnnounceLocked();
        ExpiryLocked();
        if ((m_own.fields.flags[0] & NODE_FLAG_MAY_SPOOF) != 0)
            SpoofLocked();
    }
    DeliverReports();
    return NODE_STATUS_OK;
}

void NodeStatus2::ProcessStatus(const uint8_t* data, size_t received)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ProcessLocked(data, received);
    }
    DeliverReports();
}

void NodeStatus2::AnnounceStep()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    AnnounceLocked();
}

void NodeStatus2::ExpiryStep()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ExpiryLocked();
    }
    DeliverReports();
}

void NodeStatus2::SpoofStep()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if ((m_own.fields.flags[0] & NODE_FLAG_MAY_SPOOF) != 0)
        SpoofLocked();
}

void NodeStatus2::ProcessLocked(const uint8_t* data, size_t received)
{
    // The length test must come first, because the two reads after it look into the header. A
    // different minor version is accepted.
    if (data == nullptr || received < XPORT_HEADER_SIZE || XPortGetProtocolId(data) != PROTOCOL_NODE_STATUS ||
        XPortGetMajor(data) != NODE_STATUS_DESCRIPTOR.major)
        return;
    NodeStatusPacket packet;
    if (!DecodeNodeStatus(data, received, packet))
        return;
    if (!m_filter.Accepts(packet.fields.nodeType))
        return;
    const RecordKey key{packet.fields.mac, packet.header.sender};
    // Our own statuses come back from the group: they are not another node.
    if (key == RecordKey{m_own.fields.mac, m_own.applicationId})
        return;
    NodeStatusRecord* record = RecordFor(key);
    if (record == nullptr)
        return;

    const NodeStatusFields& heard = packet.fields;
    NodeStatusFields& fields = record->fields;
    const uint32_t previousSession = fields.session;
    bool changed = false;
    changed |= Assign(record->major, packet.header.major);
    changed |= Assign(record->minor, packet.header.minor);
    changed |= Assign(record->applicationId, packet.header.sender);
    changed |= Assign(fields.nodeType, heard.nodeType);
    changed |= Assign(fields.mac, heard.mac);
    changed |= Assign(fields.ipAddress, heard.ipAddress);
    changed |= Assign(fields.session, heard.session);
    changed |= Assign(fields.intervalMs, heard.intervalMs);
    changed |= Assign(fields.flags[0], heard.flags[0]);
    // Taken from full statuses alone, so a short one does not wipe what an earlier full one told.
    // Applications and protocols are merged in; an entry absent from a newer full status stays in
    // the record.
    if (packet.full) {
        for (size_t word = 1; word < NODE_FLAGS_WORDS; ++word)
            changed |= Assign(fields.flags[word], heard.flags[word]);
        for (const auto& [id, application] : heard.applications)
            changed |= Assign(fields.applications[id], application);
        for (const auto& [id, protocol] : heard.protocols)
            changed |= Assign(fields.protocols[id], protocol);
        changed |= Assign(fields.nameLength, heard.nameLength);
        changed |= Assign(fields.name, heard.name);
    }
    record->changed = changed;
    record->sessionChanged = fields.session != previousSession || packet.header.kind == NODE_STATUS_NEW_SESSION;
    const uint32_t now = m_clock.Milliseconds();
    record->receiveTime = now;

    // A leaving status from a node already offline ends here. Otherwise its repeats would bring
    // the node back online.
    if (!record->online && fields.intervalMs == 0)
        return;
    // Three intervals allow for lost statuses: with 1000 ms the node expires once more than 3000
    // ms pass in silence.
    record->expiryTime = now + 3 * fields.intervalMs;
    PlaceInExpiryList(record);

    uint32_t& ownFlags = m_own.fields.flags[0];
    // The lowest address wins the role: 0x0A000005 hearing 0x0A000003 stands back, while the other
    // keeps its bit. NODE_FLAG_MAY_SPOOF stays set, so ExpiryLocked can hand the role back.
    if (HasSpoofingBits(fields.flags[0]) && fields.ipAddress < m_own.fields.ipAddress &&
        (ownFlags & NODE_FLAG_SPOOFING) != 0) {
        ownFlags &= ~uint32_t(NODE_FLAG_SPOOFING);
        Trace(NodeStatusTraceLevel::INFO, __LINE__,
              "spoofing node with lower IP address found; I don't have to spoof!!!\n");
    }

    if (!record->online) {
        if ((ownFlags & NODE_FLAG_MAY_SPOOF) != 0) {
            for (NodeStatusRecord* each : m_spoofList)
                each->spoofCount = 0;
        }
        SetOnline(*record);
        StartBurstLocked();  // the newcomer hears six full statuses
        Report(ReportE::FOUND, *record);
    } else if (record->sessionChanged) {
        // A new session is reported as a loss and a find, so a listener can drop what it knew of
        // the old one. The flag is cleared between the two: the lost copy carries it, the found
        // copy does not.
        SetOffline(*record);
        Report(ReportE::LOST, *record);
        SetOnline(*record);
        record->sessionChanged = false;
        record->wasLost = true;
        Report(ReportE::FOUND, *record);
    } else if (record->changed) {
        // Raised just while the report copies the record, so a listener can tell a change from a
        // newcomer.
        record->update = true;
        Report(ReportE::FOUND, *record);
        record->update = false;
    }
}

// Finds the sender's record or makes one. Null means the table is full of online nodes, and the
// caller then drops the packet.
NodeStatusRecord* NodeStatus2::RecordFor(const RecordKey& key)
{
    const auto found = m_remotes.find(key);
    if (found != m_remotes.end())
        return found->second.get();
    if (m_remotes.size() >= MAX_REMOTE_RECORDS && !MakeRoomLocked())
        return nullptr;
    auto record = std::make_unique<NodeStatusRecord>();
    record->fields.mac = key.first;
    record->applicationId = key.second;
    NodeStatusRecord* raw = record.get();
    m_remotes.emplace(key, std::move(record));
    // The map's unique_ptr owns the record, so this raw pointer stays valid while the map changes.
    // A newcomer goes in front and is reached after the cursor's next wrap.
    m_spoofList.insert(m_spoofList.begin(), raw);
    if (m_spoofCursorStarted)
        ++m_spoofCursor;  // keeps pointing at the same record
    return raw;
}

// Evicts the offline record heard longest ago; an online one is never chosen, so false means all
// are online.
bool NodeStatus2::MakeRoomLocked()
{
    auto oldest = m_remotes.end();
    for (auto each = m_remotes.begin(); each != m_remotes.end(); ++each) {
        if (each->second->online)
            continue;
        // Signed difference, so the order holds when the clock wraps: 0xFFFFFFF0 against
        // 0x00000010 gives -32, hence older.
        if (oldest == m_remotes.end() ||
            int32_t(each->second->receiveTime - oldest->second->receiveTime) < 0)
            oldest = each;
    }
    if (oldest == m_remotes.end())
        return false;
    EraseRecordLocked(oldest);
    return true;
}

// Takes the raw pointers out of both lists before the map entry is erased, which destroys the
// record.
void NodeStatus2::EraseRecordLocked(std::map<RecordKey, std::unique_ptr<NodeStatusRecord>>::iterator found)
{
    NodeStatusRecord* record = found->second.get();
    TakeOutOfExpiryList(record);
    const auto place = std::find(m_spoofList.begin(), m_spoofList.end(), record);
    if (place != m_spoofList.end()) {
        // Removing index 1 with the cursor at 3 shifts the rest down, so 2 still names the same
        // record.
        if (size_t(place - m_spoofList.begin()) < m_spoofCursor)
            --m_spoofCursor;
        m_spoofList.erase(place);
    }
    m_remotes.erase(found);
}

// Keeps the list sorted with the soonest expiry in front, which lets ExpiryLocked stop at the
// first record not yet due. The old place must go first, or the record would be listed twice.
void NodeStatus2::PlaceInExpiryList(NodeStatusRecord* record)
{
    TakeOutOfExpiryList(record);
    auto place = m_expiryList.begin();
    while (place != m_expiryList.end() && int32_t((*place)->expiryTime - record->expiryTime) <= 0)
        ++place;
    m_expiryList.insert(place, record);
    record->inExpiryList = true;
}

void NodeStatus2::TakeOutOfExpiryList(NodeStatusRecord* record)
{
    if (!record->inExpiryList)
        return;
    m_expiryList.remove(record);
    record->inExpiryList = false;
}

void NodeStatus2::SetOnline(NodeStatusRecord& record)
{
    ++m_onlineCount;
    record.online = true;
}

void NodeStatus2::SetOffline(NodeStatusRecord& record)
{
    --m_onlineCount;
    record.online = false;
}

void NodeStatus2::Report(ReportE kind, const NodeStatusRecord& record)
{
    // Stores a copy: the record may change or be evicted before DeliverReports runs.
    m_reports.emplace_back(kind, record);
}

void NodeStatus2::AnnounceLocked()
{
    const uint32_t now = m_clock.Milliseconds();
    if (m_announceFirstRun) {
        m_announceFirstRun = false;
        FindMacLocked();
        Restart(m_announceTimer, 1, now);
        StartBurstLocked();
    }
    if (!Expired(m_announceTimer, now))
        return;
    const uint32_t interval = m_own.fields.intervalMs;
    if (m_burst) {
        SendStatus(m_own, NODE_STATUS_FULL, m_options.group);
        ++m_burstCount;
        if (m_burstCount < BURST_LENGTH) {
            Restart(m_announceTimer, BURST_GAP_MS, now);
        } else {
            m_burst = false;
            Restart(m_announceTimer, interval, now);
        }
        return;
    }
    // With long intervals each status is full; with shorter ones every FULL_EVERY-th is, so
    // receivers that missed a burst still get names and tables.
    bool full = interval >= ALWAYS_FULL_MS;
    if (++m_roundCounter >= FULL_EVERY) {
        m_roundCounter = 0;
        full = true;
    }
    SendStatus(m_own, full ? NODE_STATUS_FULL : NODE_STATUS_SHORT, m_options.group);
    // An interval of zero would be due in every round, so the timer is switched off; a later
    // SetInterval starts it again.
    if (interval != 0)
        Restart(m_announceTimer, interval, now);
    else
        m_announceTimer.enabled = false;
}

void NodeStatus2::ExpiryLocked()
{
    const uint32_t now = m_clock.Milliseconds();
    if (!Expired(m_expiryTimer, now))
        return;
    Restart(m_expiryTimer, EXPIRY_PERIOD_MS, now);
    uint32_t& ownFlags = m_own.fields.flags[0];
    while (!m_expiryList.empty()) {
        NodeStatusRecord* record = m_expiryList.front();
        // Due strictly after the expiry time. The list is sorted, so nothing behind this record is
        // due either.
        if (int32_t(now - record->expiryTime) <= 0)
            break;
        m_expiryList.pop_front();
        record->inExpiryList = false;
        if (record->online)
            SetOffline(*record);
        record->wasLost = true;
        record->spoofCount = 0;
        if ((ownFlags & NODE_FLAG_MAY_SPOOF) != 0 && HasSpoofingBits(record->fields.flags[0])) {
            // Taken over without comparing addresses; if another spoofing node with a lower
            // address is still around, its next status clears the bit again.
            ownFlags |= NODE_FLAG_SPOOFING;
            Trace(NodeStatusTraceLevel::INFO, __LINE__, "spoofing node has gone offline; I am spoofing now!!!\n");
        }
        Report(ReportE::LOST, *record);
    }
}

// Passes on one record per round, in turn: with three records the cursor runs 0, 1, 2, reaches 3
// and starts over at 0.
void NodeStatus2::SpoofLocked()
{
    if ((m_own.fields.flags[0] & NODE_FLAG_SPOOFING) == 0 || m_spoofList.empty())
        return;
    if (m_onlineCount == 0 || !m_spoofCursorStarted || m_spoofCursor >= m_spoofList.size()) {
        m_spoofCursor = 0;
        m_spoofCursorStarted = true;
    }
    SpoofSend(*m_spoofList[m_spoofCursor]);
    ++m_spoofCursor;
}

// Sends a node's status, under that node's own application id, to the online nodes flagged
// unicast-only, which do not join the group.
void NodeStatus2::SpoofSend(NodeStatusRecord& record)
{
    const uint32_t now = m_clock.Milliseconds();
    if (record.spoofSent && now - record.lastSpoofSend < SPOOF_GAP_MS)
        return;
    if (!record.spoofSent && !record.online)
        return;
    const uint32_t interval = record.fields.intervalMs;
    // SendStatus encodes the record's fields, so the interval is swapped for the sending and put
    // back at the end. Zero tells the receivers that the node has left.
    record.fields.intervalMs = record.online ? SPOOF_INTERVAL_MS : 0;
    NodeStatusKind kind = NODE_STATUS_FULL;
    if (record.spoofCount < SPOOF_FULL_AFTER) {
        kind = record.online ? NODE_STATUS_FULL : NODE_STATUS_SHORT;
        ++record.spoofCount;
    }
    for (const auto& [key, each] : m_remotes) {
        if (each->online && (each->fields.flags[0] & NODE_FLAG_UNICAST_ONLY) != 0)
            SendStatus(record, kind, each->fields.ipAddress);
    }
    record.lastSpoofSend = now;
    record.spoofSent = true;
    record.fields.intervalMs = interval;
}

// Tries GetMac, then the localMac option or else the adapter, and at last makes up six bytes from
// the address: 0x0A000005 gives 0A 00 00 05 FF FF.
void NodeStatus2::FindMacLocked()
{
    uint8_t mac[NODE_MAC_SIZE] = {};
    if (GetMac(mac)) {
        std::copy(mac, mac + NODE_MAC_SIZE, m_own.fields.mac.begin());
        return;
    }
    uint8_t buffer[8] = {};
    const size_t written = m_options.localMac ? m_options.localMac(buffer, sizeof buffer)
                                              : AdapterMac(buffer, sizeof buffer);
    if (written == NODE_MAC_SIZE) {
        std::copy(buffer, buffer + NODE_MAC_SIZE, m_own.fields.mac.begin());
        return;
    }
    const uint32_t address = m_transport != nullptr ? m_transport->GetLocalAddress() : m_own.fields.ipAddress;
    m_own.fields.mac = {uint8_t(address >> 24), uint8_t(address >> 16), uint8_t(address >> 8), uint8_t(address),
                        0xFF, 0xFF};
}

void NodeStatus2::RefreshOwnAddress()
{
    if (m_transport != nullptr)
        m_own.fields.ipAddress = m_transport->GetLocalAddress();
}

void NodeStatus2::CopyRegistryLocked()
{
    if (m_registry == nullptr)
        return;
    // The flag is taken before the table is read: an entry put in between raises it again and is
    // copied next time. The reverse order could lose it.
    if (m_registry->TakeProtocolsChanged()) {
        m_own.fields.protocols.clear();
        for (const auto& [id, descriptor] : m_registry->Protocols())
            m_own.fields.protocols[id] = NodeStatusProtocol{id, descriptor.major, descriptor.minor, descriptor.revision};
    }
    if (m_registry->TakeApplicationsChanged()) {
        m_own.fields.applications.clear();
        for (const auto& [key, identity] : m_registry->Applications()) {
            NodeStatusApplication application;
            application.key = key;
            if (const VersionInfoC* record = identity.Record()) {
                // The record holds its numbers within 99, 9, 99, 9, 9 and 999, so five fit into a
                // byte and the last does not.
                application.major = uint8_t(record->Part(0));
                application.minor = uint8_t(record->Part(1));
                application.patch = uint8_t(record->Part(2));
                application.stage = uint8_t(record->Part(3));
                application.patchMinor = uint8_t(record->Part(4));
                application.build = record->Part(5);
            }
            m_own.fields.applications[key] = application;
        }
    }
}

void NodeStatus2::SendStatus(NodeStatusRecord& record, NodeStatusKind kind, uint32_t address)
{
    if (m_endpoint == nullptr)
        return;
    if ((m_own.fields.flags[0] & NODE_FLAG_UNICAST_ONLY) != 0)
        RefreshOwnAddress();
    // Short statuses leave the registry's flags raised, so a change waits there for the next full
    // one.
    if (kind == NODE_STATUS_FULL)
        CopyRegistryLocked();
    uint8_t buffer[NODE_STATUS_BUFFER_SIZE];
    const NodeStatusHeader header{uint8_t(kind), NODE_STATUS_DESCRIPTOR.major, NODE_STATUS_DESCRIPTOR.minor,
                                  record.applicationId};
    const uint32_t length = EncodeNodeStatus(header, record.fields, buffer, sizeof buffer);
    if (length != 0)
        m_endpoint->Send(address, m_options.port, buffer, length);
}

// Takes the queue in one swap and calls the handlers without the mutex, so they may use public
// methods that lock it. Reports keep their order.
void NodeStatus2::DeliverReports()
{
    std::vector<std::pair<ReportE, NodeStatusRecord>> reports;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        reports.swap(m_reports);
    }
    for (const auto& [kind, record] : reports) {
        if (kind == ReportE::FOUND)
            NodeFound(record);
        else
            NodeLost(record);
    }
}

void NodeStatus2::WorkThread()
{
    Trace(NodeStatusTraceLevel::INFO, __LINE__, BANNER_LONG);
    Trace(NodeStatusTraceLevel::INFO, __LINE__, "* NS2 : Work Thread Started *\n");
    Trace(NodeStatusTraceLevel::INFO, __LINE__, BANNER_LONG);
    for (;;) {
        // Returns early on an event and otherwise after WAIT_MS, so timers run without traffic
        // too. The reset comes before the round: an event set during the round then ends the next
        // wait at once.
        if (m_wake->Wait(WAIT_MS))
            m_wake->Reset();
        if (m_stop.load())
            break;
        WorkRound();
    }
    Trace(NodeStatusTraceLevel::INFO, __LINE__, BANNER_LONG);
    Trace(NodeStatusTraceLevel::INFO, __LINE__, "* NS2 : Work Thread Stopped *\n");
    Trace(NodeStatusTraceLevel::INFO, __LINE__, BANNER_LONG);
}

uint64_t NodeStatus2::PacketsReceived() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_packetsReceived;
}

NodeStatusRecord NodeStatus2::OwnRecord() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_own;
}

std::optional<NodeStatusRecord> NodeStatus2::Remote(const NodeMac& mac, uint8_t applicationId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_remotes.find(RecordKey{mac, applicationId});
    if (found == m_remotes.end())
        return std::nullopt;
    return *found->second;
}

// Counts offline records too, as these stay until evicted.
size_t NodeStatus2::RemoteCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_remotes.size();
}

int32_t NodeStatus2::OnlineCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_onlineCount;
}

size_t NodeStatus2::PendingPackets() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_endpoint != nullptr ? m_endpoint->QueuedCount() : 0;
}

void NodeStatus2::NodeFound(const NodeStatusRecord&) {}

void NodeStatus2::NodeLost(const NodeStatusRecord&) {}

// False sends FindMacLocked on to its next source.
bool NodeStatus2::GetMac(uint8_t*)
{
    return false;
}

} // namespace Wyre2
