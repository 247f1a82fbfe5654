// The effect events of the event step: Stop Effect, Sneak of edited
// effects, and the effect attribute encoders.

#include <cmath>

#include "Engine/Commands/ActionExecutorC.h"
#include "Engine/Commands/TargetExecutorC.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Live/EffectInstanceC.h"
#include "Engine/Live/EffectPlayerC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Cues/TargetEffectC.h"
#include "ShowDataObjects/Cues/TargetEffectListC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"

namespace {

// The wheel ids fall into two groups: those in OVERRIDES change an effect's override settings,
// those in IsStepWheel change the effect definition or one of its steps. An id in neither group is
// ignored.
constexpr std::int32_t WHEEL_TIME = 462;
constexpr std::int32_t WHEEL_SHAPE_VERTICAL = 463;
constexpr std::int32_t WHEEL_SIZE = 464;
constexpr std::int32_t WHEEL_AXIS = 465;
constexpr std::int32_t WHEEL_SCALE = 557;
constexpr std::int32_t WHEEL_RATE = 558;
constexpr std::int32_t WHEEL_ROTATE = 569;
constexpr std::int32_t WHEEL_FORM_HORIZONTAL = 570;
constexpr std::int32_t WHEEL_FORM_VERTICAL = 571;
constexpr std::int32_t WHEEL_SHAPE_HORIZONTAL = 530;
// The pattern coordinate a shape wheel scales.
constexpr std::int32_t AXIS_HORIZONTAL = 0;
constexpr std::int32_t AXIS_VERTICAL = 1;
// Serves both as the context kind compared in AdjustEffectAttribute and as the kind handed to
// AssignEffect.
constexpr int LIVE_KIND = 6;
// A step without a time of its own runs this long.
constexpr std::int32_t DEFAULT_STEP_TIME = 5000;
// An axis without an override counts from here; other overrides from 100.
constexpr int AXIS_ORIGIN = 180;
constexpr int OVERRIDE_ORIGIN = 100;

// Ties a wheel id to the attribute read from a running instance and to the accessors of the
// TargetEffectC that holds the setting, so one branch serves every override.
struct OverrideC {
    std::int32_t id;
    EffectInstanceC::Attribute attribute;
    // Read only in the cue kind; in Live the current value comes from the instance through
    // attribute instead.
    int (TargetEffectC::*get)() const;
    void (TargetEffectC::*set)(int);
};

constexpr OverrideC OVERRIDES[] = {
    {WHEEL_SIZE, EffectInstanceC::SIZE, &TargetEffectC::GetSize, &TargetEffectC::SetSize},
    {WHEEL_AXIS, EffectInstanceC::AXIS, &TargetEffectC::GetAxis, &TargetEffectC::SetAxis},
    {WHEEL_RATE, EffectInstanceC::RATE, &TargetEffectC::GetRate, &TargetEffectC::SetRate},
    {WHEEL_FORM_HORIZONTAL, EffectInstanceC::HORIZONTAL_FORM, &TargetEffectC::GetHorizontalForm,
     &TargetEffectC::SetHorizontalForm},
    {WHEEL_FORM_VERTICAL, EffectInstanceC::VERTICAL_FORM, &TargetEffectC::GetVerticalForm,
     &TargetEffectC::SetVerticalForm},
};

// Null is a normal answer: the caller then tries the id as a step wheel.
const OverrideC* FindOverride(std::int32_t id)
{
    for (const OverrideC& entry : OVERRIDES) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

bool IsStepWheel(std::int32_t id)
{
    return id == WHEEL_TIME || id == WHEEL_SCALE || id == WHEEL_ROTATE || id == WHEEL_SHAPE_VERTICAL ||
           id == WHEEL_SHAPE_HORIZONTAL;
}

bool NamesEffect(CommandActionC& action, double number)
{
    return action.TargetNumbers().Find(number) != nullptr;
}

} // namespace

std::int32_t TargetExecutorC::StopEffects(std::int32_t playback, ParsedCommandC* command)
{
    EffectPlayerC* player = m_runtime != nullptr ? m_runtime->GetEffectPlayer() : nullptr;
    ActionExecutorC* action = m_action;
    if (player == nullptr || action == nullptr)
        return 0;
    // Without an effect command the playback number alone selects the instances.
    const bool byEffect = command != nullptr && command->Action().Fields().targetType == TargetType::EFFECT;
    // Gathers the parameters of all matching instances, so that one AssignEffect call ends them
    // after the walk over the instances is over.
    ChannelLevelListC collected(LEVEL_KIND_STORED);
    for (const auto& instance : player->Instances()) {
        // Both filters must pass: playback 3 with a command naming effect 5 stops effect 5 only
        // where its instance has key 3.
        if (playback != -1 && instance->GetKey() != playback)
            continue;
        if (byEffect && !NamesEffect(command->Action(), instance->GetEffectNumber()))
            continue;
        for (const ParamLevelC* entry = instance->Values().FirstEntry(); entry != nullptr;
             entry = instance->Values().NextEntry(entry))
            collected.FindEntryLike(*entry, true);
    }
    // Effect number 0.0 assigns no effect, which is what ends the running ones on these
    // parameters.
    if (!collected.IsEmpty())
        action->AssignEffect(collected, 0.0, false, LIVE_KIND);
    return 0;
}

std::int32_t TargetExecutorC::SneakEffects(ParsedCommandC* command)
{
    if (command == nullptr || command->Action().Fields().targetType != TargetType::EFFECT)
        return 0;
    EffectPlayerC* player = m_runtime != nullptr ? m_runtime->GetEffectPlayer() : nullptr;
    IShowDataC* show = m_context->GetShowData();
    if (player == nullptr || show == nullptr)
        return 0;
    SelectionListC& numbers = command->Action().TargetNumbers();
    for (const ShowObjectC* number = numbers.First(); number != nullptr;
         number = numbers.FindAfter(number->GetNumber())) {
        // An effect that is not running is passed over, and so is a number without a stored
        // definition; the walk goes on with the next one.
        if (player->FindByNumber(number->GetNumber()) == nullptr)
            continue;
        if (const EffectC* effect = show->FindEffect(number->GetNumber(), false))
            player->UpdateEffect(*effect, true, false, false);
    }
    return 0;
}

std::int32_t TargetExecutorC::AdjustEffectAttribute(std::int32_t id, std::int32_t delta)
{
    const OverrideC* override = FindOverride(id);
    // Unknown ids leave before any target is resolved or any step looked up.
    if (override == nullptr && !IsStepWheel(id))
        return 0;
    EffectC* effect = m_context->ResolveType10Target();
    if (effect == nullptr)
        return 0;
    const double part = m_context->ResolveTarget(TargetType::EFFECT, -1.0, false, true).part;
    // A part above 0 names the step; without one, or when that step is not found, the first step
    // is taken.
    EffectStepC* step = part > 0.0 ? effect->FindOrCreateStep(part, false, false) : nullptr;
    if (step == nullptr)
        step = effect->Steps().First();
    // An effect without steps ends the turn here, even for an override wheel, which does not use
    // the step.
    if (step == nullptr)
        return 0;

    const std::int32_t kind = m_context->GetKind();
    EffectPlayerC* player = m_runtime != nullptr ? m_runtime->GetEffectPlayer() : nullptr;
    EffectInstanceC* instance = nullptr;
    TargetEffectC* attributes = nullptr;
    // Live needs a running instance for every wheel, step wheels included. In the other kinds
    // attributes may stay null, which stops only the override wheels.
    if (kind == LIVE_KIND) {
        instance = player != nullptr ? player->FindByNumber(effect->GetNumber()) : nullptr;
        attributes = instance != nullptr ? instance->GetAttributePart() : nullptr;
        if (attributes == nullptr)
            return 0;
    } else if (kind == TargetType::CUE) {
        IShowDataC* show = m_context->GetShowData();
        TObjectId cue = m_context->GetCurrentTarget();
        // Changes the local copy only: the cue is looked up with part -1.0 whatever part the
        // current target carries.
        cue.part = -1.0;
        TargetC* target = show != nullptr ? show->FindCue(cue, false) : nullptr;
        attributes = target != nullptr ? target->FindEffectEntry(effect->GetNumber()) : nullptr;
    }

    bool overrideSet = false;
    if (override != nullptr) {
        if (attributes == nullptr)
            return 0;
        const bool axis = override->attribute == EffectInstanceC::AXIS;
        int value = 0;
        if (instance != nullptr) {
            // The instance runs the axis as an angle about the origin and the
            // other attributes as factors of their percentages.
            const double current = instance->GetAttributeValue(override->attribute);
            // A running size of 1.2 turned by 5 gives 120 + 5 = 125; an axis at 30 turned by 10
            // gives 30 + 10 + 180 = 220. Rounding matters because 1.15 * 100.0 falls just below
            // 115 and a plain cast would give 114.
            value = axis ? static_cast<int>(std::lround(current)) + delta + AXIS_ORIGIN
                         : static_cast<int>(std::lround(current * 100.0)) + delta;
        } else {
            const int stored = (attributes->*override->get)();
            // -1 means not set, so a first turn of 5 stores 105, or 185 for the axis; a stored 120
            // becomes 125.
            value = stored == -1 ? delta + (axis ? AXIS_ORIGIN : OVERRIDE_ORIGIN) : stored + delta;
        }
        (attributes->*override->set)(value);
        // Passed to UpdateEffect below, to tell an override change from an edit of the definition.
        overrideSet = true;
    } else if (id == WHEEL_TIME && effect->IsTotalTime()) {
        // The time is a total over the steps: every step stretches with it.
        effect->SetEffectTime(effect->GetStepCycleTime() + delta * 10);
    } else if (id == WHEEL_TIME) {
        const std::int32_t own = step->GetStepTime();
        // One notch is 10 time units: a step without its own time turned by -3 gets 5000 - 30 =
        // 4970.
        const std::int32_t time = (own == 0 ? DEFAULT_STEP_TIME : own) + delta * 10;
        // A result below 1 is dropped, not clamped: 20 turned by -2 would be 0, so the step keeps
        // 20.
        if (time >= 1) {
            // The points follow the new time first; the step keeps its own.
            step->Pattern().SetTotalTime(time);
            step->SetStepTime(time);
        }
    } else if (id == WHEEL_SHAPE_VERTICAL || id == WHEEL_SHAPE_HORIZONTAL) {
        // The factor is centred on 100, so a turn of 5 passes 105 and one of -10 passes 90. It
        // goes to the whole effect, not to the chosen step.
        effect->ScaleForm(delta + 100, id == WHEEL_SHAPE_VERTICAL ? AXIS_VERTICAL : AXIS_HORIZONTAL);
    } else if (id == WHEEL_SCALE) {
        step->SetSize(step->GetSize() + delta);
    } else if (id == WHEEL_ROTATE) {
        step->Pattern().Rotate(delta);
    }

    // Reached by step and override edits alike, so a running instance follows the change at once.
    // Without a player the edit itself still stands.
    if (player != nullptr)
        player->UpdateEffect(*effect, false, kind != TargetType::EFFECT, overrideSet);
    return 0;
}
