#pragma once
// The time zones as the shell's general tab lists them: tzdata's canonical
// zone ids (zone1970.tab, in name order, then "Etc/UTC"), each with its
// Bias, minus its standard offset from UTC in minutes (UTC = local time +
// Bias: Berlin is -60, Los Angeles 480), and its text "(UTC+01:00)
// Europe/Berlin". The current zone is the system's zone id; a zone is set
// with "timedatectl set-timezone".
//
// Implementations: LinuxTimeZoneProviderC and RecordingTimeZoneProviderC.
// GUI thread; no lock.

#include "Platform/HostIdentity.h"

#include <string>
#include <vector>

namespace Platform {

struct TimeZoneEntryC {
    std::string id;
    int bias = 0; // minutes
};

// "(UTC+01:00) Europe/Berlin" of a zone.
std::string TimeZoneDisplayName(const TimeZoneEntryC& zone);
// The zone ids of a zone1970.tab text, in name order.
std::vector<std::string> ParseZoneTable(const std::string& text);

class ITimeZoneProviderC {
public:
    virtual ~ITimeZoneProviderC() = default;
    // The zones; none when tzdata cannot be read.
    virtual std::vector<TimeZoneEntryC> Zones() = 0;
    // 0 and the current zone's id, or errno.
    virtual int CurrentZone(std::string& id) = 0;
    // 0, EINVAL for an id that is not a zone, or an error of the command.
    virtual int SetZone(const std::string& id) = 0;
};

class LinuxTimeZoneProviderC final : public ITimeZoneProviderC {
public:
    static constexpr const char* ZONE_TABLE = "/usr/share/zoneinfo/zone1970.tab";

    // run empty: RunCaptured; zoneTable: the table file (tests).
    explicit LinuxTimeZoneProviderC(CapturedRunT run = {}, std::string zoneTable = ZONE_TABLE);
    std::vector<TimeZoneEntryC> Zones() override;
    int CurrentZone(std::string& id) override;
    int SetZone(const std::string& id) override;

private:
    CapturedRunT m_run;
    std::string m_zoneTable;
};

} // namespace Platform
