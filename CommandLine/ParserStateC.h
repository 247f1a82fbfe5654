#pragma once
// The base of every grammar state.
//
// The command grammar is a tree of small state machines: each class handles
// one part of a command in sub-states, and for each sub-state it lists in a
// constant keyword table which words may come next and where each leads.
// Step walks such a table; a class's HandleToken switches on its sub-state,
// calls Step or does what a table cannot (reading numbers, filling the
// command, handing tokens to a child state).
//
// Results of HandleToken and Step: 0 the token was accepted (or more are
// needed); 1, 3 and 4 pass only from a child to its parent (1: the child's
// part is done and the token is not its own; 3: nothing was entered and the
// token is not its own; 4: done and the token was its last); 7 a word no
// row accepts; 22 the command needs confirmation; other codes are errors
// that pass up unchanged.
//
// States run only inside CommandLineC::FeedText, under the context lock.

#include <cstdint>

#include "CommandLine/KeywordRow.h"
#include "CommandLine/ParserToken.h"
#include "Engine/Context/CommandResult.h"

class CommandLineC;
class ContextC;
class TObjectId;

class ParserStateC {
public:
    // DefaultAction's one action: empty the token.
    static constexpr std::int32_t ACTION_CONSUME = 1;

    explicit ParserStateC(CommandLineC* owner);
    virtual ~ParserStateC();
    ParserStateC(const ParserStateC&) = delete;
    ParserStateC& operator=(const ParserStateC&) = delete;

    virtual std::int32_t HandleToken(ParserToken* token) = 0;
    // Action 1 empties the token; other actions do nothing. 0.
    virtual std::int32_t DefaultAction(ParserToken* token, std::int32_t action);
    // Takes the first row of the table that applies in the context's mode
    // and view and matches the token (the keyword ignoring case, or a
    // wildcard keyword whose test the token passes): sets the sub-state,
    // runs the row's action, and with handleAgain gives the token to
    // HandleToken again. 7 when no row matches or the row rejects.
    virtual std::int32_t Step(const KeywordRow* table, ParserToken* token);
    // The first row of the table that applies in the context's mode and
    // view and matches the token; null when none does.
    const KeywordRow* FindRow(const KeywordRow* table, ParserToken* token) const;
    // Hands the keyword to HandleToken as a complete token of the input
    // kind (a state feeding itself or a child a word); the answer.
    std::int32_t FeedKeyword(CommandKeywordId keyword, std::int32_t inputKind);
    // The token is the keyword (ignoring case).
    static bool IsWord(const ParserToken* token, CommandKeywordId keyword);
    // Checks the collected values; 0 here.
    virtual std::int32_t Validate();
    // Back to the start: empties what the state collected. The base clears
    // its own members; classes set their start sub-state.
    virtual void Reset();

    // next >= 0 becomes the sub-state; a result of 1 or 3 hands the token to
    // HandleToken again and gives its answer; 4 gives 0; others unchanged.
    std::int32_t Finish(ParserToken* token, std::int32_t next, std::int32_t result);
    // A child's result 1 or 4: its part is finished.
    static bool ChildDone(std::int32_t result);
    // 7 while not complete; else Validate, or 1 when that is 0.
    std::int32_t CheckComplete();
    // 0 when an object of the type and identity exists, else the context's
    // not-found code (0 without a context).
    std::int32_t CheckTarget(std::int32_t type, const TObjectId& identity);

    // The target type a word names (1 cue, 2 submaster, 3 palette, 4 preset,
    // 5 group, 10 effect, 13 macro, 14 park, 19 patch, 20 setup, 24 address,
    // 27 event, 34 snapshot, 36 curve, 37 relay; 0 none), ignoring case; the
    // palette words also give their kind (1.0 intensity to 4.0 beam, else 0).
    static std::int32_t TargetTypeOfWord(const char* word, double& paletteKind);
    // True when the token is a target-type word of that type and palette
    // kind (a word's kind of 0 or less matches any); the token is then
    // emptied.
    static bool MatchesTargetType(ParserToken* token, std::int32_t type, double paletteKind);

    std::int32_t GetSubState() const { return m_subState; }
    void SetSubState(std::int32_t subState) { m_subState = subState; }
    bool IsComplete() const { return m_complete; }
    CommandLineC* GetOwner() const { return m_owner; }

protected:
    ContextC* GetContext() const;
    // Whether the token passes the wildcard whose keyword this is; false for
    // a keyword that is no wildcard. May rewrite the token's letters.
    bool MatchesWildcard(CommandKeywordId keyword, ParserToken* token) const;
    // The row that ends a table (its keyword's text is empty).
    static bool IsTableEnd(const KeywordRow& row);
    // The token equals the row's keyword (ignoring case) or passes its
    // wildcard; mode filter and condition are not looked at.
    bool RowMatches(const KeywordRow& row, ParserToken* token) const;
    // Takes a matching row: its next sub-state (REJECT gives 7), its action
    // (a non-zero answer is returned), then the token again to HandleToken
    // when the row says so and the token is not consumed; else 0.
    std::int32_t TakeRow(const KeywordRow& row, ParserToken* token);

    CommandLineC* m_owner;
    std::int32_t m_subState;
    std::int32_t m_counter;
    bool m_complete;
    bool m_flag2;
    bool m_flag3;
};
