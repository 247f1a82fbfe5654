// Building the show from the Quintaros records: effects renumbered into the
// console's range, group references resolved, the patch, cue list 1, the
// groups (with their presets and, when referred to, palettes), the
// submasters, the effects and the imported time-code list.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <utility>

#include "ImportExport/Usitt/UsittCueBuilding.h"
#include "ImportExport/Usitt/UsittLabels.h"
#include "ImportExport/Usitt/UsittFixtureMapC.h"
#include "ImportExport/Usitt/UsittGeneratedNumbers.h"
#include "ImportExport/Usitt/UsittLevelSourcesC.h"
#include "ImportExport/Usitt/UsittQuintarosImporterC.h"
#include "ImportExport/Usitt/UsittShowControl.h"
#include "ImportExport/Usitt/UsittStandardImporterC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Core/TObjectId.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/PartListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Cues/TargetEffectListC.h"
#include "ShowDataObjects/Cues/TargetPartC.h"
#include "ShowDataObjects/Cues/TargetRefC.h"
#include "ShowDataObjects/Cues/TargetRefListC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"
#include "ShowDataObjects/Objects/EventListC.h"
#include "ShowDataObjects/Objects/GroupC.h"
#include "ShowDataObjects/Objects/PaletteC.h"
#include "ShowDataObjects/Objects/PresetC.h"
#include "ShowDataObjects/Objects/ShowEventC.h"
#include "ShowDataObjects/Objects/ShowEventListC.h"
#include "ShowDataObjects/Objects/ShowEventTime.h"
#include "ShowDataObjects/Objects/SubMasterC.h"

namespace {

// BuildEffect hands the flags word on to MakeStepEffect just as the reader filled it, so the bit
// given to a letter must agree on both sides. A changed layout stops the build here instead of
// switching on the wrong effect attributes.
static_assert(Usitt::KeepsEffectLetters<UsittQelEffectC>(), "the effect letters keep one layout");

constexpr double QEL_CUE_LIST = 1.0;
// Stands in the part position of an object id, and in the timing and rate calls on a cue, when the
// cue itself is meant and not one of its parts.
constexpr double QEL_NO_PART = -1.0;
constexpr double QEL_SHOW_CONTROL_LIST = 1.0;
constexpr int QEL_EFFECT_LAST = 900;      // effects above do not fit the console
constexpr int QEL_EFFECT_NUMBERS = 1000;  // the used-number table: 0 to 999
constexpr int QEL_EFFECT_BLOCK = 100;
constexpr int QEL_EFFECT_BLOCK_LAST = 800; // the last block start tried
// The length of a chain counts the group it starts from. At this length the walk ends with level
// 0, as it does for a loop.
constexpr int QEL_CHAIN_MAX = 1000;       // groups followed along one reference chain
// Group 12 is passed on as 1200.
constexpr int QEL_REFERENCE_SCALE = 100;  // references name the group in hundredths
// Takes the place of a time in milliseconds when the fade is run by hand; being negative, it
// cannot be mistaken for a real time.
constexpr int QEL_MANUAL_TIME = -3;
constexpr int QEL_PALETTE_KINDS = 4;
constexpr int QEL_SUB_ACTION_BUMP = 3;
constexpr int QEL_UNIVERSE_SIZE = 512;
// Given to WriteInstances for cues and submasters, where a palette gives its own kind, 1 to 4,
// instead.
constexpr int QEL_ALL_CATEGORIES = 0;
constexpr int QEL_GROUP_MAX = 0xFFFF; // group references are 16-bit
// Cues are read in hundredths. Numbers go into the show as the other
// importers and the level references give them: in whole units.

} // namespace

// The four preparing steps fill what the build steps read: new effect numbers for the cues,
// resolved group levels for whatever refers to a group, and matched library types for the patch.
// Moving a build step ahead of its preparation would make it work from empty tables or unset
// numbers.
bool UsittQuintarosImporterC::Apply(IShowDataC& show)
{
    // The show is a new root of its own: nothing of it needs clearing.
    for (UsittObjectListC* list : ObjectLists(*this))
        list->Freeze();
    // Cues name effects by the number they were read under, and ImportedEffectNumber translates it
    // through newNumber, so this has to be done before BuildCues.
    RenumberEffects();
    ResolveGroupReferences();
    MatchPersonalities(show);
    // The start depends on the effects' step levels alone, so it can be fixed before anything is
    // built.
    StartGeneratedNumbers();
    BuildPatch(show);
    BuildCues(show);
    BuildGroups(show);
    BuildSubmasters(show);
    // By now BuildGroups has turned the moves of the referenced groups into plain levels.
    // BuildEffect copes with both forms, since it resolves the references that are still there.
    BuildEffects(show);
    BuildTimeCode(show);
    return true;
}

// ---- effect numbers ---------------------------------------------------------------

