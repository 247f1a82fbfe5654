/*
 * Keeps channel records in a doubly linked chain, which sets the list's order, with a chain of
 * entries inside each record. Look-ups test the first record and then the index, so the index can
 * wait until a second record is created. Chain, index and m_count have to change together, and
 * removed records go back to the pool. Several bulk operations gather channel numbers or record
 * pointers before they change the chain, because the other list may be this one. The owner is
 * notified once chain, index and count agree again. Loading from an archive takes the same path,
 * through Clear and FindChannel.
 */
#include "ShowDataObjects/Core/ChannelLevelListC.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "Platform/Clock.h"
#include "ShowDataObjects/Core/ArchiveCounts.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/OrderedEntryMapC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"

namespace {

// The least a record occupies in an archive: its channel number.
constexpr std::uint32_t MIN_RECORD_BYTES = 8;

// Declared ahead of its definition because the constructor that takes an entry calls it in its
// initializer list.
const ForeignLevelValueFactoryC* FactoryOf(const ParamLevelC& entry);

} // namespace

// Starts without an index even in modes 0 and 1; BuildIndex makes it later. The factory is held by
// the pool, from which GetFactory hands it on to temporary lists and pools of the same kind.
ChannelLevelListC::ChannelLevelListC(int kind, int indexMode, const ForeignLevelValueFactoryC* factory)
    : m_first(nullptr),
      m_last(nullptr),
      m_kind(kind),
      m_indexMode(indexMode),
      m_workValue(0),
      m_refreshStamp(-1),
      m_count(0),
      m_indexBuilt(false),
      m_pool(kind, factory)
{
}

// FindEntry creates record and entry in the new list, and the value is then copied over. An entry
// whose channel lies outside the permitted range gives null there, and the list stays empty.
ChannelLevelListC::ChannelLevelListC(const ParamLevelC& entry)
    : ChannelLevelListC(entry.GetKind(), LEVEL_INDEX_MAP, FactoryOf(entry))
{
    if (ParamLevelC* copy = FindEntry(entry.GetChannel(), entry.GetParamNumber(), true))
        copy->CopyFrom(entry);
}

// The body runs before the members are destroyed, so the pool still holds the records while the
// loop walks them.
ChannelLevelListC::~ChannelLevelListC()
{
    DropObservers();
    SetOwner(nullptr, false);
    // The pool destroys the records and entries; here they are only let go
    // of without a report.
    for (ChannelLevelC* record = m_first; record != nullptr; record = record->m_next) {
        record->SetOwner(nullptr, false);
        record->DeleteEntries();
    }
    m_first = nullptr;
    m_last = nullptr;
}

// ---- index and chain ------------------------------------------------------------

bool ChannelLevelListC::CanHold(int n) const
{
    // Both bounds are inclusive.
    if (n < LEVEL_LIST_LOWEST_CHANNEL || n > LEVEL_LIST_HIGHEST_CHANNEL)
        return false;
    // Channel 0 is refused in array mode alone; an ordered or unindexed list can hold it. Copying
    // from such a list into an array-mode list therefore drops channel 0.
    return !(m_indexMode == LEVEL_INDEX_ARRAY && n < 1);
}

// A null answer does not prove the channel absent while the index is unbuilt: in modes 0 and 1 the
// list may then hold one record that is not indexed. FindChannel covers that case by testing
// m_first before it calls this.
ChannelLevelC* ChannelLevelListC::IndexFind(int n) const
{
    if (m_indexMode == LEVEL_INDEX_ARRAY)
        return m_indexBuilt ? m_slotIndex.Find(n) : nullptr;
    if (m_indexMode == LEVEL_INDEX_MAP) {
        if (!m_indexBuilt)
            return nullptr;
        const std::vector<MapItem>& map = *m_map;
        auto it = std::lower_bound(map.begin(), map.end(), n,
                                   [](const MapItem& item, int key) { return item.first < key; });
        return it != map.end() && it->first == n ? it->second : nullptr;
    }
    // A list without an index finds its records by walking the chain, so
    // that it never holds a channel twice.
    for (ChannelLevelC* record = m_first; record != nullptr; record = record->m_next) {
        if (record->GetChannel() == n)
            return record;
    }
    return nullptr;
}

