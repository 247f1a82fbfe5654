/*
 * Fixes the list's settings at construction and leaves the copying of an element to the element
 * itself.
 */
#include "ShowDataObjects/Objects/SnapshotListC.h"

SnapshotListC::SnapshotListC() : TypedShowObjectListC<SnapshotDataC>(CHANGE_CODE, true)
{
    SetFirstNumber(1.0);
    SetReservedFlag(true);
}

void SnapshotListC::CopyElement(SnapshotDataC& to, const SnapshotDataC& from)
{
    to.Assign(from);
}
