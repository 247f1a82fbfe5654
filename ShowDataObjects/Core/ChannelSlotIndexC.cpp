#include "ShowDataObjects/Core/ChannelSlotIndexC.h"

#include <algorithm>

#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/LevelKinds.h"

namespace {

// A block counts the records below it in 16 bits.
static_assert(LEVEL_LIST_HIGHEST_CHANNEL < 0xFFFF);

// The least the array holds (it grows to the highest channel held).
constexpr int MIN_ARRAY_SIZE = 64;
// The sparse index turns into the array once one channel in this many, up
// to the highest block held, has a record: the array then costs at most
// this many pointers per record.
constexpr std::size_t DENSE_SHARE = 4;
// Clear empties the array's slots of its records one by one below this
// share of the array (1 in n), and the whole array above it.
constexpr int SPARSE_CLEAR_RATIO = 8;

} // namespace

void ChannelSlotIndexC::Insert(int n, ChannelLevelC* record)
{
    if (m_array != nullptr) {
        if (n > m_arraySize)
            GrowArray(n);
        m_array[n - 1] = record;
        return;
    }
    const std::size_t block = static_cast<std::size_t>(n) / BITS_PER_BLOCK;
    if (block >= m_blocks.size()) {
        BlockS above;
        above.below = static_cast<std::uint16_t>(m_slots.size());
        m_blocks.resize(block + 1, above);
    }
    BlockS& held = m_blocks[block];
    const std::uint64_t bit = std::uint64_t{1} << (static_cast<unsigned>(n) % BITS_PER_BLOCK);
    const std::size_t slot = held.below + CountBits(held.present & (bit - 1));
    if ((held.present & bit) != 0) {
        m_slots[slot] = record;
        return;
    }
    held.present |= bit;
    m_slots.insert(m_slots.begin() + static_cast<std::ptrdiff_t>(slot), record);
    for (std::size_t later = block + 1; later < m_blocks.size(); ++later)
        ++m_blocks[later].below;
    if (IsDense())
        ToArray();
}

void ChannelSlotIndexC::Remove(int n)
{
    if (m_array != nullptr) {
        if (n <= m_arraySize)
            m_array[n - 1] = nullptr;
        return;
    }
    const std::size_t block = static_cast<std::size_t>(n) / BITS_PER_BLOCK;
    if (block >= m_blocks.size())
        return;
    BlockS& held = m_blocks[block];
    const std::uint64_t bit = std::uint64_t{1} << (static_cast<unsigned>(n) % BITS_PER_BLOCK);
    if ((held.present & bit) == 0)
        return;
    const std::size_t slot = held.below + CountBits(held.present & (bit - 1));
    held.present &= ~bit;
    m_slots.erase(m_slots.begin() + static_cast<std::ptrdiff_t>(slot));
    for (std::size_t later = block + 1; later < m_blocks.size(); ++later)
        --m_blocks[later].below;
}

void ChannelSlotIndexC::Clear(const ChannelLevelC* first, int count)
{
    if (m_array == nullptr) {
        std::fill(m_blocks.begin(), m_blocks.end(), BlockS());
        m_slots.clear();
        return;
    }
    if (count < m_arraySize / SPARSE_CLEAR_RATIO) {
        // A few records: their own slots, not the whole array.
        for (const ChannelLevelC* record = first; record != nullptr; record = record->Next())
            Remove(record->GetChannel());
        return;
    }
    std::fill(m_array.get(), m_array.get() + m_arraySize, nullptr);
}

void ChannelSlotIndexC::Reset()
{
    m_array.reset();
    m_arraySize = 0;
    std::vector<BlockS>().swap(m_blocks);
    std::vector<ChannelLevelC*>().swap(m_slots);
}

void ChannelSlotIndexC::Trim()
{
    m_blocks.shrink_to_fit();
    m_slots.shrink_to_fit();
}

std::size_t ChannelSlotIndexC::StorageBytes() const
{
    return static_cast<std::size_t>(m_arraySize) * sizeof(ChannelLevelC*) + m_blocks.capacity() * sizeof(BlockS) +
           m_slots.capacity() * sizeof(ChannelLevelC*);
}

bool ChannelSlotIndexC::IsDense() const
{
    return m_slots.size() * DENSE_SHARE >= m_blocks.size() * BITS_PER_BLOCK;
}

void ChannelSlotIndexC::ToArray()
{
    std::vector<BlockS> blocks;
    std::vector<ChannelLevelC*> slots;
    blocks.swap(m_blocks);
    slots.swap(m_slots);
    std::size_t slot = 0;
    for (std::size_t block = 0; block < blocks.size(); ++block) {
        for (std::uint64_t present = blocks[block].present; present != 0; present &= present - 1) {
            unsigned bit = 0;
            while ((present & (std::uint64_t{1} << bit)) == 0)
                ++bit;
            const int n = static_cast<int>(block * BITS_PER_BLOCK + bit);
            if (n > m_arraySize)
                GrowArray(n);
            m_array[n - 1] = slots[slot++];
        }
    }
}

void ChannelSlotIndexC::GrowArray(int n)
{
    // Doubling up to the highest channel: a list of the first hundred
    // channels keeps a small array.
    int size = m_arraySize > 0 ? m_arraySize : MIN_ARRAY_SIZE;
    while (size < n)
        size *= 2;
    size = std::min(size, LEVEL_LIST_HIGHEST_CHANNEL);
    auto grown = std::make_unique<ChannelLevelC*[]>(static_cast<std::size_t>(size)); // zeroed
    if (m_array != nullptr)
        std::copy(m_array.get(), m_array.get() + m_arraySize, grown.get());
    m_array = std::move(grown);
    m_arraySize = size;
}
