// The target step of a command: which workers an operation and a target
// type run, the confirmation of a delete, the soft-select number and the
// user's current target afterwards.

#include <cmath>

#include "Engine/Commands/TargetExecutorC.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/SelectionSetC.h"
#include "Engine/Context/UserC.h"
#include "Engine/Context/UserListC.h"
#include "Engine/Live/FaderPotSetC.h"
#include "Engine/Live/LiveChangeKinds.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/ChannelData/TargetLookup.h"
#include "ShowDataObjects/ChannelData/TargetStepping.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "ShowDataObjects/Objects/UserSettingsC.h"

// Runs a command's target step in two passes and a finish. The first switch stores, updates,
// copies or moves; the second edits attributes or deletes, choosing by the operation code, which
// an update may have rewritten in the action meanwhile. A local identity goes through the passes,
// and recording moves its number or part along the command's numbers, so the later steps see the
// last one stored. Only a result of 0 reaches the finish, which assigns the soft-select number and
// then records the user's current target.
double TargetExecutorC::FirstOfRange(const CommandActionC& action)
{
    const SelectionListC& numbers = action.TargetNumbers();
    // Parts, or fewer than two numbers, give -1.0, which FinishDispatch reads as "keep the number
    // already there".
    if (action.GetTarget().part > 0.0 || numbers.Count() < 2)
        return -1.0;
    return numbers.FirstNumber();
}

std::int32_t TargetExecutorC::Dispatch(ParsedCommandC& command)
{
    CommandActionC& action = command.Action();
    std::int32_t operation = action.Fields().operation;
    if (operation == CommandActionC::OP_NONE)
        return 0;

    const std::int32_t type = action.Fields().targetType;
    TObjectId identity = action.GetTarget();
    UserC* user = m_context->GetUser();
    // Stays null without a user; DispatchUpdate treats that like an empty selection.
    ChannelLevelListC* pending = user != nullptr ? &user->GetPendingSelection() : nullptr;

    // Asked before any worker runs, so a command sent back for confirmation has changed nothing
    // yet. Without user settings the delete goes ahead unasked.
    if (operation == CommandActionC::OP_DELETE && !command.IsConfirmed()) {
        UserSettingsC* settings = m_context->GetUserSettings();
        if (settings != nullptr && settings->GetDeleteConfirm())
            return RESULT_CONFIRM;
    }

    std::int32_t result = 0;
    switch (operation) {
    case CommandActionC::OP_UPDATE:
        result = DispatchUpdate(identity, command, pending);
        // Read again because DispatchUpdate may have set OP_UPDATE_INTO, which leads into the
        // attribute pass. When the changes went to the live sources it is still OP_UPDATE, no case
        // below matches, and the result stands.
        operation = action.Fields().operation;
        break;
    case OP_UPDATE_FADE:
        result = UpdateLiveSources(command, pending);
        break;
    case CommandActionC::OP_RECORD:
    case CommandActionC::OP_RECORD_ONLY: {
        const bool byPart = identity.part > 0.0;
        // A number the list cannot hold (cue 0) is still the target's own.
        if (action.TargetNumbers().IsEmpty() && (byPart ? identity.part : identity.number) != -1.0) {
            // With no number at all (-1.0) nothing is stored, yet the attribute pass still runs.
            result = StoreTarget(identity, command, pending);
            if (result != 0)
                return result;
        }
        // byPart is fixed before the loop, so writing into the identity cannot switch it between
        // parts and numbers halfway.
        for (const auto& entry : action.TargetNumbers().Objects()) {
            (byPart ? identity.part : identity.number) = entry.first;
            result = StoreTarget(identity, command, pending);
            // A failure ends the whole command: the attribute pass and the finish are skipped,
            // while numbers stored earlier in the loop stay stored.
            if (result != 0)
                return result;
        }
        break;
    }
    case OP_RECORD_CURRENT:
        // Takes the identity by value, so the one used by the finish stays as the command gave it.
        result = DispatchRecordCurrent(identity, command);
        break;
    case OP_RECORD_FROM_SOURCE:
        result = RecordFromSource(command, pending);
        break;
    case CommandActionC::OP_COPY_TO:
    case CommandActionC::OP_MOVE_TO:
        result = CopyOrMoveTargets(command);
        break;
    default:
        break;
    }

    switch (operation) {
    case CommandActionC::OP_RECORD:
    case CommandActionC::OP_RECORD_ONLY:
    case CommandActionC::OP_TARGET_ONLY:
    case OP_UPDATE_INTO:
        result = EditAttributesByType(type, identity, command);
        break;
    case CommandActionC::OP_DELETE:
        result = DeleteTargets(type, identity, action.TargetNumbers(), action.IsCueOnly(), action);
        break;
    default:
        break;
    }
    if (result != 0)
        return result;
    FinishDispatch(identity, action);
    return 0;
}

