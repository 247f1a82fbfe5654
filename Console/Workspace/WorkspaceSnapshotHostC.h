#pragma once
// The workspace manager as its snapshots see it (ISnapshotWorkspaceC): its
// CIA, module slots and combined module, areas and tabs, the display
// factory, the channel view and the hooks of the area group. Made by the
// manager for each record or recall. GUI thread.

#include "Console/Workspace/ISnapshotWorkspaceC.h"

class WorkspaceManagerC;

class WorkspaceSnapshotHostC : public ISnapshotWorkspaceC {
public:
    explicit WorkspaceSnapshotHostC(WorkspaceManagerC& manager) : m_manager(manager) {}

    bool IsCIALarge() const override;
    void ToggleCIASize() override;
    int GetContextKind() const override;
    int GetChannelViewKind() const override;
    void SetChannelViewKind(int kind) override;
    void CheckCursorModeExit() override;

    IDisplayC* GetModuleSlot(int slot) const override;
    bool OpenFaderModule(int slot, int type) override;
    void CloseFaderModule(int slot) override;
    IDisplayC* GetCombinedModule() const override;
    bool IsCombinedModuleShown() const override;
    void HideCombinedModule() override;
    bool IsPairExpanded() const override;
    bool IsPairTop() const override;
    TObjectId GetSavedFaderTarget() const override;
    int GetSavedFaderPage() const override;
    void SetSavedFader(const TObjectId& target, int page) override;
    void ShowCombinedModule(IDisplayC* module, bool expand, bool top) override;

    std::vector<IWorkspaceAreaC*> GetSnapshotAreas() const override;
    std::vector<IDisplayC*> GetRecordedDisplays(IWorkspaceAreaC* area, IDisplayC*& current) const override;
    int GetActiveTabNumber() const override;
    IDisplayC* FindDisplayByNumber(int number) const override;
    IWorkspaceAreaC* FindAreaByMonitor(int monitor) const override;
    IWorkspaceAreaC* AreaForNewDisplay() const override;
    void CloseAllDisplays() override;
    IDisplayC* AddRecordedDisplay(IWorkspaceAreaC* area, int type, int number) override;
    void SelectTab(IWorkspaceAreaC* area, IDisplayC* display) override;
    bool ShowDisplayByNumber(int number) override;

    int GetGroupSize() const override;
    void DissolveGroup() override;
    void ExtendGroup() override;
    void ToggleGroupExpanded() override;

    std::string GetSheetName(IDisplayC* editor) const override;
    void LoadSheet(IDisplayC* editor, const std::string& name) override;

private:
    WorkspaceManagerC& m_manager;
};
