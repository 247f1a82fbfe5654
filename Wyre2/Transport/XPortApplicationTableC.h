#pragma once
// The transport server's table of registered applications: their events,
// their group memberships and the packets waiting for them. Both server
// backends keep one. Every operation takes the table's own mutex (and sets
// events after releasing it); callable from any thread.

#include "Wyre2/Transport/IXPortServerC.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace Wyre2 {

class XPortApplicationTableC {
public:
    // Packets kept per application and direction; the oldest goes first.
    static constexpr size_t QUEUE_LIMIT = 4096;

    ~XPortApplicationTableC();

    // Gives the lowest free id 1..255.
    XPortResult Register(uint8_t& application, const XPortEventsC& events);
    // Forgets the application and frees its waiting packets. groupsLeft gets
    // every group that has no member any more.
    XPortResult Unregister(uint8_t application, std::vector<std::pair<uint32_t, uint16_t>>& groupsLeft);
    bool IsRegistered(uint8_t application) const;

    // Counts a membership of the application; firstMember tells whether the
    // group had no member before.
    XPortResult Join(uint8_t application, uint32_t group, uint16_t port, bool& firstMember);
    // lastMember tells whether the group has no member now.
    XPortResult Leave(uint8_t application, uint32_t group, uint16_t port, bool& lastMember);

    // Queues a copy of the packet (record's payload fields ignored) for every
    // application that joined (destination address, port), the sender too.
    // Returns how many got it.
    size_t DeliverToGroup(const XPortPacketRecord& header, const uint8_t* packet, uint32_t length);
    // Queues the record (its payload passes to the table) as a stream packet
    // of the application; false (payload freed) when it is not registered.
    bool DeliverStream(uint8_t application, const XPortPacketRecord& record);

    XPortResult TakeStream(uint8_t application, XPortPacketRecord& record);
    XPortResult TakeDatagram(uint8_t application, XPortPacketRecord& record);

    // Packets dropped because a queue was full.
    uint64_t Overflows() const;

private:
    struct ApplicationS {
        XPortEventsC events;
        std::map<std::pair<uint32_t, uint16_t>, int> groups;
        std::deque<XPortPacketRecord> streams;
        std::deque<XPortPacketRecord> datagrams;
    };

    // Needs m_mutex held.
    void Push(std::deque<XPortPacketRecord>& queue, const XPortPacketRecord& record);
    bool GroupHasMember(const std::pair<uint32_t, uint16_t>& group) const;
    XPortResult Take(uint8_t application, bool stream, XPortPacketRecord& record);
    static void FreeQueue(std::deque<XPortPacketRecord>& queue);

    mutable std::mutex m_mutex;
    std::map<uint8_t, ApplicationS> m_applications;
    uint64_t m_overflows = 0;
};

} // namespace Wyre2
