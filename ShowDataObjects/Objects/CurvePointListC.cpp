/*
 * Sets up a curve's point list to number from 0 and copies points by level.
 */
#include "ShowDataObjects/Objects/CurvePointListC.h"

CurvePointListC::CurvePointListC() : TypedShowObjectListC<CurvePointC>(CHANGE_CODE, false)
{
    SetFirstNumber(0.0);
}

void CurvePointListC::CopyElement(CurvePointC& to, const CurvePointC& from)
{
    to.CopyFrom(&from);
}
