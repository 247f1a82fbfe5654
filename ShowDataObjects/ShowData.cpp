/*
 * Owns the lists of a show and answers for them by number. A change takes two ways: the lists
 * share one dirty count, which tells DispatchAllChanges whether they need walking, and they report
 * to this root as their owner, which sets the changed flag for the root's own listeners. The
 * target functions turn a numeric target type into the matching finder, and the refresh functions
 * walk the level lists of submasters, cues, presets and palettes. The macro list, show file and
 * show information belong to others and may be null.
 */
#include "ShowDataObjects/ShowData.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "Common/MutexLogC.h"
#include "Platform/Clock.h"
#include "ShowDataObjects/ChannelData/ChannelLevelRefreshC.h"
#include "ShowDataObjects/Core/ChangeSetC.h"
#include "ShowDataObjects/Cues/CueListsC.h"
#include "ShowDataObjects/Cues/PartListC.h"
#include "ShowDataObjects/Cues/TargetPartC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/IShowChangeListenerC.h"
#include "ShowDataObjects/IShowFileC.h"
#include "ShowDataObjects/IShowInformationC.h"
#include "ShowDataObjects/Objects/CurveListC.h"
#include "ShowDataObjects/Objects/EffectListC.h"
#include "ShowDataObjects/Objects/FaderPagesC.h"
#include "ShowDataObjects/Objects/GroupListC.h"
#include "ShowDataObjects/Objects/MacroListC.h"
#include "ShowDataObjects/Objects/PaletteListC.h"
#include "ShowDataObjects/Objects/PresetListC.h"
#include "ShowDataObjects/Objects/ShowControlListC.h"
#include "ShowDataObjects/Objects/SnapshotListC.h"
#include "ShowDataObjects/Objects/SubMasterListC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "ShowDataObjects/Patch/ParameterDataFunctions.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"

// Builds the empty lists first, then links them to this root, then gives them the shared dirty
// count. A null clock means the system clock.
ShowData::ShowData(IShowFileC* showFile, IShowInformationC* showInformation, Platform::IClockC* clock)
    : m_macroList(nullptr)
    , m_parameterTypes(nullptr)
    , m_showFile(showFile)
    , m_showInformation(showInformation)
    , m_changed(false)
    , m_lastDispatchTime(0)
    , m_eventLogSink(nullptr)
    , m_clock(clock != nullptr ? clock : &Platform::SystemClockC::Instance())
    , m_refresher(this)
    , m_levelRefresh(&m_refresher)
{
    m_groups = std::make_unique<GroupListC>();
    m_snapshots = std::make_unique<SnapshotListC>();
    m_curves = std::make_unique<CurveListC>();
    m_subMasters = std::make_unique<SubMasterListC>();
    m_presets = std::make_unique<PresetListC>();
    m_palettes = std::make_unique<PaletteListC>();
    m_patch = std::make_unique<PatchCollectionC>();
    // The patch is told its root before anything observes it; the destructor takes this link back
    // before it deletes the patch.
    m_patch->SetShowData(this);
    // The order is fixed by who points at whom: the library is built on the parameter table, the
    // patch listener on the library, and the patch then observes through that listener. The
    // destructor goes the other way round.
    m_ownParameterTypes = std::make_unique<ParameterTypeTableC>();
    m_parameterTypes = m_ownParameterTypes.get();
    m_fixtureLibrary = std::make_unique<FixtureDescListC>(m_parameterTypes, nullptr);
    // The library in use is a separate pointer from the owned one, so that a root can work with a
    // borrowed library and still own this one.
    m_fixtureLibraryInUse = m_fixtureLibrary.get();
    m_libraryPatchListener = std::make_unique<FixtureLibraryPatchListenerC>(*m_fixtureLibrary);
    m_patch->AddObserver(m_libraryPatchListener.get());
    m_systemSettings = std::make_unique<SystemSettingsC>();
    m_cueLists = std::make_unique<CueListsC>();
    m_effects = std::make_unique<EffectListC>();
    m_showControl = std::make_unique<ShowControlListC>();
    m_cueLists->SetShowRoot(this);

    ChangeNotifierC* owner = this;
    m_cueLists->SetOwner(owner, false);
    m_groups->SetOwner(owner, false);
    m_snapshots->SetOwner(owner, false);
    m_curves->SetOwner(owner, false);
    m_palettes->SetOwner(owner, false);
    m_presets->SetOwner(owner, false);
    m_subMasters->SetOwner(owner, false);
    m_effects->SetOwner(owner, false);
    m_systemSettings->SetOwner(owner, false);

    m_faderPages = std::make_unique<FaderPagesC>();
    m_faderPages->SetOwner(owner, false);
    // The pages start with defaults, as they do after ClearShow, and not empty.
    m_faderPages->LoadDefaults(0);

    // The cue lists and palette kinds are given the count when a dispatch
    // first walks them (making one touches its container, so that walk
    // comes).
    for (ChangeSetC* set : std::initializer_list<ChangeSetC*>{
             m_cueLists.get(), m_groups.get(), m_subMasters.get(), m_presets.get(), m_effects.get(),
             m_palettes.get(), m_snapshots.get(), m_curves.get(), m_fixtureLibrary.get(), m_faderPages.get(),
             m_systemSettings.get(), m_showControl.get()})
        set->SetDirtyCount(&m_dirtyCount);
}

