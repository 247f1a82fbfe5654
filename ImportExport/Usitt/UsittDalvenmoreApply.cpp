// Building the show from the Dalvenmore and Korvanth records: personalities
// matched against the fixture library, the patch, then (through
// UsittDalvenmoreCueBuilding.cpp) the cues, subroutine lists and effects,
// the groups with their presets, the submasters, the focus points as
// palettes and the imported time-code and real-time clock lists.
#include "ImportExport/Usitt/UsittDalvenmoreImporterC.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "ImportExport/Usitt/UsittCueBuilding.h"
#include "ImportExport/Usitt/UsittGeneratedNumbers.h"
#include "ImportExport/Usitt/UsittLabels.h"
#include "ImportExport/Usitt/UsittLevelSourcesC.h"
#include "ImportExport/Usitt/UsittShowControl.h"
#include "ImportExport/Usitt/UsittWantedProfileC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/TObjectId.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Objects/EventListC.h"
#include "ShowDataObjects/Objects/PaletteC.h"
#include "ShowDataObjects/Objects/ShowEventC.h"
#include "ShowDataObjects/Objects/ShowEventListC.h"
#include "ShowDataObjects/Objects/ShowEventTime.h"

namespace {

constexpr double DAL_APPLY_NO_PART = -1.0;
constexpr double DAL_APPLY_CUE_LIST = 1.0;
// The two event lists need different numbers, since their events are numbered from 1 in each and
// are told apart by the list number in their ids.
constexpr double DAL_APPLY_TIME_CODE_LIST = 1.0;
constexpr double DAL_APPLY_REAL_TIME_LIST = 2.0;
constexpr int DAL_APPLY_PALETTE_KINDS = 4; // intensity, focus, colour, beam
constexpr int DAL_APPLY_UNIVERSE_SIZE = 512;
constexpr int DAL_APPLY_CENTURY = 2000; // years are kept as 0 to 99

// What a personality channel's attribute code makes of its slot.
enum class DalSlotUseE { SKIP, ROLE, SLOTS_ONLY };

// The attribute codes that give a role (1 to 12) or leave the channel out,
// per console: codes, then the role each gives.
struct DalAttributeRoleC {
    int korvanth;
    int dalvenmore;
    int role;
};
constexpr int DAL_ROLE_NONE = 0;
// The same attribute has different codes on the two consoles: role 4 is code 12 on Korvanth but 8
// on Dalvenmore. The first row is the left-out case, code 0 on Korvanth and 44 on Dalvenmore.
constexpr DalAttributeRoleC DAL_ATTRIBUTE_ROLES[] = {
    {0, 44, DAL_ROLE_NONE}, {1, 1, 1},   {2, 2, 2},    {3, 3, 3},    {12, 8, 4},
    {11, 7, 5},         {10, 6, 6},  {5, 17, 10},  {6, 18, 11},  {7, 19, 12},
};

std::pair<DalSlotUseE, int> DalSlotUse(int attribute, bool korvanth)
{
    for (const DalAttributeRoleC& entry : DAL_ATTRIBUTE_ROLES) {
        if ((korvanth ? entry.korvanth : entry.dalvenmore) != attribute)
            continue;
        return entry.role == DAL_ROLE_NONE ? std::make_pair(DalSlotUseE::SKIP, DAL_ROLE_NONE)
                                       : std::make_pair(DalSlotUseE::ROLE, entry.role);
    }
    // A code not in the table still takes up its slots, so the caller marks them, but it gives no
    // role to match on.
    return {DalSlotUseE::SLOTS_ONLY, DAL_ROLE_NONE};
}

} // namespace

// The order matters. The lists are frozen before anything walks them, and the focus points are
// indexed before levels look them up by number. Personalities are matched before the patch, which
// reads the match, and the generated numbers get their start before the cues are built. The result
// is true even if single objects could not be made.
bool UsittDalvenmoreImporterC::Apply(IShowDataC& show)
{
    // The show is a new root of its own: nothing of it needs clearing.
    for (UsittObjectListC* list : ObjectLists(*this))
        list->Freeze();
    m_focusPoints.BuildIndex();
    MatchPersonalities(show);
    StartGeneratedNumbers();
    BuildPatch(show);
    BuildCues(show);
    BuildGroups(show);
    BuildSubmasters(show);
    BuildPalettes(show);
    BuildTimeCode(show);
    BuildRealTimeClock(show);
    return true;
}

