#pragma once
// Number helpers of the channel data functions: rounding to the resolution
// of a scale, and a seeded number in a range. Stateless.

namespace Platform {
class IClockC;
}

// The value rounded to the nearest multiple of 1/p, halves away from zero,
// where p is the smallest power of ten not below |scale| (1 when |scale| is
// 1 or less): RoundToScale(12.345, 2.55) is 12.3.
double RoundToScale(double value, double scale);

// A number in [min(a, b), max(a, b)) that depends only on the seed: a seed
// whose integer part is 0 is multiplied by 10000, and a seed that is then
// still 0 is replaced by the clock's milliseconds (the clock is the only
// source of chance; tests pass a fake one). Equal bounds give the bound.
double RandomInRange(double a, double b, double seed, Platform::IClockC& clock);
// The same with the system's millisecond clock.
double RandomInRange(double a, double b, double seed);
