#pragma once
// What the show storage needs of the show data root: its lists by kind, the
// patch, the show information, the event log sink, the message log and the level reference
// refresh after a load. The show data root implements it; every getter of a
// list the root always holds returns that list (the macro list is null until
// the macro player sets it; the patch and the show information are null when
// the root has none).
//
// Called under the context lock or on the GUI thread, like the show data.

class CueListsC;
class CurveListC;
class EffectListC;
class FaderPagesC;
class FixtureDescListC;
class GroupListC;
class IEventLogSinkC;
class IPatchStorageC;
class IShowInformationC;
class MessageLog;
class MacroListC;
class PaletteListC;
class ParameterTypeTableC;
class PresetListC;
class ShowControlListC;
class SnapshotListC;
class SubMasterListC;
class SystemSettingsC;

class IShowStorageRootC {
public:
    virtual ~IShowStorageRootC() = default;

    virtual CueListsC* GetCueLists() = 0;
    virtual GroupListC* GetGroupList() = 0;
    virtual SubMasterListC* GetSubMasterList() = 0;
    virtual PresetListC* GetPresetList() = 0;
    virtual PaletteListC* GetPaletteList() = 0;
    virtual MacroListC* GetMacroList() = 0;
    virtual EffectListC* GetEffectList() = 0;
    virtual SnapshotListC* GetSnapshotList() = 0;
    virtual CurveListC* GetCurveList() = 0;
    virtual ShowControlListC* GetShowControlList() = 0;
    virtual FixtureDescListC* GetFixtureLibrary() = 0;
    virtual SystemSettingsC* GetSystemSettings() = 0;
    virtual FaderPagesC* GetFaderPages() = 0;
    virtual ParameterTypeTableC* GetParameterTypeTable() = 0;
    virtual IPatchStorageC* GetPatchStorage() = 0;
    virtual IShowInformationC* GetShowInformation() = 0;
    virtual IEventLogSinkC* GetEventLogSink() = 0;
    // The message log the storage reports its state to (null: none).
    virtual MessageLog* GetMessageLog() = 0;
    // Brings the stored level lists' channel references up to date after a
    // load.
    virtual void RefreshLevelReferences() = 0;
};
