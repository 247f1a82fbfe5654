/*
 * Gives a stored level its archive form, an outer object around the level data's own.
 */
#include "ShowDataObjects/Core/LevelValueC.h"

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"

static_assert(sizeof(void*) != 8 || sizeof(LevelValueC) == 40, "a stored level takes 40 bytes");

LevelValueC::LevelValueC() = default;

LevelValueC::~LevelValueC() = default;

void LevelValueC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "LevelValueC");
    if (!scope.Began())
        return;
    // Must run while scope is alive, so that the inner object nests.
    LevelDataC::Serialize(archive);
}
