#pragma once
// The colour arithmetic of the console: hue/saturation/value against the
// byte triples of additive (red, green, blue) and subtractive (cyan,
// magenta, yellow) mixing, hue and saturation against u'v' chromaticity on
// the hue circle, the gamut clamp and the device conversions through a
// fixture's colour-table match data.
//
// Functions without state; they never fail by exception. Where a result
// cannot be had (a hue or point outside every segment of the hue circle, a
// value that is not finite) the functions that say so return false and
// leave their output as the caller set it.

#include <array>
#include <vector>

#include "ShowDataObjects/Fixtures/ColorTypes.h"

class ColorTableMatchDataC;

// Every component x becomes 255 - (255 - x) * value (truncated; value
// clamped to 0..1).
ColorTriple ScaleCmyByValue(const ColorTriple& cmy, double value);

// Hue, saturation and value to cyan, magenta, yellow.
ColorTriple HsvToCmy(const ColorHsv& hsv);
// Cyan, magenta, yellow to hue, saturation and value.
ColorHsv CmyToHsv(const ColorTriple& cmy);

// Hue (degrees), saturation and value (0 to 1) to red, green, blue (0 to 1).
void HsvToRgb(double hue, double saturation, double value, double& red, double& green, double& blue);
// Red, green, blue (0 to 1) to hue (0 <= hue < 360), saturation and value.
// Non-finite input gives 0, 0, 0.
void RgbToHsv(double red, double green, double blue, double& hue, double& saturation, double& value);

// The hue and saturation of a filter in front of a source: u'v' of the
// product spectrum, against the source as white; value 1. Hue and saturation
// are 0 when the product has no place on the hue circle.
ColorHsv FilterToHueSat(const ColorSpectrum& filter, const ColorSpectrum& source);

// white + (boundary at the hue - white) * saturation, where white is the u'v'
// of the white spectrum. False (output unchanged) for a hue outside every
// segment of the hue circle (only a non-finite hue).
bool HueSatToUv(const ColorHsv& hsv, const ColorSpectrum& white, ColorUv& uv);

// The hue where the ray from white through the point meets the hue circle,
// and the saturation as the point's distance from white over the boundary's;
// value 1. False (output unchanged) for the white point itself or a point
// that no segment encloses.
bool UvToHueSat(const ColorUv& uv, const ColorSpectrum& white, ColorHsv& hsv);

// Pulls a point that lies beyond the gamut polygon back onto its edge
// (towards white, by the factor 1.00001 just inside). True when the point was
// inside (or the gamut is empty, or no edge lies on the ray), false when it
// was moved.
bool ClampToGamut(const ColorSpectrum& white, const std::vector<ColorUv>& gamut, ColorUv& uv);

// HSV to a cyan, magenta, yellow triple: without a table by HsvToCmy (the
// achieved colour is the input); with a table, the chromaticity is clamped
// into the fixture's gamut, matched in its code table and scaled by the
// value; achieved is the colour actually reached.
ColorTriple HsvToDevice(const ColorHsv& hsv, const ColorSpectrum& white, const ColorTableMatchDataC* table,
                        ColorHsv& achieved);
ColorTriple HueSatToDevice(const ColorHsv& hsv, const ColorSpectrum& white, const ColorTableMatchDataC* table);

// A cyan, magenta, yellow triple to HSV: without a table by CmyToHsv; with a
// table through its grid of measured chromaticities.
ColorHsv DeviceToHsv(const ColorTriple& cmy, const ColorSpectrum& white, const ColorTableMatchDataC* table);

// x for t <= 0, y for t >= 1, else trunc((1 - t) x + t y).
std::uint8_t LerpByte(std::uint8_t x, std::uint8_t y, double t);

// Moves a cyan, magenta, yellow triple from a to b; where components swap
// between zero (or full) and non-zero, in two stages so that one component
// stays zero (or full) throughout.
ColorTriple InterpolateCmy(const ColorTriple& a, const ColorTriple& b, double t);

// For each whole hue 0..359: the hue and saturation reached when full
// saturation is clamped into the fixture's gamut; value 1.
std::array<ColorHsv, 360> ReachableHueSat(const ColorTableMatchDataC& table, const ColorSpectrum& white);
