// The receive paths of the WDMX level engine on arbitrary bytes: adverts,
// queries and level block lists from a known, subscribed source, and raw
// packets from anyone. Afterwards the merge map must still cover 1 to 32767
// without gap or overlap.
//
// Input: byte 0 chooses the path (0 advert body, 1 query body, 2 block lists
// of the known source, 3 a whole packet to both handlers); the rest is the
// body or packet.

#include "Wyre2/Node/ProtocolDescriptor.h"
#include "Wyre2/Node/WdmxEngine.h"
#include "Wyre2/Node/WdmxEngineHost.h"
#include "Wyre2/Node/WdmxLevelCodec.h"
#include "Wyre2/Ranges/MergeRange.h"
#include "Wyre2/Transport/XPort.h"
#include "Wyre2/Transport/XPortHeader.h"

#include "Platform/FakeClockC.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Wyre2;

namespace {

// Each run builds a new engine with a local source and a listener over the whole address range,
// then feeds it a well-formed advert so that the peer becomes a subscribed source. Only then does
// the input go in, since the level block path needs that source. The transport, clock and level
// buffers are static and carry over between runs, while the engine and its host do not. A walk
// over the merge map ends every run, whichever path was taken.
constexpr uint32_t PEER = 0x0A000002;
constexpr uint8_t PEER_ID = 4;
constexpr uint32_t PEER_GROUP = 0xEC010028;

// The clock values are constants, so no time passes for the engine during a run, and the
// notifications are dropped.
class HostC : public WdmxEngineHost {
public:
    uint32_t GetSession() override { return 1; }
    uint32_t Now() override { return 1000; }
    uint32_t Seconds() override { return 1; }
    void GetAdvertGroup(uint32_t& address, uint16_t& port) override
    {
        address = 0xEC010003;
        port = 6107;
    }
    void GetLevelGroup(uint32_t& address, uint16_t& port) override
    {
        address = 0xEC010027;
        port = 6107;
    }
    void OnActivity(bool) override {}
    void OnLevelsChanged(uint32_t, WdmxLevelsChangeKind, uint32_t, uint32_t) override {}
    void OnBudgetExceeded() override {}
};

std::vector<uint8_t> Packet(WdmxPacketKind kind, uint8_t sender, const uint8_t* body, size_t size)
{
    std::vector<uint8_t> packet(XPORT_HEADER_SIZE + size, 0);
    XPortSetProtocolId(packet.data(), PROTOCOL_WDMX);
    XPortSetKind(packet.data(), kind);
    XPortSetMajor(packet.data(), XPORT_MAJOR_VERSION);
    XPortSetSenderId(packet.data(), sender);
    // The length counts header and body together; an empty body gives a packet of just
    // XPORT_HEADER_SIZE bytes.
    XPortSetLength(packet.data(), uint32_t(packet.size()));
    for (size_t i = 0; i < size; ++i)
        packet[XPORT_HEADER_SIZE + i] = body[i];
    return packet;
}

std::vector<uint8_t> KnownAdvert()
{
    // Claims addresses 1 to 600 with the first attribute switched off and the second on.
    AddressRangeList claim(RangeListFormat{{0, 0, WdmxPriorityValue(10)}, false, true});
    claim.Add(1, 600);
    // The group address goes in low byte first, as 28 00 01 EC, followed by the claim's wire
    // bytes.
    std::vector<uint8_t> body = {uint8_t(PEER_GROUP), uint8_t(PEER_GROUP >> 8), uint8_t(PEER_GROUP >> 16),
                                 uint8_t(PEER_GROUP >> 24)};
    body.insert(body.end(), claim.Data(), claim.Data() + claim.Size());
    return Packet(WDMX_KIND_ADVERT, PEER_ID, body.data(), body.size());
}

void CheckCover(const RangeMergeMap& map)
{
    // Holds the address the next range must start at. After a range from 1 to 600 it is 601, so a
    // start of 602 is a gap and one of 600 an overlap.
    uint32_t next = FIRST_ADDRESS;
    for (const MergeRange* node = map.First(); node != nullptr; node = node->Next()) {
        if (node->Start() != next || node->Count() == 0) {
            std::fprintf(stderr, "wyre2_wdmx_receive: merge map gap or overlap at %u\n", next);
            std::abort();
        }
        next = node->Last() + 1;
    }
    // Also catches an empty map, where the loop never runs and next is still FIRST_ADDRESS.
    if (next != LAST_ADDRESS + 1) {
        std::fprintf(stderr, "wyre2_wdmx_receive: merge map ends at %u\n", next - 1);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static Platform::FakeClockC clock;
    static XPortBridge bridge{XPortServerFactory{}};
    static XPort transport{bridge, clock};
    // The engine gets raw pointers to these buffers, one byte per address; being static, they
    // outlive each run's engine.
    static std::vector<uint8_t> output(ADDRESS_COUNT, 0);
    static std::vector<uint8_t> received(ADDRESS_COUNT, 0);

    HostC host;
    WdmxEngine engine(host, transport, nullptr, 50);
    AddressRangeList all;
    all.Add(FIRST_ADDRESS, ADDRESS_COUNT);
    engine.AddLocalSource(output.data(), all);
    engine.AddListener(received.data(), all, WdmxEngine::MergedLevels::TAKE, 0);
    const std::vector<uint8_t> known = KnownAdvert();
    engine.HandleAdvertPacket(PEER, known.data(), uint32_t(known.size()));
    LevelSource* source = engine.Sources().FindSubscribed(PEER, PEER_ID);
    // Aborts instead of returning, because without this source the level block path would have
    // nothing to apply to and the run would test little.
    if (source == nullptr) {
        std::fprintf(stderr, "wyre2_wdmx_receive: the known source is not subscribed\n");
        std::abort();
    }

    const uint8_t* body = data + 1;
    const size_t bodySize = size - 1;
    // The remainder makes every byte value usable: 6, for instance, takes path 2.
    switch (data[0] % 4) {
    case 0: {
        // The header is built here, so the input is spent on the advert body alone.
        const std::vector<uint8_t> packet = Packet(WDMX_KIND_ADVERT, PEER_ID, body, bodySize);
        engine.HandleAdvertPacket(PEER, packet.data(), uint32_t(packet.size()));
        break;
    }
    case 1: {
        const std::vector<uint8_t> packet = Packet(WDMX_KIND_QUERY, PEER_ID, body, bodySize);
        engine.HandleAdvertPacket(PEER, packet.data(), uint32_t(packet.size()));
        break;
    }
    case 2:
        // Bypasses the packet handlers, so the block lists carry no header. The source pointer is
        // still good because nothing has run on the engine since the lookup.
        engine.ApplyLevels(body, uint32_t(bodySize), *source);
        break;
    default:
        // No header is added, so the bytes may be shorter than one or empty, and both handlers see
        // the same input in turn.
        engine.HandleAdvertPacket(PEER, body, uint32_t(bodySize));
        engine.HandleLevelPacket(PEER, body, uint32_t(bodySize));
        break;
    }
    CheckCover(engine.MergeMap());
    return 0;
}
