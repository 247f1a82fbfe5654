/*
 * Ties the running state together: the live level lists, the parameter store that combines them,
 * the effect player, the fader pots and the users. A change is made in a live list first and
 * registered afterwards, because the store then reads that source again from the list. The show is
 * reached only through the own context, so it has to be set before anything that resolves cues or
 * references can work. Reapply and a load change many lists at once and therefore end by
 * registering whole lists instead of single entries.
 */
#include "Engine/Live/RuntimeDataC.h"

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "Common/MutexLogC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/UserC.h"
#include "Engine/Context/UserListC.h"
#include "Engine/Live/EffectPlayerC.h"
#include "Engine/Live/FaderPotSetC.h"
#include "Engine/Context/IPlaybackFiringC.h"
#include "Engine/Live/LiveChangeKinds.h"
#include "Engine/Live/LiveLevelStoreC.h"
#include "ShowDataObjects/ChannelData/ChannelLevelFunctions.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Cues/CueListC.h"

namespace {
// The pending cue of a playback whose cue list holds no cue.
constexpr double OPENING_CUE = -4.0;
} // namespace

RuntimeDataC::RuntimeDataC()
    : m_store(std::make_unique<ParameterStoreC>())
    , m_levels(std::make_unique<LiveLevelStoreC>())
    , m_changed(std::make_unique<ChannelLevelListC>(LEVEL_KIND_RECORDED))
    , m_marked(std::make_unique<ChannelLevelListC>(LEVEL_KIND_NONE))
    , m_restoring(false)
    , m_ownContext(nullptr)
    , m_patchManager(nullptr)
{
    m_store->SetRoot(this);
    // The effect player takes raw access to the store and to the effect list, so both must exist
    // before it is made.
    m_effects = std::make_unique<EffectPlayerC>(m_store.get(), m_levels->Effects());
    m_pots = std::make_unique<FaderPotSetC>(this);
}

RuntimeDataC::~RuntimeDataC()
{
    ObserveShow(nullptr);
    // The store first: it points into the level store's output lists.
    m_store.reset();
    m_effects.reset();
}

// ---- lists -----------------------------------------------------------------------------------

ChannelLevelListC* RuntimeDataC::GetByChangeKind(int changeKind, int number)
{
    MutexLogC::Instance().CheckHeld("RuntimeDataC::GetByChangeKind");
    // The kinds with one list ignore the number, which is why their callers simply pass 1.
    switch (changeKind) {
    case LiveKind::PLAYBACK:
        return m_levels->Playback(number);
    // Both submaster kinds lead to the same list; the kind matters to the parameter store, not to
    // the look-up here.
    case LiveKind::SUBMASTER:
    case LiveKind::INHIBITIVE_SUB:
        return m_levels->Submaster(number);
    case LiveKind::EFFECT:
        return &m_levels->Effects();
    case LiveKind::PARK:
        return &m_levels->Park();
    case LiveKind::SCALED_PARK:
        return &m_levels->ScaledPark();
    case LiveKind::MANUAL:
        return &m_levels->Manual();
    case LiveKind::GRAND_MASTER:
        return m_levels->GrandMaster(number);
    default:
        return nullptr;
    }
}

ChannelLevelListC* RuntimeDataC::GetParkList()
{
    return GetByChangeKind(LiveKind::PARK, 1);
}

ChannelLevelListC* RuntimeDataC::GetScaledParkList()
{
    return GetByChangeKind(LiveKind::SCALED_PARK, 1);
}

ChannelLevelListC* RuntimeDataC::GetManualList()
{
    return GetByChangeKind(LiveKind::MANUAL, 1);
}

ChannelLevelListC* RuntimeDataC::GetPlaybackLevelList(double playback)
{
    // Negating the range test makes NaN fail as well, and it runs before the casts so that they
    // only see values in range. A fractional number such as 2.5 differs from its cast 2 and gives
    // null.
    if (!(playback >= 0.0 && playback < LiveKind::PLAYBACK_COUNT) || playback != static_cast<int>(playback))
        return nullptr;
    return m_levels->Playback(static_cast<int>(playback));
}

