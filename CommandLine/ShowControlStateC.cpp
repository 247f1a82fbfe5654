/*
 * Parses commands on show-control event lists and their events, and collects what was typed in the
 * action of the parsed command; the show's lists are read to judge input and pick defaults, not
 * changed. The targets come first and are copied into the action. Clauses then follow in a loop: a
 * table word selects a sub-state, its handler fills the fields, and control goes back to the table
 * until Enter or a label ends the command. One target reader and one value entry are shared, so
 * they are reset between uses.
 */
#include "CommandLine/ShowControlStateC.h"

#include <cstring>

#include "CommandLine/ActionLabel.h"
#include "CommandLine/CommandLineC.h"
#include "CommandLine/CommandText.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Objects/EventListC.h"
#include "ShowDataObjects/Objects/ShowEventC.h"
#include "ShowDataObjects/Objects/ShowEventListC.h"
#include "Text/CommandKeywords.h"

namespace {

enum : std::int32_t {
    SC_START = 0,
    SC_EVENTS = 1,
    SC_NUMBER = 2,
    SC_TABLE = 3,
    SC_LABEL = 5,
    SC_TIME = 6,
    SC_FIRED = 8,
    SC_MACRO = 9,
    SC_SUB = 10,
    SC_CUE = 11,
    SC_SWITCH = 12,
    SC_SOURCE_NUMBER = 13,
    SC_SMPTE = 14,
    SC_MIDI = 15,
    SC_FIRST_TIME = 16,
    SC_LAST_TIME = 17,
    SC_INTERNAL = 18,
    SC_EXTERNAL = 19,
    SC_FRAME_RATE = 20,
    SC_DELETE = 21,
    SC_ENTER = 22,
    SC_ANALOG = 23,
    SC_CLOCK = 24,
    SC_ADDRESS = 25,
    SC_LIST_TIME = 26,
    SC_INSERT = 27,
};

constexpr std::int32_t STATE_SUBMASTER = 55;
constexpr std::int32_t FIRES_CUE = 1;
constexpr std::int32_t HIGHEST_INPUT = 32;
constexpr double HIGHEST_TIMECODE = 99999999.0;

constexpr KeywordRow kEventStart[] = {
    MakeRow(KW_Delete, SC_DELETE),
    MakeRow(KW_TOKEN_NUMERICTYPE, SC_NUMBER),
    MakeRow(KW_TOKEN_Next, SC_NUMBER),
    MakeRow(KW_TOKEN_Last, SC_NUMBER),
    MakeRow(KW_Event, SC_EVENTS, false),
    KEYWORD_TABLE_END,
};

constexpr KeywordRow kEventTable[] = {
    MakeRow(KW_Label, SC_LABEL),
    MakeRow(KW_Time, SC_TIME),
    MakeRow(KW_Address, SC_ADDRESS),
    MakeRow(KW_Sub, SC_SUB),
    MakeRow(KW_Cue, SC_CUE),
    MakeRow(KW_Macro, SC_MACRO),
    MakeRow(KW_On, SC_SWITCH),
    MakeRow(KW_Off, SC_SWITCH),
    MakeRow(KW_MIDI, SC_MIDI),
    MakeRow(KW_SMPTE, SC_SMPTE),
    MakeRow(KW_Analog, SC_ANALOG),
    MakeRow(KW_RTC, SC_CLOCK),
    MakeRow(KW_Source, SC_SOURCE_NUMBER, false),
    MakeRow(KW_Insert, SC_INSERT),
    MakeRow(KW_ENTER, SC_ENTER),
    KEYWORD_TABLE_END,
};

constexpr KeywordRow kEventListTable[] = {
    MakeRow(KW_Label, SC_LABEL),
    MakeRow(KW_MIDI, SC_MIDI),
    MakeRow(KW_SMPTE, SC_SMPTE),
    MakeRow(KW_Analog, SC_ANALOG),
    MakeRow(KW_RTC, SC_CLOCK),
    MakeRow(KW_Source, SC_SOURCE_NUMBER, false),
    MakeRow(KW_FirstTime, SC_FIRST_TIME),
    MakeRow(KW_LastTime, SC_LAST_TIME),
    MakeRow(KW_External, SC_EXTERNAL),
    MakeRow(KW_Internal, SC_INTERNAL),
    MakeRow(KW_FrameRate, SC_FRAME_RATE),
    MakeRow(KW_Time, SC_LIST_TIME),
    MakeRow(KW_ENTER, SC_ENTER),
    KEYWORD_TABLE_END,
};

// A number 1 to 32 (digits and a point): its value, -1 while typed, -2 for
// another word, -3 out of range.
double InputNumber(const ParserToken* token)
{
    double value = 0.0;
    if (!IsNumericWord(token->text) || !ReadNumber(token->text, value))
        return -2.0;
    // The upper limit holds while digits are still coming, as more digits cannot lower the value:
    // 33 is refused at once. The lower limit waits for the complete word, because a first 0 may
    // yet become 05.
    if (value > HIGHEST_INPUT || (token->complete && value < 1.0))
        return -3.0;
    return token->complete ? value : -1.0;
}

} // namespace

