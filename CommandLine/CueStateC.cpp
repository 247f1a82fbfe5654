/*
 * Reads a command on a cue one token at a time as a table-driven state machine and collects the
 * result in m_part and in the parsed command's action. A table row names the next sub-state and
 * whether the same token runs again there, so one typed word can pass through several sub-states.
 * The cue, link, curve, effect and executed target share m_targets, and the times share m_value,
 * so each result has to be stored before the next entry resets them. CUE_ATTRIBUTES is the hub
 * that attributes return to, and CUE_END completes the state.
 */
#include "CommandLine/CueStateC.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "CommandLine/CommandLineC.h"
#include "CommandLine/CommandText.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/SelectionExecutorC.h"
#include "ShowDataObjects/ChannelData/TargetLookup.h"
#include "ShowDataObjects/Core/FirstEntryNumber.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Cues/TargetRefC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "Text/CommandKeywords.h"

namespace {

// Sub-states; the numbers name the rows' targets in the tables below.
enum : std::int32_t {
    CUE_START = 0,
    CUE_NUMBER = 1,
    CUE_WORD_FIRST = 2,
    // Entered when a timing word comes right after the cue, so that a part can be filled in first.
    CUE_TIMING_FIRST = 3,
    CUE_AFTER = 4,
    // The word "Delay" itself, which moves on to the next category, whereas CUE_DELAY_START waits
    // for a value in the category already chosen.
    CUE_DELAY = 5,
    CUE_DELAY_START = 6,
    CUE_DELAY_VALUE = 7,
    CUE_DELAY_ENTER = 8,
    CUE_DELAY_THRU = 9,
    CUE_TIME = 10,
    CUE_TIME_START = 11,
    // For a category followed by a value, where the word "Time" was not typed and is written in.
    CUE_TIME_WRITTEN = 12,
    CUE_TIME_VALUE = 13,
    CUE_TIME_ENTER = 14,
    CUE_MANUAL = 15,
    CUE_TIME_THRU = 16,
    CUE_CATEGORY = 17,
    CUE_AFTER_CATEGORY = 18,
    CUE_FOLLOW = 19,
    CUE_AFTER_FOLLOW = 20,
    CUE_FOLLOW_TIME = 21,
    CUE_HANG = 22,
    CUE_AFTER_HANG = 23,
    CUE_HANG_TIME = 24,
    CUE_LOOP = 25,
    CUE_LOOP_COUNT = 26,
    CUE_LINK = 27,
    CUE_LINK_CUE = 28,
    CUE_ATTRIBUTES = 29,
    CUE_CUE_ONLY = 30,
    CUE_TRACE = 31,
    CUE_MARK = 32,
    CUE_AUTO_MARK_OFF = 33,
    CUE_TRACK = 34,
    CUE_MAKE_ABSOLUTE = 35,
    CUE_BLOCK = 36,
    CUE_ASSERT = 37,
    CUE_ALLFADE = 38,
    CUE_HTP = 39,
    CUE_INDEPENDENT = 40,
    CUE_LABEL = 41,
    CUE_RATE = 42,
    CUE_DELETE_CUE_ONLY = 43,
    CUE_DELETE_TRACK = 44,
    CUE_DELETE = 45,
    CUE_COPY_WORD = 46,
    CUE_DESTINATION = 47,
    CUE_MOVE_TO = 48,
    CUE_COPY_TO = 49,
    CUE_HOLD = 50,
    CUE_EFFECT_NUMBER = 51,
    CUE_EFFECT = 52,
    CUE_EFFECT_STATE = 53,
    CUE_EXECUTE = 54,
    CUE_EXECUTE_CUE = 55,
    CUE_EXECUTE_MACRO = 56,
    CUE_EXECUTE_SNAPSHOT = 57,
    CUE_EXECUTED = 58,
    CUE_EXECUTE_ENTER = 59,
    CUE_KEYWORDS = 60,
    CUE_END = 61,
    CUE_SLASH = 62,
    CUE_UPDATE_ALL = 63,
    CUE_BREAK_NESTED = 64,
    CUE_CURVE = 65,
    CUE_CURVE_NUMBER = 66,
    CUE_EXECUTE_RELAY = 67,
    CUE_AFTER_RELAY = 68,
    CUE_RELAY_ON = 69,
    CUE_RELAY_OFF = 70,
    // The token after a time (a delay) that ended on its own number: a
    // "Delay" ("Time") there still belongs to the same category.
    CUE_AFTER_TIME_VALUE = 71,
    CUE_AFTER_DELAY_VALUE = 72,
};

// With handleAgain true the word that chose the row also reaches the next sub-state, which suits
// sub-states that act on the word itself. False uses the word up, so the next sub-state starts
// with the token after it.
constexpr KeywordRow CueRow(CommandKeywordId keyword, std::int32_t next, bool handleAgain = true)
{
    return {keyword, next, handleAgain, 0, -1, 0};
}

// Only "Cue" itself is used up. The other words show that "Cue" was left out and go through
// CUE_WORD_FIRST, which writes it: "5" becomes "Cue 5".
constexpr KeywordRow kCueStart[] = {
    CueRow(KW_Cue, CUE_NUMBER, false),
    CueRow(KW_Part, CUE_WORD_FIRST),
    CueRow(KW_ENTER, CUE_WORD_FIRST),
    CueRow(KW_TOKEN_Next, CUE_WORD_FIRST),
    CueRow(KW_TOKEN_Last, CUE_WORD_FIRST),
    CueRow(KW_CueOnly, CUE_WORD_FIRST),
    CueRow(KW_Trace, CUE_WORD_FIRST),
    CueRow(KW_Track, CUE_WORD_FIRST),
    CueRow(KW_Make_Absolute, CUE_WORD_FIRST),
    CueRow(KW_UpdateAll, CUE_WORD_FIRST),
    CueRow(KW_BreakNested, CUE_WORD_FIRST),
    CueRow(KW_SLASH, CUE_WORD_FIRST),
    CueRow(KW_TOKEN_NUMERICTYPE, CUE_WORD_FIRST),
    KEYWORD_TABLE_END,
};

// Update without a cue number.
constexpr KeywordRow kCueUpdateOptions[] = {
    CueRow(KW_CueOnly, CUE_CUE_ONLY),
    CueRow(KW_Track, CUE_TRACK),
    CueRow(KW_Trace, CUE_TRACE),
    CueRow(KW_SLASH, CUE_SLASH),
    CueRow(KW_Make_Absolute, CUE_MAKE_ABSOLUTE),
    CueRow(KW_UpdateAll, CUE_UPDATE_ALL),
    CueRow(KW_BreakNested, CUE_BREAK_NESTED),
    CueRow(KW_ENTER, CUE_END),
    KEYWORD_TABLE_END,
};

// Right after the cue: a timing word may first need the cue's first part.
constexpr KeywordRow kCueAfter[] = {
    CueRow(KW_Delay, CUE_TIMING_FIRST),
    CueRow(KW_Time, CUE_TIMING_FIRST),
    CueRow(KW_Rate, CUE_TIMING_FIRST),
    CueRow(KW_Curve, CUE_TIMING_FIRST),
    CueRow(KW_Color, CUE_TIMING_FIRST),
    CueRow(KW_Focus, CUE_TIMING_FIRST),
    CueRow(KW_Beam, CUE_TIMING_FIRST),
    CueRow(KW_Intensity, CUE_TIMING_FIRST),
    CueRow(KW_Down, CUE_TIMING_FIRST),
    CueRow(KW_TOKEN_ANY, CUE_ATTRIBUTES),
    KEYWORD_TABLE_END,
};

// The cue's attributes.
constexpr KeywordRow kCueAttributes[] = {
    CueRow(KW_Delay, CUE_DELAY),
    CueRow(KW_Time, CUE_TIME),
    CueRow(KW_Manual, CUE_MANUAL),
    CueRow(KW_Link, CUE_LINK),
    CueRow(KW_Loop, CUE_LOOP),
    CueRow(KW_Follow, CUE_FOLLOW),
    CueRow(KW_Hang, CUE_HANG),
    CueRow(KW_ENTER, CUE_END),
    CueRow(KW_CueOnly, CUE_CUE_ONLY),
    CueRow(KW_Trace, CUE_TRACE),
    CueRow(KW_Track, CUE_TRACK),
    CueRow(KW_Make_Absolute, CUE_MAKE_ABSOLUTE),
    CueRow(KW_UpdateAll, CUE_UPDATE_ALL),
    CueRow(KW_BreakNested, CUE_BREAK_NESTED),
    CueRow(KW_Allfade, CUE_ALLFADE),
    CueRow(KW_HTP, CUE_HTP),
    CueRow(KW_Independent, CUE_INDEPENDENT),
    CueRow(KW_Hold, CUE_HOLD),
    CueRow(KW_Block, CUE_BLOCK),
    CueRow(KW_Assert, CUE_ASSERT),
    CueRow(KW_CopyTo, CUE_COPY_TO),
    CueRow(KW_Sub, CUE_COPY_WORD),
    CueRow(KW_Preset, CUE_COPY_WORD),
    CueRow(KW_Intensity_Palette, CUE_COPY_WORD),
    CueRow(KW_Beam_Palette, CUE_COPY_WORD),
    CueRow(KW_Color_Palette, CUE_COPY_WORD),
    CueRow(KW_Focus_Palette, CUE_COPY_WORD),
    CueRow(KW_Move_To, CUE_MOVE_TO),
    CueRow(KW_Label, CUE_LABEL),
    CueRow(KW_Rate, CUE_RATE, false),
    CueRow(KW_Curve, CUE_CURVE, false),
    CueRow(KW_Color, CUE_CATEGORY),
    CueRow(KW_Focus, CUE_CATEGORY),
    CueRow(KW_Beam, CUE_CATEGORY),
    CueRow(KW_Intensity, CUE_CATEGORY),
    CueRow(KW_Down, CUE_CATEGORY),
    CueRow(KW_AutoMarkOff, CUE_AUTO_MARK_OFF),
    CueRow(KW_Mark, CUE_MARK),
    CueRow(KW_Effect, CUE_EFFECT),
    CueRow(KW_Execute, CUE_EXECUTE),
    KEYWORD_TABLE_END,
};

// "Time" skips CUE_TIME here, so "Delay Time 3" keeps the category that "Delay" chose. A second
// "Delay" goes through CUE_DELAY and moves to the next category.
constexpr KeywordRow kCueAfterDelay[] = {
    CueRow(KW_Time, CUE_TIME_START, false),
    CueRow(KW_Delay, CUE_DELAY),
    CueRow(KW_Thru, CUE_DELAY_THRU),
    CueRow(KW_TOKEN_NUMERICTYPE, CUE_DELAY_VALUE),
    CueRow(KW_ENTER, CUE_DELAY_ENTER),
    KEYWORD_TABLE_END,
};

// A category word or "Manual" may still follow "Time"; after "Delay" neither is accepted.
constexpr KeywordRow kCueAfterTime[] = {
    CueRow(KW_Delay, CUE_DELAY_START, false),
    CueRow(KW_Time, CUE_TIME),
    CueRow(KW_Color, CUE_CATEGORY),
    CueRow(KW_Focus, CUE_CATEGORY),
    CueRow(KW_Intensity, CUE_CATEGORY),
    CueRow(KW_Beam, CUE_CATEGORY),
    CueRow(KW_Manual, CUE_MANUAL),
    CueRow(KW_Thru, CUE_TIME_THRU),
    CueRow(KW_TOKEN_NUMERICTYPE, CUE_TIME_VALUE),
    CueRow(KW_ENTER, CUE_TIME_ENTER),
    KEYWORD_TABLE_END,
};

// The category is chosen already, so "Time" and "Delay" go straight to their value. A number,
// "Thru", "Manual" or Enter goes through CUE_TIME_WRITTEN: "Color 3" becomes "Color Time 3".
constexpr KeywordRow kCueAfterCategory[] = {
    CueRow(KW_Delay, CUE_DELAY_START, false),
    CueRow(KW_Time, CUE_TIME_START, false),
    CueRow(KW_Manual, CUE_TIME_WRITTEN),
    CueRow(KW_Color, CUE_CATEGORY),
    CueRow(KW_Focus, CUE_CATEGORY),
    CueRow(KW_Beam, CUE_CATEGORY),
    CueRow(KW_Intensity, CUE_CATEGORY),
    CueRow(KW_Thru, CUE_TIME_WRITTEN),
    CueRow(KW_Down, CUE_CATEGORY),
    CueRow(KW_TOKEN_NUMERICTYPE, CUE_TIME_WRITTEN),
    CueRow(KW_ENTER, CUE_TIME_WRITTEN),
    KEYWORD_TABLE_END,
};

// Deleting takes no attributes besides these, which is why the track words come back to CUE_DELETE
// and not to CUE_ATTRIBUTES.
constexpr KeywordRow kCueDelete[] = {
    CueRow(KW_ENTER, CUE_END),
    CueRow(KW_CueOnly, CUE_CUE_ONLY),
    CueRow(KW_Track, CUE_TRACK),
    KEYWORD_TABLE_END,
};

// A bare number counts as a cue, so it shares the sub-state of "Cue".
constexpr KeywordRow kCueAfterExecute[] = {
    CueRow(KW_Macro, CUE_EXECUTE_MACRO),
    CueRow(KW_Snapshot, CUE_EXECUTE_SNAPSHOT),
    CueRow(KW_Cue, CUE_EXECUTE_CUE),
    CueRow(KW_Relay, CUE_EXECUTE_RELAY),
    CueRow(KW_TOKEN_NUMERICTYPE, CUE_EXECUTE_CUE),
    CueRow(KW_ENTER, CUE_EXECUTE_ENTER),
    KEYWORD_TABLE_END,
};

constexpr KeywordRow kCueAfterRelay[] = {
    CueRow(KW_On, CUE_RELAY_ON),
    CueRow(KW_Off, CUE_RELAY_OFF),
    CueRow(KW_ENTER, CUE_END),
    KEYWORD_TABLE_END,
};

// Upper end for cue times, delays, follow and hang times alike, since they share SetUpTimeEntry.
constexpr double CUE_HIGHEST_TIME = 9999.0;
constexpr std::int32_t CUE_TIME_DECIMALS = 2;
constexpr std::int32_t CUE_LOWEST_RATE = 1;
constexpr std::int32_t CUE_HIGHEST_RATE = 2000;
// Four digits without a point make 9999 the highest loop count.
constexpr std::size_t CUE_LOOP_DIGITS = 4;
// Tells "take the value away" apart from -1, which means that nothing was given: "Loop" and Enter
// stores -2, while no "Loop" at all leaves -1.
constexpr std::int32_t CUE_CLEARED = -2;
constexpr std::int32_t CUE_MANUAL_TIME = -3;
constexpr std::int32_t CUE_TRACK_MODE_TRACK = 1;
constexpr std::int32_t CUE_TRACK_MODE_CUE_ONLY = 2;
constexpr std::int32_t CUE_MARK_MODE_AUTO_OFF = 1;
constexpr std::int32_t CUE_MARK_MODE_MARK = 2;
constexpr std::int32_t CUE_BLOCK_MODE_BLOCK = 2;
constexpr std::int32_t CUE_BLOCK_MODE_ASSERT = 3;
constexpr std::int32_t CUE_UPDATE_MODE_ALL = 0;
constexpr std::int32_t CUE_UPDATE_MODE_BREAK_NESTED = 4;

// The words the categories are written as (none for intensity).
constexpr CommandKeywordId kCueCategoryWords[] = {
    COMMAND_KEYWORD_COUNT, COMMAND_KEYWORD_COUNT, KW_Down, KW_Focus, KW_Color, KW_Beam,
};

// "Time" and "Delay" have to stay in front: a count of 2 is passed to test for these two alone.
constexpr CommandKeywordId kCueTimingWords[] = {KW_Time, KW_Delay, KW_Color, KW_Focus, KW_Beam, KW_Down};

bool IsOneOfCueWords(const std::string& word, const CommandKeywordId* words, std::size_t count)
{
    for (std::size_t n = 0; n < count; ++n) {
        if (SameWord(word.c_str(), CommandKeyword(words[n])))
            return true;
    }
    return false;
}

} // namespace

