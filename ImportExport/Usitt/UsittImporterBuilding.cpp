// The show-building machinery of UsittImporterC that every dialect's Apply
// uses: fixture matching, fixture maps, patch entries, fixture instances,
// level sources and effect-step values.
#include "ImportExport/Usitt/UsittImporterC.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>

#include "ImportExport/Usitt/UsittCueBuilding.h"
#include "ImportExport/Usitt/UsittLabels.h"
#include "ImportExport/Usitt/UsittObjectListC.h"
#include "ImportExport/Usitt/UsittWantedProfileC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"
#include "ShowDataObjects/Objects/GroupC.h"
#include "ShowDataObjects/Objects/PresetC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"

namespace {

// The colour scroller of the console's own library.
constexpr const char* SCROLLER_FIXTURE_TYPE = "6D09CD04-E949-47AF-A598-7F86D70C875A";
constexpr int REFERENCE_SCALE = 100; // references name their object in hundredths
constexpr double STEP_VALUE_ONE = 1.0;
constexpr double STEP_VALUE_TWO = 2.0;
// Generated preset labels: "(label)", "(label Hi)", "(label Lo)".
constexpr int TEXT_LO = 3;
constexpr int TEXT_HI = 4;

// Gives null without a library, for an unknown identity and for a description of another kind. The
// kind has to be checked before the downcast, which does no check of its own.
const FixtureDescC* FixtureOf(const FixtureDescListC* library, const CUUID& identity)
{
    if (library == nullptr)
        return nullptr;
    const GenericDescC* description = library->FindByUuid(&identity);
    if (description == nullptr || description->getType() != GenericDescC::FIXTURE_TYPE)
        return nullptr;
    return static_cast<const FixtureDescC*>(description);
}

// coarse or fine offset through the slot table, then from base.
int SourceIndex(int offset, int base, const std::vector<int>* slotTable)
{
    // The result is a zero-based index into the level sources, while base counts from 1. With base
    // 10 and offset 2 and no table it is 2 + 10 - 1 = 11, which IsSetAt looks up as source 12.
    // With a table, the offset first selects an entry, and that entry takes its place in the sum;
    // an offset outside the table or an entry of NO_SOURCE leaves the parameter without a source.
    if (offset == UsittParameterMapC::NO_OFFSET)
        return UsittFixtureInstanceC::NO_SOURCE;
    int slot = offset;
    if (slotTable != nullptr) {
        if (offset < 0 || offset >= static_cast<int>(slotTable->size()))
            return UsittFixtureInstanceC::NO_SOURCE;
        slot = (*slotTable)[static_cast<std::size_t>(offset)];
        if (slot == UsittFixtureInstanceC::NO_SOURCE)
            return UsittFixtureInstanceC::NO_SOURCE;
    }
    return slot + base - 1;
}

bool IsSetAt(const UsittLevelSourcesC& sources, int index)
{
    if (index == UsittFixtureInstanceC::NO_SOURCE)
        return false;
    // Sources are looked up by number from 1, the stored indexes count from 0.
    const UsittLevelSourceC* source = sources.Find(index + 1);
    return source != nullptr && source->set;
}

// Reads a set source through any of its parameters.
bool ReadsSetSource(const UsittFixtureInstanceC& instance, const UsittLevelSourcesC& sources)
{
    if (instance.hasRemoteDimmer && IsSetAt(sources, instance.remoteDimmer.coarseIndex))
        return true;
    return std::any_of(instance.parameters.begin(), instance.parameters.end(),
                       [&](const UsittFixtureInstanceC::ParameterC& parameter) {
                           return IsSetAt(sources, parameter.coarseIndex) || IsSetAt(sources, parameter.fineIndex);
                       });
}

// Records are keyed by channel number here. Null means the list has no record for the channel, or
// its record offers no level sources; callers treat both alike.
const UsittLevelSourcesC* RecordSources(const UsittObjectListC& list, int channel)
{
    const UsittObjectC* record = list.FindByNumber(channel);
    return record != nullptr ? record->GetLevelSources() : nullptr;
}

// The fraction comes first so that the whole product is computed in double and no integer division
// cuts it off. Adding 0.5 before floor rounds halves up: 49.5 becomes 50, 49.4 becomes 49.
int RoundPercent(double fraction, int value)
{
    return static_cast<int>(std::floor(fraction * value * Usitt::PERCENT_FULL / Usitt::LEVEL_FULL + 0.5));
}

} // namespace

