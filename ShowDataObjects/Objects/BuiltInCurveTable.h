#pragma once
// The nine built-in output curves. Kind k (1..9) lives at curve number
// 9,000,000 + 10,000 x k; its label is text k of the curve text category.
// Each has points at every 5 percent from 0 to 100, with the output levels
// of the table.

#include <cstdint>

constexpr int BUILT_IN_CURVE_KINDS = 9;
constexpr int BUILT_IN_CURVE_POINTS = 21;
constexpr double BUILT_IN_CURVE_INPUT_STEP = 5.0;
constexpr double BUILT_IN_CURVE_BASE = 9000000.0;
constexpr double BUILT_IN_CURVE_SPACING = 10000.0;
// Text category of the curve labels, and the label buffer's capacity.
constexpr int CURVE_TEXT_CATEGORY = 7;
constexpr int CURVE_LABEL_LENGTH = 200;

// Output level of built-in kind 1..9 at input 5 x point (point 0..20).
extern const std::uint8_t BuiltInCurveLevels[BUILT_IN_CURVE_KINDS][BUILT_IN_CURVE_POINTS];

// The curve number of built-in kind 1..9.
constexpr double BuiltInCurveNumber(int kind)
{
    return BUILT_IN_CURVE_BASE + BUILT_IN_CURVE_SPACING * kind;
}

// The built-in kind (1..9) kept at that curve number, or 0 when the number
// holds no built-in curve.
int BuiltInCurveKind(double number);