ChannelLevelListC* RuntimeDataC::GetOutputList(int stage)
{
    MutexLogC::Instance().CheckHeld("RuntimeDataC::GetOutputList");
    return m_levels->Output(stage);
}

ILevelStoreC* RuntimeDataC::GetLevelStore()
{
    MutexLogC::Instance().CheckHeld("RuntimeDataC::GetLevelStore");
    return m_levels.get();
}

IFaderPotSetC* RuntimeDataC::GetFaderPots()
{
    MutexLogC::Instance().CheckHeld("RuntimeDataC::GetFaderPots");
    return m_pots.get();
}

ShowObjectListC* RuntimeDataC::GetUserList()
{
    MutexLogC::Instance().CheckHeld("RuntimeDataC::GetUserList");
    return Users();
}

UserListC* RuntimeDataC::Users() const
{
    // Null while the own context was set through SetOwnContext to one other than the owner;
    // callers must test for it.
    return m_owner != nullptr ? m_owner->GetUserList() : nullptr;
}

IShowDataC* RuntimeDataC::GetShowRoot() const
{
    return m_ownContext != nullptr ? m_ownContext->GetShowData() : nullptr;
}

// ---- changes ---------------------------------------------------------------------------------

void RuntimeDataC::RegisterEntry(const ParamLevelC& entry, int changeKind, int number)
{
    // Only the channel and parameter are taken from the entry. The store reads the value from the
    // live list, so the list must already hold the new state.
    m_store->UpdateSource(changeKind, number, entry.GetChannel(), entry.GetParamNumber(), &m_queue);
}

void RuntimeDataC::RegisterList(const ChannelLevelListC* list, int changeKind, int number)
{
    if (list != nullptr)
        m_store->UpdateSources(changeKind, number, *list, &m_queue);
}

void RuntimeDataC::OnPlaybackFired(std::int32_t playback)
{
    // A playback not seen before starts from 0, so its first fire counts 1.
    ++m_fires[playback];
    m_lastFired = playback;
    m_pots->Playbacks().Touch(static_cast<double>(playback));
}

std::uint64_t RuntimeDataC::GetFireCount(std::int32_t playback) const
{
    // Looked up with find, so that asking about a playback that never fired adds no entry.
    const auto found = m_fires.find(playback);
    return found != m_fires.end() ? found->second : 0;
}

// ---- state -----------------------------------------------------------------------------------

void RuntimeDataC::SetOwner(ContextC* own)
{
    // Set before SetOwnContext, which compares the new context with m_owner and would otherwise
    // drop the owner.
    m_owner = own;
    SetOwnContext(own);
}

void RuntimeDataC::SetOwnContext(IContextC* context)
{
    const IContextC* ownerView = m_owner;
    // A context other than the owner's takes the owner away, and with it the user list, so that
    // users of one context are not mixed with the show of another.
    if (context != ownerView)
        m_owner = nullptr;
    // Must come before GetShowRoot below, which reads it.
    m_ownContext = context;
    // Without a context (user 0 deleted) the show is forgotten too, so that
    // nothing keeps a show that may go.
    IShowDataC* showRoot = GetShowRoot();
    m_pots->SetShowRoot(showRoot);
    m_store->SetShowRoot(showRoot);
    ObserveShow(showRoot);
}

void RuntimeDataC::Reset()
{
    m_restoring = false;
    m_levels->Clear();
    // Channel 0 makes the store forget every record and grand master, not just one key; they refer
    // to values of the lists emptied above.
    m_store->RemoveRecords(0, 0);
    m_effects->Clear();
    m_changed->Clear();
    m_marked->Clear();
    m_pots->Reset();
    m_fires.clear();
    // -1 stands for no playback fired since the reset.
    m_lastFired = -1;
    if (UserListC* users = Users())
        users->ResetAll();
}

void RuntimeDataC::ApplyChannelChanges(const ChannelLevelListC* list)
{
    IShowDataC* showRoot = GetShowRoot();
    // Without a show only this copy is left out; the pots and the level store still get the list.
    if (showRoot != nullptr)
        CopyChannelValues(showRoot, m_changed.get(), list, nullptr, true, nullptr, nullptr);
    m_pots->ApplyChannelChanges(list);
    m_levels->Refresh(showRoot, *this, list);
}