void UsittQuintarosImporterC::RenumberEffects()
{
    std::vector<UsittQelEffectC*> effects;
    for (int i = 0; UsittObjectC* object = m_effects.At(i); ++i)
        effects.push_back(static_cast<UsittQelEffectC*>(object));
    // The two bounds start crossed, lowest at 1000 and highest at 0, and move only for effects
    // above 900. A highest still at 0 therefore means that nothing needs a new number.
    int lowest = QEL_EFFECT_NUMBERS;
    int highest = 0;
    std::vector<bool> used(QEL_EFFECT_NUMBERS, false);
    for (UsittQelEffectC* effect : effects) {
        // An effect keeps its own number unless a place is found below. One left above 900 is
        // skipped by BuildEffects, and ImportedEffectNumber gives 0 for it.
        effect->newNumber = effect->number;
        if (effect->number > QEL_EFFECT_LAST) {
            lowest = std::min(lowest, effect->number);
            highest = std::max(highest, effect->number);
        }
        // Numbers past 999 count in the bounds above but have no entry in the table, so this test
        // also keeps the index inside it.
        if (effect->number >= 0 && effect->number < QEL_EFFECT_NUMBERS)
            used[static_cast<std::size_t>(effect->number)] = true;
    }
    if (highest == 0)
        return;
    // Only 901 to 999 can move: the table knows no higher number.
    const auto movable = [](const UsittQelEffectC* effect) {
        return effect->number > QEL_EFFECT_LAST && effect->number < QEL_EFFECT_NUMBERS;
    };
    // Moves the effects into one block of a hundred and keeps their last two digits: with start
    // 300, effect 925 becomes 325. The highest target is 899, inside the table.
    const auto moveInto = [&](int start) {
        for (UsittQelEffectC* effect : effects) {
            if (!movable(effect) || effect->number < lowest)
                continue;
            const int target = start + effect->number % QEL_EFFECT_BLOCK;
            // The place is taken, for instance by an earlier effect of the same number. This one
            // then keeps its old number and is not built.
            if (used[static_cast<std::size_t>(target)])
                continue;
            used[static_cast<std::size_t>(target)] = true;
            effect->newNumber = target;
        }
    };
    // Both ends are included.
    const auto allFree = [&](int from, int to) {
        for (int n = from; n <= to; ++n)
            if (used[static_cast<std::size_t>(n)])
                return false;
        return true;
    };
    // All the high effects lie in one block of a hundred, so they can move together and keep their
    // last two digits. Otherwise, say with 950 and 1200, they are placed one by one further down.
    if (lowest / QEL_EFFECT_BLOCK == highest / QEL_EFFECT_BLOCK && lowest % QEL_EFFECT_BLOCK != 0) {
        const int a = lowest % QEL_EFFECT_BLOCK;
        const int b = highest % QEL_EFFECT_BLOCK;
        // First choice is a block with nothing in it at all. With effects 1, 2 and 905, block 0 is
        // in use and block 100 is empty, so 905 becomes 105.
        for (int start = 0; start <= QEL_EFFECT_BLOCK_LAST; start += QEL_EFFECT_BLOCK) {
            if (allFree(start, start + QEL_EFFECT_BLOCK - 1)) {
                moveInto(start);
                return;
            }
        }
        // Second choice is a block that is in use but free over the span needed. For 905 to 912
        // that span is 5 to 12 of the block, so an effect 3 in block 0 is no obstacle.
        for (int start = 0; start <= QEL_EFFECT_BLOCK_LAST; start += QEL_EFFECT_BLOCK) {
            if (allFree(start + a, start + b)) {
                moveInto(start);
                return;
            }
        }
        // No block has room. The effects keep their numbers above 900 and are left out of the
        // show.
        return;
    }
    // Each movable effect takes the lowest free number, in list order. With 1, 2 and 4 in use,
    // effects 950, 960 and 1200 come out as 3, 5 and 1200, the last one staying where it is
    // because it cannot move.
    int next = 1;
    for (UsittQelEffectC* effect : effects) {
        if (!movable(effect))
            continue;
        while (next <= QEL_EFFECT_LAST && used[static_cast<std::size_t>(next)])
            ++next;
        // Everything up to 900 is taken, so this effect and those after it keep their numbers and
        // are not built.
        if (next > QEL_EFFECT_LAST)
            return;
        used[static_cast<std::size_t>(next)] = true;
        effect->newNumber = next;
    }
}

// ---- group references -------------------------------------------------------------

