#include "ShowDataObjects/Core/LevelRecordPoolC.h"

#include <new>

#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"

namespace {

// Blocks grow from a few objects to a full block: a list of one channel (a
// preset, a cue's few moves) takes a few hundred bytes, not the tens of
// kilobytes of full blocks, and a list of thousands still lies in blocks of
// ENTRIES_PER_BLOCK entries and RECORDS_PER_BLOCK records.
constexpr std::size_t FIRST_ENTRIES_PER_BLOCK = 4;
constexpr std::size_t ENTRIES_PER_BLOCK = 256;
constexpr std::size_t FIRST_RECORDS_PER_BLOCK = 2;
constexpr std::size_t RECORDS_PER_BLOCK = 64;
static_assert(alignof(ParamLevelC) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
static_assert(alignof(ChannelLevelC) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

struct BlockSizesS {
    std::size_t first;
    std::size_t most;
};
constexpr BlockSizesS ENTRY_BLOCKS {FIRST_ENTRIES_PER_BLOCK, ENTRIES_PER_BLOCK};
constexpr BlockSizesS RECORD_BLOCKS {FIRST_RECORDS_PER_BLOCK, RECORDS_PER_BLOCK};

// The number of objects the block of that index (from 0) holds: the first
// size, doubled per block up to the most.
constexpr std::size_t BlockCapacity(std::size_t index, BlockSizesS sizes)
{
    std::size_t capacity = sizes.first;
    for (std::size_t i = 0; i < index && capacity < sizes.most; ++i)
        capacity *= 2;
    return capacity < sizes.most ? capacity : sizes.most;
}

template <class T>
T* SlotAt(void* block, std::size_t i)
{
    return reinterpret_cast<T*>(static_cast<unsigned char*>(block) + i * sizeof(T));
}

// Raw storage for one more object of a block list, a new block when the last
// one is full.
template <class T>
void* NextSlot(std::vector<void*>& blocks, std::size_t& usedInLast, BlockSizesS sizes)
{
    if (blocks.empty() || usedInLast == BlockCapacity(blocks.size() - 1, sizes)) {
        blocks.push_back(::operator new(BlockCapacity(blocks.size(), sizes) * sizeof(T)));
        usedInLast = 0;
    }
    return SlotAt<T>(blocks.back(), usedInLast++);
}

template <class T>
void DestroyBlocks(std::vector<void*>& blocks, std::size_t usedInLast, BlockSizesS sizes)
{
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const std::size_t used = b + 1 == blocks.size() ? usedInLast : BlockCapacity(b, sizes);
        for (std::size_t i = 0; i < used; ++i)
            SlotAt<T>(blocks[b], i)->~T();
        ::operator delete(blocks[b]);
    }
    blocks.clear();
}

} // namespace

LevelRecordPoolC::LevelRecordPoolC(int kind, const ForeignLevelValueFactoryC* factory)
    : m_kind(kind),
      m_factory(factory),
      m_freeEntries(nullptr),
      m_freeRecords(nullptr),
      m_entriesInLastBlock(0),
      m_recordsInLastBlock(0),
      m_layoutStamp(0)
{
}

LevelRecordPoolC::~LevelRecordPoolC()
{
    m_freeRecords = nullptr;
    m_freeEntries = nullptr;
    // Records first: a record still holding entries hands them back here.
    DestroyBlocks<ChannelLevelC>(m_recordBlocks, m_recordsInLastBlock, RECORD_BLOCKS);
    m_freeEntries = nullptr;
    DestroyBlocks<ParamLevelC>(m_entryBlocks, m_entriesInLastBlock, ENTRY_BLOCKS);
}

ParamLevelC* LevelRecordPoolC::TakeEntry()
{
    NoteLayoutChange();
    if (m_freeEntries == nullptr)
        return new (NextSlot<ParamLevelC>(m_entryBlocks, m_entriesInLastBlock, ENTRY_BLOCKS))
            ParamLevelC(m_kind, m_factory);
    ParamLevelC* entry = m_freeEntries;
    m_freeEntries = entry->m_next;
    entry->Reinitialise();
    return entry;
}

void LevelRecordPoolC::GiveEntry(ParamLevelC* entry)
{
    if (entry == nullptr)
        return;
    NoteLayoutChange();
    entry->SetOwner(nullptr, false);
    entry->m_prev = nullptr;
    entry->m_record = nullptr;
    entry->m_next = m_freeEntries;
    m_freeEntries = entry;
}

ChannelLevelC* LevelRecordPoolC::TakeRecord()
{
    NoteLayoutChange();
    if (m_freeRecords == nullptr)
        return new (NextSlot<ChannelLevelC>(m_recordBlocks, m_recordsInLastBlock, RECORD_BLOCKS))
            ChannelLevelC(m_kind, this, m_factory);
    ChannelLevelC* record = m_freeRecords;
    m_freeRecords = record->m_next;
    record->m_next = nullptr;
    record->SetReported(false);
    return record;
}

void LevelRecordPoolC::GiveRecord(ChannelLevelC* record)
{
    if (record == nullptr)
        return;
    NoteLayoutChange();
    record->SetOwner(nullptr, false);
    record->m_hasIndex = false; // a reused record makes its index anew at its second entry
    record->m_index.clear();
    record->SetIndex(-1);
    record->SetNumber(-1.0);
    record->m_prev = nullptr;
    record->m_next = m_freeRecords;
    m_freeRecords = record;
}