ShowControlStateC::ShowControlStateC(CommandLineC* owner)
    : ParserStateC(owner)
    , m_targets(owner)
    , m_time(owner)
{
    Reset();
}

void ShowControlStateC::Reset()
{
    ParserStateC::Reset();
    m_subState = SC_START;
    m_targets.Reset();
    m_time.Reset();
}

// Needs a parsed command; HandleToken refuses the token without one, and the handlers rely on
// that.
CommandActionC& ShowControlStateC::Action() const
{
    return m_owner->GetParsedCommand()->Action();
}

// The show's list for the command's target, or null while no list is named or none is found.
// TimecodeTest takes null as no objection, so a command for a list that is not in the show is not
// refused for its source.
EventListC* ShowControlStateC::Events() const
{
    IShowDataC* show = m_owner->GetShowData();
    const TObjectId target = Action().GetTarget();
    if (show == nullptr || target.list == -1.0)
        return nullptr;
    return show->FindShowControlList(target, false);
}

std::int32_t ShowControlStateC::TimecodeTest() const
{
    const EventListC* events = Events();
    if (events != nullptr && events->GetSource() != SOURCE_MIDI && events->GetSource() != SOURCE_SMPTE)
        return RESULT_NO_TIMECODE;
    return RESULT_OK;
}

std::int32_t ShowControlStateC::HandleToken(ParserToken* token)
{
    if (m_owner->GetParsedCommand() == nullptr)
        return RESULT_SYNTAX;
    return Dispatch(token);
}

std::int32_t ShowControlStateC::Dispatch(ParserToken* token)
{
    CommandActionC::FieldsC& fields = Action().Fields();
    switch (m_subState) {
    case SC_START:
        return Start(token);
    case SC_DELETE:
        fields.operation = CommandActionC::OP_DELETE;
        m_targets.SetMustExist(true);
        // Back to the start to read the target. Start keeps this operation, since it replaces
        // OP_NONE alone.
        m_subState = SC_START;
        return RESULT_OK;
    case SC_NUMBER:
        // A command that begins with a number gets the word "Event" written for it, then the same
        // token is read as the number.
        m_owner->AppendWord(CommandKeyword(KW_Event));
        m_subState = SC_EVENTS;
        return HandleToken(token);
    case SC_EVENTS:
        return EventList(token);
    case SC_TABLE:
        // A target number of -1 means the list as a whole, which takes other words: "FirstTime" or
        // "FrameRate" for a list, "Sub" or "Cue" for an event.
        return Step(Action().GetTarget().number != -1.0 ? kEventTable : kEventListTable, token);
    case SC_LABEL:
        return Label(token);
    case SC_TIME:
    case SC_LIST_TIME:
        return Timecode(token, fields.timeValue, KW_Time);
    case SC_FIRST_TIME:
        return Timecode(token, fields.firstTime, KW_FirstTime);
    case SC_LAST_TIME:
        return Timecode(token, fields.lastTime, KW_LastTime);
    case SC_ADDRESS:
        return Address(token);
    case SC_MACRO:
        return Fired(TargetType::MACRO);
    case SC_SUB:
        return Fired(TargetType::SUBMASTER);
    case SC_CUE:
        return Fired(TargetType::CUE);
    case SC_FIRED:
        return FiredTargets(token);
    case SC_SWITCH:
        return SubmasterSwitch(token);
    case SC_SOURCE_NUMBER:
        return SourceNumber(token);
    case SC_SMPTE:
    case SC_MIDI:
    case SC_ANALOG:
    case SC_CLOCK:
        fields.eventSource = m_subState == SC_SMPTE ? SOURCE_SMPTE
            : m_subState == SC_MIDI                 ? SOURCE_MIDI
            : m_subState == SC_ANALOG               ? SOURCE_ANALOG
                                                    : SOURCE_CLOCK;
        m_subState = SC_TABLE;
        return RESULT_OK;
    case SC_INTERNAL:
        if (TimecodeTest() != RESULT_OK)
            return RESULT_NO_TIMECODE;
        fields.internal = true;
        m_subState = SC_TABLE;
        return RESULT_OK;
    case SC_EXTERNAL:
        fields.external = true;
        m_subState = SC_TABLE;
        return RESULT_OK;
    case SC_FRAME_RATE:
        return FrameRate(token);
    case SC_INSERT:
        fields.insert = true;
        m_subState = SC_TABLE;
        return RESULT_OK;
    case SC_ENTER:
        if (m_complete)
            return RESULT_SYNTAX;
        m_complete = true;
        return RESULT_OK;
    default:
        return RESULT_SYNTAX;
    }
}

