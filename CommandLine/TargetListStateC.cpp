/*
 * Reads which targets a command means: a number with an optional list, a step by Next or Last, a
 * part, a "Thru" range and more items after "+". HandleToken runs the sub-state and Step searches
 * its keyword table; a word no row takes closes a complete entry, and RESULT_PART_DONE tells the
 * caller to read that word itself. m_identity holds the item being typed and m_thruEnd its range
 * end; on closing, Validate orders them and CollectSet turns them into m_numbers. Callers run
 * Reset, then Configure, then set options. Gaps are filled from the current target and echoed.
 */
#include "CommandLine/TargetListStateC.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "CommandLine/CommandLineC.h"
#include "CommandLine/CommandText.h"
#include "CommandLine/ISelectedFaderCueC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/SelectionExecutorC.h"
#include "ShowDataObjects/ChannelData/TargetLookup.h"
#include "ShowDataObjects/ChannelData/TargetStepping.h"
#include "ShowDataObjects/Core/FirstEntryNumber.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Core/ShowObjectListC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Core/TargetTypes.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/TargetC.h"

namespace {

using State = TargetListStateC;

constexpr KeywordRow Row(CommandKeywordId keyword, std::int32_t next, std::int32_t action = -1)
{
    return {keyword, next, true, 0, action, 0};
}

// Rows are tried from the top, so the target type row must stay above KW_TOKEN_ANY; otherwise a
// type word would be taken as a request for the current target.
constexpr KeywordRow kStartTable[] = {
    Row(KW_TOKEN_NUMERICTYPE, State::SUB_NUMBER),
    Row(KW_TOKEN_Next, State::SUB_NEXT),
    Row(KW_TOKEN_Last, State::SUB_LAST),
    Row(KW_Part, State::SUB_PART_AT_START),
    Row(KW_Step, State::SUB_PART_AT_START),
    Row(KW_TOKEN_TARGET_TYPE, KeywordRow::REJECT),
    Row(KW_TOKEN_ANY, State::SUB_CURRENT),
    KEYWORD_TABLE_END,
};

constexpr KeywordRow kAfterNumberTable[] = {
    Row(KW_PLUS, State::SUB_PLUS),
    Row(KW_Thru, State::SUB_THRU),
    Row(KW_SLASH, State::SUB_LIST),
    Row(KW_TOKEN_Next, State::SUB_NEXT),
    Row(KW_TOKEN_Last, State::SUB_LAST),
    Row(KW_Part, State::SUB_PART),
    Row(KW_Step, State::SUB_PART),
    KEYWORD_TABLE_END,
};

// Lacks the slash of the table above: a target reached by Next or Last is a finished target and
// cannot become a list number.
constexpr KeywordRow kAfterChosenTable[] = {
    Row(KW_PLUS, State::SUB_PLUS),
    Row(KW_Thru, State::SUB_THRU),
    Row(KW_TOKEN_Next, State::SUB_NEXT),
    Row(KW_TOKEN_Last, State::SUB_LAST),
    Row(KW_Part, State::SUB_PART),
    Row(KW_Step, State::SUB_PART),
    KEYWORD_TABLE_END,
};

// Any word that is neither a number nor a step means the first part, as in "Part" followed
// directly by Enter.
constexpr KeywordRow kAfterPartWordTable[] = {
    Row(KW_TOKEN_NUMERICTYPE, State::SUB_PART_NUMBER),
    Row(KW_TOKEN_Next, State::SUB_NEXT),
    Row(KW_TOKEN_Last, State::SUB_LAST),
    Row(KW_TOKEN_ANY, State::SUB_FIRST_PART),
    KEYWORD_TABLE_END,
};

constexpr KeywordRow kAfterPartTable[] = {
    Row(KW_Thru, State::SUB_THRU),
    KEYWORD_TABLE_END,
};

// The type may be repeated after "Thru", as in "Cue 1 Thru Cue 5". The first two rows keep the
// sub-state, so the end of the range is still awaited.
constexpr KeywordRow kAfterThruTable[] = {
    Row(KW_PLUS, KeywordRow::KEEP, ParserStateC::ACTION_CONSUME),
    Row(KW_TOKEN_TARGET_TYPE, KeywordRow::KEEP, ParserStateC::ACTION_CONSUME),
    Row(KW_TOKEN_NUMERICTYPE, State::SUB_THRU_NUMBER),
    Row(KW_TOKEN_Next, State::SUB_THRU_NEXT),
    Row(KW_TOKEN_Last, State::SUB_THRU_LAST),
    Row(KW_TOKEN_ANY, State::SUB_THRU_CURRENT),
    KEYWORD_TABLE_END,
};

constexpr KeywordRow kAfterThruEndTable[] = {
    Row(KW_PLUS, State::SUB_PLUS),
    Row(KW_TOKEN_Next, State::SUB_THRU_NEXT),
    Row(KW_TOKEN_Last, State::SUB_THRU_LAST),
    KEYWORD_TABLE_END,
};

// Absolute addresses: (universe - 1) x 512 + address.
constexpr double ADDRESSES_PER_UNIVERSE = 512.0;
// These limits apply to the number as typed, before ToUnits scales it.
constexpr double HIGHEST_LIST = 99.0;
constexpr double HIGHEST_SUBMASTER = 300.0;
constexpr double HIGHEST_ADDRESS = 32767.0;
constexpr double HIGHEST_CUE_PART = 20.0;
constexpr double HIGHEST_EFFECT_STEP = 999.0;
constexpr std::size_t MAX_DECIMALS = 2;
// The number of a cue typed as 0: the list's first cue.
constexpr double FIRST_CUE_OF_LIST = -4.0;

// For these types a number before a slash is the list; for an address it is the universe.
bool TakesListNumber(std::int32_t type)
{
    return type == TargetType::CUE || type == TargetType::ADDRESS || type == TargetType::EVENT
        || type == TargetType::RELAY;
}

// Addresses are left out: one typed without a universe is already absolute.
bool TakesDefaultList(std::int32_t type)
{
    return type == TargetType::CUE || type == TargetType::EVENT || type == TargetType::RELAY;
}

std::size_t DecimalsOf(const char* text)
{
    const char* point = std::strchr(text, '.');
    return point == nullptr ? 0 : std::strlen(point + 1);
}

bool EndsWithPoint(const char* text)
{
    const std::size_t length = std::strlen(text);
    return length > 0 && text[length - 1] == '.';
}

bool IsPartWord(const std::string& word)
{
    return SameWord(word.c_str(), CommandKeyword(KW_Part)) || SameWord(word.c_str(), CommandKeyword(KW_Step));
}

} // namespace