void UsittQuintarosImporterC::ResolveGroupReferences()
{
    // Filled for groups that something refers to, and for no others; ResolvedLevel answers 0 for
    // the rest.
    m_resolved.clear();
    // The lookups by number just below and those for focus groups in BuildEffect go through this
    // list.
    m_groups.BuildIndex();
    // Group 0 means that the value is a plain level. A reference to a group that was not read
    // marks nothing and later resolves to 0.
    const auto markReferenced = [&](const std::vector<UsittQelMoveC>& moves) {
        for (const UsittQelMoveC& move : moves)
            if (move.group != 0)
                if (auto* group = static_cast<UsittQelGroupC*>(m_groups.FindByNumber(move.group)))
                    group->referenced = true;
    };
    // Groups are searched as well, since one group may refer to another. Focus groups named by
    // effect steps are not looked at, so being used there does not bring a group its palettes.
    for (UsittObjectListC* list : {&m_cues, &m_groups, &m_subsPage1, &m_subsPage2}) {
        for (int i = 0; UsittObjectC* object = list->At(i); ++i) {
            if (list == &m_cues)
                markReferenced(static_cast<UsittQelCueC*>(object)->moves);
            else if (list == &m_groups)
                markReferenced(static_cast<UsittQelGroupC*>(object)->moves);
            else
                markReferenced(static_cast<UsittQelSubC*>(object)->moves);
        }
    }

    // Each referenced group's channels: the group a value refers to and the
    // plain level, entry c for channel c.
    const std::size_t size = static_cast<std::size_t>(Usitt::QUINTAROS_CHANNEL_MAX) + 1;
    // Working copy of the references. An entry is set to 0 once its level is known, which is how
    // the loops below tell finished channels from open ones.
    std::map<int, std::vector<std::uint16_t>> references;
    for (int i = 0; UsittObjectC* object = m_groups.At(i); ++i) {
        const auto* group = static_cast<UsittQelGroupC*>(object);
        // When two marked groups share a number, the first one gives the levels and the later one
        // is passed over.
        if (!group->referenced || m_resolved.count(group->number) != 0)
            continue;
        std::vector<std::uint8_t>& levels = m_resolved[group->number];
        std::vector<std::uint16_t>& refs = references[group->number];
        levels.assign(size, 0);
        refs.assign(size, 0);
        for (const UsittQelMoveC& move : group->moves) {
            // CollectMoves gives channels from 1 to QUINTAROS_CHANNEL_MAX and no others, so these
            // writes stay within the size entries made above.
            levels[move.channel] = move.level;
            refs[move.channel] = move.group;
        }
    }

    // Example for channel 5: group 1 refers to group 2, which refers to group 3, which holds level
    // 80. The chain becomes 1, 2, 3, the level is taken from group 3, and all three groups end
    // with 80 and no reference left.
    for (auto& [number, refs] : references) {
        for (std::size_t channel = 1; channel < size; ++channel) {
            if (refs[channel] == 0)
                continue;
            // Follow the chain to a plain level; a loop, a chain too long or
            // a group that is absent ends at 0.
            std::vector<int> chain{number};
            // The starting group counts as visited, so a group that refers to itself ends at 0 at
            // once.
            std::set<int> visited{number};
            int next = refs[channel];
            int level = 0;
            while (true) {
                const auto found = references.find(next);
                if (found == references.end() || visited.count(next) != 0 ||
                    static_cast<int>(chain.size()) >= QEL_CHAIN_MAX)
                    break;
                chain.push_back(next);
                visited.insert(next);
                // The group at this point has no further reference on the channel, so its own
                // level is the answer. That level is 0 if the group does not set the channel.
                if (found->second[channel] == 0) {
                    level = m_resolved[next][channel];
                    break;
                }
                next = found->second[channel];
            }
            // The result goes to the whole chain and not just to its start, so no link is followed
            // twice. Each member is already a key of both maps, so nothing is inserted into
            // references while the outer loop walks through it.
            for (const int member : chain) {
                m_resolved[member][channel] = static_cast<std::uint8_t>(level);
                references[member][channel] = 0;
            }
        }
    }
}

// An unknown group, a group that nothing refers to and a channel out of range all give 0, so
// callers need no test of their own. The answer is meaningful only after ResolveGroupReferences.
int UsittQuintarosImporterC::ResolvedLevel(int group, int channel) const
{
    const auto found = m_resolved.find(group);
    if (found == m_resolved.end() || channel < 1 || channel >= static_cast<int>(found->second.size()))
        return 0;
    return found->second[static_cast<std::size_t>(channel)];
}

// ---- personalities ----------------------------------------------------------------

void UsittQuintarosImporterC::MatchPersonalities(IShowDataC& show)
{
    // The candidate list is filled here and matched against below.
    CollectLibraryFixtureTypes(show);
    std::vector<UsittFixtureCandidateC>& candidates = GetCandidates();
    for (int i = 0; UsittObjectC* object = m_personalities.At(i); ++i) {
        auto* personality = static_cast<UsittQelPersonalityC*>(object);
        const UsittWantedProfileC profile = DescribePersonality(*personality);
        // Kept for BuildPatch, which compares it with the footprint of the library type.
        personality->slotCount = profile.slotCount;
        const UsittFixtureCandidateC* match = MatchPersonality(profile, personality->number);
        // The match points into the candidate list, so the subtraction gives its index, with -1
        // for no match. BuildPatch uses that index on the same list, which must not be reordered
        // or collected anew in between.
        personality->matchedCandidate = match != nullptr ? static_cast<int>(match - candidates.data()) : -1;
    }
}

