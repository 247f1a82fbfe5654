// The PC keyboard and text entry: PC keys become console keys through the
// console keyboard map, typed characters reach the command line or a
// recording macro editor, and the two key stages that redirect console keys
// (text entry into the focus widget while the workspace is modal or the
// browser has the focus, and the macro editor's capture). GUI thread.

#include "CommandLine/KeyNames/KeyNameTable.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Input/ConsoleKeyboardMap.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Input/IFocusKeySinkC.h"
#include "Console/Input/IKeyboardModifiersC.h"
#include "Console/Input/ISoftkeyManagerC.h"
#include "Console/Input/IWorkspaceManagerC.h"
#include "Text/TextCatalogueC.h"

#include <QtCore/qnamespace.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

enum KeyboardKey {
    KK_CLEAR = 36,
    KK_DELETE = 37,
    KK_ENTER = 38,
    KK_POINT = 39,
    KK_MINUS = 40,
    KK_PLUS = 41,
    KK_LEARN = 21,
    KK_SLASH = 57,
    KK_ARROW_LEFT = 58,
    KK_ARROW_RIGHT = 59,
    KK_ARROW_UP = 60,
    KK_ARROW_DOWN = 61,
    KK_PAGE_MODE = 120,
    KK_SOFTKEY_1 = 122,
    KK_SOFTKEY_3 = 124,
    KK_SOFTKEY_5 = 126,
    KK_SOFTKEY_6 = 127,
    KK_SHEET = 209,
    KK_SELECT = 213,
    KK_ESCAPE = 214,
    // A fader of the surface moved (its number and position follow).
    KK_SLIDER_POSITION = 216,
    KK_ESCAPE_2 = 355,
    KK_OPEN_BROWSER = 398,
};

// What a console key types into the focus widget in modal mode: sent on a
// press, and also on a double tap where the row says so.
struct FocusKeyC {
    int key;
    int qtKey;
    const char* text;
    bool onDoubleTap;
};

constexpr FocusKeyC kFocusKeys[] = {
    {0, Qt::Key_0, "0", false},
    {1, Qt::Key_1, "1", false},
    {2, Qt::Key_2, "2", false},
    {3, Qt::Key_3, "3", false},
    {4, Qt::Key_4, "4", false},
    {5, Qt::Key_5, "5", false},
    {6, Qt::Key_6, "6", false},
    {7, Qt::Key_7, "7", false},
    {8, Qt::Key_8, "8", false},
    {9, Qt::Key_9, "9", false},
    {KK_CLEAR, Qt::Key_Backspace, "", true},
    {KK_ENTER, Qt::Key_Return, "\r", false},
    {KK_SELECT, Qt::Key_Return, "\r", false},
    {KK_POINT, Qt::Key_Period, ".", true},
    {KK_MINUS, Qt::Key_Minus, "-", true},
    {KK_PLUS, Qt::Key_Plus, "+", true},
    {KK_SLASH, Qt::Key_Slash, "/", true},
    {KK_ARROW_LEFT, Qt::Key_Left, "", true},
    {KK_ARROW_RIGHT, Qt::Key_Right, "", true},
    {KK_ARROW_UP, Qt::Key_Up, "", true},
    {KK_ARROW_DOWN, Qt::Key_Down, "", true},
    {KK_SHEET, Qt::Key_Tab, "\t", true},
    {KK_ESCAPE, Qt::Key_Escape, "", false},
    {KK_ESCAPE_2, Qt::Key_Escape, "", false},
};

const FocusKeyC* FocusKeyOf(int key)
{
    for (const FocusKeyC& row : kFocusKeys) {
        if (row.key == key) {
            return &row;
        }
    }
    return nullptr;
}

bool IsKeyboardArrow(int key) { return key >= KK_ARROW_LEFT && key <= KK_ARROW_DOWN; }

} // namespace

bool ConsoleInputProcessorC::IsScrollLockOn() const { return !m_scrollLockSuppressed && m_modifiers.IsScrollLockOn(); }

bool ConsoleInputProcessorC::IsShiftDown() const { return m_modifiers.IsShiftDown(); }

bool ConsoleInputProcessorC::QueueKeyboardKey(int qtKey, int edge, bool autoRepeat)
{
    KeyModifiersC held;
    held.shift = m_modifiers.IsShiftDown();
    held.ctrl = m_modifiers.IsCtrlDown();
    held.alt = m_modifiers.IsAltDown();
    return QueueKeyboardKey(qtKey, edge, autoRepeat, held);
}

bool ConsoleInputProcessorC::QueueKeyboardKey(int qtKey, int edge, bool autoRepeat, KeyModifiersC held)
{
    const ConsoleKeyboardMap& map = *ConsoleKeyboardMap::Instance();
    const int index = map.KeyIndex(qtKey);
    if (index == 0) {
        return false;
    }
    // The keys carry the extra flag, as the surface's do: the key-help stage
    // explains only keys an operator pressed.
    constexpr bool pressedByOperator = true;
    CommandItemListC list;
    const auto pressed = std::find_if(m_keyboardHeld.begin(), m_keyboardHeld.end(),
                                      [index](const HeldPcKeyC& key) { return key.index == index; });
    if (edge == EDGE_UP) {
        // A release gives the console key its press gave, whatever is held
        // now; a release whose press never came here (or was already given
        // when the console lost the keyboard) gives nothing.
        if (pressed == m_keyboardHeld.end()) {
            return true;
        }
        list.AddKey(pressed->key, pressedByOperator, 0);
        m_keyboardHeld.erase(pressed);
    } else {
        const bool modified = held.Any();
        const int key = modified ? map.KeyFor(index, held.shift, held.ctrl, held.alt) : map.PlainKey(index);
        if (pressed != m_keyboardHeld.end()) {
            pressed->key = key;
        } else {
            m_keyboardHeld.push_back({index, key});
        }
        // The keyboard's own auto-repeat of a plain key queues nothing; a
        // modified key is pressed again.
        if (modified || !autoRepeat) {
            list.AddKey(key, pressedByOperator, 0);
        }
    }
    QueueCommands(list, SOURCE_KEYBOARD, edge, 0, -1, true);
    return true;
}

