/*
 * Runs a table of UDP sockets whose datagrams are received by a pool of worker threads waiting on
 * one event queue. A receiving socket has a single request, which is its key in the queue: a
 * worker reads one datagram for it, calls the receiver and re-arms it. Lookups, sends and receives
 * hold m_tableLock for reading; creating, closing and erasing hold it for writing. Closing a
 * receiving socket takes two steps: CloseRecord marks the record and wakes the queue, then a
 * worker finds the socket closed and frees the request.
 */
#include "Acn/CSocketLib.h"

#include "Platform/Clock.h"
#include "Platform/NetworkAdapters.h"
#include "Platform/UdpSocketC.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>

namespace {

// Sleep after a failed wait on the event queue before waiting again.
constexpr uint32_t FAILED_WAIT_PAUSE_MS = 10;

// Copies at most 149 bytes and always terminates: a name of 200 characters keeps its first 149,
// with the zero at index 149.
void CopyName(char (&target)[CNetworkInterfaceInfo::NAME_SIZE], const std::string& name)
{
    const size_t length = std::min(name.size(), CNetworkInterfaceInfo::NAME_SIZE - 1);
    std::memcpy(target, name.data(), length);
    target[length] = '\0';
}

} // namespace

// One socket of the table. open, request and the record's presence change
// under the write lock; groups under groupGuard (with the read lock held).
struct CSocketLib::SocketRecordC {
    // Cleared by CloseRecord and never set again. A closed record can stay in the table, and keep
    // its id in use, until it is erased.
    bool open = true;
    std::shared_ptr<Platform::UdpSocketC> system;
    uint32_t bufferSize = 0;
    CIPAddr local;
    // Not owned. When null, arriving datagrams are read and discarded.
    CSocketReceiver* receiver = nullptr;
    ReceiveRequestC* request = nullptr;  // the outstanding receive, if any
    std::mutex groupGuard;
    // Joins per group. The system is asked to join on the first one and to leave when the count is
    // back at 0.
    std::map<CIPAddr, int32_t> groups;
};

// The one receive of a socket that waits on the event queue. Keeps the
// system socket alive until the request is freed.
struct CSocketLib::ReceiveRequestC {
    // The record is looked up by id for each event, because it may have been erased while the
    // request was still in the queue.
    int32_t socketId = 0;
    std::shared_ptr<Platform::UdpSocketC> system;
    uint32_t length = 0;
};

CSocketLib::CSocketLib()
    : m_stopping(false),
      m_started(false),
      m_defaultInterface(-1),
      m_nextSocketId(1),
      m_oversizeDrops(0),
      m_sendDrops(0),
      m_sendFailures(0)
{
}

CSocketLib::~CSocketLib()
{
    // The owner stops first; a library destroyed while running is stopped
    // here so that no worker outlives it.
    if (m_started)
        Stop();
}

int32_t CSocketLib::GetInterfaceCount()
{
    return static_cast<int32_t>(m_interfaces.size());
}

// The caller's array must have room for GetInterfaceCount() entries.
void CSocketLib::GetInterfaces(CNetworkInterfaceInfo* entries)
{
    if (entries == nullptr)
        return;
    std::copy(m_interfaces.begin(), m_interfaces.end(), entries);
}

bool CSocketLib::GetInterface(int32_t index, CNetworkInterfaceInfo& entry)
{
    if (index < 0 || index >= GetInterfaceCount())
        return false;
    entry = m_interfaces[static_cast<size_t>(index)];
    return true;
}

int32_t CSocketLib::GetDefaultInterface()
{
    return m_defaultInterface;
}

// Returns the first interface whose subnet holds the address, otherwise the default interface, or
// -1 when there is none. usedDefault is true only when a default interface was actually returned.
int32_t CSocketLib::FindInterface(const CIPAddr& address, bool& usedDefault)
{
    usedDefault = false;
    if (m_interfaces.empty())
        return -1;
    const uint8_t* wanted = address.GetIPv6();
    for (const CNetworkInterfaceInfo& entry : m_interfaces) {
        const uint8_t* mask = entry.netmask.GetIPv6();
        const uint8_t* own = entry.address.GetIPv6();
        bool maskZero = true;
        bool equal = true;
        for (size_t i = 0; i < CIPAddr::ADDRESS_BYTES; ++i) {
            maskZero = maskZero && mask[i] == 0;
            equal = equal && (own[i] & mask[i]) == (wanted[i] & mask[i]);
        }
        if (!maskZero && equal)
            return entry.index;
    }
    usedDefault = m_defaultInterface >= 0;
    return m_defaultInterface;
}

