/*
 * Reads the effect part of a command one token at a time and stores what it finds in the parsed
 * command's action. The sub-state selects the handler. Keyword tables turn a word into the next
 * sub-state, and a handler that changes the sub-state can feed the same token through HandleToken
 * again. The effect list comes first, then attributes of the effect or of one step, then Enter,
 * which sets m_complete. Times, lists, channels and copy destinations are read by child states
 * whose results are stored when they finish. Values per step go to numbered working entries,
 * chosen by m_firstStep and m_lastStep.
 */
#include "CommandLine/EffectStateC.h"

#include <cstring>
#include <string>

#include "CommandLine/ActionLabel.h"
#include "CommandLine/CommandAppliers.h"
#include "CommandLine/CommandLineC.h"
#include "CommandLine/CommandText.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/CommandTokenListC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/NumberLists.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/SelectionSetC.h"
#include "Engine/Context/TextEventRecordC.h"
#include "Engine/Context/WorkingEntryC.h"
#include "Engine/Context/WorkingListC.h"
#include "ShowDataObjects/Core/FirstEntryNumber.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"
#include "ShowDataObjects/Objects/EffectStepListC.h"
#include "Text/CommandKeywords.h"

namespace {

using EffectS = EffectStateC;

// Sub-states beyond the public ones.
enum : std::int32_t {
    // These values share m_subState with the public SUB_ constants, so a new one must differ from
    // both sets.
    EF_LABEL = 3,
    EF_DURATION = 4,
    EF_IN_TIME = 5,
    EF_DECAY_TIME = 6,
    EF_DWELL = 7,
    EF_TIME = 8,
    EF_STEP_TIME = 9,
    EF_CYCLE_TIME = 10,
    EF_CHANNELS_WORD = 11,
    EF_CHANNELS = 12,
    EF_PARAMETERS_WORD = 13,
    EF_TIME_VALUE = 14,
    EF_TRAIL = 15,
    EF_RATE = 18,
    EF_SIZE = 19,
    EF_SCALE = 20,
    EF_TYPE = 21,
    EF_LINEAR = 22,
    EF_HFORM = 23,
    EF_VFORM = 24,
    EF_AXIS = 25,
    EF_CYCLES = 26,
    EF_GROUPING = 27,
    EF_ENTRY = 31,
    EF_EXIT = 32,
    EF_SWITCH = 33,
    EF_RANDOM_RATE = 34,
    EF_RANDOM_RATE_VALUE = 35,
    EF_FLIP = 36,
    EF_INTERPOLATE = 37,
    EF_ON_STATE = 38,
    EF_OFF_STATE = 39,
    EF_LEVEL_TABLE = 40,
    EF_FULL = 42,
    EF_AT = 43,
    EF_LEVEL_TARGET = 44,
    EF_LEVEL = 45,
    EF_AFTER_AT = 46,
    EF_FIRST_STEP = 47,
    EF_PARAMETERS = 49,
    EF_ENTER = 50,
    EF_END = 52,
    EF_DESTINATION = 53,
    EF_COPY_TO = 54,
    EF_ACTION = 55,
    EF_ACTION_TABLE = 56,
    EF_ACTION_THRU = 57,
    EF_ACTION_TIME = 58,
    EF_ENTRY_TIME = 59,
    EF_EXIT_TIME = 60,
    EF_TIME_A = 61,
    EF_TIME_B = 62,
    EF_ACTION_DELETE = 63,
    EF_DELETE = 64,
    EF_SOFT_SELECT = 65,
    EF_ATTRIBUTES = 66,
    EF_RECORD = 68,
    EF_STEP_COPY = 69,
    EF_MOVE_TO = 70,
    EF_INSERT = 71,
    EF_FREEZE = 72,
    EF_STOP = 73,
    EF_SNEAK = 74,
};

// Time slots.
enum : std::int32_t {
    // BeginTime keeps one of these in m_timeSlot while the shared time entry runs. TimeValue reads
    // it afterwards to know which field the finished time belongs to.
    SLOT_DURATION = 0,
    SLOT_CYCLE_TIME = 1,
    SLOT_TIME_A = 2,
    SLOT_TIME_B = 3,
    SLOT_STEP_TIME = 4,
    SLOT_ENTRY_TIME = 5,
    SLOT_EXIT_TIME = 6,
};

// Parser-state codes and prompts.
constexpr std::int32_t STATE_CREATE_TYPE = 28;
constexpr std::int32_t STATE_ENTRY = 29;
constexpr std::int32_t STATE_EXIT = 30;
constexpr std::int32_t STATE_ATTRIBUTES = 31;
constexpr std::int32_t STATE_CYCLES = 32;
constexpr std::int32_t STATE_GROUPING = 33;
constexpr std::int32_t STATE_TRAIL = 34;
constexpr std::int32_t STATE_ACTION = 27;
constexpr std::int32_t STATE_PARAMETERS = 56;
constexpr std::int32_t PROMPT_ACTION_TIME = 18;
constexpr std::int32_t PROMPT_IN_TIME = 427;
constexpr std::int32_t PROMPT_DECAY_TIME = 428;
constexpr std::int32_t PROMPT_DWELL = 426;
constexpr std::int32_t PROMPT_ON_STATE = 429;
constexpr std::int32_t PROMPT_OFF_STATE = 430;
constexpr std::int32_t PROMPT_STEP_TIME = 431;
constexpr std::int32_t PROMPT_LEVEL = 457;
constexpr std::int32_t PROMPT_CHANNELS = 460;
constexpr std::int32_t PROMPT_PARAMETERS = 461;
constexpr std::int32_t PROMPT_ENTRY_TIME = 532;
constexpr std::int32_t PROMPT_EXIT_TIME = 533;
constexpr std::int32_t MODE_EFFECT = TargetType::EFFECT;
constexpr std::int32_t MODE_LIVE = ContextC::KIND_LIVE;
// Target record kinds of the live words.
constexpr std::int32_t EVENT_FREEZE = 13;
constexpr std::int32_t EVENT_STOP = 17;
constexpr std::int32_t EVENT_SNEAK = 18;
// The token list's insert mode of an effect's channels.
constexpr std::int32_t INSERT_GROUP_OR_EFFECT = 3;
constexpr double HIGHEST_TIME = 9999.0;
constexpr std::int32_t TIME_DECIMALS = 2;
// Stored in place of a number when Enter or "Sneak" is given without a value. It is negative, so
// it can't be mistaken for a typed rate, size, time or count, none of which may fall below zero
// here.
constexpr std::int32_t CLEAR = -2;

// Words for a whole effect, used while m_effect.part is -1. Rows leading to EF_FIRST_STEP hold
// words that belong to a step; FirstStepWord picks that step and reads the word again with the
// step table. "Rate" and "SoftSelect" have false in the third column because their handlers have
// no test for the word itself and expect the number next.
constexpr KeywordRow kEffectTable[] = {
    MakeRow(KW_ENTER, EF_ENTER),
    MakeRow(KW_CopyTo, EF_COPY_TO),
    MakeRow(KW_Record, EF_RECORD, true, MODE_LIVE),
    MakeRow(KW_Move_To, EF_MOVE_TO, true, MODE_EFFECT),
    MakeRow(KW_Freeze, EF_FREEZE, true, MODE_LIVE),
    MakeRow(KW_Sneak, EF_SNEAK, true, MODE_LIVE),
    MakeRow(KW_StopEffect, EF_STOP, true, MODE_LIVE),
    MakeRow(KW_Duration, EF_DURATION),
    MakeRow(KW_Trail, EF_TRAIL),
    MakeRow(KW_Label, EF_LABEL),
    MakeRow(KW_Rate, EF_RATE, false),
    MakeRow(KW_HForm, EF_HFORM),
    MakeRow(KW_VForm, EF_VFORM),
    MakeRow(KW_Axis, EF_AXIS),
    MakeRow(KW_Size, EF_SIZE),
    MakeRow(KW_Cycles, EF_CYCLES),
    MakeRow(KW_Grouping, EF_GROUPING),
    MakeRow(KW_Entry, EF_ENTRY),
    MakeRow(KW_Exit, EF_EXIT),
    MakeRow(KW_Attributes, EF_ATTRIBUTES),
    MakeRow(KW_Random_Rate, EF_RANDOM_RATE),
    MakeRow(KW_CycleTime, EF_CYCLE_TIME),
    MakeRow(KW_Reverse, EF_SWITCH),
    MakeRow(KW_Forward, EF_SWITCH),
    MakeRow(KW_Negative, EF_SWITCH),
    MakeRow(KW_Positive, EF_SWITCH),
    MakeRow(KW_Alternate, EF_SWITCH),
    MakeRow(KW_Build, EF_SWITCH),
    MakeRow(KW_Bounce, EF_SWITCH),
    MakeRow(KW_Random_Groups, EF_SWITCH),
    MakeRow(KW_Action, EF_FIRST_STEP),
    MakeRow(KW_Flip, EF_FIRST_STEP),
    MakeRow(KW_Interpolate, EF_FIRST_STEP),
    MakeRow(KW_Scale, EF_FIRST_STEP),
    MakeRow(KW_StepBased, EF_TYPE),
    MakeRow(KW_Type, EF_TYPE),
    MakeRow(KW_Chan, EF_CHANNELS_WORD),
    MakeRow(KW_Group, EF_CHANNELS_WORD),
    MakeRow(KW_SoftSelect, EF_SOFT_SELECT, false),
    MakeRow(KW_TOKEN_PARAMETERTYPE, EF_FIRST_STEP),
    MakeRow(KW_Parameters, EF_FIRST_STEP),
    MakeRow(KW_Dwell, EF_FIRST_STEP),
    MakeRow(KW_InTime, EF_FIRST_STEP),
    MakeRow(KW_DecayTime, EF_FIRST_STEP),
    MakeRow(KW_StepTime, EF_FIRST_STEP),
    MakeRow(KW_Delay, EF_FIRST_STEP),
    MakeRow(KW_OnState, EF_FIRST_STEP),
    MakeRow(KW_OffState, EF_FIRST_STEP),
    MakeRow(KW_EntryTime, EF_ENTRY_TIME),
    MakeRow(KW_ExitTime, EF_EXIT_TIME),
    KEYWORD_TABLE_END,
};

// Words for one step, used once m_effect.part names a step or FirstStepWord has switched here.
// Unlike the effect table it has "Time", which becomes "InTime", and it sends both "StepTime" and
// "Delay" to the same slot.
constexpr KeywordRow kEffectStepTable[] = {
    MakeRow(KW_ENTER, EF_ENTER),
    MakeRow(KW_Delete, EF_DELETE),
    MakeRow(KW_Move_To, EF_MOVE_TO),
    MakeRow(KW_CopyTo, EF_COPY_TO),
    MakeRow(KW_Insert, EF_INSERT),
    MakeRow(KW_Chan, EF_CHANNELS_WORD),
    MakeRow(KW_Group, EF_CHANNELS_WORD),
    MakeRow(KW_Parameters, EF_PARAMETERS_WORD),
    MakeRow(KW_Time, EF_TIME),
    MakeRow(KW_CycleTime, EF_CYCLE_TIME),
    MakeRow(KW_Size, EF_SIZE),
    MakeRow(KW_Scale, EF_SCALE, false),
    MakeRow(KW_Rate, EF_RATE, false),
    MakeRow(KW_HForm, EF_HFORM),
    MakeRow(KW_VForm, EF_VFORM),
    MakeRow(KW_Axis, EF_AXIS),
    MakeRow(KW_Attributes, EF_ATTRIBUTES),
    MakeRow(KW_Reverse, EF_SWITCH),
    MakeRow(KW_Forward, EF_SWITCH),
    MakeRow(KW_Bounce, EF_SWITCH),
    MakeRow(KW_Flip, EF_FLIP),
    MakeRow(KW_Interpolate, EF_INTERPOLATE),
    MakeRow(KW_Linear, EF_LINEAR),
    MakeRow(KW_SoftSelect, EF_SOFT_SELECT, false),
    MakeRow(KW_Label, EF_LABEL),
    MakeRow(KW_TOKEN_PARAMETERTYPE, EF_PARAMETERS),
    MakeRow(KW_Action, EF_ACTION),
    MakeRow(KW_InTime, EF_IN_TIME),
    MakeRow(KW_DecayTime, EF_DECAY_TIME),
    MakeRow(KW_Dwell, EF_DWELL),
    MakeRow(KW_StepTime, EF_STEP_TIME),
    MakeRow(KW_Delay, EF_STEP_TIME),
    MakeRow(KW_OnState, EF_ON_STATE),
    MakeRow(KW_OffState, EF_OFF_STATE),
    KEYWORD_TABLE_END,
};

// Words after an action number. A bare number or minus is a level at once, without "At". "Move To"
// and "CopyTo" share a sub-state because StepDestination tells them apart by the token.
constexpr KeywordRow kEffectActionTable[] = {
    MakeRow(KW_Delete, EF_ACTION_DELETE),
    MakeRow(KW_Move_To, EF_STEP_COPY),
    MakeRow(KW_CopyTo, EF_STEP_COPY),
    MakeRow(KW_Insert, EF_INSERT),
    MakeRow(KW_Thru, EF_ACTION_THRU, false),
    MakeRow(KW_Preset, EF_LEVEL_TARGET),
    MakeRow(KW_Intensity_Palette, EF_LEVEL_TARGET),
    MakeRow(KW_Beam_Palette, EF_LEVEL_TARGET),
    MakeRow(KW_Focus_Palette, EF_LEVEL_TARGET),
    MakeRow(KW_Color_Palette, EF_LEVEL_TARGET),
    MakeRow(KW_TOKEN_PARAMETERTYPE, EF_PARAMETERS),
    MakeRow(KW_MINUS, EF_LEVEL),
    MakeRow(KW_Action, EF_ACTION, false),
    MakeRow(KW_AT_SIGN, EF_AT),
    MakeRow(KW_Value, EF_AT),
    MakeRow(KW_TOKEN_NUMERICTYPE, EF_LEVEL),
    MakeRow(KW_Time, EF_ACTION_TIME),
    MakeRow(KW_Dwell, EF_TIME_B),
    MakeRow(KW_ENTER, EF_ENTER),
    KEYWORD_TABLE_END,
};

// Words after "At", "OnState" or "OffState". There is no row for Enter, so a level or target has
// to follow; only a second "At" leads to AfterAt, which handles Enter itself.
constexpr KeywordRow kEffectLevelTable[] = {
    MakeRow(KW_Cue, EF_LEVEL_TARGET),
    MakeRow(KW_Preset, EF_LEVEL_TARGET),
    MakeRow(KW_Sub, EF_LEVEL_TARGET),
    MakeRow(KW_Intensity_Palette, EF_LEVEL_TARGET),
    MakeRow(KW_Beam_Palette, EF_LEVEL_TARGET),
    MakeRow(KW_Focus_Palette, EF_LEVEL_TARGET),
    MakeRow(KW_Color_Palette, EF_LEVEL_TARGET),
    MakeRow(KW_Full, EF_FULL),
    MakeRow(KW_MINUS, EF_LEVEL),
    MakeRow(KW_TOKEN_NUMERICTYPE, EF_LEVEL),
    MakeRow(KW_AT_SIGN, EF_AFTER_AT, false),
    KEYWORD_TABLE_END,
};

// A whole-effect number attribute: how its digits are checked and what
// Enter and "Sneak" store.
struct EffectNumberC {
    // Points into the action's fields. Number builds a new spec for each token, so the pointer is
    // not kept between tokens.
    std::int32_t* field;
    std::int32_t minimum;      // checked when the number is complete
    std::int32_t maximum;      // -1: only the digit count is checked
    std::size_t maxDigits;     // 0: no digit limit
    // The result returned for too many digits or a value outside the limits. It differs by
    // attribute: trail and cycles use RESULT_OUT_OF_RANGE, the others RESULT_RATE_RANGE.
    std::int32_t rangeCode;
    std::int32_t offset;       // added to the value stored
    // Stored as it stands; the offset is added to typed numbers only.
    std::int32_t enterValue;
    std::int32_t sneakNext;    // -1: "Sneak" is refused; else the sub-state after it
    // True for attributes that set a parser state of their own, so that Echo puts the effect's
    // state back after the number.
    bool echo;
};

} // namespace

