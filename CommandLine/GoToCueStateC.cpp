/*
 * Reads the words after a Go To Cue or Load Cue command through numbered sub-states, using keyword
 * tables to pick the next sub-state and child parsers for the cue and the time. HandleToken is the
 * single entry and calls itself again when a word ends one step but belongs to the next. Cue,
 * fader, time and Out collect in members, while the options change the target record at once. That
 * record's cue type in turn decides which later words are accepted.
 */
#include "CommandLine/GoToCueStateC.h"

#include "CommandLine/CommandLineC.h"
#include "CommandLine/CommandText.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/TextEventRecordC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "Text/CommandKeywords.h"

#include <limits>

namespace {

using GoToS = GoToCueStateC;

constexpr KeywordRow kGoToStart[] = {
    {KW_Out, GoToS::SUB_OUT, true, 0, -1, 0},
    {KW_TOKEN_ANY, GoToS::SUB_CUE, true, 0, -1, 0},
    KEYWORD_TABLE_END,
};

// Load Cue takes neither a time nor the Go To options, just a fader or Enter.
constexpr KeywordRow kLoadCueOptions[] = {
    {KW_Fader, GoToS::SUB_FADER, false, 0, -1, 0},
    {KW_ENTER, GoToS::SUB_ENTER, true, 0, -1, 0},
    KEYWORD_TABLE_END,
};

// Fader and Time carry false because their handlers expect the word that follows; the rows marked
// true lead to handlers that act on the matched word itself.
constexpr KeywordRow kGoToOptions[] = {
    {KW_Fader, GoToS::SUB_FADER, false, 0, -1, 0},
    {KW_Time, GoToS::SUB_TIME_START, false, 0, -1, 0},
    {KW_ENTER, GoToS::SUB_ENTER, true, 0, -1, 0},
    {KW_SingleParam, GoToS::SUB_SINGLE_PARAM, true, 0, -1, 0},
    {KW_MultiParam, GoToS::SUB_MULTI_PARAM, true, 0, -1, 0},
    {KW_MovesOnly, GoToS::SUB_MOVES_ONLY, true, 0, -1, 0},
    {KW_PlusLinks, GoToS::SUB_PLUS_LINKS, true, 0, -1, 0},
    {KW_LoadForGo, GoToS::SUB_LOAD_FOR_GO, true, 0, -1, 0},
    KEYWORD_TABLE_END,
};

constexpr KeywordRow kGoToTime[] = {
    {KW_TOKEN_NUMERICTYPE, GoToS::SUB_TIME, true, 0, -1, 0},
    {KW_ENTER, GoToS::SUB_TIME_ENTER, true, 0, -1, 0},
    KEYWORD_TABLE_END,
};

constexpr KeywordRow kGoToEnd[] = {
    {KW_ENTER, GoToS::SUB_ENTER, true, 0, -1, 0},
    KEYWORD_TABLE_END,
};

constexpr double GO_TO_HIGHEST_TIME = 9999.0;
constexpr std::int32_t GO_TO_TIME_DECIMALS = 2;

} // namespace

GoToCueStateC::GoToCueStateC(CommandLineC* owner)
    : ParserStateC(owner)
    , m_targets(owner)
    , m_value(owner)
{
    Reset();
}

void GoToCueStateC::Reset()
{
    ParserStateC::Reset();
    m_subState = SUB_WORD;
    m_targets.Reset();
    m_value.Reset();
    m_cue.Clear();
    m_fader = 0;
    m_out = false;
    m_time = DEFAULT_TIME;
}

TextEventRecordC* GoToCueStateC::Record() const
{
    ParsedCommandC* command = m_owner->GetParsedCommand();
    return command == nullptr ? nullptr : &command->TargetRecord();
}

// With no parsed command this answers false, so the words are read as Go To Cue.
bool GoToCueStateC::IsLoadCue() const
{
    const TextEventRecordC* record = Record();
    return record != nullptr && record->GetCueType() == TextEventRecordC::CUE_TYPE_LOAD;
}

