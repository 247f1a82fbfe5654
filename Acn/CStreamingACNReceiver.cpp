#include "Acn/CStreamingACNReceiver.h"

#include "Acn/AcnTimer.h"
#include "Acn/CSocketLib.h"
#include "Acn/StreamingPacket.h"

#include <algorithm>

CStreamingACNReceiver::CStreamingACNReceiver(Platform::IClockC& clock) : m_clock(clock) {}

CStreamingACNReceiver::~CStreamingACNReceiver() = default;

bool CStreamingACNReceiver::Start(CSocketLib* sockets, IStreamingACNListener* listener, int32_t threadPriority)
{
    if (sockets == nullptr)
        return false;
    m_sockets = sockets;
    m_threadPriority = threadPriority;
    const int32_t count = sockets->GetInterfaceCount();
    m_interfaces.assign(static_cast<size_t>(std::max(count, 0)), CNetworkInterfaceInfo());
    if (!m_interfaces.empty())
        sockets->GetInterfaces(m_interfaces.data());
    if (!OpenLock()) {
        m_interfaces.clear();
        return false;
    }
    m_listener.store(listener);
    return true;
}

void CStreamingACNReceiver::Stop()
{
    m_listener.store(nullptr);
    std::vector<int32_t> socketIds;
    if (Lock()) {
        for (const auto& [interfaceIndex, socketId] : m_receiveSockets)
            socketIds.push_back(socketId);
        m_receiveSockets.clear();
        m_sources.clear();
        Unlock();
    }
    // Each receive thread ends when its socket's receive fails.
    for (const int32_t socketId : socketIds)
        m_sockets->DestroySocket(socketId);
    JoinThreads(true);
    m_interfaces.clear();
    CloseLock();
}

bool CStreamingACNReceiver::JoinOnInterface(uint16_t universe, int32_t interfaceIndex)
{
    CIPAddr group;
    StreamGroupAddress(universe, group);
    const auto range = m_receiveSockets.equal_range(interfaceIndex);
    for (auto it = range.first; it != range.second; ++it) {
        if (m_sockets->JoinGroup(it->second, group))
            return true;
    }

    int32_t socketId = 0;
    uint16_t port = STREAM_PORT;
    if (!m_sockets->CreateSocket(this, interfaceIndex, socketId, port, RECEIVE_BUFFER_SIZE, true))
        return false;
    auto entry = std::make_unique<ReceiveThreadC>();
    entry->socketId = socketId;
    ReceiveThreadC* self = entry.get();
    std::thread thread;
    if (!StartThread(thread, [this, socketId, self] { ReceiveLoop(socketId, self); }, m_threadPriority)) {
        // A send-only socket is closed by the first destroy, deleted by the second.
        m_sockets->DestroySocket(socketId);
        m_sockets->DestroySocket(socketId);
        return false;
    }
    entry->thread = std::move(thread);
    {
        std::lock_guard<std::mutex> guard(m_threadGuard);
        m_threads.push_back(std::move(entry));
    }
    m_receiveSockets.emplace(interfaceIndex, socketId);
    return m_sockets->JoinGroup(socketId, group);
}

void CStreamingACNReceiver::LeaveEverywhere(uint16_t universe)
{
    CIPAddr group;
    StreamGroupAddress(universe, group);
    for (auto it = m_receiveSockets.begin(); it != m_receiveSockets.end();) {
        bool stillJoined = true;
        if (m_sockets->LeaveGroup(it->second, group, stillJoined) && !stillJoined) {
            m_sockets->DestroySocket(it->second);
            it = m_receiveSockets.erase(it);
        } else {
            ++it;
        }
    }
}

bool CStreamingACNReceiver::Subscribe(uint16_t universe, const int32_t* interfaces, int32_t count)
{
    JoinThreads(false);
    if (!Lock())
        return false;
    bool result = true;
    if (interfaces != nullptr && count > 0) {
        for (int32_t i = 0; i < count; ++i) {
            if (!JoinOnInterface(universe, interfaces[i])) {
                LeaveEverywhere(universe);
                result = false;
                break;
            }
        }
    } else {
        for (const CNetworkInterfaceInfo& entry : m_interfaces)
            (void)JoinOnInterface(universe, entry.index);
    }
    Unlock();
    return result;
}

void CStreamingACNReceiver::Unsubscribe(uint16_t universe)
{
    if (Lock()) {
        LeaveEverywhere(universe);
        Unlock();
    }
    JoinThreads(false);
}

void CStreamingACNReceiver::ReceiveLoop(int32_t socketId, ReceiveThreadC* self)
{
    uint8_t buffer[RECEIVE_BUFFER_SIZE];
    for (;;) {
        CIPAddr sender;
        const int32_t length = m_sockets->ReceiveNow(socketId, sender, buffer, sizeof buffer);
        if (length < 0)
            break;
        if (length == 0)
            continue;
        ProcessDatagram(sender, buffer, static_cast<size_t>(length));
    }
    // The socket was closed: its record goes with the second destroy.
    m_sockets->DestroySocket(socketId);
    self->finished.store(true);
}

