#pragma once
// What the data-change notifier needs of the console around it: whether the
// show data exists, the change set behind each data kind, the show patch's
// listener list and the console user's command line. The context wrapper
// implements it; tests hand in a fake with their own change sets.
//
// GUI thread only. The notifier attaches and detaches its adapters through
// Attach and Detach, which take whatever lock guards the subject's observer
// list (the context lock for the live playback state's parked kinds 34, 35
// and 43); the plain form attaches to Subject without a lock.

#include "Engine/Context/CommandLineListener.h"
#include "ShowDataObjects/Core/ChangeSetC.h"
#include "ShowDataObjects/Patch/INotifyC.h"

#include <string>

class IDataNotifierSourcesC {
public:
    // The command line's five display values, as the notifier compares them.
    struct CommandLineValuesC {
        bool finished = false;
        std::string editText;
        std::string messageText;
        std::string reusedText;
        std::string modeText;
        bool operator==(const CommandLineValuesC&) const = default;
    };

    virtual ~IDataNotifierSourcesC() = default;
    virtual bool HasShowData() const { return false; }
    // The change set that raises the kind; null when the kind has no subject
    // now (no multi-console object, no workspace manager, not built yet).
    virtual ChangeSetC* Subject(int kind) { (void)kind; return nullptr; }
    // Attaches the kind's adapter to its subject; false when the kind has no
    // subject now (the adapter then waits, attached to nothing).
    virtual bool Attach(int kind, ChangeSetC::ChangeObserverC* adapter)
    {
        ChangeSetC* subject = Subject(kind);
        if (subject == nullptr)
            return false;
        subject->AddObserver(adapter);
        return true;
    }
    // Detaches it from the subject the kind has now (nothing when none).
    virtual void Detach(int kind, ChangeSetC::ChangeObserverC* adapter)
    {
        if (ChangeSetC* subject = Subject(kind))
            subject->RemoveObserver(adapter);
    }
    virtual void AddPatchListener(INotifyC* listener) { (void)listener; }
    virtual void RemovePatchListener(INotifyC* listener) { (void)listener; }
    virtual void AddCommandLineListener(CommandLineListener* listener) { (void)listener; }
    virtual void RemoveCommandLineListener(CommandLineListener* listener) { (void)listener; }
    virtual CommandLineValuesC ReadCommandLine() { return {}; }
};
