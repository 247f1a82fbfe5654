/*
 * Supplies the output levels of the built-in curves and turns a curve number back into its kind.
 * Kinds count from 1 and table rows from 0, so kind k has its levels in row k - 1.
 */
#include "ShowDataObjects/Objects/BuiltInCurveTable.h"

#include <cmath>

// clang-format off
const std::uint8_t BuiltInCurveLevels[BUILT_IN_CURVE_KINDS][BUILT_IN_CURVE_POINTS] = {
    // Input: 0   5   10   15   20   25   30   35   40   45   50   55   60   65   70   75   80   85   90   95  100
    {   0,   7,  15,  22,  28,  33,  38,  42,  45,  48,  51,  55,  59,  63,  67,  72,  77,  82,  88,  94, 100}, // IES Square
    {   0,   3,   5,   8,  11,  14,  19,  25,  32,  39,  47,  55,  63,  69,  76,  81,  86,  90,  94,  97, 100}, // Slow Bottom
    {   0,  10,  20,  29,  37,  43,  48,  52,  55,  59,  62,  65,  68,  71,  74,  78,  82,  86,  90,  95, 100}, // Fast Bottom
    {   0,   5,  10,  13,  16,  18,  20,  22,  25,  29,  35,  42,  50,  58,  66,  74,  81,  89,  95,  98, 100}, // Fast Top
    {   0, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100}, // Full At 1%
    { 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100,   0}, // Out At 100%
    {   5,   5,  10,  15,  20,  25,  30,  35,  40,  45,  50,  55,  60,  65,  70,  75,  80,  85,  90,  95, 100}, // Preheat At 5%
    {  10,  10,  10,  15,  20,  25,  30,  35,  40,  45,  50,  55,  60,  65,  70,  75,  80,  85,  90,  95, 100}, // Preheat At 10%
    { 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100}, // Hot Patch
};
// clang-format on

int BuiltInCurveKind(double number)
{
    // Written as a negated range test so that a NaN, which fails both comparisons, also returns 0.
    if (!(number >= BuiltInCurveNumber(1) && number <= BuiltInCurveNumber(BUILT_IN_CURVE_KINDS)))
        return 0;
    // The bounds and the spacing are whole numbers a double holds exactly, so no tolerance is
    // needed: 9,030,000 gives 3, while 9,035,000 gives 3.5 and is refused below.
    const double steps = (number - BUILT_IN_CURVE_BASE) / BUILT_IN_CURVE_SPACING;
    if (steps != std::floor(steps))
        return 0;
    return static_cast<int>(steps);
}