// Does nothing before the index exists, since BuildIndex later enters whatever the chain holds by
// then.
void ChannelLevelListC::IndexInsert(ChannelLevelC* record)
{
    if (!m_indexBuilt)
        return;
    const int n = record->GetChannel();
    if (m_indexMode == LEVEL_INDEX_ARRAY) {
        m_slotIndex.Insert(n, record);
        return;
    }
    std::vector<MapItem>& map = *m_map;
    // The search position keeps the vector ascending, which the binary searches rely on. With keys
    // 2 and 9, inserting 5 stops at 9 and places 5 before it.
    auto it = std::lower_bound(map.begin(), map.end(), n,
                               [](const MapItem& item, int key) { return item.first < key; });
    // A number already present has its pointer replaced, so a key never occurs twice.
    if (it != map.end() && it->first == n)
        it->second = record;
    else
        map.insert(it, MapItem(n, record));
}

// Takes the number and not the record, and ignores a number that is not indexed. The chain and
// m_count are the caller's to adjust.
void ChannelLevelListC::IndexRemove(int n)
{
    if (!m_indexBuilt)
        return;
    if (m_indexMode == LEVEL_INDEX_ARRAY) {
        m_slotIndex.Remove(n);
        return;
    }
    std::vector<MapItem>& map = *m_map;
    auto it = std::lower_bound(map.begin(), map.end(), n,
                               [](const MapItem& item, int key) { return item.first < key; });
    if (it != map.end() && it->first == n)
        map.erase(it);
}

// Once built, the index stays for the life of the list, even when removals leave one record or
// none.
void ChannelLevelListC::BuildIndex()
{
    if (m_indexBuilt)
        return;
    if (m_indexMode == LEVEL_INDEX_ARRAY) {
        m_slotIndex.Reset();
    } else if (m_indexMode == LEVEL_INDEX_MAP) {
        if (m_map == nullptr)
            m_map = std::make_unique<std::vector<MapItem>>();
        m_map->clear();
    } else {
        return; // other modes keep no index
    }
    // Set before the loop because IndexInsert returns at once while the flag is false; set
    // afterwards, the index would stay empty.
    m_indexBuilt = true;
    for (ChannelLevelC* record = m_first; record != nullptr; record = record->m_next)
        IndexInsert(record);
}

// Counts the record but neither links nor indexes it, so the caller must do both. It does not test
// the number either: callers check CanHold first.
ChannelLevelC* ChannelLevelListC::NewRecord(int n)
{
    ChannelLevelC* record = m_pool.TakeRecord();
    record->SetNumber(n); // still detached: reports nothing
    // A list with no owner that is not deferred leaves the new record unattached.
    if (GetOwner() != nullptr || IsDeferred())
        record->SetOwner(this, false);
    ++m_count;
    return record;
}

// Both links are overwritten without being read, so Relink can pass records that still carry their
// old neighbours. A record already in the chain must not be passed unless the chain is being
// rebuilt.
void ChannelLevelListC::AppendToChain(ChannelLevelC* record)
{
    m_pool.NoteLayoutChange();
    record->m_prev = m_last;
    record->m_next = nullptr;
    if (m_last != nullptr)
        m_last->m_next = record;
    else
        m_first = record;
    m_last = record;
}

// The record must belong to this chain. Its own links are cleared, so a loop that removes records
// has to read the next one beforehand, as KeepEntriesOf does. Index and count are left to the
// caller.
void ChannelLevelListC::UnlinkFromChain(ChannelLevelC* record)
{
    m_pool.NoteLayoutChange();
    if (record->m_prev != nullptr)
        record->m_prev->m_next = record->m_next;
    else
        m_first = record->m_next;
    if (record->m_next != nullptr)
        record->m_next->m_prev = record->m_prev;
    else
        m_last = record->m_prev;
    record->m_next = nullptr;
    record->m_prev = nullptr;
}