CueStateC::CueStateC(CommandLineC* owner)
    : ParserStateC(owner)
    , m_targets(owner)
    , m_value(owner)
    , m_destination(owner)
    , m_effect(owner)
{
    Reset();
}

void CueStateC::Reset()
{
    ParserStateC::Reset();
    SetUpCueList(false);
    m_value.Reset();
    m_destination.Reset();
    m_effect.Reset();
    // Starting from no category makes the first "Time" or "Delay" of a command land on intensity.
    m_category = CATEGORY_NONE;
    for (bool& flag : m_categoryFlags)
        flag = false;
    m_timeGiven = false;
    m_executedType = 0;
    m_part.Reset();
    m_subState = CUE_START;
}

// The list is 1 unless one is typed, so "5" means cue 1/5. Besides Reset, a link calls this, which
// wipes what the command's own cue left in m_targets.
void CueStateC::SetUpCueList(bool noCurrent)
{
    m_targets.Reset();
    m_targets.Configure(-1.0, TargetType::CUE, false);
    m_targets.SetDefaultList(1.0);
    m_targets.SetNoCurrent(noCurrent);
}

// Runs for each token that arrives where a value may start, so digits of an earlier time cannot
// leak into the next one.
void CueStateC::SetUpTimeEntry()
{
    m_value.Reset();
    m_value.SetRange(0.0, CUE_HIGHEST_TIME, CUE_TIME_DECIMALS);
    m_value.SetMinutesSeconds(true);
}

