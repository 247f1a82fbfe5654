// CommandStateC: the options of a command that read a value or a target of
// their own (times, effects, the cue of a mark, the submasters after "-"),
// the words that need the context (Capture, Label) and the target type a
// command word takes from the context.
#include <cstdio>
#include <string>

#include "CommandLine/CommandLineC.h"
#include "CommandLine/CommandStateC.h"
#include "CommandLine/CommandText.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/CommandTokenListC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/LevelItemKind.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/SelectionSetC.h"
#include "Engine/Context/TextEventRecordC.h"
#include "Engine/Context/TokenItemC.h"
#include "ShowDataObjects/ChannelData/ChannelRuntimeDataC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "Text/CommandKeywords.h"

namespace {

// SLOT_DELAY does double duty below: a Delay ended by Enter writes NONE_GIVEN into it, and a typed
// sneak time is stored in it too. The values of Time and Delay have slots of their own, 23 and 24.
constexpr std::int32_t SLOT_SNEAK = 20;
constexpr std::int32_t SLOT_TIME = 21;
constexpr std::int32_t SLOT_DELAY = 22;
constexpr std::int32_t SLOT_TIME_VALUE = 23;
constexpr std::int32_t SLOT_DELAY_VALUE = 24;
// Stored in a slot in place of a time. Typed times start at 0.0, so these negative marks cannot be
// mistaken for one; -1 is what the checks below read as a slot still free.
constexpr std::int32_t NONE_GIVEN = -2;
constexpr std::int32_t MANUAL = -3;

bool IsEnterToken(const ParserToken* token)
{
    return ParserStateC::IsWord(token, KW_ENTER) || ParserStateC::IsWord(token, KW_ENTER_2);
}

// The type of a new effect its word gives; 0 for another word.
std::int32_t NewEffectType(const ParserToken* token)
{
    struct WordTypeC {
        CommandKeywordId keyword;
        std::int32_t type;
    };
    // No entry uses type 0, which is why 0 can report that the word is no effect type.
    static constexpr WordTypeC kTypes[] = {
        {KW_Focus, 2}, {KW_Color, 3}, {KW_Absolute, 4}, {KW_Linear, 1}, {KW_StepBased, 5},
    };
    for (const WordTypeC& entry : kTypes) {
        if (ParserStateC::IsWord(token, entry.keyword))
            return entry.type;
    }
    return 0;
}

} // namespace

