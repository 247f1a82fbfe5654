#pragma once
// What the show storage needs of the show's patch (the patch collection):
// storing and loading it as the one object of type 8, clearing it when an
// undo removes it, whether it holds entries, and being told when it changed.
//
// Called under the context lock or on the GUI thread, like the show data.

class TambFile;

class IPatchStorageC {
public:
    // An observer of the patch: told once per notification pass after the
    // patch changed.
    class ObserverC {
    public:
        virtual ~ObserverC() = default;
        virtual void OnPatchChanged() = 0;
    };

    virtual ~IPatchStorageC() = default;

    // Stores or loads every entry (loading adds to the entries held).
    virtual void Serialize(TambFile& archive) = 0;
    // Removes every entry.
    virtual void Clear() = 0;
    virtual int GetEntryCount() const = 0;
    // Each observer is listed once.
    virtual void AddObserver(ObserverC* observer) = 0;
    virtual void RemoveObserver(ObserverC* observer) = 0;
};
