/*
 * Runs stages of the console's main pass: it copies playback, submaster, grand master, cue and
 * command state into caches that are also change sets, and supplies the notifier with the subjects
 * it observes. Most stages also hand the call on to an optional next stage object, some before
 * their own work and some after it. The playback and submaster stages remember the counters of
 * their last build and skip the walk while these stand still. The attach and detach methods find a
 * subject by its kind number and change its observers under the lock that guards it.
 */
#include "Console/Input/ConsoleStateStagesC.h"

#include "Engine/Context/ICommandLineC.h"
#include "Common/ScopedTrackedLockC.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Input/IMacroManagerC.h"
#include "Console/Core/ContextWrapperC.h"
#include "BrenixFramework/Interface/IMultiConsoleC.h"
#include "Console/Input/InputProcessorMessageManager.h"
#include "Console/Input/ParameterKeyManager.h"
#include "Console/Core/MessageLogWrapper.h"
#include "Console/Core/ServiceListNotifierC.h"
#include "Console/Core/ShowAndNetworkInfo.h"
#include "Console/Core/ShowArchiveDirC.h"
#include "Console/Input/SliderManager.h"
#include "Console/Input/SoftkeyManager.h"
#include "Console/Core/SystemTime.h"
#include "Console/Core/TimeInformation.h"
#include "Console/Input/TessaryWrapperC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Live/FaderPotSetC.h"
#include "Engine/Live/FaderStateC.h"
#include "Engine/Live/GrandPotC.h"
#include "Engine/Live/LiveLevelStoreC.h"
#include "Engine/Live/ParameterStoreC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "Engine/Live/SubPotC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Cues/CueListsC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Objects/CommandHistory.h"
#include "ShowDataObjects/Objects/CurveListC.h"
#include "ShowDataObjects/Objects/EffectListC.h"
#include "ShowDataObjects/Objects/FaderPagesC.h"
#include "ShowDataObjects/Objects/GroupListC.h"
#include "ShowDataObjects/Objects/MacroListC.h"
#include "ShowDataObjects/Objects/PaletteListC.h"
#include "ShowDataObjects/Objects/PresetListC.h"
#include "ShowDataObjects/Objects/ShowControlListC.h"
#include "ShowDataObjects/Objects/SnapshotListC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"
#include "ShowDataObjects/Objects/SubMasterListC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

// The console's time text: "m:ss" from one minute up, else "s.t" (tenths).
std::string SubmasterTimeText(int milliseconds)
{
    // Integer division cuts and never rounds up: 2750 gives "2.7", 59999 gives "59.9" and 75000
    // gives "1:15".
    char text[32];
    if (milliseconds >= 60000)
        std::snprintf(text, sizeof text, "%d:%02d", milliseconds / 60000, (milliseconds / 1000) % 60);
    else
        std::snprintf(text, sizeof text, "%d.%d", milliseconds / 1000, (milliseconds / 100) % 10);
    return text;
}

// The live fader states of the wrapper; null without them.
FaderPotSetC* StagesFaderPots(ContextWrapperC* wrapper)
{
    return wrapper != nullptr ? wrapper->GetFaderPotSet() : nullptr;
}

// An item still plays until the engine marks it complete (its fades done).
bool IsItemActive(const FaderItemC& item) { return !item.complete; }

bool HasActiveItem(const FaderStateC& state)
{
    // A playback without items counts as not running.
    for (const auto& entry : state.Items())
        if (IsItemActive(*entry.second))
            return true;
    return false;
}

// Calls visit(fader, state) for each playback 0..FADER_COUNT - 1 there is,
// in order: one walk along the collection in place of a look-up per number.
template <class Visit>
void ForEachPlayback(FaderPotSetC& pots, Visit visit)
{
    // The map is sorted by a floating-point number, so lower_bound skips negative keys and the
    // loop can stop at the first key past the range. The collection must hold FaderStateC objects
    // only, since the cast below is unchecked.
    const ShowObjectListC::ObjectMap& playbacks = pots.Playbacks().Objects();
    for (auto it = playbacks.lower_bound(0.0);
         it != playbacks.end() && it->first < static_cast<double>(PlaybackCacheC::FADER_COUNT); ++it) {
        const int fader = static_cast<int>(it->first);
        // Drops numbers with a fraction: 2.5 is cut to 2, which no longer equals its key.
        if (static_cast<double>(fader) == it->first && it->second != nullptr)
            visit(fader, *static_cast<FaderStateC*>(it->second));
    }
}

