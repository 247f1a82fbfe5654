/*
 * Builds one console window around a tab control, keeps the displays shown in it, and routes Qt's
 * input events to two borrowed interfaces, the input and the host. m_displays holds what the area
 * owns, while the tab control holds the pages, and DisplayOfWidget joins the two by widget
 * pointer. A tab change arrives as two signals: the first picks the widget below the pages, the
 * second asks the host to activate the display. Key presses run through an ordered chain of modes,
 * and releases follow the same order so that a key goes up by the route it went down. Either
 * interface may be null, which the event handlers test before use.
 */
#include "Console/Workspace/WorkspaceAreaC.h"

#include "Console/Displays/Base/IDisplayC.h"
#include "Console/Input/KeyModifiersC.h"
#include "Console/Workspace/DisplayFactoryC.h"
#include "Console/Workspace/IAreaHostC.h"
#include "Console/Workspace/IAreaInputC.h"
#include "Controls/QTabControl.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Qt gives wheel rotation in eighths of a degree, so a usual notch of 15 degrees arrives as 120. A
// delta of 240 makes 2 steps, -120 makes -1 and 90 makes 0.
constexpr int kWheelStep = 120;

// These keys act on the macro editor as keys. Their event text is empty or a control character, so
// PressOnMacroEditor tests for them before it falls back to typing.
bool IsEditingKey(int key)
{
    switch (key) {
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down: return true;
    default: return false;
    }
}

// Outside the macro editor these keys are queued before the digits-only and scroll lock tests, so
// they work in both modes.
bool IsNavigationKey(int key)
{
    return key == Qt::Key_Tab || key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right ||
           key == Qt::Key_Down;
}

// While a key help is shown, both the press and the release of these keys are kept from the
// console input.
bool IsPagingKey(int key) { return key == Qt::Key_PageUp || key == Qt::Key_PageDown; }

bool IsDigitKey(int key)
{
    return key >= Qt::Key_0 && key <= Qt::Key_9;
}

// The modifiers the key event carries: held when the key went down or up.
// The keyboard as it is when the event is handled may differ (a fast chord
// is already let go, the next chord's modifier already held).
KeyModifiersC HeldWith(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    KeyModifiersC held;
    held.shift = modifiers.testFlag(Qt::ShiftModifier);
    held.ctrl = modifiers.testFlag(Qt::ControlModifier);
    held.alt = modifiers.testFlag(Qt::AltModifier);
    return held;
}

// Calling an empty std::function would throw, hence the test. The widget has no parent yet; the
// constructor gives it one.
QWidget* MakeLine(const std::function<QWidget*()>& make)
{
    return make ? make() : new QWidget;
}

} // namespace

// The services are moved into m_services, so the body must read the member and not the parameter.
// The host and input pointers are borrowed and are not deleted here.
WorkspaceAreaC::WorkspaceAreaC(int monitorNumber, bool primary, WorkspaceAreaServicesC services)
    : QWidget(nullptr, Qt::FramelessWindowHint), m_primary(primary), m_monitorNumber(monitorNumber),
      m_services(std::move(services))
{
    m_tabs = new QTabControl(this);
    m_messageLine = MakeLine(m_services.makeMessageLine);
    m_commandLine = MakeLine(m_services.makeCommandLine);
    for (QWidget* line : {m_messageLine, m_commandLine}) {
        line->setGeometry(0, 0, 0, LINE_HEIGHT);
        // With the tab control as parent, Qt's parent ownership covers both lines and the
        // destructor has no delete for them.
        line->setParent(m_tabs);
        // A child hidden explicitly stays hidden when its parent is shown, so ShowTabs alone does
        // not bring the lines up.
        line->hide();
    }
    m_tabs->hide();
    m_tabs->m_tabsAtBottom = true;
    m_tabs->SetTopWidget(m_messageLine);
    m_tabs->LoadSkin(QString::fromLatin1(SKIN), true);

    const QColor black(0, 0, 0);
    const QColor gold(199, 139, 7);
    const QColor grey(165, 155, 170);
    QPalette palette;
    palette.setBrush(QPalette::WindowText, black);
    palette.setBrush(QPalette::Button, gold);
    palette.setBrush(QPalette::Light, grey);
    palette.setBrush(QPalette::Dark, black);
    palette.setBrush(QPalette::Mid, gold);
    palette.setBrush(QPalette::Text, black);
    palette.setBrush(QPalette::BrightText, grey);
    palette.setBrush(QPalette::Base, gold);
    palette.setBrush(QPalette::Window, black);
    // Qt passes a widget's palette on to its children, so this comes to the tab control and its
    // lines as well, except where they set their own.
    setPalette(palette);
    setAutoFillBackground(true);

    // Connected last, so signals emitted during the setup above do not reach the slots.
    connect(m_tabs, &QTabControl::tabSelectionChanged, this, &WorkspaceAreaC::onTabSelectionChanged);
    connect(m_tabs, &QTabControl::tabSelectionChangedBefore, this, &WorkspaceAreaC::onTabSelectionChangedBefore);
}

