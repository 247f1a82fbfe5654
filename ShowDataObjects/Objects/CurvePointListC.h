#pragma once
// The points of one curve, numbered by input level from 0.0: immediate
// dispatch, change code 36, no auto-fill or copy-previous. Copying a point
// copies its level. Archived in the full list layout. No lock: callers hold
// the context lock.

#include "ShowDataObjects/Core/TypedShowObjectListC.h"
#include "ShowDataObjects/Objects/CurvePointC.h"

class CurvePointListC : public TypedShowObjectListC<CurvePointC> {
public:
    static constexpr int CHANGE_CODE = 36;

    CurvePointListC();

protected:
    void CopyElement(CurvePointC& to, const CurvePointC& from) override;
};