// Works in two passes. The first looks for channels with the R flag, because one in first place
// changes how the offsets of all the others are counted; the second marks slots and roles for the
// channels without the flag.
UsittWantedProfileC UsittQuintarosImporterC::DescribePersonality(const UsittQelPersonalityC& personality)
{
    // Parameter codes 1, 2, 3, 6, 7, 8, 17, 18, 19 give roles 1, 2, 3, 6, 5,
    // 4, 10, 11, 12.
    static constexpr std::pair<int, int> ROLES[] = {{1, 1}, {2, 2},   {3, 3},   {6, 6},  {7, 5},
                                                    {8, 4}, {17, 10}, {18, 11}, {19, 12}};
    UsittWantedProfileC profile;
    std::snprintf(profile.label.data(), profile.label.size(), "%s", personality.name.data());
    bool firstIsRemote = false;
    for (std::size_t i = 0; i < personality.channels.size(); ++i) {
        if ((personality.channels[i].flags & UsittQelPersChannelC::FLAG_R) != 0) {
            profile.intensityElsewhere = true;
            firstIsRemote = firstIsRemote || i == 0;
        }
    }
    // With an R channel in first place the other offsets move down by one: coarse 1 and fine 2
    // become slots 0 and 1. Without it they are used as read.
    const int shift = firstIsRemote ? 1 : 0;
    int highest = -1;
    for (const UsittQelPersChannelC& channel : personality.channels) {
        if ((channel.flags & UsittQelPersChannelC::FLAG_R) != 0)
            continue;
        const int coarse = channel.coarseOffset - shift;
        // A fine offset of 0 means that the channel has a coarse slot alone.
        const int fine = channel.fineOffset > 0 ? channel.fineOffset - shift : -1;
        if (coarse >= 0 && coarse < UsittWantedProfileC::SLOT_MAX) {
            profile.MarkSlots(coarse, fine);
            // The fine slot can lie above the coarse one, so both take part in finding the
            // highest.
            highest = std::max(highest, coarse);
            if (fine >= 0 && fine < UsittWantedProfileC::SLOT_MAX)
                highest = std::max(highest, fine);
            // The array is indexed by role minus one: parameter code 7 at slot 3 has role 5 and
            // sets roles[4] to 3. If two channels carry the same code, the later one stays.
            for (const auto& [code, role] : ROLES)
                if (channel.parameterCode == code)
                    profile.roles[static_cast<std::size_t>(role - 1)] = coarse;
        }
    }
    // Slots count from 0, so the count is one more than the highest. A personality without a
    // usable channel gets 0.
    profile.slotCount = highest + 1;
    return profile;
}

void UsittQuintarosImporterC::StartGeneratedNumbers()
{
    // Counts the step levels above zero. A step from 0 to 200 adds one and a step from 10 to 200
    // adds two, which makes 3 for both together.
    long long levels = 0;
    for (int i = 0; UsittObjectC* object = m_effects.At(i); ++i)
        for (const UsittQelStepC& step : static_cast<UsittQelEffectC*>(object)->steps)
            levels += (step.low > 0 ? 1 : 0) + (step.high > 0 ? 1 : 0);
    m_generatedNumber = Usitt::QelGeneratedNumberStart(levels);
}

// ---- patch ------------------------------------------------------------------------

