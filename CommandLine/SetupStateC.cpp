/*
 * Reads a settings command one token at a time and writes the result straight into the system
 * settings or the user settings. The table turns a setting word into a sub-state; switches flip
 * there, while numbers and times store a prompt topic in the owner and hand the following tokens
 * to one shared value entry. When the entry is done, that topic tells which setting receives the
 * value, so it must stay unchanged until then. Scope words go back to the table first and choose
 * the timing record for the part word that follows.
 */
#include "CommandLine/SetupStateC.h"

#include "CommandLine/CommandLineC.h"
#include "CommandLine/CommandText.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/NumberLists.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "ShowDataObjects/Objects/UserSettingsC.h"
#include "Text/CommandKeywords.h"

namespace {

// The values 18, 22, 23, 37 and 40 equal the timing scope constants of the class, because Dispatch
// copies the sub-state into the scope unchanged. Renumbering one of them without its scope would
// send its times to another record.
enum : std::int32_t {
    SU_TABLE = 0,
    SU_CHANNELS = 1,
    SU_AUTO_MARK = 2,
    SU_PARTITIONED = 3,
    SU_MSC_RECEIVE = 4,
    SU_MSC_TRANSMIT = 5,
    SU_SMPTE = 6,
    SU_MIDI_TIME_CODE = 7,
    SU_RECEIVE_IDS = 8,
    SU_TRANSMIT_ID = 9,
    SU_TRANSMIT_CHANNEL = 10,
    SU_RECEIVE_CHANNEL = 11,
    SU_INTENSITY_UP = 12,
    SU_INTENSITY_DOWN = 13,
    SU_FOCUS = 14,
    SU_COLOR = 15,
    SU_BEAM = 16,
    SU_AUTO_PLAYBACK = 17,
    SU_BACK_TIME = 18,
    SU_RECORD_CONFIRM = 19,
    SU_AUTO_SAVE = 20,
    SU_SYSTEM_BLOCKS = 21,
    SU_GO_TO_CUE_TIME = 22,
    SU_ASSERT_TIME = 23,
    SU_DELETE_CONFIRM = 24,
    SU_AUTO_SAVE_TIME = 25,
    SU_INT = 26,
    SU_HIGHLIGHT = 27,
    SU_MODE = 28,
    SU_ERROR_MESSAGES = 29,
    SU_ENCODERS = 30,
    SU_BACKLIGHT = 31,
    SU_CONTRAST = 32,
    SU_ENTER = 33,
    SU_END = 34,
    SU_TRACK = 35,
    SU_TIME = 36,
    SU_CUE = 37,
    SU_NUMBER = 38,
    SU_LEVEL = 39,
    SU_SNEAK = 40,
    SU_PLUS = 41,
    SU_MINUS = 42,
    SU_DOUBLING_OFFSET = 43,
    SU_MANUAL = 44,
};

// Prompts: they also name the setting a number or time goes to.
enum : std::int32_t {
    PR_ALL_PARTS = 29,
    PR_LEVEL = 31,
    PR_PLUS = 104,
    PR_MINUS = 105,
    PR_FOCUS = 220,
    PR_CHANNELS = 499,
    PR_TRANSMIT_CHANNEL = 505,
    PR_RECEIVE_CHANNEL = 506,
    PR_INTENSITY_UP = 507,
    PR_INTENSITY_DOWN = 508,
    PR_COLOR = 510,
    PR_BEAM = 511,
    PR_AUTO_SAVE_TIME = 544,
    PR_HIGHLIGHT = 546,
    PR_RECEIVE_IDS = 679,
    PR_TRANSMIT_ID = 680,
    PR_DOUBLING_OFFSET = 682,
};

constexpr double SETUP_HIGHEST_TIME = 9999.0;
constexpr std::int32_t SETUP_TIME_DECIMALS = 2;

// The entry and exit time words share the beam sub-state, so all three words set the same timing
// part. "Cue", "BackTime", "GotoCueTime", "AssertTime" and "Sneak" lead back into this table,
// which is why a part word can follow them.
constexpr KeywordRow kSetupTable[] = {
    MakeRow(KW_Cue, SU_CUE),
    MakeRow(KW_NumOfChannels, SU_CHANNELS),
    MakeRow(KW_AutoMark, SU_AUTO_MARK),
    MakeRow(KW_PartionedControl, SU_PARTITIONED),
    MakeRow(KW_MSC_Receive, SU_MSC_RECEIVE),
    MakeRow(KW_MSC_Transmit, SU_MSC_TRANSMIT),
    MakeRow(KW_SmpteTimeCode, SU_SMPTE),
    MakeRow(KW_MidiTimeCode, SU_MIDI_TIME_CODE),
    MakeRow(KW_MSC_ACN_Receive_Ids, SU_RECEIVE_IDS),
    MakeRow(KW_MSC_ACN_Transmit_Id, SU_TRANSMIT_ID),
    MakeRow(KW_TransmitChan, SU_TRANSMIT_CHANNEL),
    MakeRow(KW_ReceiveChan, SU_RECEIVE_CHANNEL),
    MakeRow(KW_IntensityUp, SU_INTENSITY_UP),
    MakeRow(KW_IntensityDown, SU_INTENSITY_DOWN),
    MakeRow(KW_Focus, SU_FOCUS),
    MakeRow(KW_Color, SU_COLOR),
    MakeRow(KW_Beam, SU_BEAM),
    MakeRow(KW_EntryTime, SU_BEAM),
    MakeRow(KW_ExitTime, SU_BEAM),
    MakeRow(KW_AutoPlayback, SU_AUTO_PLAYBACK, false),
    MakeRow(KW_BackTime, SU_BACK_TIME),
    MakeRow(KW_RecordConfirm, SU_RECORD_CONFIRM, false),
    MakeRow(KW_AutoSave, SU_AUTO_SAVE, false),
    MakeRow(KW_SystemBlocks, SU_SYSTEM_BLOCKS, false),
    MakeRow(KW_GotoCueTime, SU_GO_TO_CUE_TIME),
    MakeRow(KW_AssertTime, SU_ASSERT_TIME),
    MakeRow(KW_DeleteConfirm, SU_DELETE_CONFIRM, false),
    MakeRow(KW_AutoSaveTime, SU_AUTO_SAVE_TIME),
    MakeRow(KW_Int, SU_INT),
    MakeRow(KW_Highlite, SU_HIGHLIGHT),
    MakeRow(KW_Mode, SU_MODE, false),
    MakeRow(KW_Track, SU_TRACK, false),
    MakeRow(KW_ErrorMessages, SU_ERROR_MESSAGES, false),
    MakeRow(KW_Encoders, SU_ENCODERS, false),
    MakeRow(KW_Backlight, SU_BACKLIGHT, false),
    MakeRow(KW_Contrast, SU_CONTRAST),
    MakeRow(KW_Level, SU_LEVEL),
    MakeRow(KW_Sneak, SU_SNEAK),
    MakeRow(KW_Plus_10, SU_PLUS),
    MakeRow(KW_Minus_10, SU_MINUS),
    MakeRow(KW_Dimmer_Double_Offset, SU_DOUBLING_OFFSET),
    KEYWORD_TABLE_END,
};

// A number setting: its sub-state, prompt and range.
struct SetupNumberC {
    std::int32_t subState;
    std::int32_t prompt;
    double minimum;
    double maximum;
};

// Searched by sub-state in Dispatch before its switch, so a plain number setting needs a row here,
// a word in the table and a case in ApplyNumber, but no case in Dispatch. The receive ids are
// absent because they take a list rather than one number.
constexpr SetupNumberC kSetupNumbers[] = {
    {SU_CHANNELS, PR_CHANNELS, 1.0, SystemSettingsC::DEFAULT_CHANNELS},
    {SU_TRANSMIT_ID, PR_TRANSMIT_ID, 1.0, 32.0},
    {SU_TRANSMIT_CHANNEL, PR_TRANSMIT_CHANNEL, 0.0, 127.0},
    {SU_RECEIVE_CHANNEL, PR_RECEIVE_CHANNEL, 0.0, 126.0},
    {SU_HIGHLIGHT, PR_HIGHLIGHT, 0.0, 100.0},
    {SU_LEVEL, PR_LEVEL, 0.0, 100.0},
    {SU_PLUS, PR_PLUS, 1.0, 100.0},
    {SU_MINUS, PR_MINUS, 1.0, 100.0},
    {SU_DOUBLING_OFFSET, PR_DOUBLING_OFFSET, 1.0, 32767.0},
};

// A time setting: its sub-state and the prompt that names its part.
struct SetupTimeC {
    std::int32_t subState;
    std::int32_t prompt;
};

constexpr SetupTimeC kSetupTimes[] = {
    {SU_INTENSITY_UP, PR_INTENSITY_UP}, {SU_INTENSITY_DOWN, PR_INTENSITY_DOWN}, {SU_FOCUS, PR_FOCUS},
    {SU_COLOR, PR_COLOR},               {SU_BEAM, PR_BEAM},                     {SU_AUTO_SAVE_TIME, PR_AUTO_SAVE_TIME},
};

} // namespace

