#pragma once
// What the flexi channel lists read of the console: the show's channel
// count, the channels the cue lists use, which channels are patched, and,
// under the context lock, the own command context's selection, target
// levels, kind and command line, the runtime park lists, and the two level
// tests of the active and moved lists (the level state routines belong to
// the displays). The displays install the console's side; tests a fake.
//
// Lock: Lock() returns the context lock. Every call after the "needs the
// lock" line needs it held by the caller; the flexi lists hold it for
// ForEachCueListChannel and IsPatched too (they read the show). GUI thread.

#include <functional>

class ChannelLevelListC;
class ParamLevelC;
class TrackedMutexC;

class IFlexiChannelSourceC {
public:
    virtual ~IFlexiChannelSourceC() = default;

    // ---- no lock ----
    // The context lock; null when there is none.
    virtual TrackedMutexC* Lock() = 0;
    // The show's channel count; 0 without a show.
    virtual int ChannelCount() = 0;
    // Calls add for every channel of every cue list's channel list, the
    // lists in number order.
    virtual void ForEachCueListChannel(const std::function<void(int channel)>& add) = 0;
    // The channel has at least one patch entry.
    virtual bool IsPatched(int channel) = 0;

    // ---- needs the lock ----
    // The own command context's current selection; null for none.
    virtual const ChannelLevelListC* Selection() = 0;
    // The channel levels of the own context's current target, with or
    // without tracking; null for none.
    virtual const ChannelLevelListC* TargetLevels(bool tracking) = 0;
    // The runtime data's level list of a change kind (14, 22); null for none.
    virtual const ChannelLevelListC* RuntimeList(int changeKind) = 0;
    // The own context's kind; -1 without one.
    virtual int ContextKind() = 0;
    // The own command line holds at least one channel.
    virtual bool CommandLineHoldsChannels() = 0;
    // An intensity entry that makes its channel active (a level above 0,
    // or one of the live sources that count as active).
    virtual bool IsActiveIntensity(const ParamLevelC& intensity) = 0;
    // An entry whose state colour marks it as moved.
    virtual bool IsMovedEntry(const ParamLevelC& entry) = 0;
};