// Whether the pot's level (its first entry's value) is on its way: a fade
// that runs at a rate and has not reached its delay and time yet.
bool IsFading(const SubPotC& pot)
{
    // A pot without a level list, or with an empty one, is not fading. With a delay of 1000 and a
    // time of 3000, a fading value with a rate counts as fading at an elapsed 3999 but no longer
    // at 4000.
    const ParamLevelC* first = pot.GetLevels() != nullptr ? pot.GetLevels()->FirstEntry() : nullptr;
    const ParamValueC* value = first != nullptr ? first->GetValue() : nullptr;
    return value != nullptr && value->GetState() == ParamValueC::STATE_FADING && value->GetRate() != 0 &&
           value->GetTime() > 0 && value->GetElapsed() < value->GetDelay() + value->GetTime();
}

} // namespace

ConsoleStateStagesC::ConsoleStateStagesC(TessaryWrapperC* hardware, IMainPassStagesC* next)
    : m_hardware(hardware), m_next(next)
{
    // Marks the slots as having no formatted time texts yet; RefreshSubmasters compares against
    // these entries before it reuses a text.
    m_submasterTimes.fill(NO_TIMES);
}

// Runs in the destructor's body, while the caches that Subject hands out as members of this object
// still exist. ShutdownNotifier may have run before, so the notifier's Shutdown must bear a second
// call.
ConsoleStateStagesC::~ConsoleStateStagesC() { m_notifier.Shutdown(); }

// ---- stages of other subsystems ------------------------------------------------------------

void ConsoleStateStagesC::UpdateLeds()
{
    if (m_next != nullptr)
        m_next->UpdateLeds();
}

void ConsoleStateStagesC::RefreshSoftKeys()
{
    if (m_next != nullptr)
        m_next->RefreshSoftKeys();
    // The managers are asked for anew on each pass and passed over while there is none, so they
    // may appear later than this object.
    if (SoftkeyManager* softkeys = SoftkeyManager::Existing()) {
        softkeys->Refresh();
    }
    if (ParameterKeyManager* parameterKeys = ParameterKeyManager::Existing()) {
        parameterKeys->Refresh();
    }
}

void ConsoleStateStagesC::RefreshShowAndNetworkInfo()
{
    if (m_next != nullptr)
        m_next->RefreshShowAndNetworkInfo();
}

void ConsoleStateStagesC::StepMacros()
{
    // The own macro manager steps before the next stage object does, the reverse of the order in
    // the Refresh stages.
    if (m_macros != nullptr)
        m_macros->Step();
    if (m_next != nullptr)
        m_next->StepMacros();
}

void ConsoleStateStagesC::ClearInputQueue()
{
    if (m_input != nullptr)
        m_input->ClearQueue();
    if (m_next != nullptr)
        m_next->ClearInputQueue();
}

void ConsoleStateStagesC::ShutdownNotifier()
{
    // The own notifier goes down first, as it also comes up first in InitializeNotifier.
    m_notifier.Shutdown();
    if (m_next != nullptr)
        m_next->ShutdownNotifier();
}


// ---- own stages ----------------------------------------------------------------------------

void ConsoleStateStagesC::InitializeNotifier()
{
    m_notifier.Initialize();
    if (m_next != nullptr)
        m_next->InitializeNotifier();
}

void ConsoleStateStagesC::PumpHardwareEvents()
{
    if (m_hardware != nullptr)
        m_hardware->PumpCallbackMessages();
    if (m_next != nullptr)
        m_next->PumpHardwareEvents();
}

void ConsoleStateStagesC::PeriodicHardwareRefresh()
{
    if (m_hardware != nullptr)
        m_hardware->PeriodicRefresh();
    if (m_next != nullptr)
        m_next->PeriodicHardwareRefresh();
}

