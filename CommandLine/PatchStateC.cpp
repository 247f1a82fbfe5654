/*
 * Parses patch commands token by token and stores what they ask for in the parsed command's
 * options, number lists and action. Start chooses the way in by whether the user has channels
 * selected; one child state reads typed channels, another reads addresses and later, set up
 * afresh, a curve. The keyword tables then offer the settings that may follow, and most of those
 * accept nothing more than Enter afterwards. Enter leads to PA_END, which marks the command
 * complete. Handlers that return without moving on expect more of the same input, such as further
 * digits.
 */
#include "CommandLine/PatchStateC.h"

#include <cmath>
#include <cstring>
#include <string>

#include "CommandLine/ActionLabel.h"
#include "CommandLine/CommandLineC.h"
#include "CommandLine/CommandText.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/CommandTokenListC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/NumberLists.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/SelectionSetC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/WheelDescC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "Text/CommandKeywords.h"

namespace {

// Rows of the tables below carry these values as their next sub-state. They must not be negative,
// since TakeRow moves only to a next of 0 or more.
enum : std::int32_t {
    PA_START = 0,
    PA_LABEL_WORD = 1,
    PA_LABEL_TEXT = 2,
    PA_ADDRESS_WORD = 3,
    PA_ADDRESSES = 4,
    PA_ADDRESS_NUMBER = 5,
    PA_FIXTURE_CHANNEL = 6,
    PA_CHANNEL_TABLE = 7,
    PA_AFTER_PART = 8,
    PA_ADDRESS_TABLE = 10,
    PA_ADDRESS_TABLE_ALONE = 11,
    PA_OFFSET = 12,
    PA_INTERFACE = 13,
    PA_TYPED_CHANNELS = 14,
    PA_MANUFACTURER = 15,
    PA_MODEL = 16,
    PA_DELETE = 17,
    PA_DELETE_FIRST = 18,
    PA_INVERT_PAN = 21,
    PA_INVERT_TILT = 22,
    PA_SWAP = 23,
    PA_PART = 24,
    PA_END = 25,
    PA_ENTER = 26,
    PA_PROPORTION = 27,
    PA_WHEEL_PARAMETER = 28,
    PA_WHEEL_VALUE = 29,
    PA_WHEEL_TABLE = 30,
    PA_DOUBLING = 31,
    PA_LAMP = 32,
    PA_CURVE_WORD = 33,
    PA_CURVE = 34,
};

// Row filters that are compared with the context's kind, so the same word can lead to different
// sub-states in patch and address mode.
constexpr std::int32_t MODE_PATCH = TargetType::PATCH;
constexpr std::int32_t MODE_ADDRESS = TargetType::ADDRESS;
constexpr std::int32_t STATE_LABEL_DONE = 24;
constexpr std::int32_t STATE_FIXTURE_TYPE = 36;
constexpr std::int32_t STATE_ADDRESS = 39;
constexpr std::int32_t STATE_INTERFACE = 40;
constexpr std::int32_t PROMPT_SWAP = 434;
constexpr std::int32_t PROMPT_INVERT = 435;
constexpr std::int32_t PROMPT_CHANNEL = 460;
constexpr std::int32_t PROMPT_ADDRESS = 473;
constexpr std::int32_t PROMPT_INTERFACE = 474;
constexpr std::int32_t PROMPT_PROPORTION = 479;
constexpr std::int32_t PROMPT_FIXTURE_TYPE = 485;
constexpr std::int32_t PROMPT_LABEL = 11;
// The target type of a fixture library description (a wheel value without
// channels or addresses).
constexpr std::int32_t LIBRARY_DESCRIPTION = 31;
constexpr double HIGHEST_PROPORTION = 201.0;
constexpr std::int32_t FULL_PROPORTION = 100;
constexpr std::size_t OFFSET_DIGITS = 5;

// Used while no channels are selected. A number means an address in address mode and a channel in
// patch mode. The last row takes whatever is left as a wheel value, so new words have to go above
// it.
constexpr KeywordRow kPatchStart[] = {
    MakeRow(KW_Address, PA_ADDRESS_WORD),
    MakeRow(KW_TOKEN_NUMERICTYPE, PA_ADDRESS_NUMBER, true, MODE_ADDRESS),
    MakeRow(KW_TOKEN_NUMERICTYPE, PA_TYPED_CHANNELS, true, MODE_PATCH),
    MakeRow(KW_Query, PA_TYPED_CHANNELS, true, MODE_PATCH),
    MakeRow(KW_Chan, PA_TYPED_CHANNELS),
    MakeRow(KW_TOKEN_Next, PA_ADDRESS_NUMBER, true, MODE_ADDRESS),
    MakeRow(KW_TOKEN_Last, PA_ADDRESS_NUMBER, true, MODE_ADDRESS),
    MakeRow(KW_Delete, PA_DELETE_FIRST, false),
    MakeRow(KW_TOKEN_ANY, PA_WHEEL_VALUE),
    KEYWORD_TABLE_END,
};

// Delete has no row of its own here: a second Delete falls through to the last row and is looked
// up as a wheel member.
constexpr KeywordRow kPatchAfterDelete[] = {
    MakeRow(KW_Address, PA_ADDRESS_WORD),
    MakeRow(KW_Chan, PA_TYPED_CHANNELS),
    MakeRow(KW_TOKEN_NUMERICTYPE, PA_ADDRESS_NUMBER, true, MODE_ADDRESS),
    MakeRow(KW_TOKEN_NUMERICTYPE, PA_TYPED_CHANNELS, true, MODE_PATCH),
    MakeRow(KW_TOKEN_Next, PA_ADDRESS_NUMBER, true, MODE_ADDRESS),
    MakeRow(KW_TOKEN_Last, PA_ADDRESS_NUMBER, true, MODE_ADDRESS),
    MakeRow(KW_TOKEN_ANY, PA_WHEEL_VALUE),
    KEYWORD_TABLE_END,
};

// "Curve" is taken in its own sub-state, which sets the curve list up, so
// that the number after it reaches the list.
#define PATCH_COMMON_ROWS                                                                                              \
    MakeRow(KW_Interface, PA_INTERFACE), MakeRow(KW_WDMX, PA_INTERFACE), MakeRow(KW_ACN, PA_INTERFACE),             \
        MakeRow(KW_All, PA_INTERFACE), MakeRow(KW_Offline, PA_INTERFACE), MakeRow(KW_Label, PA_LABEL_WORD),         \
        MakeRow(KW_Text1, PA_LABEL_WORD), MakeRow(KW_Text2, PA_LABEL_WORD), MakeRow(KW_Text3, PA_LABEL_WORD),       \
        MakeRow(KW_Text4, PA_LABEL_WORD), MakeRow(KW_Notes, PA_LABEL_WORD), MakeRow(KW_Delete, PA_DELETE),          \
        MakeRow(KW_Swap_Fixture, PA_SWAP), MakeRow(KW_Invert_Pan, PA_INVERT_PAN),                                    \
        MakeRow(KW_Invert_Tilt, PA_INVERT_TILT), MakeRow(KW_Type, PA_MANUFACTURER),                                  \
        MakeRow(KW_TOKEN_MANUFTYPE, PA_MANUFACTURER), MakeRow(KW_Proportion, PA_PROPORTION, false),                  \
        MakeRow(KW_Curve, PA_CURVE_WORD), MakeRow(KW_TOKEN_PARAMETERTYPE, PA_WHEEL_PARAMETER)

// Rows are tried in order, and the shared rows include the manufacturer and parameter wildcards.
// The lamp rows below them are therefore reached only by a word that neither wildcard takes.
constexpr KeywordRow kPatchChannels[] = {
    MakeRow(KW_AT_SIGN, PA_ADDRESS_WORD),
    MakeRow(KW_Address, PA_ADDRESS_WORD),
    MakeRow(KW_Part, PA_PART, false),
    MakeRow(KW_ENTER, PA_END),
    PATCH_COMMON_ROWS,
    MakeRow(KW_Lamp_Control, PA_LAMP, false),
    MakeRow(KW_Lamp_On, PA_LAMP),
    MakeRow(KW_Douse, PA_LAMP),
    MakeRow(KW_Calibrate, PA_LAMP),
    MakeRow(KW_ShutDown_Fixture, PA_LAMP),
    MakeRow(KW_Test_Fixture, PA_LAMP),
    KEYWORD_TABLE_END,
};

// Follows addresses typed while channels are selected, so it has no row for naming a channel; the
// table for addresses alone has one.
constexpr KeywordRow kPatchAddresses[] = {
    MakeRow(KW_Offset, PA_OFFSET, false),
    MakeRow(KW_A, PA_DOUBLING),
    MakeRow(KW_B, PA_DOUBLING),
    MakeRow(KW_Undouble, PA_DOUBLING),
    PATCH_COMMON_ROWS,
    MakeRow(KW_ENTER, PA_END),
    KEYWORD_TABLE_END,
};

// Here the channel comes after the addresses. The at sign is handed on to FixtureChannel, which
// rewrites it, while Chan is used up by its row and the number comes next.
constexpr KeywordRow kPatchAddressesAlone[] = {
    MakeRow(KW_A, PA_DOUBLING),
    MakeRow(KW_B, PA_DOUBLING),
    MakeRow(KW_Undouble, PA_DOUBLING),
    PATCH_COMMON_ROWS,
    MakeRow(KW_AT_SIGN, PA_FIXTURE_CHANNEL),
    MakeRow(KW_Chan, PA_FIXTURE_CHANNEL, false),
    MakeRow(KW_ENTER, PA_END),
    KEYWORD_TABLE_END,
};

#undef PATCH_COMMON_ROWS

// Applies when the wheel value is itself the command's target, which can be labelled but takes no
// patch settings.
constexpr KeywordRow kPatchWheelValue[] = {
    MakeRow(KW_Label, PA_LABEL_WORD),
    MakeRow(KW_ENTER, PA_END),
    KEYWORD_TABLE_END,
};

struct PatchLabelWordC {
    CommandKeywordId word;
    std::int32_t mode;
    std::int32_t prompt;
};

// The word decides both the labelKind stored for LabelText and the prompt shown. The four text
// words use consecutive modes counted up from LABEL_MODE_TEXT1.
constexpr PatchLabelWordC kPatchLabelWords[] = {
    {KW_Label, PatchStateC::LABEL_MODE_LABEL, PROMPT_LABEL},
    {KW_Text1, PatchStateC::LABEL_MODE_TEXT1, 480},
    {KW_Text2, PatchStateC::LABEL_MODE_TEXT1 + 1, 481},
    {KW_Text3, PatchStateC::LABEL_MODE_TEXT1 + 2, 482},
    {KW_Text4, PatchStateC::LABEL_MODE_TEXT1 + 3, 483},
    {KW_Notes, PatchStateC::LABEL_MODE_NOTES, 484},
};

} // namespace