// Chooses between giving the changes back to the live sources and storing them into the named
// target. Only the second way rewrites the operation.
std::int32_t TargetExecutorC::DispatchUpdate(const TObjectId& given, ParsedCommandC& command,
                                             ChannelLevelListC* channels)
{
    CommandActionC& action = command.Action();
    const std::int32_t type = action.Fields().targetType;
    const TObjectId& identity = given;
    const bool numbered = identity.number != -1.0;
    bool notLive = false;
    // A numbered cue is live only while a playback holds it; without runtime data it is not.
    if (type == TargetType::CUE && numbered)
        notLive = m_runtime == nullptr || m_runtime->Pots().FindPlaybackByCue(identity) == -1;
    if (type == TargetType::SUBMASTER && numbered) {
        ChannelLevelListC* levels = m_runtime != nullptr
                                        ? m_runtime->GetByChangeKind(LiveKind::SUBMASTER, static_cast<int>(identity.number))
                                        : nullptr;
        // A missing list, entry or value counts as not live, and so does a value with no elapsed
        // time.
        const ParamLevelC* first = levels != nullptr ? levels->FirstEntry() : nullptr;
        notLive = first == nullptr || first->GetValue() == nullptr || first->GetValue()->GetElapsed() == 0;
    }
    const bool noChannels = channels == nullptr || channels->IsEmpty();
    // For a cue that is on a playback, "Update Cue 5" without channels goes to the live sources;
    // with channels selected and no minus it is stored into cue 5.
    if ((type == TargetType::CUE || type == TargetType::SUBMASTER) && !notLive &&
        (noChannels || !numbered || command.Selection().minus))
        return UpdateLiveSources(command, channels);
    // A bare "Update" names nothing to store into: the changes go back into
    // whatever supplies them on stage.
    if (type == 0 && !numbered)
        return UpdateLiveSources(command, channels);

    // An update into the target: the attribute step that follows decides
    // the result.
    action.Fields().operation = OP_UPDATE_INTO;
    return StoreTarget(given, command, channels);
}

// Pairs the command's numbers with those of the current list by moving the context before each
// store. With current numbers 1, 2, 3 and targets 11 to 14, target 11 is stored at 1, 12 at 2, 13
// at 3, and 14 still at 3.
std::int32_t TargetExecutorC::DispatchRecordCurrent(TObjectId identity, ParsedCommandC& command)
{
    CommandActionC& action = command.Action();
    UserC* user = m_context->GetUser();
    ChannelLevelListC* current = user != nullptr ? &user->GetCurrentSelection() : nullptr;
    SelectionListC* steps = m_context->GetCurrentList();
    const bool contextByPart = m_context->GetCurrentTarget().part != -1.0;
    const auto moveContext = [&](double number) {
        // A context that stands on a part takes whole numbers only: 2.5 in the list moves it to 2.
        m_context->SetCurrentNumber(contextByPart ? std::trunc(number) : number);
    };

    const ShowObjectListC::ObjectMap* stepMap = steps != nullptr ? &steps->Objects() : nullptr;
    auto cursor = stepMap != nullptr ? stepMap->begin() : ShowObjectListC::ObjectMap::const_iterator();
    bool cursorSet = stepMap != nullptr && cursor != stepMap->end();
    const bool stepping = stepMap != nullptr && stepMap->size() > 1;

    const bool byPart = identity.part > 0.0;
    std::int32_t result = 0;
    for (const auto& entry : action.TargetNumbers().Objects()) {
        if (cursorSet)
            moveContext(cursor->first);
        (byPart ? identity.part : identity.number) = entry.first;
        result = StoreTarget(identity, command, current);
        // A single current number is not stepped past, so the context is set to it again for each
        // target.
        if (stepping && cursorSet) {
            ++cursor;
            cursorSet = cursor != stepMap->end();
        }
    }
    // The context ends on the first number of the list, wherever the stepping stopped.
    if (stepMap != nullptr && !stepMap->empty())
        moveContext(stepMap->begin()->first);
    return result;
}

std::int32_t TargetExecutorC::EditAttributesByType(std::int32_t type, const TObjectId& identity,
                                                   ParsedCommandC& command)
{
    CommandActionC& action = command.Action();
    switch (type) {
    case TargetType::CUE:
        return EditCueAttributes(identity, command);
    case TargetType::SUBMASTER:
        return EditSubmasterAttributes(identity.number, action);
    case TargetType::PALETTE:
    case TargetType::PRESET:
    case TargetType::GROUP:
    case TargetType::MACRO:
    case TargetType::SNAPSHOT:
    case TargetType::CURVE:
        return EditTargetAttributes(action, command.GetInputFlag());
    case TargetType::EFFECT:
        // Only the effect number is passed; EditEffect reads the step and the list of numbers from
        // the action itself.
        return EditEffect(identity.number, command);
    default:
        return 0;
    }
}

void TargetExecutorC::FinishDispatch(const TObjectId& given, CommandActionC& action)
{
    const std::int32_t type = action.Fields().targetType;
    TObjectId identity = given;
    IShowDataC* show = m_context->GetShowData();
    const std::int32_t softSelect = action.Fields().softSelect;
    // Must come before the number is replaced below: after recording 1, 2 and 5 the soft-select
    // number goes to 5, while the current target becomes 1.
    if (softSelect != -1 && show != nullptr)
        AssignUniqueIndex(FindTargetObject(show, type, identity, false), identity.number, softSelect);

    // Outside Live a cue command leaves the user's current target alone.
    if ((m_context->GetKind() == ContextC::KIND_LIVE || type != TargetType::CUE) && !identity.IsUnset()) {
        const double first = FirstOfRange(action);
        if (first != -1.0)
            identity.number = first;
        if (UserListC* users = m_context->GetUserList())
            users->RecordUserTarget(type, identity, m_context->GetUserNumber());
    }
}
