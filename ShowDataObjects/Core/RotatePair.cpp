/*
 * Turns a coordinate pair about the origin; both results are computed before either input is
 * overwritten.
 */
#include "ShowDataObjects/Core/RotatePair.h"

#include <cmath>

void RotatePair(double& x, double& y, double degrees)
{
    const double a = degrees * PATTERN_DEGREES_TO_RADIANS;
    const double c = std::cos(a);
    const double s = std::sin(a);
    const double rotatedX = x * c - y * s;
    const double rotatedY = x * s + y * c;
    x = rotatedX;
    y = rotatedY;
}