PatchStateC::PatchStateC(CommandLineC* owner)
    : ParserStateC(owner)
    , m_targets(owner)
    , m_selection(owner)
{
    // Inside the constructor this runs the class's own version, and both children are already
    // built, so they can be reset too.
    Reset();
}

void PatchStateC::Reset()
{
    ParserStateC::Reset();
    m_subState = PA_START;
    m_targets.Reset();
    m_selection.Reset();
}

// Needs a parsed command, as Tokens does. HandleToken tests for one before it dispatches, so the
// handlers below do not test again.
CommandActionC& PatchStateC::Action() const
{
    return m_owner->GetParsedCommand()->Action();
}

CommandTokenListC& PatchStateC::Tokens() const
{
    return m_owner->GetParsedCommand()->Tokens();
}

// Without a context the count is 0, and the grammar then behaves as if no channels were selected.
std::int32_t PatchStateC::UserChannelCount() const
{
    ContextC* context = GetContext();
    ChannelLevelListC* channels = context == nullptr ? nullptr : context->GetUserLastSelection();
    return channels == nullptr ? 0 : channels->Count();
}

// The answer 0 without a show makes ChannelNumber refuse every number above 0 as out of range.
std::int32_t PatchStateC::ChannelCount() const
{
    IShowDataC* show = m_owner->GetShowData();
    return show == nullptr || show->GetSystemSettings() == nullptr ? 0
                                                                    : show->GetSystemSettings()->GetNumberOfChannels();
}