void ConsoleStateStagesC::UpdateCommandState()
{
    // This stage does not hand on to m_next. Without a context the cached command state stays as
    // it was.
    ContextC* context = m_wrapper != nullptr ? m_wrapper->GetOwnContext() : nullptr;
    if (context == nullptr)
        return;
    m_commandState.Update(context->GetKind(), context->GetCurrentTarget(), context->GetTargetList(),
                          context->IsListView());
}

void ConsoleStateStagesC::RefreshChannelSelection()
{
    if (m_wrapper == nullptr || m_wrapper->GetOwnContext() == nullptr)
        return;
    // The live channel list and the selections change on the fade thread:
    // the pass holds the context lock around this stage.
    ShowDocumentC* show = m_wrapper->GetShowDocument();
    const SystemSettingsC* settings = show != nullptr ? show->GetSystemSettings() : nullptr;
    // Without show settings the count is 0 and the update below still runs, so the selection is
    // not left at the values of an earlier show.
    const int channels = settings != nullptr ? settings->GetNumberOfChannels() : 0;
    m_channelSelection.SetTheData(m_wrapper->GetSelection(), m_wrapper->GetLastSelection(),
                                  m_wrapper->GetLiveChannels(), channels);
    // Takes no arguments and works on what SetTheData has just handed over, so the two calls must
    // keep this order.
    m_channelSelection.DoUpdate();
}

void ConsoleStateStagesC::RefreshPlaybacks()
{
    if (m_next != nullptr)
        m_next->RefreshPlaybacks();
    FaderPotSetC* pots = StagesFaderPots(m_wrapper);
    if (pots == nullptr)
        return;
    RuntimeDataC* runtime = m_wrapper->GetRuntime();
    PlaybackInputsC inputs;
    if (runtime != nullptr) {
        ParameterStoreC& store = runtime->Store();
        // Besides the counters the record holds the fader set's address, so a replaced set forces
        // a rebuild even if its counters happen to match.
        inputs = {pots,
                  pots->Playbacks().GetChanges(),
                  pots->Playbacks().GetTimerChanges(),
                  store.GetUpdateCount(),
                  store.GetWalkCount(),
                  runtime->Levels().GetSourceChanges()};
        // A running playback reports every pass; an idle one only changes
        // with one of these.
        if (m_playbacksBuilt && !m_playbackRunning && inputs == m_playbackInputs)
            return;
    }
    // The counters were read before the values below, so a counted change that lands during the
    // walk shows up as a difference on the next pass instead of being lost.
    m_playbackInputs = inputs;
    // Without a runtime there are no counters to compare, so the cache counts as not built and the
    // playbacks are walked on every pass.
    m_playbacksBuilt = runtime != nullptr;
    // Cleared only now, because the test above needs the answer of the previous walk. When a
    // playback finishes, the flag is still set on the next pass, which walks once more and records
    // the idle state.
    m_playbackRunning = false;
    ForEachPlayback(*pots, [this](int fader, FaderStateC& state) {
        // The engine keeps no back test, no link record of the current item
        // and no frozen mark: those fields stay at their initial values
        // (stop acts as Back, link value 0, not frozen).
        PlaybackCacheC::ValuesC values;
        values.currentCue = state.FindItem(FaderStateC::CURRENT);
        values.running = HasActiveItem(state);
        values.levelPercent = state.GetValue();
        values.pendingCue = state.GetPendingCue();
        values.haltIsResume = state.IsHalted();
        values.independent = state.IsIndependent();
        values.timingDisabled = state.IsTimingDisabled();
        values.ratePercent = state.GetRate();
        // A missing level list and an empty one are shown alike.
        values.noLevels = state.GetLevels() == nullptr || state.GetLevels()->Count() == 0;
        m_playbackRunning = m_playbackRunning || values.running;
        m_playbacks.Update(fader, values);
    });
}

