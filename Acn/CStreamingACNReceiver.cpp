/*
 * Receives streaming packets for subscribed universes, filters them per source and hands them to a
 * listener. Subscribe joins a universe's multicast group on a socket, and each socket has a thread
 * that blocks in ReceiveNow and passes datagrams to HandleDatagram. One lock guards the sockets,
 * subscriptions and sources, and is released before the listener is called. Each such call is
 * first entered in a delivery list, which lets Stop and Unsubscribe wait for calls running on
 * other threads. Sources that fall silent are removed by Tick.
 */
#include "Acn/CStreamingACNReceiver.h"

#include "Acn/ACNLog.h"
#include "Acn/AcnTimer.h"
#include "Acn/CSocketLib.h"
#include "Acn/RatifiedStreamingPacket.h"
#include "Acn/StreamingPacket.h"

#include <algorithm>
#include <iterator>

CStreamingACNReceiver::CStreamingACNReceiver(Platform::IClockC& clock) : m_clock(clock) {}

// Stop is not called here: it needs the virtual lock methods of the derived class, which is
// already gone at this point. The derived destructor has to call it.
CStreamingACNReceiver::~CStreamingACNReceiver() = default;

bool CStreamingACNReceiver::Start(CSocketLib* sockets, IStreamingACNListener* listener, int32_t threadPriority)
{
    if (sockets == nullptr)
        return false;
    m_sockets = sockets;
    m_threadPriority = threadPriority;
    m_stopping = false;  // the lock is closed: nobody else reads it now
    const int32_t count = sockets->GetInterfaceCount();
    // A negative count is clamped to 0, because the cast to size_t would turn it into a huge size.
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

// Receive threads read both fields without a lock, so set them before the first Subscribe starts a
// thread.
void CStreamingACNReceiver::SetLog(CACNLog* log, void* context)
{
    m_log = log;
    m_logContext = context;
}

void CStreamingACNReceiver::Stop()
{
    // Cleared first: a delivery that loads the pointer later finds null and skips its call, and
    // one that loaded it earlier is waited for below.
    m_listener.store(nullptr);
    std::vector<int32_t> socketIds;
    if (Lock()) {
        // From here on Subscribe and Unsubscribe are refused, so the sockets
        // taken out now are all there are.
        m_stopping = true;
        for (const auto& [interfaceIndex, socketId] : m_receiveSockets)
            socketIds.push_back(socketId);
        m_receiveSockets.clear();
        m_sources.clear();
        m_subscriptions.clear();
        m_interfaces.clear();
        Unlock();
    }
    // Each receive thread ends when its socket's receive fails.
    for (const int32_t socketId : socketIds)
        m_sockets->DestroySocket(socketId);
    // Null stands for all universes. Deliveries on the calling thread are left out, so a call from
    // inside a callback does not wait for itself.
    WaitForDeliveries(nullptr);
    JoinThreads(true);
    // Closed after the join, because ending threads still take the lock in ReceiveEnded.
    CloseLock();
}

// The caller holds the lock. Sockets already open on the interface are tried first, and a new one
// is made when none of them takes the group. With the limit of 18 groups per socket, the 19th
// universe on an interface opens a second socket.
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
    // The thread may keep this raw pointer: the object stays at its address when the unique_ptr
    // moves into m_threads, and JoinThreads joins the thread before freeing it.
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
    if (m_sockets->JoinGroup(socketId, group)) {
        // Entered only once the group is joined, since ReceiveEnded takes a socket found in this
        // map for a failed one.
        m_receiveSockets.emplace(interfaceIndex, socketId);
        return true;
    }
    // A socket without a group serves nothing: closing it ends its thread,
    // which deletes the record.
    m_sockets->DestroySocket(socketId);
    return false;
}

// The caller holds the lock. Takes one reference to the universe's group off the sockets of all
// interfaces, and closes a socket that is left with no group.
void CStreamingACNReceiver::LeaveEverywhere(uint16_t universe)
{
    CIPAddr group;
    StreamGroupAddress(universe, group);
    for (auto it = m_receiveSockets.begin(); it != m_receiveSockets.end();) {
        bool stillJoined = true;
        if (m_sockets->LeaveGroup(it->second, group, stillJoined) && !stillJoined) {
            // The socket's thread wakes now but waits for the lock in ReceiveEnded. By then the
            // entry is erased, so the closing is not logged as a failure.
            m_sockets->DestroySocket(it->second);
            it = m_receiveSockets.erase(it);
        } else {
            ++it;
        }
    }
}

