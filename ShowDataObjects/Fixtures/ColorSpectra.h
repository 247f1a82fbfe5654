#pragma once
// Spectra: tristimulus values, u'v' chromaticity, products and black-body
// radiation. Pure functions without state, except the shared white spectrum
// (built once, on first use, and read-only afterwards).

#include "ShowDataObjects/Fixtures/ColorTypes.h"

struct ColorXyz {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// A new spectrum: +infinity in every sample (nothing measured).
ColorSpectrum NewSpectrum();

// Sums sample x weight over the 101 samples for each weight table.
ColorXyz SpectrumToXyz(const ColorSpectrum& spectrum);

// u' = 4X / (X + 15Y + 3Z), v' = 9Y / (X + 15Y + 3Z). A spectrum whose
// denominator is zero or not finite gives NaN in both.
ColorUv SpectrumToUv(const ColorSpectrum& spectrum);

// out = a x b, sample by sample (out may be a or b).
void MultiplySpectra(const ColorSpectrum& a, const ColorSpectrum& b, ColorSpectrum& out);

// Planck's law without its constant factor at the given temperature in
// kelvin: 1 / (lambda^5 (e^(c / (lambda T)) - 1)), lambda in metres.
ColorSpectrum BlackbodySpectrum(double kelvin);

// The shared white spectrum of the table-based conversions:
// BlackbodySpectrum(5600). Thread-safe; built on first use.
const ColorSpectrum& WhiteSpectrum();
