#pragma once
// The palettes of one palette kind; the list number is the kind (1 intensity,
// 2 focus, 3 colour, 4 beam). Deferred dispatch, change code 3, numbers 1.0 to
// 99,999,900, no auto-fill, no copy-previous, reserved flag set. Copying an
// element is the element's CopyFrom. No lock: used under the context lock.

#include "ShowDataObjects/Core/TypedShowObjectListC.h"
#include "ShowDataObjects/Objects/PaletteC.h"

class PaletteKindListC : public TypedShowObjectListC<PaletteC> {
public:
    static constexpr int CHANGE_CODE = 3;

    PaletteKindListC();

protected:
    void CopyElement(PaletteC& to, const PaletteC& from) override { to.CopyFrom(from); }
};
