#include "ShowDataObjects/ChannelData/ChannelLevelFunctions.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "Common/AssertHandler.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/CueListsC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Cues/TargetEffectListC.h"
#include "ShowDataObjects/Fixtures/FixtureFunctionC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"
#include "ShowDataObjects/Objects/EffectStepListC.h"
#include "ShowDataObjects/Objects/StepListC.h"
#include "ShowDataObjects/Objects/StepPointC.h"
#include "ShowDataObjects/Patch/ChannelFunctionsC.h"
#include "ShowDataObjects/Patch/ColorModelC.h"
#include "ShowDataObjects/Patch/ParameterDataFunctions.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"

namespace {

constexpr int INTENSITY = 1;
constexpr int HUE = 7;
constexpr int SATURATION = 8;
constexpr int COLOUR_VALUE = 16;
// Reference chains longer than this are taken to loop (a palette that
// refers, through others, back to itself) and are not followed further.
constexpr int MAX_REFERENCE_DEPTH = 32;
constexpr const char* REFERENCE_LOOP_TEXT = "depth < MAX_REFERENCE_DEPTH && \"Level references loop\"";
// Level modes: stored into the named target itself; stop after the first
// referenced object.
constexpr int MODE_SETTLED = 1;
constexpr int MODE_STORE_IN_TARGET = 2;
constexpr int MODE_FIRST_REFERENCE_ONLY = 4;

bool RefreshChain(const ParamLevelC& templateEntry, LevelDataC& levelData, IShowDataC& root, int depth)
{
    if (!levelData.RefersToPaletteOrPreset())
        return true;
    const ParamLevelC* found = nullptr;
    if (VEK_ASSERT_TEXT(depth < MAX_REFERENCE_DEPTH, REFERENCE_LOOP_TEXT))
        found = root.FindTargetChannelLevel(levelData.GetRefKind(), levelData.GetSource(), templateEntry, false, false);
    if (found == nullptr || found->GetLevelData() == nullptr) {
        levelData.SetLevel(levelData.GetLevel(), 0);
        return false;
    }
    LevelDataC end;
    end.CopyFrom(found->GetLevelData());
    RefreshChain(templateEntry, end, root, depth + 1);
    levelData.SetValue(end.GetLevel());
    levelData.SetFlag(end.GetFlag());
    return true;
}

int StoreInChain(IShowDataC& root, int targetType, const TObjectId& identity, ParamLevelC& entry,
                 const TargetRecordingOptionsC& options, int depth)
{
    LevelDataC* level = entry.GetLevelData();
    if (level == nullptr)
        return 0;
    const ParamLevelC* held = root.FindTargetChannelLevel(targetType, identity, entry, false, true);
    const LevelDataC* heldLevel = held != nullptr ? held->GetLevelData() : nullptr;
    if (level->GetRefKind() == LevelDataC::REF_PLAIN && level->GetMode() != MODE_STORE_IN_TARGET
        && heldLevel != nullptr && heldLevel->GetRefKind() != LevelDataC::REF_PLAIN) {
        // The level goes into the object the target's value refers to.
        const int refKind = heldLevel->GetRefKind();
        const TObjectId source = heldLevel->GetSource();
        ParamLevelC* referenced = root.FindTargetChannelLevel(refKind, source, entry, true, false);
        LevelDataC* referencedLevel = referenced != nullptr ? referenced->GetLevelData() : nullptr;
        if (referencedLevel == nullptr)
            return 0;
        if (referencedLevel->GetRefKind() != LevelDataC::REF_PLAIN && level->GetMode() != MODE_FIRST_REFERENCE_ONLY) {
            if (!VEK_ASSERT_TEXT(depth < MAX_REFERENCE_DEPTH, REFERENCE_LOOP_TEXT))
                return 0;
            const TObjectId next = referencedLevel->GetSource();
            return StoreInChain(root, referencedLevel->GetRefKind(), next, entry, options, depth + 1);
        }
        referencedLevel->Assign(level);
        referencedLevel->SetMode(0);
        return 0;
    }
    return StoreTargetLevel(&root, targetType, identity, &entry, level, options);
}

} // namespace

int CopySelectedEntries(ChannelLevelListC* destination, const ChannelLevelListC* source,
                        const ChannelLevelListC* selection)
{
    if (destination != nullptr && source != nullptr && selection != nullptr)
        destination->CopyEntriesFrom(*source, *selection);
    return 0;
}

