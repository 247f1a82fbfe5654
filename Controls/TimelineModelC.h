#pragma once

#include "Controls/TimelineItemC.h"

#include <array>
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

// One block of the visible set: a running fade (kind 1), or a coming or
// finished cue (kind 2), from start to end on the time axis.
struct TimelineSegmentC {
    enum Kind { kRunning = 1, kOther = 2 };
    int start = 0;
    int end = 0;
    int kind = kOther;
    double number = 0;
    int linkType = 0;
    int previousLinkType = 0;
    bool operator==(const TimelineSegmentC&) const = default;
};

// What a BuildVisible() changed, for the owner to repaint.
struct TimelineChangesC {
    bool marks = false;
    bool segments = false;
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
    static constexpr int kSpanMs = 12000;
    static constexpr double kNoMark = -1.0;
    static constexpr int kLeftMarks = 2;
    static constexpr int kRightMarks = 4;
    // How SetPosition finds the time under the now line.
    enum PositionMode { kRunningFade = 0, kFinishedCue = 1, kCueByNumber = 2 };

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

    void SetPlaybackCue(double number) { m_playbackCue = number; }
    // Moves the now line: number 0 relays out and drops the running fades;
    // mode kCueByNumber puts the cue's progress (value %, or with aligned
    // value ms before its link point) under it, placing the cue's items
    // there the first time; kFinishedCue and kRunningFade follow the
    // history and the running fade of the key.
    void SetPosition(double number, int value, bool aligned, PositionMode mode, int key);
    // Rebuilds the segments of the window around the current position and
    // the marks of the cues beside it.
    TimelineChangesC BuildVisible();

    const TimelineItemC* Item(double number) const;
    const std::vector<std::unique_ptr<TimelineItemC>>& Items() const { return m_items; }
    const std::map<int, TimelineRunningC>& Running() const { return m_running; }
    const std::deque<TimelineRunningC>& History() const { return m_history; }
    int CurrentPosition() const { return m_currentPosition; }
    int LinkEnd() const { return m_linkEnd; }
    double FirstVisibleNumber() const { return m_firstVisibleNumber; }
    const std::vector<TimelineSegmentC>& Visible() const { return m_visible; }
    const std::array<double, kLeftMarks>& LeftMarks() const { return m_leftMarks; }
    const std::array<double, kRightMarks>& RightMarks() const { return m_rightMarks; }
    bool MoreLeft() const { return m_moreLeft; }
    bool MoreRight() const { return m_moreRight; }
    bool LeftOverlap() const { return m_leftOverlap; }
    bool RightOverlap() const { return m_rightOverlap; }

private:
    std::vector<std::unique_ptr<TimelineItemC>> m_items;
    std::map<double, TimelineItemC*> m_byNumber;
    std::map<double, int> m_indexByNumber;
    int m_currentPosition = 0;
    std::map<int, TimelineRunningC> m_running;
    std::deque<TimelineRunningC> m_history; // oldest first
    double m_playbackCue = 0;
    double m_firstVisibleNumber = 0;
    int m_linkEnd = 0;
    std::vector<TimelineSegmentC> m_visible;
    std::array<double, kLeftMarks> m_leftMarks{kNoMark, kNoMark};
    std::array<double, kRightMarks> m_rightMarks{kNoMark, kNoMark, kNoMark, kNoMark};
    bool m_moreLeft = false;
    bool m_moreRight = false;
    bool m_leftOverlap = false;
    bool m_rightOverlap = false;
};