TargetListStateC::TargetListStateC(CommandLineC* owner)
    : ParserStateC(owner)
{
    Reset();
}

void TargetListStateC::Reset()
{
    // Options return to their most restrictive or neutral values, so a caller has to set them
    // again after each Reset. The fader pointer is not touched.
    ParserStateC::Reset();
    m_subState = SUB_START;
    m_targetType = 0;
    m_thruEnd = -1.0;
    m_numbers.Clear();
    m_numbers.SetRange(SelectionListC::DEFAULT_FIRST_NUMBER, SelectionListC::DEFAULT_HIGHEST_NUMBER);
    m_identity.Clear();
    m_noCurrent = false;
    m_mustExist = false;
    m_enterFinishes = false;
    m_decimals = true;
    m_thruAllowed = false;
    m_plusAllowed = false;
    m_max = 9999.99;
    m_min = 0.01;
    m_firstPart = false;
    m_partAllowed = false;
    m_clearPartOnCurrent = false;
    m_thruAfterPart = false;
    m_autoNumber = false;
    m_quietCurrent = false;
    m_partEntry = false;
    m_defaultList = -1.0;
    m_fromFader = false;
    m_listTyped = false;
    m_listShown = false;
}

// Only narrows what Reset has set up, so it must not run on limits left by another type. The zero
// option comes last because it overrides the minimum chosen for the type.
void TargetListStateC::Configure(double list, std::int32_t type, bool zeroAllowed)
{
    m_identity.list = list;
    m_targetType = type;
    if (!IsNumberedTargetType(type)) {
        m_decimals = false;
        m_min = 1.0;
        if (type == TargetType::SUBMASTER)
            m_max = HIGHEST_SUBMASTER;
        if (type == TargetType::ADDRESS) {
            m_max = HIGHEST_ADDRESS;
            m_min = 0.0;
        }
    }
    if (zeroAllowed)
        m_min = 0.0;
    if (type == TargetType::CUE || type == TargetType::EFFECT)
        m_partAllowed = true;
}

// ---- the table walk ------------------------------------------------------------------------

