#pragma once
// The input shortcuts of a command line: the edit commands (clear,
// backspace, Undo, reset), continuing the previous command, the Next and
// Last keys with the current-target insertion, and the rewriting of special
// keys (Enter, +10/-10). The main grammar supplies them; this base passes
// every token through unchanged, handles no edit command and continues
// nothing. Called from CommandLineC::FeedText under the context lock.

#include <cstdint>

#include "CommandLine/ParserToken.h"

class CommandLineC;

class InputShortcutsC {
public:
    virtual ~InputShortcutsC() = default;

    // An edit command word ("_CLEAR_CMD", backspace, "Undo",
    // "_RESET_COMMAND"): runs it and sets result; false when not handled
    // here (the word is then fed like any other).
    virtual bool RunEditCommand(CommandLineC& line, const char* word, std::int32_t& result)
    {
        (void)line, (void)word, (void)result;
        return false;
    }
    // Whether the token, after a finished command, continues that command
    // (and is no +10/-10 step).
    virtual bool ContinuesPrevious(CommandLineC& line, const char* token)
    {
        (void)line, (void)token;
        return false;
    }
    // Next and Last may rewrite the token; the current target may be fed
    // first. A non-zero result ends the feed.
    virtual std::int32_t BeforeToken(CommandLineC& line, ParserToken& token)
    {
        (void)line, (void)token;
        return 0;
    }
    // Rewrites a special key into ordinary input; true when that produced
    // the token's result (set in result), false to run the token.
    virtual bool RewriteSpecialKey(CommandLineC& line, ParserToken& token, std::int32_t& result)
    {
        (void)line, (void)token, (void)result;
        return false;
    }
};
