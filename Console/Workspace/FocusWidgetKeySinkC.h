#pragma once
// Types a key into the application's focus widget: a Qt key press and its
// release, sent (not posted) to the widget that has the keyboard focus.
// Nothing happens when no widget has the focus. GUI thread.

#include "Console/Input/IFocusKeySinkC.h"

class FocusWidgetKeySinkC : public IFocusKeySinkC {
public:
    void SendKey(int qtKey, const char* text) override;
};
