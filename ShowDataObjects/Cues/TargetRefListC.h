#pragma once
// The references of one target, numbered by a running key: each new record
// takes the last key + 1. Owns its records and is their change owner; its
// own changes and theirs reach the target that owns the list. No lock: used
// under the context lock.

#include <cstdint>
#include <map>

#include "ShowDataObjects/Core/ChangeNotifierC.h"
#include "ShowDataObjects/Cues/TargetRefC.h"

class TambFile;

class TargetRefListC : public ChangeNotifierC {
public:
    using RecordMap = std::map<std::int32_t, TargetRefC*>;

    TargetRefListC();
    // Deletes every record without reporting.
    ~TargetRefListC() override;
    TargetRefListC(const TargetRefListC&) = delete;
    TargetRefListC& operator=(const TargetRefListC&) = delete;

    // A new record under the next key; the list reports.
    TargetRefC* Add();
    // The record with the lowest key, or null.
    TargetRefC* First() const;
    // The record after the given one in key order, or null.
    TargetRefC* Next(const TargetRefC* record) const;
    // Deletes every record and restarts the keys at 1; reports once when
    // anything was deleted.
    void Clear();
    // True when no record has a kind other than 0 (an empty list too).
    bool HasNoKinds() const;
    // Removes every record that matches r: kinds match when neither is 1,
    // else they must be equal; sources match when equal or r's is 0;
    // identities match when equal or r's is unset. r may be one of the
    // list's own records.
    void RemoveMatching(const TargetRefC* r);

    // The first record with other's source and identity (a new one when
    // there is none) takes other's kind, value, flag, identity and source;
    // the list reports. Returns that record.
    TargetRefC* MergeFrom(const TargetRefC& other);
    // Clears, then merges each record of other in key order.
    void AssignFrom(const TargetRefListC& other);

    // One object: the record count, then each record's object in key order.
    // Loading clears first, gives each stored record a fresh key (1, 2, ...
    // in stored order), keeps only the first record of kind 1 and drops
    // damaged records.
    void Serialize(TambFile& archive);

    std::size_t Count() const { return m_records.size(); }
    bool IsEmpty() const { return m_records.empty(); }
    int GetLastKey() const { return m_lastKey; }
    const RecordMap& Records() const { return m_records; }

private:
    void DeleteRecords();

    RecordMap m_records;
    std::int32_t m_lastKey;
};
