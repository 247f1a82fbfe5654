// The local key handlers that switch displays, modes and the workspace, and
// the display-select stage. Each handler keeps its state in the key-state
// entry of its own key; the held-key states (Preview, Format, Expand, SHEET,
// About, FlexiChannel_Mode) are set on the key's press and cleared on its
// release. GUI thread, inside the drain.

#include "CommandLine/KeyNames/KeyNameTable.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Input/DisplayType.h"
#include "Console/Input/ICIAManagerC.h"
#include "Console/Input/IDeskSettingsC.h"
#include "Console/Input/IMessageLineC.h"
#include "Console/Input/ISoftkeyManagerC.h"
#include "Console/Input/ISurfaceCommandsC.h"
#include "Console/Input/IWorkspaceManagerC.h"

namespace {

// Console key ids the handlers tell apart.
enum HandlerKey {
    HK_CUE = 26,
    HK_SUB = 28,
    HK_GROUP = 16,
    HK_PARK = 20,
    HK_LIVE = 44,
    HK_PREVIEW = 45,
    HK_SETUP = 48,
    HK_ENTER = 38,
    HK_CLEAR = 36,
    HK_ARROW_LEFT = 58,
    HK_ARROW_RIGHT = 59,
    HK_ARROW_UP = 60,
    HK_ARROW_DOWN = 61,
    HK_EFFECT = 118,
    HK_PRESET = 119,
    HK_COLOR_PALETTE = 114,
    HK_BEAM_PALETTE = 115,
    HK_INTENSITY_PALETTE = 116,
    HK_FOCUS_PALETTE = 117,
    HK_SOFTKEY_1 = 122,
    HK_SOFTKEY_6 = 127,
    HK_MORE_SOFTKEYS = 232,
    HK_LOCK = 134,
    HK_CURVE = 159,
    HK_SHEET = 209,
    HK_FORMAT = 210,
    HK_FLEXI_MODE = 211,
    HK_EXPAND = 379,
    HK_ABOUT = 106,
    HK_LIST_VIEW = 553,
    HK_TAB_DOWN = 790,
    HK_TAB_UP = 791,
};

// The level wheel's encoder mode while Format is held; at rest it is this
// base plus the desk's wheel ticks.
constexpr int FORMAT_WHEEL_MODE = 15375;
constexpr int WHEEL_MODE_BASE = 1280;

// Message-line texts (category 22).
constexpr int MSG_CATEGORY = 22;
constexpr int MSG_TAB_NEXT = 3;
constexpr int MSG_TAB_PREV = 4;
constexpr int MSG_TAB = 5;
constexpr int MSG_EXPAND_ADD = 6;
constexpr int MSG_EXPAND_REMOVE = 7;
constexpr int MSG_EXPAND = 8;

} // namespace

// OpenDisplay runs only when ShowDisplayOfType returns false, so a display that could be shown is
// not opened a second time.
void ConsoleInputProcessorC::ShowOrOpen(int type)
{
    if (!m_workspace.ShowDisplayOfType(type)) {
        m_workspace.OpenDisplay(type);
    }
}

// The keys go into one list in the order given and are processed at once as one command of
// m_lastUser. HandlePreviewKey uses QueueCommands instead, where its list has to follow a queued
// reset.
void ConsoleInputProcessorC::ProcessKeys(std::initializer_list<int> keys, int source, int feedMode)
{
    CommandItemListC list;
    for (int key : keys) {
        list.AddKey(key, false, 0);
    }
    ProcessCommandItems(list, source, EDGE_NONE_GIVEN, feedMode, m_lastUser, true);
}

// Slots count from 0, so callers subtract the id of the first soft key. HandleSoftKey takes -1 as
// a slot with no key.
int ConsoleInputProcessorC::KeyOfSoftkeySlot(int slot) const { return m_softkeys.GetKeyCode(slot); }

// ---- live, blind and display select ----------------------------------------------------------------