WorkspaceAreaC::~WorkspaceAreaC()
{
    // The signals would reach a half-destroyed area while the pages go.
    disconnect(m_tabs, nullptr, this, nullptr);
    // The pages leave the tab control before their displays are deleted, so it holds no page of a
    // deleted display.
    m_tabs->RemoveAllTabs();
    for (IDisplayC* display : m_displays) {
        delete display;
    }
    m_displays.clear();
}

// ---- displays and tabs -----------------------------------------------------------------------

IDisplayC* WorkspaceAreaC::DisplayOfWidget(const QWidget* widget) const
{
    // Without this test a null page would match a display whose GetWidget is null.
    if (widget == nullptr) {
        return nullptr;
    }
    const auto it = std::find_if(m_displays.begin(), m_displays.end(),
                                 [widget](IDisplayC* display) { return display->GetWidget() == widget; });
    return it == m_displays.end() ? nullptr : *it;
}

// Null when the current tab has no page, or when its page is the widget of no display in
// m_displays.
IDisplayC* WorkspaceAreaC::GetCurrentDisplay() const
{
    return DisplayOfWidget(m_tabs->GetPage(m_tabs->CurrentTab()));
}

// The result follows tab order but leaves out pages that belong to no listed display, so its
// indexes can differ from tab indexes: with three tabs and a foreign page in the middle, tab 2 is
// entry 1.
std::vector<IDisplayC*> WorkspaceAreaC::GetPages() const
{
    std::vector<IDisplayC*> pages;
    for (int i = 0; i < m_tabs->TabCount(); ++i) {
        if (IDisplayC* display = DisplayOfWidget(m_tabs->GetPage(i))) {
            pages.push_back(display);
        }
    }
    return pages;
}

// Like NextFormat and SetFormat, this reaches only the current tab's display and does nothing when
// there is none.
void WorkspaceAreaC::ToggleViewMode()
{
    if (IDisplayC* display = GetCurrentDisplay()) {
        display->ToggleViewMode();
    }
}

void WorkspaceAreaC::NextFormat()
{
    if (IDisplayC* display = GetCurrentDisplay()) {
        display->NextFormat();
    }
}

void WorkspaceAreaC::SetFormat(int format)
{
    if (IDisplayC* display = GetCurrentDisplay()) {
        display->SetFormat(format);
    }
}

int WorkspaceAreaC::GetTabCount() const
{
    return m_tabs->isVisible() ? m_tabs->TabCount() : 0;
}

void WorkspaceAreaC::SelectTab(int index)
{
    m_tabs->SetActive(true);
    // With three tabs, -1 selects index 2; with no tabs the control is only made active. Other
    // values go to the tab control as they are.
    if (index == -1) {
        if (m_tabs->TabCount() > 0) {
            m_tabs->SetCurrentTab(m_tabs->TabCount() - 1);
        }
        return;
    }
    m_tabs->update();
    m_tabs->SetCurrentTab(index);
}

