/*
 * Keeps the run state of one playback: fade items numbered by key, two fader levels, the pending
 * cue and loop counters. An item does not hold its own fades. The owner list gives a channel
 * parameter the key of the item that owns it, the fade value lies in the level list from
 * GetLevels, and ForEachFadeOf joins the two. NewItem moves the current key on, the setters push
 * run and hold state into the fades, and UpdateCompletion and PurgeItems retire what has finished.
 * Completion is found only by asking, so queries such as IsHeld and IsIdle can mark an item
 * complete and clear its reference flags.
 */
#include "Engine/Live/FaderStateC.h"

#include <cmath>
#include <limits>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "Engine/Live/LiveChangeKinds.h"
#include "ShowDataObjects/Core/ArchiveCounts.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"

namespace {
// A loop counter's key and value; an item's key and at least its object.
constexpr std::uint32_t LOOP_COUNTER_BYTES = 16;
constexpr std::uint32_t ITEM_BYTES = 16;

// Delay plus time, added in 64 bits and capped at the largest 32-bit value. Two parts of
// 2,000,000,000 each give 2,147,483,647 instead of overflowing.
std::int32_t TotalOf(const ParamValueC& value)
{
    const std::int64_t total = static_cast<std::int64_t>(value.GetDelay()) + value.GetTime();
    return static_cast<std::int32_t>(std::min<std::int64_t>(total, std::numeric_limits<std::int32_t>::max()));
}
} // namespace

// Key 0 matches no item, so operations on CURRENT find nothing until NewItem has made key 1. The
// last complete key starts at -1, below any key NewItem hands out, so the first completion counts
// as news.
FaderStateC::FaderStateC()
    : FaderPotC(LiveKind::PLAYBACK, MAX_LEVEL)
    , m_lastCompleteKey(-1)
    , m_storedFireMode(0)
    , m_itemsDirty(false)
    , m_owners(std::make_unique<ChannelLevelListC>(LEVEL_KIND_SINGLE))
    , m_marks(std::make_unique<ChannelLevelListC>(LEVEL_KIND_FADING))
    , m_currentKey(0)
    , m_halted(false)
    , m_ratePending(false)
    , m_rateSelected(false)
    , m_secondLevel(MAX_LEVEL)
    , m_htp(false)
    , m_loaded(false)
{
}

// Defaulted here because destroying the unique_ptr members needs the full type of the lists they
// own.
FaderStateC::~FaderStateC() = default;

// ---- items ------------------------------------------------------------------------------

std::int32_t FaderStateC::NewItem()
{
    // Copied before the key moves on; afterwards CURRENT would resolve to the new key, which has
    // no item yet.
    const TObjectId cue = FindItem(CURRENT);
    // The first test keeps the addition in the second from overflowing. The second catches
    // negative keys set through SetCurrentKey: -1 + 1 is 0, so numbering restarts at 1 and 0 stays
    // reserved for CURRENT.
    if (m_currentKey == std::numeric_limits<std::int32_t>::max() || m_currentKey + 1 <= 0) {
        m_currentKey = 1;
        // NoteComplete accepts only rising keys. Left at its old high value, the mark would shut
        // out the completions of the restarted numbering.
        m_lastCompleteKey = 1;
    } else {
        ++m_currentKey;
    }
    auto item = std::make_unique<FaderItemC>(m_currentKey);
    item->cue = cue;
    m_items[m_currentKey] = std::move(item);
    // Arms the next PurgeItems, which does nothing while this flag is clear.
    m_itemsDirty = true;
    NoteTimerChange();
    NoteChange();
    return m_currentKey;
}

FaderItemC* FaderStateC::GetItem(std::int32_t key)
{
    auto it = m_items.find(Resolve(key));
    return it != m_items.end() ? it->second.get() : nullptr;
}

FaderItemC* FaderStateC::GetFirstItem()
{
    return m_items.empty() ? nullptr : m_items.begin()->second.get();
}

// The given key must itself exist: an absent one answers null, not the next higher item. A walk
// that deletes an item has to fetch its successor first.
FaderItemC* FaderStateC::GetNextItem(std::int32_t key)
{
    auto it = m_items.find(Resolve(key));
    if (it == m_items.end() || ++it == m_items.end())
        return nullptr;
    return it->second.get();
}