SetupStateC::SetupStateC(CommandLineC* owner)
    : ParserStateC(owner)
    , m_time(owner)
{
    Reset();
}

void SetupStateC::Reset()
{
    ParserStateC::Reset();
    m_subState = SU_TABLE;
    m_timingScope = SCOPE_FADER;
    m_time.Reset();
}

// Null without a show; HandleToken turns that into a syntax error before any sub-state runs, so
// the private handlers reached from it may dereference the result.
SystemSettingsC* SetupStateC::Settings() const
{
    IShowDataC* show = m_owner->GetShowData();
    return show == nullptr ? nullptr : show->GetSystemSettings();
}

// Null when the command line has no context. Unlike Settings, this is not checked up front, so
// code that needs the user record has to test it.
UserSettingsC* SetupStateC::UserSettings() const
{
    ContextC* context = GetContext();
    return context == nullptr ? nullptr : context->GetUserSettings();
}

// Picks the timing record for a typed time from the scope set by an earlier word. The default cue
// timing belongs to the show and is found before the user record is asked for. Back moves use the
// fourth default time and assert moves the fifth, which the getters' names do not show.
PartTimingC* SetupStateC::Timing() const
{
    if (m_timingScope == SCOPE_DEFAULT_CUE) {
        SystemSettingsC* settings = Settings();
        return settings == nullptr ? nullptr : &settings->GetDefaultCueTime();
    }
    UserSettingsC* user = UserSettings();
    if (user == nullptr)
        return nullptr;
    switch (m_timingScope) {
    case SCOPE_BACK:
        return &user->GetFourthDefaultTime();
    case SCOPE_GO_TO_CUE:
        return &user->GetGoToCueTime();
    case SCOPE_ASSERT:
        return &user->GetFifthDefaultTime();
    case SCOPE_SNEAK:
        return &user->GetSneakTime();
    default:
        return &user->GetFirstDefaultTime();
    }
}

