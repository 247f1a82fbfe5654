/*
 * Answers the displays' questions by looking up the console's wrapper, and mostly its own context,
 * afresh on each call, so that a wrapper that appears or ends later is noticed. If a link of that
 * chain is missing, the methods return a neutral value such as null, false or -1. Commands go the
 * other way, through the input processor's queue. Lock() hands the context lock to the caller;
 * apart from the destructor, no method here takes it itself. The only state kept between calls for
 * the lookups is the watch on the live list, which LiveLevelsVersion sets up and the destructor
 * takes down.
 */
#include "Console/Displays/Grids/ConsoleDisplayContextC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/CommandTokenListC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Live/FaderPotSetC.h"
#include "Engine/Live/FaderStateC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/ChannelData/ChannelLevelFunctions.h"
#include "ShowDataObjects/ChannelData/ChannelRuntimeDataC.h"
#include "ShowDataObjects/ChannelData/ILevelStoreC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"

namespace {

// How the console queues a display's command: edge, feed mode, user.
constexpr int kNoEdge = -1;
// Passed on unchanged by QueueCommands; QueueResetCommand needs only the user.
constexpr int kFeedMode = 0;
constexpr int kOwnUser = -1;
// The target type of commands on output addresses.
constexpr int kAddressTarget = 24;
constexpr double kAnyList = -1.0;

} // namespace

// A wrapper set on this object goes before the application's. The result may be null, and the
// callers below test for it.
ContextWrapperC* ConsoleDisplayContextC::Wrapper() const
{
    return m_wrapper != nullptr ? m_wrapper : ContextWrapperC::Existing();
}

ConsoleInputProcessorC* ConsoleDisplayContextC::Processor() const
{
    return m_processor != nullptr ? m_processor : ConsoleInputProcessorC::Existing();
}

// Null without a wrapper, so the caller must be ready to have nothing to lock.
TrackedMutexC* ConsoleDisplayContextC::Lock()
{
    ContextWrapperC* wrapper = Wrapper();
    return wrapper != nullptr ? wrapper->GetLock() : nullptr;
}

void ConsoleDisplayContextC::RefreshReferences(int mode, const TObjectId& target)
{
    if (ContextWrapperC* wrapper = Wrapper())
        wrapper->RefreshReferences(mode, target);
}

IShowDataC* ConsoleDisplayContextC::Show()
{
    ContextWrapperC* wrapper = Wrapper();
    return wrapper != nullptr ? wrapper->GetShowDocument() : nullptr;
}

// -1 stands for no wrapper or no own context.
int ConsoleDisplayContextC::ContextKind()
{
    ContextWrapperC* wrapper = Wrapper();
    ContextC* context = wrapper != nullptr ? wrapper->GetOwnContext() : nullptr;
    return context != nullptr ? context->GetKind() : -1;
}

bool ConsoleDisplayContextC::IsKindFromList()
{
    ContextWrapperC* wrapper = Wrapper();
    ContextC* context = wrapper != nullptr ? wrapper->GetOwnContext() : nullptr;
    return context != nullptr && context->IsListView();
}

bool ConsoleDisplayContextC::PlaybackCues(int cueList, std::vector<double>& fading, double& current)
{
    // Both results are reset first, so a false return leaves no cues of an earlier call behind.
    fading.clear();
    current = -1.0;
    ContextWrapperC* wrapper = Wrapper();
    if (wrapper == nullptr)
        return false;
    // The playback that runs the cue list, else the one it is pending on
    // (the master playback of a fresh show), else the playback of its
    // number.
    auto* pots = dynamic_cast<FaderPotSetC*>(wrapper->GetFaderList(true));
    const std::int32_t found = pots != nullptr ? pots->FindPlaybackByCueList(cueList, false) : -1;
    // If playback 3 runs cue list 7, entry 3 is read; if the search gives -1, entry 7 is. The cast
    // turns an entry of another type into null, which ends in false just like a missing one.
    auto* fader = dynamic_cast<FaderStateC*>(wrapper->GetFaderEntry(found >= 0 ? found : cueList, true));
    if (fader == nullptr)
        return false;
    // The walk goes on by key from the item just read. Finished items and those without a cue are
    // passed over.
    for (FaderItemC* item = fader->GetFirstItem(); item != nullptr; item = fader->GetNextItem(item->key)) {
        if (!item->complete && !item->GetIdentity().IsUnset())
            fading.push_back(item->GetIdentity().number);
    }
    // The current cue is looked up only when nothing fades, so a caller gets either fading cues or
    // a current one. Both may be missing although the result is true: current is then still -1.
    if (fading.empty()) {
        const TObjectId identity = fader->FindItem(FaderStateC::CURRENT);
        if (!identity.IsUnset())
            current = identity.number;
    }
    return true;
}

