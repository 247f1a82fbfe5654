/*
 * Collects cues, groups, submasters and a dimmer patch from a text reader and builds them into a
 * show. An object keyword clears the shared scratch fields, secondary lines fill them, and
 * StoreObject copies them into a record on one of three lists. The patch gathers separately in a
 * table indexed by dimmer and lasts for the whole run. Apply first turns the cue looks into moves,
 * then builds the patch from the channel-use marks that collecting and converting levels left
 * behind, and the other objects after it.
 */
#include "ImportExport/Usitt/UsittStandardImporterC.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "ImportExport/Usitt/UsittCueBuilding.h"
#include "ImportExport/Usitt/UsittLabels.h"
#include "ImportExport/Usitt/UsittTextReaderC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Core/TObjectId.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/PartListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Cues/TargetPartC.h"
#include "ShowDataObjects/Objects/GroupC.h"
#include "ShowDataObjects/Objects/PresetC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"

namespace {

const UsittImporterC::DialectC PLAIN_DIALECT = {Usitt::MANUFACTURER_NONE, Usitt::CONSOLE_PLAIN,
                                                Usitt::PLAIN_CHANNEL_MAX, Usitt::PLAIN_DIMMER_MAX,
                                                /*followsManufacturer*/ false, "plain"};

// Every plain object goes into cue list 1.
constexpr double CUE_LIST = 1.0;
constexpr double PART_UNSET = -1.0;
constexpr int INTENSITY_PARAMETER = 1;
// A generic dimmer's intensity runs from 0 to 100 % over the read 0 to 255.
constexpr double DIMMER_PERCENT_FULL = 100.0;

} // namespace

// Channel n sits at index n - 1, but dimmer n at index n, which is why m_dimmers has one slot
// more; the loops over it start at 1.
UsittStandardImporterC::UsittStandardImporterC(UsittTextReaderC& reader)
    : UsittImporterC(reader, PLAIN_DIALECT)
    , m_channels(static_cast<std::size_t>(Usitt::PLAIN_CHANNEL_MAX))
    , m_dimmers(static_cast<std::size_t>(Usitt::PLAIN_DIMMER_MAX) + 1)
{
    FillKeywords({}, {}, {});
    m_setChannels.reserve(static_cast<std::size_t>(Usitt::PLAIN_CHANNEL_MAX));
}

bool UsittStandardImporterC::Apply(IShowDataC& show)
{
    // The show is a new root of its own: nothing of it needs clearing.
    m_cues.Freeze();
    m_groups.Freeze();
    m_subs.Freeze();
    // Must run once per import and before BuildPatch and BuildCues: it marks the channels the
    // patch looks at and replaces the levels the cues are built from. A second pass would take the
    // moves for full looks and read each channel missing from them as 0.
    ConvertCueStatesToMoves();
    BuildPatch(show);
    BuildCues(show);
    BuildGroups(show);
    BuildSubmasters(show);
    return true;
}

void UsittStandardImporterC::SetPartTiming(PartTimingC& timing, const UsittPartTimingC& part)
{
    Usitt::SetPartTiming(timing, part.upTime, part.upDelay, part.downTime, part.downDelay);
}

double UsittStandardImporterC::DimmerPercent(int level)
{
    // The percentage is a double, so nothing is cut off: level 128 gives 12800 / 255, about 50.2.
    return level * DIMMER_PERCENT_FULL / Usitt::LEVEL_FULL;
}

void UsittStandardImporterC::WriteLevels(const std::vector<UsittLevelEntryC>& levels, ChannelLevelListC& list,
                                         PartsE parts)
{
    for (const UsittLevelEntryC& level : levels) {
        ParamLevelC* entry = list.FindEntry(level.channel, INTENSITY_PARAMETER, true);
        if (entry == nullptr)
            continue;
        entry->SetLevel(DimmerPercent(level.level));
        // Part 0 is not written. In a cue with parts it marks the moves to 0 that the conversion
        // added, which belong to no part that was read.
        if (parts == PartsE::WITH && level.part > 0)
            entry->SetPart(level.part);
    }
}