std::int32_t TargetListStateC::DefaultAction(ParserToken* token, std::int32_t action)
{
    if (action != ACTION_CONSUME)
        return RESULT_OK;
    double kind = 0.0;
    // A repeated type word must agree with the type being listed: "Cue 1 Thru" followed by a
    // submaster word is refused. Words that name no type, such as "+", are simply consumed.
    const std::int32_t type = TargetTypeOfWord(token->text, kind);
    if (type != 0 && type != m_targetType)
        return RESULT_SYNTAX;
    Consume(token);
    return RESULT_OK;
}

std::int32_t TargetListStateC::Step(const KeywordRow* table, ParserToken* token)
{
    // The first matching row wins, so the order of rows in a table matters.
    for (const KeywordRow* row = table; !IsTableEnd(*row); ++row) {
        if (RowMatches(*row, token))
            return TakeRow(*row, token);
    }
    // With a complete entry an unknown word is no error; it belongs to the caller. "Sub 5 Time"
    // closes the list at "Time" this way.
    return m_complete ? CloseList() : RESULT_SYNTAX;
}

// ---- the sub-states ---------------------------------------------------------------------------

std::int32_t TargetListStateC::HandleToken(ParserToken* token)
{
    std::int32_t result = RESULT_OK;
    switch (m_subState) {
    case SUB_START:
        return Step(kStartTable, token);
    case SUB_LIST:
        return HandleList(token);
    case SUB_NUMBER:
        return IsNumericWord(token->text) ? HandleNumber(token, false) : HandleNonNumber(token);
    case SUB_AFTER_NUMBER:
        return HandleAfterNumber(token);
    case SUB_CHOSEN:
        // Checked before the next word is looked up, so a missing target is reported rather than
        // extended by "Thru" or a part.
        result = Validate();
        return result != RESULT_OK ? result : Step(kAfterChosenTable, token);
    case SUB_NEXT:
    case SUB_LAST:
        return HandleNextLast(token, m_subState == SUB_NEXT);
    case SUB_CURRENT:
        return HandleCurrent(token);
    case SUB_PLUS:
        return HandlePlus(token);
    case SUB_PART_AT_START:
        return HandlePartAtStart(token);
    case SUB_PART:
        return HandlePart(token);
    case SUB_AFTER_PART_WORD:
        // The set held target numbers until now and holds part numbers from here on, so the two
        // must not mix.
        m_numbers.Clear();
        if (m_identity.part > 0.0)
            return RESULT_SYNTAX;
        // Parts are whole numbers. This also makes ToUnits leave them unscaled, so the 5 in "Part
        // 2 Thru 5" is stored as 5 and can be compared with the part.
        m_decimals = false;
        return Step(kAfterPartWordTable, token);
    case SUB_PART_NUMBER:
        return HandlePartNumber(token);
    case SUB_AFTER_PART:
        return Step(kAfterPartTable, token);
    case SUB_FIRST_PART:
        return HandleFirstPart(token);
    case SUB_THRU:
        return HandleThru(token);
    case SUB_AFTER_THRU:
        return Step(kAfterThruTable, token);
    case SUB_THRU_NUMBER:
        return IsNumericWord(token->text) ? HandleNumber(token, true) : RESULT_SYNTAX;
    case SUB_THRU_NEXT:
    case SUB_THRU_LAST:
        return HandleThruNextLast(token, m_subState == SUB_THRU_NEXT);
    case SUB_THRU_CURRENT:
        return HandleThruCurrent(token);
    case SUB_AFTER_THRU_END:
        result = Validate();
        return result != RESULT_OK ? result : Step(kAfterThruEndTable, token);
    case SUB_DONE:
        return CloseList();
    default:
        return RESULT_NOT_VALID;
    }
}

// Reached by a slash after a number: what was read as the target turns out to be its list. In "2 /
// 5" the 2 moves to the list and the number is cleared to wait for the 5. A list already typed or
// configured is not replaced.
std::int32_t TargetListStateC::HandleList(ParserToken* /*token*/)
{
    if (m_identity.list != -1.0 || !TakesListNumber(m_targetType))
        return RESULT_SYNTAX;
    // The number was stored in scaled units, so it is brought back to a plain whole number before
    // the test against 1 to 99.
    const double list = static_cast<double>(WholeNumber(m_identity.number, m_targetType));
    if (list < 1.0 || list > HIGHEST_LIST)
        return RESULT_NUMBER_RANGE;
    m_identity.list = list;
    m_identity.number = -1.0;
    // The list alone is not a target, so the entry counts as unfinished again until a number
    // follows.
    m_complete = false;
    m_listTyped = true;
    m_listShown = true;
    m_subState = SUB_NUMBER;
    return RESULT_OK;
}

