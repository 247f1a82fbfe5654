// Colour arithmetic: HSV against CMY and RGB, spectra and chromaticity, the
// hue circle, the gamut clamp and the device conversions.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "HsvGridData.h"
#include "FixtureTestSupport.h"
#include "ShowDataObjects/Fixtures/ColorConversion.h"
#include "ShowDataObjects/Fixtures/ColorSpectra.h"
#include "ShowDataObjects/Fixtures/HueCircleC.h"

namespace {

ColorHsv Hsv(double hue, double saturation, double value)
{
    ColorHsv hsv;
    hsv.hue = hue;
    hsv.saturation = saturation;
    hsv.value = value;
    return hsv;
}

// The spectrum of one wavelength sample.
ColorSpectrum Line(int sample)
{
    ColorSpectrum spectrum;
    spectrum.fill(0.0);
    spectrum[sample] = 1.0;
    return spectrum;
}

double HueDistance(double a, double b)
{
    const double d = std::fabs(std::fmod(a - b + 540.0, 360.0) - 180.0);
    return d;
}

} // namespace

TEST(ColorConversion, HsvToCmyCorners)
{
    struct Case {
        double hue, saturation, value;
        ColorTriple expected;
    };
    const Case cases[] = {
        {0.0, 1.0, 1.0, MakeTriple(0, 255, 255)},
        {120.0, 1.0, 1.0, MakeTriple(255, 0, 255)},
        {240.0, 1.0, 1.0, MakeTriple(255, 255, 0)},
        {60.0, 1.0, 1.0, MakeTriple(0, 0, 255)},
        {360.0, 1.0, 1.0, MakeTriple(0, 255, 255)},  // a full turn is hue 0
        {-120.0, 1.0, 1.0, MakeTriple(255, 255, 0)}, // taken modulo one turn
        {30.0, 1.0, 1.0, MakeTriple(0, 128, 255)},   // halfway in sextant 0: ~f with f = 127
        {200.0, 0.0, 1.0, MakeTriple(0, 0, 0)},
        {200.0, 0.0, 0.0, MakeTriple(255, 255, 255)},
        {0.0, 1.0, 0.5, MakeTriple(127, 255, 255)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HsvToCmy(Hsv(c.hue, c.saturation, c.value)), c.expected) << c.hue << " " << c.saturation;
}

TEST(ColorConversion, ScaleCmyByValue)
{
    EXPECT_EQ(ScaleCmyByValue(MakeTriple(10, 100, 255), 1.0), MakeTriple(10, 100, 255));
    EXPECT_EQ(ScaleCmyByValue(MakeTriple(10, 100, 255), 0.0), MakeTriple(255, 255, 255));
    EXPECT_EQ(ScaleCmyByValue(MakeTriple(0, 100, 255), 0.5), MakeTriple(127, 177, 255));
    // Values outside 0..1 or not finite stay within the bytes.
    EXPECT_EQ(ScaleCmyByValue(MakeTriple(0, 0, 0), 2.0), MakeTriple(0, 0, 0));
    EXPECT_EQ(ScaleCmyByValue(MakeTriple(0, 0, 0), std::nan("")), MakeTriple(255, 255, 255));
}

TEST(ColorConversion, CmyToHsvInvertsHsvToCmyAtFullValue)
{
    for (int hue = 0; hue < 360; hue += 15) {
        const ColorHsv back = CmyToHsv(HsvToCmy(Hsv(hue, 1.0, 1.0)));
        EXPECT_LT(HueDistance(back.hue, hue), 1.0) << hue;
        EXPECT_DOUBLE_EQ(back.saturation, 1.0) << hue;
        EXPECT_DOUBLE_EQ(back.value, 1.0) << hue;
    }
    const ColorHsv black = CmyToHsv(MakeTriple(255, 255, 255));
    EXPECT_EQ(black.value, 0.0);
    EXPECT_EQ(black.saturation, 0.0);
    const ColorHsv white = CmyToHsv(MakeTriple(0, 0, 0));
    EXPECT_EQ(white.value, 1.0);
    EXPECT_EQ(white.saturation, 0.0);
    EXPECT_EQ(white.hue, 0.0);
    const ColorHsv dim = CmyToHsv(MakeTriple(128, 255, 255)); // red at half value
    EXPECT_NEAR(dim.value, 127.0 / 255.0, 1e-12);
    EXPECT_DOUBLE_EQ(dim.saturation, 1.0);
}

TEST(ColorConversion, RgbToHsvEdgeCases)
{
    double h, s, v;
    RgbToHsv(1, 0, 0, h, s, v);
    EXPECT_EQ(h, 0.0);
    EXPECT_EQ(s, 1.0);
    EXPECT_EQ(v, 1.0);
    RgbToHsv(0, 0, 1, h, s, v);
    EXPECT_EQ(h, 240.0);
    RgbToHsv(0.5, 0.5, 0.5, h, s, v);
    EXPECT_EQ(h, 0.0);
    EXPECT_EQ(s, 0.0);
    EXPECT_EQ(v, 0.5);
    RgbToHsv(1, 0, 1, h, s, v); // red is the maximum, g - b negative: raised by 360
    EXPECT_EQ(h, 300.0);
    RgbToHsv(std::numeric_limits<double>::infinity(), 0, 0, h, s, v);
    EXPECT_EQ(v, 0.0);
}

TEST(ColorConversion, RgbToHsvAgreesWithPythonColorsys)
{
    for (const auto& c : HsvGridData::RGB_TO_HSV) {
        double h, s, v;
        RgbToHsv(c.r, c.g, c.b, h, s, v);
        EXPECT_NEAR(h, c.h * 360.0, 1e-9) << c.r << " " << c.g << " " << c.b;
        EXPECT_NEAR(s, c.s, 1e-12) << c.r << " " << c.g << " " << c.b;
        EXPECT_NEAR(v, c.v, 1e-12) << c.r << " " << c.g << " " << c.b;
    }
}

TEST(ColorConversion, HsvToRgbAgreesWithPythonColorsys)
{
    for (const auto& c : HsvGridData::HSV_TO_RGB) {
        double r, g, b;
        HsvToRgb(c.h * 360.0, c.s, c.v, r, g, b);
        EXPECT_NEAR(r, c.r, 1e-9) << c.h << " " << c.s << " " << c.v;
        EXPECT_NEAR(g, c.g, 1e-9) << c.h << " " << c.s << " " << c.v;
        EXPECT_NEAR(b, c.b, 1e-9) << c.h << " " << c.s << " " << c.v;
    }
}

TEST(ColorConversion, WeightsAreTheCie1931Observer)
{
    // Values of the public CIE 1931 2-degree table where the 4 nm samples
    // meet its 5 nm steps (380 + 4i with i a multiple of 5).
    EXPECT_DOUBLE_EQ(ColorMatchingWeights::X[0], 0.001368);     // 380 nm
    EXPECT_DOUBLE_EQ(ColorMatchingWeights::Z[5], 0.06785001);   // 400 nm
    EXPECT_DOUBLE_EQ(ColorMatchingWeights::Y[30], 0.323);       // 500 nm
    EXPECT_DOUBLE_EQ(ColorMatchingWeights::Y[45], 0.995);       // 560 nm
    EXPECT_DOUBLE_EQ(ColorMatchingWeights::X[55], 1.0622);      // 600 nm
    EXPECT_DOUBLE_EQ(ColorMatchingWeights::X[80], 0.01135916);  // 700 nm
    // Between steps: linear interpolation (384 nm lies 4/5 of the way).
    EXPECT_NEAR(ColorMatchingWeights::X[1], 0.001368 + 0.8 * (0.002236 - 0.001368), 1e-12);
}

TEST(ColorConversion, SpectrumChromaticity)
{
    // One wavelength lies on the spectral locus: 520 nm (sample 35).
    const ColorUv green = SpectrumToUv(Line(35));
    const double x = 0.06327, y = 0.71, z = 0.07824999;
    EXPECT_NEAR(green.u, 4 * x / (x + 15 * y + 3 * z), 1e-9);
    EXPECT_NEAR(green.v, 9 * y / (x + 15 * y + 3 * z), 1e-9);

    // The equal-energy spectrum is close to u' = 4/19, v' = 9/19.
    ColorSpectrum flat;
    flat.fill(1.0);
    const ColorUv e = SpectrumToUv(flat);
    EXPECT_NEAR(e.u, 4.0 / 19.0, 2e-3);
    EXPECT_NEAR(e.v, 9.0 / 19.0, 2e-3);

    // 5600 K lies on the black-body locus near u' 0.206, v' 0.477; hotter is bluer.
    const ColorUv warm = SpectrumToUv(BlackbodySpectrum(5600.0));
    EXPECT_NEAR(warm.u, 0.206, 3e-3);
    EXPECT_NEAR(warm.v, 0.477, 3e-3);
    const ColorUv tungsten = SpectrumToUv(BlackbodySpectrum(3200.0));
    EXPECT_GT(tungsten.u, warm.u);
    EXPECT_EQ(SpectrumToUv(WhiteSpectrum()).u, warm.u);

    // A new spectrum has no chromaticity; a zero spectrum neither.
    EXPECT_TRUE(std::isinf(NewSpectrum()[0]));
    EXPECT_TRUE(std::isnan(SpectrumToUv(NewSpectrum()).u));
    ColorSpectrum zero;
    zero.fill(0.0);
    EXPECT_TRUE(std::isnan(SpectrumToUv(zero).v));

    ColorSpectrum product;
    MultiplySpectra(flat, Line(35), product);
    EXPECT_EQ(product[35], 1.0);
    EXPECT_EQ(product[34], 0.0);
}

TEST(ColorConversion, HueCircleAnchorsAndClosure)
{
    const HueCircleC& circle = HueCircleC::Instance();
    EXPECT_EQ(circle.At(1).hue, 0.0);
    EXPECT_EQ(circle.At(32).hue, 60.0);
    EXPECT_EQ(circle.At(47).hue, 120.0);
    EXPECT_EQ(circle.At(55).hue, 180.0);
    EXPECT_EQ(circle.At(76).hue, 240.0);
    EXPECT_EQ(circle.At(77).hue, 300.0);
    EXPECT_EQ(circle.At(0).hue, -60.0);
    EXPECT_EQ(circle.At(0).u, circle.At(77).u);
    for (int k = 1; k < HueCircleC::VERTEX_COUNT; ++k)
        EXPECT_GE(circle.At(k).hue, circle.At(k - 1).hue) << k;
    // Vertex 1 is 700 nm, vertex 76 is 400 nm.
    const ColorUv red = SpectrumToUv(Line(80));
    const ColorUv violet = SpectrumToUv(Line(5));
    EXPECT_NEAR(circle.At(1).u, red.u, 1e-12);
    EXPECT_NEAR(circle.At(76).v, violet.v, 1e-12);
}

TEST(ColorConversion, HueSaturationRoundTripsThroughChromaticity)
{
    const ColorSpectrum& white = WhiteSpectrum();
    const ColorUv w = SpectrumToUv(white);
    for (int hue = 0; hue < 360; hue += 7) {
        for (const double saturation : {0.1, 0.5, 1.0}) {
            ColorUv uv;
            ASSERT_TRUE(HueSatToUv(Hsv(hue, saturation, 1.0), white, uv));
            ColorHsv back;
            ASSERT_TRUE(UvToHueSat(uv, white, back)) << hue << " " << saturation;
            EXPECT_LT(HueDistance(back.hue, hue), 1e-6) << hue << " " << saturation;
            EXPECT_NEAR(back.saturation, saturation, 1e-9) << hue;
            EXPECT_EQ(back.value, 1.0);
        }
    }
    // Saturation 0 is white; white itself has no hue (output unchanged).
    ColorUv uv;
    ASSERT_TRUE(HueSatToUv(Hsv(123.0, 0.0, 1.0), white, uv));
    EXPECT_NEAR(uv.u, w.u, 1e-15);
    ColorHsv unchanged = Hsv(1.0, 2.0, 3.0);
    EXPECT_FALSE(UvToHueSat(w, white, unchanged));
    EXPECT_EQ(unchanged.saturation, 2.0);
    // A hue that is not a number lies outside every segment.
    ColorUv kept{0.5, 0.5};
    EXPECT_FALSE(HueSatToUv(Hsv(std::nan(""), 1.0, 1.0), white, kept));
    EXPECT_EQ(kept.u, 0.5);
    // Hue 0 points to the red end, 120 towards green: v' grows from red to green.
    ColorUv red, green;
    HueSatToUv(Hsv(0.0, 1.0, 1.0), white, red);
    HueSatToUv(Hsv(120.0, 1.0, 1.0), white, green);
    EXPECT_GT(red.u, w.u);
    EXPECT_GT(green.v, w.v);
}

TEST(ColorConversion, FilterHueAndSaturation)
{
    const ColorSpectrum& source = WhiteSpectrum();
    ColorSpectrum clear;
    clear.fill(1.0);
    const ColorHsv open = FilterToHueSat(clear, source);
    EXPECT_NEAR(open.saturation, 0.0, 1e-9);
    EXPECT_EQ(open.value, 1.0);
    // A filter that passes only long wavelengths is a saturated red.
    ColorSpectrum red;
    for (int i = 0; i < ColorMatchingWeights::SAMPLES; ++i)
        red[i] = i >= 60 ? 1.0 : 0.0; // from 620 nm
    const ColorHsv gel = FilterToHueSat(red, source);
    EXPECT_LT(HueDistance(gel.hue, 0.0), 20.0);
    EXPECT_GT(gel.saturation, 0.9);
}

TEST(ColorConversion, ClampToGamut)
{
    const ColorSpectrum& white = WhiteSpectrum();
    const ColorUv w = SpectrumToUv(white);
    const std::vector<ColorUv> square = {
        {w.u - 0.05, w.v - 0.05}, {w.u + 0.05, w.v - 0.05}, {w.u + 0.05, w.v + 0.05}, {w.u - 0.05, w.v + 0.05}};

    ColorUv inside{w.u + 0.01, w.v + 0.02};
    EXPECT_TRUE(ClampToGamut(white, square, inside));
    EXPECT_EQ(inside.u, w.u + 0.01);

    ColorUv outside{w.u + 0.2, w.v + 0.1};
    EXPECT_FALSE(ClampToGamut(white, square, outside));
    EXPECT_NEAR(outside.u, w.u + 0.05 / 1.00001, 1e-12); // on the right edge, just inside
    EXPECT_NEAR(outside.v, w.v + 0.025 / 1.00001, 1e-12);

    ColorUv anywhere{0.9, 0.9};
    EXPECT_TRUE(ClampToGamut(white, {}, anywhere));
    EXPECT_EQ(anywhere.u, 0.9);
}

TEST(ColorConversion, InterpolateCmyKeepsAComponentAtZero)
{
    EXPECT_EQ(LerpByte(10, 20, -1.0), 10);
    EXPECT_EQ(LerpByte(10, 20, 2.0), 20);
    EXPECT_EQ(LerpByte(10, 20, 0.55), 15);

    // No zero swaps: all components move together.
    EXPECT_EQ(InterpolateCmy(MakeTriple(0, 100, 200), MakeTriple(0, 200, 100), 0.5), MakeTriple(0, 150, 150));

    // Cyan leaves zero, yellow reaches zero: yellow (change 50) moves first,
    // over H = 50 / (50 + 150) of the way, then cyan.
    const ColorTriple a = MakeTriple(0, 50, 50);
    const ColorTriple b = MakeTriple(150, 50, 0);
    for (int step = 0; step <= 20; ++step) {
        const ColorTriple m = InterpolateCmy(a, b, step / 20.0);
        EXPECT_TRUE(m.v[0] == 0 || m.v[2] == 0) << step;
    }
    EXPECT_EQ(InterpolateCmy(a, b, 0.125), MakeTriple(0, 50, 25));
    EXPECT_EQ(InterpolateCmy(a, b, 0.625), MakeTriple(75, 50, 0));

    // The same rule for full components when no zero swaps.
    const ColorTriple c = MakeTriple(255, 10, 100);
    const ColorTriple d = MakeTriple(100, 10, 255);
    for (int step = 0; step <= 20; ++step) {
        const ColorTriple m = InterpolateCmy(c, d, step / 20.0);
        EXPECT_TRUE(m.v[0] == 255 || m.v[2] == 255) << step;
    }
}

TEST(ColorConversion, DeviceConversionsWithoutATable)
{
    const ColorSpectrum& white = WhiteSpectrum();
    ColorHsv achieved;
    EXPECT_EQ(HsvToDevice(Hsv(120, 1, 1), white, nullptr, achieved), MakeTriple(255, 0, 255));
    EXPECT_EQ(achieved.hue, 120.0);
    EXPECT_EQ(HueSatToDevice(Hsv(240, 1, 1), white, nullptr), MakeTriple(255, 255, 0));
    const ColorHsv back = DeviceToHsv(MakeTriple(255, 0, 255), white, nullptr);
    EXPECT_NEAR(back.hue, 120.0, 1e-9);
}

TEST(ColorConversion, DeviceConversionsThroughATable)
{
    const std::vector<std::uint8_t> stream = FixtureTest::SyntheticTableStream();
    ColorTableMatchDataC table(ColorTableMatchDataC::FULL_RESOLUTION);
    std::size_t consumed = 0;
    ASSERT_EQ(table.ReadFromBuffer(stream.data(), stream.size(), consumed), ColorTableMatchDataC::READ_OK);
    const ColorSpectrum& white = WhiteSpectrum();

    // A colour inside the fixture's gamut is reached as asked.
    ColorHsv achieved;
    const ColorTriple cmy = HsvToDevice(Hsv(200.0, 0.2, 1.0), white, &table, achieved);
    EXPECT_NEAR(achieved.hue, 200.0, 1e-9);
    EXPECT_NEAR(achieved.saturation, 0.2, 1e-9);
    ColorUv uv;
    HueSatToUv(Hsv(200.0, 0.2, 1.0), white, uv);
    ColorTriple direct;
    ASSERT_TRUE(table.FindClosest(uv, direct));
    EXPECT_EQ(cmy, direct);

    // Full saturation lies outside it: clamped, and the achieved colour says so.
    HsvToDevice(Hsv(200.0, 1.0, 0.5), white, &table, achieved);
    EXPECT_LT(achieved.saturation, 1.0);
    EXPECT_GT(achieved.saturation, 0.0);
    EXPECT_EQ(achieved.value, 0.5);

    // Every reachable hue is at most fully saturated.
    const auto reachable = ReachableHueSat(table, white);
    for (const ColorHsv& hsv : reachable) {
        EXPECT_LE(hsv.saturation, 1.0);
        EXPECT_EQ(hsv.value, 1.0);
    }

    // Device to HSV: the value from the smallest component.
    const ColorHsv back = DeviceToHsv(MakeTriple(51, 0, 0), white, &table);
    EXPECT_NEAR(back.value, 1.0, 1e-12);
    const ColorHsv dark = DeviceToHsv(MakeTriple(255, 255, 102), white, &table);
    EXPECT_NEAR(dark.value, 153.0 / 255.0, 1e-12);
}
