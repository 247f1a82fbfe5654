/*
 * Turns the records collected by the importer into show objects in two phases. The dimmer table
 * first becomes fixture types, patched channels and one slot map per channel, and the types are
 * matched against the library. The patch, cues, groups, submasters and effects are then written,
 * their levels passing through MakeLevelRecords, which uses the channel maps to turn attribute
 * levels into slot levels. Build fixes the order, since later stages read members filled by
 * earlier ones and depend on flags and references edited in the importer's own lists.
 */
#include "ImportExport/Usitt/UsittSolmarisBuilderC.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "ImportExport/Usitt/UsittCueBuilding.h"
#include "ImportExport/Usitt/UsittLabels.h"
#include "ImportExport/Usitt/UsittSolmarisImporterC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Core/TObjectId.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/PartListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Cues/TargetEffectListC.h"
#include "ShowDataObjects/Cues/TargetPartC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"
#include "ShowDataObjects/Objects/GroupC.h"
#include "ShowDataObjects/Objects/PresetC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"

namespace {

constexpr double BUILT_CUE_LIST = 1.0;
// Stands for the cue itself rather than one of its numbered parts, both in the cue's TObjectId and
// in GetPartTiming.
constexpr double BUILT_PART_UNSET = -1.0;
constexpr double BUILT_HUNDREDTHS_PER_UNIT = 100.0;
constexpr double BUILT_PERCENT = 100.0;
constexpr int BUILT_INTENSITY = 1;
constexpr int ALL_CATEGORIES = 0;
constexpr int BASE_SLOT = 1;
constexpr int NO_REMOTE_DIMMER = 0;

// "$PATCHXTRA" flag word: bit 3 starts a fixture type, bit 4 completes it.
constexpr std::int32_t FLAG_TYPE_START = 0x08;
constexpr std::int32_t FLAG_TYPE_END = 0x10;
constexpr int ATTRIBUTE_SCROLLER = 2;
// An attribute at offset 0 that the matching leaves out.
constexpr int ATTRIBUTE_NOT_MATCHED_FIRST = 20;

// The role an attribute code takes in a wanted profile; 0 for none.
int RoleOf(int attribute)
{
    // Roles count from 1 so that 0 can mean none. DescribeType subtracts 1 to index its array, so
    // code 5 with role 12 lands in roles[11].
    static constexpr std::pair<int, int> ROLES[] = {{1, 1},   {3, 2},   {4, 3},   {5, 12},  {6, 11},  {11, 6},
                                                    {12, 5},  {13, 4},  {14, 7},  {15, 8},  {16, 9},  {53, 10}};
    for (const auto& [code, role] : ROLES)
        if (code == attribute)
            return role;
    return 0;
}

void SetTiming(PartTimingC& timing, const UsittSolmarisTimesC& times)
{
    Usitt::SetPartTiming(timing, times.upTime, times.upDelay, times.downTime, times.downDelay);
}


} // namespace

UsittSolmarisBuilderC::UsittSolmarisBuilderC(UsittSolmarisImporterC& importer) : m_importer(importer) {}

std::array<std::int32_t, UsittSolmarisBuilderC::OFFSET_COUNT> UsittSolmarisBuilderC::MakeNoAttributes()
{
    std::array<std::int32_t, OFFSET_COUNT> attributes{};
    attributes.fill(UsittSolmarisImporterC::NO_ATTRIBUTE);
    return attributes;
}

std::array<std::int16_t, UsittSolmarisBuilderC::ATTRIBUTE_COUNT> UsittSolmarisBuilderC::MakeNoSlots()
{
    // Slot 0 is a real slot, so a zero-filled array would place every attribute there; NO_SLOT is
    // what BuildChannelMaps and MakeLevelRecords test for.
    std::array<std::int16_t, ATTRIBUTE_COUNT> slots{};
    slots.fill(NO_SLOT);
    return slots;
}

