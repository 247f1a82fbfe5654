#pragma once
// The workspace as its snapshots record and recall it (WorkspaceSnapshotC):
// the CIA size, the fader-module slots and the combined module, the areas
// with their displays, the area group, the channel view and the command
// context's kind. The workspace manager's side is WorkspaceSnapshotHostC;
// the fuzz target and tests answer it with fakes. GUI thread.

#include "ShowDataObjects/Core/TObjectId.h"

#include <string>
#include <vector>

class IDisplayC;
class IWorkspaceAreaC;

class ISnapshotWorkspaceC {
public:
    static constexpr int MODULE_SLOTS = 3;

    virtual ~ISnapshotWorkspaceC() = default;

    // ---- the CIA and the command context ----
    virtual bool IsCIALarge() const = 0;
    virtual void ToggleCIASize() = 0;
    // The console's command context kind (6 live).
    virtual int GetContextKind() const = 0;
    // The view the channel displays follow (6 live, 1 cues, ...).
    virtual int GetChannelViewKind() const = 0;
    virtual void SetChannelViewKind(int kind) = 0;
    // Leaves cursor mode as a changed command line would.
    virtual void CheckCursorModeExit() = 0;

    // ---- fader modules ----
    // The module of slot 0..2; null when the slot is empty.
    virtual IDisplayC* GetModuleSlot(int slot) const = 0;
    virtual bool OpenFaderModule(int slot, int type) = 0;
    virtual void CloseFaderModule(int slot) = 0;
    // The combined module of the pair (null: none), whether it is shown,
    // and the pair's expand and top flags.
    virtual IDisplayC* GetCombinedModule() const = 0;
    virtual bool IsCombinedModuleShown() const = 0;
    virtual void HideCombinedModule() = 0;
    virtual bool IsPairExpanded() const = 0;
    virtual bool IsPairTop() const = 0;
    // The fader target and page the combined module keeps for its saved
    // view.
    virtual TObjectId GetSavedFaderTarget() const = 0;
    virtual int GetSavedFaderPage() const = 0;
    virtual void SetSavedFader(const TObjectId& target, int page) = 0;
    // Shows the combined module for the slot's module, the saved target
    // kept.
    virtual void ShowCombinedModule(IDisplayC* module, bool expand, bool top) = 0;

    // ---- areas and displays ----
    virtual std::vector<IWorkspaceAreaC*> GetSnapshotAreas() const = 0;
    // The displays a snapshot records of the area (its tabs, or the listed
    // displays of a linked area) and the current one among them.
    virtual std::vector<IDisplayC*> GetRecordedDisplays(IWorkspaceAreaC* area, IDisplayC*& current) const = 0;
    // The active area's current display's number while the area is
    // visible; 0 otherwise.
    virtual int GetActiveTabNumber() const = 0;
    virtual IDisplayC* FindDisplayByNumber(int number) const = 0;
    virtual IWorkspaceAreaC* FindAreaByMonitor(int monitor) const = 0;
    virtual IWorkspaceAreaC* AreaForNewDisplay() const = 0;
    // Closes and deletes every display of every area's tabs.
    virtual void CloseAllDisplays() = 0;
    // A display of the type as a new tab of the area, with the number when
    // it is free and in 1..511 (else a free one), added to the area and
    // registered; null for a type that cannot be made there.
    virtual IDisplayC* AddRecordedDisplay(IWorkspaceAreaC* area, int type, int number) = 0;
    virtual void SelectTab(IWorkspaceAreaC* area, IDisplayC* display) = 0;
    virtual bool ShowDisplayByNumber(int number) = 0;

    // ---- the area group ----
    // The number of grouped areas, negative when the group is not expanded.
    virtual int GetGroupSize() const = 0;
    virtual void DissolveGroup() = 0;
    virtual void ExtendGroup() = 0;
    virtual void ToggleGroupExpanded() = 0;

    // ---- the magic sheet editor ----
    virtual std::string GetSheetName(IDisplayC* editor) const = 0;
    virtual void LoadSheet(IDisplayC* editor, const std::string& name) = 0;
};
