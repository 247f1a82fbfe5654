/*
 * Constructs the group list with its change code and sets its reserved flag.
 */
#include "ShowDataObjects/GroupListC.h"

GroupListC::GroupListC() : TypedShowObjectListC<GroupC>(CHANGE_CODE, true)
{
    SetReservedFlag(true);
}