void UsittSolmarisBuilderC::Build(IShowDataC& show)
{
    m_importer.GetCues().Freeze();
    m_importer.GetGroups().Freeze();
    for (int page = UsittSolmarisSubC::PAGE_FIRST; page <= UsittSolmarisSubC::PAGE_LAST; ++page)
        m_importer.GetSubs(page).Freeze();
    m_importer.GetEffects().Freeze();

    // The order matters: the first call fills m_types and m_scrollers, the second reads
    // m_scrollers to fill m_patched, and the third combines m_patched with m_types into m_maps.
    BuildFixtureTypes();
    BuildPatchedChannels();
    BuildChannelMaps();
    m_importer.CollectLibraryFixtureTypes(show);
    MatchFixtureTypes();

    // A step counts once for a low level above 0 and once for a high level above 0, so a step from
    // 20 to 80 adds 2 and one from 0 to 100 adds 1. The total sizes the block of generated numbers
    // and must be known before anything is built.
    int effectLevels = 0;
    for (int i = 0; const auto* effect = static_cast<const UsittSolmarisEffectC*>(m_importer.GetEffects().At(i)); ++i)
        for (const auto& step : effect->steps)
            effectLevels += (step->low > 0 ? 1 : 0) + (step->high > 0 ? 1 : 0);
    m_importer.SetGeneratedNumber(GeneratedNumberStart(effectLevels));

    // The show is a new root of its own: nothing of it needs clearing.
    BuildPatch(show);
    // Must come before BuildCues, because MakeLevelRecords copies the move flags into the records
    // it writes.
    MarkCueMoves();
    BuildCues(show);
    BuildGroups(show);
    BuildSubmasters(show);
    // Must come before BuildEffects, so that the step levels hold plain values by the time
    // BuildStep turns them into records.
    ResolveStepReferences();
    BuildEffects(show);
}

// Walks the dimmers in order with at most one type open. A start flag opens a type, the following
// dimmers add one offset each, and an end flag closes it; both flags on one record make a complete
// type of a single offset.
void UsittSolmarisBuilderC::BuildFixtureTypes()
{
    m_types.clear();
    const int last = m_importer.GetDimmerTableLast();
    m_scrollers.assign(static_cast<std::size_t>(last) + 1, false);
    FixtureTypeC* open = nullptr;
    int first = 0;
    for (int dimmer = 1; dimmer <= last; ++dimmer) {
        const UsittSolmarisImporterC::DimmerC& record = m_importer.GetDimmer(dimmer);
        const int number = record.extra[0];
        const bool starts = (record.flags & FLAG_TYPE_START) != 0;
        const bool ends = (record.flags & FLAG_TYPE_END) != 0;
        if (starts) {
            // This comes before the duplicate check, so a start with the same number as the
            // uncompleted type replaces it. A number still present after this keeps its first
            // definition, and the dimmers of the repeat are not added to it.
            if (open != nullptr)
                m_types.erase(open->number); // never completed
            open = nullptr;
            if (m_types.count(number) != 0)
                continue;
            FixtureTypeC& type = m_types[number];
            type.number = number;
            type.attributes[0] = record.attribute;
            type.offsetCount = 1;
            first = dimmer;
            type.complete = ends;
            if (!ends)
                open = &type;
        } else if (open != nullptr) {
            // The offset is the distance from the starting dimmer: with a start at 101, dimmer 103
            // is offset 2 and raises offsetCount to 3. Offsets past the array are dropped, yet an
            // end flag there still closes the type.
            const int offset = dimmer - first;
            if (offset < OFFSET_COUNT) {
                open->attributes[static_cast<std::size_t>(offset)] = record.attribute;
                open->offsetCount = std::max(open->offsetCount, offset + 1);
            }
            if (ends) {
                open->complete = true;
                open = nullptr;
            }
        } else if (!ends && number == 0 && record.attribute == ATTRIBUTE_SCROLLER) {
            m_scrollers[static_cast<std::size_t>(dimmer)] = true;
        }
    }
}

