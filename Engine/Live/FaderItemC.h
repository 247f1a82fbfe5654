#pragma once
// One fade item of a playback: every start of a cue on the playback makes
// one, under a new sequence key. The parameters it fades are tied to it
// through the playback's owner list; the fade values are in the playback's
// level list.
//
// Under the context lock (folder rule).

#include <cstdint>

#include "Engine/Live/ReferenceListC.h"
#include "ShowDataObjects/Core/TObjectId.h"

class TambFile;

class FaderItemC {
public:
    // The fire mode that counts as idle.
    static constexpr std::int32_t FIRE_MODE_IDLE = 6;

    explicit FaderItemC(std::int32_t key)
        : key(key)
    {
    }

    const TObjectId& GetIdentity() const { return cue; }
    void SetIdentity(const TObjectId& identity) { cue = identity; }

    // One object: key, value 100 field, complete, latched, held, suspended,
    // running, fire mode, split, the cue identity and the references. False
    // when the load failed.
    bool Archive(TambFile& archive);

    std::int32_t key;
    TObjectId cue;
    std::int32_t value100 = 100;
    bool complete = false;
    bool latched = false;
    bool held = false;
    bool suspended = false;
    bool running = true;
    bool split = false;
    std::int32_t fireMode = 0;

    // The timed references. They change only through the playback
    // (FaderStateC::GetItemReferences and its own upkeep), which tells the
    // fade tick that one may count down.
    const ReferenceListC& GetReferences() const { return references; }

private:
    friend class FaderStateC;
    ReferenceListC references;
};
