#pragma once
// The engine's fader pots, as far as the channel level functions, the
// command contexts and the show storage ask them: the playback of a fader by
// number, the last cue a playback fired, and the three collections (whose
// pots the journal stores as records 21/22, 26 and 27). The command and
// playback engine implements it (FaderPotSetC). Used under the context lock.

#include "ShowDataObjects/Core/TObjectId.h"

class IFaderStateC;
class ShowObjectListC;

class IFaderPotSetC {
public:
    virtual ~IFaderPotSetC() = default;

    // The playback numbered so (never created); null when there is none.
    virtual IFaderStateC* FindPlayback(double number) = 0;
    // The cue a playback fired last; unset here.
    virtual TObjectId GetLastCue() { return TObjectId(); }
    // The collections: submaster faders, grand masters, playbacks (null
    // where a state has none).
    virtual ShowObjectListC* GetSubPots() { return nullptr; }
    virtual ShowObjectListC* GetGrandPots() { return nullptr; }
    virtual ShowObjectListC* GetPlaybacks() { return nullptr; }
};
