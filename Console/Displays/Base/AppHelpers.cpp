/*
 * Small stateless helpers that format times and numbers, fetch shared fonts and scale by a
 * percent.
 */
#include "Console/Displays/Base/AppHelpers.h"

#include "Console/Displays/Base/FontCache.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"


namespace {

constexpr int MS_PER_SECOND = 1000;
constexpr int SECONDS_PER_MINUTE = 60;
constexpr int NUMBER_BUFFER_SIZE = 80;
// FormatObjectNumber's numbered form writes number x 0.0001.
constexpr double NUMBERED_SCALE = 10000.0;
constexpr int NO_PERCENT = -1;

} // namespace

QString FormatTimeQString(int ms)
{
    const int minutes = ms / 100 / 600;
    const int tenths = (ms / 100) % 10;
    if (minutes == 0)
        return QStringLiteral("%1.%2").arg((ms / MS_PER_SECOND) % SECONDS_PER_MINUTE).arg(tenths);
    int shownMinutes = minutes;
    // Only a whole left-over tenth rounds up: 61050 has tenth 0 and gives "1:01".
    int seconds = (ms / MS_PER_SECOND) % SECONDS_PER_MINUTE + (tenths != 0 ? 1 : 0);
    if (seconds == SECONDS_PER_MINUTE) {
        ++shownMinutes;
        seconds = 0;
    }
    return QStringLiteral("%1:%2").arg(shownMinutes).arg(seconds, 2, 10, QLatin1Char('0'));
}

QFont* GetAppFont(int size, int weightCode, int familyCode, int stretchCode)
{
    return FontCache::Instance()->GetFont(size, weightCode, familyCode, stretchCode);
}

int ScaleByPercent(int value, int percent)
{
    if (percent == NO_PERCENT)
        return value;
    const double factor = percent * 0.01;
    // Returning here avoids a division by zero.
    if (factor == 0.0)
        return value;
    // The percent divides, so a smaller one enlarges: 30 at 50 percent is 30 / 0.5 = 60.
    return static_cast<int>(value / factor);
}

std::string DoubleToStdString(double value)
{
    char buffer[NUMBER_BUFFER_SIZE] = {};
    // Scaling up first cancels the formatter's 0.0001, so 1.5 is passed as 15000.
    FormatObjectNumber(buffer, sizeof buffer, value * NUMBERED_SCALE, true);
    return buffer;
}