void PatchStateC::SetPatchEdit()
{
    Tokens().Options().patchChanged = 1;
}

// Turns free text into a name without spaces or a leading digit: "2 Stage Left" becomes
// "_2_Stage_Left". Empty text stays empty.
std::string PatchStateC::MakeName(const std::string& text)
{
    std::string name = text;
    for (char& c : name) {
        if (c == ' ')
            c = '_';
    }
    if (!name.empty() && name[0] >= '0' && name[0] <= '9')
        name.insert(name.begin(), '_');
    return name;
}

std::int32_t PatchStateC::ChannelNumber(const ParserToken* token, double& value) const
{
    value = ReadWhole(token);
    if (value == -2.0)
        return RESULT_SYNTAX;
    // The limit is tested before completeness, so a number that is already too high is refused
    // while it is being typed. With 500 channels, an unfinished 50 gives NOT_YET, but 501 is
    // refused at its third digit.
    if (value > ChannelCount())
        return RESULT_OUT_OF_RANGE;
    return token->complete ? RESULT_OK : NOT_YET;
}

// Gives -2.0 for a token that is no number. Callers compare with exactly that value, so a change
// here has to reach them too.
double PatchStateC::ReadWhole(const ParserToken* token)
{
    double value = 0.0;
    if (!IsNumericWord(token->text) || !ReadNumber(token->text, value))
        return -2.0;
    return value;
}

