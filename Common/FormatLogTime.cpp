#include "Common/FormatLogTime.h"

#include <cstdio>

namespace {

constexpr std::size_t NEEDED = 21;

} // namespace

int FormatLogTime(char* buffer, std::size_t length, const std::tm& t)
{
    if (buffer == nullptr || length < NEEDED)
        return static_cast<int>(NEEDED);
    // "%Y %#m %d %H:%M:%S"; snprintf keeps an out-of-range field from
    // running past the buffer.
    std::snprintf(buffer, length, "%d %d %02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                  t.tm_min, t.tm_sec);
    return 0;
}

int FormatLogTime(char* buffer, std::size_t length)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return FormatLogTime(buffer, length, local);
}