void UsittStandardImporterC::BuildCue(IShowDataC& show, const UsittPlainCueC& object)
{
    TargetC* cue = show.FindCue(TObjectId(Usitt::ShowNumberFromTenths(object.number), CUE_LIST, PART_UNSET), true);
    if (cue == nullptr)
        return;
    cue->SetBasePartMode(TargetPartC::MODE_NORMAL);
    cue->SetLabel(object.label.data());
    Usitt::SetLinkAndFollow(*cue, object.link, object.followMs);
    // StoreObject keeps slot 0 for every cue, so more than one slot means that a PART line was
    // taken.
    const bool withParts = object.parts.size() > 1;
    if (withParts) {
        cue->SetPartsEnabled(true);
        // Slot n is part n. A number the file left out below the highest part has a slot as well
        // and so becomes a part with the timing of an untouched slot.
        for (std::size_t n = 1; n < object.parts.size(); ++n) {
            if (TargetPartC* part = cue->GetParts().FindOrCreate(static_cast<double>(n), true))
                SetPartTiming(part->GetTiming(), object.parts[n]);
        }
    }
    // Part 0 holds the times of the cue as a whole, widened to its longest
    // part when it has parts.
    if (!object.parts.empty())
        SetPartTiming(cue->GetPartTiming(PART_UNSET), object.parts[0]);
    WriteLevels(object.levels, cue->GetLevels(), withParts ? PartsE::WITH : PartsE::WITHOUT);
}

void UsittStandardImporterC::BuildCues(IShowDataC& show)
{
    // Each builder freezes the list it walks, so it can also be called without Apply.
    m_cues.Freeze();
    for (int i = 0; i < m_cues.GetFrozenCount(); ++i)
        BuildCue(show, *static_cast<const UsittPlainCueC*>(m_cues.At(i)));
    Usitt::FinishMainCueList(show, "USITT ASCII");
}

// Compares each full look with the one before it. If cue 1 lists channel 1 at 255 and channel 2 at
// 128, and cue 2 lists only channel 1 at 255, cue 2 ends up with a single move: channel 2 to 0.
void UsittStandardImporterC::ConvertCueStatesToMoves()
{
    m_cues.Freeze();
    // The running state (the previous cue's look) and the cue being
    // converted, entry i for channel i + 1.
    std::vector<ChannelC> running(m_channels.size());
    std::vector<ChannelC> look(m_channels.size());
    for (int i = 0; i < m_cues.GetFrozenCount(); ++i) {
        auto* cue = static_cast<UsittPlainCueC*>(m_cues.At(i));
        // Channels the cue does not list must read as 0, so what the swap left in this buffer from
        // an older cue has to go first.
        std::fill(look.begin(), look.end(), ChannelC());
        for (const UsittLevelEntryC& entry : cue->levels) {
            if (entry.channel >= 1 && entry.channel <= look.size())
                look[entry.channel - 1u] = {entry.level, entry.part, true};
        }
        for (std::size_t c = 0; c < look.size(); ++c) {
            // Only the flag is cleared. The level stays in place because the next cue is compared
            // with the whole look, not just with the moves. Against the all-zero start, a channel
            // listed at 0 in the first cue is dropped here.
            if (look[c].level == running[c].level)
                look[c].set = false;
            else if (look[c].level == 0)
                look[c].set = true; // a move to 0
        }
        // The look just converted becomes the state for the next cue, and its set flags now tell
        // which levels to write back.
        running.swap(look);

        cue->levels.clear();
        // A negative channel limit counts as 0; cast to an unsigned size directly, it would turn
        // into a huge number.
        const std::size_t limit = std::min(running.size(), static_cast<std::size_t>(std::max(m_channelLimit, 0)));
        for (std::size_t c = 0; c < limit; ++c) {
            if (!running[c].set)
                continue;
            const int channel = static_cast<int>(c) + 1;
            cue->levels.push_back({static_cast<std::uint16_t>(channel), running[c].level, running[c].part});
            MarkChannelUsed(channel);
        }
    }
}

void UsittStandardImporterC::BuildPatch(IShowDataC& show)
{
    // Slot 0 is not a dimmer, so the highest one that can be looked up is the table size less one.
    const int dimmerLimit = std::min(m_dimmerLimit, static_cast<int>(m_dimmers.size()) - 1);
    for (int dimmer = 1; dimmer <= dimmerLimit; ++dimmer) {
        const int channel = m_dimmers[static_cast<std::size_t>(dimmer)].channel;
        if (channel < 1)
            continue;
        AddPatchEntry(show, channel, DimmerFixtureType(), dimmer, 1, nullptr);
        // Taking the mark off a fed channel leaves marks only on channels with levels but no
        // dimmer, which the second loop patches at address 0. The two loops must keep this order.
        ClearChannelUse(channel);
    }
    const std::vector<bool>& unpatched = GetChannelUse();
    const int channelLimit = std::min(m_channelLimit, static_cast<int>(unpatched.size()));
    for (int channel = 1; channel <= channelLimit; ++channel) {
        if (unpatched[static_cast<std::size_t>(channel - 1)])
            AddPatchEntry(show, channel, DimmerFixtureType(), 0, 1, ""); // levels were read, no dimmer feeds it
    }
}