std::int32_t TargetListStateC::HandleNumber(ParserToken* token, bool thruEnd)
{
    // A leading point borrows the whole part of the current target: with cue 12.3 current, ".5"
    // becomes "12.5". Without a current target it becomes "0.5".
    if (token->text[0] == '.') {
        const TObjectId current = Current();
        char prefix[32];
        if (current.number > 0.0)
            std::snprintf(prefix, sizeof prefix, "%lld", static_cast<long long>(WholeNumber(current.number, m_targetType)));
        else
            std::snprintf(prefix, sizeof prefix, "0");
        const std::string text = std::string(prefix) + token->text;
        CopyCommandText(token->text, COMMAND_WORD_SIZE, text.c_str());
    }
    const std::size_t points = CountPoints(token->text);
    if (points > 1)
        return thruEnd ? RESULT_NUMBER_RANGE : RESULT_TWO_POINTS;
    if (points == 1 && !m_decimals)
        return RESULT_NUMBER_RANGE;
    double value = 0.0;
    if (!ReadNumber(token->text, value))
        return RESULT_NUMBER_RANGE;
    // A value below 1 may still be growing, as "0" does on the way to "0.5", so the minimum is not
    // applied to it until the word is complete.
    if (!(value < 1.0 && m_decimals)) {
        if (value > m_max || DecimalsOf(token->text) > MAX_DECIMALS || value < m_min)
            return RESULT_NUMBER_RANGE;
    }
    double stored = ToUnits(value);
    // The limit test on the complete word below lets 0 through only if Configure allowed zero.
    if (m_targetType == TargetType::CUE && value == 0.0)
        stored = FIRST_CUE_OF_LIST;
    (thruEnd ? m_thruEnd : m_identity.number) = stored;

    if (!token->complete) {
        if (thruEnd && m_identity.part > 0.0)
            CollectSet();
        return RESULT_OK;
    }
    // Now the word can grow no further, so the minimum holds for small values too, and a trailing
    // point as in "5." is refused.
    if (value < m_min || value > m_max || EndsWithPoint(token->text))
        return RESULT_NUMBER_RANGE;
    m_subState = thruEnd ? SUB_AFTER_THRU_END : SUB_AFTER_NUMBER;
    m_complete = true;
    return RESULT_OK;
}

// Comes after a slash or "+" when something other than a number arrives. "2 / Enter" picks the
// first cue of list 2; most other words have no meaning there unless the caller let Enter finish
// the list.
std::int32_t TargetListStateC::HandleNonNumber(ParserToken* token)
{
    if (m_enterFinishes)
        return CloseList();
    const bool enter = SameWord(token->text, CommandKeyword(KW_ENTER));
    if (enter && m_listTyped && m_targetType == TargetType::CUE && m_identity.number == -1.0) {
        IShowDataC* show = Show();
        CueListC* list = show != nullptr ? show->FindCueList(m_identity.list, false) : nullptr;
        const double first = list != nullptr ? list->FirstCueNumber() : FIRST_CUE_OF_LIST;
        // FirstCueNumber answers with the same code that stands for a cue typed as 0 when the list
        // has no cue, so a missing list and an empty one end alike.
        if (first == FIRST_CUE_OF_LIST)
            return RESULT_NO_CUE;
        m_identity.number = first;
        Echo(m_identity, false);
        return CloseList();
    }
    return RESULT_NUMBER_RANGE;
}

std::int32_t TargetListStateC::HandleAfterNumber(ParserToken* token)
{
    // Any word but a slash proves that the number was the target and not a list, so the default
    // list can be settled now.
    if (!SameWord(token->text, CommandKeyword(KW_SLASH))) {
        ApplyDefaultList();
        if (m_targetType == TargetType::ADDRESS && m_identity.list > 0.0) {
            // Address 10 of universe 2 becomes 1 x 512 + 10 = 522. Address 512 of universe 64
            // would be 32768 and falls to the test below.
            m_identity.number += (m_identity.list - 1.0) * ADDRESSES_PER_UNIVERSE;
            // The engine's addresses end at 32767 whatever the universe.
            if (m_identity.number > m_max)
                return RESULT_NUMBER_RANGE;
        }
    }
    return Step(kAfterNumberTable, token);
}