EffectStateC::EffectStateC(CommandLineC* owner)
    : ParserStateC(owner)
    , m_targets(owner)
    , m_time(owner)
    , m_destination(owner)
    , m_levelTarget(owner)
    , m_selection(owner)
{
    // A virtual call inside a constructor runs this class's own version, so the children built
    // above are set up by the Reset below.
    Reset();
}

void EffectStateC::Reset()
{
    ParserStateC::Reset();
    m_subState = SUB_WORD;
    m_firstStep = 0.0;
    // With -1 the range ends below any step, so ForSelectedSteps visits the first step alone.
    m_lastStep = -1.0;
    m_targets.Reset();
    m_targets.Configure(-1.0, TargetType::EFFECT, false);
    m_time.Reset();
    m_destination.Reset();
    m_levelTarget.Reset();
    m_selection.Reset();
    m_timeSlot = SLOT_DURATION;
    m_steps.Clear();
    m_effect = TObjectId();
}

CommandActionC* EffectStateC::Action() const
{
    // Null without a parsed command. Dispatch tests for this before it calls a handler, which is
    // why the handlers dereference the result directly; a new entry point that bypasses Dispatch
    // needs the same test.
    ParsedCommandC* command = m_owner->GetParsedCommand();
    return command == nullptr ? nullptr : &command->Action();
}