// Like the getters that follow, it reports its own name to the lock check before it hands out the
// list, since the caller goes on to use the list outside this class. The finders further down use
// the members directly and make no such check.
SubMasterListC* ShowData::GetSubMasterList()
{
    MutexLogC::Instance().CheckHeld("ShowData::GetSubMasterList");
    return m_subMasters.get();
}

GroupListC* ShowData::GetGroupList()
{
    MutexLogC::Instance().CheckHeld("ShowData::GetGroupList");
    return m_groups.get();
}

PresetListC* ShowData::GetPresetList()
{
    MutexLogC::Instance().CheckHeld("ShowData::GetPresetList");
    return m_presets.get();
}

PaletteListC* ShowData::GetPaletteList()
{
    MutexLogC::Instance().CheckHeld("ShowData::GetPaletteList");
    return m_palettes.get();
}

CueListsC* ShowData::GetCueLists()
{
    MutexLogC::Instance().CheckHeld("ShowData::GetCueLists");
    return m_cueLists.get();
}

MacroListC* ShowData::GetMacroList()
{
    MutexLogC::Instance().CheckHeld("ShowData::GetMacroList");
    // The one list here that is borrowed: null until SetMacroList has been called, so callers must
    // test it.
    return m_macroList;
}

EffectListC* ShowData::GetEffectList()
{
    MutexLogC::Instance().CheckHeld("ShowData::GetEffectList");
    return m_effects.get();
}

SnapshotListC* ShowData::GetSnapshotList()
{
    MutexLogC::Instance().CheckHeld("ShowData::GetSnapshotList");
    return m_snapshots.get();
}

CurveListC* ShowData::GetCurveList()
{
    MutexLogC::Instance().CheckHeld("ShowData::GetCurveList");
    return m_curves.get();
}

ShowControlListC* ShowData::GetShowControlList()
{
    MutexLogC::Instance().CheckHeld("ShowData::GetShowControlList");
    return m_showControl.get();
}

FaderPagesC* ShowData::GetFaderPages()
{
    MutexLogC::Instance().CheckHeld("ShowData::GetFaderPages");
    return m_faderPages.get();
}