std::int32_t TargetListStateC::HandleNextLast(ParserToken* token, bool next)
{
    TObjectId base;
    std::string typed;
    // Digits typed just before the step are its starting point: "5 Next" steps from 5. They are
    // taken off the line because the echo of the result replaces them.
    if (IsNumericWord(m_owner->LastWord().c_str())) {
        typed = m_owner->TakeLastWord();
        base = m_identity;
        if (m_partEntry) {
            double part = 0.0;
            base.part = ReadNumber(typed.c_str(), part) ? std::trunc(part) : -1.0;
        }
    } else {
        // Without digits the step starts from the current target, within the list already given if
        // the target has none.
        base = Current();
        if (base.list == -1.0)
            base.list = m_identity.list;
    }

    IShowDataC* show = Show();
    TObjectId result;
    if (!next) {
        // Three ways to step: back to the previous target, forward among existing targets, or
        // forward to a number for a new one. The part is dropped in the last case unless parts are
        // being stepped.
        result = PreviousTargetIdentity(show, m_targetType, base, m_firstPart);
    } else if (m_mustExist) {
        result = NextTargetOrFirst(show, m_targetType, base, m_firstPart);
    } else {
        TObjectId from = base;
        if (!m_firstPart)
            from.part = -1.0;
        result = NextNewTargetNumber(show, m_targetType, from);
    }
    // A step that leads to no existing target falls back on the current one, which is itself
    // checked again below.
    if (m_mustExist && !(result.number > 0.0 && Exists(result) == RESULT_OK))
        result = Current();

    Consume(token);
    if (result.number > 0.0 && (!m_mustExist || Exists(result) == RESULT_OK)) {
        // After "Part" or "Step" the target is already on the line, so only the part number is
        // added.
        const bool partOnly = IsPartWord(m_owner->LastWord());
        m_identity = result;
        if (partOnly)
            EchoInteger(result.part);
        else
            Echo(result, !m_listShown);
        m_subState = SUB_CHOSEN;
        m_complete = true;
        return RESULT_OK;
    }
    // Nothing to step to: the typed number stays.
    if (!typed.empty())
        m_owner->AppendWord(typed.c_str());
    // The step failed without an error: a finished entry can still be extended, and an empty one
    // starts over.
    m_subState = m_complete ? SUB_CHOSEN : SUB_START;
    return RESULT_OK;
}

// Reached when the first word is not a target at all. The current target is taken and the list
// closed at once, so the caller still gets to read that word. With m_noCurrent set, RESULT_NOTHING
// leaves the decision to the caller.
std::int32_t TargetListStateC::HandleCurrent(ParserToken* /*token*/)
{
    if (m_noCurrent)
        return RESULT_NOTHING;
    m_identity = Current();
    const std::int32_t result = Validate();
    if (result != RESULT_OK)
        return result;
    if (!(m_identity.number > 0.0))
        return RESULT_NOTHING;
    if (m_clearPartOnCurrent)
        m_identity.part = -1.0;
    Echo(m_identity, !m_listShown);
    m_subState = SUB_DONE;
    return CloseList();
}

// Stores the item before the plus and clears only the item, not the set, so in "1 Thru 3 + 7" the
// 7 joins the earlier numbers. Parts cannot be combined this way.
std::int32_t TargetListStateC::HandlePlus(ParserToken* /*token*/)
{
    if (m_identity.part > 0.0)
        return RESULT_SYNTAX;
    CollectSet();
    if (!m_plusAllowed)
        return CheckComplete();
    m_identity.number = -1.0;
    m_thruEnd = -1.0;
    m_subState = SUB_NUMBER;
    return RESULT_OK;
}

std::int32_t TargetListStateC::HandlePartAtStart(ParserToken* token)
{
    if (!m_partAllowed)
        return RESULT_SYNTAX;
    m_identity = Current();
    // The current target may carry a part of its own; it is removed because the command is about
    // to name one, and SUB_AFTER_PART_WORD refuses a second.
    m_identity.part = -1.0;
    const std::int32_t result = Validate();
    if (result != RESULT_OK)
        return result;
    if (!(m_identity.number > 0.0))
        return RESULT_SYNTAX;
    if (!m_quietCurrent)
        Echo(m_identity, !m_listShown);
    m_subState = SUB_CHOSEN;
    // Runs the same word again as if the target had been typed, which leads on to SUB_PART.
    return HandleToken(token);
}