bool CStreamingACNReceiver::Subscribe(uint16_t universe, const int32_t* interfaces, int32_t count)
{
    // Collects threads that have finished since the last call; running ones are left alone.
    JoinThreads(false);
    if (!Lock())
        return false;
    if (m_stopping) {
        Unlock();
        return false;
    }
    bool result = true;
    if (interfaces != nullptr && count > 0) {
        // With an explicit list, the first interface that fails ends the call with false and the
        // subscription is not counted.
        for (int32_t i = 0; i < count; ++i) {
            if (!JoinOnInterface(universe, interfaces[i])) {
                LeaveEverywhere(universe);
                result = false;
                break;
            }
        }
    } else {
        // Without a list, interfaces that fail are skipped and the call still succeeds, even if
        // none could join.
        for (const CNetworkInterfaceInfo& entry : m_interfaces)
            (void)JoinOnInterface(universe, entry.index);
    }
    // Subscriptions are counted per universe, and HandleDatagram accepts socket datagrams only for
    // universes with an entry here.
    if (result)
        ++m_subscriptions[universe];
    Unlock();
    return result;
}

void CStreamingACNReceiver::Unsubscribe(uint16_t universe)
{
    if (!Lock())
        return;
    if (m_stopping) {
        Unlock();
        return;
    }
    LeaveEverywhere(universe);
    bool ended = false;
    const auto found = m_subscriptions.find(universe);
    // After two Subscribe calls the first Unsubscribe lowers the count to 1 and keeps the sources;
    // the second reaches 0 and forgets them.
    if (found != m_subscriptions.end() && --found->second <= 0) {
        m_subscriptions.erase(found);
        ended = true;
        for (auto it = m_sources.begin(); it != m_sources.end();)
            it = it->first.universe == universe ? m_sources.erase(it) : std::next(it);
    }
    Unlock();
    // Waits with the lock released, because a listener still running may call a method that takes
    // it and would otherwise never return.
    if (ended)
        WaitForDeliveries(&universe);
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
        // An empty or oversized datagram gives 0 and is skipped; only a negative result ends the
        // thread.
        if (length == 0)
            continue;
        HandleDatagram(sender, buffer, static_cast<size_t>(length), true);
    }
    ReceiveEnded(socketId);
    // Set last, as JoinThreads may collect the entry from here on. Nothing after this line may use
    // self.
    self->finished.store(true);
}

void CStreamingACNReceiver::ReceiveEnded(int32_t socketId)
{
    // Whoever closes a receive socket on purpose takes it out of the map
    // first; one still in it has failed.
    int32_t failedOn = -1;
    // If the lock is already closed, failedOn stays -1 and no failure is logged.
    if (Lock()) {
        for (auto it = m_receiveSockets.begin(); it != m_receiveSockets.end(); ++it) {
            if (it->second == socketId) {
                failedOn = it->first;
                m_receiveSockets.erase(it);
                break;
            }
        }
        Unlock();
    }
    if (failedOn >= 0) {
        ACNLogMessage(m_log, m_logContext, ACN_LOG_LEVEL_FAILURE, ACN_LOG_CATEGORY_LIBRARY, ACN_LOG_KIND_FAILURE,
                      "CStreamingACNReceiver: receive failed on socket %d of interface %d; its universes are "
                      "silent until subscribed again",
                      static_cast<int>(socketId), static_cast<int>(failedOn));
        m_sockets->DestroySocket(socketId);  // closes it
    }
    // A send-only socket's closed record goes with the second destroy.
    m_sockets->DestroySocket(socketId);
}

