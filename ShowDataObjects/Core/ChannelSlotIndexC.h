#pragma once
// The channel index of a level list in array mode: channel n (1 to
// LEVEL_LIST_HIGHEST_CHANNEL) to its record in constant time, in storage
// that grows with the records rather than with the highest channel.
//
// A sparse list keeps a rank index: one 64-bit presence word per 64
// channels, each with the number of records below it, and the records in
// ascending channel order; a record's slot is the count below its word
// plus the present bits below its own in the word. A list of 50 channels
// spread over 2000 keeps about 1 KB where one pointer per channel took
// 16 KB. Once the records fill a quarter of the channels up to the
// highest, the index turns into a plain array of one pointer per channel
// (one load per look-up) and stays one until it is reset: the dense lists,
// such as the per-pass working lists, keep the array they always had.
//
// No lock: the owning list's.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class ChannelLevelC;

class ChannelSlotIndexC {
public:
    ChannelSlotIndexC() = default;
    ChannelSlotIndexC(const ChannelSlotIndexC&) = delete;
    ChannelSlotIndexC& operator=(const ChannelSlotIndexC&) = delete;

    // The record of channel n (at least 1), null when there is none.
    ChannelLevelC* Find(int n) const
    {
        if (m_array != nullptr)
            return n <= m_arraySize ? m_array[n - 1] : nullptr;
        const std::size_t block = static_cast<std::size_t>(n) / BITS_PER_BLOCK;
        if (block >= m_blocks.size())
            return nullptr;
        const BlockS& held = m_blocks[block];
        const std::uint64_t bit = std::uint64_t{1} << (static_cast<unsigned>(n) % BITS_PER_BLOCK);
        if ((held.present & bit) == 0)
            return nullptr;
        return m_slots[held.below + CountBits(held.present & (bit - 1))];
    }
    // Enters the record under channel n (at least 1), in place of one held
    // there.
    void Insert(int n, ChannelLevelC* record);
    // Nothing when n has no record.
    void Remove(int n);
    // Empties the index and keeps its storage (and its form). The chain
    // from first holds the `count` records entered (and only those); their
    // channels are read when that is cheaper than sweeping the array.
    void Clear(const ChannelLevelC* first, int count);
    // Empties the index and lets go of its storage: sparse again.
    void Reset();
    // Lets go of the room the sparse index grew beyond what it holds (a
    // list that has loaded all its records).
    void Trim();

    // Whether the index has turned into the plain array.
    bool IsArray() const { return m_array != nullptr; }
    // The bytes of storage the index holds.
    std::size_t StorageBytes() const;

private:
    static constexpr unsigned BITS_PER_BLOCK = 64;

    // Ten bytes, not sixteen: thousands of cue lists each keep a block per
    // 64 channels up to their highest (and a list holds at most 5001
    // records, see the source).
    struct __attribute__((packed, aligned(2))) BlockS {
        std::uint64_t present = 0; // bit b: channel block * 64 + b
        std::uint16_t below = 0;   // records of the channels under the block
    };
    static_assert(sizeof(BlockS) == 10);

    // The number of set bits, without a library call where the target has
    // no population count instruction.
    static unsigned CountBits(std::uint64_t bits)
    {
        bits = bits - ((bits >> 1) & 0x5555555555555555ULL);
        bits = (bits & 0x3333333333333333ULL) + ((bits >> 2) & 0x3333333333333333ULL);
        bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
        return static_cast<unsigned>((bits * 0x0101010101010101ULL) >> 56);
    }
    bool IsDense() const;
    void ToArray();
    // Makes the array hold channel n (it keeps its slots).
    void GrowArray(int n);

    std::unique_ptr<ChannelLevelC*[]> m_array; // channel n at n - 1, or none
    int m_arraySize = 0;                       // channels 1..m_arraySize
    std::vector<BlockS> m_blocks;              // sparse: up to the highest channel's block
    std::vector<ChannelLevelC*> m_slots;       // sparse: ascending channel
};
