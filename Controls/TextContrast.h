#pragma once
// How well a text reads on its ground: the contrast ratio of two colours
// (relative luminance, as the web accessibility guidelines define it) and
// the nearest colour of a text that reaches the ratio a console operator
// reads at a glance. Plain functions, no state; any thread.

#include <QColor>

namespace TextContrast {

// The ratio a text keeps to its ground wherever the console shows it.
inline constexpr double kMinimumRatio = 4.5;

// The relative luminance of an opaque colour, 0 (black) to 1 (white).
double Luminance(const QColor& colour);

// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on
// white.
double Ratio(const QColor& first, const QColor& second);

// The text colour unchanged when it already reads on the ground, else the
// colour blended towards white (on a dark ground) or black (on a light one)
// just far enough to reach kMinimumRatio; the blend keeps the hue, so a
// state colour stays recognisable. A transparent text stays as it is.
QColor ReadableOn(const QColor& text, const QColor& ground);

} // namespace TextContrast
