#pragma once
// The workspace areas' keys into the console input processor: PC keys
// through its keyboard map, digits and arrows handled as typed, characters
// as text, console key items as keyboard input of the own user; a refused
// key reports text (12, 23) on the message line. GUI thread.

#include "Console/Workspace/IAreaInputC.h"

class ProcessorAreaInputC : public IAreaInputC {
public:
    bool QueueKeyboardKey(int qtKey, int edge, bool autoRepeat, KeyModifiersC held) override;
    void ReleaseKeyboardKeys() override;
    bool QueueMappedKey(int qtKey, int edge) override;
    bool IsMapped(int qtKey) const override;
    bool IsScrollLockOn() const override;
    bool HandleTextKey(char character) override;
    // The input processor keeps no digits-only state yet: false.
    bool IsDigitsOnly() const override { return false; }
    void QueueKeyItems(const CommandItemListC& items, int edge) override;
    void ReportKeyboardError() override;
};
