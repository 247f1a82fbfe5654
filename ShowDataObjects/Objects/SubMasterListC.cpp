/*
 * Builds the submaster list; copying is left to its elements.
 */
#include "ShowDataObjects/Objects/SubMasterListC.h"

SubMasterListC::SubMasterListC() : TypedShowObjectListC<SubMasterC>(CHANGE_CODE, true)
{
    SetReservedFlag(false);
}