// Changes the token itself, so that the code handling it afterwards sees the other keyword, as
// when a second "Rate" turns into "Hold".
void CueStateC::Rewrite(ParserToken* token, CommandKeywordId keyword)
{
    CopyCommandText(token->text, COMMAND_WORD_SIZE, CommandKeyword(keyword));
}

// Null when the owner holds no parsed command. HandleToken tests that before each dispatch; the
// methods behind it use the pointer without a test.
CommandActionC* CueStateC::Action() const
{
    ParsedCommandC* command = m_owner->GetParsedCommand();
    return command == nullptr ? nullptr : &command->Action();
}

std::int32_t CueStateC::Mode() const
{
    ContextC* context = GetContext();
    return context == nullptr ? 0 : context->GetKind();
}

std::int32_t CueStateC::HandleToken(ParserToken* token)
{
    if (Action() == nullptr)
        return RESULT_SYNTAX;
    return Dispatch(token);
}

std::int32_t CueStateC::Dispatch(ParserToken* token)
{
    CommandActionC& action = *Action();
    switch (m_subState) {
    case CUE_START:
        if (!IsUpdate())
            m_owner->SetParserState(0, TargetType::CUE);
        return Step(kCueStart, token);
    case CUE_NUMBER:
        return Cue(token);
    case CUE_WORD_FIRST:
        // The token that came instead of "Cue" is read again as the cue number, after the left-out
        // word has been written. For an update nothing is written.
        if (!IsUpdate())
            m_owner->AppendWord(CommandKeyword(KW_Cue));
        m_subState = CUE_NUMBER;
        return HandleToken(token);
    case CUE_TIMING_FIRST:
        // Has to come before the timing word is handled, so that the part is written in front of
        // "Time" and the like.
        FillFirstPart();
        m_subState = CUE_ATTRIBUTES;
        return HandleToken(token);
    case CUE_AFTER:
        return Step(kCueAfter, token);
    case CUE_DELAY: {
        const std::int32_t result = NextCategory();
        if (result != RESULT_OK)
            return result;
        m_subState = CUE_DELAY_START;
        return RESULT_OK;
    }
    case CUE_DELAY_START:
        SetUpTimeEntry();
        return Step(kCueAfterDelay, token);
    case CUE_DELAY_VALUE:
        return DelayValue(token);
    case CUE_DELAY_ENTER:
        // "Delay" and Enter takes the default delays; the -1 keeps the times out of it.
        SetTimes(-1, 0, true);
        m_subState = CUE_END;
        return HandleToken(token);
    case CUE_DELAY_THRU:
        m_flag2 = true;
        m_subState = CUE_DELAY_START;
        return RESULT_OK;
    case CUE_TIME: {
        const std::int32_t result = NextCategory();
        if (result != RESULT_OK)
            return result;
        m_timeGiven = true;
        m_subState = CUE_TIME_START;
        return RESULT_OK;
    }
    case CUE_TIME_START:
        SetUpTimeEntry();
        return Step(kCueAfterTime, token);
    case CUE_TIME_WRITTEN:
        // The token is not used up: it goes on to CUE_TIME_START as if "Time" had been typed
        // before it.
        m_owner->AppendWord(CommandKeyword(KW_Time));
        m_timeGiven = true;
        m_subState = CUE_TIME_START;
        return HandleToken(token);
    case CUE_TIME_VALUE:
        return TimeValue(token);
    case CUE_AFTER_TIME_VALUE:
    case CUE_AFTER_DELAY_VALUE:
        // Gets the first token after a number that ended on itself. DelayValue and TimeValue make
        // the same test when it was the following token that ended the number.
        if (SameCategoryFollows(token, m_subState == CUE_AFTER_TIME_VALUE))
            return RESULT_OK;
        m_subState = CUE_ATTRIBUTES;
        return HandleToken(token);
    case CUE_TIME_ENTER:
        // Both halves are asked for, so "Time" and Enter takes default times and default delays;
        // the zeros only mean "not -1".
        SetTimes(0, 0, true);
        m_subState = CUE_END;
        return HandleToken(token);
    case CUE_MANUAL: {
        // "Manual" may come without "Time". Then intensity is used if no category has been chosen
        // yet, or else the last chosen one is flagged, because SetTimes acts on the flags alone.
        if (m_category == CATEGORY_NONE)
            m_category = CATEGORY_INTENSITY;
        bool any = false;
        for (bool flag : m_categoryFlags)
            any = any || flag;
        if (!any)
            m_categoryFlags[m_category] = true;
        SetTimes(CUE_MANUAL_TIME, -1, false);
        m_subState = CUE_ATTRIBUTES;
        return RESULT_OK;
    }
    case CUE_TIME_THRU:
        m_flag2 = true;
        m_subState = CUE_TIME_START;
        return RESULT_OK;
    case CUE_CATEGORY:
        return CategoryWord(token);
    case CUE_AFTER_CATEGORY:
        return Step(kCueAfterCategory, token);
    case CUE_FOLLOW:
        m_subState = CUE_AFTER_FOLLOW;
        return RESULT_OK;
    case CUE_AFTER_FOLLOW:
        return AfterFollow(token, false);
    case CUE_FOLLOW_TIME:
        return FollowTime(token, false);
    case CUE_HANG:
        m_subState = CUE_AFTER_HANG;
        return RESULT_OK;
    case CUE_AFTER_HANG:
        return AfterFollow(token, true);
    case CUE_HANG_TIME:
        return FollowTime(token, true);
    case CUE_LOOP:
        // -1 means no loop yet; a second loop is refused, even after a cleared one.
        if (m_part.loopCount != -1)
            return RESULT_SYNTAX;
        m_subState = CUE_LOOP_COUNT;
        return RESULT_OK;
    case CUE_LOOP_COUNT:
        return LoopCount(token);
    case CUE_LINK:
        return LinkWord(token);
    case CUE_LINK_CUE:
        return LinkCue(token);
    case CUE_ATTRIBUTES:
        // FillFirstPart returns at once when a part is set, so running it for each attribute adds
        // nothing more. "CopyTo" is left out, so a copy right after the cue keeps the whole cue as
        // its source.
        if (Mode() == ContextC::KIND_CUE && !IsWord(token, KW_CopyTo))
            FillFirstPart();
        return Step(kCueAttributes, token);
    case CUE_CUE_ONLY:
    case CUE_TRACK:
        m_part.trackMode = m_subState == CUE_TRACK ? CUE_TRACK_MODE_TRACK : CUE_TRACK_MODE_CUE_ONLY;
        m_subState = m_part.operation == CommandPartC::OP_DELETE ? CUE_DELETE : CUE_ATTRIBUTES;
        return RESULT_OK;
    case CUE_TRACE:
        m_part.trace = true;
        m_subState = CUE_ATTRIBUTES;
        return RESULT_OK;
    case CUE_MARK:
    case CUE_AUTO_MARK_OFF:
        return Mark(m_subState == CUE_AUTO_MARK_OFF);
    case CUE_MAKE_ABSOLUTE:
        return UpdateMode(token, CommandActionC::UPDATE_MODE_MAKE_ABSOLUTE);
    case CUE_UPDATE_ALL:
        return UpdateMode(token, CUE_UPDATE_MODE_ALL);
    case CUE_BREAK_NESTED:
        return UpdateMode(token, CUE_UPDATE_MODE_BREAK_NESTED);
    case CUE_BLOCK:
    case CUE_ASSERT:
        // Block and Assert share one field, so the two exclude each other and neither can be given
        // twice.
        if (m_part.blockMode != 0)
            return RESULT_SYNTAX;
        m_part.blockMode = m_subState == CUE_BLOCK ? CUE_BLOCK_MODE_BLOCK : CUE_BLOCK_MODE_ASSERT;
        m_subState = CUE_ATTRIBUTES;
        return RESULT_OK;
    case CUE_ALLFADE:
    case CUE_HTP: {
        bool& flag = m_subState == CUE_ALLFADE ? m_part.allfade : m_part.htp;
        if (flag)
            return RESULT_SYNTAX;
        flag = true;
        m_subState = CUE_ATTRIBUTES;
        return RESULT_OK;
    }
    case CUE_INDEPENDENT:
        if (m_part.independent == 1)
            return RESULT_SYNTAX;
        m_part.independent = 1;
        m_subState = CUE_ATTRIBUTES;
        return RESULT_OK;
    case CUE_HOLD:
        m_part.hold = true;
        m_subState = CUE_ATTRIBUTES;
        return RESULT_OK;
    case CUE_LABEL:
        return Label(token);
    case CUE_RATE:
        return Rate(token);
    case CUE_DELETE_CUE_ONLY:
    case CUE_DELETE_TRACK:
        m_part.trackMode = m_subState == CUE_DELETE_TRACK ? CUE_TRACK_MODE_TRACK : CUE_TRACK_MODE_CUE_ONLY;
        m_subState = CUE_DELETE;
        return RESULT_OK;
    case CUE_DELETE:
        return Step(kCueDelete, token);
    case CUE_COPY_WORD:
        // Once the part has another operation, such as a record, a target type word cannot start a
        // copy.
        if (m_part.operation != CommandPartC::OP_PLAIN)
            return RESULT_SYNTAX;
        return CopyDestinationStateC::TypeWordAsCopy(*this, CUE_COPY_TO, token);
    case CUE_DESTINATION:
        return Destination(token);
    case CUE_MOVE_TO:
    case CUE_COPY_TO: {
        // The cue read so far becomes the source. When the check fails the sub-state stays, and
        // the check's code goes back to the caller.
        const std::int32_t check = m_destination.Begin(
            m_subState == CUE_MOVE_TO ? CommandPartC::OP_MOVE : CommandPartC::OP_COPY, m_part.first);
        if (check == RESULT_OK)
            m_subState = CUE_DESTINATION;
        return check;
    }
    case CUE_EFFECT:
        m_targets.Reset();
        m_targets.Configure(-1.0, TargetType::EFFECT, false);
        m_targets.SetNoCurrent(true);
        m_owner->SetParserState(PROMPT_EFFECT, 0);
        m_effect.Reset();
        m_effect.SetSubState(EffectStateC::SUB_TABLE);
        m_subState = CUE_EFFECT_NUMBER;
        return RESULT_OK;
    case CUE_EFFECT_NUMBER:
        return EffectNumber(token);
    case CUE_EFFECT_STATE: {
        const std::int32_t result = m_effect.HandleToken(token);
        // The effect's state has the rest of the line: nothing leads back to the cue's attributes
        // from here, and the command is complete when the effect is.
        if (m_effect.IsComplete())
            m_complete = true;
        return result;
    }
    case CUE_EXECUTE:
        return ExecuteWord(token);
    case CUE_EXECUTE_CUE:
        return ExecutedTarget(token, TargetType::CUE);
    case CUE_EXECUTE_MACRO:
        return ExecutedTarget(token, TargetType::MACRO);
    case CUE_EXECUTE_SNAPSHOT:
        return ExecutedTarget(token, TargetType::SNAPSHOT);
    case CUE_EXECUTE_RELAY:
        return ExecutedTarget(token, TargetType::RELAY);
    case CUE_EXECUTED:
        return ExecutedNumbers(token);
    case CUE_EXECUTE_ENTER:
        // Enter right after "Execute" names nothing to execute. The flag records this, as it does
        // for an executed type without a number and for "Follow" without a time.
        action.Fields().execute = true;
        m_subState = CUE_KEYWORDS;
        return HandleToken(token);
    case CUE_KEYWORDS:
        if (m_flag3)
            m_owner->SetParserState(0, TargetType::CUE);
        return Step(kCueAttributes, token);
    case CUE_END:
        return End();
    case CUE_SLASH:
        m_part.operation = CommandPartC::OP_AFTER_SLASH;
        m_subState = CUE_ATTRIBUTES;
        return RESULT_OK;
    case CUE_CURVE:
        m_targets.Reset();
        m_targets.Configure(-1.0, TargetType::CURVE, false);
        m_targets.SetMustExist(true);
        m_targets.SetNoCurrent(true);
        m_targets.SetPlusAllowed(true);
        m_subState = CUE_CURVE_NUMBER;
        return HandleToken(token);
    case CUE_CURVE_NUMBER:
        return Curve(token);
    case CUE_AFTER_RELAY:
        return Step(kCueAfterRelay, token);
    case CUE_RELAY_ON:
    case CUE_RELAY_OFF:
        return RelaySwitch(m_subState == CUE_RELAY_ON ? EXECUTE_ON : EXECUTE_OFF);
    default:
        return RESULT_SYNTAX;
    }
}

