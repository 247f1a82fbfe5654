/*
 * Parses a submaster command word by word and collects its settings in m_part for the owner to
 * apply. HandleToken switches on m_subState, two keyword tables choose the next sub-state, and
 * child states read the target list, the times and the copy destination. When the list or a time
 * is finished, parsing goes on in SUB_SETTING, where a further setting or Enter may follow. The
 * named submasters are also copied to the parsed command, and a level is written there only, while
 * words still arrive. Reset comes before each command, and the operation must be set before the
 * first word because it steers the list's options.
 */
#include "CommandLine/SubmasterStateC.h"

#include <cstring>
#include <string>

#include "CommandLine/CommandLineC.h"
#include "CommandLine/CommandText.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/TextEventRecordC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Objects/SubMasterC.h"
#include "Text/CommandKeywords.h"

namespace {

using SubmasterS = SubmasterStateC;

// The "@" row differs in its third column because Level refuses that word, whereas it must read
// "Full" and "Out" itself to know the value. "Home" has no row, so it counts only after "@".
constexpr KeywordRow kSubmasterSettings[] = {
    {KW_Time, SubmasterS::SUB_TIME_WORD, true, 0, -1, 0},
    {KW_Manual, SubmasterS::SUB_MANUAL, true, 0, -1, 0},
    {KW_Hold, SubmasterS::SUB_HOLD, true, 0, -1, 0},
    {KW_SLASH, SubmasterS::SUB_SLASH, true, 0, -1, 0},
    {KW_ENTER, SubmasterS::SUB_END, true, 0, -1, 0},
    {KW_TOKEN_TARGET_TYPE, SubmasterS::SUB_TARGET_WORD, true, 0, -1, 0},
    {KW_CopyTo, SubmasterS::SUB_COPY_TO, true, 0, -1, 0},
    {KW_Move_To, SubmasterS::SUB_MOVE_TO, true, 0, -1, 0},
    {KW_AT_SIGN, SubmasterS::SUB_LEVEL, false, 0, -1, 0},
    {KW_Full, SubmasterS::SUB_LEVEL, true, 0, -1, 0},
    {KW_Out, SubmasterS::SUB_LEVEL, true, 0, -1, 0},
    {KW_Additive, SubmasterS::SUB_ADDITIVE, true, 0, -1, 0},
    {KW_Inhibitive, SubmasterS::SUB_INHIBITIVE, true, 0, -1, 0},
    {KW_Independent, SubmasterS::SUB_INDEPENDENT, true, 0, -1, 0},
    {KW_Dependent, SubmasterS::SUB_DEPENDENT, true, 0, -1, 0},
    {KW_Label, SubmasterS::SUB_LABEL, true, 0, -1, 0},
    KEYWORD_TABLE_END,
};

// What may follow "Time" or a slash. A repeated "Time" moves the index again, so "Time Time 5"
// fills the second time.
constexpr KeywordRow kSubmasterTime[] = {
    {KW_Time, SubmasterS::SUB_TIME_WORD, true, 0, -1, 0},
    {KW_Manual, SubmasterS::SUB_MANUAL, true, 0, -1, 0},
    {KW_Hold, SubmasterS::SUB_HOLD, true, 0, -1, 0},
    {KW_TOKEN_NUMERICTYPE, SubmasterS::SUB_TIME, true, 0, -1, 0},
    {KW_ENTER, SubmasterS::SUB_TIME_ENTER, true, 0, -1, 0},
    KEYWORD_TABLE_END,
};

constexpr double SUBMASTER_HIGHEST_TIME = 9999.0;
constexpr std::int32_t SUBMASTER_TIME_DECIMALS = 2;
constexpr std::int32_t SUBMASTER_HIGHEST_LEVEL = 100;
// These codes stand in place of milliseconds. Typed times start at 0, so a negative code cannot be
// mistaken for one, and -1 stays free to mean that no time was given.
constexpr std::int32_t SUBMASTER_MODE_TIME_MANUAL = -3;
constexpr std::int32_t SUBMASTER_MODE_TIME_HOLD = -5;

} // namespace

