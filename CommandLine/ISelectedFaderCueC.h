#pragma once
// The cue of the fader the user selected, as the console core's fader
// caches know it; the target list takes it for "current" when its owner
// asks for the fader's cue. Called under the context lock.

#include "ShowDataObjects/Core/TObjectId.h"

class ISelectedFaderCueC {
public:
    virtual ~ISelectedFaderCueC() = default;
    // Unset when the selected fader holds no cue.
    virtual TObjectId GetSelectedFaderCue() = 0;
};
