#pragma once
// The soft keys as the input processor uses them (the soft-key manager
// implements it). GUI thread. The bodies are the plain default: no soft key
// on any slot, modes change nothing.

class ISoftkeyManagerC {
public:
    virtual ~ISoftkeyManagerC() = default;
    // The console key id of soft key slot 0 to 5 on the current page; -1
    // when the slot is empty.
    virtual int GetKeyCode(int slot) const { return -1; }
    virtual void NextPage() {}
    // The AutoMark slot is evaluated again on the next pass.
    virtual void RequestRefresh() {}
    virtual void SetMode(int mode) {}
    // Overlays a mode; PopMode returns to the saved one.
    virtual void PushMode(int mode) {}
    virtual void PopMode() {}
};
