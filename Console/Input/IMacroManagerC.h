#pragma once
// The macro player as the input processor uses it (the macro manager
// implements it). GUI thread. Default: no macro runs.

class IMacroManagerC {
public:
    virtual ~IMacroManagerC() = default;
    // Stops the macro running for the user (-1: the console's own user).
    virtual void StopMacro(int user) {}
    // Starts macro n (1..1000) for the user in place of the user's running
    // macro; false when it does not exist or is empty.
    virtual bool StartMacro(int number, int user) { return false; }
    // Deletes macro n.
    virtual void DeleteMacro(int number) {}
    // Append one item to macro n (made when it does not exist); value: the
    // feed mode the item is replayed with; textKind: the text item's kind.
    virtual void AppendKey(int number, int key, int value) {}
    virtual void AppendText(int number, const char* text, int textKind, int value) {}
    virtual void AppendNumber(int number, int n, int value) {}
    // A macro is started by a key (the show-control engine hears of it as
    // console event 13; learnable: it may be learned by an event list).
    virtual void NotifyMacroStarted(int number, bool learnable) {}
    // The main pass's macro stage: every running macro moves on by at most
    // one command.
    virtual void Step() {}
};
