/*
 * Sets up the limits and fill rules of a step's point list and leaves copying to the points.
 */
#include "ShowDataObjects/Objects/StepPointListC.h"

StepPointListC::StepPointListC() : TypedShowObjectListC<StepPointC>(0, false)
{
    SetHighestNumber(HIGHEST_POINT);
    SetHighestNumberCeiling(HIGHEST_POINT);
    SetAutoFill(true);
    SetCopyPrevious(true);
}

double StepPointListC::PreviousNumber(double n)
{
    // Below the first number the base search is skipped.
    if (n < GetFirstNumberLimit())
        return -1.0;
    return ShowObjectListC::PreviousNumber(n);
}

void StepPointListC::CopyElement(StepPointC& to, const StepPointC& from)
{
    to.CopyFrom(from);
}