void ConsoleInputProcessorC::ReleaseKeyboardKeys()
{
    // Taken out first: the releases run through the stages, which may hand
    // keys back here.
    const std::vector<HeldPcKeyC> held = std::move(m_keyboardHeld);
    m_keyboardHeld.clear();
    for (const HeldPcKeyC& key : held) {
        CommandItemListC list;
        list.AddKey(key.key, true, 0);
        QueueCommands(list, SOURCE_KEYBOARD, EDGE_UP, 0, -1, true);
    }
}

bool ConsoleInputProcessorC::HandleKeyboardNavigationKey(int qtKey, int edge)
{
    StopMacro(-1);
    const ConsoleKeyboardMap& map = *ConsoleKeyboardMap::Instance();
    const int index = map.KeyIndex(qtKey);
    const int key = index != 0 ? map.PlainKey(index) : -1;
    if (key == -1) {
        return false;
    }
    Handler handler = nullptr;
    if (key == KK_SHEET || (key >= 0 && key <= 9) || IsKeyboardArrow(key)) {
        handler = FindHandler(key)->handler;
    } else {
        return false;
    }
    ItemsC items{CommandItemC(key, 0)};
    return (this->*handler)(items, items.front(), edge) == 0;
}

bool ConsoleInputProcessorC::HandleTextKey(char character)
{
    if (m_workspace.IsMacroEditorRecording()) {
        m_workspace.MacroEditorKey(-1, character);
        return true;
    }
    StopMacro(-1);
    m_lastCommandText = GetText(9, 84).toStdString();
    m_lastSource = SOURCE_KEYBOARD;
    m_lastKeyText = std::string(1, character);
    ReportChange();
    if (ContextWrapperC* context = Context()) {
        context->ProcessInput(m_lastKeyText.c_str(), 0, -1);
    }
    m_workspace.CheckCursorModeExit(true);
    return true;
}

int ConsoleInputProcessorC::TextEntryStage(ItemsC&, CommandItemC& item, int edge)
{
    const int key = item.GetNumber();
    if (m_workspace.ModalCount() > 0) {
        // A fader moved while a dialog is open acts on the stage as always:
        // only keys go to the dialog.
        if (key == KK_PAGE_MODE || key == KK_SLIDER_POSITION) {
            return 1;
        }
        const FocusKeyC* focusKey = FocusKeyOf(key);
        if (focusKey != nullptr && (edge == EDGE_DOWN || (edge == EDGE_DOUBLE_TAP && focusKey->onDoubleTap))) {
            m_focusKeys.SendKey(focusKey->qtKey, focusKey->text);
        }
        return 0;
    }
    if (!m_workspace.BrowserHasFocus()) {
        return 1;
    }
    switch (key) {
    case KK_DELETE:
        if (!m_workspace.IsBrowserOpen()) {
            return 1;
        }
        if (edge == EDGE_UP) {
            m_workspace.BrowserKey(KK_DELETE);
        }
        return 0;
    case KK_ENTER:
        if (!m_workspace.IsBrowserListFocused()) {
            m_workspace.ReturnFocusFromBrowser();
            return 1;
        }
        if (edge == EDGE_UP) {
            m_workspace.BrowserKey(KK_ENTER);
        }
        return 0;
    case KK_ARROW_LEFT:
    case KK_ARROW_RIGHT:
    case KK_ARROW_UP:
    case KK_ARROW_DOWN:
    case KK_PAGE_MODE:
    case KK_SELECT:
    case KK_ESCAPE:
    case KK_ESCAPE_2:
    case KK_OPEN_BROWSER:
        return 1;
    default:
        break;
    }
    if (m_workspace.IsBrowserListFocused()) {
        if (edge == EDGE_UP) {
            m_workspace.BrowserKey(key);
        }
        return 0;
    }
    if (key == KK_SOFTKEY_6 && KeyOfSoftkeySlot(5) == KK_OPEN_BROWSER) {
        return 1;
    }
    m_workspace.ReturnFocusFromBrowser();
    return 1;
}

int ConsoleInputProcessorC::MacroEditorStage(ItemsC&, CommandItemC& item, int edge)
{
    if (!m_workspace.IsMacroEditorRecording()) {
        return 1;
    }
    int key = item.GetNumber();
    if (key == KK_LEARN || IsKeyboardArrow(key) || key == KK_SOFTKEY_5 || key == KK_SOFTKEY_6 || key == KK_SELECT ||
        key == KK_ESCAPE || key == KK_ESCAPE_2) {
        return 1;
    }
    if (edge == EDGE_UP) {
        if (key >= KK_SOFTKEY_1 && key <= KK_SOFTKEY_3) {
            key = KeyOfSoftkeySlot(key - KK_SOFTKEY_1);
        }
        if (key != -1) {
            m_workspace.MacroEditorKey(key, 0);
        }
    }
    return 0;
}
