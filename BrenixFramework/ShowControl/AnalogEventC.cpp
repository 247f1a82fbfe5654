/*
 * Copies a stored show event into a plain record once, then judges each incoming level against
 * that record and hands back an action when one results. The record remembers its last level and
 * switch state, so the outcome depends on the order in which levels arrive. The caller must cut
 * levels to 0..255 first.
 */
#include "BrenixFramework/ShowControl/AnalogEventC.h"

#include "BrenixFramework/ShowControl/ShowControlEventAction.h"
#include "ShowDataObjects/Objects/ShowEventC.h"

AnalogEventC AnalogEventC::FromShowEvent(const ShowEventC& event)
{
    AnalogEventC analog;
    analog.address = event.GetTime();
    analog.actionType = event.GetTargetType();
    analog.target = event.GetTarget();
    analog.triggerState = event.GetFlagA();
    analog.lowThreshold = event.GetValueB();
    analog.highThreshold = event.GetValueC();
    analog.mode = ShowControlEventMode(event.GetAction());
    analog.isSwitch = analog.actionType != ShowControlAction::TARGET_PLAYBACK &&
                      analog.actionType != ShowControlAction::TARGET_SUB_FADER &&
                      analog.actionType != ShowControlAction::TARGET_GRANDMASTER;
    return analog;
}

bool AnalogEventC::ProcessLevel(std::int32_t level, ShowControlAction& action)
{
    // A fresh record holds -1 here, so the first level gets through even when it is 0.
    if (level == lastLevel)
        return false;
    lastLevel = level;
    if (!isSwitch) {
        action = ShowControlAction{};
        action.kind = ShowControlAction::KIND_SET;
        action.targetType = actionType;
        action.target = target;
        // Adding half the divisor rounds to the nearest percent: level 2 gives (200 + 127) / 255 =
        // 1, where plain division would give 0.
        action.level = (level * 100 + LEVEL_MAX / 2) / LEVEL_MAX;
        return true;
    }
    // Thresholds outside the level range, or a low one above the high one,
    // come only from a damaged or foreign show: such a switch never fires.
    if (lowThreshold < 0 || highThreshold > LEVEL_MAX || lowThreshold > highThreshold)
        return false;
    // Both comparisons are strict: with thresholds 85 and 170, level 171 switches on, 84 switches
    // off, and 85 and 170 keep the state.
    const bool newState = level > highThreshold ? true : level < lowThreshold ? false : state;
    const bool fires = newState != state && newState == triggerState;
    // Stored even when nothing fires; otherwise the way back into the trigger state would not
    // count as a change.
    state = newState;
    if (!fires)
        return false;
    action = MakeShowControlEventAction(actionType, target, mode);
    return action.kind != ShowControlAction::KIND_NONE;
}