int ConsoleInputProcessorC::HandleLiveBlindKey(ItemsC& items, CommandItemC& item, int edge)
{
    // A key that arrives together with other items is left alone: 0 reports it as not handled, and
    // neither the mode nor Preview's state changes.
    if (items.size() > 1) {
        return 0;
    }
    KeyStateC& preview = State(HK_PREVIEW);
    const int key = item.GetNumber();
    // Live acts here on the press. Preview is only marked as held, because a key pressed during
    // the hold may still choose another blind mode in HandleDisplaySelect.
    if (edge != EDGE_UP) {
        if (key == HK_LIVE) {
            // When the channels are already live, a further press moves on to the next channel
            // display instead of setting the same mode again.
            if (m_workspace.GetChannelDisplayMode() == MODE_LIVE) {
                m_workspace.ShowNextDisplayOfType(DT_CHANNELS);
            } else {
                m_workspace.SetChannelDisplayMode(MODE_LIVE, 0);
                m_workspace.ShowDisplayOfType(DT_CHANNELS);
            }
        } else {
            preview.down = true;
        }
    } else if ((key == HK_PREVIEW || key == HK_LOCK) && preview.down) {
        preview.down = false;
        // HandleDisplaySelect sets used when a key pressed during the hold has chosen a display.
        // The release then keeps that choice; without this test it would replace it with the cue
        // mode.
        if (!preview.used) {
            if (m_workspace.GetChannelDisplayMode() == MODE_BLIND_CUE) {
                m_workspace.ShowNextDisplayOfType(DT_CHANNELS);
            } else {
                m_workspace.SetChannelDisplayMode(MODE_BLIND_CUE, 0);
                m_workspace.ShowDisplayOfType(DT_CHANNELS);
            }
        }
        // The press does not clear used, so it must be cleared here, or the next plain Preview
        // press would do nothing on its release.
        preview.used = false;
    }
    return HANDLED | WORK_DONE;
}

// Works only while Preview is held. It returns 0 when it has dealt with the key and 1 when it
// leaves the key to others, which differs from the HANDLED flags of the key handlers.
int ConsoleInputProcessorC::HandleDisplaySelect(ItemsC& items, CommandItemC& item, int edge)
{
    KeyStateC& preview = State(HK_PREVIEW);
    if (!preview.down) {
        return 1;
    }
    const int key = item.GetNumber();
    // The release that ends the hold goes to HandleLiveBlindKey, which clears down and switches to
    // the blind cue mode if no display was chosen.
    if (edge == EDGE_UP && (key == HK_PREVIEW || key == HK_LOCK)) {
        HandleLiveBlindKey(items, item, EDGE_UP);
        return 0;
    }
    // A display is chosen on EDGE_DOWN alone; releases and double taps of other keys are passed on
    // with 1.
    if (edge != EDGE_DOWN) {
        return 1;
    }
    struct BlindRowC {
        int key;
        int mode;
        int paletteKind;
    };
    // paletteKind matters for the palette rows and is 0 elsewhere. HK_COLOR_PALETTE, for example,
    // leads to SetChannelDisplayMode(MODE_BLIND_PALETTE, 3).
    static constexpr BlindRowC kBlindRows[] = {
        {HK_CUE, MODE_BLIND_CUE, 0},
        {HK_SUB, MODE_BLIND_SUB, 0},
        {HK_PRESET, MODE_BLIND_PRESET, 0},
        {HK_INTENSITY_PALETTE, MODE_BLIND_PALETTE, 1},
        {HK_FOCUS_PALETTE, MODE_BLIND_PALETTE, 2},
        {HK_COLOR_PALETTE, MODE_BLIND_PALETTE, 3},
        {HK_BEAM_PALETTE, MODE_BLIND_PALETTE, 4},
    };
    for (const BlindRowC& row : kBlindRows) {
        if (row.key == key) {
            m_workspace.SetChannelDisplayMode(row.mode, row.paletteKind);
            m_workspace.ShowDisplayOfType(DT_CHANNELS);
            // Keeps the release of Preview from switching to the blind cue mode over the mode just
            // chosen.
            preview.used = true;
            return 0;
        }
    }
    // These keys bring up displays of their own and leave the channel display mode unchanged, but
    // they still count as using the hold.
    static constexpr int kListRows[][2] = {
        {HK_GROUP, DT_GROUPS}, {HK_PARK, DT_PARK}, {HK_EFFECT, DT_EFFECTS}, {HK_CURVE, DT_CURVES}};
    for (const auto& row : kListRows) {
        if (row[0] == key) {
            ShowOrOpen(row[1]);
            preview.used = true;
            return 0;
        }
    }
    return 1;
}

