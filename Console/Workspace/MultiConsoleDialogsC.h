#pragma once
// The home of the multi-console dialogs on the workspace side: what they
// share (the context wrapper, the data-change notifier, area 0 and the
// workspace's modal mode, whether a Network Mode dialog is open) and the
// openings the context wrapper asks for (IMultiConsoleDialogsC). It keeps
// the connection dialog, which shows itself again while the console has
// no master.
//
// GUI thread only; no lock.

#include "Console/Core/IMultiConsoleDialogsC.h"

#include <QPointer>

class ContextWrapperC;
class DataNotifierC;
class DialogMCInfoDisconnect;
class QWidget;
class WorkspaceManagerC;

class MultiConsoleDialogsC : public IMultiConsoleDialogsC {
public:
    // The workspace may be null (then no dialog can run: runModal gives -1).
    explicit MultiConsoleDialogsC(WorkspaceManagerC* workspace);
    ~MultiConsoleDialogsC() override;
    MultiConsoleDialogsC(const MultiConsoleDialogsC&) = delete;
    MultiConsoleDialogsC& operator=(const MultiConsoleDialogsC&) = delete;

    // ---- IMultiConsoleDialogsC (from the event loop) ----------------------------------------
    void OpenConnectionDialog() override;
    bool ConfirmShowRequest() override;
    void OpenNetworkMode() override;

    // ---- what the dialogs share ---------------------------------------------------------------
    // Null without a workspace or before the console core made it.
    ContextWrapperC* Wrapper() const;
    DataNotifierC* Notifier() const;
    // Area 0's window: the dialogs' parent and place; null when none.
    QWidget* FirstAreaWindow() const;
    // The CIA's height as it is now (open when there is no CIA yet).
    int CIAHeight() const;
    bool HasWorkspace() const { return m_workspace != nullptr; }
    // The workspace's modal mode around a dialog's loop (with the dialog as
    // its focus widget).
    void SetModalMode(bool on, QWidget* dialog);
    // Only one Network Mode dialog is open at a time.
    bool IsNetworkModeOpen() const { return m_networkModeOpen; }
    void SetNetworkModeOpen(bool open) { m_networkModeOpen = open; }
    // The connection dialog once made (null before).
    DialogMCInfoDisconnect* ConnectionDialog() const;
    // Deletes the connection dialog (the workspace's teardown).
    void Close();

private:
    WorkspaceManagerC* m_workspace;
    bool m_networkModeOpen = false;
    QPointer<DialogMCInfoDisconnect> m_connectionDialog;
};
