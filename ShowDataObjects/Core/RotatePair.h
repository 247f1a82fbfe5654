#pragma once
// Rotation of a coordinate pair of an effect pattern. The angle is turned
// into radians with 3.14 / 180 (the patterns have always been rotated with
// that factor, so a quarter turn moves (1, 0) to (0.0008, 1.0000)).
// Stateless.

// Degrees to the radians that RotatePair uses.
constexpr double PATTERN_DEGREES_TO_RADIANS = 0.017444444444444446;

// Rotates (x, y) in place by degrees: x' = x cos a - y sin a,
// y' = x sin a + y cos a.
void RotatePair(double& x, double& y, double degrees);