int AssignLevelList(ChannelLevelListC* destination, const ChannelLevelListC* source)
{
    if (destination != nullptr && source != nullptr && destination != source)
        destination->Assign(*source);
    return 0;
}

int CollectSettledEntries(ChannelLevelListC* out, const ChannelLevelListC* live)
{
    if (out == nullptr || live == nullptr)
        return 1;
    for (const ParamLevelC* entry = live->FirstEntry(); entry != nullptr; entry = live->NextEntry(entry)) {
        const ParamValueC* value = entry->GetValue();
        if (value == nullptr || value->GetLevelData().GetMode() != MODE_SETTLED || !value->IsSettled())
            continue;
        out->FindEntryLike(*entry, true);
    }
    return 0;
}

bool RefreshChannelEntry(const ParamLevelC* templateEntry, LevelDataC* levelData, IShowDataC* root)
{
    if (templateEntry == nullptr || levelData == nullptr || root == nullptr)
        return false;
    return RefreshChain(*templateEntry, *levelData, *root, 0);
}

void RenameLevelReferences(ChannelLevelListC* list, int refKind, const TObjectId& oldId, const TObjectId& newId)
{
    if (list == nullptr)
        return;
    for (ParamLevelC* entry = list->FirstEntry(); entry != nullptr; entry = list->NextEntry(entry)) {
        LevelDataC* levelData = entry->GetLevelData();
        if (levelData != nullptr && levelData->GetRefKind() == refKind && levelData->GetSource() == oldId)
            levelData->SetSourceId(newId);
    }
}

void ResolveEntryReference(LevelDataC* levelData, const ParamLevelC* templateEntry, IShowDataC* root)
{
    if (levelData == nullptr || templateEntry == nullptr || root == nullptr)
        return;
    const ParamLevelC* found =
        root->FindTargetChannelLevel(levelData->GetRefKind(), levelData->GetSource(), *templateEntry, false, true);
    if (found != nullptr && found->GetLevelData() != nullptr && found->GetLevelData() != levelData)
        levelData->Assign(found->GetLevelData());
    else if (found == nullptr)
        levelData->SetRefKind(LevelDataC::REF_PLAIN);
}

int UpdateChannelTimestamps(ChannelLevelListC* list, IShowDataC* root)
{
    if (list == nullptr || root == nullptr)
        return 0;
    // The stamp is the dispatch time of the last refresh (-1: never). The
    // 32-bit millisecond clock wraps, so a stamp that differs from the
    // show's dispatch time (rather than one below it) asks for a refresh.
    const std::uint32_t dispatchTime = root->GetLastDispatchTime();
    const int stamp = list->GetRefreshStamp();
    if (stamp != -1 && static_cast<std::uint32_t>(stamp) == dispatchTime)
        return 0;
    list->SetRefreshStamp(static_cast<int>(dispatchTime));
    for (ParamLevelC* entry = list->FirstEntry(); entry != nullptr; entry = list->NextEntry(entry))
        if (LevelDataC* levelData = entry->GetLevelData())
            RefreshChannelEntry(entry, levelData, root);
    return 0;
}

bool IsIntensityEntry(const ParamLevelC* entry)
{
    return entry != nullptr && entry->GetParamNumber() == INTENSITY;
}

void RefreshChannelEntryByKind(LevelDataC* levelData, const ParamLevelC* entry, IShowDataC* root,
                               int changedTargetType)
{
    if (levelData == nullptr || entry == nullptr || root == nullptr)
        return;
    const int refKind = levelData->GetRefKind();
    if (!levelData->RefersToPaletteOrPreset())
        ResolveEntryReference(levelData, entry, root);
    else if (refKind == LevelDataC::REF_PRESET
             && (changedTargetType == TargetType::PALETTE || changedTargetType == TargetType::PRESET))
        ResolveEntryReference(levelData, entry, root);
    else if (refKind == LevelDataC::REF_PALETTE && changedTargetType == TargetType::PALETTE)
        ResolveEntryReference(levelData, entry, root);
    RefreshChannelEntry(entry, levelData, root);
}