void RuntimeDataC::NotifyAllLists()
{
    // The list getters check for the context lock, so the caller must hold it. None of the
    // pointers can be null, as each is the address of an existing list.
    ChangeSetC* lists[] = {GetParkList(),          GetScaledParkList(),    GetManualList(),
                           &m_pots->Playbacks(),   &m_pots->Subs(),        &m_pots->Grands(),
                           &m_levels->ParkedAddresses()};
    for (ChangeSetC* list : lists)
        list->Touch(-1.0);
}

// With full the playbacks are put back as they were: each one whose current
// cue is a real cue fires it again (assert, no time), from the highest
// number down, with restoring set so that the manual levels hold against
// them; then the level store is refreshed. (The submaster and grand-master
// pots are loaded again by the submaster operations, which answer 0 for
// now.) Without full every playback's pending cue moves to the first cue of
// its list, or the playback is reset when the show no longer holds its
// list. Then the live lists are registered with the store again.
void RuntimeDataC::Reapply(bool full)
{
    IShowDataC* showRoot = GetShowRoot();
    if (full) {
        // Without a firing interface no cue is fired, but the level store is still refreshed
        // below.
        if (IPlaybackFiringC* firing = Firing()) {
            constexpr std::int32_t FIRE_ASSERT = 3;
            m_restoring = true;
            const auto& playbacks = m_pots->Playbacks().Objects();
            for (auto it = playbacks.rbegin(); it != playbacks.rend(); ++it) {
                // The current cue is copied out before the firing, which may change the playback's
                // own state. Numbers of 0 or less are not real cues and are passed over.
                const TObjectId current = static_cast<FaderStateC*>(it->second)->FindItem(FaderStateC::CURRENT);
                if (current.number > 0.0)
                    firing->FireCue(current, static_cast<std::int32_t>(it->first), FIRE_ASSERT, 0, false, nullptr);
            }
            m_restoring = false;
        }
        m_levels->Refresh(showRoot, *this, nullptr);
    } else if (showRoot != nullptr) {
        for (auto& entry : m_pots->Playbacks().Objects()) {
            auto* playback = static_cast<FaderStateC*>(entry.second);
            // The pending cue's list is preferred; the current cue's list is tried only when the
            // show no longer has that one. The playback is reset only if both are gone.
            double number = playback->GetPendingCue().list;
            CueListC* list = showRoot->FindCueList(number, false);
            if (list == nullptr) {
                number = playback->FindItem(FaderStateC::CURRENT).list;
                list = showRoot->FindCueList(number, false);
            }
            if (list == nullptr) {
                playback->Reset(true, true);
                continue;
            }
            const double first = list->FirstCueNumber();
            // For list 3 with first cue 1 the pending cue becomes cue 1 of list 3; if the list is
            // empty it becomes cue -4 of list 3, so the playback still knows its list.
            playback->SetPendingCue(TObjectId(first > 0.0 ? first : OPENING_CUE, number, -1.0));
        }
    }
    RegisterLiveLists(false);
}

void RuntimeDataC::FollowLevelReferences()
{
    // Each list is passed with the kind and number under which the store knows it, since changed
    // entries are registered under these. A wrong pair would make the store read another source
    // again.
    FollowListReferences(GetManualList(), LiveKind::MANUAL, 1);
    for (auto& entry : m_pots->Playbacks().Objects())
        FollowListReferences(m_levels->Playback(static_cast<int>(entry.first)), LiveKind::PLAYBACK,
                             static_cast<int>(entry.first));
    for (auto& entry : m_pots->Subs().Objects()) {
        auto* pot = static_cast<SubPotC*>(entry.second);
        // An inhibitive submaster has to be registered under its own kind, because the store
        // combines it differently from an additive one.
        FollowListReferences(pot->GetLevels(), pot->IsInhibitive() ? LiveKind::INHIBITIVE_SUB : LiveKind::SUBMASTER,
                             static_cast<int>(entry.first));
    }
    if (m_effects != nullptr)
        m_effects->FollowLevelReferences();
}