void UsittSolmarisBuilderC::BuildPatchedChannels()
{
    m_patched.clear();
    const int last = m_importer.GetDimmerTableLast();
    for (int dimmer = 1; dimmer <= last; ++dimmer) {
        const UsittSolmarisImporterC::DimmerC& record = m_importer.GetDimmer(dimmer);
        const int number = record.extra[0];
        // A fixture is patched once, at its first dimmer, so the other dimmers of a typed fixture
        // are passed over even when they carry a channel. Dimmers with type number 0 each count by
        // themselves.
        if (record.channel < 1 || (number != 0 && (record.flags & FLAG_TYPE_START) == 0))
            continue;
        m_patched.push_back({record.channel, dimmer, number, m_scrollers[static_cast<std::size_t>(dimmer)]});
    }
    // The stable sort keeps dimmers of the same channel in ascending dimmer order, which settles
    // which entry is applied last in BuildChannelMaps.
    std::stable_sort(m_patched.begin(), m_patched.end(),
                     [](const PatchedChannelC& a, const PatchedChannelC& b) { return a.channel < b.channel; });
}

// Merges all patched entries of a channel into one map from attribute to slot. Where two entries
// give the same attribute, the later one's offset stays. An entry whose type number is 0 or
// unknown only marks the map as plain.
void UsittSolmarisBuilderC::BuildChannelMaps()
{
    m_maps.clear();
    for (const PatchedChannelC& patched : m_patched) {
        ChannelMapC& map = m_maps[patched.channel];
        map.channel = patched.channel;
        const auto type = m_types.find(patched.type);
        if (patched.type == 0 || type == m_types.end()) {
            map.plain = true;
            continue;
        }
        map.type = patched.type;
        for (int offset = 0; offset < type->second.offsetCount; ++offset) {
            const int attribute = type->second.attributes[static_cast<std::size_t>(offset)];
            // Negative codes have no place in the slots array, and codes past its end would write
            // outside it. Neither raises highestSlot.
            if (attribute < 0 || attribute >= ATTRIBUTE_COUNT)
                continue;
            map.slots[static_cast<std::size_t>(attribute)] = static_cast<std::int16_t>(offset);
            map.highestSlot = std::max(map.highestSlot, offset);
        }
    }
    // Needs a second pass, since a typed entry following a plain one may still supply intensity.
    // If none did, the plain dimmer gets a slot above the highest: with highestSlot at 5,
    // intensity goes to slot 6.
    for (auto& [channel, map] : m_maps) {
        if (map.plain && map.slots[BUILT_INTENSITY] == NO_SLOT) {
            ++map.highestSlot;
            map.slots[BUILT_INTENSITY] = static_cast<std::int16_t>(map.highestSlot);
        }
    }
}

const UsittSolmarisBuilderC::ChannelMapC* UsittSolmarisBuilderC::FindChannelMap(int channel) const
{
    const auto found = m_maps.find(channel);
    return found != m_maps.end() ? &found->second : nullptr;
}

