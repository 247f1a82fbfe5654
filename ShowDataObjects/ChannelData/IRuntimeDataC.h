#pragma once
// The engine's run-time state as the show storage uses it: the parked,
// scaled parked and manual levels, the parked addresses, the playbacks with
// their levels, the users, the submaster and grandmaster fader entries, and
// the whole stage state. Reached through the context accessor with the
// context lock held; every operation needs that lock held by the caller.
// The engine implements it (the channel level functions extend it with what
// they read; the command engine adds its own view below). A getter returns
// null when the list does not exist.

#include "ShowDataObjects/ChannelData/IContextC.h"

class ChannelLevelListC;
class IPatchManagerC;
class IShowControlC;
class ShowObjectC;
class ShowObjectListC;
class TambFile;

class IRuntimeDataC {
public:
    virtual ~IRuntimeDataC() = default;

    // Stores or loads the whole run-time state (the show's stage data,
    // object type 28).
    virtual void Serialize(TambFile& archive) = 0;
    // Change kind 14.
    virtual ChannelLevelListC* GetParkedLevels() = 0;
    // Change kind 22.
    virtual ChannelLevelListC* GetScaledParkedLevels() = 0;
    // The numbered list of parked addresses (change kind 35).
    virtual ShowObjectListC* GetParkedAddresses() = 0;
    // Change kind 23.
    virtual ChannelLevelListC* GetManualLevels() = 0;
    // The level list of that playback.
    virtual ChannelLevelListC* GetPlaybackLevels(double playback) = 0;
    // Tells the engine that a level list of the change kind was replaced
    // (the storage passes the previous manual levels, kind 23, after
    // clearing or reloading the manual list).
    virtual void ReportLevelChange(ChannelLevelListC* levels, int changeKind, bool flag) = 0;
    // The fader-pot record's lists: submaster fader entries, grandmaster
    // fader entries, playbacks.
    virtual ShowObjectListC* GetSubmasterFaders() = 0;
    virtual ShowObjectListC* GetGrandmasterFaders() = 0;
    virtual ShowObjectListC* GetPlaybacks() = 0;
    // Rebuilds the engine's run-time references after a show was loaded.
    virtual void AfterLoad(bool postLoad) = 0;
    // The numbered list of users.
    virtual ShowObjectListC* GetUsers() = 0;
    // The archive routine of one run-time object of the type (21 playback,
    // 22 a playback's level part, 23 user, 26 submaster fader entry, 27
    // grandmaster fader entry).
    virtual void RunTimeObjectSerialize(int objectType, ShowObjectC& object, TambFile& archive) = 0;

    // ---- the command engine's view; defaults for a state without them --------------
    // The level list of an output stage 0..3.
    virtual ChannelLevelListC* GetOutputList(int stage) { return nullptr; }
    // Channel parameters changed in Live that no record took over yet.
    virtual ChannelLevelListC* GetChangedChannelList() { return nullptr; }
    // The captured channels.
    virtual ChannelLevelListC* GetMarkedChannelList() { return nullptr; }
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
