/*
 * Turns catalogue ids, fixed-point object numbers, channel ranges and durations into the report's
 * texts. The number forms use integer arithmetic throughout, so decimals come out exact, with no
 * floating-point rounding.
 */
#include "ImportExport/Reports/ReportFormat.h"

#include "Text/TextCatalogueC.h"

#include <cstdio>

namespace {

constexpr int DECIMAL_BASE = 10;
constexpr int HUNDREDTHS_DIVISOR = 100;
constexpr int CHANNEL_RANGE_LIMIT = 9999;
constexpr int MS_PER_HOUR = 3600000;
constexpr int MS_PER_MINUTE = 60000;
constexpr int MS_PER_SECOND = 1000;
constexpr int MS_PER_TENTH = 100;
constexpr int MINUTES_PER_HOUR = 60;
constexpr int SECONDS_PER_MINUTE = 60;

} // namespace

QString ReportText(int id)
{
    if (id < REPORT_TEXT_FIRST || id > REPORT_TEXT_LAST)
        return QStringLiteral("???");
    // Id 14 reads index 14, id 15 reads index 16 and id 166 reads index 167.
    return GetText(REPORT_TEXT_CATEGORY, id < REPORT_TEXT_SHIFT_FROM ? id : id + 1);
}

QString PrintCatalogueText(int index) { return GetText(REPORT_TEXT_CATEGORY, index); }

std::string FormatReportNumber(int value, int list, bool padded)
{
    std::string text = padded ? " " : "";
    char buffer[32];
    const int whole = value / REPORT_NUMBER_SCALE;
    if (list > 0)
        std::snprintf(buffer, sizeof buffer, "%d/%d", list, whole);
    else
        std::snprintf(buffer, sizeof buffer, "%d", whole);
    text += buffer;
    int fraction = value % REPORT_NUMBER_SCALE;
    // The remainder takes the sign of the value, and a negative one would produce characters below
    // '0'.
    if (fraction < 0)
        fraction = -fraction;
    if (fraction != 0) {
        text += '.';
        // Each pass moves one decimal out: 10001 leaves 1, which grows to 10, 100, 1000 and 10000
        // and so gives 0001. Stopping at a remainder of 0 drops trailing zeros, and the scale
        // limits the loop to four digits.
        while (fraction != 0) {
            fraction *= DECIMAL_BASE;
            text += static_cast<char>('0' + fraction / REPORT_NUMBER_SCALE);
            fraction %= REPORT_NUMBER_SCALE;
        }
    }
    if (padded)
        text += ' ';
    return text;
}

std::string FormatNumber2(int value)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%d", value / REPORT_NUMBER_SCALE);
    std::string text = buffer;
    // Further decimals are cut, not rounded: 120040 leaves 40, hence 0 hundredths and "12", while
    // 120500 leaves 5 and gives "12.05".
    const int hundredths = (value % REPORT_NUMBER_SCALE) / HUNDREDTHS_DIVISOR;
    if (hundredths > 0) {
        text += '.';
        text += static_cast<char>('0' + hundredths / DECIMAL_BASE);
        if (hundredths % DECIMAL_BASE != 0)
            text += static_cast<char>('0' + hundredths % DECIMAL_BASE);
    }
    return text;
}

std::string FormatChannelRange(int first, int last)
{
    if (first > CHANNEL_RANGE_LIMIT || last > CHANNEL_RANGE_LIMIT)
        return "xxxx>yyyy";
    char buffer[32];
    if (first == last)
        std::snprintf(buffer, sizeof buffer, "%d", first);
    else
        std::snprintf(buffer, sizeof buffer, "%d>%d", first, last);
    return buffer;
}

std::string FormatReportTime(int milliseconds, int* length)
{
    // 3661500 splits into 1 hour, 1 minute, 1 second and 5 tenths, giving "1:01:01.5".
    const int hours = milliseconds / MS_PER_HOUR;
    const int minutes = (milliseconds / MS_PER_MINUTE) % MINUTES_PER_HOUR;
    const int seconds = (milliseconds / MS_PER_SECOND) % SECONDS_PER_MINUTE;
    const int tenths = (milliseconds / MS_PER_TENTH) % DECIMAL_BASE;
    char buffer[48];
    if (hours != 0)
        std::snprintf(buffer, sizeof buffer, "%d:%02d:%02d", hours, minutes, seconds);
    else if (minutes != 0)
        std::snprintf(buffer, sizeof buffer, "%d:%02d", minutes, seconds);
    else
        std::snprintf(buffer, sizeof buffer, "%d", seconds);
    std::string text = buffer;
    // Taken before the tenths are added, so "1:01:01.5" reports 7.
    if (length != nullptr)
        *length = static_cast<int>(text.size());
    if (tenths != 0) {
        text += '.';
        text += static_cast<char>('0' + (tenths < 0 ? -tenths : tenths));
    }
    return text;
}
