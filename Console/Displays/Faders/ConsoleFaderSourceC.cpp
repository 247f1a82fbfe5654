/*
 * Answers the on-screen faders' questions from the running console, looking up the wrapper, its
 * show and the slider manager afresh on each call and keeping no pointer to them. Each lookup
 * through the wrapper walks a chain of pointers that may be null, and a break in the chain gives a
 * default result. Page entries and cue lists come from the show, levels from the caches of the
 * state stages. Live and Run start from a playback's fader state and go back to the show for the
 * cue's links and times, through the same local helpers.
 */
#include "Console/Displays/Faders/ConsoleFaderSourceC.h"

#include "Console/Core/ContextWrapperC.h"
#include "Console/Core/GrandMasterWatcherC.h"
#include "Console/Input/ConsoleStateStagesC.h"
#include "Console/Input/SliderManager.h"
#include "Engine/Live/FaderItemC.h"
#include "Engine/Live/FaderStateC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Core/TimingSlotC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/CueListsC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Cues/TargetRefC.h"
#include "ShowDataObjects/Cues/TargetRefListC.h"
#include "ShowDataObjects/Objects/FaderConfigC.h"
#include "ShowDataObjects/Objects/FaderPagesC.h"

#include <algorithm>
#include <utility>

namespace {

// The whole-cue part of a cue.
constexpr double kSourceWholeCue = -1.0;
constexpr int kSourceLatchCount = 11;

// The playback number counts from 0 and is checked before the wrapper is asked. The cast also
// turns an entry that is no FaderStateC into null, so callers need just one null test.
FaderStateC* StateOf(ContextWrapperC* wrapper, int playback)
{
    if (wrapper == nullptr || playback < 0 || playback >= PlaybackCacheC::FADER_COUNT)
        return nullptr;
    return dynamic_cast<FaderStateC*>(wrapper->GetFaderEntry(playback, true));
}

TargetC* CueOf(ContextWrapperC* wrapper, const TObjectId& identity)
{
    ShowDocumentC* show = wrapper != nullptr ? wrapper->GetShowDocument() : nullptr;
    if (show == nullptr || identity.IsUnset() || identity.list < 0.0)
        return nullptr;
    // The part of the identity is replaced by the whole-cue part, so a state that stands on a part
    // still resolves to the cue that holds the times and links.
    return show->FindCue(TObjectId(identity.number, identity.list, kSourceWholeCue), false);
}

// The cue's own time: the longest delay and time of its whole-cue timing
// slots (ms; 0 when none is set).
int OwnTime(TargetC& cue)
{
    const PartTimingC& timing = cue.GetPartTiming(kSourceWholeCue);
    int longest = 0;
    // Slots count from 1. A slot with a negative time is skipped, and a negative delay counts as
    // 0: slots with delay 2000 and time 3000, and with delay -1 and time 4000, give 5000 and 4000,
    // so the result is 5000.
    for (int slot = 1; slot <= PartTimingC::SLOT_COUNT; ++slot) {
        const TimingSlotC* one = timing.GetSlot(slot);
        if (one != nullptr && one->GetTime() >= 0)
            longest = std::max(longest, std::max(0, one->GetDelay()) + one->GetTime());
    }
    return longest;
}

// The first follow or hang reference wins; later ones of that kind are ignored here, while CueList
// collects them all.
const TargetRefC* FollowHang(const TargetC& cue)
{
    const TargetRefListC& references = cue.GetReferences();
    for (const TargetRefC* reference = references.First(); reference != nullptr;
         reference = references.Next(reference)) {
        if (reference->GetKind() == TargetRefC::KIND_FOLLOW_HANG)
            return reference;
    }
    return nullptr;
}

} // namespace

ConsoleFaderSourceC::ConsoleFaderSourceC(ConsoleStateStagesC& stages, IControlCommandQueueC* queue)
    : m_stages(stages), m_queue(queue)
{
}

