#pragma once
// The show document's show-file interface, as far as the show data root
// uses it: clearing the show also clears the working storage.

class IShowFileC {
public:
    virtual ~IShowFileC() = default;
    virtual void ClearStorage(bool suspendStorage) = 0;
};
