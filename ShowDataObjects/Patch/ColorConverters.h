#pragma once
// The converters of the colour model's table (slots 0 to 18) and the gel
// distance the colour-wheel converter chooses by. No state, no lock.
//
// Slots: 0 cyan/magenta/yellow to HSV, 1 red/green/blue to HSV, 2 colour
// wheel or scroller to HSV, 3 HSV to cyan/magenta/yellow, 4 HSV to
// red/green/blue, 5 hue/saturation to a wheel slot, 6 two scrollers to HSV,
// 7 hue/saturation to two scrollers, 8 to 17 red/green/blue with extra
// emitters to HSV and back, 18 linked without conversion.

#include <memory>

#include "ShowDataObjects/Patch/ColorConverterC.h"

// A new converter of the slot; null outside 0 .. 18.
std::unique_ptr<ColorConverterC> MakeColorConverter(int slot);

// The distance between a candidate's colour and the target colour (hues in
// degrees, saturations 0 to 1): 0 when both saturations are nearly 0 (the
// target's below 0.05 and the two less than 0.05 apart), else the squared
// saturation difference plus ten times the squared hue difference in turns,
// taken the shorter way round the hue circle (at most half a turn).
double GelDistance(double candidateHue, double candidateSaturation, double targetHue, double targetSaturation);
