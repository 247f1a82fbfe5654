/*
 * Owns raw records in a map ordered by key. New records come from Add, which MergeFrom and loading
 * both use, so m_lastKey is never below a key in the map. A record is taken out of the map and
 * detached before it is deleted, so that no lookup can meet a dead one. Loading reads each record
 * first and then decides from the result whether to keep it.
 */
#include "ShowDataObjects/Cues/TargetRefListC.h"

#include <limits>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "Common/AssertHandler.h"
#include "ShowDataObjects/Core/ArchiveCounts.h"

namespace {
// The least a stored record takes: the frame of its object.
constexpr std::uint32_t MIN_RECORD_BYTES = 2 * TambFile::MARKER_LENGTH;
} // namespace

TargetRefListC::TargetRefListC() : m_lastKey(0)
{
}

TargetRefListC::~TargetRefListC()
{
    SetOwner(nullptr, false);
    DeleteRecords();
}

void TargetRefListC::DeleteRecords()
{
    RecordMap records;
    // Swapped out first, so that the list is already empty while its records are deleted.
    records.swap(m_records);
    for (auto& entry : records) {
        entry.second->SetOwner(nullptr, false);
        delete entry.second;
    }
}

TargetRefC* TargetRefListC::Add()
{
    // At the highest 32-bit key the record is refused, as ++m_lastKey would overflow; callers must
    // check for null.
    if (!VEK_ASSERT_TEXT(m_lastKey < std::numeric_limits<std::int32_t>::max(), "TargetRefListC: keys run out"))
        return nullptr;
    ++m_lastKey;
    auto* record = new TargetRefC(m_lastKey);
    record->SetOwner(this, false);
    m_records[m_lastKey] = record;
    NotifyOwner();
    return record;
}

TargetRefC* TargetRefListC::First() const
{
    return m_records.empty() ? nullptr : m_records.begin()->second;
}

TargetRefC* TargetRefListC::Next(const TargetRefC* record) const
{
    if (record == nullptr)
        return nullptr;
    // Searches by key alone: with keys 1, 2 and 5, the record after 2 is 5. The given record is
    // read, so it must still exist.
    auto it = m_records.upper_bound(record->GetRecordKey());
    return it == m_records.end() ? nullptr : it->second;
}

void TargetRefListC::Clear()
{
    const bool any = !m_records.empty();
    DeleteRecords();
    m_lastKey = 0;
    if (any)
        NotifyOwner();
}

bool TargetRefListC::HasNoKinds() const
{
    for (const auto& entry : m_records) {
        if (entry.second->GetKind() != TargetRefC::KIND_NONE)
            return false;
    }
    return true;
}

void TargetRefListC::RemoveMatching(const TargetRefC* r)
{
    if (r == nullptr)
        return;
    // Taken by value: r may be a record of this list and go on the way.
    const int kind = r->GetKind();
    const int source = r->GetSource();
    const TObjectId identity = r->GetIdentity();
    const bool anyIdentity = identity.IsUnset();

    auto it = m_records.begin();
    while (it != m_records.end()) {
        const TargetRefC& p = *it->second;
        // With r of kind 4, records of kinds 0, 2 and 4 match and one of kind 1 does not; with r
        // of kind 1, only kind 1 does.
        const bool kindsMatch =
            (kind != TargetRefC::KIND_FOLLOW_HANG && p.GetKind() != TargetRefC::KIND_FOLLOW_HANG) ||
            kind == p.GetKind();
        const bool sourcesMatch = source == 0 || p.GetSource() == source;
        const bool identitiesMatch = anyIdentity || p.GetIdentity() == identity;
        if (!(kindsMatch && sourcesMatch && identitiesMatch)) {
            ++it;
            continue;
        }
        // The report goes out while the record is still in the map and the iterator is held, so
        // the owner must not alter the list in response.
        NotifyOwner();
        TargetRefC* record = it->second;
        it = m_records.erase(it);
        record->SetOwner(nullptr, false);
        delete record;
    }
}

// Kind plays no part in the search, so a record with the same source and identity is overwritten
// even if its kind differs. The setters report their changes and the list reports once more at the
// end.
TargetRefC* TargetRefListC::MergeFrom(const TargetRefC& other)
{
    TargetRefC* record = nullptr;
    for (auto& entry : m_records) {
        if (entry.second->GetSource() == other.GetSource() && entry.second->GetIdentity() == other.GetIdentity()) {
            record = entry.second;
            break;
        }
    }
    if (record == nullptr)
        record = Add();
    if (record == nullptr)
        return nullptr;
    record->SetOwner(this, false);
    if (record != &other) {
        record->SetKind(other.GetKind());
        record->SetValue(other.GetValue());
        record->SetFlag(other.GetFlag());
        record->SetIdentity(other.GetIdentity());
        record->SetSource(other.GetSource());
    }
    NotifyOwner();
    return record;
}

// Records of other that share source and identity end up as one with the last one's values, and
// keys are dealt afresh from 1.
void TargetRefListC::AssignFrom(const TargetRefListC& other)
{
    if (&other == this)
        return;
    Clear();
    for (const auto& entry : other.m_records)
        MergeFrom(*entry.second);
}

void TargetRefListC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "TargetRefListC");
    if (!scope.Began())
        return;
    if (archive.IsStoring()) {
        archive.StoreInt(static_cast<std::int32_t>(m_records.size()));
        for (auto& entry : m_records)
            entry.second->Serialize(archive);
        return;
    }

    Clear();
    std::int32_t count = 0;
    archive.SerializeInt(count);
    if (!ArchiveCountFits(archive, count, MIN_RECORD_BYTES, "TargetRefListC: record count beyond the data"))
        return;
    bool haveFollowHang = false;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint32_t before = archive.GetPosition();
        // An error from before this record must not condemn it; only a new one does.
        const bool errorBefore = archive.HasError();
        // Add reports while the record is still blank; reading its fields sends no further report.
        TargetRefC* record = Add();
        if (record == nullptr)
            break;
        const bool began = record->Serialize(archive);
        const bool stored = began && archive.GetPosition() != before;
        // A record whose data was damaged is not kept.
        const bool sound = stored && (errorBefore || !archive.HasError());
        // Tested before haveFollowHang is set, or the first such record would count as its own
        // duplicate. Stored kinds 1, 4, 1, 4 load as 1, 4, 4 under keys 1, 2, 3.
        const bool duplicateFollowHang = record->GetKind() == TargetRefC::KIND_FOLLOW_HANG && haveFollowHang;
        if (sound && record->GetKind() == TargetRefC::KIND_FOLLOW_HANG)
            haveFollowHang = true;
        if (!sound || duplicateFollowHang) {
            // A list holds at most one follow or hang; the later ones go,
            // and so does a damaged record. Its key is given out again, so
            // that the loaded records are numbered without gaps.
            m_records.erase(record->GetRecordKey());
            record->SetOwner(nullptr, false);
            delete record;
            --m_lastKey;
        }
        if (!stored)
            break; // the stored list ends here
    }
}
