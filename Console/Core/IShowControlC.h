#pragma once
// The show-control engine as the console core uses it (the framework's show
// control implements it; tests a fake): the context wrapper ticks it once
// per main pass under the context lock, and an event it fires hands its
// command items back through IShowCtrlCallback.
//
// Tick runs on the GUI thread under the context lock; the callback may come
// from the engine's own threads.

class CommandItemListC;

class IShowCtrlCallback {
public:
    virtual ~IShowCtrlCallback() = default;
    // A show-control event fired: the command items it runs (a copy is
    // taken; the list stays the caller's).
    virtual void OnShowControlItems(const CommandItemListC& items) = 0;
};

class IShowControlC {
public:
    virtual ~IShowControlC() = default;
    // null detaches the callback.
    virtual void SetCallback(IShowCtrlCallback* callback) = 0;
    virtual void Tick() = 0;
};
