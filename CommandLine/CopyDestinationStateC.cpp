/*
 * Reads the destination of a copy or move token by token: each sub-state either takes a word
 * itself or lends the token to one of two child states, one for channels and one for a target with
 * its numbers. With a source, Begin has to run after Reset and before the first token, because it
 * decides how a bare number is read. Channels go straight into the command's action, while a
 * target ends up in the first target of m_part; after channels alone, Enter fills that from the
 * context's current target. TakeToken gives the finished part to the owner.
 */
#include "CommandLine/CopyDestinationStateC.h"

#include "CommandLine/CommandLineC.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/SelectionExecutorC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "Text/CommandKeywords.h"

namespace {

using CopyDestS = CopyDestinationStateC;

// The first word after "CopyTo" or "Move_To". The first row only applies on
// groups: there a group is a target, elsewhere it selects channels.
constexpr KeywordRow kDestinationStart[] = {
    {KW_Group, CopyDestS::SUB_TARGET, true, 5, -1, 0},
    {KW_Part, CopyDestS::SUB_TARGET, true, 0, -1, 0},
    {KW_Step, CopyDestS::SUB_TARGET, true, 0, -1, 0},
    {KW_Group, CopyDestS::SUB_CHANNELS, true, 0, -1, 0},
    {KW_TOKEN_TARGET_TYPE, CopyDestS::SUB_TARGET, true, 0, -1, 0},
    {KW_Chan, CopyDestS::SUB_CHANNELS, true, 0, -1, 0},
    {KW_TOKEN_NUMERICTYPE, CopyDestS::SUB_NUMBER_FIRST, true, 0, -1, 0},
    KEYWORD_TABLE_END,
};

constexpr KeywordRow kDestinationAfterChannels[] = {
    {KW_Cue, CopyDestS::SUB_TARGET, true, 0, -1, 0},
    {KW_Color_Palette, CopyDestS::SUB_TARGET, true, 0, -1, 0},
    {KW_Focus_Palette, CopyDestS::SUB_TARGET, true, 0, -1, 0},
    {KW_Beam_Palette, CopyDestS::SUB_TARGET, true, 0, -1, 0},
    {KW_Intensity_Palette, CopyDestS::SUB_TARGET, true, 0, -1, 0},
    {KW_Preset, CopyDestS::SUB_TARGET, true, 0, -1, 0},
    {KW_Sub, CopyDestS::SUB_TARGET, true, 0, -1, 0},
    {KW_CueOnly, CopyDestS::SUB_CUE_ONLY, true, 0, -1, 0},
    {KW_Track, CopyDestS::SUB_TRACK, true, 0, -1, 0},
    {KW_Trace, CopyDestS::SUB_TRACE, true, 0, -1, 0},
    {KW_ENTER, CopyDestS::SUB_ENTER, true, 0, -1, 0},
    KEYWORD_TABLE_END,
};

// There are no target words here, so a destination takes one target type at most.
constexpr KeywordRow kDestinationAfterTarget[] = {
    {KW_CueOnly, CopyDestS::SUB_CUE_ONLY, true, 0, -1, 0},
    {KW_Track, CopyDestS::SUB_TRACK, true, 0, -1, 0},
    {KW_Trace, CopyDestS::SUB_TRACE, true, 0, -1, 0},
    {KW_ENTER, CopyDestS::SUB_ENTER, true, 0, -1, 0},
    KEYWORD_TABLE_END,
};

} // namespace

CopyDestinationStateC::CopyDestinationStateC(CommandLineC* owner)
    : ParserStateC(owner)
    , m_destTarget(owner)
    , m_selection(owner)
{
    Reset();
}

void CopyDestinationStateC::Reset()
{
    ParserStateC::Reset();
    m_subState = SUB_START;
    m_part.Reset();
    // Operation 9 marks that Begin has not run; NumberFirst then reads a bare number as channels.
    m_part.operation = CommandPartC::OP_COPY_DESTINATION;
    m_destTarget.Reset();
    m_selection.ResetSelection(true);
    m_selection.SetMainSelection(false);
}

