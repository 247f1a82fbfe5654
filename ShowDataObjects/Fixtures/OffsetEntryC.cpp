/*
 * Stores or loads one offset as an archive object; when the object cannot begin, m_offset stays
 * untouched.
 */
#include "ShowDataObjects/Fixtures/OffsetEntryC.h"

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"

bool OffsetEntryC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "OffsetEntryC");
    if (!scope.Began())
        return false;
    archive.SerializeInt(m_offset);
    return true;
}
