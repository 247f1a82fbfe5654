// Display activation, mode following and the navigation between displays
// and areas (WorkspaceManagerC).

#include "Console/Displays/Base/ICIAPageC.h"
#include "Console/Displays/Base/IDisplayC.h"
#include "Console/Displays/Base/IKeyItemC.h"
#include "Console/Displays/MagicSheets/DisplayMagicSheetEditorC.h"
#include "Console/Displays/MagicSheets/MagicSheetServicesC.h"
#include "Console/Workspace/AreaGroupC.h"
#include "Console/Workspace/CIAManagerC.h"
#include "Console/Workspace/IWorkspaceAreaC.h"
#include "Console/Workspace/WorkspaceManagerC.h"
#include "Controls/QTabControl.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"

#include <QWidget>

#include <algorithm>

namespace {

// The context kinds that the displays follow.
enum ContextKind : int {
    CONTEXT_CUES = 1,
    CONTEXT_SUBS = 2,
    CONTEXT_PALETTES = 3,
    CONTEXT_PRESETS = 4,
    CONTEXT_GROUPS = 5,
    CONTEXT_LIVE = 6,
    CONTEXT_EFFECTS = 10,
    CONTEXT_MACROS = 13,
    CONTEXT_PARK = 14,
    CONTEXT_PATCH = 19,
    CONTEXT_EVENTS = 27,
    CONTEXT_SNAPSHOTS = 34,
    CONTEXT_CURVES = 36,
};

// Display types.
enum : int {
    SHOWS_PLAYBACK_STATUS = 10,
    SHOWS_CHANNELS = 11,
    SHOWS_BROWSER = 14,
    SHOWS_PATCH = 20,
    SHOWS_CUE_INDEX = 23,
    SHOWS_MACRO_EDITOR = 25,
    SHOWS_GROUPS = 26,
    SHOWS_EFFECTS = 37,
    SHOWS_PARK = 44,
    SHOWS_SHOW_CONTROL = 61,
    SHOWS_KEY_HELP = 77,
    SHOWS_SUBS = 75,
    SHOWS_PRESETS = 76,
    SHOWS_SNAPSHOTS = 81,
    SHOWS_CURVES = 86,
};

// Console keys.
enum : int {
    // ActivateDisplay queues this as a command of its own ahead of the activation keys.
    CKEY_RESET = -1,
    CKEY_GROUP = 16,
    CKEY_PARK = 20,
    CKEY_CUE = 26,
    CKEY_SUB = 28,
    CKEY_ENTER = 38,
    CKEY_LIVE = 44,
    CKEY_PREVIEW = 45,
    CKEY_SNAPSHOT = 103,
    CKEY_COLOR_PALETTE = 114,
    CKEY_BEAM_PALETTE = 115,
    CKEY_INTENSITY_PALETTE = 116,
    CKEY_FOCUS_PALETTE = 117,
    CKEY_EFFECT = 118,
    CKEY_PRESET = 119,
    CKEY_CURVE = 159,
    CKEY_PATCH = 433,
    CKEY_ADDRESS = 473,
    CKEY_EVENT = 491,
    CKEY_LIST_VIEW = 553,
};

// Palette kinds.
enum : int {
    // Compared both with a display's GetPaletteKind and with the target list of a palette context.
    PKIND_INTENSITY = 1,
    PKIND_FOCUS = 2,
    PKIND_COLOR = 3,
    PKIND_BEAM = 4,
};

constexpr int ACTIVATION_PALETTE_LIST = 3;
constexpr int ACTIVATION_INPUT_KIND = 6;
constexpr const char* ACTIVATION_MACRO_TEXT = "Macro";
constexpr int ACTIVATION_TEXT_ITEM = 1;

void AddActivationKeys(CommandItemListC& items, std::initializer_list<int> keys)
{
    for (int key : keys)
        items.AddKey(key, false, 1);
}

} // namespace

