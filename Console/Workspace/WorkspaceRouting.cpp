// Key routing of the workspace (WorkspaceManagerC): the arrow and
// navigation families, Return, the cursor mode of the active display, the
// CIA patch page's type chooser, and the format and view operations that
// let the area group follow.

#include "Console/Displays/Base/IDisplayC.h"
#include "Console/Displays/Base/IKeyItemC.h"
#include "Console/Displays/Grids/DisplayChannelC.h"
#include "Console/Displays/Grids/DisplayExpandC.h"
#include "Console/Displays/Grids/DisplayParkC.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Workspace/AreaGroupC.h"
#include "Console/Workspace/CIAManagerC.h"
#include "Console/Workspace/IWorkspaceAreaC.h"
#include "Console/Workspace/WorkspaceGroupHostC.h"
#include "Console/Workspace/WorkspaceManagerC.h"
#include "Controls/QCurveEditorControl.h"

#include <QWidget>

#include <algorithm>

namespace {

// Decides which part of the workspace receives a key or a display command. A focused CIA comes
// first and passes keys to its browser page; otherwise visible CIA pages and their items may take
// the key before it reaches the area group or the active display. DoReturn starts cursor mode and
// remembers the display in m_cursorDisplay, and CheckCursorModeExit ends it. Format and view
// changes go to the active display first and then to the group, and m_pendingScrollChannel holds a
// scroll request until a channel table can use it.
enum : int {
    ROUTE_BROWSER = 14,
    ROUTE_CHANNELS = 11,
    ROUTE_KEY_HELP = 77,
    ROUTE_COMMAND_HISTORY = 88,
    ROUTE_EXPAND = 28,
    ROUTE_PARK = 44,
};

// Console keys the type chooser takes.
enum : int {
    CHOOSER_KEY_CLEAR = 36,
    CHOOSER_KEY_MINUS = 40,
    CHOOSER_KEY_DIGIT_LAST = 9,
    CHOOSER_TYPE_ACTION = 1,
    // Qt's digit keys have the character codes of the digits, so adding this to key 7 gives 55,
    // which is Qt::Key_7.
    CHOOSER_DIGIT_TO_CHARACTER = '0',
};

constexpr QChar ENTER_TEXT = QLatin1Char('\r');
constexpr int CHANNEL_TABLE_FORMAT = 2;

// This is the flag that isVisible() reads, so a widget inside a hidden parent counts as not shown,
// and so does null.
bool IsShown(const QWidget* widget) { return widget != nullptr && widget->testAttribute(Qt::WA_WState_Visible); }

bool IsShown(IDisplayC* display) { return display != nullptr && IsShown(display->GetWidget()); }

// CheckCursorModeExit strips both texts with this, so differences in spacing do not end cursor
// mode.
QString WithoutBlanks(QString text)
{
    text.remove(QLatin1Char(' '));
    return text;
}

} // namespace

// Null covers three cases alike: no CIA, no page of this type, or a page that is not on screen.
IDisplayC* WorkspaceManagerC::VisibleCiaPage(int type) const
{
    IDisplayC* page = m_cia != nullptr ? m_cia->GetPage(type) : nullptr;
    return IsShown(page) ? page : nullptr;
}

IDisplayC* WorkspaceManagerC::GetShownKeyHelp() const { return VisibleCiaPage(ROUTE_KEY_HELP); }

// The chooser counts only while its widget is visible and it reports itself active; otherwise keys
// continue on their normal way.
IKeyItemC* WorkspaceManagerC::ShownPatchChooser() const
{
    QWidget* item = m_cia != nullptr ? m_cia->GetShownPatchPageItem() : nullptr;
    auto* chooser = dynamic_cast<IKeyItemC*>(item);
    return IsShown(item) && chooser != nullptr && chooser->IsKeyItemActive() ? chooser : nullptr;
}

bool WorkspaceManagerC::ActiveAreaLeadsGroup() const
{
    return m_activeArea != nullptr && m_group->GetFirstArea() == m_activeArea;
}

// The display that linked displays follow: the active display if the active area leads the group,
// otherwise the leading area's current page. It can be null.
IDisplayC* WorkspaceManagerC::GroupDisplay() const
{
    IWorkspaceAreaC* first = m_group->GetFirstArea();
    if (first == nullptr)
        return nullptr;
    return first == m_activeArea ? GetActiveDisplay() : first->GetCurrentPage();
}

// ---- arrows --------------------------------------------------------------------------------------