// Rebuilds the chain from nothing and leaves index and count alone. A record left out of the order
// would still be counted and indexed but no longer reachable by walking, and one named twice would
// corrupt the links.
void ChannelLevelListC::Relink(const std::vector<ChannelLevelC*>& order)
{
    m_pool.NoteLayoutChange();
    m_first = nullptr;
    m_last = nullptr;
    for (ChannelLevelC* record : order)
        AppendToChain(record);
}

// A snapshot of the pointers in chain order, which the reordering methods can rearrange before
// Relink rewrites the links.
std::vector<ChannelLevelC*> ChannelLevelListC::Records() const
{
    std::vector<ChannelLevelC*> records;
    records.reserve(static_cast<size_t>(m_count));
    for (ChannelLevelC* record = m_first; record != nullptr; record = record->m_next)
        records.push_back(record);
    return records;
}

// ---- change set ------------------------------------------------------------------

ChangeNotifierC* ChannelLevelListC::Find(double number)
{
    // Written as a negated range test so that NaN, which fails both comparisons, is refused as
    // well. The range is settled before the cast to int, and a fraction such as 12.5 names no
    // channel.
    if (!(number >= LEVEL_LIST_LOWEST_CHANNEL && number <= LEVEL_LIST_HIGHEST_CHANNEL) ||
        number != std::trunc(number))
        return nullptr;
    return FindChannel(static_cast<int>(number), false);
}

// ---- look-up -------------------------------------------------------------------------

ChannelLevelC* ChannelLevelListC::FindChannel(int n, bool create)
{
    if (!CanHold(n))
        return nullptr;
    // More than a shortcut: a lone record is not indexed yet, so in modes 0 and 1 this test is the
    // one that finds it.
    if (m_first != nullptr && m_first->GetChannel() == n)
        return m_first;
    if (ChannelLevelC* record = IndexFind(n))
        return record;
    if (!create)
        return nullptr;
    // Runs before the new record joins the chain. Creating 5 and then 7 makes the first call skip
    // this, while the second builds an index of 5 and then inserts 7 below. In a mode without an
    // index the call has no effect.
    if (m_first != nullptr && !m_indexBuilt)
        BuildIndex();
    ChannelLevelC* record = NewRecord(n);
    AppendToChain(record);
    IndexInsert(record);
    // Comes last, so an owner that looks the channel up during the notification finds it in both
    // chain and index.
    NotifyOwner();
    return record;
}

const ChannelLevelC* ChannelLevelListC::FindChannel(int n) const
{
    if (!CanHold(n))
        return nullptr;
    if (m_first != nullptr && m_first->GetChannel() == n)
        return m_first;
    return IndexFind(n);
}

ParamLevelC* ChannelLevelListC::FindEntry(int channel, int parameter, bool create)
{
    // With create, a missing channel gets its record first, and the list reports that before the
    // entry is looked for.
    ChannelLevelC* record = FindChannel(channel, create);
    return record != nullptr ? record->FindEntry(parameter, create) : nullptr;
}

bool ChannelLevelListC::HasEntry(int channel, int parameter) const
{
    const ChannelLevelC* record = FindChannel(channel);
    return record != nullptr && record->FindEntry(parameter) != nullptr;
}

ParamLevelC* ChannelLevelListC::FindEntryLike(const ParamLevelC& entry, bool create)
{
    return FindEntry(entry.GetChannel(), entry.GetParamNumber(), create);
}

bool ChannelLevelListC::ContainsEntryLike(const ParamLevelC& entry) const
{
    return HasEntry(entry.GetChannel(), entry.GetParamNumber());
}

int ChannelLevelListC::FirstChannelNumber() const
{
    // -1 cannot be mistaken for a channel, since numbers start at 0.
    return m_first != nullptr ? m_first->GetChannel() : -1;
}

void ChannelLevelListC::ChannelRange(int& lowest, int& highest) const
{
    if (m_first == nullptr) {
        lowest = -1;
        highest = -1;
        return;
    }
    // The starting values are the opposite extremes, so the first record replaces them. Channels 7
    // and 3 give (3, 7). A list holding channel 0 alone gives (0, 1), because highest starts at 1;
    // a caller stepping through the range must test each number.
    lowest = LEVEL_LIST_HIGHEST_CHANNEL;
    highest = 1;
    for (const ChannelLevelC* record = m_first; record != nullptr; record = record->m_next) {
        lowest = std::min(lowest, record->GetChannel());
        highest = std::max(highest, record->GetChannel());
    }
}

