#pragma once
// The PC keyboard's modifiers as Qt reports them (asked afresh each time)
// and Scroll Lock from the X keyboard's "Scroll Lock" indicator. Without an
// X display (offscreen, a console started without one) Scroll Lock is off.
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

    bool HasDisplay() const { return m_display != nullptr; }

private:
    _XDisplay* m_display = nullptr;
};
