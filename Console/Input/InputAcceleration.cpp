/*
 * Squares a wheel's delta and divides it by a factor, so fast turns step further than slow ones.
 * LargerOf falls back on the raw delta where the quotient is smaller in magnitude. No state is
 * kept between calls.
 */
#include "Console/Input/InputAcceleration.h"

#include <cstdlib>

namespace InputAcceleration {

namespace {

// The larger in magnitude of q (truncated toward zero) and d.
int LargerOf(double q, int d)
{
    const int truncated = static_cast<int>(q);
    return std::abs(truncated) > std::abs(d) ? truncated : d;
}

double SignedSquare(int d) { return (d < 0 ? -1.0 : 1.0) * static_cast<double>(d) * static_cast<double>(d); }

} // namespace

int EncoderStep(int delta, bool fine, int factor)
{
    // A delta of 0 must leave here: its q of 0 would reach the small-q branch below and step -1.
    if (fine || delta == 0) {
        return delta;
    }
    // With factor 20, delta 3 gives q 0.45 and steps 1, delta 10 gives 5 and steps 10, delta 30
    // gives 45 and steps 30.
    const double q = SignedSquare(delta) / static_cast<double>(factor > 0 ? factor : 1);
    if (q > -1.0 && q < 1.0) {
        return q > 0.0 ? 1 : -1;
    }
    if (q > 30.0) {
        return 30;
    }
    if (q < -30.0) {
        return -30;
    }
    return LargerOf(q, delta);
}

int HapticWheelStep(int encoder, int delta, bool fine, int resolution, int factor)
{
    const int r = resolution > 0 ? resolution : 255;
    if (fine) {
        return std::abs(delta) > 10 && r > 255 ? delta * std::abs(delta) : delta;
    }
    if (std::abs(delta) <= 5) {
        return delta;
    }
    // A higher resolution shrinks the divisor: r 510 with factor 4 gives 2, so delta 10 has q 50.
    const double divisor = (255.0 / static_cast<double>(r)) * static_cast<double>(factor > 0 ? factor : 1);
    const double q = SignedSquare(delta) / divisor;
    if (q > -1.0 && q < 1.0) {
        return q > 0.0 ? 1 : -1;
    }
    const int m = r * 30 / 255;
    if (encoder == 6) {
        if (q > m) {
            return m;
        }
        if (q < -m) {
            return -m;
        }
        return LargerOf(q, delta);
    }
    if (q > 7500.0) {
        return m;
    }
    return LargerOf(q, delta);
}

int LevelWheelStep(int delta, int factor)
{
    if (std::abs(delta) <= 1) {
        return delta;
    }
    // With factor 250, delta 10 gives 100 * 100 / 250 = 40; delta 2 gives 1 and stays 2.
    const long long square = static_cast<long long>(delta) * delta;
    const long long accelerated = square * 100 / (factor > 0 ? factor : 100);
    const long long magnitude = accelerated > std::abs(delta) ? accelerated : std::abs(delta);
    const long long limited = magnitude > 1000000 ? 1000000 : magnitude;
    return delta < 0 ? -static_cast<int>(limited) : static_cast<int>(limited);
}

} // namespace InputAcceleration
