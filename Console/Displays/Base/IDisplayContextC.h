#pragma once
// What the displays that show levels (the channel grids, the CIA's panels)
// read of the console user's command context and of the live playback
// state, and what they ask of the console: the context lock, the show, the
// context's kind, selection and target, the live and parked levels, the
// channel's fixture kind, the target's levels and the command line's
// channels (for the flexi lists), the linked displays, and the
// command queue. The workspace installs the console's side
// (ConsoleDisplayContextC, Console/Displays/Grids) in the display services;
// tests install a fake. The bodies are the plain default of a console
// without a context: no show, nothing selected, live or parked.
//
// Lock: Lock() returns the context lock. Every call between the "needs the
// lock" line and the next comment line needs it held by the caller; the
// others take it themselves or need none. GUI thread.

#include "ShowDataObjects/Core/TObjectId.h"

#include <cstdint>

class ChannelLevelC;
class ChannelLevelListC;
class CommandItemListC;
class IDisplayC;
class IShowDataC;
class ShowObjectListC;
class TrackedMutexC;

class IDisplayContextC {
public:
    // The runtime's lists of parked and scaled-parked levels.
    static constexpr int CHANGE_KIND_PARK = 14;
    static constexpr int CHANGE_KIND_SCALED_PARK = 22;

    virtual ~IDisplayContextC() = default;

    // The context lock; null when there is none.
    virtual TrackedMutexC* Lock() { return nullptr; }
    // Brings the references of mode M's target up to the show (takes the
    // lock itself).
    virtual void RefreshReferences(int mode, const TObjectId& target)
    {
        (void)mode;
        (void)target;
    }

    // ---- needs the lock ----
    // The show data root (null: none).
    virtual IShowDataC* Show() { return nullptr; }
    // The own context's kind (the display mode it works in); -1 without one.
    virtual int ContextKind() { return -1; }
    // The own context's kind was entered from a list display.
    virtual bool IsKindFromList() { return false; }
    // The channel of the current entry of the own selection; -1 for none.
    virtual int SelectionChannel() { return -1; }
    // The context keeps the display's previous target (its current target
    // is not taken over).
    virtual bool KeepsTarget() { return true; }
    virtual TObjectId CurrentTarget() { return TObjectId(-1.0, -1.0, -1.0); }
    // The own context's current cue, in any kind: the cue of the command
    // in progress, the context's own when it works on cues, else the user's
    // last cue, the playbacks' last cue or the first cue of the list.
    virtual TObjectId CurrentCue() { return CurrentTarget(); }
    // The own user's last and current selection; the runtime's highlight
    // list; null when there is none.
    virtual const ChannelLevelListC* LastSelection() { return nullptr; }
    virtual const ChannelLevelListC* Selection() { return nullptr; }
    virtual const ChannelLevelListC* Highlight() { return nullptr; }
    // The runtime's level list of a change kind (14 park, 22 scaled park);
    // null when there is none.
    virtual const ChannelLevelListC* RuntimeList(int changeKind)
    {
        (void)changeKind;
        return nullptr;
    }
    // The display state of the channel's live levels in the own context,
    // written into out (emptied when nothing came out); false when the live
    // list does not hold the channel.
    virtual bool LiveState(int channel, ChannelLevelC& out)
    {
        (void)channel;
        (void)out;
        return false;
    }
    // A count that moves whenever the live levels may have changed, written
    // into version; false when the context keeps no such count (every
    // refresh then reads the live levels). Needs the lock.
    virtual bool LiveLevelsVersion(std::uint64_t& version)
    {
        (void)version;
        return false;
    }
    // The channel is a conventional light (else a moving light).
    virtual bool IsConventional(int channel)
    {
        (void)channel;
        return true;
    }
    // The channel levels of the own context's current target, with or
    // without tracking; null for none.
    virtual const ChannelLevelListC* TargetLevels(bool tracking)
    {
        (void)tracking;
        return nullptr;
    }
    // The own command line holds at least one channel.
    virtual bool CommandLineHoldsChannels() { return false; }
    // The runtime's parked output addresses (ParkedAddressC entries keyed
    // by address); null when there is none.
    virtual const ShowObjectListC* ParkedAddresses() { return nullptr; }
    // The command being typed in the own context targets output addresses
    // (its selection then holds addresses).
    virtual bool TargetsAddresses() { return false; }
    // ---- no lock ----
    // The display that holds a grid was resized, zoomed or followed a
    // channel: the workspace brings its linked displays along.
    virtual void UpdateLinkedDisplay(IDisplayC* display) { (void)display; }
    virtual void ZoomLinkedDisplays(IDisplayC* display) { (void)display; }
    virtual void SyncLinkedDisplays(IDisplayC* display, int channel)
    {
        (void)display;
        (void)channel;
    }
    // Queues the reset of the command line ("_RESET_COMMAND"), or a
    // command of the kind, as the console's own user.
    virtual void QueueResetCommand() {}
    virtual void QueueCommands(const CommandItemListC& items, int commandKind)
    {
        (void)items;
        (void)commandKind;
    }
};
