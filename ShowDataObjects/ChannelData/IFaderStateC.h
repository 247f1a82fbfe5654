#pragma once
// One playback's state, as far as the channel level functions ask it: its
// current item (a cue) and the item a channel parameter's value comes from.
// The command and playback engine implements it (FaderStateC); the items
// are only compared here, never looked into. Read under the context lock.

#include <cstdint>

#include "ShowDataObjects/Core/TObjectId.h"

class FaderItemC;
class ParamLevelC;

class IFaderStateC {
public:
    virtual ~IFaderStateC() = default;

    // The identity (cue number, list, part) of the playback's current item,
    // also written to out; unset when there is none.
    virtual TObjectId FindItem(TObjectId& out) = 0;
    // The item of the key (0: the current item); null when there is none.
    virtual FaderItemC* GetItem(std::int32_t key) = 0;
    // The item that owns the entry's channel parameter; null when there is
    // none.
    virtual FaderItemC* GetItemOfEntry(const ParamLevelC& entry) = 0;
};