bool WorkspaceManagerC::RouteArrow(int qtKey, bool navigate, void (AreaGroupC::*move)(IDisplayC*))
{
    // A focused CIA uses up the key even when it has no browser page, so the display behind it
    // does not move.
    if (m_ciaFocused) {
        if (IDisplayC* browser = m_cia != nullptr ? m_cia->GetPage(ROUTE_BROWSER) : nullptr)
            browser->HandleKey(qtKey);
        return true;
    }
    IDisplayC* display = GetActiveDisplay();
    if (display == nullptr)
        return false;
    const bool vertical = qtKey == Qt::Key_Up || qtKey == Qt::Key_Down;
    if (vertical) {
        if (IDisplayC* help = VisibleCiaPage(ROUTE_KEY_HELP)) {
            const bool down = qtKey == Qt::Key_Down;
            // The help page scrolls by line for an arrow and by page for navigation:
            // DoNavigateDown sends Key_PageDown, DoArrowDown sends Key_Down.
            help->HandleKey(navigate ? (down ? Qt::Key_PageDown : Qt::Key_PageUp) : qtKey);
            return true;
        }
        // The command history reacts to vertical navigation only; plain arrows pass it by and can
        // still move the display.
        if (IDisplayC* history = navigate ? VisibleCiaPage(ROUTE_COMMAND_HISTORY) : nullptr) {
            history->HandleKey(qtKey);
            return true;
        }
    }
    QWidget* effectItem = m_cia != nullptr ? m_cia->GetShownEffectPageItem() : nullptr;
    // A visible effect item takes all four directions, so the curve editor, the chooser and the
    // group are not asked.
    if (auto* pattern = dynamic_cast<IKeyItemC*>(effectItem); pattern != nullptr && IsShown(effectItem)) {
        pattern->HandleItemKey(qtKey);
        return true;
    }
    QWidget* curveItem = m_cia != nullptr ? m_cia->GetShownCurvePageItem() : nullptr;
    auto* curve = dynamic_cast<QCurveEditorControl*>(curveItem);
    // A visible curve editor also shuts out the type chooser. Left and Right end here even if the
    // editor has no use for them.
    if (curve != nullptr && IsShown(curveItem)) {
        // Up and Down that the editor does not use go straight to the group.
        if (curve->OnKeyDown(qtKey) || !vertical)
            return true;
    } else if (IKeyItemC* chooser = ShownPatchChooser()) {
        chooser->HandleItemKey(qtKey);
        return true;
    }
    (m_group.get()->*move)(display);
    return true;
}

// The arrow methods pair a key with a group step, the navigate methods with a group page move. The
// group move runs only if no CIA page took the key, and the result is false only without an active
// display.
bool WorkspaceManagerC::DoArrowLeft() { return RouteArrow(Qt::Key_Left, false, &AreaGroupC::StepLeft); }
bool WorkspaceManagerC::DoArrowRight() { return RouteArrow(Qt::Key_Right, false, &AreaGroupC::StepRight); }
bool WorkspaceManagerC::DoArrowUp() { return RouteArrow(Qt::Key_Up, false, &AreaGroupC::StepUp); }
bool WorkspaceManagerC::DoArrowDown() { return RouteArrow(Qt::Key_Down, false, &AreaGroupC::StepDown); }
bool WorkspaceManagerC::DoNavigateLeft() { return RouteArrow(Qt::Key_Left, true, &AreaGroupC::PageLeft); }
bool WorkspaceManagerC::DoNavigateRight() { return RouteArrow(Qt::Key_Right, true, &AreaGroupC::PageRight); }
bool WorkspaceManagerC::DoNavigateUp() { return RouteArrow(Qt::Key_Up, true, &AreaGroupC::PageUp); }
bool WorkspaceManagerC::DoNavigateDown() { return RouteArrow(Qt::Key_Down, true, &AreaGroupC::PageDown); }

// ---- Return and cursor mode ----------------------------------------------------------------------

