// "Effect" n on the selected parameters: started in Live under the command
// line's key, or stored into the edited cue with tracking; "Effect" 0
// stops it.

#include "Engine/Commands/ActionExecutorC.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/CommandTokenListC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/SelectionSetC.h"
#include "Engine/Context/TokenItemC.h"
#include "Engine/Context/UserC.h"
#include "Engine/Live/EffectPlayerC.h"
#include "Engine/Live/FaderPotSetC.h"
#include "Engine/Live/FaderStateC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/TargetEffectC.h"
#include "ShowDataObjects/Cues/TargetEffectListC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"

namespace {

// The key of effects started from the command line.
constexpr int COMMAND_LINE_KEY = -2;
// The change kind of the effect output and of a value without a source.
constexpr int KIND_EFFECT_OUTPUT = 10;
constexpr int KIND_NO_SOURCE = 32;
constexpr int KIND_LIVE = 6;
// The live output stage that holds manual levels.
constexpr int STAGE_MANUAL = 2;
// The effect number that follows the cue's tracked effect.
constexpr double EFFECT_OF_CUE = -2.0;

} // namespace

std::int32_t ActionExecutorC::ApplyEffect(ParsedCommandC& command)
{
    const double number = command.Tokens().Options().effectNumber;
    if (number == -1.0)
        return 0;
    IShowDataC* show = Show();
    ChannelLevelListC* selection = m_context->GetUserSelection(false);
    ChannelLevelListC affected(LEVEL_KIND_STORED);
    EffectC* effect = show != nullptr && number > 0.0 ? show->FindEffect(number, true) : nullptr;
    if (effect != nullptr) {
        if (UserC* user = m_context->GetUser())
            user->SetLastTarget(TargetType::EFFECT, TObjectId(number, -1.0, -1.0), false);
        if (command.Action().Fields().effectType != 0)
            effect->SetType(command.Action().Fields().effectType);
        if (effect->IsStepBased() && selection != nullptr) {
            if (EffectStepC* first = effect->FindOrCreateStep(1.0, true, false))
                first->Channels().AddChannelsOf(*selection, true);
        }
        effect->BuildAffectedParameters(affected, selection, nullptr, nullptr, nullptr);
        if (effect->GetType() == EffectC::TYPE_STEP_BASED && affected.IsEmpty())
            return RESULT_NOTHING_MODIFIED;
    }

    TokenItemC item;
    item.ParameterTypes() = command.Selection().parameterTypes;
    ChannelLevelListC collected(LEVEL_KIND_STORED);
    CollectParamsArgs args;
    args.output = &collected;
    args.source = effect != nullptr ? &affected : m_context->GetTargetLevels(false, true, 0);
    args.selection = selection;
    args.item = &item;
    args.command = &command;
    CollectParams(args);
    AssignEffect(collected, number, command.Tokens().IsCueOnly(), m_context->GetKind());
    return 0;
}

void ActionExecutorC::AssignEffect(const ChannelLevelListC& parameters, double number, bool cueOnly,
                                   std::int32_t kind)
{
    const bool live = kind == KIND_LIVE;
    ChannelLevelListC* references = m_context->GetSourceLevels(true, kind);
    EffectPlayerC* player = m_runtime != nullptr ? m_runtime->GetEffectPlayer() : nullptr;
    ChannelLevelListC* effectOutput = m_runtime != nullptr ? m_runtime->GetByChangeKind(KIND_EFFECT_OUTPUT, 0) : nullptr;
    ChannelLevelListC* manualStage = m_runtime != nullptr ? m_runtime->GetOutputList(STAGE_MANUAL) : nullptr;
    TargetEffectListC table;

    for (const ParamLevelC* entry = parameters.FirstEntry(); entry != nullptr; entry = parameters.NextEntry(entry)) {
        double value = number == EFFECT_OF_CUE ? GetCueEffect(*entry) : number;
        if (live) {
            if (value == 0.0 || number == 0.0) {
                const bool heldElsewhere = effectOutput != nullptr && effectOutput->ContainsEntryLike(*entry) &&
                                           (player == nullptr || !player->IsDrivenByKey(*entry, COMMAND_LINE_KEY));
                value = heldElsewhere ? value : -1.0;
            }
            if (value == -1.0) {
                if (references != nullptr)
                    references->RemoveEntryLike(*entry);
            } else {
                const ParamLevelC* output = manualStage != nullptr ? manualStage->FindEntryLike(*entry, false) : nullptr;
                if (output == nullptr || output->GetSourceKind() == KIND_NO_SOURCE)
                    MakeManual(ChannelLevelListC(*entry));
                if (references != nullptr) {
                    if (ParamLevelC* reference = references->FindEntryLike(*entry, true))
                        reference->SetEffect(value);
                }
            }
        }
        // In Live a stop and a removal both end the effect on the parameter.
        const double key = value < 0.0 ? 0.0 : value;
        if (TargetEffectC* group = table.FindOrCreate(key, true))
            group->GetChannels().FindEntryLike(*entry, true);
    }

    IShowDataC* show = Show();
    if (show == nullptr)
        return;
    if (kind == TargetType::CUE) {
        const TObjectId cue = m_context->GetCurrentTarget();
        CueListC* list = show->FindCueList(cue.list, false);
        if (list == nullptr)
            return;
        const double rangeEnd = m_stepEnd > cue.number ? m_stepEnd : cue.number;
        for (const auto& item : table.Objects())
            list->SetEffectRange(cue.number, item.first, &static_cast<TargetEffectC*>(item.second)->GetChannels(),
                                 cueOnly, rangeEnd, false);
        return;
    }
    if (live && player != nullptr && !table.IsEmpty()) {
        EffectStartRequestC request;
        request.effects = show->GetEffectList();
        request.table = &table;
        request.key = COMMAND_LINE_KEY;
        request.attributeTime = -1;
        request.endOthers = false;
        request.time = -1;
        request.takeOverOnlyRunning = true;
        player->StartEffectsOfTarget(request);
    }
}

double ActionExecutorC::GetCueEffect(const ParamLevelC& entry)
{
    IShowDataC* show = Show();
    if (show == nullptr)
        return 0.0;
    TObjectId cue = m_context->GetCurrentTarget();
    if (m_context->GetKind() == KIND_LIVE) {
        FaderStateC* main = m_runtime != nullptr ? m_runtime->Pots().Playbacks().Get(0) : nullptr;
        if (main == nullptr)
            return 0.0;
        cue = main->GetLastCompleteCue();
    }
    CueListC* list = show->FindCueList(cue.list, false);
    TargetC* target = list != nullptr ? show->FindCue(TObjectId(cue.number, cue.list, -1.0), false) : nullptr;
    const ParamLevelC* tracked = target != nullptr ? list->EffectAt(target, entry, nullptr) : nullptr;
    return tracked != nullptr ? tracked->GetEffect() : 0.0;
}