void UsittDalvenmoreImporterC::FillLevelSources(const std::vector<UsittDalLevelC>& levels, ReferenceE reference,
                                                PartsE parts)
{
    // Each call starts from cleared sources, so nothing of the previous cue, group or palette
    // leaks into the next one.
    ResetLevelSources();
    for (const UsittDalLevelC& level : levels) {
        int value = level.level;
        // A level that refers to a focus point takes its value from that point's own level for the
        // channel. An unknown point, or a channel beyond the point's table, gives 0, but the
        // reference number is still handed on with it.
        if (level.focusLevel != 0) {
            const auto* point = static_cast<const UsittDalFocusPointC*>(m_focusPoints.FindByNumber(level.focusLevel));
            value = point != nullptr && level.channel < point->channelLevels.size() ? point->channelLevels[level.channel]
                                                                                     : 0;
        }
        SetLevelSource(level.channel, value, level.part, level.focusLevel, reference, parts);
    }
}

// ---- personalities ----------------------------------------------------------------

UsittWantedProfileC UsittDalvenmoreImporterC::DescribePersonality(const UsittDalPersonalityC& personality, bool korvanth)
{
    // Walks the channels in order to build the profile the library is searched with. For example,
    // a first channel marked FLAG_R, then slot 1 marked FLAG_M, then slot 2: the first sets the
    // offset to -1, the second becomes slot 0 with its fine half at 1, and the third is passed
    // over as that fine half. The profile ends with two slots.
    UsittWantedProfileC profile;
    std::snprintf(profile.label.data(), profile.label.size(), "%s", personality.label.data());
    int offset = 0;
    bool fineHalf = false; // the channel is the fine half of the one before
    for (std::size_t i = 0; i < personality.channels.size(); ++i) {
        const UsittDalPersChannelC& channel = personality.channels[i];
        if (fineHalf) {
            fineHalf = false;
            continue;
        }
        if ((channel.flags & UsittDalPersChannelC::FLAG_R) != 0) {
            // The intensity is on a dimmer of its own: no slot here, and a
            // first channel so marked moves every later slot one down.
            profile.intensityElsewhere = true;
            // Only a leading channel shifts the rest; one marked later is left out and the slots
            // after it keep their numbers.
            if (i == 0)
                offset = -1;
            continue;
        }
        const int slot = channel.slot + offset;
        int fine = UsittWantedProfileC::NO_SLOT;
        if ((channel.flags & UsittDalPersChannelC::FLAG_M) != 0) {
            fine = slot + 1;
            fineHalf = true;
        }
        // The count grows before the attribute is looked at, so a channel whose code is left out
        // still widens the profile even though its slots are not marked.
        profile.slotCount = std::max(profile.slotCount, std::max(slot, fine) + 1);
        const auto [use, role] = DalSlotUse(channel.attribute, korvanth);
        if (use == DalSlotUseE::SKIP)
            continue;
        // Roles run from 1 in the table and from 0 in the array. If two channels give the same
        // role, the later one's slot stays.
        if (use == DalSlotUseE::ROLE)
            profile.roles[static_cast<std::size_t>(role - 1)] = slot;
        profile.MarkSlots(slot, fine);
    }
    return profile;
}

void UsittDalvenmoreImporterC::MatchPersonalities(IShowDataC& show)
{
    // The candidates have to be collected before matching, because the match is stored as a
    // position in that vector. BuildPatch uses the position as an index later, so the vector must
    // not be reordered or shortened in between.
    CollectLibraryFixtureTypes(show);
    const std::vector<UsittFixtureCandidateC>& candidates = GetCandidates();
    for (int i = 0; UsittObjectC* object = m_personalities.At(i); ++i) {
        auto* personality = static_cast<UsittDalPersonalityC*>(object);
        const UsittFixtureCandidateC* match = DescribePersonality(*personality, m_korvanth).FindBestCandidate(candidates);
        personality->matchedCandidate = match != nullptr ? static_cast<int>(match - candidates.data()) : -1;
    }
}

void UsittDalvenmoreImporterC::StartGeneratedNumbers()
{
    // Counts the effect step levels above 0, in cues and in submasters of the effect kind, to
    // choose where generated numbers start. A step with high 255 and low 0 counts once, and one
    // with high 255 and low 25 counts twice. A change to which step levels need a number of their
    // own has to be matched here.
    long long levels = 0;
    const auto count = [&](const UsittDalEffectC& effect) {
        for (const UsittDalEffectStepC& step : effect.steps)
            levels += (step.high > 0 ? 1 : 0) + (step.low > 0 ? 1 : 0);
    };
    for (int i = 0; const UsittObjectC* object = m_cues.At(i); ++i) {
        const auto* cue = static_cast<const UsittDalCueC*>(object);
        if (cue->kind == UsittDalCueC::KIND_EFFECT)
            count(cue->effect);
    }
    for (int i = 0; const UsittObjectC* object = m_subs.At(i); ++i) {
        const auto* sub = static_cast<const UsittDalSubC*>(object);
        if (sub->kind == UsittDalSubC::KIND_EFFECT)
            count(sub->effect);
    }
    m_generatedNumber = Usitt::QelGeneratedNumberStart(levels);
}

