/*
 * Turns times in milliseconds and object numbers into text, rescales values by a percentage and
 * passes font requests on to FontCache. The functions keep no state of their own and do not call
 * one another.
 */
#include "Console/Workspace/AppHelpers.h"

#include "Console/Workspace/FontCache.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "Text/TextCatalogueC.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int MS_PER_SECOND = 1000;
constexpr int MS_PER_MINUTE = 60000;
constexpr int SECONDS_PER_MINUTE = 60;
constexpr int MANUAL_TIME = -3;
constexpr int MANUAL_TEXT_CATEGORY = 9;
constexpr int MANUAL_TEXT_INDEX = 27;
constexpr int NUMBER_BUFFER_SIZE = 80;
// FormatObjectNumber's numbered form writes number x 0.0001.
constexpr double NUMBERED_SCALE = 10000.0;
constexpr int NO_PERCENT = -1;

} // namespace

// Below a minute tenths are cut, so 59990 ms gives 59.9. From a minute up a remaining tenth lifts
// the seconds by one: 61500 ms gives 1:02.
QString FormatTimeQString(int ms)
{
    const int minutes = ms / 100 / 600;
    const int tenths = (ms / 100) % 10;
    if (minutes == 0)
        return QStringLiteral("%1.%2").arg((ms / MS_PER_SECOND) % SECONDS_PER_MINUTE).arg(tenths);
    int shownMinutes = minutes;
    int seconds = (ms / MS_PER_SECOND) % SECONDS_PER_MINUTE + (tenths != 0 ? 1 : 0);
    // 119900 ms comes to 1 minute and 59 + 1 seconds, which has to carry to 2:00.
    if (seconds == SECONDS_PER_MINUTE) {
        ++shownMinutes;
        seconds = 0;
    }
    return QStringLiteral("%1:%2").arg(shownMinutes).arg(seconds, 2, 10, QLatin1Char('0'));
}

void FormatTimeText(char* buffer, int ms, int size, bool append)
{
    if (buffer == nullptr || size <= 0)
        return;
    if (!append)
        buffer[0] = '\0';
    // The buffer must hold a terminated string when append is set, since its length is measured
    // before it is compared with size.
    const std::size_t used = std::strlen(buffer);
    if (used >= static_cast<std::size_t>(size))
        return;
    char* end = buffer + used;
    const std::size_t room = static_cast<std::size_t>(size) - used;
    // Tested first, because -3 would otherwise reach the last branch and print as 0.
    if (ms == MANUAL_TIME) {
        char manual[NUMBER_BUFFER_SIZE] = {};
        GetText8(MANUAL_TEXT_CATEGORY, MANUAL_TEXT_INDEX, manual, NUMBER_BUFFER_SIZE);
        std::snprintf(end, room, " %s", manual);
    } else if (ms >= MS_PER_MINUTE) {
        std::snprintf(end, room, "%d:%02d", (ms / MS_PER_SECOND) / SECONDS_PER_MINUTE,
                      (ms / MS_PER_SECOND) % SECONDS_PER_MINUTE);
    } else {
        const int seconds = ms / MS_PER_SECOND;
        // Trailing zeros are dropped: 1250 ms gives 1.25, 1200 ms gives 1.2 and 1000 ms gives 1.
        if ((ms / 10) % 10 != 0)
            std::snprintf(end, room, "%d.%02d", seconds, (ms / 10) % 100);
        else if ((ms / 10) % 100 != 0)
            std::snprintf(end, room, "%d.%d", seconds, (ms / 100) % 10);
        else
            std::snprintf(end, room, "%d", seconds);
    }
}

QFont* GetAppFont(int size, int weightCode, int familyCode, int stretchCode)
{
    return FontCache::Instance()->GetFont(size, weightCode, familyCode, stretchCode);
}

int ScaleByPercent(int value, int percent)
{
    if (percent == NO_PERCENT)
        return value;
    // The value is divided, so 100 at 50 percent becomes 200; zero percent returns the value
    // unchanged instead of dividing by zero.
    const double factor = percent * 0.01;
    if (factor == 0.0)
        return value;
    return static_cast<int>(value / factor);
}

std::string DoubleToStdString(double value)
{
    char buffer[NUMBER_BUFFER_SIZE] = {};
    FormatObjectNumber(buffer, sizeof buffer, value * NUMBERED_SCALE, true);
    return buffer;
}
