/*
 * Builds the console's submaster, playback and grand master pots, binds each to its level list,
 * and answers questions that span them. Resetting, channel updates and most searches walk a
 * collection through ForEach, while the best-source queries ask the parameter store and then turn
 * the playback number it gives into a cue. Playback numbers start at 0, so -1 stands for no
 * playback throughout. The show root is set after construction; until then channel updates do
 * nothing and the search for a free playback finds none.
 */
#include "Engine/Live/FaderPotSetC.h"

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "Engine/Live/LiveChangeKinds.h"
#include "Engine/Live/ParameterStoreC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/ChannelData/ChannelLevelFunctions.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Objects/FaderPagesC.h"

// The root is called while this object is still being built, so it must already be able to hand
// out its level lists.
FaderPotSetC::FaderPotSetC(RuntimeDataC* root)
    : m_root(root)
    , m_showRoot(nullptr)
{
    for (std::int32_t n = 1; n <= LiveKind::SUBMASTER_COUNT; ++n)
        if (SubPotC* pot = m_subs.FindOrCreate(n, true))
            pot->Bind(n, root->GetByChangeKind(LiveKind::SUBMASTER, n), root);
    // Playbacks run from 0 to PLAYBACK_COUNT - 1, unlike the other two kinds, which count from 1.
    for (std::int32_t n = 0; n < LiveKind::PLAYBACK_COUNT; ++n)
        if (FaderStateC* playback = m_playbacks.FindOrCreate(n, true))
            playback->Bind(n, root->GetByChangeKind(LiveKind::PLAYBACK, n), root);
    for (std::int32_t n = 1; n <= LiveKind::GRAND_MASTER_COUNT; ++n)
        if (GrandPotC* pot = m_grands.FindOrCreate(n, true))
            pot->Bind(n, root->GetByChangeKind(LiveKind::GRAND_MASTER, n), root);
}

FaderPotSetC::~FaderPotSetC() = default;

template <class List, class Visit>
void FaderPotSetC::ForEach(List& list, Visit visit)
{
    for (auto* pot = list.First(); pot != nullptr;) {
        // Read before the visit, because the visit may replace the pot and leave the pointer
        // dangling; the walk goes on from the number alone.
        const double number = pot->GetNumber();
        visit(*pot);
        pot = list.FindAfter(number);
    }
}

void FaderPotSetC::Reset()
{
    ForEach(m_playbacks, [](FaderStateC& playback) { playback.Reset(true, true); });
    ForEach(m_subs, [](SubPotC& pot) {
        pot.Reset();
        pot.SetLevel(FaderPotC::MIN_LEVEL, true);
    });
    ForEach(m_grands, [](GrandPotC& pot) {
        pot.SetLevel(FaderPotC::MAX_LEVEL, true);
        pot.SetBlackout(false);
    });
    m_lastCue.Clear();
}

bool FaderPotSetC::Archive(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "FaderPotSetC");
    if (!scope.Began())
        return false;
    // The first collection that fails ends the load, so nothing after it is read from a wrong
    // position in the archive.
    if (!m_subs.Archive(archive) || !m_playbacks.Archive(archive) || !m_grands.Archive(archive))
        return false;
    m_lastCue.Serialize(archive);
    return archive.IsStoring() || !archive.HasError();
}

void FaderPotSetC::ApplyChannelChanges(const ChannelLevelListC* channels)
{
    if (m_showRoot == nullptr)
        return;
    // For playbacks the owner list and the mark levels are updated here, not the level list bound
    // to the pot; grand masters take no part.
    ForEach(m_playbacks, [&](FaderStateC& playback) {
        CopyChannelValues(m_showRoot, &playback.GetOwnerList(), channels, nullptr, true, nullptr, nullptr);
        CopyChannelValues(m_showRoot, &playback.GetMarkLevels(), channels, nullptr, true, nullptr, nullptr);
    });
    ForEach(m_subs, [&](SubPotC& pot) {
        CopyChannelValues(m_showRoot, &pot.GetSavedLevels(), channels, nullptr, true, nullptr, nullptr);
    });
}

double FaderPotSetC::FindHighestSubLevel(const ParamLevelC& entry, std::int32_t* number)
{
    // Starting at 0 with a strict comparison skips submasters without output and keeps the first
    // of equals: outputs 40, 80 and 80 on submasters 2, 5 and 9 give 80 and number 5.
    double best = 0.0;
    std::int32_t bestNumber = -1;
    ForEach(m_subs, [&](SubPotC& pot) {
        ChannelLevelListC* levels = pot.GetLevels();
        ParamLevelC* mine = levels != nullptr ? levels->FindEntryLike(entry, false) : nullptr;
        const ParamValueC* value = mine != nullptr ? mine->GetValue() : nullptr;
        if (value != nullptr && value->CurrentOutput() > best) {
            best = value->CurrentOutput();
            bestNumber = static_cast<std::int32_t>(pot.GetNumber());
        }
    });
    if (number != nullptr)
        *number = bestNumber;
    return best;
}

std::int32_t FaderPotSetC::FindPlaybackByCue(TObjectId cue)
{
    // The cue is taken by value, so dropping its part leaves the caller's identity untouched.
    cue.part = -1.0;
    std::int32_t found = -1;
    ForEach(m_playbacks, [&](FaderStateC& playback) {
        // ForEach cannot stop early; testing found first keeps the lowest number and spares the
        // later playbacks the lookup.
        if (found < 0 && playback.FindItem(FaderStateC::CURRENT) == cue)
            found = static_cast<std::int32_t>(playback.GetNumber());
    });
    return found;
}

