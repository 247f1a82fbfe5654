// The area group requests of the workspace (WorkspaceManagerC): following a
// display, extending, shrinking and expanding the group, and the CIA
// button strip.

#include "Console/Displays/Base/IButtonStripC.h"
#include "Console/Displays/Base/IDisplayC.h"
#include "Console/Workspace/AreaGroupC.h"
#include "Console/Workspace/IWorkspaceAreaC.h"
#include "Console/Workspace/WorkspaceManagerC.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {
// The own user's context kind in which a selection moves the park display.
constexpr int CONTEXT_KIND_PARK = 14;
// The CIA button strip.
constexpr int TYPE_BUTTON_STRIP = 16;
} // namespace

// Removes the plain pointers to a display that is going away: the factory's, the group's and the
// cursor display. One left behind would dangle once the display is deleted.
void WorkspaceManagerC::UnregisterDisplay(IDisplayC* display)
{
    m_factory.UnregisterDisplay(display);
    if (m_group != nullptr)
        m_group->ForgetDisplay(display);
    if (m_cursorDisplay == display)
        m_cursorDisplay = nullptr;
}

// Sets the group's master after a change of display and uses up a pending scroll where it can.
// There are three cases: the active area leads the group, another area leads it, or there is no
// group. A pending channel of -1 means that none is waiting.
void WorkspaceManagerC::UpdateGroupFor(IDisplayC* display)
{
    if (ActiveAreaLeadsGroup()) {
        m_group->SetMaster(GetActiveDisplay());
        // Without a display the pending channel is kept for a later call that brings one.
        if (display != nullptr && m_pendingScrollChannel >= 0) {
            m_group->ScrollToChannel(display, m_pendingScrollChannel);
            m_pendingScrollChannel = -1;
            // The scroll has moved the display, so the master is set again for the linked displays
            // to take over the new position.
            m_group->SetMaster(GetActiveDisplay());
        }
        return;
    }
    // The group is led by an area other than the active one, so its master is that area's current
    // page, and the pending scroll stays untouched.
    if (IWorkspaceAreaC* first = m_group->GetFirstArea()) {
        m_group->SetMaster(first->GetCurrentPage());
        return;
    }
    if (display != nullptr) {
        if (m_pendingScrollChannel >= 0)
            m_group->ScrollToChannel(display, m_pendingScrollChannel);
        // No group exists here. The display scrolls by itself, and the request is cleared so that
        // it does not act on a display opened later.
        m_pendingScrollChannel = -1;
        display->RefreshElement();
    }
    m_group->SetMaster(nullptr);
}

bool WorkspaceManagerC::UpdateGroupFromDisplay(IDisplayC* display, bool horizontal)
{
    if (display == nullptr)
        return false;
    if (ActiveAreaLeadsGroup()) {
        m_group->SyncFrom(display, horizontal);
        // A pending channel is applied on a horizontal update of the leading area. It is dropped
        // below in the other cases too, so after this call no old request remains.
        if (horizontal && m_pendingScrollChannel >= 0)
            m_group->ScrollToChannel(display, m_pendingScrollChannel);
    }
    m_pendingScrollChannel = -1;
    return true;
}

bool WorkspaceManagerC::SyncLinkedDisplays(IDisplayC* display)
{
    if (display == nullptr)
        return false;
    m_group->ScrollToCurrent(display, false);
    return true;
}

// Runs SyncLinkedDisplays from the event loop rather than inside the caller, which may still be
// changing the display.
void WorkspaceManagerC::DeferLinkedSync(IDisplayC* display)
{
    auto* widget = dynamic_cast<QWidget*>(display);
    if (widget == nullptr)
        return;
    // Two guards protect the delayed call. Qt drops it when m_deferredCalls is destroyed, and the
    // QPointer turns null when the display's widget is deleted, so the plain display pointer is
    // not used after that.
    QTimer::singleShot(0, m_deferredCalls.get(), [this, display, guard = QPointer<QWidget>(widget)] {
        if (guard != nullptr)
            SyncLinkedDisplays(display);
    });
}

bool WorkspaceManagerC::FollowDisplayRow(IDisplayC* display)
{
    if (display == nullptr)
        return false;
    m_group->KeepChannelVisible(display);
    return true;
}

bool WorkspaceManagerC::RefreshGroupFor(IDisplayC* display)
{
    if (display == nullptr)
        return false;
    m_group->CopyCellSize(display);
    return true;
}

bool WorkspaceManagerC::UpdateLinkedDisplay(IDisplayC* display)
{
    if (display == nullptr)
        return false;
    m_group->OnDisplayChanged(display);
    return true;
}

void WorkspaceManagerC::RefreshGroupOnSelection()
{
    // Selections made in other context kinds leave the group's master as it is.
    if (ReadContextMode().kind == CONTEXT_KIND_PARK)
        m_group->SetMaster(GroupDisplay());
}