// ---- select, enter, format, page mode, timing, expand, hide CIA ------------------------------------

int ConsoleInputProcessorC::HandleSelectKey(ItemsC&, CommandItemC&, int edge)
{
    if (edge == EDGE_UP) {
        m_workspace.DoReturn();
    }
    return HANDLED;
}

int ConsoleInputProcessorC::HandleEnterKey(ItemsC&, CommandItemC&, int edge)
{
    // The && binds tighter than the ?:, so PatchChooserEnter is called on the release only. A
    // press, or a release it does not take, returns 0 and stays unhandled here.
    return edge == EDGE_UP && m_workspace.PatchChooserEnter() ? HANDLED : 0;
}

int ConsoleInputProcessorC::HandleFormatKey(ItemsC&, CommandItemC&, int edge)
{
    KeyStateC& format = State(HK_FORMAT);
    if (edge != EDGE_UP) {
        // Repeated presses during one hold are ignored, so the encoder mode is sent once and a
        // used mark set in the meantime is not lost.
        if (!format.down) {
            format.down = true;
            format.used = false;
            m_surface.SendHardwareCommand(-1, ISurfaceCommandsC::EV_ENCODER_MODE_SET, 1, FORMAT_WHEEL_MODE);
        }
        return HANDLED;
    }
    // The view mode changes on release, and only if nothing has marked the hold as used since the
    // press.
    if (!format.used) {
        m_workspace.ToggleActiveViewMode();
    }
    // The desk setting is read at the release, so a tick count changed during the hold takes
    // effect. With 16 ticks the mode sent is 1280 + 16 = 1296.
    m_surface.SendHardwareCommand(-1, ISurfaceCommandsC::EV_ENCODER_MODE_SET, 1,
                                  WHEEL_MODE_BASE + m_deskSettings.LevelWheelTicks());
    format.down = false;
    return HANDLED;
}

int ConsoleInputProcessorC::HandlePageModeKey(ItemsC&, CommandItemC&, int edge)
{
    // HandleArrowKey reads this flag to choose between the DoArrow and the DoNavigate calls. It
    // flips on the release, so holding the key changes nothing.
    if (edge == EDGE_UP) {
        m_pageMode = !m_pageMode;
    }
    return HANDLED;
}

int ConsoleInputProcessorC::HandleTimingKey(ItemsC&, CommandItemC&, int edge)
{
    // The alternate view follows the edge directly, on with EDGE_DOWN and off with any other edge;
    // no key state is kept.
    m_workspace.SetAltView1All(edge == EDGE_DOWN);
    return HANDLED;
}

int ConsoleInputProcessorC::HandleExpandKey(ItemsC&, CommandItemC&, int edge)
{
    KeyStateC& expand = State(HK_EXPAND);
    if (edge == EDGE_DOWN) {
        expand.down = true;
        m_messageLine.Show(m_lastUser, MSG_CATEGORY, MSG_EXPAND);
    } else if (edge == EDGE_UP) {
        expand.down = false;
        m_messageLine.Clear(m_lastUser);
        // HandleArrowKey sets used when an arrow has changed the group during the hold. The
        // release then only clears the mark; a plain press and release toggles the group's
        // expansion.
        if (expand.used) {
            expand.used = false;
        } else {
            m_workspace.ToggleGroupExpanded();
        }
    }
    return HANDLED;
}