void WorkspaceAreaC::HideTabs()
{
    if (!m_tabs->isVisible()) {
        return;
    }
    // This empties the tab control but leaves m_displays alone, so the area still owns the
    // displays. ShowTabs puts no page back; pages have to be added again separately.
    m_tabs->RemoveAllTabs();
    m_tabs->setGeometry(0, 0, 0, 0);
    m_tabs->hide();
}

bool WorkspaceAreaC::ShowTabs(const QRect& rect)
{
    m_tabs->setGeometry(rect);
    m_tabs->show();
    return true;
}

bool WorkspaceAreaC::AreTabsVisible() const
{
    // isHidden looks only at the tab control's own state, while isVisible, used by GetTabCount,
    // also needs the window to be shown. In a hidden window with the tab control shown, this
    // returns true and GetTabCount returns 0.
    return !m_tabs->isHidden();
}

QRect WorkspaceAreaC::GetTabRegion() const
{
    return m_tabs->geometry();
}

// The index counts entries of m_displays, not tabs. With two displays, 0 and 1 are valid, and -1
// or 2 gives null.
IDisplayC* WorkspaceAreaC::GetDisplay(int index) const
{
    return index >= 0 && index < GetDisplayCount() ? m_displays[static_cast<size_t>(index)] : nullptr;
}

// The area takes ownership. The display must be non-null and not yet listed, since DisplayOfWidget
// calls into the entries and the destructor deletes each one.
void WorkspaceAreaC::AddDisplay(IDisplayC* display)
{
    m_displays.push_back(display);
}

// Erases without deleting, so ownership passes back to the caller. The tab page is not touched,
// and an unlisted display is ignored.
void WorkspaceAreaC::RemoveDisplay(IDisplayC* display)
{
    const auto it = std::find(m_displays.begin(), m_displays.end(), display);
    if (it != m_displays.end()) {
        m_displays.erase(it);
    }
}

void WorkspaceAreaC::SetTabControlEnabled(bool enabled)
{
    m_tabs->setEnabled(enabled);
}

void WorkspaceAreaC::SetTabControlActive(bool active)
{
    m_tabs->SetActive(active);
}

void WorkspaceAreaC::ActivateWindow(bool focus)
{
    activateWindow();
    if (focus) {
        setFocus(Qt::OtherFocusReason);
    }
}

// ---- slots -----------------------------------------------------------------------------------

bool WorkspaceAreaC::onToggle100(QWidget* pWnd, bool expand, bool top)
{
    return m_services.host != nullptr && m_services.host->ToggleFaderModules100(pWnd, expand, top, false);
}

void WorkspaceAreaC::onTabSelectionChangedBefore()
{
    const IDisplayC* display = GetCurrentDisplay();
    const int type = display != nullptr ? display->GetDisplayType() : -1;
    if (display != nullptr && type != DisplayFactoryC::TYPE_CHANNEL &&
        type != DisplayFactoryC::TYPE_PLAYBACK_STATUS && !m_primary) {
        m_tabs->SetBottomWidget(m_commandLine, true);
    } else {
        // The command line is hidden as well as taken from the bottom slot; the widget itself is
        // kept for the next tab that needs it.
        m_commandLine->hide();
        m_tabs->SetBottomWidget(nullptr, false);
    }
}

void WorkspaceAreaC::onTabSelectionChanged()
{
    if (m_tabs->GetPage(m_tabs->CurrentTab()) != nullptr && m_services.host != nullptr) {
        m_services.host->ActivateDisplay(this, true);
    }
}

// ---- keys ------------------------------------------------------------------------------------

void WorkspaceAreaC::TypeText(const QString& text)
{
    // Characters go out one at a time, and a refused one is reported without stopping the rest.
    // toLatin1 gives 0 for a character outside Latin-1, and empty text, as from a lone modifier
    // key, sends nothing. The caller must have checked that input is not null.
    for (const QChar character : text) {
        if (!m_services.input->HandleTextKey(character.toLatin1())) {
            m_services.input->ReportKeyboardError();
        }
    }
}

