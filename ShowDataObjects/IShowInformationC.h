#pragma once
// What the show storage needs of the show information record (the six show
// texts and the show path): storing and loading it as the one object of
// type 12, clearing it when an undo removes it, and being told when it
// changed. The show document's record (PersistentStorage/ShowInformationC)
// implements it; the show data root only clears it when the show is cleared.
//
// Called on the GUI thread.

class TambFile;

class IShowInformationC {
public:
    // A listener of the record: told when a text changed.
    class ListenerC {
    public:
        virtual ~ListenerC() = default;
        virtual void OnShowPropertyChanged() = 0;
    };

    virtual ~IShowInformationC() = default;

    // All texts and the path become empty. (First after the destructor: the
    // show data root clears the record through the same slot.)
    virtual void Clear() = 0;
    virtual void Serialize(TambFile& archive) = 0;
    // Ignored when the listener is listed already.
    virtual void AddListener(ListenerC* listener) = 0;
    virtual void RemoveListener(ListenerC* listener) = 0;
    // The show's name and the times of its file as the record keeps them
    // (never null; empty when not known).
    virtual const char* GetShowName() const { return ""; }
    virtual const char* GetFileCreated() const { return ""; }
    virtual const char* GetLastSaved() const { return ""; }
};
