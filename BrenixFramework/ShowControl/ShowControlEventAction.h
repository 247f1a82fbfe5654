#pragma once
// The action an event of a time-code, clock or analog list fires, from its
// action type: 1 goes to the cue (number and list of the target), 2 bumps
// the submaster by the mode (1 up, 3 down and then up, any other down), 13
// fires the macro; any other type gives kind 0, which fires nothing. The
// action type is the action's target type. A plain function: no lock.

#include <cstdint>

#include "BrenixFramework/ShowControl/ShowControlAction.h"

ShowControlAction MakeShowControlEventAction(std::int32_t actionType, const TObjectId& target, std::int32_t mode);

// The mode a clock or analog event keeps: 1 and 2 as they are, any other 3.
constexpr std::int32_t ShowControlEventMode(std::int32_t mode)
{
    return (mode == 1 || mode == 2) ? mode : 3;
}