std::int32_t SetupStateC::HandleToken(ParserToken* token)
{
    if (Settings() == nullptr)
        return RESULT_SYNTAX;
    return Dispatch(token);
}

// Runs the current sub-state on one token. Where a token is still unused after a step, the next
// sub-state is set first and HandleToken is called again with the same token, so one token can
// pass through several sub-states.
std::int32_t SetupStateC::Dispatch(ParserToken* token)
{
    for (const SetupNumberC& number : kSetupNumbers) {
        if (number.subState == m_subState)
            return BeginNumber(number.prompt, number.minimum, number.maximum);
    }
    for (const SetupTimeC& time : kSetupTimes) {
        if (time.subState == m_subState) {
            m_owner->SetPromptTopic(time.prompt);
            m_subState = SU_TIME;
            return RESULT_OK;
        }
    }
    switch (m_subState) {
    case SU_TABLE:
        return Step(kSetupTable, token);
    case SU_AUTO_MARK:
    case SU_PARTITIONED:
    case SU_MSC_RECEIVE:
    case SU_MSC_TRANSMIT:
    case SU_SMPTE:
    case SU_MIDI_TIME_CODE:
    case SU_AUTO_SAVE:
    case SU_AUTO_PLAYBACK:
    case SU_TRACK:
    case SU_RECORD_CONFIRM:
    case SU_DELETE_CONFIRM:
    case SU_SYSTEM_BLOCKS:
        return Toggle();
    case SU_RECEIVE_IDS: {
        const std::int32_t result = BeginNumber(PR_RECEIVE_IDS, 1.0, 32.0);
        // BeginNumber resets the value entry, so the list options have to be set after it; set
        // earlier they could be lost.
        m_time.SetThruAllowed(true);
        m_time.SetRestartOnPlus(true);
        return result;
    }
    case SU_NUMBER:
        return NumberValue(token);
    case SU_TIME:
        return TimeValue(token);
    // The token after "Manual" or "@" arrives here: the time is written first, then the same token
    // is checked to be Enter.
    case SU_MANUAL:
        ApplyTime(TIME_MANUAL);
        m_subState = SU_ENTER;
        return HandleToken(token);
    case SU_BACK_TIME:
    case SU_GO_TO_CUE_TIME:
    case SU_ASSERT_TIME:
    case SU_CUE:
    case SU_SNEAK:
        // The scope constants equal these sub-state numbers: "Sneak" gives 40, which Timing reads
        // as SCOPE_SNEAK. Going back to the table lets the part word follow, as in "Sneak",
        // "Color", then a time.
        m_timingScope = m_subState;
        m_subState = SU_TABLE;
        return RESULT_OK;
    case SU_ENTER:
        if (!IsWord(token, KW_ENTER))
            return RESULT_SYNTAX;
        m_subState = SU_END;
        return HandleToken(token);
    case SU_END:
        if (m_complete)
            return RESULT_SYNTAX;
        m_complete = true;
        return RESULT_OK;
    default:
        // "Int", "Mode", "ErrorMessages", "Encoders", "Backlight", "Contrast".
        return RESULT_SYNTAX;
    }
}