std::int32_t PatchStateC::HandleToken(ParserToken* token)
{
    if (m_owner->GetParsedCommand() == nullptr)
        return RESULT_SYNTAX;
    return Dispatch(token);
}

// A case that sets the sub-state and returns waits for the next token; one that goes on to
// HandleToken has the same token read by the new sub-state. Mixing the two up would lose a token
// or read it twice.
std::int32_t PatchStateC::Dispatch(ParserToken* token)
{
    CommandTokenListC::OptionsC& options = Tokens().Options();
    switch (m_subState) {
    case PA_START:
        return Start(token);
    case PA_CHANNEL_TABLE:
        // The flag is set before the table is walked, so a word the table then refuses has set it
        // as well. Enter alone leaves it as it was.
        if (!IsWord(token, KW_ENTER))
            SetPatchEdit();
        return Step(kPatchChannels, token);
    case PA_ADDRESS_TABLE:
        return Step(kPatchAddresses, token);
    case PA_ADDRESS_TABLE_ALONE:
        return Step(kPatchAddressesAlone, token);
    case PA_TYPED_CHANNELS:
        return TypedChannels(token);
    case PA_ADDRESS_WORD:
        // Channels typed in the command count as the user's.
        m_targets.SetThruAllowed(UserChannelCount() < 2);
        m_owner->SetPromptTopic(PROMPT_ADDRESS);
        // The at sign is rewritten in the token's own buffer, so the text reads as Address after
        // this call.
        if (IsWord(token, KW_AT_SIGN))
            CopyCommandText(token->text, COMMAND_WORD_SIZE, CommandKeyword(KW_Address));
        m_owner->SetParserState(STATE_ADDRESS, 0);
        m_subState = PA_ADDRESSES;
        return RESULT_OK;
    case PA_ADDRESS_NUMBER:
        m_targets.SetThruAllowed(UserChannelCount() < 2);
        // In this mode the address may be typed without its word, so the word is added to the
        // command line. The token is already the first address, which is why it goes on to the
        // list at once, unlike in PA_ADDRESS_WORD.
        m_owner->AppendWord(CommandKeyword(KW_Address));
        m_owner->SetParserState(STATE_ADDRESS, 0);
        m_subState = PA_ADDRESSES;
        return HandleToken(token);
    case PA_ADDRESSES:
        return Addresses(token);
    case PA_FIXTURE_CHANNEL:
        return FixtureChannel(token);
    case PA_AFTER_PART:
        // Runs on the token after the part number, which the channel table then reads.
        m_owner->SetReusableLength(0);
        m_subState = PA_CHANNEL_TABLE;
        return HandleToken(token);
    case PA_OFFSET:
        return Offset(token);
    case PA_INTERFACE:
        return Interface(token);
    case PA_MANUFACTURER:
        return Manufacturer(token);
    case PA_MODEL:
        return Model(token);
    case PA_DELETE:
        Action().Fields().operation = CommandActionC::OP_DELETE;
        // Delete after channels or addresses ends the command: nothing but Enter may follow.
        m_subState = PA_ENTER;
        return RESULT_OK;
    case PA_DELETE_FIRST:
        SetPatchEdit();
        // Set before the addresses are read, because Addresses fills in OP_TARGET_ONLY when no
        // operation is set yet. In address mode, Delete followed by 5 thus stays a delete.
        Action().Fields().operation = CommandActionC::OP_DELETE;
        return Step(kPatchAfterDelete, token);
    case PA_INVERT_PAN:
    case PA_INVERT_TILT:
        m_owner->SetPromptTopic(PROMPT_INVERT);
        (m_subState == PA_INVERT_PAN ? options.invertPan : options.invertTilt) = 1;
        // Leads to the channel table even when the word came from an address table, so further
        // settings can follow.
        m_subState = PA_CHANNEL_TABLE;
        return RESULT_OK;
    case PA_SWAP:
        m_owner->SetPromptTopic(PROMPT_SWAP);
        options.swap = 1;
        m_subState = PA_CHANNEL_TABLE;
        return RESULT_OK;
    case PA_PART:
        return Part(token);
    case PA_END:
        // Enter itself gets here: its table rows and PA_ENTER hand the token on, so no further
        // token is needed to complete the command.
        m_complete = true;
        return RESULT_OK;
    case PA_ENTER:
        if (!IsWord(token, KW_ENTER))
            return RESULT_SYNTAX;
        m_subState = PA_END;
        return HandleToken(token);
    case PA_PROPORTION:
        return Proportion(token);
    case PA_CURVE_WORD:
    case PA_CURVE:
        return Curve(token);
    case PA_WHEEL_PARAMETER:
        return WheelParameter(token);
    case PA_WHEEL_VALUE:
        return WheelValue(token);
    case PA_WHEEL_TABLE:
        return Step(kPatchWheelValue, token);
    case PA_DOUBLING:
        return Doubling(token);
    case PA_LAMP:
        // Lamp_Control is used up by its row, so the text stored is the word after it; the other
        // lamp words are handed on and stored themselves.
        CommandTokenListC::SetText(options.fixtureCommand, token->text);
        m_subState = PA_ENTER;
        return RESULT_OK;
    case PA_LABEL_WORD:
        return LabelWord(token);
    case PA_LABEL_TEXT:
        return LabelText(token);
    default:
        return RESULT_SYNTAX;
    }
}