void ConsoleStateStagesC::RefreshSubmasters()
{
    if (m_next != nullptr)
        m_next->RefreshSubmasters();
    FaderPotSetC* pots = StagesFaderPots(m_wrapper);
    ShowDocumentC* show = m_wrapper != nullptr ? m_wrapper->GetShowDocument() : nullptr;
    if (pots == nullptr || show == nullptr)
        return;
    SubMasterListC* list = show->GetSubMasterList();
    RuntimeDataC* runtime = m_wrapper->GetRuntime();
    SubmasterInputsC inputs;
    if (runtime != nullptr && list != nullptr) {
        ParameterStoreC& store = runtime->Store();
        // The store's walks move a level on only while one fades: at rest
        // (a walk once a second) they leave the cache alone.
        const std::uint64_t walks = m_submasterFading ? store.GetWalkCount() : m_submasterInputs.walks;
        // While nothing fades, the walk count put in here is the remembered one, so it always
        // compares equal. With 40 remembered and the store at 43, a resting pass compares 40 with
        // 40 and leaves; during a fade it compares 43 with 40 and rebuilds.
        inputs = {list, pots, store.GetUpdateCount(), walks, runtime->Levels().GetSourceChanges()};
        // None of the counters comes from the submaster list itself, so its pending changes are
        // asked for separately.
        if (m_submastersBuilt && inputs == m_submasterInputs && !list->HasPendingChanges())
            return;
        // Puts the true count in before the record is kept. If this build finds a fade, the next
        // pass then compares against the count of this build and not an older one.
        inputs.walks = store.GetWalkCount();
    }
    m_submasterInputs = inputs;
    // With the runtime or the list missing, the next pass builds again.
    m_submastersBuilt = runtime != nullptr && list != nullptr;
    // Must follow the comparison above, which uses the result of the previous build; the loop
    // below sets it again.
    m_submasterFading = false;
    // One walk along the show's ordered submasters in place of a look-up
    // per number.
    const ShowObjectListC::ObjectMap* submasters = list != nullptr ? &list->Objects() : nullptr;
    // The default-built iterator stands in when there is no list; it is never read, as its uses
    // below are behind the same null test.
    auto next = submasters != nullptr ? submasters->lower_bound(1.0) : ShowObjectListC::ObjectMap::const_iterator();
    for (int number = 1; number <= SubmasterCacheC::SUBMASTER_COUNT; ++number) {
        // Submasters are numbered from 1 in the show, while the cache and the stored times count
        // from 0.
        const auto index = static_cast<std::size_t>(number - 1);
        SubmasterCacheC::RecordC values;
        const SubMasterC* submaster = nullptr;
        if (submasters != nullptr) {
            // Both sides rise, so the iterator only moves forward. With the keys 1, 2.5 and 4,
            // number 1 matches, number 2 stops at 2.5 without a match, number 3 moves on to 4
            // without a match, and number 4 matches.
            while (next != submasters->end() && next->first < number)
                ++next;
            if (next != submasters->end() && next->first == number)
                submaster = static_cast<const SubMasterC*>(next->second);
        }
        if (submaster != nullptr) {
            values.m_exists = true;
            values.m_independent = submaster->IsIndependent();
            values.m_label = submaster->GetLabel();
            const SubmasterTimesC times{submaster->GetUpTime(), submaster->GetDwellTime(), submaster->GetDownTime()};
            // Still the record of the previous build, so it has to be read before Update at the
            // end of the loop replaces it.
            const SubmasterCacheC::RecordC* shown = m_submasters.GetRecord(number - 1);
            // Formats the texts only when a time has changed or the slot was empty before;
            // otherwise the old texts are copied.
            if (shown != nullptr && shown->m_exists && times == m_submasterTimes[index]) {
                values.m_time1 = shown->m_time1;
                values.m_time2 = shown->m_time2;
                values.m_time3 = shown->m_time3;
            } else {
                values.m_time1 = SubmasterTimeText(times[0]);
                values.m_time2 = SubmasterTimeText(times[1]);
                values.m_time3 = SubmasterTimeText(times[2]);
            }
            m_submasterTimes[index] = times;
        } else {
            // Forgets the times of a removed submaster, so that one created later under the same
            // number gets its texts formatted afresh.
            m_submasterTimes[index] = NO_TIMES;
        }
        // The pot is read even when the show has no submaster of this number, so a level can stand
        // in a record whose m_exists was not set.
        if (const SubPotC* pot = pots->Subs().FindOrCreate(number, true)) {
            values.m_inhibitive = pot->IsInhibitive();
            values.m_levelPercent = pot->GetValue();
            values.m_noLevels = pot->GetLevels() == nullptr || pot->GetLevels()->Count() == 0;
            // One fading pot is enough to make the next pass look at the walk count, so the
            // remaining pots are not tested after the first hit.
            if (!values.m_noLevels && !m_submasterFading)
                m_submasterFading = IsFading(*pot);
        }
        // Also called for numbers without a submaster: the fresh record then overwrites label and
        // times of one that has been removed.
        m_submasters.Update(number - 1, values);
    }
}