void WorkspaceManagerC::DoReturn()
{
    if (m_ciaFocused) {
        // Return needs the browser page to be visible, whereas RouteArrow also sends arrows to a
        // hidden one.
        if (IDisplayC* browser = VisibleCiaPage(ROUTE_BROWSER))
            browser->HandleKey(Qt::Key_Return);
        return;
    }
    IDisplayC* display = GetActiveDisplay();
    if (display == nullptr)
        return;
    if (IKeyItemC* chooser = ShownPatchChooser()) {
        chooser->HandleItemKey(Qt::Key_Return);
        return;
    }
    // The state is taken before EnterCursorMode, so only a change caused by this key press counts.
    // If the display does not enter the mode, Return reaches it as an ordinary key.
    const bool couldEnter = display->HasCursorMode() && !display->IsCursorMode();
    if (couldEnter)
        m_group->EnterCursorMode(display);
    if (couldEnter && display->IsCursorMode()) {
        m_cursorDisplay = display;
        ConsoleInputProcessorC* processor = ConsoleInputProcessorC::Existing();
        if (processor != nullptr && !processor->IsPageMode())
            processor->SetPageMode(true);
        return;
    }
    display->HandleKey(Qt::Key_Return);
    // After an ordinary Return no display is held in cursor mode, so CheckCursorModeExit has
    // nothing to end.
    m_cursorDisplay = nullptr;
}

// With commandChanged the mode may survive, as long as the command still fits the display; without
// it the mode ends in any case. The result tells whether it ended.
bool WorkspaceManagerC::CheckCursorModeExit(bool commandChanged)
{
    IDisplayC* display = m_cursorDisplay;
    if (display == nullptr)
        return false;
    if (commandChanged && GetActiveDisplay() == display) {
        const QString command = WithoutBlanks(m_groupHost->CommandLineText());
        QString view = display->GetViewText();
        // Only the text after the first carriage return is compared. A view text of "Chan",
        // return, "1 At" gives "1At", and the command "1 At 5" starts with it, so cursor mode
        // stays on.
        const int enter = view.indexOf(ENTER_TEXT);
        if (enter >= 0)
            view = view.mid(enter + 1);
        if (command.startsWith(WithoutBlanks(view), Qt::CaseInsensitive))
            return false;
        m_group->ExitCursorMode(display);
        m_cursorDisplay = nullptr;
        return true;
    }
    bool ended = false;
    // The remembered display may have been closed in the meantime, so its pointer is looked up in
    // m_displays before the group uses it.
    if (std::find(m_displays.begin(), m_displays.end(), display) != m_displays.end())
        ended = m_group->ExitCursorMode(display);
    m_cursorDisplay = nullptr;
    return ended;
}

// ---- the patch page's type chooser ---------------------------------------------------------------

bool WorkspaceManagerC::PatchChooserDigit(int action, int key)
{
    IKeyItemC* chooser = !m_ciaFocused && GetActiveDisplay() != nullptr ? ShownPatchChooser() : nullptr;
    if (chooser == nullptr)
        return false;
    // While the chooser is up, other actions and unknown keys are reported as handled too, so the
    // caller does not treat them as command input.
    if (action != CHOOSER_TYPE_ACTION)
        return true;
    if (key == CHOOSER_KEY_CLEAR)
        chooser->HandleItemKey(Qt::Key_Backspace);
    else if (key == CHOOSER_KEY_MINUS)
        chooser->HandleItemKey(Qt::Key_Minus);
    else if (key >= 0 && key <= CHOOSER_KEY_DIGIT_LAST)
        chooser->HandleItemKey(key + CHOOSER_DIGIT_TO_CHARACTER);
    return true;
}

bool WorkspaceManagerC::PatchChooserEnter()
{
    // The same conditions as for digits apply, so Enter and digits reach the chooser in the same
    // situations.
    IKeyItemC* chooser = !m_ciaFocused && GetActiveDisplay() != nullptr ? ShownPatchChooser() : nullptr;
    if (chooser == nullptr)
        return false;
    chooser->HandleItemKey(Qt::Key_Enter);
    return true;
}

// ---- format and view -----------------------------------------------------------------------------

void WorkspaceManagerC::ZoomActiveDisplay(int steps)
{
    if (m_ciaFocused)
        return;
    if (IDisplayC* display = GetActiveDisplay())
        display->Zoom(steps);
}

void WorkspaceManagerC::SetActiveFormat(int format)
{
    IDisplayC* display = m_ciaFocused ? nullptr : GetActiveDisplay();
    if (display == nullptr)
        return;
    display->SetFormat(format);
    // The refresh starts from the leading area's display, which need not be the one whose format
    // just changed.
    m_group->RefreshLinkedDisplays(GroupDisplay());
}

