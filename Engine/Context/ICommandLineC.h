#pragma once
// A user's command line as its command context uses it: the command in
// progress, whether the last command completed, the prompt for the
// history, the message override, refreshing its observers, feeding text,
// a kind change and its own archive; and as the console shows it: its
// texts and its listeners. The command line implements it; the
// context owns the one its factory made. Runs under the context lock.

#include <cstdint>
#include <string>

class CommandLineListener;
class ContextC;
class ParsedCommandC;
class TambFile;
class TObjectId;

class ICommandLineC {
public:
    // How a text reaches the command line.
    enum InputKind : std::int32_t {
        INPUT_TYPED = 0,   // typed or keyed by the operator
        INPUT_EVENT = 2,   // a text event (faders, wheels, ...), run as a record
        INPUT_REFEED = 4,  // fed again by the command line itself
        INPUT_KEYWORD = 5, // a keyword the command line adds
    };
    // Whose text it is: a command relayed from another console, or this
    // console's own.
    enum InputOrigin : std::int32_t {
        ORIGIN_PEER = 0,
        ORIGIN_LOCAL = 1,
    };

    virtual ~ICommandLineC() = default;

    // The parsed command being built; null when none.
    virtual ParsedCommandC* GetCommandInProgress() = 0;
    // Whether the last command has completed.
    virtual bool IsFinished() const = 0;
    // The prompt the history records: "LIVE: ", or "BLIND: " and the current
    // target's text.
    virtual std::string GetModeText() const = 0;
    // The index of the parser-error text shown instead of the next result
    // code's own.
    virtual void SetErrorCode(std::int32_t code) = 0;
    // Empties the buffer and parser state, clears the last code, refreshes.
    virtual void Clear() = 0;
    // Refreshes the observers (prompt and display).
    virtual void Refresh() = 0;
    // Runs the text through the command line as if typed; its answer.
    virtual std::int32_t FeedText(const char* text, InputKind inputKind, InputOrigin origin) = 0;
    // The context's kind changed (to the identity's target).
    virtual void OnKindChange(const TObjectId& identity) = 0;
    // Stores or loads the command line's own state.
    virtual void Serialize(TambFile& archive) = 0;

    // ---- what the console shows of it and listens to ----------------------------------
    // Adds a listener (the data-change notifier, the soft keys, the remote);
    // the number of listeners.
    virtual std::int32_t AddListener(CommandLineListener* listener) = 0;
    // Removes every entry equal to the listener.
    virtual void RemoveListener(CommandLineListener* listener) = 0;
    // The continued part of the text.
    virtual const char* GetReusedText() = 0;
    // The display text after the continued part.
    virtual const char* GetEditText() = 0;
    // The error or confirmation message of the last word or result.
    virtual const char* GetMessageText(std::int32_t unused = 0) = 0;
    // "LIVE: " (with the current cue when asked for) in Live, else "BLIND: "
    // and the current target.
    virtual const char* GetModeText(bool withTarget) = 0;
    // A count that moves whenever the reused, edit or message text or the
    // finished flag may have changed (not the mode text); false when the
    // command line keeps none, and the texts must be read to know.
    virtual bool ReadChangeCount(std::uint64_t& count) const
    {
        (void)count;
        return false;
    }
    // The key id of the effect attribute keyword parsed last (the prompt
    // topic it set: "InTime" 427, "Dwell" 426, "Value" 457, ...); -1 or
    // another key id when none.
    virtual std::int32_t GetCurrentAttribute() const { return -1; }
    // The prompt state the grammar set last (the soft keys' mode code: 0 for
    // none, 24 while the patch waits for an address, ...).
    virtual std::int32_t GetParserState() const { return 0; }
};
