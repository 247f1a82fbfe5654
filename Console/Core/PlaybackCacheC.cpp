/*
 * Compares the values gathered for one fader with its stored record, overwrites the fields that
 * differ and reports when there is something to redraw. The accessors give out the record itself
 * or cue texts built from it.
 */
#include "Console/Core/PlaybackCacheC.h"

#include "Console/Core/ReplaceIfDifferent.h"

namespace {

constexpr double EMBEDDED_CUE = -4.0;
constexpr int CUE_TARGET_TYPE = 1;

} // namespace

PlaybackCacheC::PlaybackCacheC()
    : ChangeSetC(false, true)
{
}

// A null link resets the link value: a stored 30 becomes 0 and counts as a change.
bool PlaybackCacheC::Update(int fader, const ValuesC& values)
{
    if (fader < 0 || fader >= FADER_COUNT)
        return false;
    RecordC& record = m_records[static_cast<std::size_t>(fader)];
    bool changed = false;
    // These calls can set changed but do not clear it, so one difference is enough and the later
    // fields are still compared.
    ReplaceIfDifferent(record.m_currentCue, values.currentCue, changed);
    ReplaceIfDifferent(record.m_pendingCue, values.pendingCue, changed);
    ReplaceIfDifferent(record.m_stopIsBack, values.stopIsBack, changed);
    ReplaceIfDifferent(record.m_haltIsResume, values.haltIsResume, changed);
    ReplaceIfDifferent(record.m_levelPercent, values.levelPercent, changed);
    // A link record without a set timing keeps the last value shown.
    if (values.link == nullptr)
        ReplaceIfDifferent(record.m_linkValue, std::int32_t{0}, changed);
    else if (values.link->present && values.link->set)
        ReplaceIfDifferent(record.m_linkValue, values.link->value, changed);
    ReplaceIfDifferent(record.m_independent, values.independent, changed);
    ReplaceIfDifferent(record.m_timingDisabled, values.timingDisabled, changed);
    ReplaceIfDifferent(record.m_ratePercent, values.ratePercent, changed);
    ReplaceIfDifferent(record.m_noLevels, values.noLevels, changed);
    bool frozenChanged = false;
    ReplaceIfDifferent(record.m_frozen, values.frozen, frozenChanged);
    // An idle fader with identical values ends here; a running one goes on to the report.
    if (!frozenChanged && !changed && !values.running)
        return false;
    Touch(-1.0);
    return true;
}

const PlaybackCacheC::RecordC* PlaybackCacheC::GetRecord(int fader) const
{
    if (fader < 0 || fader >= FADER_COUNT)
        return nullptr;
    // Points into the cache itself, so a later Update of this fader shows through it.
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
    // An empty text is ambiguous: the fader may be out of range or its cue number -1.0.
    return record != nullptr ? CueText(record->m_currentCue) : std::string();
}

std::string PlaybackCacheC::GetPendingCueText(int fader) const
{
    const RecordC* record = GetRecord(fader);
    return record != nullptr ? CueText(record->m_pendingCue) : std::string();
}
