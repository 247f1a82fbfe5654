// Delete: cues with the run of named cues as the end of their tracking,
// whole cue and show-control lists, the numbered objects, effects, their
// steps and step entries.

#include <algorithm>
#include <vector>

#include "Engine/Commands/TargetExecutorC.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/NumberLists.h"
#include "Engine/Context/SelectionExecutorC.h"
#include "Engine/Context/WorkingListC.h"
#include "Engine/Live/EffectPlayerC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/ChannelData/TargetLookup.h"
#include "ShowDataObjects/ChannelData/TargetStepping.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/CueListsC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectListC.h"
#include "ShowDataObjects/Objects/StepPointListC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "ShowDataObjects/Objects/ShowControlListC.h"

namespace {

// Deletes the numbers one by one. A list that closes its gaps renumbers
// what lies above a deleted number, so the highest goes first there: the
// numbers still to delete keep naming the objects the user meant.
void DeleteNumbersFrom(ShowObjectListC& list, std::vector<double> numbers)
{
    if (list.IsAutoFill())
        std::reverse(numbers.begin(), numbers.end());
    for (double number : numbers)
        list.DeleteRange(number, -1.0);
}

} // namespace

bool TargetExecutorC::IsNumberedObjectType(std::int32_t type)
{
    switch (type) {
    case TargetType::SUBMASTER:
    case TargetType::PALETTE:
    case TargetType::PRESET:
    case TargetType::GROUP:
    case TargetType::MACRO:
    case TargetType::EVENT:
    case TargetType::SNAPSHOT:
    case TargetType::CURVE:
        return true;
    default:
        return false;
    }
}

EffectC* TargetExecutorC::CommandEffect(const TObjectId& identity)
{
    IShowDataC* show = m_context->GetShowData();
    if (show != nullptr && identity.number > 0.0)
        return show->FindEffect(identity.number, false);
    return m_context->ResolveType10Target();
}

void TargetExecutorC::RefreshRunningEffect(const EffectC& effect, bool reapply)
{
    EffectPlayerC* player = m_runtime != nullptr ? m_runtime->GetEffectPlayer() : nullptr;
    if (player != nullptr)
        player->UpdateEffect(effect, reapply, m_context->GetKind() != TargetType::EFFECT, false);
}

std::int32_t TargetExecutorC::DeleteTargets(std::int32_t type, const TObjectId& identity,
                                            const SelectionListC& numbers, bool cueOnly, CommandActionC& action)
{
    IShowDataC* show = m_context->GetShowData();
    if (show == nullptr)
        return 0;
    const std::int32_t check = m_context->GetEventEditor().CheckTargetExists(type, identity, true);
    const bool stepInLive =
        type == TargetType::EFFECT && identity.part > 0.0 && m_context->GetKind() == ContextC::KIND_LIVE;
    if (check != 0 && !stepInLive)
        return check;

    const bool byPart = identity.part > 0.0;
    const std::vector<double> named = NumberLists::Numbers(numbers);
    switch (type) {
    case TargetType::CUE: {
        // The list is found once: once its last cue is gone it goes too, and
        // the numbers left must not fall back on another list.
        auto* list = static_cast<CueListC*>(FindTargetObject(show, TargetType::CUE, identity, true));
        if (list == nullptr)
            break;
        for (double number : named) {
            TObjectId cue = identity;
            cue.list = list->GetListNumber();
            (byPart ? cue.part : cue.number) = number;
            // The deleted cue's values track on to the end of the run of
            // named cues that follows it.
            const double runEnd =
                byPart ? CueListC::NONE
                       : TargetRunEnd(cue, TargetType::CUE, const_cast<SelectionListC*>(&numbers), show);
            list->DeleteCue(cue.number, byPart ? cue.part : CueListC::NONE, cueOnly, runEnd);
            if (list->IsEmpty()) {
                show->GetCueLists()->DeleteList(list->GetListNumber());
                break;
            }
        }
        break;
    }
    case TargetType::EFFECT: {
        EffectC* effect = CommandEffect(identity);
        SelectionListC* entries = m_context->GetWorkingList();
        if (!action.WorkingList().IsEmpty() && effect != nullptr) {
            // Step entries of the named step (or of the first step).
            EffectStepC* step = effect->Steps().FindOrCreate(identity.part, false);
            if (step == nullptr)
                step = effect->Steps().First();
            if (step != nullptr)
                DeleteNumbersFrom(step->Pattern().Points(), NumberLists::Numbers(action.WorkingList()));
            if (entries != nullptr)
                entries->Clear();
            RefreshRunningEffect(*effect, true);
        } else if (byPart) {
            if (effect != nullptr)
                DeleteNumbersFrom(effect->Steps(), named);
        } else if (EffectListC* effects = show->GetEffectList()) {
            DeleteNumbersFrom(*effects, named);
        }
        break;
    }
    default:
        if (!IsNumberedObjectType(type))
            return 0;
        if (ShowObjectListC* list = FindTargetObject(show, type, identity, type == TargetType::EVENT))
            DeleteNumbersFrom(*list, named);
        break;
    }

    // A list named alone goes as a whole.
    if (identity.list != -1.0 && identity.number == -1.0) {
        if (type == TargetType::CUE)
            show->GetCueLists()->DeleteList(identity.list);
        else if (type == TargetType::EVENT)
            if (ShowControlListC* lists = show->GetShowControlList())
                lists->DeleteRange(identity.list, -1.0);
    }
    return 0;
}
