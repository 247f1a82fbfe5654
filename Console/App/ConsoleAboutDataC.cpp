/*
 * Answers the About pages by asking the console's objects anew at each call; the object itself
 * keeps nothing but the workspace manager's reference. Live data is reached through the core's
 * context wrapper, playbacks and submasters through the caches of its stages, fader places through
 * the slider manager, and page changes go to the CIA manager. Where a link on the way is missing,
 * the answer is a default result, 0, -1 or null, and a page change does nothing.
 */
#include "Console/App/ConsoleAboutDataC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Core/PlaybackCacheC.h"
#include "Console/Core/SubmasterCacheC.h"
#include "Console/Input/ConsoleCoreC.h"
#include "Console/Input/ConsoleStateStagesC.h"
#include "Console/Input/SliderManager.h"
#include "Console/Workspace/CIAManagerC.h"
#include "Console/Workspace/WorkspaceManagerC.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ICommandLineC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Live/FaderPotSetC.h"
#include "Engine/Live/GrandPotC.h"
#include "ShowDataObjects/ChannelData/IFaderPotSetC.h"
#include "ShowDataObjects/ChannelData/IPatchManagerC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"

// Just the reference is stored, so the workspace manager must outlive this object.
ConsoleAboutDataC::ConsoleAboutDataC(WorkspaceManagerC& workspace)
    : m_Workspace(workspace)
{
}

// The lock a page takes before Playback, CueOnPlayback or LiveSource. It is null without a
// wrapper, so the caller has to allow for that.
TrackedMutexC* ConsoleAboutDataC::Lock()
{
    ContextWrapperC* wrapper = m_Workspace.GetCore().GetWrapper();
    return wrapper != nullptr ? wrapper->GetLock() : nullptr;
}

AboutCommandC ConsoleAboutDataC::LastCommand()
{
    AboutCommandC result;
    ContextWrapperC* wrapper = m_Workspace.GetCore().GetWrapper();
    ContextC* context = wrapper != nullptr ? wrapper->GetOwnContext() : nullptr;
    ICommandLineC* line = context != nullptr ? context->GetCommandLine() : nullptr;
    if (line == nullptr)
        return result;
    result.complete = line->IsFinished();
    // Without a command in progress the target and its type keep their defaults, while complete
    // still tells the state of the line.
    if (const ParsedCommandC* command = line->GetCommandInProgress()) {
        result.targetType = command->Action().Fields().targetType;
        result.target = command->Action().GetTarget();
    }
    return result;
}

int ConsoleAboutDataC::LastSelectionChannel()
{
    ContextWrapperC* wrapper = m_Workspace.GetCore().GetWrapper();
    const ChannelLevelListC* selection = wrapper != nullptr ? wrapper->GetLastSelection() : nullptr;
    // -1 stands for no wrapper or no selection list, not for a channel.
    return selection != nullptr ? selection->FirstChannelNumber() : -1;
}

AboutSubmasterC ConsoleAboutDataC::Submaster(int index)
{
    AboutSubmasterC result;
    const SubmasterCacheC::RecordC* record = m_Workspace.GetCore().GetStages().GetSubmasters().GetRecord(index);
    if (record == nullptr)
        return result;
    result.level = record->m_levelPercent;
    result.inhibitive = record->m_inhibitive;
    result.independent = record->m_independent;
    // The times are converted into strings of the result's own, so the page can keep them after
    // the cache record changes.
    result.times = {QString::fromStdString(record->m_time1), QString::fromStdString(record->m_time2),
                    QString::fromStdString(record->m_time3)};
    return result;
}

int ConsoleAboutDataC::GrandmasterLevel(int index)
{
    ContextWrapperC* wrapper = m_Workspace.GetCore().GetWrapper();
    if (wrapper == nullptr)
        return 0;
    // Held until the return, because the pot is looked up and its value read through pointers into
    // the context's data. A caller needs no lock of its own here.
    ScopedTrackedLockC guard(wrapper->GetLock(), "ConsoleAboutDataC GrandmasterLevel");
    FaderPotSetC* pots = wrapper->GetFaderPotSet();
    // The pots are numbered as the page titles them (index + 1).
    const GrandPotC* pot = pots != nullptr ? pots->Grands().Get(index + 1) : nullptr;
    // A pot that does not exist reads as 0, the same as one whose value is 0.
    return pot != nullptr ? pot->GetValue() : 0;
}