ContextWrapperC* ConsoleFaderSourceC::Wrapper() { return ContextWrapperC::Instance(); }

IFaderSourceC::EntryC ConsoleFaderSourceC::Entry(int page, int fader) const
{
    ContextWrapperC* wrapper = Wrapper();
    ShowDocumentC* show = wrapper != nullptr ? wrapper->GetShowDocument() : nullptr;
    const FaderPagesC* pages = show != nullptr ? show->GetFaderPages() : nullptr;
    const FaderConfigC* entry = pages != nullptr ? pages->GetFader(page, fader) : nullptr;
    // Without a wrapper, show, page table or entry the base class answers, so the caller gets an
    // entry in any case.
    if (entry == nullptr)
        return IFaderSourceC::Entry(page, fader);
    return {QString::fromUtf8(entry->GetTypeName()), QString::fromUtf8(entry->GetTargetText())};
}

int ConsoleFaderSourceC::CurrentPage() const
{
    const SliderManager* manager = SliderManager::Existing();
    return manager != nullptr ? manager->m_CurrentPage : 0;
}

const PlaybackCacheC::RecordC* ConsoleFaderSourceC::Playback(int number) const
{
    return m_stages.GetPlaybacks().GetRecord(number);
}

const SubmasterCacheC::RecordC* ConsoleFaderSourceC::Submaster(int number) const
{
    // Submasters are numbered from 1 but their cache from 0: submaster 1 reads record 0. Playback
    // above passes its number on unchanged.
    return m_stages.GetSubmasters().GetRecord(number - 1);
}

int ConsoleFaderSourceC::GrandMaster(int number) const
{
    // Numbers run from 1 to GRAND_MASTER_COUNT; anything outside gives -1 and never reaches the
    // watcher, which counts from 0.
    if (number < 1 || number > GrandMasterWatcherC::GRAND_MASTER_COUNT)
        return -1;
    return m_stages.GetGrandMasters().GetLevel(number - 1);
}

bool ConsoleFaderSourceC::KeyLatch(int index) const
{
    ContextWrapperC* wrapper = Wrapper();
    return wrapper != nullptr && index >= 0 && index < kSourceLatchCount && wrapper->GetKeyLatch(index);
}

// Hands the context lock out without taking it; null when there is no wrapper, so the caller must
// test it before locking.
TrackedMutexC* ConsoleFaderSourceC::Lock() const
{
    ContextWrapperC* wrapper = Wrapper();
    return wrapper != nullptr ? wrapper->GetLock() : nullptr;
}

IFaderSourceC::LiveC ConsoleFaderSourceC::Live(int playback) const
{
    LiveC live;
    ContextWrapperC* wrapper = Wrapper();
    FaderStateC* state = StateOf(wrapper, playback);
    if (state == nullptr)
        return live;
    live.hasState = true;
    const TObjectId current = state->FindItem(FaderStateC::CURRENT);
    const TObjectId& pending = state->GetPendingCue();
    // The list numbers come from the identities alone, so they are filled in even when the show no
    // longer holds the cue.
    live.pendingList = pending.IsUnset() ? NO_LIST : static_cast<int>(pending.list);
    live.currentList = current.IsUnset() ? NO_LIST : static_cast<int>(current.list);
    live.rate = state->GetRate();
    // The cast drops the fraction: 99.7 percent reads as 99, so 100 appears only once the fade has
    // reached it.
    live.completion = static_cast<int>(state->GetFadePercent());
    // The pending cue is handled before the current one because a missing current cue ends the
    // method early; in the other order its link would be lost.
    if (TargetC* next = CueOf(wrapper, pending)) {
        live.pendingFound = true;
        if (const TargetRefC* link = FollowHang(*next)) {
            live.pendingHasLink = true;
            live.pendingHang = link->GetFlag();
            live.pendingLinkTime = link->GetValue();
        }
    }
    TargetC* cue = CueOf(wrapper, current);
    if (cue == nullptr)
        return live;
    live.cueFound = true;
    live.cueTime = OwnTime(*cue);
    if (const TargetRefC* link = FollowHang(*cue)) {
        live.hasLink = true;
        live.hang = link->GetFlag();
        live.linkTime = link->GetValue();
    }
    return live;
}

