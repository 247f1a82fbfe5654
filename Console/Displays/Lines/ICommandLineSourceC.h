#pragma once
// What the command-line display reads of the console user's own command
// line (never another user's) and of its own command context. The console
// reads them under the context lock (ConsoleLineSourcesC, Console/App);
// tests hand in a fake. The plain default is an empty line in Blind.
// GUI thread.

#include <QString>

struct CommandLineTextsC {
    QString command; // the command being entered
    QString error;   // the error or request of the last step
    QString carried; // the text carried over from the last command
    bool complete = false;
};

class ICommandLineSourceC {
public:
    // The context kind that is Live; every other kind is Blind.
    static constexpr int KIND_LIVE = 6;

    virtual ~ICommandLineSourceC() = default;
    // Takes the context lock.
    virtual CommandLineTextsC Read() { return {}; }
    // The own context's kind is Live. Takes the context lock.
    virtual bool IsLive() { return false; }
};
