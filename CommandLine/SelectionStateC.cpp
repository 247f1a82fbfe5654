/*
 * Reads the selection part of a command word by word and turns it into items: channels and ranges,
 * groups, select words and queries. HandleToken writes the implied "Chan" before a bare number and
 * passes the word to Dispatch, which branches on m_subState; the keyword tables name the state a
 * word leads to. AddEntry stores a finished item in the parsed command's selection set or, outside
 * the main selection, in m_ownList. Thru, Offset, Odd and the like rebuild that item from the
 * fields and replace it, so ResetSelection(false) must clear the fields between items. After an
 * item, a word that cannot continue the selection gives RESULT_PART_DONE and is left to the
 * parent.
 */
#include "CommandLine/SelectionStateC.h"

#include <cmath>
#include <cstring>

#include "CommandLine/CommandAppliers.h"
#include "CommandLine/CommandLineC.h"
#include "CommandLine/CommandText.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/CommandTokenListC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/SelectionExecutorC.h"
#include "Engine/Context/SelectionSetC.h"
#include "ShowDataObjects/ChannelData/ChannelTexts.h"
#include "ShowDataObjects/ChannelData/TargetStepping.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "Text/CommandKeywords.h"

namespace {

using S = SelectionStateC;

// Numbers have no row because HandleStart takes whole numbers before it looks here. Next and Last
// go straight to SUB_FIRST_CHANNEL, where NextLastChannel puts a number in their place.
constexpr KeywordRow kSelectionStart[] = {
    {KW_PLUS, S::SUB_PLUS_AT_START, true, 0, -1, 0},
    {KW_MINUS, S::SUB_MINUS_AT_START, true, 0, -1, 0},
    {KW_Chan, S::SUB_CHAN, true, 0, -1, 0},
    {KW_Query, S::SUB_QUERY, true, 0, -1, 0},
    {KW_Group, S::SUB_GROUP, true, 0, -1, 0},
    {KW_Select_All, S::SUB_SELECT_ALL, true, 0, -1, 0},
    {KW_Select_Active, S::SUB_SELECT_ACTIVE, true, 0, -1, 0},
    {KW_Select_Manual, S::SUB_SELECT_MANUAL, true, 0, -1, 0},
    {KW_TOKEN_Next, S::SUB_FIRST_CHANNEL, true, 0, -1, 0},
    {KW_TOKEN_Last, S::SUB_FIRST_CHANNEL, true, 0, -1, 0},
    KEYWORD_TABLE_END,
};

// Used once the modifiers of a range, group or select word are over. Group and Chan without a sign
// go to SUB_JOIN, which supplies the "+". Thru has no row: a channel range is closed by then, and
// the group list reads its own Thru.
constexpr KeywordRow kSelectionAfterItem[] = {
    {KW_Query, S::SUB_QUERY, true, 0, -1, 0},
    {KW_PLUS, S::SUB_PLUS, true, 0, -1, 0},
    {KW_MINUS, S::SUB_AFTER_MINUS, false, 0, -1, 0},
    {KW_Group, S::SUB_JOIN, true, 0, -1, 0},
    {KW_Chan, S::SUB_JOIN, true, 0, -1, 0},
    KEYWORD_TABLE_END,
};

// A single channel takes Thru but no modifiers. "5 Offset" therefore ends the selection and leaves
// Offset to the parent, while "1 Thru 5 Offset" reaches the modifier table.
constexpr KeywordRow kSelectionAfterChannel[] = {
    {KW_Query, S::SUB_QUERY, true, 0, -1, 0},
    {KW_PLUS, S::SUB_PLUS, true, 0, -1, 0},
    {KW_MINUS, S::SUB_AFTER_MINUS, false, 0, -1, 0},
    {KW_Group, S::SUB_JOIN, true, 0, -1, 0},
    {KW_Chan, S::SUB_JOIN, true, 0, -1, 0},
    {KW_Thru, S::SUB_LAST_CHANNEL, false, 0, -1, 0},
    KEYWORD_TABLE_END,
};

constexpr KeywordRow kSelectionModifiers[] = {
    {KW_Offset, S::SUB_OFFSET, true, 0, -1, 0},
    {KW_Odd, S::SUB_ODD, true, 0, -1, 0},
    {KW_Even, S::SUB_EVEN, true, 0, -1, 0},
    {KW_Random, S::SUB_RANDOM, true, 0, -1, 0},
    {KW_Reverse, S::SUB_REVERSE, true, 0, -1, 0},
    {KW_Select_Active, S::SUB_ACTIVE, true, 0, -1, 0},
    {KW_Select_Manual, S::SUB_MANUAL, true, 0, -1, 0},
    KEYWORD_TABLE_END,
};

// Offset may stand before a count or before Odd, Even, Random and Reverse, which then act as they
// do without it. Select_Active and Select_Manual have no row here, so they are refused after
// Offset.
constexpr KeywordRow kSelectionAfterOffset[] = {
    {KW_TOKEN_NUMERICTYPE, S::SUB_OFFSET_COUNT, true, 0, -1, 0},
    {KW_Odd, S::SUB_ODD, true, 0, -1, 0},
    {KW_Even, S::SUB_EVEN, true, 0, -1, 0},
    {KW_Random, S::SUB_RANDOM, true, 0, -1, 0},
    {KW_Reverse, S::SUB_REVERSE, true, 0, -1, 0},
    KEYWORD_TABLE_END,
};

// The word after the minus settles its meaning: a number, Chan or Group takes an item away, a
// parameter starts a recall and Sub a list of submasters. The minus itself therefore changes no
// field until this word is known.
constexpr KeywordRow kSelectionAfterMinus[] = {
    {KW_Chan, S::SUB_MINUS_ITEM, true, 0, -1, 0},
    {KW_TOKEN_NUMERICTYPE, S::SUB_MINUS_ITEM, true, 0, -1, 0},
    {KW_Group, S::SUB_MINUS_ITEM, true, 0, -1, 0},
    {KW_TOKEN_PARAMETERTYPE, S::SUB_MINUS_PARAMETER, true, 0, -1, 0},
    {KW_Sub, S::SUB_MINUS_SUB, true, 0, -1, 0},
    KEYWORD_TABLE_END,
};

// The KW_TOKEN_ANY row sends words without a row of their own to SUB_QUERY_SELECT, which closes
// the query and runs the word on the channels found. Keep it last, since a search that stops at
// the first match would hide the rows below it.
constexpr KeywordRow kSelectionQuery[] = {
    {KW_Isnt_In, S::SUB_QUERY_MODE, true, 0, -1, 0},
    {KW_Can_Be, S::SUB_QUERY_MODE, true, 0, -1, 0},
    {KW_Cant_Be, S::SUB_QUERY_MODE, true, 0, -1, 0},
    {KW_Is_In, S::SUB_QUERY_MODE, true, 0, -1, 0},
    {KW_Or, S::SUB_QUERY_MODE, true, 0, -1, 0},
    {KW_Type, 32, false, 0, -1, 0},
    {KW_Notes, S::SUB_QUERY_NOTES, false, 0, -1, 0},
    {KW_Preset, 33, true, 0, -1, 0},
    {KW_Focus_Palette, 33, true, 0, -1, 0},
    {KW_Color_Palette, 33, true, 0, -1, 0},
    {KW_Beam_Palette, 33, true, 0, -1, 0},
    {KW_Intensity_Palette, 33, true, 0, -1, 0},
    {KW_Preset, 33, true, 0, -1, 0},
    {KW_Cue, 33, true, 0, -1, 0},
    {KW_Full, 33, true, 0, -1, 0},
    {KW_Out, 33, true, 0, -1, 0},
    {KW_Home, 33, true, 0, -1, 0},
    {KW_AT_SIGN, 33, true, 0, -1, 0},
    {KW_TOKEN_PARAMETERTYPE, 33, true, 0, -1, 0},
    {KW_Select, S::SUB_QUERY_SELECT, true, 0, -1, 0},
    {KW_ENTER, S::SUB_QUERY_END, true, 0, -1, 0},
    {KW_COLON, S::SUB_QUERY_END, true, 0, -1, 0},
    {KW_TOKEN_ANY, S::SUB_QUERY_SELECT, true, 0, -1, 0},
    KEYWORD_TABLE_END,
};

// The whole number the word holds; false for anything else.
bool WholeNumber(const char* word, std::int32_t& value)
{
    double number = 0.0;
    // The limit of 1e9 keeps the cast below within the range of a 32-bit integer. "5.5" fails the
    // comparison with its floor. On failure value keeps what it held.
    if (!IsNumericWord(word) || !ReadNumber(word, number) || number != std::floor(number) || number > 1e9)
        return false;
    value = static_cast<std::int32_t>(number);
    return true;
}

} // namespace

