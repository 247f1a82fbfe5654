/*
 * Sets up an effect's numbered steps so that a step filled in from another starts with its pattern
 * points too.
 */
#include "ShowDataObjects/Objects/EffectStepListC.h"

EffectStepListC::EffectStepListC() : TypedShowObjectListC<EffectStepC>(CHANGE_CODE, false)
{
    SetHighestNumber(HIGHEST_STEP);
    SetHighestNumberCeiling(HIGHEST_STEP);
    SetAutoFill(true);
    SetCopyPrevious(true);
}

void EffectStepListC::CopyElement(EffectStepC& to, const EffectStepC& from)
{
    to.CopyFrom(from, true);
}