std::int32_t PatchStateC::Start(ParserToken* token)
{
    m_owner->GetParsedCommand()->Selection().replaceSelection = true;
    const std::int32_t channels = UserChannelCount();
    m_targets.Reset();
    // The list is configured from scratch, since an earlier command may have left it set up for a
    // curve.
    m_targets.Configure(-1.0, TargetType::ADDRESS, true);
    // A range of addresses only for fewer than two channels.
    m_targets.SetThruAllowed(channels < 2);
    m_targets.SetPlusAllowed(true);
    m_targets.SetThruAfterPart(true);
    // With channels selected the start table is skipped, and the first token is read as a setting
    // for those channels.
    if (channels == 0)
        return Step(kPatchStart, token);
    m_subState = PA_CHANNEL_TABLE;
    return HandleToken(token);
}

std::int32_t PatchStateC::TypedChannels(ParserToken* token)
{
    m_owner->MarkReusable(token->text);
    m_selection.SetMainSelection(true);
    const std::int32_t result = m_selection.HandleToken(token);
    if (!ChildDone(result))
        // A refused channel word is left to the user to mend.
        return RESULT_OK;
    // Result 1 means the token was not part of the selection. If that happens on the at sign,
    // Finish hands it to the channel table, whose row leads on to the addresses. With result 4 the
    // token was used up, and the table waits for the next one.
    if (result == RESULT_PART_DONE)
        m_owner->SetReusableLength(0);
    return Finish(token, PA_CHANNEL_TABLE, result);
}

std::int32_t PatchStateC::Addresses(ParserToken* token)
{
    // Noted before the child sees the token, because a handler may change the text in place.
    const bool enter = IsWord(token, KW_ENTER);
    const std::int32_t result = m_targets.HandleToken(token);
    if (!ChildDone(result) && result != RESULT_NOTHING)
        return result;
    SelectionListC numbers;
    numbers.Assign(&m_targets.GetNumbers());
    // Ending without an address is recorded as address 0. The minimum is lowered first, so that 0
    // lies within the list's range.
    if (result == RESULT_NOTHING) {
        numbers.SetMinimum(0.0);
        NumberLists::Add(numbers, 0.0);
    }
    CommandActionC& action = Action();
    // The same numbers go into two lists, the patch list and the action's targets. Code that
    // changes one later has to change the other, as Doubling does.
    Tokens().PatchList().Assign(&numbers);
    action.TargetNumbers().Assign(&numbers);
    ContextC* context = GetContext();
    // Address mode marks a command without an operation as target only, but leaves an earlier
    // Delete in place.
    if (context != nullptr && context->GetKind() == MODE_ADDRESS
        && action.Fields().operation == CommandActionC::OP_NONE)
        action.Fields().operation = CommandActionC::OP_TARGET_ONLY;
    action.Fields().targetType = TargetType::ADDRESS;
    action.ReplaceTarget(m_targets.GetIdentity());
    const bool channels = UserChannelCount() > 0;
    // Addresses ended by Enter with no channels selected do not set the edit flag here; with any
    // other ending token they do.
    if (!channels && !enter)
        SetPatchEdit();
    // When the child did not use the token, Finish gives it to the chosen table, so an Enter that
    // closes the addresses also completes the command.
    return Finish(token, channels ? PA_ADDRESS_TABLE : PA_ADDRESS_TABLE_ALONE, result);
}

