/*
 * Constructs one kind's palette list; storage and numbering come from the base.
 */
#include "ShowDataObjects/Objects/PaletteKindListC.h"

PaletteKindListC::PaletteKindListC() : TypedShowObjectListC<PaletteC>(CHANGE_CODE, true)
{
    SetReservedFlag(true);
}