SelectionStateC::SelectionStateC(CommandLineC* owner)
    : ParserStateC(owner)
    , m_targetType(owner)
    , m_level(owner)
{
    ResetSelection(true);
}

// With newSelection everything starts afresh. Without it the item under construction is cleared,
// while the item kind, own list, last used channel and bounds stay. The kept kind decides about
// the next "Chan": "Chan 1 + 5" needs no second one, but "Group 1 + 5" becomes "Group 1 + Chan 5".
void SelectionStateC::ResetSelection(bool newSelection)
{
    // Read before the base class Reset so that the branch for a further item can put the value
    // back.
    const bool main = m_complete;
    ParserStateC::Reset();
    m_subState = SUB_START;
    if (newSelection) {
        m_itemKind = ITEM_NONE;
        m_implicitChannel = true;
        m_complete = true;
        m_ownList.clear();
        m_lastUsedChannel = -1;
        // Without a show or its settings the range stays 1 to 1. Callers that need other bounds
        // must set them after a new-selection reset, which overwrites them here.
        m_minimum = 1;
        m_maximum = 1;
        IShowDataC* show = m_owner->GetShowData();
        if (show != nullptr && show->GetSystemSettings() != nullptr)
            m_maximum = show->GetSystemSettings()->GetNumberOfChannels();
    } else {
        m_complete = main;
        m_implicitChannel = m_itemKind != ITEM_CHANNELS;
    }
    m_operatorPending = false;
    m_subtract = false;
    m_offset = -1;
    m_mode = 0;
    m_entry.Reset();
    m_firstChannel = -1;
    m_lastChannel = -1;
    m_groupNumber = -1.0;
    m_groupLast = -1.0;
    m_groupPart = -1.0;
    m_groupType = 0;
    m_targetType.Reset();
    TargetListOptionsC options;
    options.mustExist = true;
    options.thruAllowed = true;
    options.thruAfterPart = true;
    m_targetType.SetListOptions(options);
    ResetLevel();
}

