#pragma once
// The grammar state that reads a channel selection: channel numbers and
// ranges ("Chan", "Thru"), groups, "+" and "-" between items, the select
// words ("Select All", "Select Active", "Select Manual"), the modifiers
// "Offset", "Odd", "Even", "Random", "Reverse", and a query ("Query" with
// "Is In", "Isn't In", "Can Be", "Cant Be", "Or", "Type", "Notes", levels;
// "Select" or another word applies the query and types the channels it
// found in its place). Each finished
// item becomes a selection term: of the parsed command's selection set when
// this is the command's main selection (adding a term there updates the
// user's pending selection), else of the state's own list. A number at the
// start means channels: "Chan" is written in front of it; an item after an
// item gets a "+" written between them.
//
// Channel numbers lie between a minimum and a maximum: 1 and the show's
// channel count, or 0 and 100 for curve points. "_Next" and "_Last" step
// from the number typed before the key, else the end of the last range,
// else the user's selection, wrapping at those bounds.
//
// Results: 0 more may come; 1 the selection is complete and the token is
// the parent's; 3 nothing was selected and the token is the parent's; 4
// after "-" and "Sub" (the parent reads the submaster numbers); errors 7,
// 8 (a word where a channel number is required), 11 (a channel or offset
// out of range) and those of the group's target list.
//
// Runs inside CommandLineC::FeedText under the context lock.

#include <cstdint>
#include <vector>

#include "CommandLine/LevelStateC.h"
#include "CommandLine/ParserStateC.h"
#include "CommandLine/TargetTypeStateC.h"
#include "Engine/Context/CommandResult.h"
#include "Engine/Context/SelectionItemC.h"

class SelectionSetC;

class SelectionStateC : public ParserStateC {
public:
    enum : std::int32_t {
        SUB_START = 0,
        SUB_AFTER_ITEM = 1,
        SUB_JOIN = 2,
        SUB_MINUS_AT_START = 3,
        SUB_PLUS_AT_START = 4,
        SUB_PLUS = 5,
        SUB_MINUS_ITEM = 6,
        SUB_OFFSET = 7,
        SUB_OFFSET_COUNT = 8,
        SUB_ODD = 9,
        SUB_EVEN = 10,
        SUB_REVERSE = 11,
        SUB_RANDOM = 12,
        SUB_ACTIVE = 13,
        SUB_MANUAL = 14,
        SUB_CHAN = 15,
        SUB_FIRST_CHANNEL = 16,
        SUB_AFTER_CHANNEL = 17,
        SUB_LAST_CHANNEL = 18,
        SUB_MODIFIERS = 19,
        SUB_GROUP = 20,
        SUB_GROUP_START = 21,
        SUB_GROUP_LIST = 22,
        SUB_AFTER_MINUS = 23,
        SUB_MINUS_PARAMETER = 24,
        SUB_MINUS_SUB = 25,
        SUB_SELECT_ALL = 26,
        SUB_SELECT_ACTIVE = 27,
        SUB_SELECT_MANUAL = 28,
        SUB_QUERY = 29,
        SUB_QUERY_MODE = 30,
        SUB_QUERY_MODEL = 31,
        SUB_QUERY_MANUFACTURER = 32,
        SUB_QUERY_LEVEL = 33,
        SUB_QUERY_NOTES = 34,
        SUB_QUERY_END = 35,
        SUB_QUERY_SELECT = 36,
    };
    // Item kinds.
    static constexpr std::int32_t ITEM_NONE = 0;
    static constexpr std::int32_t ITEM_CHANNELS = 1;
    static constexpr std::int32_t ITEM_GROUP = 2;
    static constexpr std::int32_t ITEM_SELECT_WORD = 3;
    // Parser-state codes.
    static constexpr std::int32_t PROMPT_OFFSET = 2;
    static constexpr std::int32_t PROMPT_QUERY = 6;

    explicit SelectionStateC(CommandLineC* owner);

    // A new selection: the item, the own list and the last used channel
    // go, the bounds become 1 and the show's channel count. Otherwise the
    // selection is kept and only the item being read is dropped.
    void ResetSelection(bool newSelection);
    void Reset() override { ResetSelection(true); }
    std::int32_t HandleToken(ParserToken* token) override;

    // Entries go to the state's own list instead of the parsed command.
    void SetMainSelection(bool on) { m_complete = on; }
    bool IsMainSelection() const { return m_complete; }
    // Curve points: no implicit "Chan", numbers 0 to 100.
    void SetUpForCurvePoints();
    void SetBounds(std::int32_t minimum, std::int32_t maximum);
    const std::vector<SelectionItemC>& GetOwnList() const { return m_ownList; }
    std::int32_t GetItemKind() const { return m_itemKind; }
    std::int32_t GetLastUsedChannel() const { return m_lastUsedChannel; }

    // The channel "_Next" (next) or "_Last" goes to from the reference,
    // wrapping at the bounds; the bounds' far end without a reference.
    static std::int32_t StepChannel(std::int32_t reference, bool next, std::int32_t minimum, std::int32_t maximum);

private:
    std::int32_t Dispatch(ParserToken* token);
    std::int32_t HandleStart(ParserToken* token);
    std::int32_t HandleChannel(ParserToken* token, bool last);
    std::int32_t HandleGroupList(ParserToken* token);
    std::int32_t HandleMinusAtStart();
    std::int32_t HandleOperator(ParserToken* token, bool subtract);
    std::int32_t HandleModifier(ParserToken* token);
    std::int32_t HandleOffsetCount(ParserToken* token);
    std::int32_t HandleSelectWord(std::int32_t mode);
    std::int32_t HandleQuery(ParserToken* token);
    std::int32_t HandleQuerySelect(ParserToken* token);
    // "Type", a manufacturer and a model: the fixture type's identifier.
    std::int32_t HandleQueryType(ParserToken* token);
    std::int32_t HandleQueryLevel(ParserToken* token);
    // Adds the query entry and starts a new one of the same mode.
    void AddQueryEntry();
    // Rewrites "_Next"/"_Last" into the next or previous group's number.
    void NextLastGroup(ParserToken* token);
    void ResetLevel();
    // Feeds a keyword to itself (complete, input kind 5) and writes it.
    std::int32_t FeedSelf(CommandKeywordId keyword, std::int32_t subState);
    // Rewrites "_Next"/"_Last" into the channel number; false for another word.
    bool NextLastChannel(ParserToken* token);
    void AddEntry(bool replace);
    SelectionSetC* MainSet() const;

    std::int32_t m_itemKind = ITEM_NONE;
    std::vector<SelectionItemC> m_ownList;
    bool m_implicitChannel = true;
    bool m_operatorPending = false;
    bool m_subtract = false;
    std::int32_t m_offset = -1;
    std::int32_t m_mode = 0;
    SelectionItemC m_entry;
    std::int32_t m_firstChannel = -1;
    std::int32_t m_lastChannel = -1;
    std::int32_t m_lastUsedChannel = -1;
    std::int32_t m_minimum = 1;
    std::int32_t m_maximum = 1;
    double m_groupNumber = -1.0;
    double m_groupLast = -1.0;
    double m_groupPart = -1.0;
    std::int32_t m_groupType = 0;
    TargetTypeStateC m_targetType;
    // Reads the levels of a query.
    LevelStateC m_level;
};
