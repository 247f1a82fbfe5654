#pragma once
// Around the DMP proxy: a framework callback that records every call, a
// protocol callback that answers property types from a table, packets made
// of received blocks, and raw DMP PDUs.

#include "Acn/Dmp/DmpWire.h"
#include "Acn/Dmp/IDMPCallback.h"
#include "Acn/Dmp/IDMPProtocolCallback.h"
#include "Acn/Sdt/CSDTPacket.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// Every call the proxy raises: the slot's name, the session, the sender or
// receiver it names first (and the receiver of the calls that name both),
// the address and the values.
class RecordingDmpCallbackC : public IDMPCallback {
public:
    struct Call {
        std::string slot;
        CSessionID session;
        int32_t handle = -1;
        int32_t other = -1;
        CDMPAddress address;
        std::vector<uint8_t> values;
        uint8_t flag = 0;
    };

    std::vector<Call> Calls()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.clear();
    }

    void OnDMPPackets(CSDTPacket*) override {}
    void OnGetPropertyFail(const CSessionID& s, int32_t h, const CDMPAddress& a, uint32_t n, const uint8_t* v) override
    {
        Add({"OnGetPropertyFail", s, h, -1, a, Bytes(v, n)});
    }
    void OnGetPropertyReply(const CSessionID& s, int32_t h, const CDMPAddress& a, uint32_t n,
                            const uint8_t* v) override
    {
        Add({"OnGetPropertyReply", s, h, -1, a, Bytes(v, n)});
    }
    void OnSetPropertyFail(const CSessionID& s, int32_t h, const CDMPAddress& a, uint32_t n, const uint8_t* v) override
    {
        Add({"OnSetPropertyFail", s, h, -1, a, Bytes(v, n)});
    }
    void OnAcceptSubscription(const CSessionID& s, int32_t h, const CDMPAddress& a) override
    {
        Add({"OnAcceptSubscription", s, h, -1, a, {}});
    }
    void OnRejectSubscription(const CSessionID& s, int32_t h, const CDMPAddress& a, uint32_t n,
                              const uint8_t* v) override
    {
        Add({"OnRejectSubscription", s, h, -1, a, Bytes(v, n)});
    }
    void OnEvent(const CSessionID& s, int32_t h, const CDMPAddress& a, uint32_t n, const uint8_t* v) override
    {
        Add({"OnEvent", s, h, -1, a, Bytes(v, n)});
    }
    void OnAllocateMapReply(const CSessionID& s, int32_t h, uint32_t n, const uint8_t* v) override
    {
        Add({"OnAllocateMapReply", s, h, -1, CDMPAddress(), Bytes(v, n)});
    }
    void OnMapPropertyFail(const CSessionID& s, int32_t h, const CDMPAddress& a, uint32_t n, const uint8_t* v) override
    {
        Add({"OnMapPropertyFail", s, h, -1, a, Bytes(v, n)});
    }
    void GetPropertyRequest(const CSessionID& s, int32_t h, const CDMPAddress& a, uint8_t flag) override
    {
        Add({"GetPropertyRequest", s, h, -1, a, {}, flag});
    }
    void SetPropertyRequest(const CSessionID& s, int32_t h, const CDMPAddress& a, uint32_t n, const uint8_t* v,
                            uint8_t flag) override
    {
        Add({"SetPropertyRequest", s, h, -1, a, Bytes(v, n), flag});
    }
    void SubscribeRequest(const CSessionID& s, int32_t h, const CDMPAddress& a) override
    {
        Add({"SubscribeRequest", s, h, -1, a, {}});
    }
    void UnsubscribeRequest(const CSessionID& s, int32_t h, const CDMPAddress& a) override
    {
        Add({"UnsubscribeRequest", s, h, -1, a, {}});
    }
    void AllocateMapRequest(const CSessionID& s, int32_t sender, int32_t receiver) override
    {
        Add({"AllocateMapRequest", s, sender, receiver, CDMPAddress(), {}});
    }
    void DeallocateMapRequest(const CSessionID& s, int32_t sender) override
    {
        Add({"DeallocateMapRequest", s, sender, -1, CDMPAddress(), {}});
    }
    void MapPropertyRequest(const CSessionID& s, int32_t sender, int32_t receiver, const CDMPAddress& a, uint32_t n,
                            const uint8_t* v) override
    {
        Add({"MapPropertyRequest", s, sender, receiver, a, Bytes(v, n)});
    }
    void UnMapPropertyRequest(const CSessionID& s, int32_t sender, const CDMPAddress& a) override
    {
        Add({"UnMapPropertyRequest", s, sender, -1, a, {}});
    }