// Flips the switch that the sub-state names and sets the complete flag in the same call, without
// checking for Enter. The show's switches come first; the user's share the default branch so that
// one null test covers them.
std::int32_t SetupStateC::Toggle()
{
    SystemSettingsC& settings = *Settings();
    UserSettingsC* user = UserSettings();
    switch (m_subState) {
    case SU_AUTO_MARK:
        settings.SetAutoMark(!settings.GetAutoMark());
        break;
    case SU_PARTITIONED:
        settings.SetPartitionedControl(!settings.GetPartitionedControl());
        break;
    case SU_MSC_RECEIVE:
        settings.SetMscReceiveEnabled(!settings.GetMscReceiveEnabled());
        break;
    case SU_MSC_TRANSMIT:
        settings.SetMscTransmitEnabled(!settings.GetMscTransmitEnabled());
        break;
    case SU_SMPTE:
        settings.SetSmpteTimeCode(!settings.GetSmpteTimeCode());
        break;
    case SU_MIDI_TIME_CODE:
        settings.SetMidiTimeCode(!settings.GetMidiTimeCode());
        break;
    case SU_AUTO_SAVE:
        settings.SetAutoSave(!settings.GetAutoSave());
        break;
    default:
        if (user == nullptr)
            return RESULT_SYNTAX;
        // The last branch stands for SU_SYSTEM_BLOCKS without testing for it. A new switch added
        // to Dispatch but not here would flip the system blocks instead.
        if (m_subState == SU_AUTO_PLAYBACK)
            user->SetAutoPlaybackOnRecord(!user->GetAutoPlaybackOnRecord());
        else if (m_subState == SU_TRACK)
            user->SetCueOnlyMode(!user->GetCueOnlyMode());
        else if (m_subState == SU_RECORD_CONFIRM)
            user->SetRecordConfirm(!user->GetRecordConfirm());
        else if (m_subState == SU_DELETE_CONFIRM)
            user->SetDeleteConfirm(!user->GetDeleteConfirm());
        else
            user->SetSystemBlocks(!user->GetSystemBlocks());
        break;
    }
    m_subState = SU_END;
    m_complete = true;
    return RESULT_OK;
}

// Prepares the shared value entry for a whole number (no decimals). The sub-state is overwritten
// here, which leaves the topic as the record of which setting was chosen.
std::int32_t SetupStateC::BeginNumber(std::int32_t prompt, double minimum, double maximum)
{
    m_owner->SetPromptTopic(prompt);
    m_time.Reset();
    m_time.SetRange(minimum, maximum, 0);
    m_subState = SU_NUMBER;
    return RESULT_OK;
}

std::int32_t SetupStateC::NumberValue(ParserToken* token)
{
    const std::int32_t result = m_time.HandleToken(token);
    if (result == RESULT_NOTHING) {
        if (!ApplyDefault())
            return RESULT_SYNTAX;
        m_subState = SU_END;
        return HandleToken(token);
    }
    if (!ChildDone(result))
        return result;
    ApplyNumber();
    return Finish(token, SU_END, result);
}

// Five show settings have a default. Highlight, level, the plus and minus steps and the doubling
// offset return false, which NumberValue turns into a syntax error. The default transmit id, 0,
// lies outside the range for typed ids, which starts at 1.
bool SetupStateC::ApplyDefault()
{
    SystemSettingsC& settings = *Settings();
    switch (m_owner->GetPromptTopic()) {
    case PR_CHANNELS:
        settings.SetNumberOfChannels(SystemSettingsC::DEFAULT_CHANNELS);
        return true;
    case PR_TRANSMIT_CHANNEL:
        settings.SetMscTransmitChannel(0);
        return true;
    case PR_RECEIVE_CHANNEL:
        settings.SetMscReceiveChannel(0);
        return true;
    case PR_RECEIVE_IDS:
        // The list is changed in place rather than through a setter, so the test for a real change
        // is made here.
        if (!settings.GetMscReceiveIds().IsEmpty())
            settings.GetMscReceiveIds().Clear();
        return true;
    case PR_TRANSMIT_ID:
        settings.SetMscTransmitId(0);
        return true;
    default:
        return false;
    }
}

