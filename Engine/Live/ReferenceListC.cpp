/*
 * Keeps the timed references of a fade item and archives them as a count followed by one fixed row
 * per key. Storing writes in ascending key order, since the map is sorted. Loading replaces the
 * whole content, but only once the count has been accepted.
 */
#include "Engine/Live/ReferenceListC.h"

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "ShowDataObjects/Core/ArchiveCounts.h"

namespace {
// Key, mark, flag, value, target type and at least the target's object.
constexpr std::uint32_t REFERENCE_BYTES = 8 + 8 + 1 + 8 + 8 + 8;
} // namespace

bool ReferenceListC::IsUnmarked() const
{
    for (const auto& entry : m_references)
        if (entry.second.mark != 0)
            return false;
    return true;
}

void ReferenceListC::ClearFlags()
{
    for (auto& entry : m_references)
        entry.second.flag = false;
}

bool ReferenceListC::Archive(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "ReferenceListC");
    if (!scope.Began())
        return false;
    std::int32_t count = static_cast<std::int32_t>(m_references.size());
    archive.SerializeInt(count);
    if (archive.IsStoring()) {
        for (auto& entry : m_references) {
            archive.StoreInt(entry.first).StoreInt(entry.second.mark).StoreBool(entry.second.flag);
            archive.StoreUInt(entry.second.value).StoreInt(entry.second.type);
            entry.second.target.Serialize(archive);
        }
        return true;
    }
    // The cap bounds the loop below to 1024 rounds whatever the data says.
    if (archive.HasError() || count > MAX_REFERENCES
        || !ArchiveCountFits(archive, count, REFERENCE_BYTES, "ReferenceListC: count beyond the data"))
        return false;
    // Cleared only here, so a refused count leaves the old references in place.
    m_references.clear();
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t key = 0;
        ReferenceC reference;
        archive.SerializeInt(key).SerializeInt(reference.mark).SerializeBool(reference.flag);
        archive.SerializeUInt(reference.value).SerializeInt(reference.type);
        reference.target.Serialize(archive);
        // A key that occurs twice keeps the later reference.
        m_references[key] = reference;
    }
    // Read errors inside the loop surface only here; the map then holds whatever was filled in
    // before.
    return !archive.HasError();
}
