/*
 * Opens the multi-console dialogs on request and lends them what they share of the workspace. Each
 * dialog is handed this object and asks it for the wrapper, the notifier, the first area's window
 * and the modal mode. The connection dialog is kept between openings, while the other two live on
 * the stack for one modal run.
 */
#include "Console/Workspace/MultiConsoleDialogsC.h"

#include "Console/Workspace/CIAManagerC.h"
#include "Console/Workspace/DialogMCInfoDisconnect.h"
#include "Console/Workspace/DialogMasterSelect.h"
#include "Console/Workspace/DialogShowRequestConfirmation.h"
#include "Console/Workspace/IWorkspaceAreaC.h"
#include "Console/Workspace/WorkspaceManagerC.h"

MultiConsoleDialogsC::MultiConsoleDialogsC(WorkspaceManagerC* workspace) : m_workspace(workspace) {}

MultiConsoleDialogsC::~MultiConsoleDialogsC() { Close(); }

// The QPointer turns null when the dialog is destroyed elsewhere, so the delete then gets null and
// a repeated call does nothing. The destructor calls this too, because the dialog was built with a
// reference to this object.
void MultiConsoleDialogsC::Close()
{
    // The dialog is a child of area 0's window, which may have gone first.
    delete m_connectionDialog.data();
    m_connectionDialog = nullptr;
}

DialogMCInfoDisconnect* MultiConsoleDialogsC::ConnectionDialog() const { return m_connectionDialog.data(); }

ContextWrapperC* MultiConsoleDialogsC::Wrapper() const
{
    return m_workspace != nullptr ? m_workspace->GetCore().GetWrapper() : nullptr;
}

DataNotifierC* MultiConsoleDialogsC::Notifier() const
{
    return m_workspace != nullptr && Wrapper() != nullptr ? &m_workspace->GetCore().GetNotifier() : nullptr;
}

QWidget* MultiConsoleDialogsC::FirstAreaWindow() const
{
    if (m_workspace == nullptr || m_workspace->GetAreas().empty())
        return nullptr;
    return m_workspace->GetAreas().front()->GetWindow();
}

int MultiConsoleDialogsC::CIAHeight() const
{
    const CIAManagerC* cia = m_workspace != nullptr ? m_workspace->GetCIAManager() : nullptr;
    return cia != nullptr ? cia->GetCIAHeight() : CIAManagerC::CIAHeightFor(true);
}

void MultiConsoleDialogsC::SetModalMode(bool on, QWidget* dialog)
{
    if (m_workspace != nullptr)
        m_workspace->SetModalMode(on, true, dialog);
}

void MultiConsoleDialogsC::OpenConnectionDialog()
{
    if (m_connectionDialog == nullptr)
        m_connectionDialog = new DialogMCInfoDisconnect(*this, nullptr);
    m_connectionDialog->StartUp();
}

bool MultiConsoleDialogsC::ConfirmShowRequest()
{
    DialogShowRequestConfirmation dialog(*this, nullptr);
    // Any other result counts as a refusal, including the -1 of a dialog that could not run.
    return dialog.runModal() == QDialog::Accepted;
}

void MultiConsoleDialogsC::OpenNetworkMode()
{
    if (m_networkModeOpen)
        return;
    DialogMasterSelect dialog(*this, nullptr);
    dialog.runModal();
}
