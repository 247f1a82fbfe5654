#pragma once
// The show's effects: a numbered list of EffectC (change code 10, deferred
// dispatch, no auto-fill, no copy-previous). Copying an effect is
// EffectC::CopyFrom with its pattern points. A new list holds the 16
// built-in effects at 9,010,000, 9,020,000 ... 9,160,000. No lock: callers
// hold the context lock.

#include "ShowDataObjects/Core/TypedShowObjectListC.h"
#include "ShowDataObjects/Objects/EffectC.h"

class EffectListC : public TypedShowObjectListC<EffectC> {
public:
    static constexpr int CHANGE_CODE = 10;
    static constexpr double FIRST_TEMPLATE_NUMBER = 9010000.0;
    static constexpr double TEMPLATE_NUMBER_STEP = 10000.0;

    // Creates the built-in effects.
    EffectListC();

    // Clears the list, then makes the effect of every template at
    // 9,010,000 + 10,000 x index.
    void CreateTemplates();
    // A template number whose effect exists gets its template again;
    // anything else (another number, no effect, no such template) deletes
    // the effect at that number.
    void RestoreTemplate(double number);

protected:
    void CopyElement(EffectC& to, const EffectC& from) override;
};
