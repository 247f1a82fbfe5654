#pragma once
// Object numbers: the scaled form of the numbered target types (the user's
// number x 10000, integral, shown with at most three decimals) and their text.

#include <cstddef>
#include <cstdint>

// A field of an identity that is not given.
constexpr double OBJECT_NUMBER_NOT_GIVEN = -1.0;
// User number to scaled number.
constexpr double OBJECT_NUMBER_SCALE = 10000.0;
// 9999.99 x 10000: the scaled number space of one list, the factor that packs
// a list (or part) and a number into one key, and the highest list number.
constexpr double OBJECT_KEY_FACTOR = 99999900.0;
// 1 / 99,999,900 as the unpacking multiplies by it.
constexpr double OBJECT_KEY_INVERSE_FACTOR = 1.000001000001e-8;

// The integer part (toward zero) of a double; NaN gives 0 and values beyond
// the type's range give its nearest limit.
std::int32_t TruncateToInt32(double value);
std::int64_t TruncateToInt64(double value);

// Appends the text of `number` to the terminated text in `buffer` (`size`
// bytes in all; the result is cut to fit and stays terminated). Numbered:
// number x 0.0001 + 0.00005 with three decimals, trailing zeros and then a
// bare decimal point removed (15000 -> "1.5", 120000 -> "12"). Otherwise the
// integer part ("10").
void FormatObjectNumber(char* buffer, std::size_t size, double number, bool numbered);

// -1.0 stays -1.0; any other x becomes the integer part of x x 10000 + 0.5.
double ToScaledNumber(double number);

// The whole part of the number as shown: for numbered target types the
// integer part of number x 0.0001 + 0.00005, for the others of the number.
std::int64_t WholeNumber(double number, int targetType);
