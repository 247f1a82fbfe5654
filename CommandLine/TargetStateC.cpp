/*
 * Reads the target of a command and the words that may follow it, up to Enter: an address level, a
 * label, snapshot contents, a storage mode or a copy destination. HandleToken sends each token to
 * the handler of the current sub-state, and two child states read the target and the destination.
 * What they find goes into the owner's parsed command, whose operation must already be set because
 * Target chooses its rules by it. A handler that meets a word it does not own changes the
 * sub-state and calls HandleToken again with the same token.
 */
#include "CommandLine/TargetStateC.h"

#include <cstring>
#include <vector>

#include "CommandLine/CommandAppliers.h"
#include "CommandLine/CommandLineC.h"
#include "CommandLine/CommandText.h"
#include "Engine/Context/CommandTokenListC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/TokenItemC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "Text/CommandKeywords.h"

namespace {

using TargetS = TargetStateC;

// All rows lead to one sub-state, so the table only admits the word; the target type itself comes
// from the part that m_targetType fills in.
constexpr KeywordRow kTargetStart[] = {
    {KW_Group, TargetS::SUB_TARGET, true, 0, -1, 0},
    {KW_Color_Palette, TargetS::SUB_TARGET, true, 0, -1, 0},
    {KW_Focus_Palette, TargetS::SUB_TARGET, true, 0, -1, 0},
    {KW_Beam_Palette, TargetS::SUB_TARGET, true, 0, -1, 0},
    {KW_Intensity_Palette, TargetS::SUB_TARGET, true, 0, -1, 0},
    {KW_Preset, TargetS::SUB_TARGET, true, 0, -1, 0},
    {KW_Effect, TargetS::SUB_TARGET, true, 0, -1, 0},
    {KW_Sub, TargetS::SUB_TARGET, true, 0, -1, 0},
    {KW_Macro, TargetS::SUB_TARGET, true, 0, -1, 0},
    {KW_Snapshot, TargetS::SUB_TARGET, true, 0, -1, 0},
    {KW_Curve, TargetS::SUB_TARGET, true, 0, -1, 0},
    {KW_Event, TargetS::SUB_TARGET, true, 0, -1, 0},
    {KW_Address, TargetS::SUB_TARGET, true, 0, -1, 0},
    {KW_Dimmer, TargetS::SUB_TARGET, true, 0, -1, 0},
    KEYWORD_TABLE_END,
};

// The rows do not depend on the target type. Words meant for addresses (At, Park, A, B, Full, Out)
// match after any target, and their handlers then refuse other types.
constexpr KeywordRow kTargetAfter[] = {
    {KW_Monitors, TargetS::SUB_CONTENTS, true, 0, -1, 0},
    {KW_Faders, TargetS::SUB_CONTENTS, true, 0, -1, 0},
    {KW_Encoders, TargetS::SUB_CONTENTS, true, 0, -1, 0},
    {KW_DirectSelects, TargetS::SUB_CONTENTS, true, 0, -1, 0},
    {KW_Filters, TargetS::SUB_CONTENTS, true, 0, -1, 0},
    {KW_Interpolate, TargetS::SUB_INTERPOLATE, true, 0, -1, 0},
    {KW_Discrete, TargetS::SUB_STORAGE, true, 0, -1, 0},
    {KW_Global, TargetS::SUB_STORAGE, true, 0, -1, 0},
    {KW_By_Type, TargetS::SUB_STORAGE, true, 0, -1, 0},
    {KW_A, TargetS::SUB_DOUBLE, true, 0, -1, 0},
    {KW_B, TargetS::SUB_DOUBLE, true, 0, -1, 0},
    {KW_AT_SIGN, TargetS::SUB_AT, true, 0, -1, 0},
    {KW_Park, TargetS::SUB_AT, true, 0, -1, 0},
    {KW_TOKEN_TARGET_TYPE, TargetS::SUB_TARGET_WORD, true, 0, -1, 0},
    {KW_CopyTo, TargetS::SUB_COPY_TO, true, 0, -1, 0},
    {KW_Move_To, TargetS::SUB_MOVE_TO, true, 0, -1, 0},
    {KW_Label, TargetS::SUB_LABEL, true, 0, -1, 0},
    {KW_SoftSelect, TargetS::SUB_SOFT_SELECT, false, 0, -1, 0},
    {KW_Full, TargetS::SUB_ADDRESS_LEVEL, true, 0, -1, 0},
    {KW_Out, TargetS::SUB_ADDRESS_LEVEL, true, 0, -1, 0},
    {KW_ENTER, TargetS::SUB_END, true, 0, -1, 0},
    KEYWORD_TABLE_END,
};

struct TargetContentWordC {
    CommandKeywordId keyword;
    std::int32_t bit;
};

// Each word has its own bit, so several can share one integer: Monitors and Encoders give 2 | 8 =
// 10.
constexpr TargetContentWordC kContentWords[] = {
    {KW_Monitors, 2}, {KW_Faders, 4}, {KW_Encoders, 8}, {KW_DirectSelects, 16}, {KW_Filters, 32},
};

constexpr double TARGET_HIGHEST_SOFT_SELECT = 9999.99;
constexpr double TARGET_ADDRESS_FULL = 255.0;

} // namespace

