/*
 * Builds a palette list with its change code and the reserved flag set.
 */
#include "ShowDataObjects/PaletteKindListC.h"

PaletteKindListC::PaletteKindListC() : TypedShowObjectListC<PaletteC>(CHANGE_CODE, true)
{
    SetReservedFlag(true);
}