// ---- fixture matching ------------------------------------------------------------------

void UsittImporterC::CollectLibraryFixtureTypes(IShowDataC& show)
{
    // Starting from an empty list also drops the used marks and personality numbers that
    // MatchPersonality left on the candidates of an earlier import.
    m_candidates.clear();
    const FixtureDescListC* library = show.GetFixtureLibrary();
    if (library == nullptr)
        return;
    // The library file's types only: the current show's own types go with
    // it when the imported show replaces it, and a patch entry of one would
    // be left without its type.
    for (const auto& entry : library->LibraryDescs()) {
        if (entry.second->getType() == GenericDescC::FIXTURE_TYPE)
            m_candidates.push_back(
                UsittFixtureCandidateC::FromDescription(static_cast<const FixtureDescC&>(*entry.second)));
    }
    // Smallest footprint first; the stable sort keeps library order among types of equal
    // footprint, so the same library gives FindBestCandidate the same sequence.
    std::stable_sort(m_candidates.begin(), m_candidates.end(),
                     [](const UsittFixtureCandidateC& a, const UsittFixtureCandidateC& b) {
                         return a.footprint < b.footprint;
                     });
}

UsittFixtureCandidateC* UsittImporterC::MatchPersonality(const UsittWantedProfileC& profile, int personality)
{
    const UsittFixtureCandidateC* best = profile.FindBestCandidate(m_candidates);
    if (best == nullptr)
        return nullptr;
    // The search hands back a const pointer into m_candidates, so its distance from the start is
    // the index of the entry to modify. The pointer returned here points into the same vector and
    // is good only until CollectLibraryFixtureTypes rebuilds it.
    UsittFixtureCandidateC& candidate = m_candidates[static_cast<std::size_t>(best - m_candidates.data())];
    candidate.used = true;
    candidate.personality = personality;
    return &candidate;
}

// Parsed once, on the first call, and kept for the rest of the program, so callers may hold on to
// the reference. ScrollerFixtureType works the same way.
const CUUID& UsittImporterC::DimmerFixtureType()
{
    static const CUUID dimmer = CUUID::CUUIDFromText(PatchDefC::DEFAULT_FIXTURE_TYPE);
    return dimmer;
}

const CUUID& UsittImporterC::ScrollerFixtureType()
{
    static const CUUID scroller = CUUID::CUUIDFromText(SCROLLER_FIXTURE_TYPE);
    return scroller;
}

// Needs the matching to be finished, because only candidates marked by MatchPersonality get a map,
// and has to run before AddFixtureInstance, which looks its map up here.
void UsittImporterC::BuildFixtureMaps(IShowDataC& show)
{
    // Instances hold pointers to the maps, so they go before the maps they point to.
    m_instances.clear();
    m_maps.clear();
    const FixtureDescListC* library = show.GetFixtureLibrary();
    const IntMapC* types = show.GetParameterTypeTable();
    const auto add = [&](int number, const CUUID& identity) {
        // emplace keeps the entry already present when a number comes up twice. An identity the
        // library lacks still gets an entry, with a map that has no parameters.
        m_maps.emplace(number, UsittFixtureMapC::Build(number, FixtureOf(library, identity), types));
    };
    add(UsittFixtureMapC::DIMMER_MAP, DimmerFixtureType());
    int next = UsittFixtureMapC::DIMMER_MAP + 1;
    for (const UsittFixtureCandidateC& candidate : m_candidates) {
        if (!candidate.used)
            continue;
        add(candidate.personality, candidate.identity);
        next = std::max(next, candidate.personality + 1);
    }
    // One above the highest personality in use, so the scroller cannot collide with any of them:
    // personalities 3 and 7 give 8, and no used personality gives 1.
    m_scrollerMapNumber = next;
    add(m_scrollerMapNumber, ScrollerFixtureType());
}

