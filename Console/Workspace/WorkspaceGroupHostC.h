#pragma once
// The workspace's side of the area group (IAreaGroupHostC): the linked
// displays come from the display factory, commands go to the console's own
// user, and the current channel, target and command-line text are read from
// the console's context through the display services. Tests replace the
// readings with the functions below. GUI thread only.

#include "Console/Workspace/IAreaGroupHostC.h"

#include <functional>

class ICommandLineC;
class WorkspaceManagerC;

class WorkspaceGroupHostC : public IAreaGroupHostC {
public:
    // The command line's parser-state code of the address state.
    static constexpr int PARSER_STATE_ADDRESS = 24;

    explicit WorkspaceGroupHostC(WorkspaceManagerC& workspace) : m_workspace(workspace) {}

    IWorkspaceAreaC* GetActiveArea() const override;
    IDisplayC* CreateLinkedDisplay(IWorkspaceAreaC* area) override;
    void RegisterDisplay(IDisplayC* display) override;
    void UnregisterDisplay(IDisplayC* display) override;
    bool ShowDisplayByNumber(int number) override;
    void QueueResetKey() override;
    void QueueText(const QString& text) override;
    GroupCurrentObjectC CurrentObject() const override;
    // The own user's command line is in its address state (parser-state
    // code 24); false without a command line. Takes the context lock.
    bool IsAddressState() const override;
    // In the address state, the highest address of the command in
    // progress's address list, else the address that the context holds as
    // its current target (the address entered last); -1 outside that state
    // or without an address. Takes the context lock.
    int LastAddress() const override;
    int ParameterKind(int parameter) const override;
    // The own user's command-line text (empty without a command line).
    QString CommandLineText() const;

    // Readings that replace the console's (null: the console's).
    std::function<GroupCurrentObjectC()> currentObject;
    std::function<QString()> commandLineText;

private:
    // The own user's command line, or null; needs the context lock.
    static ICommandLineC* OwnCommandLine();

    WorkspaceManagerC& m_workspace;
};
