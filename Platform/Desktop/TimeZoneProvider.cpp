/*
 * Lists the time zones, reads the current one and sets a new one, using the tzdata table, Qt and
 * timedatectl. Zones reads the table, ParseZoneTable turns it into sorted ids, and Qt supplies the
 * offset of each; ids that Qt does not know are dropped. Failures to read or set the zone come
 * back as positive error numbers.
 */
#include "Platform/Desktop/TimeZoneProvider.h"

#include "Platform/CapturedCommand.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace Platform {

namespace {

constexpr int MINUTES_PER_HOUR = 60;
constexpr int SECONDS_PER_MINUTE = 60;
constexpr std::size_t NAME_TEXT = 16;
constexpr const char* UTC_ZONE = "Etc/UTC";

} // namespace

std::string TimeZoneDisplayName(const TimeZoneEntryC& zone)
{
    // The shown offset is the bias negated: -60 gives "+01:00", 480 gives "-08:00". The sign is
    // printed apart from the hours, as an offset of -30 has 0 whole hours and would lose it.
    const int offset = -zone.bias;
    const int minutes = std::abs(offset);
    std::array<char, NAME_TEXT> text{};
    std::snprintf(text.data(), text.size(), "(UTC%c%02d:%02d) ", offset < 0 ? '-' : '+',
                  (minutes / MINUTES_PER_HOUR) % 100, minutes % MINUTES_PER_HOUR);
    return text.data() + zone.id;
}

std::vector<std::string> ParseZoneTable(const std::string& text)
{
    std::vector<std::string> ids;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string codes;
        std::string coordinates;
        std::string id;
        // A line with fewer than three fields is skipped, and whatever follows the third is
        // ignored.
        if (fields >> codes >> coordinates >> id)
            ids.push_back(id);
    }
    // std::unique removes just neighbouring duplicates, so the sort has to come first.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

LinuxTimeZoneProviderC::LinuxTimeZoneProviderC(CapturedRunT run, std::string zoneTable)
    : m_run(std::move(run)), m_zoneTable(std::move(zoneTable))
{
    if (!m_run)
        m_run = RunCaptured;
}

std::vector<TimeZoneEntryC> LinuxTimeZoneProviderC::Zones()
{
    std::ifstream file(m_zoneTable);
    if (!file.is_open())
        return {};
    std::ostringstream text;
    text << file.rdbuf();
    std::vector<std::string> ids = ParseZoneTable(text.str());
    ids.emplace_back(UTC_ZONE);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    std::vector<TimeZoneEntryC> zones;
    for (const std::string& id : ids) {
        const QTimeZone zone(QByteArray::fromStdString(id));
        if (!zone.isValid())
            continue;
        // Standard time leaves daylight saving out, so the bias is the same in summer: Berlin's
        // 3600 seconds give -3600 / 60 = -60.
        zones.push_back({id, -zone.standardTimeOffset(now) / SECONDS_PER_MINUTE});
    }
    return zones;
}

int LinuxTimeZoneProviderC::CurrentZone(std::string& id)
{
    const QByteArray system = QTimeZone::systemTimeZoneId();
    if (system.isEmpty())
        return ENOENT;
    id = system.toStdString();
    return 0;
}

int LinuxTimeZoneProviderC::SetZone(const std::string& id)
{
    // An id with a leading '-' is refused, as timedatectl would take it for an option.
    if (id.empty() || id[0] == '-' || !QTimeZone(QByteArray::fromStdString(id)).isValid())
        return EINVAL;
    std::string output;
    const int status = m_run({"timedatectl", "set-timezone", id}, output);
    // A negative status is returned as a positive error number; any non-zero exit of the command,
    // such as 1, becomes EPERM.
    if (status < 0)
        return -status;
    return status == 0 ? 0 : EPERM;
}

} // namespace Platform
