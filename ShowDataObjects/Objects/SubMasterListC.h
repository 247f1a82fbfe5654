#pragma once
// The show's submasters. Deferred dispatch, change code 2, numbers 1.0 to
// 99,999,900, no auto-fill, no copy-previous, reserved flag clear. Copying an
// element is the element's CopyFrom. No lock: used under the context lock.

#include "ShowDataObjects/Core/TypedShowObjectListC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"

class SubMasterListC : public TypedShowObjectListC<SubMasterC> {
public:
    static constexpr int CHANGE_CODE = 2;

    SubMasterListC();

protected:
    void CopyElement(SubMasterC& to, const SubMasterC& from) override { to.CopyFrom(from); }
};
