#include "ShowDataObjects/Core/LevelValueC.h"

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"

LevelValueC::LevelValueC() = default;

LevelValueC::~LevelValueC() = default;

void LevelValueC::SetOwner(ChangeNotifierC* owner, bool onceMode)
{
    ChangeNotifierC::SetOwner(owner, onceMode);
    if (owner != nullptr)
        m_levelData.SetOwner(this, false);
}

void LevelValueC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "LevelValueC");
    if (!scope.Began())
        return;
    m_levelData.Serialize(archive);
}
