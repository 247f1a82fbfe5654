#pragma once
// A socket library without sockets: a fixed interface list, socket ids
// handed out in order, group tables, and every send recorded.
//
// Receiving: ReceiveNow waits until the test hands the socket a datagram
// (Deliver) or a receive error (FailReceive), or the socket is destroyed.
// A wait that nothing ends gives up after RECEIVE_LIMIT and is counted
// (AbandonedReceives), so a receiver that leaks a socket fails its test
// instead of hanging it.
//
// Hooks (when set): onSend runs inside each SendMany on the sending thread;
// onDestroy runs inside each DestroySocket, after the socket is closed;
// sendOutcome decides what becomes of a socket's SendMany (default: all
// sent). Set them before the code under test runs.

#include "Acn/CSocketLib.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

class FakeSocketLibC : public CSocketLib {
public:
    static constexpr std::chrono::seconds RECEIVE_LIMIT{10};
    // The sender address that ReceiveNow reports.
    static constexpr uint32_t PEER_ADDRESS = 0xA9FE4D01;
    static constexpr uint16_t PEER_PORT = 40001;

    struct Sent {
        int32_t socketId;
        CIPAddr destination;
        std::vector<uint8_t> bytes;
    };

    // One interface per address (host-order IPv4), indexes 0, 1, ...
    explicit FakeSocketLibC(std::vector<uint32_t> addresses = {0xA9FE0101})
    {
        for (uint32_t address : addresses) {
            CNetworkInterfaceInfo entry;
            entry.index = static_cast<int32_t>(m_entries.size());
            entry.address = CIPAddr(-1, 0, address);
            entry.netmask = CIPAddr(-1, 0, 0xFFFF0000);
            std::strcpy(entry.adapterName, "fake");
            m_entries.push_back(entry);
        }
    }

