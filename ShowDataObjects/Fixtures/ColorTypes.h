#pragma once
// The value types of the colour arithmetic: hue/saturation/value, byte
// triples, u'v' chromaticities and sampled spectra.

#include <array>
#include <cstdint>

#include "ShowDataObjects/Fixtures/ColorMatchingWeights.h"

// Hue in degrees (0 to 360); saturation and value 0 to 1.
struct ColorHsv {
    double hue = 0.0;
    double saturation = 0.0;
    double value = 0.0;
};

// Three bytes 0 to 255: red, green, blue (0 = off) or cyan, magenta, yellow
// (0 = no filter, 255 = full filter), in that order.
struct ColorTriple {
    std::uint8_t v[3] = {0, 0, 0};

    bool operator==(const ColorTriple& other) const
    {
        return v[0] == other.v[0] && v[1] == other.v[1] && v[2] == other.v[2];
    }
    bool operator!=(const ColorTriple& other) const { return !(*this == other); }
};

// CIE 1976 uniform chromaticity.
struct ColorUv {
    double u = 0.0;
    double v = 0.0;
};

// A light spectrum: the values at 380, 384, ... 780 nm.
using ColorSpectrum = std::array<double, ColorMatchingWeights::SAMPLES>;

// The triple of three byte values.
inline ColorTriple MakeTriple(std::uint8_t a, std::uint8_t b, std::uint8_t c)
{
    ColorTriple triple;
    triple.v[0] = a;
    triple.v[1] = b;
    triple.v[2] = c;
    return triple;
}