int StoreTargetLevel(IShowDataC* root, int targetType, const TObjectId& identity, ParamLevelC* entry,
                     LevelDataC* levelData, const TargetRecordingOptionsC& options)
{
    if (root == nullptr || entry == nullptr || levelData == nullptr)
        return 0;
    RefreshChannelEntryByKind(levelData, entry, root, targetType);
    levelData->SetMode(0);
    switch (targetType) {
    case TargetType::CUE:
        if (CueListC* cueList = root->FindCueList(identity.list, false))
            cueList->RecordLevel(identity.number, *entry, *levelData, options.m_preserveFollowing, options.m_atSource,
                                 options.m_systemBlocks, options.m_until, identity.part);
        break;
    case TargetType::SUBMASTER:
        if (!IsIntensityEntry(entry))
            break;
        [[fallthrough]];
    case TargetType::PALETTE:
    case TargetType::PRESET:
        if (ParamLevelC* held = root->FindTargetChannelLevel(targetType, identity, *entry, true, false))
            if (held->GetLevelData() != levelData)
                held->SetLevelData(levelData);
        break;
    default:
        break;
    }
    return 0;
}

int StoreLevelInTarget(IShowDataC* root, int targetType, const TObjectId& identity, ParamLevelC* entry,
                       const TargetRecordingOptionsC& options)
{
    if (root == nullptr || entry == nullptr)
        return 0;
    return StoreInChain(*root, targetType, identity, *entry, options, 0);
}

void CollectLinkedTypes(const std::set<int>& types, std::set<int>& out, int channel, ColorModelC* model,
                        bool allowBuiltIn)
{
    for (int type : types) {
        if (out.count(type) != 0)
            continue;
        if (model != nullptr)
            model->FindSystem(channel, type, out, allowBuiltIn);
        out.insert(type);
    }
}

bool IsEntryInScope(const ParamLevelC* entry, const ChannelLevelListC* channels, const std::set<int>* types,
                    ColorModelC* model)
{
    if (entry == nullptr)
        return false;
    if (channels != nullptr && !channels->IsEmpty() && channels->FindChannel(entry->GetChannel()) == nullptr)
        return false;
    if (types == nullptr || types->empty())
        return true;
    std::set<int> linked;
    CollectLinkedTypes(*types, linked, entry->GetChannel(), model, false);
    return linked.count(entry->GetParamNumber()) != 0;
}

namespace {

// The colour systems and the colour-driven intensity of the channels one
// completion meets, kept by the channel's patch: what the colour model
// answers for a channel depends only on the patch entries that serve it
// (their fixture modes, pan/tilt swaps and fixture types) and on the
// records the model holds, so channels patched alike share the answers and
// a list of many channels of one fixture asks the model once per type. The
// answers are dropped when the model enters a record (it builds its
// fixture records lazily); the patch does not change during a completion,
// so a completion of a whole list also keeps the fixture functions its range
// look-ups find (ChannelFunctionsC).
// With a model that serves another root than the completion every question
// goes to the model and the patch.
class ChannelPatchSystemsC {
public:
    ChannelPatchSystemsC(IShowDataC* root, ColorModelC* model)
        : m_root(root), m_model(model),
          m_patch(root != nullptr && root->GetFixtureLibrary() != nullptr ? root->GetPatch() : nullptr),
          m_shared(model == nullptr || model->GetShowData() == root)
    {
    }

    // Turns to the channel whose questions follow.
    void SetChannel(int channel)
    {
        m_channel = channel;
        m_answers = nullptr;
        if (!m_shared || channel <= 0)
            return;
        if (m_model != nullptr && m_model->RecordCount() != m_recordCount) {
            m_byPatch.clear();
            m_lastAnswers = nullptr;
            m_recordCount = m_model->RecordCount();
        }
        m_nextKey.clear();
        if (m_patch != nullptr) {
            const auto range = m_patch->EntriesOfChannel(static_cast<std::uint32_t>(channel));
            for (auto it = range.first; it != range.second; ++it)
                m_nextKey.push_back({it->second->GetFixtureMode(), it->second->ArePanTiltSwapped(),
                                     it->second->GetFixtureType()});
        }
        // Channels in a row are mostly patched alike: the answers of the
        // channel before serve without a search of the map.
        if (m_lastAnswers == nullptr || m_nextKey != m_key) {
            m_key.swap(m_nextKey);
            m_lastAnswers = &m_byPatch[m_key];
        }
        m_answers = m_lastAnswers;
    }

    // ColorModelC::FindSystem with built-in systems allowed for the channel:
    // the system, and the linked types either as kept for the channel's
    // patch or, when not kept, in scratch (which must come empty). What is
    // kept stays until the next SetChannel.
    const std::set<int>& FindSystem(int type, std::set<int>& scratch, const ColorSystemC*& system)
    {
        if (m_answers == nullptr || m_model->RecordCount() != m_recordCount) {
            system = m_model->FindSystem(m_channel, type, scratch, true);
            return scratch;
        }
        auto found = m_answers->systems.find(type);
        if (found == m_answers->systems.end()) {
            std::set<int> own;
            system = m_model->FindSystem(m_channel, type, own, true);
            if (m_model->RecordCount() != m_recordCount) {
                // The model built a record: what it answered may differ
                // for the channels asked before.
                scratch = std::move(own);
                return scratch;
            }
            found = m_answers->systems.emplace(type, SystemAnswerC {system, std::move(own)}).first;
        }
        system = found->second.system;
        return found->second.linked;
    }

