/*
 * Constructs the group list; storage and numbering come from the template base.
 */
#include "ShowDataObjects/Objects/GroupListC.h"

GroupListC::GroupListC() : TypedShowObjectListC<GroupC>(CHANGE_CODE, true)
{
    SetReservedFlag(true);
}