std::int32_t EffectStateC::GetState(const EffectC* effect)
{
    // Sorts an effect by what may be set on it; Number, Channels and the "Time" word depend on the
    // answer. The step-based test comes first, so such an effect is classed without looking at its
    // steps. For the rest the first step decides: no step gives STATE_PLAIN, a pattern that isn't
    // relative STATE_ABSOLUTE, a relative one with two dimensions STATE_SHAPE, and other relative
    // ones STATE_FORMS.
    if (effect == nullptr)
        return 0;
    if (effect->IsStepBased())
        return STATE_STEP_BASED;
    const EffectStepListC& steps = effect->Steps();
    const EffectStepC* first = steps.Count() == 0 ? nullptr : static_cast<const EffectStepC*>(steps.First());
    if (first == nullptr)
        return STATE_PLAIN;
    EffectStepC& step = const_cast<EffectStepC&>(*first);
    if (!step.Pattern().IsRelative())
        return STATE_ABSOLUTE;
    return step.Pattern().GetDimensionCount() == 2 ? STATE_SHAPE : STATE_FORMS;
}

EffectC* EffectStateC::FindEffect(const TObjectId& identity) const
{
    // Looks up by number only and ignores the part, so the identity of a step finds the effect it
    // belongs to. A number of zero or less means that no effect has been named, and gives null.
    IShowDataC* show = m_owner->GetShowData();
    if (show == nullptr || !(identity.number > 0.0))
        return nullptr;
    return show->FindEffect(identity.number, false);
}

std::int32_t EffectStateC::CurrentState() const
{
    // The effect named in this command counts first. When none is named yet, or it isn't in the
    // show because it is just being created, the context's current effect stands in. Without a
    // context the result is 0.
    if (EffectC* effect = FindEffect(m_effect))
        return GetState(effect);
    ContextC* context = GetContext();
    return context == nullptr ? 0 : GetState(context->ResolveType10Target());
}

void EffectStateC::Echo()
{
    // Handlers that switch the parser state while a value is typed call this when the value is
    // done, to return to the plain effect state.
    m_owner->SetParserState(0, TargetType::EFFECT);
}

void EffectStateC::Rewrite(ParserToken* token, CommandKeywordId keyword)
{
    // Changes the token in place, so a word reached by another name, such as "Time" for "InTime",
    // reads as the keyword it was taken for.
    CopyCommandText(token->text, COMMAND_WORD_SIZE, CommandKeyword(keyword));
}

void EffectStateC::KeepSelectedSteps()
{
    // Removes the working entries of steps that are no longer in m_steps. Without this, naming a
    // second action would leave the entries of the first in the command.
    CommandActionC* action = Action();
    if (action == nullptr)
        return;
    for (double number : NumberLists::Numbers(action->WorkingList())) {
        if (!m_steps.Contains(number))
            action->WorkingList().DeleteRange(number, number);
    }
}

template <typename Visit>
void EffectStateC::ForSelectedSteps(Visit visit)
{
    // Runs the visitor on the working entry of each step from m_firstStep to m_lastStep. The first
    // step is visited even when the end lies below it: 2 and 4 give steps 2, 3 and 4, while 3 and
    // -1 give step 3 only.
    CommandActionC* action = Action();
    if (action == nullptr)
        return;
    for (double n = m_firstStep; n == m_firstStep || n <= m_lastStep; n += 1.0) {
        if (WorkingEntryC* entry = action->GetWorkingEntry(n))
            visit(*entry);
    }
}

std::int32_t EffectStateC::HandleToken(ParserToken* token)
{
    // Also called by the handlers themselves. They set m_subState first and then pass the token
    // on, so the new sub-state reads it; calling without that change would recurse into the same
    // handler.
    return Dispatch(token);
}