TargetStateC::TargetStateC(CommandLineC* owner)
    : ParserStateC(owner)
    , m_targetType(owner)
    , m_destination(owner)
{
    // During construction this call resolves to this class's own Reset, even for an object of a
    // derived class.
    Reset();
}

void TargetStateC::Reset()
{
    ParserStateC::Reset();
    m_subState = SUB_START;
    m_label[0] = '\0';
    m_targetType.Reset();
    m_destination.Reset();
}

ParsedCommandC* TargetStateC::Command() const
{
    return m_owner->GetParsedCommand();
}

std::int32_t TargetStateC::HandleToken(ParserToken* token)
{
    // The handlers dereference Command() without a test of their own, so they must be reached only
    // through this check.
    if (Command() == nullptr)
        return RESULT_SYNTAX;
    switch (m_subState) {
    case SUB_START:
        return Step(kTargetStart, token);
    case SUB_TARGET:
        return Target(token);
    case SUB_COPY_TO:
        return StartCopy(CommandPartC::OP_COPY);
    // A further type word after a finished target is accepted only for a target-only command; any
    // other operation gets a syntax error.
    case SUB_TARGET_WORD:
        if (Command()->Action().Fields().operation != CommandActionC::OP_TARGET_ONLY)
            return RESULT_SYNTAX;
        return CopyDestinationStateC::TypeWordAsCopy(*this, SUB_COPY_TO, token);
    case SUB_DESTINATION:
        return Destination(token);
    case SUB_MOVE_TO:
        return StartCopy(CommandPartC::OP_MOVE);
    case SUB_AFTER_TARGET:
        return Step(kTargetAfter, token);
    case SUB_LABEL:
        return Label(token);
    case SUB_SOFT_SELECT:
        return SoftSelect(token);
    case SUB_CONTENTS:
        return Contents(token);
    // Nothing but Enter may follow here, and the same Enter is passed on so that it also completes
    // the command.
    case SUB_ENTER:
        if (!IsWord(token, KW_ENTER))
            return RESULT_SYNTAX;
        m_subState = SUB_END;
        return HandleToken(token);
    case SUB_END:
        return End();
    case SUB_AT:
        if (Command()->Action().Fields().targetType != TargetType::ADDRESS)
            return RESULT_SYNTAX;
        m_subState = SUB_ADDRESS_LEVEL;
        return RESULT_OK;
    case SUB_ADDRESS_LEVEL:
        return AddressLevel(token);
    // Park is optional after a level: any other word goes on to SUB_ENTER, where it has to be
    // Enter.
    case SUB_PARK:
        if (!IsWord(token, KW_Park)) {
            m_subState = SUB_ENTER;
            return HandleToken(token);
        }
        Command()->Tokens().Options().park = PARK_OPTION;
        m_subState = SUB_ENTER;
        token->text[0] = '\0';
        return RESULT_OK;
    case SUB_STORAGE:
        return Storage(token);
    case SUB_DOUBLE:
        return Double(token);
    case SUB_INTERPOLATE:
        if (!IsWord(token, KW_Interpolate))
            return RESULT_SYNTAX;
        Command()->Action().Fields().interpolate = true;
        m_subState = SUB_ENTER;
        return RESULT_OK;
    default:
        return RESULT_SYNTAX;
    }
}