int ConsoleInputProcessorC::HandleHideCIAKey(ItemsC&, CommandItemC&, int edge)
{
    if (edge == EDGE_DOWN) {
        m_workspace.ToggleCIASize();
    }
    return HANDLED | WORK_DONE;
}

// ---- flexi, CIA modes, modules, about -------------------------------------------------------------

int ConsoleInputProcessorC::HandleFlexiKey(ItemsC&, CommandItemC& item, int edge)
{
    KeyStateC& flexi = State(HK_FLEXI_MODE);
    const int key = item.GetNumber();
    if (key == HK_FLEXI_MODE) {
        if (edge != EDGE_UP) {
            // The soft key mode is pushed once per hold, however often the press repeats, so the
            // single PopMode on the release balances it.
            if (!flexi.down) {
                m_softkeys.PushMode(42);
                flexi.used = false;
                flexi.down = true;
            }
        } else {
            // If a format key was pressed during the hold, the release must not toggle flexi as
            // well, since the format has already been set.
            if (!flexi.used) {
                m_workspace.ToggleFlexi();
            }
            flexi.down = false;
            m_softkeys.PopMode();
        }
        return HANDLED;
    }
    // Key 523, for example, gives 523 - 521 = 2. Key 801 lies outside that run and would give 280,
    // so it has its own case.
    if (edge != EDGE_UP) {
        // Flexi_All .. Flexi_Selected give formats 0 to 4, Flexi_patch 6.
        const int mode = key == 801 ? 6 : key - 521;
        flexi.used = true;
        m_workspace.SetFlexiMode(mode);
    }
    return HANDLED;
}

int ConsoleInputProcessorC::HandleCIAModeKey(ItemsC&, CommandItemC& item, int edge)
{
    if (edge != EDGE_UP) {
        m_cia.HandlePageKey(item.GetNumber());
    }
    return HANDLED;
}

int ConsoleInputProcessorC::HandleModuleKey(ItemsC&, CommandItemC& item, int edge)
{
    if (edge == EDGE_UP) {
        return HANDLED;
    }
    // Each range maps to a module index from 0 to 2: key 374 calls OpenFaderModule(1, 5, false),
    // 443 calls OpenFaderModule(1, 4, false) and 377 calls CloseFaderModule(1, false). Other keys
    // do nothing but still count as handled.
    const int key = item.GetNumber();
    if (key >= 373 && key <= 375) {
        m_workspace.OpenFaderModule(key - 373, 5, false);
    } else if (key >= 442 && key <= 444) {
        m_workspace.OpenFaderModule(key - 442, 4, false);
    } else if (key >= 376 && key <= 378) {
        m_workspace.CloseFaderModule(key - 376, false);
    }
    return HANDLED;
}

int ConsoleInputProcessorC::HandleAboutKey(ItemsC&, CommandItemC&, int edge)
{
    KeyStateC& about = State(HK_ABOUT);
    if (edge == EDGE_DOWN) {
        about.down = true;
        about.used = false;
    } else {
        // The press clears used, so the display opens unless something marked the key as used
        // while it was held.
        if (!about.used) {
            m_cia.ShowDisplay(DT_ABOUT);
        }
        about.down = false;
    }
    return HANDLED;
}

// ---- clear, escape, arrows ------------------------------------------------------------------------

int ConsoleInputProcessorC::HandleClearKey(ItemsC&, CommandItemC&, int edge)
{
    KeyStateC& clear = State(HK_CLEAR);
    // The service code is reset by a fresh press only: clear.down still holds the state before
    // this edge, and auto-repeat is excluded by its source.
    if (edge == EDGE_DOWN && !clear.down && m_lastSource != SOURCE_AUTO_REPEAT) {
        m_serviceCode = 0;
    }
    // Must follow the test above, which needs the previous state of the key.
    clear.down = edge == EDGE_DOWN;
    // The patch chooser is offered every edge. If it does not take the key, 0 reports Clear as
    // unhandled.
    return m_workspace.PatchChooserDigit(edge, HK_CLEAR) ? HANDLED : 0;
}