// ---- the cue -------------------------------------------------------------------------------

std::int32_t CueStateC::Cue(ParserToken* token)
{
    const std::int32_t operation = m_part.operation;
    const bool recording = operation == CommandPartC::OP_RECORD || operation == CommandPartC::OP_RECORD_ONLY;
    // Ranges are switched on for everything but recording, while an update gets "Thru" without the
    // plus.
    if (!recording) {
        m_targets.SetThruAllowed(true);
        m_targets.SetPlusAllowed(!IsUpdate());
        m_targets.SetThruAfterPart(!IsUpdate());
    }
    if (IsUpdate())
        m_targets.SetNoCurrent(true);
    m_targets.SetEnterFinishes(true);
    // A cue that is recorded may be new, whereas an update, a delete or a plain command in live
    // needs one that exists.
    if (IsUpdate() || operation == CommandPartC::OP_DELETE
        || (operation == CommandPartC::OP_PLAIN && Mode() == ContextC::KIND_LIVE))
        m_targets.SetMustExist(true);
    if (recording || IsUpdate())
        m_targets.SetClearPartOnCurrent(true);

    const std::int32_t result = m_targets.HandleToken(token);
    if (ChildDone(result)) {
        // Stored right away, because links, curves, effects and executed targets reuse m_targets
        // later.
        m_part.first.type = TargetType::CUE;
        m_part.first.identity = m_targets.GetIdentity();
        m_part.first.numbers.Assign(&m_targets.GetNumbers());
        return Finish(token, operation == CommandPartC::OP_DELETE ? CUE_DELETE : CUE_AFTER, result);
    }
    // Without a number, an update looks for its options in this same token; other operations hand
    // RESULT_NOTHING back.
    if (IsUpdate() && result == RESULT_NOTHING)
        return Step(kCueUpdateOptions, token);
    return result;
}

