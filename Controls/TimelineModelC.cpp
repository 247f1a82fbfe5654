/*
 * Lays cues out on a millisecond axis and picks the blocks and side marks for a 12 second window
 * around the current position. m_items owns the cues; the maps, running fades and history only
 * point into it, so Clear empties them together. In a refresh UpdateRunning comes first, then
 * FinishRunning, then BuildVisible, which resets the reported flags that FinishRunning reads.
 * SetPosition sets the current position and the link end from which BuildVisible plans the coming
 * cues.
 */
#include "Controls/TimelineModelC.h"

#include <algorithm>

// The link end, the playback cue and the first visible number keep their values, and the last
// built marks and segments stay until BuildVisible runs again.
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
        // The latest end need not be the previous item's, as a linked cue can finish before the
        // one it follows: with ends at 5000 and 3000 the new cue starts at 5000.
        int latestEnd = m_items.front()->End();
        for (const auto& earlier : m_items) {
            latestEnd = std::max(latestEnd, earlier->End());
        }
        item->m_start = latestEnd;
    }
    TimelineItemC& added = *item;
    // A repeated number makes both maps lead to the newer item; the older one stays in m_items and
    // still counts in the layout. The index is right only because it is taken before push_back.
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
            // An unfinished fade is placed so that its progress falls on position 0: 4000 ms at 25
            // % starts at -1000.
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
        // The purge comes before the new fade is added, which would otherwise be removed too.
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
    // At 100 % the flag is off, so the next FinishRunning moves the fade to the history.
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
            // New entries go to the back and the oldest drops out at the front; the newest-first
            // searches in SetPosition and BuildVisible rely on this order.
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
    // A negative index shifts all items; one past the end shifts none.
    for (size_t i = size_t(std::max(0, fromIndex)); i < m_items.size(); ++i) {
        m_items[i]->m_start += delta;
    }
}

