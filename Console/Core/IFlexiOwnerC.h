#pragma once
// The display that owns a set of flexi channel lists: told when the list of
// its current mode changed, and asked whether it is shown (a hidden owner's
// lists are not kept up to date). GUI thread.

class IFlexiOwnerC {
public:
    virtual ~IFlexiOwnerC() = default;
    virtual void OnFlexiListsChanged() = 0;
    virtual bool IsFlexiOwnerVisible() const = 0;
};