// ---- iteration -----------------------------------------------------------------------

ParamLevelC* ChannelLevelListC::FirstEntry() const
{
    // Records without entries are legal, for instance after AddChannelsOf, so the walk has to pass
    // over them.
    for (ChannelLevelC* record = m_first; record != nullptr; record = record->m_next) {
        if (record->m_firstEntry != nullptr)
            return record->m_firstEntry;
    }
    return nullptr;
}

ParamLevelC* ChannelLevelListC::FirstEntryAfterRecordOf(const ParamLevelC* entry) const
{
    if (entry == nullptr)
        return nullptr;
    // The walk goes on from the entry's own record, so the entry must still be in this list. One
    // without a record ends the iteration.
    const ChannelLevelC* record = entry->GetRecord();
    if (record == nullptr)
        return nullptr;
    for (record = record->m_next; record != nullptr; record = record->m_next) {
        if (record->m_firstEntry != nullptr)
            return record->m_firstEntry;
    }
    return nullptr;
}

ChannelLevelC* ChannelLevelListC::NextChannelOf(int n) const
{
    // Null also when n is the last record, so the answer does not tell a missing channel from the
    // end of the chain.
    const ChannelLevelC* record = FindChannel(n);
    return record != nullptr ? record->m_next : nullptr;
}

ChannelLevelC* ChannelLevelListC::PrevChannelOf(int n) const
{
    const ChannelLevelC* record = FindChannel(n);
    return record != nullptr ? record->m_prev : nullptr;
}

int ChannelLevelListC::NextChannelNumber(int n) const
{
    const ChannelLevelC* next = NextChannelOf(n);
    return next != nullptr ? next->GetChannel() : -1;
}

// Order counts: channels 1, 2 and channels 2, 1 differ even with equal entries. Kind, index mode
// and the two working integers are not compared at this level.
bool ChannelLevelListC::Equals(const ChannelLevelListC& other) const
{
    if (m_count != other.m_count)
        return false;
    const ChannelLevelC* a = m_first;
    const ChannelLevelC* b = other.m_first;
    for (; a != nullptr && b != nullptr; a = a->m_next, b = b->m_next) {
        if (a->GetChannel() != b->GetChannel() || !a->Equals(*b))
            return false;
    }
    return a == nullptr && b == nullptr;
}

// ---- changes ---------------------------------------------------------------------------

void ChannelLevelListC::Clear()
{
    // The chain and the index let go of the records before they are cleared,
    // so that whoever hears of a cleared record finds it gone already.
    ChannelLevelC* record = m_first;
    if (m_indexBuilt) {
        // A built index is either the array or the map, so the other case needs no test.
        if (m_indexMode != LEVEL_INDEX_ARRAY) {
            m_map->clear();
        } else {
            // Handed the chain's head and the count, so this has to run while the links and
            // m_count still describe the old records.
            m_slotIndex.Clear(record, m_count);
        }
    }
    m_first = nullptr;
    m_last = nullptr;
    m_count = 0;
    while (record != nullptr) {
        // Read before the links are cleared, or the rest of the detached chain would be lost.
        ChannelLevelC* next = record->m_next;
        record->m_next = nullptr;
        record->m_prev = nullptr;
        record->Clear();
        m_pool.GiveRecord(record);
        record = next;
    }
    m_refreshStamp = -1;
    // One report for the whole operation, made even when the list was empty. The work value is
    // left as it was.
    NotifyOwner();
}

void ChannelLevelListC::RemoveChannel(int n)
{
    ChannelLevelC* record = FindChannel(n, false);
    if (record == nullptr)
        return;
    // Chain, index and count let go of the record before it is cleared, the same order as in
    // Clear. After GiveRecord the pointer must not be used, as the pool may hand the record out
    // again for another channel.
    UnlinkFromChain(record);
    IndexRemove(n);
    --m_count;
    record->Clear();
    m_pool.GiveRecord(record);
    NotifyOwner();
}