bool CSocketLib::GetInterfaceAddress(int32_t index, CIPAddr& address)
{
    if (index < 0 || index >= GetInterfaceCount())
        return false;
    address = m_interfaces[static_cast<size_t>(index)].address;
    // The list holds addresses with interface -1, so the index is set on the caller's copy.
    address.SetInterface(index);
    return true;
}

// Frees a buffer that ReceiveOnce allocated with new[] and handed over to the receiver, which owns
// it from then on.
void CSocketLib::ReleaseBuffer(uint8_t* buffer, uint32_t)
{
    delete[] buffer;
}

void CSocketLib::BuildInterfaceList()
{
    // The three lists run in parallel: the same index gives an interface's entry, its system name
    // and its system index. CreateSocket relies on this, so they must be filled and cleared
    // together.
    m_interfaces.clear();
    m_systemNames.clear();
    m_systemIndexes.clear();
    m_defaultInterface = -1;
    std::vector<Platform::NetworkAdapterAddress> adapters;
    int defaultSystemIndex = 0;
    if (!Platform::ListNetworkAdapters(adapters, defaultSystemIndex))
        return;
    for (const Platform::NetworkAdapterAddress& adapter : adapters) {
        CNetworkInterfaceInfo entry;
        // This is the position in the list, not the system's own index, because the lookups use it
        // as a subscript.
        entry.index = static_cast<int32_t>(m_interfaces.size());
        entry.address = CIPAddr(-1, 0, adapter.address);
        entry.netmask = CIPAddr(-1, 0, adapter.netmask);
        entry.gateway = CIPAddr(-1, 0, adapter.gateway);
        CopyName(entry.adapterName, adapter.name);
        CopyName(entry.description, adapter.name);
        std::memcpy(entry.hardwareAddress, adapter.hardware, sizeof entry.hardwareAddress);
        // A system index of 0 means that there is no default. If several entries share the
        // default's system index, the first one is taken.
        if (m_defaultInterface < 0 && defaultSystemIndex != 0 && adapter.systemIndex == defaultSystemIndex)
            m_defaultInterface = entry.index;
        m_interfaces.push_back(entry);
        m_systemNames.push_back(adapter.name);
        m_systemIndexes.push_back(adapter.systemIndex);
    }
}

// Calling it again while running changes nothing and returns true. On failure everything begun so
// far is undone through Stop, so that Start may be tried again.
bool CSocketLib::Start(int32_t)
{
    if (m_started)
        return true;
    m_stopping = false;
    m_started = true;
    BuildInterfaceList();
    // Like the adapter table it stands for, an empty list is a failure.
    if (m_interfaces.empty() || !m_events.Open()) {
        Stop();
        return false;
    }
    // hardware_concurrency may return 0, which counts as one processor. Two workers are started
    // for each, so 4 processors give 8 workers.
    const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    try {
        for (unsigned i = 0; i < 2 * processors; ++i)
            m_workers.emplace_back([this] { WorkerMain(); });
    } catch (const std::system_error&) {
        // Workers created before the failing one are already running, and Stop joins them.
        Stop();
        return false;
    }
    return true;
}

void CSocketLib::Stop()
{
    // Set before any socket is closed, so that workers that meet the closed sockets do not report
    // SocketClosed to their receivers.
    m_stopping = true;
    m_tableLock.WriteLock(-1);
    for (auto& [id, record] : m_sockets) {
        if (record->open)
            CloseRecord(id, *record, false);
    }
    m_tableLock.Release();

    // Workers finish the datagram they may be handing over, then see the
    // quit signal; they are joined, never abandoned.
    m_events.PostQuit();
    // Joining means that Stop must not be called from a receiver's callback, since a worker cannot
    // join itself. The table lock is free here because the workers still need it to finish.
    for (std::thread& worker : m_workers) {
        if (worker.joinable())
            worker.join();
    }
    m_workers.clear();

    m_tableLock.WriteLock(-1);
    // With the workers gone nobody else can use a request, so those that no worker got round to
    // freeing are deleted here.
    for (ReceiveRequestC* request : m_requests)
        delete request;
    m_requests.clear();
    m_sockets.clear();
    m_tableLock.Release();

    // Closed only after the join, because the workers wait on this queue until they end.
    m_events.Close();
    m_interfaces.clear();
    m_systemNames.clear();
    m_systemIndexes.clear();
    m_defaultInterface = -1;
    m_started = false;
}