std::int32_t EffectStateC::Dispatch(ParserToken* token)
{
    // The null test here covers the handlers below, which use the action without testing it again.
    CommandActionC* action = Action();
    if (action == nullptr)
        return RESULT_SYNTAX;
    CommandActionC::FieldsC& fields = action->Fields();
    switch (m_subState) {
    case SUB_WORD:
        return Opening(token);
    case SUB_LIST:
        return List(token);
    case SUB_CREATE:
        return Create(token);
    case SUB_TABLE:
        // A part of -1 stands for the whole effect; any other value names a step and allows the
        // step words instead.
        return Step(m_effect.part == -1.0 ? kEffectTable : kEffectStepTable, token);
    case SUB_STEP_TABLE:
        Echo();
        return Step(kEffectStepTable, token);
    case EF_DURATION:
        m_owner->SetParserState(STATE_CYCLES, 0);
        Rewrite(token, KW_Duration);
        return BeginTime(SLOT_DURATION, 0.0);
    case EF_CYCLE_TIME:
        Rewrite(token, KW_CycleTime);
        // The lower limit is one hundredth, the smallest step of two decimals, so a cycle time of
        // 0 lies outside the range, while the other times start at 0.
        return BeginTime(SLOT_CYCLE_TIME, 0.01);
    case EF_ENTRY_TIME:
    case EF_EXIT_TIME:
        m_owner->SetPromptTopic(m_subState == EF_ENTRY_TIME ? PROMPT_ENTRY_TIME : PROMPT_EXIT_TIME);
        return BeginTime(m_subState == EF_ENTRY_TIME ? SLOT_ENTRY_TIME : SLOT_EXIT_TIME, 0.0);
    case EF_TRAIL:
    case EF_RATE:
    case EF_SIZE:
    case EF_HFORM:
    case EF_VFORM:
    case EF_AXIS:
    case EF_CYCLES:
    case EF_GROUPING:
        return Number(token);
    case EF_SCALE:
        return Scale(token);
    case EF_ENTRY:
    case EF_EXIT:
        return Mode(token);
    case EF_TYPE:
        return Type(token);
    case EF_LINEAR:
    case EF_FLIP:
    case EF_INTERPOLATE:
    case EF_SWITCH:
        return Switch(token);
    case EF_RANDOM_RATE:
        // The flag is set by the word alone. The token is taken here and the time entry made
        // ready, so the rate, or a range with "Thru", is read from the next token on.
        fields.randomRate = true;
        m_time.Reset();
        m_time.SetRange(0.0, 2000.0, TIME_DECIMALS);
        m_time.SetThruAllowed(true);
        m_subState = EF_RANDOM_RATE_VALUE;
        return RESULT_OK;
    case EF_RANDOM_RATE_VALUE:
        return RandomRate(token);
    case EF_LABEL:
        return Label(token);
    case EF_SOFT_SELECT:
        return SoftSelect(token);
    case EF_ATTRIBUTES:
        // Changes only the parser state. The sub-state returns to the table, so the next word is
        // read as if "Attributes" had not been typed.
        m_owner->SetParserState(STATE_ATTRIBUTES, 0);
        m_subState = SUB_TABLE;
        return RESULT_OK;
    case EF_CHANNELS_WORD:
    case EF_CHANNELS:
        return Channels(token);
    case EF_TIME_VALUE:
        return TimeValue(token);
    // The in time, decay time and dwell of a step live in working entries 1 and 2, not in fields
    // of their own. The in time is the first value of entry 1, the decay time the first value of
    // entry 2, and the dwell the second value of entry 1. m_firstStep selects the entry here and
    // does not mean an action number.
    case EF_IN_TIME:
        Rewrite(token, KW_InTime);
        m_owner->SetPromptTopic(PROMPT_IN_TIME);
        m_firstStep = 1.0;
        m_subState = EF_TIME_A;
        return RESULT_OK;
    case EF_DECAY_TIME:
        m_owner->SetPromptTopic(PROMPT_DECAY_TIME);
        m_firstStep = 2.0;
        m_subState = EF_TIME_A;
        return RESULT_OK;
    case EF_DWELL:
        m_owner->SetPromptTopic(PROMPT_DWELL);
        m_firstStep = 1.0;
        m_subState = EF_TIME_B;
        return RESULT_OK;
    case EF_TIME:
        // Plain "Time" has a meaning only for step-based effects. The same token goes on to
        // EF_IN_TIME, which rewrites it to "InTime".
        if (CurrentState() != STATE_STEP_BASED)
            return RESULT_SYNTAX;
        m_subState = EF_IN_TIME;
        return HandleToken(token);
    case EF_STEP_TIME:
        m_owner->SetPromptTopic(PROMPT_STEP_TIME);
        return BeginTime(SLOT_STEP_TIME, 0.0);
    case EF_ACTION_TIME:
        m_owner->SetPromptTopic(PROMPT_ACTION_TIME);
        m_subState = EF_TIME_A;
        return RESULT_OK;
    case EF_TIME_A:
        // The time entry is opened only when the first token of the value arrives. BeginTime moves
        // on to EF_TIME_VALUE, so the call below hands this same token to TimeValue.
        BeginTime(SLOT_TIME_A, 0.0);
        return HandleToken(token);
    case EF_TIME_B:
        // Reached in two ways: from the action table with the word "Dwell" itself, or from
        // EF_DWELL, which has already taken the word, with the value. BeginTime runs in both
        // cases, so the value is read by TimeValue either way.
        m_owner->SetPromptTopic(PROMPT_DWELL);
        BeginTime(SLOT_TIME_B, 0.0);
        // The word that led here is taken; a value goes to the time entry.
        return IsWord(token, KW_Dwell) ? RESULT_OK : HandleToken(token);
    case EF_FIRST_STEP:
        return FirstStepWord(token);
    case EF_PARAMETERS_WORD:
        m_owner->SetParserState(STATE_PARAMETERS, 0);
        m_owner->SetPromptTopic(PROMPT_PARAMETERS);
        m_subState = EF_PARAMETERS;
        return RESULT_OK;
    case EF_PARAMETERS:
        return Parameters(token);
    case EF_ACTION:
        return ActionNumber(token, false);
    case EF_ACTION_TABLE:
        return Step(kEffectActionTable, token);
    case EF_ACTION_THRU:
        return ActionNumber(token, true);
    case EF_ACTION_DELETE:
    case EF_DELETE:
        m_owner->SetPromptTopic(-1);
        // Deletion takes no further words: EF_ENTER accepts Enter and nothing else.
        fields.operation = CommandActionC::OP_DELETE;
        m_subState = EF_ENTER;
        return RESULT_OK;
    case EF_STEP_COPY:
        return StepDestination(token);
    case EF_INSERT:
        fields.insert = true;
        m_subState = EF_ENTER;
        return RESULT_OK;
    case EF_ON_STATE:
    case EF_OFF_STATE:
        m_owner->SetPromptTopic(m_subState == EF_ON_STATE ? PROMPT_ON_STATE : PROMPT_OFF_STATE);
        // The on state is kept as the level of working entry 1 and the off state as that of entry
        // 2, the same numbering as for the in and decay times.
        m_firstStep = m_subState == EF_ON_STATE ? 1.0 : 2.0;
        m_subState = EF_LEVEL_TABLE;
        return RESULT_OK;
    case EF_AT:
        m_owner->SetPromptTopic(PROMPT_LEVEL);
        m_subState = EF_LEVEL_TABLE;
        return RESULT_OK;
    case EF_LEVEL_TABLE: {
        // Cleared before the table is read, so a target typed for an earlier level leaves nothing
        // behind. The target has to exist, since the step will refer to it.
        m_levelTarget.Reset();
        TargetListOptionsC options;
        options.mustExist = true;
        m_levelTarget.SetListOptions(options);
        return Step(kEffectLevelTable, token);
    }
    case EF_FULL:
        // The kind is written together with the level, because LevelTarget may have stored a
        // palette, preset or other target kind in the same entry before.
        ForSelectedSteps([](WorkingEntryC& entry) {
            entry.level = 100.0;
            entry.refType = LEVEL_KIND_PLAIN;
        });
        m_subState = EF_ENTER;
        return RESULT_OK;
    case EF_LEVEL_TARGET:
        return LevelTarget(token);
    case EF_LEVEL:
        return Level(token);
    case EF_AFTER_AT:
        return AfterAt(token);
    case EF_COPY_TO:
        // Copies and moves may start from a single step; the live "Record" below works on the
        // whole effect and passes false.
        return StartCopy(CommandActionC::OP_COPY_TO, true);
    case EF_RECORD:
        return StartCopy(CommandActionC::OP_RECORD, false);
    case EF_MOVE_TO:
        return StartCopy(CommandActionC::OP_MOVE_TO, true);
    case EF_DESTINATION:
        return Destination(token);
    case EF_FREEZE:
    case EF_STOP:
        // These live words set an event kind on the target record and leave the action's operation
        // as it is.
        m_owner->GetParsedCommand()->TargetRecord().SetEventKind(m_subState == EF_FREEZE ? EVENT_FREEZE : EVENT_STOP);
        m_subState = EF_ENTER;
        return RESULT_OK;
    case EF_SNEAK:
        m_owner->GetParsedCommand()->TargetRecord().SetEventKind(EVENT_SNEAK);
        // "Sneak" on the effect as a whole clears the five live attributes at once. Number stores
        // the same value when "Sneak" follows a single attribute.
        fields.rate = CLEAR;
        fields.size = CLEAR;
        fields.horizontalForm = CLEAR;
        fields.verticalForm = CLEAR;
        fields.axis = CLEAR;
        m_subState = EF_ENTER;
        return RESULT_OK;
    case EF_ENTER:
        if (!IsWord(token, KW_ENTER))
            return RESULT_SYNTAX;
        // The same Enter is passed on to EF_END, where m_complete is set. Handlers that have
        // already seen their Enter skip this and set both the sub-state and m_complete themselves.
        m_subState = EF_END;
        return HandleToken(token);
    case EF_END:
        m_complete = true;
        return RESULT_OK;
    default:
        return RESULT_SYNTAX;
    }
}