int ConsoleInputProcessorC::HandleEscapeKey(ItemsC&, CommandItemC&, int edge)
{
    if (edge == EDGE_DOWN) {
        m_workspace.CloseActiveDisplay();
    }
    return HANDLED;
}

int ConsoleInputProcessorC::HandleArrowKey(ItemsC&, CommandItemC& item, int edge)
{
    const int key = item.GetNumber();
    State(key).down = edge != EDGE_UP;
    KeyStateC& sheet = State(HK_SHEET);
    KeyStateC& expand = State(HK_EXPAND);
    // SHEET is tested before Expand, so it wins when both are held. Up and down arrows are not
    // used for tabs and go on to the tests below.
    if (sheet.down && (key == HK_ARROW_LEFT || key == HK_ARROW_RIGHT)) {
        if (edge == EDGE_DOWN) {
            // Drops a display number collected during the hold. HandleSheetKey looks at toggled
            // first, so a number left here would make the release of SHEET jump to that display.
            sheet.number = 0;
            sheet.toggled = false;
            m_messageLine.Show(m_lastUser, MSG_CATEGORY, key == HK_ARROW_LEFT ? MSG_TAB_PREV : MSG_TAB_NEXT);
            sheet.used = true;
        } else if (edge == EDGE_UP) {
            // The press only announces the direction; the tab moves on the release, forward for
            // the right arrow and back for the left.
            m_workspace.StepTab(key != HK_ARROW_LEFT);
            m_messageLine.Show(m_lastUser, MSG_CATEGORY, MSG_TAB);
        }
        return HANDLED;
    }
    if (expand.down) {
        const bool add = key == HK_ARROW_RIGHT || key == HK_ARROW_UP;
        if (edge == EDGE_DOWN) {
            m_messageLine.Show(m_lastUser, MSG_CATEGORY, add ? MSG_EXPAND_ADD : MSG_EXPAND_REMOVE);
            // Tells HandleExpandKey that the hold was used, so that its release does not toggle
            // the group too.
            expand.used = true;
        } else if (edge == EDGE_UP) {
            m_messageLine.Show(m_lastUser, MSG_CATEGORY, MSG_EXPAND);
            if (add) {
                m_workspace.ExtendGroup();
            } else {
                m_workspace.ShrinkGroup();
            }
        }
        return HANDLED;
    }
    // A double tap moves as a press does, so two quick taps give two steps; releases do nothing
    // more.
    if (edge != EDGE_DOWN && edge != EDGE_DOUBLE_TAP) {
        return HANDLED;
    }
    switch (key) {
    case HK_ARROW_LEFT:
        static_cast<void>(m_pageMode ? m_workspace.DoArrowLeft() : m_workspace.DoNavigateLeft());
        break;
    case HK_ARROW_RIGHT:
        static_cast<void>(m_pageMode ? m_workspace.DoArrowRight() : m_workspace.DoNavigateRight());
        break;
    case HK_ARROW_UP:
        static_cast<void>(m_pageMode ? m_workspace.DoArrowUp() : m_workspace.DoNavigateUp());
        break;
    default:
        static_cast<void>(m_pageMode ? m_workspace.DoArrowDown() : m_workspace.DoNavigateDown());
        break;
    }
    return HANDLED;
}

// ---- soft keys and previews -------------------------------------------------------------------------