void UsittQuintarosImporterC::BuildPatch(IShowDataC& show)
{
    ResetChannels();
    BuildFixtureMaps(show);
    const int channelLimit = std::min(m_channelLimit, Usitt::QUINTAROS_CHANNEL_MAX);
    // The second bound is the last index of the dimmer table, so the loops below stay inside it
    // whatever limit is set.
    const int dimmerLimit = std::min(m_dimmerLimit, static_cast<int>(m_dimmers.size()) - 1);
    const auto inRange = [&](int channel) { return channel >= 1 && channel <= channelLimit; };
    std::vector<bool> patched(static_cast<std::size_t>(channelLimit) + 1, false);
    // Records that a channel is fed and clears its use, so that the closing step does not enter it
    // again as used but unpatched. A fixture may run past the channel limit; the channels beyond
    // it are passed over.
    const auto markPatched = [&](int channel) {
        if (!inRange(channel))
            return;
        patched[static_cast<std::size_t>(channel)] = true;
        ClearChannelUse(channel);
    };

    // Fixtures whose personality found its library type.
    m_personalities.BuildIndex();
    const std::vector<UsittFixtureCandidateC>& candidates = GetCandidates();
    for (int i = 0; UsittObjectC* object = m_patchRecords.At(i); ++i) {
        const auto& record = *static_cast<const UsittQelPatchRecordC*>(object);
        const auto* personality = static_cast<const UsittQelPersonalityC*>(m_personalities.FindByNumber(record.personality));
        // A record is dropped when its personality is unknown, found no library type, or starts on
        // a channel out of range.
        if (personality == nullptr || personality->matchedCandidate < 0 || !inRange(record.channel))
            continue;
        const UsittFixtureCandidateC& type = candidates[static_cast<std::size_t>(personality->matchedCandidate)];
        // The larger of the two sizes is taken so that neither leaves stray channels behind. At
        // channel 101, a footprint of 16 and a slot count of 20 mark 101 to 120.
        const int count = std::max(type.footprint, personality->slotCount);
        for (int n = record.channel; n < record.channel + count; ++n)
            markPatched(n);
        // The slot of the channel with the R flag; a negative entry stands for none, as the test
        // further down shows.
        const int remoteSlot = personality->offsetMap[UsittQel::R_SLOT_ENTRY];
        // Addresses run on through the universes: universe 2, address 10 gives 512 + 10 = 522.
        int address = (record.universe - 1) * QEL_UNIVERSE_SIZE + record.address;
        int first = record.channel;
        // The personality has its R channel in first place but the library type keeps no separate
        // intensity. Address and first channel then both skip one: 522 becomes 523, and channel
        // 101 becomes 102.
        if (remoteSlot == 0 && !type.intensityElsewhere) {
            ++address;
            ++first;
        }
        AddPatchEntry(show, record.channel, type.identity, address, type.footprint, record.label.data());
        int remoteChannel = 0;
        if (record.intensityDimmer > 0) {
            // The separate intensity is a second entry on the same channel, one address wide, next
            // to the fixture itself.
            AddPatchEntry(show, record.channel, DimmerFixtureType(), record.intensityDimmer, 1, record.label.data());
            // The intensity had a channel of its own, which is remembered for the fixture instance
            // and marked as fed. Without a dimmer or an R slot it stays 0.
            if (remoteSlot >= 0) {
                remoteChannel = record.channel + remoteSlot;
                markPatched(remoteChannel);
            }
        }
        const std::vector<int> slots(personality->offsetMap.begin(),
                                     personality->offsetMap.begin() + UsittQel::PERSONALITY_SLOTS);
        // The map is the library type's, under the number of the last
        // personality that matched it: another personality of the same
        // type would find none under its own.
        AddFixtureInstance(type.personality, record.channel, first, remoteChannel, &slots);
    }

    // The lowest dimmer feeding each channel.
    std::vector<int> lowestDimmer(static_cast<std::size_t>(channelLimit) + 1, 0);
    // Runs downwards so that the lowest dimmer is written last: if 12 and 7 both feed channel 3,
    // the entry ends as 7. An entry of 0 means that no dimmer feeds the channel.
    for (int dimmer = dimmerLimit; dimmer >= 1; --dimmer) {
        const int channel = m_dimmers[static_cast<std::size_t>(dimmer)].channel;
        if (inRange(channel))
            lowestDimmer[static_cast<std::size_t>(channel)] = dimmer;
    }
    const auto dimmerLabel = [&](int dimmer) { return m_dimmers[static_cast<std::size_t>(dimmer)].label.data(); };

    // Colour scrollers: channel b's accessory on channel a.
    for (int i = 0; UsittObjectC* object = m_channelRecords.At(i); ++i) {
        // Example: the record of channel 20 names accessory 5, dimmer 40 feeds 20 and dimmer 8
        // feeds 5. Dimmer 40 is then patched as a scroller on channel 5 and dimmer 8 as the
        // intensity of channel 5.
        const auto& record = *static_cast<const UsittQelChannelRecordC*>(object);
        const int b = record.channel;
        const int a = record.accessory;
        if (!inRange(a) || !inRange(b))
            continue;
        if (const int dimmer = lowestDimmer[static_cast<std::size_t>(b)]) {
            AddPatchEntry(show, a, ScrollerFixtureType(), dimmer, 1, dimmerLabel(dimmer));
            markPatched(b);
        }
        if (const int dimmer = lowestDimmer[static_cast<std::size_t>(a)]) {
            AddPatchEntry(show, a, DimmerFixtureType(), dimmer, 1, dimmerLabel(dimmer));
            markPatched(a);
        }
        // The instance is added even when neither channel has a dimmer.
        AddFixtureInstance(GetScrollerMapNumber(), a, b, a);
    }

    // Every other dimmer as a generic dimmer; then the channels used and
    // fed by nothing, unpatched.
    std::vector<DimmerFeedC> feeds(static_cast<std::size_t>(std::max(dimmerLimit, 0)) + 1);
    for (int dimmer = 1; dimmer <= dimmerLimit; ++dimmer)
        feeds[static_cast<std::size_t>(dimmer)] = {m_dimmers[static_cast<std::size_t>(dimmer)].channel, dimmerLabel(dimmer)};
    // Must come last, since patched has to include the channels taken by fixtures and scrollers
    // above.
    PatchDimmersAndUsedChannels(show, feeds, patched, channelLimit);
}

// ---- levels -----------------------------------------------------------------------

