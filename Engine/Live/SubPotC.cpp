/*
 * Keeps one submaster fader's state on top of the base pot: the value it shows, whether its live
 * levels still match a submaster, and its archive record. The shown value comes from the first
 * live entry's fade and is bent by the bump state. Changes of bump state or hold also move on the
 * counter set with WatchBumps, so code here that writes those members directly has to call
 * NoteBumpChange itself.
 */
#include "Engine/Live/SubPotC.h"

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "Engine/Live/LiveChangeKinds.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"

SubPotC::SubPotC()
    : FaderPotC(LiveKind::SUBMASTER, MIN_LEVEL)
    , m_bumpState(BUMP_NONE)
    , m_reload(false)
    , m_inhibitive(false)
    , m_saved(std::make_unique<ChannelLevelListC>(LEVEL_KIND_FADING))
    , m_bumpHold(BUMP_HOLD_FOLLOW)
{
}

SubPotC::~SubPotC() = default;

void SubPotC::Reset()
{
    // Counted even when state and hold already have their reset values; the setters count only a
    // real change.
    NoteBumpChange();
    m_bumpState = BUMP_NONE;
    m_reload = false;
    m_inhibitive = false;
    m_saved->Clear();
    m_bumpHold = BUMP_HOLD_FOLLOW;
}

std::int32_t SubPotC::GetValue() const
{
    const ParamLevelC* first = GetLevels() != nullptr ? GetLevels()->FirstEntry() : nullptr;
    const ParamValueC* value = first != nullptr ? first->GetValue() : nullptr;
    if (value == nullptr)
        return m_inhibitive ? MAX_LEVEL : MIN_LEVEL;
    // An entry with no fade time counts as finished, which also keeps the division away from zero.
    // The product is taken in 64 bits: 500 elapsed of 2000 gives 25.
    std::int32_t progress = MAX_LEVEL;
    if (value->GetTime() > 0)
        progress = static_cast<std::int32_t>(static_cast<std::int64_t>(value->GetElapsed()) * 100 / value->GetTime());
    if (m_bumpState != BUMP_RELEASING)
        return progress;
    const std::int32_t level = GetLevel();
    // The release runs from 100 down to the level. With level 40 and progress 25 this is 40 + 60 *
    // 75 / 100 = 85; progress 0 gives 100 and progress 100 gives 40.
    return level + ((MAX_LEVEL - level) * (MAX_LEVEL - progress)) / MAX_LEVEL;
}

bool SubPotC::DiffersFrom(const SubMasterC* submaster) const
{
    const ChannelLevelListC* mine = GetLevels();
    // Without a submaster, a pot that holds any entry differs and an empty one does not.
    if (submaster == nullptr)
        return mine != nullptr && !mine->IsEmpty();
    const ChannelLevelListC& theirs = submaster->GetLevels();
    const int myCount = mine != nullptr ? mine->Count() : 0;
    // The walk below only looks up this pot's entries in the submaster, so surplus entries on the
    // other side have to show up here as a different count.
    if (myCount != theirs.Count() || m_inhibitive != submaster->IsInhibitive())
        return true;
    if (mine == nullptr)
        return false;
    for (const ParamLevelC* entry = mine->FirstEntry(); entry != nullptr; entry = mine->NextEntry(entry)) {
        const ChannelLevelC* channel = theirs.FindChannel(entry->GetChannel());
        const ParamLevelC* other = channel != nullptr ? channel->FindEntry(entry->GetParamNumber()) : nullptr;
        if (other == nullptr)
            return true;
        const LevelDataC* a = entry->GetLevelData();
        const LevelDataC* b = other->GetLevelData();
        // Missing level data on either side counts as a difference, even when both lack it.
        if (a == nullptr || b == nullptr || !a->Equals(*b))
            return true;
        const ParamValueC* value = entry->GetValue();
        if (value != nullptr && value->GetFlagB() != submaster->IsIndependent())
            return true;
    }
    return false;
}

// One object: the base record, then from archive version 5 the
// extended-state bool and, when set, reload, inhibitive, bump hold and bump
// state.
bool SubPotC::Archive(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "SubPotC");
    if (!scope.Began())
        return false;
    if (!FaderPotC::Archive(archive))
        return false;
    const bool loading = !archive.IsStoring();
    if (archive.GetVersion() >= TambFile::FIRST_VERSION_WITH_RUN_STATE) {
        bool extended = archive.GetRunStateFlag();
        archive.SerializeBool(extended);
        if (extended) {
            // Loaded through a local so that a number outside 0..3 is refused before it reaches
            // m_bumpState.
            std::int32_t bumpState = m_bumpState;
            archive.SerializeBool(m_reload).SerializeBool(m_inhibitive).SerializeInt(m_bumpHold);
            archive.SerializeInt(bumpState);
            if (loading && (bumpState < BUMP_NONE || bumpState > BUMP_RELEASING))
                return false;
            m_bumpState = bumpState;
            // The members were filled without the setters, so the change is noted by hand.
            if (loading)
                NoteBumpChange();
        }
    }
    return !(loading && archive.HasError());
}