void SelectionStateC::ResetLevel()
{
    m_level.Reset();
    // A query may ask for the levels of any target ("Query Cue 5").
    m_level.SetAnyTargetType(true);
}

// Call this after ResetSelection(true), which would turn the implied "Chan" on again and restore
// the channel bounds. The points are then read as plain numbers from 0 to 100 and stored like
// channels. They keep that form after "+", because an item of kind ITEM_CHANNELS leaves the
// implied "Chan" off.
void SelectionStateC::SetUpForCurvePoints()
{
    m_implicitChannel = false;
    SetBounds(0, 100);
}

void SelectionStateC::SetBounds(std::int32_t minimum, std::int32_t maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

// Steps by one and wraps at the ends: with bounds 1 to 100, Next from 100 gives 1 and Last from 1
// gives 100. Without a usable reference Next starts at the low end and Last at the maximum. A
// minimum of 0 still counts as 1 for stepping, so with 0 to 100 Next from 0 gives 1 and Last from
// 1 gives 100.
std::int32_t SelectionStateC::StepChannel(std::int32_t reference, bool next, std::int32_t minimum,
                                          std::int32_t maximum)
{
    if (reference <= 0 && !(minimum == 0 && reference == 0))
        return next ? minimum < 1 ? 1 : minimum : maximum;
    if (next)
        return reference < maximum ? reference + 1 : minimum < 1 ? 1 : minimum;
    return reference > (minimum < 1 ? 1 : minimum) ? reference - 1 : maximum;
}

// Null while there is no parsed command; callers test for it.
SelectionSetC* SelectionStateC::MainSet() const
{
    ParsedCommandC* command = m_owner->GetParsedCommand();
    return command == nullptr ? nullptr : &command->Selection();
}

// Feeds a keyword the user did not type as if it had been typed in the given state. The state is
// set first because the keyword is judged by it. The word joins the command text after it was
// accepted, so a refused one leaves no trace there.
std::int32_t SelectionStateC::FeedSelf(CommandKeywordId keyword, std::int32_t subState)
{
    m_subState = subState;
    const std::int32_t result = FeedKeyword(keyword, CommandLineC::INPUT_KEYWORD);
    if (result == RESULT_OK)
        m_owner->AppendWord(CommandKeyword(keyword));
    return result;
}

// Overwrites the token with a plain number, so the rest of HandleChannel treats Next and Last like
// typed digits. The reference is the owner's number, else the last channel of this selection, else
// the edge of the user's selection. With channels 3 to 8 selected and no other reference, Next
// gives 9 and Last gives 2.
bool SelectionStateC::NextLastChannel(ParserToken* token)
{
    const bool next = IsWord(token, KW_TOKEN_Next);
    if (!next && !IsWord(token, KW_TOKEN_Last))
        return false;
    std::int32_t reference = static_cast<std::int32_t>(m_owner->GetNumber());
    if (reference <= 0)
        reference = m_lastUsedChannel;
    if (reference <= 0) {
        ContextC* context = GetContext();
        ChannelLevelListC* selection = context == nullptr ? nullptr : context->GetUserSelection(false);
        if (selection != nullptr && !selection->IsEmpty()) {
            int lowest = -1;
            int highest = -1;
            selection->ChannelRange(lowest, highest);
            reference = next ? highest : lowest;
        }
    }
    std::snprintf(token->text, COMMAND_WORD_SIZE, "%d", StepChannel(reference, next, m_minimum, m_maximum));
    return true;
}

// Target identities count in ten-thousandths: 1.5 is looked up as 15000 and divided again when
// written. If the search finds nothing, the reference itself is written, and without a reference
// the token stays as it is, to be judged by the group list.
void SelectionStateC::NextLastGroup(ParserToken* token)
{
    const bool next = IsWord(token, KW_TOKEN_Next);
    if (!next && !IsWord(token, KW_TOKEN_Last))
        return;
    const double reference = std::floor(m_owner->GetNumber() * 10000.0 + 0.5);
    const std::int32_t type = m_targetType.GetTargets().GetTargetType() != 0 ? m_targetType.GetTargets().GetTargetType()
                                                                             : TargetType::GROUP;
    IShowDataC* show = m_owner->GetShowData();
    const TObjectId from(reference, -1.0, -1.0);
    TObjectId found = next ? NextTargetIdentity(show, type, from, false, false)
                           : PreviousTargetIdentity(show, type, from, false);
    const double number = found.number > 0.0 ? found.number : reference;
    if (number <= 0.0)
        return;
    FormatLevelNumber(token->text, COMMAND_WORD_SIZE, number / 10000.0, true);
}

// Builds the item anew from all fields, so modifiers add up: "1 Thru 9" first stores 1 to 1, the
// end replaces it with 1 to 9, and "Offset 2" replaces that with the same range at step 2. Pass
// replace for a word that refines the item just stored; otherwise it would be stored twice.
void SelectionStateC::AddEntry(bool replace)
{
    SelectionItemC item = m_entry;
    item.mode = m_mode;
    item.remove = m_subtract;
    if (m_offset > 0)
        item.step = m_offset;
    // A query item has no range: its condition is already in m_entry as text or as a parameter
    // item.
    if (item.queryMode == 0) {
        switch (m_itemKind) {
        case ITEM_CHANNELS:
            if (m_firstChannel < m_minimum)
                return;
            item.SetRange(0, m_firstChannel, -1.0, m_lastChannel >= 0 ? m_lastChannel : m_firstChannel);
            m_lastUsedChannel = m_lastChannel >= 0 ? m_lastChannel : m_firstChannel;
            break;
        case ITEM_GROUP:
            item.SetRange(m_groupType, m_groupNumber, -1.0, m_groupLast);
            break;
        case ITEM_SELECT_WORD:
            break;
        default:
            return;
        }
    }
    if (!IsMainSelection()) {
        if (replace && !m_ownList.empty())
            m_ownList.pop_back();
        // An item equal to the last one in the list is not stored again.
        if (m_ownList.empty() || m_ownList.back() != item)
            m_ownList.push_back(item);
        return;
    }
    SelectionSetC* set = MainSet();
    if (set == nullptr)
        return;
    // A selection whose first item is taken away marks the whole set as a minus. The test must
    // come before the item is added, while the set is still empty.
    if (item.remove && set->Items().empty())
        set->SetMinus(1);
    if (replace)
        set->ReplaceLastItem(item);
    else
        set->AddItem(item);
}

std::int32_t SelectionStateC::HandleToken(ParserToken* token)
{
    // Next and Last stand for a channel number: they get the same "Chan",
    // so that the text reads back as typed.
    const bool channelWord = IsNumericWord(token->text) || IsWord(token, KW_TOKEN_Next) || IsWord(token, KW_TOKEN_Last);
    if (m_implicitChannel && channelWord) {
        // A refused number takes the words written for it ("Chan", and
        // the "+" before it after an item) back out of the text.
        const std::string before = m_owner->GetText();
        // Feeding "Chan" turns m_implicitChannel off and leads to SUB_FIRST_CHANNEL, so the number
        // that follows is read as a channel and does not get a second "Chan".
        std::int32_t result = FeedSelf(KW_Chan, m_subState);
        if (result == RESULT_OK)
            result = Dispatch(token);
        if (result != RESULT_OK && !ChildDone(result) && before != m_owner->GetText())
            m_owner->SetText(before.c_str());
        return result;
    }
    return Dispatch(token);
}

std::int32_t SelectionStateC::Dispatch(ParserToken* token)
{
    switch (m_subState) {
    case SUB_START:
        return HandleStart(token);
    case SUB_AFTER_ITEM: {
        const std::int32_t result = Step(kSelectionAfterItem, token);
        // A word refused here belongs to the parent, so the refusal becomes RESULT_PART_DONE and
        // the selection read so far stands.
        return result == RESULT_OK || ChildDone(result) ? result : RESULT_PART_DONE;
    }
    case SUB_JOIN: {
        // "Group 1 Group 2" is read and written as "Group 1 + Group 2". If the word after the
        // supplied "+" is refused, the "+" is taken out of the text again.
        const std::int32_t result = FeedSelf(KW_PLUS, SUB_AFTER_ITEM);
        if (result != RESULT_OK)
            return result;
        const std::int32_t joined = HandleToken(token);
        if (joined != RESULT_OK && !ChildDone(joined))
            m_owner->TakeLastWord();
        return joined;
    }
    case SUB_MINUS_AT_START:
        return HandleMinusAtStart();
    case SUB_PLUS_AT_START:
        if (!IsMainSelection())
            return RESULT_SYNTAX;
        if (SelectionSetC* set = MainSet())
            set->plus = true;
        m_operatorPending = true;
        m_subState = SUB_START;
        return RESULT_OK;
    case SUB_PLUS:
        return HandleOperator(token, false);
    case SUB_MINUS_ITEM:
        return HandleOperator(token, true);
    case SUB_OFFSET: {
        if (IsWord(token, KW_Offset)) {
            ContextC* context = GetContext();
            // Patch and address contexts get no offset prompt; the word is accepted there all the
            // same.
            const std::int32_t mode = context == nullptr ? 0 : context->GetKind();
            if (mode != TargetType::PATCH && mode != TargetType::ADDRESS)
                m_owner->SetParserState(PROMPT_OFFSET, 0);
            return RESULT_OK;
        }
        return Step(kSelectionAfterOffset, token);
    }
    case SUB_OFFSET_COUNT:
        return HandleOffsetCount(token);
    case SUB_ODD:
    case SUB_EVEN:
    case SUB_REVERSE:
    case SUB_RANDOM:
    case SUB_ACTIVE:
    case SUB_MANUAL:
        return HandleModifier(token);
    case SUB_CHAN:
        m_itemKind = ITEM_CHANNELS;
        m_implicitChannel = false;
        m_subState = SUB_FIRST_CHANNEL;
        return RESULT_OK;
    case SUB_FIRST_CHANNEL:
        return HandleChannel(token, false);
    case SUB_AFTER_CHANNEL: {
        // The channel has used up the sign before it. Left set, the flag would make HandleOperator
        // refuse the next "+" in "1 + 2 + 3".
        m_operatorPending = false;
        const std::int32_t result = Step(kSelectionAfterChannel, token);
        // A changed state means the word had a row but was refused further on, and that error must
        // reach the user. With the state unchanged the word was simply unknown here, and the
        // selection ends.
        if (result != RESULT_SYNTAX || m_subState != SUB_AFTER_CHANNEL)
            return result;
        ResetSelection(false);
        return RESULT_PART_DONE;
    }
    case SUB_LAST_CHANNEL:
        return HandleChannel(token, true);
    case SUB_MODIFIERS: {
        const std::int32_t result = Step(kSelectionModifiers, token);
        if (result != RESULT_SYNTAX || m_subState != SUB_MODIFIERS)
            return result;
        ResetSelection(false);
        m_subState = SUB_AFTER_ITEM;
        // This goes through HandleToken rather than Dispatch because the reset may have turned the
        // implied "Chan" on again. After "Select_Active" a 5 is thus written as "+ Chan 5".
        return HandleToken(token);
    }
    case SUB_GROUP:
        m_itemKind = ITEM_GROUP;
        // Off while the group is read, or its number would get a "Chan" in front.
        m_implicitChannel = false;
        m_subState = SUB_GROUP_START;
        return RESULT_OK;
    case SUB_GROUP_START: {
        if (IsWord(token, KW_Group))
            return RESULT_OK;
        if (!IsNumericWord(token->text) && !IsWord(token, KW_TOKEN_Next) && !IsWord(token, KW_TOKEN_Last))
            return RESULT_NOT_A_CHANNEL;
        // The target list has not seen the word Group yet. It is fed here, before the number, so
        // that the list knows which type the number belongs to.
        const std::int32_t result = m_targetType.FeedKeyword(KW_Group, CommandLineC::INPUT_KEYWORD);
        if (result != RESULT_OK)
            return result;
        m_subState = SUB_GROUP_LIST;
        return HandleToken(token);
    }
    case SUB_GROUP_LIST:
        NextLastGroup(token);
        return HandleGroupList(token);
    case SUB_AFTER_MINUS:
        return Step(kSelectionAfterMinus, token);
    case SUB_MINUS_PARAMETER:
        // The parent reads the parameters to recall.
        if (ParsedCommandC* command = m_owner->GetParsedCommand())
            command->Tokens().Options().recallParameters = true;
        return RESULT_PART_DONE;
    case SUB_MINUS_SUB:
        // The parent reads the submaster numbers.
        if (ParsedCommandC* command = m_owner->GetParsedCommand())
            command->Action().SecondNumbers().GetOrCreate(0.0, true);
        return RESULT_LAST_TOKEN;
    case SUB_SELECT_ALL:
        return HandleSelectWord(SelectionItemC::MODE_WITH_LEVELS);
    case SUB_SELECT_ACTIVE:
        return HandleSelectWord(SelectionItemC::MODE_INTENSITY_UP);
    case SUB_SELECT_MANUAL:
        return HandleSelectWord(SelectionItemC::MODE_MANUAL);
    case SUB_QUERY:
    case SUB_QUERY_MODE:
    case SUB_QUERY_NOTES:
    case SUB_QUERY_END:
        return HandleQuery(token);
    case SUB_QUERY_MODEL:
    case SUB_QUERY_MANUFACTURER:
        return HandleQueryType(token);
    case SUB_QUERY_LEVEL:
        return HandleQueryLevel(token);
    case SUB_QUERY_SELECT:
        return HandleQuerySelect(token);
    default:
        return RESULT_UNKNOWN;
    }
}

std::int32_t SelectionStateC::HandleStart(ParserToken* token)
{
    if (!m_implicitChannel && IsWord(token, KW_Chan))
        return RESULT_OK;
    // A sign directly after a sign is accepted without effect: in "5 + - 6" the 6 is still added.
    if (m_operatorPending && (IsWord(token, KW_PLUS) || IsWord(token, KW_MINUS)))
        return RESULT_OK;
    std::int32_t channel = 0;
    if (WholeNumber(token->text, channel)) {
        m_itemKind = ITEM_CHANNELS;
        m_subState = SUB_FIRST_CHANNEL;
        return HandleToken(token);
    }
    const std::int32_t result = Step(kSelectionStart, token);
    if (result != RESULT_SYNTAX || m_subState != SUB_START)
        return result;
    // After a sign an item must follow, so the word cannot be left to the parent as it can after a
    // complete item.
    if (m_operatorPending)
        return RESULT_SYNTAX;
    SelectionSetC* set = MainSet();
    const bool haveItem = m_itemKind != ITEM_NONE || !m_ownList.empty()
        || (IsMainSelection() && set != nullptr && !set->Items().empty());
    if (haveItem)
        return RESULT_PART_DONE;
    // With nothing selected yet, a keyword fed by the program passes without effect, while other
    // input is answered with RESULT_NOTHING.
    return token->inputKind == CommandLineC::INPUT_KEYWORD ? RESULT_OK : RESULT_NOTHING;
}

std::int32_t SelectionStateC::HandleChannel(ParserToken* token, bool last)
{
    if (IsWord(token, KW_Chan) || IsWord(token, KW_PLUS) || IsWord(token, KW_MINUS))
        return RESULT_OK;
    NextLastChannel(token);
    std::int32_t channel = 0;
    if (!WholeNumber(token->text, channel))
        return RESULT_NOT_A_CHANNEL;
    // A number out of range is refused at the key that makes it so, also
    // while more digits may follow.
    if (channel < m_minimum || channel > m_maximum)
        return RESULT_OUT_OF_RANGE;
    // Further digits may follow, so nothing is stored yet: the 1 of 12 passes the range check but
    // adds no channel 1.
    if (!token->complete)
        return RESULT_OK;
    if (last) {
        m_lastChannel = channel;
        // The start of the range is already in the list as a single channel and is replaced by the
        // range. The end is not compared with the start, so "5 Thru 1" is handed on in that order.
        AddEntry(true);
        m_subState = SUB_MODIFIERS;
        return RESULT_OK;
    }
    m_firstChannel = channel;
    m_lastChannel = -1;
    AddEntry(false);
    m_subState = SUB_AFTER_CHANNEL;
    return RESULT_OK;
}

// Runs for each word of the group list. The first complete number adds an item and later words
// replace it: "Group 3" stores 3 to 3, and "Thru 5" turns that item into 3 to 5. A group number
// above 0 marks an item already stored, so ResetSelection has to clear it before the next group.
std::int32_t SelectionStateC::HandleGroupList(ParserToken* token)
{
    const bool added = m_groupNumber > 0.0;
    const std::int32_t result = m_targetType.HandleToken(token);
    const CommandTargetPartC& part = m_targetType.GetPart();
    const bool done = ChildDone(result);
    if (result != RESULT_OK && !done)
        return result;
    if ((done || token->complete) && part.identity.number > 0.0) {
        m_groupNumber = part.identity.number;
        m_groupLast = m_targetType.GetTargets().GetThruEnd() > 0.0 ? m_targetType.GetTargets().GetThruEnd()
                                                                    : part.identity.number;
        m_groupPart = part.identity.part;
        m_groupType = part.type;
        AddEntry(added);
    }
    if (!done)
        return result;
    return Finish(token, SUB_MODIFIERS, result);
}

// In group and effect contexts the minus marks the whole set and the items stay ordinary ones.
// Elsewhere it marks the coming item for removal, and AddEntry marks the set as well if that item
// is its first.
std::int32_t SelectionStateC::HandleMinusAtStart()
{
    if (!IsMainSelection())
        return RESULT_SYNTAX;
    ContextC* context = GetContext();
    const std::int32_t mode = context == nullptr ? 0 : context->GetKind();
    if (mode == TargetType::GROUP || mode == TargetType::EFFECT) {
        if (SelectionSetC* set = MainSet())
            set->SetMinus(1);
    } else {
        m_subtract = true;
    }
    m_operatorPending = true;
    m_subState = SUB_START;
    return RESULT_OK;
}

// Starts the next item after a sign. For "+" the token is the sign itself and is used up. For a
// minus the token is already the word after it, so it has to be read again from SUB_START.
std::int32_t SelectionStateC::HandleOperator(ParserToken* token, bool subtract)
{
    if (m_operatorPending)
        return RESULT_SYNTAX;
    if (m_itemKind != ITEM_SELECT_WORD)
        ResetSelection(false);
    m_operatorPending = true;
    m_subtract = subtract;
    m_subState = SUB_START;
    return subtract ? HandleToken(token) : RESULT_OK;
}

std::int32_t SelectionStateC::HandleModifier(ParserToken* token)
{
    (void)token;
    switch (m_subState) {
    case SUB_ODD:
    case SUB_EVEN:
    case SUB_ACTIVE:
    case SUB_MANUAL:
        // Odd, Even, Active and Manual share one field and exclude each other: "1 Thru 9 Odd Even"
        // is refused at Even. Reverse and Random are separate flags and can be combined with a
        // mode.
        if (m_mode != 0)
            return RESULT_SYNTAX;
        m_mode = m_subState == SUB_ODD ? SelectionItemC::MODE_ODD
            : m_subState == SUB_EVEN   ? SelectionItemC::MODE_EVEN
            : m_subState == SUB_ACTIVE ? SelectionItemC::MODE_INTENSITY_UP
                                       : SelectionItemC::MODE_MANUAL;
        break;
    case SUB_REVERSE:
        m_entry.reverse = true;
        break;
    default:
        m_entry.random = true;
        break;
    }
    AddEntry(true);
    m_subState = SUB_MODIFIERS;
    return RESULT_OK;
}

std::int32_t SelectionStateC::HandleOffsetCount(ParserToken* token)
{
    std::int32_t count = 0;
    if (!WholeNumber(token->text, count))
        return RESULT_NOT_A_CHANNEL;
    if (!token->complete)
        return RESULT_OK;
    // Tested once the number is complete, so a leading 0 is tolerated while typing. A negative
    // m_offset means no offset, and AddEntry then leaves the item's step alone.
    if (count < 1)
        return RESULT_OUT_OF_RANGE;
    m_offset = count;
    AddEntry(true);
    m_subState = SUB_MODIFIERS;
    return RESULT_OK;
}

// The item has no numbers; its mode alone says which channels are meant. Further words are read by
// the modifier table.
std::int32_t SelectionStateC::HandleSelectWord(std::int32_t mode)
{
    m_implicitChannel = false;
    m_itemKind = ITEM_SELECT_WORD;
    m_mode = mode;
    AddEntry(false);
    m_subState = SUB_MODIFIERS;
    return RESULT_OK;
}

std::int32_t SelectionStateC::HandleQuery(ParserToken* token)
{
    switch (m_subState) {
    case SUB_QUERY:
        m_owner->SetParserState(PROMPT_QUERY, 0);
        // A query without a mode word means "Is In". Any other mode chosen earlier stays in force
        // for the following conditions.
        if (m_entry.queryMode == 0)
            m_entry.queryMode = 3;
        if (IsWord(token, KW_Query)) {
            m_implicitChannel = false;
            return RESULT_OK;
        }
        return Step(kSelectionQuery, token);
    case SUB_QUERY_MODE:
        if (IsWord(token, KW_Isnt_In))
            m_entry.queryMode = 4;
        else if (IsWord(token, KW_Is_In))
            m_entry.queryMode = 3;
        else if (IsWord(token, KW_Can_Be))
            m_entry.queryMode = 1;
        else if (IsWord(token, KW_Cant_Be))
            m_entry.queryMode = 2;
        else if (IsWord(token, KW_Or))
            m_entry.queryFlag = 1;
        else
            return RESULT_PART_DONE;
        m_subState = SUB_QUERY;
        return RESULT_OK;
    case SUB_QUERY_NOTES: {
        if (IsWord(token, KW_Notes))
            return RESULT_OK;
        if (!token->complete)
            return RESULT_OK;
        // A note arrives as one word, so its blanks are typed as underscores: "front_truss"
        // searches for "front truss".
        std::string text = token->text;
        for (char& c : text)
            c = c == '_' ? ' ' : c;
        m_entry.SetText(text.c_str());
        AddQueryEntry();
        m_subState = SUB_QUERY;
        return RESULT_OK;
    }
    default:
        // A query fed again (Select Last) is applied like "Select".
        if (token->inputKind == CommandLineC::INPUT_REFEED && !IsWord(token, KW_COLON)) {
            m_subState = SUB_QUERY_SELECT;
            return HandleToken(token);
        }
        m_owner->SetParserState(0, 0);
        return RESULT_PART_DONE;
    }
}

// Stores one condition and clears the entry for the next, carrying over the mode and the Or flag.
// Without that, the condition after "Cant_Be" would fall back to "Is In".
void SelectionStateC::AddQueryEntry()
{
    AddEntry(false);
    const std::int32_t mode = m_entry.queryMode;
    const std::int32_t flag = m_entry.queryFlag;
    m_entry.Reset();
    m_entry.queryMode = mode;
    m_entry.queryFlag = flag;
}

std::int32_t SelectionStateC::HandleQueryType(ParserToken* token)
{
    if (!token->complete)
        return RESULT_OK;
    if (m_subState == SUB_QUERY_MANUFACTURER) {
        // The entry's text holds the manufacturer until the model arrives, then takes the key of
        // the fixture found. An unknown model is refused with the manufacturer still in place, so
        // another model can be given.
        m_entry.SetText(token->text);
        m_subState = SUB_QUERY_MODEL;
        return RESULT_OK;
    }
    IShowDataC* show = m_owner->GetShowData();
    FixtureDescListC* library = show == nullptr ? nullptr : show->GetFixtureLibrary();
    const FixtureDescC* fixture =
        library == nullptr ? nullptr : library->FindByManufacturerModel(m_entry.text.c_str(), token->text);
    if (fixture == nullptr)
        return RESULT_SYNTAX;
    char identifier[64] = {};
    fixture->GetKey().ToString(identifier);
    m_entry.SetText(identifier);
    AddQueryEntry();
    m_subState = SUB_QUERY;
    return RESULT_OK;
}

std::int32_t SelectionStateC::HandleQueryLevel(ParserToken* token)
{
    const std::int32_t result = m_level.HandleToken(token);
    if (!ChildDone(result))
        return result;
    const LevelSpecC& level = m_level.GetLevel();
    ApplyLevel(nullptr, level, &m_entry.parameterItem);
    // A parameter named without a level is a condition too, so its parameter types are copied
    // directly.
    if (!level.levelGiven)
        m_entry.parameterItem.ParameterTypes() = level.parameters;
    // Comes after the last use of level, which refers into m_level and would be emptied by this
    // reset.
    ResetLevel();
    AddQueryEntry();
    return Finish(token, SUB_QUERY, result);
}

std::int32_t SelectionStateC::HandleQuerySelect(ParserToken* token)
{
    // Select does no more than end the query, so it is blanked. Another word, such as Record, is
    // kept and runs after the channels.
    if (IsWord(token, KW_Select))
        token->text[0] = '\0';
    ContextC* context = GetContext();
    ParsedCommandC* command = m_owner->GetParsedCommand();
    if (context != nullptr && command != nullptr)
        context->GetSelectionExecutor().ApplySelection(*command);
    char channels[COMMAND_TEXT_SIZE] = {};
    FormatChannelList(channels, context == nullptr ? nullptr : context->GetUserSelection(false), sizeof channels,
                      true);
    char text[COMMAND_TEXT_SIZE];
    // The word after the channels runs with them (a blank ends it).
    std::snprintf(text, sizeof text, "%s %s ", channels, token->text);
    // The word already stands in text, so the token can be emptied before the command line is
    // cleared and fed again.
    token->text[0] = '\0';
    // This state is reset by the clear: nothing of it is read afterwards.
    // A word that cannot follow the channels is refused; the command line
    // then puts the query back.
    CommandLineC* line = m_owner;
    line->Clear();
    return line->FeedText(text, CommandLineC::INPUT_REFEED, true);
}
