/*
 * Stores or loads a mixer row: two numbers, an entry count, then each entry as an object of its
 * own.
 */
#include "ShowDataObjects/Fixtures/MixerRowC.h"

#include "ShowDataObjects/Core/ArchiveRecordList.h"

bool MixerRowC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "MixerRowC");
    if (!scope.Began())
        return false;
    archive.SerializeUInt(m_x).SerializeUInt(m_y);
    std::int32_t count = archive.IsStoring() ? static_cast<std::int32_t>(m_entries.size()) : 0;
    archive.SerializeInt(count);
    if (archive.IsStoring()) {
        for (MixerEntryC& entry : m_entries)
            entry.Serialize(archive);
        return true;
    }
    m_entries.clear();
    // A count that is refused leaves the row without entries, yet the result is still true.
    if (count == 0 || !ArchiveCountFits(archive, count, ArchiveElementBytes(archive, ARCHIVE_NUMBER_BYTES), "MixerRowC entries"))
        return true;
    for (std::int32_t i = 0; i < count; ++i) {
        MixerEntryC entry;
        // An entry that cannot begin ends the loop; those loaded before it stay.
        if (!entry.Serialize(archive))
            break;
        m_entries.push_back(entry);
    }
    return true;
}
