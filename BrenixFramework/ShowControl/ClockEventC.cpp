/*
 * Unpacks a stored show event into a record, turns its offset into a minute of the day, and tests
 * whether a given date suits it. The minute depends on the day's sun times, so ComputeMinute has
 * to run again for each new date before the minute is compared with the clock.
 */
#include "BrenixFramework/ShowControl/ClockEventC.h"

#include "BrenixFramework/ShowControl/LocalTimeSnapshotC.h"
#include "BrenixFramework/ShowControl/ShowControlEventAction.h"
#include "ShowDataObjects/Objects/ShowEventC.h"

#include <algorithm>

ClockEventC ClockEventC::FromShowEvent(const ShowEventC& event)
{
    ClockEventC clock;
    clock.actionType = event.GetTargetType();
    clock.target = event.GetTarget();
    clock.mode = ShowControlEventMode(event.GetAction());
    // One minute is 1800 time units, with any remainder dropped: 918000 / 1800 = 510, which is
    // 08:30.
    clock.offset = event.GetTime() == ShowEventC::NO_TIME ? -1 : event.GetTime() / 1800;
    clock.timeBase = event.GetTimeReference();
    clock.dayOfWeekMode = event.IsWeekdayMode();
    const std::int32_t days = event.GetDays();
    if (clock.dayOfWeekMode) {
        clock.dayMask = days;
    } else {
        // A date packs the day in bits 0 to 4, the month in bits 5 to 8 and the year above: 111 =
        // 3 x 32 + 15 is 15 March of any year.
        clock.day = days & 0x1F;
        clock.month = (days >> 5) & 0x0F;
        clock.year = days >> 9;
    }
    return clock;
}

void ClockEventC::ComputeMinute(std::int32_t sunrise, std::int32_t sunset)
{
    // Held in 64 bits so that adding a large offset cannot overflow before the clamp.
    std::int64_t at = offset;
    switch (timeBase) {
    case BASE_BEFORE_SUNRISE:
        at = std::int64_t{sunrise} - offset;
        break;
    case BASE_AFTER_SUNRISE:
        at = std::int64_t{sunrise} + offset;
        break;
    case BASE_BEFORE_SUNSET:
        at = std::int64_t{sunset} - offset;
        break;
    case BASE_AFTER_SUNSET:
        at = std::int64_t{sunset} + offset;
        break;
    default:
        break;
    }
    // An event never moves to a neighbouring day: 400 minutes before a sunrise at 360 gives -40,
    // which becomes 0.
    minute = static_cast<std::int32_t>(std::clamp<std::int64_t>(at, 0, LAST_MINUTE));
}

bool ClockEventC::MatchesDay(const LocalTimeSnapshotC& now) const
{
    // The range check keeps the shift count within 0..6; Wednesday (3) tests 1 << 2 = 4.
    if (dayOfWeekMode)
        return now.dayOfWeek >= 1 && now.dayOfWeek <= 7 && (dayMask & (1 << (now.dayOfWeek - 1))) != 0;
    return (day == 0 || day == now.day) && (month == 0 || month == now.month) && (year == 0 || year == now.year);
}
