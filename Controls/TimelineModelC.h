#pragma once

#include "Controls/TimelineItemC.h"

#include <deque>
#include <map>
#include <memory>
#include <vector>

// What the owner reads of one running fade for the timeline.
struct TimelineFadeC {
    int key = 0;
    int percent = 100;  // progress; 100 when the fade reports none
    double number = 0;  // the fade's cue number; below 0 counts as 0
    int kind = 0;       // the fade's fire mode
    int total = 0;      // delay plus time, ms
};

// A fade the timeline shows running, or, once finished, in its history.
struct TimelineRunningC {
    const TimelineItemC* item = nullptr;
    int start = 0;
    int end = 0;
    int percent = 0;
    int shown = 0;
    bool reported = false; // reported below 100 % since the last refresh
    int key = 0;
    int total = 0;
};

// The timeline's cues laid out on a time axis (ms), the fades running on
// them and the last finished ones. The owner adds the items in cue order,
// feeds the fades in every refresh and ends the refresh with
// FinishRunning(). GUI thread only.
class TimelineModelC {
public:
    static constexpr int kHistoryLength = 10;
    static constexpr double kAllNumbers = -1.0;
    // Fire modes of a fade that starts the playback afresh.
    static constexpr int kRestartKindA = 5;
    static constexpr int kRestartKindB = 6;

    void Clear();
    // Appends the item: the first starts at 0, one after a linked item at
    // that item's start + link time, any other at the latest end so far.
    TimelineItemC& AddItem(std::unique_ptr<TimelineItemC> item);
    // Back to position 0, the running and finished fades moved with it.
    void Relayout();
    // Takes a fade's progress; a fade of an unknown cue is ignored. A new
    // fade of cue 0 or of a restarting kind clears the running and history.
    void UpdateRunning(const TimelineFadeC& fade);
    // Fades not reported below 100 % since the last refresh move to the
    // history (cue 0 is dropped), which keeps the last ten.
    void FinishRunning();
    void RemoveRunning(double number);
    void ClearRunning();
    bool IsKnown(int key) const;
    void ShiftItems(int fromIndex, int delta);
    // The first item running over the current position, or null.
    const TimelineItemC* FindCurrentItem() const;

    const TimelineItemC* Item(double number) const;
    const std::vector<std::unique_ptr<TimelineItemC>>& Items() const { return m_items; }
    const std::map<int, TimelineRunningC>& Running() const { return m_running; }
    const std::deque<TimelineRunningC>& History() const { return m_history; }
    int CurrentPosition() const { return m_currentPosition; }

private:
    std::vector<std::unique_ptr<TimelineItemC>> m_items;
    std::map<double, TimelineItemC*> m_byNumber;
    std::map<double, int> m_indexByNumber;
    int m_currentPosition = 0;
    std::map<int, TimelineRunningC> m_running;
    std::deque<TimelineRunningC> m_history; // oldest first
};