void CStreamingACNReceiver::JoinThreads(bool all)
{
    std::list<std::unique_ptr<ReceiveThreadC>> ended;
    {
        std::lock_guard<std::mutex> guard(m_threadGuard);
        for (auto it = m_threads.begin(); it != m_threads.end();) {
            // A thread cannot join itself, so when a listener callback leads here on a receive
            // thread, that thread's entry stays in the list.
            const bool own = (*it)->thread.get_id() == std::this_thread::get_id();
            if (!own && (all || (*it)->finished.load())) {
                ended.push_back(std::move(*it));
                it = m_threads.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Joined without m_threadGuard, since a thread that is still ending may need that guard itself
    // through a callback.
    for (auto& entry : ended) {
        if (entry->thread.joinable())
            entry->thread.join();
    }
}

// Adds one entry per listener call. Where the lock is available, callers hold it here, so whoever
// takes the lock next already sees the delivery.
void CStreamingACNReceiver::BeginDelivery(uint16_t universe)
{
    std::lock_guard<std::mutex> guard(m_deliveryGuard);
    m_deliveries.push_back({universe, std::this_thread::get_id()});
}

void CStreamingACNReceiver::EndDelivery(uint16_t universe)
{
    {
        std::lock_guard<std::mutex> guard(m_deliveryGuard);
        const std::thread::id self = std::this_thread::get_id();
        // One thread can have several equal entries, for example when Tick loses two sources of
        // one universe; each call removes just one. The order of the list does not matter, so the
        // last entry fills the gap.
        for (auto it = m_deliveries.rbegin(); it != m_deliveries.rend(); ++it) {
            if (it->universe == universe && it->thread == self) {
                *it = m_deliveries.back();
                m_deliveries.pop_back();
                break;
            }
        }
    }
    // Wakes all waiters, as they may be waiting for different universes.
    m_deliveryEnded.notify_all();
}

void CStreamingACNReceiver::WaitForDeliveries(const uint16_t* universe)
{
    std::unique_lock<std::mutex> guard(m_deliveryGuard);
    const std::thread::id self = std::this_thread::get_id();
    m_deliveryEnded.wait(guard, [&] {
        return std::none_of(m_deliveries.begin(), m_deliveries.end(), [&](const DeliveryC& delivery) {
            return delivery.thread != self && (universe == nullptr || delivery.universe == *universe);
        });
    });
}

// Skips the subscription check that datagrams from the receive threads must pass.
void CStreamingACNReceiver::ProcessDatagram(const CIPAddr& sender, const uint8_t* datagram, size_t length)
{
    HandleDatagram(sender, datagram, length, false);
}

void CStreamingACNReceiver::HandleDatagram(const CIPAddr& sender, const uint8_t* datagram, size_t length,
                                           bool subscribedOnly)
{
    // Counted once the datagram is handled, so that whoever reads the count
    // also sees what the datagram did (delivered, held back, dropped).
    struct CountOnExitC {
        decltype(m_datagrams)& count;
        ~CountOnExitC() { count.fetch_add(1); }
    } counted{m_datagrams};
    StreamLayoutE layout = StreamLayoutE::DRAFT;
    StreamFieldsC packet;
    if (!ParseAnyStreamPacket(datagram, length, layout, packet) || packet.slotCount > STREAM_MAX_SLOTS) {
        m_rejected.fetch_add(1);
        return;
    }
    if ((packet.options & RATIFIED_OPTION_PREVIEW) != 0) {
        // Meant for visualisers: never levels.
        m_preview.fetch_add(1);
        return;
    }
    const uint16_t universe = packet.universe;
    const uint8_t sequence = packet.sequence;
    const bool terminated = (packet.options & RATIFIED_OPTION_TERMINATED) != 0;

    bool deliver = true;
    bool newSource = true;
    bool ended = false;
    // The same sender on two universes counts as two sources, each with its own sequence and
    // timeout.
    const StreamingSourceKey key{packet.cid, universe};
    if (Lock()) {
        if (subscribedOnly && m_subscriptions.count(universe) == 0) {
            // Still queued in the socket when its group was left.
            Unlock();
            m_unsubscribed.fetch_add(1);
            return;
        }
        const uint32_t now = m_clock.Milliseconds();
        auto found = m_sources.find(key);
        if (terminated) {
            // The source has ended its stream: it is lost now, and its
            // further termination packets find no source to make.
            m_terminated.fetch_add(1);
            // A source that was never confirmed is also reported as lost.
            if (found != m_sources.end()) {
                m_sources.erase(found);
                ended = true;
                BeginDelivery(universe);
            }
            Unlock();
            if (ended) {
                if (IStreamingACNListener* listener = m_listener.load())
                    listener->SourceLost(key, universe);
                EndDelivery(universe);
            }
            return;
        }
        // A new source starts unconfirmed: its first packet goes on to the check below and is
        // delivered at once only if that confirms it.
        if (found == m_sources.end()) {
            SourceC source;
            source.expiry = now + SOURCE_TIMEOUT_MS;
            source.waitDue = now + SOURCE_WAIT_MS;
            source.lastSequence = sequence;
            found = m_sources.emplace(key, source).first;
        } else {
            SourceC& source = found->second;
            // Read before this packet can confirm the source, so the confirming packet is still
            // marked as new.
            newSource = !source.confirmed;
            // Renewed before the sequence check, so stale packets also keep the source alive.
            source.expiry = now + SOURCE_TIMEOUT_MS;
            // The difference wraps at 256 and is read as signed: from 250 to 3 gives 9, which is
            // newer, while a repeated 7 gives 0 and is stale. A step back of
            // SEQUENCE_RESTART_DISTANCE or more is accepted as a restart.
            const int8_t distance = static_cast<int8_t>(static_cast<uint8_t>(sequence - source.lastSequence));
            // Only the draft's sender restarts its count at 0.
            const bool restart = layout == StreamLayoutE::DRAFT && sequence == 0;
            if (restart || distance > 0 || distance <= -SEQUENCE_RESTART_DISTANCE) {
                source.lastSequence = sequence;
            } else {
                deliver = false;
                m_stale.fetch_add(1);
            }
        }
        SourceC& source = found->second;
        if (!source.confirmed) {
            // Until a priority packet arrives or the wait runs out, packets with other start codes
            // are held back.
            if (packet.startCode == STREAM_START_CODE_PRIORITY || TimeMsPassed(now, source.waitDue)) {
                source.confirmed = true;
            } else {
                // A stale packet has been counted above and is not counted again as held back.
                if (deliver)
                    m_heldBack.fetch_add(1);
                deliver = false;
            }
        }
        // Decided under the lock, so that Unsubscribe and Stop see the call.
        if (deliver)
            BeginDelivery(universe);
        Unlock();
    } else if (terminated) {
        // No source table to end it in.
        m_terminated.fetch_add(1);
        return;
    } else {
        // Without the lock there is no sequence check and no waiting: the packet goes out with
        // newSource true.
        m_untracked.fetch_add(1);
        BeginDelivery(universe);
    }

    if (!deliver)
        return;
    if (IStreamingACNListener* listener = m_listener.load()) {
        m_delivered.fetch_add(1);
        listener->PacketReceived(packet.cid, packet.sourceName, sender, universe, sequence, packet.priority,
                                 packet.startCode, packet.slotCount, packet.slots, newSource);
    }
    // Needed without a listener too, or the entry would keep WaitForDeliveries blocked.
    EndDelivery(universe);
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
            // Registered before the lock is released, so Stop and Unsubscribe wait for the
            // SourceLost calls below.
            BeginDelivery(it->first.universe);
            it = m_sources.erase(it);
        } else {
            ++it;
        }
    }
    Unlock();
    // Loaded after the entries are registered: either Stop has already cleared the pointer, or it
    // waits for these calls.
    IStreamingACNListener* listener = m_listener.load();
    for (const StreamingSourceKey& key : lost) {
        if (listener != nullptr)
            listener->SourceLost(key, key.universe);
        EndDelivery(key.universe);
    }
}

// The counters are read one by one, not as a snapshot. While datagrams arrive the values may not
// add up, since later reads can include newer datagrams.
CStreamingACNReceiver::CountersC CStreamingACNReceiver::GetCounters() const
{
    CountersC counters;
    counters.datagrams = m_datagrams.load();
    counters.rejected = m_rejected.load();
    counters.stale = m_stale.load();
    counters.heldBack = m_heldBack.load();
    counters.delivered = m_delivered.load();
    counters.untracked = m_untracked.load();
    counters.unsubscribed = m_unsubscribed.load();
    counters.preview = m_preview.load();
    counters.terminated = m_terminated.load();
    return counters;
}

size_t CStreamingACNReceiver::GetReceiveSocketCount(int32_t interfaceIndex)
{
    if (!Lock())
        return 0;
    // An interface has several sockets once its groups no longer fit on one. A closed lock gives
    // 0.
    const size_t count = m_receiveSockets.count(interfaceIndex);
    Unlock();
    return count;
}

size_t CStreamingACNReceiver::GetSourceCount()
{
    if (!Lock())
        return 0;
    // Includes sources that are not confirmed yet.
    const size_t count = m_sources.size();
    Unlock();
    return count;
}

// The sockets made here are send-only and read by ReceiveNow, so no packet is handled on this
// path. The buffer belongs to the receiver and still has to be freed.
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
