/*
 * Archives an offset entry as one object holding a single integer; returns false if the object
 * cannot be begun.
 */
#include "ShowDataObjects/OffsetEntryC.h"

#include "PersistentStorage/ArchiveObjectScope.h"
#include "PersistentStorage/TambFile.h"

bool OffsetEntryC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "OffsetEntryC");
    if (!scope.Began())
        return false;
    archive.SerializeInt(m_offset);
    return true;
}
