#include "ShowDataObjects/Cues/TargetEffectListC.h"

#include "Archive/TambFile.h"

TargetEffectListC::TargetEffectListC() : TypedShowObjectListC<TargetEffectC>(CHANGE_CODE, false)
{
    SetFirstNumber(FIRST_NUMBER);
}

void TargetEffectListC::Serialize(TambFile& archive)
{
    if (!archive.IsStoring())
        Clear();
    SerializeSimple(archive);
}
