#pragma once
// The command line of one command context (every console user has one).
//
// It receives text (key words, numbers, control characters) from the
// console core and from other consoles, cuts it into tokens, feeds them one
// by one to the root state of the command grammar, keeps what the user has
// typed for display, keeps the reusable part of the last finished command
// so that a new command can continue it, and builds the message the
// command-line display shows after an error. The grammar builds the
// command into the owned ParsedCommandC and executes it through the context
// when it is complete. Short event texts of faders, wheels and playback
// buttons (input kind 2) bypass the grammar: they fill the target record
// (TextEventParser) that the context executes.
//
// Texts: the text holds the accepted words, each followed by one blank; the
// pending word is the end of an input that was not followed by a separator
// (or a number typed digit by digit) and is put back in front of the next
// input; the display text is text plus pending word. The text stays within
// 4095 characters, the pending word and every token below 127: a word of
// 127 characters or more, and a word the text has no room for (a margin is
// kept for the words a state writes itself), is refused with 7 and changes
// nothing, so the line always shows what runs. Edit commands are taken off
// the input before the pending word is put back, so a full line can always
// be cleared.
//
// Input kinds: 2 an event text; 4 a re-feed of accepted text (no
// continuation, no listener notification); 5 one keyword fed by the
// grammar or the command line (its result is not kept); anything else is
// typed text. The origin is true for this console's own input.
//
// Results: 0 accepted, 22 confirmation needed, other codes the "Parser
// Error" texts (category 34). The command line is a change set: every feed
// (but kind 4), Clear and event reports a change of everything and tells
// the listeners once.
//
// Locking: no lock of its own; everything runs under the context lock.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CommandLine/CommandText.h"
#include "CommandLine/ParserToken.h"
#include "Engine/Context/CommandResult.h"
#include "Engine/Context/ICommandLineC.h"
#include "ShowDataObjects/Core/ChangeSetC.h"
#include "ShowDataObjects/Core/TObjectId.h"

class CommandLineListener;
class ContextC;
class ICommandGrammarC;
class IShowDataC;
class InputShortcutsC;
class ParserStateC;
class SelectionListC;
class TextCatalogueC;
class TextEventRecordC;

class CommandLineC : public ICommandLineC, public ChangeSetC {
public:
    // The parser-state code of label text (no keyword matching).
    static constexpr std::int32_t STATE_LABEL_TEXT = 21;
    // A word (token or pending word) of this many characters or more is
    // refused.
    static constexpr std::size_t MAX_WORD_LENGTH = COMMAND_WORD_SIZE - 1;

    explicit CommandLineC(ICommandGrammarC& grammar);
    ~CommandLineC() override;
    CommandLineC(const CommandLineC&) = delete;
    CommandLineC& operator=(const CommandLineC&) = delete;

    // ---- listeners -----------------------------------------------------------------
    std::int32_t AddListener(CommandLineListener* listener) override;
    // Removes every entry equal to the listener.
    void RemoveListener(CommandLineListener* listener) override;
    const std::vector<CommandLineListener*>& GetListeners() const { return m_listeners; }

    // ---- the command line ------------------------------------------------------------
    // Binds to the context: makes the parsed command, the root state and the
    // target record, then clears. 0.
    std::int32_t Initialize(ContextC* context);
    // Runs the text; the last result. inputKind an InputKind; origin true
    // for this console's own text (ORIGIN_LOCAL).
    std::int32_t FeedText(const char* text, std::int32_t inputKind, bool origin);
    // The continued part of the text.
    const char* GetReusedText() override;
    // The display text after the continued part.
    const char* GetEditText() override;
    // The error or confirmation message: for a rejected word "word - " and
    // the text of the code (of the error override when one is set).
    const char* GetMessageText(std::int32_t unused = 0) override;
    // "LIVE: " (with the current cue when asked for) in Live, else "BLIND: "
    // and the current target. The text stays until the next call. A text
    // that the mode, the target type and identity fix alone (no selection,
    // not a DMX address) is made again only when one of them changed.
    const char* GetModeText(bool withTarget) override;
    // Moves with every change of the reused, edit and message texts and of
    // the finished flag: every feed, clear, refresh, edit of the text or the
    // pending word, result, rejected word and error code. The mode text
    // follows the context and is not counted.
    bool ReadChangeCount(std::uint64_t& count) const override
    {
        count = m_changeCount;
        return true;
    }
    // Code 0 derives the soft-key mode from the target type (0: the
    // context's); tells the listeners.
    void SetParserState(std::int32_t code, std::int32_t targetType);
    ParsedCommandC* GetParsedCommand() { return m_parsed.get(); }
    std::int32_t GetParserState() const override { return m_parserState; }
    std::int32_t GetPromptTopic() const { return m_promptTopic; }
    std::int32_t GetCurrentAttribute() const override { return m_promptTopic; }
    void SetPromptTopic(std::int32_t topic) { m_promptTopic = topic; }
    std::int32_t GetLastResult() const { return m_lastResult; }

    // ---- the context's view (ICommandLineC) -----------------------------------------
    ParsedCommandC* GetCommandInProgress() override { return m_parsed.get(); }
    bool IsFinished() const override { return m_finished; }
    std::string GetModeText() const override;
    void SetErrorCode(std::int32_t code) override
    {
        ++m_changeCount;
        m_errorOverride = code;
    }
    // Resets everything, clears the user's current selection, tells the
    // listeners.
    void Clear() override;
    // Tells the listeners with 0.
    void Refresh() override;
    std::int32_t FeedText(const char* text, InputKind inputKind, InputOrigin origin) override;
    // The kind of the context changed: the soft-key mode follows it.
    void OnKindChange(const TObjectId& identity) override;
    // One object: the text, the pending word, the previous text and the
    // finished flag. Loading rebuilds the line from them.
    void Serialize(TambFile& archive) override;

