/*
 * Appends a duration in its shortest form to a caller's buffer; anything finer than the shown
 * digits is cut off, not rounded.
 */
#include "Text/TimeText.h"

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
constexpr int MANUAL_BUFFER_SIZE = 80;

} // namespace

void FormatTimeText(char* buffer, int ms, int size, bool append)
{
    if (buffer == nullptr || size <= 0)
        return;
    if (!append)
        buffer[0] = '\0';
    const std::size_t used = std::strlen(buffer);
    // No room is left even for the terminator, so the buffer stays as it is.
    if (used >= static_cast<std::size_t>(size))
        return;
    char* end = buffer + used;
    const std::size_t room = static_cast<std::size_t>(size) - used;
    if (ms == MANUAL_TIME) {
        char manual[MANUAL_BUFFER_SIZE] = {};
        GetText8(MANUAL_TEXT_CATEGORY, MANUAL_TEXT_INDEX, manual, MANUAL_BUFFER_SIZE);
        std::snprintf(end, room, " %s", manual);
    } else if (ms >= MS_PER_MINUTE) {
        // 90500 ms is 90 s, shown as 1:30; fractions are dropped from a minute up.
        std::snprintf(end, room, "%d:%02d", (ms / MS_PER_SECOND) / SECONDS_PER_MINUTE,
                      (ms / MS_PER_SECOND) % SECONDS_PER_MINUTE);
    } else {
        const int seconds = ms / MS_PER_SECOND;
        // Tests the hundredths digit first: 1050 gives 105 % 10 = 5, hence 1.05, while 1200 gives
        // 0 and falls through to 1.2.
        if ((ms / 10) % 10 != 0)
            std::snprintf(end, room, "%d.%02d", seconds, (ms / 10) % 100);
        else if ((ms / 10) % 100 != 0)
            std::snprintf(end, room, "%d.%d", seconds, (ms / 100) % 10);
        else
            std::snprintf(end, room, "%d", seconds);
    }
}
