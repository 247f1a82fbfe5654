#pragma once
// The shell's on-screen keyboard: a modal frameless dialog built from the
// keyboard map (rows of keys, each with up to five states: normal, Shift,
// Caps, Shift with Caps, AltGr). The field's input mode decides what may be
// typed (a key that would type anything else is disabled); Shift and AltGr
// latch for one character unless the physical key is held; Caps toggles.
// The display starts empty (the field's text is shown as "(text)" beside
// it); Enter accepts, Esc rejects, as do Return/Enter and Escape of a
// physical keyboard, whose keys are also flashed on the screen. On show it
// grabs the keyboard and rises from below the screen, 10 pixels per 15 ms
// tick, until centred on the page area. GUI thread.

#include <QDialog>
#include <QTimer>

#include <vector>

class Key;
class KeyboardKeyState;
class KeyboardMap;
class QLabel;
class TextBox;

enum InputModeE {
    MODE_TEXT = 0,
    MODE_DIGITS = 1,
    MODE_IP_ADDRESS = 2,
    MODE_HEX = 3,
    MODE_COMPUTER_NAME = 4,
    MODE_COUNT = 5
};

class Keyboard : public QDialog {
    Q_OBJECT
public:
    enum KeyActionE {
        ACTION_CHARACTER = 0,
        ACTION_BACKSPACE,
        ACTION_TAB,
        ACTION_CAPS,
        ACTION_ENTER,
        ACTION_SHIFT,
        ACTION_SPACE,
        ACTION_ALTGR,
        ACTION_ESC,
        ACTION_COUNT
    };
    enum StateE { STATE_NORMAL = 0, STATE_SHIFT, STATE_CAPS, STATE_SHIFT_CAPS, STATE_ALTGR };
    static constexpr int KEY_UNIT = 32;
    static constexpr int SLIDE_MS = 15;
    static constexpr int SLIDE_STEP = 10;
    static constexpr int FLASH_MS = 100;
    static constexpr int SPACING = 10;
    static constexpr int LABEL_MAX_WIDTH = 150;
    static constexpr int STRETCH = 1600;
    static constexpr int BORDER = 6;
    static constexpr QRgb DISPLAY_COLOUR = 0xE5BD03; // rgb(229, 189, 3)
    static constexpr QRgb LABEL_COLOUR = 0xA59BAA;   // rgb(165, 155, 170)
    static constexpr const char* RESERVED = "/\\[]:|<>+=;,?";

    // map null: the program's map. capsLock: Caps Lock's state now.
    Keyboard(const QString& initial, QWidget* parent, int mode, int maxLength, bool capsLock = false,
             const KeyboardMap* map = nullptr);
    ~Keyboard() override;

    QString text() const { return m_text; }
    static bool IsAccepted(int mode, const QString& text);

    const std::vector<Key*>& Keys() const { return m_keys; }
    // The first key whose current state has the label (and action 0).
    Key* KeyLabelled(const QString& label) const;
    TextBox* Display() const { return m_display; }
    QLabel* InitialLabel() const { return m_label; }
    int Mode() const { return m_Mode; }
    bool ShiftLatched() const { return m_shift; }
    bool CapsLatched() const { return m_caps; }
    bool AltGrLatched() const { return m_altGr; }
    QTimer& SlideTimer() { return m_slide; }
    // The current state of a map key (null: none).
    KeyboardKeyState* StateFor(int row, int key) const;
    void DoAction(int action, const QString& payload = QString());

public Q_SLOTS:
    void onKey(int row, int key);
    void onTimer();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void RefreshKeys();
    void UpdateText();
    Key* FindKey(const QString* text, int action, int* cursor) const;
    void Flash(int action);
    void ToggleLatch(int action, bool held, bool& latch);

    const KeyboardMap& m_map;
    std::vector<Key*> m_keys;
    TextBox* m_display;
    QLabel* m_label;
    QString m_text;
    int m_Mode;
    QTimer m_slide;
    bool m_shiftHeld = false;
    bool m_altGrHeld = false;
    int m_maxLength;
    bool m_shift = false;
    bool m_caps;
    bool m_altGr = false;
};