    int32_t GetInterfaceCount() override { return static_cast<int32_t>(m_entries.size()); }
    void GetInterfaces(CNetworkInterfaceInfo* entries) override
    {
        for (size_t i = 0; i < m_entries.size(); ++i)
            entries[i] = m_entries[i];
    }
    bool GetInterface(int32_t index, CNetworkInterfaceInfo& entry) override
    {
        if (index < 0 || index >= GetInterfaceCount())
            return false;
        entry = m_entries[static_cast<size_t>(index)];
        return true;
    }
    bool CreateSocket(CSocketReceiver*, int32_t interfaceIndex, int32_t& socketId, uint16_t& port, uint32_t,
                      bool) override
    {
        if (interfaceIndex < 0 || interfaceIndex >= GetInterfaceCount() || failCreateOn.count(interfaceIndex) != 0)
            return false;
        std::lock_guard<std::mutex> lock(m_mutex);
        socketId = m_nextId++;
        if (port == 0)
            port = 40000;
        m_open.insert(socketId);
        m_created.push_back(socketId);
        return true;
    }
    // The first destroy closes a socket, the second deletes it.
    void DestroySocket(int32_t socketId) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open.erase(socketId);
            m_groups.erase(socketId);
            m_destroyed.push_back(socketId);
        }
        m_changed.notify_all();
        if (onDestroy)
            onDestroy(socketId);
    }
    bool CanJoin(int32_t socketId, const CIPAddr& group) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return CanJoinLocked(socketId, group);
    }
    bool JoinGroup(int32_t socketId, const CIPAddr& group) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (failJoins || !CanJoinLocked(socketId, group))
            return false;
        ++m_groups[socketId][group];
        return true;
    }
    bool LeaveGroup(int32_t socketId, const CIPAddr& group, bool& stillJoined) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        stillJoined = true;
        if (m_open.count(socketId) == 0)
            return false;
        std::map<CIPAddr, int32_t>& groups = m_groups[socketId];
        const auto found = groups.find(group);
        if (found != groups.end() && --found->second <= 0)
            groups.erase(found);
        stillJoined = !groups.empty();
        return true;
    }
    int32_t ReceiveNow(int32_t socketId, CIPAddr& sender, uint8_t* buffer, uint32_t size) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const bool ended = m_changed.wait_for(lock, RECEIVE_LIMIT, [&] {
            return m_open.count(socketId) == 0 || !m_inbox[socketId].empty();
        });
        if (!ended) {
            ++m_abandoned;
            return -1;
        }
        if (m_open.count(socketId) == 0)
            return -1;
        std::optional<std::vector<uint8_t>> next = std::move(m_inbox[socketId].front());
        m_inbox[socketId].pop_front();
        if (!next || next->size() > size)
            return -1;
        std::memcpy(buffer, next->data(), next->size());
        sender = CIPAddr(0, PEER_PORT, PEER_ADDRESS);
        return static_cast<int32_t>(next->size());
    }
    void SendTo(int32_t socketId, const CIPAddr& destination, const uint8_t* buffer, uint32_t length,
                bool) override
    {
        const DatagramC datagram{destination, buffer, length};
        SendMany(socketId, &datagram, 1);
    }
    SendCountsC SendMany(int32_t socketId, const DatagramC* datagrams, uint32_t count) override
    {
        if (onSend)
            onSend();
        SendCountsC counts;
        counts.sent = count;
        if (sendOutcome)
            counts = sendOutcome(socketId, count);
        std::lock_guard<std::mutex> lock(m_mutex);
        for (uint32_t i = 0; i < counts.sent && i < count; ++i) {
            const DatagramC& datagram = datagrams[i];
            m_sent.push_back({socketId, datagram.destination,
                              std::vector<uint8_t>(datagram.data, datagram.data + datagram.length)});
        }
        ++m_sendCalls;
        return counts;
    }

    // Hands the socket one datagram / a receive error.
    void Deliver(int32_t socketId, std::vector<uint8_t> datagram) { Post(socketId, std::move(datagram)); }
    void FailReceive(int32_t socketId) { Post(socketId, std::nullopt); }

    std::vector<Sent> TakeSent()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<Sent> sent;
        sent.swap(m_sent);
        return sent;
    }
    std::set<int32_t> OpenSockets()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_open;
    }
    std::vector<int32_t> Created()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_created;
    }
    // How often the socket was destroyed (2: closed and deleted).
    size_t DestroyCount(int32_t socketId)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<size_t>(std::count(m_destroyed.begin(), m_destroyed.end(), socketId));
    }
    size_t GroupCount(int32_t socketId)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_groups.find(socketId);
        return found == m_groups.end() ? 0 : found->second.size();
    }
    size_t SendCalls()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sendCalls;
    }
    size_t AbandonedReceives()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_abandoned;
    }

    std::set<int32_t> failCreateOn;
    bool failJoins = false;
    std::function<void()> onSend;
    std::function<void(int32_t)> onDestroy;
    std::function<SendCountsC(int32_t, uint32_t)> sendOutcome;

private:
    // Needs m_mutex held.
    bool CanJoinLocked(int32_t socketId, const CIPAddr& group)
    {
        if (m_open.count(socketId) == 0)
            return false;
        const std::map<CIPAddr, int32_t>& groups = m_groups[socketId];
        return groups.count(group) != 0 || static_cast<int32_t>(groups.size()) < MAX_GROUPS_PER_SOCKET;
    }
    void Post(int32_t socketId, std::optional<std::vector<uint8_t>> item)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_inbox[socketId].push_back(std::move(item));
        }
        m_changed.notify_all();
    }

    std::vector<CNetworkInterfaceInfo> m_entries;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int32_t m_nextId = 1;
    std::set<int32_t> m_open;
    std::vector<int32_t> m_created;
    std::vector<int32_t> m_destroyed;
    std::map<int32_t, std::map<CIPAddr, int32_t>> m_groups;
    std::map<int32_t, std::deque<std::optional<std::vector<uint8_t>>>> m_inbox;
    std::vector<Sent> m_sent;
    size_t m_sendCalls = 0;
    size_t m_abandoned = 0;
};