// A context service, when set, decides alone. Otherwise the mode is read from the display context,
// and with neither the default mode is returned.
ContextModeC WorkspaceManagerC::ReadContextMode() const
{
    if (m_services.contextMode)
        return m_services.contextMode();
    ContextModeC mode;
    if (m_displayContext != nullptr) {
        mode.kind = m_displayContext->ContextKind();
        mode.targetList = static_cast<int>(m_displayContext->CurrentTarget().list);
        mode.fromList = m_displayContext->IsKindFromList();
    }
    return mode;
}

// ---- activation ------------------------------------------------------------------------------------

bool WorkspaceManagerC::ActivationItems(IDisplayC* display, IWorkspaceAreaC* area, const ContextModeC& mode,
                                        CommandItemListC& items)
{
    // Fills the list with the keys that bring the console's context to this display. False means
    // nothing is to be queued, because the context already matches or the type has no keys; true
    // means the caller sends the list.
    const int k = mode.kind;
    switch (display->GetDisplayType()) {
    case SHOWS_CUE_INDEX:
        // A cue context counts as shown here only when it came from the list. The same kind
        // reached otherwise belongs to the channels display, so the List View keys are still
        // needed.
        if (k == CONTEXT_CUES && mode.fromList)
            return false;
        AddActivationKeys(items, {CKEY_LIST_VIEW, CKEY_CUE});
        break;
    case SHOWS_SUBS:
        if (k == CONTEXT_SUBS && mode.fromList)
            return false;
        AddActivationKeys(items, {CKEY_LIST_VIEW, CKEY_SUB});
        break;
    case SHOWS_PRESETS: {
        // One display type serves palettes and presets, so either kind from the list counts as
        // already shown, whichever palette it is.
        if ((k == CONTEXT_PALETTES || k == CONTEXT_PRESETS) && mode.fromList)
            return false;
        // Preset is the key unless the display lists palettes. A palette kind that is not color,
        // focus or beam gives the intensity key.
        int key = CKEY_PRESET;
        if (display->GetListKind() == ACTIVATION_PALETTE_LIST) {
            const int palette = display->GetPaletteKind();
            key = palette == PKIND_COLOR   ? CKEY_COLOR_PALETTE
                  : palette == PKIND_FOCUS ? CKEY_FOCUS_PALETTE
                  : palette == PKIND_BEAM  ? CKEY_BEAM_PALETTE
                                             : CKEY_INTENSITY_PALETTE;
        }
        AddActivationKeys(items, {CKEY_LIST_VIEW, key});
        break;
    }
    case SHOWS_PLAYBACK_STATUS:
        if (k == CONTEXT_LIVE)
            return false;
        AddActivationKeys(items, {CKEY_LIVE});
        break;
    case SHOWS_GROUPS:
        if (k == CONTEXT_GROUPS)
            return false;
        AddActivationKeys(items, {CKEY_PREVIEW, CKEY_GROUP});
        break;
    case SHOWS_SNAPSHOTS:
        if (k == CONTEXT_SNAPSHOTS)
            return false;
        AddActivationKeys(items, {CKEY_PREVIEW, CKEY_SNAPSHOT});
        break;
    case SHOWS_MACRO_EDITOR:
        if (k == CONTEXT_MACROS)
            return false;
        AddActivationKeys(items, {CKEY_PREVIEW});
        // The macro editor is named by a text item instead of a key, so the sequence is Preview,
        // "Macro", Enter.
        items.AddText(ACTIVATION_MACRO_TEXT, ACTIVATION_TEXT_ITEM, false, 1);
        break;
    case SHOWS_EFFECTS:
        if (k == CONTEXT_EFFECTS)
            return false;
        AddActivationKeys(items, {CKEY_PREVIEW, CKEY_EFFECT});
        break;
    case SHOWS_CURVES:
        if (k == CONTEXT_CURVES)
            return false;
        AddActivationKeys(items, {CKEY_PREVIEW, CKEY_CURVE});
        break;
    // Patch has no test for a matching context, so its keys are queued on each activation.
    case SHOWS_PATCH: AddActivationKeys(items, {CKEY_PREVIEW, display->IsAddressView() ? CKEY_ADDRESS : CKEY_PATCH}); break;
    case SHOWS_PARK:
        if (k == CONTEXT_PARK)
            return false;
        AddActivationKeys(items, {CKEY_PREVIEW, CKEY_PARK});
        break;
    case SHOWS_SHOW_CONTROL:
        if (k == CONTEXT_EVENTS)
            return false;
        AddActivationKeys(items, {CKEY_PREVIEW, CKEY_EVENT});
        break;
    case SHOWS_CHANNELS: {
        // Done before the test below, so the display learns its place even when no keys are
        // queued. A null area counts as outside the primary one.
        display->SetOutsidePrimaryArea(area == nullptr || !area->IsPrimary());
        // The channels display shows the view last stored by OnModeChanged. Palettes must match in
        // target too: with color (3) stored and a beam context (4), the keys Preview and Color
        // Palette are queued to return to the stored view.
        if (k == m_channelViewKind && (k != CONTEXT_PALETTES || m_channelViewTarget == mode.targetList) &&
            !mode.fromList)
            return false;
        switch (m_channelViewKind) {
        case CONTEXT_CUES: AddActivationKeys(items, {CKEY_PREVIEW, CKEY_CUE}); break;
        case CONTEXT_SUBS: AddActivationKeys(items, {CKEY_PREVIEW, CKEY_SUB}); break;
        case CONTEXT_PALETTES: {
            // An unlisted target falls back to focus here, unlike the presets display, which falls
            // back to intensity.
            const int key = m_channelViewTarget == PKIND_INTENSITY ? CKEY_INTENSITY_PALETTE
                            : m_channelViewTarget == PKIND_COLOR   ? CKEY_COLOR_PALETTE
                            : m_channelViewTarget == PKIND_BEAM    ? CKEY_BEAM_PALETTE
                                                                     : CKEY_FOCUS_PALETTE;
            AddActivationKeys(items, {CKEY_PREVIEW, key});
            break;
        }
        case CONTEXT_PRESETS: AddActivationKeys(items, {CKEY_PREVIEW, CKEY_PRESET}); break;
        case CONTEXT_LIVE: AddActivationKeys(items, {CKEY_LIVE}); break;
        default:
            // No view to switch to: the list stays empty, without Enter.
            return true;
        }
        break;
    }
    default: return false;
    }
    // Reached by each case that broke out of the switch with keys, so they all end in one Enter.
    items.AddKey(CKEY_ENTER, false, 1);
    return true;
}

