#pragma once
// The show's presets. Deferred dispatch, change code 4, numbers 1.0 to
// 99,999,900, no auto-fill, no copy-previous, reserved flag set. Copying an
// element is the element's CopyFrom. No lock: used under the context lock.

#include "ShowDataObjects/Core/TypedShowObjectListC.h"
#include "ShowDataObjects/Objects/PresetC.h"

class PresetListC : public TypedShowObjectListC<PresetC> {
public:
    static constexpr int CHANGE_CODE = 4;

    PresetListC();

protected:
    void CopyElement(PresetC& to, const PresetC& from) override { to.CopyFrom(from); }
};