// The preset and the group are looked up independently, so a failure of one does not stop the
// other.
void UsittStandardImporterC::BuildGroups(IShowDataC& show)
{
    m_groups.Freeze();
    for (int i = 0; i < m_groups.GetFrozenCount(); ++i) {
        const auto* object = static_cast<const UsittPlainGroupC*>(m_groups.At(i));
        const double number = Usitt::ShowNumberFromTenths(object->number);
        if (PresetC* preset = show.FindPreset(number, true)) {
            preset->SetLabel(object->label.data());
            WriteLevels(object->levels, preset->GetLevels(), PartsE::WITHOUT);
        }
        GroupC* group = show.FindGroup(number, true);
        if (group == nullptr)
            continue;
        group->SetLabel(object->label.data());
        // A channel listed at level 0 joins the group too, since CollectLevels keeps such entries.
        for (const UsittLevelEntryC& entry : object->levels)
            group->GetChannels().FindChannel(entry.channel, true);
    }
}

void UsittStandardImporterC::BuildSubmasters(IShowDataC& show)
{
    m_subs.Freeze();
    // Ordered by page, then number, as page x 1000 + number (in 64 bits:
    // page and number are any int the file gives).
    std::vector<const UsittPlainSubC*> subs;
    for (int i = 0; i < m_subs.GetFrozenCount(); ++i)
        subs.push_back(static_cast<const UsittPlainSubC*>(m_subs.At(i)));
    const auto key = [](const UsittPlainSubC* sub) {
        // Page 1, submaster 24 gives 1024 and page 2, submaster 3 gives 2003, so page 1 comes
        // first.
        return static_cast<std::int64_t>(sub->page) * SUB_PAGE_FACTOR + sub->number;
    };
    // A stable sort keeps submasters with equal keys in the order of the frozen list, so the
    // numbers given below are repeatable.
    std::stable_sort(subs.begin(), subs.end(),
                     [&](const UsittPlainSubC* a, const UsittPlainSubC* b) { return key(a) < key(b); });

    // Twice the label length leaves room for the number and page put before the object's own
    // label.
    char label[2 * Usitt::LABEL_LENGTH];
    double running = 1.0;
    for (const UsittPlainSubC* sub : subs) {
        SubMasterC* submaster = show.FindSubMaster(running, true);
        // Counted up before the null check, so a submaster that cannot be made still uses up its
        // number and the later ones keep theirs.
        running += 1.0;
        if (submaster == nullptr)
            continue;
        Usitt::MakeSubLabel(label, static_cast<int>(sizeof label), sub->number, sub->page, sub->label.data(),
                            Usitt::LabelOrigin::OBJECT);
        submaster->SetLabel(label);
        // Only the two times are handed on; the delays in the timing record are not.
        submaster->SetUpTime(sub->timing.upTime);
        submaster->SetDownTime(sub->timing.downTime);
        WriteLevels(sub->levels, submaster->GetLevels(), PartsE::WITHOUT);
    }
}

int UsittStandardImporterC::GetCollectedCount() const
{
    return m_cues.GetCount() + m_groups.GetCount() + m_subs.GetCount();
}

UsittStandardImporterC::DimmerC UsittStandardImporterC::GetDimmer(int dimmer) const
{
    if (dimmer < 1 || dimmer >= static_cast<int>(m_dimmers.size()))
        return DimmerC();
    return m_dimmers[static_cast<std::size_t>(dimmer)];
}

// Clears what lasts for a whole run. The scratch fields are left out because each object keyword
// resets them itself.
void UsittStandardImporterC::ResetRun()
{
    UsittImporterC::ResetRun();
    m_highestSub = 0;
    m_patchGiven = false;
    std::fill(m_dimmers.begin(), m_dimmers.end(), DimmerC());
}

// Only the channels named in m_setChannels are cleared, which spares a sweep over the whole table
// for every object. This works as long as each write to m_channels also records its channel there,
// as ReadChannels does.
void UsittStandardImporterC::ResetScratch()
{
    m_number = 0;
    m_page = 1;
    m_link = 0;
    m_followMs = -1;
    m_currentPart = 0;
    m_highestPart = 0;
    m_firstPartUsed = false;
    m_label[0] = '\0';
    for (const std::uint16_t channel : m_setChannels)
        m_channels[channel - 1u] = ChannelC();
    m_setChannels.clear();
    m_parts.fill(UsittPartTimingC());
}

