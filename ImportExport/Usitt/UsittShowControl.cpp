/*
 * Turns frame counts into event times and sets up the show-control list for imported time code.
 * MakeImportedTimeCodeList passes both ends of its range through EventTimeFromFrames and
 * overwrites the settings of the list whether it was found or made.
 */
#include "ImportExport/Usitt/UsittShowControl.h"

#include <algorithm>

#include "ImportExport/Usitt/UsittCodes.h"
#include "ImportExport/Usitt/UsittLabels.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/TObjectId.h"
#include "ShowDataObjects/Objects/EventListC.h"
#include "ShowDataObjects/Objects/ShowEventTime.h"

namespace {

constexpr int SHOW_CONTROL_HOURS_PER_DAY = 24;
constexpr int SHOW_CONTROL_FRAMES_PER_MINUTE = Usitt::FRAMES_PER_SECOND * Usitt::SECONDS_PER_MINUTE;
constexpr int SHOW_CONTROL_FRAMES_PER_HOUR = SHOW_CONTROL_FRAMES_PER_MINUTE * Usitt::MINUTES_PER_HOUR;
constexpr double SHOW_CONTROL_NO_PART = -1.0;

} // namespace

namespace Usitt {

// Each unit is a whole division cut down by the size of the next larger unit. 111694 frames give 1
// hour, 62 % 60 = 2 minutes, 3723 % 60 = 3 seconds and 4 frames; 25 hours of frames wrap to hour
// 1.
std::int32_t EventTimeFromFrames(int frames)
{
    const int f = std::max(frames, 0);
    return static_cast<std::int32_t>(EventFramesFromClock(f / SHOW_CONTROL_FRAMES_PER_HOUR % SHOW_CONTROL_HOURS_PER_DAY,
                                                          f / SHOW_CONTROL_FRAMES_PER_MINUTE % MINUTES_PER_HOUR,
                                                          f / FRAMES_PER_SECOND % SECONDS_PER_MINUTE,
                                                          f % FRAMES_PER_SECOND));
}

EventListC* MakeImportedTimeCodeList(IShowDataC& show, double list, int firstFrame, int lastFrame,
                                     int framesPerSecond)
{
    EventListC* events = show.FindShowControlList(TObjectId(0.0, list, SHOW_CONTROL_NO_PART), true);
    if (events == nullptr)
        return nullptr;
    events->SetListType(EventListC::TYPE_MIDI_TIME_CODE);
    events->SetSource(EventListC::DEFAULT_SOURCE);
    events->SetLabel(ImportText(TEXT_IMPORTED_TIME_CODE));
    // The limits are split at 30 frames a second whatever framesPerSecond is; the rate set below
    // does not rescale them.
    events->SetFirstTime(EventTimeFromFrames(firstFrame));
    events->SetLastTime(EventTimeFromFrames(lastFrame));
    events->SetInternalClock(false);
    events->SetExternalClock(false);
    events->SetFrameRate(framesPerSecond == FRAMES_PER_SECOND_FILM || framesPerSecond == FRAMES_PER_SECOND_PAL
                             ? framesPerSecond
                             : FRAMES_PER_SECOND);
    return events;
}

} // namespace Usitt