// Describes a type by its offsets for the library matching. With attributes 1, -1, 3, offset 0
// takes role 1 with offset 1 as its fine slot, offset 1 is skipped, and offset 2 takes role 2. If
// an attribute occurs twice, its role ends at the later offset.
UsittWantedProfileC UsittSolmarisBuilderC::DescribeType(const FixtureTypeC& type) const
{
    UsittWantedProfileC profile;
    profile.extendedRoles = true;
    profile.slotCount = type.offsetCount;
    for (int offset = 0; offset < type.offsetCount; ++offset) {
        const int attribute = type.attributes[static_cast<std::size_t>(offset)];
        if (attribute < 0 || (offset == 0 && attribute == ATTRIBUTE_NOT_MATCHED_FIRST))
            continue;
        profile.slotUsed[static_cast<std::size_t>(offset)] = true;
        const int next = offset + 1;
        if (next < type.offsetCount && type.attributes[static_cast<std::size_t>(next)] < 0)
            profile.fineSlot[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(next);
        if (const int role = RoleOf(attribute); role > 0)
            profile.roles[static_cast<std::size_t>(role - 1)] = offset;
    }
    return profile;
}

void UsittSolmarisBuilderC::MatchFixtureTypes()
{
    for (auto& [number, type] : m_types)
        type.match = m_importer.MatchPersonality(DescribeType(type), number);
}

// Picks the first generated number so that the block ends near the ceiling. The room is the level
// count times 10/9 in whole numbers, so 90 levels reserve 100. The start is rounded down to a
// block boundary plus 1, and falls back to 1 when the room reaches the limit.
int UsittSolmarisBuilderC::GeneratedNumberStart(int effectLevels)
{
    const int room = effectLevels * 10 / 9;
    if (room >= GENERATED_LIMIT)
        return 1;
    return (GENERATED_CEILING - room) / GENERATED_BLOCK * GENERATED_BLOCK + 1;
}

void UsittSolmarisBuilderC::BuildPatch(IShowDataC& show)
{
    m_importer.BuildFixtureMaps(show);
    for (const PatchedChannelC& patched : m_patched) {
        // An entry without a matched library type stays a single dimmer or scroller at its first
        // address; a match replaces both the type and the count, with a footprint below 1 raised
        // to 1.
        CUUID fixtureType =
            patched.scroller ? UsittImporterC::ScrollerFixtureType() : UsittImporterC::DimmerFixtureType();
        int count = 1;
        const auto type = m_types.find(patched.type);
        if (patched.type != 0 && type != m_types.end() && type->second.match != nullptr) {
            fixtureType = type->second.match->identity;
            count = std::max(type->second.match->footprint, 1);
        }
        m_importer.AddPatchEntry(show, patched.channel, fixtureType, patched.firstDimmer, count, "");
    }
    // Patch entries follow m_patched, but instances follow m_maps: a channel on three separate
    // dimmers is patched three times and gets one instance.
    for (const auto& [channel, map] : m_maps)
        m_importer.AddFixtureInstance(map.type, channel, BASE_SLOT, NO_REMOTE_DIMMER);
    m_importer.FreezeInstances();
}

// Clears the move flag of entries that repeat the cue just before. For an attribute at 50, 50 and
// 70 in three cues, only the second loses its flag. The first cue, and entries the previous cue
// lacks, keep theirs.
void UsittSolmarisBuilderC::MarkCueMoves()
{
    UsittObjectListC& cues = m_importer.GetCues();
    cues.Freeze();
    const UsittSolmarisCueC* previous = nullptr;
    for (int i = 0; auto* cue = static_cast<UsittSolmarisCueC*>(cues.At(i)); ++i) {
        if (previous != nullptr) {
            for (UsittSolmarisLevelC& entry : cue->levels.Entries()) {
                const UsittSolmarisLevelC* before = previous->levels.Find(entry.channel, entry.attribute);
                if (before != nullptr && before->value == entry.value && before->reference == entry.reference)
                    entry.move = false;
            }
        }
        previous = cue;
    }
}

// Replaces group references in effect steps by the level the group holds for the same channel and
// attribute. Only one step is followed: a missing group, a missing entry or an entry that is
// itself a reference gives 0.
void UsittSolmarisBuilderC::ResolveStepReferences()
{
    UsittObjectListC& groups = m_importer.GetGroups();
    groups.Freeze();
    groups.BuildIndex();
    for (int i = 0; auto* effect = static_cast<UsittSolmarisEffectC*>(m_importer.GetEffects().At(i)); ++i) {
        for (auto& step : effect->steps) {
            for (UsittSolmarisLevelC& entry : step->levels.Entries()) {
                if (!entry.reference)
                    continue;
                // References count whole groups while group numbers are in tenths, so a reference
                // to 12 looks up 120. The 64-bit product cannot overflow, and one too large for
                // the lookup counts as a missing group.
                const std::int64_t tenths = static_cast<std::int64_t>(entry.value) * 10;
                const auto* group = tenths <= INT32_MAX
                                        ? static_cast<const UsittSolmarisGroupC*>(groups.FindByNumber(static_cast<int>(tenths)))
                                        : nullptr;
                const UsittSolmarisLevelC* source =
                    group != nullptr ? group->levels.Find(entry.channel, entry.attribute) : nullptr;
                entry.value = source != nullptr && !source->reference ? source->value : 0;
                entry.reference = false;
            }
        }
    }
}

void UsittSolmarisBuilderC::MakeLevelRecords(const UsittSolmarisLevelsC& levels, UsittObjectListC& records) const
{
    records.Clear();
    LevelRecordC* record = nullptr;
    const ChannelMapC* map = nullptr;
    for (const UsittSolmarisLevelC& entry : levels.Entries()) {
        // A new record starts whenever the channel changes, so the entries of one channel must lie
        // next to each other or it would get several records. Map and record are set together, so
        // a map that is not null implies a valid record.
        if (map == nullptr || map->channel != entry.channel) {
            map = FindChannelMap(entry.channel);
            if (map == nullptr)
                continue; // a channel without a map keeps no levels
            auto made = std::make_unique<LevelRecordC>(entry.channel, map->highestSlot + 1);
            record = made.get();
            records.Push(std::move(made));
        }
        const int slot = map->slots[static_cast<std::size_t>(entry.attribute)];
        // Slots count from 0 in the map but sources from 1, so slot 0 is source 1. An attribute
        // the channel has no slot for is left out.
        UsittLevelSourceC* source = slot != NO_SLOT ? record->Sources().Find(slot + 1) : nullptr;
        if (source == nullptr)
            continue;
        // Preset references are in hundredths: group 12 becomes 1200, the preset that BuildGroups
        // writes as 12. The product is formed in 64 bits and capped at the 32-bit limit.
        if (entry.reference)
            source->presetRef = static_cast<std::int32_t>(std::min<std::int64_t>(
                static_cast<std::int64_t>(entry.value) * static_cast<std::int64_t>(BUILT_HUNDREDTHS_PER_UNIT), INT32_MAX));
        else
            source->value = entry.value;
        source->part = entry.part;
        source->set = entry.move;
    }
    records.Freeze();
    records.BuildIndex();
}

void UsittSolmarisBuilderC::BuildCues(IShowDataC& show)
{
    UsittObjectListC& cues = m_importer.GetCues();
    for (int i = 0; const auto* cue = static_cast<const UsittSolmarisCueC*>(cues.At(i)); ++i)
        BuildCue(show, *cue);
    Usitt::FinishMainCueList(show, "Halvern");
}

void UsittSolmarisBuilderC::BuildCue(IShowDataC& show, const UsittSolmarisCueC& object)
{
    TargetC* cue = show.FindCue(TObjectId(Usitt::ShowNumberFromTenths(object.number), BUILT_CUE_LIST, BUILT_PART_UNSET), true);
    if (cue == nullptr)
        return;
    cue->SetBasePartMode(TargetPartC::MODE_NORMAL);
    cue->SetLabel(object.label.data());
    Usitt::SetLinkAndFollow(*cue, object.link, object.followMs);
    // The cue's own timing comes from its first part, even when the parts are also written
    // separately below.
    if (!object.parts.empty())
        SetTiming(cue->GetPartTiming(BUILT_PART_UNSET), object.parts.front().times);
    const bool withParts = object.parts.size() > 1;
    if (withParts)
        cue->SetPartsEnabled(true);
    for (const UsittSolmarisPartC& record : object.parts) {
        const double effect = Usitt::ShowNumberFromUnits(record.effect);
        // Effects of all parts are attached to the cue as a whole, with or without separate parts.
        // Their content is filled in later, by BuildEffects.
        if (record.effect > 0 && show.FindEffect(effect, true) != nullptr)
            cue->GetEffectEntries().FindOrCreate(effect, true);
        if (!withParts)
            continue;
        if (TargetPartC* part = cue->GetParts().FindOrCreate(record.number, true)) {
            SetTiming(part->GetTiming(), record.times);
            cue->SetPartLabel(record.label.data(), record.number);
        }
    }
    UsittObjectListC records;
    MakeLevelRecords(object.levels, records);
    m_importer.WriteInstancesFrom(records, cue->GetLevels(), ALL_CATEGORIES);
}

void UsittSolmarisBuilderC::BuildGroups(IShowDataC& show)
{
    UsittObjectListC& groups = m_importer.GetGroups();
    for (int i = 0; const auto* object = static_cast<const UsittSolmarisGroupC*>(groups.At(i)); ++i) {
        const double number = Usitt::ShowNumberFromTenths(object->number);
        UsittObjectListC records;
        MakeLevelRecords(object->levels, records);
        m_importer.WritePresetAndGroup(show, number, object->label.data(), &records);
    }
}

void UsittSolmarisBuilderC::BuildSubmasters(IShowDataC& show)
{
    char label[2 * Usitt::LABEL_LENGTH];
    // Submasters are numbered through all pages without gaps for pages: with 24 on the first page,
    // the first of the next becomes 25. The number advances even when one cannot be made, so the
    // rest keep their places.
    double running = 1.0;
    for (int page = UsittSolmarisSubC::PAGE_FIRST; page <= UsittSolmarisSubC::PAGE_LAST; ++page) {
        UsittObjectListC& subs = m_importer.GetSubs(page);
        for (int i = 0; const auto* object = static_cast<const UsittSolmarisSubC*>(subs.At(i)); ++i) {
            SubMasterC* submaster = show.FindSubMaster(running, true);
            running += 1.0;
            if (submaster == nullptr)
                continue;
            // The running number hides where a submaster came from, so the label is made from its
            // old number and page as well as its own text; hence the buffer of twice the usual
            // length.
            Usitt::MakeSubLabel(label, static_cast<int>(sizeof label), object->number, object->page,
                                object->label.data(), Usitt::LabelOrigin::OBJECT);
            submaster->SetLabel(label);
            submaster->SetUpTime(object->times.upTime);
            submaster->SetDownTime(object->times.downTime);
            UsittObjectListC records;
            MakeLevelRecords(object->levels, records);
            m_importer.WriteInstancesFrom(records, submaster->GetLevels(), ALL_CATEGORIES);
            if (object->inhibitive)
                submaster->SetInhibitive(true);
        }
    }
}

void UsittSolmarisBuilderC::BuildEffects(IShowDataC& show)
{
    UsittObjectListC& effects = m_importer.GetEffects();
    for (int i = 0; const auto* object = static_cast<const UsittSolmarisEffectC*>(effects.At(i)); ++i) {
        if (object->number >= FIRST_TEMPLATE_EFFECT)
            continue; // would land on one of the show's templates
        EffectC* effect = show.FindEffect(Usitt::ShowNumberFromUnits(object->number), true);
        if (effect == nullptr)
            continue;
        effect->SetType(EffectC::TYPE_STEP_BASED);
        effect->SetLabel(object->label.data());
        effect->SetBounce(object->bounce);
        effect->SetBuild(object->build);
        effect->SetReverse(object->reverse);
        effect->SetRandomGroup(object->random);
        for (const auto& step : object->steps)
            BuildStep(show, *effect, object->number, *step);
    }
}

// Writes the step's times and levels, then its channels. SetOnLevel and SetOffLevel take the
// levels as stored, while BuildEffectStepLevelsFrom takes them divided by 100, so a high of 75 is
// passed as 0.75.
void UsittSolmarisBuilderC::BuildStep(IShowDataC& show, EffectC& effect, int effectNumber,
                                      const UsittSolmarisStepC& object)
{
    EffectStepC* step = effect.FindOrCreateStep(object.number, true, false);
    if (step == nullptr)
        return;
    step->SetStepTime(object.time);
    step->SetOnTime(object.in);
    step->SetOnDwell(object.dwell);
    step->SetOffTime(object.out);
    step->SetOnLevel(object.high);
    step->SetOffLevel(object.low);

    char label[Usitt::LABEL_LENGTH];
    Usitt::MakeEffectStepLabel(label, static_cast<int>(sizeof label), effectNumber, object.number);
    UsittObjectListC records;
    MakeLevelRecords(object.levels, records);
    m_importer.BuildEffectStepLevelsFrom(show, effect, object.number, records, object.high / BUILT_PERCENT,
                                         object.low / BUILT_PERCENT, label);
}
