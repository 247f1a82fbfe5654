#pragma once
// The PC keyboard's modifier and lock state as the input processor reads
// it: Qt's keyboard modifiers and the Scroll Lock and Caps Lock indicators
// in the program. GUI thread. Default (no keyboard): nothing held, both
// locks off.

class IKeyboardModifiersC {
public:
    virtual ~IKeyboardModifiersC() = default;
    virtual bool IsShiftDown() const { return false; }
    virtual bool IsCtrlDown() const { return false; }
    virtual bool IsAltDown() const { return false; }
    virtual bool IsScrollLockOn() const { return false; }
    virtual bool IsCapsLockOn() const { return false; }
};