// Takes apart what the constructor built, under the universes lock. When the lock cannot be taken
// the lists are deleted all the same, and just the unlock is left out.
ShowData::~ShowData()
{
    TrackedMutexC& lock = m_universes.Lock();
    const bool locked = lock.Lock("dtor");
    m_groups.reset();
    m_snapshots.reset();
    m_curves.reset();
    m_subMasters.reset();
    m_cueLists.reset();
    m_presets.reset();
    m_palettes.reset();
    m_effects.reset();
    // The patch is cut off from the root first, because by now most of the lists it could reach
    // through the root are gone.
    m_patch->SetShowData(nullptr);
    m_patch.reset();
    // Deleted after the patch, which held it as an observer, and before the library it refers to.
    m_libraryPatchListener.reset();
    m_showControl.reset();
    m_fixtureLibrary.reset();
    m_systemSettings.reset();
    m_faderPages.reset();
    // The table goes after the library that was built on it; the plain pointer, which may lead to
    // a borrowed table, is cleared and never deleted.
    m_parameterTypes = nullptr;
    m_ownParameterTypes.reset();
    if (locked)
        lock.Unlock();
    m_listeners.clear();
    // The macro list lives on with its owner; it must not report here.
    if (m_macroList != nullptr && m_macroList->GetOwner() == static_cast<ChangeNotifierC*>(this))
        m_macroList->SetOwner(nullptr, false);
    // Owner and count are tested apart because another holder may have taken over one and not the
    // other; what is no longer this root's is left alone. Without this the list would keep a
    // pointer into a deleted root.
    if (m_macroList != nullptr && m_macroList->GetDirtyCount() == &m_dirtyCount)
        m_macroList->SetDirtyCount(nullptr);
}

// ---- clearing ----------------------------------------------------------------------

void ShowData::ClearShow(bool suspendStorage)
{
    // Brings the show to its starting state, which is not empty throughout: the curves return to
    // the built-in ones, the effects to their templates and the fader pages to their defaults.
    m_groups->Clear();
    m_snapshots->Clear();
    m_curves->ResetBuiltIns();
    m_subMasters->Clear();
    m_cueLists->DeleteAll();
    m_presets->Clear();
    // The palette kinds themselves stay and just lose their palettes. The step goes on from the
    // whole-number part of the kind's number.
    for (PaletteKindListC* kind = m_palettes->First(); kind != nullptr;
         kind = m_palettes->Next(std::trunc(kind->GetListNumber())))
        kind->Clear();
    m_effects->CreateTemplates();
    m_showControl->Clear();
    if (m_macroList != nullptr)
        m_macroList->Clear();
    m_patch->Clear();
    m_systemSettings->Reset();
    m_faderPages->LoadDefaults(0);
    // Comes after the patch is emptied, so no patch entry is left that names a removed fixture
    // description.
    m_fixtureLibrary->RemoveAllUserDescs();
    // Both are absent in a root without storage, such as a scratch show. The storage is cleared
    // last, when the lists already have their starting contents.
    if (m_showInformation != nullptr)
        m_showInformation->Clear();
    if (m_showFile != nullptr)
        m_showFile->ClearStorage(suspendStorage);
}

void ShowData::ClearPatch()
{
    m_patch->Clear();
    // Marks the root itself, so that its listeners hear of the emptied patch at the next dispatch.
    MarkChanged();
}

// ---- finders -------------------------------------------------------------------------

SubMasterC* ShowData::FindSubMaster(double number, bool create)
{
    // The finders share one pattern: create decides whether a missing number is added, and without
    // it the answer is null when nothing is found.
    return m_subMasters->FindOrCreate(number, create);
}

GroupC* ShowData::FindGroup(double number, bool create)
{
    return m_groups->FindOrCreate(number, create);
}

PresetC* ShowData::FindPreset(double number, bool create)
{
    return m_presets->FindOrCreate(number, create);
}

PaletteC* ShowData::FindPalette(const TObjectId& id, bool create)
{
    return m_palettes->FindPalette(id.list, id.number, create);
}

PaletteKindListC* ShowData::FindPaletteKindList(double kind, bool create)
{
    return m_palettes->FindOrCreate(kind, create);
}