void UsittQuintarosImporterC::FillLevelSources(const std::vector<UsittQelMoveC>& moves, ReferenceE reference,
                                               PartsE parts)
{
    // The sources are shared by all the builders, so what the previous object left there is
    // removed first.
    ResetLevelSources();
    for (const UsittQelMoveC& move : moves) {
        // A reference is given together with its resolved level. The group number still goes
        // along, and the reference argument says whether it is to be written as a preset or not at
        // all.
        const int value = move.group != 0 ? ResolvedLevel(move.group, move.channel) : move.level;
        SetLevelSource(move.channel, value, move.part, move.group, reference, parts);
    }
}

// ---- cues -------------------------------------------------------------------------

int UsittQuintarosImporterC::ImportedEffectNumber(int fileNumber) const
{
    if (fileNumber <= 0)
        return 0;
    for (int i = 0; const UsittObjectC* object = m_effects.At(i); ++i) {
        const auto* effect = static_cast<const UsittQelEffectC*>(object);
        // The first record with this number decides. Its new number counts only between 1 and 900,
        // because effects outside that range are not built.
        if (effect->number == fileNumber)
            return effect->newNumber >= 1 && effect->newNumber <= QEL_EFFECT_LAST ? effect->newNumber : 0;
    }
    return 0;
}

void UsittQuintarosImporterC::BuildCue(IShowDataC& show, const UsittQelCueC& object)
{
    TargetC* cue = show.FindCue(TObjectId(Usitt::ShowNumberFromHundredths(object.number), QEL_CUE_LIST, QEL_NO_PART), true);
    if (cue == nullptr)
        return;
    cue->SetLabel(object.label.data());
    // Of the block values 0 to 2, just 2 makes the cue blocked; 0 and 1 are treated alike.
    cue->SetBasePartMode(object.cueBlock == 2 ? TargetPartC::MODE_BLOCKED : TargetPartC::MODE_NORMAL);
    if (object.link != 0)
        cue->SetLink(TObjectId(Usitt::ShowNumberFromHundredths(object.link), QEL_CUE_LIST, QEL_NO_PART));
    // A follow time of 0 is a real one; a negative value means that the cue has none.
    if (object.followMs >= 0) {
        if (TargetRefC* follow = cue->GetReferences().Add()) {
            follow->SetKind(TargetRefC::KIND_FOLLOW_HANG);
            follow->SetFlag(false);
            follow->SetValue(object.followMs);
        }
    }
    // Works on a copy after the times were finished, so a down time taken from the up one keeps
    // its number: with up 3000, no down and a manual up, the result is up -3 and down 3000.
    const auto timingOf = [](const UsittQelPartC& part) {
        UsittPartTimingC timing = part.timing;
        if (part.upManual) {
            timing.upTime = QEL_MANUAL_TIME;
            timing.upDelay = 0;
        }
        if (part.downManual) {
            timing.downTime = QEL_MANUAL_TIME;
            timing.downDelay = 0;
        }
        return timing;
    };
    if (!object.parts.empty()) {
        // The parts are sorted, so the first is the one with the lowest number, and it gives the
        // cue's own times and rate.
        UsittStandardImporterC::SetPartTiming(cue->GetPartTiming(QEL_NO_PART), timingOf(object.parts[0]));
        cue->SetPartRate(object.parts[0].rate, QEL_NO_PART);
    }
    // A part's effect runs with the cue (the cue keeps its effects as
    // entries of its own): the renumbered effect, when it is imported.
    for (const UsittQelPartC& record : object.parts) {
        const int effect = ImportedEffectNumber(record.effect);
        // Cues are built before effects, so the effect is created here if it does not exist yet.
        // BuildEffects works on the same numbers afterwards.
        if (effect > 0 && show.FindEffect(Usitt::ShowNumberFromUnits(effect), true) != nullptr)
            cue->GetEffectEntries().FindOrCreate(Usitt::ShowNumberFromUnits(effect), true);
    }
    // A single part, even one with a number of its own, is built as a cue without parts, since its
    // times are already on the cue.
    const bool withParts = object.parts.size() > 1;
    if (withParts) {
        cue->SetPartsEnabled(true);
        for (const UsittQelPartC& record : object.parts) {
            TargetPartC* part = cue->GetParts().FindOrCreate(static_cast<double>(record.number), true);
            if (part == nullptr)
                continue;
            UsittStandardImporterC::SetPartTiming(part->GetTiming(), timingOf(record));
            part->SetRate(record.rate);
        }
    }
    FillLevelSources(object.moves, ReferenceE::PRESET, withParts ? PartsE::WITH : PartsE::WITHOUT);
    // Writes what FillLevelSources has just collected, so no other object may be filled between
    // the two calls.
    WriteInstances(cue->GetLevels(), QEL_ALL_CATEGORIES);
}

