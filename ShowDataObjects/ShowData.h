#pragma once
// The root of the show in memory. It makes and owns one list object per
// kind of show object (cue lists, groups, submasters, presets, palettes,
// patch, show-control lists, snapshots, curves, effects, system settings,
// fader pages), the universes definition with its own lock, the parameter
// type table and the fixture library; it holds the macro list (owned by the
// macro player). It collects the change reports of its lists into one
// changed flag, which the dispatch hands on to the registered listeners.
//
// The root is never made by itself: the show document derives from it,
// passes its two interfaces and implements Shutdown.
//
// Change collection: the cue lists, groups, snapshots, curves, palettes,
// presets, submasters, effects, system settings, fader pages and the macro
// list report to the root, which then only sets its changed flag. Changes of
// the patch, the show-control lists, the universes definition and the
// fixture library do not set it.
//
// Concurrency: everything runs under the context lock (the GUI thread or the
// fade thread), except the universes definition, which the network output
// shares: every access goes through GetUniversesDefinition (which takes the
// "ShowData Univ" lock) and ends with ReleaseUniversesDefinition. The
// destructor holds the same lock while it deletes the lists.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ShowDataObjects/ChannelData/ChannelLevelRefresherC.h"
#include "ShowDataObjects/Core/ChangeNotifierC.h"
#include "ShowDataObjects/Core/ChangeSinkC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Cues/ICueListRootC.h"
#include "ShowDataObjects/Patch/FixtureLibraryPatchListenerC.h"
#include "ShowDataObjects/Patch/UniversesDefinitionHolderC.h"

class ChannelLevelRefreshC;

namespace Platform {
class IClockC;
}

class ShowData : public IShowDataC, public ChangeSinkC, public ChangeNotifierC, public ICueListRootC {
public:
    // Makes every list (the curves and effects with their built-in sets) and
    // loads the default fader pages. The interfaces are the document's and
    // are not owned; clock stamps the dispatches (null: the system clock).
    ShowData(IShowFileC* showFile, IShowInformationC* showInformation, Platform::IClockC* clock = nullptr);
    // Deletes every list under the universes lock (label "dtor"); the macro
    // list is left to its owner.
    ~ShowData() override;
    ShowData(const ShowData&) = delete;
    ShowData& operator=(const ShowData&) = delete;

    // ---- the show ---------------------------------------------------------------
    // The list getters expect the caller to hold the context lock (a
    // debug build logs a caller that does not: MutexLogC::CheckHeld).
    void ClearShow(bool suspendStorage) override;
    void ClearPatch() override;

    SubMasterC* FindSubMaster(double number, bool create) override;
    SubMasterListC* GetSubMasterList() override;
    GroupC* FindGroup(double number, bool create) override;
    GroupListC* GetGroupList() override;
    PresetC* FindPreset(double number, bool create) override;
    PresetListC* GetPresetList() override;
    PaletteC* FindPalette(const TObjectId& id, bool create) override;
    PaletteKindListC* FindPaletteKindList(double kind, bool create) override;
    PaletteListC* GetPaletteList() override;
    TargetC* FindCue(const TObjectId& id, bool create) override;
    CueListC* FindCueList(double number, bool create) override;
    CueListsC* GetCueLists() override;
    bool ComputeCueLevels(const TObjectId& id, ChannelLevelListC& out) override;
    MacroListC* GetMacroList() override;
    void SetMacroList(MacroListC* list) override;
    EffectListC* GetEffectList() override;
    EffectC* FindEffect(double number, bool create) override;
    SnapshotDataC* FindSnapshot(double number, bool create) override;
    SnapshotListC* GetSnapshotList() override;
    CurveC* FindCurve(double number, bool create) override;
    CurveListC* GetCurveList() override;
    PatchCollectionC* GetPatch() override { return m_patch.get(); }
    ShowControlListC* GetShowControlList() override;
    EventListC* FindShowControlList(const TObjectId& id, bool create) override;
    ShowEventC* FindShowControlEvent(const TObjectId& id, bool create) override;
    UniversesDefinitionC* GetUniversesDefinition(const char* ownerLabel) override;
    void ReleaseUniversesDefinition() override;
    FixtureDescListC* GetFixtureLibrary() override { return m_fixtureLibraryInUse; }
    // The fixture library the show uses in place of its own (not owned; it
    // must outlive the root); null restores the root's own. A scratch root
    // borrows the live show's library this way.
    void SetFixtureLibrary(FixtureDescListC* library)
    {
        m_fixtureLibraryInUse = library != nullptr ? library : m_fixtureLibrary.get();
    }
    SystemSettingsC* GetSystemSettings() override { return m_systemSettings.get(); }
    ChannelLevelListC* GetTargetChannelList(int targetType, const TObjectId& id, bool create,
                                            bool levelsToo) override;
    ChannelLevelListC* GetTargetLevelList(int targetType, const TObjectId& id, bool create) override;
    ParamLevelC* FindTargetChannelLevel(int targetType, const TObjectId& id, const ParamLevelC& templateEntry,
                                        bool create, bool tracked) override;
    ShowObjectC* FindTarget(int targetType, const TObjectId& id, bool create, bool withPart) override;
    IShowFileC* GetShowFileInterface() override { return m_showFile; }
    IShowInformationC* GetShowInformation() override { return m_showInformation; }