std::int32_t PatchStateC::FixtureChannel(ParserToken* token)
{
    m_owner->SetPromptTopic(PROMPT_CHANNEL);
    // The sub-state stays the same, so the channel number is read by this handler too.
    if (IsWord(token, KW_AT_SIGN) || IsWord(token, KW_Chan)) {
        CopyCommandText(token->text, COMMAND_WORD_SIZE, CommandKeyword(KW_Chan));
        return RESULT_OK;
    }
    double value = 0.0;
    // An unfinished number counts as accepted and stores nothing; the same sub-state sees it again
    // with more digits.
    if (const std::int32_t result = ChannelNumber(token, value); result != RESULT_OK)
        return result == NOT_YET ? RESULT_OK : result;
    Tokens().Options().patchChannel = static_cast<std::int32_t>(value);
    m_subState = PA_ENTER;
    return RESULT_OK;
}

std::int32_t PatchStateC::Offset(ParserToken* token)
{
    const double value = ReadWhole(token);
    if (value == -2.0)
        return RESULT_SYNTAX;
    // The length is tested while digits are still coming in, so a sixth one is refused at once.
    // The lower limit waits for the finished number.
    if (std::strlen(token->text) > OFFSET_DIGITS)
        return RESULT_OUT_OF_RANGE;
    if (!token->complete)
        return RESULT_OK;
    if (value < 1.0)
        return RESULT_OUT_OF_RANGE;
    Tokens().Options().addressOffset = static_cast<std::int32_t>(value);
    m_subState = PA_ENTER;
    return RESULT_OK;
}

std::int32_t PatchStateC::Interface(ParserToken* token)
{
    m_owner->SetPromptTopic(PROMPT_INTERFACE);
    // The word Interface alone picks nothing and keeps the sub-state, so one of the four names
    // below has to follow. Those names also arrive here directly from the tables.
    if (IsWord(token, KW_Interface)) {
        m_owner->SetParserState(STATE_INTERFACE, 0);
        return RESULT_OK;
    }
    struct InterfaceWordC {
        CommandKeywordId word;
        std::int32_t value;
    };
    static constexpr InterfaceWordC words[] = {
        {KW_ACN, INTERFACE_ACN}, {KW_WDMX, INTERFACE_WDMX}, {KW_All, INTERFACE_ALL}, {KW_Offline, INTERFACE_OFFLINE}};
    for (const InterfaceWordC& word : words) {
        if (IsWord(token, word.word)) {
            Tokens().Options().outputProtocol = word.value;
            m_subState = PA_ENTER;
            return RESULT_OK;
        }
    }
    return RESULT_SYNTAX;
}

std::int32_t PatchStateC::Manufacturer(ParserToken* token)
{
    m_owner->SetPromptTopic(PROMPT_FIXTURE_TYPE);
    m_owner->SetParserState(STATE_FIXTURE_TYPE, 0);
    // Type only opens the choice; the manufacturer's name is then read in this same sub-state.
    if (IsWord(token, KW_Type))
        return RESULT_OK;
    IShowDataC* show = m_owner->GetShowData();
    FixtureDescListC* library = show == nullptr ? nullptr : show->GetFixtureLibrary();
    std::string name = token->text;
    if (library == nullptr || !library->CompleteManufacturerName(name))
        return RESULT_SYNTAX;
    CopyCommandText(token->text, COMMAND_WORD_SIZE, name.c_str());
    // Model searches under this name, so it has to be stored before the sub-state moves on.
    CommandTokenListC::SetText(Tokens().Options().manufacturerName, name.c_str());
    m_subState = PA_MODEL;
    return RESULT_OK;
}

std::int32_t PatchStateC::Model(ParserToken* token)
{
    // A minus sign between manufacturer and model is skipped, and the model is still awaited.
    if (IsWord(token, KW_MINUS))
        return RESULT_OK;
    IShowDataC* show = m_owner->GetShowData();
    FixtureDescListC* library = show == nullptr ? nullptr : show->GetFixtureLibrary();
    std::string name = token->text;
    CommandTokenListC::OptionsC& options = Tokens().Options();
    if (library == nullptr || !library->CompleteModelName(options.manufacturerName.c_str(), name))
        return RESULT_SYNTAX;
    CopyCommandText(token->text, COMMAND_WORD_SIZE, name.c_str());
    CommandTokenListC::SetText(options.modelName, name.c_str());
    // Back to the channel table, so an address or another setting can follow the fixture type.
    m_subState = PA_CHANNEL_TABLE;
    return RESULT_OK;
}

