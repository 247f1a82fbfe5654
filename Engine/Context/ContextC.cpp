/*
 * Holds what one user is working on, a target kind with its identity and number lists, and runs
 * parsed commands against it. Execute settles the selection and targets, passes the command
 * through a fixed chain of executors until one answers with a non-zero code, and on success adopts
 * the command's result as the current target and adds the command to the history. The level
 * getters serve the current target from the show data or from the running output, depending on its
 * kind. Execute expects the context lock to be held; the show, the runtime and the user list may
 * each be null.
 */
#include "Engine/Context/ContextC.h"

#include <cstdio>
#include <set>
#include <vector>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "Common/MessageLog.h"
#include "Common/MutexLogC.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/CommandTokenListC.h"
#include "Engine/Context/ContextServicesC.h"
#include "Engine/Context/DetachedCommandLineC.h"
#include "Engine/Context/EngineLog.h"
#include "Engine/Context/ICommandLineFactoryC.h"
#include "Engine/Context/IExecutorFactoryC.h"
#include "Engine/Context/NumberLists.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/RandomSourceC.h"
#include "Engine/Context/SelectionExecutorC.h"
#include "Engine/Context/SelectionSetC.h"
#include "Engine/Context/StubExecutorFactoryC.h"
#include "Engine/Context/TextEventRecordC.h"
#include "Engine/Context/UserC.h"
#include "Engine/Context/UserListC.h"
#include "Engine/Context/WorkingListC.h"
#include "ShowDataObjects/ChannelData/ChannelLevelRefreshC.h"
#include "ShowDataObjects/ChannelData/IParameterStoreC.h"
#include "ShowDataObjects/ChannelData/ChannelRuntimeDataC.h"
#include "ShowDataObjects/ChannelData/IFaderPotSetC.h"
#include "ShowDataObjects/ChannelData/TargetLookup.h"
#include "ShowDataObjects/ChannelData/TargetStepping.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/FirstEntryNumber.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Core/ParameterCategories.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Core/TargetTypes.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Objects/CommandHistory.h"
#include "ShowDataObjects/Objects/CommandRecordC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "ShowDataObjects/Objects/UserSettingsC.h"
#include "ShowDataObjects/Patch/ParameterDataFunctions.h"

namespace {

constexpr std::size_t LOG_BUFFER_SIZE = 4096;
constexpr std::uint32_t LOG_SEVERITY = 4;
constexpr std::int32_t INTENSITY = 1;
// Live output stages the context reads.
constexpr int STAGE_WITH_MANUAL = 2;
constexpr int STAGE_WITH_EFFECTS = 1;

bool IsPatchKind(std::int32_t kind)
{
    return kind == TargetType::PATCH || kind == TargetType::ADDRESS;
}

// A live entry let go (level state 1) whose fade is over: the whole delay and
// time elapsed, or its current value at its target. The state holds for both:
// a level that merely settled at its target is not let go.
bool FadeEnded(const ParamLevelC& entry)
{
    const ParamValueC* value = entry.GetValue();
    if (value == nullptr || value->GetLevelData().GetMode() != 1)
        return false;
    // With a delay of 500 and a time of 2000 the entry counts as ended from an elapsed 2500 on, or
    // earlier once its value equals the target.
    return value->GetElapsed() >= value->GetDelay() + value->GetTime() ||
           value->CurrentValue() == value->GetTarget();
}

} // namespace