std::int32_t ShowControlStateC::Start(ParserToken* token)
{
    CommandActionC::FieldsC& fields = Action().Fields();
    fields.targetType = TargetType::EVENT;
    if (fields.operation == CommandActionC::OP_NONE)
        fields.operation = CommandActionC::OP_TARGET_ONLY;
    m_targets.Configure(-1.0, TargetType::EVENT, false);
    m_targets.SetEnterFinishes(true);
    m_targets.SetThruAllowed(true);
    m_targets.SetPlusAllowed(true);
    m_targets.SetThruAfterPart(true);
    m_targets.SetAutoNumber(true);
    return Step(kEventStart, token);
}

std::int32_t ShowControlStateC::EventList(ParserToken* token)
{
    const std::int32_t result = m_targets.HandleToken(token);
    if (!ChildDone(result))
        return result;
    CommandActionC& action = Action();
    // The numbers and the identity are copied now because Fired resets m_targets and reuses it for
    // what the event fires.
    action.TargetNumbers().Assign(&m_targets.GetNumbers());
    action.ReplaceTarget(m_targets.GetIdentity());
    m_owner->SetParserState(0, 0);
    return Finish(token, SC_TABLE, result);
}

// Takes the tokens up to Enter as label text, so a label is the last clause of a command.
// Unfinished words are acknowledged, but nothing is stored until they are complete.
std::int32_t ShowControlStateC::Label(ParserToken* token)
{
    CommandActionC& action = Action();
    const bool enter = IsWord(token, KW_ENTER);
    m_owner->SetParserState(enter ? 0 : CommandLineC::STATE_LABEL_TEXT, 0);
    if (IsWord(token, KW_Label) && action.Fields().labelKind == 0)
        return RESULT_OK;
    if (enter) {
        if (token->inputKind == CommandLineC::INPUT_KEYWORD)
            return RESULT_OK;
        // Enter without a word still records a label, as kind 1, so the action differs from one
        // where no label was typed.
        if (action.Fields().labelKind == 0)
            action.Fields().labelKind = 1;
        m_subState = SC_ENTER;
        m_complete = true;
        return RESULT_OK;
    }
    if (!token->complete)
        return RESULT_OK;
    if (!AppendActionLabelWord(action, token->text))
        return RESULT_SYNTAX;
    action.Fields().labelKind = CommandActionC::LABEL_KIND_SUB_PARSER;
    return RESULT_OK;
}

// Reports through taken whether the token is the clause's own keyword. If so, the value entry is
// cleared and the result is that of the source test; otherwise RESULT_OK carries no meaning and
// the caller goes on to read a value.
std::int32_t ShowControlStateC::TimeWord(CommandKeywordId word, ParserToken* token, bool& taken)
{
    taken = IsWord(token, word);
    if (!taken)
        return RESULT_OK;
    // Every time starts a fresh entry.
    m_time.Reset();
    return TimecodeTest();
}

// Reads a time code and stores it in the given field as a frame count. An empty entry is accepted
// and stores 0, because frames keeps its start value when FramesFromTimecode is skipped.
std::int32_t ShowControlStateC::Timecode(ParserToken* token, std::int32_t& field, CommandKeywordId word)
{
    bool taken = false;
    const std::int32_t test = TimeWord(word, token, taken);
    if (taken)
        return test;
    m_time.SetRange(0.0, HIGHEST_TIMECODE, 0);
    m_time.SetMinutesSeconds(true);
    m_time.SetTimecode(true);
    const std::int32_t result = m_time.HandleToken(token);
    if (!ChildDone(result) && result != RESULT_NOTHING)
        return result;
    std::int64_t frames = 0;
    if (result != RESULT_NOTHING && m_time.FramesFromTimecode(frames) != RESULT_OK)
        return RESULT_SYNTAX;
    field = static_cast<std::int32_t>(frames);
    m_time.Reset();
    return Finish(token, SC_TABLE, result);
}

// The field timeValue has two uses: an input number from 1 to 32 for an analog list, a frame count
// for a time. Input 7 is stored as 7, without conversion. A list not found in the show is treated
// like an analog one.
std::int32_t ShowControlStateC::Address(ParserToken* token)
{
    const EventListC* events = Events();
    if (IsWord(token, KW_Address)) {
        if (events != nullptr && events->GetSource() != SOURCE_ANALOG) {
            // Events of the other sources fire at a time.
            CopyCommandText(token->text, COMMAND_WORD_SIZE, CommandKeyword(KW_Time));
            // The rewritten word is not fed to Timecode, so the reset that TimeWord would do has
            // to be done here.
            m_time.Reset();
            m_subState = SC_TIME;
        }
        return RESULT_OK;
    }
    const double value = InputNumber(token);
    if (value == -2.0)
        return RESULT_SYNTAX;
    if (value == -3.0)
        return RESULT_OUT_OF_RANGE;
    if (value < 0.0)
        return RESULT_OK;
    Action().Fields().timeValue = static_cast<std::int32_t>(value);
    m_subState = SC_TABLE;
    return RESULT_OK;
}