// When the cue has parts and none was named, the command goes to its first part: cue 5 with parts
// 1 and 2 becomes "Cue 5 Part 1". Several cues, a cue without parts or one that does not exist are
// left alone.
void CueStateC::FillFirstPart()
{
    CommandTargetPartC& cue = m_part.first;
    if (cue.identity.part > 0.0 || cue.numbers.Count() > 1 || !(cue.identity.number > 0.0))
        return;
    IShowDataC* show = m_owner->GetShowData();
    TargetC* target = show == nullptr ? nullptr : show->FindCue(cue.identity, false);
    if (target == nullptr || !target->ArePartsEnabled())
        return;
    const double first = FirstEntryNumber(TargetPartsList(show, TargetType::CUE, cue.identity));
    if (!(first > 0.0))
        return;
    cue.identity.part = first;
    // From here on the list holds the part number in place of the cue number, in step with the
    // identity.
    cue.numbers.Clear();
    cue.numbers.GetOrCreate(first, true);
    char words[32];
    m_owner->AppendWord(CommandKeyword(KW_Part));
    std::snprintf(words, sizeof words, "%d", static_cast<int>(first));
    m_owner->AppendWord(words);
}

// ---- timing --------------------------------------------------------------------------------

void CueStateC::SetTimes(std::int32_t time, std::int32_t delay, bool defaults)
{
    IShowDataC* show = m_owner->GetShowData();
    SystemSettingsC* settings = show == nullptr ? nullptr : show->GetSystemSettings();
    bool passedFlagged = false;
    // Writes time and delay to each flagged category, where -1 stands for a half that is not
    // given. With m_flag2 the unflagged categories after a flagged one are set too: only focus (3)
    // flagged gives 3, 4 and 5.
    for (std::int32_t category = 0; category < CATEGORY_COUNT; ++category) {
        const bool own = m_categoryFlags[category];
        const bool set = own || (m_flag2 && passedFlagged);
        passedFlagged = passedFlagged || own;
        if (!set || category == CATEGORY_NONE)
            continue;
        if (!defaults) {
            // Down reached only through the range, without being named itself, is told apart in
            // SetSlot's last argument.
            const bool throughThru = !own && category == CATEGORY_DOWN;
            m_part.timing.SetSlot(time, delay, category, throughThru);
            continue;
        }
        // With defaults asked for, the values come from the same category of the system settings,
        // and a category that has no default there is skipped.
        const TimingSlotC* standard = settings == nullptr ? nullptr : settings->GetDefaultCueTime().GetSlot(category);
        if (standard == nullptr || (standard->GetTime() == -1 && standard->GetDelay() == -1))
            continue;
        m_part.timing.SetSlot(time == -1 ? -1 : standard->GetTime(), delay == -1 ? -1 : standard->GetDelay(), category,
                              true);
    }
    // Flags and range last for one value only. m_category stays, since NextCategory and
    // SameCategoryFollows go on from it.
    for (bool& flag : m_categoryFlags)
        flag = false;
    m_flag2 = false;
}