int UsittStandardImporterC::HandleObjectKeyword(int id)
{
    switch (id) {
    case Usitt::KW_CUE:
    case Usitt::KW_GROUP:
        ResetScratch();
        m_number = m_reader.ReadTenths();
        // ReadTenths gives 0 for a missing number as well as a malformed one, so either skips the
        // object.
        if (m_number == 0)
            return STATE_SKIP;
        return id == Usitt::KW_CUE ? STATE_CUE : STATE_GROUP;
    case Usitt::KW_SUB:
        ResetScratch();
        m_number = m_reader.ReadInt();
        // A negative result means ReadInt has reported the error already; a missing number reads
        // as 0 and is reported below.
        if (m_number < 0)
            return STATE_SKIP;
        if (m_number == 0) {
            m_reader.ReportError(Usitt::ERROR_SUB_NUMBER);
            return STATE_SKIP;
        }
        // A submaster without a page goes to page 1. A malformed page reads as -1 and is rejected
        // by the check below.
        m_page = m_reader.HasToken() ? m_reader.ReadInt() : 1;
        if (m_page < 1) {
            m_reader.ReportError(Usitt::ERROR_SUB_PAGE);
            return STATE_SKIP;
        }
        m_highestSub = std::max(m_highestSub, m_number);
        return STATE_SUB;
    default:
        return STATE_SKIP;
    }
}

// A cue takes every keyword handled here, a submaster channels, text and fade times, a group only
// channels and text. False tells the caller that the line was not taken. The range test relies on
// the codes of all handled keywords lying from KW_CHAN to KW_UP.
bool UsittStandardImporterC::HandleSecondary(int state, int id)
{
    const bool taken = state == STATE_CUE || id == Usitt::KW_CHAN || id == Usitt::KW_TEXT ||
                       (state == STATE_SUB && (id == Usitt::KW_UP || id == Usitt::KW_DOWN));
    if (!taken || id < Usitt::KW_CHAN || id > Usitt::KW_UP)
        return false;
    // Once another secondary has been taken under part 0, the object counts as having no parts,
    // and PART lines after it are ignored without an error.
    if (id != Usitt::KW_PART && m_currentPart == 0)
        m_firstPartUsed = true;

    switch (id) {
    case Usitt::KW_CHAN:
        ReadChannels();
        break;
    case Usitt::KW_UP:
    case Usitt::KW_DOWN:
        ReadTiming(id == Usitt::KW_UP);
        break;
    case Usitt::KW_FOLLOWON: {
        // A missing time reads as 0, so the cue follows at once; a malformed one gives -1 and
        // leaves the earlier value.
        const int time = m_reader.ReadTime();
        if (time >= 0)
            m_followMs = time;
        break;
    }
    case Usitt::KW_LINK:
        m_link = m_reader.ReadTenths();
        break;
    case Usitt::KW_PART: {
        if (m_firstPartUsed)
            break;
        const int part = m_reader.ReadInt();
        // The limit keeps the part inside m_parts, which has PART_MAX + 1 slots, and within the 8
        // bits a channel entry stores it in.
        if (part < 1 || part > PART_MAX) {
            m_reader.ReportError(Usitt::ERROR_PART);
            break;
        }
        m_currentPart = part;
        m_highestPart = std::max(m_highestPart, part);
        break;
    }
    case Usitt::KW_TEXT:
        m_reader.ReadRestOfLine(m_label.data(), static_cast<int>(m_label.size()));
        break;
    default:
        return false;
    }
    return true;
}

// Reads channel and level pairs to the end of the line into the scratch table. Indexing needs
// ReadChannelLevel to deliver a channel from 1 up to the table size whenever it returns true.
void UsittStandardImporterC::ReadChannels()
{
    while (m_reader.HasToken()) {
        int channel = 0;
        int level = 0;
        if (!ReadChannelLevel(channel, level))
            return;
        ChannelC& entry = m_channels[static_cast<std::size_t>(channel - 1)];
        // Parts may come out of order: after part 2 has set a channel, a level for it under part 1
        // is dropped, while a repeat within part 2 replaces the first.
        if (entry.part > m_currentPart)
            continue; // a later part set it already
        // Recording a channel only the first time keeps m_setChannels free of duplicates, and so
        // the collected levels too.
        if (!entry.set)
            m_setChannels.push_back(static_cast<std::uint16_t>(channel));
        entry.level = static_cast<std::uint8_t>(level);
        entry.part = static_cast<std::uint8_t>(m_currentPart);
        entry.set = true;
    }
}