SubmasterStateC::SubmasterStateC(CommandLineC* owner)
    : ParserStateC(owner)
    , m_targets(owner)
    , m_time(owner)
    , m_destination(owner)
{
    Reset();
}

void SubmasterStateC::Reset()
{
    ParserStateC::Reset();
    m_part.Reset();
    m_part.first.type = TargetType::SUBMASTER;
    m_subState = SUB_WORD;
    m_timeIndex = 0;
    m_targets.Reset();
    // Has to follow the list's Reset, which puts the general limits back. For submasters it leaves
    // whole numbers from 1 to 300.
    m_targets.Configure(-1.0, TargetType::SUBMASTER, false);
    m_time.Reset();
    m_destination.Reset();
}

std::int32_t SubmasterStateC::HandleToken(ParserToken* token)
{
    switch (m_subState) {
    case SUB_WORD:
        if (!IsWord(token, KW_Sub))
            return RESULT_SYNTAX;
        m_subState = SUB_TARGETS;
        return RESULT_OK;
    case SUB_TARGETS:
        return Targets(token);
    case SUB_TIME_START:
        // Each time gets an empty entry, so nothing of the previous one carries over.
        m_time.Reset();
        return Step(kSubmasterTime, token);
    case SUB_TIME:
        return Time(token);
    case SUB_MANUAL:
        return SecondTime(SUBMASTER_MODE_TIME_MANUAL);
    case SUB_HOLD:
        return SecondTime(SUBMASTER_MODE_TIME_HOLD);
    case SUB_TIME_ENTER:
        return TimeEnter(token);
    case SUB_ADDITIVE:
    case SUB_INHIBITIVE:
        return Mode(token, m_subState == SUB_ADDITIVE);
    case SUB_INDEPENDENT:
    case SUB_DEPENDENT:
        return Dependence(m_subState == SUB_INDEPENDENT ? 1 : 0);
    case SUB_SLASH:
        // A slash needs a time before it: index 0 means no "Time" yet, and index 3 means all three
        // are used.
        if (m_timeIndex != 1 && m_timeIndex != 2)
            return RESULT_SYNTAX;
        ++m_timeIndex;
        m_subState = SUB_TIME_START;
        return RESULT_OK;
    case SUB_LABEL:
        return Label(token);
    case SUB_ENTER:
        if (!IsWord(token, KW_ENTER))
            return RESULT_SYNTAX;
        // The same Enter is passed on to SUB_END, so one key press both ends the setting and
        // completes the command.
        m_subState = SUB_END;
        return HandleToken(token);
    case SUB_END:
        m_complete = true;
        return RESULT_OK;
    case SUB_SETTING:
        return Step(kSubmasterSettings, token);
    case SUB_TARGET_WORD:
        if (m_part.operation != CommandPartC::OP_PLAIN)
            return RESULT_SYNTAX;
        return CopyDestinationStateC::TypeWordAsCopy(*this, SUB_COPY_TO, token);
    case SUB_DESTINATION:
        return Destination(token);
    case SUB_MOVE_TO:
    case SUB_COPY_TO: {
        const std::int32_t check =
            m_destination.Begin(m_subState == SUB_MOVE_TO ? CommandPartC::OP_MOVE : CommandPartC::OP_COPY, m_part.first);
        // A refused copy or move leaves the sub-state where it was; only an accepted one goes on
        // to read a destination.
        if (check == RESULT_OK)
            m_subState = SUB_DESTINATION;
        return check;
    }
    case SUB_TIME_WORD:
        return TimeWord();
    case SUB_LEVEL:
        return Level(token);
    default:
        return RESULT_SYNTAX;
    }
}