FaderStateC* FaderPotSetC::GetPlaybackOfCue(const TObjectId& cue)
{
    const std::int32_t number = FindPlaybackByCue(cue);
    return number >= 0 ? m_playbacks.Get(number) : nullptr;
}

bool FaderPotSetC::IsOnFader(std::int32_t playback) const
{
    // Uses the show root unchecked, so callers must test it first, as FindFreePlayback does.
    const FaderPagesC* pages = m_showRoot->GetFaderPages();
    return playback == 0 || (pages != nullptr && pages->IsTargetOnPages(LiveKind::PLAYBACK, playback));
}

std::int32_t FaderPotSetC::FindFreePlayback()
{
    // Without a show the fader pages cannot be consulted: no playback is
    // known to be free.
    if (m_showRoot == nullptr)
        return -1;
    std::int32_t found = -1;
    ForEach(m_playbacks, [&](FaderStateC& playback) {
        const std::int32_t number = static_cast<std::int32_t>(playback.GetNumber());
        // A list number of -1 marks an empty identity; a playback waiting to start a cue is
        // therefore not free, even with nothing running.
        if (found < 0 && IsOnFader(number) && playback.FindItem(FaderStateC::CURRENT).list == -1.0
            && playback.GetPendingCue().list == -1.0)
            found = number;
    });
    return found;
}

std::int32_t FaderPotSetC::FindPlaybackByCueList(double list, bool allowFree)
{
    // Both candidates are gathered in one pass, and running beats pending whatever the numbers: a
    // list pending on playback 2 and running on playback 7 gives 7.
    std::int32_t running = -1;
    std::int32_t pending = -1;
    ForEach(m_playbacks, [&](FaderStateC& playback) {
        const std::int32_t number = static_cast<std::int32_t>(playback.GetNumber());
        if (running < 0 && playback.FindItem(FaderStateC::CURRENT).list == list)
            running = number;
        if (pending < 0 && playback.GetPendingCue().list == list)
            pending = number;
    });
    if (running >= 0)
        return running;
    if (pending >= 0)
        return pending;
    return allowFree ? FindFreePlayback() : -1;
}

double FaderPotSetC::GetBestPlaybackOutput(const ParamLevelC& entry, std::int32_t* playback)
{
    ParamValueC* best =
        m_root->Store().GetBestPlaybackSource(entry.GetChannel(), entry.GetParamNumber());
    // For a playback source, value A holds the playback's number.
    if (playback != nullptr)
        *playback = best != nullptr ? best->GetValueA() : -1;
    return best != nullptr ? best->CurrentOutput() : 0.0;
}

TObjectId FaderPotSetC::GetBestPlaybackCue(const ParamLevelC& entry)
{
    ParamValueC* best =
        m_root->Store().GetBestPlaybackSource(entry.GetChannel(), entry.GetParamNumber());
    // No source, a source without a playback number and a number with no pot all give an empty
    // identity.
    if (best == nullptr || best->GetValueA() == -1)
        return TObjectId();
    FaderStateC* playback = m_playbacks.Get(best->GetValueA());
    return playback != nullptr ? playback->FindItem(FaderStateC::CURRENT) : TObjectId();
}

std::int32_t FaderPotSetC::GetSourcePlaybackCue(const ParamLevelC& entry, IShowDataC* showRoot, TObjectId* cue)
{
    // This memo lasts for one call only; a loop over many entries should pass its own to the other
    // overload.
    SourceCueMemoC memo;
    return GetSourcePlaybackCue(entry, showRoot, cue, memo);
}

std::int32_t FaderPotSetC::GetSourcePlaybackCue(const ParamLevelC& entry, IShowDataC* showRoot, TObjectId* cue,
                                                SourceCueMemoC& memo)
{
    // Cleared first, so the early returns below never leave an old cue with the caller.
    if (cue != nullptr)
        cue->Clear();
    if (entry.GetSourceKind() != LiveKind::PLAYBACK)
        return 0;
    const int number = entry.GetValueA();
    // The playback, its cue and its cue list are looked up again only when the number or show root
    // differs, so a memo must not be kept across a cue change.
    if (!memo.Holds(number, showRoot)) {
        FaderStateC* found = m_playbacks.Get(number);
        const TObjectId current = found != nullptr ? found->FindItem(FaderStateC::CURRENT) : TObjectId();
        CueListC* list =
            found != nullptr && showRoot != nullptr ? showRoot->FindCueList(current.list, false) : nullptr;
        // A playback that was not found is kept as well, as null, and leads to the answer 0 below.
        memo.Keep(number, showRoot, found, current, list);
    }
    FaderStateC* playback = memo.Playback();
    if (playback == nullptr)
        return 0;
    const TObjectId& current = memo.Current();
    if (cue != nullptr)
        *cue = current;
    CueListC* list = memo.List();
    if (list == nullptr)
        return 1;
    ChannelLevelListC* levels = playback->GetLevels();
    const ParamLevelC* own = levels != nullptr ? levels->FindEntryLike(entry, false) : nullptr;
    // A nonzero state in the playback's own level list wins over the cue list; 0 or a missing
    // entry falls through to it.
    if (own != nullptr && own->GetState() != 0)
        return own->GetState();
    // What the cue list shows for the channel parameter at the cue (1, tracked,
    // when the list has no such cue).
    return list->EntryStateAt(current.number, entry);
}
