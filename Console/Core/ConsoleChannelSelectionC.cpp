/*
 * Keeps three flags per channel and turns any number of flag changes into one report. SetTheData
 * compares each new flag with the stored one and marks the cache dirty on a difference; DoUpdate,
 * called after it, takes that mark and reports. Readers reach the flags by zero-based index
 * through GetEntry.
 */
#include "Console/Core/ConsoleChannelSelectionC.h"

#include "Common/ScopedTrackedLockC.h"

#include <algorithm>

namespace {

bool HoldsChannel(const ChannelLevelListC* list, int channel)
{
    return list != nullptr && list->FindChannel(channel) != nullptr;
}

} // namespace

ConsoleChannelSelectionC::ConsoleChannelSelectionC()
    : ChangeSetC(false, true)
{
}

void ConsoleChannelSelectionC::MarkDirty(const char* ownerLabel)
{
    ScopedTrackedLockC guard(&m_lock, ownerLabel);
    m_dirty = true;
}

ConsoleChannelSelectionC::ListSeenC ConsoleChannelSelectionC::Seen(const ChannelLevelListC* list)
{
    ListSeenC seen;
    if (list != nullptr)
        seen = {list, list->GetLayoutStamp(), list->Count()};
    return seen;
}

void ConsoleChannelSelectionC::SetTheData(const ChannelLevelListC* current, const ChannelLevelListC* last,
                                          const ChannelLevelListC* live, int channelCount)
{
    const InputsC inputs{Seen(current), Seen(last), Seen(live), channelCount};
    // m_haveRead forces the first read, since null lists with a count of 0 would equal the initial
    // m_read.
    if (m_haveRead && inputs == m_read)
        return;
    m_read = inputs;
    m_haveRead = true;
    // A count of 6000 becomes 5000, and -3 becomes 0, which skips the loop.
    m_channelCount = std::clamp(channelCount, 0, MAX_CHANNELS);
    for (int channel = 1; channel <= m_channelCount; ++channel) {
        EntryC& entry = m_entries[static_cast<std::size_t>(channel - 1)];
        const bool selected = HoldsChannel(current, channel);
        if (selected != entry.m_selected) {
            entry.m_selected = selected;
            MarkDirty("SetTheData 2");
        }
        const bool lastSelected = HoldsChannel(last, channel);
        if (lastSelected != entry.m_lastSelected) {
            entry.m_lastSelected = lastSelected;
            MarkDirty("SetTheData 4");
        }
        const bool unleveled = !HoldsChannel(live, channel);
        if (unleveled != entry.m_unleveled) {
            entry.m_unleveled = unleveled;
            MarkDirty("SetTheData 6");
        }
    }
}

void ConsoleChannelSelectionC::DoUpdate()
{
    bool dirty = false;
    {
        // The mark is taken and cleared in one locked step, and Touch runs after the lock is
        // released.
        ScopedTrackedLockC guard(&m_lock, "DoUpdate Dirty");
        dirty = m_dirty;
        m_dirty = false;
    }
    if (dirty)
        Touch(-1.0);
}

const ConsoleChannelSelectionC::EntryC* ConsoleChannelSelectionC::GetEntry(int index) const
{
    // Entries past a reduced count keep their old flags, so the bound is the count in use, not the
    // array size.
    if (index < 0 || index >= m_channelCount)
        return nullptr;
    return &m_entries[static_cast<std::size_t>(index)];
}