// ---- patch ------------------------------------------------------------------------

void UsittDalvenmoreImporterC::BuildPatch(IShowDataC& show)
{
    const int channelLimit = std::min(m_channelLimit, Usitt::PLAIN_CHANNEL_MAX);
    const auto inRange = [&](int channel) { return channel >= 1 && channel <= channelLimit; };
    // One entry more than the limit lets a channel number serve directly as the index; entry 0
    // goes unused. The inner max keeps a negative limit from turning into a huge size.
    std::vector<bool> occupied(static_cast<std::size_t>(std::max(channelLimit, 0)) + 1, false);
    // Channels outside the range are dropped quietly, so callers may pass computed channels
    // without testing them. Marking a channel also clears its recorded use, as a fixture now holds
    // it.
    const auto occupy = [&](int channel) {
        if (!inRange(channel))
            return;
        occupied[static_cast<std::size_t>(channel)] = true;
        ClearChannelUse(channel);
    };

    // Each record's personality by its exact label; the library type it
    // matched becomes a fixture map under the personality's number.
    std::vector<UsittFixtureCandidateC>& candidates = GetCandidates();
    // The comparison is exact, case included, and the first of several personalities with the same
    // label wins.
    const auto personalityNamed = [&](const UsittLabelC& name) -> UsittDalPersonalityC* {
        for (int i = 0; UsittObjectC* object = m_personalities.At(i); ++i) {
            auto* personality = static_cast<UsittDalPersonalityC*>(object);
            if (std::strcmp(personality->label.data(), name.data()) == 0)
                return personality;
        }
        return nullptr;
    };
    // Gives null for a record whose personality is unknown or matched no library type. It looks up
    // by number, so it may be called only after the first pass has stored the numbers and the
    // personalities have been indexed.
    const auto matchOf = [&](const UsittDalPatchRecordC& record) -> const UsittDalPersonalityC* {
        const auto* personality = static_cast<const UsittDalPersonalityC*>(m_personalities.FindByNumber(record.personality));
        return personality != nullptr && personality->matchedCandidate >= 0 ? personality : nullptr;
    };
    // This first pass only resolves names and marks the library types in use; the fixture maps are
    // built from those marks before any fixture is patched. If two personalities matched one type,
    // the number of the one patched last stays on the candidate.
    for (int i = 0; UsittObjectC* object = m_patchRecords.At(i); ++i) {
        auto& record = *static_cast<UsittDalPatchRecordC*>(object);
        const UsittDalPersonalityC* personality = personalityNamed(record.personalityName);
        record.personality = personality != nullptr ? personality->number : -1;
        if (personality == nullptr || personality->matchedCandidate < 0)
            continue;
        UsittFixtureCandidateC& candidate = candidates[static_cast<std::size_t>(personality->matchedCandidate)];
        candidate.used = true;
        candidate.personality = personality->number;
    }
    BuildFixtureMaps(show);

    m_personalities.BuildIndex();
    for (int i = 0; UsittObjectC* object = m_patchRecords.At(i); ++i) {
        const auto& record = *static_cast<const UsittDalPatchRecordC*>(object);
        const UsittDalPersonalityC* personality = matchOf(record);
        if (personality == nullptr || !inRange(record.channel))
            continue;
        const UsittFixtureCandidateC& type = candidates[static_cast<std::size_t>(personality->matchedCandidate)];
        // The larger of the two sizes is reserved: 10 slots matched to a footprint of 12 at
        // channel 101 occupy 101 to 112. The loop stops at the channel limit, so a fixture near
        // the end reserves only what fits.
        const int count = std::max(personality->slotCount, type.footprint);
        for (int n = record.channel; n < record.channel + count && n <= channelLimit; ++n)
            occupy(n);
        // A personality whose intensity is elsewhere at slot 0 counts its
        // other slots from 0; the library types count them from 1, except
        // the "Varanel" ones, whose candidates were moved down already.
        int address = (record.universe - 1) * DAL_APPLY_UNIVERSE_SIZE + record.address;
        // Universes count from 1, so universe 2 with address 5 gives 517. When the shift below
        // applies, that becomes 518 and the base for channel 101 becomes 102, while the fixture
        // itself stays at channel 101.
        int base = record.channel;
        if (personality->intensitySlot == 0 && !type.varanel) {
            ++address;
            ++base;
        }
        AddPatchEntry(show, record.channel, type.identity, address, type.footprint, record.label.data());
        int remoteChannel = 0;
        // An intensity on a separate dimmer gets a second patch entry of one address under the
        // same channel. Its control channel follows from the intensity slot: channel 101 with slot
        // 3 gives 104. Without an intensity slot the remote channel stays 0.
        if (record.remoteDimmer > 0) {
            AddPatchEntry(show, record.channel, DimmerFixtureType(), record.remoteDimmer, 1, record.label.data());
            if (personality->intensitySlot >= 0) {
                remoteChannel = record.channel + personality->intensitySlot;
                occupy(remoteChannel);
            }
        }
        // The map is the library type's: two personalities that match the
        // same type share the one map made under the candidate's number.
        AddFixtureInstance(type.personality, record.channel, base, remoteChannel);
    }

    // The feeds keep the positions of the dimmer table, with entry 0 left empty because dimmers
    // count from 1. They hold pointers to the labels in m_dimmers, so that table must not change
    // until the call below returns.
    std::vector<DimmerFeedC> feeds(m_dimmers.size());
    for (std::size_t dimmer = 1; dimmer < m_dimmers.size(); ++dimmer)
        feeds[dimmer] = {m_dimmers[dimmer].channel, m_dimmers[dimmer].label.data()};
    // This comes after the fixtures because it needs the complete list of channels they occupy.
    PatchDimmersAndUsedChannels(show, feeds, occupied, channelLimit);
}

