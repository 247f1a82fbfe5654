#pragma once
// The PC keyboard's modifiers as Qt reports them (asked afresh each time)
// and Scroll Lock and Caps Lock from the X keyboard's "Scroll Lock" and
// "Caps Lock" indicators.
//
// Scroll Lock does not depend on how the desktop binds the key: where the
// keymap drives the "Scroll Lock" indicator from a modifier, the indicator
// is the state; where it gives the indicator no modifier (the stock evdev
// keymap binds Scroll_Lock to none), the console keeps the key's toggle
// itself: every press of Scroll Lock that reaches the program flips it, and
// the indicator is set to agree. A change of the indicator made elsewhere
// (another program, the desktop) is taken over. Without an X display
// (offscreen, a console started without one) the presses alone decide;
// Caps Lock is off.
// GUI thread.

#include "Console/Input/IKeyboardModifiersC.h"

#include <QObject>

struct _XDisplay;

class QtKeyboardModifiersC : public QObject, public IKeyboardModifiersC {
public:
    // Opens the X display named by DISPLAY, if there is one, and watches the
    // application's key presses for Scroll Lock.
    QtKeyboardModifiersC();
    ~QtKeyboardModifiersC() override;
    QtKeyboardModifiersC(const QtKeyboardModifiersC&) = delete;
    QtKeyboardModifiersC& operator=(const QtKeyboardModifiersC&) = delete;

    bool IsShiftDown() const override;
    bool IsCtrlDown() const override;
    bool IsAltDown() const override;
    bool IsScrollLockOn() const override;
    bool IsCapsLockOn() const override;

    bool HasDisplay() const { return m_display != nullptr; }

    // A press of Scroll Lock: flips the console's own toggle unless the
    // keymap's modifier already flipped the indicator.
    void ScrollLockPressed();

protected:
    // Each press reaches a window of the program once (its widgets may see it
    // again while it propagates): only the window's copy counts.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the X keyboard says about an indicator.
    struct IndicatorC {
        bool known = false;  // the display has the indicator
        bool on = false;     // its state
        bool driven = false; // the keymap drives it from a modifier, group or control
    };
    IndicatorC ReadIndicator(const char* name) const;
    // Takes over a change of the indicator made elsewhere.
    void FollowIndicator(const IndicatorC& indicator) const;

    _XDisplay* m_display = nullptr;
    mutable bool m_scrollLock = false;
    mutable bool m_lastIndicator = false;
};