int ConsoleInputProcessorC::HandleSoftKey(ItemsC& items, CommandItemC& item, int edge)
{
    // The press is swallowed, and the key in the slot is handled on the later edge. The handler
    // called below therefore gets that edge, not EDGE_DOWN.
    if (edge == EDGE_DOWN) {
        return HANDLED;
    }
    const int key = item.GetNumber();
    // Tested before the slot is worked out, because this id is not in the run of soft keys: 232 -
    // 122 would give slot 110.
    if (key == HK_MORE_SOFTKEYS) {
        m_softkeys.NextPage();
        return HANDLED;
    }
    const int id = KeyOfSoftkeySlot(key - HK_SOFTKEY_1);
    // Set before the test for an empty slot, so the last key text changes even when the slot
    // stands for no key.
    m_lastKeyText = GetKeyName(id);
    if (id == -1) {
        return HANDLED;
    }
    // The item is a reference, so the caller also sees the real key from here on. When 0 is
    // returned below, it can go on with that key instead of the soft key.
    item = CommandItemC(id, 0);
    const HandlerRowC* row = FindHandler(id);
    // The second test keeps a slot that maps to another soft key from calling this method again,
    // which could recurse without end.
    if (row == nullptr || row->handler == &ConsoleInputProcessorC::HandleSoftKey) {
        return 0;
    }
    return (this->*(row->handler))(items, item, edge);
}

int ConsoleInputProcessorC::HandlePreviewKey(ItemsC&, CommandItemC& item, int edge)
{
    if (edge == EDGE_UP) {
        return HANDLED;
    }
    struct PreviewDisplayC {
        int key;
        int type;
        int listKey; // the kind the presets and palettes list then shows
    };
    static constexpr PreviewDisplayC kPreviewDisplays[] = {
        {412, DT_CUE_INDEX, -1},
        {413, DT_PRESETS, HK_PRESET},
        {414, DT_PRESETS, HK_COLOR_PALETTE},
        {415, DT_PRESETS, HK_BEAM_PALETTE},
        {416, DT_PRESETS, HK_INTENSITY_PALETTE},
        {417, DT_PRESETS, HK_FOCUS_PALETTE},
        {418, DT_SUBMASTERS, -1},
        {419, DT_GROUPS, -1},
        {420, DT_PARK, -1},
        {421, DT_EFFECTS, -1},
        {581, DT_SNAPSHOTS, -1},
        {673, DT_MACRO_EDITOR, -1},
        {784, DT_CURVES, -1},
    };
    for (const PreviewDisplayC& row : kPreviewDisplays) {
        if (row.key != item.GetNumber()) {
            continue;
        }
        ShowOrOpen(row.type);
        if (row.listKey != -1) {
            // The reset is queued ahead of the list, so the list does not add to a half-typed
            // command. Key 415, for example, shows DT_PRESETS and then queues List View,
            // HK_BEAM_PALETTE and Enter.
            QueueResetCommand(-1);
            CommandItemListC list;
            list.AddKey(HK_LIST_VIEW, false, 0);
            list.AddKey(row.listKey, false, 0);
            list.AddKey(HK_ENTER, false, 0);
            QueueCommands(list, SOURCE_CIA_AREA, EDGE_NONE_GIVEN, 0, -1, true);
        }
        break;
    }
    return HANDLED;
}

// ---- SHEET and tabs ------------------------------------------------------------------------------------