// An unknown number answers with the dimmer's map. Null is left for the time before
// BuildFixtureMaps has filled the table.
const UsittFixtureMapC* UsittImporterC::FindFixtureMap(int number) const
{
    auto found = m_maps.find(number);
    if (found == m_maps.end())
        found = m_maps.find(UsittFixtureMapC::DIMMER_MAP);
    return found != m_maps.end() ? &found->second : nullptr;
}

// ---- patch and instances ---------------------------------------------------------------

bool UsittImporterC::AddPatchEntry(IShowDataC& show, int channel, const CUUID& fixtureType, int address, int count,
                                   const char* label)
{
    PatchCollectionC* patch = show.GetPatch();
    if (patch == nullptr || fixtureType.IsNull())
        return false;
    PatchDefC entry;
    entry.SetChannel(static_cast<std::uint32_t>(channel));
    entry.SetFixtureType(fixtureType);
    entry.SetLabel(label != nullptr ? label : "");
    // An address of 0 or less leaves the entry without one, which is how a channel without a
    // dimmer is patched. The end address is inclusive: address 10 with count 3 ends at 12, and a
    // count below 1 is taken as 1.
    if (address > 0) {
        entry.SetAddress(static_cast<std::uint32_t>(address));
        entry.SetEndAddress(static_cast<std::uint32_t>(address + std::max(count, 1) - 1));
    }
    return patch->AddEntry(entry);
}

// Resolves the map's offsets to source indexes once, so that later fills need only the indexes.
// BuildFixtureMaps must have run, and the instances need FreezeInstances once the last one is
// added.
void UsittImporterC::AddFixtureInstance(int mapNumber, int channel, int base, int remoteDimmerChannel,
                                        const std::vector<int>* slotTable)
{
    UsittFixtureInstanceC instance;
    instance.channel = channel;
    instance.map = FindFixtureMap(mapNumber);
    if (instance.map != nullptr) {
        // One entry per map parameter, in map order and also for parameters without a source,
        // because InstancesShareIntensity pairs the two lists by index.
        for (const UsittParameterMapC& parameterMap : instance.map->parameters) {
            UsittFixtureInstanceC::ParameterC parameter;
            parameter.coarseIndex = SourceIndex(parameterMap.coarseOffset, base, slotTable);
            parameter.fineIndex = SourceIndex(parameterMap.fineOffset, base, slotTable);
            instance.parameters.push_back(parameter);
        }
    }
    if (remoteDimmerChannel > 0) {
        instance.hasRemoteDimmer = true;
        // The remote dimmer is given directly as a channel from 1, so it bypasses base and slot
        // table.
        instance.remoteDimmer.coarseIndex = remoteDimmerChannel - 1;
    }
    m_instances.push_back(std::move(instance));
}

void UsittImporterC::FreezeInstances()
{
    // Orders the instances by channel; those on the same channel stay in the order they were
    // added.
    std::stable_sort(m_instances.begin(), m_instances.end(),
                     [](const UsittFixtureInstanceC& a, const UsittFixtureInstanceC& b) { return a.channel < b.channel; });
}

