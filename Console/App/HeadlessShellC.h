#pragma once
// The line interface of the headless console (vek-headless): commands from
// standard input, one per line, events and answers on standard output, one
// line each, flushed at once (README.md lists both). The shell is also the
// main pass's stage after the console's own (it says "ready" once the first
// pass ran) and a subscriber of the console's message log (every line as
// "log: <text>", every transfer state as "transfer: <state>"); after each
// pass it echoes the own command line and message line when they changed
// ("line: <text>", "message: <text>", CommandLineEchoC).
//
// Life: made before the console core (its stages go into the core's
// services), attached once the core exists, detached before the core goes.
// Everything runs on the GUI thread; the output lock ("HeadlessShell
// Output") guards only the writing of a line.

#include "Common/MessageLog.h"
#include "Console/App/CommandLineEchoC.h"
#include "Console/Core/IMainPassStagesC.h"
#include "Hardware/HardwareEvent.h"
#include "Hardware/IFirmwareConfirmC.h"

#include <QObject>
#include <QSocketNotifier>

#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class ConsoleCoreC;
class ContextWrapperC;
class SimulatedSurfaceC;
class MultiConsoleC;

class HeadlessShellC : public QObject, public IMainPassStagesC, public MessageLog::MessageLogSubscriber {
    Q_OBJECT
public:
    // input: the descriptor commands are read from (-1: none); output: where
    // lines go (not owned).
    HeadlessShellC(int input, std::FILE* output);
    ~HeadlessShellC() override;
    HeadlessShellC(const HeadlessShellC&) = delete;
    HeadlessShellC& operator=(const HeadlessShellC&) = delete;

    // Starts serving the console core's console: subscribes to its message
    // log and reads commands.
    void Attach(ConsoleCoreC& core);
    // Stops reading and unsubscribes; the core may go afterwards.
    void Detach();
    // Where the console's assembly writes the multi-console object it makes
    // (ConsoleAssemblyC::Services): the transfer and mode commands drive it.
    MultiConsoleC** MultiConsoleSlot() { return &m_multiConsole; }

    // The simulated surface whose lines ("surface-...") the shell runs; null:
    // those lines are refused. Not owned.
    void SetSimulatedSurface(SimulatedSurfaceC* surface) { m_simulated = surface; }

    // Runs one command line and writes its answer.
    void RunLine(const std::string& line);
    // Writes one line and flushes it (takes the output lock).
    void Say(const std::string& line);

    // A line's words, split at blanks.
    static std::vector<std::string> Words(const std::string& line);
    // The console key of a word typed after "keys": a key name of the key
    // table (any case, blanks or "__" between words; "Enter" for the key of
    // the carriage return); -1 when no key has it.
    static int KeyOfName(const std::string& word);
    // What a "keys" line types, in order: a key id, or a text typed on the
    // PC keyboard (key -1).
    struct TypedC {
        int key = -1;
        std::string text;
        bool operator==(const TypedC& other) const { return key == other.key && text == other.text; }
    };
    // The line's words: digits key by key; a word in double quotes is its
    // characters and a blank; false (bad set to the word) when a word names
    // no key.
    static bool KeysOfWords(const std::vector<std::string>& words, std::vector<TypedC>& typed, std::string& bad);
    // The control-surface event of a "key", "fader" or "wheel" line (the
    // command word first): a key with an edge, a fader at a level, a wheel
    // step. False with error set (what the command takes) otherwise.
    static bool EventOfWords(const std::vector<std::string>& words, HardwareEvent& event, std::string& error);
    // The "key-names" answer: every key name a "keys" line takes, in key id
    // order (the token form, "__" for blanks), then the aliases.
    static std::string KeyNamesLine();

    // ---- IMainPassStagesC -------------------------------------------------------------------------
    // The pass's end: the command line's and the message line's changes;
    // after the first pass, "ready".
    void DispatchNotifications() override;

    // ---- MessageLog::MessageLogSubscriber ---------------------------------------------------------
    void OnLogMessage(const char* category, const char* severity, const char* time, const char* source,
                      const char* object, const char* text) override;

Q_SIGNALS:
    // Asked to end: "quit", or the end of the input.
    void quitRequested();

private:
    void ReadInput();
    // Runs the lines read so far, in order, once "ready" was said and while
    // no surface event waits for its pass; ends the shell after the last
    // line when the input ended.
    void RunQueuedLines();
    void EndInput();
    // Queues the line's event on the hardware-event queue; the answer
    // follows the pass that handled it.
    void FeedSurfaceEvent(const std::vector<std::string>& words, const std::string& line);
    void RunCommand(const std::string& command, const std::vector<std::string>& words, const std::string& line);
    void TypeKeys(const std::vector<std::string>& words, const std::string& line);
    void AnswerLevels(const std::vector<std::string>& words);
    void RunTransferCommand(const std::string& command, const std::vector<std::string>& words,
                            const std::string& line);
    void SaveOrLoad(bool save, const std::vector<std::string>& words, const std::string& line);
    // "network-mode": what the Network Mode dialog shows; "network-mode
    // change N": its Change Master (or Reconnect) on the Nth master listed.
    void RunNetworkMode(const std::vector<std::string>& words, const std::string& line);
    // "firmware-update HANDLE FILE": the input processor asks the operator;
    // the answer's outcome follows as its own line.
    void AskFirmwareUpdate(const std::vector<std::string>& words, const std::string& line);
    static std::string FirmwareAnswer(FirmwareRequestE result);
    ContextWrapperC* Wrapper() const;
    // The multi-console object the wrapper runs now, when it is the one the
    // assembly made; null otherwise.
    MultiConsoleC* MultiConsole() const;

    int m_input;
    std::FILE* m_output;
    std::mutex m_outputLock;
    ConsoleCoreC* m_core = nullptr;
    SimulatedSurfaceC* m_simulated = nullptr;
    MultiConsoleC* m_multiConsole = nullptr; // the last one the assembly made
    MessageLog* m_log = nullptr;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::string m_pending;
    std::deque<std::string> m_lines; // read, not run yet
    std::string m_afterPass;         // the answer of a surface event waiting for its pass
    CommandLineEchoC m_echo;
    bool m_readySaid = false; // the first pass ran
    bool m_ready = false;     // "ready" is out: lines run from now on
    bool m_inputEnded = false;
    bool m_ended = false;
};
