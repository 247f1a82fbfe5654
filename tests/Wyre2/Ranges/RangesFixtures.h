#pragma once
// Helpers of the range tests: claims, a source-lost handler that records
// and then does what the engine does, and a consumer over every address.

#include "Wyre2/Ranges/AddressRangeList.h"
#include "Wyre2/Ranges/ILevelSourceLostC.h"
#include "Wyre2/Ranges/LevelConsumer.h"
#include "Wyre2/Ranges/LevelSource.h"
#include "Wyre2/Ranges/LevelSourceTable.h"
#include "Wyre2/Ranges/RangeMergeMap.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Wyre2Test {

struct ClaimRange {
    uint32_t start;
    uint32_t count;
    uint32_t priority;
};

// A claim as an advert carries it: the priority value as second attribute.
inline Wyre2::AddressRangeList Claim(const std::vector<ClaimRange>& ranges)
{
    Wyre2::AddressRangeList list(Wyre2::RangeListFormat{{}, false, true});
    for (const ClaimRange& range : ranges) {
        list.SetSecondAttribute(range.priority, Wyre2::AttributeSwitch::KEEP);
        list.Append(range.start, range.count);
    }
    return list;
}

inline Wyre2::AddressRangeList Ranges(const std::vector<std::pair<uint32_t, uint32_t>>& ranges)
{
    Wyre2::AddressRangeList list;
    for (const auto& [start, count] : ranges)
        list.Append(start, count);
    return list;
}

// Records each lost source, then runs what the engine would (by default
// nothing, so that the caller sees the call alone).
class RecordingSourceLostC : public Wyre2::ILevelSourceLostC {
public:
    void SourceLost(Wyre2::LevelSource& source) override
    {
        lost.emplace_back(source.Address(), source.ApplicationId());
        if (then)
            then(source);
    }

    std::vector<std::pair<uint32_t, uint8_t>> lost;
    std::function<void(Wyre2::LevelSource&)> then;
};

// A consumer whose buffer holds every address (byte 0 for address 1).
class WholeConsumerC {
public:
    explicit WholeConsumerC(uint32_t identifier)
        : buffer(Wyre2::ADDRESS_COUNT, 0),
          consumer(buffer.data(), Ranges({{1, Wyre2::ADDRESS_COUNT}}), identifier, 1)
    {
    }

    // Added to the fresh map's one node, so every later node carries it.
    void AttachTo(Wyre2::RangeMergeMap& map) { map.First()->AddConsumer(consumer, 1, Wyre2::ADDRESS_COUNT); }
    uint8_t At(uint32_t address) const { return buffer[address - 1]; }

    std::vector<uint8_t> buffer;
    Wyre2::LevelConsumer consumer;
};

// The nodes as (first, last) pairs, in order.
inline std::vector<std::pair<uint32_t, uint32_t>> NodeSpans(const Wyre2::RangeMergeMap& map)
{
    std::vector<std::pair<uint32_t, uint32_t>> spans;
    for (const Wyre2::MergeRange* node = map.First(); node != nullptr; node = node->Next())
        spans.emplace_back(node->Start(), node->Last());
    return spans;
}

inline std::vector<std::pair<uint32_t, uint32_t>> PatchSpans(const Wyre2::LevelSource& source)
{
    std::vector<std::pair<uint32_t, uint32_t>> spans;
    for (const Wyre2::SourcePatch& patch : source.Patches())
        spans.emplace_back(patch.start, patch.Last());
    return spans;
}

} // namespace Wyre2Test