// ---- opening and the effect list ----------------------------------------------------------------

std::int32_t EffectStateC::Opening(ParserToken* token)
{
    if (!IsWord(token, KW_Effect))
        return RESULT_SYNTAX;
    CommandActionC& action = *Action();
    Echo();
    action.Fields().targetType = TargetType::EFFECT;
    // An operation set before the effect was named, such as a record or delete, is kept. Only a
    // command without one becomes a plain selection of the effect.
    if (action.Fields().operation == CommandActionC::OP_NONE)
        action.Fields().operation = CommandActionC::OP_TARGET_ONLY;
    m_targets.Reset();
    m_targets.Configure(-1.0, TargetType::EFFECT, false);
    ContextC* context = GetContext();
    // Steps only while the current effect is step-based.
    m_targets.SetPartAllowed(context != nullptr && GetState(context->ResolveType10Target()) == STATE_STEP_BASED);
    m_subState = SUB_LIST;
    return RESULT_OK;
}

std::int32_t EffectStateC::List(ParserToken* token)
{
    CommandActionC& action = *Action();
    ContextC* context = GetContext();
    // A number that isn't in the show is accepted only for a record or in a context of the effect
    // kind, where it can lead to Create. Anywhere else the target list is told that the effect
    // must exist.
    const bool record = action.Fields().operation == CommandActionC::OP_RECORD;
    m_targets.SetThruAllowed(true);
    m_targets.SetPlusAllowed(true);
    m_targets.SetThruAfterPart(true);
    if (!record && (context == nullptr || context->GetKind() != MODE_EFFECT))
        m_targets.SetMustExist(true);
    const std::int32_t result = m_targets.HandleToken(token);
    // Until the list is finished its result goes straight back and nothing is stored, so a
    // half-typed number never reaches the action.
    if (!ChildDone(result))
        return result;
    m_effect = m_targets.GetIdentity();
    action.TargetNumbers().Assign(&m_targets.GetNumbers());
    action.ReplaceTarget(m_effect);
    // The effect itself: a step may be new.
    TObjectId effect = m_effect;
    // Step 9 of existing effect 5 is checked as effect 5 with part -1, so a new step leads to the
    // attribute table and not to the creation of an effect.
    effect.part = -1.0;
    const bool exists = CheckTarget(TargetType::EFFECT, effect) == RESULT_OK && FindEffect(effect) != nullptr;
    // A record goes on to the attributes even when the effect is new; only the other operations
    // ask for a type first.
    if (exists || record) {
        Echo();
        return Finish(token, SUB_TABLE, result);
    }
    return Finish(token, SUB_CREATE, result);
}

std::int32_t EffectStateC::Create(ParserToken* token)
{
    // A new effect: its type is asked for first.
    CopyCommandText(token->text, COMMAND_WORD_SIZE, "Create Type");
    m_owner->GetParsedCommand()->SetCreating(true);
    m_owner->SetParserState(STATE_CREATE_TYPE, 0);
    // The type comes with the next token, which Type reads. There Enter alone chooses a linear
    // effect.
    m_subState = EF_TYPE;
    return RESULT_OK;
}

// ---- whole-effect attributes ------------------------------------------------------------------------

std::int32_t EffectStateC::Number(ParserToken* token)
{
    // The attributes differ only in their limits and default values, so the switch fills one spec
    // and the code after it handles digits, Enter and "Sneak" for them together. The sub-state
    // stays the same until a value is stored, and the spec is rebuilt for each token until then.
    CommandActionC::FieldsC& fields = Action()->Fields();
    const std::int32_t state = m_subState;
    EffectNumberC spec {};
    CommandKeywordId word = COMMAND_KEYWORD_COUNT;
    switch (state) {
    case EF_TRAIL:
        m_owner->SetParserState(STATE_TRAIL, 0);
        // A maximum of -1 turns the value check off and leaves the limit of four digits: 9999 is
        // taken, 10000 is refused. Enter stores CLEAR, and -1 in the "Sneak" place refuses that
        // word.
        spec = {&fields.trail, 0, -1, 4, RESULT_OUT_OF_RANGE, 0, CLEAR, -1, true};
        word = KW_Trail;
        break;
    case EF_CYCLES:
        m_owner->SetParserState(STATE_CYCLES, 0);
        // The number of cycles is kept in the loop field.
        spec = {&fields.loop, 0, -1, 4, RESULT_OUT_OF_RANGE, 0, CLEAR, -1, true};
        word = KW_Cycles;
        break;
    case EF_GROUPING:
        m_owner->SetParserState(STATE_GROUPING, 0);
        spec = {&fields.grouping, 0, -1, 4, RESULT_RATE_RANGE, 0, CLEAR, -1, true};
        word = KW_Grouping;
        break;
    case EF_RATE:
        // Enter without a number means 100. After "Sneak" an Enter is still expected. No keyword
        // is set for this case, so the word "Rate" itself must not be passed in here.
        spec = {&fields.rate, 1, 2000, 0, RESULT_RATE_RANGE, 0, 100, EF_ENTER, false};
        break;
    case EF_SIZE:
    case EF_HFORM:
    case EF_VFORM:
    case EF_AXIS: {
        const std::int32_t kind = CurrentState();
        // Size is refused for step-based and absolute effects. The forms and the axis need a
        // relative pattern, so a plain effect without steps takes a size but no form. A kind of 0,
        // when no effect can be found, is not refused.
        const bool refused = state == EF_SIZE
            ? kind == STATE_STEP_BASED || kind == STATE_ABSOLUTE
            : kind != 0 && kind != STATE_SHAPE && kind != STATE_FORMS;
        if (refused)
            return RESULT_WRONG_KIND;
        if (state == EF_AXIS) {
            // The axis is stored shifted by 180: typed 0 becomes 180, 90 becomes 270 and 180
            // becomes 360. Enter stores 180, the same as a typed 0. "Sneak" completes the command
            // at once here, without waiting for Enter.
            spec = {&fields.axis, 0, 180, 0, RESULT_RATE_RANGE, 180, 180, EF_END, false};
            word = KW_Axis;
        } else {
            std::int32_t* field = state == EF_SIZE ? &fields.size
                : state == EF_HFORM                ? &fields.horizontalForm
                                                   : &fields.verticalForm;
            spec = {field, 1, 2000, 0, RESULT_RATE_RANGE, 0, 100, EF_ENTER, false};
            word = state == EF_SIZE ? KW_Size : state == EF_HFORM ? KW_HForm : KW_VForm;
        }
        break;
    }
    default:
        return RESULT_SYNTAX;
    }
    // The attribute's own word also arrives here, since the table hands it on. It is taken without
    // effect and the number is awaited.
    if (word != COMMAND_KEYWORD_COUNT && IsWord(token, word))
        return RESULT_OK;
    // Digits can arrive before the number is complete. The upper limits are tested straight away,
    // as more digits can't bring the value down, but the minimum has to wait: with a range of 1 to
    // 2000, 2001 is refused at its last digit, while 0 is refused only when the number is
    // complete.
    if (IsDigitsWord(token->text)) {
        if (spec.maxDigits > 0 && std::strlen(token->text) > spec.maxDigits)
            return spec.rangeCode;
        double value = 0.0;
        if (!ReadNumber(token->text, value) || (spec.maximum >= 0 && value > spec.maximum))
            return spec.rangeCode;
        if (!token->complete)
            return RESULT_OK;
        if (value < spec.minimum)
            return spec.rangeCode;
        *spec.field = static_cast<std::int32_t>(value) + spec.offset;
        if (spec.echo)
            Echo();
        m_subState = SUB_TABLE;
        return RESULT_OK;
    }
    // Enter in place of a number stores the default and ends the command in one go.
    if (IsWord(token, KW_ENTER)) {
        *spec.field = spec.enterValue;
        m_subState = EF_END;
        m_complete = true;
        return RESULT_OK;
    }
    if (IsWord(token, KW_Sneak) && spec.sneakNext >= 0) {
        *spec.field = CLEAR;
        m_subState = spec.sneakNext;
        if (spec.sneakNext == EF_END)
            m_complete = true;
        return RESULT_OK;
    }
    return RESULT_SYNTAX;
}

