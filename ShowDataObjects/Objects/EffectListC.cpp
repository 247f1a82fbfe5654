/*
 * Fills the effect list with the built-in templates and restores a single one by turning its
 * number back into a template index. Both ways rely on EffectC::ApplyTemplate returning false for
 * an index it does not know.
 */
#include "ShowDataObjects/Objects/EffectListC.h"

#include <cmath>

EffectListC::EffectListC() : TypedShowObjectListC<EffectC>(CHANGE_CODE, true)
{
    CreateTemplates();
}

void EffectListC::CreateTemplates()
{
    Clear();
    for (std::int32_t index = 0;; ++index) {
        const double number = FIRST_TEMPLATE_NUMBER + TEMPLATE_NUMBER_STEP * index;
        EffectC* effect = FindOrCreate(number, true);
        if (effect == nullptr)
            break;
        if (!effect->ApplyTemplate(index)) {
            // The effect was created before its template was refused, so it is removed again.
            DeleteRange(number, -1.0);
            break;
        }
    }
}

void EffectListC::RestoreTemplate(double number)
{
    if (number >= FIRST_TEMPLATE_NUMBER && std::fmod(number, TEMPLATE_NUMBER_STEP) == 0.0) {
        EffectC* effect = FindOrCreate(number, false);
        // 9,030,000 gives 903 - 901 = index 2.
        const double index = number / TEMPLATE_NUMBER_STEP - FIRST_TEMPLATE_NUMBER / TEMPLATE_NUMBER_STEP;
        if (effect != nullptr && index < EffectC::TEMPLATE_COUNT &&
            effect->ApplyTemplate(static_cast<std::int32_t>(index)))
            return;
    }
    DeleteRange(number, -1.0);
}

void EffectListC::CopyElement(EffectC& to, const EffectC& from)
{
    to.CopyFrom(from, true);
}