// Joins the two lists by channel and parameter number. Null means that there is no level list or
// that it has no entry for this owner, so callers check before use.
ParamValueC* FaderStateC::FadeOf(const ParamLevelC& owner) const
{
    ChannelLevelListC* levels = GetLevels();
    ParamLevelC* entry = levels != nullptr ? levels->FindEntry(owner.GetChannel(), owner.GetParamNumber(), false)
                                           : nullptr;
    return entry != nullptr ? entry->GetValue() : nullptr;
}

// The owner entry's kind 5 level holds the item key as a double. A double represents a 32-bit
// integer exactly, so comparing with == is sound. The key is taken literally: CURRENT is not
// resolved here, and callers pass Resolve(key) or item->key. The visitor also gets owners whose
// fade is null.
template <class Visit>
void FaderStateC::ForEachFadeOf(std::int32_t key, Visit visit)
{
    const double wanted = static_cast<double>(key);
    for (ParamLevelC* owner = m_owners->FirstEntry(); owner != nullptr; owner = m_owners->NextEntry(owner))
        if (owner->GetKind5Level() == wanted)
            visit(*owner, FadeOf(*owner));
}

FaderItemC* FaderStateC::GetItemOfEntry(const ParamLevelC& entry)
{
    ParamLevelC* owner = m_owners->FindEntry(entry.GetChannel(), entry.GetParamNumber(), false);
    if (owner == nullptr)
        return nullptr;
    const double key = owner->GetKind5Level();
    // Refuses values outside the key range before the cast, since converting a double that does
    // not fit is undefined. It also stops 0, which GetItem would take for the current item.
    if (key < 1.0 || key > static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return nullptr;
    return GetItem(static_cast<std::int32_t>(key));
}

TObjectId FaderStateC::FindItem(TObjectId& out)
{
    out = FindItem(CURRENT);
    return out;
}

TObjectId FaderStateC::FindItem(std::int32_t key)
{
    const FaderItemC* item = GetItem(key);
    return item != nullptr ? item->cue : TObjectId();
}

FaderItemC* FaderStateC::SetItemCue(TObjectId identity, std::int32_t key)
{
    identity.part = -1.0;
    FaderItemC* item = GetItem(key);
    if (item == nullptr)
        return nullptr;
    // Compared before the assignment, while the item still has its old cue list. A change of cue
    // within the same list is not reported to the owner.
    if (identity.list != item->cue.list)
        NotifyOwner();
    item->cue = identity;
    NoteChange();
    return item;
}

bool FaderStateC::ItemFlag(std::int32_t key, bool FaderItemC::*flag)
{
    const FaderItemC* item = GetItem(key);
    return item != nullptr && item->*flag;
}

void FaderStateC::SetItemFlag(bool value, std::int32_t key, bool FaderItemC::*flag)
{
    if (FaderItemC* item = GetItem(key)) {
        item->*flag = value;
        NoteChange();
    }
}

void FaderStateC::SetItemFireMode(std::int32_t mode, std::int32_t key)
{
    if (FaderItemC* item = GetItem(key)) {
        item->fireMode = mode;
        NoteChange();
    }
}

ReferenceListC* FaderStateC::GetItemReferences(std::int32_t key)
{
    // Counted on every hand-out, even when the item turns out to be absent, because what the
    // caller does with the references cannot be seen from here. GetTickReferences is the way in
    // that leaves the count alone.
    NoteTimerChange();
    return GetTickReferences(key);
}

ReferenceListC* FaderStateC::GetTickReferences(std::int32_t key)
{
    FaderItemC* item = GetItem(key);
    return item != nullptr ? &item->references : nullptr;
}

std::uint32_t FaderStateC::GetCurrentReferenceValue()
{
    const FaderItemC* item = GetItem(CURRENT);
    const ReferenceListC::ReferenceC* first = item != nullptr ? item->references.First() : nullptr;
    // Only the first reference counts; a marked one further back still gives 0.
    return first != nullptr && first->mark != 0 ? first->value : 0;
}

void FaderStateC::SetItemRunning(bool running, std::int32_t key)
{
    FaderItemC* item = GetItem(key);
    if (item == nullptr)
        return;
    item->running = running;
    // Running ends a hold, but stopping leaves the held flag as it was.
    if (running)
        item->held = false;
    NoteChange();
    // Uses item->key because ForEachFadeOf does not resolve key 0.
    ForEachFadeOf(item->key, [running](ParamLevelC&, ParamValueC* fade) {
        if (fade != nullptr && fade->GetTime() != WAITING_DURATION)
            fade->SetState(running ? 1 : 0);
    });
}

// Held and running are set as opposites here. Fades of other parameters keep their state, so an
// item whose running flag is false can still have moving fades.
void FaderStateC::SetItemHeld(bool held, std::int32_t key)
{
    FaderItemC* item = GetItem(key);
    if (item == nullptr)
        return;
    item->held = held;
    item->running = !held;
    NoteChange();
    // Only the intensity fades stop under a held fader.
    ForEachFadeOf(item->key, [held](ParamLevelC& owner, ParamValueC* fade) {
        if (fade != nullptr && owner.GetParamNumber() == LiveKind::INTENSITY)
            fade->SetState(held ? 0 : 1);
    });
}

// Neither the owner list nor the current key is touched. Owner entries that still carry the key
// remain, and GetItemOfEntry answers null for them.
void FaderStateC::DeleteItem(std::int32_t key)
{
    m_items.erase(Resolve(key));
    NoteChange();
}

void FaderStateC::DeleteAllItems()
{
    m_items.clear();
    NoteChange();
}

// ---- completion -----------------------------------------------------------------------------

bool FaderStateC::IsItemComplete(std::int32_t key)
{
    FaderItemC* item = GetItem(key);
    // Completion sticks: once marked, the fades are not looked at again, even if they later
    // change.
    if (item == nullptr || item->complete)
        return true;
    bool moving = false;
    ForEachFadeOf(item->key, [&moving](ParamLevelC&, ParamValueC* fade) {
        // A fade moves while its elapsed time differs from its total and its value differs from
        // its target. With a total of 3000, elapsed 1200 and a value still off target it is
        // moving; either reaching 3000 or reaching the target ends it. Owners without a fade do
        // not count, so an item without fades is complete at the first question.
        if (fade != nullptr && TotalOf(*fade) != fade->GetElapsed() && fade->CurrentValue() != fade->GetTarget())
            moving = true;
    });
    if (moving)
        return false;
    item->complete = true;
    item->references.ClearFlags();
    NoteChange();
    return true;
}

// Keeps the highest completed key with its cue. If item 5 finishes before item 4, the later
// completion of 4 changes nothing.
void FaderStateC::NoteComplete(const FaderItemC& item)
{
    if (item.key > m_lastCompleteKey) {
        m_lastCompleteKey = item.key;
        m_lastCompleteCue = item.cue;
        NoteChange();
    }
}

bool FaderStateC::UpdateCompletion()
{
    bool currentComplete = false;
    for (auto it = m_items.begin(); it != m_items.end();) {
        const std::int32_t key = it->first;
        if (IsItemComplete(key)) {
            FaderItemC& item = *it->second;
            NoteComplete(item);
            if (key == m_currentKey) {
                currentComplete = true;
                // A finished current item gives up the rate, unless a rate change is pending or
                // its references are still marked.
                if (GetRate() != NO_RATE && !m_ratePending && item.references.IsUnmarked()) {
                    m_rateSelected = false;
                    SetRate(NO_RATE);
                }
            }
        }
        // Finds the next item by key instead of stepping the iterator, so the walk goes on
        // correctly even if the map changed during this pass.
        it = m_items.upper_bound(key);
    }
    return currentComplete;
}

void FaderStateC::PurgeItems()
{
    if (!m_itemsDirty)
        return;
    // Cleared before the walk. An item still fading now stays until the flag is set again and a
    // later call finds it complete.
    m_itemsDirty = false;
    for (auto it = m_items.begin(); it != m_items.end();) {
        const std::int32_t key = it->first;
        if (IsItemComplete(key)) {
            // Noted before the erase, which destroys the item and its cue. With items 1 to 3,
            // current 3 and only 1 complete, key 1 is recorded and removed while 2 stays.
            NoteComplete(*it->second);
            if (key != m_currentKey && it->second->references.IsUnmarked()) {
                it = m_items.erase(it);
                NoteChange();
                continue;
            }
        }
        ++it;
    }
}

// ---- fades and faders -------------------------------------------------------------------------

ParamLevelC* FaderStateC::FindLongestFade(std::int32_t key, bool stoppedOnly)
{
    ParamLevelC* longest = nullptr;
    std::int32_t longestTotal = 0;
    ForEachFadeOf(Resolve(key), [&](ParamLevelC& owner, ParamValueC* fade) {
        if (fade == nullptr || (stoppedOnly && fade->GetState() != 0))
            return;
        const std::int32_t total = TotalOf(*fade);
        // The null test lets a fade of total 0 be chosen when there is nothing longer. On a tie
        // the first entry in list order wins.
        if (longest == nullptr || total > longestTotal) {
            longest = &owner;
            longestTotal = total;
        }
    });
    return longest;
}

std::int32_t FaderStateC::GetLongestFadeTime(std::int32_t key, bool stoppedOnly)
{
    ParamLevelC* owner = FindLongestFade(key, stoppedOnly);
    const ParamValueC* fade = owner != nullptr ? FadeOf(*owner) : nullptr;
    return fade != nullptr ? TotalOf(*fade) : 0;
}

// Answers in whole percent, cut off and not rounded: a progress of 0.756 gives 75. No matching
// fade, or one with time 0, counts as finished and gives 100.
std::int32_t FaderStateC::GetFadeProgress(std::int32_t key, bool stoppedOnly)
{
    ParamLevelC* owner = FindLongestFade(key, stoppedOnly);
    const ParamValueC* fade = owner != nullptr ? FadeOf(*owner) : nullptr;
    if (fade == nullptr || fade->GetTime() == 0)
        return 100;
    return static_cast<std::int32_t>(fade->Progress() * 100.0);
}

double FaderStateC::GetFadePercent()
{
    ParamLevelC* owner = FindLongestFade(CURRENT, false);
    const ParamValueC* fade = owner != nullptr ? FadeOf(*owner) : nullptr;
    if (fade == nullptr || fade->GetTime() == 0)
        return 100.0;
    return fade->Progress() * 100.0;
}

std::int32_t FaderStateC::GetValue() const
{
    // The cast is needed because the helpers are not const; they change no member on this path.
    return const_cast<FaderStateC*>(this)->GetFadeProgress(CURRENT, false);
}

// The longest stopped fade sets the scale, so all stopped fades run on one time base. At level 50
// with a longest total of 4000 the target is 2000: the long fade stands halfway, while one of
// total 1500 is already at its end. Running fades are left alone.
void FaderStateC::ApplyManualLevel(std::int32_t level, std::int32_t key)
{
    ParamLevelC* longest = FindLongestFade(key, true);
    const ParamValueC* longestFade = longest != nullptr ? FadeOf(*longest) : nullptr;
    // Held in 64 bits because level times total can exceed 32 bits: at level 100 this happens from
    // a total of 21,474,837.
    const std::int64_t total = longestFade != nullptr ? TotalOf(*longestFade) : 0;
    // One expression: a fade shorter than 100 ms still follows the fader.
    const std::int64_t target = static_cast<std::int64_t>(level) * total / 100;
    NoteChange();
    ForEachFadeOf(Resolve(key), [target](ParamLevelC&, ParamValueC* fade) {
        if (fade != nullptr && fade->GetState() == 0)
            fade->SetElapsed(static_cast<std::int32_t>(std::min<std::int64_t>(target, TotalOf(*fade))));
    });
}

void FaderStateC::SetSecondLevel(std::int32_t level, bool notify)
{
    // An unchanged level neither moves the change count nor calls back.
    if (level == m_secondLevel)
        return;
    m_secondLevel = level;
    NoteChange();
    // The level is stored in any case; the callback is made only for the playback whose number is
    // 0.
    if (notify && GetNumber() == 0.0)
        CallBack(LiveKind::SECOND_FADER, m_secondLevel);
}

void FaderStateC::SetFaderLevel(std::int32_t level, int which, bool notify)
{
    if (which == FADER_SECOND || which == FADER_BOTH)
        SetSecondLevel(level, notify);
    if (which == FADER_MAIN || which == FADER_BOTH)
        SetLevel(level, notify);
}

// With a split current item each fader follows its own item: if item 8 is current and running on
// while item 7 is suspended, main goes to the maximum and second to the minimum. A suspended
// current item without a split lowers main and leaves second where it is. Otherwise both go to the
// maximum.
void FaderStateC::SettleLevels()
{
    const FaderItemC* current = GetItem(CURRENT);
    std::int32_t main = GetLevel();
    std::int32_t second = m_secondLevel;
    if (current != nullptr && current->split) {
        main = current->suspended ? MIN_LEVEL : MAX_LEVEL;
        second = IsItemSuspended(m_currentKey - 1) ? MIN_LEVEL : MAX_LEVEL;
    } else if (current != nullptr && current->suspended) {
        main = MIN_LEVEL;
    } else {
        second = MAX_LEVEL;
        main = MAX_LEVEL;
    }
    SetSecondLevel(second, true);
    SetLevel(main, true);
    SetPickUp(false);
}

// The halted flag alone is enough. Otherwise an item counts as held only while it is neither
// suspended nor complete, and the item below the current key is asked only when the current one is
// split.
bool FaderStateC::IsHeld()
{
    const FaderItemC* current = GetItem(CURRENT);
    if (m_halted)
        return true;
    if (current != nullptr && current->held && !current->suspended && !IsItemComplete(CURRENT))
        return true;
    if (current != nullptr && current->split) {
        const std::int32_t previous = m_currentKey - 1;
        const FaderItemC* before = GetItem(previous);
        return before != nullptr && before->held && !before->suspended && !IsItemComplete(previous);
    }
    return false;
}

// Narrower than IsHaltedFlag: the flag must be set and the current item must be absent, or neither
// running nor suspended. When the current item is split, the same state of the item below it also
// suffices.
bool FaderStateC::IsHalted()
{
    const FaderItemC* current = GetItem(CURRENT);
    if ((current == nullptr || !current->running) && (current == nullptr || !current->suspended) && m_halted)
        return true;
    if (current != nullptr && current->split) {
        const FaderItemC* before = GetItem(m_currentKey - 1);
        return before != nullptr && !before->running && !before->suspended && m_halted;
    }
    return false;
}

bool FaderStateC::IsIdle()
{
    const FaderItemC* current = GetItem(CURRENT);
    // The idle fire mode and the halted flag win over marked references, which otherwise keep the
    // playback from being idle.
    if ((current != nullptr && current->fireMode == FaderItemC::FIRE_MODE_IDLE) || m_halted)
        return true;
    const bool marked = HasMarkedReferences();
    if (!marked && (current == nullptr || !current->running || IsItemComplete(CURRENT)))
        return true;
    if (current == nullptr || !current->split || marked)
        return false;
    const std::int32_t previous = m_currentKey - 1;
    const FaderItemC* before = GetItem(previous);
    return before == nullptr || !before->running || IsItemComplete(previous);
}

bool FaderStateC::HasMarkedReferences() const
{
    for (const auto& entry : m_items)
        if (!entry.second->references.IsUnmarked())
            return true;
    return false;
}

// Without all, only marks 1 and 2 are cleared and other values stay.
void FaderStateC::ClearReferenceMarks(bool all)
{
    for (auto& entry : m_items)
        for (auto& reference : entry.second->references.References())
            if (all || reference.second.mark == 1 || reference.second.mark == 2)
                reference.second.mark = 0;
}

// ---- pending cue, loops, reset ------------------------------------------------------------------

void FaderStateC::SetPendingCue(TObjectId identity)
{
    // Done before the comparison, so identities that differ only in their part count as the same
    // cue and cause no change.
    identity.part = -1.0;
    if (identity == m_pendingCue)
        return;
    if (identity.list != m_pendingCue.list)
        NotifyOwner();
    m_pendingCue = identity;
    NoteChange();
}

void FaderStateC::SetPendingCueMode(const TObjectId& identity, std::int32_t mode)
{
    m_storedFireMode = mode;
    // Noted here because SetPendingCue returns early for an unchanged cue, and the new mode would
    // then go unnoticed.
    NoteChange();
    SetPendingCue(identity);
}

// Counts down on each call. A count of 3 set by SetLoopCount is stored as 2; successive calls then
// return 2, 1 and 0, the last one removing the counter, and the next returns -1.
std::int32_t FaderStateC::TakeLoopCount(const TObjectId& cue)
{
    auto it = m_loops.find(cue.Pack(false));
    if (it == m_loops.end())
        return -1;
    const double remaining = it->second;
    if (remaining == 0.0) {
        m_loops.erase(it);
        return 0;
    }
    it->second = remaining - 1.0;
    return static_cast<std::int32_t>(remaining);
}

void FaderStateC::SetLoopCount(const TObjectId& cue, std::int32_t count)
{
    m_loops[cue.Pack(false)] = static_cast<double>(count) - 1.0;
}

// With installDefault the pending cue is emptied and the stored mode is 0; without it the pending
// cue stays and the mode becomes FIRE_MODE_GOTO. Only a full reset also gives up independence,
// rate and disabled timing.
void FaderStateC::Reset(bool installDefault, bool full)
{
    m_storedFireMode = 0;
    if (installDefault)
        SetPendingCue(TObjectId());
    else
        m_storedFireMode = FIRE_MODE_GOTO;
    m_lastCompleteCue = TObjectId();
    // Both faders return to the maximum without callbacks: this one through the silent setter, the
    // second by writing the member directly.
    SetLevelSilently(MAX_LEVEL);
    m_secondLevel = MAX_LEVEL;
    m_lastCompleteKey = -1;
    m_currentKey = 0;
    m_loaded = false;
    if (full) {
        SetIndependent(false);
        SetRate(NO_RATE);
        SetTimingDisabled(false);
        m_ratePending = false;
        m_rateSelected = false;
    }
    SetPickUp(false);
    m_halted = false;
    m_loops.clear();
    m_marks->Clear();
    // Has to go along with the items: keys start again at 1, and an old owner entry with key 1
    // would tie its fade to the new item.
    m_owners->Clear();
    DeleteAllItems();
    NoteChange();
}

// With setRate false only the flag changes and the rate in force stays.
void FaderStateC::SetRateSelected(bool selected, bool setRate)
{
    m_rateSelected = selected;
    NoteChange();
    if (setRate)
        SetRate(selected ? 100 : NO_RATE);
}

// ---- records ------------------------------------------------------------------------------------

bool FaderStateC::ArchivePlayback(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "FaderStateC");
    if (!scope.Began())
        return false;
    // A copy serves both directions: it is written when storing and overwritten when loading,
    // before any item exists to receive it.
    TObjectId current = FindItem(CURRENT);
    m_pendingCue.Serialize(archive);
    current.Serialize(archive);
    if (archive.IsStoring())
        return true;
    if (archive.HasError())
        return false;
    // A load starts a new item under the next key instead of overwriting the current one.
    // SetItemCue then replaces the cue NewItem inherited.
    NewItem();
    SetItemCue(current, CURRENT);
    m_storedFireMode = FIRE_MODE_GOTO;
    return true;
}