void CStreamingACNReceiver::JoinThreads(bool all)
{
    std::list<std::unique_ptr<ReceiveThreadC>> ended;
    {
        std::lock_guard<std::mutex> guard(m_threadGuard);
        for (auto it = m_threads.begin(); it != m_threads.end();) {
            const bool own = (*it)->thread.get_id() == std::this_thread::get_id();
            if (!own && (all || (*it)->finished.load())) {
                ended.push_back(std::move(*it));
                it = m_threads.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& entry : ended) {
        if (entry->thread.joinable())
            entry->thread.join();
    }
}

void CStreamingACNReceiver::ProcessDatagram(const CIPAddr& sender, const uint8_t* datagram, size_t length)
{
    m_datagrams.fetch_add(1);
    CID cid;
    char sourceName[STREAM_SOURCE_NAME_SIZE];
    uint8_t priority = 0, startCode = 0, sequence = 0;
    uint16_t universe = 0, count = 0;
    const uint8_t* slots = nullptr;
    if (datagram == nullptr ||
        !ParseStreamPacket(datagram, length, cid, sourceName, priority, startCode, sequence, universe, count, slots) ||
        count > STREAM_MAX_SLOTS) {
        m_rejected.fetch_add(1);
        return;
    }

    bool deliver = true;
    bool newSource = true;
    if (Lock()) {
        const uint32_t now = m_clock.Milliseconds();
        const StreamingSourceKey key{cid, universe};
        auto found = m_sources.find(key);
        if (found == m_sources.end()) {
            SourceC source;
            source.expiry = now + SOURCE_TIMEOUT_MS;
            source.waitDue = now + SOURCE_WAIT_MS;
            source.lastSequence = sequence;
            found = m_sources.emplace(key, source).first;
        } else {
            SourceC& source = found->second;
            newSource = !source.confirmed;
            source.expiry = now + SOURCE_TIMEOUT_MS;
            const int8_t distance = static_cast<int8_t>(static_cast<uint8_t>(sequence - source.lastSequence));
            if (sequence == 0 || distance > 0 || distance <= -SEQUENCE_RESTART_DISTANCE) {
                source.lastSequence = sequence;
            } else {
                deliver = false;
                m_stale.fetch_add(1);
            }
        }
        SourceC& source = found->second;
        if (!source.confirmed) {
            if (startCode == STREAM_START_CODE_PRIORITY || TimeMsPassed(now, source.waitDue)) {
                source.confirmed = true;
            } else {
                if (deliver)
                    m_heldBack.fetch_add(1);
                deliver = false;
            }
        }
        Unlock();
    } else {
        m_untracked.fetch_add(1);
    }

    if (!deliver)
        return;
    if (IStreamingACNListener* listener = m_listener.load()) {
        m_delivered.fetch_add(1);
        listener->PacketReceived(cid, sourceName, sender, universe, sequence, priority, startCode, count, slots,
                                 newSource);
    }
}

void CStreamingACNReceiver::Tick()
{
    if (!Lock())
        return;
    const uint32_t now = m_clock.Milliseconds();
    std::vector<StreamingSourceKey> lost;
    for (auto it = m_sources.begin(); it != m_sources.end();) {
        if (TimeMsPassed(now, it->second.expiry)) {
            lost.push_back(it->first);
            it = m_sources.erase(it);
        } else {
            ++it;
        }
    }
    Unlock();
    IStreamingACNListener* listener = m_listener.load();
    if (listener == nullptr)
        return;
    for (const StreamingSourceKey& key : lost)
        listener->SourceLost(key, key.universe);
}

CStreamingACNReceiver::CountersC CStreamingACNReceiver::GetCounters() const
{
    CountersC counters;
    counters.datagrams = m_datagrams.load();
    counters.rejected = m_rejected.load();
    counters.stale = m_stale.load();
    counters.heldBack = m_heldBack.load();
    counters.delivered = m_delivered.load();
    counters.untracked = m_untracked.load();
    return counters;
}

size_t CStreamingACNReceiver::GetReceiveSocketCount(int32_t interfaceIndex)
{
    if (!Lock())
        return 0;
    const size_t count = m_receiveSockets.count(interfaceIndex);
    Unlock();
    return count;
}

size_t CStreamingACNReceiver::GetSourceCount()
{
    if (!Lock())
        return 0;
    const size_t count = m_sources.size();
    Unlock();
    return count;
}

void CStreamingACNReceiver::Received(int32_t, const CIPAddr&, uint8_t* buffer, uint32_t length)
{
    if (m_sockets != nullptr)
        m_sockets->ReleaseBuffer(buffer, length);
    else
        delete[] buffer;
}

void CStreamingACNReceiver::SocketClosed(int32_t)
{
    // The receive thread of the socket sees the failed receive and ends.
}
