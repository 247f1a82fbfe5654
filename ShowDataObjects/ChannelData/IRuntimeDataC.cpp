/*
 * Passes a level list's entries one by one to the virtual RegisterEntry; a null list registers
 * nothing.
 */
#include "ShowDataObjects/ChannelData/IRuntimeDataC.h"

#include "ShowDataObjects/Core/ChannelLevelListC.h"

void IRuntimeDataC::RegisterList(const ChannelLevelListC* list, int changeKind, int number)
{
    if (list == nullptr)
        return;
    for (const ParamLevelC* entry = list->FirstEntry(); entry != nullptr; entry = list->NextEntry(entry))
        RegisterEntry(*entry, changeKind, number);
}
