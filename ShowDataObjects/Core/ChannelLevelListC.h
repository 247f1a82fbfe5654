#pragma once
// What the show stores per channel and parameter: an ordered chain of
// channel records (channels 0 to 5000), each with a chain of parameter
// entries, each entry holding one value of the list's kind (see
// LevelKinds.h). The chain is the list's order: new records go to its end;
// look-ups go through an index made when the second record is created (in
// index mode 0, which refuses channel 0, a constant-time index whose size
// follows the records, see ChannelSlotIndexC.h; an ordered index in mode 1). Removed records and entries go to the list's pool and are
// reused by the same list.
//
// The list is the change set of its records: a record's change is recorded
// under its channel number and passed up to the list's owner; the list's own
// operations report to its owner. No lock: the lists are used under the
// context lock.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "ShowDataObjects/Core/ChangeSetC.h"
#include "ShowDataObjects/Core/ChannelSlotIndexC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/LevelRecordPoolC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"

class ChannelLevelC;
class ForeignLevelValueFactoryC;
class TambFile;

namespace Platform {
class IClockC;
}

class ChannelLevelListC : public ChangeSetC {
public:
    // A list of the kind with the index mode (0 array, 1 ordered; any other
    // mode keeps no index and finds records by walking the chain). Kinds 8
    // and 9 make their values through the factory, which must outlive the
    // list.
    explicit ChannelLevelListC(int kind = LEVEL_KIND_NONE, int indexMode = LEVEL_INDEX_ARRAY,
                               const ForeignLevelValueFactoryC* factory = nullptr);
    // A map-indexed list of the entry's kind holding one copy of it.
    explicit ChannelLevelListC(const ParamLevelC& entry);
    // Detaches from the owner and deletes every record without reporting.
    ~ChannelLevelListC() override;
    ChannelLevelListC(const ChannelLevelListC&) = delete;
    ChannelLevelListC& operator=(const ChannelLevelListC&) = delete;

    // ---- change set ---------------------------------------------------------
    // The record of the channel with that number, as its notifier.
    ChangeNotifierC* Find(double number) override;

    // ---- look-up --------------------------------------------------------------
    // The record of channel n; with create, a new empty one at the end of the
    // chain (the list reports). Null for a channel the list cannot hold.
    ChannelLevelC* FindChannel(int n, bool create);
    const ChannelLevelC* FindChannel(int n) const;
    // FindChannel, then ChannelLevelC::FindEntry, both with create.
    ParamLevelC* FindEntry(int channel, int parameter, bool create);
    bool HasEntry(int channel, int parameter) const;
    // By the entry's channel and parameter numbers.
    ParamLevelC* FindEntryLike(const ParamLevelC& entry, bool create);
    bool ContainsEntryLike(const ParamLevelC& entry) const;

    int Count() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    // -1 when empty.
    int FirstChannelNumber() const;
    // (-1, -1) when empty; otherwise the lowest and the highest channel
    // (the highest is at least 1).
    void ChannelRange(int& lowest, int& highest) const;

    // ---- iteration --------------------------------------------------------------
    ChannelLevelC* FirstRecord() const { return m_first; }
    ChannelLevelC* LastRecord() const { return m_last; }
    // The first entry of the first record that has one; null when none.
    ParamLevelC* FirstEntry() const;
    // The entry's next in its record, else the first entry of the following
    // records; null at the end.
    ParamLevelC* NextEntry(const ParamLevelC* entry) const
    {
        if (entry != nullptr && entry->Next() != nullptr)
            return entry->Next();
        return FirstEntryAfterRecordOf(entry);
    }
    // The record after / before channel n's record (null when n has none).
    ChannelLevelC* NextChannelOf(int n) const;
    ChannelLevelC* PrevChannelOf(int n) const;
    // The number of the record after n's; -1 when there is none.
    int NextChannelNumber(int n) const;

    // ---- comparison -------------------------------------------------------------
    // The same number of records and, in chain order, records of the same
    // channel that are equal.
    bool Equals(const ChannelLevelListC& other) const;
    bool Differs(const ChannelLevelListC& other) const { return !Equals(other); }

    // Room for that many more records and entries before a fill whose size
    // is known: what the pool cannot hand out is made as one block of
    // exactly the rest (see LevelRecordPoolC::Reserve). Changes no answer.
    void Reserve(std::size_t records, std::size_t entries) { m_pool.Reserve(records, entries); }