void CSocketLib::ReadLockTable()
{
    // Refused only while the reader limit is reached; wait for a place.
    while (!m_tableLock.ReadLock(-1))
        Platform::SleepMilliseconds(1);
}

// The caller must hold the table lock, and may use the returned pointer only while it does.
CSocketLib::SocketRecordC* CSocketLib::FindRecord(int32_t socketId)
{
    const auto found = m_sockets.find(socketId);
    return found == m_sockets.end() ? nullptr : found->second.get();
}

// On entry port is the port to open, on success the one the socket really has. socketId and port
// are written only on success. With sendOnly no request is made, so no worker ever receives for
// the socket.
bool CSocketLib::CreateSocket(CSocketReceiver* receiver, int32_t interfaceIndex, int32_t& socketId, uint16_t& port,
                              uint32_t receiveBufferSize, bool sendOnly)
{
    CIPAddr interfaceAddress;
    if (!m_started || !GetInterfaceAddress(interfaceIndex, interfaceAddress))
        return false;
    const uint8_t* bytes = interfaceAddress.GetIPv6();
    // An interface without an address cannot carry a socket.
    if (std::all_of(bytes, bytes + CIPAddr::ADDRESS_BYTES, [](uint8_t b) { return b == 0; }))
        return false;

    auto system = std::make_shared<Platform::UdpSocketC>();
    const size_t entry = static_cast<size_t>(interfaceIndex);
    if (!system->Open(m_systemNames[entry].c_str(), m_systemIndexes[entry], interfaceAddress.GetIPv4(), port,
                      MULTICAST_TTL))
        return false;

    auto record = std::make_unique<SocketRecordC>();
    record->system = system;
    record->bufferSize = receiveBufferSize;
    record->local = CIPAddr(interfaceIndex, system->LocalPort(), interfaceAddress.GetIPv4());
    record->receiver = receiver;

    m_tableLock.WriteLock(-1);
    // The id: from the next id on, the first one not in use.
    const int32_t first = m_nextSocketId;
    int32_t id = first;
    // If the next id is 5 and both 5 and 6 are taken, the new id is 7. After INT32_MAX the search
    // goes on at 1, and coming back to the first id means that none is free.
    while (m_sockets.count(id) != 0) {
        id = id == INT32_MAX ? 1 : id + 1;
        if (id == first) {
            m_tableLock.Release();
            return false;
        }
    }
    if (!sendOnly) {
        auto* request = new (std::nothrow) ReceiveRequestC;
        if (request == nullptr) {
            m_tableLock.Release();
            return false;
        }
        request->socketId = id;
        request->system = system;
        // A small size is raised for the actual receive only; GetSocketBufferSize still reports
        // what the caller asked for.
        request->length = std::max(receiveBufferSize, MIN_RECEIVE_BUFFER);
        // An event can arrive as soon as the socket is in the queue. The write lock holds that
        // worker back until the record is in the table; without it the worker would find no record
        // and free the request.
        if (!m_events.Add(system->Handle(), request)) {
            delete request;
            m_tableLock.Release();
            return false;
        }
        record->request = request;
        m_requests.insert(request);
    }
    m_sockets.emplace(id, std::move(record));
    // Moving past the id just given keeps the id of a destroyed socket out of use until the
    // numbering wraps.
    m_nextSocketId = id == INT32_MAX ? 1 : id + 1;
    m_tableLock.Release();

    socketId = id;
    port = system->LocalPort();
    return true;
}

// Needs the write lock and an open record. It leaves the record in the table, so references to it
// stay valid for the caller.
void CSocketLib::CloseRecord(int32_t socketId, SocketRecordC& record, bool tell)
{
    record.open = false;
    {
        std::lock_guard<std::mutex> guard(record.groupGuard);
        // The system joined each group once, whatever its count, so one leave per group is enough.
        for (const auto& [group, count] : record.groups) {
            if (group.IsMulticast() && group.IsIPv4())
                (void)record.system->LeaveGroup(group.GetIPv4());
        }
        record.groups.clear();
    }
    // Wakes the worker side, which finds the record closed and frees the request, as well as a
    // ReceiveNow that is waiting on this socket.
    record.system->WakeReceivers();
    // The receiver is called with the write lock held. The lock is not recursive, so SocketClosed
    // must not call anything that takes the table lock.
    if (tell && record.receiver != nullptr)
        record.receiver->SocketClosed(socketId);
}