private:
    static std::vector<uint8_t> Bytes(const uint8_t* v, uint32_t n)
    {
        return v == nullptr ? std::vector<uint8_t>() : std::vector<uint8_t>(v, v + n);
    }
    void Add(Call call)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(std::move(call));
    }

    std::mutex m_mutex;
    std::vector<Call> m_calls;
};

// Property types by address (the same for every component); the sizes are
// the types' widths, 3 octets for type 11 and 32 for type 12.
class TableProtocolC : public IDMPProtocolCallback {
public:
    static uint32_t SizeOf(uint32_t type)
    {
        return type == DMP_TYPE_OCTETS ? 3 : type == DMP_TYPE_STRING ? 32 : DmpTypeWidth(type);
    }

    uint32_t GetMaxTranslations(int32_t) override { return maxTranslations; }
    uint32_t GetPropertyType(int32_t, uint32_t address, uint32_t& type) override
    {
        const auto found = types.find(address);
        type = found == types.end() ? 0 : found->second;
        return type == 0 ? 0 : SizeOf(type);
    }
    // Unknown addresses answer for the whole rest of the range; a run of one
    // known type is cut at 64 addresses (the table is small; an increment
    // of 0 names one address again and again).
    uint32_t GetRangeType(int32_t component, const CDMPAddress& address, uint32_t& type, uint32_t& count) override
    {
        const uint32_t size = GetPropertyType(component, address.address, type);
        if (type == 0)
            return 0;
        uint32_t n = 1;
        uint32_t next = 0;
        while (n < count && n < 64 &&
               (GetPropertyType(component, address.address + n * address.increment, next), next == type))
            ++n;
        count = n;
        return size;
    }
    void EndOfPackets(const CSessionID& session, int32_t component) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ends.emplace_back(session, component);
        m_ended.notify_all();
    }
    size_t EndCount()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return ends.size();
    }
    // Waits (5 s at most) for n EndOfPackets calls; gives how many came.
    size_t WaitForEnds(size_t n)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_ended.wait_for(lock, std::chrono::seconds(5), [&] { return ends.size() >= n; });
        return ends.size();
    }

    std::map<uint32_t, uint32_t> types;
    uint32_t maxTranslations = 4;
    std::vector<std::pair<CSessionID, int32_t>> ends;

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
};

// A received packet: blocks back to back in one storage, one entry each.
class ReceivedPacketC {
public:
    void Add(const std::vector<uint8_t>& block, int32_t sender, int32_t receiver, const CSessionID& session,
             uint8_t flags = 0)
    {
        CSDTPacketEntry entry;
        entry.sender = sender;
        entry.receiver = receiver;
        entry.session = session;
        entry.offset = static_cast<uint16_t>(m_storage.size());
        entry.length = static_cast<uint16_t>(block.size());
        entry.flags = flags;
        m_storage.insert(m_storage.end(), block.begin(), block.end());
        m_entries.push_back(entry);
    }
    // The packet with the one reference the DMP library passes on.
    CSDTPacket* Packet()
    {
        m_packet = std::make_unique<CSDTPacket>(m_storage.data(), static_cast<uint32_t>(m_storage.size()),
                                                m_entries.data(), static_cast<uint32_t>(m_entries.size()));
        m_packet->AddRef(1);
        return m_packet.get();
    }

private:
    std::vector<uint8_t> m_storage;
    std::vector<CSDTPacketEntry> m_entries;
    std::unique_ptr<CSDTPacket> m_packet;
};

// One DMP PDU with vector, header and data (the long length form past 4095).
inline std::vector<uint8_t> RawPdu(uint8_t vector, uint8_t header, const std::vector<uint8_t>& data)
{
    const size_t length = data.size() + 4 + (data.size() + 4 > 4095 ? 1 : 0);
    std::vector<uint8_t> pdu;
    if (length > 4095) {
        pdu = {static_cast<uint8_t>(0xF0 | (length >> 16)), static_cast<uint8_t>(length >> 8),
               static_cast<uint8_t>(length)};
    } else {
        pdu = {static_cast<uint8_t>(0x70 | (length >> 8)), static_cast<uint8_t>(length)};
    }
    pdu.push_back(vector);
    pdu.push_back(header);
    pdu.insert(pdu.end(), data.begin(), data.end());
    return pdu;
}
