/*
 * Constructs the preset list; storage and numbering come from the base.
 */
#include "ShowDataObjects/Objects/PresetListC.h"

PresetListC::PresetListC() : TypedShowObjectListC<PresetC>(CHANGE_CODE, true)
{
    SetReservedFlag(true);
}