// Needs the write lock. The caller must already have cleared the record's pointer to the request
// or know that no record refers to it.
void CSocketLib::FreeRequest(ReceiveRequestC* request)
{
    // Removed before the delete, so that the queue no longer holds the freed pointer as a key. The
    // request still owns the system socket here, which keeps the handle valid.
    m_events.Remove(request->system->Handle());
    m_requests.erase(request);
    delete request;
}

// An open socket is only closed here, and the worker that ends its request erases the record. A
// socket already closed by a failure has its record erased at once.
void CSocketLib::DestroySocket(int32_t socketId)
{
    m_tableLock.WriteLock(-1);
    const auto found = m_sockets.find(socketId);
    if (found != m_sockets.end()) {
        if (found->second->open)
            CloseRecord(socketId, *found->second, false);
        else
            m_sockets.erase(found);  // an outstanding request keeps the system socket until its worker frees it
    }
    m_tableLock.Release();
    // Waits without the table lock, because the callback being waited for may itself need that
    // lock.
    WaitForDelivery(socketId);
}

void CSocketLib::BeginDelivery(int32_t socketId)
{
    std::lock_guard<std::mutex> lock(m_deliveryGuard);
    // One entry per socket is enough, since a socket is re-armed only after its delivery has
    // ended. The thread id lets WaitForDelivery recognise a call made from within a callback.
    m_deliveries[socketId] = std::this_thread::get_id();
}

void CSocketLib::EndDelivery(int32_t socketId)
{
    {
        std::lock_guard<std::mutex> lock(m_deliveryGuard);
        m_deliveries.erase(socketId);
    }
    m_deliveryEnded.notify_all();
}

// Blocks until no callback for the socket is running. Deliveries begin only under the read lock on
// an open record, so none can start once the socket is closed. When called from a callback it
// returns at once, and a delivery may then still be in progress.
void CSocketLib::WaitForDelivery(int32_t socketId)
{
    std::unique_lock<std::mutex> lock(m_deliveryGuard);
    const std::thread::id self = std::this_thread::get_id();
    for (const auto& [id, thread] : m_deliveries) {
        if (thread == self)
            return;  // called from a callback: waiting could close a cycle of callbacks
    }
    m_deliveryEnded.wait(lock, [&] { return m_deliveries.count(socketId) == 0; });
}

bool CSocketLib::CanJoin(int32_t socketId, const CIPAddr& group)
{
    ReadLockTable();
    bool result = false;
    if (SocketRecordC* record = FindRecord(socketId); record != nullptr && record->open) {
        std::lock_guard<std::mutex> guard(record->groupGuard);
        // A group already joined is allowed even at the limit, because it only raises a count.
        result = record->groups.count(group) != 0 ||
                 static_cast<int32_t>(record->groups.size()) < MAX_GROUPS_PER_SOCKET;
    }
    m_tableLock.ReadUnlock();
    return result;
}

bool CSocketLib::JoinGroup(int32_t socketId, const CIPAddr& group)
{
    if (!group.IsMulticast() || !group.IsIPv4() || !CanJoin(socketId, group))
        return false;
    // The lock was released after CanJoin, so the socket and the group limit are checked again
    // here.
    ReadLockTable();
    bool result = false;
    if (SocketRecordC* record = FindRecord(socketId); record != nullptr && record->open) {
        // Joins hold only the read lock and can run side by side; this guard keeps them from
        // changing the map together.
        std::lock_guard<std::mutex> guard(record->groupGuard);
        const auto found = record->groups.find(group);
        if (found != record->groups.end()) {
            ++found->second;
            result = true;
        } else if (static_cast<int32_t>(record->groups.size()) < MAX_GROUPS_PER_SOCKET) {
            // A membership the system refused is not kept in the table.
            result = record->system->JoinGroup(group.GetIPv4());
            if (result)
                record->groups.emplace(group, 1);
        }
    }
    m_tableLock.ReadUnlock();
    return result;
}

