#pragma once
// The workspace's side of the area group (IAreaGroupHostC): the linked
// displays come from the display factory, commands go to the console's own
// user, and the current channel, target and command-line text are read from
// the console's context through the display services. Tests replace the
// readings with the functions below. GUI thread only.

#include "Console/Workspace/IAreaGroupHostC.h"

#include <functional>

class WorkspaceManagerC;

class WorkspaceGroupHostC : public IAreaGroupHostC {
public:
    explicit WorkspaceGroupHostC(WorkspaceManagerC& workspace) : m_workspace(workspace) {}

    IWorkspaceAreaC* GetActiveArea() const override;
    IDisplayC* CreateLinkedDisplay(IWorkspaceAreaC* area) override;
    void RegisterDisplay(IDisplayC* display) override;
    void UnregisterDisplay(IDisplayC* display) override;
    bool ShowDisplayByNumber(int number) override;
    void QueueResetKey() override;
    void QueueText(const QString& text) override;
    GroupCurrentObjectC CurrentObject() const override;
    // The command line's state is not read yet: never the address state,
    // no address entered.
    bool IsAddressState() const override { return false; }
    int LastAddress() const override { return -1; }
    int ParameterKind(int parameter) const override;
    // The own user's command-line text (empty without a command line).
    QString CommandLineText() const;

    // Readings that replace the console's (null: the console's).
    std::function<GroupCurrentObjectC()> currentObject;
    std::function<QString()> commandLineText;

private:
    WorkspaceManagerC& m_workspace;
};
