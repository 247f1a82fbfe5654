#include "ShowDataObjects/Core/RangeNumbers.h"

#include <cmath>

#include "Platform/Clock.h"

double RoundToScale(double value, double scale)
{
    const double magnitude = std::fabs(scale);
    double p = 1.0;
    // Bounded so that an infinite scale cannot loop for ever.
    while (p < magnitude && p < 1e300)
        p *= 10.0;
    const double scaled = value * p;
    const double rounded = value < 0.0 ? std::trunc(scaled - 0.5) : std::trunc(scaled + 0.5);
    return rounded / p;
}

double RandomInRange(double a, double b, double seed, Platform::IClockC& clock)
{
    const double lo = a <= b ? a : b;
    const double hi = a <= b ? b : a;
    const double width = hi - lo;
    if (!(width > 0.0) || !std::isfinite(width))
        return lo; // an empty or unbounded range has no inside to draw from
    if (std::trunc(seed) == 0.0)
        seed *= 10000.0;
    if (seed == 0.0)
        seed = static_cast<double>(clock.Milliseconds());
    double h = seed * 1664525.0 + 1013904223.0;
    if (width <= 2.0)
        h *= 0.001;
    const double r = std::fabs(std::fmod(h, width));
    if (!std::isfinite(r))
        return lo;
    const double result = lo + r;
    // lo + r can round up onto hi; the range is open there.
    return result < hi ? result : std::nextafter(hi, lo);
}

double RandomInRange(double a, double b, double seed)
{
    return RandomInRange(a, b, seed, Platform::SystemClockC::Instance());
}
