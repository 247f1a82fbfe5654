#pragma once
// The show data as the rest of the program reaches it: finders that may
// create, getters of the whole lists, the target-type dispatcher, the change
// dispatch and the show-wide services. The show data root (ShowData)
// implements it; the show document derives from the root.
//
// Numbers are doubles (see TObjectId). A finder's create asks the list to
// make the object when it is missing; every finder answers null when the
// object is absent and not created.
//
// Everything runs on the thread that holds the context lock, except the
// universes definition, which has a lock of its own: GetUniversesDefinition
// takes it and ReleaseUniversesDefinition releases it.

#include <cstdint>

class ChannelLevelListC;
class ColorModelC;
class CueListC;
class CueListsC;
class CurveC;
class CurveListC;
class EffectC;
class EffectListC;
class EventListC;
class FaderPagesC;
class FixtureDescListC;
class GroupC;
class GroupListC;
class IEventLogSinkC;
class IShowChangeListenerC;
class IShowFileC;
class IShowInformationC;
class MacroListC;
class MessageLog;
class PaletteC;
class PaletteKindListC;
class PaletteListC;
class ParamLevelC;
class ParameterTypeTableC;
class PatchCollectionC;
class PresetC;
class PresetListC;
class ShowControlListC;
class ShowEventC;
class ShowObjectC;
class SnapshotDataC;
class SnapshotListC;
class SubMasterC;
class SubMasterListC;
class SystemSettingsC;
class TObjectId;
class TargetC;
class UniversesDefinitionC;

class IShowDataC {
public:
    virtual ~IShowDataC() = default;

    // Left to the show document.
    virtual void Shutdown() = 0;
    // Empties the whole show.
    virtual void ClearShow(bool suspendStorage) = 0;
    // Removes every patch entry.
    virtual void ClearPatch() = 0;

    virtual SubMasterC* FindSubMaster(double number, bool create) = 0;
    virtual SubMasterListC* GetSubMasterList() = 0;
    virtual GroupC* FindGroup(double number, bool create) = 0;
    virtual GroupListC* GetGroupList() = 0;
    virtual PresetC* FindPreset(double number, bool create) = 0;
    virtual PresetListC* GetPresetList() = 0;
    // id.number is the palette, id.list its kind.
    virtual PaletteC* FindPalette(const TObjectId& id, bool create) = 0;
    virtual PaletteKindListC* FindPaletteKindList(double kind, bool create) = 0;
    virtual PaletteListC* GetPaletteList() = 0;
    // id.number is the cue, id.list its list, id.part the part.
    virtual TargetC* FindCue(const TObjectId& id, bool create) = 0;
    virtual CueListC* FindCueList(double number, bool create) = 0;
    virtual CueListsC* GetCueLists() = 0;
    // The levels in force at the cue; false when there are none.
    virtual bool ComputeCueLevels(const TObjectId& id, ChannelLevelListC& out) { return false; }
    virtual MacroListC* GetMacroList() = 0;
    virtual void SetMacroList(MacroListC* list) = 0;
    virtual EffectListC* GetEffectList() = 0;
    virtual EffectC* FindEffect(double number, bool create) = 0;
    virtual SnapshotDataC* FindSnapshot(double number, bool create) = 0;
    virtual SnapshotListC* GetSnapshotList() = 0;
    virtual CurveC* FindCurve(double number, bool create) = 0;
    virtual CurveListC* GetCurveList() = 0;
    virtual PatchCollectionC* GetPatch() = 0;
    virtual ShowControlListC* GetShowControlList() = 0;
    // id.list is the show-control list.
    virtual EventListC* FindShowControlList(const TObjectId& id, bool create) = 0;
    // id.number is the event, id.list its show-control list.
    virtual ShowEventC* FindShowControlEvent(const TObjectId& id, bool create) = 0;
    // Takes the universes lock and answers the definition with it held.
    virtual UniversesDefinitionC* GetUniversesDefinition(const char* ownerLabel) = 0;
    virtual void ReleaseUniversesDefinition() = 0;
    virtual FixtureDescListC* GetFixtureLibrary() = 0;
    virtual SystemSettingsC* GetSystemSettings() = 0;
    virtual ChannelLevelListC* GetTargetChannelList(int targetType, const TObjectId& id, bool create,
                                                    bool levelsToo) = 0;
    virtual ChannelLevelListC* GetTargetLevelList(int targetType, const TObjectId& id, bool create) = 0;
    // The target's entry for the template's channel and parameter.
    virtual ParamLevelC* FindTargetChannelLevel(int targetType, const TObjectId& id,
                                                const ParamLevelC& templateEntry, bool create, bool tracked) = 0;
    virtual ShowObjectC* FindTarget(int targetType, const TObjectId& id, bool create, bool withPart) = 0;
    virtual IShowFileC* GetShowFileInterface() = 0;
    virtual IShowInformationC* GetShowInformation() = 0;
    // Flushes every list's pending changes, once per main-loop pass.
    virtual void DispatchAllChanges() = 0;
    // The show document's storage work, once per main-loop pass.
    virtual void ProcessStorage() {}
    virtual void AddChangeListener(IShowChangeListenerC* listener) {}
    virtual MessageLog* GetMessageLog() = 0;
    virtual void SetMessageLog(MessageLog* log) = 0;
    virtual ParameterTypeTableC* GetParameterTypeTable() = 0;
    virtual void SetParameterTypeTable(ParameterTypeTableC* table) = 0;
    // Brings every stored level list up to date with the patch for the
    // channels of the list.
    virtual void ApplyPatchChanges(const ChannelLevelListC* channels) {}
    // Brings the channel references of every stored level list up to date.
    virtual void RefreshLevelReferences() {}
    // When a palette or preset changed since the last dispatch: every stored
    // level that refers to one takes the referred level now (whatever the
    // stamps say) and true is answered; otherwise nothing, false.
    virtual bool RefreshChangedReferences() { return false; }
    // Brings one level list's channel references up to the show's stamp.
    virtual void UpdateChannelTimestamps(ChannelLevelListC* levels) {}
    // The colour model that ties each fixture's colour parameters together
    // (null: the root has none).
    virtual ColorModelC* FindColorModel() { return nullptr; }
    virtual FaderPagesC* GetFaderPages() = 0;
    // The show's change stamp: the millisecond clock value of the last
    // dispatch that found a change.
    virtual std::uint32_t GetLastDispatchTime() { return 0; }
    // The show storage's progress sink (PersistentStorage/IEventLogSinkC.h),
    // set by the console core; the root only keeps it.
    virtual void SetEventLogSink(IEventLogSinkC* sink) = 0;
    virtual IEventLogSinkC* GetEventLogSink() = 0;
};
