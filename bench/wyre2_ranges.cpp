// The merge of received levels on the older line: one tick's block of all
// 32767 addresses written by one source, first as one of four owners of
// equal priority sharing every range (the per-address merge with its winner
// table), then as the only owner (a straight copy into the consumer).
// The claims are 64 ranges of 512 addresses, one per universe.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "Wyre2/Ranges/AddressRangeList.h"
#include "Wyre2/Ranges/LevelConsumer.h"
#include "Wyre2/Ranges/LevelSource.h"
#include "Wyre2/Ranges/LevelSourceTable.h"
#include "Wyre2/Ranges/RangeMergeMap.h"

namespace {

using namespace Wyre2;

constexpr uint32_t UNIVERSE = 512;
constexpr uint32_t PRIORITY_VALUE = 734400;

AddressRangeList UniverseClaim()
{
    AddressRangeList claim(RangeListFormat{{0, 0, PRIORITY_VALUE}, false, true});
    for (uint32_t start = 1; start <= LAST_ADDRESS; start += UNIVERSE)
        claim.Append(start, std::min(UNIVERSE, LAST_ADDRESS - start + 1));
    return claim;
}

std::vector<uint8_t> RandomLevels(uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> levels(ADDRESS_COUNT);
    for (uint8_t& level : levels)
        level = static_cast<uint8_t>(random());
    return levels;
}

// A map with one consumer over every address and `owners` sources claiming
// every universe; the others have sent one frame of levels each.
struct MergeRig {
    explicit MergeRig(uint32_t owners)
        : table(nullptr, nullptr), buffer(ADDRESS_COUNT, 0),
          consumer(buffer.data(), UniverseClaim(), 1, FIRST_ADDRESS)
    {
        map.First()->AddConsumer(consumer, FIRST_ADDRESS, ADDRESS_COUNT);
        const AddressRangeList claim = UniverseClaim();
        for (uint32_t i = 0; i < owners; ++i) {
            LevelSource* source = table.AddSource(0x0A000001 + i, 1);
            map.ApplySourceRanges(claim, *source);
            sources.push_back(source);
        }
        for (uint32_t i = 1; i < owners; ++i) {
            const std::vector<uint8_t> levels = RandomLevels(100 + i);
            sources[i]->WriteBlock(nullptr, levels.data(), FIRST_ADDRESS, ADDRESS_COUNT);
        }
    }

    LevelSourceTable table;
    RangeMergeMap map;
    std::vector<uint8_t> buffer;
    LevelConsumer consumer;
    std::vector<LevelSource*> sources;
};

void WriteAllAddresses(benchmark::State& state, uint32_t owners)
{
    MergeRig rig(owners);
    // Two frames in turn, so that winners move in both directions.
    const std::vector<uint8_t> frames[2] = {RandomLevels(1), RandomLevels(2)};
    LevelSource& writer = *rig.sources.front();
    uint32_t tick = 0;
    for (auto _ : state) {
        const std::vector<uint8_t>& levels = frames[tick++ & 1];
        benchmark::DoNotOptimize(writer.WriteBlock(&writer, levels.data(), FIRST_ADDRESS, ADDRESS_COUNT));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * ADDRESS_COUNT);
}

void BM_WriteLevelsOneOfFourOwners(benchmark::State& state)
{
    WriteAllAddresses(state, 4);
}
BENCHMARK(BM_WriteLevelsOneOfFourOwners)->Unit(benchmark::kMicrosecond);

void BM_WriteLevelsSingleOwner(benchmark::State& state)
{
    WriteAllAddresses(state, 1);
}
BENCHMARK(BM_WriteLevelsSingleOwner)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
