#pragma once
// What a Hask remote's model and manager need of the console: queueing keys
// and text commands for the remote's user, reading that user's command line
// and selection, the patch, the levels, and the console's notifications.
// `HaskConsoleC` is the console's implementation; tests fake it.
//
// GUI thread only. The reads take the context lock themselves.

#include <QString>

#include <string>
#include <vector>

class CommandItemListC;
class CommandLineListener;
class DataObserverC;
class BlinkPhaseC;

// What the model shows of a user's command line.
struct HaskCommandLineStateC {
    std::string commandText;
    std::string prefix;
    std::string message;
    bool complete = false;
};

// One fixture control of a channel's fixture.
struct HaskFixtureControlC {
    std::string name;
};

// What the model shows of a channel's patch.
struct HaskChannelPatchC {
    bool patched = false;
    int startAddress = 0;
    int endAddress = 0;
    // Empty when the fixture library does not know the type.
    std::string typeName;
    // Whether the fixture has a control list (then controls holds it).
    bool hasControls = false;
    std::vector<HaskFixtureControlC> controls;
};

// Which of the live playback data's level lists the level is read from.
enum class HaskLevelList { MAIN, PARKED };

class IHaskConsoleC {
public:
    virtual ~IHaskConsoleC() = default;

    // The console's own user id (the remotes' users are + 100 and + 200).
    virtual int OwnUserId() const = 0;

    // ---- to the console -------------------------------------------------------------
    virtual void QueueItems(const CommandItemListC& items, int user) = 0;
    // Queues the key _RESET_COMMAND for the user.
    virtual void QueueReset(int user) = 0;
    // A text command (a text event) for the user.
    virtual void SendTextCommand(const std::string& text, int user) = 0;
    virtual void LogEvent(const QString& text, const QString& eventId) = 0;

    // ---- the remote user's context (false / 0 / empty when it does not exist) ----------
    virtual bool ContextExists(int user) const = 0;
    // Makes the user's context when missing; false when it cannot be had.
    virtual bool EnsureContext(int user) = 0;
    virtual bool ReadCommandLine(int user, HaskCommandLineStateC& state) const = 0;
    // The input processor's message line for the user.
    virtual std::string InputMessage(int user) const = 0;
    // The per-user message flag of the input processor.
    virtual bool InputMessageFlag(int user) const = 0;
    virtual int ControllerType(int user) const = 0;
    // The channel of the command line's current target when that is a
    // single channel with a level; false otherwise.
    virtual bool TargetChannelLevel(int user, int& level) const = 0;
    virtual std::vector<int> SelectedChannels(int user) const = 0;
    virtual HaskChannelPatchC ChannelPatch(int channel) const = 0;
    // The intensity level of the channel in the list, rounded; false when
    // the list has no entry for it.
    virtual bool ChannelLevel(int user, HaskLevelList list, int channel, int& level) const = 0;
    // Whether the channel is parked (either park list holds it).
    virtual bool ChannelParked(int channel) const = 0;
    virtual int ChannelCount() const = 0;
    // The playback texts: current cue, pending cue, cue number.
    virtual void PlaybackTexts(std::string& current, std::string& pending, std::string& cueNumber) const = 0;

    // ---- notifications ---------------------------------------------------------------
    virtual bool AddCommandLineListener(int user, CommandLineListener* listener) = 0;
    virtual void RemoveCommandLineListener(int user, CommandLineListener* listener) = 0;
    virtual void RegisterObserver(DataObserverC* observer, const std::vector<int>& kinds) = 0;
    virtual void UnregisterObserver(DataObserverC* observer) = 0;
    // Null when the console has no blink phase.
    virtual BlinkPhaseC* Blink() = 0;
};