std::int32_t EffectStateC::Scale(ParserToken* token)
{
    CommandActionC::FieldsC& fields = Action()->Fields();
    if (IsDigitsWord(token->text)) {
        if (!token->complete)
            return RESULT_OK;
        double value = 0.0;
        if (!ReadNumber(token->text, value))
            return RESULT_OUT_OF_RANGE;
        // Going through a whole number drops any fraction before the scale is stored.
        fields.scale = static_cast<double>(static_cast<std::int64_t>(value));
        m_subState = SUB_TABLE;
        return RESULT_OK;
    }
    // Enter counts as "no scale" only when it didn't come in as INPUT_KEYWORD; otherwise it falls
    // through to the syntax result.
    if (IsWord(token, KW_ENTER) && token->inputKind != CommandLineC::INPUT_KEYWORD) {
        fields.scale = CLEAR;
        m_subState = EF_END;
        m_complete = true;
        return RESULT_OK;
    }
    return RESULT_SYNTAX;
}

std::int32_t EffectStateC::Mode(ParserToken* token)
{
    // Serves both words; the sub-state decides whether the entry or the exit mode is written. The
    // table passes the word itself in first, and it is taken without effect.
    const bool entry = m_subState == EF_ENTRY;
    m_owner->SetParserState(entry ? STATE_ENTRY : STATE_EXIT, 0);
    if (IsWord(token, entry ? KW_Entry : KW_Exit))
        return RESULT_OK;
    std::int32_t& mode = entry ? Action()->Fields().entryMode : Action()->Fields().exitMode;
    if (IsWord(token, KW_Immediate) || IsWord(token, KW_Cascade)) {
        mode = IsWord(token, KW_Immediate) ? MODE_IMMEDIATE : MODE_CASCADE;
    } else if (IsDigitsWord(token->text)) {
        // A mode can also be given by its number, 0 to 6, which is stored unchanged. A 7 is
        // refused even before the token is complete.
        double value = 0.0;
        if (!ReadNumber(token->text, value) || value > 6.0)
            return RESULT_OUT_OF_RANGE;
        if (!token->complete)
            return RESULT_OK;
        mode = static_cast<std::int32_t>(value);
    } else {
        return RESULT_SYNTAX;
    }
    Echo();
    m_subState = SUB_TABLE;
    return RESULT_OK;
}

std::int32_t EffectStateC::Type(ParserToken* token)
{
    ContextC* context = GetContext();
    // The type can be set only in a context of the effect kind.
    if (context == nullptr || context->GetKind() != MODE_EFFECT)
        return RESULT_RUNNING;
    m_owner->SetParserState(STATE_CREATE_TYPE, 0);
    if (IsWord(token, KW_Type))
        return RESULT_OK;
    struct TypeWordC {
        CommandKeywordId word;
        std::int32_t type;
    };
    static constexpr TypeWordC types[] = {
        {KW_Focus, EffectC::TYPE_FOCUS},   {KW_Color, EffectC::TYPE_COLOR},
        {KW_Absolute, EffectC::TYPE_ABSOLUTE}, {KW_Linear, EffectC::TYPE_LINEAR},
        {KW_StepBased, EffectC::TYPE_STEP_BASED}, {KW_ENTER, EffectC::TYPE_LINEAR},
    };
    // Enter is the last row and stands for linear. The sub-state is already back at the table when
    // Enter is passed on, so the table's own Enter row ends the command after the type has been
    // stored.
    for (const TypeWordC& type : types) {
        if (!IsWord(token, type.word))
            continue;
        Action()->Fields().effectType = type.type;
        Echo();
        m_subState = SUB_TABLE;
        // Enter also ends the command.
        return type.word == KW_ENTER ? HandleToken(token) : RESULT_OK;
    }
    return RESULT_SYNTAX;
}

std::int32_t EffectStateC::Switch(ParserToken* token)
{
    CommandActionC::FieldsC& fields = Action()->Fields();
    // The first three cases are known from the sub-state alone. EF_SWITCH is shared by many words,
    // so there the token decides.
    switch (m_subState) {
    case EF_LINEAR:
        fields.linear = true;
        break;
    case EF_FLIP:
        fields.flip = true;
        break;
    case EF_INTERPOLATE:
        fields.interpolate = true;
        break;
    default:
        // Opposite words share one field: "Reverse" stores true and "Forward" false, and likewise
        // "Negative" and "Positive". The later word of a pair therefore replaces the earlier one.
        if (IsWord(token, KW_Reverse) || IsWord(token, KW_Forward))
            fields.direction = IsWord(token, KW_Reverse);
        else if (IsWord(token, KW_Negative) || IsWord(token, KW_Positive))
            fields.sign = IsWord(token, KW_Negative);
        else if (IsWord(token, KW_Alternate))
            fields.alternate = true;
        else if (IsWord(token, KW_Build))
            fields.build = true;
        else if (IsWord(token, KW_Bounce))
            fields.bounce = true;
        else if (IsWord(token, KW_Random_Groups))
            fields.randomGroups = true;
        else
            return RESULT_SYNTAX;
        break;
    }
    Echo();
    m_subState = SUB_TABLE;
    return RESULT_OK;
}

std::int32_t EffectStateC::RandomRate(ParserToken* token)
{
    // RESULT_NOTHING also counts as finished here.
    const std::int32_t result = m_time.HandleToken(token);
    if (!ChildDone(result) && result != RESULT_NOTHING)
        return result;
    CommandActionC::FieldsC& fields = Action()->Fields();
    // Both ends of the range have to be read before the entry is reset below.
    fields.effectValueA = m_time.GetValue();
    fields.effectValueB = m_time.GetThruValue();
    m_time.Reset();
    return Finish(token, EF_ENTER, result);
}