// Takes words off the end of the line for as long as they are timing words, so "Color Delay" goes
// as a whole, but with allCategories false just the "Delay".
void CueStateC::DropTrailingTimingWords(bool allCategories)
{
    const std::size_t count = allCategories ? std::size(kCueTimingWords) : 2;
    while (IsOneOfCueWords(m_owner->LastWord(), kCueTimingWords, count))
        m_owner->TakeLastWord();
}

std::int32_t CueStateC::NextCategory()
{
    if (m_flag2)
        return RESULT_SYNTAX;
    // Counts intensity, down, focus, color, beam and then starts over: "Time 3 Time 4" gives
    // intensity 3 and down 4.
    m_category = m_category >= CATEGORY_BEAM ? CATEGORY_INTENSITY : m_category + 1;
    DropTrailingTimingWords(true);
    if (kCueCategoryWords[m_category] != COMMAND_KEYWORD_COUNT)
        m_owner->AppendWord(CommandKeyword(kCueCategoryWords[m_category]));
    m_categoryFlags[m_category] = true;
    return RESULT_OK;
}

std::int32_t CueStateC::DelayValue(ParserToken* token)
{
    const std::int32_t result = m_value.HandleToken(token);
    if (!ChildDone(result))
        return result;
    // Must run before SameCategoryFollows, which looks at the slot written here.
    SetTimes(-1, m_value.Milliseconds(), false);
    // RESULT_LAST_TOKEN means that this token was the number's own end, so the test for "Time" has
    // to wait for the next one.
    if (result == RESULT_LAST_TOKEN) {
        m_subState = CUE_AFTER_DELAY_VALUE;
        return RESULT_OK;
    }
    if (SameCategoryFollows(token, false))
        return RESULT_OK;
    return Finish(token, CUE_ATTRIBUTES, result);
}

std::int32_t CueStateC::TimeValue(ParserToken* token)
{
    const std::int32_t result = m_value.HandleToken(token);
    if (!ChildDone(result))
        return result;
    SetTimes(m_value.Milliseconds(), -1, false);
    if (result == RESULT_LAST_TOKEN) {
        m_subState = CUE_AFTER_TIME_VALUE;
        return RESULT_OK;
    }
    if (SameCategoryFollows(token, true))
        return RESULT_OK;
    return Finish(token, CUE_ATTRIBUTES, result);
}

// Keeps both halves of a category together: in "Time 3 Delay 2" both belong to intensity. The
// other half must still be open, that is -1; otherwise the word is handled as an attribute and
// moves on to the next category.
bool CueStateC::SameCategoryFollows(ParserToken* token, bool afterTime)
{
    const TimingSlotC* slot = m_part.timing.GetSlot(m_category);
    if (slot == nullptr)
        return false;
    if (afterTime && IsWord(token, KW_Delay) && slot->GetDelay() == -1) {
        m_categoryFlags[m_category] = true;
        m_subState = CUE_DELAY_START;
        return true;
    }
    if (!afterTime && IsWord(token, KW_Time) && slot->GetTime() == -1) {
        m_categoryFlags[m_category] = true;
        m_timeGiven = true;
        m_subState = CUE_TIME_START;
        return true;
    }
    return false;
}