std::int32_t GoToCueStateC::HandleToken(ParserToken* token)
{
    switch (m_subState) {
    case SUB_WORD:
        // Must come first: it resets the target list configured below and sets the sub-state to 0,
        // so SUB_START has to be assigned after it.
        Reset();
        m_targets.Configure(IsLoadCue() ? 1.0 : -1.0, TargetType::CUE, false);
        m_targets.SetClearPartOnCurrent(true);
        m_targets.SetFromFader(true);
        m_subState = SUB_START;
        return RESULT_OK;
    case SUB_START:
        return Step(kGoToStart, token);
    case SUB_NO_CUE:
        return NoCue(token);
    case SUB_CUE:
        return Cue(token);
    case SUB_AFTER_CUE:
        return Step(IsLoadCue() ? kLoadCueOptions : kGoToOptions, token);
    case SUB_OUT:
        if (IsLoadCue())
            return RESULT_SYNTAX;
        m_out = true;
        m_subState = SUB_AFTER_CUE;
        return RESULT_OK;
    case SUB_FADER:
        return Fader(token);
    case SUB_TIME:
        return Time(token);
    case SUB_TIME_START:
        // The entry is prepared before the table step, because a number matched there is handled
        // in SUB_TIME by this same entry.
        m_value.Reset();
        m_value.SetRange(0.0, GO_TO_HIGHEST_TIME, GO_TO_TIME_DECIMALS);
        m_value.SetMinutesSeconds(true);
        return Step(kGoToTime, token);
    case SUB_TIME_ENTER:
        // Enter straight after Time discards a time typed earlier and leaves -2. The same Enter
        // then goes through SUB_END to SUB_ENTER and completes the command.
        m_time = DEFAULT_TIME;
        m_subState = SUB_END;
        return HandleToken(token);
    case SUB_END:
        return Step(kGoToEnd, token);
    case SUB_ENTER:
        m_owner->SetParserState(0, 0);
        m_complete = true;
        return RESULT_PART_DONE;
    case SUB_SINGLE_PARAM:
    case SUB_MULTI_PARAM:
    case SUB_MOVES_ONLY:
    case SUB_PLUS_LINKS:
    case SUB_LOAD_FOR_GO:
        return Option(m_subState);
    default:
        return RESULT_OK;
    }
}

// Runs when the target list reports RESULT_NOTHING. Go To Cue then takes cue 0, appends "0" to the
// command line and handles the same token again as an option or Enter. Load Cue has no such
// default.
std::int32_t GoToCueStateC::NoCue(ParserToken* token)
{
    if (IsLoadCue())
        return RESULT_SYNTAX;
    m_cue = TObjectId(CUE_ZERO, 1.0, -1.0);
    m_owner->AppendWord("0");
    m_subState = SUB_AFTER_CUE;
    return HandleToken(token);
}

std::int32_t GoToCueStateC::Cue(ParserToken* token)
{
    const std::int32_t result = m_targets.HandleToken(token);
    if (!ChildDone(result)) {
        if (result == RESULT_NOTHING) {
            m_subState = SUB_NO_CUE;
            return HandleToken(token);
        }
        return result;
    }
    m_cue = m_targets.GetIdentity();
    return Finish(token, SUB_AFTER_CUE, result);
}

// Tests the number while it is still being typed: 32 or 2.5 is refused at once, but an unfinished
// 0 passes until the word is complete.
std::int32_t GoToCueStateC::Fader(ParserToken* token)
{
    double number = 0.0;
    if (!IsNumericWord(token->text) || !ReadNumber(token->text, number))
        return RESULT_SYNTAX;
    // The range first: a number past an int's range has no int to compare.
    if (number > HIGHEST_FADER || number < std::numeric_limits<std::int32_t>::min()
        || number != static_cast<std::int32_t>(number) || (token->complete && number < 1.0))
        return RESULT_OUT_OF_RANGE;
    // A finished fader leads to SUB_END, which takes nothing but Enter, so the options have to be
    // typed before it.
    if (token->complete) {
        m_fader = static_cast<std::int32_t>(number);
        m_subState = SUB_END;
    }
    return RESULT_OK;
}

std::int32_t GoToCueStateC::Time(ParserToken* token)
{
    const std::int32_t result = m_value.HandleToken(token);
    if (!ChildDone(result))
        return result;
    m_time = m_value.Milliseconds();
    return Finish(token, SUB_AFTER_CUE, result);
}

std::int32_t GoToCueStateC::Option(std::int32_t subState)
{
    TextEventRecordC* record = Record();
    if (record == nullptr)
        return RESULT_SYNTAX;
    switch (subState) {
    case SUB_SINGLE_PARAM:
        if (record->IsMultiParam())
            return RESULT_SYNTAX;
        record->SetSingleParam(true);
        break;
    case SUB_MULTI_PARAM:
        if (record->IsSingleParam())
            return RESULT_SYNTAX;
        record->SetMultiParam(true);
        break;
    case SUB_MOVES_ONLY:
        record->SetMovesOnly(true);
        break;
    case SUB_PLUS_LINKS:
        record->SetPlusLinks(true);
        break;
    default:
        // LoadForGo is refused once one of the other four options is set. Otherwise it turns the
        // record into a Load Cue, so IsLoadCue answers true from here on.
        if (record->IsPlusLinks() || record->IsMovesOnly() || record->IsMultiParam() || record->IsSingleParam())
            return RESULT_SYNTAX;
        record->SetCueType(TextEventRecordC::CUE_TYPE_LOAD);
        record->SetLoadForGo(true);
        m_subState = SUB_END;
        return RESULT_OK;
    }
    m_subState = SUB_AFTER_CUE;
    return RESULT_OK;
}