std::int32_t SubmasterStateC::Targets(ParserToken* token)
{
    const std::int32_t operation = m_part.operation;
    ContextC* context = GetContext();
    // Without a current target to fall back on, the list answers a bare Enter with RESULT_NOTHING,
    // which the end of this method accepts for an update.
    if (operation == CommandPartC::OP_UPDATE)
        m_targets.SetNoCurrent(true);
    if (operation == CommandPartC::OP_DELETE || operation == CommandPartC::OP_PLAIN) {
        m_targets.SetThruAllowed(true);
        m_targets.SetPlusAllowed(true);
        m_targets.SetThruAfterPart(true);
    }
    // A plain command outside the live context may name submasters that do not exist yet.
    if (operation == CommandPartC::OP_DELETE
        || (operation == CommandPartC::OP_PLAIN && context != nullptr && context->GetKind() == ContextC::KIND_LIVE))
        m_targets.SetMustExist(true);
    // Read before the list handles the token, since the list may consume or rewrite it.
    const bool enter = IsWord(token, KW_ENTER);
    const std::int32_t result = m_targets.HandleToken(token);
    // Refreshed after each word, even one the list refuses, so the action follows the entry while
    // it is typed.
    if (ParsedCommandC* command = m_owner->GetParsedCommand()) {
        CommandActionC& action = command->Action();
        action.Fields().targetType = TargetType::SUBMASTER;
        action.TargetNumbers().Assign(&m_targets.GetNumbers());
        action.ReplaceTarget(m_targets.GetIdentity());
    }
    if (ChildDone(result)) {
        m_part.first.identity = m_targets.GetIdentity();
        m_part.first.numbers.Assign(&m_targets.GetNumbers());
        return Finish(token, SUB_SETTING, result);
    }
    if (result == RESULT_NOTHING && operation == CommandPartC::OP_UPDATE && enter)
        return Step(kSubmasterSettings, token);
    return result;
}

// The time index selects the slot: "Time 3 / 5" puts 3 in time1 and 5 in time2, both converted to
// milliseconds.
std::int32_t SubmasterStateC::Time(ParserToken* token)
{
    m_time.SetRange(0.0, SUBMASTER_HIGHEST_TIME, SUBMASTER_TIME_DECIMALS);
    m_time.SetMinutesSeconds(true);
    m_time.SetTimecode(false);
    const std::int32_t result = m_time.HandleToken(token);
    if (!ChildDone(result))
        return result;
    const std::int32_t milliseconds = m_time.Milliseconds();
    switch (m_timeIndex) {
    case 1:
        m_part.time1 = milliseconds;
        break;
    case 2:
        m_part.time2 = milliseconds;
        break;
    case 3:
        m_part.time3 = milliseconds;
        break;
    default:
        return RESULT_SYNTAX;
    }
    return Finish(token, SUB_SETTING, result);
}

// Fills time2 whatever the index is and leaves the index alone. A second time that is already set,
// typed or coded, is not replaced.
std::int32_t SubmasterStateC::SecondTime(std::int32_t value)
{
    if (m_part.time2 != -1)
        return RESULT_SYNTAX;
    m_part.time2 = value;
    m_subState = SUB_SETTING;
    return RESULT_OK;
}

std::int32_t SubmasterStateC::TimeEnter(ParserToken* token)
{
    // Enter straight after the first "Time" stores the code -2 instead of a time. After "Time 3 /"
    // the index is 2, a value is due and Enter is refused.
    if (m_timeIndex != 0 && m_timeIndex != 1)
        return RESULT_SYNTAX;
    m_part.time1 = -2;
    return Step(kSubmasterSettings, token);
}

// Looks only at the first submaster named. The exists flag lets the caller tell an additive
// submaster from one that is not there.
bool SubmasterStateC::SubmasterIsInhibitive(bool& exists) const
{
    IShowDataC* show = m_owner->GetShowData();
    SubMasterC* submaster = show == nullptr || m_part.first.identity.number <= 0.0
        ? nullptr
        : show->FindSubMaster(m_part.first.identity.number, false);
    exists = submaster != nullptr;
    return exists && submaster->IsInhibitive();
}

std::int32_t SubmasterStateC::Mode(ParserToken* token, bool additive)
{
    if (m_part.additiveMode != -1)
        return RESULT_SYNTAX;
    bool exists = false;
    const bool inhibitive = SubmasterIsInhibitive(exists);
    // The mode the submaster already has toggles to the other one.
    if (exists && inhibitive != additive) {
        // The word is replaced too, so the command line matches the effect. An additive submaster
        // given "Additive" comes back through the table as "Inhibitive", no longer meets the
        // condition above and stores 1, so this detour runs once.
        CopyCommandText(token->text, COMMAND_WORD_SIZE, CommandKeyword(additive ? KW_Inhibitive : KW_Additive));
        return Step(kSubmasterSettings, token);
    }
    m_part.additiveMode = additive ? 0 : 1;
    m_subState = SUB_ENTER;
    return RESULT_OK;
}

