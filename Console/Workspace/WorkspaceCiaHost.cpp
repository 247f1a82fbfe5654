// What the CIA manager asks of the workspace (WorkspaceManagerC as
// ICIAHostC).

#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Input/SoftkeyManager.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Workspace/CIAAdvisoryReaderC.h"
#include "Console/Workspace/CIAManagerC.h"
#include "Console/Workspace/IWorkspaceAreaC.h"
#include "Console/Workspace/WorkspaceManagerC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"

#include <QTimer>
#include <QWidget>

#include <vector>

namespace {
constexpr int CIA_HOST_USER = -1;
constexpr int CIA_HOST_EDGE = -1;
constexpr int CIA_HOST_RESET_KEY = -1;
constexpr int CIA_HOST_SOFT_KEY_PAGE = 0;
// The slider dialog covers the CIA's page area.
constexpr int SLIDER_DIALOG_TOP_OFFSET = 64;
constexpr int SLIDER_DIALOG_HEIGHT_LESS = 100;
} // namespace

// Gives the focus back from the CIA to the workspace. GetActiveDisplay fills in the active area
// even when that area is hidden, and SetActiveArea then unfocuses the CIA page. The window itself
// is activated just when the CIA held the focus, because an unchanged area otherwise returns
// early.
void WorkspaceManagerC::ReactivateCurrentArea()
{
    IWorkspaceAreaC* area = nullptr;
    GetActiveDisplay(&area);
    SetActiveArea(area, true);
}

bool WorkspaceManagerC::IsHelpHeld() const
{
    const ConsoleInputProcessorC* processor = ConsoleInputProcessorC::Existing();
    return processor != nullptr && processor->IsHelpKeyHeld();
}

// Commands are dropped without a message while no input processor exists.
void WorkspaceManagerC::QueueCommand(const CommandItemListC& items, int inputKind)
{
    ConsoleInputProcessorC* processor = ConsoleInputProcessorC::Existing();
    if (processor == nullptr)
        return;
    // The key -1 alone is the reset the workspace sends before a command of
    // its own: it empties the command line, a half-typed or refused command
    // included, so that the command after it runs.
    const std::vector<CommandItemC>& list = items.Items();
    if (list.size() == 1 && list.front().GetKind() == CommandItemC::KIND_KEY &&
        list.front().GetNumber() == CIA_HOST_RESET_KEY) {
        processor->QueueResetCommand(CIA_HOST_USER);
        return;
    }
    processor->QueueCommands(items, inputKind, CIA_HOST_EDGE, 0, CIA_HOST_USER, true);
}

// Shows the dialog and returns once the service does. It does not set modal mode itself;
// ScheduleSliderDialog puts that bracket around it. False means that the service, a first area or
// the CIA is missing and nothing was shown.
bool WorkspaceManagerC::RunSliderDialog()
{
    QWidget* window = FirstAreaWindow();
    if (!m_services.runSliderDialog || window == nullptr || m_cia == nullptr)
        return false;
    const int cia = m_cia->GetCIAHeight();
    // The place is measured up from the bottom of the window. With a window 1080 high and a CIA of
    // 400, the top is 1080 + 64 - 400 = 744 and the height 300, so the dialog ends at 1044, 36
    // above the window's bottom edge.
    const QRect place(0, window->height() + SLIDER_DIALOG_TOP_OFFSET - cia, window->width(),
                      cia - SLIDER_DIALOG_HEIGHT_LESS);
    m_services.runSliderDialog(window, place);
    return true;
}

void WorkspaceManagerC::ScheduleSliderDialog()
{
    // The conditions are tested when the call runs, not when it is scheduled, since the CIA or the
    // areas may be gone by then. Testing them before SetModalMode keeps the set and unset calls
    // paired.
    std::function<void()> run = [this] {
        if (m_services.runSliderDialog && FirstAreaWindow() != nullptr && m_cia != nullptr) {
            SetModalMode(true, true, static_cast<QWidget*>(nullptr));
            RunSliderDialog();
            SetModalMode(false, false, static_cast<QWidget*>(nullptr));
        }
        // The default page comes back even when no dialog could be shown, so the CIA does not stay
        // on the page that asked for it.
        if (m_cia != nullptr)
            m_cia->ShowDefaultPage();
    };
    // Without a scheduling service the timer is bound to the CIA widget, so Qt drops the pending
    // call if the CIA is destroyed first.
    if (m_services.later)
        m_services.later(std::move(run));
    else if (m_cia != nullptr)
        QTimer::singleShot(0, m_cia, std::move(run));
}

int WorkspaceManagerC::SoftKeyCode(int page, int key) const
{
    const SoftkeyManager* softKeys = SoftkeyManager::Existing();
    return softKeys != nullptr ? softKeys->GetKeyCodeOnPage(page, CIA_HOST_SOFT_KEY_PAGE, key) : -1;
}

int WorkspaceManagerC::SoftkeyMode() const
{
    const SoftkeyManager* softKeys = SoftkeyManager::Existing();
    return softKeys != nullptr ? softKeys->GetCurrentMode() : 0;
}

void WorkspaceManagerC::ReapplySoftkeyMode()
{
    if (SoftkeyManager* softKeys = SoftkeyManager::Existing())
        softKeys->RequestModeReapply();
}

CIAAdvisoryDataC WorkspaceManagerC::AdvisoryData(int kind) const
{
    return CIAAdvisoryReaderC::Read(ContextWrapperC::Existing(), kind);
}