void UsittImporterC::PatchDimmersAndUsedChannels(IShowDataC& show, const std::vector<DimmerFeedC>& dimmers,
                                                 const std::vector<bool>& occupied, int channelLimit)
{
    // A channel beyond the end of the vector counts as free, so occupied may be shorter than the
    // channel range.
    const auto isOccupied = [&](int channel) {
        return channel < static_cast<int>(occupied.size()) && occupied[static_cast<std::size_t>(channel)];
    };
    // One element more than the limit, so that channel numbers index it directly and element 0
    // goes unused.
    std::vector<bool> instanced(static_cast<std::size_t>(std::max(channelLimit, 0)) + 1, false);
    // The index is the dimmer number and becomes the patch address, hence the start at 1. A
    // channel may feed several dimmers: if 3 and 7 both name channel 5, there are two patch
    // entries, at addresses 3 and 7, but a single instance.
    for (std::size_t dimmer = 1; dimmer < dimmers.size(); ++dimmer) {
        const int channel = dimmers[dimmer].channel;
        if (channel < 1 || channel > channelLimit || isOccupied(channel))
            continue;
        AddPatchEntry(show, channel, DimmerFixtureType(), static_cast<int>(dimmer), 1, dimmers[dimmer].label);
        if (!instanced[static_cast<std::size_t>(channel)])
            AddFixtureInstance(UsittFixtureMapC::DIMMER_MAP, channel, channel, 0);
        instanced[static_cast<std::size_t>(channel)] = true;
        // Takes the channel out of the second loop, which would otherwise patch it again without
        // an address and add a second instance.
        ClearChannelUse(channel);
    }
    // Channels whose use flag is still up have levels but no dimmer. They are patched without an
    // address so that their levels have a fixture to go to.
    for (int channel = 1; channel <= channelLimit && channel <= static_cast<int>(m_channelUse.size()); ++channel) {
        if (!m_channelUse[static_cast<std::size_t>(channel - 1)])
            continue;
        AddPatchEntry(show, channel, DimmerFixtureType(), 0, 1, "");
        AddFixtureInstance(UsittFixtureMapC::DIMMER_MAP, channel, channel, 0);
    }
    FreezeInstances();
}

// ---- levels ----------------------------------------------------------------------------------

void UsittImporterC::ClearChannelUse() { std::fill(m_channelUse.begin(), m_channelUse.end(), false); }

void UsittImporterC::ClearChannelUse(int channel)
{
    if (channel >= 1 && channel <= static_cast<int>(m_channelUse.size()))
        m_channelUse[static_cast<std::size_t>(channel - 1)] = false;
}

// A null list means the current level sources, shared by all instances; otherwise each instance
// reads the record with its own channel number. Every fill replaces the previous one, so code that
// needs the unscaled levels again has to refill.
void UsittImporterC::FillFrom(const UsittObjectListC* list, double scale)
{
    for (UsittFixtureInstanceC& instance : m_instances) {
        const UsittLevelSourcesC* sources = list != nullptr ? RecordSources(*list, instance.channel) : &m_levelSources;
        if (sources != nullptr)
            instance.Fill(*sources, scale);
        else
            instance.Clear();
    }
}

void UsittImporterC::FillInstances(double scale) { FillFrom(nullptr, scale); }

void UsittImporterC::FillInstancesFrom(const UsittObjectListC& list, double scale) { FillFrom(&list, scale); }

void UsittImporterC::WriteInstances(ChannelLevelListC& levels, int category)
{
    FillFrom(nullptr, 1.0);
    for (const UsittFixtureInstanceC& instance : m_instances)
        instance.WriteLevels(levels, category);
}

void UsittImporterC::WriteInstancesFrom(const UsittObjectListC& list, ChannelLevelListC& levels, int category)
{
    FillFrom(&list, 1.0);
    for (const UsittFixtureInstanceC& instance : m_instances)
        instance.WriteLevels(levels, category);
}

// Looks at the sources themselves rather than at the filled levels, so the result does not depend
// on which list or scale the instances were last filled with.
void UsittImporterC::MarkFrom(const UsittObjectListC* list, ChannelLevelListC& levels)
{
    for (const UsittFixtureInstanceC& instance : m_instances) {
        const UsittLevelSourcesC* sources = list != nullptr ? RecordSources(*list, instance.channel) : &m_levelSources;
        if (sources != nullptr && ReadsSetSource(instance, *sources))
            levels.FindChannel(instance.channel, true);
    }
}

void UsittImporterC::MarkSetChannels(ChannelLevelListC& levels) { MarkFrom(nullptr, levels); }

void UsittImporterC::MarkSetChannelsFrom(const UsittObjectListC& list, ChannelLevelListC& levels)
{
    MarkFrom(&list, levels);
}