void UsittStandardImporterC::ReadTiming(bool up)
{
    // The direction counts as given even if its time turns out malformed; in that case the earlier
    // time and delay stay. A missing time or delay reads as 0.
    UsittPartTimingC& part = m_parts[static_cast<std::size_t>(m_currentPart)];
    (up ? part.upSet : part.downSet) = true;
    const int time = m_reader.ReadTime();
    if (time < 0)
        return;
    (up ? part.upTime : part.downTime) = time;
    const int delay = m_reader.ReadTime();
    if (delay >= 0)
        (up ? part.upDelay : part.downDelay) = delay;
}

// Returns the set channels in ascending order whatever order the file had, leaves out those above
// the channel limit and marks the rest as used for BuildPatch.
std::vector<UsittLevelEntryC> UsittStandardImporterC::CollectLevels()
{
    std::sort(m_setChannels.begin(), m_setChannels.end());
    std::vector<UsittLevelEntryC> levels;
    levels.reserve(m_setChannels.size());
    for (const std::uint16_t channel : m_setChannels) {
        if (channel > m_channelLimit)
            continue;
        const ChannelC& entry = m_channels[channel - 1u];
        levels.push_back({channel, entry.level, entry.part});
        MarkChannelUsed(channel);
    }
    return levels;
}

void UsittStandardImporterC::StoreObject(int state)
{
    switch (state) {
    case STATE_CUE: {
        auto cue = std::make_unique<UsittPlainCueC>();
        cue->number = m_number;
        cue->link = m_link;
        cue->followMs = m_followMs;
        cue->label = m_label;
        // Copies slots 0 to the highest part, hence one slot for a cue without parts.
        cue->parts.assign(m_parts.begin(), m_parts.begin() + m_highestPart + 1);
        for (UsittPartTimingC& part : cue->parts)
            FinishPartTiming(part);
        // Slot 0 must last until the slowest part is done, delay included: parts of 3000 ms after
        // a 2000 ms delay and of 8000 ms without one raise it to at least 8000. The parts have to
        // be finished first, or unfilled times would be compared.
        if (cue->parts.size() > 1) {
            UsittPartTimingC& first = cue->parts[0];
            for (std::size_t i = 1; i < cue->parts.size(); ++i) {
                first.upTime = std::max(first.upTime, cue->parts[i].upTime + cue->parts[i].upDelay);
                first.downTime = std::max(first.downTime, cue->parts[i].downTime + cue->parts[i].downDelay);
            }
        }
        cue->levels = CollectLevels();
        m_cues.Push(std::move(cue));
        break;
    }
    case STATE_GROUP: {
        auto group = std::make_unique<UsittPlainGroupC>();
        group->number = m_number;
        group->label = m_label;
        group->levels = CollectLevels();
        m_groups.Push(std::move(group));
        break;
    }
    case STATE_SUB: {
        auto sub = std::make_unique<UsittPlainSubC>();
        sub->number = m_number;
        sub->page = m_page;
        sub->label = m_label;
        // The timing is taken as read, without the FinishPartTiming step that cue parts go
        // through.
        sub->timing = m_parts[0];
        sub->levels = CollectLevels();
        m_subs.Push(std::move(sub));
        break;
    }
    default:
        break;
    }
}

void UsittStandardImporterC::HandlePatch()
{
    if (ReadPatchLine())
        m_patchGiven = true;
}

// A later line for the same dimmer replaces the earlier one, so a dimmer feeds one channel at
// most.
void UsittStandardImporterC::PatchDimmer(int dimmer, int channel, int proportion)
{
    m_dimmers[static_cast<std::size_t>(dimmer)] = {static_cast<std::uint16_t>(channel),
                                                    static_cast<std::uint8_t>(proportion)};
}

// Patches dimmer n to channel n at full, up to the lower of the two limits: 100 channels and 512
// dimmers give 100 entries. Anything patched before is dropped.
void UsittStandardImporterC::DefaultPatch()
{
    std::fill(m_dimmers.begin(), m_dimmers.end(), DimmerC());
    const int last = std::min(m_channelLimit, m_dimmerLimit);
    for (int i = 1; i <= last; ++i)
        m_dimmers[static_cast<std::size_t>(i)] = {static_cast<std::uint16_t>(i), Usitt::LEVEL_FULL};
    m_patchGiven = true;
}
