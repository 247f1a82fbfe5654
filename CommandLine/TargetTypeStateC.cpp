/*
 * Turns the tokens of a target into a type, an identity and a list of numbers. The start table
 * picks a sub-state from the first word, that sub-state prepares m_targets through SetUpFor, and
 * later tokens pass through SUB_AFTER_TYPE into SUB_LIST, where m_targets reads them and its
 * result is copied into m_part. Input without a type word goes through FromContext, which finds a
 * type, writes its word into the command text and feeds the same token in again. The list options
 * and the two owner switches outlive Reset, so an owner needs to set them only once.
 */
#include "CommandLine/TargetTypeStateC.h"

#include "CommandLine/CommandLineC.h"
#include "CommandLine/CommandText.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "Text/CommandKeywords.h"

namespace {

// The four palette words share one sub-state, which works out the kind from the token text again.
// Next, Last, Enter and a bare number carry no type, so they go to the context; Part and Step
// first try a type that was preset.
constexpr KeywordRow kTargetTypeStart[] = {
    {KW_Cue, TargetTypeStateC::SUB_CUE, true, 0, -1, 0},
    {KW_Group, TargetTypeStateC::SUB_GROUP, true, 0, -1, 0},
    {KW_Preset, TargetTypeStateC::SUB_PRESET, true, 0, -1, 0},
    {KW_Color_Palette, TargetTypeStateC::SUB_PALETTE, true, 0, -1, 0},
    {KW_Focus_Palette, TargetTypeStateC::SUB_PALETTE, true, 0, -1, 0},
    {KW_Beam_Palette, TargetTypeStateC::SUB_PALETTE, true, 0, -1, 0},
    {KW_Intensity_Palette, TargetTypeStateC::SUB_PALETTE, true, 0, -1, 0},
    {KW_Sub, TargetTypeStateC::SUB_SUB, true, 0, -1, 0},
    {KW_Effect, TargetTypeStateC::SUB_EFFECT, true, 0, -1, 0},
    {KW_Macro, TargetTypeStateC::SUB_MACRO, true, 0, -1, 0},
    {KW_Snapshot, TargetTypeStateC::SUB_SNAPSHOT, true, 0, -1, 0},
    {KW_Curve, TargetTypeStateC::SUB_CURVE, true, 0, -1, 0},
    {KW_Park, TargetTypeStateC::SUB_PARK, false, 0, -1, 0},
    {KW_Patch, TargetTypeStateC::SUB_PATCH, false, 0, -1, 0},
    {KW_Event, TargetTypeStateC::SUB_EVENT, true, 0, -1, 0},
    {KW_Setup, TargetTypeStateC::SUB_SETUP, false, 0, -1, 0},
    {KW_Address, TargetTypeStateC::SUB_ADDRESS, true, 0, -1, 0},
    {KW_Dimmer, TargetTypeStateC::SUB_ADDRESS, true, 0, -1, 0},
    {KW_TOKEN_Next, TargetTypeStateC::SUB_FROM_CONTEXT, true, 0, -1, 0},
    {KW_TOKEN_Last, TargetTypeStateC::SUB_FROM_CONTEXT, true, 0, -1, 0},
    {KW_ENTER, TargetTypeStateC::SUB_FROM_CONTEXT, true, 0, -1, 0},
    {KW_TOKEN_NUMERICTYPE, TargetTypeStateC::SUB_FROM_CONTEXT, true, 0, -1, 0},
    {KW_Part, TargetTypeStateC::SUB_PART_WITHOUT_TYPE, true, 0, -1, 0},
    {KW_Step, TargetTypeStateC::SUB_PART_WITHOUT_TYPE, true, 0, -1, 0},
    KEYWORD_TABLE_END,
};

// The word a target type is written as; null for a type without one.
const char* TypeWord(std::int32_t type, double paletteKind)
{
    // Only FromContext asks for a word here. A relay has a word but no row in the start table, so
    // it is reached through the type of the command or the context, not by typing it first.
    switch (type) {
    case TargetType::CUE:
    case TargetType::NO_OBJECT:
        return CommandKeyword(KW_Cue);
    case TargetType::SUBMASTER:
        return CommandKeyword(KW_Sub);
    case TargetType::PALETTE:
        // The palette kind is a whole number held in a double, so exact comparison works; any
        // other value ends in null, which the caller turns into a syntax error.
        if (paletteKind == 1.0)
            return CommandKeyword(KW_Intensity_Palette);
        if (paletteKind == 2.0)
            return CommandKeyword(KW_Focus_Palette);
        if (paletteKind == 3.0)
            return CommandKeyword(KW_Color_Palette);
        if (paletteKind == 4.0)
            return CommandKeyword(KW_Beam_Palette);
        return nullptr;
    case TargetType::PRESET:
        return CommandKeyword(KW_Preset);
    case TargetType::GROUP:
        return CommandKeyword(KW_Group);
    case TargetType::EFFECT:
        return CommandKeyword(KW_Effect);
    case TargetType::MACRO:
        return CommandKeyword(KW_Macro);
    case TargetType::ADDRESS:
        return CommandKeyword(KW_Address);
    case TargetType::EVENT:
        return CommandKeyword(KW_Event);
    case TargetType::SNAPSHOT:
        return CommandKeyword(KW_Snapshot);
    case TargetType::CURVE:
        return CommandKeyword(KW_Curve);
    case TargetType::RELAY:
        return CommandKeyword(KW_Relay);
    default:
        return nullptr;
    }
}

} // namespace