// Finds the next area that can join the group: one with tabs, not yet grouped and exactly as large
// as the first area. With a first area of 1920 x 1080, a 1280 x 1024 area is passed over and the
// next 1920 x 1080 one is returned. The order of m_areas decides between several matches.
IWorkspaceAreaC* WorkspaceManagerC::FindSameSizeArea() const
{
    IWorkspaceAreaC* first = m_group->GetFirstArea();
    if (first == nullptr)
        return nullptr;
    const QWidget* firstWindow = first->GetWindow();
    const QSize size = firstWindow != nullptr ? firstWindow->size() : first->GetAreaSize();
    for (IWorkspaceAreaC* area : m_areas) {
        if (area == first || m_group->IsGroupedArea(area) || area->GetTabControl() == nullptr)
            continue;
        const QWidget* window = area->GetWindow();
        if ((window != nullptr ? window->size() : area->GetAreaSize()) == size)
            return area;
    }
    return nullptr;
}

void WorkspaceManagerC::ExtendGroup()
{
    IWorkspaceAreaC* first = m_group->GetFirstArea();
    // An existing group can be extended from its leading area alone. A new group needs an active
    // area that is visible, as that area becomes its first.
    if ((first != nullptr && !ActiveAreaLeadsGroup()) || m_activeArea == nullptr || !m_activeArea->IsVisible())
        return;
    // The first area must be in the group before FindSameSizeArea runs, because the size to match
    // is taken from it.
    if (first == nullptr)
        m_group->AddArea(m_activeArea);
    else if (!m_group->IsExpanded())
        m_group->SetExpanded(true, false);
    if (IWorkspaceAreaC* same = FindSameSizeArea()) {
        m_group->AddArea(same);
        // Only the new area spreads: the others already are.
        m_group->SetExpanded(true, true);
        UpdateGroupFor(nullptr);
        // The areas changed their contents, so the cursor mode is checked again; ShrinkGroup and
        // ToggleGroupExpanded end the same way.
        CheckCursorModeExit(false);
    } else if (m_group->GetAreas().size() == 1) {
        // No partner was found and the group holds just the area added above, so it is dissolved
        // again. A group of two or more areas stays as it is when no further area fits.
        m_group->RemoveLastArea();
        UpdateGroupFor(nullptr);
    }
}

void WorkspaceManagerC::ShrinkGroup()
{
    if (!ActiveAreaLeadsGroup())
        return;
    // A folded group is expanded first, so the step below starts from the same state in both
    // cases.
    if (!m_group->IsExpanded())
        m_group->SetExpanded(true, false);
    // The area is folded back while it is still part of the group; after RemoveLastArea the group
    // could no longer reach it. UpdateGroupFor comes last, when the remaining areas are settled.
    m_group->SetExpanded(false, true);
    m_group->RemoveLastArea();
    UpdateGroupFor(nullptr);
    CheckCursorModeExit(false);
}

void WorkspaceManagerC::ToggleGroupExpanded()
{
    // Unlike extending and shrinking, this works from whichever area of the group is active, not
    // just the leading one.
    if (!m_group->IsGroupedArea(m_activeArea))
        return;
    m_group->SetExpanded(!m_group->IsExpanded(), false);
    UpdateGroupFor(nullptr);
    CheckCursorModeExit(false);
}

// ---- the CIA button strip ------------------------------------------------------------------------

void WorkspaceManagerC::UpdateButtonArray(bool fill)
{
    // The cast also covers a null display, so nothing happens while no button strip is open.
    IDisplayC* display = m_factory.FindDisplayOfType(TYPE_BUTTON_STRIP);
    auto* strip = dynamic_cast<IButtonStripC*>(display);
    if (strip == nullptr)
        return;
    // Filling lights the parameters the active display uses; otherwise the
    // strip goes dark.
    IDisplayC* active = fill ? GetActiveDisplay() : nullptr;
    // An active display without a parameter set darkens the strip just as a missing display does.
    const std::set<int>* parameters = active != nullptr ? active->GetParameterSet() : nullptr;
    if (parameters != nullptr)
        strip->LoadButtons(*parameters);
    else
        strip->ClearButtons();
    strip->RepaintButtons();
}

void WorkspaceManagerC::RefreshButtonArray(bool wholePatch, bool parameterView)
{
    (void)wholePatch; // the parameter key manager rebuilds its own pages
    // A parameter view switches following on and fills the strip. Any other view switches it off
    // and clears the strip, but does nothing when following was already off.
    if (parameterView || m_buttonArrayFollows)
        SetButtonArrayFlag(parameterView);
}

void WorkspaceManagerC::SetButtonArrayFlag(bool follow)
{
    // The flag is remembered because DoRefresh fills the strip again on each selection change
    // while it is set.
    m_buttonArrayFollows = follow;
    UpdateButtonArray(follow);
}
