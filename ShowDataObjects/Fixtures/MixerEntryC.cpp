/*
 * Stores or loads one mixer entry as an archive object; one chain of calls fixes the field order
 * for both directions.
 */
#include "ShowDataObjects/Fixtures/MixerEntryC.h"

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"

bool MixerEntryC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "MixerEntryC");
    if (!scope.Began())
        return false;
    archive.SerializeUInt(m_a).SerializeUInt(m_b).SerializeBool(m_flag);
    return true;
}
