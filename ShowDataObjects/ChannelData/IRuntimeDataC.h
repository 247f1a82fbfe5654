#pragma once
// The engine's live playback state as the show storage and the channel
// level functions use it: the park, scaled-park and manual lists, the level
// store with the parked addresses, the playbacks' level lists, the fader
// pots, the users and the whole stage state (record 28). Reached through the
// context accessor with the context lock held; every operation needs that
// lock held by the caller. The engine implements it (RuntimeDataC). A getter
// returns null when the list does not exist.

#include "ShowDataObjects/ChannelData/IContextC.h"

class ChannelLevelListC;
class IFaderPotSetC;
class ILevelStoreC;
class IPatchManagerC;
class IShowControlC;
class ParamLevelC;
class ShowObjectC;
class ShowObjectListC;
class TambFile;

class IRuntimeDataC {
public:
    virtual ~IRuntimeDataC() = default;

    // Stores or loads the stage data (object type 28); false when the
    // object could not be begun or a load failed.
    virtual bool Serialize(TambFile& archive) = 0;
    // Change kind 14.
    virtual ChannelLevelListC* GetParkList() = 0;
    // Change kind 22.
    virtual ChannelLevelListC* GetScaledParkList() = 0;
    // The live level lists, with the parked addresses.
    virtual ILevelStoreC* GetLevelStore() { return nullptr; }
    // Change kind 23.
    virtual ChannelLevelListC* GetManualList() = 0;
    // The same under its former name, for the command context until it
    // moves to GetManualList.
    ChannelLevelListC* GetManualLevels() { return GetManualList(); }
    // The level list of playback 0..30 (null for any other number).
    virtual ChannelLevelListC* GetPlaybackLevelList(double playback) = 0;
    // The level list of an output stage 0..3.
    virtual ChannelLevelListC* GetOutputList(int stage) { return nullptr; }
    // Re-evaluates every entry of the list as a source of the change kind
    // and number (old and new entries alike).
    virtual void RegisterList(const ChannelLevelListC* list, int changeKind, int number);
    // Re-evaluates the entry's channel parameter as a source of the kind
    // and number; nothing here.
    virtual void RegisterEntry(const ParamLevelC& entry, int changeKind, int number) {}
    // The fader pots: playbacks, submaster and grand-master faders.
    virtual IFaderPotSetC* GetFaderPots() { return nullptr; }
    // Rebuilds the live references after a show was loaded: with full the
    // pots are loaded and fired again; the live lists are registered again.
    virtual void Reapply(bool full) {}
    // The numbered list of users (null without one).
    virtual ShowObjectListC* GetUserList() = 0;
    // The archive routine of one run-time object of the type (21 playback,
    // 22 a playback's level part, 23 user, 26 submaster fader, 27 grand
    // master fader); false when the load failed.
    virtual bool RunTimeObjectSerialize(int objectType, ShowObjectC& object, TambFile& archive) = 0;

    // Channel parameters changed in Live that no record took over yet
    // (value kind 1).
    virtual ChannelLevelListC* GetChangedChannelList() { return nullptr; }
    // The captured channels.
    virtual ChannelLevelListC* GetMarkedChannelList() { return nullptr; }
    // While set, manual levels count as held against the playbacks that
    // fire.
    virtual bool IsRestoring() const { return false; }
    virtual void SetRestoring(bool restoring) {}
    virtual IPatchManagerC* GetPatchManager() { return nullptr; }
    virtual void SetPatchManager(IPatchManagerC* manager) {}
    // The context of user 0, which the state uses as its own (null clears).
    virtual void SetOwnContext(IContextC* context) {}
    // Empties every live list and resets the pots and the users.
    virtual void Reset() {}

    // The console core's callback and show-control engine; null until the
    // console core sets them.
    IContextC::IContextCallbackC* GetInputCallback() const { return m_inputCallback; }
    void SetInputCallback(IContextC::IContextCallbackC* callback) { m_inputCallback = callback; }
    IShowControlC* GetShowControl() const { return m_showControl; }
    void SetShowControl(IShowControlC* showControl) { m_showControl = showControl; }

private:
    IContextC::IContextCallbackC* m_inputCallback = nullptr;
    IShowControlC* m_showControl = nullptr;
};
