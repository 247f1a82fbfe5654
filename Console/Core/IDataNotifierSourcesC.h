#pragma once
// What the data-change notifier needs of the console around it: whether the
// show data exists, the change set behind each data kind, the show patch's
// listener list and the console user's command line. The context wrapper
// implements it; tests hand in a fake with their own change sets.
//
// GUI thread only. Subject takes the context lock itself where the subject
// lives in the live playback state (the parked kinds 34, 35 and 43).

#include "CommandLine/CommandLineListener.h"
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
    virtual void AddPatchListener(INotifyC* listener) { (void)listener; }
    virtual void RemovePatchListener(INotifyC* listener) { (void)listener; }
    virtual void AddCommandLineListener(CommandLineListener* listener) { (void)listener; }
    virtual void RemoveCommandLineListener(CommandLineListener* listener) { (void)listener; }
    virtual CommandLineValuesC ReadCommandLine() { return {}; }
};
