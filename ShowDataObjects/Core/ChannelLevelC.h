#pragma once
// The record of one channel in a channel level list: its number is the
// channel number (0 to 5000), and it holds a chain of parameter entries in
// the order they were added. Look-ups by parameter go through an entry index
// that is made when the second entry is added (a record with one entry
// answers from it directly). Entries removed from a record of a list go to
// the list's pool. Changes are reported to the owner (the list).
//
// A record carries the fields of a numbered show object (number, label,
// index) with their setters, reports and archive form, without deriving
// from ShowObjectC: a show holds hundreds of thousands of records, and the
// base's second vtable pointer, label pointer and index would take a third
// of each. The rare label and index live in the side block the record makes
// on demand (see ExtrasS), and so does a number that is not a whole int32
// (a fraction, -0.0, NaN, one out of range): the record keeps the usual
// channel number as an int32 and answers every other number exactly from
// the block.
// No lock: used under the context lock.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ShowDataObjects/Core/ChangeNotifierC.h"

class ForeignLevelValueFactoryC;
class LevelRecordPoolC;
class ParamLevelC;
class TambFile;

class ChannelLevelC : public ChangeNotifierC {
public:
    // A record of the kind; entries come from the pool when there is one
    // (kinds 8 and 9 through the pool's factory), else they are made (kinds
    // 8 and 9 then hold no value).
    explicit ChannelLevelC(int kind, LevelRecordPoolC* pool = nullptr);
    // Deletes the entries without reporting.
    ~ChannelLevelC() override;
    ChannelLevelC(const ChannelLevelC&) = delete;
    ChannelLevelC& operator=(const ChannelLevelC&) = delete;

    // ---- show-object fields -------------------------------------------------
    // Stores x and reports when it differs from the number (-1.0 when new).
    void SetNumber(double x);
    // Replaces the label (null clears it) and reports, also when unchanged.
    void SetLabel(const char* text);
    // Stores and reports when different (-1 when new).
    void SetIndex(int index);
    double GetKey() const override { return GetNumber(); }
    double GetNumber() const { return m_number != EXACT_NUMBER ? m_number : Extras()->number; }
    // The label, or "" when there is none.
    const char* GetLabel() const;
    bool HasLabel() const;
    int GetIndex() const;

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
    // number and object, then the record's show-object fields (one object
    // of version 0, "ShowObjectC": number (double), label (string), index
    // (int)). Loading an archive of version 2 or older drops parameters 16
    // and above.
    void Serialize(TambFile& archive);

    // The number without its fraction; a number no int holds (NaN, out of
    // range) gives INT32_MIN, what the plain conversion gives on x86-64.
    int GetChannel() const { return m_number != EXACT_NUMBER ? m_number : ExactChannel(); }
    int GetKind() const { return m_kind; }
    ParamLevelC* FirstEntry() const { return m_firstEntry; }
    ParamLevelC* LastEntry() const
    {
        const ExtrasS* index = Index();
        return index != nullptr ? index->last : m_firstEntry;
    }
    ChannelLevelC* Next() const { return m_next; }
    ChannelLevelC* Prev() const { return m_prev; }
    // Whether the entry index has been made.
    bool HasEntryIndex() const { return Index() != nullptr; }
    // Whether the side block (entry index, label or index) is held.
    bool HasExtras() const { return Extras() != nullptr; }
    // What makes the values of kinds 8 and 9 (null when nothing does).
    const ForeignLevelValueFactoryC* GetFactory() const;

private:
    friend class ChannelLevelListC;
    friend class LevelRecordPoolC;
    friend class ParamLevelC;

    using IndexEntry = std::pair<int, ParamLevelC*>;
    // What a record keeps beside its few words only when it needs it: the
    // entry index and the end of the chain once it has a second entry (a
    // record of at most one entry ends with its first), a label, an index
    // other than -1, a number the record's int32 does not hold. It also
    // holds the record's pool while it exists.
    struct ExtrasS {
        std::vector<IndexEntry> entries; // ascending parameter numbers
        ParamLevelC* last = nullptr;
        LevelRecordPoolC* pool = nullptr; // the record's
        std::unique_ptr<std::string> label; // never empty
        double number = 0.0; // the record's number while it holds EXACT_NUMBER
        int index = -1;
        bool indexed = false; // entries and last are kept
    };
    static constexpr std::uintptr_t EXTRAS_MARK = 1;
    static constexpr int NO_INDEX = -1;
    static constexpr std::int32_t NO_NUMBER = -1;
    // The record's number is the side block's (a whole number of this value
    // is kept there too).
    static constexpr std::int32_t EXACT_NUMBER = INT32_MIN;

    ExtrasS* Extras() const
    {
        return (m_link & EXTRAS_MARK) != 0 ? reinterpret_cast<ExtrasS*>(m_link & ~EXTRAS_MARK) : nullptr;
    }
    // The side block when it holds the entry index.
    ExtrasS* Index() const
    {
        ExtrasS* extras = Extras();
        return extras != nullptr && extras->indexed ? extras : nullptr;
    }
    LevelRecordPoolC* Pool() const
    {
        const ExtrasS* extras = Extras();
        return extras != nullptr ? extras->pool : reinterpret_cast<LevelRecordPoolC*>(m_link);
    }
    // The side block, made when missing.
    ExtrasS& MakeExtras();
    // Keeps x as the number, in the record when an int32 holds it exactly
    // (the side block then goes when nothing else is in it), else in the
    // side block. No report.
    void StoreNumber(double x);
    // GetChannel of the side block's number.
    int ExactChannel() const;
    // Lets go of the side block when it holds nothing but the pool.
    void TrimExtras();
    // Makes the (empty) entry index.
    void MakeIndex();
    // Lets go of the side block, index, label and all, keeping the pool (a
    // record going back to its pool); a number it held becomes -1.
    void DropExtras();
    void StoreLabel(const char* text);
    // The show-object fields in the archive (see Serialize).
    void SerializeObjectFields(TambFile& archive);

    ParamLevelC* IndexFind(int parameter) const;
    void IndexInsert(ParamLevelC* entry);
    void IndexRemove(int parameter);
    ParamLevelC* NewEntry();
    void ReleaseEntry(ParamLevelC* entry);
    // Drops every entry without a report (destruction).
    void DeleteEntries();

    // The entry before entry in the chain (null for the first).
    ParamLevelC* EntryBefore(const ParamLevelC* entry) const;

    // A show holds hundreds of thousands of records, most with one entry
    // and no label, in 56 bytes: the vtable pointer, the owner and the
    // base's flags, the kind and the number in the space the flags leave,
    // the chain links, the first entry and the link to the pool or side
    // block.
    std::int16_t m_kind;
    // The number, or EXACT_NUMBER when the side block holds it.
    std::int32_t m_number;
    ChannelLevelC* m_next;
    ChannelLevelC* m_prev;
    ParamLevelC* m_firstEntry;
    // The pool (null outside a list) while the record has no side block;
    // once it has one, the block's address marked with EXTRAS_MARK (the
    // block holds the pool).
    std::uintptr_t m_link;
};