// Makes the area active and rebuilds before asking for its current page, then sends the keys that
// move the context to that page. A null area or an empty one queues nothing but still runs the
// cursor mode check.
void WorkspaceManagerC::ActivateDisplay(IWorkspaceAreaC* area, bool activate)
{
    SetActiveArea(area, activate);
    RebuildAll();
    IDisplayC* display = area != nullptr ? area->GetCurrentPage() : nullptr;
    CommandItemListC items;
    if (display != nullptr && ActivationItems(display, area, ReadContextMode(), items)) {
        // The reset goes as a separate command ahead of the keys and with the same input kind;
        // their order must stay.
        QueueCommand(CommandItemListC(CKEY_RESET, false, 1), ACTIVATION_INPUT_KIND);
        QueueCommand(items, ACTIVATION_INPUT_KIND);
        const int type = display->GetDisplayType();
        // Playback status and the live channel view both lead to the live context, so the other
        // areas bring their channel displays forward as well.
        if (type == SHOWS_PLAYBACK_STATUS || (type == SHOWS_CHANNELS && m_channelViewKind == CONTEXT_LIVE))
            ShowChannelDisplays(area, true);
    } else if (display != nullptr) {
        // The context already shows it: only the group follows.
        UpdateGroupFor(nullptr);
    }
    CheckCursorModeExit(false);
}