// Two endings recur here. RESULT_OK uses the token up, so the new sub-state sees the next one;
// HandleToken(token) passes the same token on to the new sub-state. In the second form m_subState
// must change before the call, or the token would come back to the same case without end.
std::int32_t CommandStateC::OptionSubStates(ParserToken* token)
{
    switch (m_subState) {
    case SUB_CAPTURE:
        return Capture(token);
    case SUB_TIME_OR_DELAY:
        return TimeWord(token);
    case SUB_TIME_VALUE:
        return TimeValue(token, SLOT_TIME_VALUE, SUB_AFTER_LEVEL);
    case SUB_TIME_ENTER:
        // Once the luminaire option is set a value has to follow, so Enter straight after it is a
        // syntax error rather than a time of NONE_GIVEN.
        if (Command().Tokens().Options().luminaire != 0)
            return RESULT_SYNTAX;
        SetTimeSlot(SLOT_TIME, NONE_GIVEN, false);
        m_subState = SUB_END;
        return HandleToken(token);
    case SUB_TIME_LUMINAIRE:
        Command().Tokens().Options().luminaire = 1;
        // With the time slot still free the value comes next. If the slot was already filled,
        // nothing is left to read and the command can only end.
        m_subState = TimeSlot(SLOT_TIME) == -1 ? SUB_TIME_VALUE : SUB_END;
        return RESULT_OK;
    case SUB_DELAY_VALUE:
        return TimeValue(token, SLOT_DELAY_VALUE, SUB_AFTER_LEVEL);
    case SUB_DELAY_ENTER:
        SetTimeSlot(SLOT_DELAY, NONE_GIVEN, false);
        m_subState = SUB_END;
        return HandleToken(token);
    case SUB_MANUAL_TIME:
        // Manual stands in for a time, so it is refused when the time slot is taken or the
        // luminaire option already asks for a value.
        if (TimeSlot(SLOT_TIME) != -1 || Command().Tokens().Options().luminaire != 0)
            return RESULT_SYNTAX;
        SetTimeSlot(SLOT_TIME, MANUAL, false);
        m_subState = SUB_END;
        return RESULT_OK;
    case SUB_SNEAK:
        if (TokenItemC* item = Command().Tokens().GetCurrentItem())
            item->SetKind(LEVEL_SNEAK);
        m_subState = SUB_AFTER_SNEAK;
        return RESULT_OK;
    case SUB_SNEAK_NUMBER:
        // A number typed right after Sneak is taken as its time. The Time word is added to the
        // line first, then the same number goes to the value entry.
        m_owner->AppendWord(CommandKeyword(KW_Time));
        m_subState = SUB_SNEAK_TIME_VALUE;
        return HandleToken(token);
    case SUB_SNEAK_TIME_VALUE:
        return TimeValue(token, SLOT_DELAY, SUB_END);
    case SUB_SNEAK_ENTER:
        SetTimeSlot(SLOT_SNEAK, NONE_GIVEN, true);
        m_subState = SUB_END;
        return HandleToken(token);
    case SUB_LABEL:
        return Label(token);
    case SUB_NEW_EFFECT:
        CopyCommandText(token->text, COMMAND_WORD_SIZE, CommandKeyword(KW_Create_Type));
        Command().SetCreating(true);
        m_owner->SetParserState(PROMPT_NEW_EFFECT, 0);
        m_subState = SUB_NEW_EFFECT_TYPE;
        return RESULT_OK;
    case SUB_NEW_EFFECT_TYPE:
        return EffectType(token);
    case SUB_EFFECT_NUMBER:
        return EffectNumber(token);
    case SUB_EFFECT_AT:
        // -2.0 and the 0.0 of the stop case below are marks in the field that otherwise holds the
        // number of a chosen effect.
        Command().Tokens().Options().effectNumber = -2.0;
        m_subState = SUB_END;
        return RESULT_OK;
    case SUB_EFFECT_STOP:
        Command().Tokens().Options().effectNumber = 0.0;
        m_subState = SUB_END;
        return HandleToken(token);
    case SUB_STOP_EFFECT_AT_START:
    case SUB_FREEZE_AT_START:
        // Both cases share this code, so the event kind has to be read from m_subState before the
        // next statement overwrites it. A plain Enter then ends the command without a target;
        // another token starts the effect state.
        Command().TargetRecord().SetEventKind(m_subState == SUB_STOP_EFFECT_AT_START ? EVENT_STOP_EFFECT
                                                                                    : EVENT_FREEZE);
        m_subState = IsEnterToken(token) ? SUB_END : SUB_EFFECT;
        return HandleToken(token);
    case SUB_MARK_CUE_WORD:
        m_owner->AppendWord(CommandKeyword(KW_Cue));
        m_subState = SUB_MARK_CUE_NUMBER;
        return HandleToken(token);
    case SUB_MARK_CUE_NUMBER:
        return MarkCue(token);
    case SUB_MINUS_PARAMETERS:
        Command().Tokens().Options().recallParameters = true;
        m_subState = SUB_LEVEL;
        return HandleToken(token);
    case SUB_MINUS_SUBMASTERS:
        return MinusSubmasters(token);
    default:
        // Tells the caller that the sub-state is not one of the options, as opposed to a token
        // that an option refused.
        return RESULT_NOT_VALID;
    }
}

// ---- the command word's default target ----------------------------------------------------

std::int32_t CommandStateC::DefaultTarget(ParserToken* token)
{
    CommandActionC& action = Command().Action();
    if (action.Fields().operation == CommandActionC::OP_UPDATE) {
        m_subState = SUB_CUE;
        return HandleToken(token);
    }
    if (action.Fields().operation == CommandActionC::OP_NONE)
        action.Fields().operation = CommandActionC::OP_TARGET_ONLY;
    ContextC* context = GetContext();
    std::int32_t type = Mode();
    TObjectId identity;
    if (type == ContextC::KIND_LIVE)
        type = TargetType::CUE;
    else if (type == TargetType::PALETTE && context != nullptr)
        identity.list = context->GetCurrentTarget().list;
    // The type word goes through the table of the command word's target.
    m_subState = SUB_COMMAND_TARGET;
    const std::int32_t result = m_owner->EnterTarget(type, identity, nullptr, nullptr);
    if (result != RESULT_OK)
        return result;
    return HandleToken(token);
}

// ---- Capture ------------------------------------------------------------------------------

std::int32_t CommandStateC::Capture(ParserToken* token)
{
    CommandTokenListC::OptionsC& options = Command().Tokens().Options();
    if (IsWord(token, KW_Capture) || IsWord(token, KW_Enable) || IsWord(token, KW_Disable)) {
        ContextC* context = GetContext();
        // The word shown follows the runtime data, not which of the three words was typed: Disable
        // while it is restoring, otherwise Enable, also when there is no context or runtime data.
        const bool restoring = context != nullptr && context->GetRuntimeData() != nullptr
            && context->GetRuntimeData()->IsRestoring();
        CopyCommandText(token->text, COMMAND_WORD_SIZE, CommandKeyword(restoring ? KW_Disable : KW_Enable));
        options.captureToggle = true;
        // The toggle is the whole command: the selection is not captured too.
        m_subState = SUB_END;
        return RESULT_OK;
    }
    // Another token means that the selection is captured. It was not used up here, so it goes on
    // to the end state.
    options.captureSelection = 1;
    m_subState = SUB_END;
    return HandleToken(token);
}