bool ConsoleDisplayContextC::HasSelectedTargets()
{
    ContextWrapperC* wrapper = Wrapper();
    ContextC* context = wrapper != nullptr ? wrapper->GetOwnContext() : nullptr;
    // The mere presence of a list counts, even if it is empty.
    return context != nullptr && context->GetTargetList() != nullptr;
}

bool ConsoleDisplayContextC::IsSelectedTarget(double number)
{
    ContextWrapperC* wrapper = Wrapper();
    ContextC* context = wrapper != nullptr ? wrapper->GetOwnContext() : nullptr;
    const SelectionListC* targets = context != nullptr ? context->GetTargetList() : nullptr;
    return targets != nullptr && targets->Contains(number);
}

bool ConsoleDisplayContextC::IsSelectedPart(double part)
{
    ContextWrapperC* wrapper = Wrapper();
    ContextC* context = wrapper != nullptr ? wrapper->GetOwnContext() : nullptr;
    const SelectionListC* parts = context != nullptr ? context->GetPartList() : nullptr;
    // No part list, or an empty one, means that no part was singled out, and so each part counts
    // as selected. IsSelectedTarget does the opposite and answers false without a list.
    return parts == nullptr || parts->Count() == 0 || parts->Contains(part);
}

int ConsoleDisplayContextC::FaderOfCueList(int cueList)
{
    ContextWrapperC* wrapper = Wrapper();
    FaderPotSetC* pots = wrapper != nullptr ? wrapper->GetFaderPotSet() : nullptr;
    if (pots == nullptr)
        return NO_FADER;
    const std::int32_t playback = pots->FindPlaybackByCueList(static_cast<double>(cueList), false);
    // Playback 0 is a valid answer, hence the test against zero and not for truth. Unlike
    // PlaybackCues, this doesn't fall back to the playback with the list's number.
    return playback >= 0 ? playback : NO_FADER;
}

bool ConsoleDisplayContextC::ShowControlStatus(int list, QString& text, int& state)
{
    ContextWrapperC* wrapper = Wrapper();
    IShowControlC* engine = wrapper != nullptr ? wrapper->GetShowControl() : nullptr;
    // On false, text and state keep what the caller had in them.
    if (engine == nullptr)
        return false;
    text = QString::fromStdString(engine->StatusText(list));
    state = engine->State(list);
    return true;
}

int ConsoleDisplayContextC::SelectionChannel()
{
    // The channel selected last.
    const ChannelLevelListC* selection = Selection();
    const ChannelLevelC* last = selection != nullptr ? selection->LastRecord() : nullptr;
    return last != nullptr ? last->GetChannel() : -1;
}

bool ConsoleDisplayContextC::KeepsTarget()
{
    ContextWrapperC* wrapper = Wrapper();
    // True exactly when there is no own context, the case in which CurrentTarget can only return
    // its id of three -1 values.
    return wrapper == nullptr || wrapper->GetOwnContext() == nullptr;
}

TObjectId ConsoleDisplayContextC::CurrentTarget()
{
    ContextWrapperC* wrapper = Wrapper();
    ContextC* context = wrapper != nullptr ? wrapper->GetOwnContext() : nullptr;
    return context != nullptr ? context->GetCurrentTarget() : TObjectId(-1.0, -1.0, -1.0);
}

TObjectId ConsoleDisplayContextC::CurrentCue()
{
    // Live works on no cue of its own: the wrapper resolves the cue the
    // console would act on (the pending cue of a fresh show).
    ContextWrapperC* wrapper = Wrapper();
    return wrapper != nullptr ? wrapper->GetCurrentTarget(ContextC::KIND_CUE, kAnyList, false, true)
                              : TObjectId(-1.0, -1.0, -1.0);
}