    // The parameter numbers of the record being completed, and the types it
    // has dealt with (both reused).
    std::vector<int>& Snapshot() { return m_snapshot; }
    std::vector<int>& DoneTypes() { return m_done; }

    // The functions of the channels, kept over the pass when it owns them
    // (null: each range look-up searches the patch).
    ChannelFunctionsC* Functions() { return m_functions.get(); }
    void KeepFunctions() { m_functions = std::make_unique<ChannelFunctionsC>(m_root); }

    // Whether the channel's intensity is driven by colour.
    bool IntensityFromColour()
    {
        if (m_answers == nullptr)
            return ReadIntensityFromColour();
        if (m_answers->intensityFromColour < 0)
            m_answers->intensityFromColour = ReadIntensityFromColour() ? 1 : 0;
        return m_answers->intensityFromColour == 1;
    }

    // IsCopyableParameter for the channel.
    bool IsCopyable(int type)
    {
        if (type == INTENSITY)
            return !IntensityFromColour();
        return IsCopyableParameter(m_root, m_channel, type);
    }

private:
    struct PartKeyC {
        const FixtureModeC* mode;
        bool swapped;
        CUUID fixture;
        bool operator==(const PartKeyC& other) const
        {
            return mode == other.mode && swapped == other.swapped && fixture == other.fixture;
        }
        bool operator<(const PartKeyC& other) const
        {
            if (mode != other.mode)
                return std::less<const FixtureModeC*>()(mode, other.mode);
            if (swapped != other.swapped)
                return swapped < other.swapped;
            return fixture < other.fixture;
        }
    };
    struct SystemAnswerC {
        const ColorSystemC* system;
        std::set<int> linked;
    };
    struct AnswersC {
        std::map<int, SystemAnswerC> systems;
        int intensityFromColour = -1;
    };

    bool ReadIntensityFromColour() const
    {
        const FixtureFunctionC* function = FindChannelFunction(m_root, m_channel, INTENSITY, nullptr, nullptr);
        return function != nullptr && function->m_colorFlag;
    }