// ---- Time, Delay, Manual, Sneak -----------------------------------------------------------

std::int32_t CommandStateC::TimeSlot(std::int32_t slot)
{
    return Command().Tokens().Options().timeSlots[static_cast<std::size_t>(slot - CommandTokenListC::FIRST_TIME_SLOT)];
}

void CommandStateC::SetTimeSlot(std::int32_t slot, std::int32_t value, bool sneak)
{
    CommandTokenListC::OptionsC& options = Command().Tokens().Options();
    options.timeSlots[static_cast<std::size_t>(slot - CommandTokenListC::FIRST_TIME_SLOT)] = value;
    // The sneak flag wins over the slot number. Without it, slots 21 and 23 set the executors'
    // time and the others their delay, so slot and field stay in step only when both are written
    // through here.
    if (sneak)
        options.sneakTime = value;
    else if (slot == SLOT_TIME || slot == SLOT_TIME_VALUE)
        options.time = value;
    else
        options.delay = value;
}

void CommandStateC::PrepareValue()
{
    m_value.Reset();
    // The upper limit of 9999 seconds is 9,999,000 milliseconds, which fits the 32-bit slot.
    m_value.SetRange(0.0, MAX_TIME, 2);
    m_value.SetMinutesSeconds(true);
}

std::int32_t CommandStateC::TimeWord(ParserToken* token)
{
    const bool time = IsWord(token, KW_Time);
    // Time and Delay each look at their own slot, so one may follow the other but a slot already
    // filled refuses its word.
    if (TimeSlot(time ? SLOT_TIME : SLOT_DELAY) != -1)
        return RESULT_SYNTAX;
    const std::int32_t mode = Mode();
    // With nothing selected in a cue or in Live, the timing belongs to the cue. While CueTiming is
    // feeding, the selection is still empty, and without the flag the token would lead back there
    // again and again.
    if ((mode == ContextC::KIND_CUE || mode == ContextC::KIND_LIVE) && Command().Selection().Items().empty()
        && !m_feedingCue)
        return CueTiming(token);
    if (time)
        m_owner->SetParserState(PROMPT_TIME, 0);
    m_subState = time ? SUB_AFTER_TIME : SUB_AFTER_DELAY;
    PrepareValue();
    return RESULT_OK;
}

std::int32_t CommandStateC::CueTiming(ParserToken* token)
{
    ContextC* context = GetContext();
    if (context == nullptr)
        return RESULT_SYNTAX;
    const TObjectId cue = Mode() == ContextC::KIND_CUE ? context->GetCurrentTarget()
                                                       : context->ResolveTarget(TargetType::CUE, -1.0, false, false);
    // Both the cue and this copy of the text must be taken before Clear, since the line is rebuilt
    // from them: first the cue, then the earlier text, then the Time or Delay token that led here.
    const std::string saved = m_owner->GetEditText();
    m_feedingCue = true;
    m_owner->Clear();
    std::int32_t result = m_owner->EnterTarget(TargetType::CUE, cue, context->GetTargetList(), nullptr);
    // Each step runs only if the one before succeeded. The flag is dropped on every path, so a
    // refused cue does not keep later commands from being given theirs.
    if (result == RESULT_OK && !saved.empty())
        result = m_owner->FeedText(saved.c_str(), CommandLineC::INPUT_REFEED, true);
    if (result == RESULT_OK)
        result = HandleToken(token);
    m_feedingCue = false;
    return result;
}

std::int32_t CommandStateC::TimeValue(ParserToken* token, std::int32_t slot, std::int32_t next)
{
    const std::int32_t result = m_value.HandleToken(token);
    if (!ChildDone(result))
        return result;
    // Of the callers above, only the sneak time passes SLOT_DELAY; a typed delay passes
    // SLOT_DELAY_VALUE. The slot alone can therefore tell that the value is a sneak time.
    SetTimeSlot(slot, m_value.Milliseconds(), slot == SLOT_DELAY);
    return Finish(token, next, result);
}

// ---- Label ----------------------------------------------------------------------------------