void RuntimeDataC::FollowListReferences(ChannelLevelListC* list, int changeKind, int number)
{
    IShowDataC* showRoot = GetShowRoot();
    if (list == nullptr || showRoot == nullptr)
        return;
    // Entries are changed in place and none is added or removed, so the walk from entry to entry
    // stays valid.
    for (ParamLevelC* entry = list->FirstEntry(); entry != nullptr; entry = list->NextEntry(entry)) {
        ParamValueC* value = entry->GetValue();
        if (value == nullptr || !value->GetLevelData().RefersToPaletteOrPreset())
            continue;
        // A referred object that is gone leaves the level as it is.
        LevelDataC referred;
        // The reference is resolved into a copy, and only the resulting level is carried over to
        // the value below.
        referred.CopyFrom(&value->GetLevelData());
        RefreshChannelEntry(entry, &referred, showRoot);
        const double level = referred.GetLevel();
        // An unchanged level needs no registration, which spares the store a needless recompute.
        if (level == value->GetTarget())
            continue;
        // Asked before the target is changed, because the answer has to describe the value as it
        // was.
        const bool settled = value->IsSettled();
        value->SetTargetValue(level);
        // A settled value whose palette went from 50 to 70 gets both start and target 70 and so
        // does not begin a fade. One still fading keeps its start and merely heads for 70.
        if (settled)
            value->SetStart(level);
        // Registered last, so that the store reads the finished value.
        RegisterEntry(*entry, changeKind, number);
    }
}

// Brings the store's records in line with whole lists after many entries changed at once. Parks,
// scaled parks, manual levels and playbacks are registered in either case. The flag adds the
// effects and, despite its name, the submasters and grand masters too: a load passes true, Reapply
// passes false.
void RuntimeDataC::RegisterLiveLists(bool withEffects)
{
    RegisterList(GetParkList(), LiveKind::PARK, 1);
    RegisterList(GetScaledParkList(), LiveKind::SCALED_PARK, 1);
    RegisterList(GetManualList(), LiveKind::MANUAL, 1);
    if (withEffects)
        RegisterList(&m_levels->Effects(), LiveKind::EFFECT, 1);
    for (auto& entry : m_pots->Playbacks().Objects())
        RegisterList(m_levels->Playback(static_cast<int>(entry.first)), LiveKind::PLAYBACK,
                     static_cast<int>(entry.first));
    if (!withEffects)
        return;
    for (auto& entry : m_pots->Subs().Objects()) {
        // The pot's own list is used here; RegisterList ignores a null one, so a pot without
        // levels needs no test.
        const auto* pot = static_cast<const SubPotC*>(entry.second);
        RegisterList(pot->GetLevels(), pot->IsInhibitive() ? LiveKind::INHIBITIVE_SUB : LiveKind::SUBMASTER,
                     static_cast<int>(entry.first));
    }
    for (auto& entry : m_pots->Grands().Objects())
        RegisterList(static_cast<const GrandPotC*>(entry.second)->GetLevels(), LiveKind::GRAND_MASTER,
                     static_cast<int>(entry.first));
}

// ---- records ---------------------------------------------------------------------------------

// The stage data (record 28): from archive version 5 a bool, the
// extended-state option when storing; when it is set the restoring flag,
// the changed- and marked-channel lists, the effect player, the users, the
// fader pots and the manual list follow. A load then registers every live
// list with the parameter store, whatever the flag.
bool RuntimeDataC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "RuntimeDataC");
    if (!scope.Began())
        return false;
    const bool loading = !archive.IsStoring();
    bool ok = true;
    if (archive.GetVersion() >= TambFile::FIRST_VERSION_WITH_RUN_STATE) {
        // When storing, the option of the archive decides; when loading, the stored bool
        // overwrites it, so the data itself says whether the extended state follows.
        bool extended = archive.GetRunStateFlag();
        archive.SerializeBool(extended);
        if (extended) {
            archive.SerializeBool(m_restoring);
            m_changed->Serialize(archive);
            m_marked->Serialize(archive);
            // From here each part is handled only if the one before it succeeded, since after a
            // failure the position in the data can no longer be relied on. The order of the parts
            // is the stored layout and must stay the same for both directions.
            ok = m_effects->Serialize(archive);
            ok = ok && ArchiveUsers(archive);
            ok = ok && m_pots->Archive(archive);
            if (ok)
                m_levels->Manual().Serialize(archive);
        }
    }
    if (!loading)
        return true;
    // Runs even when a part failed, so that the store matches whatever the lists hold now.
    RegisterLiveLists(true);
    return ok && !archive.HasError();
}