void WorkspaceManagerC::NextActiveFormat()
{
    IDisplayC* display = m_ciaFocused ? nullptr : GetActiveDisplay();
    if (display == nullptr)
        return;
    display->NextFormat();
    m_group->RefreshLinkedDisplays(GroupDisplay());
    // The test comes after NextFormat, so it sees the new format: a waiting channel is used when
    // the step has just led to the table. Channel 0 is valid, and -1 means none.
    if (ActiveAreaLeadsGroup() && display->GetDisplayType() == ROUTE_CHANNELS &&
        AreaGroupC::FormatOf(display) == CHANNEL_TABLE_FORMAT && m_pendingScrollChannel >= 0)
        m_group->ScrollToChannel(display, m_pendingScrollChannel);
    // The request is dropped even if it was not used, so it cannot scroll a table at some later
    // format change.
    m_pendingScrollChannel = -1;
    CheckCursorModeExit(false);
}

// Flexi has no state of its own here: the toggle is a format step, and SetFlexiMode passes its
// mode on as a format number.
void WorkspaceManagerC::ToggleFlexi() { NextActiveFormat(); }

void WorkspaceManagerC::SetFlexiMode(int mode) { SetActiveFormat(mode); }

void WorkspaceManagerC::ToggleActiveViewMode()
{
    if (m_ciaFocused) {
        if (IDisplayC* browser = VisibleCiaPage(ROUTE_BROWSER))
            browser->HandleKey(Qt::Key_F4);
        return;
    }
    IDisplayC* display = GetActiveDisplay();
    if (display == nullptr)
        return;
    // Cursor mode ends while the display still has its old view; only then does the view change,
    // the group follow and the display rebuild.
    CheckCursorModeExit(false);
    display->ToggleViewMode();
    UpdateGroupFor(display);
    RebuildDisplays(display);
}

void WorkspaceManagerC::ResetActiveColumns()
{
    if (!m_ciaFocused)
        m_group->ResetColumns(GetActiveDisplay());
}

void WorkspaceManagerC::SetAltView1All(bool on)
{
    // The loop runs over a copy, so a display that changes m_displays during the call does not
    // invalidate the iteration.
    const std::vector<IDisplayC*> displays = m_displays;
    for (IDisplayC* display : displays)
        display->SetAltView1(on);
}

void WorkspaceManagerC::SetAltView2All(bool on)
{
    const std::vector<IDisplayC*> displays = m_displays;
    for (IDisplayC* display : displays)
        display->SetAltView2(on);
}

// Null means a rebuild of every registered display, again over a copy of the list.
void WorkspaceManagerC::RebuildDisplays(IDisplayC* display)
{
    if (display != nullptr) {
        display->Rebuild();
        return;
    }
    const std::vector<IDisplayC*> displays = m_displays;
    for (IDisplayC* each : displays)
        each->Rebuild();
}

// Uses up the waiting channel: a display that is not a channel table gets no scroll, but the
// request is cleared all the same.
void WorkspaceManagerC::TakePendingScroll(IDisplayC* display)
{
    if (display != nullptr && display->GetDisplayType() == ROUTE_CHANNELS &&
        AreaGroupC::FormatOf(display) == CHANNEL_TABLE_FORMAT && m_pendingScrollChannel >= 0)
        m_group->ScrollToChannel(display, m_pendingScrollChannel);
    m_pendingScrollChannel = -1;
}

void WorkspaceManagerC::ToggleDisplayCategory(int category)
{
    IDisplayC* display = GetActiveDisplay();
    if (display == nullptr)
        return;
    const int type = display->GetDisplayType();
    if (type != ROUTE_CHANNELS && type != ROUTE_PARK)
        return;
    if (auto* channels = dynamic_cast<DisplayChannelC*>(display))
        channels->ToggleCategory(category, true);
    else if (auto* park = dynamic_cast<DisplayParkC*>(display))
        park->ToggleCategory(category, true);
    // Expand displays follow the toggle wherever they are open, not just in the active area, so
    // their categories change together with the active display's.
    for (IDisplayC* each : m_displays) {
        if (auto* expand = dynamic_cast<DisplayExpandC*>(each))
            expand->ToggleCategory(category, true);
    }
    // Only a channel display consumes the waiting scroll here; after a toggle on a park display it
    // stays pending.
    if (type == ROUTE_CHANNELS)
        TakePendingScroll(display);
}

void WorkspaceManagerC::ScrollActiveDisplay(int channel)
{
    IDisplayC* display = GetActiveDisplay();
    if (display == nullptr)
        return;
    // The group moves to the channel first, so a scroll still waiting is applied last and decides
    // the final position.
    m_group->GoToChannel(display, channel);
    TakePendingScroll(display);
}
