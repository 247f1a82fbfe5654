/*
 * Builds the cue items and fades that the timeline tests feed to the model, setting the given
 * fields and leaving the others at their defaults.
 */
#pragma once

#include "Controls/TimelineModelC.h"

#include <memory>

// Timeline items and fades for the timeline tests.
struct TimelineItemSpec {
    double number;
    int duration;
    int linkType;
    int linkTime;
    int previousLinkType = TimelineItemC::kLinkNone;
};

inline std::unique_ptr<TimelineItemC> MakeTimelineItem(const TimelineItemSpec& spec)
{
    auto item = std::make_unique<TimelineItemC>();
    item->m_number = spec.number;
    item->m_duration = spec.duration;
    item->m_linkType = spec.linkType;
    item->m_linkTime = spec.linkTime;
    item->m_previousLinkType = spec.previousLinkType;
    return item;
}

// At 100 percent the next FinishRunning moves the fade to the history; below that it stays
// running.
inline TimelineFadeC MakeTimelineFade(int key, double number, int percent, int kind = 0)
{
    TimelineFadeC fade;
    fade.key = key;
    fade.number = number;
    fade.percent = percent;
    fade.kind = kind;
    return fade;
}
