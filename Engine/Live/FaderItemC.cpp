/*
 * Saves or loads one fade item as a single archive object; the same calls serve both directions,
 * so their order is the record layout and changing it makes stored records unreadable.
 */
#include "Engine/Live/FaderItemC.h"

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"

bool FaderItemC::Archive(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "FaderItemC");
    if (!scope.Began())
        return false;
    archive.SerializeInt(key).SerializeInt(value100).SerializeBool(complete).SerializeBool(latched);
    archive.SerializeBool(held).SerializeBool(suspended).SerializeBool(running).SerializeInt(fireMode);
    archive.SerializeBool(split);
    cue.Serialize(archive);
    if (!references.Archive(archive))
        return false;
    return archive.IsStoring() || !archive.HasError();
}