int ConsoleInputProcessorC::HandleSheetKey(ItemsC&, CommandItemC& item, int edge)
{
    KeyStateC& sheet = State(HK_SHEET);
    const int key = item.GetNumber();
    // SHEET does no work itself: its edge is turned into HK_TAB_DOWN or HK_TAB_UP and processed as
    // a key of its own. The code below therefore tells press from release by the key, not by edge.
    if (key == HK_SHEET) {
        const CommandItemListC list(edge == EDGE_UP ? HK_TAB_UP : HK_TAB_DOWN, false, 0);
        ProcessCommandItems(list, SOURCE_FACEPANEL, EDGE_NONE_GIVEN, 2, m_lastUser, true);
        return HANDLED | WORK_DONE;
    }
    if (key == HK_TAB_DOWN) {
        // Only the first press of a hold prepares the state; repeats would otherwise overwrite
        // m_sheetReturnedFocus once the browser has given up the focus.
        if (!sheet.down) {
            m_workspace.CheckCursorModeExit(true);
            m_sheetReturnedFocus = false;
            if (m_workspace.IsBrowserOpen()) {
                m_workspace.ReturnFocusFromBrowser();
                // Remembered for the release: leaving the browser is then the whole effect of a
                // plain press, and the tab does not step as well.
                m_sheetReturnedFocus = true;
            }
            m_messageLine.Show(m_lastUser, MSG_CATEGORY, MSG_TAB);
            sheet.down = true;
        }
        return HANDLED;
    }
    sheet.down = false;
    m_messageLine.Clear(m_lastUser);
    // The order decides what the hold meant: a chosen display number comes first, then tab steps
    // made with the arrows, and last a plain press, which steps to the next tab.
    if (sheet.toggled) {
        m_workspace.ShowDisplayByNumber(sheet.number);
        sheet.number = 0;
        sheet.toggled = false;
    } else if (sheet.used) {
        // HandleArrowKey has already moved the tab, so the release only focuses the display
        // reached and clears the mark for the next hold.
        sheet.used = false;
        sheet.number = 0;
        m_workspace.FocusActiveDisplay();
    } else if (!m_sheetReturnedFocus) {
        m_workspace.StepTab(true);
    }
    m_sheetReturnedFocus = false;
    return HANDLED;
}

// ---- display keys ---------------------------------------------------------------------------------------

int ConsoleInputProcessorC::HandleDisplayKey(ItemsC&, CommandItemC& item, int edge)
{
    // Display keys act on the release; the press is reported as handled so that it goes no
    // further.
    if (edge == EDGE_DOWN) {
        return HANDLED;
    }
    const int key = item.GetNumber();
    switch (key) {
    case 354: // Displays
        m_cia.ShowCurrentPage();
        m_softkeys.RequestRefresh();
        m_softkeys.SetMode(20);
        break;
    case 424: // Channels
        m_softkeys.SetMode(22);
        break;
    case 438: // Lamp_Controls
        m_softkeys.SetMode(1);
        break;
    case 797: // Type
        m_softkeys.SetMode(52);
        break;
    case 397: // Open_Color_Picker
    case 398: // Open_Browser
    case 404: // Open_Pattern_Effects
    case 492: // Open_Effect_Status
    case 794: { // Open_Command_History
        m_softkeys.RequestRefresh();
        // The soft key mode is popped before the display opens, in contrast to the keys above,
        // which set a mode and leave it in place.
        m_softkeys.PopMode();
        const int type = key == 397   ? DT_COLOR_PICKER
                         : key == 398 ? DT_BROWSER
                         : key == 404 ? DT_EFFECTS
                         : key == 492 ? DT_EFFECT_STATUS
                                      : DT_COMMAND_HISTORY;
        m_cia.ShowDisplay(type);
        break;
    }
    case 402: // Open_Slider_Config
        m_cia.ShowDisplay(DT_SLIDER_CONFIG);
        break;
    case 403: // Open_Keyboard
        m_cia.ShowDisplay(DT_KEYBOARD);
        break;
    case 405: // Open_DMX_Patch
    case 783:
        m_softkeys.RequestRefresh();
        m_softkeys.PopMode();
        // The patch and the curves go through the workspace, where one that can be shown is
        // reused, while the displays above are shown by the CIA.
        ShowOrOpen(key == 405 ? DT_PATCH : DT_CURVES);
        break;
    case 528: // Toggle_Effects
        m_cia.ToggleLayout();
        m_softkeys.RequestRefresh();
        break;
    case 531: // Open_Setup
        m_softkeys.RequestRefresh();
        m_softkeys.PopMode();
        QueueResetCommand(-1);
        // Setup is opened by a key command, Preview, Setup and Enter in one list, rather than by a
        // display type.
        ProcessKeys({HK_PREVIEW, HK_SETUP, HK_ENTER}, SOURCE_CIA_AREA, 0);
        break;
    default:
        break;
    }
    return HANDLED;
}
