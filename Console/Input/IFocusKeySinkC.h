#pragma once
// Delivers a key press and its release to the application's focus widget
// (Qt key events). GUI thread. Default (no widgets): the keys go nowhere.

class IFocusKeySinkC {
public:
    virtual ~IFocusKeySinkC() = default;
    // qtKey is a Qt::Key code; text the character the key types ("" none).
    virtual void SendKey(int qtKey, const char* text) {}
};