const ChannelLevelListC* ConsoleDisplayContextC::LastSelection()
{
    ContextWrapperC* wrapper = Wrapper();
    return wrapper != nullptr ? wrapper->GetLastSelection() : nullptr;
}

const ChannelLevelListC* ConsoleDisplayContextC::Selection()
{
    ContextWrapperC* wrapper = Wrapper();
    return wrapper != nullptr ? wrapper->GetSelection() : nullptr;
}

const ChannelLevelListC* ConsoleDisplayContextC::Highlight()
{
    // The channels changed in Live that no record took over yet.
    ContextWrapperC* wrapper = Wrapper();
    ContextC* context = wrapper != nullptr ? wrapper->GetOwnContext() : nullptr;
    // The changes are kept with the own context's runtime data, so the result is null without a
    // context, too, and not just without changes.
    ChannelRuntimeDataC* runtime = context != nullptr ? context->GetRuntimeData() : nullptr;
    return runtime != nullptr ? runtime->GetChangedChannelList() : nullptr;
}

const ChannelLevelListC* ConsoleDisplayContextC::RuntimeList(int changeKind)
{
    ContextWrapperC* wrapper = Wrapper();
    ContextC* context = wrapper != nullptr ? wrapper->GetOwnContext() : nullptr;
    ChannelRuntimeDataC* runtime = context != nullptr ? context->GetRuntimeData() : nullptr;
    return runtime != nullptr ? runtime->GetByChangeKind(changeKind, 0) : nullptr;
}

bool ConsoleDisplayContextC::LiveState(int channel, ChannelLevelC& out)
{
    ContextWrapperC* wrapper = Wrapper();
    ContextC* context = wrapper != nullptr ? wrapper->GetOwnContext() : nullptr;
    const ChannelLevelListC* live = wrapper != nullptr ? wrapper->GetLiveChannels() : nullptr;
    const ChannelLevelC* record = live != nullptr ? live->FindChannel(channel) : nullptr;
    // Both are needed: the record gives the channel's live levels and the context decides how they
    // are turned into the state written to out. On false, out is left untouched.
    if (record == nullptr || context == nullptr)
        return false;
    ChannelStateInContext(record, &out, context);
    return true;
}

// Gives a number to compare with the one from an earlier call: a different value means that the
// live levels may have changed. False means that there is no number to compare, so the caller
// can't conclude that nothing changed.
bool ConsoleDisplayContextC::LiveLevelsVersion(std::uint64_t& version)
{
    // Only the application's wrapper is watched: its end is known
    // (Existing() turns null), so the destructor can tell whether the list
    // still lives.
    ContextWrapperC* wrapper = Wrapper();
    if (wrapper == nullptr || wrapper != ContextWrapperC::Existing())
        return false;
    ChannelLevelListC* live = wrapper->GetLiveChannels();
    if (live == nullptr)
        return false;
    if (live != m_watchedLive) {
        // The list watched before belonged to a live state that is gone.
        m_watchedLive = live;
        // Counted as a change, because the new list may hold other levels without having reported
        // any. If the caller last saw 5, it now gets at least 6 and refreshes.
        ++m_liveWatch.m_count;
    }
    // Nothing when attached already; attaches again to a new list that took
    // the old one's place.
    live->AddObserver(&m_liveWatch);
    version = m_liveWatch.m_count;
    return true;
}

ConsoleDisplayContextC::~ConsoleDisplayContextC()
{
    if (m_watchedLive == nullptr)
        return;
    // A wrapper that ended took its live lists with it.
    ContextWrapperC* wrapper = ContextWrapperC::Existing();
    // Also leaves when the wrapper used here is not the application's, as LiveLevelsVersion
    // watches no list of such a wrapper.
    if (wrapper == nullptr || wrapper != Wrapper())
        return;
    // The lock is taken before the live list is compared, so that the comparison and the removal
    // belong together for others who hold the same lock.
    ScopedTrackedLockC lock(wrapper->GetLock(), "ConsoleDisplayContextC leaves the live list");
    // The watched pointer may belong to a list that is gone, so it is only compared until it
    // proves to be the present one. The removal is needed because m_liveWatch ends with this
    // object and the list would go on pointing to it.
    if (wrapper->GetLiveChannels() == m_watchedLive)
        m_watchedLive->RemoveObserver(&m_liveWatch);
}