// In each other area that has tabs, picks the first channels page; failing that, and if allowed,
// the last playback status page. Page types 10, 11, 10 select index 1, while 10, 23, 10 select
// index 2. An area with neither keeps its tab.
void WorkspaceManagerC::ShowChannelDisplays(IWorkspaceAreaC* area, bool acceptPlaybackStatus)
{
    for (IWorkspaceAreaC* other : m_areas) {
        QTabControl* tabs = other->GetTabControl();
        if (other == area || tabs == nullptr || other->GetTabCount() == 0)
            continue;
        const std::vector<IDisplayC*> pages = other->GetPages();
        int chosen = -1;
        for (int i = 0; i < static_cast<int>(pages.size()) && chosen < 0; ++i) {
            if (pages[static_cast<std::size_t>(i)]->GetDisplayType() == SHOWS_CHANNELS)
                chosen = i;
        }
        for (int i = static_cast<int>(pages.size()) - 1; i >= 0 && chosen < 0 && acceptPlaybackStatus; --i) {
            if (pages[static_cast<std::size_t>(i)]->GetDisplayType() == SHOWS_PLAYBACK_STATUS)
                chosen = i;
        }
        // The page index is not used as a tab index; the tab is looked up by the page's widget.
        if (chosen >= 0)
            tabs->SetCurrentTab(tabs->IndexOfPage(pages[static_cast<std::size_t>(chosen)]->GetWidget()));
    }
}

// ---- mode following ----------------------------------------------------------------------------------

void WorkspaceManagerC::ShowFollowing(int type, IDisplayC* current)
{
    // Nothing happens when the active display already has the type. Otherwise an open display of
    // the type is shown, and one is opened only when there is none.
    if (current != nullptr && current->GetDisplayType() == type)
        return;
    if (CountDisplaysOfType(type) > 0)
        ShowDisplayOfType(type);
    else
        OpenDisplay(type, true);
}

void WorkspaceManagerC::OnModeChanged()
{
    const ContextModeC mode = ReadContextMode();
    const int k = mode.kind;
    IDisplayC* current = GetActiveDisplay();
    // Records which view the channels display stands for. The target alone matters only for
    // palettes; for other kinds a changed target is ignored while the kind stays.
    const auto store = [&] {
        if (k != m_channelViewKind || (k == CONTEXT_PALETTES && mode.targetList != m_channelViewTarget)) {
            m_channelViewKind = k;
            m_channelViewTarget = mode.targetList;
        }
    };
    const auto notify = [&] {
        // The loop runs over a copy, so a display that registers or unregisters another during the
        // call cannot invalidate the iteration.
        const std::vector<IDisplayC*> displays = m_displays;
        for (IDisplayC* display : displays)
            display->OnModeChanged();
    };
    switch (k) {
    case CONTEXT_CUES:
    case CONTEXT_SUBS:
    case CONTEXT_PALETTES:
    case CONTEXT_PRESETS: {
        const int listType = k == CONTEXT_CUES ? SHOWS_CUE_INDEX : k == CONTEXT_SUBS ? SHOWS_SUBS : SHOWS_PRESETS;
        // A context that came from a list leads to the list display and leaves the stored channel
        // view alone. Only palettes and presets notify the displays here.
        if (mode.fromList) {
            if (k == CONTEXT_PALETTES || k == CONTEXT_PRESETS)
                notify();
            ShowFollowing(listType, current);
        } else {
            // Storing must come first. ShowFollowing may activate the channels display, and
            // ActivationItems compares the context with the stored view; with both equal it queues
            // nothing, so following the console does not send keys back to it.
            store();
            notify();
            ShowFollowing(SHOWS_CHANNELS, current);
        }
        break;
    }
    case CONTEXT_LIVE:
        store();
        notify();
        // In live, either a channels or a playback status display is good enough to stay on.
        if (current == nullptr || (current->GetDisplayType() != SHOWS_CHANNELS &&
                                   current->GetDisplayType() != SHOWS_PLAYBACK_STATUS))
            ShowFollowing(SHOWS_CHANNELS, current);
        break;
    case CONTEXT_GROUPS: ShowFollowing(SHOWS_GROUPS, current); break;
    case CONTEXT_EFFECTS: ShowFollowing(SHOWS_EFFECTS, current); break;
    case CONTEXT_MACROS: ShowFollowing(SHOWS_MACRO_EDITOR, current); break;
    case CONTEXT_PARK: ShowFollowing(SHOWS_PARK, current); break;
    case CONTEXT_PATCH: ShowFollowing(SHOWS_PATCH, current); break;
    case CONTEXT_SNAPSHOTS: ShowFollowing(SHOWS_SNAPSHOTS, current); break;
    case CONTEXT_CURVES: ShowFollowing(SHOWS_CURVES, current); break;
    // Other kinds, such as events, move no display, but the rebuild and the checks below still
    // run.
    default: break;
    }
    RebuildAll();
    m_group->SetMaster(GroupDisplay());
    CheckCursorModeExit(true);
}