std::int32_t TargetListStateC::HandlePart(ParserToken* token)
{
    // Not an error here: the word is left for the caller to interpret.
    if (!m_partAllowed)
        return RESULT_PART_DONE;
    // Effects have steps, so "Part" typed for an effect is shown as "Step".
    if (m_targetType == TargetType::EFFECT)
        CopyCommandText(token->text, COMMAND_WORD_SIZE, CommandKeyword(KW_Step));
    m_partEntry = true;
    m_firstPart = true;
    m_subState = SUB_AFTER_PART_WORD;
    return RESULT_OK;
}

std::int32_t TargetListStateC::HandlePartNumber(ParserToken* token)
{
    if (!m_partAllowed || std::strchr(token->text, '.') != nullptr)
        return RESULT_SYNTAX;
    const char* end = token->text + std::strlen(token->text);
    long long value = 0;
    const auto [stop, error] = std::from_chars(token->text, end, value);
    const double highest = m_targetType == TargetType::EFFECT ? HIGHEST_EFFECT_STEP : HIGHEST_CUE_PART;
    // The whole word must be digits. A part goes from 1 to 20 and an effect step from 1 to 999.
    if (error != std::errc() || stop != end || value <= 0 || static_cast<double>(value) > highest)
        return RESULT_NUMBER_RANGE;
    m_identity.part = static_cast<double>(value);
    // Runs for each digit as it is typed; without the clear, "1" on the way to "12" would stay in
    // the set.
    m_numbers.Clear();
    m_numbers.GetOrCreate(m_identity.part, true);
    if (token->complete) {
        const std::int32_t result = Validate();
        if (result != RESULT_OK)
            return result;
        CollectSet();
        m_subState = SUB_AFTER_PART;
        m_complete = true;
    }
    return RESULT_OK;
}

std::int32_t TargetListStateC::HandleFirstPart(ParserToken* token)
{
    if (!m_partAllowed)
        return RESULT_SYNTAX;
    double first = FirstEntryNumber(TargetPartsList(Show(), m_targetType, m_identity));
    // A target without parts, or one not yet numbered, gets part 1.
    if (!(first > 0.0) || !(m_identity.number > 0.0))
        first = 1.0;
    m_identity.part = first;
    EchoInteger(first);
    m_subState = SUB_AFTER_PART;
    m_complete = true;
    // The word that followed "Part" has not been used yet. It goes through SUB_AFTER_PART, where
    // "Thru" opens a range and other words close the list.
    return HandleToken(token);
}

std::int32_t TargetListStateC::HandleThru(ParserToken* /*token*/)
{
    if (!m_thruAllowed || (m_identity.part > 0.0 && !m_thruAfterPart))
        return CheckComplete();
    const std::int32_t result = Validate();
    if (result != RESULT_OK)
        return result;
    // A range needs its end, so a word that fits no row after "Thru" is an error instead of
    // closing the list.
    m_complete = false;
    m_subState = SUB_AFTER_THRU;
    return RESULT_OK;
}

// Steps the end of a range while m_identity keeps the start. Digits typed before Next serve as the
// base, so "1 Thru 5 Next" steps from 5; without them the step starts at the range's start. When a
// part is set, the end is a part number instead of a target number.
std::int32_t TargetListStateC::HandleThruNextLast(ParserToken* token, bool next)
{
    const bool onPart = m_identity.part > 0.0;
    TObjectId base = m_identity;
    std::string typed;
    if (next && IsNumericWord(m_owner->LastWord().c_str())) {
        typed = m_owner->TakeLastWord();
        (onPart ? base.part : base.number) = m_thruEnd;
    }

    IShowDataC* show = Show();
    TObjectId end = next ? NextTargetOrFirst(show, m_targetType, base, m_mustExist)
                         : PreviousTargetIdentity(show, m_targetType, base, false);
    // With nothing before the start, the range ends where it begins.
    if (!next && !((onPart ? end.part : end.number) > 0.0))
        end = base;

    Consume(token);
    if (end.number > 0.0 && Exists(end) == RESULT_OK) {
        if (onPart) {
            m_thruEnd = end.part;
            EchoInteger(end.part);
        } else {
            m_thruEnd = end.number;
            Echo(end, next && !m_listShown);
        }
        m_subState = SUB_AFTER_THRU_END;
        m_complete = true;
        return RESULT_OK;
    }
    if (!typed.empty()) {
        // No existing target was found, so the typed end is put back on the line and remains
        // valid.
        m_owner->AppendWord(typed.c_str());
        m_subState = SUB_AFTER_THRU_END;
    } else {
        m_subState = SUB_AFTER_THRU;
    }
    return RESULT_OK;
}

