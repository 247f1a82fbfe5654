#include "ImportExport/Usitt/UsittStandardImporterC.h"

#include <algorithm>
#include <memory>

#include "ImportExport/Usitt/UsittTextReaderC.h"

namespace {

const UsittImporterC::DialectC PLAIN_DIALECT = {Usitt::MANUFACTURER_NONE, Usitt::CONSOLE_PLAIN,
                                                Usitt::PLAIN_CHANNEL_MAX, Usitt::PLAIN_DIMMER_MAX,
                                                /*followsManufacturer*/ false, "plain"};

// Parts without their own DOWN take their UP and the other way round.
void Normalise(UsittPartTimingC& part)
{
    if (!part.downSet) {
        part.downTime = part.upTime;
        part.downDelay = part.upDelay;
    }
    if (!part.upSet) {
        part.upTime = part.downTime;
        part.upDelay = part.downDelay;
    }
}

} // namespace

UsittStandardImporterC::UsittStandardImporterC(UsittTextReaderC& reader)
    : UsittImporterC(reader, PLAIN_DIALECT)
    , m_channels(static_cast<std::size_t>(Usitt::PLAIN_CHANNEL_MAX))
    , m_dimmers(static_cast<std::size_t>(Usitt::PLAIN_DIMMER_MAX) + 1)
{
    FillKeywords({}, {}, {});
    m_setChannels.reserve(static_cast<std::size_t>(Usitt::PLAIN_CHANNEL_MAX));
}

bool UsittStandardImporterC::Apply(IShowDataC&)
{
    // The plain show is not built here yet: refuse rather than clear.
    return false;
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

void UsittStandardImporterC::ResetRun()
{
    UsittImporterC::ResetRun();
    m_highestSub = 0;
    m_patchGiven = false;
    std::fill(m_dimmers.begin(), m_dimmers.end(), DimmerC());
}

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
        if (m_number == 0)
            return STATE_SKIP;
        return id == Usitt::KW_CUE ? STATE_CUE : STATE_GROUP;
    case Usitt::KW_SUB:
        ResetScratch();
        m_number = m_reader.ReadInt();
        if (m_number < 0)
            return STATE_SKIP;
        if (m_number == 0) {
            m_reader.ReportError(Usitt::ERROR_SUB_NUMBER);
            return STATE_SKIP;
        }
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

bool UsittStandardImporterC::HandleSecondary(int state, int id)
{
    const bool taken = state == STATE_CUE || id == Usitt::KW_CHAN || id == Usitt::KW_TEXT ||
                       (state == STATE_SUB && (id == Usitt::KW_UP || id == Usitt::KW_DOWN));
    if (!taken || id < Usitt::KW_CHAN || id > Usitt::KW_UP)
        return false;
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

void UsittStandardImporterC::ReadChannels()
{
    while (m_reader.HasToken()) {
        const int channel = m_reader.ReadInt();
        if (channel < 0)
            return;
        if (channel < 1 || channel > m_channelLimit) {
            m_reader.ReportError(Usitt::ERROR_CHANNEL);
            return;
        }
        const int level = m_reader.ReadLevel();
        if (level < 0)
            return;
        ChannelC& entry = m_channels[static_cast<std::size_t>(channel - 1)];
        if (entry.part > m_currentPart)
            continue; // a later part set it already
        if (!entry.set)
            m_setChannels.push_back(static_cast<std::uint16_t>(channel));
        entry.level = static_cast<std::uint8_t>(level);
        entry.part = static_cast<std::uint8_t>(m_currentPart);
        entry.set = true;
    }
}

void UsittStandardImporterC::ReadTiming(bool up)
{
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
        cue->parts.assign(m_parts.begin(), m_parts.begin() + m_highestPart + 1);
        for (UsittPartTimingC& part : cue->parts)
            Normalise(part);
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
    if (m_reader.ReadInt() != 1) {
        m_reader.ReportError(Usitt::ERROR_RACK);
        return;
    }
    m_patchGiven = true;
    while (m_reader.HasToken()) {
        const int channel = m_reader.ReadInt();
        if (channel < 0 || channel > m_channelLimit) {
            m_reader.ReportError(Usitt::ERROR_CHANNEL);
            return;
        }
        const int dimmer = m_reader.ReadInt();
        if (dimmer < 1 || dimmer > m_dimmerLimit) {
            m_reader.ReportError(Usitt::ERROR_DIMMER);
            return;
        }
        const int proportion = m_reader.ReadLevel();
        if (proportion < 0)
            return;
        m_dimmers[static_cast<std::size_t>(dimmer)] = {static_cast<std::uint16_t>(channel),
                                                        static_cast<std::uint8_t>(proportion)};
    }
}

void UsittStandardImporterC::DefaultPatch()
{
    std::fill(m_dimmers.begin(), m_dimmers.end(), DimmerC());
    const int last = std::min(m_channelLimit, m_dimmerLimit);
    for (int i = 1; i <= last; ++i)
        m_dimmers[static_cast<std::size_t>(i)] = {static_cast<std::uint16_t>(i), Usitt::LEVEL_FULL};
    m_patchGiven = true;
}