// The users in the numbered-list form, each as its user record. A load
// takes only the users the console can have, into the own context's user
// list, and keeps the list's header and bounds.
bool RuntimeDataC::ArchiveUsers(TambFile& archive)
{
    UserListC* users = Users();
    // With a user list the list writes itself. Without one the code below writes an empty list in
    // the same layout, so that a later load finds the form it expects.
    if (archive.IsStoring() && users != nullptr) {
        users->SerializeFull(archive);
        return true;
    }
    ArchiveObjectScope scope(archive, 0, "ShowObjectListC");
    if (!scope.Began())
        return false;
    std::int32_t count = 0;
    archive.SerializeInt(count);
    if (archive.GetVersion() > 0) {
        // When storing, these defaults form the header of the empty list; when loading, they take
        // the stored header, which is then dropped.
        double listNumber = -1.0;
        std::int32_t kind = LiveKind::USERS;
        bool flags[3] = {false, false, false};
        double highest = ShowObjectListC::DEFAULT_HIGHEST_NUMBER;
        double lowest = 0.0;
        archive.SerializeDouble(listNumber).SerializeInt(kind);
        archive.SerializeBool(flags[0]).SerializeBool(flags[1]).SerializeBool(flags[2]);
        archive.SerializeDouble(highest).SerializeDouble(lowest);
    }
    // Storing ends here with the count of 0 written above.
    if (archive.IsStoring())
        return true;
    constexpr std::int32_t MOST_USERS = 31;
    // A count of 0 is fine without a user list, but stored users with nowhere to go fail the load.
    if (archive.HasError() || count < 0 || count > MOST_USERS || (count > 0 && users == nullptr))
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        double number = -1.0;
        archive.SerializeDouble(number);
        // The range is tested first, in the negated form that also refuses NaN, so IsUserNumber
        // only sees numbers from 0 to MAX_USER_NUMBER.
        if (archive.HasError() || !(number >= 0.0 && number <= MAX_USER_NUMBER) || !UserListC::IsUserNumber(number))
            return false;
        // Users that do not exist yet are made; those already there are loaded over. A failure
        // leaves the users read before it in the list.
        UserC* user = users->FindOrCreate(number, true, nullptr, true);
        if (user == nullptr || !user->Archive(archive))
            return false;
    }
    return !archive.HasError();
}

bool RuntimeDataC::RunTimeObjectSerialize(int objectType, ShowObjectC& object, TambFile& archive)
{
    // The record type and the object come separately, so each case checks that the object has the
    // class the record needs. A mismatch or an unknown type returns false before anything is read
    // or written.
    switch (objectType) {
    case RECORD_PLAYBACK:
        if (auto* playback = dynamic_cast<FaderStateC*>(&object))
            return playback->ArchivePlayback(archive);
        return false;
    // The same playback object has two separate records, and this one covers its levels.
    case RECORD_PLAYBACK_LEVEL:
        if (auto* playback = dynamic_cast<FaderStateC*>(&object))
            return playback->ArchiveLevels(archive);
        return false;
    case RECORD_USER:
        if (auto* user = dynamic_cast<UserC*>(&object))
            return user->Archive(archive);
        return false;
    case RECORD_SUBMASTER:
        if (auto* pot = dynamic_cast<SubPotC*>(&object))
            return pot->Archive(archive);
        return false;
    case RECORD_GRAND_MASTER:
        if (auto* pot = dynamic_cast<GrandPotC*>(&object))
            return pot->Archive(archive);
        return false;
    default:
        return false;
    }
}