void UsittImporterC::WritePresetAndGroup(IShowDataC& show, double number, const char* label,
                                         const UsittObjectListC* records)
{
    const char* text = label != nullptr ? label : "";
    if (PresetC* preset = show.FindPreset(number, true)) {
        preset->SetLabel(text);
        // Only the preset needs the fill. The group below is marked from the sources and comes out
        // the same when no preset could be had.
        FillFrom(records, 1.0);
        for (const UsittFixtureInstanceC& instance : m_instances)
            instance.WriteLevels(preset->GetLevels(), UsittFixtureInstanceC::ALL_CATEGORIES);
    }
    if (GroupC* group = show.FindGroup(number, true)) {
        group->SetLabel(text);
        MarkFrom(records, group->GetChannels());
    }
}

// Writes whatever the instances hold at the moment, so the caller must have filled them with the
// wanted list and scale first.
PresetC* UsittImporterC::MakeLevelPreset(IShowDataC& show, int numberHundredths, const char* label)
{
    PresetC* preset = show.FindPreset(Usitt::ShowNumberFromHundredths(numberHundredths), true);
    if (preset == nullptr)
        return nullptr;
    preset->SetLabel(label != nullptr ? label : "");
    for (const UsittFixtureInstanceC& instance : m_instances)
        instance.WriteLevels(preset->GetLevels(), UsittFixtureInstanceC::ALL_CATEGORIES);
    return preset;
}

// ---- effect steps ----------------------------------------------------------------------------

void UsittImporterC::SetStepPreset(EffectC& effect, double step, int numberHundredths, StepValueE value)
{
    LevelDataC level;
    level.SetSource(LevelDataC::REF_PRESET, UsittFixtureInstanceC::PresetReference(numberHundredths));
    effect.SetPointLevel(step, value == StepValueE::ONE ? STEP_VALUE_ONE : STEP_VALUE_TWO, level);
}

// Judges the levels as last filled and expects a fill at scale 1. Levels of 50 and 50 give true
// with value 50; 50 and 60, a reference, or any set parameter other than intensity give false.
// With nothing set it returns true and leaves value at -1, so callers must check both.
bool UsittImporterC::InstancesShareIntensity(int& value) const
{
    value = -1;
    const auto takes = [&value](const UsittLevelSourceC& level) {
        if (level.HasReference() || (value >= 0 && level.value != value))
            return false;
        value = level.value;
        return true;
    };
    for (const UsittFixtureInstanceC& instance : m_instances) {
        for (std::size_t i = 0; i < instance.parameters.size(); ++i) {
            // Parameters without a set level have no say; they neither break the match nor
            // contribute a value.
            const UsittLevelSourceC& level = instance.parameters[i].level;
            if (!level.set)
                continue;
            const bool intensity = instance.map != nullptr && i < instance.map->parameters.size() &&
                                   instance.map->parameters[i].Carries(UsittFixtureInstanceC::INTENSITY_TYPE);
            if (!intensity || !takes(level))
                return false;
        }
        // A remote dimmer counts as intensity without asking the map, but has to agree with the
        // same shared value.
        if (instance.hasRemoteDimmer && instance.remoteDimmer.level.set && !takes(instance.remoteDimmer.level))
            return false;
    }
    return true;
}