// Unlike Mode, this does not look at the submaster and never toggles.
std::int32_t SubmasterStateC::Dependence(std::int32_t value)
{
    if (m_part.independent != -1)
        return RESULT_SYNTAX;
    m_part.independent = value;
    m_subState = SUB_ENTER;
    return RESULT_OK;
}

std::int32_t SubmasterStateC::Label(ParserToken* token)
{
    const bool enter = IsWord(token, KW_ENTER);
    m_owner->SetParserState(enter ? 0 : CommandLineC::STATE_LABEL_TEXT, 0);
    if (enter) {
        // Enter without any label word taken asks for the label to be cleared; words already
        // collected stay as they are.
        if (m_part.labelMode == CommandPartC::LABEL_UNTOUCHED)
            m_part.labelMode = CommandPartC::LABEL_CLEAR;
        m_subState = SUB_END;
        m_complete = true;
        return RESULT_OK;
    }
    return m_part.TakeLabelWord(token->text, token->complete, IsWord(token, KW_Label));
}

std::int32_t SubmasterStateC::Destination(ParserToken* token)
{
    bool complete = false;
    const std::int32_t result = m_destination.TakeToken(token, m_part, complete);
    if (!complete)
        return result;
    // The word that ended the destination also completes the command.
    m_subState = SUB_END;
    return HandleToken(token);
}

std::int32_t SubmasterStateC::TimeWord()
{
    if (m_timeIndex == 3)
        return RESULT_SYNTAX;
    if (m_timeIndex >= 0 && m_timeIndex < 3)
        ++m_timeIndex;
    m_subState = SUB_TIME_START;
    return RESULT_OK;
}

std::int32_t SubmasterStateC::Level(ParserToken* token)
{
    ParsedCommandC* command = m_owner->GetParsedCommand();
    if (command == nullptr)
        return RESULT_SYNTAX;
    TextEventRecordC& record = command->TargetRecord();
    // Called only once a value is accepted, so an unfinished or refused word leaves the record
    // untouched.
    const auto takeTargets = [&]() {
        record.SetEventKind(EVENT_SUBMASTER_LEVEL);
        record.ClearNumbers();
        for (const auto& entry : m_part.first.numbers.Objects())
            record.AddNumber(static_cast<std::int32_t>(entry.first));
    };
    if (IsDigitsWord(token->text)) {
        double value = 0.0;
        // Tested with each digit, before the word is complete, so 101 is refused at its last
        // digit.
        if (!ReadNumber(token->text, value) || value > SUBMASTER_HIGHEST_LEVEL)
            return RESULT_OUT_OF_RANGE;
        if (!token->complete)
            return RESULT_OK;
        takeTargets();
        // Two typed digits are taken literally: "05" is 5. A lone "0" stays 0.
        if (std::strlen(token->text) == 1 && value >= 1.0) {
            // A single digit means tens: 5 is 50.
            std::strcat(token->text, "0");
            value *= 10.0;
        }
        record.SetValue(static_cast<std::int32_t>(value));
        m_subState = SUB_ENTER;
        return RESULT_OK;
    }
    if (!token->complete)
        return RESULT_OK;
    if (IsWord(token, KW_Full)) {
        takeTargets();
        record.SetValue(SUBMASTER_HIGHEST_LEVEL);
        m_subState = SUB_ENTER;
        return RESULT_OK;
    }
    if (IsWord(token, KW_Out) || IsWord(token, KW_Home) || IsWord(token, KW_ENTER)) {
        takeTargets();
        record.SetValue(LEVEL_HOME);
        m_subState = SUB_ENTER;
        // A bare Enter after "@" does two jobs: it stores the home level and then completes the
        // command through SUB_ENTER.
        return IsWord(token, KW_ENTER) ? HandleToken(token) : RESULT_OK;
    }
    return RESULT_SYNTAX;
}
