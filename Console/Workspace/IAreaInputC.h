#pragma once
// The console input as a workspace area hands it keys (the input
// processor's adapter, ProcessorAreaInputC, implements it). Keys are Qt key
// codes; edge 2 is a press, 1 a release. GUI thread.

#include "Console/Input/KeyModifiersC.h"

class CommandItemListC;

class IAreaInputC {
public:
    static constexpr int EDGE_UP = 1;
    static constexpr int EDGE_DOWN = 2;

    virtual ~IAreaInputC() = default;
    // The console key of a PC key for the modifiers held with it (its key
    // event's own); false when the key is not mapped or was refused.
    virtual bool QueueKeyboardKey(int qtKey, int edge, bool autoRepeat, KeyModifiersC held) = 0;
    // Lets go of the console keys that PC keys hold down (the area lost the
    // keyboard; their releases go elsewhere).
    virtual void ReleaseKeyboardKeys() = 0;
    // A mapped key handled as typed (digits, arrows, Tab).
    virtual bool QueueMappedKey(int qtKey, int edge) = 0;
    virtual bool IsMapped(int qtKey) const = 0;
    virtual bool IsScrollLockOn() const = 0;
    // One typed character; false when it was refused.
    virtual bool HandleTextKey(char character) = 0;
    // Only digit keys are taken from the PC keyboard.
    virtual bool IsDigitsOnly() const = 0;
    // Console key items as typed on the keyboard.
    virtual void QueueKeyItems(const CommandItemListC& items, int edge) = 0;
    // "Error in processing keyboard command." on the message line.
    virtual void ReportKeyboardError() = 0;
};