    // ---- what the grammar states use ------------------------------------------------
    // Appends an accepted word and a blank (a number that ends in "." is
    // joined without blank); nothing for an empty word or Enter.
    void AppendWord(const char* word);
    // Puts the words (and a blank) in front of the text's last word: a list
    // chosen for a number already typed ("5 " becomes "3 / 5 ").
    void InsertBeforeLastWord(const char* words);
    // The text's last word, or empty.
    std::string LastWord() const;
    // Takes the last word (and the blank after it) out of the text; the
    // word taken, or empty.
    std::string TakeLastWord();
    // The text so far (and the word about to be appended) may be reused by
    // the next command.
    void MarkReusable(const char* word);
    // Feeds the target as command words (with the effect action numbers of
    // a non-step-based effect); 7 when there is nothing to feed.
    std::int32_t EnterTarget(std::int32_t targetType, const TObjectId& identity, SelectionListC* selection,
                             const SelectionListC* actions);
    // Feeds the display text again (clock times back to digits) from a reset
    // parser; its result.
    std::int32_t Reparse();
    // Empties the texts and resets the root state; parser state 0.
    void ResetParser();
    IShowDataC* GetShowData() const;
    ContextC* GetContext() const { return m_context; }
    ParserStateC* GetRootState() const { return m_root.get(); }
    TextEventRecordC* GetTargetRecord() const { return m_targetRecord.get(); }
    // The echo word replaces the current token's word in the text.
    void SetEchoWord(const char* word) { CopyCommandText(m_echoWord, COMMAND_WORD_SIZE, word); }
    double GetNumber() const { return m_number; }
    void SetNumber(double number) { m_number = number; }

    // ---- what the input shortcuts use -------------------------------------------------
    // Replaces the text (the pending word stays) and rebuilds the display.
    void SetText(const char* text);
    // Replaces the pending word and rebuilds the display.
    void SetPendingWord(const char* word);
    void SetReusableLength(std::int32_t length)
    {
        ++m_changeCount;
        m_reusableLength = length;
    }
    void SetFinished(bool finished)
    {
        ++m_changeCount;
        m_finished = finished;
    }
    // The word the grammar rejected last (empty after an accepted one).
    const char* GetLastToken() const { return m_lastToken; }
    void ClearLastToken()
    {
        ++m_changeCount;
        m_lastToken[0] = '\0';
    }
    // Empties the texts, resets the parser and feeds the text as a re-feed
    // (input kind 4); its result.
    std::int32_t Refeed(const char* text);

    const char* GetText() const { return m_text; }
    const char* GetPendingWord() const { return m_pendingWord; }
    const char* GetDisplayText() const { return m_displayText; }
    const char* GetPreviousText() const { return m_previousText; }
    std::int32_t GetReusedLength() const { return m_reusedLength; }
    std::int32_t GetReusableLength() const { return m_reusableLength; }

private:
    std::int32_t RunTextEvent(char* text, bool origin);
    std::int32_t RunToken(ParserToken& token);
    void FinishCommand();
    // Clear without telling the listeners.
    void ClearQuietly();
    void RebuildDisplay();
    // Where the text's last word starts and ends (end before the trailing
    // blanks); start == end when the text holds no word.
    void LastWordSpan(std::size_t& start, std::size_t& end) const;
    // Tells the change set and (but for a re-feed) the listeners.
    void Notify(std::int32_t reason, bool listeners);
    // Replaces "ChannelParam n" and "ParamCategory n" by their words.
    void ExpandParameterWords(std::string& text) const;
    bool IsRootIdle() const;
    // Feeds the reusable part of the text before a continuing token.
    std::int32_t FeedContinuation(const char* token);

    std::vector<CommandLineListener*> m_listeners;
    ICommandGrammarC& m_grammar;
    std::unique_ptr<ParserStateC> m_root;
    std::unique_ptr<InputShortcutsC> m_shortcuts;
    ContextC* m_context = nullptr;
    bool m_finished = false;
    std::int32_t m_reusedLength = 0;
    std::int32_t m_reusableLength = 0;
    std::unique_ptr<TextEventRecordC> m_targetRecord;
    std::unique_ptr<ParsedCommandC> m_parsed;
    char m_text[COMMAND_TEXT_SIZE] = {};
    char m_previousText[COMMAND_TEXT_SIZE] = {};
    char m_displayText[COMMAND_TEXT_SIZE] = {};
    char m_scratch[COMMAND_TEXT_SIZE] = {};
    std::int32_t m_lastResult = 0;
    std::int32_t m_errorOverride = 0;
    char m_pendingWord[COMMAND_WORD_SIZE] = {};
    std::int32_t m_parserState = 0;
    std::int32_t m_promptTopic = -2;
    char m_echoWord[COMMAND_WORD_SIZE] = {};
    double m_number = 0.0;
    char m_lastToken[COMMAND_WORD_SIZE] = {};
    // Set while Reparse feeds the text again.
    bool m_reparsing = false;
    // Moved by everything that writes what the texts (but the mode text) and
    // the finished flag show.
    std::uint64_t m_changeCount = 0;

    // What the last mode text was made of.
    struct ModeTextKeyC {
        const TextCatalogueC* catalogue = nullptr;
        bool live = false;
        bool withTarget = false;
        std::int32_t targetType = 0;
        TObjectId identity;
        // The number of a one-number selection.
        double selectedNumber = -1.0;
        bool operator==(const ModeTextKeyC&) const = default;
    };
    ModeTextKeyC m_modeKey;
    // The mode text follows from m_modeKey alone.
    bool m_modeKeyValid = false;
    char m_modeText[COMMAND_TEXT_SIZE] = {};
};