void ChannelLevelListC::RemoveEntryLike(const ParamLevelC& entry)
{
    // Both numbers are copied first because the argument may be the very entry that is about to be
    // removed.
    const int channel = entry.GetChannel();
    const int parameter = entry.GetParamNumber();
    ChannelLevelC* record = FindChannel(channel, false);
    if (record == nullptr || record->FindEntry(parameter, false) == nullptr)
        return;
    record->RemoveEntry(parameter);
    // Reached after an actual removal; a record that was already empty returns above and stays.
    if (record->EntryCount() == 0)
        RemoveChannel(channel);
}

// Merges: where both lists have an entry, other's value wins, and what is found here alone stays.
// Records already here keep their place, and new ones are appended in other's order. Empty records
// of other are carried over too.
void ChannelLevelListC::AddFrom(const ChannelLevelListC& other)
{
    if (&other == this)
        return; // everything is here already
    for (const ChannelLevelC* source = other.m_first; source != nullptr; source = source->m_next) {
        ChannelLevelC* record = FindChannel(source->GetChannel(), true);
        if (record == nullptr)
            continue; // a channel this list cannot hold
        for (const ParamLevelC* entry = source->FirstEntry(); entry != nullptr; entry = entry->Next())
            record->FindEntry(entry->GetParamNumber(), true)->CopyFrom(*entry);
    }
}

void ChannelLevelListC::AssignFrom(const ChannelLevelListC& other)
{
    // Without this test Clear would empty the source before it is read.
    if (&other == this)
        return;
    Clear();
    AddFrom(other);
}

namespace {

// Returns numbers, not records, so callers may change the same list while they loop over the
// result. A chain 9, 2, 5 gives 9, 2, 5 in order, otherwise 2, 5, 9.
std::vector<int> ChannelsOf(const ChannelLevelListC& list, bool inOrder)
{
    std::vector<int> channels;
    if (inOrder) {
        for (const ChannelLevelC* record = list.FirstRecord(); record != nullptr; record = record->Next())
            channels.push_back(record->GetChannel());
        return channels;
    }
    int lowest = -1;
    int highest = -1;
    list.ChannelRange(lowest, highest);
    if (lowest < 0)
        return channels;
    // Probing each number in the range gives ascending order without a sort. An empty list has
    // already returned, its lowest being -1.
    for (int n = lowest; n <= highest; ++n) {
        if (list.FindChannel(n) != nullptr)
            channels.push_back(n);
    }
    return channels;
}

// Null for an entry that belongs to no record, as the factory is reached through the record.
const ForeignLevelValueFactoryC* FactoryOf(const ParamLevelC& entry)
{
    const ChannelLevelC* record = entry.GetRecord();
    return record != nullptr ? record->GetFactory() : nullptr;
}

} // namespace

void ChannelLevelListC::AddChannelsOf(const ChannelLevelListC& other, bool inOrder)
{
    // Channels already here keep their position and entries; the others are appended as empty
    // records.
    for (int n : ChannelsOf(other, inOrder))
        FindChannel(n, true);
}

void ChannelLevelListC::AssignChannels(const ChannelLevelListC& other, bool inOrder)
{
    const std::vector<int> channels = ChannelsOf(other, inOrder); // taken first: other may be this list
    // Entries go even for channels present in both lists, so passing this list itself leaves its
    // channels with empty records.
    Clear();
    for (int n : channels)
        FindChannel(n, true);
}

// An empty list is contained in any list, whereas null is not. Reorder uses this to make sure no
// record would be left out.
bool ChannelLevelListC::ContainsChannelsOf(const ChannelLevelListC* other) const
{
    if (other == nullptr)
        return false;
    for (const ChannelLevelC* record = other->m_first; record != nullptr; record = record->m_next) {
        if (FindChannel(record->GetChannel()) == nullptr)
            return false;
    }
    return true;
}

void ChannelLevelListC::RemoveChannelsOf(const ChannelLevelListC& other)
{
    // Passing this list itself empties it, since the numbers are gathered before the first
    // removal.
    for (int n : ChannelsOf(other, true))
        RemoveChannel(n);
}

