#pragma once
// What the fade tick asks of the command executors: fire a cue on a
// playback (the timed cue references and follows), load levels into a
// playback (the dark moves), and move a submaster's bump on (the bump and
// hold timers, an edited submaster). The target executor of the live
// state's own context implements it; the tick finds it there.
//
// Runs under the context lock, on the fade thread or the GUI thread.

#include <cstdint>

#include "ShowDataObjects/Core/TObjectId.h"

class ChannelLevelListC;
class PartTimingC;
class TextEventRecordC;

class IPlaybackFiringC {
public:
    virtual ~IPlaybackFiringC() = default;

    // Fires the cue on the playback with the fire mode (1 Go .. 8); time -1
    // takes the timing the mode names. 0, 1 without the playback, 15
    // without the cue.
    virtual std::int32_t FireCue(TObjectId cue, std::int32_t playback, std::int32_t mode, std::int32_t time,
                                 bool report, TextEventRecordC* record) = 0;
    // Loads the levels into the playback as a new fade item (timing null:
    // the user's go-to-cue timing). 0, or 1 without the playback.
    virtual std::int32_t ApplyLevelsToPlayback(ChannelLevelListC& levels, std::int32_t mode,
                                               std::int32_t playback, const PartTimingC* timing,
                                               const TObjectId& cue) = 0;
    // Loads submaster n into its pot again.
    virtual std::int32_t AssertSub(std::int32_t submaster, bool unloadOnChange) = 0;
    // The bump's fade to full finished: hold, or start the fade-out.
    virtual std::int32_t HoldSubBump(std::int32_t submaster) = 0;
    // Starts the bump's timed fade-out.
    virtual std::int32_t BumpSubOff(std::int32_t submaster) = 0;
    // The bump's fade-out finished: the pot follows its fader again.
    virtual std::int32_t EndSubBump(std::int32_t submaster) = 0;
};