std::int32_t EffectStateC::Label(ParserToken* token)
{
    CommandActionC& action = *Action();
    const bool enter = IsWord(token, KW_ENTER);
    if (enter || IsWord(token, KW_SoftSelect))
        Echo();
    else
        m_owner->SetParserState(CommandLineC::STATE_LABEL_TEXT, 0);
    // Only the first "Label" is the command word. Once text has been stored the kind is no longer
    // 0, and a further "Label" becomes part of the text.
    if (IsWord(token, KW_Label) && action.Fields().labelKind == 0)
        return RESULT_OK;
    // Enter right after "Label" leaves no text, and kind 1 records that a label was asked for all
    // the same. If words were added, their kind is kept.
    if (enter) {
        if (action.Fields().labelKind == 0)
            action.Fields().labelKind = 1;
        m_subState = EF_END;
        m_complete = true;
        return RESULT_OK;
    }
    if (IsWord(token, KW_SoftSelect)) {
        m_subState = EF_SOFT_SELECT;
        return RESULT_OK;
    }
    // Words are added only when complete; otherwise each partly typed form would be appended to
    // the label as well.
    if (!token->complete)
        return RESULT_OK;
    if (!AppendActionLabelWord(action, token->text))
        return RESULT_SYNTAX;
    // Also marks that text has begun, which the test for the word "Label" above relies on.
    action.Fields().labelKind = CommandActionC::LABEL_KIND_SUB_PARSER;
    return RESULT_OK;
}

std::int32_t EffectStateC::SoftSelect(ParserToken* token)
{
    if (!IsDigitsWord(token->text))
        return RESULT_SYNTAX;
    double value = 0.0;
    // The upper limit is tested while digits arrive, the lower one only at the end. A fraction is
    // cut off when the value is stored.
    if (!ReadNumber(token->text, value) || value > 9999.99)
        return RESULT_OUT_OF_RANGE;
    if (!token->complete)
        return RESULT_OK;
    if (value < 1.0)
        return RESULT_OUT_OF_RANGE;
    Action()->Fields().softSelect = static_cast<std::int32_t>(value);
    m_subState = EF_ENTER;
    return RESULT_OK;
}

std::int32_t EffectStateC::Channels(ParserToken* token)
{
    // Runs once, for the word that opened the list. The code then goes on below with the same
    // token, because the selection state needs "Chan" or "Group" itself to know what is being
    // listed. Later tokens find EF_CHANNELS and skip the setup, which would otherwise wipe the
    // list typed so far.
    if (m_subState == EF_CHANNELS_WORD) {
        if (CurrentState() != STATE_STEP_BASED)
            return RESULT_SYNTAX;
        ParsedCommandC& command = *m_owner->GetParsedCommand();
        m_owner->SetPromptTopic(PROMPT_CHANNELS);
        command.Selection().replaceSelection = true;
        command.Tokens().Options().orderOperation = INSERT_GROUP_OR_EFFECT;
        m_selection.ResetSelection(true);
        m_selection.SetMainSelection(true);
        m_subState = EF_CHANNELS;
    }
    const std::int32_t result = m_selection.HandleToken(token);
    if (!ChildDone(result) && result != RESULT_NOTHING)
        return result;
    return Finish(token, EF_ENTER, result);
}

// ---- times --------------------------------------------------------------------------------------

std::int32_t EffectStateC::BeginTime(std::int32_t slot, double minimum)
{
    // One time entry serves all slots and also the random rate, which uses other limits and
    // "Thru". It is therefore reset and set up in full for each time.
    m_time.Reset();
    m_time.SetRange(minimum, HIGHEST_TIME, TIME_DECIMALS);
    m_time.SetMinutesSeconds(true);
    m_time.SetTimecode(false);
    m_timeSlot = slot;
    m_subState = EF_TIME_VALUE;
    return RESULT_OK;
}

std::int32_t EffectStateC::TimeValue(ParserToken* token)
{
    const std::int32_t result = m_time.HandleToken(token);
    if (result != RESULT_NOTHING && !ChildDone(result))
        return result;
    // No value given means that the time is to be cleared; the entry's own value is not read in
    // that case.
    const std::int32_t value = result == RESULT_NOTHING ? CLEAR : m_time.Milliseconds();
    CommandActionC::FieldsC& fields = Action()->Fields();
    switch (m_timeSlot) {
    case SLOT_DURATION:
        fields.duration = value;
        break;
    case SLOT_CYCLE_TIME:
        fields.cycleTime = value;
        break;
    case SLOT_TIME_A:
        // The two action times go to each selected step's entry, so "Action 2 Thru 4 Time" writes
        // three entries. The other slots hold one value for the whole command.
        ForSelectedSteps([value](WorkingEntryC& entry) { entry.first = value; });
        break;
    case SLOT_TIME_B:
        ForSelectedSteps([value](WorkingEntryC& entry) { entry.second = value; });
        break;
    case SLOT_STEP_TIME:
        fields.stepTime = value;
        break;
    case SLOT_ENTRY_TIME:
        fields.entryTime = value;
        break;
    case SLOT_EXIT_TIME:
        fields.exitTime = value;
        break;
    default:
        return RESULT_SYNTAX;
    }
    Echo();
    // SUB_TABLE chooses its table by m_effect.part, so after a step's time the step words are read
    // again. To return to the action words, "Action" has to be typed again.
    return Finish(token, SUB_TABLE, result);
}

// ---- steps --------------------------------------------------------------------------------------

std::int32_t EffectStateC::FirstStepWord(ParserToken* token)
{
    EffectC* effect = FindEffect(m_effect);
    // A step word was typed for a whole effect. If the effect has several steps or is step-based,
    // its first step is meant, and that is made visible in the text as well as in the target: with
    // steps starting at 3, "Step 3" is added. An effect without steps gets step 1. With a single
    // step, or when the effect isn't in the show, the target stays the whole effect.
    if (effect != nullptr && (effect->Steps().Count() > 1 || GetState(effect) == STATE_STEP_BASED)) {
        double first = effect->Steps().Count() == 0 ? 1.0 : FirstEntryNumber(&effect->Steps());
        if (!(first > 0.0))
            first = 1.0;
        const std::string number = std::to_string(static_cast<std::int32_t>(first));
        m_owner->AppendWord(CommandKeyword(KW_Step));
        m_owner->AppendWord(number.c_str());
        m_effect.part = first;
        CommandActionC& action = *Action();
        // The list of whole effects is dropped, as the command now applies to one step of one
        // effect.
        action.TargetNumbers().Clear();
        action.SetTarget(m_effect);
    }
    m_subState = SUB_STEP_TABLE;
    // The step table reads the same word, now that the target is settled.
    return HandleToken(token);
}

std::int32_t EffectStateC::Parameters(ParserToken* token)
{
    // Tries Enter first, then a category word, then the name of a single parameter type. Choices
    // add up, because the step table leads back here for the next parameter.
    SelectionSetC& selection = m_owner->GetParsedCommand()->Selection();
    if (IsWord(token, KW_ENTER)) {
        // Every parameter: intensity and all the others.
        selection.parameterCategories[1] = 1;
        selection.parameterCategories[9] = 1;
        m_subState = SUB_STEP_TABLE;
        return HandleToken(token);
    }
    // A result of 0 means that the word is no category, and the name is then looked up in the
    // show's table of parameter types.
    if (const std::int32_t category = ParameterCategoryOfWord(token->text)) {
        selection.parameterCategories[category] = 1;
        m_subState = SUB_STEP_TABLE;
        return RESULT_OK;
    }
    IShowDataC* show = m_owner->GetShowData();
    const ParameterTypeTableC* table = show == nullptr ? nullptr : show->GetParameterTypeTable();
    const ParameterTypeC* parameter = table == nullptr ? nullptr : table->FindByName(token->text, 10, 1);
    if (parameter == nullptr)
        return RESULT_SYNTAX;
    selection.parameterTypes.insert(parameter->GetId());
    m_subState = SUB_STEP_TABLE;
    return RESULT_OK;
}