void ConsoleStateStagesC::RefreshGrandMasters()
{
    if (m_next != nullptr)
        m_next->RefreshGrandMasters();
    FaderPotSetC* pots = StagesFaderPots(m_wrapper);
    if (pots == nullptr)
        return;
    for (int index = 0; index < GrandMasterWatcherC::GRAND_MASTER_COUNT; ++index) {
        const GrandPotC* pot = pots->Grands().Get(index + 1);
        // Grand masters count from 1 in the engine and from 0 in the watcher. A missing one is
        // reported at the maximum level.
        m_grandMasters.SetLevel(index, pot != nullptr ? pot->GetValue() : FaderPotC::MAX_LEVEL);
    }
}

void ConsoleStateStagesC::UpdateCurrentCues()
{
    if (m_next != nullptr)
        m_next->UpdateCurrentCues();
    ContextC* context = m_wrapper != nullptr ? m_wrapper->GetOwnContext() : nullptr;
    if (context == nullptr)
        return;
    // Held to the end of the method, so the playbacks' items, the cue lists and the target cue are
    // read as one consistent state.
    ScopedTrackedLockC guard(m_wrapper->GetLock(), "ConsoleCurrentCuesC DoUpdate");
    // Without the fader states the playbacks' copies stay as they are.
    std::vector<ConsoleCurrentCuesC::PlaybackCuesC> playbacks;
    FaderPotSetC* pots = StagesFaderPots(m_wrapper);
    ShowDocumentC* show = m_wrapper->GetShowDocument();
    const CueListsC* lists = show != nullptr ? show->GetCueLists() : nullptr;
    // With fader states but no cue lists, the vector stays empty and is still handed on below;
    // only missing fader states pass null.
    if (pots != nullptr && lists != nullptr) {
        // Each cue list's running playback is the lowest one whose current
        // item belongs to it: one walk of the playbacks notes the first
        // playback of each list, sorted by list, again only when a
        // playback's own state changed.
        const ListPlaybacksKeyC key{pots, pots->Playbacks().GetChanges()};
        if (!m_listPlaybacksBuilt || !(key == m_listPlaybacksKey)) {
            m_listPlaybacksKey = key;
            m_listPlaybacksBuilt = true;
            m_listPlaybacks.clear();
            // The walk runs in rising playback order, so the first entry made for a list is its
            // lowest playback. If playbacks 2 and 5 both have their current item in list 1, only
            // the pair of list 1 and playback 2 is kept.
            ForEachPlayback(*pots, [this](int fader, FaderStateC& state) {
                const double list = state.FindItem(FaderStateC::CURRENT).list;
                for (const auto& first : m_listPlaybacks)
                    if (first.first == list)
                        return;
                m_listPlaybacks.emplace_back(list, fader);
            });
            // Puts the result in cue list order instead of playback order: list 3 on playback 0
            // and list 1 on playback 4 are reported as list 1, then list 3.
            std::sort(m_listPlaybacks.begin(), m_listPlaybacks.end(),
                      [](const auto& left, const auto& right) { return left.first < right.first; });
        }
        for (const auto& [list, fader] : m_listPlaybacks) {
            // Whether the show has the list is tested on every pass and not while the pairs are
            // built, because the key does not cover the cue lists: a list can go while the key
            // stays equal.
            FaderStateC* state = lists->Lists().count(list) != 0 ? pots->Playbacks().Get(fader) : nullptr;
            if (state == nullptr)
                continue;
            ConsoleCurrentCuesC::PlaybackCuesC cues;
            // A playback whose items are all complete is still reported, with no running cues but
            // with its last completed one.
            for (const auto& item : state->Items())
                if (IsItemActive(*item.second))
                    cues.running.push_back(item.second->GetIdentity());
            cues.completed = state->GetLastCompleteCue();
            playbacks.push_back(std::move(cues));
        }
    }
    // The lock is held: the own context answers without the wrapper's own
    // acquisition.
    m_currentCues.Update(context->ResolveTarget(ContextC::KIND_CUE, -1.0, false, true), context->GetTargetList(),
                         pots != nullptr ? &playbacks : nullptr);
}