    IShowDataC* m_root;
    ColorModelC* m_model;
    PatchCollectionC* m_patch;
    bool m_shared;
    std::size_t m_recordCount = 0;
    int m_channel = 0;
    // The key of the answers last taken from the map, and the channel's
    // key being made.
    std::vector<PartKeyC> m_key;
    std::vector<PartKeyC> m_nextKey;
    std::map<std::vector<PartKeyC>, AnswersC> m_byPatch;
    AnswersC* m_lastAnswers = nullptr;
    AnswersC* m_answers = nullptr;
    std::vector<int> m_snapshot;
    std::vector<int> m_done;
    std::unique_ptr<ChannelFunctionsC> m_functions;
};

// The parameter types a completion has dealt with: a record holds few
// parameters, so a short list serves better than a tree. The list is lent
// (and emptied) for one record.
class DoneTypesC {
public:
    explicit DoneTypesC(std::vector<int>& types) : m_types(types) { m_types.clear(); }
    bool Has(int type) const { return std::find(m_types.begin(), m_types.end(), type) != m_types.end(); }
    void Add(const std::set<int>& types)
    {
        for (int type : types)
            if (!Has(type))
                m_types.push_back(type);
    }

private:
    std::vector<int>& m_types;
};

// A channel's base and extra levels for the colour systems: asked for once,
// when the first system that reads them is applied.
using BaseFetch = std::function<void(ChannelLevelC*& base, const ChannelLevelC*& extra)>;

void CompleteChannelRecord(IShowDataC* root, ChannelLevelC* record, bool allowWithoutBase, ColorModelC* model,
                           ChannelPatchSystemsC& systems, const BaseFetch& fetch)
{
    const int channel = record->GetChannel();
    systems.SetChannel(channel);
    ChannelLevelC* base = record;
    const ChannelLevelC* extraRecord = record;
    bool fetched = false;
    // A system that reads no base gives the same result with the record
    // itself as its base.
    const auto apply = [&](const ColorSystemC* system, const std::set<int>& linked) {
        if (!fetched && model->ReadsBase(record, system, linked)) {
            fetch(base, extraRecord);
            fetched = true;
        }
        model->Apply(record, base, system, linked, allowWithoutBase, extraRecord);
    };

    std::vector<int>& snapshot = systems.Snapshot();
    snapshot.clear();
    for (const ParamLevelC* entry = record->FirstEntry(); entry != nullptr; entry = entry->Next())
        snapshot.push_back(entry->GetParamNumber());
    DoneTypesC done(systems.DoneTypes());

    if (model != nullptr) {
        // Parameters set on their own drive their colour systems.
        for (int type : snapshot) {
            const ParamLevelC* own = record->FindEntry(type);
            if (own == nullptr || !own->GetLevelFlag() || done.Has(type) || !systems.IsCopyable(type))
                continue;
            std::set<int> scratch;
            const ColorSystemC* system = nullptr;
            const std::set<int>& linked = systems.FindSystem(type, scratch, system);
            if (linked.size() > 1)
                apply(system, linked);
            done.Add(linked);
        }
        // Derived colour parameters (hue, saturation, colour value, and
        // intensity driven by colour) drive what no set parameter drove.
        for (int type : snapshot) {
            if (done.Has(type))
                continue;
            bool derived = type == HUE || type == SATURATION || type == COLOUR_VALUE;
            if (type == INTENSITY)
                derived = systems.IntensityFromColour();
            if (!derived)
                continue;
            std::set<int> scratch;
            const ColorSystemC* system = nullptr;
            const std::set<int>& linked = systems.FindSystem(type, scratch, system);
            bool untouched = true;
            for (int other : linked)
                untouched = untouched && !done.Has(other);
            if (linked.size() > 1 && untouched)
                apply(system, linked);
            done.Add(linked);
        }
    }

    // Every level within its parameter's range on the channel.
    for (ParamLevelC* entry = record->FirstEntry(); entry != nullptr;) {
        ParamLevelC* next = entry->Next();
        if (!ClampParameterLevel(*entry, entry->GetLevelData(), root, record, systems.Functions()))
            record->RemoveEntry(entry->GetParamNumber());
        entry = next;
    }
}

} // namespace

void CopyChannelRecordValues(IShowDataC* root, ChannelLevelC* record, ChannelLevelC* base,
                             bool allowWithoutBase, const ChannelLevelListC* extra, ColorModelC* model)
{
    if (root == nullptr || record == nullptr)
        return;
    ChannelPatchSystemsC systems(root, model);
    CompleteChannelRecord(root, record, allowWithoutBase, model, systems,
                          [&](ChannelLevelC*& fetchedBase, const ChannelLevelC*& fetchedExtra) {
                              fetchedBase = base != nullptr ? base : record;
                              fetchedExtra =
                                  extra != nullptr ? extra->FindChannel(record->GetChannel()) : fetchedBase;
                          });
}

bool ConvertColourLevels(IShowDataC* root, ChannelLevelC* record, ChannelLevelC* current, bool createFromHome,
                         const ChannelLevelListC* extra, ColorModelC* model)
{
    if (root == nullptr || record == nullptr || model == nullptr)
        return false;
    const int channel = record->GetChannel();
    const ChannelLevelC* extraRecord = extra != nullptr ? extra->FindChannel(channel) : current;
    bool converted = false;
    std::set<int> done;
    for (int type : {HUE, SATURATION, COLOUR_VALUE}) {
        if (done.count(type) != 0 || record->FindEntry(type) == nullptr)
            continue;
        std::set<int> linked;
        const ColorSystemC* system = model->FindSystem(channel, type, linked, true);
        done.insert(linked.begin(), linked.end());
        if (system == nullptr || system->IsLinked() || system == model->GetDefaultSystem() || linked.size() < 2)
            continue;
        converted = model->Apply(record, current, system, linked, createFromHome, extraRecord) || converted;
    }
    return converted;
}