// ---- navigation --------------------------------------------------------------------------------------

bool WorkspaceManagerC::ShowDisplayOfType(int type)
{
    IDisplayC* current = GetActiveDisplay();
    // The tab is already in front, so activation alone is enough; it can still queue keys if the
    // context has moved elsewhere.
    if (current != nullptr && current->GetDisplayType() == type) {
        ActivateDisplay(m_activeArea, true);
        return true;
    }
    return ShowDisplayByNumber(m_factory.LowestNumberOfType(type));
}

void WorkspaceManagerC::ShowNextDisplayOfType(int type)
{
    IDisplayC* current = GetActiveDisplay();
    if (current == nullptr || current->GetDisplayType() != type) {
        ShowDisplayOfType(type);
        return;
    }
    const int next = m_factory.NextNumberOfType(type, current->GetNumber());
    // Getting the current number back means there is no other display to go to, so the present one
    // is activated again.
    if (next == current->GetNumber())
        ActivateDisplay(m_activeArea, true);
    else
        ShowDisplayByNumber(next);
}

bool WorkspaceManagerC::ShowDisplayByNumber(int number)
{
    if (number <= 0)
        return false;
    for (IWorkspaceAreaC* area : m_areas) {
        QTabControl* tabs = area->GetTabControl();
        // Tabs carry the display number as their value, which is how a number finds its area. An
        // area without a tab control counts as not found.
        const int index = tabs != nullptr ? tabs->IndexOfValue(number) : -1;
        if (index < 0)
            continue;
        // ActivateDisplay works from the area's current page, so the tab is switched before it is
        // called.
        tabs->SetCurrentTab(index);
        tabs->SetActive(true);
        tabs->update();
        ActivateDisplay(area, true);
        return true;
    }
    return false;
}

bool WorkspaceManagerC::StepTab(bool forward)
{
    IWorkspaceAreaC* area = m_activeArea;
    QTabControl* tabs = area != nullptr ? area->GetTabControl() : nullptr;
    if (tabs == nullptr)
        return true;
    const int count = area->GetTabCount();
    const int current = tabs->CurrentTab();
    // At either end the step goes on to another area in the same direction: with three tabs, a
    // forward step from index 2 leaves this area.
    if (forward ? current + 1 >= count : current <= 0) {
        StepArea(area, !forward);
        return true;
    }
    tabs->SetCurrentTab(forward ? current + 1 : current - 1);
    tabs->update();
    ActivateDisplay(area, true);
    return true;
}

