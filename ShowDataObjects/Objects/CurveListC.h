#pragma once
// The show's curves (show object type 31, target type 36): deferred
// dispatch, change code 36, first number 1.0. The list always holds the nine
// built-in curves at 9,010,000 .. 9,090,000: deleting one restores it.
// Copying a curve is CurveC::CopyFrom. No lock: callers hold the context
// lock.

#include "ShowDataObjects/Core/TypedShowObjectListC.h"
#include "ShowDataObjects/Objects/CurveC.h"

class CurveListC : public TypedShowObjectListC<CurveC> {
public:
    static constexpr int CHANGE_CODE = 36;

    // Holds the nine built-in curves.
    CurveListC();

    // Deletes every curve, then creates the nine built-in curves afresh.
    void ResetBuiltIns();

    // Walks the curves numbered from .. to (a to at or below the first
    // number deletes from alone): a built-in curve is reloaded with its
    // built-in points and label, any other curve is deleted.
    void DeleteRange(double from, double to) override;

protected:
    void CopyElement(CurveC& to, const CurveC& from) override;
};