void ConsoleStateStagesC::UpdateParameterCategories()
{
    if (m_next != nullptr)
        m_next->UpdateParameterCategories();
    if (m_wrapper == nullptr)
        return;
    const std::set<int>* filter = m_wrapper->GetParameterFilter();
    ShowDocumentC* show = m_wrapper->GetShowDocument();
    // No filter is passed on as an empty set, so Update cannot tell the two apart. The type table
    // may be null.
    m_categories.Update(filter != nullptr ? *filter : std::set<int>(),
                        show != nullptr ? show->GetParameterTypeTable() : nullptr);
}

void ConsoleStateStagesC::DispatchNotifications()
{
    // The next stage object dispatches before the own notifier does.
    if (m_next != nullptr)
        m_next->DispatchNotifications();
    m_notifier.DispatchNotifications();
}

// ---- the notifier's sources ----------------------------------------------------------------

bool ConsoleStateStagesC::HasShowData() const
{
    return m_wrapper != nullptr && m_wrapper->GetShowDocument() != nullptr;
}

ChangeSetC* ConsoleStateStagesC::ShowDataSubject(int kind)
{
    // Needs a non-null wrapper, which Subject has tested. The sets belong to the current show
    // document, so the same kind gives another object once the document is replaced.
    ShowDocumentC* show = m_wrapper->GetShowDocument();
    if (show == nullptr)
        return nullptr;
    switch (kind) {
    case 0: return show->GetCueLists();
    case 1: return show->GetPaletteList();
    case 2: return show->GetPresetList();
    case 12: return show->GetMacroList();
    case 20: return show->GetGroupList();
    case 21: return show->GetEffectList();
    case 22: return show->GetSubMasterList();
    case 31: return show->GetSystemSettings();
    case 32: return show->GetFaderPages();
    case 33: return show->GetShowControlList();
    case 36: return show->GetFixtureLibrary();
    case 39: return show->GetSnapshotList();
    case 45: return show->GetCurveList();
    default: return nullptr;
    }
}

ChangeSetC* ConsoleStateStagesC::ParkedSubject(int kind)
{
    // Callers must have tested the wrapper and must hold the context lock, as Subject and
    // AttachGuarded do.
    RuntimeDataC* runtime = m_wrapper->GetRuntime();
    if (runtime == nullptr)
        return nullptr;
    switch (kind) {
    case 34: return runtime->GetParkList();
    case 35: return runtime->GetScaledParkList();
    case 43: return &runtime->Levels().ParkedAddresses();
    default: return nullptr;
    }
}

