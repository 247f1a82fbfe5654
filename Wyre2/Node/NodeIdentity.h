#pragma once
// Who an application of a node is: a version record (VersionInfoC, whose
// numbers are held within 99, 9, 99, 9, 9, 999) that the identity refers to
// or owns. A copy of an identity owns a deep copy of the record.
// Not thread-safe: its owner guards it.

#include "Common/VersionInfoC.h"

#include <memory>

namespace Wyre2 {

class NodeIdentity {
public:
    enum SetRecordResultE { SET_RECORD_OK = 0, SET_RECORD_MISSING_TEXT = 3 };

    NodeIdentity() = default;
    NodeIdentity(const NodeIdentity& other);
    NodeIdentity& operator=(const NodeIdentity& other);
    ~NodeIdentity() = default;

    // Drops what is held, then refers to the record without owning it. The
    // record must carry its date, notice and name; without them the identity
    // holds nothing and SET_RECORD_MISSING_TEXT is returned.
    int SetRecord(const VersionInfoC* record);
    // Owns a deep copy of the record (none when it lacks a text).
    int CopyRecord(const VersionInfoC& record);

    // The record, or null.
    const VersionInfoC* Record() const { return m_record; }
    bool OwnsRecord() const { return m_owned != nullptr; }

private:
    const VersionInfoC* m_record = nullptr;
    std::unique_ptr<VersionInfoC> m_owned;
};

} // namespace Wyre2