void UsittQuintarosImporterC::BuildCues(IShowDataC& show)
{
    for (int i = 0; UsittObjectC* object = m_cues.At(i); ++i)
        BuildCue(show, *static_cast<const UsittQelCueC*>(object));
    // Needs the whole list, so it follows the last cue.
    Usitt::FinishMainCueList(show, "Quintaros");
}

// ---- groups -----------------------------------------------------------------------

void UsittQuintarosImporterC::BuildGroups(IShowDataC& show)
{
    for (int i = 0; UsittObjectC* object = m_groups.At(i); ++i) {
        auto& group = *static_cast<UsittQelGroupC*>(object);
        const double number = Usitt::ShowNumberFromUnits(group.number);
        // This first round still writes references as references, for the preset and the group.
        // The second round below writes the same channels as plain levels.
        FillLevelSources(group.moves, ReferenceE::PRESET, PartsE::WITHOUT);
        WritePresetAndGroup(show, number, group.label.data());
        if (!group.referenced)
            continue;
        // Referred to: plain levels, and a palette of every kind.
        for (UsittQelMoveC& move : group.moves) {
            if (move.group == 0)
                continue;
            // Looked up under the group's own number, whose table already holds the end of the
            // chain. The change is made in the record itself, so later readers of these moves find
            // plain levels.
            move.level = static_cast<std::uint8_t>(ResolvedLevel(group.number, move.channel));
            move.group = 0;
        }
        FillLevelSources(group.moves, ReferenceE::NONE, PartsE::WITHOUT);
        for (int kind = 1; kind <= QEL_PALETTE_KINDS; ++kind) {
            PaletteC* palette = show.FindPalette(TObjectId(number, kind, QEL_NO_PART), true);
            if (palette == nullptr)
                continue;
            palette->SetLabel(group.label.data());
            // The level sources are the same for all four palettes; the kind passed here is what
            // sets them apart.
            WriteInstances(palette->GetLevels(), kind);
        }
    }
}

// ---- submasters -------------------------------------------------------------------

void UsittQuintarosImporterC::BuildSubmasters(IShowDataC& show)
{
    char label[2 * Usitt::LABEL_LENGTH];
    double running = 1.0;
    for (UsittObjectListC* list : {&m_subsPage1, &m_subsPage2}) {
        for (int i = 0; UsittObjectC* object = list->At(i); ++i) {
            const auto& sub = *static_cast<const UsittQelSubC*>(object);
            const double number = running;
            // Counts before the type test, so a skipped record leaves a gap: of three records with
            // the second skipped, numbers 1 and 3 are made. The count runs on from the first page
            // to the second, and the number read from the text survives in the label.
            running += 1.0;
            if (sub.type != UsittQelSubC::TYPE_NORMAL && sub.type != UsittQelSubC::TYPE_INHIBITIVE)
                continue;
            Usitt::MakeSubLabel(label, static_cast<int>(sizeof label), sub.number, sub.page, sub.label.data(),
                                Usitt::LabelOrigin::OBJECT);
            SubMasterC* submaster = Usitt::MakeSubmaster(show, static_cast<int>(number), label, sub.timing.upTime,
                                                         sub.timing.downTime, sub.dwell);
            if (submaster == nullptr)
                continue;
            FillLevelSources(sub.moves, ReferenceE::PRESET, PartsE::WITHOUT);
            WriteInstances(submaster->GetLevels(), QEL_ALL_CATEGORIES);
            if (sub.type == UsittQelSubC::TYPE_INHIBITIVE)
                submaster->SetInhibitive(true);
        }
    }
}

// ---- effects ----------------------------------------------------------------------

