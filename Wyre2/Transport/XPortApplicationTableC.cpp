/*
 * Keeps, for each registered application id, the events to set, its counted group memberships and
 * two queues of received packets. Delivery copies a datagram into the queue of every member of the
 * addressed group, or moves a stream packet into one application's queue, and then sets the
 * receiver's arrival event; the application takes the records out later, one at a time. Queued
 * records hold raw payload pointers, so the paths that discard a record free its payload, while
 * taking a record hands that duty to the caller.
 */
#include "Wyre2/Transport/XPortApplicationTableC.h"

namespace Wyre2 {

namespace {
constexpr int FIRST_APPLICATION = 1;
constexpr int LAST_APPLICATION = 255;
}

XPortApplicationTableC::~XPortApplicationTableC()
{
    for (auto& entry : m_applications) {
        FreeQueue(entry.second.streams);
        FreeQueue(entry.second.datagrams);
    }
}

void XPortApplicationTableC::FreeQueue(std::deque<XPortPacketRecord>& queue)
{
    for (XPortPacketRecord& record : queue)
        XPortFreePayload(record.payload);
    queue.clear();
}

XPortResult XPortApplicationTableC::Register(uint8_t& application, const XPortEventsC& events)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    // With ids 1, 2 and 4 in use the caller gets 3, so an id given back by Unregister can be
    // reused at once.
    for (int id = FIRST_APPLICATION; id <= LAST_APPLICATION; ++id) {
        const uint8_t candidate = static_cast<uint8_t>(id);
        if (m_applications.count(candidate) == 0) {
            m_applications[candidate].events = events;
            application = candidate;
            return XPORT_OK;
        }
    }
    return XPORT_TOO_MANY_APPLICATIONS;
}

XPortResult XPortApplicationTableC::Unregister(uint8_t application,
                                               std::vector<std::pair<uint32_t, uint16_t>>& groupsLeft)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_applications.find(application);
    if (found == m_applications.end())
        return XPORT_NO_APPLICATION;
    // The entry leaves the map before the groups are checked, so GroupHasMember sees the remaining
    // applications only. Checked earlier, the leaving application would still count as a member
    // and groupsLeft would stay empty.
    ApplicationS leaving = std::move(found->second);
    m_applications.erase(found);
    for (const auto& group : leaving.groups)
        if (!GroupHasMember(group.first))
            groupsLeft.push_back(group.first);
    FreeQueue(leaving.streams);
    FreeQueue(leaving.datagrams);
    return XPORT_OK;
}

bool XPortApplicationTableC::IsRegistered(uint8_t application) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_applications.count(application) != 0;
}

// Scans all applications and takes no lock itself: callers already hold m_mutex, and locking a
// std::mutex twice on one thread is undefined.
bool XPortApplicationTableC::GroupHasMember(const std::pair<uint32_t, uint16_t>& group) const
{
    for (const auto& entry : m_applications)
        if (entry.second.groups.count(group) != 0)
            return true;
    return false;
}

XPortResult XPortApplicationTableC::Join(uint8_t application, uint32_t group, uint16_t port, bool& firstMember)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_applications.find(application);
    if (found == m_applications.end())
        return XPORT_NO_APPLICATION;
    const auto key = std::make_pair(group, port);
    // Must be read before the count goes up, or the application would find itself as a member.
    firstMember = !GroupHasMember(key);
    ++found->second.groups[key];
    return XPORT_OK;
}

XPortResult XPortApplicationTableC::Leave(uint8_t application, uint32_t group, uint16_t port, bool& lastMember)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Preset so that both failure returns report false.
    lastMember = false;
    auto found = m_applications.find(application);
    if (found == m_applications.end())
        return XPORT_NO_APPLICATION;
    const auto key = std::make_pair(group, port);
    auto membership = found->second.groups.find(key);
    if (membership == found->second.groups.end())
        return XPORT_NO_HANDLE;
    // Memberships are counted: after two joins the first Leave lowers 2 to 1 and lastMember stays
    // false; the second erases the entry, and lastMember is true if no other application holds the
    // group.
    if (--membership->second <= 0)
        found->second.groups.erase(membership);
    lastMember = !GroupHasMember(key);
    return XPORT_OK;
}

void XPortApplicationTableC::Push(std::deque<XPortPacketRecord>& queue, const XPortPacketRecord& record)
{
    // With 4096 records waiting, the oldest is freed and removed before the new one goes in, so
    // the queue stays at 4096 and m_overflows rises by one.
    if (queue.size() >= QUEUE_LIMIT) {
        XPortFreePayload(queue.front().payload);
        queue.pop_front();
        ++m_overflows;
    }
    queue.push_back(record);
}

size_t XPortApplicationTableC::DeliverToGroup(const XPortPacketRecord& header, const uint8_t* packet,
                                              uint32_t length)
{
    // Holds shared references, so an event outlives an Unregister that runs between releasing the
    // mutex and setting it.
    std::vector<std::shared_ptr<XPortEventC>> wake;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto key = std::make_pair(header.destinationAddress, header.destinationPort);
        for (auto& entry : m_applications) {
            if (entry.second.groups.count(key) == 0)
                continue;
            XPortPacketRecord record = header;
            // Each member needs its own copy because each receiver frees its payload
            // independently. A member whose copy fails is skipped and not counted in the result.
            record.payload = XPortCopyPayload(packet, length);
            if (record.payload == nullptr)
                continue;
            record.payloadLength = length;
            record.localApplication = entry.first;
            Push(entry.second.datagrams, record);
            wake.push_back(entry.second.events.datagramArrived);
        }
    }
    for (const auto& event : wake)
        if (event)
            event->Set();
    return wake.size();
}

// The payload belongs to the table whatever the result, so the caller must not free it after false
// either.
bool XPortApplicationTableC::DeliverStream(uint8_t application, const XPortPacketRecord& record)
{
    std::shared_ptr<XPortEventC> wake;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_applications.find(application);
        if (found == m_applications.end()) {
            XPortFreePayload(record.payload);
            return false;
        }
        Push(found->second.streams, record);
        wake = found->second.events.streamArrived;
    }
    if (wake)
        wake->Set();
    return true;
}

XPortResult XPortApplicationTableC::Take(uint8_t application, bool stream, XPortPacketRecord& record)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_applications.find(application);
    if (found == m_applications.end())
        return XPORT_NO_APPLICATION;
    std::deque<XPortPacketRecord>& queue = stream ? found->second.streams : found->second.datagrams;
    if (queue.empty())
        return XPORT_NOTHING_WAITING;
    // Popping does not free the payload; the pointer copied into record is now the caller's to
    // free.
    record = queue.front();
    queue.pop_front();
    return XPORT_OK;
}

XPortResult XPortApplicationTableC::TakeStream(uint8_t application, XPortPacketRecord& record)
{
    return Take(application, true, record);
}

XPortResult XPortApplicationTableC::TakeDatagram(uint8_t application, XPortPacketRecord& record)
{
    return Take(application, false, record);
}

uint64_t XPortApplicationTableC::Overflows() const
{
    // The counter is a plain integer that Push changes under the same mutex.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_overflows;
}

} // namespace Wyre2
