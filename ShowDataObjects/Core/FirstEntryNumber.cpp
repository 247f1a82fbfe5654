/*
 * Answers -1.0 for a null list without touching it, otherwise passes on the list's own
 * FirstNumber.
 */
#include "ShowDataObjects/Core/FirstEntryNumber.h"

#include "ShowDataObjects/Core/ShowObjectListC.h"

double FirstEntryNumber(const ShowObjectListC* list)
{
    return list == nullptr ? -1.0 : list->FirstNumber();
}
