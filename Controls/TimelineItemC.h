#pragma once

// One cue on the playback timeline: where it starts on the time axis and
// how long it runs, and how the next cue is linked to it. Times in ms.
class TimelineItemC {
public:
    enum LinkType { kLinkNone = 0, kLinkFollow = 1, kLinkHang = 2 };

    virtual ~TimelineItemC() = default;

    int End() const { return m_start + m_duration; }

    double m_number = 0.0;     // the cue's number, its sort key
    int m_start = 0;           // set when added, moved by shifts
    int m_duration = 0;
    int m_linkTime = 0;        // after the start, when a linked next cue starts
    int m_linkType = kLinkNone;
    int m_previousLinkType = kLinkNone;
    bool m_placed = false;     // once aligned to a running fade
    int m_playback = 0;        // the fader the item belongs to
    int m_spare = 0;
};