ContextC::ContextC(std::int32_t userNumber, ChannelRuntimeDataC* runtime, IShowDataC* showRoot, UserListC* users)
    : m_kind(KIND_LIVE)
    , m_listView(false)
    , m_userNumber(userNumber)
    , m_users(users)
    , m_showRoot(showRoot)
    , m_runtime(runtime)
    , m_log(nullptr)
{
    m_current.Clear();
    // The stubs serve when there is no user list or its services hold no executor factory. A local
    // is enough because the factory is called only in this constructor.
    StubExecutorFactoryC stubs;
    IExecutorFactoryC* executors = &stubs;
    if (users != nullptr && users->GetServices().executors != nullptr)
        executors = users->GetServices().executors;
    m_selectionA = std::make_unique<SelectionExecutorC>(this);
    ExecutorSetC made = executors->MakeExecutors(*this);
    m_action = std::move(made.action);
    m_targetA = std::move(made.target);
    m_targetB = std::move(made.cue);
    m_targetC = std::move(made.event);
    m_selectionB = std::make_unique<SelectionExecutorC>(this);
    m_selectionC = std::make_unique<SelectionExecutorC>(this);
    // The computed levels of the current cue, with their values.
    m_targetLevels = std::make_unique<ChannelLevelListC>(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
    m_log = showRoot != nullptr ? showRoot->GetMessageLog() : nullptr;
    m_targetNumbers = std::make_unique<SelectionListC>();
    m_partNumbers = std::make_unique<SelectionListC>();
    m_workingList = std::make_unique<SelectionListC>();
    m_commandWorkingList = std::make_unique<SelectionListC>();
    ICommandLineFactoryC* commandLines = users != nullptr ? users->GetServices().commandLines : nullptr;
    if (commandLines != nullptr)
        m_commandLine = commandLines->MakeCommandLine(*this);
    // Other methods use m_commandLine without a null check, so a detached one stands in when there
    // is no factory or the factory returns null.
    if (!m_commandLine)
        m_commandLine = std::make_unique<DetachedCommandLineC>();

    // The number lists and the command line must exist by now, as this call clears the former and
    // refreshes the latter. The kind is Live already, so OnKindChange is not called.
    SetCurrentTarget(KIND_LIVE, m_current, nullptr);
    m_listView = false;
}

ContextC::~ContextC()
{
    // The command line goes first: its parsed command calls back into the
    // context's executors while it is torn down.
    m_commandLine.reset();
    m_selectionA.reset();
    m_action.reset();
    m_targetA.reset();
    m_targetB.reset();
    m_targetC.reset();
    m_selectionB.reset();
    m_selectionC.reset();
}

ColorModelC* ContextC::GetColorModel()
{
    return m_showRoot != nullptr ? m_showRoot->FindColorModel() : nullptr;
}

IUserC* ContextC::GetUserRecord()
{
    return GetUser();
}

RandomSourceC& ContextC::GetRandom()
{
    if (m_users != nullptr)
        return m_users->GetRandom();
    // Without a user list the context makes its own source at the first call and keeps it, so
    // later calls draw on from the same one instead of starting again.
    if (!m_ownRandom)
        m_ownRandom = std::make_unique<RandomSourceC>(1);
    return *m_ownRandom;
}

// ---- the current target ----------------------------------------------------------

SelectionListC* ContextC::GetCurrentList()
{
    // A part above 0 means the target is one part of a cue, and then the part numbers are the list
    // to work on.
    return m_current.part > 0.0 ? m_partNumbers.get() : m_targetNumbers.get();
}

SelectionListC* ContextC::GetWorkingList()
{
    // A delete in progress is passed over, as is a command whose working list is empty; the answer
    // is then the list that ResolveCommandTargets last filled.
    ParsedCommandC* command = GetCommandInProgress();
    if (command != nullptr && command->Action().Fields().operation != CommandActionC::OP_DELETE) {
        // The action's working list is a list of working entries, not a
        // selection list: the context's own list mirrors it.
        const WorkingListC& working = command->Action().WorkingList();
        if (!working.IsEmpty()) {
            // The mirror is rewritten at each such call, so a pointer kept from an earlier call
            // shows the newer numbers.
            NumberLists::Assign(*m_commandWorkingList, &working);
            return m_commandWorkingList.get();
        }
    }
    return m_workingList.get();
}

SelectionListC* ContextC::GetWorkingPartList()
{
    ParsedCommandC* command = GetCommandInProgress();
    // The command's target numbers are part numbers only when its target has a part above 0;
    // otherwise the parts of the current target are used.
    if (command != nullptr && command->Action().Fields().operation != CommandActionC::OP_DELETE &&
        !command->Action().TargetNumbers().IsEmpty() && command->Action().GetTarget().part > 0.0)
        return &command->Action().TargetNumbers();
    return m_partNumbers.get();
}

void ContextC::SetCurrentTarget(std::int32_t kind, const TObjectId& identity, const SelectionListC* numbers)
{
    // Leaving the patch applies its changes while m_kind still names the patch. A move between
    // PATCH and ADDRESS does not count as leaving.
    if (IsPatchKind(m_kind) && !IsPatchKind(kind))
        m_targetC->ApplyPatchChanges(nullptr);

    // The numbers may be one of the lists cleared below.
    const std::vector<double> given = numbers != nullptr ? NumberLists::Numbers(*numbers) : std::vector<double>();
    const bool kindChanged = kind != m_kind;
    m_kind = kind;
    m_current = identity;
    m_targetNumbers->Clear();
    m_partNumbers->Clear();
    SelectionListC& copyTo = identity.part > 0.0 ? *m_partNumbers : *m_targetNumbers;
    for (double x : given)
        NumberLists::Add(copyTo, x);
    // The identity is added beside the given numbers, so the lists name the current target even
    // when the caller passed null.
    NumberLists::Add(*m_targetNumbers, identity.number);
    NumberLists::Add(*m_partNumbers, identity.part);
    if (kind == KIND_LIVE || kind == TargetType::PARK || kind == TargetType::PATCH)
        NumberLists::Add(*m_targetNumbers, 1.0);

    // A filter of 0 means whatever the kind. If the target does not exist, this calls
    // SetCurrentTarget again for a replacement, so the members may already describe that one when
    // the lines below run.
    RefreshCurrentTarget(0);
    if (kind == KIND_LIVE && m_users != nullptr)
        m_users->RecordUserTarget(kind, identity, m_userNumber);
    m_commandLine->Refresh();
    if (kindChanged)
        m_commandLine->OnKindChange(TObjectId());
}

void ContextC::SetCurrentIdentity(const TObjectId& identity, const SelectionListC* numbers)
{
    SetCurrentTarget(m_kind, identity, numbers);
}

// Replaces a current target that does not exist by a neighbour and returns true only if it moved.
// With cue 5 gone from 3, 5 and 8 the backward search comes first and gives 3; only when it finds
// nothing does the forward search give 8.
bool ContextC::RefreshCurrentTarget(std::int32_t kindFilter)
{
    if (m_refreshing || (kindFilter != 0 && kindFilter != m_kind))
        return false;
    if (IsObjectlessTargetType(m_kind) || TargetExists(m_showRoot, m_kind, m_current, m_listView))
        return false;
    TObjectId found = PreviousTargetIdentity(m_showRoot, m_kind, m_current, false);
    if (!(found.number > 0.0))
        found = NextTargetIdentity(m_showRoot, m_kind, m_current, false, false);
    // A number not above 0 means that both searches failed. Outside palettes the identity is then
    // cleared, and if the current one was clear already, the comparison below ends the call
    // without a move.
    if (!(found.number > 0.0) && m_kind != KIND_PALETTE)
        found.Clear();
    if (found == m_current)
        return false;
    // The move refreshes no further: a found target that does not exist
    // either (a palette keeps what the search gave) would search again and
    // again.
    m_refreshing = true;
    SetCurrentTarget(m_kind, found, nullptr);
    m_refreshing = false;
    return true;
}

void ContextC::SetCurrentNumber(double number)
{
    // With a part set, the number replaces the part and loses its fraction, so 2.7 becomes part 2;
    // without a part, 2.7 is kept as the number. The number lists are not touched and no refresh
    // runs.
    if (m_current.part != -1.0)
        m_current.part = static_cast<double>(static_cast<std::int32_t>(number));
    else
        m_current.number = number;
}

// Finds the target that is meant when only a type is known. The sources are tried in this order:
// the command's own target, the current target, the user's last target of the type, for cues the
// last cue of the faders, and finally the first target of the list. With liveOnly the first two
// are skipped unless the context is in Live.
TObjectId ContextC::ResolveTarget(std::int32_t type, double number, bool liveOnly, bool useCommand)
{
    if (!(liveOnly && m_kind != KIND_LIVE)) {
        ParsedCommandC* command = useCommand ? GetCommandInProgress() : nullptr;
        if (command != nullptr && command->Action().Fields().targetType == type &&
            command->Action().GetTarget().number > 0.0) {
            // A target that a completed Delete just removed is not taken.
            const bool deleted = command->Action().Fields().operation == CommandActionC::OP_DELETE &&
                                 m_commandLine->IsFinished();
            if (!deleted)
                return command->Action().GetTarget();
        }
        // For a palette the number is the palette's list: a current palette of list 2 answers a
        // request for 2, but not one for 3 or for -1.
        if (type == m_kind && (type != KIND_PALETTE || m_current.list == number))
            return m_current;
    }
    UserC* user = GetUser();
    TObjectId found = user != nullptr ? user->GetLastTarget(type, number) : TObjectId();
    // A request without a list takes over the list of the user's last target, so that the search
    // for a first target below stays in that list.
    if (number == -1.0 && found.list != -1.0)
        number = found.list;
    if (type == KIND_CUE && found.IsUnset() && m_runtime != nullptr) {
        if (IFaderPotSetC* pots = m_runtime->GetFaderPots())
            found = pots->GetLastCue();
    }
    if (!(found.number > 0.0))
        found = FirstTargetOfList(m_showRoot, type, number);
    return found;
}

EffectC* ContextC::ResolveType10Target()
{
    // The -1 leaves the list open. An identity whose number is not above 0 ends in null without a
    // look-up.
    const TObjectId identity = ResolveTarget(TargetType::EFFECT, -1.0, false, true);
    if (m_showRoot == nullptr || !(identity.number > 0.0))
        return nullptr;
    return m_showRoot->FindEffect(identity.number, false);
}

// ---- commands -----------------------------------------------------------------------

std::int32_t ContextC::Execute(ParsedCommandC& command)
{
    MutexLogC::Instance().CheckHeld("ContextC::Execute");
    LogCommand(command);
    PrepareSelection(command);
    // A refusal or a confirm question returned here comes before the executor chain, so the
    // current target stays and nothing enters the history.
    std::int32_t result = ResolveCommandTargets(command);
    if (result != 0)
        return result;
    GetUser();

    TextEventRecordC& record = command.TargetRecord();
    // Every step gets the whole command and runs only while the result is 0, so an executor that
    // finds nothing to do for a command has to answer 0 or it blocks the ones after it.
    result = m_selectionA->ApplySelection(command);
    if (result == 0)
        result = m_action->ExecuteTokens(command);
    if (result == 0)
        result = m_action->ExecuteWheelEvent(record);
    if (result == 0)
        result = m_targetA->Dispatch(command);
    if (result == 0)
        result = m_targetB->ExecuteCueTarget(record);
    if (result == 0)
        result = m_targetC->ExecuteEvent(record, &command);
    if (result == 0)
        result = m_selectionB->ExecuteEventEdit(command);
    // A command that changed a palette or preset (a record, an update, a
    // delete, an undo) changes what refers to it, stored and on stage.
    FollowReferenceChanges();
    // The error return comes after the reference update because steps before the failing one may
    // already have changed a palette or preset.
    if (result != 0)
        return result;

    // The current target moves only after the whole chain has succeeded, so the executors above
    // still work against the old one.
    if (command.GetResultType() != 0) {
        // Only "Live" gives the result type 6; it leaves list view.
        if (command.GetResultType() == KIND_LIVE)
            m_listView = false;
        SetCurrentTarget(command.GetResultType(), command.GetResultIdentity(), &command.ResultNumbers());
    }

    std::int32_t kind = HISTORY_PLAIN;
    if (HistoryKind(command, kind))
        AppendHistory(command, kind);
    return 0;
}

void ContextC::FollowReferenceChanges()
{
    // The order of the tests matters: stored references are refreshed even without a runtime, and
    // the running levels follow only when the refresh reported a change.
    if (m_showRoot != nullptr && m_showRoot->RefreshChangedReferences() && m_runtime != nullptr)
        m_runtime->FollowLevelReferences();
}

bool ContextC::HistoryKind(const ParsedCommandC& command, std::int32_t& kind) const
{
    const TextEventRecordC& record = command.TargetRecord();
    if (record.GetEventKind() == TextEventRecordC::EVENT_UNDO) {
        kind = HISTORY_UNDO;
        // An undo with the value 0 stays out of the history; an undo with another value is
        // recorded under its own kind.
        return record.GetValue() != 0;
    }
    const std::int32_t operation = command.Action().Fields().operation;
    if (operation == CommandActionC::OP_NONE || operation == CommandActionC::OP_TARGET_ONLY)
        kind = HISTORY_PLAIN;
    else if (operation == CommandActionC::OP_DELETE)
        kind = HISTORY_DELETE;
    else
        kind = HISTORY_CHANGE;
    return true;
}

void ContextC::AppendHistory(const ParsedCommandC& command, std::int32_t kind)
{
    CommandHistory* history = CommandHistory::InstanceIfAny();
    if (history == nullptr)
        return;
    // Execute has already adopted the result target, so the prompt is read after any change of
    // target, not as it stood when the command was typed.
    const std::string prompt = m_commandLine->GetModeText();
    // The record is handed over to the history and is not deleted here.
    history->AddRecord(new CommandRecordC(prompt.c_str(), command.GetText(), m_userNumber, kind), false);
}

std::int32_t ContextC::ExecuteTargetRecord(TextEventRecordC& record)
{
    // Unlike in Execute, all three run whatever the others answer, and their results are dropped.
    // There is no parsed command, so this method adopts no result target and writes no history.
    m_action->ExecuteWheelEvent(record);
    m_targetB->ExecuteCueTarget(record);
    m_targetC->ExecuteEvent(record, nullptr);
    return 0;
}

void ContextC::LogCommand(const ParsedCommandC& command)
{
    if (command.GetText()[0] == '\0')
        return;
    char text[LOG_BUFFER_SIZE];
    // A longer line is cut to 4095 characters, the user prefix included.
    std::snprintf(text, sizeof text, "USER %d: %s", static_cast<int>(m_userNumber), command.GetText());
    LogEvent(text, OBJECT_NUMBER);
}

void ContextC::LogEvent(const char* text, std::int32_t number)
{
    if (m_log == nullptr)
        return;
    // The longest 32-bit number, -2147483648, takes 11 characters and a terminator, so 16 are
    // enough.
    char object[16];
    std::snprintf(object, sizeof object, "%d", static_cast<int>(number));
    LogEngineMessage(m_log, LOG_SEVERITY, "Context", object, text);
}

// Turns an "all but these" parameter choice into the plain set of parameters that remain, for the
// selection and for each level item. With 1, 2 and 3 in use and 2 excluded, 1 and 3 remain.
void ContextC::PrepareSelection(ParsedCommandC& command)
{
    SelectionSetC& selection = command.Selection();
    if (!selection.parameterExclusion)
        return;
    std::set<int> remaining;
    if (m_showRoot != nullptr)
        ForEachParameterTypeInUse(m_showRoot, remaining, CATEGORY_FILTER_ALL);
    // Intensity goes in before the exclusions are taken off, so it is available even if the scan
    // did not report it and can still be excluded.
    remaining.insert(INTENSITY);
    for (std::int32_t excluded : selection.parameterTypes)
        remaining.erase(excluded);
    selection.parameterTypes.clear();
    selection.parameterTypes.insert(remaining.begin(), remaining.end());
    CommandTokenListC& tokens = command.Tokens();
    // The second bound keeps the index where GetItem returns an item, since the result is used
    // without a null check.
    for (std::int32_t i = 0; i < tokens.GetCount() && i < CommandTokenListC::MAX_ITEMS; ++i) {
        std::set<std::int32_t>& types = tokens.GetItem(i)->ParameterTypes();
        types.clear();
        types.insert(remaining.begin(), remaining.end());
    }
    // With the flag cleared, executing the same command again does not invert the set a second
    // time, which would turn 1 and 3 back into 2.
    selection.parameterExclusion = false;
}

std::int32_t ContextC::ResolveCommandTargets(ParsedCommandC& command)
{
    CommandActionC& action = command.Action();
    const CommandActionC::FieldsC& fields = action.Fields();
    const bool sameType = fields.targetType == m_kind;
    // Outside Live, a command that acts on a target, other than by deleting it, makes that target
    // its result, which Execute then adopts. A label for another type of target, or an ADDRESS
    // target while another kind is current, sets no result here.
    if (m_kind != KIND_LIVE && fields.targetType != 0 && fields.operation != CommandActionC::OP_NONE &&
        fields.operation != CommandActionC::OP_DELETE && (sameType || fields.labelKind == 0) &&
        (sameType || fields.targetType != TargetType::ADDRESS)) {
        command.SetResultType(fields.targetType);
        command.SetResultTarget(action.GetTarget(), &action.TargetNumbers());
    }
    NumberLists::Assign(*m_workingList, &action.WorkingList());

    const std::int32_t type = command.GetResultType();
    if (type == 0 || IsObjectlessTargetType(type))
        return 0;

    // The identity as the command held it is kept for the existence check, while the resolved one
    // is used for the look-ups that follow.
    const TObjectId asHeld = command.GetResultIdentity();
    TObjectId identity = asHeld;
    if (identity.IsUnset())
        identity = ResolveTarget(type, -1.0, false, true);
    // The second target is the first with the leading result number put in: identity 5 with
    // numbers starting at 3 gives 3. For a part, the part is replaced and the cue number stays.
    TObjectId second = identity;
    const double first = FirstEntryNumber(&command.ResultNumbers());
    if (second.part > 0.0)
        second.part = first;
    else
        second.number = first;

    if (identity.number > 0.0 && m_showRoot != nullptr) {
        const bool exists = m_selectionC->CheckTargetExists(type, asHeld, false) == 0;
        // The question is asked before the FindTarget calls that may add the cue. A confirmed
        // command skips it and goes on to them.
        if (!exists && type == KIND_CUE && !command.IsConfirmed()) {
            // A new cue, or the first part of a plain cue, needs confirming.
            if (!(identity.part > 0.0))
                return RESULT_CONFIRM;
            // Part -1 names the cue itself. If its parts are enabled already, one more part needs
            // no question.
            TObjectId cueOnly = identity;
            cueOnly.part = -1.0;
            const auto* cue = dynamic_cast<TargetC*>(m_showRoot->FindTarget(type, cueOnly, false, false));
            if (cue != nullptr && !cue->ArePartsEnabled())
                return RESULT_CONFIRM;
        }
        if (!exists)
            m_showRoot->FindTarget(type, identity, true, false);
        m_showRoot->FindTarget(type, second, true, false);
    }
    return 0;
}

ParsedCommandC* ContextC::GetCommandInProgress()
{
    // The null test covers the constructor before the command line is made and the destructor
    // after it is reset, when executors may still ask.
    return m_commandLine ? m_commandLine->GetCommandInProgress() : nullptr;
}

// ---- levels of the current target -------------------------------------------------

ChannelLevelListC* ContextC::GetTargetLevels(bool useStored, bool secondStage, std::int32_t kind)
{
    if (kind == 0)
        kind = m_kind;
    switch (kind) {
    case TargetType::CUE:
        if (!useStored) {
            if (m_showRoot != nullptr && m_showRoot->FindCueList(m_current.list, false) != nullptr) {
                // Computed cue levels go into one list kept by the context, so the next such call
                // overwrites what an earlier pointer shows.
                m_targetLevels->Clear();
                m_showRoot->ComputeCueLevels(m_current, *m_targetLevels);
            }
            return UpToDate(m_targetLevels.get());
        }
        // A stored cue is read in the same way as the other stored targets.
        [[fallthrough]];
    case TargetType::SUBMASTER:
    case TargetType::PALETTE:
    case TargetType::PRESET:
        return m_showRoot != nullptr ? UpToDate(m_showRoot->GetTargetLevelList(kind, m_current, true)) : nullptr;
    case KIND_LIVE:
        return m_runtime != nullptr ? m_runtime->GetOutputList(secondStage ? STAGE_WITH_MANUAL : STAGE_WITH_EFFECTS)
                                    : nullptr;
    case TargetType::PARK:
    case 7:
    case 8:
        // The current number chooses the list and loses its fraction on the way.
        return m_runtime != nullptr
                   ? m_runtime->GetByChangeKind(kind, static_cast<std::int32_t>(m_current.number))
                   : nullptr;
    default:
        return nullptr;
    }
}

ChannelLevelListC* ContextC::UpToDate(ChannelLevelListC* levels)
{
    if (m_showRoot != nullptr)
        m_showRoot->UpdateChannelTimestamps(levels);
    return levels;
}

ParamLevelC* ContextC::GetTargetChannel(std::int32_t channel, bool useStored, bool secondStage)
{
    // For a computed cue only the intensity of this one channel is worked out, not the whole cue
    // as in GetTargetLevels. The entry belongs to m_targetLevels, which both methods share.
    if (m_kind == TargetType::CUE && !useStored) {
        if (m_showRoot == nullptr)
            return nullptr;
        ParamLevelC* entry = m_targetLevels->FindEntry(channel, INTENSITY, true);
        if (entry != nullptr) {
            // The probe carries only the key, that is kind, channel and parameter, so no value
            // left in the entry from an earlier call goes into the look-up.
            ParamLevelC probe(entry->GetKind());
            probe.SetChannel(channel);
            probe.SetParamNumber(INTENSITY);
            if (const ParamLevelC* tracked =
                    m_showRoot->FindTargetChannelLevel(TargetType::CUE, m_current, probe, false, true))
                entry->CopyFrom(*tracked);
        }
        return entry;
    }
    ChannelLevelListC* levels = GetTargetLevels(useStored, secondStage, 0);
    if (levels == nullptr)
        return nullptr;
    ChannelLevelC* record = levels->FindChannel(channel, false);
    return record != nullptr ? record->FirstEntry() : nullptr;
}

ParamLevelC* ContextC::GetTargetParameter(const ParamLevelC& entry)
{
    // The first argument matters only for a cue, whose computed levels are wanted here; in Live
    // the second one picks the stage with the manual levels.
    ChannelLevelListC* levels = GetTargetLevels(m_kind != TargetType::CUE, true, 0);
    if (levels == nullptr)
        return nullptr;
    ParamLevelC* found = levels->FindEntryLike(entry, false);
    if (m_kind != KIND_LIVE || found == nullptr || m_runtime == nullptr)
        return found;
    // In Live the entry of the source that supplies the value.
    ChannelLevelListC* sourceList = m_runtime->GetByChangeKind(found->GetSourceKind(), found->GetValueA());
    if (sourceList == nullptr)
        return found;
    if (ParamLevelC* source = sourceList->FindEntryLike(entry, false))
        return source;
    // The source gave the parameter up since the last fade step (a record
    // handed the manual levels to a playback): the stage is computed again
    // now, so the value comes from the source that supplies it at present.
    IParameterStoreC* store = m_runtime->GetParameterStore();
    if (store == nullptr)
        return nullptr;
    store->RecomputeOne(entry.GetChannel(), entry.GetParamNumber(), IParameterStoreC::MODE_FULL);
    // The entry is looked up again because the new computation may have removed it or given it
    // another source.
    found = levels->FindEntryLike(entry, false);
    if (found == nullptr)
        return nullptr;
    sourceList = m_runtime->GetByChangeKind(found->GetSourceKind(), found->GetValueA());
    return sourceList != nullptr ? sourceList->FindEntryLike(entry, false) : found;
}

ChannelLevelListC* ContextC::GetSourceLevels(bool useStored, std::int32_t kind)
{
    if (kind == 0)
        kind = m_kind;
    // Only a cue and Live have source levels here. For a cue they are what GetTargetLevels gives,
    // for Live the runtime's list of changed channels; other kinds give null.
    if (kind == TargetType::CUE)
        return GetTargetLevels(useStored, true, TargetType::CUE);
    if (kind == KIND_LIVE)
        return m_runtime != nullptr ? m_runtime->GetChangedChannelList() : nullptr;
    return nullptr;
}

// ---- the user ------------------------------------------------------------------------

UserC* ContextC::GetUser()
{
    return m_users != nullptr ? m_users->GetUser(m_userNumber, true) : nullptr;
}

ChannelLevelListC* ContextC::GetUserSelection(bool fallBack)
{
    UserC* user = GetUser();
    if (user == nullptr)
        return nullptr;
    // The caller gets the user's own list, not a copy, so a change to it changes the selection.
    // The pending selection stands in only if asked for and if the current one is empty.
    if (fallBack && user->GetCurrentSelection().IsEmpty())
        return &user->GetPendingSelection();
    return &user->GetCurrentSelection();
}

ChannelLevelListC* ContextC::GetUserLastSelection()
{
    UserC* user = GetUser();
    return user != nullptr ? &user->GetPendingSelection() : nullptr;
}

LevelScalerC* ContextC::GetUserScaler()
{
    UserC* user = GetUser();
    return user != nullptr ? user->GetScaler() : nullptr;
}

UserSettingsC* ContextC::GetUserSettings()
{
    if (m_showRoot == nullptr || m_showRoot->GetSystemSettings() == nullptr)
        return nullptr;
    return m_showRoot->GetSystemSettings()->FindUserSettings(m_userNumber, true);
}

bool ContextC::IsCueOnly(ContextC* context, std::int32_t tracking)
{
    // A mode given with the command wins over the user's setting. Any value but 1 and 2 falls
    // through to that setting, and to false without a context.
    if (tracking == 2)
        return true;
    if (tracking == 1)
        return false;
    return context != nullptr && context->IsUserCueOnly();
}

bool ContextC::IsUserCueOnly()
{
    UserSettingsC* settings = GetUserSettings();
    return settings != nullptr && settings->GetCueOnlyMode();
}

std::int32_t ContextC::GetUserUpdateMode()
{
    UserSettingsC* settings = GetUserSettings();
    // Without a show or its system settings there are no user settings, and the default mode is
    // the answer.
    return settings != nullptr ? settings->GetUpdateMode() : CommandActionC::UPDATE_MODE_DEFAULT;
}

void ContextC::SetUserUpdateMode(std::int32_t mode)
{
    UserSettingsC* settings = GetUserSettings();
    if (settings != nullptr && settings->GetUpdateMode() != mode)
        settings->SetUpdateMode(mode);
}

// ---- the live state ------------------------------------------------------------------

void ContextC::ClearAll()
{
    if (m_showRoot != nullptr)
        m_showRoot->ClearShow(true);
    if (m_runtime != nullptr)
        m_runtime->Reset();
}

std::int32_t ContextC::OnRuntimeChange(std::int32_t changeKind, std::int32_t number)
{
    if (m_runtime == nullptr)
        return 0;
    ChannelLevelListC* live = m_runtime->GetByChangeKind(changeKind, number);
    if (live == nullptr)
        return 0;
    // A list of this call's own: a fade tick may reach several contexts, and
    // a handler may come back here.
    ChannelLevelListC ended(live->GetKind());
    // The walk only collects copies. The handlers run after it because they may take entries out
    // of the very list being walked.
    for (ParamLevelC* entry = live->FirstEntry(); entry != nullptr; entry = live->NextEntry(entry)) {
        if (FadeEnded(*entry)) {
            if (ParamLevelC* copy = ended.FindEntryLike(*entry, true))
                copy->CopyFrom(*entry);
        }
    }
    // The handler is called even when no fade has ended, so it has to accept an empty list. For
    // other change kinds the collected entries are dropped.
    if (changeKind == KIND_MANUAL)
        m_action->ReleaseManualLevels(ended);
    else if (changeKind == KIND_PLAYBACK)
        m_targetB->RemoveChannelsFromPlayback(ended, number);
    return 0;
}

void ContextC::Serialize(TambFile& archive)
{
    // Loading and storing share the calls below, so their order is the stored layout; moving a
    // field or putting one in between makes existing data read wrongly.
    ArchiveObjectScope scope(archive, 0, "ContextC");
    if (!scope.Began())
        return;
    archive.SerializeBool(m_listView);
    std::int32_t kind = m_kind;
    archive.SerializeInt(kind);
    // Loading sets the kind directly and not through SetCurrentTarget, so no patch changes are
    // applied, a target that does not exist is not replaced, and OnKindChange is not called.
    if (!archive.IsStoring())
        m_kind = kind;
    m_current.Serialize(archive);
    if (!archive.IsStoring()) {
        // A stored list replaces what the context held, not adds to it.
        m_targetNumbers->Clear();
        m_partNumbers->Clear();
        m_workingList->Clear();
    }
    m_targetNumbers->Serialize(archive);
    m_partNumbers->Serialize(archive);
    m_workingList->Serialize(archive);
    m_commandLine->Serialize(archive);
}
