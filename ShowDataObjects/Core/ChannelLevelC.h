#pragma once
// The record of one channel in a channel level list: its number is the
// channel number (0 to 5000), and it holds a chain of parameter entries in
// the order they were added. Look-ups by parameter go through an entry index
// that is made when the second entry is added (a record with one entry
// answers from it directly). Entries removed from a record of a list go to
// the list's pool. Changes are reported to the owner (the list).
// No lock: used under the context lock.

#include <cstdint>
#include <utility>
#include <vector>

#include "ShowDataObjects/Core/ShowObjectC.h"

class ForeignLevelValueFactoryC;
class LevelRecordPoolC;
class ParamLevelC;
class TambFile;

class ChannelLevelC : public ShowObjectC {
public:
    // A record of the kind; entries come from the pool when there is one
    // (kinds 8 and 9 through the pool's factory), else they are made (kinds
    // 8 and 9 then hold no value).
    explicit ChannelLevelC(int kind, LevelRecordPoolC* pool = nullptr);
    // Deletes the entries without reporting.
    ~ChannelLevelC() override;

    // The entry of the parameter; with create, a new one is added at the end
    // of the chain when there is none (the record reports).
    ParamLevelC* FindEntry(int parameter, bool create);
    const ParamLevelC* FindEntry(int parameter) const;
    // Removes the entry of the parameter, if any, and reports.
    void RemoveEntry(int parameter);
    // The number of entries.
    int EntryCount() const;
    // Every entry goes (to the pool), the label becomes empty; reports.
    void Clear();
    // Same kind, same entry count, an equal entry under each parameter in
    // the other, equal labels.
    bool Equals(const ChannelLevelC& other) const;
    // Clears, then copies each of the other's entries, then takes the
    // other's number and label. A record held by a list keeps its own
    // channel number (and its entries theirs), so the list's index stays
    // true.
    void CopyFrom(const ChannelLevelC& other);

    // One object of version 0: the entry count, each entry's parameter
    // number and object, then the record's show-object fields. Loading an
    // archive of version 2 or older drops parameters 16 and above.
    void Serialize(TambFile& archive);

    int GetChannel() const { return static_cast<int>(GetNumber()); }
    int GetKind() const { return m_kind; }
    ParamLevelC* FirstEntry() const { return m_firstEntry; }
    ParamLevelC* LastEntry() const
    {
        const EntryIndexS* index = Index();
        return index != nullptr ? index->last : m_firstEntry;
    }
    ChannelLevelC* Next() const { return m_next; }
    ChannelLevelC* Prev() const { return m_prev; }
    // Whether the entry index has been made.
    bool HasEntryIndex() const { return Index() != nullptr; }
    // What makes the values of kinds 8 and 9 (null when nothing does).
    const ForeignLevelValueFactoryC* GetFactory() const;

private:
    friend class ChannelLevelListC;
    friend class LevelRecordPoolC;
    friend class ParamLevelC;

    using IndexEntry = std::pair<int, ParamLevelC*>;
    // What a record of more than one entry keeps beside its first entry:
    // the entry index and the end of the chain (a record of at most one
    // entry ends with its first).
    struct EntryIndexS {
        std::vector<IndexEntry> entries; // ascending parameter numbers
        ParamLevelC* last = nullptr;
        LevelRecordPoolC* pool = nullptr; // the record's
    };
    static constexpr std::uintptr_t INDEX_MARK = 1;

    EntryIndexS* Index() const
    {
        return (m_link & INDEX_MARK) != 0 ? reinterpret_cast<EntryIndexS*>(m_link & ~INDEX_MARK) : nullptr;
    }
    LevelRecordPoolC* Pool() const
    {
        const EntryIndexS* index = Index();
        return index != nullptr ? index->pool : reinterpret_cast<LevelRecordPoolC*>(m_link);
    }
    // Makes the (empty) entry index; lets go of it, keeping the pool.
    void MakeIndex();
    void DropIndex();

    ParamLevelC* IndexFind(int parameter) const;
    void IndexInsert(ParamLevelC* entry);
    void IndexRemove(int parameter);
    ParamLevelC* NewEntry();
    void ReleaseEntry(ParamLevelC* entry);
    // Drops every entry without a report (destruction).
    void DeleteEntries();

    // The entry before entry in the chain (null for the first).
    ParamLevelC* EntryBefore(const ParamLevelC* entry) const;

    // A show holds hundreds of thousands of records, most with one entry:
    // the kind fills the space the base leaves, and the entry index (with
    // the chain's end and the pool) is made only for a second entry (a
    // record keeps it, emptied, until it goes back to the pool).
    int m_kind;
    ChannelLevelC* m_next;
    ChannelLevelC* m_prev;
    ParamLevelC* m_firstEntry;
    // The pool (null outside a list) while the record has no entry index;
    // once it has one, the index's address marked with INDEX_MARK (the
    // index holds the pool).
    std::uintptr_t m_link;
};