void ChannelLevelListC::RemoveEntriesOf(const ChannelLevelListC& other)
{
    // Pairs are collected before anything is removed: when other is this list, removing records
    // during the walk would cut the chain being walked.
    std::vector<std::pair<int, int>> doomed;
    for (const ChannelLevelC* record = other.m_first; record != nullptr; record = record->m_next) {
        if (FindChannel(record->GetChannel()) == nullptr)
            continue;
        for (const ParamLevelC* entry = record->FirstEntry(); entry != nullptr; entry = entry->Next())
            doomed.emplace_back(record->GetChannel(), entry->GetParamNumber());
    }
    for (const auto& [channel, parameter] : doomed) {
        // Looked up afresh for each pair because an earlier pair may have removed the record. If
        // channel 4 holds just parameter 1, the pair (4, 1) removes the whole record and the pair
        // (4, 2) then finds none.
        ChannelLevelC* record = FindChannel(channel, false);
        if (record == nullptr || record->FindEntry(parameter, false) == nullptr)
            continue;
        record->RemoveEntry(parameter);
        if (record->EntryCount() == 0)
            RemoveChannel(channel);
    }
}

void ChannelLevelListC::KeepEntriesOf(const ChannelLevelListC& other)
{
    // Everything would be kept, so there is nothing to do.
    if (&other == this)
        return;
    ChannelLevelC* record = m_first;
    while (record != nullptr) {
        // Taken before any removal, since unlinking clears the record's own links; nextEntry below
        // serves the same purpose.
        ChannelLevelC* nextRecord = record->m_next;
        const int channel = record->GetChannel();
        if (other.FindChannel(channel) == nullptr) {
            RemoveChannel(channel);
        } else {
            // Tells a record emptied here from one that was empty before. The latter stays as long
            // as other has its channel.
            bool removed = false;
            ParamLevelC* entry = record->FirstEntry();
            while (entry != nullptr) {
                ParamLevelC* nextEntry = entry->Next();
                if (!other.HasEntry(channel, entry->GetParamNumber())) {
                    record->RemoveEntry(entry->GetParamNumber());
                    removed = true;
                }
                entry = nextEntry;
            }
            if (removed && record->EntryCount() == 0)
                RemoveChannel(channel);
        }
        record = nextRecord;
    }
}

void ChannelLevelListC::CopyEntriesFrom(const ChannelLevelListC& source, const ChannelLevelListC& selection)
{
    // This list is cleared first: a source or selection that is this list
    // is read from a copy.
    std::unique_ptr<ChannelLevelListC> copy;
    if (&source == this || &selection == this) {
        // Map mode lets the copy hold channel 0 as well, so nothing is lost whichever mode this
        // list uses. One copy serves both roles when source and selection are the same list.
        copy = std::make_unique<ChannelLevelListC>(m_kind, LEVEL_INDEX_MAP, m_pool.GetFactory());
        copy->AddFrom(*this);
    }
    const ChannelLevelListC& from = &source == this ? *copy : source;
    const ChannelLevelListC& chosen = &selection == this ? *copy : selection;
    Clear();
    for (const ChannelLevelC* record = chosen.m_first; record != nullptr; record = record->m_next) {
        const ChannelLevelC* sourceRecord = from.FindChannel(record->GetChannel());
        // Selected channels the source lacks get no record here, nor do channels where none of the
        // selected entries exist in the source.
        if (sourceRecord == nullptr)
            continue;
        for (const ParamLevelC* entry = record->FirstEntry(); entry != nullptr; entry = entry->Next()) {
            const ParamLevelC* sourceEntry = sourceRecord->FindEntry(entry->GetParamNumber());
            if (sourceEntry == nullptr)
                continue;
            // The selection decides which entries and their order, the source supplies the values.
            // Null means a channel this list cannot hold.
            if (ParamLevelC* target = FindEntry(record->GetChannel(), entry->GetParamNumber(), true))
                target->CopyFrom(*sourceEntry);
        }
    }
}