AboutFaderPlaceC ConsoleAboutDataC::FindFader(FaderKindE kind, int target)
{
    AboutFaderPlaceC place;
    const SliderManager* sliders = SliderManager::Existing();
    if (sliders == nullptr)
        return place;
    // The slider manager writes page and slider straight into the result. Any kind other than
    // submaster and grandmaster is searched as a playback.
    if (kind == FADER_SUBMASTER)
        sliders->FindSubmaster(target, &place.page, &place.slider);
    else if (kind == FADER_GRANDMASTER)
        sliders->FindGrandmaster(target, &place.page, &place.slider);
    else
        sliders->FindPlayback(target, &place.page, &place.slider);
    return place;
}

void ConsoleAboutDataC::ShowHomePage()
{
    if (CIAManagerC* cia = m_Workspace.GetCIAManager())
        cia->ShowDefaultPage();
}

void ConsoleAboutDataC::ShowCIADisplay(int type)
{
    if (CIAManagerC* cia = m_Workspace.GetCIAManager())
        cia->ShowDisplay(type);
}

int ConsoleAboutDataC::OutputLevel(int address)
{
    ContextWrapperC* wrapper = m_Workspace.GetCore().GetWrapper();
    const IPatchManagerC* manager = wrapper != nullptr ? wrapper->GetPatchManager() : nullptr;
    // Addresses start at 1. The test must come before the cast below, which would turn -1 into a
    // huge unsigned address.
    if (manager == nullptr || address < 1)
        return -1;
    return manager->getOutputLevel(static_cast<unsigned>(address));
}

// Finds the first playback that has the cue as its current or pending one, then adds the level if
// that playback has a fader. The caller holds the context lock throughout.
AboutCueOnPlaybackC ConsoleAboutDataC::CueOnPlayback(const TObjectId& cue)
{
    AboutCueOnPlaybackC result;
    const PlaybackCacheC& cache = m_Workspace.GetCore().GetStages().GetPlaybacks();
    // A cue matches by number and list together, since the same number can occur in several lists.
    const auto same = [&cue](const TObjectId& other) { return other.number == cue.number && other.list == cue.list; };
    for (int fader = 0; fader < PlaybackCacheC::FADER_COUNT; ++fader) {
        const PlaybackCacheC::RecordC* record = cache.GetRecord(fader);
        if (record == nullptr)
            continue;
        // The lowest fader wins, and current goes before pending only within one fader: a cue
        // pending on fader 2 and current on fader 5 is reported as pending on 2.
        if (same(record->m_currentCue)) {
            result.playback = fader;
            break;
        }
        if (same(record->m_pendingCue)) {
            result.playback = fader;
            result.pending = true;
            break;
        }
    }
    // Relies on the result starting with a negative playback, as fader 0 is a valid find.
    if (result.playback < 0)
        return result;
    ContextWrapperC* wrapper = m_Workspace.GetCore().GetWrapper();
    IFaderPotSetC* faders = wrapper != nullptr ? wrapper->GetFaderList(true) : nullptr;
    // The cache has records for playbacks without a fader as well, so hasFader and the level are
    // set only when the fader list knows the playback.
    if (faders != nullptr && faders->FindPlayback(result.playback) != nullptr) {
        result.hasFader = true;
        // No null test is needed: the loop found the cue in this very record.
        result.levelPercent = cache.GetRecord(result.playback)->m_levelPercent;
    }
    return result;
}

AboutLevelSourceC ConsoleAboutDataC::LiveSource(int channel, int parameter)
{
    AboutLevelSourceC result;
    ContextWrapperC* wrapper = m_Workspace.GetCore().GetWrapper();
    ChannelLevelListC* live = wrapper != nullptr ? wrapper->GetLiveChannels() : nullptr;
    // The entry belongs to the live list, which is why the caller's lock must last until its
    // fields are copied below.
    const ParamLevelC* entry = live != nullptr ? live->FindEntry(channel, parameter, false) : nullptr;
    if (entry == nullptr)
        return result;
    result.kind = entry->GetSourceKind();
    result.number = entry->GetValueA();
    return result;
}

// Copies one playback's cached record into the page's form; a number without a record gives the
// default result. The context lock must be held by the caller.
AboutPlaybackC ConsoleAboutDataC::Playback(int number)
{
    AboutPlaybackC result;
    const PlaybackCacheC& cache = m_Workspace.GetCore().GetStages().GetPlaybacks();
    const PlaybackCacheC::RecordC* record = cache.GetRecord(number);
    if (record == nullptr)
        return result;
    // The list is that of the current cue. Of the pending cue only the number is passed on, so its
    // list cannot be told from this result.
    result.list = record->m_currentCue.list;
    result.current = record->m_currentCue;
    result.currentCue = QString::fromStdString(cache.GetCurrentCueText(number));
    result.pendingCue = record->m_pendingCue.number;
    result.timingDisabled = record->m_timingDisabled;
    result.independent = record->m_independent;
    return result;
}