void CopyChannelValues(IShowDataC* root, ChannelLevelListC* list, const ChannelLevelListC* filter,
                       ChannelLevelListC* base, bool allowWithoutBase, const ChannelLevelListC* extra,
                       ColorModelC* model)
{
    if (root == nullptr || list == nullptr)
        return;
    if (base == nullptr)
        base = list;
    if (extra == nullptr)
        extra = base;
    if (filter != nullptr) {
        for (const ChannelLevelC* wanted = filter->FirstRecord(); wanted != nullptr; wanted = wanted->Next()) {
            ChannelLevelC* record = list->FindChannel(wanted->GetChannel(), false);
            if (record == nullptr)
                continue;
            CopyChannelRecordValues(root, record, base->FindChannel(wanted->GetChannel(), false), allowWithoutBase,
                                    extra, model);
        }
        return;
    }
    for (ChannelLevelC* record = list->FirstRecord(); record != nullptr;) {
        ChannelLevelC* next = record->Next();
        CopyChannelRecordValues(root, record, base->FindChannel(record->GetChannel(), false), allowWithoutBase, extra,
                                model);
        record = next;
    }
}

void CopyChannelValuesFrom(IShowDataC* root, ChannelLevelListC* list,
                           const std::function<ChannelLevelC*(int channel)>& baseOf, bool allowWithoutBase,
                           ColorModelC* model)
{
    if (root == nullptr || list == nullptr)
        return;
    ChannelPatchSystemsC systems(root, model);
    systems.KeepFunctions();
    for (ChannelLevelC* record = list->FirstRecord(); record != nullptr;) {
        ChannelLevelC* next = record->Next();
        CompleteChannelRecord(root, record, allowWithoutBase, model, systems,
                              [&](ChannelLevelC*& fetchedBase, const ChannelLevelC*& fetchedExtra) {
                                  ChannelLevelC* found = baseOf(record->GetChannel());
                                  fetchedBase = found != nullptr ? found : record;
                                  fetchedExtra = found;
                              });
        record = next;
    }
}

namespace {

bool RefersToLevels(const StepPointC* point)
{
    return point != nullptr && point->GetOnKind() != StepPointC::VALUE_KIND_PLAIN
           && point->GetOnKind() != StepPointC::VALUE_KIND_BASE;
}

// Starts the effect in the cue on every entry of the list the point refers
// to; false when the point refers to nothing.
bool StartOnReferencedLevels(IShowDataC& root, CueListC& cueList, TargetC* cue, double effect,
                             const StepPointC* point)
{
    if (!RefersToLevels(point))
        return false;
    ChannelLevelListC* levels = root.GetTargetLevelList(point->GetOnKind(), point->GetSource(), false);
    if (levels == nullptr)
        return true;
    std::vector<std::pair<int, int>> keys;
    for (const ParamLevelC* entry = levels->FirstEntry(); entry != nullptr; entry = levels->NextEntry(entry))
        keys.emplace_back(entry->GetChannel(), entry->GetParamNumber());
    for (const auto& [channel, parameter] : keys) {
        ParamLevelC key(LEVEL_KIND_NONE);
        key.SetChannel(channel);
        key.SetParamNumber(parameter);
        cueList.SetEffectAt(cue, effect, key);
    }
    return true;
}

} // namespace

void ReapplyCueEffects(IShowDataC* root)
{
    if (root == nullptr || root->GetCueLists() == nullptr)
        return;
    for (const auto& listEntry : root->GetCueLists()->Lists()) {
        CueListC* cueList = listEntry.second.get();
        if (cueList == nullptr)
            continue;
        for (TargetC* cue = cueList->NextCue(CueListC::BASE_CUE); cue != nullptr;
             cue = cueList->NextCue(cue->GetNumber())) {
            std::vector<double> effects;
            for (const auto& effectEntry : std::as_const(*cue).GetEffectEntries().Objects())
                effects.push_back(effectEntry.first);
            for (double number : effects) {
                EffectC* effect = root->FindEffect(number, false);
                if (effect == nullptr || !effect->IsStepBased())
                    continue;
                for (const auto& stepEntry : effect->Steps().Objects()) {
                    const auto* step = static_cast<const EffectStepC*>(stepEntry.second);
                    const StepPointC* on = step->Pattern().FindPoint(1.0);
                    const StepPointC* off = step->Pattern().FindPoint(2.0);
                    if (!StartOnReferencedLevels(*root, *cueList, cue, number, on)) {
                        std::vector<int> channels;
                        for (const ChannelLevelC* record = step->Channels().FirstRecord(); record != nullptr;
                             record = record->Next())
                            channels.push_back(record->GetChannel());
                        for (int channel : channels) {
                            ParamLevelC key(LEVEL_KIND_NONE);
                            key.SetChannel(channel);
                            key.SetParamNumber(INTENSITY);
                            cueList->SetEffectAt(cue, number, key);
                        }
                    }
                    StartOnReferencedLevels(*root, *cueList, cue, number, off);
                }
            }
        }
    }
}