void ChannelLevelListC::IntersectChannels(const ChannelLevelListC& a, const ChannelLevelListC& b)
{
    // Gathered before Clear, so either argument may be this list. With a holding 1, 2, 3 and b
    // holding 3, 5, 1 the result is 3, 1.
    std::vector<int> channels;
    for (const ChannelLevelC* record = b.m_first; record != nullptr; record = record->m_next) {
        if (a.FindChannel(record->GetChannel()) != nullptr)
            channels.push_back(record->GetChannel());
    }
    Clear();
    for (int n : channels)
        FindChannel(n, true);
}

void ChannelLevelListC::RemoveKeyedEntries(double cue, const ChannelLevelListC* filter)
{
    // An exact comparison: -1.0 switches from erasing one key to removing whole channels.
    if (cue == -1.0) {
        if (filter != nullptr)
            RemoveChannelsOf(*filter);
        else
            Clear();
        return;
    }
    // Keys are looked up by the negated cue, so cue 2.5 erases key -2.5. Entries without a map are
    // passed over, and the loop removes no records or entries.
    const double key = -cue;
    for (ChannelLevelC* record = m_first; record != nullptr; record = record->m_next) {
        if (filter != nullptr && filter->FindChannel(record->GetChannel()) == nullptr)
            continue;
        for (ParamLevelC* entry = record->FirstEntry(); entry != nullptr; entry = entry->Next()) {
            if (OrderedEntryMapC* map = entry->GetEntryMap())
                map->Erase(key);
        }
    }
}

// ---- reordering ----------------------------------------------------------------------------

void ChannelLevelListC::Reorder(const ChannelLevelListC* order)
{
    std::vector<ChannelLevelC*> records;
    if (order == nullptr) {
        records = Records();
        std::stable_sort(records.begin(), records.end(), [](const ChannelLevelC* a, const ChannelLevelC* b) {
            return a->GetChannel() < b->GetChannel();
        });
    } else {
        // Returns with the chain untouched and nothing reported, because Relink would drop each
        // record the order leaves out.
        if (!order->ContainsChannelsOf(this))
            return;
        records.reserve(static_cast<size_t>(m_count));
        for (const ChannelLevelC* item = order->m_first; item != nullptr; item = item->m_next) {
            // Extra channels in the order are skipped. Channels 1, 2, 3 with the order 3, 9, 1, 2
            // become 3, 1, 2.
            if (ChannelLevelC* record = FindChannel(item->GetChannel(), false))
                records.push_back(record);
        }
        if (records.size() != static_cast<size_t>(m_count))
            return; // an order that names a channel twice
    }
    Relink(records);
    NotifyOwner();
}

void ChannelLevelListC::MoveChannels(const ChannelLevelListC& channels, int at, bool before)
{
    std::vector<int> moved;
    for (const ChannelLevelC* record = channels.m_first; record != nullptr; record = record->m_next) {
        // NewRecord does not test its number, so a channel this list cannot hold has to be
        // filtered out here.
        if (CanHold(record->GetChannel()))
            moved.push_back(record->GetChannel());
    }
    // The whole new order is worked out as numbers before any record is touched. Moving 3, 1
    // before 4 in the chain 1, 2, 3, 4 gives 2, 3, 1, 4.
    std::vector<int> sequence;
    bool atFound = false;
    for (const ChannelLevelC* record = m_first; record != nullptr; record = record->m_next) {
        const int n = record->GetChannel();
        const bool isAt = n == at;
        // The moved block goes in at this position even when the record at is itself one of the
        // moved channels; that record is then not added a second time below.
        if (isAt) {
            atFound = true;
            if (before)
                sequence.insert(sequence.end(), moved.begin(), moved.end());
        }
        if (channels.FindChannel(n) == nullptr)
            sequence.push_back(n);
        if (isAt && !before)
            sequence.insert(sequence.end(), moved.begin(), moved.end());
    }
    // With no record at, the block goes to the end.
    if (!atFound)
        sequence.insert(sequence.end(), moved.begin(), moved.end());

    std::vector<ChannelLevelC*> records;
    std::vector<ChannelLevelC*> added;
    records.reserve(sequence.size());
    for (int n : sequence) {
        ChannelLevelC* record = FindChannel(n, false);
        if (record == nullptr) {
            // New records stay out of the index for now and are remembered in added; Relink puts
            // them into the chain.
            record = NewRecord(n);
            added.push_back(record);
        }
        records.push_back(record);
    }
    Relink(records);
    // An existing index lacks just the added records, as reordering does not affect it. Without
    // one, BuildIndex enters the whole relinked chain; a single record can do without, since
    // FindChannel tests the first record directly.
    if (m_indexBuilt) {
        for (ChannelLevelC* record : added)
            IndexInsert(record);
    } else if (m_count > 1) {
        BuildIndex();
    }
    NotifyOwner();
}