TargetC* ShowData::FindCue(const TObjectId& id, bool create)
{
    // With create a missing cue list is made along with the cue. Without it, either one missing
    // gives null.
    CueListC* list = m_cueLists->FindOrCreate(id.list, create);
    if (list == nullptr)
        return nullptr;
    return list->FindTarget(id.number, create, id.part);
}

CueListC* ShowData::FindCueList(double number, bool create)
{
    return m_cueLists->FindOrCreate(number, create);
}

bool ShowData::ComputeCueLevels(const TObjectId& id, ChannelLevelListC& out)
{
    // Asking for levels never creates a list. A missing list gives false and leaves out untouched;
    // otherwise 0 from the computation means success.
    CueListC* list = m_cueLists->FindOrCreate(id.list, false);
    if (list == nullptr)
        return false;
    return list->ComputeLevelsAt(id.number, out, true, false, false, CueListC::NONE) == 0;
}

void ShowData::SetMacroList(MacroListC* list)
{
    // The old list is let go only where it still points at this root, since another holder may
    // have claimed it meanwhile. Setting the same list again skips this step, and null just
    // detaches.
    if (m_macroList != nullptr && m_macroList != list &&
        m_macroList->GetOwner() == static_cast<ChangeNotifierC*>(this))
        m_macroList->SetOwner(nullptr, false);
    if (m_macroList != nullptr && m_macroList != list && m_macroList->GetDirtyCount() == &m_dirtyCount)
        m_macroList->SetDirtyCount(nullptr);
    m_macroList = list;
    if (list != nullptr) {
        list->SetOwner(this, false);
        // It may come with changes waiting.
        list->SetDirtyCount(&m_dirtyCount);
        // Changes made before the list had this count are not in it. Raising it by hand makes the
        // next TakeDirty answer true, so those changes are delivered.
        ++m_dirtyCount;
    }
}

EffectC* ShowData::FindEffect(double number, bool create)
{
    return m_effects->FindOrCreate(number, create);
}

SnapshotDataC* ShowData::FindSnapshot(double number, bool create)
{
    return m_snapshots->FindOrCreate(number, create);
}

CurveC* ShowData::FindCurve(double number, bool create)
{
    return m_curves->FindOrCreate(number, create);
}

EventListC* ShowData::FindShowControlList(const TObjectId& id, bool create)
{
    return m_showControl->FindOrCreate(id.list, create);
}

ShowEventC* ShowData::FindShowControlEvent(const TObjectId& id, bool create)
{
    // With create, the list is made as well as the event. Only the list part of the id is used
    // here.
    EventListC* list = FindShowControlList(id, create);
    if (list == nullptr)
        return nullptr;
    if (ShowEventC* event = list->Events().FindOrCreate(id.number, create))
        return event;
    // Event number -1 stands for the first event of the list. It is tried after the lookup by
    // number has found nothing, and an unset id does not get this answer.
    if (!id.IsUnset() && id.number == -1.0)
        return list->Events().First();
    return nullptr;
}

UniversesDefinitionC* ShowData::GetUniversesDefinition(const char* ownerLabel)
{
    return m_universes.GetUniversesDefinition(ownerLabel);
}

void ShowData::ReleaseUniversesDefinition()
{
    m_universes.ReleaseUniversesDefinition();
}

// ---- changes ---------------------------------------------------------------------------

void ShowData::OnChange(double key, double listNumber, int changeCode)
{
    // The arguments are dropped: the root keeps a single flag, and which object changed is told by
    // the list's own dispatch.
    MarkChanged();
}