std::int32_t CueStateC::CategoryWord(ParserToken* token)
{
    // A category typed after "Time" or "Delay" takes that word's place on the line, so "Time Color
    // 3" ends up as "Color Time 3".
    if (IsOneOfCueWords(m_owner->LastWord(), kCueTimingWords, 2)) {
        DropTrailingTimingWords(false);
        m_timeGiven = false;
    }
    // In the order of the category numbers, so the index plus one is the category: "Color" at
    // index 3 gives 4.
    constexpr CommandKeywordId words[] = {KW_Intensity, KW_Down, KW_Focus, KW_Color, KW_Beam};
    for (std::int32_t n = 0; n < 5; ++n) {
        if (IsWord(token, words[n]))
            m_category = n + 1;
    }
    // Flags add up until a value is set, so "Color Focus 3" sets both.
    if (m_category != CATEGORY_NONE)
        m_categoryFlags[m_category] = true;
    m_subState = CUE_AFTER_CATEGORY;
    return RESULT_OK;
}

// ---- follow, hang, link, loop --------------------------------------------------------------

std::int32_t CueStateC::AfterFollow(ParserToken* token, bool hang)
{
    if (IsNumericWord(token->text)) {
        SetUpTimeEntry();
        m_subState = hang ? CUE_HANG_TIME : CUE_FOLLOW_TIME;
        return HandleToken(token);
    }
    if (IsWord(token, KW_Follow)) {
        // Follow twice is Hang; Follow after Hang is Follow again.
        m_owner->TakeLastWord();
        Rewrite(token, hang ? KW_Follow : KW_Hang);
        m_subState = hang ? CUE_FOLLOW : CUE_AFTER_HANG;
        return hang ? HandleToken(token) : RESULT_OK;
    }
    // Neither a time nor a second "Follow": the entry is stored without a value, and the token
    // goes on as the next attribute.
    CommandActionC& action = *Action();
    action.FollowEntry().SetKind(TargetRefC::KIND_FOLLOW_HANG);
    action.FollowEntry().SetFlag(hang);
    action.Fields().execute = true;
    return Step(kCueAttributes, token);
}

std::int32_t CueStateC::FollowTime(ParserToken* token, bool hang)
{
    const std::int32_t result = m_value.HandleToken(token);
    if (!ChildDone(result))
        return result;
    // Follow, hang and "Execute" write to this one entry, so the kind set last is the one that
    // stays.
    TargetRefC& follow = Action()->FollowEntry();
    follow.SetKind(TargetRefC::KIND_FOLLOW_HANG);
    follow.SetFlag(hang);
    follow.SetValue(m_value.Milliseconds());
    return Finish(token, CUE_ATTRIBUTES, result);
}

std::int32_t CueStateC::LoopCount(ParserToken* token)
{
    // "Loop" and "Link" turn into each other: the word typed before is taken back and the second
    // one is read in its place.
    if (IsWord(token, KW_Link)) {
        m_owner->TakeLastWord();
        m_subState = CUE_LINK;
        return HandleToken(token);
    }
    if (IsNumericWord(token->text)) {
        double count = 0.0;
        // The length is tested before anything is stored, so a fifth digit is refused even while
        // the number is still being typed.
        if (std::strlen(token->text) > CUE_LOOP_DIGITS || std::strchr(token->text, '.') != nullptr
            || !ReadNumber(token->text, count))
            return RESULT_OUT_OF_RANGE;
        // Until the token is complete more digits may follow, so the count is checked but not
        // stored.
        if (token->complete) {
            m_part.loopCount = static_cast<std::int32_t>(count);
            m_subState = CUE_ATTRIBUTES;
        }
        return RESULT_OK;
    }
    // "Loop" without a number clears the loop, and this token is already the next attribute.
    m_part.loopCount = CUE_CLEARED;
    m_subState = CUE_ATTRIBUTES;
    return Step(kCueAttributes, token);
}

std::int32_t CueStateC::LinkWord(ParserToken* token)
{
    if (!m_part.link.identity.IsUnset()) {
        if (!IsWord(token, KW_Link))
            return RESULT_SYNTAX;
        m_owner->TakeLastWord();
        Rewrite(token, KW_Loop);
        m_subState = CUE_LOOP;
        return HandleToken(token);
    }
    // Sets m_targets up for the linked cue; the command's own cue is already in m_part.first.
    SetUpCueList(false);
    m_targets.SetEnterFinishes(true);
    m_subState = CUE_LINK_CUE;
    return RESULT_OK;
}

std::int32_t CueStateC::LinkCue(ParserToken* token)
{
    if (IsWord(token, KW_Link) && m_targets.GetSubState() == TargetListStateC::SUB_START) {
        // Link twice is Loop.
        m_owner->TakeLastWord();
        Rewrite(token, KW_Loop);
        m_subState = CUE_LOOP;
        return HandleToken(token);
    }
    const std::int32_t result = m_targets.HandleToken(token);
    if (ChildDone(result)) {
        m_part.link.type = TargetType::CUE;
        m_part.link.identity = m_targets.GetIdentity();
        return Finish(token, CUE_ATTRIBUTES, result);
    }
    if (result != RESULT_NOTHING)
        return result;
    // "Link" without a cue: the number -2 asks for the link to be taken away, whereas an unset
    // link means that none was typed.
    m_part.link.type = TargetType::CUE;
    m_part.link.identity = TObjectId(CUE_CLEARED, -1.0, -1.0);
    m_subState = CUE_ATTRIBUTES;
    return Step(kCueAttributes, token);
}

// ---- flags ----------------------------------------------------------------------------------

std::int32_t CueStateC::Mark(bool autoMarkOff)
{
    IShowDataC* show = m_owner->GetShowData();
    // Missing show data or settings count as AutoMark off. "Mark" is refused while AutoMark is on,
    // and "AutoMarkOff" while it is off.
    const bool autoMark = show != nullptr && show->GetSystemSettings() != nullptr && show->GetSystemSettings()->GetAutoMark();
    if (!autoMarkOff && autoMark)
        return RESULT_AUTOMARK_ON;
    if (autoMarkOff && !autoMark)
        return RESULT_AUTOMARK_OFF;
    if (m_part.markMode != 0)
        return RESULT_SYNTAX;
    m_part.markMode = autoMarkOff ? CUE_MARK_MODE_AUTO_OFF : CUE_MARK_MODE_MARK;
    m_subState = CUE_ATTRIBUTES;
    return RESULT_OK;
}

std::int32_t CueStateC::UpdateMode(ParserToken* token, std::int32_t mode)
{
    if (!IsUpdate())
        return RESULT_SYNTAX;
    std::int32_t& updateMode = Action()->Fields().updateMode;
    // The mode is in force already, so the word's text is emptied; the sub-state still moves on.
    if (updateMode == mode)
        token->text[0] = '\0';
    updateMode = mode;
    m_subState = CUE_ATTRIBUTES;
    return RESULT_OK;
}

