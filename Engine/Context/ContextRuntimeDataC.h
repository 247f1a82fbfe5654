#pragma once
// The live playback state as the user list hands it its own context: the
// context of user 0 as the concrete context, so that the live state can
// reach that context's user list, change dispatch and cue executor without
// asking the show-data seam for more than it is. The live state
// (RuntimeDataC) implements it; the default keeps only the seam's view.
//
// Called under the context lock by the user list that owns the contexts.

#include "ShowDataObjects/ChannelData/ChannelRuntimeDataC.h"

class ContextC;

class ContextRuntimeDataC : public ChannelRuntimeDataC {
public:
    // The own context (null: none; the user list is going away or user 0
    // was deleted).
    virtual void SetOwner(ContextC* own);
};
