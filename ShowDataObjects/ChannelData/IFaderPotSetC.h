#pragma once
// The engine's fader pots, as far as the channel level functions and the
// command contexts ask them: the playback of a fader by number and the last
// cue a playback fired. The command and playback engine implements it.
// Read under the context lock.

#include "ShowDataObjects/Core/TObjectId.h"

class IFaderStateC;

class IFaderPotSetC {
public:
    virtual ~IFaderPotSetC() = default;

    // The playback numbered so (never created); null when there is none.
    virtual IFaderStateC* FindPlayback(double number) = 0;
    // The cue a playback fired last; unset here.
    virtual TObjectId GetLastCue() { return TObjectId(); }
};
