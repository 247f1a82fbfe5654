#pragma once
// What an observer of the show's patch implements: the patch collection
// calls PatchChanged once per notification pass in which anything of the
// patch changed (on the GUI thread, under the context lock).

class INotifyC {
public:
    virtual ~INotifyC() = default;
    virtual void PatchChanged() = 0;
};
