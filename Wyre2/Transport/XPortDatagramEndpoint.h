#pragma once
// An endpoint of a datagram protocol: member of multicast groups (counted
// per group, so joins and leaves may nest), queue with drop-oldest. Its
// state is the number of memberships. The group table has its own mutex,
// held across the server's join or leave of a group so that nested joins
// and leaves reach the server in order; listener calls come after it is
// released.

#include "Wyre2/Transport/XPortCodes.h"
#include "Wyre2/Transport/XPortEndpoint.h"

#include <map>
#include <mutex>
#include <utility>

namespace Wyre2 {

class XPortDatagramEndpoint final : public XPortEndpoint {
public:
    XPortDatagramEndpoint(XPortProtocol& protocol, uint32_t capacity);
    // Leaves every group in its table.
    ~XPortDatagramEndpoint() override;

    bool IsUp() override;
    // Queues the record: 0 queued, 1 refused.
    int Deliver(XPortPacketRecord& record) override;

    // port 0: the local port. False (and OnClosed) when the server refuses.
    bool JoinGroup(uint32_t address, uint16_t port);
    // A group not joined is ignored; the last leave leaves it on the server.
    void LeaveGroup(uint32_t address, uint16_t port);
    bool IsMember(uint32_t address, uint16_t port);
    // address 0: the local address; port 0: the local port. A failure calls
    // OnClosed; returns the bridge's result.
    XPortResult SendSegments(uint32_t address, uint16_t port, const XPortBufferSegment* segments);
    XPortResult Send(uint32_t address, uint16_t port, const void* buffer, uint32_t length);
    // Hands out the oldest record's payload (the caller's to free).
    bool Receive(uint32_t& sourceAddress, uint16_t& sourcePort, uint8_t*& payload, uint32_t& length);
    // Copies the oldest payload into buffer (bufferSize bytes) and frees it.
    // A payload longer than the buffer is dropped and freed: false, length
    // set to its size.
    bool ReceiveInto(uint32_t& sourceAddress, uint16_t& sourcePort, void* buffer, uint32_t bufferSize,
                     uint32_t& length);

private:
    using GroupKey = std::pair<uint32_t, uint16_t>;
    GroupKey Key(uint32_t address, uint16_t port);

    std::mutex m_groupMutex;
    std::map<GroupKey, int> m_groups;
};

} // namespace Wyre2