std::int32_t CommandStateC::Label(ParserToken* token)
{
    SelectionSetC& selection = Command().Selection();
    // Only a single stored group can be labelled from a selection: one item, with equal ends and a
    // number above zero. Group 5 passes as 5 to 5, while a range such as 5 to 8 or a second item
    // is a syntax error.
    if (selection.Items().size() != 1)
        return RESULT_SYNTAX;
    const SelectionItemC& entry = *selection.Items().front();
    if (entry.targetType != TargetType::GROUP || entry.from != entry.to || entry.from <= 0.0)
        return RESULT_SYNTAX;
    CommandActionC& action = Command().Action();
    action.Fields().operation = CommandActionC::OP_TARGET_ONLY;
    action.Fields().targetType = TargetType::GROUP;
    // The entry refers into the selection, so its number is copied into the action before the
    // selection is reset.
    action.SetTarget(TObjectId(entry.from, -1.0, -1.0));
    selection.Reset();
    ClearUserSelection();
    // The target state takes the label from here: the group is its target
    // already, so it starts after the target.
    m_target.Reset();
    // Has to follow Reset, which would otherwise put the target state back to its own start.
    m_target.SetSubState(TargetStateC::SUB_AFTER_TARGET);
    m_subState = SUB_TARGET;
    return HandleToken(token);
}

// ---- Effect ---------------------------------------------------------------------------------

void CommandStateC::PrepareTargets(std::int32_t type, bool mustExist)
{
    m_targets.Reset();
    m_targets.Configure(-1.0, type, false);
    m_targets.SetNoCurrent(true);
    m_targets.SetMustExist(mustExist);
}

std::int32_t CommandStateC::EffectNumber(ParserToken* token)
{
    const std::int32_t result = m_targets.HandleToken(token);
    // No number was given: the same token now runs the stop case, which records effect 0.0.
    if (result == RESULT_NOTHING) {
        m_subState = SUB_EFFECT_STOP;
        return HandleToken(token);
    }
    if (!ChildDone(result))
        return result;
    const TObjectId effect = m_targets.GetIdentity();
    Command().Tokens().Options().effectNumber = effect.number;
    CommandActionC& action = Command().Action();
    action.Fields().targetType = TargetType::EFFECT;
    action.SetTarget(effect);
    IShowDataC* show = m_owner->GetShowData();
    // Looks the effect up without creating it. A known effect continues after the level; for an
    // unknown number the next sub-state is 65, SUB_NEW_EFFECT, which asks for a type.
    const bool exists = show != nullptr && show->FindEffect(effect.number, false) != nullptr;
    m_targets.Reset();
    return Finish(token, exists ? SUB_AFTER_LEVEL : 65, result);
}

std::int32_t CommandStateC::EffectType(ParserToken* token)
{
    // The word Type is accepted but adds nothing: its text is emptied and the sub-state stays, so
    // the type itself can still follow.
    if (IsWord(token, KW_Type)) {
        token->text[0] = '\0';
        return RESULT_OK;
    }
    const std::int32_t type = NewEffectType(token);
    if (type == 0)
        return RESULT_SYNTAX;
    Command().Action().Fields().effectType = type;
    m_owner->SetParserState(0, TargetType::EFFECT);
    m_subState = SUB_EXECUTE;
    return RESULT_OK;
}

// ---- Mark ... Cue -----------------------------------------------------------------------------

std::int32_t CommandStateC::MarkCue(ParserToken* token)
{
    const std::int32_t result = m_targets.HandleToken(token);
    if (!ChildDone(result))
        return result;
    Command().Tokens().Options().markTarget = m_targets.GetIdentity();
    // The target list is shared by effects, mark cues and submasters. The identity is copied out
    // first, then the list is reset for its next user.
    m_targets.Reset();
    return Finish(token, SUB_END, result);
}

// ---- "-" "Sub" ------------------------------------------------------------------------------

std::int32_t CommandStateC::MinusSubmasters(ParserToken* token)
{
    // A list not yet set for submasters marks the first token. Preparing it on later tokens too
    // would reset the list and lose the numbers read so far.
    if (m_targets.GetTargetType() != TargetType::SUBMASTER) {
        PrepareTargets(TargetType::SUBMASTER, true);
        m_targets.SetThruAllowed(true);
        m_targets.SetPlusAllowed(true);
        m_targets.SetThruAfterPart(true);
    }
    const std::int32_t result = m_targets.HandleToken(token);
    if (!ChildDone(result) && result != RESULT_NOTHING)
        return result;
    SelectionListC& submasters = Command().Action().SecondNumbers();
    submasters.Clear();
    if (result == RESULT_NOTHING) {
        // The single entry 0.0 records that no submaster number was given. Otherwise each number
        // gets an entry, so 3 + 5 leaves 3 and 5.
        submasters.GetOrCreate(0.0, true);
    } else {
        for (const auto& entry : m_targets.GetNumbers().Objects())
            submasters.GetOrCreate(entry.first, true);
    }
    m_targets.Reset();
    return Finish(token, SUB_AFTER_SELECTION, result);
}