// Chooses the simplest form for a step: on and off percentages if one intensity level covers
// everything, otherwise up to two generated presets, one per nonzero scale. The instances are left
// filled with the last scale used.
void UsittImporterC::BuildStepValues(IShowDataC& show, EffectC& effect, double step, double high, double low,
                                     const char* label, const UsittObjectListC* list)
{
    // Unscaled first, since the comparison with full below concerns the recorded level and not the
    // step's high or low value.
    FillFrom(list, 1.0);
    int shared = -1;
    // A shared value of -1 means that no instance has a level, and such a step goes on to the
    // presets.
    if (InstancesShareIntensity(shared) && shared >= 0) {
        // Intensity alone, one level for all: plain percentages, or at full
        // the step's own on and off values.
        if (shared == Usitt::LEVEL_FULL)
            return;
        EffectStepC* target = effect.FindOrCreateStep(step, false, false);
        if (target == nullptr)
            return;
        // The step's scale is folded into the percentage: a shared level at half of full with high
        // 0.5 gives 25 percent of full. The off level is written only for a nonzero low.
        target->SetOnLevel(RoundPercent(high, shared));
        if (low != 0.0)
            target->SetOffLevel(RoundPercent(low, shared));
        return;
    }
    const char* text = label != nullptr ? label : "";
    char presetLabel[2 * Usitt::LABEL_LENGTH];
    if (high != 0.0) {
        // The number is taken before the preset is made and stays used up even if making it fails,
        // so numbers are not handed out twice.
        const int number = NextGeneratedNumber();
        FillFrom(list, high);
        // The Hi mark is needed only when a Lo preset will stand beside it.
        if (low == 0.0)
            std::snprintf(presetLabel, sizeof presetLabel, "(%s)", text);
        else
            std::snprintf(presetLabel, sizeof presetLabel, "(%s %s)", text, Usitt::ImportText(TEXT_HI));
        if (MakeLevelPreset(show, number, presetLabel) != nullptr)
            SetStepPreset(effect, step, number, StepValueE::ONE);
    }
    if (low != 0.0) {
        const int number = NextGeneratedNumber();
        // The instances still hold the high levels here; refilling from the sources scales the
        // original values instead of scaling twice.
        FillFrom(list, low);
        std::snprintf(presetLabel, sizeof presetLabel, "(%s %s)", text, Usitt::ImportText(TEXT_LO));
        if (MakeLevelPreset(show, number, presetLabel) != nullptr)
            SetStepPreset(effect, step, number, StepValueE::TWO);
    }
}

// With a preset given, the step refers to it directly and only a nonzero low needs a generated
// preset. With presetHundredths 0, both values are built from the current level sources.
void UsittImporterC::BuildEffectStepLevels(IShowDataC& show, EffectC& effect, double step, double high, double low,
                                           const char* label, int presetHundredths)
{
    if (presetHundredths != 0) {
        SetStepPreset(effect, step, presetHundredths, StepValueE::ONE);
        // The channels are marked apart from the preset reference, and before the early return, so
        // that a step without a low value gets them too.
        if (EffectStepC* target = effect.FindOrCreateStep(step, false, false))
            MarkSetChannels(target->Channels());
        if (low == 0.0)
            return;
        const int number = NextGeneratedNumber();
        FillInstances(low);
        char presetLabel[2 * Usitt::LABEL_LENGTH];
        std::snprintf(presetLabel, sizeof presetLabel, "(%s %s)", label != nullptr ? label : "",
                      Usitt::ImportText(TEXT_LO));
        if (MakeLevelPreset(show, number, presetLabel) != nullptr)
            SetStepPreset(effect, step, number, StepValueE::TWO);
        return;
    }
    BuildStepValues(show, effect, step, high, low, label, nullptr);
    // Runs whichever form BuildStepValues chose, also when it returned early and left the step's
    // own levels alone.
    if (EffectStepC* target = effect.FindOrCreateStep(step, false, false))
        MarkSetChannels(target->Channels());
}

void UsittImporterC::BuildEffectStepLevelsFrom(IShowDataC& show, EffectC& effect, double step,
                                               const UsittObjectListC& list, double high, double low,
                                               const char* label)
{
    BuildStepValues(show, effect, step, high, low, label, &list);
    if (EffectStepC* target = effect.FindOrCreateStep(step, false, false))
        MarkSetChannelsFrom(list, target->Channels());
}

// Stores a level for a channel and marks it set, which makes a level of 0 differ from no level. A
// channel without a source entry is ignored.
void UsittImporterC::SetLevelSource(int channel, int value, int part, int referenceNumber, ReferenceE reference,
                                    PartsE parts)
{
    UsittLevelSourceC* source = LevelSource(channel);
    if (source == nullptr)
        return;
    *source = UsittLevelSourceC();
    // A reference number of 0 means none. Others are scaled to hundredths, so 12 is stored as
    // 1200; the level value is kept beside the reference.
    if (referenceNumber != 0) {
        if (reference == ReferenceE::PRESET)
            source->presetRef = referenceNumber * REFERENCE_SCALE;
        else if (reference == ReferenceE::PALETTE)
            source->paletteRef = referenceNumber * REFERENCE_SCALE;
    }
    source->value = value;
    if (parts == PartsE::WITH)
        source->part = part;
    source->set = true;
}
