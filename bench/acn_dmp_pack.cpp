// Runs of single-value SetProperty messages to neighbouring property
// addresses, the DMP traffic of a console writing many properties of one
// device: packed into PDU blocks (vector and header inherited, 4 or 5
// octets a message) and read back with the block reader. Goal: at least one
// million messages a second each way on one core (items_per_second).

#include "Acn/Dmp/CDMPBlockReader.h"
#include "Acn/Dmp/CDMPEngine.h"
#include "Acn/Dmp/CDMPMember.h"
#include "tests/Acn/Dmp/DmpFakes.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int32_t LEADER = static_cast<int32_t>(0x80000001u);
const CSessionID SESSION(LEADER, 0, SDT_PROTOCOL_DMP, 1);
const DMPDataDescriptor LEVEL{1, 1, false};
constexpr uint32_t ADDRESSES = 4096;

// Keeps the blocks only when asked to (the packing run drops them).
class BlockSinkC : public FakeDmpSdtC {
public:
    bool Send(int32_t, const CSessionID&, int32_t, const uint8_t* data, uint32_t length,
              const SdtSendOptions&) override
    {
        ++blocks;
        if (keep)
            kept.emplace_back(data, data + length);
        return true;
    }
    bool keep = false;
    uint64_t blocks = 0;
    std::vector<std::vector<uint8_t>> kept;
};

void BM_PackSetProperties(benchmark::State& state)
{
    BlockSinkC sdt;
    CDMPEngine engine;
    engine.Attach(nullptr, nullptr, nullptr, &sdt, nullptr);
    CDMPMember packer(engine, SESSION, 1400, LEADER);
    uint32_t address = 0;
    uint8_t level = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(packer.AddDataMessage(3, CDMPAddress(address), DMP_SET_PROPERTY, 1, &level,
                                                       {&LEVEL, 1}, SdtDelivery::RELIABLE));
        address = address + 1 < ADDRESSES ? address + 1 : 0;
        ++level;
    }
    packer.FlushBlock(false);
    state.SetItemsProcessed(state.iterations());
    state.counters["blocks"] = static_cast<double>(sdt.blocks);
}
BENCHMARK(BM_PackSetProperties);

void BM_ReadSetProperties(benchmark::State& state)
{
    BlockSinkC sdt;
    sdt.keep = true;
    CDMPEngine engine;
    engine.Attach(nullptr, nullptr, nullptr, &sdt, nullptr);
    CDMPMember packer(engine, SESSION, 1400, LEADER);
    for (uint32_t address = 0; address < ADDRESSES; ++address) {
        const uint8_t level = static_cast<uint8_t>(address);
        packer.AddDataMessage(3, CDMPAddress(address), DMP_SET_PROPERTY, 1, &level, {&LEVEL, 1},
                              SdtDelivery::RELIABLE);
    }
    packer.FlushBlock(false);
    uint64_t messages = 0;
    for (auto _ : state) {
        uint32_t sum = 0;
        for (const std::vector<uint8_t>& block : sdt.kept) {
            CDMPBlockReader reader(block.data(), block.size());
            while (reader.Next()) {
                CDMPAddress address;
                while (reader.ReadAddress(address)) {
                    uint8_t level = 0;
                    int32_t length = 1;
                    if (reader.ReadValue(1, length, &level) != 0)
                        break;
                    sum += level + address.address;
                    ++messages;
                }
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(messages));
}
BENCHMARK(BM_ReadSetProperties);

} // namespace

BENCHMARK_MAIN();
