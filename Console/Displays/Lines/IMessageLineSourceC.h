#pragma once
// What the message line reads of the console: the command line's prompt,
// the operator's message, the clock, the show's texts, the network and
// multi-console state, the grand masters, the parked channels, the
// show-control lists and the workspace's pop-up state. The console reads
// them from its core (ConsoleLineSourcesC, Console/App); tests hand in a
// fake. The plain default is an offline console without a show.
// GUI thread; HasParkedChannels takes the context lock, the multi-console
// and command-queue reads take those objects' own locks.

#include <QString>

#include <array>
#include <vector>

// The multi-console object as the state text reads it.
struct MultiConsoleFactsC {
    bool present = false; // there is a multi-console object
    bool offline = false;
    bool master = false;
    bool backup = false;
    bool client = false;
    bool inControl = false;
    bool backupConnected = false;
    bool synchronised = false; // connected to the master and following it
    bool backupSeen = false;   // a backup connected since this console became master
    int masterBusy = 0;        // 1 syncing, 2 saving, 3 loading, else not busy
    int controlState = 0;      // the master's published control state
};

// One show-control list as the show-control clock reads it.
struct ShowControlStateC {
    int number = 0;
    int kind = 0;
    QString text;  // the engine's status text
    int state = 2; // 0 running, 1 stopped, else no handler
};

class IMessageLineSourceC {
public:
    static constexpr int MASTER_COUNT = 3;

    virtual ~IMessageLineSourceC() = default;
    // The command line's prompt (Live carries the current cue).
    virtual QString Prompt() { return {}; }
    // The message of the console's own user.
    virtual QString UserMessage() { return {}; }
    virtual QString TimeText() { return {}; }
    // The show name ("(untitled)" when it has none) and the second show text.
    virtual QString ShowName() { return {}; }
    virtual QString ShowInfo() { return {}; }
    // 0: the network did not start; 1 to 3: online.
    virtual int NetworkState() { return 0; }
    virtual int UserId() { return 1; }
    virtual MultiConsoleFactsC MultiConsole() { return {}; }
    // The command queue: queueing enabled, queue running.
    virtual void CommandQueueState(bool& enabled, bool& running)
    {
        enabled = false;
        running = false;
    }
    // The three grand masters in percent.
    virtual std::array<int, MASTER_COUNT> MasterLevels() { return {100, 100, 100}; }
    // The runtime holds parked channels. Takes the context lock.
    virtual bool HasParkedChannels() { return false; }
    // The show's show-control lists in ascending number order (empty when
    // there is no show-control engine).
    virtual std::vector<ShowControlStateC> ShowControlLists() { return {}; }
    virtual bool IsPopupActive() { return false; }
};
