#pragma once
// A listener of the show data root: told once per dispatch in which any
// list of the show changed (on the dispatching thread, under the context
// lock).

class IShowChangeListenerC {
public:
    virtual ~IShowChangeListenerC() = default;
    virtual void ShowDataChanged() = 0;
};