std::int32_t CopyDestinationStateC::Begin(std::int32_t operation, const CommandTargetPartC& source)
{
    ContextC* context = GetContext();
    const bool wholeList = source.type == TargetType::CUE && source.identity.number == -1.0;
    // Without a context there is nothing to check against, so the source is taken as it is.
    const std::int32_t check = context == nullptr
        ? RESULT_OK
        : context->GetTargetChecker().CheckTargetExists(source.type, source.identity, wholeList);
    // Leaves before m_part is touched, so a refused source does not replace anything.
    if (check != RESULT_OK)
        return check;
    m_part.operation = operation;
    m_part.second.type = source.type;
    m_part.second.identity = source.identity;
    m_part.second.numbers.Assign(&source.numbers);
    return RESULT_OK;
}

// For a cue owner, "Sub" after the cue number runs like this: the fed "CopyTo" starts the
// destination through Begin, and only then does "Sub" itself arrive there as a target type. If the
// feed fails, for example because the source does not exist, the written word is taken back.
std::int32_t CopyDestinationStateC::TypeWordAsCopy(ParserStateC& owner, std::int32_t copySubState, ParserToken* token)
{
    CommandLineC* line = owner.GetOwner();
    line->AppendWord(CommandKeyword(KW_CopyTo));
    owner.SetSubState(copySubState);
    const std::int32_t result = owner.FeedKeyword(KW_CopyTo, CommandLineC::INPUT_TYPED);
    if (result != RESULT_OK) {
        line->TakeLastWord();
        return result;
    }
    return owner.HandleToken(token);
}

std::int32_t CopyDestinationStateC::TakeToken(ParserToken* token, CommandPartC& part, bool& complete)
{
    complete = false;
    const std::int32_t result = HandleToken(token);
    if (result != RESULT_OK || !IsComplete())
        return result;
    // The whole part is replaced, not merged: afterwards the owner's first target is the
    // destination and the second one is the source.
    part = m_part;
    complete = true;
    return RESULT_OK;
}

bool CopyDestinationStateC::AllowsTrackMode() const
{
    // m_part.first has no type until a target is finished. After channels alone Enter will fill it
    // from the context, so until then the context's kind decides.
    if (m_part.first.type == TargetType::CUE)
        return true;
    ContextC* context = GetContext();
    return m_part.first.type == 0 && context != nullptr && context->GetKind() == ContextC::KIND_CUE;
}

bool CopyDestinationStateC::SourceIsWholeList() const
{
    return m_part.second.identity.number == -1.0 && m_part.second.identity.list != -1.0;
}

std::int32_t CopyDestinationStateC::HandleToken(ParserToken* token)
{
    switch (m_subState) {
    case SUB_START:
        return Start(token);
    case SUB_NUMBER_FIRST:
        return NumberFirst(token);
    case SUB_CHANNELS:
        return Channels(token);
    case SUB_TARGET:
        return Target(token);
    case SUB_AFTER_TARGET:
        return Step(kDestinationAfterTarget, token);
    case SUB_TRACK:
        return TrackWord(1);
    case SUB_CUE_ONLY:
        return TrackWord(2);
    case SUB_TRACE:
        if (!AllowsTrackMode())
            return RESULT_SYNTAX;
        // Trace leaves trackMode alone, so a track word and "Trace" can both be given.
        m_part.trace = true;
        m_subState = SUB_AFTER_TARGET;
        return RESULT_OK;
    case SUB_AFTER_CHANNELS:
        return Step(kDestinationAfterChannels, token);
    case SUB_ENTER:
        return Enter();
    default:
        return RESULT_SYNTAX;
    }
}

std::int32_t CopyDestinationStateC::Start(ParserToken* token)
{
    m_destTarget.GetTargets().SetQuietCurrent(true);
    const CommandTargetPartC& source = m_part.second;
    m_destTarget.PresetType(source.type, source.identity.list);
    return Step(kDestinationStart, token);
}

