// Per-parameter time, delay and part, the record modes (Assert, Block,
// Mark, Make Null) and marks. In Live the attributes go onto the
// changed-channel list for the next Record; in the cue kind onto the edited
// cue, the record modes through the cue list so that tracking follows.

#include "Engine/Commands/ActionExecutorC.h"
#include "Engine/Context/CommandTokenListC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ICommandLineC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/SelectionSetC.h"
#include "Engine/Context/TokenItemC.h"
#include "Engine/Context/UserC.h"
#include "Engine/Live/FaderPotSetC.h"
#include "Engine/Live/FaderStateC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"

namespace {

// Options carry these marks in the same integer as a real time or delay: -1 leaves the entry as it
// is, -2 takes the value away, and -3 is tested on the time alone.
constexpr std::int32_t NOT_GIVEN = -1;
constexpr std::int32_t CLEARED = -2;
constexpr std::int32_t MANUAL_TIME = -3;

// The command's parameter choice as an item for CollectParams.
TokenItemC SelectionItem(ParsedCommandC& command)
{
    // Only the parameter types are filled in; the selected channels reach CollectParams
    // separately, through the user selection.
    TokenItemC item;
    item.ParameterTypes() = command.Selection().parameterTypes;
    return item;
}

} // namespace

// Runs in three passes over one collected parameter list: the first writes time, delay and part
// and finds out whether the record mode is already on, the second lets MarkParameters drop what
// cannot be marked, and the third switches the record mode. The third is skipped in the cue kind,
// where ApplyRecordModes does that work on the cue list.
std::int32_t ActionExecutorC::ApplyParameterAttributes(ParsedCommandC& command)
{
    const CommandTokenListC::OptionsC& given = command.Tokens().Options();
    const std::int32_t kind = m_context->GetKind();
    const std::int32_t mode = given.recordMode;
    // A record mode alone is no work here in the cue kind, so only time, part or delay gets a cue
    // command past this test.
    if (given.time == NOT_GIVEN && given.part == -1.0 && given.delay == NOT_GIVEN &&
        (kind == TargetType::CUE || mode == 0))
        return 0;
    ChannelLevelListC* attributes = m_context->GetSourceLevels(true, 0);
    if (attributes == nullptr)
        return 0;
    UserC* user = m_context->GetUser();
    if (user == nullptr)
        return RESULT_REFUSED;

    const TokenItemC item = SelectionItem(command);
    ChannelLevelListC collected(LEVEL_KIND_STORED);
    CollectParams({&collected, m_context->GetTargetLevels(true, true, 0), m_context->GetUserSelection(false), &item,
                   &command, true, 0});

    const bool live = kind == ContextC::KIND_LIVE;
    bool alreadySet = false;
    for (const ParamLevelC* entry = collected.FirstEntry(); entry != nullptr; entry = collected.NextEntry(entry)) {
        // In Live an entry may be added to the changed-channel list, while elsewhere only entries
        // that already exist take attributes and the others are skipped.
        ParamLevelC* target = attributes->FindEntryLike(*entry, live);
        if (target == nullptr)
            continue;
        // One entry already in this mode decides for the whole selection: with one channel
        // asserted and one not, Assert switches both off. With no mode given, state 0 matches too,
        // but the flag is then never used.
        if (target->GetState() == mode)
            alreadySet = true;
        if (given.time != NOT_GIVEN) {
            // Outside Live a cleared time is stored as -1, no time. In Live the -2 itself is
            // stored, so the clearing stays visible on the changed-channel list.
            if (given.time == CLEARED && !live) {
                target->SetTime(NOT_GIVEN);
            } else {
                target->SetTime(given.time);
                target->SetFlag(given.luminaire != 0);
                // A manual time and a delay exclude each other. The time is written before the
                // delay is looked at, so time -3 given together with delay 5 first resets the
                // delay to -1 and then fails the manual test below, leaving -1.
                if (given.time == MANUAL_TIME)
                    target->SetDelay(NOT_GIVEN);
            }
        }
        if (given.delay != NOT_GIVEN) {
            if (given.delay == CLEARED && !live)
                target->SetDelay(NOT_GIVEN);
            else if (target->GetTime() != MANUAL_TIME)
                target->SetDelay(given.delay);
        }
        if (given.part != -1.0)
            target->SetPart(given.part);
        // Make Null is kept in the user's excluded entries and not in the entry state, so the
        // toggle has to be read from there; one hit settles it for the selection.
        if (mode == RECORD_MAKE_NULL && user->GetExcludedEntries().ContainsEntryLike(*entry)) {
            alreadySet = true;
            break;
        }
    }

    // Must run before the states are set: MarkParameters takes the refused entries out of the
    // collected list, so the loop below marks only those that remain. A refusal returns with no
    // entry marked.
    if (mode == RECORD_MARK && !alreadySet) {
        if (std::int32_t result = MarkParameters(collected, given.markTarget, command.IsConfirmed()))
            return result;
    }

    if (kind != TargetType::CUE && mode != 0) {
        ChannelLevelListC& excluded = user->GetExcludedEntries();
        for (const ParamLevelC* entry = collected.FirstEntry(); entry != nullptr;
             entry = collected.NextEntry(entry)) {
            if (mode == RECORD_MAKE_NULL) {
                // The toggle works by membership: entries leave the excluded list if one was in
                // it, otherwise all collected ones are added.
                if (alreadySet)
                    excluded.RemoveEntryLike(*entry);
                else
                    excluded.FindEntryLike(*entry, true);
                continue;
            }
            ParamLevelC* target = attributes->FindEntryLike(*entry, live);
            if (target == nullptr)
                continue;
            if (mode == RECORD_MARK) {
                // Mark without a cue switches an existing mark off, but Mark with a cue on an
                // already marked entry keeps the state and points it at the new cue.
                const bool unmark = alreadySet && given.markTarget.IsUnset();
                target->SetState(unmark ? 0 : mode);
                target->SetMark(given.markTarget.Pack(true));
            } else {
                target->SetState(alreadySet ? 0 : mode);
            }
        }
    }

    // Naming a part in the cue kind also makes sure that this part exists in the cue list, even
    // when no parameter was collected.
    if (given.part != -1.0 && kind == TargetType::CUE) {
        const TObjectId identity = m_context->GetCurrentTarget();
        IShowDataC* show = Show();
        if (CueListC* cueList = show != nullptr ? show->FindCueList(identity.list, false) : nullptr)
            cueList->FindTarget(identity.number, true, given.part);
    }
    return 0;
}