void ShowData::AddChangeListener(IShowChangeListenerC* listener)
{
    // Null and a second registration are ignored, so a listener is told once per dispatch.
    if (listener == nullptr || std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
        return;
    m_listeners.push_back(listener);
}

void ShowData::DispatchChangeListeners()
{
    if (!m_changed)
        return;
    for (IShowChangeListenerC* listener : m_listeners)
        listener->ShowDataChanged();
    m_lastDispatchTime = m_clock->Milliseconds();
    // Cleared after the loop, so a change that a listener marks while being told belongs to this
    // dispatch and starts no further one.
    m_changed = false;
}

bool ShowData::TakeDirty()
{
    // Compares two running numbers instead of clearing a flag. With the count at 7 and 5 last
    // seen, it stores 7 and answers true, and then false until the count moves again. Because the
    // number is stored before the lists are walked, a change made during the walk shows up in the
    // next call.
    if (m_dirtyCount == m_dispatchedCount)
        return false;
    m_dispatchedCount = m_dirtyCount;
    return true;
}

void ShowData::DispatchAllChanges()
{
    // The count is read again after each step whose listeners may change a
    // list; once a walk starts, every later list is walked too (the count
    // was taken as seen for all of them).
    bool walk = TakeDirty();
    // A macro list that another holder gave its own count is always walked.
    if (m_macroList != nullptr && m_macroList->GetDirtyCount() != &m_dirtyCount)
        walk = true;
    if (walk) {
        m_cueLists->DispatchChanges();
        for (const auto& list : m_cueLists->Lists()) {
            // Set on every walk because a list made since the last one does not have the count
            // yet; from here on its changes are counted.
            list.second->SetDirtyCount(&m_dirtyCount);
            list.second->DispatchChanges();
        }
        m_groups->DispatchChanges();
        m_subMasters->DispatchChanges();
        m_presets->DispatchChanges();
        m_effects->DispatchChanges();
        m_palettes->DispatchChanges();
        // The container tells of kinds that came or went, then each kind tells of its own
        // palettes, as with the cue lists above.
        for (PaletteKindListC* kind = m_palettes->First(); kind != nullptr;
             kind = m_palettes->Next(std::trunc(kind->GetListNumber()))) {
            kind->SetDirtyCount(&m_dirtyCount);
            kind->DispatchChanges();
        }
        if (m_macroList != nullptr)
            m_macroList->DispatchChanges();
        m_snapshots->DispatchChanges();
        m_curves->DispatchChanges();
    }
    if (m_parameterTypes != nullptr)
        m_parameterTypes->NotifyIfModified();
    // Runs on every call, whether or not the lists were walked, since the patch is not given the
    // shared count. Its observers may change the fixture library, which is why the library comes
    // after it.
    m_patch->NotifyObservers();
    // The operator |= evaluates TakeDirty even when walk is already true, so the count is taken as
    // seen in either case; a short-circuiting || would leave it for the next check.
    walk |= TakeDirty();
    if (walk)
        m_fixtureLibrary->DispatchChanges();
    // The universes lock is held while the definition's listeners run. If it cannot be taken, the
    // step is skipped and the definition keeps its changed flag for the next dispatch.
    if (UniversesDefinitionC* definition = m_universes.GetUniversesDefinition("DispatchAllChanges")) {
        definition->DispatchChanges();
        m_universes.ReleaseUniversesDefinition();
    }
    walk |= TakeDirty();
    if (walk) {
        m_faderPages->DispatchChanges();
        m_systemSettings->DispatchChanges();
        m_showControl->DispatchChanges();
    }
    // Last, so that a listener of the whole show finds the lists' own listeners already told. It
    // depends on the changed flag and not on the walk.
    DispatchChangeListeners();
}

// ---- targets ------------------------------------------------------------------------------

ChannelLevelListC* ShowData::GetTargetChannelList(int targetType, const TObjectId& id, bool create, bool levelsToo)
{
    // A group (5) has channels without levels, so it is answered here alone. An effect (10) has no
    // list even when levels are asked for. The other types have a list only through their levels,
    // and so give null unless levelsToo is set.
    switch (targetType) {
    case 5:
        if (GroupC* group = FindGroup(id.number, create))
            return &group->GetChannels();
        return nullptr;
    case 10:
        return nullptr;
    default:
        return levelsToo ? GetTargetLevelList(targetType, id, create) : nullptr;
    }
}

// Only cues, submasters, palettes and presets carry levels. Groups, effects and unknown types give
// null, even with create.
ChannelLevelListC* ShowData::GetTargetLevelList(int targetType, const TObjectId& id, bool create)
{
    switch (targetType) {
    case 1:
        if (TargetC* cue = FindCue(id, create))
            return &cue->GetLevels();
        return nullptr;
    case 2:
        if (SubMasterC* sub = FindSubMaster(id.number, create))
            return &sub->GetLevels();
        return nullptr;
    case 3:
        if (PaletteC* palette = FindPalette(id, create))
            return &palette->GetLevels();
        return nullptr;
    case 4:
        if (PresetC* preset = FindPreset(id.number, create))
            return &preset->GetLevels();
        return nullptr;
    default:
        return nullptr;
    }
}

ParamLevelC* ShowData::FindTargetChannelLevel(int targetType, const TObjectId& id, const ParamLevelC& templateEntry,
                                              bool create, bool tracked)
{
    // A tracked search answers the entry the cue's value comes from, which may lie in an earlier
    // cue. It creates nothing: list and cue are looked up as they are. Only when it finds no
    // source and create is set does the code go on to make an entry in the cue itself.
    if (targetType == 1 && tracked) {
        ParamLevelC* found = nullptr;
        if (CueListC* list = m_cueLists->FindOrCreate(id.list, false)) {
            if (TargetC* cue = list->FindTarget(id.number, false, CueListC::NONE))
                found = list->FindTrackedSource(cue, templateEntry, false, nullptr);
        }
        if (found != nullptr || !create)
            return found;
    }
    ChannelLevelListC* levels = GetTargetLevelList(targetType, id, create);
    if (levels == nullptr)
        return nullptr;
    return levels->FindEntryLike(templateEntry, create);
}

ShowObjectC* ShowData::FindTarget(int targetType, const TObjectId& id, bool create, bool withPart)
{
    switch (targetType) {
    case 1: {
        TargetC* cue = FindCue(id, create);
        // With part 2 set and withPart true, the answer is part 2 of the cue, or null if the cue
        // has no such part. A part of 0 or below, or withPart false, gives the cue itself.
        if (cue != nullptr && withPart && id.part > 0.0)
            return cue->GetParts().FindOrCreate(id.part, false);
        return cue;
    }
    case 2:
        return FindSubMaster(id.number, create);
    case 3:
        return FindPalette(id, create);
    case 4:
        return FindPreset(id.number, create);
    case 5:
        return FindGroup(id.number, create);
    case 10: {
        EffectC* effect = FindEffect(id.number, create);
        // Here the id's part is the step number. Unlike a cue's part, create alone is enough to
        // get the step, and a missing step is then made.
        if (effect != nullptr && (withPart || create) && id.part > 0.0)
            return effect->FindOrCreateStep(id.part, create, false);
        return effect;
    }
    case 13:
        return m_macroList != nullptr ? m_macroList->FindOrCreate(id.number, create) : nullptr;
    case 27:
        return FindShowControlEvent(id, create);
    case 34:
        return FindSnapshot(id.number, create);
    case 36:
        return FindCurve(id.number, create);
    default:
        return nullptr;
    }
}

// ---- level lists against the patch ---------------------------------------------------------

void ShowData::SetChannelLevelRefresh(ChannelLevelRefreshC* refresh)
{
    // Null returns to the root's own refresher, so the pointer can be used everywhere without a
    // test.
    m_levelRefresh = refresh != nullptr ? refresh : &m_refresher;
}

void ShowData::ApplyPatchChanges(const ChannelLevelListC* channels)
{
    // Walks the same lists as ForEachReferringList but keeps its own loop, because each cue list
    // needs a further step once its levels are done.
    auto refresh = [&](ChannelLevelListC& list) {
        m_levelRefresh->CopyChannelValues(this, &list, channels, nullptr, false, nullptr);
    };
    for (const auto& node : m_subMasters->Objects())
        refresh(static_cast<SubMasterC*>(node.second)->GetLevels());
    for (const auto& list : m_cueLists->Lists()) {
        CueListC& cueList = *list.second;
        for (const auto& cue : cueList.Objects())
            refresh(static_cast<TargetC*>(cue.second)->GetLevels());
        refresh(cueList.GetBaseTarget().GetLevels());
        // Must follow the refresh of all the list's cues and its base target, as the tracking
        // index is built from their levels.
        cueList.RebuildTrackIndex(channels, CueListC::NONE);
    }
    for (const auto& node : m_presets->Objects())
        refresh(static_cast<PresetC*>(node.second)->GetLevels());
    for (PaletteKindListC* kind = m_palettes->First(); kind != nullptr;
         kind = m_palettes->Next(std::trunc(kind->GetListNumber()))) {
        for (const auto& node : kind->Objects())
            refresh(static_cast<PaletteC*>(node.second)->GetLevels());
    }
}

void ShowData::UpdateChannelTimestamps(ChannelLevelListC* levels)
{
    if (levels != nullptr)
        m_levelRefresh->UpdateChannelTimestamps(levels, this);
}

// Leaves the refresh stamps as they are, so a list already refreshed at the present stamp may be
// passed over; RefreshChangedReferences clears them first.
void ShowData::RefreshLevelReferences()
{
    ForEachReferringList([&](ChannelLevelListC& list) { m_levelRefresh->UpdateChannelTimestamps(&list, this); });
}

// Answers whether anything was refreshed. It looks for changes still pending in palettes and
// presets, the objects other levels refer to, so it has to come before the dispatch that delivers
// them.
bool ShowData::RefreshChangedReferences()
{
    if (!m_palettes->HasPendingChanges() && !m_presets->HasPendingChanges())
        return false;
    // A list refreshed at this dispatch stamp already holds the levels of
    // before the change: the stamp is cleared so that every list is walked.
    ForEachReferringList([&](ChannelLevelListC& list) {
        list.SetRefreshStamp(-1);
        m_levelRefresh->UpdateChannelTimestamps(&list, this);
    });
    return true;
}

// Presets and palettes are visited as well as the cues and submasters. The loops run over the live
// containers, so visit may change levels but must not add or remove objects.
void ShowData::ForEachReferringList(const std::function<void(ChannelLevelListC&)>& visit)
{
    for (const auto& node : m_subMasters->Objects())
        visit(static_cast<SubMasterC*>(node.second)->GetLevels());
    for (const auto& list : m_cueLists->Lists()) {
        for (const auto& cue : list.second->Objects())
            visit(static_cast<TargetC*>(cue.second)->GetLevels());
        // The base target is not among the list's numbered cues and would be missed without a
        // visit of its own.
        visit(list.second->GetBaseTarget().GetLevels());
    }
    for (const auto& node : m_presets->Objects())
        visit(static_cast<PresetC*>(node.second)->GetLevels());
    for (PaletteKindListC* kind = m_palettes->First(); kind != nullptr;
         kind = m_palettes->Next(std::trunc(kind->GetListNumber()))) {
        for (const auto& node : kind->Objects())
            visit(static_cast<PaletteC*>(node.second)->GetLevels());
    }
}

double ShowData::GetParameterHome(const ChannelLevelC* record, int channel, int type)
{
    // The leading :: is needed: without it the lookup would stop at this member function, which
    // takes no root.
    return ::GetParameterHome(this, record, channel, type);
}

void ShowData::FindSystem(int channel, int type, std::set<int>& types, bool allowBuiltIn)
{
    // Asks the root's own refresher, even when another one was set through SetChannelLevelRefresh.
    m_refresher.GetColorModel().FindSystem(channel, type, types, allowBuiltIn);
}