// ---- groups and focus points ------------------------------------------------------

void UsittDalvenmoreImporterC::BuildGroups(IShowDataC& show)
{
    // Group numbers arrive in tenths, so 125 is stored as group 12.5. The sources are filled
    // afresh for each group, and the preset and the group are written from them under one number.
    for (int i = 0; const UsittObjectC* object = m_groups.At(i); ++i) {
        const auto& group = *static_cast<const UsittDalGroupC*>(object);
        FillLevelSources(group.levels, ReferenceE::PALETTE, PartsE::WITHOUT);
        WritePresetAndGroup(show, Usitt::ShowNumberFromTenths(group.number), group.label.data());
    }
}

void UsittDalvenmoreImporterC::BuildPalettes(IShowDataC& show)
{
    for (int i = 0; const UsittObjectC* object = m_focusPoints.At(i); ++i) {
        const auto& point = *static_cast<const UsittDalFocusPointC*>(object);
        const double number = Usitt::ShowNumberFromUnits(point.number);
        // One focus point becomes four palettes, one per kind, which share its number and label
        // and differ in the kind within their ids. If one kind cannot be made, the others still
        // are.
        for (int kind = 1; kind <= DAL_APPLY_PALETTE_KINDS; ++kind) {
            PaletteC* palette = show.FindPalette(TObjectId(number, kind, DAL_APPLY_NO_PART), true);
            if (palette == nullptr)
                continue;
            palette->SetLabel(point.label.data());
            FillLevelSources(point.levels, ReferenceE::PALETTE, PartsE::WITHOUT);
            WriteInstances(palette->GetLevels(), kind);
        }
    }
}

// ---- show control -----------------------------------------------------------------

