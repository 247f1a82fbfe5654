#pragma once
// The effect entries of one target, keyed by effect number (from -2.0).
// Immediate dispatch, change code 0; stored in the simple list layout (per
// entry its number and the entry). Loading replaces the entries the list
// held. No lock: used under the context lock.

#include "ShowDataObjects/Core/TypedShowObjectListC.h"
#include "ShowDataObjects/Cues/TargetEffectC.h"

class TambFile;

class TargetEffectListC : public TypedShowObjectListC<TargetEffectC> {
public:
    static constexpr int CHANGE_CODE = 0;
    static constexpr double FIRST_NUMBER = -2.0;

    TargetEffectListC();

    void Serialize(TambFile& archive);

protected:
    void CopyElement(TargetEffectC& to, const TargetEffectC& from) override { to.CopyFrom(&from); }
};