ChangeSetC* ConsoleStateStagesC::Subject(int kind)
{
    // The console singletons, whether or not a wrapper is attached, so that
    // a shutdown always finds what the initialisation attached to.
    switch (kind) {
    case 8: return SoftkeyManager::Existing();
    case 10: return InputProcessorMessageManager::Existing();
    case 11: return ShowAndNetworkInfo::Existing();
    case 13: return SliderManager::Existing();
    case 25: return MessageLogWrapper::Existing();
    case 28: return ConsoleInputProcessorC::Existing();
    case DataNotifierC::KIND_COMMAND_HISTORY: return CommandHistory::InstanceIfAny();
    default: break;
    }
    if (m_wrapper == nullptr)
        return nullptr;
    switch (kind) {
    case 30: return m_wrapper->GetMagicSheets();
    case 34:
    case 35:
    case 43: {
        // Covers the look-up only and is released on return. Changing the observers of these kinds
        // goes through AttachGuarded, which keeps the lock for both steps.
        ScopedTrackedLockC guard(m_wrapper->GetLock(), "ConsoleStateStagesC Subject (Parked)");
        return ParkedSubject(kind);
    }
    case 38: return &m_wrapper->GetRemoteDirList();
    case 9: return SystemTime::Instance();
    case 14: return &m_wrapper->GetKeyLatchNotifier();
    case 15: return &m_playbacks;
    case 16: return &m_submasters;
    case 17: return &m_grandMasters;
    case 19: return &m_channelSelection;
    case 23: return &m_commandState;
    case 24: return &m_currentCues;
    case 26: return TimeInformation::Instance();
    case 27: return m_hardware != nullptr ? &m_hardware->GetChangeSet() : nullptr;
    case 29: return &m_categories;
    case 37: return m_wrapper->GetMultiConsole() != nullptr ? m_wrapper->GetMultiConsole()->changeSet() : nullptr;
    case 41: return m_wrapper->GetServiceListNotifier();
    case 42: return &m_wrapper->GetShowArchiveDir();
    // Kinds not handled so far are looked up in the show; an unknown number ends as null there.
    default: return ShowDataSubject(kind);
    }
}

bool ConsoleStateStagesC::AttachGuarded(int kind, ChangeSetC::ChangeObserverC* adapter, bool attach)
{
    // The same three kinds appear in Subject, Attach and Detach; a further guarded kind has to be
    // added in all of these places.
    const bool parked = kind == 34 || kind == 35 || kind == 43;
    if (m_wrapper == nullptr || (!parked && kind != 38))
        return false;
    if (kind == 38) {
        // Replies arrive on the multi-console object's threads.
        RemoteDirList& list = m_wrapper->GetRemoteDirList();
        // This list has its own lock; the context lock is not taken for it.
        ScopedTrackedLockC guard(list.GetLock(), attach ? "DataNotifierC Initialize (Remote Dirs)"
                                                         : "DataNotifierC Shutdown (Remote Dirs)");
        if (attach)
            list.AddObserver(adapter);
        else
            list.RemoveObserver(adapter);
        return true;
    }
    static constexpr const char* ATTACH_LABELS[] = {"DataNotifierC Initialize (Parked)",
                                                    "DataNotifierC Initialize (Scaled Parked)",
                                                    "DataNotifierC Initialize (Parked Dimmers)"};
    static constexpr const char* DETACH_LABELS[] = {"DataNotifierC Shutdown (Parked)",
                                                    "DataNotifierC Shutdown (Scaled Parked)",
                                                    "DataNotifierC Shutdown (Parked Dimmers)"};
    // Picks the label by kind: 34 gives 0, 35 gives 1 and 43 gives 2. The order must match both
    // label arrays.
    const std::size_t which = kind == 34 ? 0 : (kind == 35 ? 1 : 2);
    ScopedTrackedLockC guard(m_wrapper->GetLock(), attach ? ATTACH_LABELS[which] : DETACH_LABELS[which]);
    // Asks ParkedSubject directly, since Subject would take the context lock a second time.
    // Without a runtime there is no subject and the caller gets false.
    ChangeSetC* subject = ParkedSubject(kind);
    if (subject == nullptr)
        return false;
    if (attach)
        subject->AddObserver(adapter);
    else
        subject->RemoveObserver(adapter);
    return true;
}

