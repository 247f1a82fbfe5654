#pragma once
// The input shortcuts of the main grammar: a word that continues the
// previous command brings back its reusable part; +10 and -10 after a level
// repeat the level step on the same selection; the Next and Last keys
// become channel numbers or whole commands on the next or previous channel
// (wrapping at 1 and the show's channel count); Enter, "At", "Edit",
// "CueOnlyTrack" and "Select Last" are rewritten; Undo, backspace,
// "_CLEAR_CMD" and "_RESET_COMMAND" edit the command line.
//
// Called from CommandLineC::FeedText under the context lock.

#include <cstdint>
#include <string>

#include "CommandLine/InputShortcutsC.h"

class CommandStateC;

class CommandShortcutsC : public InputShortcutsC {
public:
    // root: the grammar's root state of the same command line, which the
    // edit keys cut back and re-parse (null: a root of another grammar; those
    // edits then do nothing).
    explicit CommandShortcutsC(CommandStateC* root = nullptr) : m_root(root) {}

    bool RunEditCommand(CommandLineC& line, const char* word, std::int32_t& result) override;
    bool ContinuesPrevious(CommandLineC& line, const char* token) override;
    std::int32_t BeforeToken(CommandLineC& line, ParserToken& token) override;
    bool RewriteSpecialKey(CommandLineC& line, ParserToken& token, std::int32_t& result) override;

    // Removes the text's last word (a number loses its last digit) and then
    // every trailing "Chan", ":" and "Down"; the rest is fed again from a
    // reset parser, an empty rest clears the line. The feed's result.
    static std::int32_t RemoveLastWordAndRefeed(CommandLineC& line, std::string text);
    // The text without its trailing "Chan", ":" and "Down" fed again from a
    // reset parser; an empty rest clears the line.
    static std::int32_t RefeedWithoutConnectives(CommandLineC& line, std::string text);
    // The channel Next (next) or Last goes to from the reference, wrapping
    // at 1 and the highest channel.
    static std::int32_t StepChannel(std::int32_t reference, bool next, std::int32_t highest);

private:
    std::int32_t Backspace(CommandLineC& line);
    // Cuts a finished "... @ level" back to "... @" and re-parses it.
    void CutForLevelStep(CommandLineC& line);
    std::int32_t NextLastKey(CommandLineC& line, ParserToken& token, bool next);
    // After a command that chose a target: the next or previous existing
    // target is fed (with the level of an address level in Live) and the
    // token becomes Enter.
    std::int32_t StepActionTarget(CommandLineC& line, ParserToken& token, bool next);
    // At the start of a command a word that acts on a target brings in the
    // current target first (the table of such words by mode); the feed's
    // result, 0 when nothing was fed.
    std::int32_t InsertCurrentTarget(CommandLineC& line, ParserToken& token);
    CommandStateC* Root() const { return m_root; }
    static std::int32_t HighestChannel(CommandLineC& line);

    // Set while the current target is fed, so that its words bring in nothing.
    bool m_inserting = false;
    CommandStateC* m_root;
};
