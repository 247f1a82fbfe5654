/*
 * Appends key, text or number items to the macro of a given number, with the base list finding or
 * making that macro first. Copying a macro is left to the item list's Assign.
 */
#include "ShowDataObjects/Objects/MacroListC.h"

MacroListC::MacroListC() : TypedShowObjectListC<CommandItemListC>(CHANGE_CODE, true)
{
    SetReservedFlag(true);
}

bool MacroListC::AddKey(double number, int keyCode, bool extra)
{
    CommandItemListC* macro = FindOrCreate(number, true);
    // Null means no macro could be had for this number, so nothing is appended.
    if (macro == nullptr)
        return false;
    macro->AddKey(keyCode, extra, 0);
    return true;
}

bool MacroListC::AddText(double number, const char* text, bool extra)
{
    CommandItemListC* macro = FindOrCreate(number, true);
    if (macro == nullptr)
        return false;
    macro->AddText(text, CommandItemC::KIND_TEXT, extra, 0);
    return true;
}

bool MacroListC::AddNumber(double number, int value, bool extra)
{
    CommandItemListC* macro = FindOrCreate(number, true);
    if (macro == nullptr)
        return false;
    macro->AddNumber(value, extra, 0);
    return true;
}

void MacroListC::CopyElement(CommandItemListC& to, const CommandItemListC& from)
{
    to.Assign(from);
}
