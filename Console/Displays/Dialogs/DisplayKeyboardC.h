#pragma once
// The touch-screen PC keyboard, its keys taken from the keyboard map of the
// installed layout (rows of keys with up to five states: plain, Shift,
// Caps, Shift with Caps, AltGr). Command mode passes every character to
// the console's input processor (the CIA's "PC Keyboard" page, type 42);
// text mode keeps its own line of text under a prompt for its dialog
// (DialogEditLabelC): Enter accepts, Escape rejects. While shown it takes
// the keyboard, so a PC keyboard and the touch keys mix: Shift and AltGr
// touched on screen last one character, held on the PC they last until
// released; Caps toggles and starts as the PC's Caps Lock.
// GUI thread; the click request takes the tracked lock "Sound".

#include "Console/Displays/Base/DisplayC.h"

#include <QString>

#include <functional>
#include <vector>

class ISoundRequestsC;
class Key;
class KeyboardKeyState;
class KeyboardMap;
class QDialog;

// What the keyboard reaches; every member has a plain default.
struct DisplayKeyboardServicesC {
    // The map the keys are built from (null: the program's map).
    const KeyboardMap* map = nullptr;
    // Command mode: one character code to the input processor (null: dropped).
    std::function<void(char)> textKey;
    // Command mode's Escape: closes the active display (null: nothing).
    std::function<void()> closeDisplay;
    // The input processor's Scroll Lock suppression while shown (null: none).
    std::function<void(bool)> suppressScrollLock;
    // The PC's Caps Lock when built (null: off).
    std::function<bool()> capsLock;
    // The click of a touched key (null: silent).
    ISoundRequestsC* sounds = nullptr;
};

class DisplayKeyboardC : public DisplayC {
    Q_OBJECT
public:
    static constexpr int TYPE = 42;
    // Text filters: 0 anything, 1 file and folder names (one character, no
    // path or wildcard character, no full stop), 2 anything.
    enum ModeE { MODE_ANY = 0, MODE_FILE_NAME = 1, MODE_ANY_OTHER = 2 };
    enum ActionE {
        ACTION_CHARACTER = 0,
        ACTION_BACKSPACE,
        ACTION_TAB,
        ACTION_CAPS,
        ACTION_ENTER,
        ACTION_SHIFT,
        ACTION_SPACE,
        ACTION_ALTGR,
        ACTION_ESC
    };
    static constexpr int KEY_UNIT_WIDTH = 58;
    static constexpr int KEY_HEIGHT = 44;

    DisplayKeyboardC(QWidget* parent, bool textMode, DisplayKeyboardServicesC services = {});
    ~DisplayKeyboardC() override;

    int GetDisplayType() const override { return TYPE; }
    bool IsWidePage() const override { return true; }
    QString GetTitle() const override;

    // 0, 1 or 2; other values are ignored.
    void SetMode(int mode);
    int GetMode() const { return m_Mode; }
    // Whether a character key's text may be typed in the current mode.
    bool Allowed(const QString& text) const;

    // The prompt and the typed text (text mode), read and written by the
    // owning dialog.
    void SetLabel(const QString& label);
    const QString& GetLabel() const { return m_Label; }
    const QString& GetText() const { return m_Text; }

    bool IsShift() const { return m_Shift; }
    bool IsCaps() const { return m_Caps; }
    bool IsAltGr() const { return m_AltGr; }
    const std::vector<Key*>& GetButtons() const { return m_Buttons; }
    // The state a key of the map shows now (null: none).
    KeyboardKeyState* CurrentState(int row, int keyIndex) const;
    // The first button whose current state has the action (and, for a
    // character, the text); null when none.
    Key* FindButton(int action, const QString& text = QString()) const;

    // Runs an action with a state's text; shared by the touch keys and the
    // PC keyboard.
    void DoAction(int action, const QString& text);

public Q_SLOTS:
    void onKey(int row, int keyIndex);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void BuildLayout();
    void RefreshKeys();
    void PassCode(int code);
    QDialog* OwningDialog() const;
    // Simulated press of the first key with the action, then the action.
    void PressFirst(int action);

    const KeyboardMap& m_Map;
    DisplayKeyboardServicesC m_Services;
    bool m_Shift = false;
    bool m_Caps = false;
    bool m_AltGr = false;
    bool m_TextMode;
    int m_NumButtons = 0;
    std::vector<Key*> m_Buttons;
    bool m_ShiftHeld = false;
    bool m_AltGrHeld = false;
    int m_Mode = MODE_ANY;
    QString m_Label;
    QString m_Text;
    bool m_Grabbed = false;
};