// A word after "Thru" that gives no end makes the current target the end, as in "Cue 1 Thru
// Enter".
std::int32_t TargetListStateC::HandleThruCurrent(ParserToken* /*token*/)
{
    const TObjectId end = Current();
    m_thruEnd = end.number;
    // May swap the two ends, which is why the echo below uses the local copy and not m_thruEnd.
    const std::int32_t result = Validate();
    if (result != RESULT_OK)
        return result;
    if (!(end.number > 0.0))
        return RESULT_SYNTAX;
    Echo(end, false);
    m_subState = SUB_DONE;
    return CloseList();
}

// ---- results --------------------------------------------------------------------------------

std::int32_t TargetListStateC::Validate()
{
    if (m_mustExist) {
        TObjectId identity = m_identity;
        // The check is for the effect as a whole; its step is not required to exist.
        if (m_targetType == TargetType::EFFECT)
            identity.part = -1.0;
        const std::int32_t result = Exists(identity);
        if (result != RESULT_OK)
            return result;
    } else if (m_autoNumber && m_identity.number != -1.0) {
        // A list named without a number stays the whole list.
        const ShowObjectListC* list = FindTargetObject(Show(), m_targetType, m_identity, false);
        // Pulls a number that is too high back to the next free one: if the last object is 10,
        // typing 50 gives 11. In an empty list the result is 1. Numbers up to the last one stay as
        // typed.
        if (list == nullptr || list->IsEmpty())
            m_identity.number = ToUnits(1.0);
        else if (list->LastNumber() < m_identity.number)
            m_identity.number = list->LastNumber() + ToUnits(1.0);
    }
    // Puts a range in rising order, since CollectSet only walks upwards: "10 Thru 5" becomes 5 to
    // 10. With a part set, the parts are swapped and the target number stays.
    if (m_thruEnd != -1.0) {
        if (!(m_identity.part > 0.0)) {
            if (m_thruEnd < m_identity.number)
                std::swap(m_thruEnd, m_identity.number);
        } else if (m_thruEnd < m_identity.part) {
            const double end = m_identity.part;
            m_identity.part = std::trunc(m_thruEnd);
            m_thruEnd = end;
        }
    }
    return RESULT_OK;
}

std::int32_t TargetListStateC::CloseList()
{
    // Must come before the checks and the collecting, because it may turn the entry from a whole
    // cue into one part.
    FillFirstPart();
    m_complete = true;
    const std::int32_t result = Validate();
    if (result != RESULT_OK)
        return result;
    // Collected after Validate, which may have changed the number or swapped the range.
    CollectSet();
    return RESULT_PART_DONE;
}

void TargetListStateC::CollectSet()
{
    m_numbers.SetMinimum(m_min);
    IShowDataC* show = Show();
    if (m_identity.part > 0.0) {
        m_numbers.Clear();
        m_numbers.GetOrCreate(m_identity.part, true);
        if (m_targetType == TargetType::EFFECT) {
            // Steps are counted, whether they exist or not: "Step 2 Thru 5" gives 2, 3, 4 and 5.
            // Without a range the end is -1 and the loop does not run.
            for (double step = m_identity.part + 1.0; step <= m_thruEnd; step += 1.0)
                m_numbers.GetOrCreate(step, true);
        } else {
            // For cue parts the typed end goes in directly, and between the ends only parts that
            // exist are added.
            m_numbers.GetOrCreate(m_thruEnd, true);
            if (const ShowObjectListC* parts = TargetPartsList(show, m_targetType, m_identity)) {
                for (auto it = parts->Objects().upper_bound(m_identity.part);
                     it != parts->Objects().end() && it->first <= m_thruEnd; ++it)
                    m_numbers.GetOrCreate(it->first, true);
            }
        }
        if (!m_numbers.IsEmpty())
            m_identity.part = m_numbers.FirstNumber();
        return;
    }
    // The set is not cleared here, since it may hold items from before a "+". The start goes in
    // even if no such object exists.
    m_numbers.GetOrCreate(m_identity.number, true);
    if (m_thruEnd != -1.0) {
        // Events are counted through in steps of 1, existing or not. Other types take only
        // existing objects, so "1 Thru 5" over 1, 2 and 4 gives those three.
        if (m_targetType == TargetType::EVENT) {
            for (double n = m_identity.number + 1.0; n <= m_thruEnd; n += 1.0)
                m_numbers.GetOrCreate(n, true);
        } else if (const ShowObjectListC* list = FindTargetObject(show, m_targetType, m_identity, false)) {
            for (auto it = list->Objects().upper_bound(m_identity.number);
                 it != list->Objects().end() && it->first <= m_thruEnd; ++it)
                m_numbers.GetOrCreate(it->first, true);
        }
    }
    // The identity names the first number of the whole set, not the item typed last.
    if (!m_numbers.IsEmpty())
        m_identity.number = m_numbers.FirstNumber();
}