std::int32_t TargetStateC::Target(ParserToken* token)
{
    CommandActionC& action = Command()->Action();
    const std::int32_t kind = action.Fields().operation;
    ContextC* context = GetContext();
    const bool live = context != nullptr && context->GetKind() == ContextC::KIND_LIVE;
    // The child may not know its type while the first word is being read, so the word is tested
    // too; later tokens rely on the stored type.
    const bool snapshot = m_targetType.GetPart().type == TargetType::SNAPSHOT || IsWord(token, KW_Snapshot);
    TargetListOptionsC options;
    options.thruAllowed = true;
    options.plusAllowed = true;
    options.thruAfterPart = true;
    // Deleting or merely naming a target requires it to exist in the live context, and for
    // snapshots in every context. Deleting a group outside live therefore passes without the
    // check, while deleting a snapshot does not.
    options.mustExist = (kind == CommandActionC::OP_DELETE || kind == CommandActionC::OP_TARGET_ONLY) && (live || snapshot);
    m_targetType.SetListOptions(options);
    m_targetType.SetLivePrompts(kind != CommandActionC::OP_DELETE);

    const std::int32_t result = m_targetType.HandleToken(token);
    const CommandTargetPartC& part = m_targetType.GetPart();
    // The part is copied after every token, before the result is looked at, so the command mirrors
    // the target even while it is incomplete.
    action.Fields().targetType = part.type;
    action.TargetNumbers().Assign(&part.numbers);
    action.ReplaceTarget(part.identity);
    if (!ChildDone(result))
        return result;
    return Finish(token, SUB_AFTER_TARGET, result);
}

std::int32_t TargetStateC::StartCopy(std::int32_t operation)
{
    CommandActionC& action = Command()->Action();
    // The source is built from the action, not from m_targetType, so a shift made by Double is
    // included.
    CommandTargetPartC source;
    source.type = action.Fields().targetType;
    source.identity = action.GetTarget();
    source.numbers.Assign(&action.TargetNumbers());
    const std::int32_t check = m_destination.Begin(operation, source);
    // If Begin refuses the source, the sub-state stays as it was and the code goes back to the
    // caller.
    if (check == RESULT_OK)
        m_subState = SUB_DESTINATION;
    return check;
}

std::int32_t TargetStateC::Destination(ParserToken* token)
{
    const std::int32_t result = m_destination.HandleToken(token);
    if (result != RESULT_OK)
        return result;
    if (!m_destination.IsComplete())
        return RESULT_OK;
    // The part is applied once, when the destination is complete; the same token then runs End.
    ApplyCommandPart(Command(), &m_destination.GetPart());
    m_subState = SUB_END;
    return HandleToken(token);
}

std::int32_t TargetStateC::Label(ParserToken* token)
{
    const bool enter = IsWord(token, KW_ENTER);
    const bool softSelect = IsWord(token, KW_SoftSelect);
    // The label text state is set again for each token and dropped on Enter or SoftSelect, the two
    // words that end a label and so cannot be part of it.
    m_owner->SetParserState(enter || softSelect ? 0 : CommandLineC::STATE_LABEL_TEXT, 0);
    CommandActionC& action = Command()->Action();
    if (enter) {
        // Enter with no text typed asks for the label to be cleared; otherwise the kind set with
        // the last word stands.
        if (m_label[0] == '\0')
            action.Fields().labelKind = CommandPartC::LABEL_CLEAR;
        m_subState = SUB_END;
        return HandleToken(token);
    }
    if (softSelect) {
        m_subState = SUB_SOFT_SELECT;
        return RESULT_OK;
    }
    // Label is skipped only while the text is empty. After "Front", a further Label is added as an
    // ordinary word.
    if (IsWord(token, KW_Label) && m_label[0] == '\0')
        return RESULT_OK;
    // Unfinished words are not appended, or each partial form would pile up in the text.
    if (!token->complete)
        return RESULT_OK;
    // A word that would not fit is refused; the label keeps what it has.
    if (!AppendLabelWord(m_label, sizeof m_label, token->text))
        return RESULT_SYNTAX;
    action.SetLabel(m_label);
    action.Fields().labelKind = CommandPartC::LABEL_SET;
    return RESULT_OK;
}

std::int32_t TargetStateC::SoftSelect(ParserToken* token)
{
    double value = 0.0;
    if (!IsNumericWord(token->text))
        return RESULT_SYNTAX;
    // More digits cannot bring a value back under the limit, so that is tested on unfinished words
    // too. Zero is refused only when complete, since a typed 0 may still grow into a larger
    // number.
    if (!ReadNumber(token->text, value) || value > TARGET_HIGHEST_SOFT_SELECT || (token->complete && value <= 0.0))
        return RESULT_OUT_OF_RANGE;
    if (token->complete) {
        Command()->Action().Fields().softSelect = static_cast<std::int32_t>(value);
        m_subState = SUB_ENTER;
    }
    return RESULT_OK;
}

