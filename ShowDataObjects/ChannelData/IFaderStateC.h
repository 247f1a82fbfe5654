#pragma once
// One playback's state, as far as the channel level functions ask it: its
// current item (a cue) and the item a channel parameter's value comes from.
// The command and playback engine implements it. Read under the context
// lock.

#include "ShowDataObjects/Core/TObjectId.h"

class ParamLevelC;
class TargetC;

class IFaderStateC {
public:
    virtual ~IFaderStateC() = default;

    // The identity (cue number, list, part) of the playback's current item,
    // also written to out; unset when there is none.
    virtual TObjectId FindItem(TObjectId& out) = 0;
    // With null, the playback's current item; otherwise the item of the
    // entry. Null when there is none.
    virtual const TargetC* GetItem(const ParamLevelC* entry) = 0;
    // The item that the playback's per-channel number list names for the
    // entry's channel and parameter; null when there is none.
    virtual const TargetC* ItemForEntry(const ParamLevelC& entry) = 0;
};
