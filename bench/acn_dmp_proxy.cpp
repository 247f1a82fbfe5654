// The DMP proxy parsing received blocks into the framework's callbacks, the
// receiving half of a console writing many properties of another: a block
// of single-value SetProperty messages to neighbouring addresses (vector
// and header inherited), and one SetProperty of a 340-value array delivered
// as a range. Goal: at least one million delivered messages a second on one
// core (items_per_second), with nothing allocated per message.

#include "Acn/Dmp/CDMPLibrary.h"
#include "Acn/Dmp/CDMPProxy.h"
#include "tests/Acn/Dmp/DmpFakes.h"
#include "tests/Acn/Dmp/DmpProxyFakes.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int32_t LEADER = static_cast<int32_t>(0x80000001u);
constexpr int32_t MEMBER = 7;
const CSessionID LED(LEADER, 0, SDT_PROTOCOL_DMP, 1);

// Sums what it is given, so that the values are read.
class SummingCallbackC : public IDMPCallback {
public:
    void OnDMPPackets(CSDTPacket*) override {}
    void SetPropertyRequest(const CSessionID&, int32_t, const CDMPAddress& address, uint32_t length,
                            const uint8_t* values, uint8_t) override
    {
        ++calls;
        sum += address.address;
        for (uint32_t i = 0; i < length; ++i)
            sum += values[i];
    }
    uint64_t sum = 0;
    uint64_t calls = 0;
};

// A sender's library that packs into one block; the receiver's proxy.
struct ProxyRig {
    ProxyRig()
    {
        sender.Start(nullptr, nullptr, &senderDiscovery, &senderSdt, 0, -1);
        sender.AddLeaderSession(LED);
        sender.AddMember(LED, MEMBER);
        receiver.Start(nullptr, nullptr, &receiverDiscovery, &receiverSdt, 0, -1);
        proxy = CDMPProxy::Create(&receiver, &framework, &protocol, nullptr, nullptr, 0, true);
        const int32_t interface0 = 0;
        proxy->CreateComponent(CID(), {}, device, &interface0, 1);
    }
    // The first block sent (flushed when nothing went yet).
    std::vector<uint8_t> Block()
    {
        if (senderSdt.Sent().empty())
            sender.Flush(LED, LEADER);
        return senderSdt.Sent().front().bytes;
    }
    // Parses the block once as a received packet.
    void Parse(std::vector<uint8_t>& block)
    {
        CSDTPacketEntry entry;
        entry.sender = 5;
        entry.receiver = device;
        entry.session = CSessionID(5, 0, SDT_PROTOCOL_DMP, 1);
        entry.length = static_cast<uint16_t>(block.size());
        CSDTPacket packet(block.data(), static_cast<uint32_t>(block.size()), &entry, 1);
        packet.AddRef(1);
        proxy->ProcessPacket(&packet);
    }

    FakeDmpSdtC senderSdt;
    FakeDmpDiscoveryC senderDiscovery;
    CDMPLibrary sender;
    FakeDmpSdtC receiverSdt;
    FakeDmpDiscoveryC receiverDiscovery;
    CDMPLibrary receiver;
    SummingCallbackC framework;
    TableProtocolC protocol;
    std::unique_ptr<CDMPProxy> proxy;
    int32_t device = -1;
};

void BM_ProxySingleSetProperties(benchmark::State& state)
{
    ProxyRig rig;
    const DMPDataDescriptor level{1, 1, false};
    // Messages until the first block is full and goes.
    uint32_t messages = 0;
    for (uint32_t address = 0; address < 1000 && rig.senderSdt.Sent().empty(); ++address) {
        rig.protocol.types[address] = 1;
        const uint8_t value = static_cast<uint8_t>(address);
        if (rig.sender.SetProperty(LED, MEMBER, CDMPAddress(address), 1, &value, {&level, 1}, false, true) != 0)
            break;
        if (rig.senderSdt.Sent().empty())
            ++messages;
    }
    std::vector<uint8_t> block = rig.Block();
    for (auto _ : state)
        rig.Parse(block);
    state.SetItemsProcessed(state.iterations() * messages);
    state.counters["messages"] = messages;
    state.counters["delivered"] = static_cast<double>(rig.framework.calls) / static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(rig.framework.sum);
}
BENCHMARK(BM_ProxySingleSetProperties);

void BM_ProxyArraySetProperty(benchmark::State& state)
{
    ProxyRig rig;
    constexpr uint32_t COUNT = 340;
    std::vector<uint32_t> values(COUNT);
    for (uint32_t i = 0; i < COUNT; ++i) {
        rig.protocol.types[100 + i] = 7;
        values[i] = i;
    }
    const DMPDataDescriptor dword{7, 4, true};
    rig.sender.SetProperty(LED, MEMBER, CDMPAddress(100, 1, COUNT, false, false, DMP_KIND_RANGE_ARRAY), COUNT * 4,
                           values.data(), {&dword, 1}, false, true);
    std::vector<uint8_t> block = rig.Block();
    for (auto _ : state)
        rig.Parse(block);
    state.SetItemsProcessed(state.iterations() * COUNT);
    benchmark::DoNotOptimize(rig.framework.sum);
}
BENCHMARK(BM_ProxyArraySetProperty);

} // namespace

BENCHMARK_MAIN();