void UsittDalvenmoreImporterC::BuildTimeCode(IShowDataC& show)
{
    // Without events no list is made, so an import that has none leaves list 1 alone.
    if (m_timeCodeEvents.GetFrozenCount() == 0)
        return;
    EventListC* list =
        Usitt::MakeImportedTimeCodeList(show, DAL_APPLY_TIME_CODE_LIST, m_firstFrame, m_lastFrame, m_framesPerSecond);
    if (list == nullptr)
        return;
    // These are positions in the record's data array, not values. In each of the cue, submaster
    // and macro positions a 0 means there is no such target.
    enum Data : std::size_t { CUE_A = 0, CUE_C = 2, SUB_E = 4, FLAG_F = 5, MACRO_H = 7 };
    // The counter runs across all records, since one record can give several events: two cues and
    // a macro make three events with consecutive numbers and the same time and label. It advances
    // before the event is requested, so a failed one leaves a gap and no number is used twice.
    int number = 0;
    for (int i = 0; const UsittObjectC* object = m_timeCodeEvents.At(i); ++i) {
        const auto& record = *static_cast<const UsittDalTimeCodeEventC*>(object);
        const auto add = [&](std::int32_t targetType, const TObjectId& target, std::int32_t action) {
            ShowEventC* event = show.FindShowControlEvent(TObjectId(++number, DAL_APPLY_TIME_CODE_LIST, DAL_APPLY_NO_PART), true);
            if (event == nullptr)
                return;
            event->SetTime(Usitt::EventTimeFromFrames(record.frames));
            event->SetLabel(record.label.data());
            event->SetTargetType(targetType);
            event->SetTarget(target);
            // Action 0 stands for no particular action and leaves the new event's own setting
            // untouched; only submaster events pass another value.
            if (action != 0)
                event->SetAction(action);
        };
        const auto& data = record.data;
        bool any = false;
        for (const std::size_t cue : {CUE_A, CUE_C}) {
            if (data[cue] == 0)
                continue;
            add(ShowEventC::TARGET_CUE, TObjectId(Usitt::ShowNumberFromTenths(data[cue]), DAL_APPLY_CUE_LIST, DAL_APPLY_NO_PART), 0);
            any = true;
        }
        if (data[SUB_E] != 0) {
            add(ShowEventC::TARGET_SUBMASTER, TObjectId(data[SUB_E], 0.0, DAL_APPLY_NO_PART),
                data[FLAG_F] != 0 ? ShowEventC::ACTION_BUMP_ON : ShowEventC::ACTION_BUMP_OFF);
            any = true;
        }
        if (data[MACRO_H] != 0) {
            add(ShowEventC::TARGET_MACRO, TObjectId(data[MACRO_H], 0.0, DAL_APPLY_NO_PART), 0);
            any = true;
        }
        // A record that names no target still becomes one event, which keeps its time and label in
        // the list.
        if (!any)
            add(ShowEventC::TARGET_NONE, TObjectId(), 0);
    }
    // Events were added in file order, and a record's number says nothing about its time, so the
    // list is sorted once all of them are in.
    CueListC::SortEntries(list->Events());
}

void UsittDalvenmoreImporterC::BuildRealTimeClock(IShowDataC& show)
{
    if (m_realTimeEvents.GetFrozenCount() == 0)
        return;
    EventListC* list = show.FindShowControlList(TObjectId(0.0, DAL_APPLY_REAL_TIME_LIST, DAL_APPLY_NO_PART), true);
    if (list == nullptr)
        return;
    list->SetListType(EventListC::TYPE_REAL_TIME_CLOCK);
    list->SetLabel(Usitt::ImportText(Usitt::TEXT_IMPORTED_REAL_TIME_CLOCK));
    for (int i = 0; const UsittObjectC* object = m_realTimeEvents.At(i); ++i) {
        const auto& record = *static_cast<const UsittDalRealTimeEventC*>(object);
        // Each record gives exactly one event, so its number is its position plus 1. A failed
        // event leaves its number unused and the following ones keep theirs.
        ShowEventC* event = show.FindShowControlEvent(TObjectId(i + 1.0, DAL_APPLY_REAL_TIME_LIST, DAL_APPLY_NO_PART), true);
        if (event == nullptr)
            continue;
        // Month 0 marks a record that repeats on weekdays; any other month makes it a dated one.
        // The flag also decides how the days value is packed below, so the two must stay in step.
        const bool weekly = record.month == 0;
        event->SetTargetType(ShowEventC::TARGET_MACRO);
        event->SetTarget(TObjectId(record.macro, 0.0, DAL_APPLY_NO_PART));
        event->SetTime(static_cast<std::int32_t>(EventFramesFromMinutes(record.minutes)));
        event->SetWeekdayMode(weekly);
        // Only the sunrise and sunset kinds are kept as a reference, and the test relies on their
        // codes being contiguous. Every other kind is read as a time counted from midnight.
        event->SetTimeReference(record.kind >= EVENT_BEFORE_SUNRISE && record.kind <= EVENT_AFTER_SUNSET
                                    ? record.kind
                                    : EVENT_FROM_MIDNIGHT);
        // A weekly event stores its days value as it is, and a dated one stores a packed date.
        // Year 24 becomes 2024, while a negative year is packed as 0 without the century.
        event->SetDays(weekly ? static_cast<std::int32_t>(record.days)
                              : PackEventDate(record.day, record.month, record.year < 0 ? 0 : record.year + DAL_APPLY_CENTURY));
        event->SetLabel(record.label.data());
    }
    CueListC::SortEntries(list->Events());
}
