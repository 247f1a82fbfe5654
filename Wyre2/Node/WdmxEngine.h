#pragma once
// The WDMX level protocol (protocol id 16) over two multicast endpoints of
// the node's transport: adverts of the console's claim (address ranges at a
// priority, and its level group), queries, the table of heard sources and
// their claims in the merge map, run-length encoded level packets, and the
// merge of heard levels into the listeners' buffers.
//
// Packets (after the 12-byte transport header, little-endian):
//
// | kind | name   | body                                                        |
// |------|--------|-------------------------------------------------------------|
// | 1    | advert | u32 sender's level group; its claim as a range list with    |
// |      |        | the priority value as second attribute                      |
// | 2    | query  | a range list without attributes                             |
// | 5    | levels | u32 session; u32 sequence; block lists: u8 list kind, u16   |
// |      |        | list length from the kind byte on (>= 3), blocks            |
//
// A received packet is dropped whole when its length field differs from
// the bytes received, its major version is not 3, or its range list fails
// the list's checks; a level block that runs past its list or the packet,
// or lies outside 1 to 32767, drops the rest of the packet.
//
// No lock: the owner calls every operation from one thread at a time (the
// output service holds its lock). The transport's threads only fill the
// endpoints' queues; the engine pulls from them.

#include "Wyre2/Node/WdmxEngineHost.h"
#include "Wyre2/Ranges/AddressRangeList.h"
#include "Wyre2/Ranges/ILevelSourceLostC.h"
#include "Wyre2/Ranges/LevelConsumer.h"
#include "Wyre2/Ranges/LevelSourceTable.h"
#include "Wyre2/Ranges/RangeMergeMap.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace Wyre2 {

class MergeRange;
class NodeRegistry;
class XPort;
class XPortDatagramEndpoint;
class XPortDatagramProtocol;

enum WdmxPacketKind : uint8_t {
    WDMX_KIND_ADVERT = 1,
    WDMX_KIND_QUERY = 2,
    WDMX_KIND_LEVELS = 5,
};

class WdmxEngine final : public ILevelSourceLostC {
public:
    static constexpr uint32_t BUFFER_SIZE = 32768;
    static constexpr uint32_t ADVERT_INTERVAL_MS = 15000;
    static constexpr uint32_t ADVERT_REPEAT_MS = 250;
    static constexpr uint32_t QUERY_ANSWER_JITTER_BITS = 9;
    static constexpr uint32_t RECEIVE_LIMIT_MS = 100;
    static constexpr uint32_t EMPTY_ADVERT_REPEATS = 3;
    static constexpr size_t MAX_CONSUMERS = 16;
    // Header, session, sequence and one list header.
    static constexpr uint32_t LEVEL_PACKET_FIXED = 23;

    // The list of the addresses 1 to 32767.
    static AddressRangeList AllAddresses();

    // Enters the protocol's descriptor in the registry (when given).
    WdmxEngine(WdmxEngineHost& host, XPort& transport, NodeRegistry* registry, uint32_t queueCapacity);
    ~WdmxEngine() override;
    WdmxEngine(const WdmxEngine&) = delete;
    WdmxEngine& operator=(const WdmxEngine&) = delete;

    bool Open();
    void Close();

    void AddInUse(const AddressRangeList& ranges, uint8_t priority);
    void RemoveInUse(const AddressRangeList& ranges);
    // 0: advert now, the next one 250 ms later; b > 0: the next advert after
    // a random 0 to 2^b - 1 ms.
    void Announce(uint32_t jitterBits);
    void QueueSend(const AddressRangeList& ranges);

    bool AddLocalSource(uint8_t* buffer, const AddressRangeList& ranges);
    bool RemoveLocalSource(uint8_t* buffer);
    enum class MergedLevels { IGNORE, TAKE };
    bool AddListener(uint8_t* buffer, const AddressRangeList& ranges, MergedLevels merged, uint32_t listenerId);
    bool RemoveListener(uint8_t* buffer);
    // The ranges where this console hears its own claim in force: first
    // attribute the own key, or (0xFFFFFFFF, 0) where shared. True when not empty.
    bool OwnSourceList(AddressRangeList& ranges) const;

    // One pass: adverts due, expiry, advert/query receive. True when heard
    // traffic concerned this console.
    bool ServiceAdverts();
    void SendLevels();
    // True when the last applied packet reached a consumer.
    bool ReceiveLevels();

