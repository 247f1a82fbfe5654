#include "ShowDataObjects/Core/ObjectNumbers.h"

#include "ShowDataObjects/Core/TargetTypes.h"

#include <charconv>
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

// Appends the text (length bytes) to the terminated text in buffer, cut to
// fit as snprintf cuts.
void AppendCut(char* buffer, std::size_t size, const char* text, std::size_t length)
{
    const std::size_t used = strnlen(buffer, size);
    if (used >= size) {
        buffer[size - 1] = '\0';
        return;
    }
    const std::size_t room = size - used - 1;
    const std::size_t count = length < room ? length : room;
    std::memcpy(buffer + used, text, count);
    buffer[used + count] = '\0';
}

// Scaled numbers below this, whole and not negative, are written without
// snprintf: their thousandths are exact in integers, and the double sum that
// snprintf rounds lies far from any rounding boundary.
constexpr double EXACT_SCALED_LIMIT = 1e12;
// Room for the text of any 32-bit integer and of a whole scaled number below
// the limit.
constexpr std::size_t NUMBER_TEXT_SIZE = 24;
constexpr std::int64_t THOUSANDTHS = 1000;

// The text of a whole scaled number n as "%.3f" of n x 0.0001 + 0.00005
// gives it, trailing zeros and a bare point removed: the thousandths are
// (2n + 1) / 20 rounded, which is never a tie.
std::size_t WholeScaledText(char* text, std::size_t size, std::int64_t scaled)
{
    const std::int64_t thousandths = (2 * scaled + 11) / 20;
    char* end = std::to_chars(text, text + size, thousandths / THOUSANDTHS).ptr;
    std::int64_t fraction = thousandths % THOUSANDTHS;
    if (fraction != 0) {
        char digits[3] = {static_cast<char>('0' + fraction / 100), static_cast<char>('0' + fraction / 10 % 10),
                          static_cast<char>('0' + fraction % 10)};
        std::size_t count = 3;
        while (digits[count - 1] == '0')
            --count;
        *end++ = '.';
        std::memcpy(end, digits, count);
        end += count;
    }
    return static_cast<std::size_t>(end - text);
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
    char text[NUMBER_TEXT_SIZE];
    if (!numbered) {
        const char* end = std::to_chars(text, text + sizeof text, TruncateToInt32(number)).ptr;
        AppendCut(buffer, size, text, static_cast<std::size_t>(end - text));
        return;
    }
    if (number >= 0.0 && number < EXACT_SCALED_LIMIT && number == std::trunc(number)) {
        AppendCut(buffer, size, text, WholeScaledText(text, sizeof text, static_cast<std::int64_t>(number)));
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
