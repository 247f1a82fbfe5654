// Encoder wheel events: a parameter wheel adds steps to the selected
// channels; the intensity wheel on a single target scales them all by one
// factor so that they keep their proportion.

#include <algorithm>

#include "Engine/Commands/ActionExecutorC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/LevelItemKind.h"
#include "Engine/Context/LevelScalerC.h"
#include "Engine/Context/TextEventRecordC.h"
#include "Engine/Context/TokenItemC.h"
#include "Engine/Live/LiveChangeKinds.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "ShowDataObjects/Patch/ParameterDataFunctions.h"

namespace {

constexpr std::int32_t EVENT_WHEEL = 24;
constexpr std::int32_t EVENT_FINE_WHEEL = 25;

} // namespace

// Handles one wheel event for the current list and answers 0 on each path. Other event kinds, an
// empty list and a list of two or more targets are left alone; the context must have a current
// list, since it is dereferenced straight away.
std::int32_t ActionExecutorC::ExecuteWheelEvent(TextEventRecordC& record)
{
    const std::int32_t kind = record.GetEventKind();
    if (kind != EVENT_WHEEL && kind != EVENT_FINE_WHEEL)
        return 0;
    SelectionListC& list = *m_context->GetCurrentList();
    if (list.Count() > 1)
        return 0;
    // Time 0 makes the change land at once; the default of -1 would fade it over the user's manual
    // time.
    LevelOptions options;
    options.time = 0;
    options.cueOnly = record.IsCueOnly();
    const ShowObjectC* target = list.First();
    if (target == nullptr)
        return 0;
    TObjectId identity = m_context->GetCurrentTarget();
    // Entering the target comes before the levels are worked out, and the matching return to the
    // first target follows once they are applied.
    EnterTarget(target->GetNumber(), identity, list);
    ApplyWheel(m_context->GetUserNumber(), record.FirstNumber(), record.GetValue(), options, kind == EVENT_FINE_WHEEL);
    ReturnToFirstTarget(list);
    return 0;
}

// Turns steps into level changes by one of two routes: scaling from captured levels, or one wheel
// item run through the item workers. The first argument is ignored, and fine matters only on the
// item route.
std::int32_t ActionExecutorC::ApplyWheel(std::int32_t, std::int32_t parameter, std::int32_t steps,
                                         LevelOptions& options, bool fine)
{
    if (steps == 0)
        return 0;
    SelectionListC& list = *m_context->GetCurrentList();
    if (parameter == LiveKind::INTENSITY && list.Count() == 1 && m_context->GetKind() != TargetType::CURVE) {
        LevelScalerC* scaler = m_context->GetUserScaler();
        if (scaler == nullptr)
            return RESULT_UNKNOWN;
        ChannelLevelListC* selection = m_context->GetUserSelection(true);
        if (selection == nullptr)
            return 0;
        // An armed scaler takes the present levels as its base, then disarms, so later turns move
        // the factor and keep that base until it is armed again. Captured levels 80 and 40 at
        // factor 1.5 with a maximum of 100 give 100 and 60; back at 1.1 they give 88 and 44, the
        // proportion intact despite the cap.
        if (scaler->IsArmed()) {
            scaler->Rearm();
            scaler->Capture(m_context->GetTargetLevels(false, true, 0), *selection);
            scaler->Disarm();
        }
        scaler->Step(steps);
        ChannelLevelListC* current = m_context->GetTargetLevels(false, true, 0);
        ChannelLevelListC scaled(LEVEL_KIND_STORED);
        const ChannelLevelListC& captured = scaler->GetStoredLevels();
        // The selection drives the walk, so a selected channel without captured levels adds
        // nothing.
        for (const ChannelLevelC* selected = selection->FirstRecord(); selected != nullptr;
             selected = selected->Next()) {
            const ChannelLevelC* record = captured.FindChannel(selected->GetChannel());
            for (const ParamLevelC* entry = record != nullptr ? record->FirstEntry() : nullptr; entry != nullptr;
                 entry = entry->Next()) {
                // The factor may keep growing past what the brightest channel
                // can show; the level written never passes the parameter's
                // maximum.
                const double maximum =
                    GetParameterMax(Show(), current != nullptr ? current->FindChannel(entry->GetChannel()) : nullptr,
                                    entry->GetChannel(), entry->GetParamNumber());
                const double level = std::min<double>(scaler->ScaledLevel(*entry), maximum);
                scaled.FindEntryLike(*entry, true)->SetLevel(level);
            }
        }
        return ApplyChannelList(&scaled, &options);
    }

    TokenItemC item;
    item.SetKind(fine ? LEVEL_FINE_WHEEL : LEVEL_WHEEL);
    item.ParameterTypes().insert(parameter);
    // The signed step count travels as the item's level; the kind tells the workers whether it is
    // coarse or fine.
    item.Level().SetLevel(steps, 0);
    if (m_context->GetKind() == TargetType::CURVE)
        return ApplyCurveItem(&item);
    ApplyItem(item, options, nullptr);
    ApplyChannelList(m_workList.get(), &options);
    // The work list is a member that outlives this call, so it is emptied before the next item can
    // meet these levels.
    m_workList->Clear();
    return 0;
}
