/*
 * Reduces sampled spectra to chromaticity and builds the black-body white. SpectrumToUv weights
 * the samples into XYZ and then divides, so a common factor in the spectrum cancels out; this is
 * why the black-body formula can omit its constant.
 */
#include "ShowDataObjects/Fixtures/ColorSpectra.h"

#include <cmath>
#include <limits>

ColorSpectrum NewSpectrum()
{
    ColorSpectrum spectrum;
    spectrum.fill(std::numeric_limits<double>::infinity());
    return spectrum;
}

ColorXyz SpectrumToXyz(const ColorSpectrum& spectrum)
{
    ColorXyz xyz;
    for (int i = 0; i < ColorMatchingWeights::SAMPLES; ++i) {
        xyz.x += spectrum[i] * ColorMatchingWeights::X[i];
        xyz.y += spectrum[i] * ColorMatchingWeights::Y[i];
        xyz.z += spectrum[i] * ColorMatchingWeights::Z[i];
    }
    return xyz;
}

ColorUv SpectrumToUv(const ColorSpectrum& spectrum)
{
    const ColorXyz xyz = SpectrumToXyz(spectrum);
    const double denominator = xyz.x + 15.0 * xyz.y + 3.0 * xyz.z;
    ColorUv uv;
    // A spectrum from NewSpectrum ends here, since its infinite samples make the sum non-finite.
    // NaN then travels to callers, which test for finite values.
    if (!(std::isfinite(denominator) && denominator != 0.0)) {
        uv.u = uv.v = std::numeric_limits<double>::quiet_NaN();
        return uv;
    }
    uv.u = 4.0 * xyz.x / denominator;
    uv.v = 9.0 * xyz.y / denominator;
    return uv;
}

void MultiplySpectra(const ColorSpectrum& a, const ColorSpectrum& b, ColorSpectrum& out)
{
    for (int i = 0; i < ColorMatchingWeights::SAMPLES; ++i)
        out[i] = a[i] * b[i];
}

ColorSpectrum BlackbodySpectrum(double kelvin)
{
    // Planck's h c / k.
    const double c = 1.9864847851995999e-25 / 1.3807e-23;
    ColorSpectrum spectrum;
    for (int i = 0; i < ColorMatchingWeights::SAMPLES; ++i) {
        const double lambda =
            (ColorMatchingWeights::FIRST_NANOMETRES + ColorMatchingWeights::STEP_NANOMETRES * i) * 1e-9;
        // The wavelength is in metres; kelvin must not be 0, which would divide by zero.
        spectrum[i] = 1.0 / (std::pow(lambda, 5.0) * (std::exp(c / (lambda * kelvin)) - 1.0));
    }
    return spectrum;
}

const ColorSpectrum& WhiteSpectrum()
{
    // Initialisation of a local static runs once even with several threads.
    static const ColorSpectrum white = BlackbodySpectrum(5600.0);
    return white;
}