// Starts the clause for what the event fires. The target reader was last used for the event
// numbers, so it is reset before it is set up for the new type. For a cue, the list used by the
// nearest earlier cue event becomes the default.
std::int32_t ShowControlStateC::Fired(std::int32_t type)
{
    m_targets.Reset();
    m_targets.Configure(-1.0, type, false);
    m_targets.SetPlusAllowed(true);
    m_targets.SetThruAfterPart(true);
    m_targets.SetThruAllowed(false);
    Action().Fields().secondTargetType = type;
    if (type == TargetType::SUBMASTER)
        m_owner->SetParserState(STATE_SUBMASTER, 0);
    if (type == TargetType::CUE) {
        const double list = NearestCueList();
        if (list > 0.0)
            m_targets.SetDefaultList(list);
    }
    m_subState = SC_FIRED;
    return RESULT_OK;
}

// Searches backwards from the command's event for one that fires a cue; an event at the number
// itself is looked at first. With events 1 (a cue in list 2), 3 (a submaster) and 5, "Event 4"
// starts at 5, steps back to 3, passes it and finds list 2 at event 1. Returns -1 when no such
// event exists or the target is a whole list.
double ShowControlStateC::NearestCueList() const
{
    const EventListC* events = Events();
    const double number = Action().GetTarget().number;
    if (events == nullptr || number == -1.0)
        return -1.0;
    for (auto it = events->Events().Objects().upper_bound(number); it != events->Events().Objects().begin();) {
        --it;
        const auto* event = static_cast<const ShowEventC*>(it->second);
        if (event->GetTargetType() == FIRES_CUE)
            return event->GetTarget().list;
    }
    return -1.0;
}

std::int32_t ShowControlStateC::FiredTargets(ParserToken* token)
{
    const std::int32_t result = m_targets.HandleToken(token);
    if (!ChildDone(result))
        return result;
    CommandActionC& action = Action();
    action.SetSecondTarget(m_targets.GetIdentity());
    return Finish(token, action.Fields().secondTargetType == TargetType::SUBMASTER ? SC_SWITCH : SC_TABLE, result);
}

std::int32_t ShowControlStateC::SubmasterSwitch(ParserToken* token)
{
    CommandActionC::FieldsC& fields = Action().Fields();
    // Set before the token is passed on: with SC_SWITCH still in place, HandleToken would come
    // back here without end.
    m_subState = SC_TABLE;
    if (IsWord(token, KW_On) || IsWord(token, KW_Off)) {
        fields.onOff = IsWord(token, KW_On) ? SWITCH_ON : SWITCH_OFF;
        return RESULT_OK;
    }
    fields.onOff = SWITCH_NONE;
    m_owner->SetParserState(0, 0);
    return HandleToken(token);
}

// A word that is not a number counts as out of range here, unlike in Address, where it is a syntax
// error. A point is accepted and the cast cuts the fraction: 2.5 is stored as 2.
std::int32_t ShowControlStateC::SourceNumber(ParserToken* token)
{
    const double value = InputNumber(token);
    if (value == -2.0 || value == -3.0)
        return RESULT_OUT_OF_RANGE;
    if (value < 0.0)
        return RESULT_OK;
    Action().Fields().sourceNumber = static_cast<std::int32_t>(value);
    m_subState = SC_TABLE;
    return RESULT_OK;
}

// The entry admits 2 to 30, then the value is mapped to 24, 25 or 30: 10 becomes 24, 25 stays and
// 26 becomes 30. The keyword itself is refused when the list found in the show runs on neither
// MIDI nor SMPTE.
std::int32_t ShowControlStateC::FrameRate(ParserToken* token)
{
    bool taken = false;
    const std::int32_t test = TimeWord(KW_FrameRate, token, taken);
    if (taken)
        return test;
    m_time.SetRange(2.0, 30.0, 0);
    const std::int32_t result = m_time.HandleToken(token);
    if (!ChildDone(result))
        return result;
    std::int32_t rate = static_cast<std::int32_t>(m_time.GetValue());
    // Only the three rates of time code exist.
    if (rate < 24)
        rate = 24;
    else if (rate > 25)
        rate = 30;
    Action().Fields().frameRate = rate;
    m_time.Reset();
    return Finish(token, SC_TABLE, result);
}