std::int32_t CueStateC::Label(ParserToken* token)
{
    const bool enter = IsWord(token, KW_ENTER);
    // While the label is typed the sub-state stays the same, so every token but Enter goes to
    // TakeLabelWord, keywords included.
    m_owner->SetParserState(enter ? 0 : CommandLineC::STATE_LABEL_TEXT, enter ? 1 : 0);
    if (enter) {
        // A label mode still untouched at Enter turns into a clear.
        if (m_part.labelMode == CommandPartC::LABEL_UNTOUCHED)
            m_part.labelMode = CommandPartC::LABEL_CLEAR;
        m_subState = CUE_END;
        return HandleToken(token);
    }
    return m_part.TakeLabelWord(token->text, token->complete, IsWord(token, KW_Label));
}

std::int32_t CueStateC::Rate(ParserToken* token)
{
    if (IsWord(token, KW_Rate)) {
        // Rate twice is Hold.
        m_owner->TakeLastWord();
        Rewrite(token, KW_Hold);
        m_subState = CUE_HOLD;
        return HandleToken(token);
    }
    if (IsWord(token, KW_ENTER)) {
        m_part.rate = CUE_CLEARED;
        m_subState = CUE_END;
        return HandleToken(token);
    }
    double rate = 0.0;
    if (!IsNumericWord(token->text))
        return RESULT_SYNTAX;
    // Whole numbers from 1 to 2000 pass. The lower limit waits until the token is complete, since
    // a 0 may yet get more digits. The upper limit is tested before the cast, so a number too
    // large for the integer is not converted.
    if (!ReadNumber(token->text, rate) || rate > CUE_HIGHEST_RATE || rate != static_cast<std::int32_t>(rate)
        || (token->complete && rate < CUE_LOWEST_RATE))
        return RESULT_RATE_RANGE;
    if (token->complete) {
        m_part.rate = static_cast<std::int32_t>(rate);
        m_subState = CUE_ATTRIBUTES;
    }
    return RESULT_OK;
}

std::int32_t CueStateC::Curve(ParserToken* token)
{
    const std::int32_t result = m_targets.HandleToken(token);
    if (!ChildDone(result) && result != RESULT_NOTHING)
        return result;
    // Without a number, -2 takes the curve away.
    Action()->Fields().curve = result == RESULT_NOTHING ? static_cast<double>(CUE_CLEARED) : m_targets.GetIdentity().number;
    return Finish(token, CUE_KEYWORDS, result);
}

// ---- copy and move --------------------------------------------------------------------------

std::int32_t CueStateC::Destination(ParserToken* token)
{
    bool complete = false;
    const std::int32_t result = m_destination.TakeToken(token, m_part, complete);
    if (!complete)
        return result;
    // TakeToken has replaced m_part by now, so first is the destination and second the cue that
    // was read. The same token, the Enter, then completes this state.
    m_subState = CUE_END;
    return HandleToken(token);
}

// ---- execute ---------------------------------------------------------------------------------

std::int32_t CueStateC::ExecuteWord(ParserToken* token)
{
    // Remembered so that CUE_KEYWORDS and End set the parser state back to the cue.
    m_flag3 = true;
    m_owner->SetParserState(PROMPT_EXECUTE, 0);
    Action()->FollowEntry().SetKind(EXECUTE_ON);
    // The row hands "Execute" itself in first; the sub-state stays and waits for the word after
    // it.
    if (IsWord(token, KW_Execute))
        return RESULT_OK;
    return Step(kCueAfterExecute, token);
}

std::int32_t CueStateC::ExecutedTarget(ParserToken* token, std::int32_t type)
{
    m_targets.Reset();
    m_targets.Configure(-1.0, type, false);
    m_targets.SetNoCurrent(true);
    if (type == TargetType::CUE) {
        m_targets.SetDefaultList(1.0);
        m_targets.SetEnterFinishes(true);
    }
    m_executedType = type;
    Action()->FollowEntry().SetSource(type);
    m_subState = CUE_EXECUTED;
    // "Execute 5" gets here with the number: "Cue" is written and the 5 goes on as the cue's
    // number. A typed "Cue" is used up instead.
    if (type == TargetType::CUE && !IsWord(token, KW_Cue)) {
        m_owner->AppendWord(CommandKeyword(KW_Cue));
        return HandleToken(token);
    }
    return RESULT_OK;
}

std::int32_t CueStateC::ExecutedNumbers(ParserToken* token)
{
    const std::int32_t result = m_targets.HandleToken(token);
    if (ChildDone(result)) {
        TargetRefC& executed = Action()->FollowEntry();
        executed.SetIdentity(m_targets.GetIdentity());
        executed.SetKind(EXECUTE_ON);
        return Finish(token, CUE_AFTER_RELAY, result);
    }
    if (result != RESULT_NOTHING)
        return result;
    Action()->Fields().execute = true;
    m_subState = CUE_KEYWORDS;
    return HandleToken(token);
}

std::int32_t CueStateC::RelaySwitch(std::int32_t kind)
{
    // On and Off fit relays alone; an executed cue, macro or snapshot gets RESULT_NO_RELAY,
    // although the same table follows each of them.
    if (m_executedType != TargetType::RELAY)
        return RESULT_NO_RELAY;
    Action()->FollowEntry().SetKind(kind);
    m_subState = CUE_KEYWORDS;
    return RESULT_OK;
}

std::int32_t CueStateC::End()
{
    if (m_flag3)
        m_owner->SetParserState(0, TargetType::CUE);
    m_complete = true;
    return RESULT_OK;
}

std::int32_t CueStateC::EffectNumber(ParserToken* token)
{
    const std::int32_t result = m_targets.HandleToken(token);
    if (result == RESULT_NOTHING) {
        // "Effect" without a number takes the effect away.
        m_part.effect.identity.number = -2.0;
        m_subState = CUE_ATTRIBUTES;
        return HandleToken(token);
    }
    if (!ChildDone(result))
        return result;
    m_part.effect.type = TargetType::EFFECT;
    m_part.effect.identity = m_targets.GetIdentity();
    m_part.effect.numbers.Assign(&m_targets.GetNumbers());
    // Passed on before the sub-state changes, since Finish may run the token in m_effect at once.
    m_effect.SetEffect(m_targets.GetIdentity());
    return Finish(token, CUE_EFFECT_STATE, result);
}