bool ConsoleStateStagesC::AttachHistory(ChangeSetC::ChangeObserverC* adapter, bool attach)
{
    // The command engine appends to the history under the context lock.
    ScopedTrackedLockC guard(m_wrapper != nullptr ? m_wrapper->GetLock() : nullptr,
                             attach ? "DataNotifierC Initialize (Command History)"
                                    : "DataNotifierC Shutdown (Command History)");
    // Looked up under the guard, so finding the history and changing its observers form one step.
    // The history does not depend on the wrapper: without one the guard gets a null lock and the
    // look-up still goes ahead.
    CommandHistory* history = CommandHistory::InstanceIfAny();
    if (history == nullptr)
        return false;
    if (attach)
        history->AddObserver(adapter);
    else
        history->RemoveObserver(adapter);
    return true;
}

bool ConsoleStateStagesC::Attach(int kind, ChangeSetC::ChangeObserverC* adapter)
{
    // These four kinds leave before the general path: 38 is guarded by the directory list's own
    // lock, and the parked kinds need look-up and change under a single hold of the context lock.
    if (kind == 34 || kind == 35 || kind == 38 || kind == 43)
        return AttachGuarded(kind, adapter, true);
    if (kind == DataNotifierC::KIND_COMMAND_HISTORY)
        return AttachHistory(adapter, true);
    // A change set's observers change under the context lock (the show's
    // lists are read under it too).
    ScopedTrackedLockC guard(m_wrapper != nullptr ? m_wrapper->GetLock() : nullptr, "DataNotifierC Initialize");
    return IDataNotifierSourcesC::Attach(kind, adapter);
}

void ConsoleStateStagesC::Detach(int kind, ChangeSetC::ChangeObserverC* adapter)
{
    // Mirrors the branches of Attach, so that an observer is removed under the same lock it was
    // added under. The results are dropped: a subject that is gone needs no detaching.
    if (kind == 34 || kind == 35 || kind == 38 || kind == 43)
        AttachGuarded(kind, adapter, false);
    else if (kind == DataNotifierC::KIND_COMMAND_HISTORY)
        AttachHistory(adapter, false);
    else {
        ScopedTrackedLockC guard(m_wrapper != nullptr ? m_wrapper->GetLock() : nullptr, "DataNotifierC Shutdown");
        IDataNotifierSourcesC::Detach(kind, adapter);
    }
}

void ConsoleStateStagesC::AddPatchListener(INotifyC* listener)
{
    // The patch belongs to the current show document, so a listener has to be added again after
    // the document is replaced.
    ShowDocumentC* show = m_wrapper != nullptr ? m_wrapper->GetShowDocument() : nullptr;
    if (show != nullptr && show->GetPatch() != nullptr)
        show->GetPatch()->AddObserver(listener);
}

void ConsoleStateStagesC::RemovePatchListener(INotifyC* listener)
{
    // Finds the patch afresh and not the one used when adding, so removal has to come while the
    // same document is still attached.
    ShowDocumentC* show = m_wrapper != nullptr ? m_wrapper->GetShowDocument() : nullptr;
    if (show != nullptr && show->GetPatch() != nullptr)
        show->GetPatch()->RemoveObserver(listener);
}

void ConsoleStateStagesC::AddCommandLineListener(CommandLineListener* listener)
{
    ICommandLineC* line = m_wrapper != nullptr ? m_wrapper->GetOwnCommandLine() : nullptr;
    if (line != nullptr)
        line->AddListener(listener);
}

void ConsoleStateStagesC::RemoveCommandLineListener(CommandLineListener* listener)
{
    // As with the patch, the line is looked up at the time of the call: listeners must be removed
    // before the wrapper or its command line changes.
    ICommandLineC* line = m_wrapper != nullptr ? m_wrapper->GetOwnCommandLine() : nullptr;
    if (line != nullptr)
        line->RemoveListener(listener);
}

IDataNotifierSourcesC::CommandLineValuesC ConsoleStateStagesC::ReadCommandLine()
{
    CommandLineValuesC values;
    ICommandLineC* line = m_wrapper != nullptr ? m_wrapper->GetOwnCommandLine() : nullptr;
    // Without a command line the caller gets a default-built record and no sign of failure.
    if (line == nullptr)
        return values;
    values.finished = line->IsFinished();
    values.editText = line->GetEditText();
    values.messageText = line->GetMessageText();
    values.reusedText = line->GetReusedText();
    values.modeText = line->GetModeText(true);
    return values;
}
