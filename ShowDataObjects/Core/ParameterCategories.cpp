/*
 * Finds a parameter type's category in a table and turns it into filter answers, a group number or
 * a timing slot. Every table lookup goes through GetParameterCategory, so a null table or an
 * unknown type becomes category 0 and each caller's fallback decides the result.
 * ApplyCategoryTiming alone writes anything: it uses the chosen slot to fill an entry's time and
 * delay.
 */
#include "ShowDataObjects/Core/ParameterCategories.h"

#include "ShowDataObjects/Core/IntMapC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Core/TimingSlotC.h"

// Tests the type number itself, not its category, so it needs no table. Another type filed under
// the intensity category gives false here but true from IsParameterCategory.
bool IsIntensityParameter(int parameterType)
{
    return parameterType == 1;
}

int GetParameterCategory(int parameterType, const IntMapC* table)
{
    if (table == nullptr)
        return PARAMETER_CATEGORY_NONE;
    const ParameterTypeC* type = table->Find(parameterType);
    return type != nullptr ? type->GetCategory() : PARAMETER_CATEGORY_NONE;
}

bool IsParameterCategory(int parameterType, int category, const IntMapC* table)
{
    const int actual = GetParameterCategory(parameterType, table);
    switch (category) {
    case PARAMETER_CATEGORY_INTENSITY:
    case PARAMETER_CATEGORY_FOCUS:
    case PARAMETER_CATEGORY_COLOUR:
        return actual == category;
    case PARAMETER_CATEGORY_IMAGE:
        // Relies on image, form and shutter being consecutive (4, 5, 6); none (0) and control (7)
        // fall outside.
        return actual >= PARAMETER_CATEGORY_IMAGE && actual <= PARAMETER_CATEGORY_SHUTTER;
    default:
        return false;
    }
}

bool MatchesCategoryFilter(int parameterType, const IntMapC* table, int filter)
{
    if (filter == CATEGORY_FILTER_ALL)
        return true;
    const int category = GetParameterCategory(parameterType, table);
    if (category == filter)
        return true;
    if (filter == CATEGORY_FILTER_BEAM)
        return category >= PARAMETER_CATEGORY_IMAGE && category <= PARAMETER_CATEGORY_SHUTTER;
    // An unknown type has category 0, so it passes this filter.
    if (filter == CATEGORY_FILTER_NON_INTENSITY)
        return category != PARAMETER_CATEGORY_INTENSITY;
    return false;
}

int CategoryTimingSlot(int parameterType, const IntMapC* table)
{
    switch (GetParameterCategory(parameterType, table)) {
    case PARAMETER_CATEGORY_INTENSITY:
        return PartTimingC::SLOT_INTENSITY_UP;
    case PARAMETER_CATEGORY_FOCUS:
        return PartTimingC::SLOT_FOCUS;
    case PARAMETER_CATEGORY_COLOUR:
        return PartTimingC::SLOT_COLOUR;
    // Image, form, shutter, control and unknown types all share the beam slot.
    default:
        return PartTimingC::SLOT_BEAM;
    }
}

int CategoryGroup(int parameterType, const IntMapC* table)
{
    switch (GetParameterCategory(parameterType, table)) {
    case PARAMETER_CATEGORY_INTENSITY:
        return 1;
    case PARAMETER_CATEGORY_FOCUS:
        return 2;
    case PARAMETER_CATEGORY_COLOUR:
        return 3;
    case PARAMETER_CATEGORY_IMAGE:
    case PARAMETER_CATEGORY_FORM:
        return 4;
    default:
        return 0;
    }
}

int ApplyCategoryTiming(ParamLevelC* entry, const PartTimingC* timing, int movement, const IntMapC* table,
                        bool force)
{
    if (entry == nullptr || table == nullptr)
        return 0;
    if (!force && entry->GetTime() != TimingSlotC::NOT_SET && entry->GetDelay() != TimingSlotC::NOT_SET)
        return 0;
    // Reached even when one of the two values is set already; that one is overwritten with 0 as
    // well.
    if (timing == nullptr) {
        entry->SetTime(0);
        entry->SetDelay(0);
        return 0;
    }
    int slotNumber = CategoryTimingSlot(entry->GetParamNumber(), table);
    // CategoryTimingSlot never returns the down slot, so the switch from 1 to 2 happens here.
    // Every number it can yield lies within 1 to 5, so GetSlot below cannot return null.
    if (slotNumber == PartTimingC::SLOT_INTENSITY_UP && movement == MOVEMENT_INTENSITY_DOWN)
        slotNumber = PartTimingC::SLOT_INTENSITY_DOWN;
    const TimingSlotC* slot = timing->GetSlot(slotNumber);
    if (force || entry->GetTime() == TimingSlotC::NOT_SET)
        entry->SetTime(slot->GetTime());
    if (force || entry->GetDelay() == TimingSlotC::NOT_SET)
        entry->SetDelay(slot->GetDelay());
    // The slot may itself be unset, so NOT_SET can still stand here, even after a forced copy.
    if (entry->GetTime() == TimingSlotC::NOT_SET)
        entry->SetTime(0);
    if (entry->GetDelay() == TimingSlotC::NOT_SET)
        entry->SetDelay(0);
    return 0;
}
