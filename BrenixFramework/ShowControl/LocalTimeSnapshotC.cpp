#include "BrenixFramework/ShowControl/LocalTimeSnapshotC.h"

#include "Platform/LocalClock.h"

LocalTimeSnapshotC LocalTimeSnapshotC::Take(Platform::ILocalClockC& clock)
{
    return FromLocal(clock.LocalNow());
}

LocalTimeSnapshotC LocalTimeSnapshotC::FromLocal(const std::tm& local)
{
    LocalTimeSnapshotC snapshot;
    snapshot.local = local;
    // mktime fills the weekday and day of the year and moves a time inside
    // a daylight-saving gap on; a reading it cannot place stays as given.
    std::tm whole = local;
    if (std::mktime(&whole) != static_cast<std::time_t>(-1))
        snapshot.local = whole;
    const std::tm& t = snapshot.local;
    snapshot.minuteOfDay = t.tm_hour * 60 + t.tm_min;
    snapshot.dayOfWeek = (t.tm_wday + 6) % 7 + 1;
    snapshot.day = t.tm_mday;
    snapshot.month = t.tm_mon + 1;
    snapshot.year = t.tm_year + 1900;
    snapshot.dateKey = snapshot.year * 512 + snapshot.month * 32 + snapshot.day;
    return snapshot;
}