void WorkspaceAreaC::PressOnMacroEditor(QKeyEvent* event)
{
    IAreaInputC& input = *m_services.input;
    const int key = event->key();
    if (IsEditingKey(key)) {
        // An unmapped editing key is dropped without an error and is not typed; only a mapped key
        // that the queue refuses is reported.
        if (input.IsMapped(key) &&
            !input.QueueKeyboardKey(key, IAreaInputC::EDGE_DOWN, event->isAutoRepeat(), HeldWith(*event))) {
            input.ReportKeyboardError();
        }
    } else if (input.IsScrollLockOn() && input.IsMapped(key)) {
        if (!input.QueueKeyboardKey(key, IAreaInputC::EDGE_DOWN, event->isAutoRepeat(), HeldWith(*event))) {
            input.ReportKeyboardError();
        }
    } else {
        TypeText(event->text());
    }
}

void WorkspaceAreaC::keyPressEvent(QKeyEvent* event)
{
    if (m_services.input != nullptr) {
        IAreaInputC& input = *m_services.input;
        const int key = event->key();
        IDisplayC* keyHelp = m_services.host != nullptr ? m_services.host->GetShownKeyHelp() : nullptr;
        // Tested first, so the key help gets the paging keys even while a macro editor is active.
        if (keyHelp != nullptr && IsPagingKey(key)) {
            // The shown key help pages its text; the key never reaches the
            // command line.
            keyHelp->HandleKey(key);
        } else if (m_services.host != nullptr && m_services.host->GetActiveMacroEditor() != nullptr) {
            PressOnMacroEditor(event);
        } else if (key == Qt::Key_Escape) {
            // Escape is handled before the digits-only test, so it still gets through when only
            // digits are accepted.
            CommandItemListC items;
            items.AddKey(KEY_ESCAPE, false, 0);
            input.QueueKeyItems(items, IAreaInputC::EDGE_DOWN);
        } else if (IsNavigationKey(key)) {
            input.QueueMappedKey(key, IAreaInputC::EDGE_DOWN);
        } else if (input.IsDigitsOnly()) {
            // In this mode other keys are dropped silently: they are neither typed nor reported as
            // errors.
            if (IsDigitKey(key)) {
                input.QueueMappedKey(key, IAreaInputC::EDGE_DOWN);
            }
        } else if (input.IsScrollLockOn() && input.IsMapped(key)) {
            if (!input.QueueKeyboardKey(key, IAreaInputC::EDGE_DOWN, event->isAutoRepeat(), HeldWith(*event))) {
                input.ReportKeyboardError();
            }
        } else {
            TypeText(event->text());
        }
    }
    QWidget::keyPressEvent(event);
}

void WorkspaceAreaC::keyReleaseEvent(QKeyEvent* event)
{
    // A held key can produce auto-repeat releases before the real one. Skipping them means EDGE_UP
    // is queued only when the key is really let go.
    if (event->isAutoRepeat() || m_services.input == nullptr) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    IAreaInputC& input = *m_services.input;
    const int key = event->key();
    // Captures by reference, so it may only be used within this call. The repeat argument is false
    // because repeats have already returned above.
    const auto queueKeyboard = [&] {
        if (!input.QueueKeyboardKey(key, IAreaInputC::EDGE_UP, false, HeldWith(*event))) {
            input.ReportKeyboardError();
        }
    };
    if (IsPagingKey(key) && m_services.host != nullptr && m_services.host->GetShownKeyHelp() != nullptr) {
        // Taken by the key help on its press.
    } else if (m_services.host != nullptr && m_services.host->GetActiveMacroEditor() != nullptr) {
        // Joins the two queued cases of PressOnMacroEditor, editing keys and scroll lock, which
        // both need a mapping. Keys that were typed as text were finished on the press and have no
        // release to send.
        if ((IsEditingKey(key) || input.IsScrollLockOn()) && input.IsMapped(key)) {
            queueKeyboard();
        }
    } else if (IsNavigationKey(key)) {
        input.QueueMappedKey(key, IAreaInputC::EDGE_UP);
    } else if (input.IsDigitsOnly()) {
        if (IsDigitKey(key)) {
            input.QueueMappedKey(key, IAreaInputC::EDGE_UP);
        }
    } else if (input.IsScrollLockOn() && input.IsMapped(key)) {
        queueKeyboard();
    }
    QWidget::keyReleaseEvent(event);
}