void UsittQuintarosImporterC::BuildEffect(IShowDataC& show, const UsittQelEffectC& object)
{
    char label[2 * Usitt::LABEL_LENGTH];
    // A renumbered effect carries its old number in front of its label, so effect 905 can still be
    // recognised after it became 105. Text too long for the buffer is cut.
    if (object.newNumber != object.number)
        std::snprintf(label, sizeof label, "(%s %d) %s", Usitt::ImportText(Usitt::TEXT_WAS_EFFECT), object.number,
                      object.label.data());
    else
        std::snprintf(label, sizeof label, "%s", object.label.data());
    EffectC* effect = Usitt::MakeStepEffect(show, object.newNumber,
                                            {label, object.upTime, object.downTime, object.dwell, object.flags,
                                             object.parameter1, object.parameter2});
    if (effect == nullptr)
        return;

    for (const UsittQelStepC& record : object.steps) {
        EffectStepC* step = Usitt::MakeEffectStep(
            *effect, record.number,
            {record.stepTime, record.inTime, record.dwell, record.outTime, record.high, record.low});
        if (step == nullptr)
            continue;
        Usitt::MakeEffectStepLabel(label, static_cast<int>(sizeof label), object.newNumber, record.number);
        step->SetLabel(label);
        // Every channel of the step at full, every focus group through its
        // moves.
        std::vector<UsittQelMoveC> moves;
        for (const int channel : record.channels)
            if (channel >= 1 && channel <= m_channelLimit)
                moves.push_back({static_cast<std::uint16_t>(channel), Usitt::LEVEL_FULL, 0, 0});
        for (const int number : record.focusGroups) {
            const auto* group = static_cast<const UsittQelGroupC*>(m_groups.FindByNumber(number));
            // A focus group that was not read adds nothing to the step.
            if (group == nullptr)
                continue;
            // The group's own look: its levels, its references resolved.
            for (UsittQelMoveC move : group->moves) {
                // Still needed for groups that nothing refers to, since BuildGroups left their own
                // references in place. The loop works on a copy, so the group record does not
                // change.
                if (move.group != 0)
                    move.level = static_cast<std::uint8_t>(ResolvedLevel(move.group, move.channel));
                move.group = 0;
                move.part = 0;
                moves.push_back(move);
            }
        }
        FillLevelSources(moves, ReferenceE::NONE, PartsE::WITHOUT);
        // A step of one focus group alone at full refers to that group.
        const bool groupAlone = record.channels.empty() && record.focusGroups.size() == 1 &&
                                record.high == Usitt::LEVEL_FULL && record.focusGroups[0] > 0 &&
                                record.focusGroups[0] <= QEL_GROUP_MAX;
        // A step of group 12 alone passes 1200. With 0 the step has no such reference and stands
        // by its levels.
        const int preset = groupAlone ? record.focusGroups[0] * QEL_REFERENCE_SCALE : 0;
        // High and low are given as fractions of full, from 0 to 1.
        BuildEffectStepLevels(show, *effect, record.number, record.high / static_cast<double>(Usitt::LEVEL_FULL),
                              record.low / static_cast<double>(Usitt::LEVEL_FULL), label, preset);
    }
}

void UsittQuintarosImporterC::BuildEffects(IShowDataC& show)
{
    for (int i = 0; UsittObjectC* object = m_effects.At(i); ++i) {
        const auto& effect = *static_cast<const UsittQelEffectC*>(object);
        // Leaves out the effects for which RenumberEffects found no place.
        if (effect.newNumber >= 1 && effect.newNumber <= QEL_EFFECT_LAST)
            BuildEffect(show, effect);
    }
}

// ---- time code --------------------------------------------------------------------

void UsittQuintarosImporterC::BuildTimeCode(IShowDataC& show)
{
    // Without events no list is made, even if time-code settings were read.
    if (m_events.GetFrozenCount() == 0)
        return;
    EventListC* list =
        Usitt::MakeImportedTimeCodeList(show, QEL_SHOW_CONTROL_LIST, m_firstFrame, m_lastFrame, m_framesPerSecond);
    if (list == nullptr)
        return;
    for (int i = 0; UsittObjectC* object = m_events.At(i); ++i) {
        const auto& record = *static_cast<const UsittQelEventC*>(object);
        // Events are numbered from 1 in the order in which they were read, not by time.
        ShowEventC* event = show.FindShowControlEvent(TObjectId(i + 1.0, QEL_SHOW_CONTROL_LIST, QEL_NO_PART), true);
        if (event == nullptr)
            continue;
        event->SetTime(Usitt::EventTimeFromFrames(record.timeCode));
        event->SetLabel(record.label.data());
        switch (record.type) {
        case UsittQelEventC::TYPE_CUE:
        case UsittQelEventC::TYPE_NEXT_CUE:
            event->SetTargetType(ShowEventC::TARGET_CUE);
            // A next-cue event names no cue, so its target number is 0 in the main cue list.
            event->SetTarget(TObjectId(record.type == UsittQelEventC::TYPE_CUE ? Usitt::ShowNumberFromHundredths(record.value) : 0.0,
                                       QEL_CUE_LIST, QEL_NO_PART));
            break;
        case UsittQelEventC::TYPE_MACRO:
            event->SetTargetType(ShowEventC::TARGET_MACRO);
            event->SetTarget(TObjectId(record.value, 0.0, QEL_NO_PART));
            break;
        default:
            // A type outside this range leaves the event with its time and label but without a
            // target.
            if (record.type >= UsittQelEventC::TYPE_SUB_FIRST && record.type <= UsittQelEventC::TYPE_SUB_LAST) {
                // Types 3, 4 and 5 act on the submaster with the modes 2, 1 and 3.
                static constexpr int MODES[] = {ShowEventC::ACTION_BUMP_ON, ShowEventC::ACTION_BUMP_OFF, QEL_SUB_ACTION_BUMP};
                event->SetTargetType(ShowEventC::TARGET_SUBMASTER);
                event->SetTarget(TObjectId(record.value, 0.0, QEL_NO_PART));
                // The range test above keeps the index inside the table, which has one entry for
                // each of the three submaster types.
                event->SetAction(MODES[record.type - UsittQelEventC::TYPE_SUB_FIRST]);
            }
            break;
        }
    }
    // Sorted once at the end, when all events are in and have their times.
    CueListC::SortEntries(list->Events());
}