// Applies one record mode to each cue of the current list by handing the collected parameters to
// the cue list's range methods. Parameters are collected once, from the first target, and reused
// for each cue.
std::int32_t ActionExecutorC::ApplyRecordModes(ParsedCommandC& command)
{
    const CommandTokenListC::OptionsC& given = command.Tokens().Options();
    const std::int32_t mode = given.recordMode;
    if (m_context->GetKind() != TargetType::CUE ||
        (mode != RECORD_ASSERT && mode != RECORD_MARK && mode != RECORD_BLOCK && mode != RECORD_MAKE_NULL))
        return 0;
    IShowDataC* show = Show();
    TObjectId identity = m_context->GetCurrentTarget();
    CueListC* cueList = show != nullptr ? show->FindCueList(identity.list, false) : nullptr;
    if (cueList == nullptr)
        return 0;

    const TokenItemC item = SelectionItem(command);
    ChannelLevelListC collected(LEVEL_KIND_STORED);
    CollectParams({&collected, m_context->GetTargetLevels(false, true, 0), m_context->GetUserSelection(false), &item,
                   &command, true, 0});
    // An empty collection is reported to the caller, unlike the cases above, which count as
    // nothing to do.
    if (collected.IsEmpty())
        return RESULT_NOTHING_MODIFIED;
    // Only a named mark cue is checked here, once for all cues. Refused entries are gone from the
    // collected list before the first cue is changed.
    if (mode == RECORD_MARK && !given.markTarget.IsUnset()) {
        if (std::int32_t result = MarkParameters(collected, given.markTarget, command.IsConfirmed()))
            return result;
    }

    SelectionListC& list = *m_context->GetCurrentList();
    const bool cueOnly = command.Tokens().IsCueOnly();
    for (const ShowObjectC* element = list.First(); element != nullptr; element = list.FindAfter(element->GetNumber())) {
        // The current target has to be switched first, because the number and part used below are
        // read back from the context.
        EnterTarget(element->GetNumber(), identity, list);
        const TObjectId at = m_context->GetCurrentTarget();
        // A part confines the change to its own cue: cue 5 part 2 gives the range 5 to 5. Without
        // a part the range runs to the end of the step.
        const double through = at.part > 0.0 ? at.number : m_stepEnd;
        switch (mode) {
        case RECORD_BLOCK:
            cueList->BlockRange(at.number, collected, true, through, at.part);
            break;
        case RECORD_ASSERT:
            cueList->AssertRange(at.number, collected, true, through, at.part);
            break;
        case RECORD_MARK:
            cueList->MarkRange(at.number, collected, given.markTarget.number, through, at.part);
            break;
        // Only Make Null can arrive here, since the test at the top lets just four modes through.
        default:
            cueList->FollowPreviousRange(at.number, collected, true, cueOnly, given.trace, through);
            break;
        }
    }
    ReturnToFirstTarget(list);
    return 0;
}