    // ---- changes (each reports to the list's owner) --------------------------------
    // Every record is cleared and goes to the pool; the index is kept, empty.
    void Clear();
    // Removes channel n's record; nothing when there is none.
    void RemoveChannel(int n);
    // Removes the entry with the entry's channel and parameter, and its
    // record when that is left without entries.
    void RemoveEntryLike(const ParamLevelC& entry);
    // Finds or creates every record and entry of other (in its order) and
    // copies the entries.
    void AddFrom(const ChannelLevelListC& other);
    // Clear, then AddFrom.
    void AssignFrom(const ChannelLevelListC& other);
    ChannelLevelListC& Assign(const ChannelLevelListC& other)
    {
        AssignFrom(other);
        return *this;
    }
    ChannelLevelListC& Add(const ChannelLevelListC& other)
    {
        AddFrom(other);
        return *this;
    }
    // Empty records for other's channels: in other's chain order, or in
    // ascending channel order.
    void AddChannelsOf(const ChannelLevelListC& other, bool inOrder);
    // Clears first.
    void AssignChannels(const ChannelLevelListC& other, bool inOrder = true);
    // False for null; true when every channel of other has a record here.
    bool ContainsChannelsOf(const ChannelLevelListC* other) const;
    void RemoveChannelsOf(const ChannelLevelListC& other);
    // For every record of other whose channel is here, removes each of its
    // entries here (RemoveEntryLike).
    void RemoveEntriesOf(const ChannelLevelListC& other);
    // Removes every record whose channel other lacks and every entry other
    // lacks (and the records that leaves empty).
    void KeepEntriesOf(const ChannelLevelListC& other);
    // Clears; then copies each entry of the selection that the source has.
    void CopyEntriesFrom(const ChannelLevelListC& source, const ChannelLevelListC& selection);
    // Clears; then an empty record for each channel of b (in b's order) that
    // a has.
    void IntersectChannels(const ChannelLevelListC& a, const ChannelLevelListC& b);
    // Kind-7 lists: removes the key -cue from every entry's map (only the
    // filter's channels when a filter is given). With cue -1.0 the filter's
    // channels are removed instead, or everything without a filter.
    void RemoveKeyedEntries(double cue, const ChannelLevelListC* filter);

    // ---- reordering (records keep their entries and labels) -------------------------
    // Without an order, ascending channel number; with one that holds every
    // channel of this list, the order's sequence; otherwise nothing.
    void Reorder(const ChannelLevelListC* order);
    // The channels of the given list move before (or after) channel at, or
    // to the end when there is no record at; channels missing here are
    // added.
    void MoveChannels(const ChannelLevelListC& channels, int at, bool before);
    // Random order: each next record is the clock's milliseconds modulo the
    // number of records left.
    void Shuffle(Platform::IClockC& clock);
    void Shuffle();
    void Reverse();

    // ---- archive ----------------------------------------------------------------------
    // One object of version 0: the record count, then each record's channel
    // number and object. Loading clears first and skips records of channels
    // the list cannot hold; a damaged archive loads what is sound.
    void Serialize(TambFile& archive);

    int GetKind() const { return m_kind; }
    int GetIndexMode() const { return m_indexMode; }
    // Whether the channel index has been made (at the second record).
    bool HasIndex() const { return m_indexBuilt; }
    // Moves on with every record or entry made or removed and every change
    // of the chain's order (wraps; compare for equality only).
    std::uint32_t GetLayoutStamp() const { return m_pool.GetLayoutStamp(); }
    // Two working integers for the list's users; the second, the refresh
    // stamp, is -1 when new and after Clear.
    int GetWorkValue() const { return m_workValue; }
    void SetWorkValue(int value) { m_workValue = value; }
    int GetRefreshStamp() const { return m_refreshStamp; }
    void SetRefreshStamp(int stamp) { m_refreshStamp = stamp; }

private:
    using MapItem = std::pair<int, ChannelLevelC*>;

    // The first entry of the records after the entry's record.
    ParamLevelC* FirstEntryAfterRecordOf(const ParamLevelC* entry) const;
    bool CanHold(int n) const;
    ChannelLevelC* IndexFind(int n) const;
    void IndexInsert(ChannelLevelC* record);
    void IndexRemove(int n);
    void BuildIndex();
    // A detached record of channel n, entered in the index but not in the
    // chain.
    ChannelLevelC* NewRecord(int n);
    void AppendToChain(ChannelLevelC* record);
    void UnlinkFromChain(ChannelLevelC* record);
    // Relinks the chain in the given order (every record exactly once).
    void Relink(const std::vector<ChannelLevelC*>& order);
    std::vector<ChannelLevelC*> Records() const;

    ChannelSlotIndexC m_slotIndex;             // mode 0
    // Mode 1: ascending channel, made with the index (most lists are in
    // mode 0, and a show holds thousands of them).
    std::unique_ptr<std::vector<MapItem>> m_map;
    ChannelLevelC* m_first;
    ChannelLevelC* m_last;
    int m_kind;
    int m_indexMode;
    int m_workValue;
    int m_refreshStamp;
    int m_count;
    bool m_indexBuilt;
    LevelRecordPoolC m_pool;
};