void WorkspaceManagerC::StepArea(IWorkspaceAreaC* area, bool backwards)
{
    const auto it = std::find(m_areas.begin(), m_areas.end(), area);
    if (it == m_areas.end())
        return;
    const int count = static_cast<int>(m_areas.size());
    const int start = static_cast<int>(it - m_areas.begin());
    // Runs up to the full count, so the starting area itself is the last candidate and stepping
    // can wrap round within it.
    for (int step = 1; step <= count; ++step) {
        // The added count keeps the index from going negative: one step back from area 0 of 4 is
        // -1, which becomes 3.
        const int index = ((start + (backwards ? -step : step)) % count + count) % count;
        IWorkspaceAreaC* candidate = m_areas[static_cast<std::size_t>(index)];
        // Hidden areas, areas with hidden tabs and empty ones are passed over.
        if (!candidate->IsVisible() || !candidate->AreTabsVisible() || candidate->GetTabCount() == 0)
            continue;
        candidate->SelectTab(backwards ? -1 : 0);
        ActivateDisplay(candidate, true);
        return;
    }
}

bool WorkspaceManagerC::MoveActiveDisplay(bool forward)
{
    IWorkspaceAreaC* area = m_activeArea;
    IDisplayC* display = GetActiveDisplay();
    if (display == nullptr || area->GetTabCount() == 0)
        return false;
    if (!MoveDisplayToArea(area, display, forward))
        return false;
    // MoveDisplayToArea takes the tab away but leaves the display in the old area's list; this
    // finishes the move, and only after it succeeded.
    area->RemoveDisplay(display);
    return true;
}

bool WorkspaceManagerC::MoveDisplayToArea(IWorkspaceAreaC* area, IDisplayC* display, bool forward)
{
    const auto it = std::find(m_areas.begin(), m_areas.end(), area);
    if (it == m_areas.end() || display == nullptr || display->GetWidget() == nullptr)
        return false;
    const int count = static_cast<int>(m_areas.size());
    const int start = static_cast<int>(it - m_areas.begin());
    IWorkspaceAreaC* target = nullptr;
    // Stops before the full count and so never reaches the own area. An empty area is accepted
    // here, unlike in StepArea, since the display gives it a tab.
    for (int step = 1; step < count && target == nullptr; ++step) {
        const int index = ((start + (forward ? step : -step)) % count + count) % count;
        IWorkspaceAreaC* candidate = m_areas[static_cast<std::size_t>(index)];
        if (candidate->IsVisible() && candidate->GetTabControl() != nullptr)
            target = candidate;
    }
    // Without another visible area the display stays where it is (moving it
    // onto its own area would drop it from the area's list).
    QTabControl* source = area->GetTabControl();
    if (target == nullptr || source == nullptr)
        return false;
    QWidget* widget = display->GetWidget();
    widget->hide();
    widget->setGeometry(QRect());
    const int from = source->IndexOfPage(widget);
    // The tab's text is copied before RemoveTab, as the pointer belongs to the tab control that is
    // about to drop that tab. Without a text the display's own title is used.
    const QString* text = source->GetTabText(from);
    const QString title = text != nullptr ? *text : display->GetTitle();
    source->RemoveTab(from);
    QTabControl* tabs = target->GetTabControl();
    widget->setParent(tabs);
    const int index = tabs->AddTab(tabs->TabCount(), title, widget);
    // ShowDisplayByNumber searches by this value; without it the moved display could not be found
    // by number.
    if (index >= 0)
        tabs->SetTabValue(index, display->GetNumber());
    target->AddDisplay(display);
    target->SelectTab(index);
    ActivateDisplay(target, false);
    return true;
}