TargetTypeStateC::TargetTypeStateC(CommandLineC* owner)
    : ParserStateC(owner)
    , m_targets(owner)
{
    Reset();
}

// The order matters: the options are applied after the list's own reset, so that they are in force
// for the next target. m_options itself is kept.
void TargetTypeStateC::Reset()
{
    ParserStateC::Reset();
    m_targets.Reset();
    ApplyListOptions();
    m_part.Reset();
    m_subState = SUB_START;
}

void TargetTypeStateC::SetListOptions(const TargetListOptionsC& options)
{
    m_options = options;
    ApplyListOptions();
}

void TargetTypeStateC::ApplyListOptions()
{
    m_targets.SetMustExist(m_options.mustExist);
    m_targets.SetThruAllowed(m_options.thruAllowed);
    m_targets.SetPlusAllowed(m_options.plusAllowed);
    m_targets.SetThruAfterPart(m_options.thruAfterPart);
    // Unlike the four options above, this one is only ever switched on. A false leaves the list's
    // present setting alone.
    if (m_options.firstPart)
        m_targets.SetFirstPart(true);
}

// The list field doubles as the palette kind: Color Palette gives 3.0, while a cue or group gives
// -1.0 whatever kind was passed in. The token is not read, which is why BeginNumbers may pass
// null.
std::int32_t TargetTypeStateC::SetUpFor(std::int32_t type, double paletteKind, ParserToken* token)
{
    m_targets.Configure(type == TargetType::PALETTE ? paletteKind : -1.0, type, false);
    m_part.type = type;
    m_part.identity.list = type == TargetType::PALETTE ? paletteKind : -1.0;
    m_subState = SUB_AFTER_TYPE;
    (void)token;
    return RESULT_OK;
}

// Leaves the sub-state and m_targets alone, so a type word can still follow. A leading Part or
// Step picks this type up in SUB_PART_WITHOUT_TYPE.
void TargetTypeStateC::PresetType(std::int32_t type, double paletteKind)
{
    m_part.type = type;
    m_part.identity.list = type == TargetType::PALETTE ? paletteKind : -1.0;
}

// The next token arrives in SUB_AFTER_TYPE, so a type word that repeats the type is still accepted
// before the numbers.
void TargetTypeStateC::BeginNumbers(std::int32_t type, double paletteKind)
{
    SetUpFor(type, paletteKind, nullptr);
}

std::int32_t TargetTypeStateC::TakeSpecial(std::int32_t type, ParserToken* token)
{
    // The owner has to opt in; otherwise these words are out of place, as they would be for a
    // command that needs a numbered object.
    if (!m_acceptsSpecial)
        return RESULT_SYNTAX;
    m_part.type = type;
    // The target counts as number 1 of its type, and numbers left from an earlier target are
    // dropped.
    m_part.identity.Set(1.0, -1.0);
    m_part.numbers.Clear();
    (void)token;
    return RESULT_PART_DONE;
}

void TargetTypeStateC::PalettePrompt()
{
    ContextC* context = GetContext();
    if (m_livePrompts && context != nullptr && context->GetKind() == ContextC::KIND_LIVE)
        m_owner->SetParserState(PROMPT_PALETTE, 0);
}

