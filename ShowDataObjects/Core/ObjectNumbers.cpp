#include "ShowDataObjects/Core/ObjectNumbers.h"

#include "ShowDataObjects/Core/TargetTypes.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

template <typename Int>
Int TruncateTo(double value)
{
    if (std::isnan(value))
        return 0;
    const double truncated = std::trunc(value);
    // The limits as doubles: the lowest is exact, the highest rounds up to a
    // power of two, so anything at or above it is out of range.
    if (truncated <= static_cast<double>(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    if (truncated >= static_cast<double>(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(truncated);
}

// Appends formatted text to the terminated text in buffer, cut to fit.
template <typename... Args>
void AppendFormat(char* buffer, std::size_t size, const char* format, Args... args)
{
    if (buffer == nullptr || size == 0)
        return;
    const std::size_t used = strnlen(buffer, size);
    if (used >= size) {
        buffer[size - 1] = '\0';
        return;
    }
    std::snprintf(buffer + used, size - used, format, args...);
}

} // namespace

std::int32_t TruncateToInt32(double value)
{
    return TruncateTo<std::int32_t>(value);
}

std::int64_t TruncateToInt64(double value)
{
    return TruncateTo<std::int64_t>(value);
}

void FormatObjectNumber(char* buffer, std::size_t size, double number, bool numbered)
{
    if (buffer == nullptr || size == 0)
        return;
    if (!numbered) {
        AppendFormat(buffer, size, "%d", TruncateToInt32(number));
        return;
    }
    const std::size_t start = strnlen(buffer, size);
    AppendFormat(buffer, size, "%.3f", number * 0.0001 + 0.00005);
    // Trailing zeros go, then a bare decimal point, and nothing after it.
    std::size_t length = strnlen(buffer, size);
    while (length > start) {
        const char last = buffer[length - 1];
        if (last != '0' && last != '.')
            break;
        buffer[--length] = '\0';
        if (last == '.')
            break;
    }
}

double ToScaledNumber(double number)
{
    if (number == OBJECT_NUMBER_NOT_GIVEN)
        return OBJECT_NUMBER_NOT_GIVEN;
    return static_cast<double>(TruncateToInt32(number * OBJECT_NUMBER_SCALE + 0.5));
}

std::int64_t WholeNumber(double number, int targetType)
{
    if (IsNumberedTargetType(targetType))
        return TruncateToInt64(number * 0.0001 + 0.00005);
    return TruncateToInt64(number);
}