std::int32_t EffectStateC::ActionNumber(ParserToken* token, bool thruEnd)
{
    // The table passes in "Action" itself but not "Thru", so only the first number has to skip its
    // word.
    if (!thruEnd && IsWord(token, KW_Action))
        return RESULT_OK;
    m_owner->SetParserState(STATE_ACTION, 0);
    double value = 0.0;
    if (!IsDigitsWord(token->text) || !ReadNumber(token->text, value))
        return RESULT_OUT_OF_RANGE;
    // Steps are typed with one or two digits.
    if (value <= 0.0 && token->complete)
        return RESULT_OUT_OF_RANGE;
    // Together with the test for zero this limits steps to 1 to 99. A zero is refused only when
    // complete, so 05 can still be typed for step 5.
    if (std::strlen(token->text) > 2)
        return RESULT_OUT_OF_RANGE;
    // The bounds follow the digits as they arrive; typing 12 sets 1 first and then 12. A new first
    // step drops the end of an earlier range.
    const double number = static_cast<double>(static_cast<std::int32_t>(value));
    if (thruEnd)
        m_lastStep = number;
    else {
        m_lastStep = -1.0;
        m_firstStep = number;
    }
    if (!token->complete)
        return RESULT_OK;
    // Swaps a range typed backwards, so 5 through 2 becomes 2 through 5. This has to wait for the
    // complete number: on the way to 12 the 1 could lie below the first step and would be swapped
    // in wrongly.
    if (thruEnd && m_lastStep < m_firstStep) {
        const double first = m_lastStep;
        m_lastStep = m_firstStep;
        m_firstStep = first;
    }
    // A new action starts a new choice, while "Thru" extends the one just made.
    if (!thruEnd)
        m_steps.Clear();
    for (double n = m_firstStep; n == m_firstStep || n <= m_lastStep; n += 1.0)
        NumberLists::Add(m_steps, n);
    // First the entries of steps no longer chosen are removed. The empty visit after it then asks
    // for an entry for each chosen step, so the steps are in the command even if no value follows.
    KeepSelectedSteps();
    ForSelectedSteps([](WorkingEntryC&) {});
    m_subState = EF_ACTION_TABLE;
    return RESULT_OK;
}

std::int32_t EffectStateC::StepDestination(ParserToken* token)
{
    CommandActionC& action = *Action();
    // The word sets the operation and leaves the sub-state alone, so the next token is read here
    // as the number of the destination step.
    if (IsWord(token, KW_CopyTo) || IsWord(token, KW_Move_To)) {
        action.Fields().operation =
            IsWord(token, KW_CopyTo) ? CommandActionC::OP_COPY_TO : CommandActionC::OP_MOVE_TO;
        return RESULT_OK;
    }
    if (token->text[0] == '-')
        return RESULT_RATE_RANGE;
    if (!IsDigitsWord(token->text))
        return RESULT_SYNTAX;
    if (!token->complete)
        return RESULT_OK;
    double value = 0.0;
    if (!ReadNumber(token->text, value))
        return RESULT_RATE_RANGE;
    // The chosen step records are the source; the destination step is the
    // command's one step record.
    action.Fields().secondTargetType = TargetType::EFFECT;
    action.SetSecondTarget(m_effect);
    // The numbers have to be taken from m_steps, as the working list is emptied next. For "Action
    // 2 Thru 4 CopyTo 7" the second numbers hold 2, 3 and 4, and the working list holds only 7.
    action.SecondNumbers().Assign(&m_steps);
    action.WorkingList().Clear();
    action.GetWorkingEntry(value);
    m_subState = EF_ENTER;
    return RESULT_OK;
}

std::int32_t EffectStateC::LevelTarget(ParserToken* token)
{
    const std::int32_t result = m_levelTarget.HandleToken(token);
    if (!ChildDone(result))
        return result;
    // This is a reference into m_levelTarget, so the child may be reset only after the entries
    // have been filled.
    const CommandTargetPartC& part = m_levelTarget.GetPart();
    ForSelectedSteps([&part](WorkingEntryC& entry) {
        entry.refType = part.type;
        entry.reference = part.identity;
    });
    m_levelTarget.Reset();
    return Finish(token, SUB_STEP_TABLE, result);
}

std::int32_t EffectStateC::Level(ParserToken* token)
{
    if (IsWord(token, KW_MINUS)) {
        // The sign is only remembered here and is applied when the number is complete.
        m_flag2 = true;
        return RESULT_OK;
    }
    if (!IsNumericWord(token->text))
        return RESULT_SYNTAX;
    if (!token->complete)
        return RESULT_OK;
    double value = 0.0;
    if (!ReadNumber(token->text, value))
        return RESULT_SYNTAX;
    // Only a text of one character with a value of at least 1 is extended, so 0 stays 0 and 05
    // stays 5. The text is changed along with the value, so both show 50.
    if (std::strlen(token->text) == 1 && value >= 1.0) {
        // A single digit means tens: 5 is 50.
        std::strcat(token->text, "0");
        value *= 10.0;
    }
    // Comes after the step to tens, so minus and 5 give -50. The mark is cleared so that the next
    // level starts without a sign.
    if (m_flag2) {
        value = -value;
        m_flag2 = false;
    }
    ForSelectedSteps([value](WorkingEntryC& entry) {
        entry.level = value;
        entry.refType = LEVEL_KIND_PLAIN;
    });
    m_subState = SUB_STEP_TABLE;
    return RESULT_OK;
}

std::int32_t EffectStateC::AfterAt(ParserToken* token)
{
    // Reached by a second "At". Any word but Enter is read as if only one "At" had been typed.
    if (!IsWord(token, KW_ENTER))
        return Step(kEffectLevelTable, token);
    // An Enter that came in as INPUT_KEYWORD is taken without effect, and the state goes on
    // waiting.
    if (token->inputKind == CommandLineC::INPUT_KEYWORD)
        return RESULT_OK;
    ForSelectedSteps([](WorkingEntryC& entry) { entry.refType = LEVEL_KIND_AT; });
    m_subState = EF_ENTER;
    return HandleToken(token);
}

// ---- copies, records --------------------------------------------------------------------------

std::int32_t EffectStateC::StartCopy(std::int32_t operation, bool withStep)
{
    m_destination.Reset();
    CommandPartC& part = m_destination.GetPart();
    part.operation = operation;
    // The effect being copied becomes the second target, with its whole list of numbers; the first
    // target is left for the destination about to be typed.
    part.second.type = TargetType::EFFECT;
    part.second.identity = m_effect;
    part.second.numbers.Assign(&m_targets.GetNumbers());
    m_subState = EF_DESTINATION;
    m_stepDestination = false;
    if (withStep && m_effect.part != -1.0) {
        // Feeding "Step" in advance makes a bare number after the copy word count as a step and
        // not as an effect.
        const std::int32_t result = m_destination.FeedKeyword(KW_Step, CommandLineC::INPUT_KEYWORD);
        if (result != RESULT_OK)
            return result;
        m_stepDestination = true;
    }
    return RESULT_OK;
}

std::int32_t EffectStateC::Destination(ParserToken* token)
{
    // A step goes to a step of this effect ("CopyTo 3"), or to a step of
    // another effect ("CopyTo Effect 3 Step 1").
    if (m_stepDestination && IsWord(token, KW_Effect))
        StartCopy(m_destination.GetPart().operation, false);
    // Cleared with the first token, so only a word directly after the copy word can replace the
    // assumed step.
    m_stepDestination = false;
    const std::int32_t result = m_destination.HandleToken(token);
    if (result != RESULT_OK)
        return result;
    if (!m_destination.IsComplete())
        return RESULT_OK;
    // The part is applied once, when the destination is complete, and a failure is returned before
    // the state counts as finished. On success the same token goes to EF_END, which sets
    // m_complete.
    const std::int32_t applied = ApplyCommandPart(m_owner->GetParsedCommand(), &m_destination.GetPart());
    if (applied != RESULT_OK)
        return applied;
    m_subState = EF_END;
    return HandleToken(token);
}