// The type is looked for in the command's action first, then in the kind of the context. With
// neither, it stays 0. The token that led here is not used up by this search; it is handed on as
// the first one for the number list.
std::int32_t TargetTypeStateC::FromContext(ParserToken* token)
{
    ContextC* context = GetContext();
    ParsedCommandC* command = m_owner->GetParsedCommand();
    std::int32_t type = command != nullptr ? command->Action().Fields().targetType : 0;
    if (type == 0 && context != nullptr)
        type = context->GetKind();
    const TObjectId current = context != nullptr ? context->GetCurrentTarget() : TObjectId();
    double paletteKind = -1.0;
    if (type == TargetType::PALETTE) {
        // A palette kind already in the part wins over that of the current target. With list 2.0
        // in the part and a colour palette current, the number is read as a focus palette.
        paletteKind = m_part.identity.list > 0.0 ? m_part.identity.list : current.list;
        // Written as a negated range so that a NaN kind is refused too. A part that already holds
        // a number is refused as well.
        if (!(paletteKind >= 1.0 && paletteKind <= 4.0) || m_part.identity.number > 0.0)
            return RESULT_SYNTAX;
    }
    // A context without an object of its own is read as one for cues, so a bare 5 becomes "Cue 5".
    if (type == TargetType::NO_OBJECT)
        type = TargetType::CUE;
    const char* word = TypeWord(type, paletteKind);
    if (word == nullptr)
        return RESULT_SYNTAX;
    // Must follow the palette checks, which read the old identity. SetUpFor then replaces the list
    // field, and the number list overwrites the whole identity once it has taken the token.
    m_part.identity = current;
    m_owner->AppendWord(word);
    SetUpFor(type, paletteKind, token);
    // SetUpFor has moved the sub-state to SUB_AFTER_TYPE, so this call goes on to the number list
    // and does not come back here.
    const std::int32_t result = HandleToken(token);
    // A refused number takes the type word back out of the text.
    if (result != RESULT_OK && !ChildDone(result) && result != RESULT_NOTHING)
        m_owner->TakeLastWord();
    return result;
}

std::int32_t TargetTypeStateC::HandleToken(ParserToken* token)
{
    switch (m_subState) {
    case SUB_START:
        return Step(kTargetTypeStart, token);
    case SUB_CUE:
        return SetUpFor(TargetType::CUE, -1.0, token);
    case SUB_GROUP:
        return SetUpFor(TargetType::GROUP, -1.0, token);
    case SUB_PRESET:
        PalettePrompt();
        return SetUpFor(TargetType::PRESET, -1.0, token);
    case SUB_SUB:
        return SetUpFor(TargetType::SUBMASTER, -1.0, token);
    case SUB_EFFECT:
        return SetUpFor(TargetType::EFFECT, -1.0, token);
    case SUB_MACRO:
        return SetUpFor(TargetType::MACRO, -1.0, token);
    case SUB_SNAPSHOT:
        m_owner->SetParserState(PROMPT_SNAPSHOT, 0);
        return SetUpFor(TargetType::SNAPSHOT, -1.0, token);
    case SUB_PARK:
        return TakeSpecial(TargetType::PARK, token);
    case SUB_EVENT:
        // An event needs the same permission as park, patch and setup, but goes on to read a
        // number.
        if (!m_acceptsSpecial)
            return RESULT_SYNTAX;
        return SetUpFor(TargetType::EVENT, -1.0, token);
    case SUB_SETUP:
        return TakeSpecial(TargetType::SETUP, token);
    case SUB_PATCH:
        return TakeSpecial(TargetType::PATCH, token);
    case SUB_ADDRESS:
        m_owner->SetParserState(PROMPT_ADDRESS, 0);
        return SetUpFor(TargetType::ADDRESS, -1.0, token);
    case SUB_CURVE:
        return SetUpFor(TargetType::CURVE, -1.0, token);
    case SUB_AFTER_TYPE:
        // Takes the type word itself, and any repeat of it, without leaving this sub-state. The
        // first token that is something else switches to the list and is handled there at once, so
        // it isn't lost. For palettes the kind must match too.
        if (MatchesTargetType(token, m_part.type, m_part.type == TargetType::PALETTE ? m_part.identity.list : 0.0))
            return RESULT_OK;
        m_subState = SUB_LIST;
        return HandleToken(token);
    case SUB_PALETTE: {
        double kind = 0.0;
        // Confirms that the word is a palette and yields its kind, 1 to 4, which SetUpFor stores
        // in the list field.
        if (TargetTypeOfWord(token->text, kind) != TargetType::PALETTE || kind < 1.0 || kind > 4.0)
            return RESULT_SYNTAX;
        PalettePrompt();
        return SetUpFor(TargetType::PALETTE, kind, token);
    }
    case SUB_FROM_CONTEXT:
        return FromContext(token);
    case SUB_PART_WITHOUT_TYPE:
        // A preset type makes "Part 3" refer to that type without asking the context. With no
        // type, the same token is handled again as context input.
        if (m_part.type != 0) {
            SetUpFor(m_part.type, m_part.identity.list, token);
            return HandleToken(token);
        }
        m_subState = SUB_FROM_CONTEXT;
        return HandleToken(token);
    case SUB_LIST: {
        const std::int32_t result = m_targets.HandleToken(token);
        // Copied after each token, whatever the result, so GetPart follows the list even while a
        // target is half read.
        m_part.identity = m_targets.GetIdentity();
        m_part.numbers.Assign(&m_targets.GetNumbers());
        return result;
    }
    default:
        return RESULT_SYNTAX;
    }
}