const TimelineItemC* TimelineModelC::FindCurrentItem() const
{
    for (const auto& item : m_items) {
        // Both bounds are exclusive: an item from 0 to 1000 is not current at 0 or at 1000. Where
        // items overlap, the one added first wins.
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

namespace {
TimelineSegmentC SegmentOf(const TimelineItemC& item, int start, int end, int kind)
{
    return {start, end, kind, item.m_number, item.m_linkType, item.m_previousLinkType};
}

// Puts the number first and moves the marks before its old place (all of
// them when it was not there; the last drops out) one on.
template <size_t N> void MoveToFront(std::array<double, N>& marks, double number)
{
    // Moving 7 in {5, 6, 7, 8} gives {7, 5, 6, 8}; a new 9 gives {9, 5, 6, 7}.
    const auto found = std::find(marks.begin(), marks.end(), number);
    for (size_t i = found != marks.end() ? size_t(found - marks.begin()) : N - 1; i > 0; --i) {
        marks[i] = marks[i - 1];
    }
    marks[0] = number;
}
} // namespace

void TimelineModelC::SetPosition(double number, int value, bool aligned, PositionMode mode, int key)
{
    if (number == 0.0) {
        Relayout();
        ClearRunning();
        return;
    }
    // The newest finished fade of a cue number, or of a key.
    const auto newestFinished = [this](auto matches) -> const TimelineRunningC* {
        for (auto it = m_history.rbegin(); it != m_history.rend(); ++it) {
            if (matches(*it)) {
                return &*it;
            }
        }
        return nullptr;
    };
    switch (mode) {
    case kCueByNumber: {
        if (Item(number) == nullptr) {
            return;
        }
        // Going back before the first visible cue resets the position to 0, and a first placement
        // below then works from there.
        if (number < m_firstVisibleNumber) {
            Relayout();
        }
        TimelineItemC& item = *m_byNumber.at(number);
        if (aligned) {
            m_currentPosition = item.m_start + item.m_linkTime - value;
        } else if (item.m_placed) {
            m_currentPosition = item.m_start + item.m_duration * value / 100;
        } else {
            // The first time, the cue and those after it move so that its
            // progress lands on the now line.
            item.m_placed = true;
            // At position 5000 a 4000 ms cue at 25 % has to start at 4000; if it starts at 2000,
            // it and the later ones move by 2000 and the position stays.
            ShiftItems(m_indexByNumber.at(number), m_currentPosition - item.m_duration * value / 100 - item.m_start);
        }
        if (const TimelineItemC* current = FindCurrentItem()) {
            m_firstVisibleNumber = current->m_number;
        }
        // Read after a possible shift, so that the link end fits the cue's new place.
        m_linkEnd = item.m_start + item.m_linkTime;
        break;
    }
    case kFinishedCue: {
        const TimelineRunningC* entry =
            newestFinished([number](const TimelineRunningC& e) { return e.item->m_number == number; });
        if (entry != nullptr) {
            m_currentPosition = aligned ? entry->item->m_linkTime + entry->start - value : entry->end;
        }
        break;
    }
    case kRunningFade: {
        if (aligned) {
            const TimelineRunningC* entry = newestFinished([key](const TimelineRunningC& e) { return e.key == key; });
            if (entry != nullptr) {
                m_currentPosition = entry->item->m_linkTime + entry->start - value;
                m_linkEnd = value + m_currentPosition;
            }
        } else if (!m_running.empty()) {
            // Without that key the next higher one is taken, else the highest: with 3 and 7
            // running, 5 and 9 both give 7.
            auto found = m_running.lower_bound(key);
            const TimelineRunningC& entry = found != m_running.end() ? found->second : m_running.rbegin()->second;
            m_currentPosition = entry.percent * entry.item->m_duration / 100 + entry.start;
            m_linkEnd = entry.start + entry.item->m_linkTime;
        } else {
            // With nothing running the position moves only forward, to the latest end in the
            // history.
            for (const TimelineRunningC& entry : m_history) {
                if (entry.end > m_currentPosition) {
                    m_currentPosition = entry.end;
                    m_linkEnd = entry.start + entry.item->m_linkTime;
                }
            }
        }
        break;
    }
    }
}

TimelineChangesC TimelineModelC::BuildVisible()
{
    const int windowStart = m_currentPosition - kSpanMs / 2;
    const int windowEnd = m_currentPosition + kSpanMs / 2;
    std::vector<TimelineSegmentC> visible;
    std::array<double, kLeftMarks> leftMarks{kNoMark, kNoMark};
    std::array<double, kRightMarks> rightMarks{kNoMark, kNoMark, kNoMark, kNoMark};
    bool leftOverlap = false;
    bool rightOverlap = false;

    // The coming cues, laid out one link after the other from the link end.
    int rightCount = 0;
    int planned = m_linkEnd;
    // Counts one past the four marks, since a fifth cue is what sets moreRight. With position and
    // link end at 10000 and the window end at 16000, cues of 4000 ms and link time 4000 give a
    // block from 10000, a block with a mark from 14000, and marks alone from 18000 on.
    for (auto it = m_byNumber.lower_bound(m_playbackCue); it != m_byNumber.end() && rightCount <= kRightMarks; ++it) {
        const TimelineItemC& item = *it->second;
        const bool marked = planned + item.m_duration >= windowEnd || planned < m_currentPosition;
        if (marked) {
            if (rightCount < kRightMarks) {
                rightMarks[size_t(rightCount)] = item.m_number;
            }
            ++rightCount;
        }
        if (planned >= m_currentPosition && planned < windowEnd) {
            visible.push_back(SegmentOf(item, planned, planned + item.m_duration, TimelineSegmentC::kOther));
            rightOverlap = rightOverlap || (marked && rightMarks[0] == item.m_number);
        }
        planned += item.m_linkTime;
    }

    // The finished cues, newest first.
    int leftCount = 0;
    for (auto it = m_history.rbegin(); it != m_history.rend() && leftCount <= kLeftMarks; ++it) {
        // A fade that began before the window is marked, and also drawn if it ends after the
        // window's start: with a start of 4000, a fade from 3000 to 5000 gets both, one from 1000
        // to 2000 only the mark.
        const bool marked = it->start < windowStart;
        if (marked) {
            if (leftCount < kLeftMarks) {
                leftMarks[size_t(leftCount)] = it->item->m_number;
            }
            ++leftCount;
        }
        if (it->start < windowEnd && it->end > windowStart) {
            visible.push_back(SegmentOf(*it->item, it->start, it->end, TimelineSegmentC::kOther));
            leftOverlap = leftOverlap || (marked && leftMarks[0] == it->item->m_number);
        }
    }

    // Running fades get a block without a window test. A cue already marked on the left moves to
    // the front; one already marked on the right keeps its place.
    for (auto& [key, entry] : m_running) {
        const TimelineItemC& item = *entry.item;
        const int end = entry.start + item.m_duration;
        visible.push_back(SegmentOf(item, entry.start, end, TimelineSegmentC::kRunning));
        entry.shown = 1;
        if (item.m_number >= 0 && entry.start < windowStart) {
            MoveToFront(leftMarks, item.m_number);
            leftOverlap = true;
        }
        if (end >= windowEnd && entry.percent < 100 &&
            std::find(rightMarks.begin(), rightMarks.end(), item.m_number) == rightMarks.end()) {
            MoveToFront(rightMarks, item.m_number);
            rightOverlap = true;
        }
    }
    // Blocks with equal starts keep the order they were added in: coming, finished, running. The
    // comparison with m_visible below depends on the order.
    std::stable_sort(visible.begin(), visible.end(),
                     [](const TimelineSegmentC& a, const TimelineSegmentC& b) { return a.start < b.start; });

    TimelineChangesC changes;
    const bool moreLeft = leftCount > kLeftMarks;
    const bool moreRight = rightCount > kRightMarks;
    changes.marks = leftMarks != m_leftMarks || rightMarks != m_rightMarks || moreLeft != m_moreLeft ||
                    moreRight != m_moreRight || leftOverlap != m_leftOverlap || rightOverlap != m_rightOverlap;
    m_leftMarks = leftMarks;
    m_rightMarks = rightMarks;
    m_moreLeft = moreLeft;
    m_moreRight = moreRight;
    m_leftOverlap = leftOverlap;
    m_rightOverlap = rightOverlap;
    changes.segments = visible != m_visible;
    if (changes.segments) {
        m_visible = std::move(visible);
    }
    // Each fade now has to be reported again below 100 % before the next FinishRunning, or it
    // counts as finished.
    for (auto& [key, entry] : m_running) {
        entry.reported = false;
    }
    return changes;
}