std::int32_t TargetStateC::Contents(ParserToken* token)
{
    for (const TargetContentWordC& word : kContentWords) {
        if (!IsWord(token, word.keyword))
            continue;
        std::int32_t& parts = Command()->Action().Fields().snapshotParts;
        // A repeated word changes nothing in the bits, so its text is emptied to consume it. The
        // sub-state stays, which lets the content words come in any order.
        if ((parts & word.bit) != 0)
            token->text[0] = '\0';
        parts |= word.bit;
        return RESULT_OK;
    }
    m_subState = SUB_ENTER;
    return HandleToken(token);
}

std::int32_t TargetStateC::AddressLevel(ParserToken* token)
{
    ParsedCommandC& command = *Command();
    if (command.Action().Fields().targetType != TargetType::ADDRESS)
        return RESULT_SYNTAX;
    TokenItemC* item = command.Tokens().GetCurrentItem();
    if (item == nullptr)
        return RESULT_SYNTAX;
    item->SetKind(ITEM_ADDRESS_LEVEL);
    double level = 0.0;
    if (IsWord(token, KW_Full)) {
        level = TARGET_ADDRESS_FULL;
    } else if (IsWord(token, KW_Out)) {
        level = 0.0;
    } else if (IsNumericWord(token->text)) {
        // The limit is tested before the cast, so a huge value never reaches the conversion. The
        // comparison admits whole levels only: 127.5 casts to 127 and is refused.
        if (!ReadNumber(token->text, level) || level > TARGET_ADDRESS_FULL || level != static_cast<std::int32_t>(level))
            return RESULT_OUT_OF_RANGE;
        // The tens rule below must see the finished word, as a 5 may still become 55.
        if (!token->complete)
            return RESULT_OK;
        // Characters are counted, not the value: 5 becomes 50, but 05 stays 5. The text grows with
        // the level so that both agree.
        if (std::strlen(token->text) == 1) {
            // A single digit means tens: 5 is 50.
            std::strcat(token->text, "0");
            level *= 10.0;
        }
    } else {
        // Without a level the item gets -1.0, outside the 0 to 255 range, and the word must then
        // be Enter.
        item->Level().SetValue(-1.0);
        m_subState = SUB_ENTER;
        return HandleToken(token);
    }
    item->Level().SetValue(level);
    m_subState = SUB_PARK;
    return RESULT_OK;
}

std::int32_t TargetStateC::Storage(ParserToken* token)
{
    std::int32_t& mode = Command()->Action().Fields().paletteMode;
    if (IsWord(token, KW_Discrete))
        mode = 0;
    else if (IsWord(token, KW_Global))
        mode = 1;
    else if (IsWord(token, KW_By_Type))
        mode = 2;
    else
        return RESULT_SYNTAX;
    // Going back lets further words follow the mode; a second storage word overwrites the first.
    m_subState = SUB_AFTER_TARGET;
    return RESULT_OK;
}

std::int32_t TargetStateC::Double(ParserToken* token)
{
    CommandActionC& action = Command()->Action();
    if (action.Fields().targetType != TargetType::ADDRESS)
        return RESULT_SYNTAX;
    // A leaves the numbers alone; B adds the doubling offset to the target and to each listed
    // number. With an offset of 1000, 5 and 6 become 1005 and 1006. Without a show or its settings
    // the offset is 0 and B acts like A.
    if (IsWord(token, KW_B)) {
        IShowDataC* show = m_owner->GetShowData();
        const double offset = show != nullptr && show->GetSystemSettings() != nullptr
            ? show->GetSystemSettings()->GetDimmerDoublingOffset()
            : 0.0;
        TObjectId target = action.GetTarget();
        target.number += offset;
        // The shifted numbers are gathered first because Clear empties the list they are read
        // from.
        std::vector<double> numbers;
        for (const auto& entry : action.TargetNumbers().Objects())
            numbers.push_back(entry.first + offset);
        SelectionListC& list = action.TargetNumbers();
        list.Clear();
        // The maximum moves by the same offset before the numbers are put back, so they keep their
        // distance from the limit.
        list.SetMaximum(list.GetMaximum() + offset);
        for (double number : numbers)
            list.GetOrCreate(number, true);
        action.ReplaceTarget(target);
    }
    m_subState = SUB_AFTER_TARGET;
    return RESULT_OK;
}

std::int32_t TargetStateC::End()
{
    // The sub-state stays SUB_END, so a token after completion arrives here again and is refused.
    if (m_complete)
        return RESULT_SYNTAX;
    m_complete = true;
    return RESULT_OK;
}
