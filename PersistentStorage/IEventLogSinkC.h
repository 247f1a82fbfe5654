#pragma once
// Where the show storage reports its progress texts ("Processing show...",
// "Backing up previous show...") while it loads and compacts: the start-up
// and event log dialog of the console core, set on the show data root.
// Called on the GUI thread or the save thread.

class IEventLogSinkC {
public:
    virtual ~IEventLogSinkC() = default;
    // One line of progress; fromStorage is 1 for the storage's texts (0: a
    // plain line for the message log).
    virtual void LogEvent(const char* text, int fromStorage) = 0;
};