std::int32_t PatchStateC::Part(ParserToken* token)
{
    CommandTokenListC::OptionsC& options = Tokens().Options();
    // A part of -1.0 means none was given yet, so a second Part is refused. The value is stored
    // only once the number is finished, which keeps its own digits from failing this test.
    if (options.part != -1.0)
        return RESULT_SYNTAX;
    double value = 0.0;
    if (const std::int32_t result = ChannelNumber(token, value); result != RESULT_OK)
        return result == NOT_YET ? RESULT_OK : result;
    options.part = value;
    m_subState = PA_AFTER_PART;
    return RESULT_OK;
}

std::int32_t PatchStateC::Proportion(ParserToken* token)
{
    m_owner->SetPromptTopic(PROMPT_PROPORTION);
    CommandTokenListC::OptionsC& options = Tokens().Options();
    // Without a number the proportion is 100. Enter is handed on to PA_ENTER and completes the
    // command, while Full and the at sign still wait for it.
    if (IsWord(token, KW_ENTER) || IsWord(token, KW_Full) || IsWord(token, KW_AT_SIGN)) {
        options.proportion = FULL_PROPORTION;
        m_subState = PA_ENTER;
        return IsWord(token, KW_ENTER) ? HandleToken(token) : RESULT_OK;
    }
    double value = 0.0;
    if (!IsDigitsWord(token->text))
        return RESULT_SYNTAX;
    // The limit itself passes: 201 is taken and 202 is refused, even before the number is
    // finished.
    if (!ReadNumber(token->text, value) || value > HIGHEST_PROPORTION)
        return RESULT_OUT_OF_RANGE;
    if (!token->complete)
        return RESULT_OK;
    // Waits for the finished number, since a 5 may still become 55. A lone 0 stays 0, and 05 has
    // two characters and stays 5. The token's text is extended as well, so it shows the value that
    // is stored.
    if (std::strlen(token->text) == 1 && value >= 1.0) {
        // A single digit means tens: 5 is 50.
        std::strcat(token->text, "0");
        value *= 10.0;
    }
    options.proportion = static_cast<std::int32_t>(value);
    m_subState = PA_ENTER;
    return RESULT_OK;
}

std::int32_t PatchStateC::Curve(ParserToken* token)
{
    // Reusing the address list is possible because Addresses has already copied its numbers into
    // the command, and after a curve only Enter is accepted, so no addresses can follow.
    if (m_subState == PA_CURVE_WORD) {
        // The curve list is set up when "Curve" is taken; the next token is
        // the curve's.
        m_targets.Reset();
        m_targets.Configure(-1.0, TargetType::CURVE, false);
        m_targets.SetNoCurrent(true);
        m_targets.SetMustExist(true);
        m_targets.SetPlusAllowed(true);
        m_targets.SetThruAfterPart(true);
        m_targets.SetThruAllowed(false);
        m_subState = PA_CURVE;
        return RESULT_OK;
    }
    const std::int32_t result = m_targets.HandleToken(token);
    // Curve without a number is stored as -2.0, which keeps it apart from a real curve number.
    // While the child wants more input, or on an error, its answer is returned and the curve is
    // left alone.
    if (result == RESULT_NOTHING)
        Action().Fields().curve = -2.0;
    else if (ChildDone(result))
        Action().Fields().curve = m_targets.GetIdentity().number;
    else
        return result;
    return Finish(token, PA_ENTER, result);
}

std::int32_t PatchStateC::WheelParameter(ParserToken* token)
{
    IShowDataC* show = m_owner->GetShowData();
    const ParameterTypeTableC* table = show == nullptr ? nullptr : show->GetParameterTypeTable();
    const ParameterTypeC* parameter = table == nullptr ? nullptr : table->FindByName(token->text, 10, 1);
    if (parameter == nullptr)
        return RESULT_SYNTAX;
    // The parameter's id is kept, and the next token has to name the wheel value that belongs with
    // it.
    Tokens().Options().wheelParameter = parameter->GetId();
    m_subState = PA_WHEEL_VALUE;
    return RESULT_OK;
}

