/*
 * Keeps a counted table of multicast groups and passes datagrams between the owner, the protocol
 * and the base's queue. Only the first join and the last leave of a group reach the protocol,
 * while the state counts every nested join. The protocol asks IsMember to choose receivers and
 * then calls Deliver; the owner pulls records or has a listener.
 */
#include "Wyre2/Transport/XPortDatagramEndpoint.h"

#include "Wyre2/Transport/XPortProtocol.h"

#include <cstring>

namespace Wyre2 {

XPortDatagramEndpoint::XPortDatagramEndpoint(XPortProtocol& protocol, uint32_t capacity)
    : XPortEndpoint(protocol, capacity, XPortQueuePolicy::DROP_OLDEST)
{
}

XPortDatagramEndpoint::~XPortDatagramEndpoint()
{
    // One leave per group whatever its count, since nested joins reached the protocol just once.
    std::lock_guard<std::mutex> lock(m_groupMutex);
    for (const auto& group : m_groups)
        m_protocol.LeaveGroup(group.first.first, group.first.second);
    m_groups.clear();
}

// Resolves port 0 before the lookup, so with local port 5000 a join on port 0 and a leave on port
// 5000 meet the same entry.
XPortDatagramEndpoint::GroupKey XPortDatagramEndpoint::Key(uint32_t address, uint16_t port)
{
    return GroupKey(address, port != 0 ? port : GetLocalPort());
}

bool XPortDatagramEndpoint::IsUp() { return GetState() > 0; }

int XPortDatagramEndpoint::Deliver(XPortPacketRecord& record)
{
    return Enqueue(record) ? XPORT_TAKEN : XPORT_NOT_TAKEN;
}

// Two joins of one group and one of another give counts 2 and 1, state 3 and two protocol joins. A
// refused join leaves table and state unchanged.
bool XPortDatagramEndpoint::JoinGroup(uint32_t address, uint16_t port)
{
    const GroupKey key = Key(address, port);
    bool joined = true;
    {
        std::lock_guard<std::mutex> lock(m_groupMutex);
        auto found = m_groups.find(key);
        if (found != m_groups.end())
            ++found->second;
        else if (XPortFailed(m_protocol.JoinGroup(key.first, key.second)))
            joined = false;
        else
            m_groups[key] = 1;
        // Reading and writing the state are two separate atomic steps; the group mutex keeps
        // concurrent joins and leaves from losing a count.
        if (joined)
            SetState(GetState() + 1);
    }
    if (!joined)
        CallClosed();
    return joined;
}

void XPortDatagramEndpoint::LeaveGroup(uint32_t address, uint16_t port)
{
    const GroupKey key = Key(address, port);
    std::lock_guard<std::mutex> lock(m_groupMutex);
    auto found = m_groups.find(key);
    if (found == m_groups.end())
        return;
    SetState(GetState() - 1);
    if (--found->second <= 0) {
        m_protocol.LeaveGroup(key.first, key.second);
        m_groups.erase(found);
    }
}

bool XPortDatagramEndpoint::IsMember(uint32_t address, uint16_t port)
{
    const GroupKey key = Key(address, port);
    std::lock_guard<std::mutex> lock(m_groupMutex);
    return m_groups.count(key) != 0;
}

XPortResult XPortDatagramEndpoint::SendSegments(uint32_t address, uint16_t port, const XPortBufferSegment* segments)
{
    const XPortResult result = m_protocol.DatagramSend(address != 0 ? address : GetLocalAddress(),
                                                       port != 0 ? port : GetLocalPort(), 0, segments);
    if (XPortFailed(result))
        CallClosed();
    return result;
}

XPortResult XPortDatagramEndpoint::Send(uint32_t address, uint16_t port, const void* buffer, uint32_t length)
{
    const XPortBufferSegment segment{buffer, length, nullptr};
    return SendSegments(address, port, &segment);
}

bool XPortDatagramEndpoint::Receive(uint32_t& sourceAddress, uint16_t& sourcePort, uint8_t*& payload,
                                    uint32_t& length)
{
    XPortPacketRecord record;
    if (!Take(record))
        return false;
    sourceAddress = record.sourceAddress;
    sourcePort = record.sourcePort;
    payload = record.payload;
    length = record.payloadLength;
    m_protocol.PacketProcessed();
    return true;
}

// False has two meanings: an empty queue leaves length untouched, a payload too long for the
// buffer sets it. An empty payload skips the copy, so buffer is not accessed then.
bool XPortDatagramEndpoint::ReceiveInto(uint32_t& sourceAddress, uint16_t& sourcePort, void* buffer,
                                        uint32_t bufferSize, uint32_t& length)
{
    uint8_t* payload = nullptr;
    if (!Receive(sourceAddress, sourcePort, payload, length))
        return false;
    const bool fits = length <= bufferSize;
    if (fits && length != 0)
        std::memcpy(buffer, payload, length);
    XPortFreePayload(payload);
    return fits;
}

} // namespace Wyre2
