/*
 * Turns the words after a channel selection into one LevelSpecC, one token per call of
 * HandleToken. Parameter words are tried first and collect parameter ids; then kLevelTable or a
 * number picks a sub-state, whose case records the kind and value in m_level. References to stored
 * targets run through m_targets, and its identity and numbers are copied into m_level once the
 * list is done. m_atTyped and m_flag2 carry a typed "@" and a pending minus from one token to the
 * next.
 */
#include "CommandLine/LevelStateC.h"

#include <cstring>
#include <set>

#include "CommandLine/CommandLineC.h"
#include "CommandLine/CommandText.h"
#include "Engine/Context/CommandTokenListC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/SelectionSetC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/ParameterCategories.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Objects/UserSettingsC.h"
#include "ShowDataObjects/Patch/ParameterDataFunctions.h"

namespace {

using Level = LevelStateC;

// Sets handleAgain, so the keyword that selects a sub-state goes through HandleToken once more and
// that sub-state's case acts on the same word. A mode of 0 leaves the row open to any target type.
constexpr KeywordRow LevelRow(CommandKeywordId keyword, std::int32_t next, std::int32_t mode = 0)
{
    return {keyword, next, true, mode, -1, 0};
}

constexpr KeywordRow kLevelTable[] = {
    LevelRow(KW_Level, Level::SUB_LEVEL),
    LevelRow(KW_Plus_10, Level::SUB_PLUS_10),
    LevelRow(KW_Minus_10, Level::SUB_MINUS_10),
    LevelRow(KW_Full, Level::SUB_FULL),
    LevelRow(KW_Home, Level::SUB_HOME),
    LevelRow(KW_Out, Level::SUB_OUT),
    LevelRow(KW_Next, Level::SUB_NEXT),
    LevelRow(KW_Last, Level::SUB_LAST),
    LevelRow(KW_Min, Level::SUB_MIN),
    LevelRow(KW_SLASH, Level::SUB_PROPORTIONAL),
    LevelRow(KW_PLUS, Level::SUB_PLUS),
    LevelRow(KW_MINUS, Level::SUB_MINUS),
    LevelRow(KW_Preset, Level::SUB_TARGET_WORD),
    LevelRow(KW_Intensity_Palette, Level::SUB_TARGET_WORD),
    LevelRow(KW_Focus_Palette, Level::SUB_TARGET_WORD),
    LevelRow(KW_Color_Palette, Level::SUB_TARGET_WORD),
    LevelRow(KW_Beam_Palette, Level::SUB_TARGET_WORD),
    LevelRow(KW_Cue, Level::SUB_TARGET_WORD),
    LevelRow(KW_Sub, Level::SUB_TARGET_WORD),
    LevelRow(KW_CueOnly, Level::SUB_CUE_ONLY, TargetType::CUE),
    LevelRow(KW_Track, Level::SUB_TRACK, TargetType::CUE),
    LevelRow(KW_Select_Manual, Level::SUB_SELECT_MANUAL, TargetType::NO_OBJECT),
    LevelRow(KW_ENTER, Level::SUB_ENTER),
    KEYWORD_TABLE_END,
};

constexpr std::int32_t INTENSITY = 1;
constexpr std::int32_t CURVE_MODE = TargetType::CURVE;
constexpr std::int32_t TRACK_MODE_TRACK = 1;
constexpr std::int32_t TRACK_MODE_CUE_ONLY = 2;
// Which user fader setting.
constexpr std::int32_t SETTING_LEVEL = 0;
constexpr std::int32_t SETTING_PLUS = 1;
constexpr std::int32_t SETTING_MINUS = 2;

bool IsDigitChar(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

LevelStateC::LevelStateC(CommandLineC* owner)
    : ParserStateC(owner)
    , m_targets(owner)
{
    Reset();
}

// Empties m_level as well, so the owner must have used the record before calling this.
void LevelStateC::Reset()
{
    ParserStateC::Reset();
    m_targets.Reset();
    m_subState = SUB_START;
    m_echoEnter = true;
    m_anyTargetType = false;
    m_level.Reset();
    m_atTyped = false;
    m_flag2 = false;
    m_noDefaultParameter = false;
}

std::int32_t LevelStateC::HandleToken(ParserToken* token)
{
    std::int32_t result = RESULT_OK;
    ParsedCommandC* command = m_owner != nullptr ? m_owner->GetParsedCommand() : nullptr;
    switch (m_subState) {
    case SUB_START:
        // Without a default parameter a number may open the level, and only SUB_PARAMETERS tests
        // for numbers.
        if (m_noDefaultParameter) {
            m_subState = SUB_PARAMETERS;
            return HandleToken(token);
        }
        // RESULT_SYNTAX here only means that the word is no parameter, category or "@", so the
        // keyword table gets its turn; other results, such as RESULT_PARAMETER_TWICE, are final.
        result = HandleParameterWord(token);
        return result == RESULT_SYNTAX ? Step(kLevelTable, token) : result;
    case SUB_PARAMETERS:
        result = HandleParameterWord(token);
        if (result != RESULT_SYNTAX)
            return result;
        if (IsNumericWord(token->text)) {
            m_subState = SUB_VALUE;
            return HandleToken(token);
        }
        // A word that fits nowhere is no error at this point: it ends the state, and
        // RESULT_PART_DONE leaves the token to the owner.
        result = Step(kLevelTable, token);
        return result == RESULT_SYNTAX ? RESULT_PART_DONE : result;
    case SUB_VALUE:
        return HandleValue(token);
    case SUB_OUT:
        // The default parameter comes first because it may append "@", which has to stand before
        // the echoed word.
        AddDefaultParameter();
        m_level.kind = LevelSpecC::KIND_OUT;
        m_level.levelGiven = true;
        // With the echo off, or for a refed token, the word stays as it is and counts as consumed.
        if (m_echoEnter && token->inputKind != CommandLineC::INPUT_REFEED) {
            EchoAsEnter(token);
            return RESULT_PART_DONE;
        }
        return RESULT_LAST_TOKEN;
    case SUB_HOME:
        // Home without parameters does not fall back to intensity; it takes the non-intensity
        // parameter types in use in the show.
        if (!m_noDefaultParameter && m_level.parameters.empty() && m_owner != nullptr) {
            std::set<int> types;
            ForEachParameterTypeInUse(m_owner->GetShowData(), types, CATEGORY_FILTER_NON_INTENSITY);
            m_level.parameters.insert(types.begin(), types.end());
        }
        return Given(LevelSpecC::KIND_HOME, 0.0);
    case SUB_LEVEL:
        AddDefaultParameter();
        return Given(LevelSpecC::KIND_ABSOLUTE, UserLevelSetting(SETTING_LEVEL));
    case SUB_FULL:
        AddDefaultParameter();
        return Given(LevelSpecC::KIND_FULL, 0.0);
    case SUB_PLUS_10:
    case SUB_MINUS_10: {
        // Unlike Out, these ignore m_echoEnter: the token becomes Enter, so the result of Given is
        // dropped and RESULT_PART_DONE leaves that Enter to the owner.
        AddDefaultParameter();
        const bool plus = m_subState == SUB_PLUS_10;
        Given(plus ? LevelSpecC::KIND_PLUS : LevelSpecC::KIND_MINUS,
              UserLevelSetting(plus ? SETTING_PLUS : SETTING_MINUS));
        EchoAsEnter(token);
        return RESULT_PART_DONE;
    }
    case SUB_LAST:
        // Last and Next add no default parameter, so the record can complete with an empty
        // parameter set.
        m_level.kind = LevelSpecC::KIND_LAST;
        m_level.levelGiven = true;
        return RESULT_LAST_TOKEN;
    case SUB_NEXT:
        m_level.kind = LevelSpecC::KIND_NEXT;
        m_level.levelGiven = true;
        return RESULT_LAST_TOKEN;
    case SUB_MIN:
        AddDefaultParameter();
        m_level.kind = LevelSpecC::KIND_MIN;
        m_level.levelGiven = true;
        return RESULT_LAST_TOKEN;
    case SUB_PROPORTIONAL:
    case SUB_PLUS:
        AddDefaultParameter();
        // Only the kind is set now; levelGiven waits for the number, and HandleValue keeps a kind
        // that is already set.
        m_level.kind = m_subState == SUB_PLUS ? LevelSpecC::KIND_PLUS : LevelSpecC::KIND_PROPORTIONAL;
        m_subState = SUB_VALUE;
        return RESULT_OK;
    case SUB_MINUS:
        // The minus is only remembered, because its effect depends on the context and is settled
        // in HandleValue once the number is complete.
        m_flag2 = true;
        m_subState = SUB_VALUE;
        return RESULT_OK;
    case SUB_TRACK:
    case SUB_CUE_ONLY:
        // A parameter word clears m_atTyped, so "@" must have been typed after the last one.
        if (!m_atTyped)
            return RESULT_SYNTAX;
        if (command != nullptr)
            command->Tokens().Options().trackMode = m_subState == SUB_TRACK ? TRACK_MODE_TRACK : TRACK_MODE_CUE_ONLY;
        return Given(LevelSpecC::KIND_TRACK, 0.0);
    case SUB_ENTER:
        // Enter counts as a level after "@", or when the selection holds the non-intensity
        // category, which HandleParameterWord may have recorded there.
        if (!m_atTyped
            && (command == nullptr
                || command->Selection().parameterCategories.count(CATEGORY_FILTER_NON_INTENSITY) == 0))
            return RESULT_SYNTAX;
        Given(LevelSpecC::KIND_TRACK, 0.0);
        return RESULT_PART_DONE;
    case SUB_SELECT_MANUAL:
        // levelGiven stays false: the record completes with this flag and no level.
        m_level.selectManual = true;
        return RESULT_LAST_TOKEN;
    case SUB_TARGET_WORD:
        return HandleTargetWord(token);
    case SUB_TARGET:
        return HandleTarget(token);
    case SUB_TARGET_SETUP:
        m_targets.SetMustExist(true);
        m_targets.SetThruAllowed(true);
        m_targets.SetPlusAllowed(true);
        m_targets.SetThruAfterPart(true);
        m_subState = SUB_TARGET_LIST;
        // A token that matches the target type already chosen is consumed here; any other token is
        // the first one of the list.
        if (MatchesTargetType(token, m_level.targetType, m_level.targetList))
            return RESULT_OK;
        return HandleToken(token);
    case SUB_TARGET_LIST:
        return HandleTargetList(token);
    default:
        return RESULT_SYNTAX;
    }
}

std::int32_t LevelStateC::HandleParameterWord(ParserToken* token)
{
    ParsedCommandC* command = m_owner != nullptr ? m_owner->GetParsedCommand() : nullptr;
    IShowDataC* show = m_owner != nullptr ? m_owner->GetShowData() : nullptr;
    const ParameterTypeTableC* table = show != nullptr ? show->GetParameterTypeTable() : nullptr;

    if (SameWord(token->text, CommandKeyword(KW_AT_SIGN))) {
        // A repeated "@" is blanked and accepted, leaving the sub-state as it was.
        if (m_atTyped) {
            token->text[0] = '\0';
            return RESULT_OK;
        }
        // A bare "@" stands for intensity, so it is refused when the selection already names
        // intensity and no other parameter was given here.
        if (command != nullptr && command->Selection().parameterTypes.count(INTENSITY) != 0
            && m_level.parameters.empty())
            return RESULT_PARAMETER_TWICE;
        m_atTyped = true;
        m_subState = SUB_PARAMETERS;
        return RESULT_OK;
    }
    // Words starting with a digit are never looked up as names, which leaves "50" to the number
    // check in SUB_PARAMETERS.
    if (token->text[0] == '\0' || IsDigitChar(token->text[0]))
        return RESULT_SYNTAX;
    if (const ParameterTypeC* type = table != nullptr ? table->FindByName(token->text, CATEGORY_FILTER_ALL, 1)
                                                      : nullptr) {
        const std::int32_t id = type->GetId();
        // A parameter may be named once, counting both this record and the selection before it.
        if (m_level.parameters.count(id) != 0
            || (command != nullptr && command->Selection().parameterTypes.count(id) != 0))
            return RESULT_PARAMETER_TWICE;
        m_level.parameters.insert(id);
        m_atTyped = false;
        m_subState = SUB_PARAMETERS;
        return RESULT_OK;
    }
    if (const std::int32_t category = ParameterCategoryOfWord(token->text)) {
        // The category is also noted in the selection, where SUB_ENTER looks for it. Types that
        // are already in the record merge silently, unlike a parameter named twice.
        if (command != nullptr)
            command->Selection().parameterCategories.emplace(category, category);
        std::set<int> types;
        ForEachParameterTypeInUse(show, types, category);
        m_level.parameters.insert(types.begin(), types.end());
        m_atTyped = false;
        m_subState = SUB_PARAMETERS;
        return RESULT_OK;
    }
    return RESULT_SYNTAX;
}

// Runs for a number still being typed as well as for the finished one, so the checks at the top
// reject a bad number early; the value is stored only when the token is complete.
std::int32_t LevelStateC::HandleValue(ParserToken* token)
{
    double value = 0.0;
    if (!IsNumericWord(token->text))
        return RESULT_NOT_A_NUMBER;
    if (std::strlen(token->text) > MAX_LEVEL_CHARACTERS)
        return RESULT_SYNTAX;
    // A point typed first starts a fraction: while the digits after it are
    // still to come it reads as 0.
    const bool lonePoint = std::strcmp(token->text, ".") == 0;
    if (lonePoint && token->complete)
        return RESULT_NOT_A_NUMBER;
    if (!lonePoint && !ReadNumber(token->text, value))
        return RESULT_NOT_A_NUMBER;
    if (m_level.kind == LevelSpecC::KIND_NONE)
        m_level.kind = LevelSpecC::KIND_ABSOLUTE;
    ContextC* context = GetContext();
    const bool curveMode = context != nullptr && context->GetKind() == CURVE_MODE;
    // Tested before a single digit is scaled, which is enough, since 9 becomes at most 90.
    if (curveMode && (value < 0.0 || value > 100.0))
        return RESULT_LEVEL_RANGE;
    if (!token->complete)
        return RESULT_OK;
    // A single digit means tens: "5" becomes "50" in the token and 50 in value. "0", "05" and "5."
    // stay as typed. The scaling also applies after "+", "-" and "/".
    if (std::strlen(token->text) == 1 && token->text[0] >= '1' && token->text[0] <= '9') {
        std::strcat(token->text, "0");
        value *= 10.0;
    }
    // After "-" and "5", a curve context gets KIND_MINUS with 50, while other contexts keep the
    // kind and get -50. Clearing the flag keeps the minus from reaching a later number.
    if (m_flag2) {
        if (curveMode)
            m_level.kind = LevelSpecC::KIND_MINUS;
        else
            value = -value;
        m_flag2 = false;
    }
    AddDefaultParameter();
    return Given(m_level.kind, value);
}

std::int32_t LevelStateC::HandleTargetWord(ParserToken* token)
{
    double paletteKind = 0.0;
    const std::int32_t type = TargetTypeOfWord(token->text, paletteKind);
    // Unless the owner allows other types, Cue and Sub are refused here even though the table
    // lists them.
    if (!m_anyTargetType && type != TargetType::PALETTE && type != TargetType::PRESET)
        return RESULT_SYNTAX;
    m_level.targetType = type;
    // -1 marks a target without a palette kind, such as a preset.
    m_level.targetList = paletteKind > 0.0 ? paletteKind : -1.0;
    m_targets.Reset();
    m_targets.Configure(m_level.targetList, type, false);
    m_subState = SUB_TARGET;
    return RESULT_OK;
}

std::int32_t LevelStateC::HandleTarget(ParserToken* token)
{
    const bool next = SameWord(token->text, CommandKeyword(KW_TOKEN_Next)) || SameWord(token->text, CommandKeyword(KW_Next));
    const bool last = SameWord(token->text, CommandKeyword(KW_TOKEN_Last)) || SameWord(token->text, CommandKeyword(KW_Last));
    // Neither Next nor Last, so the token belongs to a number list; SUB_TARGET_SETUP prepares
    // m_targets and then sees the same token.
    if (!next && !last) {
        m_subState = SUB_TARGET_SETUP;
        return HandleToken(token);
    }
    m_level.kind = next ? LevelSpecC::KIND_TARGET_NEXT : LevelSpecC::KIND_TARGET_LAST;
    m_level.targetList = m_targets.GetIdentity().list;
    m_level.levelGiven = true;
    // Either spelling of the keyword is rewritten to the plain Next or Last text.
    CopyCommandText(token->text, COMMAND_WORD_SIZE, CommandKeyword(next ? KW_Next : KW_Last));
    return RESULT_LAST_TOKEN;
}

std::int32_t LevelStateC::HandleTargetList(ParserToken* token)
{
    const std::int32_t result = m_targets.HandleToken(token);
    // m_level takes the target only when the list reports that it is done; until then, and on
    // errors, it keeps what it had and the list's result passes through.
    if (result == RESULT_PART_DONE) {
        const TObjectId identity = m_targets.GetIdentity();
        m_level.kind = LevelSpecC::KIND_TARGET;
        m_level.targetType = m_targets.GetTargetType();
        m_level.targetNumber = identity.number;
        m_level.targetList = identity.list;
        m_level.numbers.Assign(&m_targets.GetNumbers());
        m_level.levelGiven = true;
    }
    return result;
}

// Does nothing once a parameter is present, so a second call adds neither a parameter nor another
// "@".
void LevelStateC::AddDefaultParameter()
{
    if (m_noDefaultParameter || !m_level.parameters.empty())
        return;
    m_level.parameters.insert(INTENSITY);
    if (!m_atTyped && m_owner != nullptr)
        m_owner->AppendWord(CommandKeyword(KW_AT_SIGN));
}

void LevelStateC::EchoAsEnter(ParserToken* token)
{
    // The word must be appended before the token is overwritten, or Enter would be echoed in its
    // place.
    if (m_owner != nullptr)
        m_owner->AppendWord(token->text);
    CopyCommandText(token->text, COMMAND_WORD_SIZE, CommandKeyword(KW_ENTER));
}

// Replaces a kind set earlier, so HandleValue passes the current kind back in to keep a plus or
// proportional level.
std::int32_t LevelStateC::Given(std::int32_t kind, double value)
{
    m_level.kind = kind;
    m_level.value = value;
    m_level.levelGiven = true;
    return RESULT_LAST_TOKEN;
}

double LevelStateC::UserLevelSetting(std::int32_t which) const
{
    ContextC* context = GetContext();
    const UserSettingsC* settings = context != nullptr ? context->GetUserSettings() : nullptr;
    // Without a context or user settings the built-in defaults apply; plus and minus share one
    // default step, and the sign comes from the level kind.
    if (settings == nullptr)
        return which == SETTING_LEVEL ? UserSettingsC::DEFAULT_LEVEL : UserSettingsC::DEFAULT_STEP;
    if (which == SETTING_PLUS)
        return settings->GetPlusStep();
    if (which == SETTING_MINUS)
        return settings->GetMinusStep();
    return settings->GetLevel();
}
