/*
 * Maps an event's action type, target and mode to an action by choosing its kind in a single
 * switch.
 */
#include "BrenixFramework/ShowControl/ShowControlEventAction.h"

ShowControlAction MakeShowControlEventAction(std::int32_t actionType, const TObjectId& target, std::int32_t mode)
{
    ShowControlAction action;
    action.targetType = actionType;
    action.target = target;
    switch (actionType) {
    case ShowControlAction::TARGET_CUE:
        action.kind = ShowControlAction::KIND_GO;
        break;
    case ShowControlAction::TARGET_SUBMASTER:
        // The mode counts only for submasters: 0 and 2, for example, both give a plain bump down.
        action.kind = mode == 1   ? ShowControlAction::KIND_BUMP_UP
                      : mode == 3 ? ShowControlAction::KIND_BUMP_DOWN_UP
                                  : ShowControlAction::KIND_BUMP_DOWN;
        break;
    case ShowControlAction::TARGET_MACRO:
        action.kind = ShowControlAction::KIND_FIRE;
        break;
    default:
        // Type and target stay filled in; the kind alone marks that nothing fires.
        action.kind = ShowControlAction::KIND_NONE;
        break;
    }
    return action;
}