// Checks whether the parameters can be marked and strips the refused ones from the caller's list.
// Returns 0 when marking may go on, and creates a named mark cue if needed.
std::int32_t ActionExecutorC::MarkParameters(ChannelLevelListC& list, TObjectId markTarget, bool confirmed)
{
    IShowDataC* show = Show();
    CueListC* cueList = nullptr;
    double fixedList = -1.0;
    const bool live = m_context->GetKind() == ContextC::KIND_LIVE;
    ChannelLevelListC refused(LEVEL_KIND_NONE);
    for (const ParamLevelC* entry = list.FirstEntry(); entry != nullptr; entry = list.NextEntry(entry)) {
        TObjectId identity = m_context->GetCurrentTarget();
        // In Live there is no edited cue, so the cue is found through the background output: the
        // entry's source there names a playback, and that playback's item for the entry gives the
        // identity. Without one it stays unset.
        if (live) {
            identity.Clear();
            ChannelLevelListC* background = m_runtime != nullptr ? m_runtime->GetOutputList(3) : nullptr;
            const ParamLevelC* behind = background != nullptr ? background->FindEntryLike(*entry, false) : nullptr;
            if (behind != nullptr && behind->GetSourceKind() == 7 && behind->GetValue() != nullptr) {
                FaderStateC* playback = m_runtime->Pots().Playbacks().Get(behind->GetValue()->GetValueA());
                if (const FaderItemC* item = playback != nullptr ? playback->GetItemOfEntry(*entry) : nullptr)
                    identity = item->GetIdentity();
            }
        }
        // The first entry with a cue fixes the cue list; a later entry from another list ends the
        // check before anything has been removed.
        if (cueList == nullptr && !identity.IsUnset()) {
            cueList = show != nullptr ? show->FindCueList(identity.list, false) : nullptr;
            fixedList = identity.list;
        } else if (cueList != nullptr && !identity.IsUnset() && identity.list != fixedList) {
            return RESULT_MANY_CUE_LISTS;
        }
        if (cueList == nullptr)
            continue;
        double markCue = markTarget.number;
        // No cue named means the one before the entry's own cue, so different entries may be
        // checked against different cues.
        if (markCue == -1.0)
            markCue = cueList->PrevCueNumber(identity.number);
        // A channel whose intensity is up at the mark cue cannot be marked
        // there.
        TargetC* at = cueList->FindTarget(markCue, false, CueListC::NONE);
        // Having no earlier cue refuses the entry, but a named cue that does not exist yet passes,
        // because it can be created below.
        if (at == nullptr && markTarget.number == -1.0)
            refused.FindEntryLike(*entry, true);
        else if (at != nullptr && cueList->IntensityAt(at, entry->GetChannel()) > 0.0)
            refused.FindEntryLike(*entry, true);
    }
    // Refusals are gathered apart and removed only now, so that the loop never changes the list it
    // walks.
    list.RemoveEntriesOf(refused);
    if (list.IsEmpty())
        return RESULT_MARK_RANGE;
    // No entry led to a cue list, so there is nothing to check against and the marks are allowed.
    if (cueList == nullptr)
        return 0;
    if (!confirmed) {
        // Creating a cue needs the user's consent: the message is set and the command stops until
        // it comes back confirmed.
        if (markTarget.number != -1.0 && cueList->FindTarget(markTarget.number, false, CueListC::NONE) == nullptr) {
            m_context->GetCommandLine()->SetErrorCode(MESSAGE_CREATE_MARK_CUE);
            return RESULT_CONFIRM;
        }
    }
    if (markTarget.number != -1.0)
        cueList->FindTarget(markTarget.number, true, markTarget.part);
    return 0;
}
