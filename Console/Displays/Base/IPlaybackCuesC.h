#pragma once
// What the cue lists read of a cue list's playback: the cues whose fades are
// not complete and, while none fades, the playback's current cue. The
// console's display context (ConsoleDisplayContextC) answers it; a context
// without it stands for a console without playbacks.
//
// Lock: the caller holds the context lock (IDisplayContextC::Lock). GUI
// thread.

#include <vector>

class IPlaybackCuesC {
public:
    virtual ~IPlaybackCuesC() = default;
    // The scaled cue numbers fading on the cue list's playback (fading,
    // emptied first) and, when none fades, its current cue (current; -1 for
    // none). False when the cue list has no playback (nothing out).
    virtual bool PlaybackCues(int cueList, std::vector<double>& fading, double& current) = 0;
};