void SetupStateC::ApplyNumber()
{
    SystemSettingsC& settings = *Settings();
    UserSettingsC* user = UserSettings();
    const auto value = static_cast<std::int32_t>(m_time.GetValue());
    switch (m_owner->GetPromptTopic()) {
    case PR_LEVEL:
    case PR_PLUS:
    case PR_MINUS:
    case PR_HIGHLIGHT:
        if (user == nullptr)
            return;
        if (m_owner->GetPromptTopic() == PR_LEVEL)
            user->SetLevel(value);
        else if (m_owner->GetPromptTopic() == PR_PLUS)
            user->SetPlusStep(value);
        else if (m_owner->GetPromptTopic() == PR_MINUS)
            user->SetMinusStep(value);
        else
            user->SetHighlightLevel(value);
        return;
    case PR_CHANNELS:
        settings.SetNumberOfChannels(value);
        return;
    case PR_TRANSMIT_CHANNEL:
        settings.SetMscTransmitChannel(value);
        return;
    case PR_RECEIVE_CHANNEL:
        settings.SetMscReceiveChannel(value);
        return;
    case PR_RECEIVE_IDS:
        if (!settings.GetMscReceiveIds().Equals(m_time.GetValues()))
            settings.GetMscReceiveIds().Assign(&m_time.GetValues());
        return;
    case PR_TRANSMIT_ID:
        settings.SetMscTransmitId(value);
        return;
    case PR_DOUBLING_OFFSET:
        settings.SetDimmerDoublingOffset(value);
        return;
    default:
        return;
    }
}

// Reads the time for the current part. "Thru", "@" and "Manual" are caught before the value entry
// sees them. A finished time is stored at once, but the command then goes on in SU_ENTER, which,
// unlike SU_END, insists on the Enter word.
std::int32_t SetupStateC::TimeValue(ParserToken* token)
{
    m_time.SetRange(0.0, SETUP_HIGHEST_TIME, SETUP_TIME_DECIMALS);
    m_time.SetMinutesSeconds(true);
    m_time.SetTimecode(false);
    if (IsWord(token, KW_Thru)) {
        // Replaces the part's topic, so the time that follows goes to all parts; the sub-state
        // stays, since the value is still to come.
        m_owner->SetPromptTopic(PR_ALL_PARTS);
        return RESULT_OK;
    }
    if (IsWord(token, KW_AT_SIGN) || IsWord(token, KW_Manual)) {
        CopyCommandText(token->text, COMMAND_WORD_SIZE, CommandKeyword(KW_Manual));
        m_subState = SU_MANUAL;
        return RESULT_OK;
    }
    const std::int32_t result = m_time.HandleToken(token);
    if (!ChildDone(result))
        return result;
    ApplyTime(m_time.Milliseconds());
    return Finish(token, SU_ENTER, result);
}

// With "BackTime", "IntensityUp" and three seconds, the scope is 18 and the topic 507, so 3000
// goes into the intensity-up slot of the user's fourth default time. Being public, this method can
// be called outside HandleToken, so it tests the settings and the timing record for null itself.
void SetupStateC::ApplyTime(std::int32_t value)
{
    std::int32_t slot = 0;
    switch (m_owner->GetPromptTopic()) {
    case PR_INTENSITY_UP:
        slot = PartTimingC::SLOT_INTENSITY_UP;
        break;
    case PR_INTENSITY_DOWN:
        slot = PartTimingC::SLOT_INTENSITY_DOWN;
        break;
    case PR_FOCUS:
        slot = PartTimingC::SLOT_FOCUS;
        break;
    case PR_COLOR:
        slot = PartTimingC::SLOT_COLOUR;
        break;
    case PR_BEAM:
        slot = PartTimingC::SLOT_BEAM;
        break;
    case PR_ALL_PARTS:
        slot = 0;
        break;
    case PR_AUTO_SAVE_TIME:
        if (SystemSettingsC* settings = Settings())
            settings->SetAutoSaveTime(value);
        return;
    default:
        return;
    }
    if (PartTimingC* timing = Timing())
        timing->SetSlot(value, -1, slot, false);
}