bool CSocketLib::LeaveGroup(int32_t socketId, const CIPAddr& group, bool& stillJoined)
{
    // stillJoined tells whether the socket has any group left, not whether it is still in this
    // one. It stays true when the call fails.
    stillJoined = true;
    ReadLockTable();
    bool result = false;
    if (SocketRecordC* record = FindRecord(socketId); record != nullptr && record->open) {
        std::lock_guard<std::mutex> guard(record->groupGuard);
        const auto found = record->groups.find(group);
        // After two joins the first leave lowers the count to 1 and keeps the membership; the
        // second reaches 0 and ends it. Leaving a group that was never joined changes nothing and
        // still succeeds.
        if (found != record->groups.end() && --found->second <= 0) {
            record->groups.erase(found);
            if (group.IsIPv4())
                (void)record->system->LeaveGroup(group.GetIPv4());
        }
        stillJoined = !record->groups.empty();
        result = true;
    }
    m_tableLock.ReadUnlock();
    return result;
}

// Returns the length of a datagram, 0 when the wait ended without one but the socket is still
// open, and -1 on failure or once the socket is closed.
int32_t CSocketLib::ReceiveNow(int32_t socketId, CIPAddr& sender, uint8_t* buffer, uint32_t size)
{
    // The shared pointer keeps the system socket alive after the read lock is released. Holding
    // the lock during the receive would keep writers waiting, among them the one that closes this
    // socket.
    std::shared_ptr<Platform::UdpSocketC> system;
    int32_t interfaceIndex = -1;
    ReadLockTable();
    if (SocketRecordC* record = FindRecord(socketId); record != nullptr && record->open) {
        system = record->system;
        interfaceIndex = record->local.GetInterface();
    }
    m_tableLock.ReadUnlock();
    if (!system || buffer == nullptr)
        return -1;

    for (;;) {
        size_t length = 0;
        uint32_t fromAddress = 0;
        uint16_t fromPort = 0;
        const auto result = system->ReceiveFrom(buffer, size, true, length, fromAddress, fromPort);
        if (result == Platform::UdpSocketC::ReceiveResult::FAILED)
            return -1;
        if (result == Platform::UdpSocketC::ReceiveResult::WOULD_BLOCK)
            continue;
        if (result == Platform::UdpSocketC::ReceiveResult::DATAGRAM && length > 0) {
            sender = CIPAddr(interfaceIndex, fromPort, fromAddress);
            return static_cast<int32_t>(length);
        }
        if (result == Platform::UdpSocketC::ReceiveResult::TOO_LONG)
            m_oversizeDrops.fetch_add(1);
        // An empty or dropped datagram, or the wake-up of a closing socket.
        ReadLockTable();
        const SocketRecordC* record = FindRecord(socketId);
        // Comparing the system socket as well tells this socket from a later one that was given
        // the same id.
        const bool open = record != nullptr && record->open && record->system == system;
        m_tableLock.ReadUnlock();
        return open ? 0 : -1;
    }
}

bool CSocketLib::GetSocketInterfaceAddress(int32_t socketId, CIPAddr& address)
{
    if (!GetSocketAddress(socketId, address))
        return false;
    address.SetPort(0);
    return true;
}

bool CSocketLib::GetSocketAddress(int32_t socketId, CIPAddr& address)
{
    ReadLockTable();
    const SocketRecordC* record = FindRecord(socketId);
    // A closed socket still gives its address as long as its record is in the table.
    if (record != nullptr)
        address = record->local;
    m_tableLock.ReadUnlock();
    return record != nullptr;
}

uint32_t CSocketLib::GetSocketBufferSize(int32_t socketId)
{
    ReadLockTable();
    const SocketRecordC* record = FindRecord(socketId);
    const uint32_t size = record != nullptr ? record->bufferSize : 0;
    m_tableLock.ReadUnlock();
    return size;
}

void CSocketLib::SendGathered(int32_t socketId, const CIPAddr& destination, const CSendBufferLink* chain,
                              bool closeOnFailure)
{
    size_t total = 0;
    for (const CSendBufferLink* link = chain; link != nullptr; link = link->next)
        total += link->length;
    // At least one byte is allocated, so that an empty chain still yields a valid pointer and is
    // sent as an empty datagram.
    std::unique_ptr<uint8_t[]> joined(new (std::nothrow) uint8_t[total == 0 ? 1 : total]);
    if (!joined)
        return;
    size_t at = 0;
    for (const CSendBufferLink* link = chain; link != nullptr; link = link->next) {
        // Links of 4, 0 and 10 bytes are copied to offsets 0 and 4, for a total of 14. The empty
        // link is skipped because its data pointer may be null.
        if (link->length != 0)
            std::memcpy(joined.get() + at, link->data, link->length);
        at += link->length;
    }
    SendTo(socketId, destination, joined.get(), static_cast<uint32_t>(total), closeOnFailure);
}

