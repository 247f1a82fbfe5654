#include "Console/Core/PlaybackCacheC.h"

namespace {

constexpr double EMBEDDED_CUE = -4.0;
constexpr int CUE_TARGET_TYPE = 1;

template <class T>
void Take(T& field, const T& value, bool& changed)
{
    if (field == value)
        return;
    field = value;
    changed = true;
}

} // namespace

PlaybackCacheC::PlaybackCacheC()
    : ChangeSetC(false, true)
{
}

bool PlaybackCacheC::Update(int fader, const ValuesC& values)
{
    if (fader < 0 || fader >= FADER_COUNT)
        return false;
    RecordC& record = m_records[static_cast<std::size_t>(fader)];
    bool changed = false;
    Take(record.m_currentCue, values.currentCue, changed);
    Take(record.m_pendingCue, values.pendingCue, changed);
    Take(record.m_stopIsBack, values.stopIsBack, changed);
    Take(record.m_haltIsResume, values.haltIsResume, changed);
    Take(record.m_levelPercent, values.levelPercent, changed);
    // A link record without a set timing keeps the last value shown.
    if (values.link == nullptr)
        Take(record.m_linkValue, std::int32_t{0}, changed);
    else if (values.link->present && values.link->set)
        Take(record.m_linkValue, values.link->value, changed);
    Take(record.m_independent, values.independent, changed);
    Take(record.m_timingDisabled, values.timingDisabled, changed);
    Take(record.m_ratePercent, values.ratePercent, changed);
    Take(record.m_noLevels, values.noLevels, changed);
    bool frozenChanged = false;
    Take(record.m_frozen, values.frozen, frozenChanged);
    if (!frozenChanged && !changed && !values.running)
        return false;
    Touch(-1.0);
    return true;
}

const PlaybackCacheC::RecordC* PlaybackCacheC::GetRecord(int fader) const
{
    if (fader < 0 || fader >= FADER_COUNT)
        return nullptr;
    return &m_records[static_cast<std::size_t>(fader)];
}

std::string PlaybackCacheC::CueText(const TObjectId& identity)
{
    if (identity.number == -1.0)
        return {};
    if (identity.number == EMBEDDED_CUE)
        return "0";
    return identity.Format(false, CUE_TARGET_TYPE);
}

std::string PlaybackCacheC::GetCurrentCueText(int fader) const
{
    const RecordC* record = GetRecord(fader);
    return record != nullptr ? CueText(record->m_currentCue) : std::string();
}

std::string PlaybackCacheC::GetPendingCueText(int fader) const
{
    const RecordC* record = GetRecord(fader);
    return record != nullptr ? CueText(record->m_pendingCue) : std::string();
}