bool WorkspaceManagerC::CloseActiveDisplay()
{
    // Takes one step per call, in a fixed order: the focused CIA, the key help, cursor mode, and
    // only then the display itself. With the CIA focused, either the browser uses the Escape or
    // the focus returns to the active area and the result is false.
    if (m_ciaFocused) {
        IDisplayC* browser = m_cia != nullptr ? m_cia->GetPage(SHOWS_BROWSER) : nullptr;
        // The browser gets Escape only while it is visible and its page's escape flag is set.
        if (browser != nullptr && browser->GetWidget()->isVisible() && browser->GetCIAPage() != nullptr &&
            browser->GetCIAPage()->GetEscapeFlag()) {
            browser->HandleKey(Qt::Key_Escape);
            return true;
        }
        SetActiveArea(m_activeArea, true);
        return false;
    }
    if (m_cia != nullptr && m_cia->GetShownType() == SHOWS_KEY_HELP) {
        if (ICIAPageC* keyHelp = m_cia->GetShownPage()->GetCIAPage())
            keyHelp->DoClose();
        return true;
    }
    IWorkspaceAreaC* area = m_activeArea;
    IDisplayC* display = GetActiveDisplay();
    if (display == nullptr)
        return false;
    // The chooser gets its Escape without ending the call; closing continues below.
    if (IKeyItemC* chooser = ShownPatchChooser())
        chooser->HandleItemKey(Qt::Key_Escape);
    // Leaving cursor mode uses up this call, so the display stays open until the next one.
    if (display->IsCursorMode()) {
        m_group->ExitCursorMode(display);
        m_cursorDisplay = nullptr;
        return true;
    }
    if (!display->IsClosable())
        return false;
    // The area, the tab control and the registry let go of the display before it is deleted. The
    // tab lookup needs its widget, so the deletion must stay last.
    area->RemoveDisplay(display);
    if (QTabControl* tabs = area->GetTabControl())
        tabs->RemoveTab(tabs->IndexOfPage(display->GetWidget()));
    UnregisterDisplay(display);
    delete display;

    const int kind = ReadContextMode().kind;
    int next = SHOWS_CHANNELS;
    // Picks a type only if one is still open, otherwise channels. Closing the last macro editor in
    // a macro context therefore leads to channels and does not reopen the editor, as ShowFollowing
    // would.
    const auto whenOpen = [this](int type) { return CountDisplaysOfType(type) > 0 ? type : SHOWS_CHANNELS; };
    switch (kind) {
    case CONTEXT_MACROS: next = whenOpen(SHOWS_MACRO_EDITOR); break;
    case CONTEXT_PARK: next = whenOpen(SHOWS_PARK); break;
    case CONTEXT_GROUPS: next = whenOpen(SHOWS_GROUPS); break;
    case CONTEXT_EFFECTS: next = whenOpen(SHOWS_EFFECTS); break;
    case CONTEXT_CURVES: next = whenOpen(SHOWS_CURVES); break;
    case CONTEXT_PATCH: next = whenOpen(SHOWS_PATCH); break;
    // Cue, sub, palette, preset and live contexts end here and go to channels.
    default: break;
    }
    ShowDisplayOfType(next);
    return true;
}

bool WorkspaceManagerC::OpenMagicSheet(const QString& name)
{
    // The list names a new sheet "new", "new (2)" ... "new (99)".
    MagicSheetC* sheet = m_magicSheets != nullptr ? m_magicSheets->SheetToEdit(name) : nullptr;
    if (sheet == nullptr)
        return false;
    IDisplayC* editor = nullptr;
    // An open editor is reused and given the new sheet; a second one is not opened.
    if (CountDisplaysOfType(TYPE_MAGIC_SHEET_EDITOR) > 0) {
        ShowDisplayOfType(TYPE_MAGIC_SHEET_EDITOR);
        editor = m_factory.FindDisplayOfType(TYPE_MAGIC_SHEET_EDITOR);
    } else {
        editor = OpenDisplay(TYPE_MAGIC_SHEET_EDITOR, true);
    }
    auto* sheetEditor = dynamic_cast<DisplayMagicSheetEditorC*>(editor);
    if (sheetEditor != nullptr)
        sheetEditor->SetSheet(sheet);
    return sheetEditor != nullptr;
}