    // The receive paths on one packet (the transport header included);
    // used by the receive loops and the fuzz targets.
    bool HandleAdvertPacket(uint32_t sourceAddress, const uint8_t* packet, uint32_t size);
    bool HandleLevelPacket(uint32_t sourceAddress, const uint8_t* packet, uint32_t size);
    // Applies the block lists to the source: true when a block reached a
    // range with consumers.
    bool ApplyLevels(const uint8_t* lists, uint32_t size, LevelSource& source);

    // ILevelSourceLostC
    void SourceLost(LevelSource& source) override;

    LevelSourceTable& Sources() { return m_sources; }
    RangeMergeMap& MergeMap() { return m_merge; }
    const AddressRangeList& InUseClaim() const { return m_inUse; }
    const AddressRangeList& HeardClaim() const { return m_heardClaim; }
    const AddressRangeList& SendQueue() const { return m_sendQueue; }
    uint32_t OwnAddress() const { return m_ownAddress; }
    uint8_t OwnApplicationId() const { return m_ownApplicationId; }
    bool IsOpen() const { return m_advertEndpoint != nullptr; }
    // Whether an advert is due at the time (ms clock).
    bool AdvertDueAt(uint32_t now) const { return AdvertDue(now); }
    // Whether the level endpoint is a member of the group (on the level port).
    bool IsLevelGroupMember(uint32_t group);
    // Level packets sent since creation.
    uint32_t LevelPacketsSent() const { return m_sequence - 1; }

private:
    struct RunS {
        uint32_t first = 0;
        std::vector<uint8_t> levels;
    };

    bool AdvertDue(uint32_t now) const { return now - m_lastAdvert >= ADVERT_INTERVAL_MS; }
    void MakeAdvertDueIn(uint32_t delayMs);
    void SendAdvert();
    void SendQuery(const AddressRangeList& ranges);
    bool ApplyAdvert(LevelSource& source, uint32_t now, uint32_t levelGroup, AddressRangeList& ranges);
    void LeaveSourceGroup(LevelSource& source);
    void NotifyUnsourcedListeners();
    // Calls action on every merge node inside [start, start + count - 1],
    // split so that none reaches past either end.
    void ForEachIsolatedNode(uint32_t start, uint32_t count, const std::function<void(MergeRange&)>& action);
    // Joins the nodes over the ranges with alike neighbours.
    void JoinOver(const AddressRangeList& ranges);
    // Hands every waiting packet of the endpoint (copied into buffer) to
    // handle (source address, length) for at most RECEIVE_LIMIT_MS.
    void ReceiveFor(XPortDatagramEndpoint* endpoint, std::vector<uint8_t>& buffer,
                    const std::function<void(uint32_t, uint32_t)>& handle);
    void WriteLevelHeader(uint8_t* packet);
    void FinishLevelPacket(uint8_t* packet, uint32_t size);
    void WriteHeader(uint8_t* packet, WdmxPacketKind kind, uint32_t length) const;
    uint32_t RandomDelay(uint32_t bits);

    XPort& m_transport;
    XPortDatagramProtocol* m_protocol = nullptr;
    XPortDatagramEndpoint* m_advertEndpoint = nullptr;
    XPortDatagramEndpoint* m_levelEndpoint = nullptr;
    WdmxEngineHost& m_host;
    LevelSourceTable m_sources;
    RangeMergeMap m_merge;
    AddressRangeList m_heardClaim;
    AddressRangeList m_inUse;
    AddressRangeList m_sendQueue;
    std::vector<std::unique_ptr<LevelConsumer>> m_listeners;
    std::vector<std::unique_ptr<LevelConsumer>> m_localSources;
    uint32_t m_emptyAdverts = 0;
    uint32_t m_ownAddress = 0;
    uint8_t m_ownApplicationId = 0;
    uint32_t m_sequence = 1;
    uint32_t m_lastAdvert = 0;
    bool m_levelGroupPending = false;
    uint32_t m_queueCapacity;
    std::vector<uint8_t> m_advertBuffer;
    std::vector<uint8_t> m_levelReceiveBuffer;
    std::vector<uint8_t> m_levelPacket;
    std::vector<uint8_t> m_decoded;
    std::minstd_rand m_random;
};

} // namespace Wyre2
