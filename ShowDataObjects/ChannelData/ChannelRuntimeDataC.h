#pragma once
// The engine's live playback state with the operations the channel level
// functions and the command contexts read besides those the show storage
// uses: the level lists by change kind and the parameter store. The command
// and playback engine implements it (RuntimeDataC); each getter returns
// null when the list does not exist. Read under the context lock.

#include "ShowDataObjects/ChannelData/IRuntimeDataC.h"

class IParameterStoreC;

class ChannelRuntimeDataC : public IRuntimeDataC {
public:
    // The change kind of the level list of running effects.
    static constexpr int CHANGE_KIND_EFFECTS = 10;

    // The run-time level list of the change kind and number (7 playback
    // 0..30, 8 and 33 submaster 1..300, 30 grand master 1..3; the number
    // does not matter for the single lists 10, 14, 22 and 23); null for
    // any other kind or a number out of range.
    virtual ChannelLevelListC* GetByChangeKind(int changeKind, int number) = 0;
    virtual IParameterStoreC* GetParameterStore() = 0;
    // After a palette or preset changed: every live value that refers to one
    // takes the referred level (a settled value at once, a fade its new
    // end) and is weighed again. Nothing here.
    virtual void FollowLevelReferences() {}
};
