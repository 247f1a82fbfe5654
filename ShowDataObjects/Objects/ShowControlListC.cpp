/*
 * Constructs the event-list collection and hands the copying of an element to EventListC.
 */
#include "ShowDataObjects/Objects/ShowControlListC.h"

ShowControlListC::ShowControlListC() : TypedShowObjectListC<EventListC>(CHANGE_CODE, true)
{
    SetFirstNumber(1.0);
}

void ShowControlListC::CopyElement(EventListC& to, const EventListC& from)
{
    to.CopyFrom(&from);
}
