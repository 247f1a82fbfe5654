// CopyTo and Move_To: targets copied or moved to new numbers with their
// spacing kept, cues with their tracked levels, effects, record modes and
// marks; the store of one target's levels into a target of another type;
// references to a copied or moved palette or preset pointed to its new
// number.

#include <algorithm>
#include <memory>
#include <vector>

#include "Engine/Commands/TargetExecutorC.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/NumberLists.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/WorkingListC.h"
#include "ShowDataObjects/ChannelData/ChannelLevelFunctions.h"
#include "ShowDataObjects/ChannelData/TargetLookup.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/FirstEntryNumber.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/CueListsC.h"
#include "ShowDataObjects/Cues/TargetEffectC.h"
#include "ShowDataObjects/Cues/TargetEffectListC.h"
#include "ShowDataObjects/Cues/TargetPartC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectListC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"
#include "ShowDataObjects/Objects/PresetC.h"
#include "ShowDataObjects/Objects/PresetListC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "ShowDataObjects/Objects/StepListC.h"
#include "ShowDataObjects/Objects/StepPointC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"
#include "ShowDataObjects/Objects/SubMasterListC.h"

namespace {

// A list that holds every field a cue or a live value can carry.
ChannelLevelListC MakeCopyCollection()
{
    return ChannelLevelListC(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
}

// One channel parameter as the list a cue-list range operation takes.
struct SingleEntryC {
    // Only channel and parameter number are taken over, not the value: the range operations use
    // the list to know what to work on.
    explicit SingleEntryC(const ParamLevelC& entry)
        : list(LEVEL_KIND_NONE, LEVEL_INDEX_MAP)
    {
        list.FindEntry(entry.GetChannel(), entry.GetParamNumber(), true);
    }
    ChannelLevelListC list;
};

// The mark target of a copied entry: a cue number moves with the copy, one
// that would fall before the first cue is dropped (-1.0); an automatic
// mark (0) stays.
double ShiftedMark(double mark, double source, double destination)
{
    if (!(mark > 0.0))
        return mark;
    // Mark 3 in cue 5 becomes 3 + 10 - 5 = 8 when the cue goes to 10. Going from cue 10 to cue 5
    // it would be -2, so the mark is dropped.
    const double shifted = mark + destination - source;
    return shifted < 0.0 ? CueListC::NONE : shifted;
}

} // namespace

// Runs a copy or move command. A source of another type goes to RecordFromSource and entries of an
// effect step to CopyOrMoveEffectEntries. Otherwise the source numbers are walked one by one and
// each is handed to the routine for its type. The numbers mean parts when the source names a part,
// and targets when it does not.
std::int32_t TargetExecutorC::CopyOrMoveTargets(ParsedCommandC& command)
{
    CommandActionC& action = command.Action();
    IShowDataC* show = m_context->GetShowData();
    if (show == nullptr)
        return 0;
    const std::int32_t type = action.Fields().targetType;
    const TObjectId destination = action.GetTarget();
    const TObjectId source = action.GetSecondTarget();
    const bool move = action.Fields().operation == CommandActionC::OP_MOVE_TO;

    // The question comes before anything is changed, so the command can run again from the start
    // once it is confirmed.
    if (!command.IsConfirmed() && show->FindTarget(type, destination, false, destination.part > 0.0) != nullptr)
        return RESULT_CONFIRM;

    const std::vector<double> sources = NumberLists::Numbers(action.SecondTargetNumbers());
    // Between different types only one source can be taken, because its levels are stored into a
    // single destination.
    if (action.Fields().secondTargetType != type) {
        if (sources.size() > 1)
            return RESULT_MULTIPLE_TARGETS;
        return RecordFromSource(command, nullptr);
    }
    // The entries of an effect step: their numbers are the second number
    // list's, the destination the working list's.
    if (type == TargetType::EFFECT && !action.WorkingList().IsEmpty())
        return CopyOrMoveEffectEntries(source, destination, move, action);

    // Each destination lies as far from the first as its source does, so
    // the copies keep the spacing of the sources. A move towards higher
    // numbers walks from the top so that no source is overwritten first.
    const bool byPart = source.part > 0.0;
    // A copy of the numbers, since a move may turn the order round while the original is still
    // needed to tell whether numbers were given at all.
    std::vector<double> walk = sources;
    // Taken before a reversal, so the spacing is measured from the same number in both directions.
    // It relies on the numbers coming in ascending order.
    const double lowest = walk.empty() ? -1.0 : walk.front();
    const double sourceStart = byPart ? source.part : source.number;
    // Moving 1, 2 and 3 to 2 runs as 3 to 4, 2 to 3 and 1 to 2. Starting with 1 would overwrite
    // cue 2 before it had moved.
    if (move && !walk.empty() && sourceStart < (byPart ? destination.part : destination.number))
        std::reverse(walk.begin(), walk.end());
    // A destination without a part keeps the part of the source: part 2 of cue 5 copied to cue 8
    // becomes part 2 of cue 8.
    const double destinationStart =
        byPart ? (destination.part > 0.0 ? destination.part : lowest) : destination.number;

    for (double number : walk) {
        TObjectId from = source;
        TObjectId to = destination;
        if (byPart) {
            from.part = number;
            to.part = destinationStart + (number - lowest);
        } else {
            from.number = number;
            // Sources 3, 5 and 6 copied to 10 give 10 + 0, 10 + 2 and 10 + 3, so they land on 10,
            // 12 and 13.
            to.number = destinationStart + (number - lowest);
        }
        std::int32_t result = 0;
        if (type == TargetType::CUE) {
            result = CopyOrMoveCue(from, to, move, command);
        } else if (type == TargetType::EFFECT) {
            result = CopyOrMoveEffect(from, to, move, action);
        } else if (IsNumberedObjectType(type)) {
            if (ShowObjectListC* list = FindTargetObject(show, type, to, type == TargetType::EVENT)) {
                list->CopyOrMove(from.number, to.number, move);
                // References to a palette are pointed to the new number after a copy as well as
                // after a move, those to a preset only after a move.
                if (type == TargetType::PALETTE || (type == TargetType::PRESET && move))
                    ReplaceTargetReferences(type, from, to);
            }
        } else {
            return RESULT_UNKNOWN;
        }
        // The first failure ends the walk. Targets handled before it stay copied or moved.
        if (result != 0)
            return result;
    }

    // Cue lists named without cue numbers are copied or moved whole; the loop above had nothing to
    // do in that case.
    if (sources.empty() && type == TargetType::CUE)
        show->GetCueLists()->CopyOrMoveList(source.list, destination.list, move);
    // If the context is showing targets of this type, it goes on to the destination.
    if (m_context->GetKind() == type)
        m_context->SetCurrentIdentity(destination, &action.TargetNumbers());
    return 0;
}

// Rebuilds a cue at its new place instead of just cloning it. Everything needed is read from the
// source first, a move then deletes the source, and the destination is written in steps: the cue's
// own data, the levels, the running effects, and at the end the record modes and marks. The later
// steps work on the cue the earlier ones filled, so the order matters.
std::int32_t TargetExecutorC::CopyOrMoveCue(const TObjectId& source, const TObjectId& destination, bool move,
                                            ParsedCommandC& command)
{
    CommandActionC& action = command.Action();
    IShowDataC* show = m_context->GetShowData();
    const bool byPart = source.part > 0.0;
    // NONE stands for the cue as a whole, both when the source is read and in the calls on the
    // destination.
    const double sourcePart = byPart ? source.part : CueListC::NONE;
    const double destinationPart = destination.part > 0.0 ? destination.part : CueListC::NONE;
    CueListC* sourceList = show->FindCueList(source.list, false);
    TargetC* sourceCue = sourceList != nullptr ? sourceList->FindTarget(source.number, false, sourcePart) : nullptr;
    if (sourceCue == nullptr)
        return RESULT_CUE_MISSING;

    // What the copy takes, read before a move deletes the source: the levels
    // in force at the source cue, the effects running there and the cue
    // itself with its own entries.
    ChannelLevelListC tracked = MakeCopyCollection();
    // The copy has to look like the source on stage, so the levels tracked in from earlier cues
    // are collected too, not just those recorded in the cue.
    sourceList->ComputeLevelsAt(source.number, tracked, true, false, false, sourcePart);
    TargetEffectListC effects;
    sourceList->RunningEffects(source.number, effects, false);
    auto copy = std::make_unique<TargetC>();
    copy->SetListNumber(sourceList->GetListNumber());
    copy->Assign(sourceCue);

    // The destination list may be created here. This happens only after the source cue was found,
    // so a wrong source number does not leave an empty list behind.
    CueListC* destinationList = show->FindCueList(destination.list, true);
    if (destinationList == nullptr)
        return RESULT_CUE_MISSING;
    const bool cueOnly = action.IsCueOnly();
    // After this a move has deleted the source, so sourceCue must not be read any more; the rest
    // of the method works from copy, tracked and effects.
    if (move)
        sourceList->DeleteCue(source.number, sourcePart, false, CueListC::NONE);

    TargetC* cue = destinationList->FindTarget(destination.number, true, destinationPart);
    if (cue == nullptr)
        return RESULT_CUE_MISSING;
    // With a part, only that part's data is taken over, and the other parts of an existing
    // destination cue stay out of it.
    if (byPart)
        cue->GetPart(destinationPart)->CopyFrom(*copy->GetPart(sourcePart));
    else
        cue->CopyFrom(*copy);
    destinationList->RecordCue(destination.number, tracked, !byPart, cueOnly, action.Fields().trace,
                               destinationPart);

    const double rangeEnd = FirstOfRange(action);
    for (const auto& element : effects.Objects()) {
        const auto* record = static_cast<const TargetEffectC*>(element.second);
        // Each effect that ran at the source is set running at the destination on the channels it
        // had there, whether it started in the source cue or in an earlier one.
        destinationList->SetEffectRange(destination.number, element.first, &record->GetChannels(), cueOnly, rangeEnd,
                                        false);
        // The settings the effect tracked with at the source start with it
        // here unless the copied cue brought its own.
        TargetEffectListC& entries = cue->GetEffectEntries();
        // An entry found here is left untouched, so settings already present at the destination
        // are not overwritten by the tracked ones.
        if (entries.FindOrCreate(element.first, false) == nullptr)
            if (TargetEffectC* entry = entries.FindOrCreate(element.first, true, nullptr, true))
                entry->CopyFrom(record);
    }

    // The source's record modes and marks, applied again at the copy.
    const ChannelLevelListC& own = copy->GetLevels();
    // Walks the private copy and not the source, which a move has deleted by now. The calls below
    // change the destination list, and copy stays unaffected by them.
    for (const ParamLevelC* entry = own.FirstEntry(); entry != nullptr; entry = own.NextEntry(entry)) {
        if (!copy->EntryInPart(sourcePart, entry))
            continue;
        const SingleEntryC single(*entry);
        // The states are handled by separate range operations because the levels were recorded
        // from tracked, which describes the look and not how the source cue had marked its
        // entries.
        switch (entry->GetState()) {
        case CueListC::STATE_BLOCKED:
            destinationList->BlockRange(destination.number, single.list, false, CueListC::NONE, destinationPart);
            break;
        case TargetC::STATE_FOLLOWS_PREVIOUS:
            // Of the three modes, this is the one that also takes the cue-only and trace settings
            // of the command.
            destinationList->FollowPreviousRange(destination.number, single.list, false, cueOnly,
                                                 action.Fields().trace, CueListC::NONE);
            break;
        case TargetC::STATE_ASSERTED:
            destinationList->AssertRange(destination.number, single.list, false, CueListC::NONE, destinationPart);
            break;
        default:
            break;
        }
        if (entry->GetMark() == CueListC::NONE)
            continue;
        // Marks keep their distance to the cue, so they are shifted by the same amount as the cue
        // number.
        const double mark = ShiftedMark(entry->GetMark(), source.number, destination.number);
        if (mark != CueListC::NONE) {
            destinationList->MarkRange(destination.number, single.list, mark, CueListC::NONE, destinationPart);
        } else if (ParamLevelC* copied =
                       cue->GetLevels().FindEntry(entry->GetChannel(), entry->GetParamNumber(), false)) {
            // The copied cue may still carry the mark of the source, which would now name a cue
            // that does not fit, so the dropped mark is cleared here.
            copied->SetMark(CueListC::NONE);
        }
    }
    return 0;
}

// Copies or moves one step when the source names a part, and the whole effect otherwise. Running
// effects are refreshed afterwards so that they take up the changed steps. A source effect or step
// that does not exist is not an error here; a missing destination effect for a step is.
std::int32_t TargetExecutorC::CopyOrMoveEffect(const TObjectId& source, const TObjectId& destination, bool move,
                                               CommandActionC&)
{
    IShowDataC* show = m_context->GetShowData();
    if (source.part > 0.0) {
        // A step, from the source's effect (the current one when it names
        // none) into the destination's (the source's when it names none).
        EffectC* from = CommandEffect(source);
        if (from == nullptr)
            return 0;
        EffectC* to = destination.number > 0.0 ? show->FindEffect(destination.number, false) : from;
        if (to == nullptr)
            return RESULT_EFFECT_MISSING;
        // Inside one effect the step list does the whole job and one refresh is enough. The branch
        // below is for two different effects.
        if (to == from) {
            from->Steps().CopyOrMove(source.part, destination.part, move);
            RefreshRunningEffect(*from, true);
            return 0;
        }
        EffectStepC* step = from->Steps().FindOrCreate(source.part, false);
        if (step == nullptr)
            return 0;
        if (EffectStepC* copy = to->FindOrCreateStep(destination.part, true, false))
            copy->CopyFrom(*step, true);
        // The step is deleted only after it was copied, because step points into the list it is
        // removed from.
        if (move)
            from->Steps().DeleteRange(source.part, source.part);
        RefreshRunningEffect(*to, true);
        // A copy leaves the source effect as it was, so only a move needs it refreshed.
        if (move)
            RefreshRunningEffect(*from, true);
        return 0;
    }
    EffectListC* effects = show->GetEffectList();
    if (effects == nullptr)
        return 0;
    effects->CopyOrMove(source.number, destination.number, move);
    // Looked up again after the operation and without creating it: if nothing arrived at the
    // destination number, there is nothing to refresh.
    if (EffectC* effect = effects->FindOrCreate(destination.number, false))
        RefreshRunningEffect(*effect, true);
    return 0;
}

// Works on the entries inside effect steps. Within one step the point list copies or moves them
// itself; between two steps they are copied one at a time and, for a move, deleted from the source
// step at the end.
std::int32_t TargetExecutorC::CopyOrMoveEffectEntries(const TObjectId& source, const TObjectId& destination,
                                                      bool move, CommandActionC& action)
{
    // The step of the source (or the destination's step, or the first) of
    // the source's effect gives the entries; the destination's step of its
    // effect takes them, each as far from the first destination as its
    // source lies from the first source.
    EffectC* from = CommandEffect(source);
    if (from == nullptr)
        return 0;
    IShowDataC* show = m_context->GetShowData();
    // A destination that names no effect, or the same number as the source, means the same effect.
    EffectC* to = destination.number > 0.0 && destination.number != source.number
                      ? show->FindEffect(destination.number, false)
                      : from;
    if (to == nullptr)
        return RESULT_EFFECT_MISSING;
    // Steps are found by falling back: the source step defaults to the destination's number, the
    // destination step to the source's, and a number that is not found leads to the first step.
    const double sourcePart = source.part > 0.0 ? source.part : destination.part;
    EffectStepC* fromStep = from->Steps().FindOrCreate(sourcePart, false);
    if (fromStep == nullptr)
        fromStep = from->Steps().First();
    EffectStepC* toStep = to->Steps().FindOrCreate(destination.part > 0.0 ? destination.part : sourcePart, false);
    if (toStep == nullptr)
        toStep = to->Steps().First();
    if (fromStep == nullptr || toStep == nullptr) {
        RefreshRunningEffect(*to, true);
        return 0;
    }
    std::vector<double> entries = NumberLists::Numbers(action.SecondNumbers());
    if (entries.empty())
        return 0;
    // Both first numbers are fixed before the list may be reversed, so the offsets stay the same
    // whichever way it is walked.
    const double firstSource = entries.front();
    const double firstDestination = action.WorkingList().FirstNumber();
    // A move towards higher numbers in one step walks from the top, so that
    // no entry is overwritten before it moved.
    if (move && fromStep == toStep && firstSource < firstDestination)
        std::reverse(entries.begin(), entries.end());
    for (double entry : entries) {
        // Entries 2 and 4 with first destination 7 go to 7 + 0 = 7 and 7 + 2 = 9.
        const double target = firstDestination + (entry - firstSource);
        if (fromStep == toStep) {
            fromStep->Pattern().Points().CopyOrMove(entry, target, move);
            continue;
        }
        const StepPointC* point = static_cast<const StepPointC*>(fromStep->Pattern().Points().FindOrCreate(entry, false));
        // A number without an entry in the source step is passed over, and the remaining ones are
        // still copied.
        if (point == nullptr)
            continue;
        if (StepPointC* copy = toStep->Pattern().FindOrCreate(target, true, false))
            copy->CopyFrom(*point);
    }
    // Deleting waits until every entry has been copied. Within one step CopyOrMove was given the
    // move flag and has done it already.
    if (move && fromStep != toStep)
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            fromStep->Pattern().Points().DeleteRange(*it, *it);
    toStep->Pattern().TotalTime();
    RefreshRunningEffect(*to, true);
    if (to != from)
        RefreshRunningEffect(*from, true);
    return 0;
}

// Walks the places where a reference can be stored: levels of submasters, presets, cues and the
// base targets of cue lists, and the points of effect steps. A kind of list the show does not have
// is skipped.
void TargetExecutorC::ReplaceTargetReferences(std::int32_t type, const TObjectId& oldIdentity,
                                              const TObjectId& newIdentity)
{
    IShowDataC* show = m_context->GetShowData();
    if (show == nullptr)
        return;
    if (SubMasterListC* subs = show->GetSubMasterList())
        for (const auto& element : subs->Objects())
            RenameLevelReferences(&static_cast<SubMasterC*>(element.second)->GetLevels(), type, oldIdentity,
                                  newIdentity);
    if (PresetListC* presets = show->GetPresetList())
        for (const auto& element : presets->Objects())
            RenameLevelReferences(&static_cast<PresetC*>(element.second)->GetLevels(), type, oldIdentity,
                                  newIdentity);
    if (CueListsC* lists = show->GetCueLists())
        for (const auto& list : lists->Lists()) {
            // The base target is not reached through Objects, which holds the cues, so it needs a
            // call of its own.
            RenameLevelReferences(&list.second->GetBaseTarget().GetLevels(), type, oldIdentity, newIdentity);
            for (const auto& element : list.second->Objects())
                RenameLevelReferences(&static_cast<TargetC*>(element.second)->GetLevels(), type, oldIdentity,
                                      newIdentity);
        }
    if (EffectListC* effects = show->GetEffectList())
        for (const auto& element : effects->Objects())
            for (const auto& stepElement : static_cast<EffectC*>(element.second)->Steps().Objects())
                for (const auto& pointElement :
                     static_cast<EffectStepC*>(stepElement.second)->Pattern().Points().Objects()) {
                    auto* point = static_cast<StepPointC*>(pointElement.second);
                    // Kind and identity must both match, because a palette and a preset can have
                    // the same number.
                    if (point->GetOnKind() == type && point->GetSource() == oldIdentity)
                        point->SetSource(newIdentity);
                }
}

// Stores the levels of one target into a target of another type. The levels are first gathered in
// a list of their own and then given to the store routine of the destination type, so the source
// is only read.
std::int32_t TargetExecutorC::RecordFromSource(ParsedCommandC& command, ChannelLevelListC*)
{
    CommandActionC& action = command.Action();
    IShowDataC* show = m_context->GetShowData();
    if (show == nullptr)
        return 0;
    const std::int32_t sourceType = action.Fields().secondTargetType;
    const TObjectId source = action.GetSecondTarget();
    const ChannelLevelListC* stored = show->GetTargetLevelList(sourceType, source, false);
    // Ends the command before anything is stored. The same result is used for a missing source of
    // any type, not just for a cue.
    if (stored == nullptr)
        return RESULT_CUE_MISSING;
    ChannelLevelListC levels = MakeCopyCollection();
    // Stays null for sources other than cues. A cue gives the levels in force there, tracked ones
    // included; the others give just what they have stored.
    CueListC* sourceList = sourceType == TargetType::CUE ? show->FindCueList(source.list, false) : nullptr;
    if (sourceList != nullptr) {
        sourceList->ComputeLevelsAt(source.number, levels, true, false, false,
                                    source.part > 0.0 ? source.part : CueListC::NONE);
    } else {
        for (const ParamLevelC* entry = stored->FirstEntry(); entry != nullptr; entry = stored->NextEntry(entry))
            if (ParamLevelC* copy = levels.FindEntryLike(*entry, true))
                copy->CopyValue(*entry, nullptr);
    }

    const TObjectId destination = action.GetTarget();
    switch (action.Fields().targetType) {
    case TargetType::CUE:
        // The cue-only and trace settings of the command matter only for this destination; the
        // other store routines are not given them.
        return RecordCue(destination, levels, true, action.IsCueOnly(), action.Fields().trace);
    case TargetType::SUBMASTER:
        return StoreSubmaster(destination.number, levels, true);
    case TargetType::PALETTE:
        return StorePalette(destination.number, destination.list, destination.part, levels, true);
    case TargetType::PRESET:
        return StorePreset(destination.number, levels, true);
    case TargetType::GROUP: {
        // A group is stored from channels alone, so the levels are reduced to their channel
        // numbers first.
        ChannelLevelListC channels(LEVEL_KIND_NONE, LEVEL_INDEX_ARRAY);
        channels.AddChannelsOf(levels, true);
        return StoreGroup(destination.number, channels, true);
    }
    // A destination type without a store routine here ends with this result and nothing is
    // written.
    default:
        return RESULT_UNKNOWN;
    }
}
