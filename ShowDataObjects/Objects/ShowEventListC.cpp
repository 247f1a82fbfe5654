/*
 * Sets up the event list's number range and auto-fill, and copies elements through
 * ShowEventC::CopyFrom, which leaves number and label alone.
 */
#include "ShowDataObjects/Objects/ShowEventListC.h"

ShowEventListC::ShowEventListC() : TypedShowObjectListC<ShowEventC>(CHANGE_CODE, false)
{
    SetFirstNumber(1.0);
    SetHighestNumber(HIGHEST_EVENT);
    SetHighestNumberCeiling(HIGHEST_EVENT);
    SetAutoFill(true);
}

void ShowEventListC::CopyElement(ShowEventC& to, const ShowEventC& from)
{
    to.CopyFrom(&from);
}
