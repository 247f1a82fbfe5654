#pragma once
// Setting the machine's clock in local time, as the shell's general tab
// does from its six clock fields: "timedatectl set-time" with the date and
// time checked first (a month 1..12, a day of that month, an hour 0..23,
// minutes and seconds 0..59, a year 1970..9999), so that a field out of
// range fails with EINVAL and leaves the clock alone. Reading the local
// time is ILocalClockC's (LocalClock.h).
//
// Implementations: TimedatectlSystemClockC and RecordingSystemClockC. The
// caller's thread; no lock.

#include "Platform/HostIdentity.h"

#include <string>

namespace Platform {

struct LocalTimeFieldsC {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// True for a date and time the clock can be set to.
bool IsValidLocalTime(const LocalTimeFieldsC& time);
// "YYYY-MM-DD HH:MM:SS".
std::string LocalTimeText(const LocalTimeFieldsC& time);

class ISystemClockC {
public:
    virtual ~ISystemClockC() = default;
    // 0, EINVAL for a time out of range, or an error number of the command.
    virtual int SetLocalTime(const LocalTimeFieldsC& time) = 0;
};

class TimedatectlSystemClockC final : public ISystemClockC {
public:
    // run empty: RunCaptured.
    explicit TimedatectlSystemClockC(CapturedRunT run = {});
    int SetLocalTime(const LocalTimeFieldsC& time) override;

private:
    CapturedRunT m_run;
};

} // namespace Platform