std::int32_t CopyDestinationStateC::NumberFirst(ParserToken* token)
{
    // A bare number needs a source type to count in. After the source cue 2/5, the number 7 means
    // cue 7 of list 2; with no source it is channel 7.
    if (m_part.operation == CommandPartC::OP_COPY_DESTINATION || m_part.second.type == 0) {
        m_subState = SUB_CHANNELS;
    } else {
        const CommandTargetPartC& source = m_part.second;
        m_destTarget.BeginNumbers(source.type, source.identity.list);
        m_destTarget.GetTargets().SetQuietCurrent(true);
        m_subState = SUB_TARGET;
    }
    return HandleToken(token);
}

std::int32_t CopyDestinationStateC::Channels(ParserToken* token)
{
    if (m_part.first.type == 0)
        m_owner->SetParserState(0, 0);
    const std::int32_t result = m_selection.HandleToken(token);
    if (!ChildDone(result))
        return result;
    ParsedCommandC* command = m_owner->GetParsedCommand();
    ContextC* context = GetContext();
    if (command != nullptr && context != nullptr) {
        CommandActionC& action = command->Action();
        // Runs once, when the selection is finished, and does not touch m_part: first.type stays
        // 0, which is how Enter knows that no target was given.
        for (const SelectionItemC& item : m_selection.GetOwnList())
            context->GetSelectionExecutor().ApplyItem(item, action.DestinationChannels(), nullptr, nullptr);
    }
    return Finish(token, SUB_AFTER_CHANNELS, result);
}

std::int32_t CopyDestinationStateC::Target(ParserToken* token)
{
    const CommandTargetPartC& read = m_destTarget.GetPart();
    if (SourceIsWholeList() && read.identity.list == -1.0) {
        // A whole list copies into a whole list: Enter after the number
        // makes it a list, as if "/" had been typed.
        m_destTarget.GetTargets().SetEnterFinishes(true);
        // A number of -1.0 means that none was read yet, so a bare Enter is not turned into a
        // list.
        if (IsWord(token, KW_ENTER) && read.type == TargetType::CUE && read.identity.number != -1.0) {
            m_owner->AppendWord(CommandKeyword(KW_SLASH));
            const std::int32_t listed = m_destTarget.FeedKeyword(KW_SLASH, CommandLineC::INPUT_REFEED);
            if (listed != RESULT_OK)
                return listed;
        }
    }
    const std::int32_t result = m_destTarget.HandleToken(token);
    // RESULT_NOTHING also ends the target: a type without a number is passed on as the child left
    // it.
    if (!ChildDone(result) && result != RESULT_NOTHING)
        return result;
    const CommandTargetPartC& target = m_destTarget.GetPart();
    m_part.first.type = target.type;
    m_part.first.identity = target.identity;
    m_part.first.numbers.Assign(&target.numbers);
    return Finish(token, SUB_AFTER_TARGET, result);
}

// Goes on with the table that has no target words, so no target can follow "CueOnly" or "Track",
// and a later one of the two replaces the earlier.
std::int32_t CopyDestinationStateC::TrackWord(std::int32_t trackMode)
{
    if (!AllowsTrackMode())
        return RESULT_SYNTAX;
    m_part.trackMode = trackMode;
    m_subState = SUB_AFTER_TARGET;
    return RESULT_OK;
}

std::int32_t CopyDestinationStateC::Enter()
{
    ContextC* context = GetContext();
    // Copying to channels alone means those channels in whatever the context is on: with cue 5
    // current, first becomes cue 5.
    if (m_part.first.type == 0 && context != nullptr) {
        m_part.first.type = context->GetKind();
        m_part.first.identity = context->GetCurrentTarget();
        if (SelectionListC* numbers = context->GetCurrentList())
            m_part.first.numbers.Assign(numbers);
    }
    m_complete = true;
    return RESULT_OK;
}
