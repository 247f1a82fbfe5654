#pragma once
// The numbered steps of an effect: change code 12, immediate dispatch,
// numbers 1.0 to 999.0 (look-ups outside find nothing), auto-fill on and
// copy-previous on (a new step is a copy of the step before it, with its
// pattern points). Copying a step is EffectStepC::CopyFrom with points.
// No lock: callers hold the context lock.

#include "ShowDataObjects/Core/TypedShowObjectListC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"

class EffectStepListC : public TypedShowObjectListC<EffectStepC> {
public:
    static constexpr int CHANGE_CODE = 12;
    static constexpr double HIGHEST_STEP = 999.0;

    EffectStepListC();

protected:
    void CopyElement(EffectStepC& to, const EffectStepC& from) override;
};