bool ConsoleDisplayContextC::IsConventional(int channel)
{
    ContextWrapperC* wrapper = Wrapper();
    // Without a wrapper a channel counts as conventional, which is also the default of a new grid
    // cell.
    return wrapper == nullptr || wrapper->IsIntensityOnlyChannel(channel);
}

const ChannelLevelListC* ConsoleDisplayContextC::TargetLevels(bool tracking)
{
    ContextWrapperC* wrapper = Wrapper();
    ContextC* context = wrapper != nullptr ? wrapper->GetOwnContext() : nullptr;
    // The first argument is the reverse of tracking: a caller that asks for tracked levels passes
    // false on.
    return context != nullptr ? context->GetTargetLevels(!tracking, false, 0) : nullptr;
}

bool ConsoleDisplayContextC::CommandLineHoldsChannels()
{
    // The channels the own command line has gathered are the context's
    // current selection.
    const ChannelLevelListC* selection = Selection();
    // An empty selection counts the same as none.
    return selection != nullptr && !selection->IsEmpty();
}

const ShowObjectListC* ConsoleDisplayContextC::ParkedAddresses()
{
    ContextWrapperC* wrapper = Wrapper();
    ILevelStoreC* levels = wrapper != nullptr ? wrapper->GetChannelLevels() : nullptr;
    return levels != nullptr ? levels->GetParkedAddresses() : nullptr;
}

// Null when there is no own context or no command in progress. TargetsAddresses,
// CommandLineAddresses and CommandLinePart rest on it and each test for null.
ParsedCommandC* ConsoleDisplayContextC::OwnCommand() const
{
    ContextWrapperC* wrapper = Wrapper();
    ContextC* context = wrapper != nullptr ? wrapper->GetOwnContext() : nullptr;
    return context != nullptr ? context->GetCommandInProgress() : nullptr;
}

bool ConsoleDisplayContextC::TargetsAddresses()
{
    ParsedCommandC* command = OwnCommand();
    return command != nullptr && command->Action().Fields().targetType == kAddressTarget;
}

void ConsoleDisplayContextC::QueueResetCommand()
{
    // Without a processor the request is dropped and the caller isn't told; QueueCommands does the
    // same.
    if (ConsoleInputProcessorC* processor = Processor())
        processor->QueueResetCommand(kOwnUser);
}

void ConsoleDisplayContextC::QueueCommands(const CommandItemListC& items, int commandKind)
{
    if (ConsoleInputProcessorC* processor = Processor())
        processor->QueueCommands(items, commandKind, kNoEdge, kFeedMode, kOwnUser, true);
}

IPatchGridContextC::RowMapC& ConsoleDisplayContextC::RowMap()
{
    ContextWrapperC* wrapper = Wrapper();
    // A reference can't be null, so the base class supplies a map when there is no wrapper. The
    // class name in front of the call is essential: a plain RowMap() would call this method again
    // without end. A reference held while the wrapper comes or goes may be to the map no longer in
    // use, so ask again each time.
    return wrapper != nullptr ? wrapper->GetPatchGridMap() : IPatchGridContextC::RowMap();
}

std::vector<int> ConsoleDisplayContextC::CommandLineAddresses()
{
    std::vector<int> addresses;
    ParsedCommandC* command = OwnCommand();
    if (command == nullptr)
        return addresses;
    // The addresses are the keys of the command's patch list, given in the list's own order. No
    // command and a command without addresses both give an empty vector.
    for (const auto& [number, object] : command->Tokens().PatchList().Objects())
        addresses.push_back(static_cast<int>(number));
    return addresses;
}

int ConsoleDisplayContextC::CommandLinePart()
{
    ParsedCommandC* command = OwnCommand();
    // -1 if no command is in progress; otherwise the part is handed on as the command's options
    // hold it.
    return command != nullptr ? command->Tokens().Options().patchPart : -1;
}

IBrenixACNFrameworkC* ConsoleDisplayContextC::Framework()
{
    ContextWrapperC* wrapper = Wrapper();
    return wrapper != nullptr ? wrapper->GetFramework() : nullptr;
}