void ChannelLevelListC::Shuffle(Platform::IClockC& clock)
{
    std::vector<ChannelLevelC*> left = Records();
    std::vector<ChannelLevelC*> shuffled;
    shuffled.reserve(left.size());
    while (!left.empty()) {
        // The loop condition keeps the divisor above zero. If the clock reads 1000 throughout,
        // channels 1, 2, 3 give indices 1, 0, 0 and the order 2, 1, 3.
        const size_t i = clock.Milliseconds() % left.size();
        shuffled.push_back(left[i]);
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
    }
    Relink(shuffled);
    NotifyOwner();
}

void ChannelLevelListC::Shuffle()
{
    Shuffle(Platform::SystemClockC::Instance());
}

void ChannelLevelListC::Reverse()
{
    std::vector<ChannelLevelC*> records = Records();
    std::reverse(records.begin(), records.end());
    // The index maps numbers to records and does not depend on the order, so it stays valid.
    Relink(records);
    NotifyOwner();
}

// ---- archive ---------------------------------------------------------------------------------

void ChannelLevelListC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "ChannelLevelListC");
    if (!scope.Began())
        return;
    if (archive.IsStoring()) {
        std::int32_t count = m_count;
        // The count precedes the records because loading needs it to reserve room and to bound its
        // loop.
        archive.SerializeInt(count);
        for (ChannelLevelC* record = m_first; record != nullptr; record = record->m_next) {
            std::int32_t channel = record->GetChannel();
            archive.SerializeInt(channel);
            record->Serialize(archive);
        }
        return;
    }

    // Happens before the count is read, so a load that stops early leaves an empty or partly
    // filled list, not a mix with the old contents.
    Clear();
    std::int32_t count = 0;
    archive.SerializeInt(count);
    // A count of zero needs no check. A refused count ends the load with the list empty.
    if (count != 0
        && !ArchiveCountFits(archive, count, MIN_RECORD_BYTES, "ChannelLevelListC record count beyond the data"))
        return;
    // The records, and an entry for each, side by side in one block of the
    // pool (no more than the list can hold, whatever the archive claims).
    const std::size_t expected = static_cast<std::size_t>(std::clamp(count, 0, LEVEL_LIST_HIGHEST_CHANNEL + 1));
    // The clamp also turns a negative count into 0 before it becomes unsigned, where it would be a
    // huge number.
    m_pool.Reserve(expected, expected);
    for (std::int32_t i = 0; i < count && !archive.HasError(); ++i) {
        // Noted so that a read which consumes nothing can be recognised below; the loop then ends
        // instead of repeating for the rest of the count.
        const std::uint32_t before = archive.GetPosition();
        std::int32_t channel = -1;
        archive.SerializeInt(channel);
        if (archive.GetPosition() == before || archive.HasError())
            break; // the stored list ends here
        // A channel stored twice finds its first record again, so the list still holds it once.
        if (ChannelLevelC* record = FindChannel(channel, true)) {
            record->Serialize(archive);
        } else {
            // Read past with values of the list's kind, then dropped.
            LevelRecordPoolC skippedPool(m_kind, m_pool.GetFactory());
            // The record has to be read even though it is dropped, or the next channel number
            // would be read from the middle of it. A separate pool keeps it out of this list's own
            // pool.
            skippedPool.TakeRecord()->Serialize(archive);
        }
    }
    // The index grew record by record: it keeps only what it holds.
    if (m_indexBuilt && m_indexMode == LEVEL_INDEX_ARRAY)
        m_slotIndex.Trim();
}
