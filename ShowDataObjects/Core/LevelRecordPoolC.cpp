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

// The number of objects a new block holds after `blockCount` blocks: the
// first size, doubled per block up to the most.
constexpr std::size_t BlockCapacity(std::size_t blockCount, BlockSizesS sizes)
{
    std::size_t capacity = sizes.first;
    for (std::size_t i = 0; i < blockCount && capacity < sizes.most; ++i)
        capacity *= 2;
    return capacity < sizes.most ? capacity : sizes.most;
}

// The bytes from one record of a block to the next.
std::size_t RecordStride()
{
    return sizeof(ChannelLevelC);
}

template <class T>
T* SlotAt(void* block, std::size_t i, std::size_t stride)
{
    return reinterpret_cast<T*>(static_cast<unsigned char*>(block) + i * stride);
}

void AddBlock(LevelRecordPoolC::BlocksS& list, std::size_t capacity, std::size_t stride)
{
    list.blocks.push_back({::operator new(capacity * stride), capacity, 0});
}

// Raw storage for one more object of a block list, a new block when the last
// one is full.
template <class T>
T* NextSlot(LevelRecordPoolC::BlocksS& list, BlockSizesS sizes, std::size_t stride)
{
    if (list.blocks.empty() || list.blocks.back().used == list.blocks.back().capacity)
        AddBlock(list, BlockCapacity(list.blocks.size(), sizes), stride);
    LevelRecordPoolC::BlockS& last = list.blocks.back();
    return SlotAt<T>(last.storage, last.used++, stride);
}

// Makes sure that `count` more objects can be had without a further block.
// A block made here holds what the free list cannot give; the slots left in
// the block before it stay unused (a list reserves when it loads, after
// clearing, when its records are on the free list).
void ReserveSlots(LevelRecordPoolC::BlocksS& list, std::size_t count, std::size_t stride)
{
    std::size_t available = list.freeCount;
    if (!list.blocks.empty())
        available += list.blocks.back().capacity - list.blocks.back().used;
    if (count > available)
        AddBlock(list, count - list.freeCount, stride);
}

template <class T>
void DestroyBlocks(LevelRecordPoolC::BlocksS& list, std::size_t stride)
{
    for (LevelRecordPoolC::BlockS& block : list.blocks) {
        for (std::size_t i = 0; i < block.used; ++i)
            SlotAt<T>(block.storage, i, stride)->~T();
        ::operator delete(block.storage);
    }
    list.blocks.clear();
    list.freeCount = 0;
}

} // namespace

LevelRecordPoolC::LevelRecordPoolC(int kind, const ForeignLevelValueFactoryC* factory)
    : m_kind(kind),
      m_layoutStamp(0),
      m_factory(factory),
      m_freeEntries(nullptr),
      m_freeRecords(nullptr)
{
}

std::size_t LevelRecordPoolC::EntryStride(int kind)
{
    return sizeof(ParamLevelC) + ParamLevelC::InPlaceValueBytes(kind);
}

LevelRecordPoolC::~LevelRecordPoolC()
{
    m_freeRecords = nullptr;
    m_freeEntries = nullptr;
    // Records first: a record still holding entries hands them back here.
    DestroyBlocks<ChannelLevelC>(m_records, RecordStride());
    m_freeEntries = nullptr;
    DestroyBlocks<ParamLevelC>(m_entries, EntryStride(m_kind));
}

ParamLevelC* LevelRecordPoolC::TakeEntry()
{
    NoteLayoutChange();
    if (m_freeEntries == nullptr) {
        ParamLevelC* slot = NextSlot<ParamLevelC>(m_entries, ENTRY_BLOCKS, EntryStride(m_kind));
        return new (slot) ParamLevelC(m_kind, m_factory, slot + 1); // the value right after the entry
    }
    ParamLevelC* entry = m_freeEntries;
    m_freeEntries = entry->Next();
    --m_entries.freeCount;
    entry->Reinitialise();
    return entry;
}

void LevelRecordPoolC::GiveEntry(ParamLevelC* entry)
{
    if (entry == nullptr)
        return;
    NoteLayoutChange();
    entry->SetOwner(nullptr, false);
    entry->LinkNext(m_freeEntries);
    m_freeEntries = entry;
    ++m_entries.freeCount;
}

ChannelLevelC* LevelRecordPoolC::TakeRecord()
{
    NoteLayoutChange();
    if (m_freeRecords == nullptr)
        return new (NextSlot<ChannelLevelC>(m_records, RECORD_BLOCKS, RecordStride())) ChannelLevelC(m_kind, this);
    ChannelLevelC* record = m_freeRecords;
    m_freeRecords = record->m_next;
    --m_records.freeCount;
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
    record->DropExtras(); // no label; a reused record makes its index anew at its second entry
    record->SetIndex(-1);
    record->SetNumber(-1.0);
    record->m_prev = nullptr;
    record->m_next = m_freeRecords;
    m_freeRecords = record;
    ++m_records.freeCount;
}

void LevelRecordPoolC::Reserve(std::size_t records, std::size_t entries)
{
    ReserveSlots(m_records, records, RecordStride());
    ReserveSlots(m_entries, entries, EntryStride(m_kind));
}