void CSocketLib::SendTo(int32_t socketId, const CIPAddr& destination, const uint8_t* buffer, uint32_t length,
                        bool closeOnFailure)
{
    ReadLockTable();
    bool failed = false;
    if (SocketRecordC* record = FindRecord(socketId); record != nullptr && record->open) {
        // Starts as FAILED, so that a destination that is not IPv4 counts as a failed send.
        auto result = Platform::UdpSocketC::SendResult::FAILED;
        if (destination.IsIPv4())
            result = record->system->SendTo(destination.GetIPv4(), destination.GetPort(), buffer, length);
        if (result == Platform::UdpSocketC::SendResult::WOULD_BLOCK)
            m_sendDrops.fetch_add(1);
        failed = result == Platform::UdpSocketC::SendResult::FAILED;
        if (failed)
            m_sendFailures.fetch_add(1);
    }
    m_tableLock.ReadUnlock();
    // A datagram the system had no room for is dropped, but the socket is sound.
    if (!failed || !closeOnFailure)
        return;
    // The read lock has to be released first, since the writer waits for all readers to leave and
    // would wait for itself. Another thread may have closed the socket in between, hence the
    // second lookup.
    m_tableLock.WriteLock(-1);
    if (SocketRecordC* record = FindRecord(socketId); record != nullptr && record->open)
        CloseRecord(socketId, *record, true);
    m_tableLock.Release();
}

// Sends under a single read lock, so the socket cannot be closed part way through. Unlike SendTo,
// failures are only counted and never close the socket.
CSocketLib::SendCountsC CSocketLib::SendMany(int32_t socketId, const DatagramC* datagrams, uint32_t count)
{
    SendCountsC counts;
    if (datagrams == nullptr || count == 0)
        return counts;
    ReadLockTable();
    SocketRecordC* record = FindRecord(socketId);
    if (record == nullptr || !record->open) {
        m_tableLock.ReadUnlock();
        counts.failed = count;
        counts.lastError = EBADF;
        m_sendFailures.fetch_add(count);
        return counts;
    }
    // Converted and handed over a chunk at a time; once the system takes no
    // more, the rest are dropped untried.
    constexpr uint32_t CHUNK = 64;
    Platform::UdpSocketC::OutgoingC chunk[CHUNK];
    Platform::UdpSocketC::SendCountsC system;
    uint32_t at = 0;
    while (at < count && system.wouldBlock == 0) {
        size_t filled = 0;
        // A destination that is not IPv4 is counted as failed and takes no place in the chunk,
        // while at still moves past it.
        for (; filled < CHUNK && at < count; ++at) {
            const DatagramC& datagram = datagrams[at];
            if (!datagram.destination.IsIPv4()) {
                ++system.failed;
                system.lastError = EAFNOSUPPORT;
                continue;
            }
            chunk[filled++] = {datagram.destination.GetIPv4(), datagram.destination.GetPort(), datagram.data,
                               datagram.length};
        }
        record->system->SendMany(chunk, filled, system);
    }
    m_tableLock.ReadUnlock();
    counts.sent = static_cast<uint32_t>(system.sent);
    // Adds the datagrams never tried. Of 150, if the second chunk of 64 ends with wouldBlock at
    // 10, at is 128 and the dropped count is 10 + 22 = 32.
    counts.dropped = static_cast<uint32_t>(system.wouldBlock) + (count - at);
    counts.failed = static_cast<uint32_t>(system.failed);
    counts.lastError = system.lastError;
    m_sendDrops.fetch_add(counts.dropped);
    m_sendFailures.fetch_add(counts.failed);
    return counts;
}

void CSocketLib::WorkerMain()
{
    for (;;) {
        void* key = nullptr;
        const Platform::EventQueueC::WaitResult result = m_events.Wait(key);
        if (result == Platform::EventQueueC::WaitResult::QUIT)
            return;
        if (result == Platform::EventQueueC::WaitResult::FAILED) {
            if (m_stopping)
                return;
            Platform::SleepMilliseconds(FAILED_WAIT_PAUSE_MS);
            continue;
        }
        // The key is the request pointer that CreateSocket gave to the queue.
        auto* request = static_cast<ReceiveRequestC*>(key);
        // False means that the request has ended. SocketFailure frees it, so it must not be
        // touched afterwards.
        if (!ReceiveOnce(request))
            SocketFailure(request);
    }
}

