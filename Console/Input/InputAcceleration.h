#pragma once
// The step sizes of the console's wheels: a turn's delta (encoder counts)
// becomes a parameter or level step, faster the faster the wheel turns.
// Pure functions; any thread.

namespace InputAcceleration {

// A parameter encoder: in fine mode the delta itself; otherwise
// q = sign(d) x d^2 / factor: +-1 while |q| < 1, +-30 beyond 30, else the
// larger in magnitude of q (truncated) and d. factor: "Encoder Acc. Factor"
// (a factor of 0 or less counts as 1). A delta of 0 steps 0.
int EncoderStep(int delta, bool fine, int factor);

// The haptic wheel pair (encoder 5 or 6) with resolution r: in fine mode d,
// or d x |d| when |d| > 10 and r > 255; otherwise d while |d| <= 5, else
// q = sign(d) x d^2 / ((255 / r) x factor), +-1 while |q| < 1, and beyond
// that the larger in magnitude of q (truncated) and d, limited to
// m = r x 30 / 255 on encoder 6 (both ways) and set to m above 7500 on
// encoder 5. A resolution of 0 or less counts as 255.
int HapticWheelStep(int encoder, int delta, bool fine, int resolution, int factor);

// The level wheel: a delta of magnitude 0 or 1 as it stands, else
// sign(d) x max(|d|, trunc(d^2 x 100 / factor)); factor: "Level Wheel Acc.
// Factor" (250: used as 2.5; 0 or less counts as 100).
int LevelWheelStep(int delta, int factor);

} // namespace InputAcceleration
