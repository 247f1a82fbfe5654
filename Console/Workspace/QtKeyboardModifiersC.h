#pragma once
// The PC keyboard's modifiers as Qt reports them (asked afresh each time)
// and Scroll Lock and Caps Lock from the X keyboard's "Scroll Lock" and
// "Caps Lock" indicators. Without an X display (offscreen, a console
// started without one) both are off.
// GUI thread.

#include "Console/Input/IKeyboardModifiersC.h"

struct _XDisplay;

class QtKeyboardModifiersC : public IKeyboardModifiersC {
public:
    // Opens the X display named by DISPLAY, if there is one.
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

private:
    // The named X keyboard indicator; off without a display or indicator.
    bool IndicatorOn(const char* name) const;

    _XDisplay* m_display = nullptr;
};