    // ---- changes ------------------------------------------------------------------
    // Flushes every list's pending changes in a fixed order, then
    // DispatchChangeListeners. Every change set of the show bumps one dirty
    // count when it records a change: while the count has not moved since
    // the last dispatch, the lists are not walked (none holds a change).
    void DispatchAllChanges() override;
    // How often the show's change sets recorded a change (wraps; compare
    // for equality only).
    std::uint64_t GetDirtyCount() const { return m_dirtyCount; }
    // Appends the listener unless it is listed already.
    void AddChangeListener(IShowChangeListenerC* listener) override;
    // When changed: tells every listener in order, stamps the dispatch time
    // and clears the flag.
    void DispatchChangeListeners();
    bool IsChanged() const { return m_changed; }
    std::uint32_t GetLastDispatchTime() override { return m_lastDispatchTime; }
    void MarkChanged() override { m_changed = true; }
    // A report of an owned list: sets the changed flag.
    void OnChange(double key, double listNumber, int changeCode) override;

    // ---- services -------------------------------------------------------------------
    MessageLog* GetMessageLog() override { return nullptr; }
    void SetMessageLog(MessageLog* log) override {}
    ParameterTypeTableC* GetParameterTypeTable() override { return m_parameterTypes; }
    // Replaces the pointer; the table made here stays owned by the root.
    void SetParameterTypeTable(ParameterTypeTableC* table) override { m_parameterTypes = table; }
    void ApplyPatchChanges(const ChannelLevelListC* channels) override;
    void RefreshLevelReferences() override;
    bool RefreshChangedReferences() override;
    FaderPagesC* GetFaderPages() override;
    void SetEventLogSink(IEventLogSinkC* sink) override { m_eventLogSink = sink; }
    IEventLogSinkC* GetEventLogSink() override { return m_eventLogSink; }

    // The fixture library's listener of the patch, registered with the patch
    // from the start.
    INotifyC* GetFixtureLibraryPatchListener() { return m_libraryPatchListener.get(); }

    // The channel level functions that ApplyPatchChanges and
    // RefreshLevelReferences call. The root's own refresher (with the show's
    // colour model) serves unless another is set; null restores it.
    void SetChannelLevelRefresh(ChannelLevelRefreshC* refresh);
    // The channel level functions in use (never null).
    ChannelLevelRefreshC& GetChannelLevelRefresh() { return *m_levelRefresh; }

    // The colour model that ties each fixture's colour parameters together.
    ColorModelC& GetColorModel() { return m_refresher.GetColorModel(); }
    ColorModelC* FindColorModel() override { return &GetColorModel(); }
    void UpdateChannelTimestamps(ChannelLevelListC* levels) override;

    // ---- what the cue lists ask of the root -------------------------------------------
    double GetParameterHome(const ChannelLevelC* record, int channel, int type) override;
    // The parameter types linked to a channel's parameter by its colour system.
    void FindSystem(int channel, int type, std::set<int>& types, bool allowBuiltIn) override;

private:
    // Every stored level list that may refer to a palette or preset: the
    // submasters', the cues' (with each list's base), the presets' and the
    // palettes'.
    void ForEachReferringList(const std::function<void(ChannelLevelListC&)>& visit);
    // True when a change set recorded a change since the last call (the
    // first call: true); notes the count as seen.
    bool TakeDirty();

    // Declared first so that it goes last: the lists are deleted under its
    // lock.
    UniversesDefinitionHolderC m_universes;
    std::unique_ptr<GroupListC> m_groups;
    std::unique_ptr<SubMasterListC> m_subMasters;
    std::unique_ptr<CueListsC> m_cueLists;
    std::unique_ptr<PresetListC> m_presets;
    std::unique_ptr<PaletteListC> m_palettes;
    std::unique_ptr<PatchCollectionC> m_patch;
    std::unique_ptr<ShowControlListC> m_showControl;
    std::unique_ptr<SnapshotListC> m_snapshots;
    std::unique_ptr<CurveListC> m_curves;
    std::unique_ptr<FixtureDescListC> m_fixtureLibrary;
    FixtureDescListC* m_fixtureLibraryInUse = nullptr;
    std::unique_ptr<FixtureLibraryPatchListenerC> m_libraryPatchListener;
    std::unique_ptr<SystemSettingsC> m_systemSettings;
    MacroListC* m_macroList;
    std::unique_ptr<EffectListC> m_effects;
    std::unique_ptr<ParameterTypeTableC> m_ownParameterTypes;
    ParameterTypeTableC* m_parameterTypes;
    IShowFileC* m_showFile;
    IShowInformationC* m_showInformation;
    std::vector<IShowChangeListenerC*> m_listeners;
    std::unique_ptr<FaderPagesC> m_faderPages;
    bool m_changed;
    // Bumped by every change set of the show (the lists' sets hold its
    // address); the value DispatchAllChanges saw last.
    std::uint64_t m_dirtyCount = 1;
    std::uint64_t m_dispatchedCount = 0;
    std::uint32_t m_lastDispatchTime;
    IEventLogSinkC* m_eventLogSink;
    Platform::IClockC* m_clock;
    ChannelLevelRefresherC m_refresher;
    ChannelLevelRefreshC* m_levelRefresh;
};
