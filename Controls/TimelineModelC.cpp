#include "Controls/TimelineModelC.h"

#include <algorithm>

void TimelineModelC::Clear()
{
    m_running.clear();
    m_history.clear();
    m_byNumber.clear();
    m_indexByNumber.clear();
    m_items.clear();
    m_currentPosition = 0;
}

TimelineItemC& TimelineModelC::AddItem(std::unique_ptr<TimelineItemC> item)
{
    if (m_items.empty()) {
        item->m_start = 0;
    } else if (const TimelineItemC& previous = *m_items.back(); previous.m_linkType != TimelineItemC::kLinkNone) {
        item->m_start = previous.m_start + previous.m_linkTime;
    } else {
        int latestEnd = m_items.front()->End();
        for (const auto& earlier : m_items) {
            latestEnd = std::max(latestEnd, earlier->End());
        }
        item->m_start = latestEnd;
    }
    TimelineItemC& added = *item;
    m_byNumber.insert_or_assign(added.m_number, &added);
    m_indexByNumber.insert_or_assign(added.m_number, int(m_items.size()));
    m_items.push_back(std::move(item));
    return added;
}

void TimelineModelC::Relayout()
{
    const int shift = m_currentPosition;
    m_currentPosition = 0;
    for (auto& [key, entry] : m_running) {
        if (entry.percent == 100) {
            entry.start -= shift;
        } else {
            entry.start = 0 - entry.item->m_duration * entry.percent / 100;
        }
    }
    for (TimelineRunningC& entry : m_history) {
        entry.start -= shift;
        entry.end -= shift;
    }
}

void TimelineModelC::UpdateRunning(const TimelineFadeC& fade)
{
    const double number = std::max(0.0, fade.number);
    const auto found = m_byNumber.find(number);
    if (found == m_byNumber.end()) {
        return;
    }
    auto entry = m_running.find(fade.key);
    if (entry == m_running.end()) {
        if (number == 0.0 || fade.kind == kRestartKindA || fade.kind == kRestartKindB) {
            RemoveRunning(kAllNumbers);
        }
        TimelineRunningC added;
        added.item = found->second;
        added.start = m_currentPosition;
        added.end = added.start + found->second->m_duration;
        added.key = fade.key;
        added.total = fade.total;
        entry = m_running.emplace(fade.key, added).first;
    }
    entry->second.percent = fade.percent;
    entry->second.reported = fade.percent != 100;
}

void TimelineModelC::FinishRunning()
{
    for (auto it = m_running.begin(); it != m_running.end();) {
        if (it->second.reported) {
            ++it;
            continue;
        }
        if (it->second.item->m_number > 0) {
            m_history.push_back(it->second);
            if (int(m_history.size()) > kHistoryLength) {
                m_history.pop_front();
            }
        }
        it = m_running.erase(it);
    }
}

void TimelineModelC::RemoveRunning(double number)
{
    const auto matches = [number](const TimelineRunningC& entry) {
        return number == kAllNumbers || entry.item->m_number == number;
    };
    std::erase_if(m_running, [&](const auto& pair) { return matches(pair.second); });
    std::erase_if(m_history, matches);
}

void TimelineModelC::ClearRunning()
{
    m_running.clear();
}

bool TimelineModelC::IsKnown(int key) const
{
    return m_running.contains(key) ||
           std::any_of(m_history.begin(), m_history.end(), [key](const TimelineRunningC& e) { return e.key == key; });
}

void TimelineModelC::ShiftItems(int fromIndex, int delta)
{
    for (size_t i = size_t(std::max(0, fromIndex)); i < m_items.size(); ++i) {
        m_items[i]->m_start += delta;
    }
}

const TimelineItemC* TimelineModelC::FindCurrentItem() const
{
    for (const auto& item : m_items) {
        if (item->m_start < m_currentPosition && m_currentPosition < item->End()) {
            return item.get();
        }
    }
    return nullptr;
}

const TimelineItemC* TimelineModelC::Item(double number) const
{
    const auto found = m_byNumber.find(number);
    return found == m_byNumber.end() ? nullptr : found->second;
}