// Returns true when the request is waiting in the queue again or has already been freed, and false
// when the caller must end it through SocketFailure.
bool CSocketLib::ReceiveOnce(ReceiveRequestC* request)
{
    ReadLockTable();
    SocketRecordC* record = FindRecord(request->socketId);
    if (record == nullptr || !record->open || record->request != request) {
        // Closed (or deleted) meanwhile: this is the receive that fails.
        m_tableLock.ReadUnlock();
        return false;
    }
    uint8_t* buffer = new (std::nothrow) uint8_t[request->length];
    if (buffer == nullptr) {
        // Released before DropRequest, which takes the write lock and would otherwise wait for
        // this reader.
        m_tableLock.ReadUnlock();
        DropRequest(request);
        return true;
    }
    size_t length = 0;
    uint32_t fromAddress = 0;
    uint16_t fromPort = 0;
    const auto result =
        request->system->ReceiveFrom(buffer, request->length, false, length, fromAddress, fromPort);
    if (result == Platform::UdpSocketC::ReceiveResult::FAILED) {
        delete[] buffer;
        m_tableLock.ReadUnlock();
        return false;
    }
    CSocketReceiver* receiver = nullptr;
    CIPAddr sender;
    if (result == Platform::UdpSocketC::ReceiveResult::DATAGRAM && length > 0 && record->receiver != nullptr) {
        receiver = record->receiver;
        sender = CIPAddr(record->local.GetInterface(), fromPort, fromAddress);
        // Marked before the read lock goes, so that a destroy from now on waits for the call.
        BeginDelivery(request->socketId);
    } else {
        if (result == Platform::UdpSocketC::ReceiveResult::TOO_LONG)
            m_oversizeDrops.fetch_add(1);
        delete[] buffer;  // empty datagram, nothing waiting, or no receiver
    }
    // Nothing is to be delivered, so the socket is re-armed under the read lock already held.
    if (receiver == nullptr) {
        const bool armed = m_events.Rearm(request->system->Handle(), request);
        m_tableLock.ReadUnlock();
        return armed;
    }
    m_tableLock.ReadUnlock();
    // The receiver is called without the table lock, so that it may use the
    // library; the request keeps the system socket alive, and the socket is
    // re-armed only afterwards, so its datagrams still come one at a time.
    receiver->Received(request->socketId, sender, buffer, static_cast<uint32_t>(length));
    // Ended before the re-arm: from then on another worker may mark the next delivery under the
    // same id, and a later erase would remove that mark.
    EndDelivery(request->socketId);
    // Re-armed under the read lock: whatever another worker then does with
    // this socket's next event (a failure closes it under the write lock)
    // follows the re-arm in the lock's order, not only in the kernel's.
    ReadLockTable();
    // Once re-armed, the request may be taken up by another worker, which can free it as soon as
    // this read lock is released. Nothing after the unlock may use it.
    const bool armed = m_events.Rearm(request->system->Handle(), request);
    m_tableLock.ReadUnlock();
    return armed;
}

// Ends a request whose receive or re-arm failed, or whose socket was closed. A socket still open
// is closed and its receiver told, unless the library is stopping, and the record waits for
// DestroySocket. One already closed loses its record here.
void CSocketLib::SocketFailure(ReceiveRequestC* request)
{
    m_tableLock.WriteLock(-1);
    const auto found = m_sockets.find(request->socketId);
    // The record may be gone, or the id may belong to another socket by now; comparing the request
    // keeps that one untouched.
    if (found != m_sockets.end() && found->second->request == request) {
        found->second->request = nullptr;
        if (found->second->open)
            CloseRecord(request->socketId, *found->second, !m_stopping);
        else
            m_sockets.erase(found);
    }
    FreeRequest(request);
    m_tableLock.Release();
}

// Frees the request but, unlike SocketFailure, leaves the socket open and does not tell the
// receiver.
void CSocketLib::DropRequest(ReceiveRequestC* request)
{
    m_tableLock.WriteLock(-1);
    const auto found = m_sockets.find(request->socketId);
    if (found != m_sockets.end() && found->second->request == request)
        found->second->request = nullptr;
    FreeRequest(request);
    m_tableLock.Release();
}