IFaderSourceC::CueListInfoC ConsoleFaderSourceC::CueList(int number) const
{
    CueListInfoC result;
    ContextWrapperC* wrapper = Wrapper();
    ShowDocumentC* show = wrapper != nullptr ? wrapper->GetShowDocument() : nullptr;
    CueListsC* lists = show != nullptr ? show->GetCueLists() : nullptr;
    CueListC* list = lists != nullptr ? lists->FindOrCreate(number, false) : nullptr;
    if (list == nullptr)
        return result;
    result.exists = true;
    result.label = QString::fromUtf8(list->GetLabel() != nullptr ? list->GetLabel() : "");
    // The walk goes on from the cue's number, not from its pointer, and relies on the list giving
    // a higher number each time to come to an end.
    for (TargetC* cue = list->First(); cue != nullptr; cue = list->FindNextOfExisting(cue->GetNumber())) {
        CueC entry;
        entry.number = cue->GetNumber();
        entry.time = OwnTime(*cue);
        // The const view of the cue selects the same read-only reference list that FollowHang
        // uses.
        const TargetRefListC& references = std::as_const(*cue).GetReferences();
        for (const TargetRefC* reference = references.First(); reference != nullptr;
             reference = references.Next(reference)) {
            // Every follow or hang link is kept as a pair of value and flag, in the order of the
            // references; a cue without one has an empty list.
            if (reference->GetKind() == TargetRefC::KIND_FOLLOW_HANG)
                entry.links.emplace_back(reference->GetValue(), reference->GetFlag());
        }
        result.cues.push_back(std::move(entry));
    }
    return result;
}

IFaderSourceC::RunC ConsoleFaderSourceC::Run(int playback) const
{
    RunC run;
    ContextWrapperC* wrapper = Wrapper();
    FaderStateC* state = StateOf(wrapper, playback);
    if (state == nullptr)
        return run;
    run.hasState = true;
    // Only running items with a set identity are reported. The step to the next item uses the key
    // of the current one, so a skipped item does not stop the walk.
    for (FaderItemC* item = state->GetFirstItem(); item != nullptr; item = state->GetNextItem(item->key)) {
        if (item->GetIdentity().IsUnset() || !item->running)
            continue;
        RunItemC entry;
        entry.key = item->key;
        entry.number = item->GetIdentity().number;
        entry.finished = item->complete;
        entry.percent = state->GetFadeProgress(item->key, false);
        entry.kind = item->fireMode;
        entry.total = state->GetLongestFadeTime(item->key, false);
        run.items.push_back(entry);
    }
    const TObjectId current = state->FindItem(FaderStateC::CURRENT);
    run.hasDefault = state->GetItem(FaderStateC::CURRENT) != nullptr;
    run.defaultValue = state->GetValue();
    // An unset identity is reported as -1, here and for the last complete and the pending cue, so
    // that it differs from a cue numbered 0.
    run.currentNumber = current.IsUnset() ? -1.0 : current.number;
    run.thirdNumber = state->GetLastCompleteCue().IsUnset() ? -1.0 : state->GetLastCompleteCue().number;
    run.pendingNumber = state->GetPendingCue().IsUnset() ? -1.0 : state->GetPendingCue().number;
    // The link time keeps its default when the current cue is not in the show or has no follow or
    // hang link.
    if (TargetC* cue = CueOf(wrapper, current)) {
        if (const TargetRefC* link = FollowHang(*cue))
            run.linkTime = link->GetValue();
    }
    return run;
}
