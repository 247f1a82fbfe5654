/*
 * Maps an event time and its reference onto one sortable frame scale: one minute before sunrise
 * gives 648000 - 1800 = 646200.
 */
#include "ShowDataObjects/Objects/ShowEventTime.h"

std::int64_t EventTimeKey(std::int32_t time, std::int32_t reference)
{
    // Tested before the switch: after sunrise, -1 would otherwise give 647999 and sort among real
    // times.
    if (time == -1)
        return -1;
    switch (reference) {
    case EVENT_BEFORE_SUNRISE:
        return EVENT_SORT_SUNRISE - time;
    case EVENT_AFTER_SUNRISE:
        return EVENT_SORT_SUNRISE + time;
    case EVENT_BEFORE_SUNSET:
        return EVENT_SORT_SUNSET - time;
    case EVENT_AFTER_SUNSET:
        return EVENT_SORT_SUNSET + time;
    default:
        return time;
    }
}