bool FaderStateC::ArchiveLevels(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "FaderStateLevelsC");
    if (!scope.Began())
        return false;
    if (!FaderPotC::Archive(archive))
        return false;
    // Records of earlier versions end after the fader pot's own data, and the run state then stays
    // as it is.
    if (archive.GetVersion() >= TambFile::FIRST_VERSION_WITH_RUN_STATE) {
        bool extended = archive.GetRunStateFlag();
        archive.SerializeBool(extended);
        if (extended) {
            if (!archive.IsStoring())
                return LoadRunState(archive);
            archive.StoreInt(m_lastCompleteKey).StoreInt(m_storedFireMode).StoreInt(m_currentKey);
            archive.StoreBool(m_halted).StoreBool(m_htp);
            archive.StoreInt(static_cast<std::int32_t>(m_loops.size()));
            archive.StoreInt(static_cast<std::int32_t>(m_items.size()));
            archive.StoreBool(m_ratePending).StoreBool(m_rateSelected).StoreInt(m_secondLevel);
            archive.StoreBool(m_itemsDirty);
            for (const auto& loop : m_loops)
                archive.StoreDouble(loop.first).StoreDouble(loop.second);
            for (auto& item : m_items) {
                archive.StoreInt(item.first);
                item.second->Archive(archive);
            }
            m_pendingCue.Serialize(archive);
            m_lastCompleteCue.Serialize(archive);
            m_owners->Serialize(archive);
            m_marks->Serialize(archive);
        }
    }
    return true;
}

