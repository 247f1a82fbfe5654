#pragma once
// A socket library without sockets: a fixed interface list, socket ids
// handed out in order, and every send recorded. onSend (when set) runs
// inside each SendTo, on the sending thread.

#include "Acn/CSocketLib.h"

#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <vector>

class FakeSocketLibC : public CSocketLib {
public:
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
        return true;
    }
    void DestroySocket(int32_t socketId) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open.erase(socketId);
        m_destroyed.push_back(socketId);
    }
    void SendTo(int32_t socketId, const CIPAddr& destination, const uint8_t* buffer, uint32_t length,
                bool) override
    {
        if (onSend)
            onSend();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sent.push_back({socketId, destination, std::vector<uint8_t>(buffer, buffer + length)});
    }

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

    std::set<int32_t> failCreateOn;
    std::function<void()> onSend;

private:
    std::vector<CNetworkInterfaceInfo> m_entries;
    std::mutex m_mutex;
    int32_t m_nextId = 1;
    std::set<int32_t> m_open;
    std::vector<int32_t> m_destroyed;
    std::vector<Sent> m_sent;
};