std::int32_t PatchStateC::WheelValue(ParserToken* token)
{
    SetPatchEdit();
    CommandTokenListC::OptionsC& options = Tokens().Options();
    // Enter in place of a name clears the stored member and goes through PA_ENTER to complete the
    // command.
    if (IsWord(token, KW_ENTER)) {
        options.wheelMemberName.clear();
        m_subState = PA_ENTER;
        return HandleToken(token);
    }
    IShowDataC* show = m_owner->GetShowData();
    FixtureDescListC* library = show == nullptr ? nullptr : show->GetFixtureLibrary();
    const WheelDescC* member = library == nullptr ? nullptr : library->FindWheelMember(token->text);
    if (member == nullptr)
        return RESULT_SYNTAX;
    // The library's spelling replaces what was typed, both in the token and in the options.
    CopyCommandText(token->text, COMMAND_WORD_SIZE, member->GetName());
    CommandTokenListC::SetText(options.wheelMemberName, member->GetName());
    CommandActionC& action = Action();
    // With a target already set, such as addresses, or with channels selected, the wheel value is
    // a setting for them and Enter must follow. Otherwise the library description becomes the
    // target and may still be labelled.
    if (action.Fields().targetType != 0 || UserChannelCount() > 0) {
        m_subState = PA_ENTER;
    } else {
        action.Fields().targetType = LIBRARY_DESCRIPTION;
        m_subState = PA_WHEEL_TABLE;
    }
    return RESULT_OK;
}

std::int32_t PatchStateC::Doubling(ParserToken* token)
{
    CommandTokenListC::OptionsC& options = Tokens().Options();
    if (IsWord(token, KW_A)) {
        options.addressMode = DOUBLING_A;
    } else if (IsWord(token, KW_B)) {
        options.addressMode = DOUBLING_B;
        // The B half lies the show's doubling offset above the addresses.
        IShowDataC* show = m_owner->GetShowData();
        const double offset = show == nullptr || show->GetSystemSettings() == nullptr
            ? 0.0
            : show->GetSystemSettings()->GetDimmerDoublingOffset();
        CommandActionC& action = Action();
        // Both copies of the addresses are raised by the same amount, or they would no longer
        // agree. With an offset of 1000, addresses 5 and 6 become 1005 and 1006. New lists are
        // built and assigned afterwards, so the numbers being read do not change during the loop.
        for (SelectionListC* list : {&Tokens().PatchList(), &action.TargetNumbers()}) {
            SelectionListC raised;
            raised.SetMinimum(list->GetMinimum());
            for (double number : NumberLists::Numbers(*list))
                NumberLists::Add(raised, number + offset);
            list->Assign(&raised);
        }
        TObjectId target = action.GetTarget();
        // A target number of -1.0 means no number and must not be raised; any other value moves
        // with the lists.
        if (target.number != -1.0) {
            target.number += offset;
            action.ReplaceTarget(target);
        }
    } else if (IsWord(token, KW_Undouble)) {
        options.addressMode = DOUBLING_UNDOUBLE;
    } else {
        return RESULT_SYNTAX;
    }
    // From here the table for addresses alone is used, even when channels were selected.
    m_subState = PA_ADDRESS_TABLE_ALONE;
    return RESULT_OK;
}

std::int32_t PatchStateC::LabelWord(ParserToken* token)
{
    if (!IsWord(token, KW_ENTER))
        m_owner->SetParserState(CommandLineC::STATE_LABEL_TEXT, 0);
    // The token is the word that led here, not the label's text; the text starts with the next
    // token.
    for (const PatchLabelWordC& word : kPatchLabelWords) {
        if (IsWord(token, word.word)) {
            Action().Fields().labelKind = word.mode;
            m_owner->SetPromptTopic(word.prompt);
            m_subState = PA_LABEL_TEXT;
            return RESULT_OK;
        }
    }
    return RESULT_SYNTAX;
}

std::int32_t PatchStateC::LabelText(ParserToken* token)
{
    CommandActionC& action = Action();
    if (IsWord(token, KW_ENTER)) {
        m_owner->SetParserState(STATE_LABEL_DONE, 0);
        const std::int32_t mode = action.Fields().labelKind;
        // Text1 to Text4 are turned into names only now, when the whole text is known: a leading
        // digit or a space can be judged correctly only on the joined words. Label and Notes keep
        // their text as typed.
        if (mode != LABEL_MODE_LABEL && mode != LABEL_MODE_NOTES)
            action.SetLabel(MakeName(action.GetLabel()).c_str());
        m_subState = PA_END;
        // Set here directly, because this Enter is not handed on to PA_END.
        m_complete = true;
        return RESULT_OK;
    }
    // An unfinished number would otherwise be added once per digit: typing 12 would append 1 and
    // then 12.
    if (!token->complete)
        return RESULT_OK;
    return AppendActionLabelWord(action, token->text) ? RESULT_OK : RESULT_SYNTAX;
}