// Counters, flags, loops and items are read into locals first, so a refusal up to the end of the
// item loop leaves those members untouched. The two cues and the two lists follow after the swap
// and are read straight into their members.
bool FaderStateC::LoadRunState(TambFile& archive)
{
    std::int32_t lastCompleteKey = 0;
    std::int32_t storedFireMode = 0;
    std::int32_t currentKey = 0;
    std::int32_t loopCount = 0;
    std::int32_t itemCount = 0;
    std::int32_t secondLevel = 0;
    bool halted = false;
    bool htp = false;
    bool ratePending = false;
    bool rateSelected = false;
    bool itemsDirty = false;
    archive.SerializeInt(lastCompleteKey).SerializeInt(storedFireMode).SerializeInt(currentKey);
    archive.SerializeBool(halted).SerializeBool(htp).SerializeInt(loopCount).SerializeInt(itemCount);
    archive.SerializeBool(ratePending).SerializeBool(rateSelected).SerializeInt(secondLevel);
    archive.SerializeBool(itemsDirty);
    // Checked before anything is built from the counts. The caps bound the loops, and the size
    // test compares a count with the data: 4096 items at 16 bytes need at least 65,536 bytes.
    if (archive.HasError() || currentKey < 0 || secondLevel < MIN_LEVEL || secondLevel > MAX_LEVEL
        || loopCount > MAX_LOOP_COUNTERS || itemCount > MAX_ITEMS
        || !ArchiveCountFits(archive, loopCount, LOOP_COUNTER_BYTES, "FaderStateC: loop counters beyond the data")
        || !ArchiveCountFits(archive, itemCount, ITEM_BYTES, "FaderStateC: items beyond the data"))
        return false;

    std::map<double, double> loops;
    for (std::int32_t i = 0; i < loopCount; ++i) {
        double key = 0.0;
        std::int32_t value = 0;
        archive.SerializeDouble(key).SerializeInt(value);
        // A NaN key would break the ordering std::map relies on; infinities are refused too.
        if (!std::isfinite(key))
            return false;
        loops[key] = static_cast<double>(value);
    }
    ItemMap items;
    for (std::int32_t i = 0; i < itemCount; ++i) {
        std::int32_t key = 0;
        archive.SerializeInt(key);
        auto item = std::make_unique<FaderItemC>(key);
        // Key 0 would mean the current item, so only positive keys pass. A repeated key fails the
        // load, whereas a repeated loop key just overwrites the earlier value.
        if (archive.HasError() || key <= 0 || items.count(key) != 0 || !item->Archive(archive))
            return false;
        // Set again after the item has read its record, so that it agrees with the map key. Fade
        // walks and NoteComplete use item->key, not the map's.
        item->key = key;
        items[key] = std::move(item);
    }
    m_lastCompleteKey = lastCompleteKey;
    m_storedFireMode = storedFireMode;
    m_currentKey = currentKey;
    m_halted = halted;
    m_htp = htp;
    m_loops.swap(loops);
    m_items.swap(items);
    NoteTimerChange();
    NoteChange();
    m_ratePending = ratePending;
    m_rateSelected = rateSelected;
    m_secondLevel = secondLevel;
    m_itemsDirty = itemsDirty;
    // Reported directly and not through SetSecondLevel, so the callback comes even when the loaded
    // level equals the old one.
    if (GetNumber() == 0.0)
        CallBack(LiveKind::SECOND_FADER, m_secondLevel);
    m_pendingCue.Serialize(archive);
    m_lastCompleteCue.Serialize(archive);
    m_owners->Serialize(archive);
    m_marks->Serialize(archive);
    return !archive.HasError();
}