// ---- wheel, mouse, close ---------------------------------------------------------------------

void WorkspaceAreaC::wheelEvent(QWheelEvent* event)
{
    QWidget::wheelEvent(event);
    // The host names the receiver, so the wheel can turn a display other than the one under the
    // pointer.
    IDisplayC* target = m_services.host != nullptr ? m_services.host->GetWheelTarget() : nullptr;
    if (target != nullptr) {
        // Integer division: deltas below one notch give no step.
        target->OnWheel(event->angleDelta().y() / kWheelStep);
    }
}

void WorkspaceAreaC::ModalPress()
{
    // GetActiveDisplay fills this in, and it may be another area than this one. Editing is ended
    // on the active display first, then its window is brought forward with focus. The host must
    // not be null; mousePressEvent checks that.
    IWorkspaceAreaC* area = nullptr;
    if (IDisplayC* display = m_services.host->GetActiveDisplay(&area)) {
        display->editingFinished();
    }
    if (area != nullptr) {
        area->ActivateWindow(true);
    }
}

void WorkspaceAreaC::mousePressEvent(QMouseEvent* event)
{
    IAreaHostC* host = m_services.host;
    if (host != nullptr && host->GetModalWidget() != nullptr) {
        return;
    }
    QWidget::mousePressEvent(event);
    if (host == nullptr) {
        return;
    }
    // Display widgets can have different parents, so the point is kept in screen coordinates and
    // mapped separately for each test.
    const QPoint global = event->globalPosition().toPoint();
    for (IDisplayC* display : m_displays) {
        QWidget* widget = display->GetWidget();
        if (widget == nullptr || !widget->isVisible()) {
            continue;
        }
        // frameGeometry is relative to the parent, so the point must be too. For a parent whose
        // origin is at screen (1920, 0), a press at (2000, 50) becomes (80, 50). A widget without
        // a parent is already measured on the screen.
        const QPoint inParent = widget->parentWidget() != nullptr ? widget->parentWidget()->mapFromGlobal(global)
                                                                  : global;
        if (!widget->frameGeometry().contains(inParent)) {
            continue;
        }
        // An open modal comes before the kind of display: the press goes back to the active
        // display instead of activating the one that was hit.
        if (host->ModalCount() > 0) {
            ModalPress();
        } else if (!display->IsInWorkspace()) {
            // Not a display of a workspace tab: nothing.
        } else if (display->GetDisplayType() == DisplayFactoryC::TYPE_BROWSER) {
            host->FocusCIA();
        } else {
            host->SetActiveArea(this, true);
        }
        // The first visible display containing the point settles the press, even when nothing was
        // done for it, so the tab control test below is not reached.
        return;
    }
    // Reached when no listed display was hit, for instance on the tab strip. A tab control without
    // tabs does not make the area active.
    if (m_tabs->isVisible() && m_tabs->frameGeometry().contains(mapFromGlobal(global))) {
        if (host->ModalCount() > 0) {
            ModalPress();
        } else if (m_tabs->TabCount() > 0) {
            host->SetActiveArea(this, true);
        }
    }
}

void WorkspaceAreaC::changeEvent(QEvent* event)
{
    // Qt sends ActivationChange both when a window gains and when it loses activation; the
    // isActiveWindow test leaves only the loss.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && m_services.input != nullptr) {
        m_services.input->ReleaseKeyboardKeys();
    }
    QWidget::changeEvent(event);
}

void WorkspaceAreaC::closeEvent(QCloseEvent* event)
{
    // Without a host the window closes unasked. If AskQuit returns false, ignoring the event keeps
    // the window open.
    if (m_services.host == nullptr || m_services.host->AskQuit()) {
        QWidget::closeEvent(event);
    } else {
        event->ignore();
    }
}