// Narrows a single cue with parts to its first part when the caller works on parts, and writes the
// added words to the command line. From then on m_numbers holds the part, not the cue.
void TargetListStateC::FillFirstPart()
{
    // A range of cues (a "Thru" end) is no single cue to take a part of.
    if (!m_firstPart || m_identity.part > 0.0 || m_targetType != TargetType::CUE || m_numbers.Count() > 1
        || m_thruEnd != -1.0)
        return;
    IShowDataC* show = Show();
    TargetC* cue = show != nullptr && m_identity.number > 0.0 ? show->FindCue(m_identity, false) : nullptr;
    if (cue == nullptr || !cue->ArePartsEnabled())
        return;
    const double first = FirstEntryNumber(TargetPartsList(show, m_targetType, m_identity));
    if (!(first > 0.0))
        return;
    m_identity.part = first;
    m_numbers.Clear();
    m_numbers.GetOrCreate(first, true);
    m_owner->AppendWord(CommandKeyword(KW_Part));
    EchoInteger(first);
}

// The configured default comes first, then the list of the current target, then list 1.
void TargetListStateC::ApplyDefaultList()
{
    if (!TakesDefaultList(m_targetType) || m_identity.list != -1.0)
        return;
    double list = m_defaultList;
    if (list == -1.0)
        list = Current().list;
    if (list == -1.0)
        list = 1.0;
    // The number is already on the line, so the list is inserted before it: 5 with default list 3
    // reads "3 / 5". List 1 is left unwritten except for relays.
    if (list > 1.0 || (m_targetType == TargetType::RELAY && list > 0.0)) {
        char words[64];
        std::snprintf(words, sizeof words, "%lld %s", static_cast<long long>(list), CommandKeyword(KW_SLASH));
        m_owner->InsertBeforeLastWord(words);
        m_identity.list = list;
        m_listShown = true;
    } else {
        m_identity.list = 1.0;
    }
}

// ---- helpers ------------------------------------------------------------------------------------

IShowDataC* TargetListStateC::Show() const
{
    return m_owner != nullptr ? m_owner->GetShowData() : nullptr;
}

// The cue selected on the fader takes precedence if the caller asked for it and one is set;
// otherwise the context resolves the target within the list given so far.
TObjectId TargetListStateC::Current() const
{
    ContextC* context = GetContext();
    if (m_fromFader && m_targetType == TargetType::CUE && m_fader != nullptr) {
        const TObjectId cue = m_fader->GetSelectedFaderCue();
        if (!cue.IsUnset())
            return cue;
    }
    return context != nullptr ? context->ResolveTarget(m_targetType, m_identity.list, false, true) : TObjectId();
}

std::int32_t TargetListStateC::Exists(const TObjectId& identity) const
{
    ContextC* context = GetContext();
    // Without a context there is nothing to check against, and the target is accepted.
    return context != nullptr ? context->GetTargetChecker().CheckTargetExists(m_targetType, identity, m_enterFinishes)
                              : RESULT_OK;
}

void TargetListStateC::Echo(const TObjectId& identity, bool showList)
{
    char text[TObjectId::FORMAT_BUFFER_SIZE];
    identity.Format(text, sizeof text, showList, m_targetType);
    m_owner->AppendWord(text);
    // Remembered so that later echoes in the same command do not show the list again.
    if (showList && TakesListNumber(m_targetType) && identity.list > 1.0)
        m_listShown = true;
}

void TargetListStateC::EchoInteger(double number)
{
    char text[32];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(TruncateToInt64(number)));
    m_owner->AppendWord(text);
}

// Types with decimals are stored as scaled whole numbers; rounding removes the binary error of the
// product, so equal inputs compare equal as keys. Other types and parts keep their value.
double TargetListStateC::ToUnits(double value) const
{
    return m_decimals ? std::round(value * OBJECT_NUMBER_SCALE) : value;
}
