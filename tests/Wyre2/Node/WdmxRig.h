/*
 * Packets are built in three steps: WdmxHeader fills in the fixed fields, the builder appends its
 * body, and Finish writes the total length, so it has to come last. The host hands out fixed
 * groups and a fixed session, takes its time from the shared fake clock and records the engine's
 * callbacks for the tests to check.
 */
#pragma once
// Test rig of the WDMX engine: a host on a fake clock and builders of the
// protocol's packets (adverts, queries, levels) from a given sender.

#include "Wyre2/Node/ProtocolDescriptor.h"
#include "Wyre2/Node/WdmxEngine.h"
#include "Wyre2/Node/WdmxEngineHost.h"
#include "Wyre2/Node/WdmxLevelCodec.h"
#include "Wyre2/Ranges/AddressRangeList.h"
#include "Wyre2/Transport/XPortHeader.h"

#include "Platform/FakeClockC.h"

#include <cstdint>
#include <vector>

namespace Wyre2Test {

constexpr uint32_t ADVERT_GROUP = 0xEC010003; // 236.1.0.3
constexpr uint32_t LEVEL_GROUP = 0xEC010027;  // 236.1.0.39
constexpr uint16_t WDMX_PORT = 6107;

class FakeWdmxHostC : public Wyre2::WdmxEngineHost {
public:
    // Keeps a reference, so the clock must outlive the host.
    explicit FakeWdmxHostC(Platform::FakeClockC& clock) : m_clock(clock) {}
    // A fixed value, independent of the clock.
    uint32_t GetSession() override { return 7; }
    uint32_t Now() override { return m_clock.Milliseconds(); }
    uint32_t Seconds() override { return m_clock.WallSeconds(); }
    void GetAdvertGroup(uint32_t& address, uint16_t& port) override
    {
        address = ADVERT_GROUP;
        port = WDMX_PORT;
    }
    void GetLevelGroup(uint32_t& address, uint16_t& port) override
    {
        address = LEVEL_GROUP;
        port = WDMX_PORT;
    }
    void OnActivity(bool heard) override { (heard ? heardActivity : dueActivity)++; }
    // Lost levels are recorded by listener id; any other kind counts as written, including kinds
    // added later.
    void OnLevelsChanged(uint32_t id, Wyre2::WdmxLevelsChangeKind kind, uint32_t, uint32_t) override
    {
        if (kind == Wyre2::WDMX_LEVELS_LOST)
            lost.push_back(id);
        else
            ++written;
    }
    void OnBudgetExceeded() override {}

    int heardActivity = 0;
    int dueActivity = 0;
    int written = 0;
    std::vector<uint32_t> lost;

private:
    Platform::FakeClockC& m_clock;
};

using Bytes = std::vector<uint8_t>;

// Everything not set here stays zero, and the length is missing until Finish. major can be changed
// to build a packet of another protocol version.
inline Bytes WdmxHeader(uint8_t kind, uint8_t sender, uint8_t major = 3)
{
    Bytes packet(Wyre2::XPORT_HEADER_SIZE, 0);
    Wyre2::XPortSetProtocolId(packet.data(), Wyre2::PROTOCOL_WDMX);
    Wyre2::XPortSetKind(packet.data(), kind);
    Wyre2::XPortSetMajor(packet.data(), major);
    Wyre2::XPortSetMinor(packet.data(), 2);
    Wyre2::XPortSetSenderId(packet.data(), sender);
    return packet;
}

inline void Finish(Bytes& packet)
{
    // The length covers the header as well. Bytes appended afterwards make the packet disagree
    // with it, which one engine test relies on.
    Wyre2::XPortSetLength(packet.data(), uint32_t(packet.size()));
}

inline void PutU32(Bytes& bytes, uint32_t value)
{
    // Low byte first: 0xEC010027 becomes 27 00 01 EC.
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}

// An advert claiming [start, start + count - 1] at the priority byte (count 0: nothing).
inline Bytes Advert(uint8_t sender, uint32_t levelGroup, uint32_t start, uint32_t count, uint8_t priority,
                    uint8_t major = 3)
{
    Bytes packet = WdmxHeader(Wyre2::WDMX_KIND_ADVERT, sender, major);
    PutU32(packet, levelGroup);
    // The priority byte is not sent as it is; it travels as its WdmxPriorityValue in the list's
    // attributes.
    Wyre2::AddressRangeList claim(Wyre2::RangeListFormat{{0, 0, Wyre2::WdmxPriorityValue(priority)}, false, true});
    if (count != 0)
        claim.Add(start, count);
    packet.insert(packet.end(), claim.Data(), claim.Data() + claim.Size());
    Finish(packet);
    return packet;
}

inline Bytes Query(uint8_t sender, uint32_t start, uint32_t count)
{
    Bytes packet = WdmxHeader(Wyre2::WDMX_KIND_QUERY, sender);
    // The asked ranges follow the header directly, without the level group an advert has.
    Wyre2::AddressRangeList asked;
    asked.Add(start, count);
    packet.insert(packet.end(), asked.Data(), asked.Data() + asked.Size());
    Finish(packet);
    return packet;
}

// A level packet with one encoded list holding the given raw list bytes
// (blocks); length: the list length field (0: the true one).
inline Bytes LevelPacket(uint8_t sender, const Bytes& blocks, uint16_t length = 0, uint8_t listKind = 1)
{
    Bytes packet = WdmxHeader(Wyre2::WDMX_KIND_LEVELS, sender);
    // Two four-byte fields precede the list; the first is where a level packet carries its
    // session.
    PutU32(packet, 1);
    PutU32(packet, 1);
    // The 3 counts the list's own header, one kind byte and two length bytes, so six bytes of
    // blocks give 9. An explicit length is written unchecked, which lets tests state a false one.
    const uint16_t listLength = length != 0 ? length : uint16_t(3 + blocks.size());
    packet.push_back(listKind);
    packet.push_back(uint8_t(listLength));
    packet.push_back(uint8_t(listLength >> 8));
    packet.insert(packet.end(), blocks.begin(), blocks.end());
    Finish(packet);
    return packet;
}

// Encoded blocks of the levels from the first address.
inline Bytes Blocks(uint32_t first, const Bytes& levels)
{
    // More than enough room: ten levels get 48 bytes but need at most 3 for the block header and
    // 15 for the levels. The returned size trims the rest.
    Bytes out(4 * levels.size() + 8);
    out.resize(Wyre2::WdmxWriteBlocks(first, uint32_t(levels.size()), levels.data(), out.data()));
    return out;
}

} // namespace Wyre2Test
