#pragma once
// One event of an analog list as its handler keeps it. A switch event (any
// action type but the fader kinds) fires its action when the input's level
// crosses a threshold into the trigger state: on above the high threshold,
// off below the low one, unchanged between them. A level event (fader kinds
// 7 playback, 8 submaster, 30 grandmaster) lets the level drive the fader:
// every new level commands the fader to level x 100 / 255 percent, rounded.
// A switch whose thresholds lie outside 0..255, or whose low threshold is
// above its high one, never fires.
// A level equal to the last one does nothing. A plain value: no lock.

#include <cstdint>

#include "BrenixFramework/ShowControl/ShowControlAction.h"

class ShowEventC;

struct AnalogEventC {
    static constexpr std::int32_t LEVEL_MAX = 255;

    std::int32_t address = 1;
    std::int32_t actionType = 0;
    TObjectId target;
    bool triggerState = true;
    std::int32_t lowThreshold = 85;
    std::int32_t highThreshold = 170;
    // 1, 2 or 3 (the event's mode 1 -> 1, 2 -> 2, any other -> 3).
    std::int32_t mode = 2;
    std::int32_t lastLevel = -1;
    bool state = false;
    bool isSwitch = true;

    // The event of a show-control list (input address in its time field,
    // action type, target, mode, trigger state, low and high threshold).
    static AnalogEventC FromShowEvent(const ShowEventC& event);

    // Takes a new level (0..255); true with the action to fire.
    bool ProcessLevel(std::int32_t level, ShowControlAction& action);
};
